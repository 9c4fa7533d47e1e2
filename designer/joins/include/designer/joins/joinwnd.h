#pragma once
// The join diagram: child 1012 of the control's window in view style 0. Each
// table of the current command is a movable, sizable box listing its
// columns; lines join the joined columns. Box i always shows command table i.
// Everything here runs without a display: the boxes and their column lists
// are child windows painting themselves, and the diagram reads and changes
// the control's command through the command model.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/commandinfo.h"
#include "core/tableinfo.h"
#include "designer/commands/records.h"
#include "designer/dragdrop/targets.h"
#include "ui/wnd.h"

class CImageList;

namespace designer {

class CVantorCtrl;
class CTableWnd;
class CJoinWnd;
class CJoinTableWnd;

namespace panes {
class CCommandTreeCtrl;
}

// Metrics of the boxes' own frame and caption (their windows paint both).
inline constexpr int kJoinFrame = 4;        // sizing frame, each side
inline constexpr int kJoinCaption = 16;     // small caption band
inline constexpr int kJoinMenuHeight = 19;  // one column row when first sized
inline constexpr int kJoinSizeGrid = 20;    // sized edges snap down to this
inline constexpr int kJoinMinListRow = 16;  // a row is never lower than an image
inline constexpr int kJoinImageSize = 16;

// The owning array of boxes: array position = table index.
using CJoinTableArray = std::vector<std::unique_ptr<CJoinTableWnd>>;

// One row of a column list.
struct ColumnRow {
    std::string text;
    int image = 0;
    bool selected = false;
};

// The column list of a box: one owner-drawn row per column, several rows
// selectable, scrolled a row at a time.
class CColumnListBox final : public CWnd {
  public:
    static constexpr UINT kChildId = 1000;
    explicit CColumnListBox(CVantorCtrl* ctrl) : ctrl_(ctrl) {}

    void SetImageList(const CImageList* images) { images_ = images; }
    int AddColumn(const std::string& text, int image);
    void ResetContent();
    int GetCount() const { return static_cast<int>(rows_.size()); }
    const ColumnRow& Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    int RowHeight() const;
    int GetTopIndex() const { return top_; }
    // Scrolls so that row is the first one shown (within the rows).
    void SetTopIndex(int row);
    // -1 above the view (y the list top), 1 below or cut (y its bottom), 0
    // shown (y the row's middle); y in the list's client coordinates.
    int GetAnchorY(int row, int* y) const;
    BOOL IsRowSelected(int row) const;
    void SetSel(int row, bool select);
    void SelectOnly(int row);
    std::vector<int> GetSelItems() const;
    // The row under a client point; -1 below the rows.
    int RowAt(CPoint point) const;
    // Owner, table and column name of the command column in that row.
    void GetColumnNames(int row, std::string& owner, std::string& table, std::string& column) const;
    // Takes drops of a column to join through the host, until destroyed.
    void EnableDrops(dragdrop::DropHost& host);
    dragdrop::CColumnListDropTarget* DropTarget() const { return dropTarget_.get(); }
    void OnDestroy() override;

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnSize(UINT type, int cx, int cy) override;

  private:
    CJoinTableWnd* Box() const;
    int VisibleRows() const;
    void UpdateScrollBar();

    CVantorCtrl* ctrl_;
    const CImageList* images_ = nullptr;
    std::vector<ColumnRow> rows_;
    mutable CFont* measuredFont_ = nullptr;
    mutable int rowHeight_ = 0;
    int top_ = 0;
    int anchor_ = -1;
    // A press on a selected row that may still become a plain click.
    bool clickPending_ = false;
    // The rows as the drop target asks them.
    class DropRows final : public dragdrop::ColumnListRows {
      public:
        explicit DropRows(CColumnListBox& list) : list_(list) {}
        int RowAt(CPoint point) override { return list_.RowAt(point); }
        void GetColumnNames(int row, std::string& owner, std::string& table,
                            std::string& column) override {
            list_.GetColumnNames(row, owner, table, column);
        }
        int TableIndex() override;

      private:
        CColumnListBox& list_;
    };
    DropRows dropRows_{*this};
    std::unique_ptr<dragdrop::CColumnListDropTarget> dropTarget_;
    CPoint pressAt_;
    int pressRow_ = -1;
};

// One table of the command in the diagram.
class CJoinTableWnd final : public CWnd {
  public:
    // Commands of the box's menus (menu 221).
    static constexpr UINT kCmdAddSelected = 32866;
    static constexpr UINT kCmdAddAll = 32867;
    static constexpr UINT kCmdFindColumn = 32893;
    static constexpr UINT kCmdRefreshTable = 32798;
    static constexpr UINT kCmdDelete = 32875;

