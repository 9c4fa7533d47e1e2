// The module qorapin as its callers see it: loaded by absolute path with
// dlopen, its functions found by name, over the client the test configures.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commandfiles.h"
#include "necfixture.h"

namespace nectest {
namespace {

// Each test loads the library afresh on top of the emulator setup that NecTest::SetUp has already
// done, and unloads it before the base fixture tears down.
class ModuleTest : public NecTest {
  protected:
    void SetUp() override {
        NecTest::SetUp();
        // RTLD_NOW resolves every symbol while loading, so an unresolved dependency fails here in
        // SetUp rather than at a later call. RTLD_LOCAL keeps the module's symbols from satisfying
        // lookups of libraries loaded after it.
        module_ = dlopen(VANTOR_QORAPIN, RTLD_NOW | RTLD_LOCAL);
        // An ASSERT failing in SetUp skips the test body; dlerror gives the loader's own reason.
        ASSERT_NE(module_, nullptr) << dlerror();
    }
    void TearDown() override {
        // module_ stays null when SetUp failed, so the guard keeps dlclose from getting a null
        // handle.
        if (module_) dlclose(module_);
        NecTest::TearDown();
    }
    template <class F>
    F Get(const char* name) {
        // A name the module lacks gives a null F. Nothing checks that F matches the export's real
        // signature, so the alias types must agree with the module's declarations.
        return reinterpret_cast<F>(dlsym(module_, name));
    }
    void* module_ = nullptr;
};

// Names in the first list must resolve. Names in the second list must not resolve, so the module
// is held to this set of exports and does not carry the others.
TEST_F(ModuleTest, ExportsTheNecSetOfFunctions) {
    for (const char* name : {"ZanConnect",
                             "ZanDisconnect",
                             "ZanCommand",
                             "ZanQueryCommand",
                             "ZanQueryCommandLorm",
                             "ZanDirectSQL",
                             "ZanQuerySQL",
                             "ZanQuerySQLLorm",
                             "ZanFetch",
                             "ZanCancel",
                             "ZanTransact",
                             "ZanDBInfo",
                             "ZanFileInfo",
                             "ZanError",
                             "ZanSetOption",
                             "ZanCommandInfo",
                             "ZanModifyCommand",
                             "ZanGetQuoteChar",
                             "ZanDBInfoEx",
                             "ZanCanUseSelect",
                             "ZanQuerySQL2"}) {
        EXPECT_NE(dlsym(module_, name), nullptr) << name;
    }
    for (const char* name :
         {"ZanPrepareExecute", "ZanSetParam", "ZanGetAutoCommit", "ZanSetLockFlag", "ZanBindSelect",
          "ZanExecArray", "ZanSetTimeoutOption"}) {
        EXPECT_EQ(dlsym(module_, name), nullptr) << name;
    }
}

// One whole session runs only through function pointers taken from the module: connect, a one-row
// query, two fetches, the quote character and disconnect. A file listing then runs that needs no
// connection.
TEST_F(ModuleTest, ConnectsQueriesAndListsCommandsThroughItsExports) {
    const auto connect = Get<ZanConnectNecFn>("ZanConnect");
    const auto querySql = Get<ZanQuerySQLFn>("ZanQuerySQL");
    const auto fetch = Get<ZanFetchFn>("ZanFetch");
    const auto quote = Get<ZanGetQuoteCharFn>("ZanGetQuoteChar");
    const auto disconnect = Get<ZanDisconnectFn>("ZanDisconnect");
    const auto fileInfo = Get<ZanFileInfoFn>("ZanFileInfo");
    necrdb::SetEnvironment({});
    std::int32_t h = 0;
    ASSERT_EQ(connect("S1", "ユーザ", "pw", "", "", "", "", "", RDB_RIQS1, &h), ZAN_OK);
    // The first journal entry shows that the connect reached the emulator under the server name
    // given.
    EXPECT_EQ(necrdb::Journal().front(), "connect S1");
    Arrays a;
    ASSERT_EQ(querySql(h, ZAN_TRCTL_AUTO, "SELECT NAMEJ FROM ITEMS WHERE ID = 1", &a.z, nullptr),
              ZAN_OK);
    char value[64] = {};
    ZanValue slot{value, sizeof value, 0};
    // ZanValue is the buffer, its capacity and a third field left 0. The single matching row comes
    // with ZAN_CONTINUE, and the next call reports ZAN_END.
    ASSERT_EQ(fetch(h, &slot, 1), ZAN_CONTINUE);
    EXPECT_STREQ(value, "ペン");
    EXPECT_EQ(fetch(h, &slot, 1), ZAN_END);
    char q[4] = {};
    EXPECT_EQ(quote(h, q, sizeof q), ZAN_OK);
    EXPECT_STREQ(q, "\"");
    EXPECT_EQ(disconnect(h), ZAN_OK);

    const std::string path = (folder_ / "c.kqf").string();
    testsupport::WriteFileBytes(path, zantest::TableFile(zantest::LayoutOf(zan::kNec),
                                                         zantest::InSlots({zantest::Item(0, 1)})));
    char list[64] = {};
    std::size_t length = sizeof list;
    // Handle 0 shows that file info needs no connection. length goes in as the buffer's size, and
    // the list names the file's one command.
    ASSERT_EQ(fileInfo(0, path.c_str(), list, &length, 0), ZAN_OK);
    EXPECT_STREQ(list, "C");
}

// A caller with two entries gives a widths array of two: the module writes
// those and nothing past them (AddressSanitizer watches the heap block's end).
TEST_F(ModuleTest, WidthVariantWritesOnlyTheCallersEntries) {
    const auto connect = Get<ZanConnectNecFn>("ZanConnect");
    const auto lorm = Get<ZanQuerySQLLormFn>("ZanQuerySQLLorm");
    const auto disconnect = Get<ZanDisconnectFn>("ZanDisconnect");
    necrdb::SetEnvironment({});
    std::int32_t h = 0;
    ASSERT_EQ(connect("S1", "ユーザ", "pw", "", "", "", "", "", RDB_RIQS1, &h), ZAN_OK);
    // Arrays(2) gives the description arrays two entries as well, matching the two selected
    // columns.
    Arrays a(2);
    // The widths sit alone in a heap block of exactly two int32 values, so a third write would
    // land past the block's end.
    const auto widths = std::make_unique<std::int32_t[]>(2);
    ASSERT_EQ(lorm(h, ZAN_TRCTL_AUTO, "SELECT ID, NAME FROM ITEMS", &a.z, widths.get(), nullptr),
              ZAN_OK);
    EXPECT_GT(widths[0], 0);
    // NAME is VARCHAR(20) in ITEMS, so its width is 20.
    EXPECT_EQ(widths[1], 20);
    EXPECT_EQ(disconnect(h), ZAN_OK);
}

}  // namespace
}  // namespace nectest
