#pragma once
// What the control needs of its surroundings besides the hosted controls:
// its designer panes, the modal dialogs, starting outside programs and
// pumping messages while it waits. The window creation hands real ones in;
// tests hand in the recording doubles of designer_testsupport. Message boxes
// and strings go through the platform's services (ui/msgbox.h,
// ui/module.h), the clipboard through ui/clipboard.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/commandinfo.h"
#include "core/vantordata.h"
#include "designer/hosted.h"
#include "ui/constants.h"
#include "ui/dialogs.h"

namespace designer {

struct TableDragRecord;
struct ColumnDragBlock;

// An item of a tree pane; 0 is none.
using TreeItem = std::intptr_t;
// The database tree's item data of the command owner's node.
inline constexpr LONG kCommandOwnerItemData = 5;

// The setting window's edit commands (on its active cell editor).
enum class SettingEdit { Undo, Cut, Copy, Paste, Clear };
// The setting window's item commands: every item removed (after asking),
// every item's settings cleared, the selected items removed, the selected
// items' settings cleared.
enum class SettingItems { DeleteAllItems, DeleteAllSettings, DeleteItem, DeleteItemSetting };
// The table window's join commands: join the selected columns, cancel the
// selected join, cancel every join.
enum class TableJoin { Set, Cancel, CancelAll };
// One join: first table and column, second table and column (positions in
// the command and in the table), join kind.
struct JoinSpec {
    int table1 = -1;
    int column1 = -1;
    int table2 = -1;
    int column2 = -1;
    int kind = 0;
};

// The designer panes, as the control's own members call them.
class DesignerPanes {
  public:
    virtual ~DesignerPanes() = default;
    // The database tree takes the database kind (CBaseTreeCtrl::SetDBKind).
    virtual void SetDBKind(SHORT kind) = 0;
    // The database tree's item under the root whose item data is 5 (the
    // command owner) takes the text.
    virtual void SetCommandOwnerText(const std::string& text) = 0;
    // Whether the database tree holds only its root item; filling puts the
    // data object's owners under the root and expands it.
    virtual bool DatabaseTreeHasOnlyRoot() = 0;
    virtual void FillDatabaseTree() = 0;
    // Lays the panes out again for the view style (window layout).
    virtual void LayoutPanes(SHORT viewStyle) = 0;
    // Hides every designer pane (a display mode starts).
    virtual void HidePanes() = 0;
    // The setting window's column-number display (CQueryWnd::UpdateVertScroll).
    virtual void UpdateVertScroll(BOOL showColumnNumbers) = 0;
    // The table window's background brush.
    virtual void SetTableBackColor(COLORREF color) = 0;

    // -- connecting and disconnecting --
    // The setting window works out its item limit for the connected database.
    virtual void UpdateSettingItemLimit() = 0;
    // The database tree is filled under a root item of the text, and the
    // column tree gets a root item of the same text.
    virtual void FillTreesUnderRoot(const std::string& rootText) = 0;
    // Emptied in this order on disconnecting: the database tree's items, the
    // table window's tables, the setting window's items (without asking) and
    // the join diagram's table boxes.
    virtual void DeleteAllTreeItems() = 0;
    virtual void RemoveAllTables() = 0;
    virtual void DeleteAllSettingItems() = 0;
    virtual void RemoveAllJoinTables() = 0;
    // The designer shows again after the result display: the control's own
    // window, the tree the tree setting shows, the table window, the setting
    // window and the SQL edit pane.
    virtual void ShowDesignerPanes() = 0;

    // -- command files --
    // A file is loaded or made new: the database tree loses its
    // current-command marks and the column tree is emptied.
    virtual void ClearCommandMarks() = 0;
    // The column tree holds only a root item of the new command's name.
    virtual void ResetColumnTree(const std::string& commandName) = 0;
    // The compact layout shows a new command: the command tree's tab, the
    // command list, constraints and command-information panes hidden, the
    // command itself selected in the command tree, and the join window as
    // the information pane showing the command.
    virtual void ShowNewCommandCompact(ICommandInfo* command) = 0;
    // The database tree's node of commands usable as tables is collapsed
    // and emptied, to be filled from the new file when next expanded.
    virtual void ResetCommandTablesNode() = 0;
    // The table window and the setting window are repainted.
    virtual void RepaintTableAndSetting() = 0;