    explicit CJoinTableWnd(CVantorCtrl* ctrl);
    ~CJoinTableWnd() override;

    BOOL Create(const RECT& rect, CWnd* parent, UINT id);
    void SetTable(int index, ITableInfo* table);
    int GetTableIndex() const { return index_; }
    void SetTableIndex(int index) { index_ = index; }
    void SetInTree(BOOL inTree);
    BOOL InTree() const { return inTree_; }
    const std::string& OwnerName() const { return owner_; }
    const std::string& DisplayName() const { return display_; }
    const std::vector<std::string>& ColumnTexts() const { return texts_; }
    CColumnListBox& List() { return list_; }
    const CColumnListBox& List() const { return list_; }

    // The window rectangle in the diagram's client coordinates.
    CRect Rect() const;
    // The anchors of a column row in the diagram's client coordinates.
    void GetColumnAnchors(int row, POINT* left, POINT* right) const;
    void CalcFitSize(SIZE* size, int maxHeight) const;
    void SelectColumn(int row);
    BOOL HasSelectedColumns() const;
    BOOL AddColumnToSettingWindow(int row);
    // The part of the box the list fills, in the box's coordinates.
    CRect ListRect() const;

    // -- what the column list tells its box --
    void ColumnListScrolled(bool final);
    void ColumnListBeginDrag(const std::vector<int>& rows);
    void ColumnListDblClk();

    // -- moving and sizing with the mouse: the caption moves, the frame
    // sizes. Sizing gives the proposed screen rectangle its right and bottom
    // edges rounded down to 20. --
    static void SnapSizing(RECT* screen);
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;

    int OnCreate(CREATESTRUCT* cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return FALSE; }
    BOOL OnCmdMsg(UINT id) override;

    // Reloads the table's columns from the database (32798).
    void RefreshTable();

  private:
    CJoinWnd* Diagram() const;
    void Notify(bool final);
    // What a box point is over: the caption, a frame edge (HTLEFT ...), or
    // the list.
    UINT HitFrame(CPoint point) const;

    CVantorCtrl* ctrl_;
    CColumnListBox list_;
    int index_ = -1;
    std::string owner_;
    std::string display_;
    std::vector<std::string> texts_;
    BOOL inTree_ = TRUE;
    CFont* font_ = nullptr;
    // Mouse tracking: the part pressed, the screen point and rectangle at
    // the press.
    UINT tracking_ = 0;
    CPoint trackFrom_;
    CRect trackRect_;
};

// The lines of the joins between the boxes, read from the command each time.
class CJoinData {
  public:
    explicit CJoinData(const CJoinTableArray* boxes) : boxes_(boxes) {}
    void SetCommand(ICommandInfo* command) { command_ = ComPtr<ICommandInfo>(command); }

    struct Line {
        CPoint a;
        int sideA = 0;  // 0 left, 1 right
        CPoint b;
        int sideB = 0;
    };
    // Anchors of the line between two columns; FALSE when a box is missing.
    BOOL GetLinePoints(Line* line, int t1, int c1, int t2, int c2) const;
    // The polyline A, A', B', B.
    static std::vector<CPoint> Polyline(const Line& line);

    void Draw(CDC* dc) const;
    BOOL HitTest(int* joinNo, int* entry, short* outer, int x, int y) const;
    BOOL OnSetCursor(CWnd* wnd) const;
    void InvalidateTableLines(CWnd* wnd, int table) const;
    void InvalidateAll(CWnd* wnd) const;
    // The rectangles invalidating one line covers.
    static std::vector<CRect> LineAreas(const Line& line);
    // The points the walk from a to b visits: a in, b out.
    static std::vector<CPoint> Walk(CPoint a, CPoint b);
    // Whether a segment passes within the hit square of a point.
    static bool Passes(CPoint a, CPoint b, CPoint p);

  private:
    const CJoinTableWnd* BoxOf(int table) const;
    void DrawLine(CDC* dc, const Line& line, int kind) const;
    template <class F>
    void ForEachPair(F&& f) const;
    template <class F>
    void ForEachOuter(F&& f) const;

