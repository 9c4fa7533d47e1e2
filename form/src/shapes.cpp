/*
 * Implements the line and rectangle elements of a form: each keeps its geometry in stored units,
 * converts it to window pixels through the unit helpers and the scroll origin, and uses those
 * pixels for drawing, handle hit tests, cursors and repaint areas. Mouse editing runs in a fixed
 * order. BeginDrag creates a drag record and captures the mouse. Each DragTo call redraws an
 * inverted outline. EndDrag commits the outline back to stored units, or CancelDrag drops it; both
 * clear the record. When several elements move together, the leader snaps to the grid and
 * publishes its correction through CFeObjDrag, and followers add that same correction. State
 * streams and IFormObject carry the geometry and line attributes in and out.
 */
#include "form/shapes.h"

#include <algorithm>
#include <cstdlib>

#include "form/units.h"
#include "shared/comcall.h"
#include "shared/graphic.h"
#include "ui/dc.h"
#include "ui/wnd.h"

namespace {
// Short alias for the handle size in pixels, used both to place handle squares and to test clicks
// on them.
constexpr int h = form::kHandleSize;

// Line defaults of the class (set by the form control).
COLORREF lineDefaultColor = RGB(0, 0, 0);
// Thickness, style and colour are copied by the constructor, so changing them affects only lines
// created afterwards.
int lineDefaultThick = 5;
int lineDefaultStyle = graphic::kLineSolid;
CSize lineDefaultSize(300, 0);

// The pixels from a to b, b itself left out (it lies in the end handle), as
// a digital differential analyser visits them; stops when visit answers true.
template <class Visit>
bool WalkLinePixels(CPoint a, CPoint b, Visit visit) {
    // n is the longer axis, so one pixel is visited per step along it; for a=(0,0), b=(2,6), n=6
    // and the points are (0,0),(0,1),(1,2),(1,3),(1,4),(2,5). When a equals b, n is 0, nothing is
    // visited and the result is false.
    const int dx = b.x - a.x;
    const int dy = b.y - a.y;
    const int n = std::max(std::abs(dx), std::abs(dy));
    for (int i = 0; i < n; ++i) {
        if (visit(CPoint(a.x + MulDiv(dx, i, n), a.y + MulDiv(dy, i, n)))) return true;
    }
    return false;
}

// Squares outside the clipping region are skipped before any pen or brush is selected.
void DrawHandleSquare(CGraphic* g, const CRect& square, BOOL bFocus) {
    CDC* dc = g->GetDC();
    if (!dc->RectVisible(&square)) return;
    // Focus swaps the colours: a focused element gets black squares with a white outline, others
    // white squares with a black outline.
    const COLORREF outline = bFocus ? RGB(255, 255, 255) : RGB(0, 0, 0);
    const COLORREF fill = bFocus ? RGB(0, 0, 0) : RGB(255, 255, 255);
    g->SelectPen(PS_SOLID, 1, outline);
    g->SelectSolidBrush(fill);
    dc->Rectangle(&square);
}

void ReleaseCaptureWhenIdle(CWnd* pWnd) {
    // Capture is let go only when CFeObjDrag reports idle and this very window holds it.
    if (CFeObjDrag::IsIdle() && CWnd::GetCapture() && CWnd::GetCapture() == pWnd) {
        ReleaseCapture();
    }
}

// The snapped position of a coordinate that follows the mouse.
int Snap(int raw, int step, int rest) {
    return (raw / step) * step - rest;
}
}  // namespace

// ===== CFeBaseLine ==================================================================

CFeBaseLine::CFeBaseLine()
    : m_nBorderThick(lineDefaultThick),
      m_crBorderColor(lineDefaultColor),
      m_nBorderStyle(lineDefaultStyle) {}

CFeBaseLine::~CFeBaseLine() = default;

// These setters and getters work on the shared defaults above, not on any existing line.
void CFeBaseLine::SetDefaultColor(COLORREF c) {
    lineDefaultColor = c;
}
COLORREF CFeBaseLine::GetDefaultColor() {
    return lineDefaultColor;
}
void CFeBaseLine::SetDefaultThick(int t) {
    lineDefaultThick = t;
}
int CFeBaseLine::GetDefaultThick() {
    return lineDefaultThick;
}
void CFeBaseLine::SetDefaultStyle(int s) {
    lineDefaultStyle = s;
}
int CFeBaseLine::GetDefaultStyle() {
    return lineDefaultStyle;
}
void CFeBaseLine::SetDefaultSize(CSize s) {
    lineDefaultSize = s;
}
CSize CFeBaseLine::GetDefaultSize() {
    return lineDefaultSize;
}
void CFeBaseLine::SetDefaultWidth(int cx) {
    lineDefaultSize.cx = cx;
}
void CFeBaseLine::SetDefaultHeight(int cy) {
    lineDefaultSize.cy = cy;
}

CPoint CFeBaseLine::GetDeviceStart() const {
    // Stored point to pixels, then minus the scroll, giving its place in the scrolled window.
    return MilliToPixelPoint(m_ptStart) - CSize(GetScrollX(), GetScrollY());
}
CPoint CFeBaseLine::GetDeviceEnd() const {
    return MilliToPixelPoint(m_ptEnd) - CSize(GetScrollX(), GetScrollY());
}

CRect CFeBaseLine::HandleRectAt(CPoint p) {
    // The square is centred on p with any odd pixel on the right and bottom: for h = 7 and p =
    // (20, 20) it spans 17..24, seven pixels wide.
    return {p.x - h / 2, p.y - h / 2, p.x + h - h / 2, p.y + h - h / 2};
}

int CFeBaseLine::PenWidth() const {
    // A thickness of 2 or less is drawn one pixel wide; larger ones are converted from stored
    // units.
    return m_nBorderThick <= 2 ? 1 : MilliToPixel(m_nBorderThick);
}

