// The module as its callers see it: loaded by absolute path with dlopen, its
// functions found by name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "datasource.h"
#include "flatfixtures.h"
#include "testsupport/tempfolder.h"
#include "zan/zan.h"

namespace db2test {
namespace {

class ModuleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        UseTestDrivers(folder_.path());
        // RTLD_NOW resolves every symbol the module needs while loading, so a missing dependency
        // fails here with dlerror's text and not at a later call. RTLD_LOCAL keeps its symbols
        // from binding libraries loaded after it.
        module_ = dlopen(VANTOR_QORAPID, RTLD_NOW | RTLD_LOCAL);
        // A failed assertion here ends the test, but TearDown still runs, which is why it checks
        // the handle.
        ASSERT_NE(module_, nullptr) << dlerror();
    }
    void TearDown() override {
        // module_ stays nullptr when dlopen failed, and dlclose must not be given it.
        if (module_) dlclose(module_);
    }
    template <class F>
    F Get(const char* name) {
        // A name the module does not export gives nullptr cast to F, so a caller that may meet one
        // has to check before calling.
        return reinterpret_cast<F>(dlsym(module_, name));
    }

    testsupport::TempFolder folder_;
    void* module_ = nullptr;
};

TEST_F(ModuleTest, ExportsTheDb2SetOfFunctions) {
    // Each of these names must be exported.
    for (const char* name : {"ZanConnect",      "ZanDisconnect",       "ZanCommand",
                             "ZanQueryCommand", "ZanQueryCommandLorm", "ZanDirectSQL",
                             "ZanQuerySQL",     "ZanQuerySQLLorm",     "ZanFetch",
                             "ZanCancel",       "ZanTransact",         "ZanDBInfo",
                             "ZanFileInfo",     "ZanCommandInfo",      "ZanModifyCommand",
                             "ZanError",        "ZanSetOption",        "ZanPrepareExecute",
                             "ZanSetParam",     "ZanGetAutoCommit",    "ZanGetQuoteChar",
                             "ZanSetLockFlag"}) {
        EXPECT_NE(dlsym(module_, name), nullptr) << name;
    }
    // These must not be exported, even though they sit beside the others in the same API family.
    for (const char* name : {"ZanDBInfoEx", "ZanCanUseSelect", "ZanQuerySQL2", "ZanBindSelect",
                             "ZanExecArray", "ZanSetTimeoutOption"}) {
        EXPECT_EQ(dlsym(module_, name), nullptr) << name;
    }
}

// A caller with two entries gives a widths array of two: the module writes
// those and nothing past them (AddressSanitizer watches the heap block's end).
TEST_F(ModuleTest, WidthVariantWritesOnlyTheCallersEntries) {
    const auto connect = Get<ZanConnectFn>("ZanConnect");
    const auto lorm = Get<ZanQuerySQLLormFn>("ZanQuerySQLLorm");
    const auto disconnect = Get<ZanDisconnectFn>("ZanDisconnect");
    // The text is padded with NULs to 1024 bytes and size() passes 1024, so the module gets a
    // fixed-length buffer that holds a terminated string.
    std::string text = "DRIVER={Vantor SQLite};Database=" + (folder_ / "w.db").string();
    std::vector<char> server(text.begin(), text.end());
    server.resize(1024, '\0');
    std::int32_t h = 0;
    ASSERT_EQ(connect(server.data(), server.size(), "", "", &h), ZAN_OK);
    std::int32_t sizes[2] = {};
    ZanColumns columns;
    columns.entries = 2;
    columns.sizes = sizes;
    // The widths sit on the heap in a block of exactly two ints, so a write to widths[2] lands
    // just past the block, where AddressSanitizer reports it.
    const auto widths = std::make_unique<std::int32_t[]>(2);
    ASSERT_EQ(
        lorm(h, ZAN_TRCTL_AUTO, "SELECT 'abc' AS a, 'de' AS b", &columns, widths.get(), nullptr),
        ZAN_OK);
    // Both columns hold text ('abc' and 'de'), so each width must come back positive.
    EXPECT_GT(widths[0], 0);
    EXPECT_GT(widths[1], 0);
    EXPECT_EQ(disconnect(h), ZAN_OK);
}

