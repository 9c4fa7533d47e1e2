#pragma once
// The designer's layout commands on the selection, each made for one
// command: aligning edges or centres on the focus element and spreading the
// gaps evenly (CFeObjectArrange), giving the focus element's size to the
// others (CFeObjectFit), and changing the drawing order (CFeObjectChange).
// Coordinates are the stored ones (tenths of a millimetre); every element
// changed is repainted before and after, the others are not touched.
#include "ui/types.h"

class CWnd;
class CFeSelect;
class CFeObjectList;

class CFeObjectArrange {
  public:
    explicit CFeObjectArrange(CFeSelect* pSelect) : m_pSelect(pSelect) {}
    BOOL CanAlign() const;
    BOOL CanDistribute() const;
    void AlignLeft(CWnd* pWnd);
    void AlignCenter(CWnd* pWnd);
    void AlignRight(CWnd* pWnd);
    void AlignTop(CWnd* pWnd);
    void AlignMiddle(CWnd* pWnd);
    void AlignBottom(CWnd* pWnd);
    // The first and the last element stay; the gaps between become equal.
    void DistributeHorizontal(CWnd* pWnd);
    void DistributeVertical(CWnd* pWnd);

  private:
    enum class Edge { Left, CenterX, Right, Top, CenterY, Bottom };
    void Align(CWnd* pWnd, Edge edge);
    void Distribute(CWnd* pWnd, bool horizontal);
    CFeSelect* m_pSelect;
};

class CFeObjectFit {
  public:
    explicit CFeObjectFit(CFeSelect* pSelect) : m_pSelect(pSelect) {}
    BOOL CanFit() const;
    void SameWidth(CWnd* pWnd);
    void SameHeight(CWnd* pWnd);
    void SameSize(CWnd* pWnd);

  private:
    void Fit(CWnd* pWnd, bool width, bool height);
    CFeSelect* m_pSelect;
};

class CFeObjectChange {
  public:
    explicit CFeObjectChange(CFeObjectList* pList) : m_pList(pList) {}
    // The selection on top, in selection order.
    void BringToFront(CWnd* pWnd);
    // The selection at the bottom, in reverse selection order.
    void SendToBack(CWnd* pWnd);
    // The selected elements, as blocks, one step up past the next unselected
    // element.
    void BringForward(CWnd* pWnd);
    // The same one step down.
    void SendBackward(CWnd* pWnd);

  private:
    CFeObjectList* m_pList;
};
