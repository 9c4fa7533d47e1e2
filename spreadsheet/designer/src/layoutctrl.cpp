/*
 * A designer control that draws a column ruler along its top and a row ruler down its left and
 * hosts a child sheet window in the rest. Cell size comes from the dialog base units read in
 * OnCreate and the NotMergeCell flag of the current form, and every change to it is passed on to
 * the sheet window, which then updates its scroll ranges. OnDraw numbers the ruler ticks from the
 * sheet window's scroll positions, and ScrollRuler scrolls the painted ruler pixels by a given
 * delta.
 */
#include "spreadsheet/designer/layoutctrl.h"

#include "spreadsheet/designer/geometry.h"
#include "spreadsheet/worksheet.h"
#include "ui/system.h"

namespace {

// The designer font when the control gives none.
constexpr int kDesignPointSize10 = 90;
constexpr const char* kDesignFace = "ＭＳ Ｐゴシック";

// A white ruler in a sunken frame: black top and left, white bottom and
// right.
void DrawRulerFrame(CDC* dc, const CRect& r) {
    CBrush paper(RGB(255, 255, 255));
    dc->FillRect(&r, &paper);
    CPen black(PS_SOLID, 0, RGB(0, 0, 0));
    CPen white(PS_SOLID, 0, RGB(255, 255, 255));
    CPen* old = dc->SelectObject(&black);
    dc->MoveTo(r.left, r.bottom - 1);
    dc->LineTo(r.left, r.top);
    dc->LineTo(r.right, r.top);
    dc->SelectObject(&white);
    dc->MoveTo(r.right - 1, r.top);
    dc->LineTo(r.right - 1, r.bottom - 1);
    // LineTo leaves out its end point, so ending at left - 1 draws the bottom edge through column
    // r.left, as ending at r.right does for the top edge.
    dc->LineTo(r.left - 1, r.bottom - 1);
    // The old pen goes back before the local pens are destroyed, since a pen still selected into a
    // DC must not be deleted.
    dc->SelectObject(old);
}

}  // namespace

CLayoutCtrl::CLayoutCtrl(exsht::LayoutSite* site) : m_pSite(site) {}

CLayoutCtrl::~CLayoutCtrl() {
    // The child window is destroyed before the unique_ptr frees its object.
    if (m_pSheetWnd && m_pSheetWnd->m_hWnd) m_pSheetWnd->DestroyWindow();
}

int CLayoutCtrl::OnCreate(CREATESTRUCT* cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    // Base units must be read before UpdateCellSize, which derives the cell size from them.
    m_dwBaseUnits = static_cast<DWORD>(GetDialogBaseUnits());
    m_pSheetWnd = std::make_unique<CSheetWnd>();
    UpdateCellSize();
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER | WS_VSCROLL | WS_HSCROLL;
    // Created with an empty rectangle, since OnSize gives it its place; a failed create aborts the
    // control's own creation.
    if (!m_pSheetWnd->Create(style, CRect(), this, exsht::kSheetWndId)) return -1;
    m_pSheetWnd->SetCellSize(m_dwCellSize);
    return 0;
}

void CLayoutCtrl::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (!m_pSheetWnd || !m_pSheetWnd->m_hWnd) return;
    const CSize base = exsht::UnpackSize(m_dwBaseUnits);
    // Leaves the ruler bands that SheetArea also reserves: with base 8x16 and a 600x400 client the
    // sheet sits at 16,16 with size 584x384.
    m_pSheetWnd->MoveWindow(2 * base.cx, base.cy, cx - 2 * base.cx, cy - base.cy, TRUE);
    m_pSheetWnd->ShowWindow(IsWindowEnabled() ? SW_SHOW : SW_HIDE);
    m_pSheetWnd->UpdateScrollRanges();
    Invalidate(TRUE);
}

BOOL CLayoutCtrl::SetSheet(CSheetCmd* cmd, CWorkSheet* sheet) {
    // Reports TRUE without a sheet window; the sheet pointer is stored before UpdateCellSize so it
    // can fall back to it.
    const BOOL result = m_pSheetWnd ? m_pSheetWnd->SetSheet(cmd, sheet) : TRUE;
    m_pCurSheet = sheet;
    if (m_hWnd) {
        // Enabling follows whether a command is given, and changes only when the state differs.
        if (cmd && !IsWindowEnabled()) {
            EnableLayout(TRUE);
        } else if (!cmd && IsWindowEnabled()) {
            EnableLayout(FALSE);
        }
    }
    UpdateCellSize();
    if (m_hWnd) Invalidate(TRUE);
    return result;
}

void CLayoutCtrl::EnableLayout(BOOL enable) {
    if (!m_hWnd) return;
    EnableWindow(enable);
    if (m_pSheetWnd && m_pSheetWnd->m_hWnd) m_pSheetWnd->ShowWindow(enable ? SW_SHOW : SW_HIDE);
    Invalidate(TRUE);
}

void CLayoutCtrl::UpdateCellSize() {
    // The site's current form takes precedence over m_pCurSheet; when neither yields a form,
    // notMerge stays FALSE.
    CWorkSheet* form = m_pSite ? m_pSite->GetCurrentForm() : m_pCurSheet;
    BOOL notMerge = FALSE;
    if (form) {
        CBookInfo info;
        form->GetBookInfo(info);
        notMerge = info.NotMergeCell;
    }
    m_dwCellSize = exsht::CellSizeFor(m_dwBaseUnits, notMerge);
    if (!m_pSheetWnd) return;
    m_pSheetWnd->SetCellSize(m_dwCellSize);
    if (m_pSheetWnd->m_hWnd) {
        m_pSheetWnd->UpdateScrollRanges();
        m_pSheetWnd->Invalidate(TRUE);
    }
    if (m_hWnd) Invalidate(TRUE);
}

