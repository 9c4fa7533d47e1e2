// The caret, repainting by difference, the scroll bars and the in-place
// editor of the control, and the keys that move the caret.
#include <cstdlib>

#include "core/selectvalue.h"
#include "sheet/fit.h"
#include "sheet/sheetctrl.h"
#include "ui/system.h"

namespace sheet {
// Returns the editor used by BeginEdit. A null result makes BeginEdit return S_OK without editing.
std::unique_ptr<InPlaceEditor> MakeEditor();
}

namespace {
// Vertical scroll distances beyond this repaint the whole control.
constexpr int kMaxScrollDistance = 32767;
// Column counts beyond this cannot be tracked by a thumb drag.
constexpr int kMaxThumbColumns = 65535;

bool IsNumeric(const CItemInfoArray& items, LONG col) {
    // Columns outside the item array count as not numeric.
    return col >= 0 && col < items.GetCount() && items[col]->GetDataType() == TYPE_NUM;
}

// Cells that fit on a page ending with `last`, walking back to `stop`.
int FittingBackFrom(const CSsCellSize& sizes, int last, int stop, int extent) {
    // Walking back from last, the first cell always counts even if it exceeds the extent. Sizes
    // 30, 50, 40 back from last with extent 100 give 2, because the third cell would bring the sum
    // to 120.
    int n = 0;
    long long sum = 0;
    for (int i = last; i >= stop; --i) {
        const int s = sizes.GetSize(i);
        if (n > 0 && sum + s > extent) break;
        sum += s;
        ++n;
    }
    // The result is at least 1, even when stop lies past last.
    return n > 0 ? n : 1;
}
}  // namespace

// Uses the window's DC once the window exists, and otherwise a memory DC compatible with the
// screen, so text can be measured before creation. The font stays selected until the destructor
// restores the previous one.
CVantorSheetCtrl::FontDC::FontDC(CVantorSheetCtrl* c, const LOGFONT& lf) : ctrl(c) {
    if (ctrl->m_hWnd) {
        dc = ctrl->GetDC();
    } else {
        own = std::make_unique<CDC>();
        own->CreateCompatibleDC(nullptr);
        dc = own.get();
    }
    font.CreateFontIndirect(&lf);
    old = dc->SelectObject(&font);
}

CVantorSheetCtrl::FontDC::~FontDC() {
    dc->SelectObject(old);
    // Only a borrowed window DC is released. An owned memory DC is freed together with own.
    if (!own) ctrl->ReleaseDC(dc);
}

// Copies the selection, both header selections, the corner state and the popup before a change, so
// InvalidateChanges can compare them with the state afterward.
CVantorSheetCtrl::Snapshot CVantorSheetCtrl::TakeSnapshot() const {
    return {selection_, colSel_, rowSel_, corner_.IsSelected(), popup_};
}

void CVantorSheetCtrl::InvalidateChanges(const Snapshot& s) {
    InvalidateSelectionChange(selection_, s.selection);
    InvalidateHeaderSelectionChange(colSel_, s.colSel);
    InvalidateHeaderSelectionChange(rowSel_, s.rowSel);
    InvalidateCornerChange(s.corner, corner_.IsSelected());
    InvalidatePopupChange(popup_, s.popup);
}

void CVantorSheetCtrl::SetHeaderSelections(const CSsPos& cell) {
    // Both header bands are replaced by the single column and row of the cell.
    colSel_.Add(FALSE, cell.GetCol(), cell.GetCol(), FALSE);
    rowSel_.Add(FALSE, cell.GetRow(), cell.GetRow(), FALSE);
}

// Steps run in order. First the caret change is announced against the snapshot. Then the header
// ranges are rebuilt from the active rectangle, added to the earlier ones when several rectangles
// are selected. The caret cell is refreshed only if the announcement succeeded, and finally
// repainting is done by difference. The first failure is returned.
HRESULT CVantorSheetCtrl::Finish(const Snapshot& s, BOOL colWhole, BOOL rowWhole) {
    HRESULT hr = OnCaretChanged(selection_.GetCaret(), s.selection.GetCaret());
    const CSsSel& active = selection_.GetActive();
    const CSsPos tl = active.GetTopLeft(), br = active.GetBottomRight();
    const BOOL add = selection_.IsMulti();
    colSel_.Add(colWhole, tl.GetCol(), br.GetCol(), add);
    rowSel_.Add(rowWhole, tl.GetRow(), br.GetRow(), add);
    if (SUCCEEDED(hr)) hr = UpdateCaretCell(selection_.GetCaret());
    InvalidateChanges(s);
    if (m_hWnd) UpdateWindow();
    return hr;
}

