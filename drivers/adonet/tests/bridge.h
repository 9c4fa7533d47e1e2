#pragma once
// The bridge object over the SQLite provider: a server folder holding the
// owners dbo and sales, the object created through the class table, and its
// members called as the API object calls them.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adonet/qorado.h"
#include "testsupport/settingsfolders.h"
#include "testsupport/tempfolder.h"
#include "zan/zan.h"

namespace adonettest {

// The texts of a list the bridge answered, or nothing when the VARIANT holds
// no array.
std::optional<std::vector<std::string>> Texts(const VARIANT& v);
std::vector<LONG> Numbers(const VARIANT& v);

struct Described {
    LONG ret = 0;
    LONG count = 0;
    std::vector<LONG> sizes;
    std::vector<std::string> names;
    std::vector<LONG> types;
    std::vector<LONG> scales;
};

class BridgeTest : public ::testing::Test {
  protected:
    BridgeTest();
    ~BridgeTest() override;

    // A fresh object of kind 7.
    ComPtr<IQorAdo> NewObject();
    LONG Connect(const std::string& user = "sa", const std::string& option = "",
                 const std::string& password = "secret");
    LONG Connect(IQorAdo* ado, const std::string& server, const std::string& user,
                 const std::string& password, const std::string& option);
    // The error text and result GetError answers.
    std::string Error(LONG* result = nullptr);
    Described Query(const std::string& sql, LONG transaction = ZAN_TRCTL_AUTO);
    LONG Exec(const std::string& sql, LONG transaction = ZAN_TRCTL_AUTO);
    // Fetches until the end; each row's values joined with "|".
    std::vector<std::string> FetchAll(LONG* last = nullptr);
    std::vector<std::string> Rows(const std::string& sql);
    std::optional<std::vector<std::string>> Lines(LONG kind, const std::string& name, LONG* result);

    testsupport::SettingsFolders settings_;
    testsupport::TempFolder server_;
    ComPtr<IQorAdo> ado_;
};

}  // namespace adonettest
