// The setting window's metrics, layout, hit testing, scrolling and painting.
#include <algorithm>
#include <cstdio>

#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "designer/setting/querywnd.h"
#include "designer/vantorctrl.h"
#include "ui/system.h"

namespace designer {

namespace {

// Ten Latin letters of mixed case: their average width is the character
// width.
constexpr std::string_view kWidthSample = "AbCdEfGhIj";
// Grid lines and the fill of a hidden item's name cell share one light grey; in PaintCell the
// setting row's text is blue when the setting's AndOr is nonzero and red when it is zero.
constexpr COLORREF kGridColour = RGB(192, 192, 192);
constexpr COLORREF kHiddenColour = RGB(192, 192, 192);
constexpr COLORREF kOrColour = RGB(0, 0, 255);
constexpr COLORREF kAndColour = RGB(255, 0, 0);
// Every fixed cell text is centred on one line, and DT_NOPREFIX keeps an ampersand in a name from
// turning into an underline.
constexpr UINT kCellText = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

// Titles of the fixed rows, indexed by row number in PaintTitles; rows past them get a numbered
// condition title.
const char* const kRowTitles[] = {"項目名", "列名", "設定"};

// Passes FALSE as the second argument, the same call CommandColumn makes for item indexes
// elsewhere; an empty pointer comes back when the command makes nothing or the object lacks
// IColumnInfo.
ComPtr<IColumnInfo> LayoutColumn(ICommandInfo* command, int item) {
    ComPtr<IDispatch> made;
    command->GetColumn(item, FALSE, made.put());
    ComPtr<IColumnInfo> column;
    if (made) made->QueryInterface(IColumnInfo::kIid, column.put_void());
    return column;
}

}  // namespace

// -- metrics --

void CQueryWnd::ApplyFont(CFont* font) {
    // The measuring DC is created once, compatible with the screen, and kept; each later font
    // change only selects into it.
    if (!measure_) {
        measure_ = std::make_unique<CDC>();
        measure_->CreateCompatibleDC(nullptr);
    }
    // A null font falls back to the stock GUI font, so every measurement has a font to use.
    measure_->SelectObject(font ? font : static_cast<CFont*>(ui::GetStockObject(DEFAULT_GUI_FONT)));
    TEXTMETRIC tm;
    measure_->GetTextMetrics(&tm);
    textHeight_ = tm.tmHeight + tm.tmExternalLeading;
    // Average width of the ten sample letters by integer division: an extent of 65 pixels gives a
    // charWidth_ of 6.
    charWidth_ = measure_->GetTextExtent(kWidthSample).cx / 10;
    // The title column fits ten average characters plus 4 pixels: with charWidth_ 6 it is 64
    // pixels, which is also the width of every empty position.
    titleWidth_ = 10 * charWidth_ + 4;
    // Four pixels of room above and below the text; the number row and every grid row share this
    // height.
    rowHeight_ = textHeight_ + 8;
}

// Sets only the ranges; OnSize and SetRowCount set the pages, and UpdateHorzScrollRange later
// replaces the horizontal maximum with PositionCount.
void CQueryWnd::SetScrollRanges() {
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    si.nMin = 0;
    si.nMax = itemCount_ - GetVisibleColumnCount() + 17;
    SetScrollInfo(SB_HORZ, &si);
    // Vertical positions run from 0 to rowCount_, one per row.
    si.nMax = rowCount_;
    SetScrollInfo(SB_VERT, &si);
}

int CQueryWnd::TextWidth(std::string_view text) {
    // Measures with font_ on first use, so widths can be asked for before OnCreate has run.
    if (!measure_) ApplyFont(font_);
    return measure_->GetTextExtent(text).cx;
}

// The number row appears only when the control reports DispColumnNo as nonzero; with no control it
// stays hidden.
bool CQueryWnd::ShowsColumnNumbers() const {
    LONG shown = FALSE;
    if (ctrl_) ctrl_->get_DispColumnNo(&shown);
    return shown != FALSE;
}

// Zero before the window exists, so the layout arithmetic also works on a window not yet created.
int CQueryWnd::HorzPos() const {
    return GetSafeHwnd() ? GetScrollPos(SB_HORZ) : 0;
}

int CQueryWnd::VertPos() const {
    return GetSafeHwnd() ? GetScrollPos(SB_VERT) : 0;
}

// Items plus kEmptyPositions trailing empty positions that stay drop targets, never more than
// itemLimit_.
int CQueryWnd::PositionCount() const {
    return std::min(itemCount_ + kEmptyPositions, itemLimit_);
}

// Painting and hit testing stop at kMaxPaintedRows even when rowCount_ is larger.
int CQueryWnd::PaintedRowCount() const {
    return std::min(rowCount_, kMaxPaintedRows);
}

// Trailing empty positions, out-of-range indexes and missing records all take the title width.
int CQueryWnd::GetItemWidth(int position) {
    if (position < 0 || position >= itemCount_ || position >= items_.GetSize() ||
        !items_[position]) {
        return titleWidth_;
    }
    // Starts from the width fixed when the item was added and only grows: the widest of the item
    // name, the setting text and each condition text, each padded by two average characters.
    int width = items_[position]->baseWidth;
    ComPtr<IColumnInfo> column = ColumnAt(position);
    if (!column) return width;
    auto fit = [&](const std::string& text) {
        width = std::max(width, TextWidth(text) + 2 * charWidth_);
    };
    BSTR item;
    column->get_ColumnItem(&item);
    fit(item.str());
    std::string text;
    GetSettingText(position, &text);
    fit(text);
    LONG conditions = 0;
    column->GetConditionNum(&conditions);
    // At most kMaxConditions condition texts are measured, the same cap UpdateRowCount puts on
    // condition rows.
    for (int k = 0; k < std::min<LONG>(conditions, kMaxConditions); ++k) {
        text.clear();
        GetConditionText(position, k, &text);
        fit(text);
    }
    return width;
}

int CQueryWnd::GetVisibleRowCount() {
    // Guards the division against a row height of zero or less.
    if (rowHeight_ <= 0) return 0;
    CRect client;
    GetClientRect(&client);
    int height = client.Height();
    if (ShowsColumnNumbers()) height -= rowHeight_;
    // A partly shown last row counts: 100 pixels below the number row with rows of 21 pixels give
    // (100 + 20) / 21 = 5.
    return height > 0 ? (height + rowHeight_ - 1) / rowHeight_ : 0;
}

int CQueryWnd::GetVisibleColumnCount() {
    CRect client;
    GetClientRect(&client);
    const int n = PositionCount();
    int count = 0;
    int x = titleWidth_;
    // Widths are added from the first visible position until the right edge is passed, so a partly
    // shown column counts; the walk may reach one position past PositionCount, which GetItemWidth
    // sizes as the title width.
    for (int i = HorzPos(); x < client.right && i <= n; ++i) {
        x += GetItemWidth(i);
        ++count;
    }
    return count;
}

void CQueryWnd::UpdateHorzScrollRange() {
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    si.nMin = 0;
    // Ending at PositionCount lets the trailing empty positions be scrolled to.
    si.nMax = PositionCount();
    SetScrollInfo(SB_HORZ, &si);
}

void CQueryWnd::UpdateVertScroll(BOOL) {
    SCROLLINFO si;
    si.fMask = SIF_PAGE;
    // The page is the visible row count, the partly shown row included; the repaint does not
    // erase.
    si.nPage = static_cast<UINT>(GetVisibleRowCount());
    SetScrollInfo(SB_VERT, &si);
    Invalidate(FALSE);
}

// -- geometry --

BOOL CQueryWnd::HitTest(const POINT* point, int* row, int* item) {
    // Both outputs start at -1; a point in the title column keeps item -1 but still looks for its
    // row, and a point in the number row returns TRUE with row -1.
    if (!point || !row || !item) return FALSE;
    *row = -1;
    *item = -1;
    CRect client;
    GetClientRect(&client);
    // Comparisons are strict, so a pixel exactly on a column boundary matches no item; passing the
    // client's right edge or running out of items returns FALSE.
    if (point->x >= titleWidth_) {
        int x0 = titleWidth_;
        bool found = false;
        for (int i = HorzPos(); i < itemCount_; ++i) {
            const int w = GetItemWidth(i);
            if (x0 < point->x && point->x < x0 + w) {
                *item = i;
                found = true;
                break;
            }
            x0 += w;
            if (x0 > client.right) return FALSE;
        }
        if (!found) return FALSE;
    }
    const bool numbers = ShowsColumnNumbers();
    if (numbers && point->y < rowHeight_) return TRUE;
    int y0 = numbers ? rowHeight_ : 0;
    const int painted = PaintedRowCount();
    // A point below the last painted row still returns TRUE with row -1, unless the walk passes
    // the client's bottom first.
    for (int r = VertPos(); r < painted; ++r) {
        if (y0 < point->y && point->y < y0 + rowHeight_) {
            *row = r;
            break;
        }
        y0 += rowHeight_;
        if (y0 > client.bottom) return FALSE;
    }
    return TRUE;
}

void CQueryWnd::GetCellRect(int row, int item, RECT* rect) {
    if (!rect) return;
    const int p = HorzPos();
    int left = titleWidth_;
    // Only one of these two loops runs: for an item scrolled off to the left the second subtracts
    // widths, so with position 2 and item 0 the left edge is titleWidth_ minus the widths of items
    // 0 and 1.
    for (int i = p; i < item; ++i) left += GetItemWidth(i);
    for (int i = item; i < p; ++i) left -= GetItemWidth(i);
    CRect client;
    GetClientRect(&client);
    rect->left = left;
    rect->right = left + GetItemWidth(item);
    // Row -1 asks for the whole column, from the client's top (number row included) to its bottom.
    if (row == -1) {
        rect->top = 0;
        rect->bottom = client.bottom;
        return;
    }
    // Rows above the scroll position get negative tops, and a shown number row pushes every row
    // down by one row height.
    rect->top = (row - VertPos()) * rowHeight_ + (ShowsColumnNumbers() ? rowHeight_ : 0);
    rect->bottom = rect->top + rowHeight_;
}

int CQueryWnd::GetScrollDirection(int item) {
    const int p = HorzPos();
    // Returns -1 for an item left of the first visible position, 0 when its right edge lies inside
    // the client, and 1 when it is clipped, beyond the right edge or past PositionCount.
    if (item < p) return -1;
    CRect client;
    GetClientRect(&client);
    const int n = PositionCount();
    int x = titleWidth_;
    for (int i = p;; ++i) {
        if (i > n) return 1;
        x += GetItemWidth(i);
        // The edge test comes before the match, so a partly shown item still asks to scroll right.
        if (x > client.right) return 1;
        if (i == item) return 0;
    }
}

// -- handlers --

int CQueryWnd::OnCreate(CREATESTRUCT* cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    // Measured before the ranges are set, because the ranges depend on column widths derived from
    // the font.
    ApplyFont(font_);
    SetScrollRanges();
    return 0;
}

void CQueryWnd::OnDestroy() {
    // The name edit and the drag scroll timer end while the window still exists.
    CancelCellEdit();
    StopScrollTimer();
    CWnd::OnDestroy();
}

LRESULT CQueryWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETFONT) {
        // Measured again at once; nothing is repainted.
        CWnd::WindowProc(message, wParam, 0);
        // Remembered for later measuring and for the font of the name edit.
        font_ = reinterpret_cast<CFont*>(wParam);
        ApplyFont(font_);
        SetScrollRanges();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CQueryWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    SCROLLINFO si;
    si.fMask = SIF_PAGE;
    // Positions are items, so the horizontal page is the number of visible columns.
    si.nPage = static_cast<UINT>(GetVisibleColumnCount());
    SetScrollInfo(SB_HORZ, &si);
    SCROLLINFO vert;
    GetScrollInfo(SB_VERT, &vert, SIF_RANGE);
    // The vertical page is capped at the range's span: a range of 0 to 6 with 10 visible rows
    // gives a page of 7.
    si.nPage = static_cast<UINT>(std::min(GetVisibleRowCount(), vert.nMax - vert.nMin + 1));
    SetScrollInfo(SB_VERT, &si);
    // Replaces the horizontal maximum SetScrollRanges set with PositionCount.
    UpdateHorzScrollRange();
    Invalidate(FALSE);
}

