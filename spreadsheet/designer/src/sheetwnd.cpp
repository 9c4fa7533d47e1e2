/*
 * Draws a worksheet's form design on a grid of cells whose pixel size is packed into one DWORD,
 * and lets the user scroll it and select its items. SetSheet attaches the command and worksheet
 * objects, resets header editing and the selection, and recomputes scroll ranges. Scroll positions
 * count cells, and GetScrollOffset turns them into the pixel offset that painting, snapping and
 * invalidation subtract. Paint lays the sections out as bar rows and item origins, switching the
 * sheet's header mode off while it reads detail cells. It then draws handles for the selection,
 * which holds pixel-space copies of cells and sums told apart by their sum flag.
 */
#include "spreadsheet/designer/sheetwnd.h"

#include <string>

#include "spreadsheet/designer/baloonwnd.h"
#include "spreadsheet/designer/geometry.h"
#include "spreadsheet/designer/layoutctrl.h"
#include "spreadsheet/sheetcmd.h"
#include "spreadsheet/worksheet.h"
#include "ui/system.h"

namespace {

// Bar captions, each after an ideographic space.
constexpr const char* kHeaderBar = "　ヘッダー";
constexpr const char* kDetailBar = "　詳細";
constexpr const char* kSumBar = "　集計";
constexpr const char* kGrandBar = "　総計";

// The stock gray brush of the line along each bar's top.
constexpr COLORREF kBarLine = RGB(128, 128, 128);

// The form's areas with its header mode off: (C, R) and S; the header
// area whatever the mode.
struct Areas {
    CSize record;
    CSize sum;
    CSize header;
};

// The header area is read under whatever mode the sheet holds; record and sum areas are read with
// the mode forced off, and the prior mode is put back so the caller sees no change.
Areas ReadAreas(CWorkSheet& sheet) {
    Areas a;
    sheet.GetHeaderArea(a.header);
    const BOOL mode = sheet.GetHeaderMode();
    sheet.SetHeaderMode(FALSE);
    sheet.GetRecordArea(a.record);
    sheet.GetSumArea(a.sum);
    sheet.SetHeaderMode(mode);
    return a;
}

}  // namespace

CSheetWnd::CSheetWnd() = default;
CSheetWnd::~CSheetWnd() = default;

CSize CSheetWnd::Cell() const {
    return exsht::UnpackSize(m_dwCellSize);
}

CLayoutCtrl* CSheetWnd::Layout() const {
    // The cast gives null when the parent is not a CLayoutCtrl; every caller here checks it and
    // falls back or skips the pane's work.
    return dynamic_cast<CLayoutCtrl*>(GetParent());
}

// Either pointer may be null; a null sheet leaves the window blank and, if the window exists, puts
// both scroll positions back to zero. Always returns TRUE.
BOOL CSheetWnd::SetSheet(CSheetCmd* cmd, CWorkSheet* sheet) {
    m_pSheetCmd = cmd;
    m_pWorkSheet = sheet;
    m_bHeaderEdit = FALSE;
    // Header editing is switched off on the window and the sheet together, so the two flags agree
    // as OnEditHeader expects.
    if (sheet) sheet->SetHeaderMode(FALSE);
    m_arrSelect.clear();
    if (m_hWnd) Invalidate(TRUE);
    if (sheet) {
        UpdateScrollRanges();
        sheet->ClearUndo();
    } else if (m_hWnd) {
        SetScrollPos(SB_HORZ, 0);
        SetScrollPos(SB_VERT, 0);
    }
    return TRUE;
}

BOOL CSheetWnd::SetCellSize(DWORD size) {
    m_dwCellSize = size;
    return TRUE;
}

// With header set and header editing on, the header rows plus its bar row are added: scroll
// position 2, header height 3 and 20-pixel rows give rows 6 and pt.y 120.
CPoint* CSheetWnd::GetScrollOffset(CPoint& pt, BOOL header) const {
    const CSize cell = Cell();
    // Without a window the offset is zero, so this works before creation.
    int rows = m_hWnd ? GetScrollPos(SB_VERT) : 0;
    if (header && m_bHeaderEdit && m_pWorkSheet) {
        CSize h;
        m_pWorkSheet->GetHeaderArea(h);
        rows += h.cy + 1;
    }
    pt = CPoint((m_hWnd ? GetScrollPos(SB_HORZ) : 0) * cell.cx, rows * cell.cy);
    return &pt;
}