int CFeBaseLine::HitTestHandle(int x, int y) const {
    // The start handle is tested first, so where both squares overlap on a short line the start
    // wins; -1 means no handle.
    if (HandleRectAt(GetDeviceStart()).PtInRect(CPoint(x, y))) return form::kLineStart;
    if (HandleRectAt(GetDeviceEnd()).PtInRect(CPoint(x, y))) return form::kLineEnd;
    return -1;
}

int CFeBaseLine::HitTestBody(int x, int y) const {
    return PtOnBody(x, y) ? form::kLineMoveCode : -1;
}

int CFeBaseLine::GetHandleCursor(int nCode) const {
    // Any code other than the two endpoints, the move code included, shows the move cursor.
    if (nCode != form::kLineStart && nCode != form::kLineEnd) return form::kCursorMove;
    const int dx = m_ptEnd.x - m_ptStart.x;
    const int dy = m_ptEnd.y - m_ptStart.y;
    if (dx == 0) return form::kCursorVertical;
    if (dy == 0) return form::kCursorHorizontal;
    // Screen y grows downward, so start (0,0) to end (10,10) gives the falling cursor and end
    // (10,-5) the rising one.
    return (dx > 0) == (dy > 0) ? form::kCursorFalling : form::kCursorRising;
}

void CFeBaseLine::Draw(CGraphic* pGraphic) {
    if (!IsShown()) return;
    const CPoint a = GetDeviceStart();
    const CPoint b = GetDeviceEnd();
    pGraphic->DrawLine(a.x, a.y, b.x, b.y, m_crBorderColor, PenWidth(), m_nBorderStyle);
}

void CFeBaseLine::DrawHandles(CGraphic* pGraphic, BOOL bFocus) {
    DrawHandleSquare(pGraphic, HandleRectAt(GetDeviceStart()), bFocus);
    DrawHandleSquare(pGraphic, HandleRectAt(GetDeviceEnd()), bFocus);
}

BOOL CFeBaseLine::PtOnBody(int x, int y) const {
    // The tolerance follows the thickness even where the pen is one pixel.
    const int s = MilliToPixel(m_nBorderThick) + 2;
    // Each visited pixel gets a square of side 2*(s/2) around it. For s = 5 that reaches 2 pixels
    // left or above and 1 right or below, because PtInRect leaves out the far edges. The end pixel
    // is not walked; its handle covers it.
    return WalkLinePixels(GetDeviceStart(), GetDeviceEnd(), [&](CPoint p) {
        return CRect(p.x - s / 2, p.y - s / 2, p.x + s / 2, p.y + s / 2).PtInRect(CPoint(x, y));
    });
}

BOOL CFeBaseLine::PtOnHandle(int x, int y) const {
    return HitTestHandle(x, y) != -1;
}

BOOL CFeBaseLine::IntersectsRect(const RECT& rc) const {
    const CRect band(rc);
    const CPoint a = GetDeviceStart();
    const CPoint b = GetDeviceEnd();
    // Endpoints are tested first because the walk leaves out b and visits nothing for a
    // zero-length line.
    if (band.PtInRect(a) || band.PtInRect(b)) return TRUE;
    return WalkLinePixels(a, b, [&](CPoint p) { return band.PtInRect(p); });
}

int CFeBaseLine::GetLeft() const {
    // These four give the bounding box whichever end comes first.
    return std::min(m_ptStart.x, m_ptEnd.x);
}
int CFeBaseLine::GetTop() const {
    return std::min(m_ptStart.y, m_ptEnd.y);
}
int CFeBaseLine::GetRight() const {
    return std::max(m_ptStart.x, m_ptEnd.x);
}
int CFeBaseLine::GetBottom() const {
    return std::max(m_ptStart.y, m_ptEnd.y);
}
CPoint CFeBaseLine::GetCenter() const {
    return GetRect().CenterPoint();
}
void CFeBaseLine::Offset(int dx, int dy) {
    m_ptStart += CSize(dx, dy);
    m_ptEnd += CSize(dx, dy);
}
void CFeBaseLine::SetWidth(int cx) {
    if (cx <= 0) return;
    // The endpoint lying further right is moved (the end on a tie) and the left one stays: start
    // (100,50), end (40,80), cx 30 puts start at x 70. Zero or negative sizes are ignored.
    CPoint& right = m_ptEnd.x >= m_ptStart.x ? m_ptEnd : m_ptStart;
    right.x = GetLeft() + cx;
}
void CFeBaseLine::SetHeight(int cy) {
    if (cy <= 0) return;
    CPoint& bottom = m_ptEnd.y >= m_ptStart.y ? m_ptEnd : m_ptStart;
    bottom.y = GetTop() + cy;
}
void CFeBaseLine::MoveTo(int x, int y) {
    // Both endpoints shift by the same amount, so the line keeps its length and direction.
    const CPoint tl = GetTopLeft();
    Offset(x - tl.x, y - tl.y);
}
CRect CFeBaseLine::GetRect() const {
    CRect r(m_ptStart, m_ptEnd);
    r.NormalizeRect();
    return r;
}
CRect CFeBaseLine::GetDeviceRect() const {
    CRect r = MilliToPixelRect(GetRect());
    r.OffsetRect(-GetScrollX(), -GetScrollY());
    return r;
}
CRect CFeBaseLine::GetTrackRect() const {
    // During a drag this is the outline rectangle moved back by the scroll origin. Otherwise it is
    // the stored box in pixels, also without the scroll subtracted.
    if (drag_ && !CFeObjDrag::IsIdle()) {
        CRect r = drag_->GetDragRect();
        r.OffsetRect(GetScrollOrigin().x, GetScrollOrigin().y);
        return r;
    }
    return MilliToPixelRect(GetRect());
}