TEST_F(ModuleTest, ConnectsQueriesAndReportsThroughItsExports) {
    const auto connect = Get<ZanConnectFn>("ZanConnect");
    const auto querySql = Get<ZanQuerySQLFn>("ZanQuerySQL");
    const auto fetch = Get<ZanFetchFn>("ZanFetch");
    const auto error = Get<ZanErrorFn>("ZanError");
    const auto disconnect = Get<ZanDisconnectFn>("ZanDisconnect");
    ASSERT_TRUE(connect && querySql && fetch && error && disconnect);

    std::string text = "DRIVER={Vantor SQLite};Database=" + (folder_ / "m.db").string();
    std::vector<char> server(text.begin(), text.end());
    server.resize(1024, '\0');
    std::int32_t h = 0;
    ASSERT_EQ(connect(server.data(), server.size(), "", "", &h), ZAN_OK);
    // Four entries are offered for a one-column query.
    std::int32_t sizes[4];
    ZanColumns columns;
    columns.entries = 4;
    columns.sizes = sizes;
    ASSERT_EQ(querySql(h, ZAN_TRCTL_AUTO, "SELECT 'ソ表' AS v", &columns, nullptr), ZAN_OK);
    char v[64];
    // The slot gives the value buffer and its capacity, 64 bytes.
    ZanValue slot{v, sizeof v, 0};
    // The query has one row, so the first fetch gives ZAN_CONTINUE with the value and the second
    // gives ZAN_END.
    EXPECT_EQ(fetch(h, &slot, 1), ZAN_CONTINUE);
    EXPECT_STREQ(v, "ソ表");
    EXPECT_EQ(fetch(h, &slot, 1), ZAN_END);
    EXPECT_EQ(querySql(h, ZAN_TRCTL_AUTO, "SELECT * FROM missing", &columns, nullptr), ZAN_ERROR);
    char message[1024];
    // The length goes in as the buffer's capacity.
    std::size_t length = sizeof message;
    EXPECT_EQ(error(h, ZAN_ERR_GET, message, &length), ZAN_OK);
    // rfind with position 0 returns 0 only when the message starts with this text. Whatever
    // follows it is free.
    EXPECT_EQ(std::string(message).rfind(
                  "SQLExecDirect でエラーになりました。SQL文を確認してください。\r\n", 0),
              0u)
        << message;
    EXPECT_EQ(disconnect(h), ZAN_OK);
    // The first disconnect ends the handle, so a second call on it gives ZAN_NOT_CONNECT.
    EXPECT_EQ(disconnect(h), ZAN_NOT_CONNECT);
}

TEST_F(ModuleTest, ListsTheCommandsOfADb2FlatFile) {
    const auto fileInfo = Get<ZanFileInfoFn>("ZanFileInfo");
    ASSERT_NE(fileInfo, nullptr);
    // Finds the kKinds entry for a kind, or falls back to the first entry when none matches.
    auto layout = [](DB_KIND kind) {
        for (const flatfix::KindLayout& k : flatfix::kKinds) {
            if (k.kind == kind) return k;
        }
        return flatfix::kKinds[0];
    };
    const auto db2 = folder_ / "db2.kqf";
    const auto nec = folder_ / "nec.kqf";
    testsupport::WriteFileBytes(
        db2, flatfix::FileBytes(layout(DB_DB2), flatfix::RichFile(layout(DB_DB2), 3)));
    testsupport::WriteFileBytes(
        nec, flatfix::FileBytes(layout(DB_NEC), flatfix::RichFile(layout(DB_NEC), 3)));
    // Records come at fixed offsets of kZanCommandInfoRecord. The first name starts at 0 and the
    // second at one record's size.
    char buffer[2 * kZanCommandInfoRecord];
    std::size_t length = sizeof buffer;
    ASSERT_EQ(fileInfo(0, db2.c_str(), buffer, &length, 0), ZAN_OK);
    EXPECT_STREQ(buffer, "Cmd1");
    EXPECT_EQ(std::string(buffer + kZanCommandInfoRecord), "SQL" + flatfix::kSatoSjis);
    // The call before may have changed length, so it is reset to the capacity.
    length = sizeof buffer;
    // A file in the NEC layout is not a command file this module lists.
    EXPECT_EQ(fileInfo(0, nec.c_str(), buffer, &length, 0), ZAN_NOT_COMFILE);
    EXPECT_EQ(fileInfo(0, "", buffer, &length, 0), ZAN_INVALID_PARAM);
}

}  // namespace
}  // namespace db2test
