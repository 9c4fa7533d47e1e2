/*
 * Measures the text, sizes and places the balloon clear of a given rectangle within the parent's
 * width, shows it, and paints the text over its background colour.
 */
#include "spreadsheet/designer/baloonwnd.h"

#include "spreadsheet/designer/geometry.h"

void CBaloonWnd::ShowText(std::string_view text, const CRect& rcAvoid, int x, int y) {
    CRect measured;
    {
        CClientDC dc(this);
        // DT_CALCRECT only measures: measured gets the text's extent and nothing is drawn, and the
        // client DC is released before the window moves.
        dc.DrawText(text, &measured, DT_CALCRECT);
    }
    SetWindowText(text);
    CRect parent;
    if (CWnd* p = GetParent()) p->GetClientRect(&parent);
    const CRect r = exsht::PlaceBalloon(CSize(measured.Width(), measured.Height()), rcAvoid,
                                        CPoint(x, y), parent.right);
    SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_SHOWWINDOW);
    Invalidate(TRUE);
}

void CBaloonWnd::OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) {
    CBrush back(m_crBack);
    dc->FillRect(&invalid, &back);
    CRect r = bounds;
    dc->DrawText(GetWindowText(), &r, 0);
}
