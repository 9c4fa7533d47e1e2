// A table box of the join diagram and its column list: the caption and frame
// it paints itself, moving by the caption and sizing by the frame, the rows
// with their images and selection, the anchors of the join lines, and the
// box's menu commands.
#include <algorithm>

#include "core/columninfo.h"
#include "core/ownerinfo.h"
#include "designer/joins/dialogs.h"
#include "designer/joins/joinwnd.h"
#include "designer/joins/strings.h"
#include "designer/routines.h"
#include "designer/vantorctrl.h"
#include "ui/gdi.h"
#include "ui/imagelist.h"
#include "ui/menu.h"
#include "ui/system.h"

namespace designer {

namespace {

// The parts of a box a point can be over (the system's hit-test codes).
constexpr UINT kHitCaption = 2;
// None of these codes is 0, so tracking_ can use 0 to mean that no move or size is in progress.
constexpr UINT kHitLeft = 10;
constexpr UINT kHitRight = 11;
constexpr UINT kHitTop = 12;
constexpr UINT kHitTopLeft = 13;
constexpr UINT kHitTopRight = 14;
constexpr UINT kHitBottom = 15;
constexpr UINT kHitBottomLeft = 16;
constexpr UINT kHitBottomRight = 17;
// A press that moves less than this in both directions is a click.
constexpr int kClickSlop = 10;
// The smallest box: the frame and the caption.
constexpr int kMinBoxWidth = 2 * kJoinFrame + 20;
constexpr int kMinBoxHeight = 2 * kJoinFrame + kJoinCaption;

// Falls back to SYSTEM_FONT when the DEFAULT_GUI_FONT stock lookup yields null. Every paint and
// measure in this file that finds no font of its own uses this.
CFont* GuiFont() {
    if (auto* font = static_cast<CFont*>(ui::GetStockObject(DEFAULT_GUI_FONT))) return font;
    return static_cast<CFont*>(ui::GetStockObject(SYSTEM_FONT));
}

// Rounds down to the sizing grid, also left of 0.
int SnapDown(int v) {
    // The % operator truncates toward zero, so a negative v gives a negative remainder that needs
    // one more grid step. With a grid of 8: 13 gives r 5 and returns 8; -13 gives r -5 and returns
    // -13 + 5 - 8 = -16.
    const int r = v % kJoinSizeGrid;
    return r < 0 ? v - r - kJoinSizeGrid : v - r;
}

// Yields an empty pointer when there is no control or command, when the index is negative, or when
// the object for that index has no ITableInfo. The index is narrowed to SHORT for the command's
// lookup.
ComPtr<ITableInfo> BoxTable(CVantorCtrl* ctrl, int index) {
    ComPtr<ITableInfo> table;
    ComPtr<ICommandInfo> command = ctrl ? ctrl->GetCommandInfoPtr() : ComPtr<ICommandInfo>();
    if (!command || index < 0) return table;
    ComPtr<IDispatch> made;
    command->GetTableFromIndex(static_cast<SHORT>(index), made.put());
    if (made) made->QueryInterface(ITableInfo::kIid, table.put_void());
    return table;
}

}  // namespace

// -- CColumnListBox --

CJoinTableWnd* CColumnListBox::Box() const {
    // Null while the list's parent is not a table box, so every caller checks the result.
    return dynamic_cast<CJoinTableWnd*>(GetParent());
}

// Rows start unselected. The returned index is the new row's position, which SetTable keeps equal
// to the column index.
int CColumnListBox::AddColumn(const std::string& text, int image) {
    rows_.push_back({text, image, false});
    UpdateScrollBar();
    return static_cast<int>(rows_.size()) - 1;
}

void CColumnListBox::ResetContent() {
    rows_.clear();
    top_ = 0;
    // Clearing the anchor means a shift-press after a reload has no range start and falls through
    // to the Ctrl or plain branch.
    anchor_ = -1;
    UpdateScrollBar();
    if (GetSafeHwnd()) Invalidate();
}

int CColumnListBox::RowHeight() const {
    // Measured once per font: every line's anchor asks for it.
    CFont* font = const_cast<CColumnListBox*>(this)->GetFont();
    if (!font) font = GuiFont();
    // The cache is keyed by the font pointer, so after SetFont with a different font the next call
    // measures again.
    if (font == measuredFont_ && rowHeight_ > 0) return rowHeight_;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    measuredFont_ = font;
    // The row is a quarter taller than the font, and never shorter than the minimum. Example:
    // tmHeight 16, with a minimum at or below 16, gives 16 * 5 / 4 = 20 by integer division.
    rowHeight_ = std::max<int>(tm.tmHeight, kJoinMinListRow) * 5 / 4;
    return rowHeight_;
}

int CColumnListBox::VisibleRows() const {
    if (!GetSafeHwnd()) return 0;
    CRect client;
    GetClientRect(&client);
    // Only whole rows count, and the result is at least 1. Example: a client 50 high with 20-pixel
    // rows gives 2.
    return std::max(client.Height() / RowHeight(), 1);
}

void CColumnListBox::UpdateScrollBar() {
    if (!GetSafeHwnd()) return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // nMax is the last row index and nPage is the number of whole visible rows, so the thumb spans
    // the shown part. With no rows the range is 0 to 0.
    info.nMax = std::max(GetCount() - 1, 0);
    info.nPage = static_cast<UINT>(VisibleRows());
    info.nPos = top_;
    SetScrollInfo(SB_VERT, &info, TRUE);
}

void CColumnListBox::SetTopIndex(int row) {
    // last is the top row that puts the final row at the bottom. Example: 10 rows with 4 visible
    // allows tops 0 to 6. SB_BOTTOM relies on this clamp by passing the row count.
    const int last = std::max(GetCount() - VisibleRows(), 0);
    const int top = std::clamp(row, 0, last);
    // An unchanged top skips both the scroll-bar update and the repaint.
    if (top == top_) return;
    top_ = top;
    UpdateScrollBar();
    if (GetSafeHwnd()) Invalidate();
}

// Returns -1 for a row scrolled off the top (y is 0, the list's top edge). Returns 1 for a row
// below the list or cut by its bottom (y is the client height). Returns 0 for a fully shown row,
// with y at its middle. Example: height 20, top_ 2, row 5 gives top 60 and y 70 when the client is
// at least 80 high.
int CColumnListBox::GetAnchorY(int row, int* y) const {
    const int h = RowHeight();
    CRect client;
    if (GetSafeHwnd()) GetClientRect(&client);
    if (row < top_) {
        *y = 0;
        return -1;
    }
    const int top = (row - top_) * h;
    if (top + h > client.Height()) {
        *y = client.Height();
        return 1;
    }
    *y = top + h / 2;
    return 0;
}

BOOL CColumnListBox::IsRowSelected(int row) const {
    // Out-of-range rows, negative included, report FALSE instead of indexing rows_.
    return row >= 0 && row < GetCount() && rows_[static_cast<std::size_t>(row)].selected ? TRUE
                                                                                         : FALSE;
}

void CColumnListBox::SetSel(int row, bool select) {
    // A negative row applies the state to every row. An index past the end changes nothing, but
    // the list still repaints.
    if (row < 0) {
        for (ColumnRow& r : rows_) r.selected = select;
    } else if (row < GetCount()) {
        rows_[static_cast<std::size_t>(row)].selected = select;
    }
    if (GetSafeHwnd()) Invalidate();
}

void CColumnListBox::SelectOnly(int row) {
    for (ColumnRow& r : rows_) r.selected = false;
    SetSel(row, true);
    // The chosen row also becomes the start of the next shift-press range.
    anchor_ = row;
}

// Indexes come out in ascending row order.
std::vector<int> CColumnListBox::GetSelItems() const {
    std::vector<int> out;
    for (int i = 0; i < GetCount(); ++i) {
        if (rows_[static_cast<std::size_t>(i)].selected) out.push_back(i);
    }
    return out;
}

int CColumnListBox::RowAt(CPoint point) const {
    if (point.y < 0) return -1;
    // Only the y coordinate matters. Example: height 20, top_ 3, y 45 gives row 3 + 2 = 5. A point
    // below the last row gives -1.
    const int row = top_ + point.y / RowHeight();
    return row < GetCount() ? row : -1;
}

void CColumnListBox::GetColumnNames(int row, std::string& owner, std::string& table,
                                    std::string& column) const {
    CJoinTableWnd* box = Box();
    // Names come from the control's command model for this box's table, not from the list's own
    // row text. On any failed lookup the three out strings are left as they were.
    ComPtr<ITableInfo> info = BoxTable(ctrl_, box ? box->GetTableIndex() : -1);
    if (!info) return;
    ComPtr<IDispatch> made;
    info->GetColumnIndex(row, made.put());
    ComPtr<IColumnInfo> c;
    if (made) made->QueryInterface(IColumnInfo::kIid, c.put_void());
    if (!c) return;
    BSTR o, t, n;
    c->get_OwnerName(&o);
    c->get_TableName(&t);
    c->get_ColumnName(&n);
    owner = o.str();
    table = t.str();
    column = n.str();
}

void CColumnListBox::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CFont* font = GetFont();
    CFont* old = dc.SelectObject(font ? font : GuiFont());
    dc.SetBkMode(TRANSPARENT);
    const int h = RowHeight();
    // o centres the image in the row, and the same offset is used as its left margin. Example: row
    // 20, image 16 gives 2.
    const int o = (h - kJoinImageSize) / 2;
    int y = 0;
    // Painting starts at top_ and stops once y passes the bottom, so the last row drawn may be cut
    // off.
    for (int row = top_; row < GetCount() && y < client.bottom; ++row, y += h) {
        const ColumnRow& r = rows_[static_cast<std::size_t>(row)];
        CRect rect(0, y, client.right, y + h);
        dc.FillSolidRect(&rect, GetSysColor(r.selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        dc.SetTextColor(GetSysColor(r.selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        if (images_)
            images_->Draw(&dc, r.image, CPoint(rect.left + o, rect.top + o), ILD_TRANSPARENT);
        CRect text = rect;
        // The text box grows 2 on each side and 1 above and below, then starts just past the
        // image.
        text.InflateRect(2, 1);
        text.left += o + kJoinImageSize;
        dc.DrawText(r.text, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }
    // The row loop only fills row rectangles, so the strip below the last row gets the window
    // colour here.
    if (y < client.bottom) {
        CRect rest(0, y, client.right, client.bottom);
        dc.FillSolidRect(&rest, GetSysColor(COLOR_WINDOW));
    }
    dc.SelectObject(old);
}

void CColumnListBox::OnLButtonDown(UINT flags, CPoint point) {
    const int row = RowAt(point);
    clickPending_ = false;
    if (row < 0) return;
    const bool ctrl = (flags & MK_CONTROL) != 0;
    const bool shift = (flags & MK_SHIFT) != 0;
    // A press on an unselected row changes the selection at once. A press on a selected row keeps
    // the whole selection so it can be dragged, and the click is resolved after the drag call
    // returns.
    if (!IsRowSelected(row)) {
        // The list's own selection rules for a press on an unselected row.
        if (shift && anchor_ >= 0) {
            if (!ctrl) SetSel(-1, false);
            // Rows from the anchor to the pressed row are selected inclusively, and the anchor
            // stays put. Example: anchor 2 and row 5 select 2 through 5. With Ctrl held, the
            // earlier selection is kept as well.
            for (int i = std::min(anchor_, row); i <= std::max(anchor_, row); ++i) SetSel(i, true);
        } else if (ctrl) {
            SetSel(row, true);
            anchor_ = row;
        } else {
            SelectOnly(row);
        }
    } else {
        clickPending_ = !ctrl && !shift;
        pressAt_ = point;
        pressRow_ = row;
    }
    // This is called for every press on a row, with the selection as it now stands.
    if (CJoinTableWnd* box = Box()) box->ColumnListBeginDrag(GetSelItems());
    // A plain click on a selected row that did not become a drag leaves
    // only that row selected.
    if (clickPending_) {
        CPoint now;
        // The pointer is read after ColumnListBeginDrag returns, so the test measures where the
        // pointer is at that moment. Example: press at (10, 30) and pointer now at (15, 35) differ
        // by 5 and 5, which is under the slop, so it counts as a click.
        GetCursorPos(&now);
        ScreenToClient(&now);
        if (std::abs(now.x - pressAt_.x) < kClickSlop &&
            std::abs(now.y - pressAt_.y) < kClickSlop) {
            SelectOnly(pressRow_);
        }
        clickPending_ = false;
    }
}

// Clicks and drags are both settled inside OnLButtonDown, so a release has nothing left to do.
void CColumnListBox::OnLButtonUp(UINT, CPoint) {}

void CColumnListBox::OnLButtonDblClk(UINT, CPoint) {
    if (CJoinTableWnd* box = Box()) box->ColumnListDblClk();
}

void CColumnListBox::OnRButtonDown(UINT flags, CPoint point) {
    // Ctrl without Shift adds the pressed row to the selection. Any other right-press replaces the
    // selection, and a press below the rows just clears it.
    const bool ctrlOnly = (flags & MK_CONTROL) && !(flags & MK_SHIFT);
    if (!ctrlOnly) SetSel(-1, false);
    const int row = RowAt(point);
    if (row >= 0) {
        SetSel(row, true);
        anchor_ = row;
    }
}

void CColumnListBox::OnVScroll(UINT code, UINT pos, CScrollBar*) {
    // The new top may fall outside the valid range; SetTopIndex clamps it. SB_ENDSCROLL and other
    // codes leave the top unchanged.
    int top = top_;
    switch (code) {
        case SB_LINEUP:
            --top;
            break;
        case SB_LINEDOWN:
            ++top;
            break;
        case SB_PAGEUP:
            top -= VisibleRows();
            break;
        case SB_PAGEDOWN:
            top += VisibleRows();
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            top = static_cast<int>(pos);
            break;
        case SB_TOP:
            top = 0;
            break;
        case SB_BOTTOM:
            top = GetCount();
            break;
        default:
            break;
    }
    // The box is told before the move (final only for SB_ENDSCROLL) and again after it with final
    // set. This follows the same before-and-after pattern as a caption drag, so join lines are
    // redrawn from their old place to their new one.
    if (CJoinTableWnd* box = Box()) box->ColumnListScrolled(code == SB_ENDSCROLL);
    SetTopIndex(top);
    if (CJoinTableWnd* box = Box()) box->ColumnListScrolled(true);
}

BOOL CColumnListBox::OnMouseWheel(UINT, short delta, CPoint) {
    // Each wheel message scrolls exactly one line, whatever the size of delta. A negative delta,
    // toward the user, scrolls down.
    OnVScroll(delta < 0 ? SB_LINEDOWN : SB_LINEUP, 0, nullptr);
    return TRUE;
}

void CColumnListBox::OnSize(UINT, int, int) {
    // A resize changes how many rows fit, so the top is clamped again. Example: 10 rows, top 6,
    // and room for 6 rows gives top 4. The extra UpdateScrollBar refreshes the page size even when
    // the top is unchanged.
    SetTopIndex(top_);
    UpdateScrollBar();
}

void CColumnListBox::EnableDrops(dragdrop::DropHost& host) {
    // The target is handed dropRows_, whose TableIndex asks the box each time, so drops follow
    // whichever table the box shows when the drop happens.
    dropTarget_ = std::make_unique<dragdrop::CColumnListDropTarget>(host, dropRows_);
    dropTarget_->Register(this);
}

void CColumnListBox::OnDestroy() {
    // The drop registration is revoked while the window handle still exists, before the base class
    // destroys it.
    if (dropTarget_) {
        dropTarget_->Revoke();
        dropTarget_.reset();
    }
    CWnd::OnDestroy();
}

int CColumnListBox::DropRows::TableIndex() {
    CJoinTableWnd* box = list_.Box();
    return box ? box->GetTableIndex() : -1;
}

// -- CJoinTableWnd --

CJoinTableWnd::CJoinTableWnd(CVantorCtrl* ctrl) : ctrl_(ctrl), list_(ctrl) {
    // Each box makes sure the menu and cursor are registered; after the first box this costs only
    // the once-flag check.
    RegisterJoinResources();
}

CJoinTableWnd::~CJoinTableWnd() {
    if (GetSafeHwnd()) DestroyWindow();
}

CJoinWnd* CJoinTableWnd::Diagram() const {
    return dynamic_cast<CJoinWnd*>(GetParent());
}

BOOL CJoinTableWnd::Create(const RECT& rect, CWnd* parent, UINT id) {
    // The box starts hidden. Clipping siblings keeps overlapping boxes from painting over each
    // other, and clipping children keeps the frame paint off the list.
    return CWnd::Create(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, parent, id);
}

CRect CJoinTableWnd::ListRect() const {
    CRect r;
    if (GetSafeHwnd()) GetClientRect(&r);
    // The list sits inside the frame, below the caption. The max calls stop the right edge from
    // passing the left and the bottom from rising above the top, so a tiny box gets an empty list
    // rather than an inverted one.
    return CRect(kJoinFrame, kJoinFrame + kJoinCaption, std::max(r.right - kJoinFrame, kJoinFrame),
                 std::max(r.bottom - kJoinFrame, kJoinFrame + kJoinCaption));
}

int CJoinTableWnd::OnCreate(CREATESTRUCT*) {
    font_ = GuiFont();
    if (!list_.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, ListRect(), this,
                      CColumnListBox::kChildId)) {
        // Returning -1 aborts the box's creation when its list cannot be made.
        return -1;
    }
    list_.SetFont(font_, FALSE);
    // The image list and drop support come only from a parent diagram; a box under any other
    // parent gets neither.
    if (CJoinWnd* diagram = Diagram()) {
        list_.SetImageList(diagram->GetImageList());
        if (dragdrop::DropHost* host = diagram->GetDropHost()) list_.EnableDrops(*host);
    }
    return 0;
}

void CJoinTableWnd::SetTable(int index, ITableInfo* table) {
    index_ = index;
    texts_.clear();
    list_.ResetContent();
    // The index and rows are cleared even for a null table, which leaves an empty box. owner_ and
    // display_ keep their earlier values.
    if (!table) return;
    BSTR owner, display;
    table->get_OwnerName(&owner);
    // The same switch picks the caption and every column's text: explanations when the control
    // maps names, physical names otherwise.
    if (ctrl_ && ctrl_->UseTableNameMap()) {
        table->get_Explanation(&display);
    } else {
        table->get_TableName(&display);
    }
    owner_ = owner.str();
    display_ = display.str();
    LONG n = 0;
    table->GetColumnNum(&n);
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IDispatch> made;
        table->GetColumnIndex(i, made.put());
        ComPtr<IColumnInfo> column;
        if (made) made->QueryInterface(IColumnInfo::kIid, column.put_void());
        BSTR text;
        DATA_TYPE type = TYPE_UNKNOWN;
        // A column that cannot be obtained still gets a row, using TYPE_UNKNOWN and the default
        // text. This keeps row i equal to column index i, which GetColumnNames and the drag, add
        // and find commands rely on.
        if (column) {
            if (ctrl_ && ctrl_->UseTableNameMap()) {
                column->get_Explanation(&text);
            } else {
                column->get_ColumnName(&text);
            }
            column->get_DataType(&type);
        }
        list_.AddColumn(text.str(), GetColumnImageIndex(static_cast<int>(type), FALSE));
        // texts_ stays parallel to the list rows; CalcFitSize and the find dialog read it.
        texts_.push_back(text.str());
    }
}

void CJoinTableWnd::SetInTree(BOOL inTree) {
    if (inTree_ == inTree) return;
    inTree_ = inTree;
    if (GetSafeHwnd()) Invalidate(FALSE);
}

CRect CJoinTableWnd::Rect() const {
    CRect r;
    // The result is in the parent diagram's client coordinates. Without a window it is an empty
    // rectangle.
    if (!GetSafeHwnd()) return r;
    GetWindowRect(&r);
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&r);
    return r;
}

void CJoinTableWnd::GetColumnAnchors(int row, POINT* left, POINT* right) const {
    if (!list_.GetSafeHwnd()) return;
    int y = 0;
    // The y value is taken from list coordinates through the screen into the diagram's. The x
    // values are the box's outer edges, so a line meets the left or right side, pinned to the
    // list's top or bottom edge when its row is scrolled out of view. Without a list window the
    // outputs are not touched.
    list_.GetAnchorY(row, &y);
    POINT p{0, y};
    list_.ClientToScreen(&p);
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&p);
    const CRect r = Rect();
    *left = CPoint(r.left, p.y);
    *right = CPoint(r.right, p.y);
}

void CJoinTableWnd::CalcFitSize(SIZE* size, int maxHeight) const {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(font_ ? font_ : GuiFont());
    // Width is the widest of the caption, measured in the box font, and the column texts, measured
    // in the list font, plus the two frame widths. Only text widths count.
    int width = dc.GetTextExtent(display_).cx;
    CFont* listFont = const_cast<CColumnListBox&>(list_).GetFont();
    dc.SelectObject(listFont ? listFont : GuiFont());
    for (const std::string& t : texts_)
        width = std::max(width, static_cast<int>(dc.GetTextExtent(t).cx));
    size->cx = width + 2 * kJoinFrame;
    // All rows plus caption and frames, capped at maxHeight. Example: 20-pixel rows and 5 columns
    // give 100 + caption + 2 frames.
    const int height = list_.RowHeight() * list_.GetCount() + kJoinCaption + 2 * kJoinFrame;
    size->cy = std::min(height, maxHeight);
}

void CJoinTableWnd::SelectColumn(int row) {
    // A negative row clears every selection. Otherwise the row is added without deselecting
    // others, and UpdateWindow paints it immediately.
    if (row < 0) {
        list_.SetSel(-1, false);
    } else {
        list_.SetSel(row, true);
    }
    if (GetSafeHwnd()) UpdateWindow();
}

BOOL CJoinTableWnd::HasSelectedColumns() const {
    return list_.GetSelItems().empty() ? FALSE : TRUE;
}

BOOL CJoinTableWnd::AddColumnToSettingWindow(int row) {
    CJoinWnd* diagram = Diagram();
    // This single-row form is the callback the find-column dialog calls for each add.
    return diagram ? diagram->AddColumnsToSettingWindow(index_, {row}) : FALSE;
}

void CJoinTableWnd::Notify(bool final) {
    // final is false for the position about to be left and true for the position just reached.
    if (CJoinWnd* diagram = Diagram()) diagram->JoinTableChanged(index_, final);
}

void CJoinTableWnd::ColumnListScrolled(bool final) {
    Notify(final);
}

void CJoinTableWnd::ColumnListBeginDrag(const std::vector<int>& rows) {
    // An empty selection starts no drag.
    if (rows.empty()) return;
    if (CJoinWnd* diagram = Diagram()) diagram->StartColumnDrag(index_, rows);
}

void CJoinTableWnd::ColumnListDblClk() {
    const std::vector<int> rows = list_.GetSelItems();
    if (rows.empty()) return;
    if (CJoinWnd* diagram = Diagram()) diagram->AddColumnsToSettingWindow(index_, rows);
}

void CJoinTableWnd::OnSize(UINT, int, int) {
    if (list_.GetSafeHwnd()) {
        const CRect r = ListRect();
        list_.MoveWindow(&r, TRUE);
    }
    // Fitting the list first means the anchors read during the diagram's update already reflect
    // the new size.
    Notify(true);
}

void CJoinTableWnd::OnPaint() {
    CPaintDC dc(this);
    CRect w;
    GetClientRect(&w);
    // Frame and list background, then the caption band in the table's
    // colour over the top frame and the caption.
    dc.FillSolidRect(&w, GetSysColor(COLOR_BTNFACE));
    // A box with no table yet (negative index) uses table 0's colour; without a control the band
    // is white.
    const COLORREF caption = ctrl_ ? ctrl_->GetTableColor(std::max(index_, 0)) : RGB(255, 255, 255);
    CRect band(0, 0, w.right, kJoinFrame + kJoinCaption);
    dc.FillSolidRect(&band, caption);
    CBrush black(RGB(0, 0, 0));
    dc.FrameRect(&w, &black);
    CFont* old = dc.SelectObject(font_ ? font_ : GuiFont());
    dc.SetBkMode(TRANSPARENT);
    CRect text(kJoinFrame, kJoinFrame, w.right - kJoinFrame, kJoinFrame + kJoinCaption);
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    if (!inTree_) {
        // Etched: a white copy 2 right and 1 down under the grey text.
        CRect shadow = text;
        shadow.OffsetRect(2, 1);
        dc.SetTextColor(RGB(255, 255, 255));
        dc.DrawText(display_, &shadow, format);
        dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    } else {
        dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    }
    dc.DrawText(display_, &text, format);
    dc.SelectObject(old);
    // WS_CLIPCHILDREN keeps the box's painting off the list, so the list is invalidated to repaint
    // along with the box.
    if (list_.GetSafeHwnd()) list_.Invalidate(FALSE);
}

UINT CJoinTableWnd::HitFrame(CPoint p) const {
    CRect w;
    GetClientRect(&w);
    const bool left = p.x < kJoinFrame;
    const bool right = p.x >= w.right - kJoinFrame;
    const bool top = p.y < kJoinFrame;
    const bool bottom = p.y >= w.bottom - kJoinFrame;
    // Corners are tested before single edges, so a point within the frame width of two edges gets
    // the diagonal code. Example with a frame of 4 and a width of 100: (2, 2) is top-left, (50, 2)
    // is top. The caption is only the band just below the top frame.
    if (top && left) return kHitTopLeft;
    if (top && right) return kHitTopRight;
    if (bottom && left) return kHitBottomLeft;
    if (bottom && right) return kHitBottomRight;
    if (left) return kHitLeft;
    if (right) return kHitRight;
    if (top) return kHitTop;
    if (bottom) return kHitBottom;
    if (p.y < kJoinFrame + kJoinCaption) return kHitCaption;
    // The list child covers the interior, so most HTCLIENT points reach the list window rather
    // than the box.
    return HTCLIENT;
}

void CJoinTableWnd::SnapSizing(RECT* screen) {
    // Only the right and bottom edges snap, and in screen coordinates because the tracked
    // rectangle comes from GetWindowRect. A caption move does not snap at all.
    screen->right = SnapDown(screen->right);
    screen->bottom = SnapDown(screen->bottom);
}

void CJoinTableWnd::OnLButtonDown(UINT, CPoint point) {
    const UINT part = HitFrame(point);
    // Presses on the interior start nothing; only the frame and caption move or size the box.
    if (part == HTCLIENT) return;
    tracking_ = part;
    trackFrom_ = point;
    ClientToScreen(&trackFrom_);
    GetWindowRect(&trackRect_);
    // Capturing the mouse keeps move and release messages coming while the pointer leaves the box.
    SetCapture();
}

void CJoinTableWnd::OnMouseMove(UINT, CPoint point) {
    if (!tracking_) return;
    ClientToScreen(&point);
    const int dx = point.x - trackFrom_.x;
    const int dy = point.y - trackFrom_.y;
    // Each move starts again from the rectangle at the press plus the total offset, so clamping
    // and snapping never pile up from move to move.
    CRect r = trackRect_;
    if (tracking_ == kHitCaption) {
        r.OffsetRect(dx, dy);
    } else {
        if (tracking_ == kHitLeft || tracking_ == kHitTopLeft || tracking_ == kHitBottomLeft) {
            // The left and top edges stop where the box would fall below its minimum size; the
            // right and bottom are only limited after snapping.
            r.left = std::min(r.left + dx, r.right - kMinBoxWidth);
        }
        if (tracking_ == kHitRight || tracking_ == kHitTopRight || tracking_ == kHitBottomRight) {
            r.right += dx;
        }
        if (tracking_ == kHitTop || tracking_ == kHitTopLeft || tracking_ == kHitTopRight) {
            r.top = std::min(r.top + dy, r.bottom - kMinBoxHeight);
        }
        if (tracking_ == kHitBottom || tracking_ == kHitBottomLeft ||
            tracking_ == kHitBottomRight) {
            r.bottom += dy;
        }
        SnapSizing(&r);
        // Snapping can pull the right or bottom edge back under the minimum. Example with a grid
        // of 8: right 203 snaps to 200, and if left + kMinBoxWidth is 202 it goes back to 202.
        r.right = std::max(r.right, r.left + kMinBoxWidth);
        r.bottom = std::max(r.bottom, r.top + kMinBoxHeight);
    }
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&r);
    // The lines where they were, then where they are now.
    Notify(false);
    MoveWindow(&r, TRUE);
    Notify(true);
}

