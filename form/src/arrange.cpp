/*
 * Lines up, spaces out, resizes and restacks the selected form elements on a design canvas.
 * Aligning and fitting take the selection's focus element as the reference and move or size the
 * other selected elements to match it; CFeObjectChange reorders selected elements in the object
 * list's stacking order. Each change invalidates the affected areas through the helpers below, and
 * one UpdateWindow at the end paints them all together. With a null window nothing is painted, but
 * the changes still apply.
 */
#include "form/arrange.h"

#include <vector>

#include "form/objectlist.h"
#include "ui/wnd.h"

namespace {

// Marks the element's body, selection handles and key mark for repainting; with no window there is
// nothing to mark.
void Repaint(CFeBaseObject* p, CWnd* pWnd) {
    if (!pWnd) return;
    p->Invalidate(pWnd);
    p->InvalidateHandles(pWnd);
    p->InvalidateKeyMark(pWnd);
}

// Invalidates both before and after the move, so the vacated area and the new one are both
// redrawn.
void OffsetRepainted(CFeBaseObject* p, CWnd* pWnd, int dx, int dy) {
    Repaint(p, pWnd);
    p->Offset(dx, dy);
    Repaint(p, pWnd);
}

void UpdateAfter(CWnd* pWnd) {
    if (pWnd) pWnd->UpdateWindow();
}

}  // namespace

// ===== CFeObjectArrange ==============================================================

BOOL CFeObjectArrange::CanAlign() const {
    // Aligning needs the focus element plus at least one other to move.
    return m_pSelect && m_pSelect->GetCount() > 1;
}
BOOL CFeObjectArrange::CanDistribute() const {
    // Distributing needs at least three elements, because the two outermost stay in place and only
    // those between them move.
    return m_pSelect && m_pSelect->GetCount() > 2;
}

void CFeObjectArrange::Align(CWnd* pWnd, Edge edge) {
    if (!CanAlign()) return;
    auto value = [edge](const CFeBaseObject* p) {
        switch (edge) {
            case Edge::Left:
                return p->GetLeft();
            case Edge::CenterX:
                return p->GetCenter().x;
            case Edge::Right:
                return p->GetRight();
            case Edge::Top:
                return p->GetTop();
            case Edge::CenterY:
                return p->GetCenter().y;
            default:
                return p->GetBottom();
        }
    };
    const bool horizontal = edge == Edge::Left || edge == Edge::CenterX || edge == Edge::Right;
    CFeBaseObject* focus = m_pSelect->GetFocus();
    // Every other element shifts along one axis by its difference from this value. Example: the
    // focus's left edge is 100 and another element's is 140, so d is -40 and that element moves 40
    // units left. Elements already on the line are not touched or repainted.
    const int reference = value(focus);
    for (CFeBaseObject* p : m_pSelect->Items()) {
        if (p == focus) continue;
        const int d = reference - value(p);
        if (d == 0) continue;
        OffsetRepainted(p, pWnd, horizontal ? d : 0, horizontal ? 0 : d);
    }
    UpdateAfter(pWnd);
}

void CFeObjectArrange::AlignLeft(CWnd* pWnd) {
    Align(pWnd, Edge::Left);
}
void CFeObjectArrange::AlignCenter(CWnd* pWnd) {
    Align(pWnd, Edge::CenterX);
}
void CFeObjectArrange::AlignRight(CWnd* pWnd) {
    Align(pWnd, Edge::Right);
}
void CFeObjectArrange::AlignTop(CWnd* pWnd) {
    Align(pWnd, Edge::Top);
}
void CFeObjectArrange::AlignMiddle(CWnd* pWnd) {
    Align(pWnd, Edge::CenterY);
}
void CFeObjectArrange::AlignBottom(CWnd* pWnd) {
    Align(pWnd, Edge::Bottom);
}

void CFeObjectArrange::Distribute(CWnd* pWnd, bool horizontal) {
    if (!CanDistribute()) return;
    auto low = [horizontal](const CFeBaseObject* p) {
        return horizontal ? p->GetLeft() : p->GetTop();
    };
    auto high = [horizontal](const CFeBaseObject* p) {
        return horizontal ? p->GetRight() : p->GetBottom();
    };
    // Insertion by the low edge: equal edges keep the selection order.
    std::vector<CFeBaseObject*> sorted;
    sorted.reserve(m_pSelect->Items().size());
    for (CFeBaseObject* p : m_pSelect->Items()) {
        auto at = sorted.begin();
        while (at != sorted.end() && low(*at) <= low(p)) ++at;
        sorted.insert(at, p);
    }
    const int n = static_cast<int>(sorted.size());
    // This is the room between the first element's high edge and the last one's low edge. The
    // middle elements' extents are taken out of it, and what is left is shared out as n-1 equal
    // gaps.
    const int span = low(sorted.back()) - high(sorted.front());
    int sizes = 0;
    for (int i = 1; i < n - 1; ++i) sizes += high(sorted[i]) - low(sorted[i]);
    // Example, horizontal: A spans 0–10, B 12–22, C 50–60. Then span is 40, sizes is 10 and gap is
    // (40−10)/2 = 15, so B moves by 15−(12−10) = 13 to 25–35. Integer division drops any
    // remainder, which ends up in the last gap.
    const int gap = (span - sizes) / (n - 1);
    int previous = high(sorted.front());
    for (int i = 1; i < n - 1; ++i) {
        CFeBaseObject* p = sorted[i];
        const int d = gap - (low(p) - previous);
        if (d != 0) OffsetRepainted(p, pWnd, horizontal ? d : 0, horizontal ? 0 : d);
        // This is read after the move, so the next gap is measured from where this element now
        // sits.
        previous = high(p);
    }
    UpdateAfter(pWnd);
}

