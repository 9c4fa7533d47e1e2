#pragma once
// The table window: child 1001 of the control's window in view style 1. Each
// table of the current command is one box (a title cell and one cell per
// column in a row); the boxes cascade two lines down and four characters
// right per table, back to the left edge after eight. Record i always
// describes command table i. The window reads and changes the control's
// current command and never keeps it; everything runs without a display.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/commandinfo.h"
#include "core/tableinfo.h"
#include "core/vantordata.h"
#include "designer/commands/records.h"
#include "designer/dragdrop/blocks.h"
#include "designer/setting/querywnd.h"
#include "shared/autoptr.h"
#include "ui/dragdrop.h"
#include "ui/menu.h"
#include "ui/wnd.h"

namespace designer {

class CVantorCtrl;
class CTableWnd;

// One box. Its columns' display records keep the cell width in baseWidth and
// the selected flag.
struct CTableDispInfo {
    BYTE m_bAvailable = 1;
    CSize m_sizeBox;
    int m_nTitleWidth = 0;
    CColumnDispInfoArray m_columns;
    BYTE m_bTitleSelected = 0;
    // -2 none, -1 the title, else a column.
    int m_nAnchor = -2;
    int m_nSelColumns = 0;
};
class CTableDispInfoArray : public CAutoPtrArray<CTableDispInfo> {};

// A selected item: nColumn -1 is the title.
struct CSelectInfo {
    int nTable = 0;
    int nColumn = -1;
};
using CSelectInfoArray = std::vector<CSelectInfo>;

// A joined column of one join number while tables move.
struct CJoinInfo {
    int nTable = 0;
    int nColumn = 0;
    std::string strColumnName;
    DATA_TYPE nDataType = TYPE_UNKNOWN;
};
using CJoinInfoArray = std::vector<CJoinInfo>;

// The window's drop target: tables from elsewhere are added, tables of this
// window reordered, and one column of this window dragged over a column of
// another table joins the two.
class CTableWndDropTarget final : public COleDropTarget {
  public:
    explicit CTableWndDropTarget(CTableWnd* wnd) : wnd_(wnd) {}
    DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    void OnDragLeave(CWnd* wnd) override;
    BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override;

    int m_nHoverTable = -1;
    int m_nHoverColumn = -1;

  private:
    // The one column of this window the data carries; FALSE for anything
    // else.
    bool OwnSingleColumn(COleDataObject* data) const;
    // Selects the column under the point in addition while the selection
    // can be joined; TRUE when it could.
    bool HoverColumn(CPoint point);
    void ClearHover();

    CTableWnd* wnd_;
};

// The control's dialog of a table's indexes, keys and foreign keys.
class CTableInfoDlg;

class CTableWnd : public CWnd {
  public:
    static constexpr UINT kChildId = 1001;
    static constexpr DWORD kStyle =
        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_HSCROLL | WS_VSCROLL;
    static constexpr int kMaxTables = 32;
    static constexpr int kMaxJoinNumbers = 64;
    static constexpr int kTablesPerCascade = 8;
    // The mark colours; join numbers past them take them again (n mod 14).
    static constexpr int kMarkColours = 14;
    static COLORREF MarkColour(int joinNo);
    // Commands of the context menu (menu 129).
    static constexpr UINT kMenuId = 129;
    static constexpr UINT kCmdTableDefinition = 32771;
    static constexpr UINT kCmdIndexKeyInfo = 32772;
    static constexpr UINT kCmdDeleteTable = 32773;
    static constexpr UINT kCmdJoinFirst = 32774;
    static constexpr UINT kCmdJoinLast = 32787;
    static constexpr UINT kCmdCancelJoin = 32788;
    static constexpr UINT kCmdAddToSetting = 32789;
    static constexpr UINT kCmdOuterEqual = 32794;
    static constexpr UINT kCmdOuterLeft = 32795;
    static constexpr UINT kCmdOuterRight = 32796;
    static constexpr UINT kCmdCancelAllJoins = 32797;
    static constexpr UINT kCmdRefreshTables = 32798;
    // Positions of the menu's submenus and entries.
    static constexpr int kPosJoin = 6;
    static constexpr int kPosOuterJoin = 7;
    // Cursors over a title and over its rightmost pixels; the pictures of the
    // join items (134 + number), cancel (enabled, greyed) and their masks.
    static constexpr UINT kCursorTitle = 204;
    static constexpr UINT kCursorDetail = 205;
    static constexpr UINT kBitmapJoinFirst = 134;
    static constexpr UINT kBitmapCancel = 148;
    static constexpr UINT kBitmapMask = 149;
    static constexpr UINT kBitmapCancelMask = 180;
    static constexpr UINT kBitmapCancelGreyed = 181;
    // A press on this many rightmost pixels of a title opens the detail.
    static constexpr int kDetailToggleWidth = 10;