void CJoinTableWnd::OnLButtonUp(UINT, CPoint) {
    if (!tracking_) return;
    tracking_ = 0;
    ReleaseCapture();
    // Releasing sends one last final notice at the resting position.
    Notify(true);
}

void CJoinTableWnd::OnLButtonDblClk(UINT, CPoint point) {
    // A caption double-click does the same as the Box menu's add-all command.
    if (HitFrame(point) == kHitCaption) OnCmdMsg(kCmdAddAll);
}

void CJoinTableWnd::OnRButtonDown(UINT, CPoint point) {
    if (HitFrame(point) == HTCLIENT) return;
    CMenu loaded;
    loaded.LoadMenu(ControlModule(), CJoinWnd::kMenuId);
    // Index 3 is the Box popup registered in RegisterJoinResources.
    CMenu* sub = loaded.GetSubMenu(3);
    if (!sub) return;
    ClientToScreen(&point);
    const UINT id = static_cast<UINT>(sub->TrackPopupMenu(
        TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, this));
    if (id) OnCmdMsg(id);
}

BOOL CJoinTableWnd::OnSetCursor(CWnd*, UINT, UINT) {
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(&p);
    UINT cursor = IDC_ARROW;
    // The caption and interior keep the arrow, and all four corners share the four-way cursor.
    // Returning TRUE keeps this cursor in place.
    switch (HitFrame(p)) {
        case kHitLeft:
        case kHitRight:
            cursor = IDC_SIZEWE;
            break;
        case kHitTop:
        case kHitBottom:
            cursor = IDC_SIZENS;
            break;
        case kHitTopLeft:
        case kHitTopRight:
        case kHitBottomLeft:
        case kHitBottomRight:
            cursor = IDC_SIZEALL;
            break;
        default:
            break;
    }
    ::SetCursor(LoadStandardCursor(cursor));
    return TRUE;
}