HRESULT CVantorSheetCtrl::MoveCaret(const CSsPos& p, BOOL bScroll, BOOL bKeepSelection) {
    const CSsPos old = selection_.GetCaret();
    // Moving to the same cell does nothing, not even a notification.
    if (p == old) return S_OK;
    const Snapshot s = TakeSnapshot();
    if (bKeepSelection) {
        // With bKeepSelection, the rectangles and header ranges stay and only the caret moves.
        selection_.UpdateActiveIndex();
        selection_.SetCaret(p);
    } else {
        selection_.Select(p, TRUE, FALSE, CSsSelection::kCells);
        SetHeaderSelections(p);
    }
    if (bScroll) ScrollToCell(p);
    HRESULT hr = UpdateCaretCell(selection_.GetCaret());
    InvalidateChanges(s);
    if (bScroll && m_hWnd) UpdateWindow();
    // A failed caret-cell refresh returns before the caret-change notification is sent.
    if (FAILED(hr)) return hr;
    return OnCaretChanged(p, old);
}

HRESULT CVantorSheetCtrl::MoveCaretTo(LONG col, LONG row, BOOL bScroll, BOOL bKeepSelection) {
    return MoveCaret(CSsPos(col, row), bScroll, bKeepSelection);
}

HRESULT CVantorSheetCtrl::SetCurrentPos(LONG lColPos, LONG lRowPos) {
    // The caret never goes to a cell the grid does not have.
    if (lColPos < 0 || lColPos >= GetColumnCount() || lRowPos < 0 || lRowPos >= GetRowCount())
        return E_INVALIDARG;
    // The caret scrolls into view and the selection collapses onto the cell.
    return MoveCaretTo(lColPos, lRowPos, TRUE, FALSE);
}

HRESULT CVantorSheetCtrl::OnCaretChanged(const CSsPos& n, const CSsPos& o) {
    if (n == o) return S_OK;
    // The row is sent to the query data object before the column. A failure there returns before
    // the event fires. Without a query data object, only the event fires.
    if (ComPtr<IQueryData> q = GetQueryData()) {
        HRESULT hr = q->put_CurrentRecord(n.GetRow());
        if (SUCCEEDED(hr)) hr = q->put_CurrentColumn(n.GetCol());
        if (FAILED(hr)) return hr;
    }
    FireCaretChange(n.GetCol(), n.GetRow());
    return S_OK;
}

HRESULT CVantorSheetCtrl::RefreshPopupCell(const CSsPos& cell) {
    ComPtr<IQueryData> q = GetQueryData();
    // Without data, or for a row outside the grid, the popup is left as it was and success is
    // reported.
    if (!q || cell.GetRow() >= GetRowCount() || cell.GetRow() < 0) return S_OK;
    RECORD_KIND kind = RECORD_NORMAL;
    BSTR raw;
    HRESULT hr = q->GetRecordColumnIndex(cell.GetRow(), cell.GetCol(), &kind, &raw);
    if (FAILED(hr)) return hr;
    // A null raw value leaves the popup text unchanged.
    if (raw.is_null()) return S_OK;
    BSTR text;
    hr = q->GetReplaceText(cell.GetCol(), raw, &text);
    if (FAILED(hr)) return hr;
    popup_.SetText(text.c_str());
    popup_.SetColors(cellArea_.GetTextColor(), cellArea_.GetRecordColor(kind));
    // Text is right-aligned only in numeric columns whose display text equals the raw value,
    // meaning no replacement text was applied.
    popup_.SetFormat(IsNumeric(items_, cell.GetCol()) && text.str() == raw.str() ? DT_RIGHT : 0);
    // The popup is laid out with the cell font.
    FontDC fdc(this, cellFont_.GetLogFont());
    popup_.Setup(*fdc.dc, cell, client_);
    return S_OK;
}

void CVantorSheetCtrl::LayoutPopup() {
    FontDC fdc(this, cellFont_.GetLogFont());
    popup_.Setup(*fdc.dc, selection_.GetCaret(), client_);
}

// -- repainting by difference ------------------------------------------------

