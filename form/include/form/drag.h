#pragma once
// The records of one drag gesture: one per element being moved or resized,
// owned by that element while the drag runs, and the values every record of
// the gesture shares (how many are alive, the correction the leader applied,
// the mouse-down point and the client size at mouse-down). The leader snaps
// to the grid and is held inside the window; the others follow it by the
// same correction, so that the group keeps its layout.
#include "ui/types.h"

namespace form {
// Move codes: every handle of a rectangle and the whole; the line's ends and
// the whole.
inline constexpr int kRectMoveCode = 8;
inline constexpr int kLineStart = 0;
inline constexpr int kLineEnd = 1;
inline constexpr int kLineMoveCode = 2;
// Which coordinate of the tracked shape follows the mouse on an axis.
enum class Moving { None, Low, High };
}  // namespace form

class CFeObjDrag {
  public:
    CFeObjDrag();
    CFeObjDrag(const CFeObjDrag&) = delete;
    CFeObjDrag& operator=(const CFeObjDrag&) = delete;
    virtual ~CFeObjDrag();
    // The tracked rectangle in client pixels.
    virtual CRect GetDragRect() const = 0;

    // No record is alive.
    static BOOL IsIdle();
    static int GetDragCount();
    static void SetAnchor(CPoint anchor);
    static CPoint GetAnchor();
    static void SetLimit(CSize limit);
    static CSize GetLimit();
    static CPoint GetSharedDelta();
    static void SetSharedDeltaX(int dx);
    static void SetSharedDeltaY(int dy);

    void ToggleDrawn() { m_nDrawn = -m_nDrawn; }
    BOOL IsDrawn() const { return m_nDrawn > 0; }

    CPoint m_ptScrollPos;
    BOOL m_bLeader = FALSE;
    int m_nStep = 1;
    form::Moving m_MovingX = form::Moving::None;
    form::Moving m_MovingY = form::Moving::None;
    int m_nHandle = 0;

  private:
    int m_nDrawn = -1;
};

class CFeRectDrag : public CFeObjDrag {
  public:
    CRect GetDragRect() const override { return m_Rect; }
    CPoint m_Grab;
    CRect m_Rect;
    CRect m_PrevRect;
};

class CFeLineDrag : public CFeObjDrag {
  public:
    CRect GetDragRect() const override;
    CPoint m_Start;
    CPoint m_End;
    CPoint m_PrevStart;
    CPoint m_PrevEnd;
    CPoint m_Grab;
};
