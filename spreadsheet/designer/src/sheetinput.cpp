// The sheet window's mouse and keyboard: selecting, moving and resizing
// items and dragging the section bars as one undo step each, automatic
// scrolling while dragging, cursors, the context menus and the drop of
// command columns.
#include <algorithm>
#include <cstdio>
#include <string>

#include "spreadsheet/designer/baloonwnd.h"
#include "spreadsheet/designer/geometry.h"
#include "spreadsheet/designer/sheetsite.h"
#include "spreadsheet/designer/sheetwnd.h"
#include "spreadsheet/worksheet.h"
#include "ui/dc.h"
#include "ui/menu.h"
#include "ui/system.h"

namespace {

using T = ui::MenuItemTemplate;

// The auto-scroll timer and its two paces.
constexpr UINT_PTR kScrollTimer = 1;
// Timer intervals in milliseconds for SetTimer: one line every 300 ms just outside the client
// area, and every 10 ms farther out.
constexpr UINT kSlowScroll = 300;
constexpr UINT kFastScroll = 10;

// A drop block of width 0 is this wide.
constexpr int kDefaultDropWidth = 10;
// Upper bound on the width of a single dropped column in DropColumns. The drag-over block in
// BeginDropColumns adds up the widths without this bound.
constexpr int kMaxDropWidth = 80;

// Our own picture for the bars: two lines between arrows up and down.
std::vector<std::string> BarCursorPicture() {
    // Rows of 17 characters, 13 rows before AddWhiteRim, with '#' marking the drawn pixels.
    std::vector<std::string> rows = {
        "        #        ",  //
        "       ###       ",  //
        "      #####      ",  //
        "        #        ",  //
        "        #        ",  //
        "#################",  //
        "                 ",  //
        "#################",  //
        "        #        ",  //
        "        #        ",  //
        "      #####      ",  //
        "       ###       ",  //
        "        #        ",  //
    };
    ui::AddWhiteRim(rows);
    return rows;
}

std::vector<T> ItemMenu() {
    // The order of entries fixes the positions kAlignPopup and kSizePopup: counting separators,
    // the alignment popup is entry 11 and the size popup entry 12.
    return {T::Popup("項目",
                     {T::Command(exsht::ID_ITEM_PROPERTY, "項目のプロパティ(&I)..."),
                      T::Command(exsht::ID_ADD_SUBTOTAL, "集計項目を追加(&T)..."), T::Separator(),
                      T::Command(exsht::ID_FORMAT_FONT, "フォント(&F)..."),
                      T::Command(exsht::ID_FORMAT_ALIGNMENT, "配置(&J)..."),
                      T::Command(exsht::ID_FORMAT_NUMBER, "表示形式(&N)..."),
                      T::Command(exsht::ID_FORMAT_BORDER, "罫線(&B)..."),
                      T::Command(exsht::ID_FORMAT_PATTERN, "パターン(&P)..."), T::Separator(),
                      T::Command(exsht::ID_EDIT_DELETE, "削除(&D)"), T::Separator(),
                      T::Popup("位置揃え(&A)", {T::Command(exsht::ID_ALIGN_LEFT, "左位置(&L)"),
                                                T::Command(exsht::ID_ALIGN_RIGHT, "右位置(&R)"),
                                                T::Command(exsht::ID_ALIGN_TOP, "上位置(&T)"),
                                                T::Command(exsht::ID_ALIGN_BOTTOM, "下位置(&B)")}),
                      T::Popup("サイズ揃え(&M)", {T::Command(exsht::ID_SAME_WIDTH, "横幅(&W)"),
                                                  T::Command(exsht::ID_SAME_HEIGHT, "高さ(&H)"),
                                                  T::Command(exsht::ID_SAME_SIZE, "両方(&B)")}),
                      T::Separator()})};
}

std::vector<T> SheetMenu() {
    // Counting separators, entry 6 is the border-set popup that kBorderSetPopup grays.
    return {T::Popup(
        "シート",
        {T::Command(exsht::ID_PROPERTIES, "プロパティ(&I)..."), T::Separator(),
         T::Command(exsht::ID_UNDO, "元に戻す(&U)"), T::Command(exsht::ID_REDO, "やり直す(&R)"),
         T::Separator(), T::Command(exsht::ID_PAGE_SETUP, "ページ設定(&F)..."),
         T::Popup("罫線の設定(&B)", {T::Command(exsht::ID_BORDER_HEADER, "列名ヘッダー(&C)..."),
                                     T::Command(exsht::ID_BORDER_DETAIL, "詳細(&D)..."),
                                     T::Command(exsht::ID_BORDER_TOTAL, "集計(&T)...")}),
         T::Command(exsht::ID_SELECT_ALL, "すべて選択(&L)"),
         T::Command(exsht::ID_MACRO_SETTING, "マクロの指定(&M)..."),
         T::Command(exsht::ID_EDIT_HEADER, exsht::kEditHeaderText), T::Separator(),
         T::Command(exsht::ID_TEST, "テスト(&E)"), T::Separator(),
         T::Command(exsht::ID_REGISTER, "登録(&S)"), T::Command(exsht::ID_CLOSE, "閉じる(&X)")})};
}

// Positions in the menus of the popups that are grayed as a whole.
constexpr UINT kAlignPopup = 11;
// These positions have to match the menus built above. Inserting an entry before a popup shifts
// its position, and the wrong entry would then be grayed.
constexpr UINT kSizePopup = 12;
constexpr UINT kBorderSetPopup = 6;
// The hand-made border pattern, the only one whose sets can be edited.
constexpr int kHandMadeBorders = 4;

struct FormAreas {
    int C = 0;
    int R = 0;
    int S = 0;
};

// C and R come from the record area's width and height, and S from the sum area's height. Callers
// multiply them by the cell size, so they are counts of cells.
FormAreas ReadFormAreas(const CWorkSheet& sheet) {
    CSize record, sum;
    sheet.GetRecordArea(record);
    sheet.GetSumArea(sum);
    return {record.cx, record.cy, sum.cy};
}

}  // namespace