CRect CFeBaseLine::InvalidArea(CPoint a, CPoint b) const {
    CRect r(a, b);
    r.NormalizeRect();
    // The box is widened by the thickness value as stored, without unit conversion.
    r.InflateRect(m_nBorderThick, m_nBorderThick);
    return r;
}

void CFeBaseLine::Invalidate(CWnd* pWnd) const {
    InvalidateArea(pWnd, InvalidArea(GetDeviceStart(), GetDeviceEnd()));
}

void CFeBaseLine::InvalidateHandles(CWnd* pWnd) const {
    InvalidateArea(pWnd, HandleRectAt(GetDeviceStart()));
    InvalidateArea(pWnd, HandleRectAt(GetDeviceEnd()));
}

void CFeBaseLine::InvertSegment(CGraphic* pXor, CPoint a, CPoint b) const {
    // Inverting is its own undo, so drawing the same segment twice erases it; the drag record's
    // drawn flag tracks which state is on screen. A null pXor draws nothing.
    if (pXor) pXor->InvertLine(GRAPHIC_LINE{a.x, a.y, b.x, b.y, PS_DOT});
}

BOOL CFeBaseLine::BeginDrag(int nCode, CWnd* pWnd, int x, int y, BOOL bLead) {
    // Only codes from kLineStart through kLineMoveCode are accepted.
    if (nCode < form::kLineStart || nCode > form::kLineMoveCode) return FALSE;
    // Only the first element to start a drag, while CFeObjDrag is idle, takes the mouse capture.
    if (CFeObjDrag::IsIdle() && pWnd) pWnd->SetCapture();
    drag_ = std::make_unique<CFeLineDrag>();
    drag_->m_bLeader = bLead;
    // Only the leader snaps to the grid; followers take step 1 and copy the leader's correction
    // instead.
    drag_->m_nStep = bLead ? GetGridSize() : 1;
    drag_->m_nHandle = nCode;
    drag_->m_ptScrollPos = GetScrollOrigin();
    drag_->m_Start = drag_->m_PrevStart = GetDeviceStart();
    drag_->m_End = drag_->m_PrevEnd = GetDeviceEnd();
    const bool end = nCode == form::kLineEnd;
    drag_->m_MovingX = drag_->m_MovingY = end ? form::Moving::High : form::Moving::Low;
    // Grab is the mouse's offset from the start point (the end point for the end handle), so the
    // point does not jump to the cursor on the first move.
    const CSize grab = CPoint(x, y) - (end ? drag_->m_End : drag_->m_Start);
    drag_->m_Grab = CPoint(grab.cx, grab.cy);
    return TRUE;
}

BOOL CFeBaseLine::DragTo(CWnd* pWnd, CGraphic* pXor, int x, int y, BOOL bKeepRatio) {
    if (!drag_ || CFeObjDrag::IsIdle()) return FALSE;
    CFeLineDrag& d = *drag_;
    const CPoint scroll = GetScrollOrigin();
    // ds is the scroll change since the previous call, e.g. (0, 20) after scrolling down 20
    // pixels; the scroll origin is stored again for the next call.
    const CSize ds = scroll - d.m_ptScrollPos;
    d.m_ptScrollPos = scroll;
    const int step = std::max(1, d.m_nStep);
    const int rx = scroll.x % step;
    const int ry = scroll.y % step;
    const bool wasDrawn = d.IsDrawn();
    // The positions now on screen are saved so the old outline can be erased after the new one is
    // computed.
    d.m_PrevStart = d.m_Start;
    d.m_PrevEnd = d.m_End;

    const int rawX = x - d.m_Grab.x;
    const int rawY = y - d.m_Grab.y;
    int vx = Snap(rawX, step, rx);
    int vy = Snap(rawY, step, ry);
    const bool whole = d.m_nHandle == form::kLineMoveCode;
    if (d.m_bLeader) {
        // Held on the form: no point left of or above its origin.
        const int spanX = m_ptStart.x - m_ptEnd.x;
        const int spanY = m_ptStart.y - m_ptEnd.y;
        if (PixelToMilli(vx + scroll.x) < 0) {
            vx = 0;
        } else if (whole && PixelToMilli(vx + scroll.x) - spanX < 0) {
            vx = spanX < 1 ? 0 : MilliToPixel(spanX);
        }
        if (PixelToMilli(vy + scroll.y) < 0) {
            vy = 0;
        } else if (whole && PixelToMilli(vy + scroll.y) - spanY < 0) {
            vy = spanY < 1 ? 0 : MilliToPixel(spanY);
        }
        // The leader publishes how far its snapping and clamping moved it from the mouse.
        CFeObjDrag::SetSharedDeltaX(vx - rawX);
        CFeObjDrag::SetSharedDeltaY(vy - rawY);
    } else {
        // Followers move by their raw mouse position plus the leader's correction, so the whole
        // selection shifts alike.
        vx = rawX + CFeObjDrag::GetSharedDelta().x;
        vy = rawY + CFeObjDrag::GetSharedDelta().y;
    }
    if (whole) {
        // Moving the whole line carries the end by the same step as the start.
        d.m_End += CPoint(vx, vy) - d.m_Start;
        d.m_Start = CPoint(vx, vy);
    } else if (d.m_nHandle == form::kLineStart) {
        d.m_Start = CPoint(vx, vy);
        // The other endpoint shifts by -ds so it stays at the same place on the form while the
        // window scrolls.
        d.m_End = d.m_End - ds;
    } else {
        d.m_End = CPoint(vx, vy);
        d.m_Start = d.m_Start - ds;
    }

    // The previous segment moved with the window's pixels when it scrolled.
    if (wasDrawn) {
        InvertSegment(pXor, d.m_PrevStart - ds, d.m_PrevEnd - ds);
        d.ToggleDrawn();
    }
    // No outline is drawn while it lies exactly on the element itself.
    if (d.m_Start != GetDeviceStart() || d.m_End != GetDeviceEnd()) {
        InvertSegment(pXor, d.m_Start, d.m_End);
        d.ToggleDrawn();
    }
    return TRUE;
}