void CSheetWnd::SnapPoint(int x, int y, CPoint& pt, BOOL nearest) const {
    CPoint offset;
    GetScrollOffset(offset);
    pt = exsht::SnapToGrid(CPoint(x, y), Cell(), nearest, offset);
}

// Scales in place from cell units to pixels: with 8x20 cells, (1,2,4,3) becomes (8,40,32,60).
RECT* CSheetWnd::CellToPixels(RECT& rc) const {
    const CSize cell = Cell();
    rc.left *= cell.cx;
    rc.right *= cell.cx;
    rc.top *= cell.cy;
    rc.bottom *= cell.cy;
    return &rc;
}

void CSheetWnd::UpdateScrollRanges() {
    if (!m_pWorkSheet || !m_hWnd) return;
    CSize record, sum, header;
    m_pWorkSheet->GetRecordArea(record);
    m_pWorkSheet->GetSumArea(sum);
    // Record rows, two sum blocks (sums and grand totals) and three bar rows: a record height of
    // 10 and sum height of 2 give 17 rows.
    CSize totals(record.cx, record.cy + 2 * sum.cy + 3);
    if (m_bHeaderEdit) {
        m_pWorkSheet->GetHeaderArea(header);
        totals.cy += header.cy + 1;
    }
    CRect area;
    // Only the width and height of this rectangle are used, so the window rectangle's screen
    // position does not matter.
    if (CLayoutCtrl* pane = Layout()) {
        int x = 0, y = 0, cx = 0, cy = 0;
        pane->GetSheetRect(x, y, cx, cy);
        area = CRect(0, 0, cx, cy);
    } else {
        GetWindowRect(&area);
    }
    const exsht::ScrollMaxima m =
        exsht::ComputeScrollMaxima(totals, CSize(area.Width(), area.Height()), Cell(),
                                   GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL));
    SetScrollRange(SB_HORZ, 0, m.horz, TRUE);
    SetScrollRange(SB_VERT, 0, m.vert, TRUE);
}

void CSheetWnd::FitRecordArea() {
    if (!m_pWorkSheet) return;
    CSize extent, area;
    m_pWorkSheet->GetCellExtent(extent);
    m_pWorkSheet->GetRecordArea(area);
    // FitArea decides whether the record area must change; when it reports no change nothing is
    // stored or repainted.
    if (!exsht::FitArea(extent, area)) return;
    m_pWorkSheet->SetRecordArea(area);
    UpdateScrollRanges();
    if (m_hWnd) Invalidate(TRUE);
}

// The item rect is a selection copy in pixels; for a grand-total sum a second copy lies (sum
// height + 1) rows lower, 60 pixels with sum height 2 and 20-pixel rows, and the union covers
// both.
CRect CSheetWnd::ElementArea(const CSheetCell& item) const {
    CPoint offset;
    GetScrollOffset(offset);
    const CSize cell = Cell();
    CRect r = item.m_rect;
    // Where painting puts it: a sum one more row down.
    r.OffsetRect(-offset.x, (item.m_bSum ? 2 : 1) * cell.cy - offset.y);
    CRect all = r;
    CSheetSum model;
    if (item.m_bSum && m_pWorkSheet->GetSum(item.m_dwItem, model) && model.m_bGrandTotal) {
        CSize sum;
        m_pWorkSheet->GetSumArea(sum);
        r.OffsetRect(0, (sum.cy + 1) * cell.cy);
        all.UnionRect(all, r);
    }
    return all;
}

void CSheetWnd::InvalidateElement(const CSheetCell& item) {
    if (!m_pWorkSheet || !m_hWnd) return;
    const CRect r = ElementArea(item);
    if (!r.IsRectEmpty()) InvalidateRect(&r, TRUE);
}