    explicit CTableWnd(CVantorCtrl* ctrl);
    ~CTableWnd() override;

    // Creates the window as the control's child 1001.
    BOOL CreateTableWindow(CWnd* parent, DWORD style = kStyle);

    // -- the join texts of the outer-join submenu (pure) --
    static BOOL IsOuterJoinSupported(int dbKind, int dbmsKind, int serverRdb);
    static BOOL IsOracleJoinSyntax(int dbKind, int dbmsKind, int serverRdb);
    static std::string GetJoinText(const std::string& firstTable, const std::string& firstColumn,
                                   const std::string& secondTable, const std::string& secondColumn,
                                   int kind, BOOL sql92, BOOL oracle);

    // -- table operations --
    int AddTable(const CPoint* pt, const TableDragRecord* rec, BOOL newTable);
    void RemoveAllTables();
    BOOL RemoveTable(const std::string& owner, const std::string& table);
    BOOL DeleteSelectedTable();
    BOOL MoveTables(const CPoint* pt, const dragdrop::TableBlock& block);
    BOOL HasTables() const { return m_tables.GetSize() > 0; }
    BOOL IsTableAvailable(const std::string* owner, const std::string& table);
    BOOL HasSelectedColumns() const { return m_nSelCount > 0; }
    BOOL AddSelectedColumns();

    // -- selection --
    BOOL SelectTable(int table, UINT keyFlags, BOOL select);
    BOOL SelectColumn(int table, int column, UINT keyFlags, BOOL select, BOOL redraw);
    void DeselectTable(int table);
    BOOL IsTableSelected(int table) const;
    BOOL IsColumnSelected(int table, int column) const;
    int SelectedCount() const { return m_nSelCount; }
    int DetailTable() const { return m_nDetailTable; }
    const CTableDispInfoArray& Tables() const { return m_tables; }

    // -- joins --
    BOOL SetJoin(int joinNo);
    BOOL CanSetJoin() const;
    BOOL CancelJoin();
    BOOL CanCancelJoin() const;
    BOOL CancelAllJoins();
    BOOL CanCancelAllJoins() const;
    BOOL CanJoinSelection() const;
    int GetNextJoinNumber() const;
    // Commands 32794 to 32796: kind 0, 1 or 2 for the two selected columns.
    void SetOuterJoin(OUTERJOIN_KIND kind);

    // -- geometry --
    int CharWidth() const { return m_nCharWidth; }
    int LineHeight() const { return m_nLineHeight; }
    int RowHeight() const { return m_nRowHeight; }
    int LeftMargin() const { return m_nLeftMargin; }
    int TopMargin() const { return m_nTopMargin; }
    int BoxHeight() const { return m_nBoxHeight; }
    // A box's origin in content coordinates.
    CPoint BoxOrigin(int table) const;
    void GetTableRect(int table, RECT* out) const;
    void GetItemRect(int table, int column, RECT* out) const;
    int GetContentWidth() const;
    int GetContentHeight() const;
    void UpdateScrollRanges();
    BOOL HitTest(const POINT* pt, int* table, int* column) const;
    BOOL HitTestItem(int x, int y, int* table, int* column) const;