namespace exsht {

ui::Module& SheetModule() {
    // The menus, the bar cursor and the overlap string are registered only while the item menu is
    // not yet present, so repeated calls reuse the same module. The title is set only if none is
    // set yet.
    ui::Module& m = ui::Module::Get("QorExSht");
    if (!m.FindMenu(kItemMenu)) {
        if (m.Title().empty()) m.SetTitle("[TOLQ] Vantor");
        m.AddMenu(kItemMenu, ItemMenu());
        m.AddMenu(kSheetMenu, SheetMenu());
        m.AddCursor(kBarCursor, ui::CursorFromPicture(BarCursorPicture(), CPoint(8, 6)));
        m.AddString(kOverlapString, kOverlapText);
    }
    return m;
}

}  // namespace exsht

// ---- geometry of a drag

BOOL CSheetWnd::HitHandle(const CRect& rc, int x, int y, int* handle) {
    // The handle number is the rectangle's index in HandleRects, and the first one containing the
    // point wins. CalcResizeRect and OnSetCursor rely on that numbering: 0 and 3 move the left
    // edge, 1 and 4 no side edge, 0 to 2 the top edge, and the rest the bottom edge.
    const auto handles = exsht::HandleRects(rc);
    for (int i = 0; i < static_cast<int>(handles.size()); ++i) {
        if (handles[static_cast<std::size_t>(i)].PtInRect(CPoint(x, y))) {
            if (handle) *handle = i;
            return TRUE;
        }
    }
    return FALSE;
}

void CSheetWnd::CalcResizeRect(const CRect& rc, int dx, int dy, CRect& out, CSize cell) const {
    out = rc;
    // Uses the handle recorded by PressItem. Handles 1 and 4 ignore horizontal movement.
    const int h = m_nHandle;
    if (h == 1 || h == 4) dx = 0;
    const bool leftEdge = h == 0 || h == 3;
    if (leftEdge) {
        out.left += dx;
    } else {
        out.right += dx;
    }
    if (h <= 2) {
        out.top += dy;
        // An edge dragged past the opposite edge is put back one cell from it, so the result is
        // never thinner than a cell. Example: rc (40,32,100,48), cells 20 by 16, handle 5, dx -80,
        // dy -30: bottom 18 is not below top 32, so it becomes 48; right 20 is not beyond left 40,
        // so it becomes 60, giving (40,32,60,48).
        if (out.top >= rc.bottom) out.top = rc.bottom - cell.cy;
    } else {
        out.bottom += dy;
        if (out.bottom <= rc.top) out.bottom = rc.top + cell.cy;
    }
    if (out.left >= out.right) {
        if (leftEdge) {
            out.left = out.right - cell.cx;
        } else {
            out.right = out.left + cell.cx;
        }
    }
}

std::unique_ptr<CSheetCell> CSheetWnd::CopyOf(const CSheetCell& item, BOOL sum) const {
    auto copy = std::make_unique<CSheetCell>(item);
    CellToPixels(copy->m_rect);
    if (sum) copy->m_rect.OffsetRect(0, ReadFormAreas(*m_pWorkSheet).R * Cell().cy);
    copy->m_bSum = sum;
    return copy;
}

// ---- press

BOOL CSheetWnd::PressItem(const CSheetCell& item, BOOL sum, const CRect& rc, CPoint pt, UINT flags,
                          BOOL right) {
    // Returns TRUE when the press should arm a drag (move or resize), and FALSE for presses that
    // only change the selection.
    int index = -1;
    const BOOL selected = FindSelected(static_cast<int>(item.m_dwItem), index, sum);
    // The handles are those of the selected item; another item's corner
    // never resizes it.
    int handle = -1;
    // Resizing needs a single selection, the left button, and a press on one of that selected
    // item's handles.
    if (m_arrSelect.size() == 1 && !right && selected && HitHandle(rc, pt.x, pt.y, &handle)) {
        m_nHandle = handle;
        m_bResizing = TRUE;
        return TRUE;
    }
    const BOOL shift = (flags & MK_SHIFT) != 0;
    const BOOL ctrl = (flags & MK_CONTROL) != 0;
    if (!selected) {
        // Shift or Ctrl on an unselected item adds it at the front, making it the new primary. The
        // old primary is repainted as it loses that role, and no drag starts.
        if (shift || ctrl) {
            auto copy = CopyOf(item, sum);
            InvalidateElement(*copy);
            if (!m_arrSelect.empty()) InvalidateElement(*m_arrSelect.front());
            m_arrSelect.insert(m_arrSelect.begin(), std::move(copy));
            return FALSE;
        }
        InvalidateSelection(TRUE);
        m_arrSelect.push_back(CopyOf(item, sum));
        InvalidateElement(*m_arrSelect.back());
        // The pressed item is remembered so that a click without movement can reduce the selection
        // to it in ButtonUp.
        m_nPressedKey = static_cast<int>(item.m_dwItem);
        m_bPressedSum = sum;
        return TRUE;
    }
    // A right press on a selected item keeps the selection and starts nothing.
    if (right) return FALSE;
    const auto at = m_arrSelect.begin() + index;
    // Shift on a selected item takes it out of the selection.
    if (shift) {
        InvalidateElement(**at);
        m_arrSelect.erase(at);
        return FALSE;
    }
    if (ctrl) {
        InvalidateElement(*m_arrSelect.front());
        InvalidateElement(**at);
        // Ctrl on a selected item moves it to the front without changing the order of the others.
        // Example: A, B, C with C pressed becomes C, A, B.
        std::rotate(m_arrSelect.begin(), at, at + 1);
        return FALSE;
    }
    m_nPressedKey = static_cast<int>(item.m_dwItem);
    m_bPressedSum = sum;
    return TRUE;
}