void CFeBaseLine::EndDragCommon(CWnd* pWnd, CGraphic* pXor) {
    // Erases the outline if it is still on screen; it needs a live drag record.
    if (drag_->IsDrawn()) {
        InvertSegment(pXor, drag_->m_Start, drag_->m_End);
        drag_->ToggleDrawn();
    }
    drag_.reset();
    ReleaseCaptureWhenIdle(pWnd);
}

BOOL CFeBaseLine::EndDrag(CWnd* pWnd, CGraphic* pXor, int x, int y, BOOL bKeepRatio) {
    // The last mouse position goes through DragTo first, so any snapping and clamping also apply
    // to the committed place.
    if (!DragTo(pWnd, pXor, x, y, bKeepRatio)) return FALSE;
    const CPoint scroll = GetScrollOrigin();
    const CSize origin(scroll.x, scroll.y);
    // True when the outline had already been away from the element before this final step.
    const bool leftBefore =
        drag_->m_PrevStart != GetDeviceStart() || drag_->m_PrevEnd != GetDeviceEnd();
    // Window pixels plus the scroll origin give form pixels, which are converted back to stored
    // units.
    const CPoint start = PixelToMilliPoint(drag_->m_Start + origin);
    const CPoint end = PixelToMilliPoint(drag_->m_End + origin);
    const bool moved = start != m_ptStart || end != m_ptEnd;
    EndDragCommon(pWnd, pXor);
    // The old area is repainted before the points change and the new area after, so both the old
    // and the new image get redrawn.
    if (moved) {
        Invalidate(pWnd);
        InvalidateHandles(pWnd);
        m_ptStart = start;
        m_ptEnd = end;
        Invalidate(pWnd);
        InvalidateHandles(pWnd);
    }
    return leftBefore || moved;
}

// The stored points are left unchanged; only the spot where the outline last stood is repainted
// when it differed.
BOOL CFeBaseLine::CancelDrag(CWnd* pWnd, CGraphic* pXor) {
    if (!drag_) return FALSE;
    const CPoint a = drag_->m_Start;
    const CPoint b = drag_->m_End;
    const bool away = a != GetDeviceStart() || b != GetDeviceEnd();
    EndDragCommon(pWnd, pXor);
    if (away) InvalidateArea(pWnd, InvalidArea(a, b));
    return TRUE;
}

void CFeBaseLine::InvertCreateOutline(CGraphic* pXor, CPoint start, CPoint current) const {
    // Creation draws a solid outline, while drags use a dotted one.
    pXor->InvertLine(GRAPHIC_LINE{start.x, start.y, current.x, current.y, PS_SOLID});
}

void CFeBaseLine::CreateAtDefault(CPoint formPoint) {
    m_ptStart = PixelToMilliPoint(formPoint);
    // With the default (300, 0) a click creates a horizontal line to the right of the point.
    m_ptEnd = m_ptStart + lineDefaultSize;
}

void CFeBaseLine::CreateFromDrag(CPoint formStart, CPoint formEnd) {
    m_ptStart = PixelToMilliPoint(formStart);
    m_ptEnd = PixelToMilliPoint(formEnd);
}

// Order is start x, start y, end x, end y, thickness, colour, style; ReadState must read in the
// same order.
void CFeBaseLine::WriteState(form::CStateWriter& w) const {
    CFeBaseObject::WriteState(w);
    for (int v : {static_cast<int>(m_ptStart.x), static_cast<int>(m_ptStart.y),
                  static_cast<int>(m_ptEnd.x), static_cast<int>(m_ptEnd.y), m_nBorderThick})
        w.Int32(v);
    w.Color(m_crBorderColor);
    w.Int32(m_nBorderStyle);
}

void CFeBaseLine::ReadState(form::CStateReader& r) {
    CFeBaseObject::ReadState(r);
    // The locals start from the current points, and the points are written back only after all
    // reads.
    int sx = m_ptStart.x, sy = m_ptStart.y, ex = m_ptEnd.x, ey = m_ptEnd.y;
    r.Int32(sx);
    r.Int32(sy);
    r.Int32(ex);
    r.Int32(ey);
    r.Int32(m_nBorderThick);
    r.Color(m_crBorderColor);
    r.Int32(m_nBorderStyle);
    m_ptStart = CPoint(sx, sy);
    m_ptEnd = CPoint(ex, ey);
}

void CFeBaseLine::CopyFrom(const CFeBaseObject* pOther) {
    CFeBaseObject::CopyFrom(pOther);
    // static_cast requires pOther to really be a line.
    const auto* o = static_cast<const CFeBaseLine*>(pOther);
    m_ptStart = o->m_ptStart;
    m_ptEnd = o->m_ptEnd;
    m_nBorderThick = o->m_nBorderThick;
    m_crBorderColor = o->m_crBorderColor;
    m_nBorderStyle = o->m_nBorderStyle;
    m_MinSize = o->m_MinSize;
}