void CSheetWnd::InvalidateSelection(BOOL clear) {
    if (!m_pWorkSheet) return;
    CRect all;
    // One union of all selected areas gives a single repaint; clear empties the selection even
    // without a window.
    for (const auto& item : m_arrSelect) all.UnionRect(all, ElementArea(*item));
    if (m_hWnd && !all.IsRectEmpty()) InvalidateRect(&all, TRUE);
    if (clear) m_arrSelect.clear();
}

BOOL CSheetWnd::FindSelected(int item, int& index, BOOL sum) const {
    for (std::size_t i = 0; i < m_arrSelect.size(); ++i) {
        const CSheetCell& c = *m_arrSelect[i];
        // Sum flags are compared as booleans, so any nonzero value counts as TRUE; an item and a
        // sum with the same number are different selections.
        if (c.m_dwItem == static_cast<DWORD>(item) && (c.m_bSum != FALSE) == (sum != FALSE)) {
            index = static_cast<int>(i);
            return TRUE;
        }
    }
    index = -1;
    return FALSE;
}

BOOL CSheetWnd::SelectItem(int item, BOOL sum) {
    // Returns TRUE even when there is no sheet or the item is not found, leaving the selection
    // unchanged.
    if (!m_pWorkSheet) return TRUE;
    if (sum) {
        CSheetSum s;
        if (!m_pWorkSheet->GetSum(static_cast<DWORD>(item), s)) return TRUE;
        // Only the CSheetCell part of the sum is kept.
        auto copy = std::make_unique<CSheetCell>(static_cast<const CSheetCell&>(s));
        CellToPixels(copy->m_rect);
        CSize record;
        m_pWorkSheet->GetRecordArea(record);
        // Sums are stored below the detail rows: record height 10 with 20-pixel rows puts a sum at
        // row 0 at y 200.
        copy->m_rect.OffsetRect(0, record.cy * Cell().cy);
        copy->m_bSum = TRUE;
        m_arrSelect.push_back(std::move(copy));
    } else {
        auto copy = std::make_unique<CSheetCell>();
        if (!m_pWorkSheet->GetCell(static_cast<DWORD>(item), *copy)) return TRUE;
        CellToPixels(copy->m_rect);
        copy->m_bSum = FALSE;
        m_arrSelect.push_back(std::move(copy));
    }
    return TRUE;
}

// rc must be in the sheet's own cell units, since cell rects are compared without CellToPixels;
// returns on the first overlap.
BOOL CSheetWnd::HitsCell(const CRect& rc) const {
    if (!m_pWorkSheet) return FALSE;
    CSheetCell cell;
    for (int i = 0; i < m_pWorkSheet->GetCellCount(); ++i) {
        if (!m_pWorkSheet->GetCellAt(i, cell)) continue;
        CRect overlap;
        if (overlap.IntersectRect(cell.m_rect, rc)) return TRUE;
    }
    return FALSE;
}

void CSheetWnd::OnEditHeader() {
    if (!m_pWorkSheet) return;
    m_bHeaderEdit = !m_bHeaderEdit;
    // The sheet's mode follows the toggle, and the scroll range grows or shrinks by the header
    // rows.
    m_pWorkSheet->SetHeaderMode(m_bHeaderEdit);
    UpdateScrollRanges();
    if (m_hWnd) Invalidate(TRUE);
}

// ---- painting