void CSheetWnd::ButtonDown(UINT flags, int x, int y, BOOL right) {
    if (!m_pWorkSheet) return;
    if (m_hWnd) SetFocus();
    const CSize cell = Cell();
    CPoint offset;
    GetScrollOffset(offset);
    // Converts the client point to form pixels: the scroll offset is added and the header row
    // above the form is taken off.
    const CPoint pt(x + offset.x, y + offset.y - cell.cy);
    const FormAreas a = ReadFormAreas(*m_pWorkSheet);
    BOOL armed = FALSE;
    BOOL hit = FALSE;

    // Cells are tested first and the first hit wins, so a later cell under the same point is not
    // pressed.
    for (int i = 0; i < m_pWorkSheet->GetCellCount() && !hit; ++i) {
        const CSheetCell& c = *m_pWorkSheet->CellAt(i);
        CRect rc = c.m_rect;
        CellToPixels(rc);
        if (!rc.PtInRect(pt)) continue;
        hit = TRUE;
        armed = PressItem(c, FALSE, rc, pt, flags, right);
    }
    if (!hit) {
        // Sums lie below the bar row between the areas, so one more row is taken off the point,
        // and their rectangles are shifted down by the record rows.
        const CPoint pt2(pt.x, pt.y - cell.cy);
        for (int i = 0; i < m_pWorkSheet->GetSumCount() && !hit; ++i) {
            const CSheetSum& s = *m_pWorkSheet->SumAt(i);
            CRect rc = s.m_rect;
            CellToPixels(rc);
            rc.OffsetRect(0, a.R * cell.cy);
            if (!rc.PtInRect(pt2)) continue;
            hit = TRUE;
            armed = PressItem(s, TRUE, rc, pt2, flags, right);
        }
    }
    if (!hit) {
        InvalidateSelection(TRUE);
        // When no item is hit, the press may grab a bar: bar 1 is the row right under the record
        // area, and bar 2 is the row after the sum area. Example: R 5, S 2 and cell.cy 16 put bar
        // 1 at y 80 to 96 and bar 2 at y 128 to 144.
        const CRect bar1(0, a.R * cell.cy, a.C * cell.cx, (a.R + 1) * cell.cy);
        const CRect bar2(0, (a.R + a.S + 1) * cell.cy, a.C * cell.cx, (a.R + a.S + 2) * cell.cy);
        if (bar1.PtInRect(pt)) {
            m_nBarDrag = 1;
            armed = TRUE;
        } else if (bar2.PtInRect(pt)) {
            m_nBarDrag = 2;
            armed = TRUE;
        }
    }
    // Only an armed press captures the mouse. The start point comes from SnapPoint and also
    // becomes the last accepted point.
    if (!armed) return;
    if (m_hWnd) SetCapture();
    m_bFeedback = FALSE;
    m_bCaptured = TRUE;
    SnapPoint(x, y, m_ptStart, FALSE);
    m_ptLast = m_ptStart;
}

void CSheetWnd::OnLButtonDown(UINT flags, CPoint point) {
    ButtonDown(flags, point.x, point.y, FALSE);
    CWnd::OnLButtonDown(flags, point);
}

void CSheetWnd::OnRButtonDown(UINT flags, CPoint point) {
    // A right press during a left drag cancels that drag first, leaving the sheet unchanged.
    if ((flags & MK_LBUTTON) && GetCapture() == this) CancelDrag();
    ButtonDown(flags, point.x, point.y, TRUE);
    CWnd::OnRButtonDown(flags, point);
}

// ---- drag

void CSheetWnd::ApplyLimits(CPoint& p) {
    const CSize cell = Cell();
    const FormAreas a = ReadFormAreas(*m_pWorkSheet);
    // keepX and keepY drop a coordinate back to the last accepted one, so a rejected direction
    // simply stops moving.
    auto keepX = [&] { p.x = m_ptLast.x; };
    auto keepY = [&] { p.y = m_ptLast.y; };

    if (m_nBarDrag == 1) {
        CRect cells;
        CSheetCell c;
        for (int i = 0; i < m_pWorkSheet->GetCellCount(); ++i)
            if (m_pWorkSheet->GetCellAt(i, c)) cells.UnionRect(cells, c.m_rect);
        // The record bar cannot go above the lowest cell's bottom or into the first two rows.
        // Example: the lowest cell ending at row 4 with cell.cy 16 rejects any y below 80.
        if (cell.cy + cells.bottom * cell.cy > p.y || p.y < 2 * cell.cy) keepY();
        return;
    }
    if (m_nBarDrag == 2) {
        CRect sums;
        m_pWorkSheet->GetSumsRect(sums);
        // The sum bar cannot go up to or above the bottom edge of the sums.
        if ((a.R + 1) * cell.cy + sums.bottom * cell.cy >= p.y) keepY();
        return;
    }

    // U joins the selected cells and V the selected sums, in pixels. V is moved back up by the
    // record rows so that each part is measured from its own area's top.
    CRect U, V;
    for (const auto& e : m_arrSelect) {
        if (e->m_bSum) {
            V.UnionRect(V, e->m_rect);
        } else {
            U.UnionRect(U, e->m_rect);
        }
    }
    V.OffsetRect(0, -a.R * cell.cy);
    struct Part {
        const CRect& rc;
        bool present;
        int rows;
    };
    // Each present part is held inside its own area: cells within R rows and sums within S rows.
    const Part parts[] = {{U, !U.IsRectEmpty(), a.R}, {V, !V.IsRectEmpty(), a.S}};
    for (const Part& part : parts) {
        if (!part.present) continue;
        const CRect& r = part.rc;
        const int limit = part.rows * cell.cy;
        const int dx = p.x - m_ptStart.x;
        const int dy = p.y - m_ptStart.y;
        if (m_bResizing) {
            // While resizing, a left-edge handle may not push the left edge below 0, and the other
            // handles may not shrink the width below zero. Top handles keep the top at 0 or more,
            // and bottom handles keep the height from going negative and the bottom inside the
            // area.
            if (m_nHandle == 0 || m_nHandle == 3) {
                if (r.left + dx < 0) keepX();
            } else if (r.Width() + dx < 0) {
                keepX();
            }
            if (m_nHandle <= 2) {
                if (r.top + dy < 0) keepY();
            } else if (r.Height() + dy < 0 || r.bottom + dy > limit) {
                keepY();
            }
        } else {
            // A move past the left or top edge is clamped so the part lands exactly at 0 instead
            // of stopping early, while a move past the bottom is rejected. Example: with r.left 40
            // and a drag 60 pixels to the left, p.x becomes start.x - 40.
            if (r.left + dx < 0) p.x = m_ptStart.x - r.left;
            if (r.top + dy < 0) p.y = m_ptStart.y - r.top;
            if (r.bottom + (p.y - m_ptStart.y) > limit) keepY();
        }
    }
    // Finally, a position that overlaps a stationary item is rejected as a whole, in both
    // coordinates.
    if (!CanPlaceSelection(p)) p = m_ptLast;
}

