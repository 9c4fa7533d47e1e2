/*
 * Numbers a form's controls for tab order and draws each number as a small badge at the control's
 * top-left corner. The object list gives the control pointers and their order once, at
 * construction, and every later call works on that vector. Clicking badges or bodies hands out
 * numbers in turn from m_nNext, and other controls shift up or down so the numbers stay in
 * sequence. Badge font and size live in file-level state that InitBadgeFont fills, and
 * GetBadgeRect gives empty badges until it has run.
 */
#include "form/taborder.h"

#include <algorithm>
#include <string>

#include "form/control.h"
#include "form/objectlist.h"
#include "form/units.h"
#include "shared/graphic.h"
#include "ui/surface.h"
#include "ui/wnd.h"

namespace {
constexpr LONG kBadgeWeight = 400;  // normal
constexpr BYTE kBadgeCharSet = 1;   // the default character set
// Set up once per form window (user-interface thread).
LOGFONT badgeFont{};
CSize badgeSize;
}  // namespace

void CTabOrder::InitBadgeFont() {
    badgeFont = LOGFONT{};
    // 90 tenths of a point is 9 points, which is 12 pixels at 96 dpi.
    badgeFont.lfHeight = PointToPixel(90);
    badgeFont.lfWeight = kBadgeWeight;
    badgeFont.lfCharSet = kBadgeCharSet;
    ui::SetFaceName(badgeFont, form::kBadgeFace);
    const CSize text = ui::DefaultMeasurer().Extent(badgeFont, "999", 0);
    // The badge is sized to fit three digits plus a 2-pixel margin on each side.
    badgeSize = CSize(text.cx + 4, text.cy + 4);
}

const LOGFONT& CTabOrder::GetBadgeFont() {
    return badgeFont;
}
CSize CTabOrder::GetBadgeSize() {
    return badgeSize;
}

CTabOrder::CTabOrder(const CFeObjectList& list) {
    for (CFeBaseObject* p : list.Elements()) {
        if (!p->IsControl()) continue;
        // Only controls are kept, in list order; the pointers are not owned here.
        if (auto* c = dynamic_cast<CFeControl*>(p)) m_Controls.push_back(c);
    }
}

CRect CTabOrder::GetBadgeRect(const CFeBaseObject* pControl) const {
    const CPoint at = pControl->GetDeviceRect().TopLeft();
    // Halving each size centres the badge on the corner; an odd width loses one pixel.
    const int w = badgeSize.cx / 2;
    const int h = badgeSize.cy / 2;
    return {at.x - w, at.y - h, at.x + w, at.y + h};
}

void CTabOrder::DrawBadges(CGraphic* pGraphic) const {
    pGraphic->SetBkMode(TRANSPARENT);
    pGraphic->SetTextColor(RGB(255, 255, 255));
    for (const CFeControl* c : m_Controls) {
        const CRect r = GetBadgeRect(c);
        pGraphic->FillSolidRect(&r, form::kBadgeColor);
        pGraphic->DrawText(std::to_string(c->GetTabIndex()), &r, &badgeFont,
                           DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0);
    }
}

CFeControl* CTabOrder::HitTest(int x, int y) const {
    for (CFeControl* c : m_Controls) {
        // Badges are tested before bodies, so a badge lying over another control's body picks its
        // own control.
        if (GetBadgeRect(c).PtInRect(CPoint(x, y))) return c;
    }
    for (CFeControl* c : m_Controls) {
        if (c->PtOnBody(x, y)) return c;
    }
    return nullptr;
}

CFeControl* CTabOrder::FindByTabIndex(int n) const {
    for (CFeControl* c : m_Controls) {
        if (c->GetTabIndex() == n) return c;
    }
    return nullptr;
}

void CTabOrder::InvalidateBadge(CWnd* pWnd, const CFeControl* pControl) const {
    if (!pWnd) return;
    const CRect r = GetBadgeRect(pControl);
    pWnd->InvalidateRect(&r, TRUE);
}

BOOL CTabOrder::MoveControl(CWnd* pWnd, int to, CFeControl* pControl) {
    // A null control gives from equal to to, so the call returns FALSE without touching anything.
    const int from = pControl ? pControl->GetTabIndex() : to;
    if (to == from) return FALSE;
    // One pass over the controls: a number no control holds is simply not
    // met, and a duplicate shifts with its twin.
    for (CFeControl* c : m_Controls) {
        if (c == pControl) continue;
        const int n = c->GetTabIndex();
        // Moving from 5 to 2 shifts the controls numbered 2 to 4 up to 3 to 5, and the moved
        // control takes 2.
        if (to < from && n >= to && n <= from - 1) {
            c->SetTabIndex(n + 1);
            InvalidateBadge(pWnd, c);
        } else if (to > from && n >= from + 1 && n <= to) {
            c->SetTabIndex(n - 1);
            InvalidateBadge(pWnd, c);
        }
    }
    pControl->SetTabIndex(to);
    InvalidateBadge(pWnd, pControl);
    return TRUE;
}

BOOL CTabOrder::MoveTo(CWnd* pWnd, int to, int from) {
    if (to == from) return FALSE;
    // When no control holds from, FindByTabIndex gives null and MoveControl returns FALSE.
    return MoveControl(pWnd, to, FindByTabIndex(from));
}

BOOL CTabOrder::OnLButtonDown(CWnd* pWnd, int x, int y, BOOL bShift, BOOL bCtrl) {
    CFeControl* hit = HitTest(x, y);
    if (!hit) return FALSE;
    const int n = static_cast<int>(m_Controls.size());
    if (hit->GetTabIndex() < 1 || hit->GetTabIndex() > n) {
        // A number outside 1..n cannot take part in the shifting: close the
        // numbers up first.
        Renumber();
        if (pWnd) {
            for (const CFeControl* c : m_Controls) InvalidateBadge(pWnd, c);
        }
    }
    // This is read after Renumber, so it is the renumbered value.
    const int e = hit->GetTabIndex();
    if (bShift || bCtrl) {
        // A Shift or Ctrl click only picks where numbering goes on: the number after the hit one,
        // but never past n.
        m_nNext = e == n ? e : e + 1;
        return TRUE;
    }
    const int f = m_nNext;
    // With three controls and m_nNext at 1, clicking C gives C number 1 and the next click hands
    // out 2; once n is reached, later clicks all receive n.
    if (m_nNext < n) ++m_nNext;
    if (MoveControl(pWnd, f, hit) && pWnd) pWnd->UpdateWindow();
    return TRUE;
}

void CTabOrder::NumberInOrder(std::vector<CFeControl*> order) {
    int n = 0;
    for (CFeControl* c : order) c->SetTabIndex(++n);
}

void CTabOrder::NumberByPosition() {
    std::vector<CFeControl*> order = m_Controls;
    // The stable sort keeps list order among controls that compare equal by position.
    std::stable_sort(order.begin(), order.end(), [](const CFeControl* a, const CFeControl* b) {
        return CompareByPosition(a, b) < 0;
    });
    NumberInOrder(std::move(order));
}

void CTabOrder::Renumber() {
    std::vector<CFeControl*> order = m_Controls;
    // Sorting by the current numbers and then handing out 1 to n closes gaps and splits duplicates
    // in list order, so 0, 3, 3, 7 becomes 1, 2, 3, 4.
    std::stable_sort(order.begin(), order.end(), [](const CFeControl* a, const CFeControl* b) {
        return CFeControl::CompareByTabIndex(a, b) < 0;
    });
    NumberInOrder(std::move(order));
}
