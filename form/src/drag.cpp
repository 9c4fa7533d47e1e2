/*
 * Keeps process-wide drag state that every CFeObjDrag shares: a count of live objects, a shared
 * delta, an anchor point and a size limit. Creating the first object of a gesture resets the
 * delta, and IsIdle reports TRUE once every object is gone.
 */
#include "form/drag.h"

namespace {
// One gesture at a time in the process (user-interface thread).
int dragCount = 0;
CPoint sharedDelta;
CPoint anchor;
CSize limit;
}  // namespace

CFeObjDrag::CFeObjDrag() {
    // The post-increment tests the count before it rises, so only the first of overlapping objects
    // zeroes the delta.
    if (dragCount++ == 0) sharedDelta = CPoint();
}

CFeObjDrag::~CFeObjDrag() {
    --dragCount;
}

BOOL CFeObjDrag::IsIdle() {
    return dragCount <= 0;
}
int CFeObjDrag::GetDragCount() {
    return dragCount;
}
void CFeObjDrag::SetAnchor(CPoint p) {
    anchor = p;
}
CPoint CFeObjDrag::GetAnchor() {
    return anchor;
}
void CFeObjDrag::SetLimit(CSize s) {
    limit = s;
}
CSize CFeObjDrag::GetLimit() {
    return limit;
}
CPoint CFeObjDrag::GetSharedDelta() {
    return sharedDelta;
}
void CFeObjDrag::SetSharedDeltaX(int dx) {
    sharedDelta.x = dx;
}
void CFeObjDrag::SetSharedDeltaY(int dy) {
    sharedDelta.y = dy;
}

CRect CFeLineDrag::GetDragRect() const {
    CRect r(m_Start, m_End);
    r.NormalizeRect();
    return r;
}
