// Logons through a policy file on real databases: the DB2 kind over the
// SQLite ODBC driver and over the PostgreSQL ODBC driver to the private
// cluster. The user types the policy's data source, name and password; the
// database is reached with the policy's account, and what the user sees is
// what the policy lets through.
#include <algorithm>
#include <filesystem>

#include "commands.h"
#include "datasource.h"
#include "datatest.h"
#include "policyfiles.h"

namespace {

using namespace datatest;
using db2test::Kind;

bool HoldsPasswordKey(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text.find("PWD") != std::string::npos || text.find("PASSWORD") != std::string::npos;
}

class PolicyRoad : public DataTest, public ::testing::WithParamInterface<Kind> {
  protected:
    PolicyRoad() {
        apitest::SetDriverFolder(std::filesystem::path(VANTOR_QORAPID).parent_path().string());
    }

    // The policy: "倉庫" of the DB2 kind and "倉庫ODBC" of the ODBC kind on the
    // database, each with the database's account, two records at most, the
    // user "tanaka" with the table "stock" only, and the alias set "公開"
    // whose fixed condition keeps the rows of kind 'A'.
    void WriteWarehousePolicy(const db2test::Database& db) {
        const db2test::Logon& logon = db.logon();
        // The account's password rides in the connection text: the policy
        // keeps passwords of at most 33 bytes.
        const std::string server =
            logon.password.empty() ? logon.server : logon.server + ";PWD={" + logon.password + "}";
        policytest::Source s;
        s.name = "倉庫";
        s.kind = qorDB_DB2;
        s.server = server;
        s.user = logon.user;
        s.maxRecords = 2;
        s.users = {{"tanaka", "pw", 0, 0, 0, 0, {{db.schema(), "stock"}}}};
        s.aliasSet = "公開";
        s.fixed = {{db.schema(), "stock", "kind", "A", 6}};
        policytest::Source odbc = s;
        odbc.name = "倉庫ODBC";
        odbc.kind = qorDB_ODBC;
        odbc.server = logon.user.empty() ? server : server + ";UID=" + logon.user;
        odbc.user = "";
        policytest::AliasSet set{"公開",
                                 {{db.schema(),
                                   "stock",
                                   "在庫",
                                   {{"id", "番号", 3}, {"name", "品名", 2}, {"kind", "区分", 1}}}},
                                 {}};
        policytest::WritePolicy(file_, {{s, odbc}, {set}});
    }

    ComPtr<IVantorData> LogOn(const char* source, ComPtr<ILogonInfo>* logon) {
        auto data = NewData();
        data->put_PolicyFile(BSTR(file_.string()));
        *logon = MakeLogon({BSTR(source), BSTR("tanaka"), BSTR("pw")});
        Connected r;
        EXPECT_EQ(data->Connect(logon->get(), &r.result, &r.ok), S_OK);
        EXPECT_EQ(r.ok, 1) << LastError(data.get());
        EXPECT_EQ(r.result, ZAN_OK);
        return data;
    }

    testsupport::TempFolder folder_;
    std::filesystem::path file_ = folder_ / "warehouse.pol";
};

TEST_P(PolicyRoad, ThePolicysAccountReachesTheRowsThePolicyAllows) {
    db2test::Database db(GetParam(), folder_);
    ASSERT_TRUE(db.ok());
    db.Shell(
        "CREATE TABLE stock (id INTEGER, name VARCHAR(20), kind VARCHAR(2));"
        "INSERT INTO stock VALUES (1, 'ねじ', 'A');"
        "INSERT INTO stock VALUES (2, 'ばね', 'B');"
        "INSERT INTO stock VALUES (3, '歯車', 'A');"
        "INSERT INTO stock VALUES (4, '軸', 'A');"
        "CREATE TABLE payroll (id INTEGER, amount INTEGER);");
    WriteWarehousePolicy(db);

    ComPtr<ILogonInfo> logon;
    auto data = LogOn("倉庫", &logon);
    DB_KIND kind = DB_NONE;
    data->get_DBKind(&kind);
    EXPECT_EQ(kind, DB_DB2);
    BSTR text;
    data->GetServerName(&text);
    EXPECT_EQ(text, BSTR("倉庫"));
    logon->get_Server(&text);
    EXPECT_FALSE(HoldsPasswordKey(text.str())) << text.str();

    // Owners and tables as the policy lists them.
    const std::vector<std::string> owners = Owners(data.get());
    EXPECT_NE(std::find(owners.begin(), owners.end(), db.schema()), owners.end());
    EXPECT_EQ(std::find(owners.begin(), owners.end(), "public"), owners.end());
    LONG value = -1;
    data->IsUseable(BSTR(db.schema()), BSTR("stock"), &value);
    EXPECT_EQ(value, 1);
    data->IsUseable(BSTR(db.schema()), BSTR("payroll"), &value);
    EXPECT_EQ(value, 0);
    data->GetTableAlias(BSTR(db.schema()), BSTR("stock"), &text);
    EXPECT_EQ(text, BSTR("在庫"));

    // The fixed condition keeps kind 'A', the limit two records.
    auto cmd = AddCommand(
        data.get(), "在庫一覧", db.schema(), "stock",
        {{"id", TYPE_NUM, 4, 10, 1, [](IColumnInfo*, IColumnSetting* s) { s->put_Sort(1); }},
         {"name", TYPE_DBCS, 12, 20}});
    LONG ok = 0;
    ASSERT_EQ(data->QuerySQL(cmd.get(), 0, 1, &ok), S_OK);
    ASSERT_EQ(ok, 1) << LastError(data.get());
    EXPECT_EQ(Records(Current(data.get()).get()), (std::vector<std::string>{"1|ねじ", "3|歯車"}));
    LONG count = -1;
    ASSERT_EQ(data->QueryCount(cmd.get(), &count), S_OK);
    EXPECT_EQ(std::to_string(count) + "\n",
              db.ShellQuery("SELECT COUNT(*) FROM stock WHERE kind = 'A'"));
    LONG done = 0;
    data->Disconnect(&done);

    // The ODBC kind completes the connection; what comes back holds no
    // password.
    auto odbc = LogOn("倉庫ODBC", &logon);
    logon->get_Server(&text);
    EXPECT_FALSE(text.empty());
    EXPECT_FALSE(HoldsPasswordKey(text.str())) << text.str();
    odbc->GetServerName(&text);
    EXPECT_EQ(text, BSTR("倉庫ODBC"));
    odbc->Disconnect(&done);
}

INSTANTIATE_TEST_SUITE_P(Databases, PolicyRoad, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return db2test::KindName(info.param);
                         });

}  // namespace