    // -- the context menu, prepared for the selection (for the handler and
    // for tests) and the commands --
    CMenu PrepareContextMenu();
    BOOL OnCmdMsg(UINT id) override;
    void OnTableDefinition();
    void OnIndexKeyInfo();
    void OnRefreshTables();

    // -- neighbours --
    // Where painting takes its font from (the control's pane font).
    void SetPaneFontSource(std::function<CFont*()> source) { paneFont_ = std::move(source); }
    // Stops the setting window's drag-scroll timer after a drag.
    void SetStopScrollTimer(std::function<void()> stop) { stopScrollTimer_ = std::move(stop); }
    CTableWndDropTarget* DropTarget() const { return m_pDropTarget.get(); }

    // -- handlers --
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnContextMenu(CWnd* wnd, CPoint point) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Draws one box (with the detail rows when asked) within the clip.
    void DrawTable(CDC* dc, int table, BOOL detail, const CRect& clip);

  private:
    friend class CTableWndDropTarget;

    ComPtr<IVantorData> Data() const;
    ComPtr<ICommandInfo> Command() const;
    ComPtr<ITableInfo> CommandTable(int table) const;
    ComPtr<IColumnInfo> CommandColumn(int table, int column) const;
    DB_KIND DbKind() const;
    bool UsesAliases() const;
    int HorzPos() const;
    int VertPos() const;
    void Measure(CFont* font);
    int TextWidth(std::string_view text);
    // The fourth detail label of the connected kind (also the minimum title
    // width).
    std::string OwnerLabel() const;
    void MeasureBox(CTableDispInfo& box, ITableInfo* table, const std::string& name,
                    const TableDragRecord* rec);
    void InvalidateItem(int table, int column);
    void InvalidateBox(int table);
    // Removes record and command table i as the removal of a table does.
    void DropTableAt(int index, const std::string& owner, const std::string& name);
    void CorrectDetailAfterRemoval(int index);
    // The selected columns of available tables (a selected title stands for
    // every column) as transfer records; FALSE when the unjoined-table
    // question was answered No.
    bool BuildBlock(const CSelectInfoArray& items, bool ask, ColumnDragBlock* block);
    // What a transfer carries: for every available table, all its columns
    // when its title is selected, else its selected columns.
    CSelectInfoArray TransferItems() const;
    // The selected columns of available tables, titles ignored.
    CSelectInfoArray SelectedColumnItems() const;
    // The joined columns of available tables (selected only, or all) with
    // their numbers.
    std::vector<std::pair<CSelectInfo, LONG>> JoinedColumns(bool selectedOnly) const;
    void PrepareOuterJoinMenu(CMenu& menu);
    void ClearSelection();
    // The item of the top row under a client point, tried as a press tries it.
    bool ItemAt(CPoint point, int* table, int* column) const;
    // A left or right press on an item of a top row; false when none is hit.
    bool PressItem(UINT flags, CPoint point, bool left);
    void RunDrag();
    void Scroll(int bar, int step);
    void SetDetailTable(int table);

    CVantorCtrl* m_pCtrl;
    std::unique_ptr<CTableWndDropTarget> m_pDropTarget;
    CTableDispInfoArray m_tables;
    int m_nCharWidth = 0;
    int m_nLineHeight = 0;
    int m_nRowHeight = 0;
    int m_nDetailTable = -1;
    int m_nTopMargin = 0;
    int m_nLeftMargin = 0;
    int m_nBoxHeight = 0;
    int m_nSelCount = 0;
    int m_nDragTable = -1;
    int m_nDragColumn = -1;
    BYTE m_bClickPending = 0;
    CFont* m_hFont = nullptr;
    std::function<CFont*()> paneFont_;
    std::function<void()> stopScrollTimer_;
    std::unique_ptr<CDC> measure_;
    // Wheel deltas not yet turned into notches.
    int wheelDelta_ = 0;
};

}  // namespace designer
