// The Connection component's catalog on the real road, under a policy file
// written by QorSecMan: a SQLite file through the SQLite ODBC driver, the
// private PostgreSQL cluster through its ODBC driver, and the NEC RDB client
// emulated over SQLite. The Command's catalog members reach the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "commandfiles.h"
#include "core/ownerinfo.h"
#include "datasource.h"
#include "dbclient/necrdb.h"
#include "policyfiles.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"
#include "testsupport/sqlite.h"
#include "web/runtime/connection.h"

namespace {

using namespace runtimetest;
using db2test::Kind;
using web::runtime::MessageHresult;

constexpr UINT kBadArgument = 2007;
constexpr UINT kNotConnected = 1001;

VARIANT Omitted() {
    VARIANT v;
    v.vt = VT_ERROR;
    return v;
}

// The texts of a one-dimensional array, joined by ",".
std::string Texts(const VARIANT& array) {
    if (!(array.vt & VT_ARRAY) || !array.parray) return "<none>";
    LONG upper = -1;
    SafeArrayGetUBound(array.parray, 1, &upper);
    std::string out;
    for (LONG i = 0; i <= upper; ++i) out += (i ? "," : "") + Cell(array, i);
    return out;
}

// The columns of a column array, one per line: its five values.
std::string Columns(const VARIANT& array) {
    if (!(array.vt & VT_ARRAY) || !array.parray) return "<none>";
    LONG upper = -1;
    SafeArrayGetUBound(array.parray, 2, &upper);
    std::string out;
    for (LONG j = 0; j <= upper; ++j) {
        for (LONG v = 0; v < 5; ++v) out += (v ? " " : "") + Cell(array, v, j);
        out += "\n";
    }
    return out;
}

// The source "倉庫ODBC" of the ODBC kind on the test database and the
// source "予備" that is never reached; the user "tanaka" with the tables
// given.
void WritePolicy(const std::filesystem::path& file, const db2test::Logon& logon,
                 const std::vector<policytest::Table>& tables) {
    policytest::Source s;
    s.name = "倉庫ODBC";
    s.kind = qorDB_ODBC;
    // The account's password rides in the connection text: the policy keeps
    // passwords of at most 33 bytes.
    s.server =
        logon.password.empty() ? logon.server : logon.server + ";PWD={" + logon.password + "}";
    if (!logon.user.empty()) s.server += ";UID=" + logon.user;
    s.users = {{"tanaka", "pw", 0, 0, 0, 0, tables}};
    policytest::Source spare;
    spare.name = "予備";
    spare.kind = qorDB_ODBC;
    spare.server = "DSN=none";
    policytest::WritePolicy(file, {{s, spare}, {}});
}

class Catalog : public ::testing::TestWithParam<Kind> {
  protected:
    Catalog() {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
    }
    ~Catalog() override {
        for (const std::string& owner : owners_) db_.Shell("DROP SCHEMA " + owner + " CASCADE");
    }

    // Five owners of three tables each on PostgreSQL, in the order the
    // driver lists them; the one owner of the SQLite file, with five tables.
    void MakeOwners() {
        if (db_.kind() == Kind::Sqlite) {
            db_.Shell(
                "CREATE TABLE t1 (id INTEGER, name VARCHAR(20));"
                "CREATE TABLE t2 (id INTEGER); CREATE TABLE t3 (id INTEGER, name VARCHAR(20));"
                "CREATE TABLE t4 (id INTEGER); CREATE TABLE t5 (id INTEGER);");
            owners_ = {};
            return;
        }
        for (int i = 1; i <= 5; ++i) {
            const std::string owner = db_.schema() + "_o" + std::to_string(i);
            db_.Shell("CREATE SCHEMA " + owner + "; CREATE TABLE " + owner +
                      ".t1 (id INTEGER, name VARCHAR(20)); CREATE TABLE " + owner +
                      ".t2 (id INTEGER); CREATE TABLE " + owner +
                      ".t3 (id INTEGER, name VARCHAR(20));");
            owners_.push_back(owner);
        }
    }
    std::string Owner(int i) const { return db_.kind() == Kind::Sqlite ? "" : owners_[i - 1]; }

    ComPtr<IConnection> ConnectThroughPolicy() {
        ComPtr<IConnection> c;
        EXPECT_EQ(CoCreateInstance(CLSID_Connection, &c), S_OK);
        if (!c) return c;
        c->SetUserPolicyFile(BSTR(policy_.string()));
        c->put_DBKind(DB_ODBC);
        c->put_Server(BSTR("倉庫ODBC"));
        EXPECT_EQ(c->Connect(BSTR(""), BSTR("tanaka"), BSTR("pw")), S_OK) << TakeError();
        return c;
    }

