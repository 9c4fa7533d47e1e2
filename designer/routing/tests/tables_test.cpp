// The host's table, item and join commands over a command of the command
// model and the recording panes and dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/classtable.h"
#include "core/columninfo.h"
#include "core/commandfile.h"
#include "core/tableinfo.h"
#include "designer/joins/dialogs.h"
#include "designer/routing/dialogs.h"
#include "designer/strings.h"
#include "designertest/recording.h"
#include "ui/msgbox.h"

namespace {

using designer::CVantorCtrl;
using designertest::CallLog;

// An empty heading makes MakeCommand use the name as the item heading; `shown` becomes the
// column's Display flag.
struct Column {
    std::string name;
    std::string heading;
    bool shown = true;
};

class Tables : public ::testing::Test {
  protected:
    Tables() {
        // The command file is put into the rig's data before Initialize, so it is in place when
        // the control is set up.
        EXPECT_EQ(CoCreateInstance(CLSID_CommandFile, &file), S_OK);
        rig.data->commandFile = ComPtr<IDispatch>(file.get());
        EXPECT_EQ(rig.Initialize(), S_OK);
        // Message boxes go to the scripted backend, which records them in boxes->Shown() instead
        // of showing them.
        ui::SetMessageBoxBackend(boxes);
        rig.Take();
    }
    // Clears the backend so the recorded boxes of this fixture do not outlive it.
    ~Tables() override { ui::SetMessageBoxBackend(nullptr); }
    CVantorCtrl& ctrl() { return rig.ctrl(); }

    // A current command of `tables` tables T0, T1... and the columns of T0.
    ComPtr<ICommandInfo> MakeCommand(int tables, const std::vector<Column>& columns = {}) {
        // Each call makes a new command in the same file and makes it current, replacing the one
        // before.
        ComPtr<IDispatch> made;
        file->NewCommand(made.put());
        auto command = made.As<ICommandInfo>();
        command->put_CommandName(BSTR("売上"));
        for (int i = 0; i < tables; ++i) {
            ComPtr<IDispatch> t;
            command->CreateTable(t.put());
            auto table = t.As<ITableInfo>();
            table->put_OwnerName(BSTR("SCOTT"));
            table->put_TableName(BSTR("T" + std::to_string(i)));
            table->put_TableOrgName(BSTR("T" + std::to_string(i)));
            LONG index = -1;
            command->AddTable(-1, table.get(), &index);
        }
        for (const Column& c : columns) {
            ComPtr<IDispatch> made2;
            command->CreateColumn(made2.put());
            auto column = made2.As<IColumnInfo>();
            column->put_OwnerName(BSTR("SCOTT"));
            column->put_TableName(BSTR("T0"));
            column->put_ColumnName(BSTR(c.name));
            // With an empty heading the column's name is used, so {"HIDDEN", "", false} has
            // heading HIDDEN.
            column->put_ColumnItem(BSTR(c.heading.empty() ? c.name : c.heading));
            column->put_Type(1);
            column->put_Length(10);
            // Display decides whether a column is counted by the shown-only lists and indexes.
            column->put_Display(c.shown ? TRUE : FALSE);
            LONG index = -1;
            command->AddColumn(-1, column.get(), TRUE, &index);
        }
        ctrl().SetCommandInfoPtr(command.get());
        // Drops the calls logged while the command was made current.
        rig.Take();
        return command;
    }
    std::string NameList(LONG showOnly) {
        // Preset to "x" so an empty result proves the method wrote an empty list, as it must with
        // no command.
        BSTR list("x");
        EXPECT_EQ(ctrl().GetItemNameList(showOnly, &list), S_OK);
        return list.str();
    }