void CSheetWnd::OnMouseMove(UINT flags, CPoint point) {
    if (!m_hWnd || GetCapture() != this || !m_pWorkSheet) {
        CWnd::OnMouseMove(flags, point);
        return;
    }
    // While the scroll timer runs, real mouse moves are ignored and only the timer's replays go
    // on.
    if (m_nScrollTimer && !m_bTimerMove) return;
    const CSize cell = Cell();
    CPoint p;
    SnapPoint(point.x, point.y, p, FALSE);
    // The feedback drawn last is removed by drawing it again, since DrawDragFeedback toggles equal
    // overlays. Before the first feedback, the selection is repainted at once instead.
    if (m_bFeedback) {
        DrawDragFeedback(m_ptLast.x - m_ptStart.x, m_ptLast.y - m_ptStart.y);
    } else {
        InvalidateSelection(FALSE);
        UpdateWindow();
    }
    ApplyLimits(p);
    m_ptLast = p;

    // Beyond the client area widened by two columns and a row the sheet
    // scrolls a line, slowly just outside, fast farther out.
    CRect client;
    GetClientRect(&client);
    // Example: with cells 20 by 16, scrolling begins 40 pixels beyond the left or right edge and
    // 16 pixels beyond the top or bottom.
    CRect e = client;
    e.InflateRect(2 * cell.cx, cell.cy);
    // The fast zone starts two scroll-bar widths or heights beyond the widened edge.
    const int nearX = 2 * GetSystemMetrics(SM_CXVSCROLL);
    const int nearY = 2 * GetSystemMetrics(SM_CYHSCROLL);
    UINT interval = 0;
    bool scrolled = false;
    auto line = [&](int bar, int dir, UINT pace) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        GetScrollInfo(bar, &info, SIF_RANGE | SIF_POS);
        // At the end of the range nothing scrolls and no pace is set, so the timer is stopped
        // below.
        if (dir < 0 ? info.nPos <= 0 : info.nPos >= info.nMax) return;
        interval = pace;
        Scroll(bar, dir < 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        scrolled = true;
    };
    if (point.x < e.left) {
        line(SB_HORZ, -1, e.left - point.x < nearX ? kSlowScroll : kFastScroll);
    } else if (point.x > e.right) {
        line(SB_HORZ, 1, point.x - e.right < nearX ? kSlowScroll : kFastScroll);
    }
    if (point.y < e.top) {
        line(SB_VERT, -1, e.top - point.y < nearY ? kSlowScroll : kFastScroll);
    } else if (point.y > e.bottom) {
        line(SB_VERT, 1, point.y - e.bottom < nearY ? kSlowScroll : kFastScroll);
    }
    if (scrolled) {
        // After a scroll, the point is recomputed and limited again.
        SnapPoint(point.x, point.y, p, FALSE);
        ApplyLimits(p);
        m_ptLast = p;
        // A change of pace restarts the timer at the new interval, while the same pace keeps the
        // running timer.
        if (m_nScrollTimer && m_nScrollInterval != interval) KillScrollTimer();
        if (!m_nScrollTimer) {
            m_nScrollTimer = SetTimer(kScrollTimer, interval);
            m_nScrollInterval = interval;
        }
    } else {
        KillScrollTimer();
    }
    DrawDragFeedback(m_ptLast.x - m_ptStart.x, m_ptLast.y - m_ptStart.y);
    m_bFeedback = TRUE;
}

void CSheetWnd::KillScrollTimer() {
    // Does nothing when no timer runs. Without a window only the stored id is cleared.
    if (!m_nScrollTimer) return;
    if (m_hWnd) KillTimer(m_nScrollTimer);
    m_nScrollTimer = 0;
}

void CSheetWnd::OnTimer(UINT_PTR id) {
    // Other timers, and ticks that arrive while a replay is in progress, go to the base window.
    if (id != m_nScrollTimer || m_bTimerMove) {
        CWnd::OnTimer(id);
        return;
    }
    // A tick replays a move at the cursor, so that the sheet keeps
    // scrolling while the mouse stands still.
    CPoint p;
    GetCursorPos(&p);
    ScreenToClient(&p);
    m_bTimerMove = TRUE;
    OnMouseMove(0, p);
    m_bTimerMove = FALSE;
}

// ---- feedback

void CSheetWnd::SetOverlay(const Overlay& overlay) {
    // Without a window the overlay is only stored.
    if (!m_hWnd) {
        m_overlay = overlay;
        return;
    }
    CPoint offset;
    GetScrollOffset(offset);
    // The old and the new overlay are both invalidated without erasing, so the old one is painted
    // away and the new one is drawn.
    auto touch = [&](const Overlay& o) {
        for (CRect r : o.outlines) {
            r.OffsetRect(-offset.x, -offset.y);
            r.InflateRect(1, 1);
            InvalidateRect(&r, FALSE);
        }
        for (const auto& [a, b] : o.guides) {
            // A guide is a one-pixel line, and its bounding box is grown by one pixel on every
            // side to cover the pen.
            CRect r(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
                    std::max(a.y, b.y) + 1);
            r.OffsetRect(-offset.x, -offset.y);
            r.InflateRect(1, 1);
            InvalidateRect(&r, FALSE);
        }
        if (!o.bar.IsRectEmpty()) {
            CRect r = o.bar;
            r.OffsetRect(-offset.x, -offset.y);
            InvalidateRect(&r, FALSE);
        }
    };
    touch(m_overlay);
    m_overlay = overlay;
    touch(m_overlay);
}

