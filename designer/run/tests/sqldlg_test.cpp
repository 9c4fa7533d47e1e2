// The SQL dialog's rules over a data object answering from its catalog and,
// for registering, a control over a real command file.
#include <gtest/gtest.h>

#include "core/ownerinfo.h"
#include "designer/run/sqldialog.h"
#include "fakedata.h"
#include "runtest.h"
#include "testsupport/testing.h"

namespace {

using designer::CSqlDlg;
using runtest::Boxes;
using runtest::Control;

// True only when the log holds the entry exactly; a prefix or partial match does not count.
bool Has(const designertest::CallLog& log, const std::string& entry) {
    return std::find(log.begin(), log.end(), entry) != log.end();
}

// One catalog column as the fake data object reports it. The lengths the dialog shows come from
// dispLength and scale: ENAME's -1 and -1 give "-", SAL's 7 with scale 2 gives "7.2", and ID's 5
// with scale -1 gives "5".
struct CatalogColumn {
    const char* name;
    const char* explanation;
    LONG dispLength;
    SHORT scale;
};

// SCOTT.EMP ("社員") and SCOTT."A""B" in the catalog of a fake data object.
ComPtr<coretest::FakeVantorData> Catalog(DB_KIND kind) {
    auto data = coretest::FakeVantorData::Make();
    data->m_DBKind = kind;
    auto owner = coretest::Create<IOwnerInfo>(CLSID_OwnerInfo);
    owner->put_OwnerName(BSTR("SCOTT"));
    data->m_Owners.Add(owner.get());
    // Builds one table of the single owner SCOTT with its columns, each of type 1. The
    // explanations given here are what the dialog lists in place of the table and column names.
    auto add = [&](const char* name, const char* explanation, std::vector<CatalogColumn> columns) {
        auto table = coretest::Create<ITableInfo>(CLSID_TableInfo);
        table->put_OwnerName(BSTR("SCOTT"));
        table->put_TableName(BSTR(name));
        table->put_TableOrgName(BSTR(name));
        table->put_Explanation(BSTR(explanation));
        for (const CatalogColumn& c : columns) {
            auto column = coretest::Create<IColumnInfo>(CLSID_ColumnInfo);
            column->put_OwnerName(BSTR("SCOTT"));
            column->put_TableName(BSTR(name));
            column->put_ColumnName(BSTR(c.name));
            column->put_Explanation(BSTR(c.explanation));
            column->put_Type(1);
            column->put_DispLength(c.dispLength);
            column->put_Scale(c.scale);
            LONG ok = 0;
            table->AddColumn(column.get(), &ok);
        }
        LONG ok = 0;
        owner->AddTable(table.get(), &ok);
    };
    add("EMP", "社員", {{"ENAME", "氏名", -1, -1}, {"SAL", "給与", 7, 2}, {"ID", "番号", 5, -1}});
    // A table and a column whose names contain a double quote, so the quoting test can see the
    // inner quote doubled.
    add("A\"B", "引用", {{"C\"D", "列", 1, -1}});
    return data;
}

// Opens a dialog over the catalog with three table names, one of which (SCOTT.GONE) the catalog
// lacks. All permissions are set before OnInitDialog, so the enabled and read-only states it sets
// reflect them.
CSqlDlg Opened(DB_KIND kind, bool canEdit = true) {
    CSqlDlg d;
    d.data = ComPtr<IVantorData>(static_cast<IVantorData*>(Catalog(kind).get()));
    d.tables = {"SCOTT.EMP", "SCOTT.GONE", "SCOTT.A\"B"};
    d.dbKind = kind;
    d.canRun = d.canRegister = true;
    d.canEdit = canEdit;
    d.OnInitDialog();
    return d;
}

TEST(SqlDialog, TablesAndColumnsByExplanation) {
    CSqlDlg d = Opened(DB_ORACLE);
    // A table the catalog does not hold is not listed.
    EXPECT_EQ(d.tableEntries, (std::vector<std::string>{"SCOTT.社員", "SCOTT.引用"}));
    // The first listed table is selected on opening, so its three columns fill the rows without
    // any selection change.
    EXPECT_EQ(d.tableSelection, 0);
    EXPECT_EQ(d.columnHeadings, (std::vector<std::string>{"列説明", "型", "長さ"}));
    ASSERT_EQ(d.columnRows.size(), 3u);
    std::vector<std::string> texts, lengths;
    for (const auto& row : d.columnRows) {
        texts.push_back(row.text);
        lengths.push_back(row.length);
        // The type text is only checked to be non-empty.
        EXPECT_FALSE(row.type.empty());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"氏名", "給与", "番号"}));
    EXPECT_EQ(lengths, (std::vector<std::string>{"-", "7.2", "5"}));
    EXPECT_TRUE(d.runEnabled);
    EXPECT_TRUE(d.registerEnabled);
    EXPECT_FALSE(d.sqlReadOnly);
    // A selection of -1 clears the column rows.
    d.OnTableSelChanged(-1);
    EXPECT_TRUE(d.columnRows.empty());
}