    designertest::DesignerRig rig;
    ComPtr<ICommandFile> file;
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes = std::make_shared<ui::ScriptedMessageBoxes>();
};

// With A shown, X hidden and B shown the shown-only list is "A\tB\t" and the full list
// "A\tX\tB\t"; index 1 counted over shown columns skips X and reaches B, and the shown count is 2.
TEST_F(Tables, ItemNameListsTheColumnNamesEachFollowedByATab) {
    EXPECT_EQ(NameList(TRUE), "");  // no command
    MakeCommand(1, {{"HIDDEN", "", false}});
    EXPECT_EQ(NameList(TRUE), "");
    EXPECT_EQ(NameList(FALSE), "HIDDEN\t");
    MakeCommand(1, {{"A", "エー"}, {"X", "", false}, {"B", "ビー"}});
    EXPECT_EQ(NameList(TRUE), "A\tB\t");
    EXPECT_EQ(NameList(FALSE), "A\tX\tB\t");

    // The setting item's heading, against the column's own name, counted
    // over the shown columns only when asked.
    BSTR heading, name;
    ASSERT_EQ(ctrl().GetColumnName(1, TRUE, &heading), S_OK);
    ASSERT_EQ(ctrl().GetItemName(1, TRUE, &name), S_OK);
    EXPECT_EQ(heading.str(), "ビー");
    EXPECT_EQ(name.str(), "B");
    SHORT count = 0;
    ASSERT_EQ(ctrl().GetColumnNum(TRUE, &count), S_OK);
    EXPECT_EQ(count, 2);
}

TEST_F(Tables, TableColoursComeFromTheEightEntryPalette) {
    // Setting a colour repaints the table and setting panes.
    ASSERT_EQ(ctrl().SetTableColor(1, 0x00FF00), S_OK);
    EXPECT_EQ(rig.Take(), CallLog{"panes.RepaintTableAndSetting()"});
    struct Case {
        SHORT index;
        OLE_COLOR colour;
    };
    // Entry 7 is read first because this test never sets it; the cases compare reads against
    // whatever it holds.
    OLE_COLOR seven = 0;
    ASSERT_EQ(ctrl().GetTableColor(7, &seven), S_OK);
    // Reads wrap over eight entries: 9 and 17 both land on entry 1, and 15 and -1 both land on
    // entry 7.
    for (const Case& c : {Case{1, 0x00FF00}, Case{9, 0x00FF00}, Case{17, 0x00FF00}, Case{15, seven},
                          Case{-1, seven}}) {
        SCOPED_TRACE(c.index);
        OLE_COLOR colour = 0;
        ASSERT_EQ(ctrl().GetTableColor(c.index, &colour), S_OK);
        EXPECT_EQ(colour, c.colour);
    }
    // An index outside the palette writes nothing.
    EXPECT_EQ(ctrl().SetTableColor(8, 0x123456), E_INVALIDARG);
    EXPECT_EQ(ctrl().SetTableColor(-1, 0x123456), E_INVALIDARG);
    OLE_COLOR zero = 0;
    ASSERT_EQ(ctrl().GetTableColor(0, &zero), S_OK);
    // Had 8 wrapped as reads do it would have written entry 0, so entry 0 differing from the
    // refused colour shows nothing was written.
    EXPECT_NE(zero, 0x123456u);
}

TEST_F(Tables, ColumnPosIsTheCurrentColumnOfThePresentResult) {
    LONG pos = 0;
    ASSERT_EQ(ctrl().GetColumnPos(&pos), S_OK);
    // -1 while there is no query data in the rig.
    EXPECT_EQ(pos, -1);
    ComPtr<IQueryData> result;
    ASSERT_EQ(CoCreateInstance(CLSID_QueryData, &result), S_OK);
    result->put_CurrentColumn(2);
    // The result is put in place only now, yet the next call reports column 2, so the position is
    // read from the present result on each call.
    rig.data->queryData = ComPtr<IDispatch>(result.get());
    ASSERT_EQ(ctrl().GetColumnPos(&pos), S_OK);
    EXPECT_EQ(pos, 2);
}

TEST_F(Tables, InsertTableByConnectionTableCountAndViewStyle) {
    struct Case {
        const char* what;
        bool connected;
        int tables;
        SHORT viewStyle;
        bool databaseWindow;
        LONG can;
        LONG inserted;
        std::vector<std::string> boxes;
        CallLog panes;
    };
    // Not connected refuses silently; 32 tables refuse with one message box in either view style;
    // 31 tables are accepted, but only the join diagram (style 0) inserts, closing an open
    // database window first.
    const std::vector<Case> cases = {
        {"not connected", false, 1, 0, true, FALSE, FALSE, {}, {}},
        {"32 tables", true, 32, 0, true, FALSE, FALSE, {"扱える表の最大数を越えています。"}, {}},
        {"32 tables in the table window",
         true,
         32,
         1,
         false,
         FALSE,
         FALSE,
         {"扱える表の最大数を越えています。"},
         {}},
        {"the table window", true, 31, 1, true, TRUE, FALSE, {}, {}},
        {"the join diagram, database window open",
         true,
         31,
         0,
         true,
         TRUE,
         TRUE,
         {},
         {"panes.CloseDatabaseWindow()"}},
        {"the join diagram, database window closed", true, 1, 0, false, TRUE, TRUE, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeCommand(c.tables);
        // The view style changes only while disconnected.
        ctrl().SetConnectedState(false, false);
        ASSERT_EQ(ctrl().put_ViewStyle(c.viewStyle), S_OK);
        ctrl().SetConnectedState(c.connected, false);
        rig.panes.databaseWindow = c.databaseWindow;
        // Take and boxes->Clear drop the calls and boxes of this setup, so only CanInsertTable and
        // InsertTable are checked.
        rig.Take();
        boxes->Clear();
        // Both methods run in every case, yet the 32-table cases expect a single box in all.
        LONG can = -1, inserted = -1;
        ASSERT_EQ(ctrl().CanInsertTable(&can), S_OK);
        ASSERT_EQ(ctrl().InsertTable(&inserted), S_OK);
        EXPECT_EQ(can, c.can);
        EXPECT_EQ(inserted, c.inserted);
        std::vector<std::string> shown;
        for (const auto& box : boxes->Shown()) shown.push_back(box.text);
        EXPECT_EQ(shown, c.boxes);
        EXPECT_EQ(rig.Take(), c.panes);
    }
}

TEST_F(Tables, PaneCommandsFollowTheViewStyle) {
    MakeCommand(2);
    // The join diagram and the table window are scripted with opposite answers, so the answers
    // reveal which pane each call asked.
    rig.panes.answers["TableWindowCanJoin(Set)"] = FALSE;
    rig.panes.answers["JoinDiagramHasSelectedColumns()"] = TRUE;
    rig.panes.answers["TableWindowHasSelectedColumns()"] = FALSE;
    struct Case {
        SHORT viewStyle;
        CallLog log;
        LONG canJoin;
        LONG canInsertItem;
    };
    // In style 0 CanSetTableJoin asks nothing and answers TRUE, ArrangeTablePos arranges the join
    // tables, and both saves reach the panes; in style 1 the table window is asked, arranging does
    // nothing and one save reaches the panes.
    for (const Case& c :
         {Case{0,
               {"panes.JoinDiagramHasSelectedColumns()", "panes.ArrangeJoinTables()",
                "panes.SaveJoinTablePositions()", "panes.SaveJoinTablePositions()"},
               TRUE,
               TRUE},
          Case{1,
               {"panes.TableWindowCanJoin(Set)", "panes.TableWindowHasSelectedColumns()",
                "panes.SaveJoinTablePositions()"},
               FALSE,
               FALSE}}) {
        SCOPED_TRACE(c.viewStyle);
        ASSERT_EQ(ctrl().put_ViewStyle(c.viewStyle), S_OK);
        // Drops the calls from put_ViewStyle, so each log holds only the five commands.
        rig.Take();
        LONG canJoin = -1, canInsertItem = -1;
        ASSERT_EQ(ctrl().CanSetTableJoin(&canJoin), S_OK);
        ASSERT_EQ(ctrl().CanInsertItem(&canInsertItem), S_OK);
        ASSERT_EQ(ctrl().ArrangeTablePos(), S_OK);
        ASSERT_EQ(ctrl().SaveTablePos(), S_OK);
        ASSERT_EQ(ctrl().SaveJoinWndTablePos(), S_OK);
        EXPECT_EQ(rig.Take(), c.log);
        EXPECT_EQ(canJoin, c.canJoin);
        EXPECT_EQ(canInsertItem, c.canInsertItem);
    }
}

TEST_F(Tables, MoveToFirstAndLastItemGoOnlyToAShownResult) {
    VARIANT yes;
    yes.vt = VT_I4;
    yes.lVal = 1;
    // Only the grid answers TRUE to MoveToFirstItem and only the form to MoveToLastItem, so
    // `first` and `last` show which control answered.
    rig.grid->Script("MoveToFirstItem", yes);
    rig.form->Script("MoveToLastItem", yes);
    struct Case {
        int display;
        CallLog log;
        LONG first;
        LONG last;
    };
    // In the designer and the spreadsheet neither move reaches a hosted control and both answer
    // FALSE.
    for (const Case& c : {Case{designer::kDisplayDesigner, {}, FALSE, FALSE},
                          Case{designer::kDisplayExcel, {}, FALSE, FALSE},
                          Case{designer::kDisplayGrid,
                               {"grid.MoveToFirstItem()", "grid.MoveToLastItem()"},
                               TRUE,
                               FALSE},
                          Case{designer::kDisplayForm,
                               {"form.MoveToFirstItem()", "form.MoveToLastItem()"},
                               FALSE,
                               TRUE}}) {
        SCOPED_TRACE(c.display);
        ctrl().SetDisplayMode(c.display);
        LONG first = -1, last = -1;
        ASSERT_EQ(ctrl().MoveToFirstItem(&first), S_OK);
        ASSERT_EQ(ctrl().MoveToLastItem(&last), S_OK);
        EXPECT_EQ(rig.Take(), c.log);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

TEST_F(Tables, DialogsOfTablesJoinsAndComments) {
    auto command = MakeCommand(2);
    command->put_Comment(BSTR("旧"));

    // The comment dialog: OK keeps the edited text, Cancel keeps the old.
    rig.dialogs.answers.push_back({IDCANCEL, {"破棄"}});
    rig.dialogs.answers.push_back({IDOK, {"月次の売上"}});
    ASSERT_EQ(ctrl().ShowComment(), S_OK);
    ASSERT_EQ(ctrl().ShowComment(), S_OK);
    ASSERT_EQ(rig.dialogs.shown.size(), 2u);
    EXPECT_EQ(rig.dialogs.shown[0].templateId, designer::kIddComment);
    // The first dialog receives the command's existing comment as its input.
    EXPECT_EQ(rig.dialogs.shown[0].in, std::vector<std::string>{"旧"});
    BSTR comment;
    command->get_Comment(&comment);
    EXPECT_EQ(comment.str(), "月次の売上");

    // One join: the chosen join goes to the join diagram, whatever the view.
    ASSERT_EQ(ctrl().put_ViewStyle(1), S_OK);
    rig.Take();
    // Model steps also run in order against the shown dialog: the first checks the join dialog's
    // flags and sets a join, logged as AddJoin(0.0,1.1,2); the second cancels and adds nothing.
    rig.dialogs.modelSteps.push_back([](designer::DialogModel& m) -> INT_PTR {
        auto& dlg = dynamic_cast<designer::CJoinDlg&>(m);
        EXPECT_TRUE(dlg.CheckExisting());
        EXPECT_TRUE(dlg.UseExplanations());
        dlg.SetJoin(0, 0, 1, 1, 2);
        return IDOK;
    });
    rig.dialogs.modelSteps.push_back([](designer::DialogModel&) -> INT_PTR { return IDCANCEL; });
    ASSERT_EQ(ctrl().ShowTableJoin(), S_OK);
    ASSERT_EQ(ctrl().ShowTableJoin(), S_OK);
    EXPECT_EQ(rig.Take(), CallLog{"panes.AddJoin(0.0,1.1,2)"});

    // The join list repaints the table window and the join diagram after.
    ASSERT_EQ(ctrl().ShowTableJoinInfo(), S_OK);
    EXPECT_EQ(rig.Take(), (CallLog{"panes.RepaintTableWindow()", "panes.RepaintJoinDiagram()"}));

    // Removing tables: TRUE whatever the dialog ends with, FALSE unconnected.
    LONG done = -1;
    // Not connected: answers FALSE.
    ASSERT_EQ(ctrl().DeleteTable(&done), S_OK);
    EXPECT_FALSE(done);
    ctrl().SetConnectedState(true, false);
    // Counts the dialogs before the connected delete so exactly one new one, the delete-table
    // dialog, can be checked.
    const std::size_t before = rig.dialogs.shown.size();
    ASSERT_EQ(ctrl().DeleteTable(&done), S_OK);
    EXPECT_TRUE(done);
    ASSERT_EQ(rig.dialogs.shown.size(), before + 1);
    EXPECT_EQ(rig.dialogs.shown.back().templateId, designer::kIddDeleteTable);

    // No command: no comment dialog.
    ctrl().SetCommandInfoPtr(nullptr);
    // With no command ShowComment still returns S_OK but opens no dialog, leaving the count
    // unchanged.
    ASSERT_EQ(ctrl().ShowComment(), S_OK);
    EXPECT_EQ(rig.dialogs.shown.size(), before + 1);
}

}  // namespace