void CFeBaseLine::ReadFrom(IFormObject* p) {
    CFeBaseObject::ReadFrom(p);
    LONG x = 0, y = 0, cx = 0, cy = 0, v = 0;
    SHARED_CALL(IFormObject, p->get_x(&x));
    SHARED_CALL(IFormObject, p->get_y(&y));
    SHARED_CALL(IFormObject, p->get_Width(&cx));
    SHARED_CALL(IFormObject, p->get_Height(&cy));
    // The object holds a position and a size, so a negative width or height puts the end left of
    // or above the start.
    m_ptStart = CPoint(x, y);
    m_ptEnd = CPoint(x + cx, y + cy);
    SHARED_CALL(IFormObject, p->get_BorderThick(&v));
    m_nBorderThick = v;
    OLE_COLOR c = 0;
    SHARED_CALL(IFormObject, p->get_BorderColor(&c));
    m_crBorderColor = c;
    SHARED_CALL(IFormObject, p->get_BorderStyle(&v));
    m_nBorderStyle = v;
}

void CFeBaseLine::WriteTo(IFormObject* p) const {
    CFeBaseObject::WriteTo(p);
    SHARED_CALL(IFormObject, p->put_x(m_ptStart.x));
    SHARED_CALL(IFormObject, p->put_y(m_ptStart.y));
    // Width and height are end minus start and may be negative, which keeps the line's direction
    // through a ReadFrom.
    SHARED_CALL(IFormObject, p->put_Width(m_ptEnd.x - m_ptStart.x));
    SHARED_CALL(IFormObject, p->put_Height(m_ptEnd.y - m_ptStart.y));
    SHARED_CALL(IFormObject, p->put_BorderThick(m_nBorderThick));
    SHARED_CALL(IFormObject, p->put_BorderColor(m_crBorderColor));
    SHARED_CALL(IFormObject, p->put_BorderStyle(m_nBorderStyle));
}

BOOL CFeBaseLine::IsDifferent(const CFeBaseObject* pOther) const {
    if (CFeBaseObject::IsDifferent(pOther)) return TRUE;
    const auto* o = dynamic_cast<const CFeBaseLine*>(pOther);
    // An object of another kind always counts as different.
    if (!o) return TRUE;
    return m_ptStart != o->m_ptStart || m_ptEnd != o->m_ptEnd ||
           m_nBorderThick != o->m_nBorderThick || m_crBorderColor != o->m_crBorderColor ||
           m_nBorderStyle != o->m_nBorderStyle;
}

// ===== CFeBaseRect ==================================================================

namespace {
// For each handle index: which horizontal and vertical edge it drags (None for neither) and the
// cursor it shows.
struct HandleInfo {
    form::Moving x;
    form::Moving y;
    int cursor;
};
// Indices 0–3 are the corners (top-left, top-right, bottom-right, bottom-left), 4–7 the edge
// midpoints (top, right, bottom, left) and 8 moves the whole rectangle through its top-left.
constexpr HandleInfo kRectHandles[9] = {
    {form::Moving::Low, form::Moving::Low, form::kCursorFalling},
    {form::Moving::High, form::Moving::Low, form::kCursorRising},
    {form::Moving::High, form::Moving::High, form::kCursorFalling},
    {form::Moving::Low, form::Moving::High, form::kCursorRising},
    {form::Moving::None, form::Moving::Low, form::kCursorVertical},
    {form::Moving::High, form::Moving::None, form::kCursorHorizontal},
    {form::Moving::None, form::Moving::High, form::kCursorVertical},
    {form::Moving::Low, form::Moving::None, form::kCursorHorizontal},
    {form::Moving::Low, form::Moving::Low, form::kCursorMove},
};

// High selects the right or bottom edge; any other value, None included, selects the left or top.
LONG& EdgeX(CRect& r, form::Moving m) {
    return m == form::Moving::High ? r.right : r.left;
}
LONG& EdgeY(CRect& r, form::Moving m) {
    return m == form::Moving::High ? r.bottom : r.top;
}
}  // namespace

CFeBaseRect::CFeBaseRect() = default;
CFeBaseRect::~CFeBaseRect() = default;

CRect CFeBaseRect::HandleRect(const CRect& deviceRect, int index) {
    CRect r = deviceRect;
    r.NormalizeRect();
    CRect in = r;
    // Inflating by h/2 and placing the squares inside the grown box centres each square on the
    // element's edge. For h = 7 and rect (10,10,50,30), in is (7,7,53,33), square 0 spans 7..14
    // and square 4 starts at x 7 + (46-7)/2 = 26.
    in.InflateRect(h / 2, h / 2);
    CPoint at;
    switch (index) {
        case 0:
            at = CPoint(in.left, in.top);
            break;
        case 1:
            at = CPoint(in.right - h, in.top);
            break;
        case 2:
            at = CPoint(in.right - h, in.bottom - h);
            break;
        case 3:
            at = CPoint(in.left, in.bottom - h);
            break;
        case 4:
            at = CPoint(in.left + (in.Width() - h) / 2, in.top);
            break;
        case 5:
            at = CPoint(in.right - h, in.top + (in.Height() - h) / 2);
            break;
        case 6:
            at = CPoint(in.left + (in.Width() - h) / 2, in.bottom - h);
            break;
        default:
            at = CPoint(in.left, in.top + (in.Height() - h) / 2);
            break;
    }
    return {at.x, at.y, at.x + h, at.y + h};
}

int CFeBaseRect::HitTestHandle(int x, int y) const {
    const CRect r = GetDeviceRect();
    // Handles are tested in index order, so on a small rectangle the earlier index wins.
    for (int i = 0; i < 8; ++i) {
        if (HandleRect(r, i).PtInRect(CPoint(x, y))) return i;
    }
    return -1;
}

int CFeBaseRect::HitTestBody(int x, int y) const {
    return PtOnBody(x, y) ? form::kRectMoveCode : -1;
}

int CFeBaseRect::GetHandleCursor(int nCode) const {
    // Codes outside 0..kRectMoveCode give cursor 0.
    return nCode >= 0 && nCode <= form::kRectMoveCode ? kRectHandles[nCode].cursor : 0;
}

