// What the control does for its panes, over a command of the command model
// and the recording panes: table limits, colours, finders, the name maps,
// the column tree's marks and the trees' context-menu commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/classtable.h"
#include "core/columninfo.h"
#include "core/commandfile.h"
#include "core/tableinfo.h"
#include "designertest/recording.h"
#include "ui/msgbox.h"

namespace {

using designer::CVantorCtrl;
using designer::TreeItem;
using designertest::CallLog;

// Each test gets a command file object, handed to the rig's data object before Initialize, and
// panes whose current command is the control's command info; the tests call Take before each log
// check so that only later calls count.
class Services : public ::testing::Test {
  protected:
    Services() {
        EXPECT_EQ(CoCreateInstance(CLSID_CommandFile, &file), S_OK);
        rig.data->commandFile = ComPtr<IDispatch>(file.get());
        EXPECT_EQ(rig.Initialize(), S_OK);
        // The lambda asks the control on every call, so the panes always see the command most
        // recently set through SetCommandInfoPtr.
        rig.panes.currentCommand = [this] { return ctrl().GetCommandInfoPtr().get(); };
        rig.Take();
    }
    CVantorCtrl& ctrl() { return rig.ctrl(); }

    // A current command "売上" of `tables` tables SCOTT.T0, T1... each with
    // the columns A and B (explained "A説明", "B説明"), and shown command
    // columns of T0 by name.
    ComPtr<ICommandInfo> MakeCommand(int tables, const std::vector<std::string>& shown = {}) {
        // Every table gets both columns as numeric, with an explanation that the column tree shows
        // as the item text.
        ComPtr<IDispatch> made;
        file->NewCommand(made.put());
        auto command = made.As<ICommandInfo>();
        command->put_CommandName(BSTR("売上"));
        for (int i = 0; i < tables; ++i) {
            ComPtr<IDispatch> t;
            command->CreateTable(t.put());
            auto table = t.As<ITableInfo>();
            const std::string name = "T" + std::to_string(i);
            table->put_OwnerName(BSTR("SCOTT"));
            table->put_TableName(BSTR(name));
            table->put_TableOrgName(BSTR(name));
            for (const char* c : {"A", "B"}) {
                ComPtr<IColumnInfo> column;
                EXPECT_EQ(CoCreateInstance(CLSID_ColumnInfo, &column), S_OK);
                column->put_OwnerName(BSTR("SCOTT"));
                column->put_TableName(BSTR(name));
                column->put_ColumnName(BSTR(c));
                column->put_Explanation(BSTR(std::string(c) + "説明"));
                column->put_DataType(TYPE_NUM);
                LONG ok = 0;
                table->AddColumn(column.get(), &ok);
            }
            LONG index = -1;
            command->AddTable(-1, table.get(), &index);
        }
        for (const std::string& c : shown) AddShown(command.get(), c);
        // The command is installed only once all its tables and shown columns exist, then Take
        // drops the setup's calls from the log.
        ctrl().SetCommandInfoPtr(command.get());
        rig.Take();
        return command;
    }
    // Each call adds a new shown column on T0 even when the name repeats, which is how a test gets
    // two uses of one column.
    void AddShown(ICommandInfo* command, const std::string& name) {
        ComPtr<IDispatch> made;
        command->CreateColumn(made.put());
        auto column = made.As<IColumnInfo>();
        column->put_OwnerName(BSTR("SCOTT"));
        column->put_TableName(BSTR("T0"));
        column->put_ColumnName(BSTR(name));
        column->put_ColumnItem(BSTR(name));
        column->put_DataType(TYPE_NUM);
        column->put_Display(TRUE);
        LONG index = -1;
        command->AddColumn(-1, column.get(), TRUE, &index);
    }
    // The column items of the column tree's first table: text and image.
    std::vector<std::string> FirstTableColumns() {
        auto& p = rig.panes;
        std::vector<std::string> out;
        const auto tables = p.ColumnTreeChildren(p.ColumnTreeRoot());
        if (tables.empty()) return out;
        for (TreeItem c : p.ColumnTreeChildren(tables[0])) {
            out.push_back(p.ColumnTreeText(c) + " " + std::to_string(p.ColumnTreeImage(c)));
        }
        return out;
    }
    // Keeps the log entries that begin with the prefix, in their logged order.
    CallLog Only(const std::string& prefix) {
        CallLog out;
        for (const std::string& e : *rig.log) {
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        }
        return out;
    }

