#pragma once
// The drop targets of the designer's panes: for the pane under the mouse,
// whether a table or column block may be dropped there and what the drop
// does. Each target reads the block under the mouse once (a block it
// cannot read is no block), decides by the block, its source window and
// the point, and acts through the panes' host. The table window and the SQL
// edit have targets of their own beside their windows.
#include <optional>
#include <string>

#include "designer/dragdrop/blocks.h"
#include "ui/dragdrop.h"

namespace designer::dragdrop {

// The block under the mouse, decoded.
struct DropData {
    enum Kind { kNone, kTables, kColumns };
    Kind kind = kNone;
    CWnd* source = nullptr;  // the window the block names; null for none of ours
    TableBlock tables;
    ColumnDragBlock columns;
};
DropData DecodeDrop(COleDataObject* data);

// The results of adding one table: -1 no data object or command, -2 the
// command is full (the receiver told the user), -3 the name is too long
// (told too); anything else added it.
inline constexpr int kAddNoCommand = -1;
inline constexpr int kAddTooMany = -2;
inline constexpr int kAddNameTooLong = -3;
// Adds each record in order through add, stopping at -1 or -2 and going on
// after -3; FALSE when it stopped.
template <class Add>
bool AddTableRecords(const TableBlock& block, Add add) {
    for (const TableDragRecord& record : block.records) {
        const int result = add(record);
        if (result == kAddNoCommand || result == kAddTooMany) return false;
    }
    return true;
}

// What the targets ask of the control and its panes.
class DropHost {
  public:
    virtual ~DropHost() = default;
    // The control's window and its panes' windows (null when absent).
    virtual CWnd* ControlWindow() = 0;
    virtual CWnd* SettingWindow() = 0;
    virtual CWnd* TableWindow() = 0;
    virtual CWnd* JoinWindow() = 0;
    virtual CWnd* CommandTreeWindow() = 0;
    virtual CWnd* CommandListWindow() = 0;
    // The control's view style: 0 shows the join diagram, else the table
    // window.
    virtual SHORT ViewStyle() = 0;
    // The table boxes selected in the table window leave the command.
    virtual void DeleteSelectedTableBoxes() = 0;
    // A table added to the command through a pane (from-database flag
    // TRUE); point (-1, -1) places it automatically.
    virtual int JoinAddTable(CPoint point, const TableDragRecord& record) = 0;
    virtual int TableAddTable(CPoint point, const TableDragRecord& record) = 0;
    virtual int CommandTreeAddTable(const TableDragRecord& record) = 0;
    virtual int CommandListAddTable(CPoint point, const TableDragRecord& record) = 0;
    // Every column of a record's table, as the setting window takes them;
    // nothing when the table is not found.
    virtual std::optional<ColumnDragBlock> TableColumns(const TableDragRecord& record) = 0;
    // The setting window.
    virtual BOOL SettingCanDropAt(CPoint point) = 0;
    virtual void SettingAddColumnsAt(CPoint point, ColumnDragBlock& block) = 0;
    virtual void SettingMoveColumns(CPoint point, const ColumnDragBlock& block) = 0;
    virtual void SettingDeleteSelectedItems() = 0;
    virtual void SettingStartScrollTimer(UINT id, UINT ms) = 0;
    virtual void SettingKillScrollTimer(UINT id) = 0;
    virtual CRect SettingClientRect() = 0;
    // The setting window's rectangle and the cursor, on the screen.
    virtual CRect SettingWindowRect() = 0;
    virtual CPoint CursorPos() = 0;
    // Joins: the command's join groups, a column's data kind in the join
    // diagram, a column's place in the command, a new join.
    virtual LONG JoinGroupCount() = 0;
    virtual short ColumnDataType(const std::string& owner, const std::string& table,
                                 const std::string& column) = 0;
    virtual bool FindCommandColumn(const ColumnDragEntry& column, LONG* table, LONG* position) = 0;
    virtual BOOL AddJoin(int table1, int column1, int table2, int column2) = 0;
    // Message 20100 "結合数が多すぎます。".
    virtual void ReportTooManyJoins() = 0;
};

// The control's window: a drop over a child without a target of its own
// (the database tree, the column tree, the splitters). Only tables dragged
// out of the table window are taken, and they leave the command; any other
// drop is refused, so that a table dragged from the database tree and let
// go over it deletes nothing.
class CMainWndDropTarget final : public COleDropTarget {
  public:
    explicit CMainWndDropTarget(DropHost& host) : host_(host) {}
    DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override;

  private:
    DropHost& host_;
};

// The setting window: tables with their columns, columns added or moved,
// and scrolling while a drag is near its left or right edge.
class CQueryWndDropTarget final : public COleDropTarget {
  public:
    static constexpr UINT kScrollLeft = 0xFF00;
    static constexpr UINT kScrollRight = 0xFF01;
    static constexpr UINT kNoScroll = 0xFFFF;
    static constexpr UINT kScrollDelay = 300;      // ms, inside the window
    static constexpr UINT kScrollAfterLeave = 10;  // ms, once the drag has left it

    explicit CQueryWndDropTarget(DropHost& host) : host_(host) {}
    DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragScroll(CWnd* wnd, DWORD keyState, CPoint point) override;
    void OnDragLeave(CWnd* wnd) override;
    BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    UINT ScrollTimer() const { return timer_; }

  private:
    void StopScrolling();
    DropHost& host_;
    UINT timer_ = kNoScroll;
};

// The join diagram: tables placed from the drop point, 110 pixels apart;
// columns dragged out of the setting window leave it.
class CJoinWndDropTarget final : public COleDropTarget {
  public:
    static constexpr int kTableSpacing = 110;
    explicit CJoinWndDropTarget(DropHost& host) : host_(host) {}
    DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override;

  private:
    DropHost& host_;
};

// The command tree: tables join the command; columns dragged out of the
// setting window leave it.
class CCommandTreeDropTarget final : public COleDropTarget {
  public:
    explicit CCommandTreeDropTarget(DropHost& host) : host_(host) {}
    DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override;

  private:
    DropHost& host_;
};

// The command list: tables join the command.
class CCommandListDropTarget final : public COleDropTarget {
  public:
    explicit CCommandListDropTarget(DropHost& host) : host_(host) {}
    DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override;

  private:
    DropHost& host_;
};

// The column list of a join-diagram box: one column of another table with
// the same data kind, dropped on a row, joins the two.
class ColumnListRows {
  public:
    virtual ~ColumnListRows() = default;
    // The row under a client point; -1 for none.
    virtual int RowAt(CPoint point) = 0;
    virtual void GetColumnNames(int row, std::string& owner, std::string& table,
                                std::string& column) = 0;
    // The box's table in the command.
    virtual int TableIndex() = 0;
};

class CColumnListDropTarget final : public COleDropTarget {
  public:
    static constexpr LONG kMaxJoinGroups = 64;
    CColumnListDropTarget(DropHost& host, ColumnListRows& rows) : host_(host), rows_(rows) {}
    DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override;

  private:
    DropHost& host_;
    ColumnListRows& rows_;
};

}  // namespace designer::dragdrop
