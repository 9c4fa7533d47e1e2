/*
 * Implements the device context CDC and the shared drawing helpers of Surface, plus a fixed-width
 * text measurer. CDC keeps the current pen, brush, font, bitmap, colours, modes and pen position
 * in a DcState and passes that state with each drawing call to its Surface, which does the pixel
 * work. Without a surface, drawing and query calls do nothing and return FALSE, zero, an empty
 * size or CLR_INVALID, while setters still change the state. Selecting a drawing object raises its
 * selected_ count and keeps a weak reference to its life_, so the count is lowered only while the
 * object still lives. Surface's edges, frame controls and focus rectangles are built from
 * one-pixel fills and pattern blits.
 */
#include "ui/dc.h"

#include <algorithm>

#include "text/encoding.h"
#include "ui/system.h"
#include "ui/wnd.h"

namespace ui {

CSize FakeTextMeasurer::Extent(const LOGFONT&, std::string_view utf8, int charExtra) {
    // Width grows with the code page 932 byte count, so a two-byte character is twice as wide,
    // plus charExtra per character: ASCII "ab" with charExtra 2 gives 2*kByteWidth + 4.
    int bytes = static_cast<int>(Cp932ByteCount(utf8));
    return {bytes * kByteWidth + charExtra * CountCharacters(utf8), kHeight};
}

TEXTMETRIC FakeTextMeasurer::Metrics(const LOGFONT& font) {
    TEXTMETRIC tm;
    tm.tmHeight = kHeight;
    tm.tmAscent = 13;
    tm.tmDescent = 3;
    tm.tmAveCharWidth = kByteWidth;
    // The widest character is twice the per-byte width, matching a two-byte character; the weight
    // is copied from the font.
    tm.tmMaxCharWidth = 2 * kByteWidth;
    tm.tmWeight = font.lfWeight;
    return tm;
}

int CountCharacters(std::string_view utf8) {
    int n = 0;
    for (unsigned char c : utf8) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the two
        // bytes of "é" count once.
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

int Surface::DeviceCaps(int index) {
    // Only the logical pixel density is reported; every other index yields 0.
    switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY:
            return kLogPixels;
        default:
            return 0;
    }
}

void Surface::FillColor(const DcState& s, const CRect& r, COLORREF c) {
    CBrush b;
    // A brush of our own for one fill; not one the caller made.
    detail::NeverCount(b);
    b.CreateSolidBrush(c);
    FillRect(s, r, b);
}

namespace {
struct EdgeColors {
    int topLeft;
    int bottomRight;
};
}  // namespace

// Draws each border as one-pixel lines, top and left in the first colour and bottom and right in
// the second, then shrinks r so the inner border lies inside the outer one. For example,
// EDGE_SUNKEN on a 13x13 box draws two rings and leaves a 9x9 middle.
void Surface::DrawEdge(const DcState& s, const CRect& rect, UINT edge, UINT flags) {
    CRect r = rect;
    auto lines = [&](EdgeColors c) {
        COLORREF tl = GetSysColor(c.topLeft), br = GetSysColor(c.bottomRight);
        if (flags & BF_TOP) FillColor(s, CRect(r.left, r.top, r.right, r.top + 1), tl);
        if (flags & BF_LEFT) FillColor(s, CRect(r.left, r.top, r.left + 1, r.bottom), tl);
        if (flags & BF_BOTTOM) FillColor(s, CRect(r.left, r.bottom - 1, r.right, r.bottom), br);
        if (flags & BF_RIGHT) FillColor(s, CRect(r.right - 1, r.top, r.right, r.bottom), br);
        if (flags & BF_LEFT) r.left++;
        if (flags & BF_TOP) r.top++;
        if (flags & BF_RIGHT) r.right--;
        if (flags & BF_BOTTOM) r.bottom--;
    };
    // When both bits of a pair are set, raised is drawn and sunken ignored.
    if (edge & BDR_RAISEDOUTER)
        lines({COLOR_3DLIGHT, COLOR_3DDKSHADOW});
    else if (edge & BDR_SUNKENOUTER)
        lines({COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT});
    if (edge & BDR_RAISEDINNER)
        lines({COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW});
    else if (edge & BDR_SUNKENINNER)
        lines({COLOR_3DDKSHADOW, COLOR_3DLIGHT});
    // The middle is filled only if something is left inside the borders.
    if ((flags & BF_MIDDLE) && !r.IsRectEmpty()) FillColor(s, r, GetSysColor(COLOR_BTNFACE));
}

void Surface::DrawFrameControl(const DcState& s, const CRect& r, UINT type, UINT state) {
    if (type == DFC_SCROLL) {
        // A raised button with a small triangle pointing the part's way (the
        // combo box's button points down); the size grip is the face alone.
        DrawEdge(s, r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
        const UINT part = state & 0xFF;
        if (part == DFCS_SCROLLSIZEGRIP) return;
        // The triangle spans a quarter of the shorter side, at least 1 pixel, and row k is 2k+1
        // pixels wide. On a 16x16 button that gives rows of 1, 3, 5 and 7 pixels, with the 1-pixel
        // row at the tip.
        const int size = std::max(1, std::min(r.Width(), r.Height()) / 4);
        const CPoint c = r.CenterPoint();
        const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
        for (int k = 0; k < size; ++k) {
            CRect row;
            if (part == DFCS_SCROLLUP) {
                const int y = c.y - size / 2 + k;
                row = CRect(c.x - k, y, c.x + k + 1, y + 1);
            } else if (part == DFCS_SCROLLLEFT) {
                const int x = c.x - size / 2 + k;
                row = CRect(x, c.y - k, x + 1, c.y + k + 1);
            } else if (part == DFCS_SCROLLRIGHT) {
                const int x = c.x + size / 2 - k;
                row = CRect(x, c.y - k, x + 1, c.y + k + 1);
            } else {
                const int y = c.y + size / 2 - k;
                row = CRect(c.x - k, y, c.x + k + 1, y + 1);
            }
            FillColor(s, row, ink);
        }
        return;
    }
    // Other types draw nothing. Pushed or checked buttons are sunken and the rest raised, each
    // with the face filled.
    if (type != DFC_BUTTON) return;
    UINT edge = (state & (DFCS_PUSHED | DFCS_CHECKED)) ? EDGE_SUNKEN : EDGE_RAISED;
    DrawEdge(s, r, edge, BF_RECT | BF_MIDDLE);
}

// XOR-ing the halftone brush in black and white gives a dotted outline that a second identical
// call erases; the brush origin is reset so the dots line up. Sides are skipped when the rectangle
// is too thin for them, so no pixel is inverted twice: a 1-pixel-high rectangle gets only its top
// line.
void Surface::DrawFocusRect(const DcState& s, const CRect& r) {
    if (r.IsRectEmpty()) return;
    DcState st = s;
    st.brush = GetHalftoneBrush();
    st.textColor = RGB(0, 0, 0);
    st.bkColor = RGB(255, 255, 255);
    st.brushOrg = CPoint();
    PatBlt(st, CRect(r.left, r.top, r.right, r.top + 1), PATINVERT);
    if (r.Height() > 1) PatBlt(st, CRect(r.left, r.bottom - 1, r.right, r.bottom), PATINVERT);
    if (r.Height() > 2) {
        PatBlt(st, CRect(r.left, r.top + 1, r.left + 1, r.bottom - 1), PATINVERT);
        if (r.Width() > 1)
            PatBlt(st, CRect(r.right - 1, r.top + 1, r.right, r.bottom - 1), PATINVERT);
    }
}

void Surface::InvertRect(const DcState& s, const CRect& r) {
    // DSTINVERT inverts the destination and ignores the brush.
    PatBlt(s, r, DSTINVERT);
}

}  // namespace ui

CDC::CDC() {
    SetDefaults();
}

CDC::CDC(std::unique_ptr<ui::Surface> surface) : surface_(std::move(surface)) {
    SetDefaults();
}

CDC::~CDC() {
    ReleaseSelected();
}

// Moves one slot's selection from `from` to `to`; slots 0 to 3 are pen, brush, font and bitmap.
// `from` loses a count only if the weak reference taken at its selection has not expired, meaning
// the object still exists. `to` gains a count and its life_ is remembered.
void CDC::Reselect(int slot, const CGdiObject* from, const CGdiObject* to) {
    // Selecting the object already in the slot leaves its count alone.
    if (from == to) return;
    if (from && !selectedLife_[slot].expired()) const_cast<CGdiObject*>(from)->selected_--;
    selectedLife_[slot].reset();
    if (to) {
        const_cast<CGdiObject*>(to)->selected_++;
        selectedLife_[slot] = to->life_;
    }
}

void CDC::ReleaseSelected() {
    // Every selected object gives back its count for this DC; this runs in the destructor and
    // before defaults are restored.
    Reselect(0, state_.pen, nullptr);
    Reselect(1, state_.brush, nullptr);
    Reselect(2, state_.font, nullptr);
    Reselect(3, state_.bitmap, nullptr);
    state_.pen = nullptr;
    state_.brush = nullptr;
    state_.font = nullptr;
    state_.bitmap = nullptr;
}

void CDC::SetDefaults() {
    // Releasing comes before the state reset; otherwise the reset would lose the pointers and the
    // old objects' counts would stay raised. The defaults are the stock black pen, white brush and
    // system font, with no bitmap.
    ReleaseSelected();
    state_ = ui::DcState();
    SelectObject(static_cast<CPen*>(ui::GetStockObject(BLACK_PEN)));
    SelectObject(static_cast<CBrush*>(ui::GetStockObject(WHITE_BRUSH)));
    SelectObject(static_cast<CFont*>(ui::GetStockObject(SYSTEM_FONT)));
    pos_ = CPoint();
}

void CDC::Attach(std::unique_ptr<ui::Surface> surface) {
    // A new surface starts from defaults, so colours and selections do not carry over from the old
    // one.
    surface_ = std::move(surface);
    SetDefaults();
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
    std::unique_ptr<ui::Surface> s;
    // A compatible surface comes from the given DC's surface; with no DC or no surface there, a
    // memory surface comes from the host factory. The current surface is replaced only on success.
    if (pDC && pDC->surface_) {
        s = pDC->surface_->CreateCompatible();
    } else {
        s = ui::Hosts().MemorySurface();
    }
    if (!s) return FALSE;
    Attach(std::move(s));
    return TRUE;
}

BOOL CDC::DeleteDC() {
    // Fails when there is no surface; otherwise drops it and resets the state.
    if (!surface_) return FALSE;
    surface_.reset();
    SetDefaults();
    return TRUE;
}

int CDC::SetBkMode(int mode) {
    int old = state_.bkMode;
    state_.bkMode = mode;
    return old;
}

COLORREF CDC::SetTextColor(COLORREF c) {
    COLORREF old = state_.textColor;
    state_.textColor = c;
    return old;
}

COLORREF CDC::SetBkColor(COLORREF c) {
    COLORREF old = state_.bkColor;
    state_.bkColor = c;
    return old;
}

int CDC::SetTextCharacterExtra(int extra) {
    int old = state_.charExtra;
    state_.charExtra = extra;
    return old;
}

int CDC::SetMapMode(int) {
    // Mapping modes are ignored: every call reports MM_TEXT.
    return MM_TEXT;
}

CPoint CDC::SetBrushOrg(int x, int y) {
    CPoint old = state_.brushOrg;
    state_.brushOrg = CPoint(x, y);
    return old;
}

CPen* CDC::SelectObject(CPen* pen) {
    // A null pen is ignored and returns null, keeping the current one; the brush and font setters
    // below follow the same rule.
    if (!pen) return nullptr;
    CPen* old = const_cast<CPen*>(state_.pen);
    Reselect(0, old, pen);
    state_.pen = pen;
    return old;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    if (!brush) return nullptr;
    CBrush* old = const_cast<CBrush*>(state_.brush);
    Reselect(1, old, brush);
    state_.brush = brush;
    return old;
}

CFont* CDC::SelectObject(CFont* font) {
    if (!font) return nullptr;
    CFont* old = const_cast<CFont*>(state_.font);
    Reselect(2, old, font);
    state_.font = font;
    return old;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    // Unlike the other kinds, a null bitmap is accepted and deselects the current one, and the
    // surface is told of every change.
    CBitmap* old = state_.bitmap;
    Reselect(3, old, bitmap);
    state_.bitmap = bitmap;
    if (surface_) surface_->SelectBitmap(bitmap);
    return old;
}

CGdiObject* CDC::SelectStockObject(int which) {
    CGdiObject* o = ui::GetStockObject(which);
    if (!o) return nullptr;
    // Stock objects of any other kind are not selected and give null.
    switch (o->Kind()) {
        case ui::GdiKind::Pen:
            return SelectObject(static_cast<CPen*>(o));
        case ui::GdiKind::Brush:
            return SelectObject(static_cast<CBrush*>(o));
        case ui::GdiKind::Font:
            return SelectObject(static_cast<CFont*>(o));
        default:
            return nullptr;
    }
}

CPoint CDC::MoveTo(int x, int y) {
    CPoint old = pos_;
    pos_ = CPoint(x, y);
    return old;
}

BOOL CDC::LineTo(int x, int y) {
    // Draws from the current position and moves it to the end point, so chained LineTo calls draw
    // a connected path; MoveTo only moves it.
    if (!surface_) return FALSE;
    surface_->Line(state_, pos_, CPoint(x, y));
    pos_ = CPoint(x, y);
    return TRUE;
}

BOOL CDC::Polyline(const POINT* points, int count) {
    // Draws between consecutive points without using or moving the current position; fewer than
    // two points fail.
    if (!surface_ || !points || count < 2) return FALSE;
    for (int i = 1; i < count; ++i) surface_->Line(state_, points[i - 1], points[i]);
    return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count) {
    if (!surface_ || !points || count < 2) return FALSE;
    surface_->Polygon(state_, std::vector<CPoint>(points, points + count));
    return TRUE;
}

BOOL CDC::PolyBezier(const POINT* points, int count) {
    // A Bézier chain needs 1 + 3n points: 4 for one curve, 7 for two, while 5 or 6 fail.
    if (!surface_ || !points || count < 4 || (count - 1) % 3 != 0) return FALSE;
    surface_->PolyBezier(state_, std::vector<CPoint>(points, points + count));
    return TRUE;
}

BOOL CDC::Rectangle(int l, int t, int r, int b) {
    if (!surface_) return FALSE;
    CRect rc(l, t, r, b);
    // Swapped corners are normalised, so Rectangle(10,10,0,0) draws the same as
    // Rectangle(0,0,10,10); Ellipse and PatBlt do the same.
    rc.NormalizeRect();
    surface_->Rectangle(state_, rc);
    return TRUE;
}

BOOL CDC::Ellipse(int l, int t, int r, int b) {
    if (!surface_) return FALSE;
    CRect rc(l, t, r, b);
    rc.NormalizeRect();
    surface_->Ellipse(state_, rc);
    return TRUE;
}

void CDC::FillRect(const RECT* r, CBrush* brush) {
    if (!surface_ || !r || !brush) return;
    surface_->FillRect(state_, *r, *brush);
}

void CDC::FillSolidRect(const RECT* r, COLORREF c) {
    if (!r) return;
    // As the system does it: through the background colour, which keeps the
    // colour afterwards.
    state_.bkColor = c;
    // The colour is kept even with no surface to draw on.
    if (!surface_) return;
    CBrush b;
    ui::detail::NeverCount(b);
    b.CreateSolidBrush(c);
    surface_->FillRect(state_, *r, b);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c) {
    CRect r(x, y, x + cx, y + cy);
    FillSolidRect(&r, c);
}

void CDC::FrameRect(const RECT* r, CBrush* brush) {
    if (!surface_ || !r || !brush) return;
    CRect rc(*r);
    // An empty rectangle draws nothing; otherwise four one-pixel strips are drawn just inside its
    // edges.
    if (rc.IsRectEmpty()) return;
    surface_->FillRect(state_, CRect(rc.left, rc.top, rc.right, rc.top + 1), *brush);
    surface_->FillRect(state_, CRect(rc.left, rc.bottom - 1, rc.right, rc.bottom), *brush);
    surface_->FillRect(state_, CRect(rc.left, rc.top, rc.left + 1, rc.bottom), *brush);
    surface_->FillRect(state_, CRect(rc.right - 1, rc.top, rc.right, rc.bottom), *brush);
}

void CDC::InvertRect(const RECT* r) {
    if (surface_ && r) surface_->InvertRect(state_, *r);
}

void CDC::DrawFocusRect(const RECT* r) {
    if (surface_ && r) surface_->DrawFocusRect(state_, *r);
}

BOOL CDC::DrawEdge(RECT* r, UINT edge, UINT flags) {
    if (!surface_ || !r) return FALSE;
    surface_->DrawEdge(state_, *r, edge, flags);
    // With BF_ADJUST the rectangle shrinks by one pixel per ring drawn on each flagged side:
    // EDGE_SUNKEN with BF_RECT turns (0,0,13,13) into (2,2,11,11).
    if (flags & BF_ADJUST) {
        CRect* rc = static_cast<CRect*>(r);
        int n = ((edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) ? 1 : 0) +
                ((edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) ? 1 : 0);
        if (flags & BF_LEFT) rc->left += n;
        if (flags & BF_TOP) rc->top += n;
        if (flags & BF_RIGHT) rc->right -= n;
        if (flags & BF_BOTTOM) rc->bottom -= n;
    }
    return TRUE;
}

BOOL CDC::DrawFrameControl(RECT* r, UINT type, UINT state) {
    if (!surface_ || !r) return FALSE;
    surface_->DrawFrameControl(state_, *r, type, state);
    return TRUE;
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
    if (!surface_) return FALSE;
    CRect r(x, y, x + width, y + height);
    r.NormalizeRect();
    surface_->PatBlt(state_, r, rop);
    return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop) {
    if (!surface_) return FALSE;
    CRect r(x, y, x + width, y + height);
    // Only these four raster operations read a source. Any other operation goes to PatBlt and
    // succeeds with no source DC; unlike PatBlt, the rectangle is not normalised here.
    bool usesSource = rop == SRCCOPY || rop == SRCINVERT || rop == SRCAND || rop == SRCPAINT;
    if (!usesSource) {
        surface_->PatBlt(state_, r, rop);
        return TRUE;
    }
    if (!src || !src->surface_) return FALSE;
    surface_->BitBlt(state_, r, *src, CPoint(xSrc, ySrc), rop);
    return TRUE;
}

void CDC::DrawBitmap(CPoint at, const CBitmap& bitmap, const CRect& part, bool keyed,
                     std::uint32_t key) {
    // Bitmaps that were never created are skipped.
    if (surface_ && bitmap.IsCreated()) surface_->DrawBitmap(state_, at, bitmap, part, keyed, key);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF c) {
    return surface_ ? surface_->SetPixel(state_, CPoint(x, y), c) : CLR_INVALID;
}

COLORREF CDC::GetPixel(int x, int y) const {
    return surface_ ? surface_->GetPixel(CPoint(x, y)) : CLR_INVALID;
}

int CDC::DrawText(std::string_view utf8, RECT* r, UINT format) {
    if (!surface_ || !r) return 0;
    CRect rc(*r);
    int h = surface_->DrawText(state_, utf8, rc, format);
    // The rectangle is written back only with DT_CALCRECT, so a normal draw leaves it unchanged.
    if (format & DT_CALCRECT) *r = rc;
    return h;
}

BOOL CDC::TextOut(int x, int y, std::string_view utf8) {
    if (!surface_) return FALSE;
    surface_->TextOut(state_, CPoint(x, y), utf8);
    return TRUE;
}

CSize CDC::GetTextExtent(std::string_view utf8) const {
    return surface_ ? surface_->TextExtent(state_, utf8) : CSize();
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const {
    if (!surface_ || !tm) return FALSE;
    *tm = surface_->Metrics(state_);
    return TRUE;
}

int CDC::GetClipBox(RECT* r) const {
    if (!surface_ || !r) return 0;
    CRect c = surface_->ClipBox();
    *r = c;
    // An empty clip box gives NULLREGION, any other SIMPLEREGION; 0 means there was no surface or
    // no rectangle.
    return c.IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

BOOL CDC::RectVisible(const RECT* r) const {
    if (!surface_ || !r) return FALSE;
    CRect rc(*r), i;
    rc.NormalizeRect();
    // A rectangle counts as visible only if it overlaps the clip box after its corners are
    // normalised.
    return i.IntersectRect(rc, surface_->ClipBox());
}

BOOL CDC::PtVisible(int x, int y) const {
    return surface_ && surface_->ClipBox().PtInRect(CPoint(x, y));
}

int CDC::IntersectClipRect(const RECT* r) {
    if (!surface_ || !r) return 0;
    surface_->IntersectClip(*r);
    // The result describes the clip box after the intersection.
    return surface_->ClipBox().IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

int CDC::GetDeviceCaps(int index) const {
    return surface_ ? surface_->DeviceCaps(index) : 0;
}