    ComPtr<ICommandFile> file;
    designertest::DesignerRig rig;
};

// With no command, nothing can be added; a command of 0 or 31 tables takes another, and one of 32
// does not.
TEST_F(Services, CanAddTableUpTo31Tables) {
    EXPECT_FALSE(ctrl().CanAddTable());  // no command
    struct Case {
        int tables;
        BOOL can;
    } cases[] = {{0, TRUE}, {31, TRUE}, {32, FALSE}};
    for (const Case& c : cases) {
        // Each case builds a new command, which replaces the previous one on the control.
        MakeCommand(c.tables);
        EXPECT_EQ(ctrl().CanAddTable(), c.can) << c.tables;
    }
}

// Mark colour 0 is white and 13 is purple, while 14 and -1 get CLR_INVALID. Table index 9 shares
// the colour of index 1, so T9 as the tenth table gets that colour. Owner names match by case, so
// "scott" gives -1.
TEST_F(Services, ColoursAndFinders) {
    MakeCommand(10);
    EXPECT_EQ(CVantorCtrl::GetMarkColor(0), 0xFFFFFFu);
    EXPECT_EQ(CVantorCtrl::GetMarkColor(13), 0x800080u);
    // Join numbers past the table have no colour of their own.
    EXPECT_EQ(CVantorCtrl::GetMarkColor(14), CLR_INVALID);
    EXPECT_EQ(CVantorCtrl::GetMarkColor(-1), CLR_INVALID);
    EXPECT_EQ(ctrl().TableColorFromIndex(9), ctrl().TableColorFromIndex(1));
    EXPECT_EQ(ctrl().GetTableColorByName("SCOTT", "T9"), ctrl().TableColorFromIndex(1));
    EXPECT_EQ(ctrl().GetTableColorByName("scott", "T9"), static_cast<COLORREF>(-1));

    const std::string owner = "SCOTT", table = "T3", missing = "T99";
    // A null owner finds no table, even when the table name exists.
    EXPECT_TRUE(ctrl().CommandHasTable(&owner, &table));
    EXPECT_FALSE(ctrl().CommandHasTable(&owner, &missing));
    EXPECT_FALSE(ctrl().CommandHasTable(nullptr, &table));

    // Names match by case. When the table is found but the column is not, t keeps the table index
    // 3 and c becomes -1; when the table is missing, t becomes -1.
    LONG t = 5, c = 5;
    EXPECT_TRUE(ctrl().FindCommandColumn(&t, &c, "SCOTT", "T3", "B"));
    EXPECT_EQ(t, 3);
    EXPECT_EQ(c, 1);
    EXPECT_FALSE(ctrl().FindCommandColumn(&t, &c, "SCOTT", "T3", "b"));
    EXPECT_EQ(t, 3);  // the table was found
    EXPECT_EQ(c, -1);
    EXPECT_FALSE(ctrl().FindCommandColumn(&t, &c, "SCOTT", "T99", "A"));
    EXPECT_EQ(t, -1);
    EXPECT_FALSE(ctrl().FindFormUsingColumn(1));
}

// Removing item 7 drops both its name and the name's text, so a second removal fails, while item 8
// keeps its entries.
TEST_F(Services, NameMaps) {
    ctrl().SetTreeItemName(7, "EMP_T", "社員");
    ctrl().SetTreeItemName(8, "DEPT_T", "部署");
    std::string name, text;
    EXPECT_TRUE(ctrl().LookupTreeItemName(7, &name));
    EXPECT_EQ(name, "EMP_T");
    EXPECT_TRUE(ctrl().LookupTreeItemText(7, &text));
    EXPECT_EQ(text, "社員");
    EXPECT_TRUE(ctrl().RemoveTreeItemName(7));
    EXPECT_FALSE(ctrl().LookupTreeItemName(7, &name));
    EXPECT_FALSE(ctrl().LookupNameText("EMP_T", &text));
    EXPECT_FALSE(ctrl().RemoveTreeItemName(7));
    EXPECT_TRUE(ctrl().LookupTreeItemText(8, &text));
    EXPECT_EQ(text, "部署");
}

// Shown columns A, A and B make both items of T0 show used image 13, and the refresh returns 1
// while a command is set.
TEST_F(Services, ColumnTreeMarksWithTwoUsesOfOneColumn) {
    auto command = MakeCommand(2, {"A", "A", "B"});
    ASSERT_EQ(ctrl().RefreshColumnTree(), 1);
    // Numeric columns: image 12, 13 when used.
    EXPECT_EQ(FirstTableColumns(), (std::vector<std::string>{"A説明 13", "B説明 13"}));

    // While a second use of A remains, its removal keeps the mark.
    rig.Take();
    // At this call the command still holds two uses of A, so removing one keeps the mark and sets
    // no image. After DeleteColumn leaves a single A, the same call clears A back to 12.
    EXPECT_EQ(ctrl().UpdateColumnTreeMarks("SCOTT", "T0", "A", TRUE), 1);
    EXPECT_TRUE(Only("panes.SetColumnTreeImage").empty());
    LONG deleted = FALSE;
    command->DeleteColumn(0, FALSE, &deleted);
    ASSERT_TRUE(deleted);
    EXPECT_EQ(ctrl().UpdateColumnTreeMarks("SCOTT", "T0", "A", TRUE), 1);
    EXPECT_EQ(FirstTableColumns(), (std::vector<std::string>{"A説明 12", "B説明 13"}));
    // Removing an unmarked column or adding a marked one changes nothing.
    rig.Take();
    // A removal on the now unmarked A and an add on the already marked B both return 1 and set no
    // image; an unknown column or table returns 0.
    EXPECT_EQ(ctrl().UpdateColumnTreeMarks("SCOTT", "T0", "A", TRUE), 1);
    EXPECT_EQ(ctrl().UpdateColumnTreeMarks("SCOTT", "T0", "B", FALSE), 1);
    EXPECT_TRUE(Only("panes.SetColumnTreeImage").empty());
    EXPECT_EQ(ctrl().UpdateColumnTreeMarks("SCOTT", "T0", "C", FALSE), 0);
    EXPECT_EQ(ctrl().UpdateColumnTreeMarks("SCOTT", "T9", "A", FALSE), 0);
    // With no command the refresh returns 0.
    ctrl().SetCommandInfoPtr(nullptr);
    EXPECT_EQ(ctrl().RefreshColumnTree(), 0);
}

// The items under "コマンドリスト" carry data 6, so they are commands. The current command "売上" cannot be
// added to itself and returns -1. Command 32769 over both selected items therefore adds only 在庫,
// named as コマンドリスト.在庫, and marks only that item.
TEST_F(Services, AddingTablesFromTheDatabaseTree) {
    MakeCommand(0);
    auto& p = rig.panes;
    const TreeItem commands = p.AddOwner("コマンドリスト", 5);
    const TreeItem self = p.AddTable(commands, "売上", "売上");
    const TreeItem other = p.AddTable(commands, "在庫", "在庫");
    p.nodes[self].data = p.nodes[other].data = 6;
    ctrl().SetTreeItemName(self, "売上", "売上");
    ctrl().SetTreeItemName(other, "在庫", "在庫");
    // A command cannot be a table of itself; another command can.
    EXPECT_EQ(ctrl().AddTableFromTree(self, "コマンドリスト", 6), -1);
    p.selectedItems = {self, other};
    EXPECT_TRUE(ctrl().OnWindowCommand(32769));
    EXPECT_EQ(Only("panes.AddTableBox"),
              (CallLog{"panes.AddTableBox(1,コマンドリスト.在庫,在庫,new)"}));
    EXPECT_FALSE(p.IsTableMarked(self));
    EXPECT_TRUE(p.IsTableMarked(other));

    // An owner adds its unmarked tables, and a refusal stops the walk.
    const TreeItem scott = p.AddOwner("SCOTT", 1);
    for (const char* t : {"T0", "T1", "T2"}) ctrl().SetTreeItemName(p.AddTable(scott, t, t), t, t);
    p.addTableResult = -2;
    p.selectedItems = {scott, other};
    rig.Take();
    ctrl().OnWindowCommand(32769);
    EXPECT_EQ(Only("panes.AddTableBox"), (CallLog{"panes.AddTableBox(1,SCOTT.T0,T0,new)"}));
    // A command id the control does not handle returns false.
    EXPECT_FALSE(ctrl().OnWindowCommand(1));
}

// Command 32815 adds the selected column items as one block. The root alone adds nothing. With the
// second table and the first table's B also selected, the block holds T0.B in table colour 0 and
// both columns of T1 in colour 1.
TEST_F(Services, AddingColumnItemsOfTheColumnTree) {
    MakeCommand(2);
    ASSERT_EQ(ctrl().RefreshColumnTree(), 1);
    auto& p = rig.panes;
    // Only the root: nothing.
    p.columnNodes[p.ColumnTreeRoot()].selected = true;
    rig.Take();
    ctrl().OnWindowCommand(32815);
    EXPECT_TRUE(p.columnBlocks.empty());
    // The root, the second table and the first table's B.
    const auto tables = p.ColumnTreeChildren(p.ColumnTreeRoot());
    p.columnNodes[tables[1]].selected = true;
    p.columnNodes[p.ColumnTreeChildren(tables[0])[1]].selected = true;
    ctrl().OnWindowCommand(32815);
    ASSERT_EQ(p.columnBlocks.size(), 1u);
    std::vector<std::string> added;
    for (const auto& c : p.columnBlocks[0].columns) {
        added.push_back(c.table + "." + c.column +
                        (c.color == ctrl().TableColorFromIndex(1) ? " 1" : " 0"));
    }
    EXPECT_EQ(added, (std::vector<std::string>{"T0.B 0", "T1.A 1", "T1.B 1"}));
}

// Each entry splits at its tab, so names get both servers and descriptions only "本社". With both
// lists null the data object is never asked, and a list that is passed has its old contents
// replaced. A failed call empties both lists, and every call here returns 0.
TEST_F(Services, DataSourceList) {
    rig.data->api->serverInfoResult = ZAN_OK;
    rig.data->api->serverInfo = {"srv1\t本社", "srv2"};
    // Both lists missing: the data object is not asked.
    EXPECT_EQ(ctrl().OnGetDataSourceList(nullptr, nullptr), 0);
    EXPECT_TRUE(Only("api.DBInfo").empty());
    std::vector<std::string> names{"old"}, descriptions{"old"};
    EXPECT_EQ(ctrl().OnGetDataSourceList(&names, nullptr), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"srv1", "srv2"}));
    EXPECT_EQ(ctrl().OnGetDataSourceList(&names, &descriptions), 0);
    EXPECT_EQ(descriptions, (std::vector<std::string>{"本社"}));
    // A failed list empties both.
    rig.data->api->serverInfoResult = ZAN_INVALID_PARAM;
    EXPECT_EQ(ctrl().OnGetDataSourceList(&names, &descriptions), 0);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(descriptions.empty());
}

}  // namespace