// Names are quoted for the kinds that quote them, a quote inside doubled.
TEST(SqlDialog, DoubleClicksInsertNamesQuotedByKind) {
    // table is the index among the listed entries: 0 for SCOTT.EMP and 1 for the quoted A"B table.
    // Oracle and Fujitsu leave names bare, while the other kinds quote them.
    struct Case {
        DB_KIND kind;
        int table;
        const char* tableText;
        const char* columnText;
    } cases[] = {
        {DB_ORACLE, 0, "SCOTT.EMP", "ENAME"},
        {DB_FUJITSU, 0, "SCOTT.EMP", "ENAME"},
        {DB_SQLSERVER, 0, "\"SCOTT\".\"EMP\"", "\"ENAME\""},
        {DB_NEC, 0, "\"SCOTT\".\"EMP\"", "\"ENAME\""},
        {DB_DB2, 0, "\"SCOTT\".\"EMP\"", "\"ENAME\""},
        {DB_ODBC, 1, "\"SCOTT\".\"A\"\"B\"", "\"C\"\"D\""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.tableText);
        // Each kind gets a fresh dialog, so a selection made in an earlier case cannot carry over.
        CSqlDlg d = Opened(k.kind);
        d.OnTableSelChanged(k.table);
        EXPECT_EQ(d.TableInsertText(), k.tableText);
        EXPECT_EQ(d.ColumnInsertText(0), k.columnText);
        // A column index past the three rows yields empty text rather than failing.
        EXPECT_EQ(d.ColumnInsertText(9), "");
    }
}

TEST(SqlDialog, WithoutCanEditNothingIsInsertedRunOrRegistered) {
    // With canEdit false the SQL edit becomes read-only, and both actions are disabled even though
    // canRun and canRegister are true. Neither double click inserts text.
    CSqlDlg d = Opened(DB_SQLSERVER, false);
    EXPECT_TRUE(d.sqlReadOnly);
    EXPECT_FALSE(d.runEnabled);
    EXPECT_FALSE(d.registerEnabled);
    EXPECT_EQ(d.TableInsertText(), "");
    EXPECT_EQ(d.ColumnInsertText(0), "");
    // Another mode than the search cannot register.
    CSqlDlg update;
    // Mode 4 is the update mode, as the run-check cases show. With every permission set it can
    // still run, but it cannot register.
    update.mode = 4;
    update.canEdit = update.canRun = update.canRegister = true;
    update.OnInitDialog();
    EXPECT_TRUE(update.runEnabled);
    EXPECT_FALSE(update.registerEnabled);
}

// The statement must be one statement of the mode's kind.
TEST(SqlDialog, RunChecksTheStatementOfTheMode) {
    // message is the one box text expected, with null meaning OnOK accepts. Its verb follows the
    // mode: 0 SELECT, 1 INSERT, 2 and 3 DELETE, 4 and 5 UPDATE.
    struct Case {
        SHORT mode;
        const char* sql;
        const char* message;  // null: it runs
    } cases[] = {
        {0, "  \r\n SELECT * FROM EMP", nullptr},
        {0, "select 1;", nullptr},
        {0, "DELETE FROM EMP", "SELECT文以外は実行できません。"},
        {0, "select 1; delete from emp", "SELECT文以外は実行できません。"},
        {0, "select ';' from emp -- ;", nullptr},
        {1, "insert into emp values (1)", nullptr},
        {1, "select 1", "INSERT文以外は実行できません。"},
        {2, "delete from emp", nullptr},
        {3, "delete from emp where id = 1", nullptr},
        {3, "update emp set sal = 0", "DELETE文以外は実行できません。"},
        {4, "update emp set sal = 1", nullptr},
        {4, "update emp set sal = 1; delete from emp", "UPDATE文以外は実行できません。"},
        {5, "delete from emp", "UPDATE文以外は実行できません。"},
        {5, "UPDATE emp SET sal = 2", nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.sql);
        // A fresh Boxes per case captures only that case's messages, and its destructor removes
        // the backend again.
        Boxes boxes;
        CSqlDlg d;
        d.mode = k.mode;
        d.sql = k.sql;
        // No OnInitDialog is called, so only mode and sql are set when OnOK checks the statement.
        EXPECT_EQ(d.OnOK(), k.message == nullptr);
        EXPECT_EQ(boxes.Texts(),
                  k.message ? std::vector<std::string>{k.message} : std::vector<std::string>{});
    }
}