// Returns FALSE only for ids it does not handle.
BOOL CJoinTableWnd::OnCmdMsg(UINT id) {
    CJoinWnd* diagram = Diagram();
    switch (id) {
        case kCmdAddSelected: {
            const std::vector<int> rows = list_.GetSelItems();
            if (diagram && !rows.empty()) diagram->AddColumnsToSettingWindow(index_, rows);
            return TRUE;
        }
        case kCmdAddAll: {
            // This builds the rows 0 to n-1, so every column is added in list order.
            std::vector<int> rows(static_cast<std::size_t>(list_.GetCount()));
            for (int i = 0; i < list_.GetCount(); ++i) rows[static_cast<std::size_t>(i)] = i;
            if (diagram && !rows.empty()) diagram->AddColumnsToSettingWindow(index_, rows);
            return TRUE;
        }
        case kCmdFindColumn: {
            if (!ctrl_ || !ctrl_->neighbours().dialogs) return TRUE;
            // The dialog gets the column texts and a callback that adds one row at a time. It is
            // filtered before it is shown, so it opens with every column listed.
            CZoomTable dlg(texts_, [this](int row) { return AddColumnToSettingWindow(row); });
            dlg.Filter();
            DialogRequest request;
            request.templateId = kIddZoomTable;
            request.model = &dlg;
            ctrl_->neighbours().dialogs->DoModal(request);
            return TRUE;
        }
        case kCmdRefreshTable:
            RefreshTable();
            return TRUE;
        case kCmdDelete:
            // The box destroys its own window only when the diagram accepts the deletion.
            if (diagram && diagram->DeleteTable(index_)) DestroyWindow();
            return TRUE;
        default:
            return FALSE;
    }
}

