// The column tree over a command of the command model: the selection shown
// in the table window, what a drag of tables and columns carries, and the
// double-click that hands one column over.
#include "designer/panes/columntree.h"

#include <gtest/gtest.h>

#include "com/classtable.h"
#include "core/columninfo.h"
#include "core/commandfile.h"
#include "core/tableinfo.h"
#include "designer/dragdrop/blocks.h"
#include "designertest/recording.h"
#include "ui/system.h"

namespace designer::panes {
namespace {

// Records as text each call the tree makes on the table and setting windows; AddTable always
// refuses with -1.
class LogTablePane final : public TablePaneTarget, public SettingPaneTarget {
  public:
    std::vector<std::string> log;
    int AddTable(CPoint, const TableDragRecord&, BOOL) override { return -1; }
    void DeselectTable(int index) override { log.push_back("deselect " + std::to_string(index)); }
    void SelectTable(int index, UINT, BOOL) override {
        log.push_back("table " + std::to_string(index));
    }
    void SelectColumn(int t, int c, UINT, BOOL) override {
        log.push_back("column " + std::to_string(t) + " " + std::to_string(c));
    }
    void StopScrollTimer() override { log.push_back("stop scroll"); }
};

// A target that keeps the column block dropped on it.
class ColumnTarget final : public COleDropTarget {
  public:
    std::string bytes;
    // Accepting a copy on enter and over lets the drop reach OnDrop.
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) override {
        return DROPEFFECT_COPY;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) override {
        return DROPEFFECT_COPY;
    }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint) override {
        // A data object without the column format leaves bytes empty.
        bytes = data->GetGlobalData(dragdrop::ColumnFormat()).value_or("");
        return TRUE;
    }
};