void CSheetWnd::DrawBars(CDC* dc, CPoint offset, int columns, const int* rows, int count) {
    static constexpr const char* kAll[] = {kHeaderBar, kDetailBar, kSumBar, kGrandBar};
    // With header editing off the captions start at the detail bar, matching the bars + 1 that
    // Paint passes.
    const char* const* captions = m_bHeaderEdit ? kAll : kAll + 1;
    const CSize cell = Cell();
    CFont* font = nullptr;
    if (CLayoutCtrl* pane = Layout()) font = pane->GetDesignFont();
    // The old font is put back only if one was selected.
    CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CBrush gray(kBarLine);
    for (int i = 0; i < count; ++i) {
        // Each bar is one row tall at rows[i] and as wide as the record columns.
        CRect bar(0, rows[i] * cell.cy, columns * cell.cx, (rows[i] + 1) * cell.cy);
        bar.OffsetRect(-offset.x, -offset.y);
        dc->DrawFrameControl(&bar, DFC_BUTTON, DFCS_BUTTONPUSH);
        CRect text = bar;
        dc->DrawText(captions[i], &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        CRect line(bar.left, bar.top, bar.right, bar.top + 1);
        dc->FillRect(&line, &gray);
    }
    dc->SetBkMode(oldMode);
    if (font) dc->SelectObject(oldFont);
}

void CSheetWnd::OnDraw(CDC* dc, const CRect&, const CRect& invalid) {
    Paint(dc, invalid);
}

void CSheetWnd::Paint(CDC* dc, const CRect& invalid) {
    // The class background; a brush leaves the text background white.
    CBrush face(GetSysColor(COLOR_BTNFACE));
    dc->FillRect(&invalid, &face);
    if (!m_pWorkSheet) return;
    CWorkSheet& sheet = *m_pWorkSheet;
    const CSize cell = Cell();
    CPoint offset;
    GetScrollOffset(offset);
    CRect update = invalid;
    // The update rect moves from client to sheet pixels so it can be compared with item rects.
    update.OffsetRect(offset.x, offset.y);
    dc->SetBkMode(OPAQUE);

    const Areas a = ReadAreas(sheet);
    const exsht::SectionRows rows =
        exsht::LayOutSections(m_bHeaderEdit, a.header.cy, a.record.cy, a.sum.cy);
    // Ordered header, detail, sum, grand; the header entry is skipped when not editing.
    const int bars[] = {rows.headerBar, rows.detailBar, rows.sumBar, rows.grandBar};
    if (m_bHeaderEdit) {
        DrawBars(dc, offset, a.record.cx, bars, 4);
    } else {
        DrawBars(dc, offset, a.record.cx, bars + 1, 3);
    }

    // Items of one section: the origin on the client and the update moved
    // into the section's pixels.
    auto section = [&](int originRow, auto&& each) {
        const CPoint origin(-offset.x, originRow * cell.cy - offset.y);
        CRect clip = update;
        // Origin row 5, 20-pixel rows and a 40-pixel scroll give origin y 60, while the clip moves
        // up 100 pixels into the section's own coordinates.
        clip.OffsetRect(0, -originRow * cell.cy);
        each(origin, clip);
    };
    if (m_bHeaderEdit) {
        section(rows.headerOrigin, [&](CPoint origin, const CRect& clip) {
            CSheetCell c;
            for (int i = 0; i < sheet.GetHeaderCellCount(); ++i)
                if (sheet.GetHeaderCellAt(i, c)) DrawItem(dc, c, clip, origin);
        });
    }
    const BOOL mode = sheet.GetHeaderMode();
    // With the mode off, GetCellCount and GetCellAt return detail cells rather than header cells.
    sheet.SetHeaderMode(FALSE);
    section(rows.detailOrigin, [&](CPoint origin, const CRect& clip) {
        CSheetCell c;
        for (int i = 0; i < sheet.GetCellCount(); ++i)
            if (sheet.GetCellAt(i, c)) DrawItem(dc, c, clip, origin);
    });
    sheet.SetHeaderMode(mode);
    section(rows.sumOrigin, [&](CPoint origin, const CRect& clip) {
        CSheetSum s;
        for (int i = 0; i < sheet.GetSumCount(); ++i)
            if (sheet.GetSumAt(i, s)) DrawItem(dc, s, clip, origin);
    });
    // The grand-total section draws the same sums again, keeping only those flagged m_bGrandTotal.
    section(rows.grandOrigin, [&](CPoint origin, const CRect& clip) {
        CSheetSum s;
        for (int i = 0; i < sheet.GetSumCount(); ++i)
            if (sheet.GetSumAt(i, s) && s.m_bGrandTotal) DrawItem(dc, s, clip, origin);
    });

    // Handles, from sheet row 1; a sum's one row further down.
    CRect clip = update;
    clip.OffsetRect(0, -cell.cy);
    for (std::size_t i = 0; i < m_arrSelect.size(); ++i) {
        CRect r = m_arrSelect[i]->m_rect;
        if (m_arrSelect[i]->m_bSum) r.OffsetRect(0, cell.cy);
        CRect overlap;
        if (!overlap.IntersectRect(r, clip)) continue;
        r.OffsetRect(-offset.x, cell.cy - offset.y);
        // The first selected item gets the primary handle colours.
        DrawHandles(dc, r, i == 0);
    }
    PaintOverlay(dc, offset);
}

// Returns TRUE when the item is outside the clip or fully drawn, and FALSE after drawing only the
// outline when no column matches the item.
BOOL CSheetWnd::DrawItem(CDC* dc, const CSheetCell& item, const CRect& clip, CPoint origin) {
    CRect r = item.m_rect;
    CellToPixels(r);
    CRect overlap;
    if (!overlap.IntersectRect(r, clip)) return TRUE;
    r.OffsetRect(origin.x, origin.y);
    dc->Rectangle(&r);
    CCmdColumn column;
    if (!m_pSheetCmd || !m_pSheetCmd->GetColumnByID(item.m_dwItem, column)) return FALSE;

    LOGFONT lf;
    item.m_style.m_font.GetLogFont(lf);
    // The record keeps tenths of a point; the screen wants a character
    // height in pixels.
    lf.lfHeight = -MulDiv(lf.lfHeight, ui::kLogPixels, 720);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* oldFont = dc->SelectObject(&font);
    LONG color = 0;
    item.m_style.m_font.GetColor(color);
    const COLORREF oldColor = dc->SetTextColor(static_cast<COLORREF>(color));

    const CSize cell = Cell();
    // The caption shows the width in cells: 80 pixels with 8-pixel cells gives "(10)"; a zero cell
    // width gives 0 instead of dividing.
    const int width = cell.cx > 0 ? r.Width() / cell.cx : 0;
    const std::string text = column.m_strColumnItem + "(" + std::to_string(width) + ")";
    CRect textRect = r;
    textRect.InflateRect(1, 1);
    dc->DrawText(text, &textRect, DT_SINGLELINE | DT_LEFT | DT_TOP);

    dc->SetTextColor(oldColor);
    dc->SelectObject(oldFont);
    font.DeleteObject();
    return TRUE;
}

void CSheetWnd::DrawHandles(CDC* dc, const CRect& rc, BOOL primary) {
    // The primary item's handles are inverted: white pen on black fill, against black pen on white
    // fill.
    CPen pen(PS_SOLID, 0, primary ? RGB(255, 255, 255) : RGB(0, 0, 0));
    CBrush brush(primary ? RGB(0, 0, 0) : RGB(255, 255, 255));
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    for (CRect h : exsht::HandleRects(rc)) dc->Rectangle(&h);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

// ---- scrolling

void CSheetWnd::OnHScroll(UINT code, UINT pos, CScrollBar*) {
    Scroll(SB_HORZ, code, pos);
}

void CSheetWnd::OnVScroll(UINT code, UINT pos, CScrollBar*) {
    Scroll(SB_VERT, code, pos);
}

void CSheetWnd::Scroll(int bar, UINT code, UINT pos) {
    if (!m_pWorkSheet) return;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    GetScrollInfo(bar, &info, SIF_RANGE | SIF_POS);
    const int old = info.nPos;
    // ScrollTarget picks the new position from the scroll code, bounded by the range read above;
    // an unchanged position does nothing.
    const int now = exsht::ScrollTarget(code, old, info.nMax, static_cast<int>(pos));
    if (now == old) return;
    const CSize cell = Cell();
    // Position 5 to 3 with 20-pixel rows gives +40, moving the content down 40 pixels.
    const int delta = (old - now) * (bar == SB_HORZ ? cell.cx : cell.cy);
    if (bar == SB_HORZ) {
        ScrollWindow(delta, 0);
    } else {
        ScrollWindow(0, delta);
    }
    SetScrollPos(bar, now, TRUE);
    // The exposed strip is painted before the ruler moves by the same pixel delta.
    UpdateWindow();
    if (CLayoutCtrl* pane = Layout()) pane->ScrollRuler(bar == SB_VERT, delta);
}