    // -- the database tree --
    virtual TreeItem TreeRoot() = 0;
    virtual std::vector<TreeItem> TreeChildren(TreeItem item) = 0;
    virtual std::string TreeItemText(TreeItem item) = 0;
    virtual LONG TreeItemData(TreeItem item) = 0;
    // The expanded-once bit (0x40) of an owner node: its tables were filled.
    virtual bool IsExpandedOnce(TreeItem item) = 0;
    // Fills an owner node's tables as the tree's own expansion does (items
    // named by the tables' explanations, both name maps updated, sorted when
    // the tree sorts) and sets the expanded-once bit.
    virtual void FillOwnerNode(TreeItem item) = 0;
    // Expands an item on screen, filling an owner node first when needed.
    virtual void ExpandTreeItem(TreeItem item) = 0;
    // The in-command mark of a table item.
    virtual bool IsTableMarked(TreeItem item) = 0;
    virtual void SetTableMark(TreeItem item, bool marked) = 0;
    // The tree-item name map: the physical name of a table item.
    virtual std::string LookupTreeItemName(TreeItem item) = 0;
    // The name-to-display map: the display text kept for a physical name.
    virtual bool LookupDisplayName(const std::string& physical, std::string* display) = 0;
    // An item's physical name and text become the new name: its name-map
    // entry, the old name's display entry replaced by new to new, its text.
    virtual void RenameTreeItem(TreeItem item, const std::string& oldName,
                                const std::string& newName) = 0;
    // A registered command below the command owner's node; removing "" removes
    // every command item.
    virtual void AddCommandTableItem(const std::string& name) = 0;
    virtual void DeleteCommandTableItem(const std::string& name) = 0;
    virtual void SetTreeRedraw(bool redraw) = 0;
    virtual void RepaintTree() = 0;

    // -- the column tree and the command tree --
    virtual void EmptyColumnTree() = 0;
    virtual void AddTableToColumnTree(const std::string& owner, const std::string& table,
                                      const std::string& text) = 0;
    // Removes the item of this text ("owner.text", or the text alone).
    virtual void RemoveColumnTreeItem(const std::string& text) = 0;
    virtual void ExpandColumnTreeRoot() = 0;
    virtual void RefreshColumnTree() = 0;
    virtual void ShowCommandTree() = 0;

    // -- the table window --
    // Shows a table box at a place of its own choosing; a new table is also
    // added to the command. The result is the table's index, or negative.
    virtual int AddTableBox(const TableDragRecord& record, bool newTable) = 0;
    // Whether the box of that command table stands for a table found in the
    // database.
    virtual bool IsTableAvailable(const std::string& owner, const std::string& table) = 0;
    virtual BOOL DeleteSelectedTable() = 0;
    // Removes the command's table of that owner and name through the table
    // window (its items leave the setting window, the join diagram follows);
    // FALSE when the command has no such table.
    virtual BOOL RemoveTable(const std::string& owner, const std::string& table) = 0;
    virtual void SetTableRedraw(bool redraw) = 0;
    virtual void RepaintTableWindow() = 0;

    // -- the setting window --
    // Appends the columns; with addToCommand they join the command too and
    // are scrolled into view.
    virtual void AddColumns(const ColumnDragBlock& block, bool addToCommand) = 0;
    virtual void RemoveTableColumns(const std::string& owner, const std::string& table) = 0;
    // Whether a setting item of the window uses the table.
    virtual bool IsTableUsed(const std::string& owner, const std::string& table) = 0;
    virtual void SetSettingRedraw(bool redraw) = 0;
    virtual void ScrollSettingHome() = 0;
    virtual void RepaintSetting() = 0;

    // -- the join diagram --
    virtual void ShowJoinCommand(ICommandInfo* command) = 0;
    virtual void SetJoinRedraw(bool redraw) = 0;

    // -- the SQL editor pane --
    virtual bool IsSqlEditorModified() = 0;
    virtual std::string SqlEditorText() = 0;
    virtual void SetSqlEditorText(const std::string& quote, const std::string& sql) = 0;
    // The editor over the setting window (shown), or the setting window with
    // the keyboard focus (hidden).
    virtual void ShowSqlEditor(bool show) = 0;