void CVantorSheetCtrl::InvalidateClipped(const CRect& r) {
    if (!m_hWnd) return;
    CRect clipped;
    // Only the part inside the client area is invalidated.
    if (clipped.IntersectRect(r, CRect(0, 0, client_.cx, client_.cy))) InvalidateRect(&clipped);
}

void CVantorSheetCtrl::InvalidateAll() {
    if (!m_hWnd) return;
    Invalidate(TRUE);
    // Painting happens now rather than waiting for the next paint message.
    UpdateWindow();
}

// Invalidates every highlight rectangle from before and after the change, then validates their
// pairwise overlaps, so only cells whose highlight changed are repainted.
void CVantorSheetCtrl::InvalidateSelectionChange(const CSsSelection& cur, const CSsSelection& old) {
    if (!m_hWnd) return;
    CAutoPtrArray<CRect> now, before;
    cur.GetVisibleRects(now);
    old.GetVisibleRects(before);
    for (int i = 0; i < now.GetCount(); ++i) InvalidateClipped(*now[i]);
    for (int i = 0; i < before.GetCount(); ++i) InvalidateClipped(*before[i]);
    // Cells highlighted before and after need no repaint.
    for (int i = 0; i < before.GetCount(); ++i) {
        for (int j = 0; j < now.GetCount(); ++j) {
            CRect both;
            if (both.IntersectRect(*before[i], *now[j])) ValidateRect(&both);
        }
    }
}

void CVantorSheetCtrl::InvalidateHeaderSelectionChange(const CSsGuideSelList& cur,
                                                       const CSsGuideSelList& old) {
    if (!m_hWnd) return;
    CAutoPtrArray<CRect> now, before;
    cur.GetVisibleRects(now);
    old.GetVisibleRects(before);
    for (int i = 0; i < now.GetCount(); ++i) InvalidateClipped(*now[i]);
    for (int i = 0; i < before.GetCount(); ++i) InvalidateClipped(*before[i]);
    for (int i = 0; i < before.GetCount(); ++i) {
        for (int j = 0; j < now.GetCount(); ++j) {
            // An overlap stays invalid when one range is whole and the other is not, so a change
            // between whole and partial still repaints.
            if (old.IsWholeAt(i) != cur.IsWholeAt(j)) continue;
            CRect both;
            if (both.IntersectRect(*before[i], *now[j])) ValidateRect(&both);
        }
    }
}

void CVantorSheetCtrl::InvalidateCornerChange(BOOL oldState, BOOL newState) {
    // The corner is repainted only when its selected state flipped.
    if (oldState != newState) InvalidateClipped(corner_.GetRect());
}

void CVantorSheetCtrl::InvalidatePopupChange(const CSsPopupCell& cur, const CSsPopupCell& old) {
    // When the popup changed, both its old and its new rectangles are repainted.
    if (cur == old) return;
    CRect r;
    if (old.GetRect(r)) InvalidateClipped(r);
    if (cur.GetRect(r)) InvalidateClipped(r);
}

// Repaints the strips right of and below the cells when they do not fill the client area. With
// client width 500, guide width 40 and cells 300 wide, x from 340 to 500 is invalidated.
void CVantorSheetCtrl::InvalidateOutsideCells() {
    const CRect cells = cellArea_.GetCellsRect();
    const int gw = GetRowGuideWidth(), gh = GetColGuideHeight();
    if (cells.Width() < client_.cx - gw)
        InvalidateClipped(CRect(gw + cells.Width(), 0, client_.cx, client_.cy));
    if (cells.Height() < client_.cy - gh)
        InvalidateClipped(CRect(0, gh + cells.Height(), client_.cx, client_.cy));
}

// -- scroll bars ---------------------------------------------------------

void CVantorSheetCtrl::RecalcScrollBars(BOOL bCorrect) {
    // The scrolling extent leaves out the header guide and the frozen cells, which never scroll.
    colScroll_.SetExtent(client_.cx - GetRowGuideWidth() - colSizes_.GetFrozenSize(), 0);
    rowScroll_.SetExtent(client_.cy - GetColGuideHeight() - rowSizes_.GetFrozenSize(), 0);
    // With bCorrect, first is pulled back so the last page is full, for example after the client
    // grew.
    if (bCorrect) {
        colScroll_.FitToEnd();
        rowScroll_.FitToEnd();
    }
    // The scroll counts are updated even without a window; only the bars themselves need one.
    if (!m_hWnd) return;
    SetScrollRanges(colScroll_.GetScrollRange(), rowScroll_.GetScrollRange(),
                    colScroll_.GetPageCount(), rowScroll_.GetPageCount());
    SetScrollPos(SB_HORZ, colScroll_.GetScrollPos(), TRUE);
    SetScrollPos(SB_VERT, rowScroll_.GetScrollPos(), TRUE);
}