void CFeBaseRect::DrawHandles(CGraphic* pGraphic, BOOL bFocus) {
    const CRect r = GetDeviceRect();
    for (int i = 0; i < 8; ++i) DrawHandleSquare(pGraphic, HandleRect(r, i), bFocus);
}

BOOL CFeBaseRect::PtOnBody(int x, int y) const {
    return GetDeviceRect().PtInRect(CPoint(x, y));
}

CPoint CFeBaseRect::GetCenter() const {
    // Halves truncate toward zero.
    return {(m_Rect.left + m_Rect.right) / 2, (m_Rect.top + m_Rect.bottom) / 2};
}
void CFeBaseRect::SetWidth(int cx) {
    // The left and top edges stay put; zero or negative sizes are ignored.
    if (cx > 0) m_Rect.right = m_Rect.left + cx;
}
void CFeBaseRect::SetHeight(int cy) {
    if (cy > 0) m_Rect.bottom = m_Rect.top + cy;
}
BOOL CFeBaseRect::IntersectsRect(const RECT& rc) const {
    CRect r = GetDeviceRect();
    r.NormalizeRect();
    CRect band(rc);
    band.NormalizeRect();
    // Both rectangles are normalised first, because IntersectRect treats inverted rectangles as
    // empty.
    return CRect().IntersectRect(r, band);
}
CRect CFeBaseRect::GetDeviceRect() const {
    CRect r = MilliToPixelRect(m_Rect);
    r.OffsetRect(-GetScrollX(), -GetScrollY());
    return r;
}
CRect CFeBaseRect::GetTrackRect() const {
    if (drag_ && !CFeObjDrag::IsIdle()) {
        CRect r = drag_->m_Rect;
        r.OffsetRect(GetScrollOrigin().x, GetScrollOrigin().y);
        return r;
    }
    return MilliToPixelRect(m_Rect);
}
void CFeBaseRect::SetDeviceRect(int left, int top, int right, int bottom) {
    // The given pixels are converted straight to stored units with no scroll offset added.
    m_Rect = PixelToMilliRect(CRect(left, top, right, bottom));
}

void CFeBaseRect::Invalidate(CWnd* pWnd) const {
    InvalidateArea(pWnd, GetDeviceRect());
    // The key mark is repainted too when the element has a key.
    if (m_nKey != 0) InvalidateKeyMark(pWnd);
}
void CFeBaseRect::InvalidateHandles(CWnd* pWnd) const {
    const CRect r = GetDeviceRect();
    for (int i = 0; i < 8; ++i) InvalidateArea(pWnd, HandleRect(r, i));
}
void CFeBaseRect::InvalidateKeyMark(CWnd* pWnd) const {
    InvalidateArea(pWnd, KeyMarkRect(GetDeviceRect()));
}

BOOL CFeBaseRect::BeginDrag(int nCode, CWnd* pWnd, int x, int y, BOOL bLead) {
    // Codes 0 through kRectMoveCode are accepted, matching the kRectHandles entries.
    if (nCode < 0 || nCode > form::kRectMoveCode) return FALSE;
    if (CFeObjDrag::IsIdle() && pWnd) pWnd->SetCapture();
    drag_ = std::make_unique<CFeRectDrag>();
    const CRect e = GetDeviceRect();
    drag_->m_bLeader = bLead;
    drag_->m_nStep = bLead ? GetGridSize() : 1;
    drag_->m_Rect = drag_->m_PrevRect = e;
    drag_->m_nHandle = nCode;
    drag_->m_ptScrollPos = GetScrollOrigin();
    drag_->m_MovingX = kRectHandles[nCode].x;
    drag_->m_MovingY = kRectHandles[nCode].y;
    CRect edges = e;
    // Grab is the mouse's offset from the moving edge, or from the centre on an axis that does not
    // move: handle 5 on (10,10,50,30) grabbed at (52,20) gives (2, 0).
    const int gx =
        drag_->m_MovingX == form::Moving::None ? e.CenterPoint().x : EdgeX(edges, drag_->m_MovingX);
    const int gy =
        drag_->m_MovingY == form::Moving::None ? e.CenterPoint().y : EdgeY(edges, drag_->m_MovingY);
    drag_->m_Grab = CPoint(x - gx, y - gy);
    return TRUE;
}

BOOL CFeBaseRect::CanDragTo(int x, int y) const {
    if (!drag_ || CFeObjDrag::IsIdle()) return FALSE;
    const int step = std::max(1, drag_->m_nStep);
    // Snapping truncates toward zero: with step 10, a raw value of -5 snaps to 0 and is allowed,
    // while -15 snaps to -10 and is refused.
    if (drag_->m_MovingX != form::Moving::None && (x - drag_->m_Grab.x) / step * step < 0)
        return FALSE;
    if (drag_->m_MovingY != form::Moving::None && (y - drag_->m_Grab.y) / step * step < 0)
        return FALSE;
    return TRUE;
}

void CFeBaseRect::ClampMinSize(CRect& r) const {
    if (drag_->m_MovingX != form::Moving::None) {
        const int w = r.right - r.left;
        // A mirrored element is measured by absolute size, so a turned-over width still has to
        // meet the minimum.
        const int a = m_bMirror ? std::abs(w) : w;
        if (a < m_MinSize.cx) {
            // Only a mirrored element may turn over; the others stop at the
            // minimum on their own side.
            const int sign = m_bMirror && w < 0 ? -1 : 1;
            // Minimum 20 with the right edge moving: a width of 5 becomes left+20, and a mirrored
            // width of -5 becomes left-20.
            if (drag_->m_MovingX == form::Moving::High)
                r.right = r.left + sign * m_MinSize.cx;
            else
                r.left = r.right - sign * m_MinSize.cx;
        }
    }
    if (drag_->m_MovingY != form::Moving::None) {
        const int hgt = r.bottom - r.top;
        const int a = m_bMirror ? std::abs(hgt) : hgt;
        if (a < m_MinSize.cy) {
            const int sign = m_bMirror && hgt < 0 ? -1 : 1;
            if (drag_->m_MovingY == form::Moving::High)
                r.bottom = r.top + sign * m_MinSize.cy;
            else
                r.top = r.bottom - sign * m_MinSize.cy;
        }
    }
}

