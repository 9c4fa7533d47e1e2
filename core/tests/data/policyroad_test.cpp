// Logons through a policy file on real databases: the DB2 kind over the
// SQLite ODBC driver and over the PostgreSQL ODBC driver to the private
// cluster. The user types the policy's data source, name and password; the
// database is reached with the policy's account, and what the user sees is
// what the policy lets through.
#include <algorithm>
#include <filesystem>
#include <sstream>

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

class PolicyRoad : public RealModulesTest, public ::testing::WithParamInterface<Kind> {
  protected:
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

// Outer joins written in the FROM clause: the policy's fixed conditions of
// both tables hold whichever side of the join a table stands on, and the
// join still keeps the rows of its kept side that have no partner.
TEST_P(PolicyRoad, FixedConditionsHoldOnEitherSideOfAnOuterJoin) {
    db2test::Database db(GetParam(), folder_);
    ASSERT_TRUE(db.ok());
    db.Shell(
        "CREATE TABLE staff (empno INTEGER, deptno INTEGER, grade VARCHAR(2));"
        "INSERT INTO staff VALUES (1, 10, 'A');"
        "INSERT INTO staff VALUES (2, 20, 'B');"
        "INSERT INTO staff VALUES (3, 30, 'A');"
        "INSERT INTO staff VALUES (4, 50, 'A');"
        "INSERT INTO staff VALUES (5, 10, 'B');"
        "CREATE TABLE units (deptno INTEGER, uname VARCHAR(20), open VARCHAR(2));"
        "INSERT INTO units VALUES (10, '営業', 'Y');"
        "INSERT INTO units VALUES (20, '開発', 'Y');"
        "INSERT INTO units VALUES (30, '総務', 'N');"
        "INSERT INTO units VALUES (40, '広報', 'Y');");
    const db2test::Logon& logon = db.logon();
    policytest::Source s;
    s.name = "結合";
    s.kind = qorDB_DB2;
    s.server =
        logon.password.empty() ? logon.server : logon.server + ";PWD={" + logon.password + "}";
    s.user = logon.user;
    s.users = {{"tanaka", "pw", 0, 0, 0, 0, {{db.schema(), "staff"}, {db.schema(), "units"}}}};
    s.aliasSet = "公開";
    s.fixed = {{db.schema(), "staff", "grade", "A", 6}, {db.schema(), "units", "open", "Y", 6}};
    policytest::AliasSet set{"公開",
                             {{db.schema(),
                               "staff",
                               "社員",
                               {{"empno", "番号", 3}, {"deptno", "部署", 3}, {"grade", "等級", 1}}},
                              {db.schema(),
                               "units",
                               "部署",
                               {{"deptno", "部署", 3}, {"uname", "名称", 1}, {"open", "開設", 1}}}},
                             {}};
    policytest::WritePolicy(file_, {{s}, {set}});
    ComPtr<ILogonInfo> logon2;
    auto data = LogOn("結合", &logon2);

    // The command: staff.empno and units.uname, staff's deptno joined to
    // units' deptno by an outer join of the given kind.
    const auto command = [&](const std::string& name, LONG kind) {
        auto cmd = AddCommand(data.get(), name, db.schema(), "staff",
                              {{"empno", TYPE_NUM, 4, 10, 1,
                                [](IColumnInfo*, IColumnSetting* st) { st->put_Sort(1); }},
                               {"deptno", TYPE_NUM, 4, 10, 0}});
        ComPtr<IDispatch> t;
        cmd->CreateTable(t.put());
        auto units = coretest::QueryAs<ITableInfo>(t.get());
        units->put_OwnerName(BSTR(db.schema()));
        units->put_TableName(BSTR("units"));
        units->put_TableOrgName(BSTR("units"));
        LONG ok = 0, index = -1;
        for (const char* name : {"deptno", "uname"}) {
            auto column = coretest::Create<IColumnInfo>(CLSID_ColumnInfo);
            column->put_OwnerName(BSTR(db.schema()));
            column->put_TableName(BSTR("units"));
            column->put_ColumnName(BSTR(name));
            column->put_DataType(TYPE_SBCS);
            units->AddColumn(column.get(), &ok);
        }
        cmd->AddTable(1, units.get(), &index);
        ComPtr<IDispatch> c;
        cmd->CreateColumn(c.put());
        auto item = coretest::QueryAs<IColumnInfo>(c.get());
        item->put_OwnerName(BSTR(db.schema()));
        item->put_TableName(BSTR("units"));
        item->put_ColumnName(BSTR("uname"));
        item->put_ColumnItem(BSTR("uname"));
        item->put_DataType(TYPE_SBCS);
        item->put_Display(1);
        cmd->AddColumn(2, item.get(), 1, &index);
        cmd->AddTableJoin(0, 1, 1, 0, kind, &ok);
        EXPECT_EQ(ok, 1);
        return cmd;
    };
    const std::string allowedStaff = "(SELECT * FROM staff WHERE grade = 'A')";
    const std::string allowedUnits = "(SELECT * FROM units WHERE open = 'Y')";
    const struct {
        LONG kind;
        std::string join;  // of the hand-written query
    } cases[] = {
        // staff kept, units optional.
        {OUTER_RIGHT, allowedStaff + " s LEFT OUTER JOIN " + allowedUnits + " u"},
        // units kept, staff optional.
        {OUTER_LEFT, allowedStaff + " s RIGHT OUTER JOIN " + allowedUnits + " u"},
    };
    int n = 0;
    for (const auto& c : cases) {
        auto cmd = command("結合" + std::to_string(n++), c.kind);
        LONG ok = 0;
        ASSERT_EQ(data->QuerySQL(cmd.get(), 0, 1, &ok), S_OK);
        ASSERT_EQ(ok, 1) << LastError(data.get());
        std::vector<std::string> expected;
        std::istringstream shell(
            db.ShellQuery("SELECT s.empno, u.uname FROM " + c.join + " ON s.deptno = u.deptno"));
        for (std::string line; std::getline(shell, line);) expected.push_back(line);
        // Rows without a staff member tie on empno: compared as sets.
        std::vector<std::string> read = Records(Current(data.get()).get());
        std::sort(read.begin(), read.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(read, expected) << c.kind;
        LONG count = -1;
        ASSERT_EQ(data->QueryCount(cmd.get(), &count), S_OK);
        EXPECT_EQ(count, static_cast<LONG>(expected.size())) << c.kind;
    }
    LONG done = 0;
    data->Disconnect(&done);
}

INSTANTIATE_TEST_SUITE_P(Databases, PolicyRoad, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return db2test::KindName(info.param);
                         });

}  // namespace