void CJoinTableWnd::RefreshTable() {
    ComPtr<IVantorData> data;
    if (ctrl_) ctrl_->GetVantorDataPtr(&data);
    ComPtr<IOwnerInfo> owner;
    if (data) {
        ComPtr<IDispatch> made;
        // The owner is looked up by owner_. Without it the box only repaints with its old columns.
        data->GetOwner(BSTR(owner_), made.put());
        if (made) made->QueryInterface(IOwnerInfo::kIid, owner.put_void());
    }
    if (!owner) {
        if (GetSafeHwnd()) Invalidate();
        return;
    }
    // ctrl_ is non-null here, because owner can only be set when data came from ctrl_.
    ComPtr<ICommandInfo> command = ctrl_->GetCommandInfoPtr();
    ComPtr<ITableInfo> commandTable;
    BSTR orgName, tableName, explanation;
    if (command) {
        ComPtr<IDispatch> made;
        // The command's copy of the table is found by owner_ and the box's shown name, display_.
        command->GetTable(BSTR(owner_), BSTR(display_), made.put());
        if (made) made->QueryInterface(ITableInfo::kIid, commandTable.put_void());
    }
    if (commandTable) {
        commandTable->get_TableOrgName(&orgName);
        commandTable->get_TableName(&tableName);
        commandTable->get_Explanation(&explanation);
    }
    ComPtr<ITableInfo> dbTable;
    {
        ComPtr<IDispatch> made;
        // The database table is fetched by the command table's original name when that table
        // exists, and otherwise by display_.
        owner->GetTable(commandTable ? orgName : BSTR(display_), made.put());
        if (made) made->QueryInterface(ITableInfo::kIid, dbTable.put_void());
    }
    if (!dbTable) {
        if (GetSafeHwnd()) Invalidate();
        return;
    }
    LONG registered = 0;
    dbTable->get_CommandTable(&registered);
    // A registered command used as a table keeps its columns as they are.
    if (registered == 1) return;
    LONG ok = 0;
    dbTable->FreeColumnInfo(&ok);
    LONG n = 0;
    dbTable->GetColumnNum(&n);
    if (commandTable) {
        // The names read from the command table before the copy are written back after Duplicate,
        // so the command's table keeps its own name, explanation and original name.
        commandTable->Duplicate(dbTable.get(), &ok);
        commandTable->put_TableName(tableName);
        commandTable->put_Explanation(explanation);
        commandTable->put_TableOrgName(orgName);
        SetTable(index_, commandTable.get());
    } else {
        SetTable(index_, dbTable.get());
    }
    if (GetSafeHwnd()) Invalidate();
}

}  // namespace designer
