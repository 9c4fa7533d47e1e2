// Run-time variables, the variable form before a run, counting and the
// statement of the current mode run once from the SQL dialog.
#include "com/safearray.h"
#include "designer/run/sqldialog.h"
#include "designer/strings.h"
#include "runtest.h"

namespace {

using runtest::Boxes;
using runtest::CallLog;
using runtest::Column;
using runtest::Condition;
using runtest::Control;

// Exact-entry search of a call log; a prefix does not match.
bool Has(const CallLog& log, const std::string& entry) {
    return std::find(log.begin(), log.end(), entry) != log.end();
}

// Variables with the identifiers 5, 3 and 9 in slot order, with a plain
// condition between them; operators 7 ("<>"), 0 and one past the texts.
std::vector<Column> VariableColumns() {
    // Slots follow column order, then condition order: ENAME's id 5, then SAL's ids 3 and 9. The
    // plain 'x' condition takes no slot. SAL's type 2 is what InfoOfAnIdentifier expects back for
    // ids 3 and 9.
    return {
        {.name = "ENAME",
         .conditions = {{.op = 7, .param = "山田", .variable = true, .id = 5},
                        {.op = 0, .param = "'x'"}}},
        {.name = "SAL",
         .conditions = {{.op = 0, .param = "100", .variable = true, .id = 3},
                        {.op = 20, .variable = true, .id = 9}},
         .type = 2},
    };
}

// Reads the elements of a one-dimensional VT_UI4 safe array from index 0 up to its upper bound. If
// the bound cannot be read, upper stays -1 and the result is empty.
std::vector<ULONG> Ids(const VARIANT& v) {
    std::vector<ULONG> ids;
    EXPECT_EQ(v.vt, VT_ARRAY | VT_UI4);
    LONG upper = -1;
    SafeArrayGetUBound(v.parray, 1, &upper);
    for (LONG i = 0; i <= upper; ++i) {
        ULONG id = 0;
        SafeArrayGetElement(v.parray, &i, &id);
        ids.push_back(id);
    }
    return ids;
}

TEST(Variables, IdentifiersInSlotOrder) {
    Control c;
    VARIANT ids;
    LONG count = 0;
    c.ctrl().GetVariableIDs(&ids, &count);
    // With no current command the count is -1, which differs from the 0 given for a command
    // without variables.
    EXPECT_EQ(count, -1);

    c.AddCommand("なし", {{.name = "ENAME", .conditions = {{.op = 0, .param = "'x'"}}}});
    c.ctrl().GetVariableIDs(&ids, &count);
    // A command whose only condition is plain gives a count of 0 and an empty array.
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(Ids(ids).empty());

    c.AddCommand("売上", VariableColumns());
    c.ctrl().GetVariableIDs(&ids, &count);
    // GetVariableItemNum agrees with the three identifiers returned.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Ids(ids), (std::vector<ULONG>{5, 3, 9}));
    SHORT num = 0;
    c.ctrl().GetVariableItemNum(&num);
    EXPECT_EQ(num, 3);
}

TEST(Variables, InfoOfAnIdentifier) {
    // Operator 7 gives "<>" and 0 gives "=". Operator 20 lies past the texts and gives an empty
    // operator, and its empty param gives an empty value. Id 4 belongs to no condition and -1 to
    // none at all.
    struct Case {
        LONG id;
        bool found;
        SHORT type;
        const char* item;
        const char* op;
        const char* value;
    } cases[] = {
        {5, true, 1, "ENAMEの項目", "<>", "山田"},
        {3, true, 2, "SALの項目", "=", "100"},
        {9, true, 2, "SALの項目", "", ""},  // operator 20 is past the texts
        {4, false, 0, "", "", ""},
        {-1, false, 0, "", "", ""},
    };
    Control c;
    c.AddCommand("売上", VariableColumns());
    for (const auto& k : cases) {
        SCOPED_TRACE(k.id);
        SHORT type = 0;
        BSTR item(""), op(""), value("");
        // found starts opposite to the expected value, so a call that left it unset would fail the
        // check.
        LONG found = !k.found;
        ASSERT_EQ(c.ctrl().GetVariableInfo(k.id, &type, &item, &op, &value, &found), S_OK);
        EXPECT_EQ(found != FALSE, k.found);
        // When the identifier is not found, the other outputs are not checked.
        if (!k.found) continue;
        EXPECT_EQ(type, k.type);
        EXPECT_EQ(item.str(), k.item);
        EXPECT_EQ(op.str(), k.op);
        EXPECT_EQ(value.str(), k.value);
    }
}

TEST(Variables, SetVariableItem2FillsTheSlotOfTheIdentifier) {
    Control c;
    c.AddCommand("売上", VariableColumns());
    // variableValues is held by reference, so each later check sees the list as it stands after
    // the call.
    auto& values = c.ctrl().variableValues();
    // 4 is no variable of the command, so nothing is stored and the list does not grow.
    c.ctrl().SetVariableItem2(4, BSTR("none"));
    EXPECT_TRUE(values.empty());
    // 9 is in the third slot, so the list grows to three with the first two empty.
    c.ctrl().SetVariableItem2(9, BSTR("third"));
    EXPECT_EQ(values, (std::vector<std::string>{"", "", "third"}));
    c.ctrl().SetVariableItem2(5, BSTR("first"));
    EXPECT_EQ(values, (std::vector<std::string>{"first", "", "third"}));

    // Every run hands the list to the command, each value ended by a tab.
    c.ctrl().put_EnableVariableItem(TRUE);
    LONG ran = FALSE;
    ASSERT_EQ(c.ctrl().ReQuerySQL(FALSE, &ran), S_OK);
    BSTR joined;
    c.ctrl().GetCommandInfoPtr()->GetVariableItem(&joined);
    // The slots come out joined by tabs: "first", an empty slot and "third" give first\t\tthird,
    // with no tab after the last.
    EXPECT_EQ(joined.str(), "first\t\tthird");
}

// The variable form is shown for the commands a run uses before the command
// itself; a cancel ends the run without a message.
TEST(Variables, TheFormAsksUsedCommandsFirstAndACancelStopsTheRun) {
    // answer is what the scripted variable form returns: 0 lets the run go on and 1 cancels it.
    struct Case {
        const char* name;
        LONG answer;
        bool ran;
    } cases[] = {{"answered", 0, true}, {"cancelled", 1, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Boxes boxes;
        Control c;
        // SUB has a variable and is not made current. 売上 names it through a sub-query condition,
        // so a run of 売上 uses SUB.
        c.AddCommand("SUB", {{.name = "DEPTNO", .conditions = {{.variable = true, .id = 1}}}},
                     false);
        auto columns = VariableColumns();
        columns[0].conditions.push_back({.param = "SUB", .subQuery = true});
        c.AddCommand("売上", columns);
        c.ctrl().put_EnableVariableItem(TRUE);
        c.ctrl().put_DispVariableItemDialog(TRUE);
        c.ctrl().put_DispMessage(TRUE);
        // The form's reply is scripted before the run, so every showing returns the case's answer.
        c.rig.form->Script("ShowVariableItemForm",
                           designer::ArgShort(static_cast<SHORT>(k.answer)));
        c.rig.Take();
        // ran starts opposite to the expected value, so the check fails unless ReQuerySQL sets it.
        LONG ran = !k.ran;
        ASSERT_EQ(c.ctrl().ReQuerySQL(FALSE, &ran), S_OK);
        EXPECT_EQ(ran != FALSE, k.ran);
        CallLog asked;
        bool queried = false;
        for (const std::string& e : c.rig.Take()) {
            // 17 is the length of the "form.CommandName=" prefix, so only the command name is
            // kept.
            if (e.rfind("form.CommandName=", 0) == 0) asked.push_back(e.substr(17));
            queried = queried || e == "data.QuerySQL(0,0)";
        }
        // When answered, SUB is asked first and 売上 then appears twice. When cancelled, the run
        // stops after SUB and 売上 is never asked.
        EXPECT_EQ(asked, k.ran ? (CallLog{"SUB", "売上", "売上"}) : CallLog{"SUB"});
        EXPECT_EQ(queried, k.ran);
        // Even with DispMessage on, a cancel shows no box.
        EXPECT_TRUE(boxes.Texts().empty());
    }
}

// B names A and itself, and A is then made to name B. Each command must still be asked exactly
// once, A before B.
TEST(Variables, CommandsThatUseEachOtherAreAskedOnce) {
    Control c;
    c.AddCommand("A", {{.name = "X", .conditions = {{.variable = true, .id = 1}}}}, false);
    auto b = c.AddCommand("B", {{.name = "Y",
                                 .conditions = {{.variable = true, .id = 1},
                                                {.param = "A", .subQuery = true},
                                                {.param = "B", .subQuery = true}}}});
    // A names B back after it is stored.
    ComPtr<IDispatch> made;
    // A is fetched back from the file after it is stored, and a sub-query naming B is added to its
    // first column, which makes the reference circular.
    c.file->GetCommand(BSTR("A"), made.put());
    auto a = made.As<ICommandInfo>();
    ComPtr<IDispatch> column;
    a->GetColumn(0, FALSE, column.put());
    ComPtr<IColumnCondition> back;
    ASSERT_EQ(CoCreateInstance(CLSID_ColumnCondition, &back), S_OK);
    back->put_ConditionKind(CONDITION_SUBQUERY);
    back->put_OperatorParam(BSTR("B"));
    LONG at = -1;
    column.As<IColumnInfo>()->AddCondition(back.get(), &at);
    // Drained so the loop below sees only the forms that InputVariables asked for.
    c.rig.Take();
    // InputVariables on B returns 0, and neither the cycle nor B's self-reference makes a command
    // repeat.
    EXPECT_EQ(c.ctrl().InputVariables(b.get()), 0);
    CallLog asked;
    for (const std::string& e : c.rig.Take()) {
        if (e.rfind("form.CommandName=", 0) == 0) asked.push_back(e.substr(17));
    }
    EXPECT_EQ(asked, (CallLog{"A", "B"}));
}

TEST(QueryCount, ChecksVariablesAndCounts) {
    {
        Boxes boxes;
        Control c;
        auto command = MakeComObject<designertest::FakeCommand>();
        // With the fake command's check set to -12, QueryCount still returns S_OK, with a count of
        // -1 and the one box text.
        command->checkSql = -12;
        c.ctrl().SetCommandInfoPtr(command.get());
        LONG count = 0;
        ASSERT_EQ(c.ctrl().QueryCount(&count), S_OK);
        EXPECT_EQ(count, -1);
        EXPECT_EQ(boxes.Texts(),
                  (std::vector<std::string>{"条件全体の括弧の数が合っていません。"}));
        // The refusal is no run's: the last error text stays.
        EXPECT_EQ(c.ctrl().lastErrorText(), "");
    }
    // Answer 0 lets the form through, and the fake's 42 comes back. Answer 1 cancels, which gives
    // 0 and no QueryCount call on the data object.
    for (LONG answer : {0, 1}) {
        Control c;
        c.AddCommand("売上", VariableColumns());
        c.ctrl().put_EnableVariableItem(TRUE);
        c.ctrl().put_DispMessage(TRUE);
        c.ctrl().put_NoticeFetchCount(300);
        // The count the fake data object answers with when QueryCount reaches it.
        c.rig.data->queryCountResult = 42;
        c.rig.form->Script("ShowVariableItemForm", designer::ArgShort(static_cast<SHORT>(answer)));
        c.rig.Take();
        LONG count = -1;
        ASSERT_EQ(c.ctrl().QueryCount(&count), S_OK);
        EXPECT_EQ(count, answer == 1 ? 0 : 42);
        EXPECT_EQ(Has(c.rig.Take(), "data.QueryCount()"), answer == 0);
    }
}

// The dialog's statement runs once in place of the command's; the command
// keeps its kind, user SQL and modified state whatever happens.
TEST(EditSQL, TheDialogsStatementRunsOnceAndTheCommandIsRestored) {
    // inEditor opens the SQL editor first with its own text; the statement run must still be the
    // dialog's. A null box means no message is expected.
    struct Case {
        const char* name;
        bool inEditor;  // the SQL editor is open
        INT_PTR button;
        const char* sql;
        bool ran;
        const char* box;
    } cases[] = {
        {"OK", false, IDOK, "SELECT ENAME FROM SCOTT.EMP", true, nullptr},
        {"OK while the editor is open", true, IDOK, "select 2", true, nullptr},
        {"cancelled", false, IDCANCEL, "SELECT 1", false, nullptr},
        {"not a select", false, IDOK, "DELETE FROM EMP", false, "SELECT文以外は実行できません。"},
        {"two statements", false, IDOK, "select 1; drop table emp", false,
         "SELECT文以外は実行できません。"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Boxes boxes;
        Control c;
        auto command = c.AddCommand("売上", {{.name = "ENAME"}});
        if (k.inEditor) {
            c.ctrl().ToggleSqlEditor();
            c.rig.panes.editorText = "select 'editor'";
        }
        // Marked modified so the check afterwards shows the state survived the run.
        command->SetDirty(TRUE);
        std::string shown;
        std::vector<std::string> tables;
        // The step records the statement and tables the dialog was given, puts the case's
        // statement into the model, and returns the case's button as the user's choice.
        c.rig.dialogs.modelSteps.push_back([&](designer::DialogModel& m) {
            auto& model = dynamic_cast<designer::SqlDialogModel&>(m);
            shown = model.sql;
            tables = model.tables;
            model.sql = k.sql;
            return k.button;
        });
        c.rig.Take();
        LONG ran = !k.ran;
        ASSERT_EQ(c.ctrl().EditSQL(&ran), S_OK);
        EXPECT_EQ(ran != FALSE, k.ran);
        // The offered statement is built from the command, so it contains ENAME, and SCOTT.EMP is
        // the only table.
        EXPECT_NE(shown.find("ENAME"), std::string::npos) << shown;
        EXPECT_EQ(tables, std::vector<std::string>{"SCOTT.EMP"});
        const CallLog log = c.rig.Take();
        // A run goes through both QuerySQL and BeginQuery, and the data object receives the
        // dialog's statement as its user SQL.
        EXPECT_EQ(Has(log, "data.QuerySQL(0,0)"), k.ran);
        EXPECT_EQ(Has(log, "event.BeginQuery()"), k.ran);
        if (k.ran) EXPECT_EQ(c.rig.data->lastUserSql, k.sql);
        EXPECT_EQ(boxes.Texts(),
                  k.box ? std::vector<std::string>{k.box} : std::vector<std::string>{});
        // In every case the command ends as ZAN_COM_AUTO with no user SQL, and it is still
        // modified. The editor's open state is unchanged.
        COMMAND_KIND kind = ZAN_COM_USER;
        command->get_CommandKind(&kind);
        EXPECT_EQ(kind, ZAN_COM_AUTO);
        BSTR userSql;
        command->get_UserSQL(&userSql);
        EXPECT_EQ(userSql.str(), "");
        LONG modified = FALSE;
        c.ctrl().IsCommandModified(&modified);
        EXPECT_TRUE(modified);
        EXPECT_EQ(c.ctrl().IsEditingSql(), k.inEditor);
    }
}

// The statement the dialog starts with, by Mode and display.
TEST(EditSQL, TheStatementOfTheModeAndDisplay) {
    // start is the prefix the offered statement must have. Display 0 is the one the model reports
    // as designView.
    struct Case {
        SHORT mode;
        int display;
        const char* start;  // what the statement begins with
    } cases[] = {
        {0, 0, "SELECT"}, {2, 0, "DELETE FROM"}, {2, 1, "DELETE FROM"}, {4, 0, "UPDATE"},
        {4, 1, "UPDATE"}, {5, 2, "UPDATE"},      {1, 0, "INSERT INTO"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.mode) + " in display " + std::to_string(k.display));
        Control c;
        c.AddCommand("売上", {{.name = "ENAME"}});
        // Mode 0 is the default, so put_Mode is only called for the other modes.
        if (k.mode) ASSERT_EQ(c.ctrl().put_Mode(k.mode), S_OK);
        // An update key with an update value, for the statements of all.
        c.SetResult({{"a"}}, {{"SCOTT", "EMP", "ENAME", TYPE_SBCS, 1, 1, BSTR("b")}});
        c.ctrl().SetDisplayMode(k.display);
        std::string shown;
        bool designView = false;
        c.rig.dialogs.modelSteps.push_back([&](designer::DialogModel& m) {
            auto& model = dynamic_cast<designer::SqlDialogModel&>(m);
            shown = model.sql;
            designView = model.designView;
            // Returning Cancel means nothing runs, so ran must come back FALSE.
            return IDCANCEL;
        });
        LONG ran = TRUE;
        c.ctrl().EditSQL(&ran);
        EXPECT_FALSE(ran);
        // rfind at position 0 tests only the start of the statement.
        EXPECT_EQ(shown.rfind(k.start, 0), 0u) << "[" << shown << "]";
        EXPECT_EQ(designView, k.display == 0);
    }
}

// In the design view EditSQL2 opens no dialog. It toggles the SQL editor pane and answers FALSE; a
// second call closes the editor again.
TEST(EditSQL, EditSQL2InTheDesignViewTogglesTheEditor) {
    Control c;
    c.AddCommand("売上", {{.name = "ENAME"}});
    c.rig.Take();
    LONG answer = TRUE;
    ASSERT_EQ(c.ctrl().EditSQL2(&answer), S_OK);
    EXPECT_FALSE(answer);
    EXPECT_TRUE(c.ctrl().IsEditingSql());
    EXPECT_TRUE(Has(c.rig.Take(), "panes.ShowSqlEditor(1)"));
    c.ctrl().EditSQL2(&answer);
    EXPECT_FALSE(c.ctrl().IsEditingSql());
    EXPECT_TRUE(c.rig.dialogs.shown.empty());

    LONG can = FALSE;
    // CanEditSQL answers what the data object's canEditSql holds.
    c.rig.data->canEditSql = FALSE;
    c.ctrl().CanEditSQL(&can);
    EXPECT_FALSE(can);
}

}  // namespace
