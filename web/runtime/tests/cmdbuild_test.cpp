// Commands built at run time through the Command component on a real
// connection: tables, a join and columns added by their display names, the
// SQL the command model writes for them, and the rows it gives beside the
// rows the database's own shell gives for the same statement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "commandfiles.h"
#include "datasource.h"
#include "policyfiles.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"

namespace {

using namespace runtimetest;
using db2test::Kind;
using web::runtime::MessageHresult;

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// The rows of a two-dimensional array (fields, rows), fields joined by "|",
// each row ended by a line feed, as the shells print them.
std::string Lines(const VARIANT& v) {
    if (!(v.vt & VT_ARRAY) || !v.parray) return "<none>";
    LONG fields = -1, rows = -1;
    SafeArrayGetUBound(v.parray, 1, &fields);
    SafeArrayGetUBound(v.parray, 2, &rows);
    std::string out;
    for (LONG r = 0; r <= rows; ++r) {
        for (LONG f = 0; f <= fields; ++f) out += (f ? "|" : "") + Cell(v, f, r);
        out += "\n";
    }
    return out;
}

std::string Entry(const std::string& owner, const std::string& table, const std::string& column,
                  int type, const std::string& more = "") {
    return "<COLUMNINFO><TABLENAME>" + table + "</TABLENAME><COLUMNNAME>" + column +
           "</COLUMNNAME><SCHEMA>" + owner + "</SCHEMA><DATA_TYPE>" + std::to_string(type) +
           "</DATA_TYPE>" + more + "</COLUMNINFO>";
}

class BuiltCommand : public ::testing::TestWithParam<Kind> {
  protected:
    BuiltCommand() {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
    }

    // A command file with the empty built command "組立".
    std::string EmptyCommandFile() {
        const std::string path = (folder_ / "built.kqf").string();
        ComPtr<ICommandFile> file = NewFile(DB_ODBC);
        ComPtr<ICommandInfo> command = AddCommand(file.get(), "組立", {});
        command->put_CommandKind(ZAN_COM_AUTO);
        Save(file.get(), path);
        return path;
    }