void CVantorSheetCtrl::SetScrollRanges(int hr, int vr, int hp, int vp) {
    SCROLLINFO h;
    h.fMask = SIF_RANGE | SIF_PAGE;
    h.nMin = 0;
    // nMax is the range minus one because the range counts cells: 8 scrolled cells give 0 to 7,
    // and the page is also measured in cells.
    h.nMax = hr - 1;
    h.nPage = static_cast<UINT>(std::max(hp, 0));
    SetScrollInfo(SB_HORZ, &h, TRUE);
    // The vertical info reuses the mask and nMin of the horizontal one.
    SCROLLINFO v = h;
    v.nMax = vr - 1;
    v.nPage = static_cast<UINT>(std::max(vp, 0));
    SetScrollInfo(SB_VERT, &v, TRUE);
}

void CVantorSheetCtrl::ScrollToCell(const CSsPos& cell) {
    ScrollColumnIntoView(cell.GetCol());
    ScrollRowIntoView(cell.GetRow());
}

void CVantorSheetCtrl::ScrollColumnIntoView(int col) {
    const int rel = colScroll_.GetRelation(col);
    if (rel == 0) return;
    const int frozen = colScroll_.GetFrozenCount();
    // A column before the page becomes the first scrolled column. A column after it becomes the
    // last whole one, fitting back no further than the frozen run. Column 20 with 2 frozen columns
    // and 5 columns fitting back gives 20 + 1 - 2 - 5 = 14.
    const int pos = rel < 0 ? col - frozen
                            : col + 1 - frozen -
                                  FittingBackFrom(colSizes_, col, frozen, colScroll_.GetExtent());
    if (m_hWnd) SetScrollPos(SB_HORZ, pos, TRUE);
    // The move goes through the thumb-track path, so scrolling and repainting run as they do for a
    // dragged thumb.
    OnHScroll(SB_THUMBTRACK, static_cast<UINT>(pos), nullptr);
}

void CVantorSheetCtrl::ScrollRowIntoView(int row) {
    const int rel = rowScroll_.GetRelation(row);
    if (rel == 0) return;
    // Row positions are computed without a frozen offset: row 30 with 6 rows fitting back gives
    // 25.
    const int pos =
        rel < 0 ? row : row + 1 - FittingBackFrom(rowSizes_, row, 0, rowScroll_.GetExtent());
    if (m_hWnd) SetScrollPos(SB_VERT, pos, TRUE);
    ScrollRowsTo(pos);
}

void CVantorSheetCtrl::ScrollRowsTo(int first) {
    const int old = rowScroll_.GetFirst();
    rowScroll_.SetScrollPos(first);
    // If first did not change, the bars and pixels stay as they are.
    if (rowScroll_.GetFirst() == old) return;
    RecalcScrollBars(TRUE);
    ScrolledRows(old);
}

// Moves the pixels below the column header band after the first shown row
// changed from oldFirst. A jump of more than a page repaints the whole
// control, without adding up the rows passed.
void CVantorSheetCtrl::ScrolledRows(int oldFirst) {
    const int now = rowScroll_.GetFirst();
    if (!m_hWnd || now == oldFirst) {
        PlaceEditor();
        return;
    }
    SetScrollPos(SB_VERT, rowScroll_.GetScrollPos(), TRUE);
    const int passed = std::abs(now - oldFirst);
    long long dy = 0;
    // When more rows passed than are visible, nothing on screen can be reused.
    bool whole = passed > rowScroll_.GetVisibleCount();
    if (!whole) {
        // Scrolling up moves pixels down by the sizes of the rows that came in; scrolling down
        // moves them up by the sizes of the rows that left. From first 10 to 7, the sum covers 3
        // rows starting at row 7.
        dy = now < oldFirst
                 ? rowSizes_.SumTrackSizesFrom(now, passed)
                 : -static_cast<long long>(rowSizes_.SumTrackSizesFrom(oldFirst, passed));
        // Distances outside -32768 to 32767 repaint the whole control instead of scrolling.
        whole = dy < -kMaxScrollDistance - 1 || dy > kMaxScrollDistance;
    }
    if (whole) {
        Invalidate(TRUE);
    } else {
        // Only the area below the column header band moves; the header itself stays.
        const CRect area(0, GetColGuideHeight(), client_.cx, client_.cy);
        ScrollWindow(0, static_cast<int>(dy), &area, &area);
    }
    UpdateWindow();
    PlaceEditor();
}