void CFeObjectArrange::DistributeHorizontal(CWnd* pWnd) {
    Distribute(pWnd, true);
}
void CFeObjectArrange::DistributeVertical(CWnd* pWnd) {
    Distribute(pWnd, false);
}

// ===== CFeObjectFit ==================================================================

BOOL CFeObjectFit::CanFit() const {
    return m_pSelect && m_pSelect->GetCount() > 1;
}

void CFeObjectFit::Fit(CWnd* pWnd, bool width, bool height) {
    if (!CanFit()) return;
    const CRect reference = m_pSelect->GetFocus()->GetRect();
    const int cx = reference.Width();
    const int cy = reference.Height();
    for (CFeBaseObject* p : m_pSelect->Items()) {
        const CRect r = p->GetRect();
        // A reference with no positive width or height leaves that dimension alone. Elements that
        // already match, including the focus itself, are skipped without repainting.
        const bool w = width && cx > 0 && r.Width() != cx;
        const bool h = height && cy > 0 && r.Height() != cy;
        if (!w && !h) continue;
        Repaint(p, pWnd);
        if (w) p->SetWidth(cx);
        if (h) p->SetHeight(cy);
        Repaint(p, pWnd);
    }
    UpdateAfter(pWnd);
}

void CFeObjectFit::SameWidth(CWnd* pWnd) {
    Fit(pWnd, true, false);
}
void CFeObjectFit::SameHeight(CWnd* pWnd) {
    Fit(pWnd, false, true);
}
void CFeObjectFit::SameSize(CWnd* pWnd) {
    Fit(pWnd, true, true);
}

// ===== CFeObjectChange ===============================================================

void CFeObjectChange::BringToFront(CWnd* pWnd) {
    const CFeSelect& sel = m_pList->GetSelection();
    if (sel.IsEmpty()) return;
    for (CFeBaseObject* p : sel.Items()) {
        // Elements are moved in the selection's order, each to the current last index.
        m_pList->MoveToIndex(p, m_pList->GetCount() - 1);
        Repaint(p, pWnd);
    }
    UpdateAfter(pWnd);
}

void CFeObjectChange::SendToBack(CWnd* pWnd) {
    const CFeSelect& sel = m_pList->GetSelection();
    if (sel.IsEmpty()) return;
    for (CFeBaseObject* p : sel.Items()) {
        // Elements are moved in the selection's order, each to index 0.
        m_pList->MoveToIndex(p, 0);
        Repaint(p, pWnd);
    }
    UpdateAfter(pWnd);
}

void CFeObjectChange::BringForward(CWnd* pWnd) {
    const CFeSelect& sel = m_pList->GetSelection();
    if (sel.IsEmpty()) return;
    // From the top down, so that a block of selected elements moves whole
    // past the unselected element above it.
    for (int i = m_pList->GetCount() - 2; i >= 0; --i) {
        CFeBaseObject* p = m_pList->GetAt(i);
        CFeBaseObject* above = m_pList->GetAt(i + 1);
        // Only a selected element directly below an unselected one moves, and only one step up. A
        // selected element under a selected neighbour moves once that neighbour has gone up: [S1,
        // S2, U] becomes [U, S1, S2]. The topmost index is never visited.
        if (!sel.Contains(p) || sel.Contains(above)) continue;
        m_pList->MoveToIndex(p, i + 1);
        Repaint(p, pWnd);
    }
    UpdateAfter(pWnd);
}

void CFeObjectChange::SendBackward(CWnd* pWnd) {
    const CFeSelect& sel = m_pList->GetSelection();
    if (sel.IsEmpty()) return;
    for (int i = 1; i < m_pList->GetCount(); ++i) {
        CFeBaseObject* p = m_pList->GetAt(i);
        CFeBaseObject* below = m_pList->GetAt(i - 1);
        // Mirrors BringForward while scanning upward, so [U, S1, S2] becomes [S1, S2, U]. Index 0
        // is never visited, because nothing lies below it.
        if (!sel.Contains(p) || sel.Contains(below)) continue;
        m_pList->MoveToIndex(p, i - 1);
        Repaint(p, pWnd);
    }
    UpdateAfter(pWnd);
}