    testsupport::SettingsFolders folders_;
    testsupport::TempFolder folder_;
    db2test::Database db_{GetParam(), folder_};
};

TEST_P(BuiltCommand, TablesJoinAndColumnsRunAsTheShellRunsTheirStatement) {
    ASSERT_TRUE(db_.ok());
    db_.Shell(
        "CREATE TABLE customers (id INTEGER PRIMARY KEY, name VARCHAR(20));"
        "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER, amount INTEGER);"
        "INSERT INTO customers VALUES (1, 'Aoki'); INSERT INTO customers VALUES (2, 'Baba');"
        "INSERT INTO customers VALUES (3, 'Abe');"
        "INSERT INTO orders VALUES (10, 1, 150); INSERT INTO orders VALUES (11, 2, 300);"
        "INSERT INTO orders VALUES (12, 3, 90); INSERT INTO orders VALUES (13, 3, 120);"
        "INSERT INTO orders VALUES (14, 1, 100);");
    const std::string owner = db_.schema();
    ComPtr<ICommand> command = NewCommand();
    ASSERT_TRUE(command);
    LONG joined = -1, added = -1;
    BSTR sql;
    EXPECT_EQ(command->AddTable(BSTR(owner), BSTR("orders")), MessageHresult(1001));
    EXPECT_EQ(command->GetSQL(&sql), MessageHresult(1001));
    ASSERT_EQ(command->put_CommandFile(BSTR(EmptyCommandFile())), S_OK) << TakeError();
    ASSERT_EQ(command->put_CommandName(BSTR("組立")), S_OK) << TakeError();
    ASSERT_EQ(command->put_DBKind(DB_ODBC), S_OK);
    ASSERT_EQ(command->put_Server(BSTR(db_.logon().server)), S_OK);
    ASSERT_EQ(command->Open(BSTR(""), BSTR(db_.logon().user), BSTR(db_.logon().password)), S_OK)
        << TakeError();

    // Each table once; a name the database lacks adds nothing.
    EXPECT_EQ(command->AddTable(BSTR(owner), BSTR("orders")), S_OK) << TakeError();
    EXPECT_EQ(command->AddTable(BSTR(owner), BSTR("orders")), S_FALSE);
    EXPECT_EQ(command->AddTable(BSTR(owner), BSTR("customers")), S_OK);
    EXPECT_EQ(command->AddTable(BSTR(owner), BSTR("invoices")), S_FALSE);
    LONG tables = 0;
    ASSERT_EQ(command->get_TableNum(&tables), S_OK);
    EXPECT_EQ(tables, 2);

    // Names in another case find the tables and columns; the same join
    // again, or names that match nothing, add none.
    ASSERT_EQ(command->AddTableJoin(BSTR(Upper(owner) + ".ORDERS"), BSTR("Customer_ID"),
                                    BSTR(owner + ".Customers"), BSTR("ID"), 0, &joined),
              S_OK);
    EXPECT_EQ(joined, 1);
    ASSERT_EQ(command->AddTableJoin(BSTR(owner + ".orders"), BSTR("customer_id"),
                                    BSTR(owner + ".customers"), BSTR("id"), 0, &joined),
              S_OK);
    EXPECT_EQ(joined, 0);
    ASSERT_EQ(command->AddTableJoin(BSTR(owner + ".orders"), BSTR("nothing"),
                                    BSTR(owner + ".customers"), BSTR("id"), 0, &joined),
              S_OK);
    EXPECT_EQ(joined, 0);

    // Three columns: the customer's name with a LIKE condition and its own
    // heading, the amount sorted with a ">=" condition, the order's number.
    const std::string list =
        "<COLUMNLIST>" +
        Entry(owner, "customers", "name", TYPE_SBCS,
              "<ITEMNAME>顧客</ITEMNAME><CONDITION1><Expression>6</Expression>"
              "<ConditionValue>A%</ConditionValue></CONDITION1>") +
        Entry(owner, "orders", "amount", TYPE_NUM,
              "<SETTING><Sort>1</Sort></SETTING><CONDITION1><Expression>2</Expression>"
              "<ConditionValue>100</ConditionValue></CONDITION1>") +
        Entry(owner, "orders", "id", TYPE_NUM) + "</COLUMNLIST>";
    ASSERT_EQ(command->AddColumns(BSTR(list), &added), S_OK);
    EXPECT_EQ(added, 3);
    EXPECT_EQ(command->AddColumns(BSTR("<COLUMNLIST>"), &added), S_FALSE);
    EXPECT_EQ(added, 0);

    ASSERT_EQ(command->GetSQL(&sql), S_OK) << TakeError();
    ASSERT_FALSE(sql.empty());
    const std::string expected = db_.ShellQuery(sql.str());
    EXPECT_EQ(expected, "Aoki|100|14\nAbe|120|13\nAoki|150|10\n") << sql.str();
    VARIANT names, rows;
    ASSERT_EQ(command->Execute(&names), S_OK) << TakeError();
    EXPECT_EQ(Cell(names, 0), "顧客");
    VARIANT all;
    all.vt = VT_ERROR;
    ASSERT_EQ(command->GetRows(-1, all, &rows), S_OK) << TakeError();
    EXPECT_EQ(Lines(rows), expected);
    command->Close();
}

INSTANTIATE_TEST_SUITE_P(Both, BuiltCommand, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) { return db2test::KindName(info.param); });

class BuildingQuestions : public BuiltCommand {};

