#pragma once
// The designer panes as the control calls them, over one slot per pane.
// Until a pane's own window exists, its slot holds a blank stand-in that
// answers as an empty pane: no tree items, no tables, no columns, no text,
// FALSE for every question. Laying out, showing and hiding act on the slots'
// windows for real.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "designer/dragdrop/targets.h"
#include "designer/joins/joinwnd.h"
#include "designer/panes/columntree.h"
#include "designer/panes/commandinfo.h"
#include "designer/panes/commandlist.h"
#include "designer/panes/commandtree.h"
#include "designer/panes/dbtree.h"
#include "designer/services.h"
#include "designer/setting/querywnd.h"
#include "designer/tablewnd/restrictwnd.h"
#include "designer/tablewnd/tablewnd.h"
#include "designer/vantorctrl.h"
#include "designer/window/ids.h"
#include "ui/gdi.h"
#include "ui/system.h"
#include "ui/wnd.h"

namespace designer::window {

// What the panes ask of the window they live in.
class PaneHost {
  public:
    virtual ~PaneHost() = default;
    // The control: it keeps the tree-item name maps and rebuilds the column
    // tree.
    virtual CVantorCtrl& Ctrl() = 0;
    virtual void LayoutPanes(SHORT viewStyle) = 0;
    virtual void HidePanes() = 0;
    virtual void ShowDesigner() = 0;
    // The SQL edit over the setting window (shown), or the setting window.
    virtual void LayoutSettingArea(bool sqlMode) = 0;
};

// The SQL edit as the slots ask it (its window is the Qt layer's).
class SqlEditorPane {
  public:
    virtual ~SqlEditorPane() = default;
    // Text set by the program: the command stays unchanged.
    virtual void SetStatement(const std::string& quote, const std::string& sql) = 0;
    virtual std::string Statement() const = 0;
    // The user changed the text since it was set.
    virtual bool IsStatementModified() const = 0;
    // The columns go in at the caret.
    virtual void InsertColumnBlock(const ColumnDragBlock& block) = 0;
    virtual BOOL HasSelectedText() const = 0;
};
// Makes the SQL edit's window (a CWnd that is a SqlEditorPane); without one
// the slot holds a blank pane.
using SqlEditorFactory = std::function<std::unique_ptr<CWnd>(CVantorCtrl* ctrl)>;
void SetSqlEditorFactory(SqlEditorFactory factory);

// A pane that has no window of its own yet: a blank client area.
class BlankPane final : public CWnd {
  public:
    void OnDraw(CDC* dc, const CRect& bounds, const CRect&) override {
        dc->FillSolidRect(&bounds, GetSysColor(COLOR_WINDOW));
    }
};

class PaneSlots final : public DesignerPanes {
  public:
    explicit PaneSlots(PaneHost& host) : host_(host) {}
    // The drop target of a pane's window (or the control's), when it has one.
    COleDropTarget* DropTargetOf(CWnd* wnd) const;
    ~PaneSlots() override;

    // Makes every slot's window as a child of parent, each with the style
    // the control gives that pane (hidden or shown); FALSE when one could
    // not be made.
    BOOL Create(CWnd* parent);
    // A pane's own window (made as a child of the control's window) takes
    // the slot in place of what it held.
    void Install(UINT id, std::unique_ptr<CWnd> pane);
    // Destroys the slot's window; later calls find the slot empty.
    void Destroy(UINT id);
    void DestroyAll();

    // The window of a slot (a child id, or the information pane's template
    // id); null when the slot is empty.
    CWnd* Pane(UINT id) const;
    // The database tree's font, which the table and setting windows and the
    // tab strips draw with; null without a database tree.
    CFont* PaneFont() const;
    // The setting window; null when its slot holds something else.
    CQueryWnd* Setting() const;
    // The table window and the constraints pane; null when their slots hold
    // something else.
    CTableWnd* TableWindow() const;
    CRestrictWnd* Constraints() const;
    // The join diagram; null when its slot holds something else.
    CJoinWnd* JoinDiagram() const;
    // The constraints pane shows the keys of the current command's table.
    void ShowConstraints(int tableIndex);

    // -- DesignerPanes --
    void SetDBKind(SHORT kind) override;
    void SetCommandOwnerText(const std::string& text) override;
    bool DatabaseTreeHasOnlyRoot() override;
    void FillDatabaseTree() override;
    void LayoutPanes(SHORT viewStyle) override { host_.LayoutPanes(viewStyle); }
    void HidePanes() override { host_.HidePanes(); }
    void UpdateVertScroll(BOOL show) override;
    void SetTableBackColor(COLORREF) override { Repaint(kTableWndId); }
    void UpdateSettingItemLimit() override;
    void FillTreesUnderRoot(const std::string& rootText) override;
    void DeleteAllTreeItems() override;
    void RemoveAllTables() override;
    void DeleteAllSettingItems() override;
    void RemoveAllJoinTables() override;
    void ShowDesignerPanes() override { host_.ShowDesigner(); }
    void ClearCommandMarks() override;
    void ResetColumnTree(const std::string& commandName) override;
    void ShowNewCommandCompact(ICommandInfo*) override {}
    void ResetCommandTablesNode() override;
    void RepaintTableAndSetting() override {
        Repaint(kTableWndId);
        Repaint(kSettingWndId);
    }