    // -- the host's editing, table, item and join commands (designer/routing) --
    // The SQL editor pane's edit control: whether it exists, and the
    // standard edit messages sent to it (0 when it does not exist).
    virtual bool HasSqlEditor() = 0;
    virtual LRESULT SendToSqlEditor(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // TRUE when the editor's selection is not empty.
    virtual BOOL SqlEditorHasSelection() = 0;
    // The setting window's edit commands, acting on its active cell editor
    // (nothing and FALSE without one).
    virtual BOOL SettingCanEdit(SettingEdit command) = 0;
    virtual void SettingEdit(SettingEdit command) = 0;
    // The setting window's item commands; the actions answer BOOL.
    virtual BOOL SettingCan(SettingItems command) = 0;
    virtual BOOL SettingDo(SettingItems command) = 0;
    // The table window: boxes shown, selected columns handed to the setting
    // window, joins of the selected columns (Can and do).
    virtual BOOL TableWindowHasTables() = 0;
    virtual BOOL TableWindowHasSelectedColumns() = 0;
    virtual BOOL TableWindowAddSelectedColumns() = 0;
    virtual BOOL TableWindowCanJoin(TableJoin command) = 0;
    virtual BOOL TableWindowJoin(TableJoin command, SHORT joinNumber) = 0;
    // The join diagram: whether it has a window, its boxes laid out again,
    // their rectangles written into the command's tables, its selected
    // columns, a join added, a repaint with erasing.
    virtual bool HasJoinDiagram() = 0;
    virtual void ArrangeJoinTables() = 0;
    virtual void SaveJoinTablePositions() = 0;
    virtual BOOL JoinDiagramHasSelectedColumns() = 0;
    virtual BOOL JoinDiagramAddSelectedColumns() = 0;
    virtual BOOL AddJoin(const JoinSpec& join) = 0;
    virtual void RepaintJoinDiagram() = 0;
    // The database window, while it is open; closing destroys its window.
    virtual bool IsDatabaseWindowOpen() = 0;
    virtual void CloseDatabaseWindow() = 0;

    // -- what the control's tree services read (an empty pane by default) --
    // The database tree: an item's parent, the selected items in tree
    // order, and the caret item.
    virtual TreeItem TreeParent(TreeItem) { return 0; }
    virtual std::vector<TreeItem> SelectedTreeItems() { return {}; }
    virtual TreeItem TreeCaret() { return 0; }
    // The column tree: its root (the current command), an item's children,
    // its text and its image (the selected image kept the same), and the
    // selected items in tree order.
    virtual TreeItem ColumnTreeRoot() { return 0; }
    virtual std::vector<TreeItem> ColumnTreeChildren(TreeItem) { return {}; }
    virtual std::string ColumnTreeText(TreeItem) { return {}; }
    virtual int ColumnTreeImage(TreeItem) { return 0; }
    virtual void SetColumnTreeImage(TreeItem, int) {}
    virtual std::vector<TreeItem> SelectedColumnTreeItems() { return {}; }
    // The SQL editor pane takes the columns as text at its caret.
    virtual void InsertSqlColumns(const ColumnDragBlock&) {}
    // The command list: the first column's text of a row.
    virtual std::string CommandListRowName(int) { return {}; }
};

// The control's modal dialogs, by template id (the union query dialog, the
// command chooser, ...): the registry of views of the platform.
using DialogModel = ui::DialogModel;
using DialogRequest = ui::DialogRequest;
using DialogAnswer = ui::DialogAnswer;
using DialogProvider = ui::DialogProvider;

// Outside programs.
class ProgramLauncher {
  public:
    virtual ~ProgramLauncher() = default;
    // Opens a document or program (the shell's "open" or another verb).
    virtual bool Open(const std::string& verb, const std::string& file,
                      const std::string& parameters, const std::string& folder) = 0;
    // Starts a program with its arguments, never through a shell.
    virtual bool Start(const std::vector<std::string>& arguments, const std::string& folder) = 0;
    // The program registered for a document's type; "" when none.
    virtual std::string FindProgram(const std::string& file) = 0;
};

// Whether a spreadsheet application of this user is running (its open sheets
// would be harmed by a run that writes to them).
class SpreadsheetApps {
  public:
    virtual ~SpreadsheetApps() = default;
    virtual bool IsRunning() = 0;
};

// Runs the pending messages of the user-interface thread while the control
// waits (a cancel, a fetch under the progress dialog).
using MessagePump = ui::MessagePump;

class UrlFetcher;
class LogonDialogRunner;
class CancelDlgView;

// Everything the initialisation hands the control. Any member may be
// missing; the control then skips what it would do with it.
struct Neighbours {
    SheetControl grid;
    FormControl form;
    ExcelSheetControl excel;
    DesignerPanes* panes = nullptr;
    DialogProvider* dialogs = nullptr;
    // Shows the logon dialogs; without it every logon dialog is cancelled.
    LogonDialogRunner* logonDialogs = nullptr;
    ProgramLauncher* launcher = nullptr;
    MessagePump* pump = nullptr;
    // The wait cursor and the disabled windows of long work on the
    // user-interface thread.
    ui::BusyService* busy = nullptr;
    // Shows the progress dialog of that work; without it the dialog has no
    // window and only the host's CancelQuery stops the work.
    CancelDlgView* progressView = nullptr;
    // Downloads command files given as an http URL; libcurl when missing.
    std::shared_ptr<UrlFetcher> fetcher;
    // Makes the macro-file object; the class "QorWeb.QorWebFile" when
    // empty.
    std::function<HRESULT(ComPtr<IDispatch>*)> createWebFile;
    // The control's own window, as SetWindowSize moves it.
    HostedWindow* window = nullptr;
    // Makes the data object; the class "TOLQ.VantorData.1" when empty.
    std::function<HRESULT(ComPtr<IVantorData>*)> createData;
    // Tells whether a spreadsheet application runs; this user's LibreOffice
    // processes when missing.
    SpreadsheetApps* spreadsheets = nullptr;
};

}  // namespace designer