// The small questions before editing: defaults without a connection, the
// policy's answers once connected through it, the command kind kept until
// a command is loaded.
TEST_P(BuildingQuestions, DefaultsAndThePolicysAnswers) {
    ASSERT_TRUE(db_.ok());
    db_.Shell("CREATE TABLE t (id INTEGER);");
    ComPtr<ICommand> command = NewCommand();
    VARIANT_BOOL answer = -1;
    BSTR quote("x");
    LONG kind = -1;
    ASSERT_EQ(command->IsEditSQL(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_TRUE);
    ASSERT_EQ(command->IsHideDBTree(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE);
    ASSERT_EQ(command->get_QuoteChar(&quote), S_OK);
    EXPECT_EQ(quote, BSTR(""));
    ASSERT_EQ(command->get_AutomaticJoin(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE);
    ASSERT_EQ(command->get_CommandKind(&kind), S_OK);
    EXPECT_EQ(kind, 1);
    ASSERT_EQ(command->put_CommandKind(2), S_OK);
    command->get_CommandKind(&kind);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(command->SetVariableItemFromIndex(0, BSTR("v"), &answer), MessageHresult(2003));
    EXPECT_EQ(answer, VARIANT_FALSE);

    // The user "suzuki" may not edit SQL and does not see the tree.
    const std::filesystem::path policy = folder_ / "edit.pol";
    policytest::Source s;
    s.name = "編集";
    s.kind = qorDB_ODBC;
    s.server = db_.logon().password.empty()
                   ? db_.logon().server
                   : db_.logon().server + ";PWD={" + db_.logon().password + "}";
    if (!db_.logon().user.empty()) s.server += ";UID=" + db_.logon().user;
    s.users = {{"suzuki", "pw", 0, 0, 1, 1, {{db_.schema(), ""}}}};
    policytest::WritePolicy(policy, {{s}, {}});
    command->SetUserPolicyFile(BSTR(policy.string()));
    ASSERT_EQ(command->put_CommandFile(BSTR(EmptyCommandFile())), S_OK) << TakeError();
    ASSERT_EQ(command->put_CommandName(BSTR("組立")), S_OK) << TakeError();
    command->get_CommandKind(&kind);
    EXPECT_EQ(kind, ZAN_COM_AUTO);
    ASSERT_EQ(command->put_DBKind(DB_ODBC), S_OK);
    ASSERT_EQ(command->put_Server(BSTR("編集")), S_OK);
    ASSERT_EQ(command->Open(BSTR(""), BSTR("suzuki"), BSTR("pw")), S_OK) << TakeError();
    ASSERT_EQ(command->IsEditSQL(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE);
    ASSERT_EQ(command->IsHideDBTree(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_TRUE);
    ASSERT_EQ(command->get_QuoteChar(&quote), S_OK);
    EXPECT_EQ(quote, BSTR("\""));
    ASSERT_EQ(command->put_AutomaticJoin(VARIANT_TRUE), S_OK);
    command->get_AutomaticJoin(&answer);
    EXPECT_EQ(answer, VARIANT_TRUE);
    command->Close();
}

// A command that unites two stored commands: the command model finds them in
// the command file the component holds.
TEST_P(BuildingQuestions, AUnionFindsItsCommandsInTheHeldFile) {
    ASSERT_TRUE(db_.ok());
    const std::string path = (folder_ / "union.kqf").string();
    {
        ComPtr<ICommandFile> file = NewFile(DB_ODBC);
        AddUserSql(file.get(), "一", "SELECT 1 AS n");
        AddUserSql(file.get(), "二", "SELECT 2 AS n");
        ComPtr<ICommandInfo> united = AddCommand(file.get(), "合併", {});
        united->put_UnionQuery(1);
        for (const char* name : {"一", "二"}) {
            ComPtr<IDispatch> d;
            file->GetCommand(BSTR(name), d.put());
            QueryAs<ICommandInfo>(d.get())->CreateCommandTable(d.put());
            LONG count = 0, at = -1;
            united->GetTableNum(&count);
            united->AddUnionQuery(count, d.get(), BSTR(count ? "" : "UNION"), &at);
        }
        Save(file.get(), path);
    }
    ComPtr<ICommand> command = NewCommand();
    ASSERT_EQ(command->put_CommandFile(BSTR(path)), S_OK) << TakeError();
    ASSERT_EQ(command->put_CommandName(BSTR("合併")), S_OK) << TakeError();
    ASSERT_EQ(command->put_DBKind(DB_ODBC), S_OK);
    ASSERT_EQ(command->put_Server(BSTR(db_.logon().server)), S_OK);
    ASSERT_EQ(command->Open(BSTR(""), BSTR(""), BSTR("")), S_OK) << TakeError();
    BSTR sql;
    ASSERT_EQ(command->GetSQL(&sql), S_OK) << TakeError();
    EXPECT_EQ(db_.ShellQuery(sql.str()), "1\n2\n") << sql.str();
    command->Close();
}

INSTANTIATE_TEST_SUITE_P(File, BuildingQuestions, ::testing::Values(Kind::Sqlite),
                         [](const auto& info) { return db2test::KindName(info.param); });

// Late-bound callers reach the members by name at their fixed DISPIDs;
// let_DBKind is the DBKind put under a second name.
TEST(BuildingMembers, NamesReachTheirDispids) {
    ComPtr<ICommand> command = NewCommand();
    const std::vector<std::pair<const char*, DISPID>> members = {
        {"OpenSchema", 31},   {"OpenTable", 32},
        {"OpenColumn", 33},   {"DBInfo", 88},
        {"AddTable", 240},    {"AddTableJoin", 241},
        {"AddColumns", 242},  {"GetSQL", 243},
        {"CommandKind", 244}, {"OuterJoinSQL92", 245},
        {"let_DBKind", 246},  {"OpenTable2", 247},
        {"OpenColumn2", 248}, {"SetVariableItemFromIndex", 249},
        {"QuoteChar", 250},   {"AutomaticJoin", 251},
        {"IsEditSQL", 252},   {"IsHideDBTree", 253},
    };
    for (const auto& [name, id] : members) {
        DISPID got = 0;
        const char* names[] = {name};
        EXPECT_EQ(command->GetIDsOfNames(IID_NULL, names, 1, 0, &got), S_OK) << name;
        EXPECT_EQ(got, id) << name;
    }
    EXPECT_EQ(command->let_DBKind(9), MessageHresult(2007));
    ASSERT_EQ(command->let_DBKind(DB_NEC), S_OK);
    LONG kind = 0;
    command->get_DBKind(&kind);
    EXPECT_EQ(kind, DB_NEC);
}

// The variable condition at a position: counted over every column, shown or
// not, on a built command; the variable's own ID on a user-SQL command.
TEST(BuildingVariables, SetVariableItemFromIndexFindsTheConditionByPosition) {
    Files f;
    struct Case {
        const char* command;
        LONG index;
        bool set;
        std::string stored;  // the variable items afterwards, tab-separated
    };
    const std::vector<Case> cases = {
        {"社員", 0, true, "A"}, {"社員", 1, true, "\tA"}, {"社員", 2, false, ""},
        {"一覧", 0, true, "A"}, {"一覧", 1, true, "\tA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.index));
        ComPtr<ICommand> command = NewCommand();
        ASSERT_EQ(command->put_CommandFile(BSTR(f.commands)), S_OK);
        ASSERT_EQ(command->put_CommandName(BSTR(c.command)), S_OK);
        VARIANT_BOOL answer = -1;
        ASSERT_EQ(command->SetVariableItemFromIndex(c.index, BSTR("A"), &answer), S_OK);
        EXPECT_EQ(answer != 0, c.set);
        ComPtr<IDispatch> d;
        command->GetCommandInfo(d.put());
        BSTR items;
        QueryAs<ICommandInfo>(d.get())->GetVariableItem(&items);
        EXPECT_EQ(items.str(), c.stored);
    }
}

}  // namespace