    TreeItem TreeRoot() override;
    std::vector<TreeItem> TreeChildren(TreeItem item) override;
    std::string TreeItemText(TreeItem item) override;
    LONG TreeItemData(TreeItem item) override;
    bool IsExpandedOnce(TreeItem item) override;
    void FillOwnerNode(TreeItem item) override;
    void ExpandTreeItem(TreeItem item) override;
    bool IsTableMarked(TreeItem item) override;
    void SetTableMark(TreeItem item, bool marked) override;
    std::string LookupTreeItemName(TreeItem item) override;
    bool LookupDisplayName(const std::string& physical, std::string* display) override;
    void RenameTreeItem(TreeItem item, const std::string& oldName,
                        const std::string& newName) override;
    void AddCommandTableItem(const std::string& name) override;
    void DeleteCommandTableItem(const std::string& name) override;
    void SetTreeRedraw(bool) override {}
    void RepaintTree() override { Repaint(kDbTreeId); }

    void EmptyColumnTree() override;
    void AddTableToColumnTree(const std::string& owner, const std::string& table,
                              const std::string& text) override;
    void RemoveColumnTreeItem(const std::string& text) override;
    void ExpandColumnTreeRoot() override;
    void RefreshColumnTree() override { host_.Ctrl().RefreshColumnTree(); }
    void ShowCommandTree() override;

    // The table window (designer/window/src/tableslots.cpp).
    int AddTableBox(const TableDragRecord& record, bool newTable) override;
    bool IsTableAvailable(const std::string& owner, const std::string& table) override;
    BOOL DeleteSelectedTable() override;
    BOOL RemoveTable(const std::string& owner, const std::string& table) override;
    void SetTableRedraw(bool) override {}
    void RepaintTableWindow() override { Repaint(kTableWndId); }

    // Shown columns of a stored command only take display records; added
    // ones go into the command after its shown columns.
    void AddColumns(const ColumnDragBlock& block, bool addToCommand) override;
    void RemoveTableColumns(const std::string& owner, const std::string& table) override;
    bool IsTableUsed(const std::string& owner, const std::string& table) override;
    void SetSettingRedraw(bool) override {}
    void ScrollSettingHome() override;
    void RepaintSetting() override { Repaint(kSettingWndId); }

    void ShowJoinCommand(ICommandInfo* command) override;
    void SetJoinRedraw(bool) override {}

    bool IsSqlEditorModified() override;
    std::string SqlEditorText() override;
    void SetSqlEditorText(const std::string& quote, const std::string& sql) override;
    void ShowSqlEditor(bool show) override { host_.LayoutSettingArea(show); }
    void InsertSqlColumns(const ColumnDragBlock& block) override;