// Registering through the control: the name's checks and questions, then
// the statement stored as a user-SQL command of that name.
TEST(SqlDialog, RegisterAsksOnlyWhatTheNameCalls) {
    // answers are queued as the replies to the boxes in order, and boxes are the texts expected.
    // storedAs is the command name after registering, or null when nothing is stored.
    struct Case {
        const char* name;
        const char* sql;
        const char* typed;  // the name edit's text
        bool otherExists;   // another command "既存" is in the file
        bool forms;         // the dialog's command has a form
        std::vector<int> answers;
        std::vector<std::string> boxes;
        bool registered;
        bool focusName;
        const char* storedAs;
    } cases[] = {
        {"not a select",
         "update emp set x = 1",
         "売上",
         false,
         false,
         {},
         {"SELECT文以外は登録できません。"},
         false,
         false,
         nullptr},
        {"two statements",
         "select 1; drop table emp",
         "売上",
         false,
         false,
         {},
         {"SELECT文以外は登録できません。"},
         false,
         false,
         nullptr},
        {"no name",
         "select 1",
         "",
         false,
         false,
         {},
         {"コマンド名を入力してください。"},
         false,
         true,
         nullptr},
        {"its own name asks nothing",
         "select 1",
         "売上",
         false,
         false,
         {},
         {},
         true,
         false,
         "売上"},
        {"a user-SQL mark is dropped",
         "select 1",
         "* 売上",
         false,
         false,
         {},
         {},
         true,
         false,
         "売上"},
        {"another existing name: No",
         "select 1",
         "既存",
         true,
         false,
         {IDNO},
         {"指定したコマンドはすでに存在します。\n上書きしますか？"},
         false,
         true,
         nullptr},
        {"another existing name: Yes",
         "select 1",
         "既存",
         true,
         false,
         {IDYES},
         {"指定したコマンドはすでに存在します。\n上書きしますか？"},
         true,
         false,
         "既存"},
        {"a built command with forms: No",
         "select 1",
         "売上",
         false,
         true,
         {IDNO},
         {"ユーザー編集コマンドで登録すると、登録済みのフォームが正しく処理されない恐れがあります"
          "。よろしいですか？"},
         false,
         false,
         nullptr},
        {"a built command with forms: Yes",
         "select 1",
         "売上",
         false,
         true,
         {IDYES},
         {"ユーザー編集コマンドで登録すると、登録済みのフォームが正しく処理されない恐れがあります"
          "。よろしいですか？"},
         true,
         false,
         "売上"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Boxes boxes;
        for (int a : k.answers) boxes.boxes->Answer(a);
        // A fresh control per case, so commands and forms from an earlier case are gone.
        Control c;
        // The dialog's own command is 売上; typing that same name later asks no overwrite question.
        auto command = c.AddCommand("売上", {{.name = "ENAME"}});
        // The second command is added without becoming current, so the control's command stays 売上.
        if (k.otherExists) c.AddCommand("既存", {{.name = "SAL"}}, false);
        // A form on the command triggers the forms warning. A Yes must leave zero forms, which is
        // checked at the end.
        if (k.forms) {
            ComPtr<IDispatch> form;
            command->CreateForm(form.put());
            LONG at = -1;
            command->AddForm(form.get(), &at);
        }
        CSqlDlg d;
        d.store = &c.ctrl().sqlCommandStore();
        d.command = command;
        d.commandName = "売上";
        d.sql = k.sql;
        d.canEdit = d.canRun = d.canRegister = true;
        d.OnInitDialog();
        // The typed name is set after OnInitDialog, so initialization cannot overwrite it.
        d.nameEdit = k.typed;
        // Draining the log here means the CommandChange check sees only calls made while
        // registering.
        c.rig.Take();
        bool focusName = false;
        // focusName must be set after an empty name or a declined overwrite. It stays unset after
        // a refused statement or a declined forms warning.
        EXPECT_EQ(d.OnRegister(&focusName), k.registered);
        EXPECT_EQ(focusName, k.focusName);
        EXPECT_EQ(boxes.Texts(), k.boxes);
        const designertest::CallLog log = c.rig.Take();
        EXPECT_EQ(
            Has(log, std::string("event.CommandChange(") + (k.storedAs ? k.storedAs : "") + ")"),
            k.registered);
        // A refused registration leaves the cancel button's text and the user mark as they were.
        if (!k.registered) {
            EXPECT_EQ(d.cancelText, "キャンセル");
            EXPECT_EQ(d.userMark, "");
            continue;
        }
        // After registering, the mark becomes "*" and the cancel button reads 閉じる.
        EXPECT_EQ(d.userMark, "*");
        EXPECT_EQ(d.cancelText, "閉じる");
        // In the "* 売上" case the mark is dropped, so both names read 売上.
        EXPECT_EQ(d.commandName, k.storedAs);
        EXPECT_EQ(d.nameEdit, k.storedAs);
        ASSERT_TRUE(d.command);
        BSTR name, userSql;
        d.command->get_CommandName(&name);
        // Read through d.command. In the overwrite case its name must be 既存, although the local
        // command was made as 売上.
        d.command->get_UserSQL(&userSql);
        EXPECT_EQ(name.str(), k.storedAs);
        EXPECT_EQ(userSql.str(), k.sql);
        COMMAND_KIND kind = ZAN_COM_AUTO;
        d.command->get_CommandKind(&kind);
        // The command becomes ZAN_COM_USER, with the statement stored unchanged as its user SQL.
        EXPECT_EQ(kind, ZAN_COM_USER);
        LONG forms = -1;
        // The count is read from the original command and is zero in every registered case,
        // including the one that had a form.
        command->GetFormNum(&forms);
        EXPECT_EQ(forms, 0);
    }
}

}  // namespace