void CQueryWnd::OnHScroll(UINT code, UINT pos, CScrollBar*) {
    SCROLLINFO si;
    GetScrollInfo(SB_HORZ, &si, SIF_ALL);
    // Scroll positions count items, not pixels.
    const int p = si.nPos;
    int delta = 0;
    switch (code) {
        case SB_LINELEFT:
            delta = -1;
            break;
        case SB_LINERIGHT:
            delta = 1;
            break;
        case SB_PAGELEFT:
            delta = -GetVisibleColumnCount();
            break;
        case SB_PAGERIGHT:
            delta = GetVisibleColumnCount();
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            delta = static_cast<int>(pos) - p;
            break;
        case SB_LEFT:
            delta = -p;
            break;
        default:
            break;
    }
    // Clamped so the last page stays filled and the position never goes below 0: with nMax 12, a
    // page of 5 and position 6, at most 12 - 5 - 6 + 1 = 2 steps right.
    delta = std::min(delta, si.nMax - static_cast<int>(si.nPage) - p + 1);
    delta = std::max(delta, -p);
    if (delta == 0) return;
    // The name edit ends before its cell moves away.
    CancelCellEdit();
    int distance = 0;
    // The pixel distance is the sum of the widths of the items scrolled past, since items differ
    // in width.
    if (delta > 0) {
        for (int i = p; i < p + delta; ++i) distance += GetItemWidth(i);
    } else {
        for (int i = p + delta; i < p; ++i) distance += GetItemWidth(i);
    }
    CRect area;
    GetClientRect(&area);
    // The title column stays put; only the area right of it shifts.
    area.left = titleWidth_;
    ScrollWindow(delta > 0 ? -distance : distance, 0, &area, &area);
    si.fMask = SIF_POS;
    si.nPos = p + delta;
    SetScrollInfo(SB_HORZ, &si);
    // The page is recomputed after the move, because the columns now visible have other widths.
    si.fMask = SIF_PAGE;
    si.nPage = static_cast<UINT>(GetVisibleColumnCount());
    SetScrollInfo(SB_HORZ, &si);
    // Paints the strip uncovered by the scroll at once.
    UpdateWindow();
}