void CLayoutCtrl::GetSheetRect(int& x, int& y, int& cx, int& cy) {
    CRect client;
    if (m_hWnd) GetClientRect(&client);
    const CRect r = exsht::SheetArea(client, exsht::UnpackSize(m_dwBaseUnits));
    x = r.left;
    y = r.top;
    cx = r.Width();
    cy = r.Height();
}

CFont* CLayoutCtrl::GetDesignFont() {
    if (m_pSite) {
        if (CFont* font = m_pSite->GetDesignFont()) return font;
    }
    // Created once on first use and owned by the control.
    if (!m_fontDesign.IsCreated()) m_fontDesign.CreatePointFont(kDesignPointSize10, kDesignFace);
    return &m_fontDesign;
}

void CLayoutCtrl::ScrollRuler(BOOL vertical, int delta) {
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    const CSize base = exsht::UnpackSize(m_dwBaseUnits);
    CRect r = vertical ? exsht::RowRulerRect(client, base, GetSystemMetrics(SM_CYHSCROLL))
                       : exsht::ColumnRulerRect(client, base, GetSystemMetrics(SM_CXVSCROLL));
    // Deflating by one keeps the frame lines from scrolling with the ruler; UpdateWindow then
    // repaints the uncovered strip at once.
    r.DeflateRect(1, 1);
    if (vertical) {
        ScrollWindow(0, delta, &r, &r);
    } else {
        ScrollWindow(delta, 0, &r, &r);
    }
    UpdateWindow();
}

void CLayoutCtrl::OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) {
    CBrush face(GetSysColor(COLOR_BTNFACE));
    dc->FillRect(&invalid, &face);
    // A disabled control shows only the button face, with no rulers.
    if (!IsWindowEnabled() || !m_pSheetWnd) return;
    // Rulers number from one past the sheet window's scroll position, or from 1 before that window
    // exists.
    DrawColumnRuler(dc, bounds, m_pSheetWnd->m_hWnd ? m_pSheetWnd->GetScrollPos(SB_HORZ) : 0);
    DrawRowRuler(dc, bounds, m_pSheetWnd->m_hWnd ? m_pSheetWnd->GetScrollPos(SB_VERT) : 0);
}

void CLayoutCtrl::DrawColumnRuler(CDC* dc, const CRect& client, int hx) {
    const CSize base = exsht::UnpackSize(m_dwBaseUnits);
    const CSize cell = exsht::UnpackSize(m_dwCellSize);
    CRect r = exsht::ColumnRulerRect(client, base, GetSystemMetrics(SM_CXVSCROLL));
    if (r.IsRectEmpty() || cell.cx <= 0) return;
    DrawRulerFrame(dc, r);
    const int h = r.Height();
    LOGFONT lf = static_cast<CFont*>(ui::GetStockObject(DEFAULT_GUI_FONT))->Log();
    // A negative LOGFONT height sets the character height, leaving one pixel above and below the
    // text.
    lf.lfHeight = -(h - 2);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* oldFont = dc->SelectObject(&font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    BOOL notMerge = FALSE;
    if (m_pCurSheet) {
        CBookInfo info;
        m_pCurSheet->GetBookInfo(info);
        notMerge = info.NotMergeCell;
    }
    CPen black(PS_SOLID, 0, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&black);
    // Each pass labels the cell starting at r.left, then ticks its right edge; the loop stops once
    // the next cell would reach r.right. With hx 3 the first label comes from RulerLabel(4), and
    // base height 16 gives h 10, so tick 10 is 6 pixels long.
    for (int n = hx + 1; r.left + cell.cx < r.right; ++n) {
        // Column names are drawn only when NotMergeCell is set.
        if (notMerge) {
            CRect label(r.left, r.top, r.left + cell.cx, r.bottom);
            dc->DrawText(exsht::RulerLabel(n), &label, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        }
        r.left += cell.cx;
        dc->MoveTo(r.left, r.bottom);
        dc->LineTo(r.left, r.bottom - exsht::TickLength(n, h));
    }
    dc->SelectObject(oldPen);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}

void CLayoutCtrl::DrawRowRuler(CDC* dc, const CRect& client, int vy) {
    const CSize base = exsht::UnpackSize(m_dwBaseUnits);
    const CSize cell = exsht::UnpackSize(m_dwCellSize);
    CRect r = exsht::RowRulerRect(client, base, GetSystemMetrics(SM_CYHSCROLL));
    if (r.IsRectEmpty() || cell.cy <= 0) return;
    DrawRulerFrame(dc, r);
    const int w = r.Width();
    CPen black(PS_SOLID, 0, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&black);
    // Row ticks grow leftward from the right edge and carry no labels; the loop ends when the next
    // line would reach the bottom.
    for (int n = vy + 1;; ++n) {
        const int y = r.top + cell.cy;
        if (y >= r.bottom) break;
        r.top = y;
        dc->MoveTo(r.right, y);
        dc->LineTo(r.right - exsht::TickLength(n, w), y);
    }
    dc->SelectObject(oldPen);
}
