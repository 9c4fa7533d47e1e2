/*
 * Tracks a rubber-band selection and does scroll-bar position arithmetic. The band is kept in form
 * coordinates, so its corners stay on the same form place if the view scrolls mid-gesture. It is
 * drawn by XOR inversion in client coordinates, converted through the current scroll origin. Calls
 * run Begin, then MoveTo any number of times, then End or Cancel. CFeScroll keeps a position
 * between 0 and range minus page, and Request dispatches Windows scroll-bar codes to its step
 * methods.
 */
#include "form/dragselect.h"

#include <algorithm>

#include "form/objectlist.h"
#include "shared/graphic.h"
#include "ui/constants.h"
#include "ui/wnd.h"

namespace {
// Client pixels to form pixels.
CPoint FormPoint(int x, int y) {
    // Adds the scroll origin: with origin (0,120), client point (10,5) becomes form point
    // (10,125).
    const CPoint origin = CFeBaseObject::GetScrollOrigin();
    return {x + origin.x, y + origin.y};
}
}  // namespace

// ===== CFeDragSelect =================================================================

BOOL CFeDragSelect::Begin(CWnd* pWnd, int x, int y) {
    // Refuses to start while any window holds the mouse capture, so a band never begins in the
    // middle of another gesture.
    if (CWnd::GetCapture()) return FALSE;
    if (pWnd) pWnd->SetCapture();
    m_bTracking = TRUE;
    m_Anchor = FormPoint(x, y);
    m_Corner = m_Anchor;
    // Nothing is on screen yet, so the first MoveTo has nothing to erase.
    m_bDrawn = FALSE;
    return TRUE;
}

CRect CFeDragSelect::GetBand() const {
    CRect r(m_Anchor, m_Corner);
    r.NormalizeRect();
    return r;
}

// Inverse of FormPoint: the band is shifted back by the scroll origin so it can be inverted on the
// client area.
CRect CFeDragSelect::ClientBand(const CRect& formBand) const {
    CRect r = formBand;
    const CPoint origin = CFeBaseObject::GetScrollOrigin();
    r.OffsetRect(-origin.x, -origin.y);
    return r;
}

void CFeDragSelect::Erase(CGraphic* pXor) {
    if (!m_bDrawn) return;
    // The pixels on screen moved with the view, as the band's form place did.
    const CRect r = ClientBand(m_Drawn);
    if (pXor) pXor->InvertFrame(&r, PS_DOT);
    m_bDrawn = FALSE;
}

void CFeDragSelect::MoveTo(CGraphic* pXor, int x, int y) {
    if (!m_bTracking) return;
    m_Corner = FormPoint(x, y);
    const CRect band = GetBand();
    // An unchanged band is not redrawn, because inverting it off and on again would only flicker.
    if (m_bDrawn && band == m_Drawn) return;
    Erase(pXor);
    const CRect r = ClientBand(band);
    if (pXor) pXor->InvertFrame(&r, PS_DOT);
    // Stored in form coordinates so that Erase finds the right pixels even after the view has
    // scrolled.
    m_Drawn = band;
    m_bDrawn = TRUE;
}

BOOL CFeDragSelect::End(CWnd* pWnd, CGraphic* pXor, int x, int y, CFeObjectList& list) {
    if (!m_bTracking) return FALSE;
    // The release point becomes the final corner before the outline is erased.
    MoveTo(pXor, x, y);
    Erase(pXor);
    m_bTracking = FALSE;
    if (pWnd && CWnd::GetCapture() == pWnd) ReleaseCapture();
    // Every element in the list gets its selection set to whether it meets the band in client
    // coordinates, so anything outside the band ends deselected.
    const CRect band = ClientBand(GetBand());
    // From the head: the last element touched, the top-most, ends as focus.
    for (CFeBaseObject* p : list.Elements())
        list.SetSelected(p, pWnd, p->IntersectsRect(band), TRUE);
    if (pWnd) pWnd->UpdateWindow();
    return TRUE;
}

// Erases the band and releases the capture without touching any selection.
void CFeDragSelect::Cancel(CWnd* pWnd, CGraphic* pXor) {
    if (!m_bTracking) return;
    Erase(pXor);
    m_bTracking = FALSE;
    if (pWnd && CWnd::GetCapture() == pWnd) ReleaseCapture();
}

// ===== CFeScroll =====================================================================

int CFeScroll::GetMaxPos() const {
    // With range 500 and page 200 the last position is 300; it is 0 when the view cannot scroll.
    return CanScroll() ? m_nRange - m_nPage : 0;
}

int CFeScroll::LineUp() {
    if (!CanScroll()) return m_nPos = 0;
    if (m_nPos > 0) m_nPos = std::max(m_nPos - m_nLine, 0);
    return m_nPos;
}

int CFeScroll::LineDown() {
    if (!CanScroll()) return m_nPos = 0;
    if (m_nPos < m_nRange)
        m_nPos = m_nPos + m_nPage + m_nLine < m_nRange ? m_nPos + m_nLine : GetMaxPos();
    return m_nPos;
}

int CFeScroll::PageUp() {
    if (!CanScroll()) return m_nPos = 0;
    if (m_nPos > 0) m_nPos = std::max(m_nPos - m_nPage, 0);
    return m_nPos;
}

int CFeScroll::PageDown() {
    if (!CanScroll()) return m_nPos = 0;
    if (m_nPos < m_nRange)
        m_nPos = m_nPos + 2 * m_nPage < m_nRange ? m_nPos + m_nPage : GetMaxPos();
    return m_nPos;
}

int CFeScroll::SetPos(int nThumb) {
    if (!CanScroll() || nThumb <= 0) return m_nPos = 0;
    // A thumb past the end is pulled back: thumb 350 with page 200 and range 500 gives 300.
    m_nPos = nThumb + m_nPage <= m_nRange ? nThumb : GetMaxPos();
    return m_nPos;
}

int CFeScroll::Top() {
    return m_nPos = 0;
}

int CFeScroll::Bottom() {
    return m_nPos = GetMaxPos();
}

int CFeScroll::Clamp() {
    // Re-fits the position after the range or page changes: if the range shrinks to 400 with
    // position 300 and page 200, the result is 200.
    if (!CanScroll() || m_nPos <= 0) return m_nPos = 0;
    if (m_nPos + m_nPage >= m_nRange) m_nPos = GetMaxPos();
    return m_nPos;
}

// Codes not listed, such as SB_ENDSCROLL, leave the position as it is.
int CFeScroll::Request(UINT nCode, int nThumb) {
    switch (nCode) {
        case SB_LINEUP:
            return LineUp();
        case SB_LINEDOWN:
            return LineDown();
        case SB_PAGEUP:
            return PageUp();
        case SB_PAGEDOWN:
            return PageDown();
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            return SetPos(nThumb);
        case SB_TOP:
            return Top();
        case SB_BOTTOM:
            return Bottom();
        default:
            return m_nPos;
    }
}
