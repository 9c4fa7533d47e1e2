// The module qorapio as its callers load it: by path, its functions found by
// name, over the client of this tree.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "oracle/bindfamily.h"
#include "testsupport/sqlite.h"
#include "testsupport/tempfolder.h"
#include "zan/zan.h"

namespace {

template <class F>
F Find(void* module, const char* name) {
    // Casts the address dlsym finds for name to the function-pointer type F, the same way a caller
    // that loads the module by path reaches its functions.
    return reinterpret_cast<F>(dlsym(module, name));
}

TEST(QorapioModule, ExportsRunOverSqliteFiles) {
    testsupport::TempFolder dir;
    {
        // The inner scope destroys the SqliteDb before the module is loaded, so the table and its
        // rows are already in SCOTT.db when the module connects to the folder.
        testsupport::SqliteDb db(dir / "SCOTT.db");
        db.Exec(
            "CREATE TABLE T (A VARCHAR2(5), N NUMBER(6,1));"
            "INSERT INTO T VALUES ('あ', 1.25), ('b', NULL);");
    }
    // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here with
    // dlerror's text. RTLD_LOCAL keeps the module's symbols out of the global scope, so they are
    // reached only through m.
    void* m = dlopen(VANTOR_QORAPIO, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m, nullptr) << dlerror();
    // Only the Zan functions and the bind family are seen.
    EXPECT_EQ(dlsym(m, "ZanGetQuoteChar"), nullptr);
    EXPECT_EQ(dlsym(m, "ZanPrepareExecute"), nullptr);
    // These exports are only checked to be present; the six found below are the ones actually
    // called.
    for (const char* name : {"ZanCommandInfo", "ZanModifyCommand", "ZanQueryCommandLorm",
                             "ZanQuerySQLLorm", "ZanExecArray", "ZanFileInfo"}) {
        EXPECT_NE(dlsym(m, name), nullptr) << name;
    }
    auto connect = Find<ZanConnectFn>(m, "ZanConnect");
    auto direct = Find<ZanDirectSQLFn>(m, "ZanDirectSQL");
    auto fetch = Find<ZanFetchFn>(m, "ZanFetch");
    auto info = Find<ZanDBInfoFn>(m, "ZanDBInfo");
    auto bindSelect = Find<ZanBindSelectFn>(m, "ZanBindSelect");
    auto disconnect = Find<ZanDisconnectFn>(m, "ZanDisconnect");

    std::string server = dir.path().string();
    std::int32_t h = 0;
    // The server is the folder's path, and the length passed includes the terminating NUL that
    // std::string::data provides.
    ASSERT_EQ(connect(server.data(), server.size() + 1, "scott", "tiger", &h), ZAN_OK);
    std::int32_t sizes[2] = {};
    ZanColumns cols;
    cols.entries = 2;
    cols.sizes = sizes;
    ASSERT_EQ(direct(h, "SELECT A, N FROM SCOTT.T ORDER BY A DESC", &cols), ZAN_OK);
    EXPECT_EQ(sizes[0], 6);
    EXPECT_EQ(sizes[1], 9);
    char a[32], n[32];
    ZanValue values[2] = {{a, sizeof a, 0}, {n, sizeof n, 0}};
    std::string rows;
    while (fetch(h, values, 2) == ZAN_CONTINUE) rows += std::string(a) + "," + n + ";";
    EXPECT_EQ(rows, "A,N;あ,1.3;b,;");

    char buffer[16];
    std::size_t length = sizeof buffer;
    ASSERT_EQ(info(h, ZAN_INFO_DBMS, nullptr, buffer, &length), ZAN_OK);
    EXPECT_STREQ(buffer, "10");

    std::int32_t bsizes[1000], types[1000];
    std::uint32_t count = 0;
    // On the same connection, bindSelect counts one column and reports the same size 9 that the
    // direct query gave for N.
    EXPECT_EQ(bindSelect(h, "SELECT N FROM T", bsizes, nullptr, 0, types, 100, &count), ZAN_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(bsizes[0], 9);
    EXPECT_EQ(disconnect(h), ZAN_OK);
    dlclose(m);
}

// A caller with two entries gives a widths array of two: the module writes
// those and nothing past them (AddressSanitizer watches the heap block's end).
TEST(QorapioModule, WidthVariantWritesOnlyTheCallersEntries) {
    testsupport::TempFolder dir;
    {
        testsupport::SqliteDb db(dir / "SCOTT.db");
        db.Exec("CREATE TABLE T (A VARCHAR2(5), N NUMBER(6,1)); INSERT INTO T VALUES ('a', 1);");
    }
    void* m = dlopen(VANTOR_QORAPIO, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m, nullptr) << dlerror();
    auto connect = Find<ZanConnectFn>(m, "ZanConnect");
    auto lorm = Find<ZanQuerySQLLormFn>(m, "ZanQuerySQLLorm");
    auto disconnect = Find<ZanDisconnectFn>(m, "ZanDisconnect");
    std::string server = dir.path().string();
    std::int32_t h = 0;
    ASSERT_EQ(connect(server.data(), server.size() + 1, "scott", "tiger", &h), ZAN_OK);
    std::int32_t sizes[2] = {};
    ZanColumns cols;
    cols.entries = 2;
    cols.sizes = sizes;
    const auto widths = std::make_unique<std::int32_t[]>(2);
    ASSERT_EQ(lorm(h, ZAN_TRCTL_AUTO, "SELECT A, N FROM SCOTT.T", &cols, widths.get(), nullptr),
              ZAN_OK);
    // The expected widths are A's declared length and N's declared precision.
    EXPECT_EQ(widths[0], 5);
    EXPECT_EQ(widths[1], 6);
    EXPECT_EQ(disconnect(h), ZAN_OK);
    dlclose(m);
}

}  // namespace