void CSheetWnd::DrawDragFeedback(int dx, int dy) {
    if (!m_pWorkSheet) return;
    const CSize cell = Cell();
    Overlay o;
    if (m_nBarDrag) {
        const FormAreas a = ReadFormAreas(*m_pWorkSheet);
        // The dragged bar is drawn at its row plus one row for the header, shifted by the vertical
        // drag.
        const int row = m_nBarDrag == 1 ? a.R : a.R + a.S + 1;
        o.bar = CRect(0, row * cell.cy, a.C * cell.cx, (row + 1) * cell.cy);
        o.bar.OffsetRect(0, cell.cy + dy);
    } else {
        for (const auto& e : m_arrSelect) {
            CRect r = e->m_rect;
            // Cells sit one row below the client top (the header) and sums two rows below (header
            // and bar), as in OnSetCursor.
            r.OffsetRect(0, (e->m_bSum ? 2 : 1) * cell.cy);
            if (m_bResizing) {
                CRect out;
                CalcResizeRect(r, dx, dy, out, cell);
                r = out;
            } else {
                r.OffsetRect(dx, dy);
            }
            o.outlines.push_back(r);
            // Two guides run from the rectangle to the edges: a horizontal one from x 0 along its
            // bottom, and a vertical one from y 0 down to its top. The vertical guide sits at the
            // left edge while moving and at the right edge while resizing.
            o.guides.emplace_back(CPoint(0, r.bottom - 1), CPoint(r.left, r.bottom - 1));
            const int x = m_bResizing ? r.right - 1 : r.left;
            o.guides.emplace_back(CPoint(x, 0), CPoint(x, r.top));
        }
    }
    // Drawing the same outline again takes it away.
    SetOverlay(m_overlay == o ? Overlay() : o);
    // The size balloon appears only while resizing, and only when an outline was drawn rather than
    // removed.
    if (!m_bResizing || o.outlines.empty() || m_overlay.outlines.empty() || !m_hWnd) return;
    if (!m_pBalloon) {
        m_pBalloon = std::make_unique<CBaloonWnd>();
        m_pBalloon->Create(CBaloonWnd::kStyle, CRect(), this, 0);
    }
    const CRect& r = o.outlines.front();
    char text[48];
    // The size is shown in whole cells. Example: a 60 by 32 outline with cells 20 by 16 reads (3,
    // 2).
    std::snprintf(text, sizeof(text), " (%d, %d) ", cell.cx ? r.Width() / cell.cx : 0,
                  cell.cy ? r.Height() / cell.cy : 0);
    CPoint offset;
    GetScrollOffset(offset);
    // The outline in client coordinates is handed over so that the balloon can keep clear of it.
    CRect avoid = r;
    avoid.OffsetRect(-offset.x, -offset.y);
    CPoint at;
    GetCursorPos(&at);
    ScreenToClient(&at);
    m_pBalloon->ShowText(text, avoid, at.x, at.y);
}

void CSheetWnd::PaintOverlay(CDC* dc, CPoint offset) {
    if (!m_overlay.outlines.empty()) {
        // Outlines are dotted and hollow, and the old pen and brush are restored afterwards.
        CPen pen(PS_DOT, 0, RGB(0, 0, 0));
        CPen* oldPen = dc->SelectObject(&pen);
        auto* oldBrush = static_cast<CBrush*>(dc->SelectStockObject(NULL_BRUSH));
        for (CRect r : m_overlay.outlines) {
            r.OffsetRect(-offset.x, -offset.y);
            dc->Rectangle(&r);
        }
        for (const auto& [a, b] : m_overlay.guides) {
            dc->MoveTo(a.x - offset.x, a.y - offset.y);
            dc->LineTo(b.x - offset.x, b.y - offset.y);
        }
        dc->SelectObject(oldPen);
        if (oldBrush) dc->SelectObject(oldBrush);
    }
    if (!m_overlay.bar.IsRectEmpty()) {
        CRect r = m_overlay.bar;
        r.OffsetRect(-offset.x, -offset.y);
        // The dragged bar and the drop mark are drawn as focus rectangles.
        dc->DrawFocusRect(&r);
    }
    if (m_bDropShown && !m_rcDropMark.IsRectEmpty()) {
        CRect r = m_rcDropMark;
        r.OffsetRect(-offset.x, -offset.y);
        dc->DrawFocusRect(&r);
    }
}

// ---- release and cancel

