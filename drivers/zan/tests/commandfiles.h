#pragma once
// Flat command files of one table command for the tests of the query model,
// the SELECT builder and the command buffer, written byte by byte by the
// readers' shared writer over a small schema:
//   owner O (owner index 0), and owner P with trailing blanks (1);
//   table 0 O.T with columns A (1), B (2), K (3);
//   table 1 O.U with columns K (1), C (2);
//   table 2 P.W with column D (1).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "flatfixtures.h"
#include "zan/driver.h"
#include "zan/querymodel.h"

namespace zantest {

using flatfix::Block;
using flatfix::Join;
using flatfix::KindLayout;
using flatfix::Line;

inline const KindLayout& LayoutOf(DB_KIND kind) {
    for (const KindLayout& k : flatfix::kKinds) {
        if (k.kind == kind) return k;
    }
    throw std::logic_error("no such kind");
}

inline const KindLayout& LayoutOf(const zan::DriverTraits& driver) {
    return LayoutOf(driver.kind);
}

// A type code of the class in the driver's numbering.
inline int TypeOf(const zan::DriverTraits& driver, zan::TypeClass c) {
    const bool oracle = driver.kind == DB_ORACLE, nec = driver.kind == DB_NEC;
    switch (c) {
        case zan::TypeClass::Character:
            return 1;
        case zan::TypeClass::National:
            return nec ? 2 : 4;  // Oracle has none
        case zan::TypeClass::DateTime:
            return oracle ? 3 : nec ? 15 : 8;
        case zan::TypeClass::Numeric:
            return oracle ? 4 : nec ? 9 : 11;
    }
    return 0;
}

// A block of column (table, column) of the schema, displayed.
inline Block Item(int table, int column) {
    Block b;
    b.table = table;
    b.column = column;
    b.type = 1;
    return b;
}

inline flatfix::FileLayout Schema(int version = 3) {
    flatfix::FileLayout f;
    f.version = version;
    f.owners = {"O", "P  "};
    f.tables = {{0, "T"}, {0, "U"}, {1, "W"}};
    f.columnCounts = {3, 2, 1};
    f.columns = {{0, 1, "A"}, {0, 2, "B"}, {0, 3, "K"}, {1, 1, "K"}, {1, 2, "C"}, {2, 1, "D"}};
    return f;
}

// The bytes of a file of the schema with one table command "C".
inline std::string TableFile(const KindLayout& k,
                             const std::vector<std::pair<std::size_t, Block>>& blocks,
                             const std::vector<Join>& joins = {}, int version = 3) {
    flatfix::FileLayout f = Schema(version);
    f.commands = {flatfix::TableRecord(k, version, "C", joins, blocks)};
    return flatfix::FileBytes(k, f);
}

// Blocks in slots 0, 1, 2... in order.
inline std::vector<std::pair<std::size_t, Block>> InSlots(std::vector<Block> blocks) {
    std::vector<std::pair<std::size_t, Block>> out;
    for (std::size_t i = 0; i < blocks.size(); ++i) out.emplace_back(i, std::move(blocks[i]));
    return out;
}

inline zan::CommandModel Load(const zan::DriverTraits& driver, const std::string& bytes,
                              const char* name = "C") {
    zan::CommandModel model;
    EXPECT_EQ(zan::LoadFlatCommand(driver, bytes, name, &model), ZAN_OK);
    return model;
}

}  // namespace zantest