class ColumnTree : public ::testing::Test {
  protected:
    // The command is made and set on the controller before the tree exists, and currentCommand
    // reads it back from there, so clearing the controller's command stops the mirroring. The
    // tables are looked up in that command and shown as SCOTT.T0 and SCOTT.T1 under the root.
    ColumnTree() {
        EXPECT_EQ(CoCreateInstance(CLSID_CommandFile, &file_), S_OK);
        rig_.data->commandFile = ComPtr<IDispatch>(file_.get());
        EXPECT_EQ(rig_.Initialize(), S_OK);
        rig_.panes.currentCommand = [this] { return rig_.ctrl().GetCommandInfoPtr().get(); };
        ui::SetDesktop(desktop_);
        MakeCommand();
        parent_.Create(WS_VISIBLE, CRect(0, 0, 300, 400), nullptr, 0);
        tree_.Create(WS_VISIBLE, 0, CRect(0, 0, 300, 400), &parent_, 1008);
        tree_.SetTargetWindows(&pane_, &pane_, nullptr);
        root_ = tree_.InsertRootItem("売上");
        ComPtr<ICommandInfo> command = rig_.ctrl().GetCommandInfoPtr();
        for (const char* t : {"T0", "T1"}) {
            ComPtr<IDispatch> found;
            command->GetTable(BSTR("SCOTT"), BSTR(t), found.put());
            tree_.AddTable(found.As<ITableInfo>().get(), std::string("SCOTT.") + t);
        }
        // The root and T0 are expanded so that A and B are shown and can be clicked.
        tree_.Expand(root_, TVE_EXPAND);
        t0_ = tree_.GetChildItem(root_);
        t1_ = tree_.GetNextSiblingItem(t0_);
        tree_.Expand(t0_, TVE_EXPAND);
        rig_.Take();
    }
    ~ColumnTree() override {
        tree_.DestroyWindow();
        parent_.DestroyWindow();
        // Clearing the drag session and the desktop leaves no fakes behind for the next test.
        ui::SetDragSession(nullptr);
        ui::SetDesktop(nullptr);
    }
    // "売上": SCOTT.T0 with the columns A and B (explained), SCOTT.T1 with
    // none.
    void MakeCommand() {
        ComPtr<IDispatch> made;
        file_->NewCommand(made.put());
        auto command = made.As<ICommandInfo>();
        command->put_CommandName(BSTR("売上"));
        for (int i = 0; i < 2; ++i) {
            ComPtr<IDispatch> t;
            command->CreateTable(t.put());
            auto table = t.As<ITableInfo>();
            const std::string name = "T" + std::to_string(i);
            table->put_OwnerName(BSTR("SCOTT"));
            table->put_TableName(BSTR(name));
            table->put_TableOrgName(BSTR(name));
            for (const char* c :
                 i == 0 ? std::vector<const char*>{"A", "B"} : std::vector<const char*>{}) {
                ComPtr<IColumnInfo> column;
                EXPECT_EQ(CoCreateInstance(CLSID_ColumnInfo, &column), S_OK);
                // Each column's ID is its letter's character code, so A is 65 and B is 66, as the
                // drag records expect.
                column->put_ID(static_cast<ULONG>(c[0]));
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
        rig_.ctrl().SetCommandInfoPtr(command.get());
    }
    // Presses two pixels inside the label so the hit lands on the item; the modifier keys go with
    // both messages.
    void Click(HTREEITEM item, UINT mods = 0) {
        CRect label = tree_.GetItemRect(item, TRUE);
        const LPARAM at = MAKELPARAM(label.left + 2, label.top + 2);
        tree_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | mods, at);
        tree_.SendMessage(WM_LBUTTONUP, mods, at);
    }
    // Each record reads as id, owner.table.column, item text and colour; an unreadable block fails
    // the test and yields no records.
    std::vector<std::string> Records(const std::string& bytes) {
        std::vector<std::string> out;
        std::optional<ColumnDragBlock> block = dragdrop::ReadColumnBlock(bytes);
        EXPECT_TRUE(block);
        if (!block) return out;
        for (const ColumnDragEntry& e : block->columns) {
            out.push_back(std::to_string(e.id) + " " + e.owner + "." + e.table + "." + e.column +
                          " " + e.item + " " + std::to_string(e.color));
        }
        return out;
    }

    ComPtr<ICommandFile> file_;
    designertest::DesignerRig rig_;
    std::shared_ptr<ui::FakeDesktop> desktop_ = std::make_shared<ui::FakeDesktop>();
    LogTablePane pane_;
    CWnd parent_;
    // Declared after rig_, because members are built in declaration order and the tree takes the
    // rig's controller.
    CColumnTreeCtrl tree_{&rig_.ctrl()};
    HTREEITEM root_ = nullptr, t0_ = nullptr, t1_ = nullptr;
};

TEST_F(ColumnTree, ShowsTheCommandsTablesAndColumns) {
    EXPECT_EQ(tree_.GetItemText(t0_), "SCOTT.T0");
    EXPECT_EQ(tree_.GetItemText(tree_.GetChildItem(t0_)), "A説明");
    EXPECT_EQ(tree_.GetChildItem(t1_), nullptr);
    tree_.DeleteTable("SCOTT.T1");
    EXPECT_EQ(tree_.GetNextSiblingItem(t0_), nullptr);
    tree_.DeleteTable("T0");  // the name is matched exactly
    EXPECT_EQ(tree_.GetChildItem(root_), t0_);
}

TEST_F(ColumnTree, SelectionIsMirroredIntoTheTableWindow) {
    HTREEITEM b = tree_.GetNextSiblingItem(tree_.GetChildItem(t0_));
    struct Step {
        HTREEITEM item;
        UINT mods;
        std::vector<std::string> log;
    };
    // Each mirror starts with deselect -1 and then lists the whole selection in tree order, so
    // column 0 1 is T0's second column, B. A plain click on the root clears the rest and maps to
    // nothing.
    const Step steps[] = {
        {t0_, 0, {"deselect -1", "table 0"}},
        {b, MK_CONTROL, {"deselect -1", "table 0", "column 0 1"}},
        {t1_, MK_CONTROL, {"deselect -1", "table 0", "column 0 1", "table 1"}},
        // The root alone selects nothing.
        {root_, 0, {"deselect -1"}},
    };
    for (const Step& s : steps) {
        pane_.log.clear();
        Click(s.item, s.mods);
        EXPECT_EQ(pane_.log, s.log) << tree_.GetItemText(s.item);
    }
    // Without a current command nothing is mirrored.
    rig_.ctrl().SetCommandInfoPtr(nullptr);
    pane_.log.clear();
    Click(t0_);
    EXPECT_TRUE(pane_.log.empty());
}

TEST_F(ColumnTree, DragsCarryTablesAsTheirColumns) {
    const std::string color = std::to_string(rig_.ctrl().TableColorFromIndex(0));
    HTREEITEM b = tree_.GetNextSiblingItem(tree_.GetChildItem(t0_));
    // A table and one of its own columns: the column comes twice.
    Click(t0_);
    Click(b, MK_CONTROL);
    // T0 stands for A and B, and B's own selection adds B again, giving three records.
    EXPECT_EQ(Records(tree_.CollectDragColumns().bytes),
              (std::vector<std::string>{"65 SCOTT.T0.A A " + color, "66 SCOTT.T0.B B " + color,
                                        "66 SCOTT.T0.B B " + color}));
    // A table without columns alone: a block of no records.
    Click(t1_);
    CColumnTreeCtrl::DragColumns empty = tree_.CollectDragColumns();
    // No records, yet the block still has its 8 bytes.
    EXPECT_EQ(empty.count, 0);
    EXPECT_TRUE(Records(empty.bytes).empty());
    EXPECT_EQ(empty.bytes.size(), 8u);
    // Dragged for real onto a target: the exact bytes, and the setting
    // window's scroll timer stopped.
    CWnd targetWnd;
    targetWnd.Create(WS_VISIBLE, CRect(400, 0, 500, 100), nullptr, 0);
    ColumnTarget target;
    target.Register(&targetWnd);
    auto session = std::make_shared<ui::FakeDragSession>();
    // The fake session carries the drag to the target window at (5, 5).
    session->path = {{&targetWnd, {5, 5}}};
    ui::SetDragSession(session);
    desktop_->SetKeyDown(VK_LBUTTON, true);  // the button that drags
    Click(t0_);
    // The expected bytes come from the same selection before the drag runs.
    const std::string expected = tree_.CollectDragColumns().bytes;
    pane_.log.clear();
    EXPECT_EQ(tree_.DragSelection(), DROPEFFECT_COPY);
    EXPECT_EQ(target.bytes, expected);
    EXPECT_EQ(pane_.log, std::vector<std::string>{"stop scroll"});
    // The root alone starts no drag.
    Click(root_);
    // runs is reset, so a count of 0 afterwards proves that no session ran.
    session->runs = 0;
    EXPECT_EQ(tree_.DragSelection(), DROPEFFECT_NONE);
    EXPECT_EQ(session->runs, 0);
    target.Revoke();
    targetWnd.DestroyWindow();
}

TEST_F(ColumnTree, DoubleClickHandsOverOneColumnWithItsTablesColour) {
    // The fake cursor is set to the same point, in screen coordinates, as the message's client
    // point.
    auto doubleClick = [&](HTREEITEM item) {
        CRect label = tree_.GetItemRect(item, TRUE);
        CPoint at(label.left + 2, label.top + 2), screen = at;
        tree_.ClientToScreen(&screen);
        desktop_->SetCursorPos(screen);
        tree_.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    };
    doubleClick(tree_.GetNextSiblingItem(tree_.GetChildItem(t0_)));
    // A table or the root hands nothing over (a table opens or closes).
    doubleClick(t0_);
    doubleClick(root_);
    // Only the column's double-click reached the panes: one block of one entry, B with ID 66 and
    // T0's colour.
    ASSERT_EQ(rig_.panes.columnBlocks.size(), 1u);
    const ColumnDragBlock& block = rig_.panes.columnBlocks[0];
    ASSERT_EQ(block.columns.size(), 1u);
    EXPECT_EQ(block.columns[0].column, "B");
    EXPECT_EQ(block.columns[0].item, "B");
    EXPECT_EQ(block.columns[0].id, 66);
    EXPECT_EQ(block.columns[0].color, rig_.ctrl().TableColorFromIndex(0));
}

}  // namespace
}  // namespace designer::panes