void CSheetWnd::ButtonUp(UINT, int, int) {
    if (!m_hWnd || GetCapture() != this) return;
    ::ReleaseCapture();
    m_bCaptured = FALSE;
    KillScrollTimer();
    InvalidateSelection(FALSE);
    const CSize cell = Cell();
    if (m_bFeedback) {
        const int dx = m_ptLast.x - m_ptStart.x;
        const int dy = m_ptLast.y - m_ptStart.y;
        // Pixel deltas become whole cells by integer division, truncating toward zero. Example: dx
        // -30 with cells 20 wide gives -1.
        const int ux = cell.cx ? dx / cell.cx : 0;
        const int uy = cell.cy ? dy / cell.cy : 0;
        SetOverlay(Overlay());
        if (m_pBalloon) {
            m_pBalloon->DestroyWindow();
            m_pBalloon.reset();
        }
        const FormAreas a = ReadFormAreas(*m_pWorkSheet);
        // A resize applies only to the primary, because PressItem arms a resize only for a single
        // selection.
        if (m_bResizing && !m_arrSelect.empty()) {
            CSheetCell& primary = *m_arrSelect.front();
            CRect r;
            CalcResizeRect(primary.m_rect, dx, dy, r, cell);
            m_pWorkSheet->BeginUndo(UNDO_SIZE);
            primary.m_rect = r;
            // A sum's pixel rectangle is moved back up by the record rows before the unit
            // conversion, which puts it into the sum area's numbering.
            if (primary.m_bSum) r.OffsetRect(0, -a.R * cell.cy);
            const CRect units(r.left / cell.cx, r.top / cell.cy, r.right / cell.cx,
                              r.bottom / cell.cy);
            if (primary.m_bSum) {
                CSheetSum s;
                if (m_pWorkSheet->GetSum(primary.m_dwItem, s)) {
                    s.m_rect = units;
                    m_pWorkSheet->SetSum(primary.m_dwItem, s);
                }
            } else {
                CSheetCell c;
                if (m_pWorkSheet->GetCell(primary.m_dwItem, c)) {
                    c.m_rect = units;
                    m_pWorkSheet->SetCell(primary.m_dwItem, c);
                }
            }
            m_pWorkSheet->EndUndo();
            m_bResizing = FALSE;
            FitRecordArea();
        } else if (m_nBarDrag) {
            m_pWorkSheet->BeginUndo(UNDO_MOVE);
            if (m_nBarDrag == 1) {
                CSize record;
                m_pWorkSheet->GetRecordArea(record);
                // Bar 1 changes the record area's height by the dragged rows, and bar 2 changes
                // the sum area's height.
                record.cy += uy;
                m_pWorkSheet->SetRecordArea(record);
            } else {
                CSize sum;
                m_pWorkSheet->GetSumArea(sum);
                sum.cy += uy;
                m_pWorkSheet->SetSumArea(sum);
            }
            m_pWorkSheet->EndUndo();
            m_nBarDrag = 0;
            UpdateScrollRanges();
            Invalidate(TRUE);
        } else {
            m_pWorkSheet->BeginUndo(UNDO_MOVE);
            // The window copies move by pixels and the sheet's rectangles by whole cells, with all
            // items in one move undo step.
            for (const auto& e : m_arrSelect) {
                e->m_rect.OffsetRect(dx, dy);
                if (e->m_bSum) {
                    CSheetSum s;
                    if (!m_pWorkSheet->GetSum(e->m_dwItem, s)) continue;
                    s.m_rect.OffsetRect(ux, uy);
                    m_pWorkSheet->SetSum(e->m_dwItem, s);
                } else {
                    CSheetCell c;
                    if (!m_pWorkSheet->GetCell(e->m_dwItem, c)) continue;
                    c.m_rect.OffsetRect(ux, uy);
                    m_pWorkSheet->SetCell(e->m_dwItem, c);
                }
            }
            m_pWorkSheet->EndUndo();
            FitRecordArea();
        }
        m_bFeedback = FALSE;
    } else {
        // A press and release with no feedback drawn is a click: when the pressed item is
        // selected, the selection is reduced to it.
        m_bResizing = FALSE;
        m_nBarDrag = 0;
        int index = -1;
        if (FindSelected(m_nPressedKey, index, m_bPressedSum)) {
            auto keep = std::move(m_arrSelect[static_cast<std::size_t>(index)]);
            m_arrSelect.clear();
            m_arrSelect.push_back(std::move(keep));
        }
    }
    // The pressed key is reset for the next press.
    m_nPressedKey = -1;
    InvalidateSelection(FALSE);
}

void CSheetWnd::OnLButtonUp(UINT flags, CPoint point) {
    // The release uses the last accepted point, not the point where the button was released.
    ButtonUp(flags, m_ptLast.x, m_ptLast.y);
    CWnd::OnLButtonUp(flags, point);
}

void CSheetWnd::OnRButtonUp(UINT flags, CPoint point) {
    ButtonUp(flags, m_ptLast.x, m_ptLast.y);
    if (m_hWnd) UpdateWindow();
    CWnd::OnRButtonUp(flags, point);
}

void CSheetWnd::CancelDrag() {
    // Cancelling drops the feedback and the drag state without touching the sheet.
    if (!m_hWnd || GetCapture() != this) return;
    ::ReleaseCapture();
    m_bCaptured = FALSE;
    KillScrollTimer();
    InvalidateSelection(FALSE);
    if (m_bFeedback) {
        SetOverlay(Overlay());
        m_bFeedback = FALSE;
        if (m_pBalloon) {
            m_pBalloon->DestroyWindow();
            m_pBalloon.reset();
        }
    }
    m_bResizing = FALSE;
    m_nBarDrag = 0;
}

// ---- cursor, double click, keys

BOOL CSheetWnd::OnSetCursor(CWnd*, UINT hitTest, UINT) {
    UINT shape = IDC_ARROW;
    HCURSOR custom = nullptr;
    if (hitTest == HTCLIENT && m_pWorkSheet) {
        const CSize cell = Cell();
        CPoint p;
        GetCursorPos(&p);
        ScreenToClient(&p);
        CPoint offset;
        GetScrollOffset(offset);
        // Unlike ButtonDown, this point keeps the header row, so items are shifted one row (cells)
        // or two rows (sums) down and the bars sit one row lower.
        p.Offset(offset.x, offset.y);
        auto placed = [&](const CSheetCell& e) {
            CRect r = e.m_rect;
            r.OffsetRect(0, (e.m_bSum ? 2 : 1) * cell.cy);
            return r;
        };
        bool found = false;
        // With several items selected, any of them shows the move cursor. Handles count only for a
        // single selection.
        if (m_arrSelect.size() >= 2) {
            for (const auto& e : m_arrSelect) {
                if (placed(*e).PtInRect(p)) {
                    shape = IDC_SIZEALL;
                    found = true;
                    break;
                }
            }
        } else if (m_arrSelect.size() == 1) {
            const CRect r = placed(*m_arrSelect.front());
            int handle = -1;
            if (HitHandle(r, p.x, p.y, &handle)) {
                // Cursor shapes by handle index: corners get diagonal arrows and the middle
                // handles get vertical ones.
                static constexpr UINT kShapes[] = {IDC_SIZENWSE, IDC_SIZENS, IDC_SIZENESW,
                                                   IDC_SIZENESW, IDC_SIZENS, IDC_SIZENWSE};
                shape = kShapes[handle];
                found = true;
            } else if (r.PtInRect(p)) {
                shape = IDC_SIZEALL;
                found = true;
            }
        }
        if (!found) {
            const FormAreas a = ReadFormAreas(*m_pWorkSheet);
            // Bars are tested only when no item is under the cursor.
            const CRect bar1(0, (a.R + 1) * cell.cy, a.C * cell.cx, (a.R + 2) * cell.cy);
            const CRect bar2(0, (a.R + a.S + 2) * cell.cy, a.C * cell.cx,
                             (a.R + a.S + 3) * cell.cy);
            if (bar1.PtInRect(p) || bar2.PtInRect(p))
                custom = exsht::SheetModule().LoadCursor(exsht::kBarCursor);
        }
    }
    ::SetCursor(custom ? custom : LoadStandardCursor(shape));
    return TRUE;
}