    testsupport::SettingsFolders folders_;
    testsupport::TempFolder databases_;
    db2test::Database db_{GetParam(), databases_};
    std::filesystem::path policy_ = databases_ / "catalog.pol";
    std::vector<std::string> owners_;
};

// Two of five owners allowed, with some of their tables: the lists hold
// exactly what the policy lets through, in the driver's order, without
// holes; columns come with their facts.
TEST_P(Catalog, ThePolicyChoosesOwnersTablesAndColumns) {
    ASSERT_TRUE(db_.ok());
    MakeOwners();
    const bool pg = db_.kind() == Kind::Postgres;
    // SQLite has one nameless owner: its second and fourth tables.
    if (pg) {
        WritePolicy(policy_, db_.logon(), {{Owner(2), "t1"}, {Owner(2), "t3"}, {Owner(4), ""}});
    } else {
        WritePolicy(policy_, db_.logon(), {{"", "t1"}, {"", "t3"}});
    }
    ComPtr<IConnection> c = ConnectThroughPolicy();
    ASSERT_TRUE(c);
    VARIANT schema, table, exp, column;
    if (pg) {
        ASSERT_EQ(c->OpenSchema(&schema), S_OK) << TakeError();
        EXPECT_EQ(Texts(schema), Owner(2) + "," + Owner(4));
        ASSERT_EQ(c->OpenSchema2(&schema), S_OK);
        EXPECT_EQ(Texts(schema), Owner(2) + "," + Owner(4));
        ASSERT_EQ(c->OpenTable(BSTR(Owner(4)), &exp, &table), S_OK);
        EXPECT_EQ(Texts(table), "t1,t2,t3");
        // An owner the policy refuses lists nothing.
        ASSERT_EQ(c->OpenTable(BSTR(Owner(1)), &exp, &table), S_OK);
        EXPECT_EQ(Texts(table), "");
        EXPECT_EQ(Texts(exp), "");
    }
    // The refused t2 leaves no hole; the arrays end after the kept tables.
    ASSERT_EQ(c->OpenTable(BSTR(Owner(2)), &exp, &table), S_OK);
    EXPECT_EQ(Texts(table), "t1,t3");
    EXPECT_EQ(Texts(exp), "t1,t3");
    VARIANT omitted = Omitted();
    ASSERT_EQ(c->OpenTable(BSTR(Owner(2)), &omitted, &table), S_OK);
    EXPECT_EQ(omitted.vt, VT_ERROR);
    ASSERT_EQ(c->OpenTable2(BSTR(Owner(2)), &exp, &table), S_OK);
    EXPECT_EQ(Texts(table), "t1,t3");

    // Columns: the argument error names the Command; the name is
    // owner.table; text on PostgreSQL through ODBC is single-byte text.
    EXPECT_EQ(c->OpenColumn(BSTR(Owner(2)), BSTR(""), &exp, &column), MessageHresult(kBadArgument));
    EXPECT_EQ(TakeError(), ErrorOf(kBadArgument));
    ASSERT_EQ(c->OpenColumn(BSTR(Owner(2)), BSTR("t1"), &exp, &column), S_OK);
    EXPECT_EQ(Texts(exp), "id,name");
    EXPECT_EQ(Columns(column).substr(0, Columns(column).find('\n')).substr(0, 5), "id 2:");
    EXPECT_NE(Columns(column).find("\nname 2:1 3:20 2:"), std::string::npos) << Columns(column);
    ASSERT_EQ(c->OpenColumn2(BSTR(Owner(2)), BSTR("t1"), &exp, &column), S_OK);
    EXPECT_EQ(Texts(exp), "id,name");
    EXPECT_NE(Columns(column).find("name 2:"), std::string::npos) << Columns(column);
    EXPECT_EQ(c->OpenColumn2(BSTR(Owner(2)), BSTR("t2"), &exp, &column), E_NOINTERFACE);

    // The policy's data sources as lines.
    BSTR info;
    LONG ret = 9;
    ASSERT_EQ(c->DBInfo(3, BSTR(""), &info, &ret), S_OK);
    EXPECT_EQ(ret, 0);
    EXPECT_EQ(info, BSTR("倉庫ODBC\r\n予備\r\n"));

    // Owners by name; an unknown one gives nothing.
    ComPtr<IDispatch> owner;
    ASSERT_EQ(c->GetOwner(BSTR(Owner(2)), owner.put()), S_OK);
    EXPECT_TRUE(QueryAs<IOwnerInfo>(owner.get()));
    ASSERT_EQ(c->GetOwner(BSTR("nobody"), owner.put()), S_OK);
    EXPECT_FALSE(owner);
    c->Disconnect();
}

// The Command hands its catalog members to the connection it holds; before
// it connects they fail with 1001, except the list of data sources.
TEST_P(Catalog, TheCommandsMembersReachTheConnection) {
    ASSERT_TRUE(db_.ok());
    MakeOwners();
    WritePolicy(policy_, db_.logon(), {{Owner(2), "t1"}, {Owner(2), "t3"}});
    ComPtr<ICommand> command = NewCommand();
    ASSERT_TRUE(command);
    VARIANT schema, table, exp, column;
    BSTR info;
    LONG ret = 9;
    EXPECT_EQ(command->OpenSchema(&schema), MessageHresult(kNotConnected));
    EXPECT_EQ(command->OpenTable(BSTR(""), &exp, &table), MessageHresult(kNotConnected));
    EXPECT_EQ(command->OpenColumn2(BSTR(""), BSTR("t1"), &exp, &column),
              MessageHresult(kNotConnected));
    EXPECT_EQ(command->DBInfo(2, BSTR(""), &info, &ret), MessageHresult(kNotConnected));
    command->SetUserPolicyFile(BSTR(policy_.string()));
    ASSERT_EQ(command->DBInfo(3, BSTR(""), &info, &ret), S_OK);
    EXPECT_EQ(info, BSTR("倉庫ODBC\r\n予備\r\n"));
    EXPECT_EQ(ret, 0);

    ASSERT_EQ(command->put_DBKind(DB_ODBC), S_OK);
    ASSERT_EQ(command->put_Server(BSTR("倉庫ODBC")), S_OK);
    ASSERT_EQ(command->Open(BSTR(""), BSTR("tanaka"), BSTR("pw")), S_OK) << TakeError();
    ASSERT_EQ(command->OpenSchema(&schema), S_OK);
    if (db_.kind() == Kind::Postgres) EXPECT_EQ(Texts(schema), Owner(2));
    ASSERT_EQ(command->OpenTable(BSTR(Owner(2)), &exp, &table), S_OK);
    EXPECT_EQ(Texts(table), "t1,t3");
    ASSERT_EQ(command->OpenTable2(BSTR(Owner(2)), &exp, &table), S_OK);
    EXPECT_EQ(Texts(table), "t1,t3");
    ASSERT_EQ(command->OpenColumn(BSTR(Owner(2)), BSTR("t3"), &exp, &column), S_OK);
    EXPECT_EQ(Texts(exp), "id,name");
    ASSERT_EQ(command->OpenColumn2(BSTR(Owner(2)), BSTR("t3"), &exp, &column), S_OK);
    EXPECT_EQ(Texts(exp), "id,name");
    ASSERT_EQ(command->DBInfo(3, BSTR(""), &info, &ret), S_OK);
    EXPECT_EQ(info, BSTR("倉庫ODBC\r\n予備\r\n"));
    command->Close();
}

class AliasCatalog : public Catalog {};

// A policy whose alias set names t1 "品目": the driver's list keeps the
// table's own name, the data object's objects its display name, and DBInfo
// hands on the alias rows as lines.
TEST_P(AliasCatalog, AliasRowsAndDisplayNames) {
    ASSERT_TRUE(db_.ok());
    MakeOwners();
    const db2test::Logon& logon = db_.logon();
    policytest::Source s;
    s.name = "倉庫ODBC";
    s.kind = qorDB_ODBC;
    s.server = logon.server;
    s.users = {{"tanaka", "pw", 0, 0, 0, 0, {{"", "t1"}, {"", "t3"}}}};
    s.aliasSet = "公開";
    policytest::AliasSet set{
        "公開", {{"", "t1", "品目", {{"id", "番号", 3}, {"name", "名前", 1}}}}, {}};
    policytest::WritePolicy(policy_, {{s}, {set}});
    ComPtr<IConnection> c = ConnectThroughPolicy();
    ASSERT_TRUE(c);
    VARIANT exp, table, column;
    ASSERT_EQ(c->OpenTable(BSTR(""), &exp, &table), S_OK);
    EXPECT_EQ(Texts(table), "t1,t3");
    ASSERT_EQ(c->OpenTable2(BSTR(""), &exp, &table), S_OK);
    EXPECT_EQ(Texts(table), "品目,t3");
    ASSERT_EQ(c->OpenColumn2(BSTR(""), BSTR("品目"), &exp, &column), S_OK);
    EXPECT_EQ(Texts(exp), "番号,名前");
    BSTR info;
    LONG ret = 9;
    ASSERT_EQ(c->DBInfo(601, BSTR(""), &info, &ret), S_OK);
    EXPECT_EQ(ret, 0);
    EXPECT_NE(info.str().find("品目"), std::string::npos) << info.str();
    EXPECT_TRUE(info.str().ends_with("\r\n")) << info.str();
    c->Disconnect();

    // A command built by the display names runs on the table's own name.
    db_.Shell("INSERT INTO t1 VALUES (7, 'ねじ');");
    const std::string path = (databases_ / "alias.kqf").string();
    {
        ComPtr<ICommandFile> file = NewFile(DB_ODBC);
        AddCommand(file.get(), "組立", {})->put_CommandKind(ZAN_COM_AUTO);
        Save(file.get(), path);
    }
    ComPtr<ICommand> command = NewCommand();
    command->SetUserPolicyFile(BSTR(policy_.string()));
    ASSERT_EQ(command->put_CommandFile(BSTR(path)), S_OK) << TakeError();
    ASSERT_EQ(command->put_CommandName(BSTR("組立")), S_OK) << TakeError();
    ASSERT_EQ(command->put_DBKind(DB_ODBC), S_OK);
    ASSERT_EQ(command->put_Server(BSTR("倉庫ODBC")), S_OK);
    ASSERT_EQ(command->Open(BSTR(""), BSTR("tanaka"), BSTR("pw")), S_OK) << TakeError();
    ASSERT_EQ(command->AddTable(BSTR(""), BSTR("品目")), S_OK);
    LONG added = 0;
    ASSERT_EQ(command->AddColumns(BSTR("<L><COLUMNINFO><TABLENAME>品目</TABLENAME><COLUMNNAME>名前"
                                       "</COLUMNNAME><SCHEMA/><DATA_TYPE>1</DATA_TYPE>"
                                       "</COLUMNINFO></L>"),
                                  &added),
              S_OK);
    EXPECT_EQ(added, 1);
    BSTR sql;
    ASSERT_EQ(command->GetSQL(&sql), S_OK) << TakeError();
    EXPECT_EQ(db_.ShellQuery(sql.str()), "ねじ\n") << sql.str();
    command->Close();
}

INSTANTIATE_TEST_SUITE_P(File, AliasCatalog, ::testing::Values(Kind::Sqlite),
                         [](const auto& info) { return db2test::KindName(info.param); });

INSTANTIATE_TEST_SUITE_P(Both, Catalog, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) { return db2test::KindName(info.param); });