void CQueryWnd::OnVScroll(UINT code, UINT pos, CScrollBar*) {
    SCROLLINFO si;
    GetScrollInfo(SB_VERT, &si, SIF_ALL);
    const int q = si.nPos;
    int delta = 0;
    switch (code) {
        case SB_LINEUP:
            delta = -1;
            break;
        case SB_LINEDOWN:
            delta = 1;
            break;
        case SB_PAGEUP:
            delta = -GetVisibleRowCount();
            break;
        case SB_PAGEDOWN:
            delta = GetVisibleRowCount();
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            delta = static_cast<int>(pos) - q;
            break;
        default:
            break;
    }
    // The same clamp as the horizontal one, in rows.
    delta = std::min(delta, si.nMax - static_cast<int>(si.nPage) - q + 1);
    delta = std::max(delta, -q);
    if (delta == 0) return;
    CancelCellEdit();
    CRect area;
    GetClientRect(&area);
    // A shown number row stays out of the scrolled area, and rows move by whole row heights.
    if (ShowsColumnNumbers()) area.top = rowHeight_;
    ScrollWindow(0, -delta * rowHeight_, &area, &area);
    si.fMask = SIF_POS;
    si.nPos = q + delta;
    SetScrollInfo(SB_VERT, &si);
    UpdateWindow();
}