    ComPtr<ICommandInfo> command_;
    const CJoinTableArray* boxes_;
};

class CJoinWnd final : public CWnd {
  public:
    static constexpr UINT kChildId = 1012;
    static constexpr int kMargin = 20;
    static constexpr int kBoxWidth = 100;
    static constexpr int kBoxHeight = 200;
    static constexpr int kLineScroll = 20;
    static constexpr int kPageScroll = 200;
    static constexpr int kNewRowRoom = 120;
    static constexpr UINT kFirstBoxId = 1000;
    // The menu (221) and the commands of the diagram.
    static constexpr UINT kMenuId = 221;
    static constexpr UINT kCmdEditJoin = 32860;
    static constexpr UINT kCmdCancelJoin = 32788;
    static constexpr UINT kCmdArrange = 32865;
    static constexpr UINT kCmdJoinInfo = 32878;
    static constexpr UINT kCmdSavePositions = 32884;
    static constexpr UINT kCmdReloadTables = 32895;

    explicit CJoinWnd(CVantorCtrl* ctrl);
    ~CJoinWnd() override;

    BOOL Create(CWnd* parent, UINT id);
    void SetImageList(const CImageList* images) { images_ = images; }
    const CImageList* GetImageList() const { return images_; }
    void SetCommandTree(panes::CCommandTreeCtrl* tree) { tree_ = tree; }
    // The table window takes every table into the command first.
    void SetTableWindow(CTableWnd* tables) { tables_ = tables; }
    // Stops the setting window's drag-scroll timer after a column drag.
    void SetStopScrollTimer(std::function<void()> stop) { stopScrollTimer_ = std::move(stop); }

    void ShowCommand(ICommandInfo* command);
    int AddTable(const CPoint* point, const TableDragRecord* record, BOOL fromDatabase);
    BOOL AddJoin(int t1, int c1, int t2, int c2, int kind);
    short GetColumnDataType(const std::string& owner, const std::string& table,
                            const std::string& column) const;
    void ArrangeTables();
    void SaveTablePositions();
    void RemoveAllTables();
    BOOL HasSelectedColumns() const;
    BOOL AddSelectedColumns();
    BOOL AddColumnsToSettingWindow(int table, const std::vector<int>& rows);
    BOOL StartColumnDrag(int table, const std::vector<int>& rows);
    BOOL DeleteTable(int index);
    void ClearColumnSelection(int keep);
    void EditJoin();
    void CancelJoin();
    void InvalidateJoins() { data_.InvalidateAll(this); }

    // A box moved, was sized or scrolled its list (final: the change is
    // complete).
    void JoinTableChanged(int index, bool final);

    // -- geometry --
    CPoint GetNextTablePosition() const;
    // A box's logical rectangle: its client rectangle plus the scroll
    // positions.
    CRect GetTableRect(int index) const;
    CSize GetContentExtent() const;
    void UpdateScrollRanges();
    int HorzPos() const { return pos_[0]; }
    int VertPos() const { return pos_[1]; }
    const CJoinTableArray& Boxes() const { return boxes_; }
    const CJoinData& Data() const { return data_; }
    // The line hit last: join number, entry, outer flag.
    struct HitLine {
        int joinNo = -1;
        int entry = -1;
        short outer = 0;
    };
    const HitLine& LastHit() const { return hit_; }

    int OnCreate(CREATESTRUCT* cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnContextMenu(CWnd* wnd, CPoint point) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    BOOL OnCmdMsg(UINT id) override;

  private:
    ComPtr<ICommandInfo> Command() const { return command_; }
    void AddCommandTableBox(int index);
    void AddTableBox(int index, CPoint point);
    std::unique_ptr<CJoinTableWnd> MakeBox(const CRect& rect);

  public:
    // The host the boxes' column lists take drops through; none: no drops.
    void SetDropHost(dragdrop::DropHost* host) { dropHost_ = host; }
    dragdrop::DropHost* GetDropHost() const { return dropHost_; }

  private:
    bool HasBox(int index) const;
    void DeleteBoxes();
    // A scroll request on bar 0 (horizontal) or 1 (vertical).
    void Scroll(int bar, UINT code);
    void ScrollBy(int bar, int delta);
    // Records the line under a client point; false beside the lines.
    bool HitLineAt(CPoint point);

    CVantorCtrl* ctrl_;
    dragdrop::DropHost* dropHost_ = nullptr;
    ComPtr<ICommandInfo> command_;
    CJoinTableArray boxes_;
    // Boxes taken out by a deletion, whose windows are going away.
    CJoinTableArray retired_;
    CJoinData data_{&boxes_};
    UINT nextId_ = kFirstBoxId;
    const CImageList* images_ = nullptr;
    panes::CCommandTreeCtrl* tree_ = nullptr;
    CTableWnd* tables_ = nullptr;
    std::function<void()> stopScrollTimer_;
    HitLine hit_;
    bool suppressed_ = false;
    bool arranging_ = false;
    int pos_[2] = {0, 0};
    int wheelDelta_ = 0;
};

}  // namespace designer