void CSheetWnd::OnLButtonDblClk(UINT flags, CPoint point) {
    // This works only with a single selection: the cell under the point gets the font dialog, and
    // sums are not searched.
    if (m_pWorkSheet && m_arrSelect.size() == 1) {
        const CSize cell = Cell();
        CPoint offset;
        GetScrollOffset(offset);
        const CPoint pt(point.x + offset.x, point.y + offset.y - cell.cy);
        CSheetCell c;
        for (int i = 0; i < m_pWorkSheet->GetCellCount(); ++i) {
            if (!m_pWorkSheet->GetCellAt(i, c)) continue;
            CRect rc = c.m_rect;
            CellToPixels(rc);
            if (!rc.PtInRect(pt)) continue;
            CCellFont font = c.m_style.m_font;
            // A cancelled dialog changes nothing.
            if (m_pSite && m_pSite->FontDialog(font)) {
                m_pWorkSheet->SetCellFont(c.m_dwItem, font);
                m_arrSelect.front()->m_style.m_font = font;
                InvalidateSelection(FALSE);
            }
            break;
        }
    }
    CWnd::OnLButtonDblClk(flags, point);
}

void CSheetWnd::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
    // Delete removes the selection and Escape cancels a drag. Every key also goes to the base
    // window.
    if (vk == VK_DELETE) {
        DeleteSelection();
    } else if (vk == VK_ESCAPE) {
        CancelDrag();
    }
    CWnd::OnKeyDown(vk, repeat, flags);
}

// ---- context menus

BOOL CSheetWnd::PrepareContextMenu(CMenu& menu) {
    if (!m_pWorkSheet) return FALSE;
    // A non-empty selection gets the item menu, otherwise the sheet menu is shown.
    const bool items = !m_arrSelect.empty();
    if (!menu.LoadMenu(exsht::SheetModule(), items ? exsht::kItemMenu : exsht::kSheetMenu))
        return FALSE;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return FALSE;
    if (items) {
        const bool anySum = std::any_of(m_arrSelect.begin(), m_arrSelect.end(),
                                        [](const auto& e) { return e->m_bSum != FALSE; });
        // With several items, property and subtotal are grayed, and so is top/bottom alignment
        // when a sum is included, since Arrange refuses that case. A single item has its alignment
        // and size popups grayed by position, and its subtotal command too when it is a sum.
        if (m_arrSelect.size() >= 2) {
            if (anySum) {
                popup->EnableMenuItem(exsht::ID_ALIGN_TOP, MF_BYCOMMAND | MF_GRAYED);
                popup->EnableMenuItem(exsht::ID_ALIGN_BOTTOM, MF_BYCOMMAND | MF_GRAYED);
            }
            popup->EnableMenuItem(exsht::ID_ITEM_PROPERTY, MF_BYCOMMAND | MF_GRAYED);
            popup->EnableMenuItem(exsht::ID_ADD_SUBTOTAL, MF_BYCOMMAND | MF_GRAYED);
        } else {
            popup->EnableMenuItem(kAlignPopup, MF_BYPOSITION | MF_GRAYED);
            popup->EnableMenuItem(kSizePopup, MF_BYPOSITION | MF_GRAYED);
            if (anySum) popup->EnableMenuItem(exsht::ID_ADD_SUBTOTAL, MF_BYCOMMAND | MF_GRAYED);
        }
        return TRUE;
    }
    auto gray = [&](UINT id, bool on) {
        if (on) popup->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
    };
    CBookInfo info;
    m_pWorkSheet->GetBookInfo(info);
    // Test needs at least one cell. Page setup needs the format flag, a site and a ready printer.
    gray(exsht::ID_TEST, m_pWorkSheet->GetCellCount() == 0);
    gray(exsht::ID_PAGE_SETUP, !(info.SetFormat && m_pSite && m_pSite->IsPrinterReady()));
    // The border-set popup is enabled only for the hand-made border pattern.
    if (info.m_option.BorderPattern != kHandMadeBorders)
        popup->EnableMenuItem(kBorderSetPopup, MF_BYPOSITION | MF_GRAYED);
    gray(exsht::ID_REGISTER, !m_pWorkSheet->IsModified());
    const BOOL canUndo = m_pWorkSheet->CanUndo();
    const BOOL canRedo = m_pWorkSheet->CanRedo();
    // The undo and redo entries are renamed from the history with their accelerators appended, and
    // grayed when there is nothing to take back or redo.
    popup->ModifyMenu(exsht::ID_UNDO, MF_BYCOMMAND | (canUndo ? 0 : MF_GRAYED), exsht::ID_UNDO,
                      GetUndoString(m_pWorkSheet) + "(&U)");
    popup->ModifyMenu(exsht::ID_REDO, MF_BYCOMMAND | (canRedo ? 0 : MF_GRAYED), exsht::ID_REDO,
                      GetRedoString(m_pWorkSheet) + "(&R)");
    // In header-edit mode the entry is checked and relabelled.
    if (m_bHeaderEdit) {
        popup->ModifyMenu(exsht::ID_EDIT_HEADER, MF_BYCOMMAND | MF_CHECKED, exsht::ID_EDIT_HEADER,
                          exsht::kEndHeaderText);
    }
    return TRUE;
}

