#pragma once
// The NEC RDB driver over the client emulator: a server "S1" whose database
// holds ITEMS, and the owners O (tables T and U) and P (table W) of the flat
// command files the tests write.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dbclient/necrdb.h"
#include "dbcommon/enums.h"
#include "necdriver.h"
#include "testsupport/tempfolder.h"
#include "zan/zan.h"

namespace nectest {

// The description arrays of a query, with room for 255 entries.
struct Arrays {
    explicit Arrays(std::uint32_t entries = 255, std::size_t nameCapacity = 96);
    Arrays(const Arrays&) = delete;
    Arrays& operator=(const Arrays&) = delete;

    std::string Name(std::size_t i) const { return names[i].data(); }
    std::string Owner(std::size_t i) const { return owners[i].data(); }
    std::string Table(std::size_t i) const { return tables[i].data(); }
    std::string Title(std::size_t i) const { return titles[i].data(); }

    std::vector<std::int32_t> sizes, types, scales;
    std::vector<std::vector<char>> owners, tables, names, titles;
    std::vector<char*> ownerPtrs, tablePtrs, namePtrs, titlePtrs;
    ZanColumns z;
};

// One fetched row: its code and values.
struct Row {
    std::int32_t code = 0;
    std::vector<std::string> values;
};

class NecTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Connects to S1 as the RDB kind, the environment answer as given.
    std::int32_t Connect(std::int32_t rdbKind = RDB_RIQS1, necrdb::Environment env = {});
    // The last error text of a handle.
    std::string ErrorOf(std::int32_t handle);
    Row Fetch(std::int32_t handle, std::size_t count = 8);
    // Every remaining row, values joined with "|".
    std::vector<std::string> Rows(std::int32_t handle, std::size_t count);
    // Runs statements on the server's file, as another program would.
    void Exec(const std::string& sql);
    std::vector<std::string> Query(const std::string& sql);

    testsupport::TempFolder folder_;
    nec::Driver driver_;
    std::vector<std::int32_t> handles_;
    std::optional<std::string> tmpdir_;

  public:
    NecTest();
};

}  // namespace nectest
