#pragma once
// The tab-order editor of the designer: the tab number of every control
// element shown in a badge on its top-left corner, renumbering by clicking
// the controls in the wanted order, and the two automatic numberings (by
// position, and closing gaps). Numbers that do not run from 1 to the number
// of controls (left by pasting, placing or loading) never make it loop or
// fail: missing numbers are skipped and a click on a control numbered
// outside that range renumbers first.
#include <vector>

#include "ui/types.h"

class CWnd;
class CGraphic;
class CFeBaseObject;
class CFeControl;
class CFeObjectList;

namespace form {
// The badge colour (navy).
inline constexpr COLORREF kBadgeColor = 0x800000;
inline constexpr const char* kBadgeFace = "ＭＳ ゴシック";
}  // namespace form

class CTabOrder {
  public:
    // The list's control elements, in list order; not owned.
    explicit CTabOrder(const CFeObjectList& list);

    // The badge font (9 points) and its size: "999" measured in it, plus 4.
    static void InitBadgeFont();
    static const LOGFONT& GetBadgeFont();
    static CSize GetBadgeSize();

    // Canvas pixels: the badge centred on the control's top-left corner.
    CRect GetBadgeRect(const CFeBaseObject* pControl) const;
    void DrawBadges(CGraphic* pGraphic) const;
    // A badge first, then a body; null when none.
    CFeControl* HitTest(int x, int y) const;
    CFeControl* FindByTabIndex(int n) const;
    // The control numbered from takes the number to, those between shift by
    // one. FALSE when nothing moved.
    BOOL MoveTo(CWnd* pWnd, int to, int from);
    // FALSE when the click hit no control (the canvas then leaves the mode).
    BOOL OnLButtonDown(CWnd* pWnd, int x, int y, BOOL bShift, BOOL bCtrl);
    // 1, 2, ... by the top edge, then the left edge.
    void NumberByPosition();
    // 1, 2, ... in the present order of the numbers.
    void Renumber();

    int GetNext() const { return m_nNext; }
    const std::vector<CFeControl*>& GetControls() const { return m_Controls; }

  private:
    BOOL MoveControl(CWnd* pWnd, int to, CFeControl* pControl);
    void InvalidateBadge(CWnd* pWnd, const CFeControl* pControl) const;
    void NumberInOrder(std::vector<CFeControl*> order);

    std::vector<CFeControl*> m_Controls;
    int m_nNext = 1;
};