BOOL CQueryWnd::OnMouseWheel(UINT flags, short delta, CPoint point) {
    // The wheel scrolls items, not rows: a negative delta (turned toward the user) moves one item
    // right.
    if (delta < 0) OnHScroll(SB_LINERIGHT, 0, nullptr);
    if (delta > 0) OnHScroll(SB_LINELEFT, 0, nullptr);
    return CWnd::OnMouseWheel(flags, delta, point);
}

void CQueryWnd::OnTimer(UINT_PTR id) {
    // Each drag scroll timer steps one item or one row per tick.
    switch (id) {
        case kTimerLeft:
            OnHScroll(SB_LINELEFT, 0, nullptr);
            break;
        case kTimerRight:
            OnHScroll(SB_LINERIGHT, 0, nullptr);
            break;
        case kTimerUp:
            OnVScroll(SB_LINEUP, 0, nullptr);
            break;
        case kTimerDown:
            OnVScroll(SB_LINEDOWN, 0, nullptr);
            break;
        default:
            break;
    }
}

BOOL CQueryWnd::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    // Fills the whole client with the window colour.
    if (dc) dc->FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    return FALSE;
}

// -- painting --

void CQueryWnd::OnPaint() {
    CPaintDC dc(this);
    const CRect update = dc.m_ps.rcPaint;
    // Without the erase (a host that repaints from nothing, such as Qt's)
    // what the grid does not cover would keep no colour at all: the window
    // colour goes under the grid here, as the erase puts it.
    if (!dc.m_ps.fErase) dc.FillSolidRect(&update, GetSysColor(COLOR_WINDOW));
    ComPtr<ICommandInfo> command = Command();
    // With no command only the background is drawn.
    if (!command) return;
    // Cells use the pane's font when the callback gives one, otherwise the stock GUI font;
    // ApplyFont measures with font_ instead.
    CFont* font = paneFont_ ? paneFont_() : nullptr;
    dc.SelectObject(font ? font : static_cast<CFont*>(ui::GetStockObject(DEFAULT_GUI_FONT)));
    // Transparent text lets the highlight and table fills show through.
    dc.SetBkMode(TRANSPARENT);
    // Each band is drawn only when the update area reaches it; the cells are always walked.
    if (ShowsColumnNumbers() && update.top < rowHeight_) PaintNumbers(dc, update);
    if (update.left < titleWidth_) PaintTitles(dc, update);
    PaintCells(dc, update, command.get());
}