void CVantorSheetCtrl::ScrolledColumns(int oldFirst) {
    const int now = colScroll_.GetFirst();
    if (!m_hWnd || now == oldFirst) {
        PlaceEditor();
        return;
    }
    SetScrollPos(SB_HORZ, colScroll_.GetScrollPos(), TRUE);
    const int passed = std::abs(now - oldFirst);
    // Unlike rows, this uses plain sizes. From first 5 to 8, the pixels move left by the sizes of
    // columns 5 to 7.
    const long long dx = now < oldFirst
                             ? colSizes_.SumSizes(now, oldFirst - 1)
                             : -static_cast<long long>(colSizes_.SumSizes(oldFirst, now - 1));
    const int left = GetRowGuideWidth() + colSizes_.GetFrozenSize();
    if (passed > colScroll_.GetVisibleCount() || dx < -kMaxScrollDistance - 1 ||
        dx > kMaxScrollDistance) {
        Invalidate(TRUE);
    } else {
        // Only the area right of the row guide and the frozen columns moves, from the column
        // guide's top downward.
        const CRect area(left, colGuide_.GetOrigin().y, client_.cx, client_.cy);
        ScrollWindow(static_cast<int>(dx), 0, &area, &area);
    }
    UpdateWindow();
    PlaceEditor();
}

// Applies a scroll bar code to one axis. Returns true only when the first scrolled cell changed,
// after the bars and pixels have been updated. Unhandled codes, and thumb drags on grids with more
// than kMaxThumbColumns columns, return false.
bool CVantorSheetCtrl::ScrollAxis(bool horizontal, UINT code, UINT pos) {
    CSsScroll& s = horizontal ? colScroll_ : rowScroll_;
    const int old = s.GetFirst();
    switch (code) {
        case SB_LINEUP:
            s.ScrollLineUp();
            break;
        case SB_LINEDOWN:
            s.ScrollLineDown();
            break;
        case SB_PAGEUP:
            s.ScrollPageUp();
            break;
        case SB_PAGEDOWN:
            s.ScrollPageDown();
            break;
        case SB_THUMBTRACK:
            if (horizontal) {
                if (s.GetCount() > kMaxThumbColumns) return false;
                int p = static_cast<int>(pos);
                const int first = std::max(s.GetFirstNonHidden(), 0);
                // A position that would not pass the first non-hidden scrolled column falls back
                // to 0. With 2 frozen columns, the first non-hidden column at 5 and a position of
                // 3, p becomes 0.
                if (first >= s.GetFrozenCount() + p) p = 0;
                s.SetScrollPos(p);
            } else {
                int p = static_cast<int>(pos);
                if (m_hWnd) {
                    SCROLLINFO info;
                    info.fMask = SIF_TRACKPOS;
                    // Vertical drags read the 32-bit track position from the bar instead of the
                    // 16-bit position carried by the message.
                    GetScrollInfo(SB_VERT, &info, SIF_TRACKPOS);
                    p = info.nTrackPos;
                }
                s.SetScrollPos(p);
            }
            break;
        case SB_TOP:
            s.ScrollTop();
            break;
        case SB_BOTTOM:
            s.ScrollBottom();
            break;
        default:
            return false;
    }
    if (s.GetFirst() == old) return false;
    RecalcScrollBars(TRUE);
    if (horizontal) {
        ScrolledColumns(old);
    } else {
        ScrolledRows(old);
    }
    return true;
}

void CVantorSheetCtrl::OnHScroll(UINT code, UINT pos, CScrollBar*) {
    ScrollAxis(true, code, pos);
}

void CVantorSheetCtrl::OnVScroll(UINT code, UINT pos, CScrollBar*) {
    ScrollAxis(false, code, pos);
}

// -- the in-place editor ---------------------------------------------------

