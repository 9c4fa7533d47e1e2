#pragma once
// Rubber-band selection on the designer canvas, as the state of one gesture
// (press on empty canvas, moves, release, Esc or a lost capture): the band
// is fixed to the form, so it keeps its place on the form while the view
// scrolls, and is drawn inverted (overlay state) until the gesture ends. At
// the release exactly the elements touching the band are selected, the
// top-most of them the focus. And the scroll model of one canvas axis.
#include "ui/types.h"

class CWnd;
class CGraphic;
class CFeObjectList;

class CFeDragSelect {
  public:
    // The press: FALSE (nothing starts) when some window has the capture.
    BOOL Begin(CWnd* pWnd, int x, int y);
    BOOL IsTracking() const { return m_bTracking; }
    // A move, or a refresh after the view scrolled: the band's new corner.
    void MoveTo(CGraphic* pXor, int x, int y);
    // The release: the band erased, the capture released and the elements
    // touching the band selected. FALSE when no gesture was running.
    BOOL End(CWnd* pWnd, CGraphic* pXor, int x, int y, CFeObjectList& list);
    // Esc, or the capture went elsewhere: the band erased, the selection
    // unchanged.
    void Cancel(CWnd* pWnd, CGraphic* pXor);
    // The band in form pixels (normalised).
    CRect GetBand() const;

  private:
    // The band on the client area at the current scroll origin.
    CRect ClientBand(const CRect& formBand) const;
    void Erase(CGraphic* pXor);

    BOOL m_bTracking = FALSE;
    CPoint m_Anchor;  // form pixels
    CPoint m_Corner;  // form pixels
    BOOL m_bDrawn = FALSE;
    CRect m_Drawn;  // form pixels of the band on screen
};

// One scroll request on one axis, in pixels. When the page covers the whole
// range there is nothing to scroll: every request gives 0.
class CFeScroll {
  public:
    CFeScroll(int nPos, int nLine, int nPage, int nRange)
        : m_nPos(nPos), m_nLine(nLine), m_nPage(nPage), m_nRange(nRange) {}

    int LineUp();
    int LineDown();
    int PageUp();
    int PageDown();
    int SetPos(int nThumb);
    int Top();
    int Bottom();
    // After the form's extent or the client size changed: a position inside
    // 0 .. maximum.
    int Clamp();
    // The result of a scroll-bar request (SB_...); SB_ENDSCROLL and unknown
    // codes keep the position.
    int Request(UINT nCode, int nThumb);

    int GetPos() const { return m_nPos; }
    // Range less Page; 0 when the page covers the range.
    int GetMaxPos() const;

  private:
    BOOL CanScroll() const { return m_nPage < m_nRange; }

    int m_nPos;
    int m_nLine;
    int m_nPage;
    int m_nRange;
};