void CFeBaseRect::KeepRatio(CRect& r, const CRect& e) const {
    const int w0 = e.Width();
    const int h0 = e.Height();
    // An element without a size has no ratio to keep.
    if (w0 <= 0 || h0 <= 0) return;
    // The larger scale wins, so the box grows to cover the mouse: e 100x50 dragged to 120x55 gives
    // ratio 1.2, dx 20, dy 10, and handle 2 yields 120x60.
    const float ratio = std::max(static_cast<float>(r.Width()) / static_cast<float>(w0),
                                 static_cast<float>(r.Height()) / static_cast<float>(h0));
    const int dx = static_cast<int>(static_cast<float>(w0) * ratio) - w0;
    const int dy = static_cast<int>(static_cast<float>(h0) * ratio) - h0;
    // Only the corner handles are adjusted; the opposite corner stays where e had it.
    switch (drag_->m_nHandle) {
        case 0:
            r.left = e.left - dx;
            r.top = e.top - dy;
            break;
        case 1:
            r.right = e.right + dx;
            r.top = e.top - dy;
            break;
        case 2:
            r.right = e.right + dx;
            r.bottom = e.bottom + dy;
            break;
        case 3:
            r.left = e.left - dx;
            r.bottom = e.bottom + dy;
            break;
        default:
            break;
    }
}

BOOL CFeBaseRect::DragTo(CWnd* pWnd, CGraphic* pXor, int x, int y, BOOL bKeepRatio) {
    if (!drag_ || CFeObjDrag::IsIdle()) return FALSE;
    CFeRectDrag& d = *drag_;
    const CPoint scroll = GetScrollOrigin();
    const CSize ds = scroll - d.m_ptScrollPos;
    d.m_ptScrollPos = scroll;
    const int step = std::max(1, d.m_nStep);
    const int rx = scroll.x % step;
    const int ry = scroll.y % step;
    const bool wasDrawn = d.IsDrawn();
    d.m_PrevRect = d.m_Rect;
    const CRect e = GetDeviceRect();
    const bool move = d.m_nHandle == form::kRectMoveCode;
    // A mouse exactly at CFeObjDrag's anchor point is taken unsnapped.
    const bool atAnchor = CPoint(x, y) == CFeObjDrag::GetAnchor();
    const CSize limit = CFeObjDrag::GetLimit();

    CRect r = d.m_Rect;
    if (!move) {
        // The edges the handle leaves stay at their place on the form.
        if (d.m_MovingX != form::Moving::Low) r.left -= ds.cx;
        if (d.m_MovingX != form::Moving::High) r.right -= ds.cx;
        if (d.m_MovingY != form::Moving::Low) r.top -= ds.cy;
        if (d.m_MovingY != form::Moving::High) r.bottom -= ds.cy;
    }
    if (d.m_MovingX != form::Moving::None) {
        const int raw = x - d.m_Grab.x;
        int v = atAnchor ? raw : Snap(raw, step, rx);
        if (d.m_bLeader) {
            // The leader checks the mouse itself: left of the window origin, the edge is put at 0.
            // When moving past limit.cx with the right edge beyond it, the left edge is set so the
            // right edge sits on the limit.
            if (x < 0) {
                v = 0;
            } else if (move && x > limit.cx && limit.cx < x + e.Width() - d.m_Grab.x) {
                v = limit.cx - e.Width();
            }
            CFeObjDrag::SetSharedDeltaX(v - raw);
        } else {
            v = raw + CFeObjDrag::GetSharedDelta().x;
        }
        EdgeX(r, d.m_MovingX) = v;
    }
    if (d.m_MovingY != form::Moving::None) {
        const int raw = y - d.m_Grab.y;
        int v = atAnchor ? raw : Snap(raw, step, ry);
        if (d.m_bLeader) {
            if (y < 0) {
                v = 0;
            } else if (move && y > limit.cy && limit.cy < y + e.Height() - d.m_Grab.y) {
                v = limit.cy - e.Height();
            }
            CFeObjDrag::SetSharedDeltaY(v - raw);
        } else {
            v = raw + CFeObjDrag::GetSharedDelta().y;
        }
        EdgeY(r, d.m_MovingY) = v;
    }
    if (move) {
        // Moving keeps the original width and height, so only the top-left follows the mouse.
        r.right = r.left + e.Width();
        r.bottom = r.top + e.Height();
    } else {
        // Resizing applies the minimum size first, then, for corner handles with bKeepRatio, the
        // proportions.
        ClampMinSize(r);
        if (bKeepRatio && d.m_nHandle <= 3) KeepRatio(r, e);
    }
    d.m_Rect = r;

    // The previous outline moved with the window's pixels when it scrolled.
    if (wasDrawn && pXor) {
        CRect prev = d.m_PrevRect;
        prev.OffsetRect(-ds.cx, -ds.cy);
        pXor->InvertFrame(&prev, PS_DOT);
    }
    if (wasDrawn) d.ToggleDrawn();
    // No outline is drawn while it lies exactly on the element.
    if (r != e) {
        if (pXor) pXor->InvertFrame(&r, PS_DOT);
        d.ToggleDrawn();
    }
    return TRUE;
}