void CSheetWnd::OnContextMenu(CWnd*, CPoint point) {
    CMenu menu;
    if (!PrepareContextMenu(menu)) return;
    // A point of (-1,-1) comes from the keyboard, and the menu then opens near the client's
    // top-left corner.
    if (point.x == -1 && point.y == -1) {
        point = CPoint(5, 5);
        ClientToScreen(&point);
    }
    menu.GetSubMenu(0)->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

// ---- columns dropped from the command tree

BOOL CSheetWnd::BeginDropColumns(std::vector<int>& columns) {
    // Columns the command cannot read, or that are already used on the sheet, are dropped. columns
    // is rewritten to the kept indexes, and FALSE means nothing is left.
    if (!m_pWorkSheet || !m_pSheetCmd) return FALSE;
    InvalidateSelection(TRUE);
    if (m_hWnd) UpdateWindow();
    m_arrDropColumns.clear();
    std::vector<int> kept;
    for (int index : columns) {
        CCmdColumn column;
        if (!m_pSheetCmd->GetColumnAt(index, column)) continue;
        if (m_pWorkSheet->IsUsedItem(column.m_dwID)) continue;
        kept.push_back(index);
        m_arrDropColumns.push_back(column);
    }
    columns = kept;
    if (m_arrDropColumns.empty()) return FALSE;
    CBookInfo info;
    m_pWorkSheet->GetBookInfo(info);
    // The first column stands for the whole block, and its length becomes the block width. That
    // width is one cell per column when cells are not merged; otherwise it is the sum of the
    // widths, with 0 counted as 10. Example: lengths 0 and 5 give 15.
    m_colDrop = m_arrDropColumns.front();
    if (info.NotMergeCell) {
        m_colDrop.m_nLength = static_cast<int>(m_arrDropColumns.size());
    } else {
        int total = 0;
        for (const CCmdColumn& c : m_arrDropColumns)
            total += c.m_nLength == 0 ? kDefaultDropWidth : c.m_nLength;
        m_colDrop.m_nLength = total;
    }
    m_bFeedback = FALSE;
    return TRUE;
}

void CSheetWnd::ShowDropMark(BOOL show) {
    if (m_bDropShown == show) return;
    m_bDropShown = show;
    if (!m_hWnd || m_rcDropMark.IsRectEmpty()) return;
    CPoint offset;
    GetScrollOffset(offset);
    CRect r = m_rcDropMark;
    r.OffsetRect(-offset.x, -offset.y);
    InvalidateRect(&r, FALSE);
}

BOOL CSheetWnd::DragOverColumns(CPoint screen) {
    if (!m_hWnd || !IsWindowEnabled() || !m_pWorkSheet || m_arrDropColumns.empty()) {
        ShowDropMark(FALSE);
        return FALSE;
    }
    const CSize cell = Cell();
    CPoint client = screen;
    ScreenToClient(&client);
    CPoint q;
    SnapPoint(client.x, client.y, q, FALSE);
    const int block = m_colDrop.m_nLength == 0 ? kDefaultDropWidth : m_colDrop.m_nLength;
    // The target is in form units, with one row taken off for the header.
    const int left = q.x / cell.cx;
    const int top = q.y / cell.cy - 1;
    const CRect target(left, top, left + block, top + 1);
    CRect area;
    GetClientRect(&area);
    const FormAreas a = ReadFormAreas(*m_pWorkSheet);
    // A drop is possible only inside the client, below the header row, within the record rows, and
    // where the block hits no cell.
    const BOOL possible =
        area.PtInRect(client) && cell.cy <= q.y && q.y <= a.R * cell.cy && !HitsCell(target);
    // The old mark is erased before a new one is shown.
    ShowDropMark(FALSE);
    if (!possible) {
        m_bFeedback = FALSE;
        return FALSE;
    }
    // The mark is in pixels, as many cells wide as the block and one row high.
    m_rcDropMark = CRect(q.x, q.y, q.x + cell.cx * block, q.y + cell.cy);
    ShowDropMark(TRUE);
    m_bFeedback = TRUE;
    return TRUE;
}

BOOL CSheetWnd::DropColumns(BOOL drop) {
    if (!m_pWorkSheet) return FALSE;
    // The mark is read before ShowDropMark hides it.
    const CRect mark = m_rcDropMark;
    ShowDropMark(FALSE);
    m_bFeedback = FALSE;
    if (drop) {
        const CSize cell = Cell();
        CBookInfo info;
        m_pWorkSheet->GetBookInfo(info);
        m_pWorkSheet->BeginUndo(UNDO_INSERT);
        // Columns are laid left to right from the mark, with width 10 for a length of 0, at most
        // 80 otherwise, and 1 when cells are not merged. Example: lengths 0 and 120 starting at
        // column 2 give spans 2 to 12 and 12 to 92.
        int left = mark.left / cell.cx;
        const int row = mark.top / cell.cy - 1;
        for (const CCmdColumn& column : m_arrDropColumns) {
            int width = column.m_nLength == 0 ? kDefaultDropWidth
                                              : std::min(column.m_nLength, kMaxDropWidth);
            if (info.NotMergeCell) width = 1;
            CSheetCell c;
            c.m_dwItem = column.m_dwID;
            c.m_rect = CRect(left, row, left + width, row + 1);
            c.m_strLabel = column.m_strColumnItem;
            m_pWorkSheet->AddCell(c, TRUE);
            // Each placed column is selected.
            SelectItem(static_cast<int>(column.m_dwID), FALSE);
            left += width;
        }
        FitRecordArea();
        InvalidateSelection(FALSE);
        m_pWorkSheet->EndUndo();
    }
    // The pending columns are cleared whether or not they were dropped.
    m_arrDropColumns.clear();
    return TRUE;
}

BOOL CSheetWnd::DropColumnsAt(std::vector<int> columns, CPoint client) {
    // Begins, hovers and drops in one call at a client point, and returns whether the drop was
    // possible.
    if (!BeginDropColumns(columns)) return FALSE;
    CPoint screen = client;
    if (m_hWnd) ClientToScreen(&screen);
    const BOOL possible = DragOverColumns(screen);
    DropColumns(possible);
    return possible;
}