HRESULT CVantorSheetCtrl::BeginEdit(const CSsPos& cell) {
    CRect r;
    // The editor covers the popup's rectangle when a popup is shown, and the cell's rectangle
    // otherwise.
    if (!popup_.GetRect(r)) r = cellArea_.GetCellRect(cell);
    // Any earlier editor is retired first.
    EndEdit();
    std::unique_ptr<sheet::InPlaceEditor> editor = sheet::MakeEditor();
    if (!editor) return S_OK;
    // Without query data, the editor starts empty with the normal record color and no choices.
    BSTR text("");
    RECORD_KIND kind = RECORD_NORMAL;
    DWORD styles = sheet::kEditAutoVScroll;
    SHORT ime = 0;
    sheet::InPlaceEditor::Choices choices;
    if (ComPtr<IQueryData> q = GetQueryData()) {
        HRESULT hr = q->GetRecordColumnIndex(cell.GetRow(), cell.GetCol(), &kind, &text);
        if (SUCCEEDED(hr)) hr = q->GetColumnIME(cell.GetCol(), &ime);
        if (FAILED(hr)) return hr;
        // Numeric columns get a right-aligned edit that scrolls sideways. Other columns are
        // multi-line and accept Enter.
        styles |= IsNumeric(items_, cell.GetCol()) ? sheet::kEditRight | sheet::kEditAutoHScroll
                                                   : sheet::kEditMultiLine | sheet::kEditWantReturn;
        ComPtr<IDispatch> disp;
        // Selectable values of the column become the editor's choices, with texts and values kept
        // at matching indices. Items that fail to load or lack the select-value interface are
        // skipped.
        if (SUCCEEDED(q->GetColumn(cell.GetCol(), disp.put())) && disp) {
            if (ComPtr<IQueryColumn> column = disp.As<IQueryColumn>()) {
                LONG n = 0;
                column->GetSelectValueNum(&n);
                for (LONG i = 0; i < n; ++i) {
                    ComPtr<IDispatch> v;
                    if (FAILED(column->GetSelectValue(i, v.put())) || !v) continue;
                    ComPtr<ISelectValue> sv = v.As<ISelectValue>();
                    if (!sv) continue;
                    BSTR t, val;
                    sv->get_SelectText(&t);
                    sv->get_SelectValue(&val);
                    choices.texts.push_back(t.str());
                    choices.values.push_back(val.str());
                }
            }
        }
    }
    editor_ = std::move(editor);
    editor_->Create(this, sheet::kEditorId, r, text.str(), GetSysColor(COLOR_WINDOWTEXT),
                    cellFont_.GetLogFont(), styles, ime, choices);
    editor_->SetBkColor(cellArea_.GetRecordColor(kind));
    // All the text is selected, so typing replaces it.
    editor_->SetSel(0, -1);
    editor_->SetFocus();
    return S_OK;
}

void CVantorSheetCtrl::EndEdit() {
    if (!editor_ || !editor_->HasWindow()) return;
    // The editor may be ending from inside its own key handling (Tab or
    // Enter stepping to the next cell): its window goes when that is over.
    editor_->ShowWindow(SW_HIDE);
    // The editor stays in retired_ until ReapEditors destroys it. That happens when the posted
    // message is handled, or at once when there is no window or posting fails.
    retired_.push_back(std::move(editor_));
    if (m_hWnd && PostMessage(sheet::kReapEditorsMessage)) {
        // Focus returns to the control only when shown_ is set.
        if (shown_) SetFocus();
        return;
    }
    ReapEditors();
    if (shown_ && m_hWnd) SetFocus();
}

void CVantorSheetCtrl::ReapEditors() {
    // Destroys the window of every retired editor, then releases them all.
    for (auto& e : retired_) e->DestroyWindow();
    retired_.clear();
}

void CVantorSheetCtrl::PlaceEditor() {
    if (!editor_) return;
    const CSsPos caret = selection_.GetCaret();
    // The editor is hidden while the caret cell is off screen.
    if (!cellArea_.IsCellVisible(caret)) {
        editor_->ShowWindow(SW_HIDE);
        return;
    }
    CRect r = cellArea_.GetCellRect(caret);
    // The rectangle is kept off the scroll bar strips by subtracting their system sizes from the
    // client size.
    r.right = std::min<LONG>(r.right, client_.cx - GetSystemMetrics(SM_CXVSCROLL));
    r.bottom = std::min<LONG>(r.bottom, client_.cy - GetSystemMetrics(SM_CYHSCROLL));
    editor_->MoveWindow(r, TRUE);
    editor_->ShowWindow(SW_SHOW);
    editor_->SetFocus();
}

