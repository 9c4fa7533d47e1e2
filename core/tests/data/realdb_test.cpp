// Connects of the ODBC kind through the DB2 driver module to real data
// sources: a SQLite database file and the private PostgreSQL cluster.
#include <algorithm>
#include <chrono>
#include <thread>

#include "datasource.h"
#include "datatest.h"

namespace {

using namespace datatest;
using db2test::Kind;

using RealDatabase = RealModulesTest;

TEST_F(RealDatabase, SqliteFileWithItsNamelessOwner) {
    db2test::Database db(Kind::Sqlite, folder_);
    ASSERT_TRUE(db.ok());
    db.Shell("CREATE TABLE 売上 (ID INTEGER PRIMARY KEY, 品名 TEXT)");
    auto data = NewData(DB_ODBC);
    const Connected r = Connect(data.get(), {BSTR(db.logon().server), BSTR(""), BSTR("")});
    EXPECT_EQ(r.result, ZAN_OK);
    EXPECT_EQ(r.ok, 1);
    EXPECT_TRUE(shown().empty()) << shown()[0];
    EXPECT_EQ(Owners(data.get()), std::vector<std::string>{""});
    LONG dummy = 0;
    data->get_DummyOwner(&dummy);
    EXPECT_EQ(dummy, 1);
    DBMS_KIND dbms = DBMS_NONE;
    data->get_DBMSKind(&dbms);
    EXPECT_EQ(dbms, DBMS_OTHER);
    BSTR quote;
    data->get_QuoteChar(&quote);
    EXPECT_EQ(quote, BSTR("\""));
    LONG done = 0;
    data->Disconnect(&done);
    EXPECT_EQ(done, 1);
}

TEST_F(RealDatabase, PostgresWithItsSchemasAsOwners) {
    db2test::Database db(Kind::Postgres, folder_);
    ASSERT_TRUE(db.ok());
    const db2test::Logon& logon = db.logon();
    auto data = NewData(DB_ODBC);
    const Connected r =
        Connect(data.get(), {BSTR(logon.server), BSTR(logon.user), BSTR(logon.password)});
    EXPECT_EQ(r.result, ZAN_OK);
    EXPECT_EQ(r.ok, 1);
    DBMS_KIND dbms = DBMS_NONE;
    data->get_DBMSKind(&dbms);
    EXPECT_EQ(dbms, DBMS_POSTGRESQL);
    const std::vector<std::string> owners = Owners(data.get());
    EXPECT_NE(std::find(owners.begin(), owners.end(), db.schema()), owners.end());
    EXPECT_NE(std::find(owners.begin(), owners.end(), "public"), owners.end());
    LONG dummy = 1;
    data->get_DummyOwner(&dummy);
    EXPECT_EQ(dummy, 0);
    BSTR server;
    data->GetServerName(&server);
    EXPECT_EQ(server, BSTR(logon.server));
    LONG done = 0;
    data->Disconnect(&done);
}

// A data object let go with a change under the user's transaction control
// still open: the server's own views show the session and its lock on the
// test's table end, and the change is gone. Other tests share the cluster,
// so only the session that holds this table is looked at.
TEST_F(RealDatabase, ReleasingRollsBackAndClosesTheSession) {
    db2test::Database db(Kind::Postgres, folder_);
    ASSERT_TRUE(db.ok());
    db.Shell(
        "CREATE TABLE held (id integer PRIMARY KEY, v text); INSERT INTO held VALUES (1, 'a')");
    const std::string holders =
        "SELECT DISTINCT pid FROM pg_locks WHERE relation = '" + db.schema() + ".held'::regclass";
    const db2test::Logon& logon = db.logon();
    auto data = NewData(DB_ODBC);
    ASSERT_EQ(Connect(data.get(), {BSTR(logon.server), BSTR(logon.user), BSTR(logon.password)}).ok,
              1);
    {
        ComPtr<IQorApi> api = data.As<IQorApi>();
        ASSERT_TRUE(api);
        VARIANT sizes, names, types, scales;
        LONG processed = 0, ret = -99;
        ASSERT_EQ(api->QuerySQL(ZAN_TRCTL_USER, BSTR("UPDATE held SET v = 'b' WHERE id = 1"),
                                &sizes, &names, &types, &scales, &processed, &ret),
                  S_OK);
        ASSERT_EQ(ret, ZAN_OK);
        EXPECT_EQ(processed, 1);
    }
    std::string pid = db.ShellQuery(holders);
    ASSERT_FALSE(pid.empty());
    pid.erase(pid.find_last_not_of('\n') + 1);
    const std::string session = "SELECT state FROM pg_stat_activity WHERE pid = " + pid;
    EXPECT_EQ(db.ShellQuery(session), "idle in transaction\n");

    data = nullptr;
    // The server ends the session's process a moment after the client went.
    std::string left = db.ShellQuery(session);
    for (int i = 0; i < 100 && !left.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        left = db.ShellQuery(session);
    }
    EXPECT_EQ(left, "");
    EXPECT_EQ(db.ShellQuery(holders), "");
    EXPECT_EQ(db.ShellQuery("SELECT v FROM held"), "a\n");
    // A session left behind would hold the schema's removal up.
    if (!left.empty()) db.ShellQuery("SELECT pg_terminate_backend(" + pid + ")");
}

TEST_F(RealDatabase, AWrongPasswordIsReportedWithTheDriversText) {
    db2test::Database db(Kind::Postgres, folder_);
    ASSERT_TRUE(db.ok());
    const db2test::Logon& logon = db.logon();
    const std::string wrong = "not-the-password-" + logon.password;
    auto data = NewData(DB_ODBC);
    const Connected r = Connect(data.get(), {BSTR(logon.server), BSTR(logon.user), BSTR(wrong)});
    EXPECT_EQ(r.result, ZAN_ERROR);
    EXPECT_EQ(r.ok, 0);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].rfind("SQLConnect でエラーになりました。\r\n", 0), 0u) << shown()[0];
    EXPECT_EQ(shown()[0].find(wrong), std::string::npos);
    EXPECT_EQ(LastError(data.get()), shown()[0]);
}

}  // namespace