void CFeBaseRect::EndDragCommon(CWnd* pWnd, CGraphic* pXor) {
    if (drag_->IsDrawn()) {
        // Needs a live drag record; the outline is erased only when it is still on screen.
        if (pXor) pXor->InvertFrame(&drag_->m_Rect, PS_DOT);
        drag_->ToggleDrawn();
    }
    drag_.reset();
    ReleaseCaptureWhenIdle(pWnd);
}

BOOL CFeBaseRect::EndDrag(CWnd* pWnd, CGraphic* pXor, int x, int y, BOOL bKeepRatio) {
    // The final mouse position passes through DragTo first, so snapping and clamping apply to the
    // committed rectangle.
    if (!DragTo(pWnd, pXor, x, y, bKeepRatio)) return FALSE;
    const CRect e = GetDeviceRect();
    const bool leftBefore = drag_->m_PrevRect != e;
    CRect tracked = drag_->m_Rect;
    // Window pixels plus the scroll origin give form pixels before the conversion to stored units.
    tracked.OffsetRect(GetScrollOrigin().x, GetScrollOrigin().y);
    const CRect stored = PixelToMilliRect(tracked);
    const bool moved = stored != m_Rect;
    EndDragCommon(pWnd, pXor);
    if (moved) {
        // Old and new areas, handles and key mark are all repainted around the change.
        Invalidate(pWnd);
        InvalidateHandles(pWnd);
        InvalidateKeyMark(pWnd);
        m_Rect = stored;
        Invalidate(pWnd);
        InvalidateHandles(pWnd);
        InvalidateKeyMark(pWnd);
    }
    // A change also when the last step alone moved the element.
    return leftBefore || moved;
}

BOOL CFeBaseRect::CancelDrag(CWnd* pWnd, CGraphic* pXor) {
    if (!drag_) return FALSE;
    // The stored rectangle is kept; only the last outline's area is repainted when it differed.
    const CRect last = drag_->m_Rect;
    const bool away = last != GetDeviceRect();
    EndDragCommon(pWnd, pXor);
    if (away) InvalidateArea(pWnd, last);
    return TRUE;
}

void CFeBaseRect::InvertCreateOutline(CGraphic* pXor, CPoint start, CPoint current) const {
    // Normalised so a drag up or left still gives a proper frame.
    CRect r(start, current);
    r.NormalizeRect();
    pXor->InvertFrame(&r, PS_SOLID);
}

void CFeBaseRect::CreateAtDefault(CPoint formPoint) {
    const CPoint tl = PixelToMilliPoint(formPoint);
    // An empty rectangle at the click point is sized by ApplyDefaultSize.
    CRect rc(tl.x, tl.y, tl.x, tl.y);
    ApplyDefaultSize(rc);
    m_Rect = rc;
}

void CFeBaseRect::CreateFromDrag(CPoint formStart, CPoint formEnd) {
    CRect r(formStart, formEnd);
    r.NormalizeRect();
    m_Rect = PixelToMilliRect(r);
}

// Order is left, top, right, bottom, minimum width, minimum height, then the mirror flag.
void CFeBaseRect::WriteState(form::CStateWriter& w) const {
    CFeBaseObject::WriteState(w);
    for (LONG v :
         {m_Rect.left, m_Rect.top, m_Rect.right, m_Rect.bottom, m_MinSize.cx, m_MinSize.cy})
        w.Int32(v);
    w.Flag(m_bMirror);
}

void CFeBaseRect::ReadState(form::CStateReader& r) {
    CFeBaseObject::ReadState(r);
    // The locals start from the current values and are stored back only after all reads.
    int v[6] = {m_Rect.left, m_Rect.top, m_Rect.right, m_Rect.bottom, m_MinSize.cx, m_MinSize.cy};
    for (int& x : v) r.Int32(x);
    r.Flag(m_bMirror);
    m_Rect = CRect(v[0], v[1], v[2], v[3]);
    m_MinSize = CSize(v[4], v[5]);
}

void CFeBaseRect::CopyFrom(const CFeBaseObject* pOther) {
    CFeBaseObject::CopyFrom(pOther);
    // static_cast requires pOther to really be a rectangle element.
    const auto* o = static_cast<const CFeBaseRect*>(pOther);
    m_Rect = o->m_Rect;
    m_MinSize = o->m_MinSize;
    m_bMirror = o->m_bMirror;
}

void CFeBaseRect::ReadFrom(IFormObject* p) {
    CFeBaseObject::ReadFrom(p);
    LONG x = 0, y = 0, cx = 0, cy = 0;
    SHARED_CALL(IFormObject, p->get_x(&x));
    SHARED_CALL(IFormObject, p->get_y(&y));
    SHARED_CALL(IFormObject, p->get_Width(&cx));
    SHARED_CALL(IFormObject, p->get_Height(&cy));
    // Only position and size are read; the minimum size and mirror flag stay as they were.
    m_Rect = CRect(x, y, x + cx, y + cy);
}

void CFeBaseRect::WriteTo(IFormObject* p) const {
    CFeBaseObject::WriteTo(p);
    SHARED_CALL(IFormObject, p->put_x(m_Rect.left));
    SHARED_CALL(IFormObject, p->put_y(m_Rect.top));
    SHARED_CALL(IFormObject, p->put_Width(m_Rect.right - m_Rect.left));
    SHARED_CALL(IFormObject, p->put_Height(m_Rect.bottom - m_Rect.top));
}

BOOL CFeBaseRect::IsDifferent(const CFeBaseObject* pOther) const {
    if (CFeBaseObject::IsDifferent(pOther)) return TRUE;
    const auto* o = dynamic_cast<const CFeBaseRect*>(pOther);
    // An object of another kind, or a different rectangle, counts as different.
    return !o || m_Rect != o->m_Rect;
}