// The NEC RDB client emulated over SQLite: the server S1 has tables ITEMS
// (no owner), O.T, O.U and P.W.
class NecCatalog : public ::testing::Test {
  protected:
    NecCatalog() {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPIN).parent_path().string());
        std::filesystem::create_directories(folder_ / "tmp");
        if (const char* t = std::getenv("TMPDIR")) tmpdir_ = t;
        ::setenv("TMPDIR", (folder_ / "tmp").c_str(), 1);
        necrdb::Reset();
        necrdb::SetDatabaseFolder(folder_.path());
        testsupport::SqliteDb(folder_ / "S1.db").Exec("CREATE TABLE ITEMS(ID INTEGER);");
        testsupport::SqliteDb(folder_ / "S1.O.db")
            .Exec("CREATE TABLE T(A VARCHAR(10), K INTEGER); CREATE TABLE U(K INTEGER);");
        testsupport::SqliteDb(folder_ / "S1.P.db").Exec("CREATE TABLE W(D CHAR(3));");
    }
    ~NecCatalog() override {
        necrdb::Reset();
        if (tmpdir_.empty()) {
            ::unsetenv("TMPDIR");
        } else {
            ::setenv("TMPDIR", tmpdir_.c_str(), 1);
        }
    }

    ComPtr<IConnection> Connect(RDB_KIND rdb, const std::vector<policytest::Table>& tables) {
        if (rdb == RDB_AVX) necrdb::SetEnvironment({"IT", "AR"});
        policytest::Source s;
        s.name = "NEC";
        s.kind = qorDB_NEC;
        s.rdbKind = static_cast<RDBKindEnum>(rdb);
        s.server = "S1";
        s.user = "USER1";
        s.password = "secret";
        s.accountName = "ACC";
        if (rdb == RDB_RIQS2) {
            s.rdbDir = "/rdb";
            s.rdbWorkFile = "work";
            s.rdbSchema = "SCH";
        }
        s.users = {{"tanaka", "pw", 0, 0, 0, 0, tables}};
        policytest::WritePolicy(policy_, {{s}, {}});
        ComPtr<IConnection> c;
        EXPECT_EQ(CoCreateInstance(CLSID_Connection, &c), S_OK);
        c->SetUserPolicyFile(BSTR(policy_.string()));
        c->put_DBKind(DB_NEC);
        c->put_RDBKind(rdb);
        c->put_Server(BSTR("NEC"));
        EXPECT_EQ(c->Connect(BSTR(""), BSTR("tanaka"), BSTR("pw")), S_OK) << TakeError();
        return c;
    }

    testsupport::SettingsFolders folders_;
    testsupport::TempFolder folder_;
    std::filesystem::path policy_ = folder_ / "nec.pol";
    std::string tmpdir_;
};