    bool HasSqlEditor() override { return Pane(kSqlEditId) != nullptr; }
    LRESULT SendToSqlEditor(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL SqlEditorHasSelection() override;
    // The SQL edit; null when its slot holds a blank pane.
    SqlEditorPane* SqlEditor() const;
    BOOL SettingCanEdit(designer::SettingEdit command) override;
    void SettingEdit(designer::SettingEdit command) override;
    BOOL SettingCan(SettingItems command) override;
    BOOL SettingDo(SettingItems command) override;
    BOOL TableWindowHasTables() override;
    BOOL TableWindowHasSelectedColumns() override;
    BOOL TableWindowAddSelectedColumns() override;
    BOOL TableWindowCanJoin(TableJoin command) override;
    BOOL TableWindowJoin(TableJoin command, SHORT joinNumber) override;
    bool HasJoinDiagram() override { return Pane(kJoinWndId) != nullptr; }
    void ArrangeJoinTables() override;
    void SaveJoinTablePositions() override;
    BOOL JoinDiagramHasSelectedColumns() override;
    BOOL JoinDiagramAddSelectedColumns() override;
    BOOL AddJoin(const JoinSpec& join) override;
    void RepaintJoinDiagram() override { Repaint(kJoinWndId); }
    bool IsDatabaseWindowOpen() override { return false; }
    void CloseDatabaseWindow() override {}

    // -- what only the window asks of the trees and the tab control --
    // The database tree's item under a screen point, whether it is
    // selected, and selecting it as the caret; the command tree's caret
    // item data; the table-information tab selected. An empty pane has no
    // item and tab 0.
    TreeItem TreeItemAtScreen(CPoint screen);
    bool IsTreeItemSelected(TreeItem item);
    void SelectTreeItem(TreeItem item);
    LONG CommandTreeCaretData();

    // -- the database and column trees' reads --
    TreeItem TreeParent(TreeItem item) override;
    std::vector<TreeItem> SelectedTreeItems() override;
    TreeItem TreeCaret() override;
    TreeItem ColumnTreeRoot() override;
    std::vector<TreeItem> ColumnTreeChildren(TreeItem item) override;
    std::string ColumnTreeText(TreeItem item) override;
    int ColumnTreeImage(TreeItem item) override;
    void SetColumnTreeImage(TreeItem item, int image) override;
    std::vector<TreeItem> SelectedColumnTreeItems() override;
    // The trees show the control's image strip.
    void SetTreeImages(const CImageList* images);
    // The trees in their slots; null once destroyed.
    panes::CDbTreeCtrl* DbTree() const;
    panes::CColumnTreeCtrl* ColumnTree() const;
    int InfoTabSelection() { return 0; }

    // -- the command panes (view style 0) --
    // The command tree (1010), the command list (1011) and the command
    // information pane (227) in their slots; null once destroyed.
    panes::CCommandTreeCtrl* CommandTree() const;
    panes::CCommandListCtrl* CommandList() const;
    panes::CCommandInfoWnd* CommandInfoPane() const;
    // A command-tree node was selected: the command list or the
    // information pane shows what it stands for (kind, table index).
    void ShowCommandNode(int kind, int index);
    std::string CommandListRowName(int row) override;

  private:
    // The command panes' own windows for their slots (null for other ids),
    // and their links to each other and to the setting window.
    std::unique_ptr<CWnd> MakeCommandPane(UINT id);
    void LinkCommandPanes();
    void Repaint(UINT id) const;
    // The view style 0 shows its tables in the join diagram.
    bool JoinDiagramShowsTables() const;
    // The join diagram's links to the table window and the command tree.
    void LinkJoinDiagram();
    // The window of the table window's, the join diagram's or the
    // constraints pane's slot; null for any other slot.
    std::unique_ptr<CWnd> MakeTablePane(UINT id);
    // The table window or join diagram as the trees reach them: the one
    // the view style shows takes a table through AddTableBox.
    class TreeTargets final : public panes::TablePaneTarget, public panes::SettingPaneTarget {
      public:
        explicit TreeTargets(PaneSlots& slots) : slots_(slots) {}
        int AddTable(CPoint, const TableDragRecord& record, BOOL fromDatabase) override;
        void DeselectTable(int index) override;
        void SelectTable(int index, UINT flags, BOOL repaint) override;
        void SelectColumn(int table, int column, UINT flags, BOOL repaint) override;
        // Every drag of the trees ends here: the setting window's drop
        // target may have left its scroll timer running.
        void StopScrollTimer() override;

      private:
        PaneSlots& slots_;
    };
    TreeTargets targets_{*this};

    // What the panes' drop targets ask (designer/window/src/dropslots.cpp).
    class DropPanes final : public dragdrop::DropHost {
      public:
        explicit DropPanes(PaneSlots& slots) : slots_(slots) {}
        void SetControl(CWnd* control) { control_ = control; }
        CWnd* ControlWindow() override;
        CWnd* SettingWindow() override;
        CWnd* TableWindow() override;
        CWnd* JoinWindow() override;
        CWnd* CommandTreeWindow() override;
        CWnd* CommandListWindow() override;
        SHORT ViewStyle() override;
        void DeleteSelectedTableBoxes() override;
        int JoinAddTable(CPoint point, const TableDragRecord& record) override;
        int TableAddTable(CPoint point, const TableDragRecord& record) override;
        int CommandTreeAddTable(const TableDragRecord& record) override;
        int CommandListAddTable(CPoint point, const TableDragRecord& record) override;
        std::optional<ColumnDragBlock> TableColumns(const TableDragRecord& record) override;
        BOOL SettingCanDropAt(CPoint point) override;
        void SettingAddColumnsAt(CPoint point, ColumnDragBlock& block) override;
        void SettingMoveColumns(CPoint point, const ColumnDragBlock& block) override;
        void SettingDeleteSelectedItems() override;
        void SettingStartScrollTimer(UINT id, UINT ms) override;
        void SettingKillScrollTimer(UINT id) override;
        CRect SettingClientRect() override;
        CRect SettingWindowRect() override;
        CPoint CursorPos() override;
        LONG JoinGroupCount() override;
        short ColumnDataType(const std::string& owner, const std::string& table,
                             const std::string& column) override;
        bool FindCommandColumn(const ColumnDragEntry& column, LONG* table, LONG* position) override;
        BOOL AddJoin(int table1, int column1, int table2, int column2) override;
        void ReportTooManyJoins() override;

      private:
        PaneSlots& slots_;
        CWnd* control_ = nullptr;
    };
    void RegisterDropTargets(CWnd* control);
    // The targets of the window (all of them for null), revoked and gone.
    void RevokeDropTargets(CWnd* wnd);
    DropPanes drops_{*this};
    std::vector<std::unique_ptr<COleDropTarget>> dropTargets_;

    PaneHost& host_;
    std::map<UINT, std::unique_ptr<CWnd>> slots_;
};

}  // namespace designer::window
