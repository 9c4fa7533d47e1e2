// Connection texts that would make the driver manager or a driver load a
// library of the text's choosing are refused before anything is loaded. The
// library offered is a tiny one of the build that creates a marker file when
// it is loaded.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "datasource.h"
#include "db2driver.h"
#include "testsupport/tempfolder.h"

namespace db2test {
namespace {

class CodeLoadingTest : public ::testing::Test {
  protected:
    CodeLoadingTest() {
        UseTestDrivers(folder_.path());
        setenv("VANTOR_MARKER", marker_.c_str(), 1);
    }
    ~CodeLoadingTest() override { unsetenv("VANTOR_MARKER"); }

    // The connect's result and error text.
    std::pair<std::int32_t, std::string> Connect(const std::string& text) {
        std::string server = text;
        server.resize(server.size() + 4096, '\0');
        std::int32_t h = 0;
        const std::int32_t r = driver_.Connect(server.data(), server.size(), "", "", &h);
        std::string error;
        if (r != ZAN_OK) {
            error = ErrorText(driver_, h);
        } else {
            driver_.Disconnect(h);
        }
        return {r, error};
    }

    testsupport::TempFolder folder_;
    const std::filesystem::path marker_ = folder_ / "loaded";
    const std::string library_ = VANTOR_MARKER_LIBRARY;
    const std::string database_ = (folder_ / "d.db").string();
    db2::UnixOdbcCli cli_;
    db2::Driver driver_{cli_};
};

TEST_F(CodeLoadingTest, TheMarkerShowsALoad) {
    // Without this the other tests could pass with a library that never
    // marks anything.
    void* handle = dlopen(library_.c_str(), RTLD_NOW);
    ASSERT_NE(handle, nullptr) << dlerror();
    dlclose(handle);
    EXPECT_TRUE(std::filesystem::exists(marker_));
}

TEST_F(CodeLoadingTest, TextsThatNameALibraryAreRefusedAndNothingLoads) {
    const std::string dsn = (folder_ / "evil.dsn").string();
    testsupport::WriteFileBytes(dsn,
                                "[ODBC]\nDriver=" + library_ + "\nDatabase=" + database_ + "\n");
    const std::string sqlite = "DRIVER={Vantor SQLite};Database=" + database_;
    const struct {
        std::string text;
        std::string key;
    } cases[] = {
        {"DRIVER=" + library_ + ";Database=" + database_, "DRIVER"},
        {" driver = " + library_, "DRIVER"},
        {"Driver={" + library_ + "}", "DRIVER"},
        {"DRIVER={Not Registered};Database=x", "DRIVER"},
        {sqlite + ";LoadExt=" + library_, "LOADEXT"},
        {sqlite + "; loadEXT\t=" + library_, "LOADEXT"},
        // Braces the SQLite driver does not read: to it this is a pair.
        {"DRIVER={Vantor SQLite};Database={" + database_ + ";LoadExt=" + library_ + ";}",
         "LOADEXT"},
        {"FILEDSN=" + dsn, "FILEDSN"},
        {sqlite + ";SAVEFILE=" + (folder_ / "saved.dsn").string(), "SAVEFILE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto [code, error] = Connect(c.text);
        EXPECT_EQ(code, ZAN_ERROR);
        EXPECT_EQ(error,
                  "接続文字列がライブラリを読み込む指定を含むため、接続しません。\r\n" + c.key);
        EXPECT_FALSE(std::filesystem::exists(marker_));
    }
    EXPECT_FALSE(std::filesystem::exists(folder_ / "saved.dsn"));
}

TEST_F(CodeLoadingTest, ARegisteredDriverStillConnects) {
    const auto [code, error] = Connect("driver={vantor sqlite};Database=" + database_);
    EXPECT_EQ(code, ZAN_OK) << error;
}

}  // namespace
}  // namespace db2test