void CQueryWnd::PaintNumbers(CDC& dc, const CRect& update) {
    CRect corner(0, 0, titleWidth_, rowHeight_);
    dc.DrawFrameControl(&corner, DFC_BUTTON, DFCS_BUTTONPUSH);
    const COLORREF old = dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    int right = titleWidth_;
    const int n = PositionCount();
    for (int i = HorzPos(); i < n; ++i) {
        // Each cell starts one pixel left of the previous right edge so neighbouring frames share
        // a line; numbers are one-based, so position 0 shows 1, and the empty positions are
        // numbered too.
        CRect cell(right - 1, 0, right - 1 + GetItemWidth(i), rowHeight_);
        right = cell.right;
        // The right edge advances before the checks, so skipped cells keep later cells in place;
        // the first cell past the update area ends the walk.
        if (cell.left > update.right) break;
        if (cell.right < update.left) continue;
        dc.DrawFrameControl(&cell, DFC_BUTTON, DFCS_BUTTONPUSH);
        char number[16];
        std::snprintf(number, sizeof number, "%d", i + 1);
        dc.DrawText(number, &cell, kCellText);
    }
    dc.SetTextColor(old);
}

void CQueryWnd::PaintTitles(CDC& dc, const CRect&) {
    const COLORREF old = dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    // Starts one pixel up so the first title shares the number row's bottom edge; the update
    // rectangle is not consulted.
    int top = ShowsColumnNumbers() ? rowHeight_ - 1 : 0;
    const int painted = PaintedRowCount();
    for (int r = VertPos(); r < painted; ++r) {
        CRect cell(0, top, titleWidth_, top + rowHeight_);
        top = cell.bottom - 1;
        dc.DrawFrameControl(&cell, DFC_BUTTON, DFCS_BUTTONPUSH);
        char title[32];
        if (r < kFixedRows) {
            std::snprintf(title, sizeof title, "%s", kRowTitles[r]);
        } else {
            // Rows past the fixed titles show r - 2, so row 5 reads 3.
            std::snprintf(title, sizeof title, "条件%d", r - 2);
        }
        dc.DrawText(title, &cell, kCellText);
    }
    dc.SetTextColor(old);
}