// -- keys ----------------------------------------------------------------

BOOL CVantorSheetCtrl::MoveByKey(UINT vk, BOOL shift, BOOL ctrl) {
    const Snapshot s = TakeSnapshot();
    BOOL wantScroll = FALSE;
    bool horizontal = false;
    UINT code = SB_ENDSCROLL;
    auto rows = [&](BOOL asked, UINT c) {
        wantScroll = asked;
        horizontal = false;
        code = c;
    };
    auto cols = [&](BOOL asked, UINT c) {
        wantScroll = asked;
        horizontal = true;
        code = c;
    };
    // With Ctrl, End or Down goes to the last row, Home or Up to the first row, and Left or Right
    // to the first or last column.
    if (ctrl) {
        switch (vk) {
            case VK_END:
            case VK_DOWN:
                rows(selection_.MoveLastRow(&rowScroll_, &rowSizes_, shift), SB_BOTTOM);
                break;
            case VK_HOME:
            case VK_UP:
                rows(selection_.MoveFirstRow(&rowScroll_, &rowSizes_, shift), SB_TOP);
                break;
            case VK_LEFT:
                // SB_LEFT and SB_RIGHT share their values with SB_TOP and SB_BOTTOM, so ScrollAxis
                // handles them as those codes.
                cols(selection_.MoveFirstCol(&colScroll_, &colSizes_, shift), SB_LEFT);
                break;
            case VK_RIGHT:
                cols(selection_.MoveLastCol(&colScroll_, &colSizes_, shift), SB_RIGHT);
                break;
            default:
                return FALSE;
        }
    } else {
        switch (vk) {
            case VK_LEFT:
                // SB_LINELEFT and SB_LINERIGHT share their values with SB_LINEUP and SB_LINEDOWN.
                cols(selection_.MovePrevCol(&colScroll_, &colSizes_, shift), SB_LINELEFT);
                break;
            case VK_RIGHT:
                cols(selection_.MoveNextCol(&colScroll_, &colSizes_, shift), SB_LINERIGHT);
                break;
            case VK_UP:
                rows(selection_.MovePrevRow(&rowScroll_, &rowSizes_, shift), SB_LINEUP);
                break;
            case VK_DOWN:
                rows(selection_.MoveNextRow(&rowScroll_, &rowSizes_, shift), SB_LINEDOWN);
                break;
            case VK_PRIOR:
                rows(selection_.MovePagePrevRow(&rowScroll_, &rowSizes_, shift), SB_PAGEUP);
                break;
            case VK_NEXT:
                rows(selection_.MovePageNextRow(&rowScroll_, &rowSizes_, shift), SB_PAGEDOWN);
                break;
            case VK_HOME:
            // Home and End without Ctrl are accepted but move nothing; the rest of the method
            // still runs.
            case VK_END:
                break;
            case VK_TAB: {
                // A copy is set to right so the stored direction is kept. Shift reverses the move
                // to left.
                CSsDirection right = direction_;
                right.SetType(CSsDirection::kRight);
                right.Move(selection_, shift);
                break;
            }
            case VK_RETURN:
                StepAfterEdit(shift);
                break;
            default:
                return FALSE;
        }
    }
    // ScrollAxis runs only when the move rule said the caret left the page. The position argument
    // is not read for these codes.
    if (wantScroll) ScrollAxis(horizontal, code, 0);
    RecalcScrollBars(FALSE);
    // A plain move clears the corner selection; Shift keeps it.
    if (!shift) corner_.SetSelected(FALSE);
    const CSsGuideSel* lastCol = s.colSel.GetLast();
    const CSsGuideSel* lastRow = s.rowSel.GetLast();
    // Header ranges come out whole only when extending a selection whose last header range on that
    // band was whole.
    Finish(s, shift && lastCol && lastCol->IsWhole(), shift && lastRow && lastRow->IsWhole());
    // Tab and Enter set no scroll request, so this call is what brings their caret into view.
    ScrollToCell(selection_.GetCaret());
    return TRUE;
}

void CVantorSheetCtrl::OnKeyDown(UINT vk, UINT, UINT) {
    // Any open editor ends before the key moves the caret.
    EndEdit();
    MoveByKey(vk, IsKeyDown(VK_SHIFT), IsKeyDown(VK_CONTROL));
}