TEST_F(NecCatalog, OwnersAndTablesNamedByTheRdbKind) {
    VARIANT schema, table, exp, column;
    {
        // RDB kind 1: owner and table quoted, joined by "."; the other
        // owners' tables the client lists beside them are not O's. The
        // policy lets the user see O's T and all of P.
        ComPtr<IConnection> c = Connect(RDB_RIQS2, {{"O", "T"}, {"P", ""}});
        ASSERT_EQ(c->OpenSchema(&schema), S_OK) << TakeError();
        EXPECT_EQ(Texts(schema), "O,P");
        ASSERT_EQ(c->OpenTable(BSTR("O"), &exp, &table), S_OK);
        EXPECT_EQ(Texts(table), "\"O\".\"T\"");
        EXPECT_EQ(Texts(exp), "\"O\".\"T\"");
        ASSERT_EQ(c->OpenTable(BSTR("P"), &exp, &table), S_OK);
        EXPECT_EQ(Texts(table), "\"P\".\"W\"");
        ASSERT_EQ(c->OpenTable2(BSTR("O"), &exp, &table), S_OK);
        EXPECT_EQ(Texts(table), "T");
        c->Disconnect();
    }
    {
        // RDB kind 2 (A-VX): the database has one nameless owner, shown as
        // "A-VX" when the policy allows it; tables and columns are looked up
        // under it whatever owner is named, the first field of a table line
        // is its companion text, and the columns' headings become their
        // display names.
        ComPtr<IConnection> c = Connect(RDB_AVX, {{"", "ITEMS"}, {"", "T"}});
        ASSERT_EQ(c->OpenSchema(&schema), S_OK) << TakeError();
        EXPECT_EQ(Texts(schema), "A-VX");
        ASSERT_EQ(c->OpenSchema2(&schema), S_OK);
        EXPECT_EQ(Texts(schema), "A-VX");
        ASSERT_EQ(c->OpenTable(BSTR(""), &exp, &table), S_OK);
        EXPECT_EQ(Texts(table), "\"ITEMS\",\"T\"");
        EXPECT_EQ(Texts(exp), ",O");
        ASSERT_EQ(c->OpenTable2(BSTR("A-VX"), &exp, &table), S_OK);
        EXPECT_EQ(Texts(table), "ITEMS,O");
        ASSERT_EQ(c->OpenColumn2(BSTR("USER1"), BSTR("O"), &exp, &column), S_OK);
        // The client gives each column of an A-VX table the first field of
        // its line, the owner, as its explanation.
        EXPECT_EQ(Texts(exp), "O,O");
        ComPtr<IDispatch> d;
        ASSERT_EQ(c->GetOwner(BSTR(""), d.put()), S_OK);
        ComPtr<IOwnerInfo> owner = QueryAs<IOwnerInfo>(d.get());
        ASSERT_TRUE(owner);
        owner->GetTableFromAlias(BSTR("O"), d.put());
        ComPtr<ITableInfo> t = QueryAs<ITableInfo>(d.get());
        ASSERT_TRUE(t);
        t->GetColumnIndex(1, d.put());
        BSTR item;
        QueryAs<IColumnInfo>(d.get())->get_ColumnItem(&item);
        EXPECT_EQ(item, BSTR("O"));
        c->Disconnect();
    }
}

}  // namespace