void CQueryWnd::PaintCells(CDC& dc, const CRect& update, ICommandInfo* command) {
    CPen pen(PS_SOLID, 1, kGridColour);
    CPen* oldPen = dc.SelectObject(&pen);
    // Every position up to PositionCount gets grid lines, but only real items get contents, so the
    // trailing positions show as an empty grid.
    const int n = PositionCount();
    const int q = VertPos();
    const int painted = PaintedRowCount();
    const int firstTop = ShowsColumnNumbers() ? rowHeight_ : 0;
    int x = titleWidth_;
    for (int i = HorzPos(); i < n; ++i) {
        const int w = GetItemWidth(i);
        // One pixel left, sharing the previous column's right line.
        const int left = x - 1;
        x += w;
        if (left > update.right) break;
        if (x < update.left) continue;
        const bool isItem = i < itemCount_ && i < items_.GetSize() && items_[i];
        for (int r = q; r < painted; ++r) {
            const int top = firstTop + (r - q) * rowHeight_;
            CRect cell(left, top - 1, x, top + rowHeight_);
            // Rows outside the update area are skipped.
            if (cell.bottom < update.top || cell.top > update.bottom) continue;
            dc.Rectangle(&cell);
            // Contents are drawn inside the grid lines.
            cell.DeflateRect(1, 1);
            if (isItem) PaintCell(dc, r, i, cell, command);
        }
    }
    dc.SelectObject(oldPen);
}

void CQueryWnd::PaintCell(CDC& dc, int row, int item, CRect cell, ICommandInfo* command) {
    ComPtr<IColumnInfo> column = LayoutColumn(command, item);
    const COLORREF old = dc.SetTextColor(RGB(0, 0, 0));
    std::string text;
    // Row 0 is the item name, on grey when the column's Display is zero; a failed get_Display
    // leaves shown TRUE and the cell unfilled.
    if (row == 0) {
        LONG shown = TRUE;
        if (column && SUCCEEDED(column->get_Display(&shown)) && !shown) {
            dc.FillSolidRect(&cell, kHiddenColour);
        }
        BSTR name;
        if (column) column->get_ColumnItem(&name);
        text = name.str();
    } else if (row == 1) {
        BSTR explanation;
        if (items_[item]->selected) {
            dc.FillSolidRect(&cell, GetSysColor(COLOR_HIGHLIGHT));
            dc.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            COLORREF fill = RGB(255, 255, 255);
            if (column && ctrl_) {
                BSTR owner, table;
                column->get_OwnerName(&owner);
                column->get_TableName(&table);
                const COLORREF byName = ctrl_->GetTableColorByName(owner.str(), table.str());
                if (byName != CLR_INVALID) fill = byName;
            }
            dc.FillSolidRect(&cell, fill);
        }
        if (column) column->get_Explanation(&explanation);
        text = explanation.str();
    } else if (row == 2) {
        if (column) {
            ComPtr<IDispatch> made;
            column->GetSetting(made.put());
            ComPtr<IColumnSetting> setting;
            if (made) made->QueryInterface(IColumnSetting::kIid, setting.put_void());
            SHORT andOr = 0;
            if (setting) setting->get_AndOr(&andOr);
            dc.SetTextColor(andOr != 0 ? kOrColour : kAndColour);
            GetSettingText(item, &text);
        }
    }
    // Fixed rows draw one centred text; any later row is condition row - kFixedRows, drawn only
    // when the column has that many conditions.
    if (row < kFixedRows) {
        dc.DrawText(text, &cell, kCellText);
        dc.SetTextColor(old);
        return;
    }
    if (!column) {
        dc.SetTextColor(old);
        return;
    }
    LONG conditions = 0;
    column->GetConditionNum(&conditions);
    const int k = row - kFixedRows;
    if (k >= conditions) {
        dc.SetTextColor(old);
        return;
    }
    std::string joiner, open, body, close;
    COLORREF bodyColour = RGB(0, 0, 0);
    GetConditionTextParts(item, k, &joiner, &open, &body, &close, &bodyColour);
    // The whole text is measured once to centre it, then the parts are written left to right, each
    // moving the pen by its own width, so only the body takes its own colour.
    const CSize whole = dc.GetTextExtent(joiner + open + body + close);
    CPoint at(cell.left + (cell.Width() - whole.cx) / 2, cell.top + (cell.Height() - whole.cy) / 2);
    auto write = [&](const std::string& piece, COLORREF colour) {
        if (piece.empty()) return;
        dc.SetTextColor(colour);
        dc.TextOut(at.x, at.y, piece);
        at.x += dc.GetTextExtent(piece).cx;
    };
    write(joiner + open, RGB(0, 0, 0));
    write(body, bodyColour);
    write(close, RGB(0, 0, 0));
    dc.SetTextColor(old);
}

}  // namespace designer
