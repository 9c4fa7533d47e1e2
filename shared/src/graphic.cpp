/*
 * Draws lines, frames, fills, text and bitmaps on a device context through CGraphic. CGraphic
 * keeps the context's text and background state so it can skip calls that would change nothing,
 * and it selects brushes, pens and fonts from the shared GDI caches. It remembers the first object
 * each kind of select replaces, and its destructor puts that object back and then lets the cache
 * free held objects. CDashPen draws dashed lines and Bézier curves step by step along a pattern of
 * drawn and skipped lengths, as DrawLine uses for wide dashes. The inversions draw into a memory
 * bitmap and XOR it onto the context.
 */
#include "shared/graphic.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ui/system.h"

int CountMbcsChars(std::string_view text) {
    return ui::CountCharacters(text);
}

// out needs room for six entries. Lengths scale with width: w = 2 with PS_DASHDOT gives {6, 2, 2,
// 2}, a dash, a gap, a dot and a gap. Other styles give 0, which CDashPen draws solid.
int BuildDashPattern(int out[], int w, int style) {
    switch (style) {
        case PS_DASH:
            out[0] = 3 * w;
            out[1] = w;
            return 2;
        case PS_DOT:
            out[0] = w;
            out[1] = w;
            return 2;
        case PS_DASHDOT:
            out[0] = 3 * w;
            out[1] = out[2] = out[3] = w;
            return 4;
        case PS_DASHDOTDOT:
            out[0] = 3 * w;
            out[1] = out[2] = out[3] = out[4] = out[5] = w;
            return 6;
        default:
            return 0;
    }
}

// ---------------------------------------------------------------- CDashPen

CDashPen::CDashPen(CDC* dc, const int* pattern, int count) : dc_(dc) {
    SetPattern(pattern, count);
}

void CDashPen::SetPattern(const int* pattern, int count) {
    // A null pattern or a count of zero or less leaves an empty pattern, and then LineTo and
    // PolyBezierTo draw plainly.
    count_ = pattern && count > 0 ? count : 0;
    pattern_.reset(count_ ? new int[count_] : nullptr);
    // An entry of no length would never end: every entry is at least a pixel.
    for (int i = 0; i < count_; ++i) pattern_[i] = std::max(pattern[i], 1);
    Reset();
}

void CDashPen::Reset() {
    index_ = 0;
    // Even entries are drawn and odd ones are gaps, as NextEntry's choice of LineTo or MoveTo
    // shows.
    remaining_ = count_ ? pattern_[0] : 0;
}

void CDashPen::MoveTo(int x, int y) {
    // Every MoveTo restarts the pattern at its first dash; LineTo alone carries the pattern on, so
    // a polyline keeps it across corners.
    Reset();
    current_ = CPoint(x, y);
    dc_->MoveTo(x, y);
}

void CDashPen::NextEntry() {
    // Runs when an entry is used up at current_: starting a gap means the dash just ended and is
    // drawn up to here, while starting a dash moves the pen here.
    index_ = (index_ + 1) % count_;
    remaining_ = pattern_[index_];
    if (index_ % 2) {
        dc_->LineTo(current_);
    } else {
        dc_->MoveTo(current_);
    }
}

// Steps one pixel at a time along the major axis, counting remaining_ down and switching entries
// wherever it reaches zero.
void CDashPen::LineTo(int x, int y) {
    if (!count_) {
        dc_->LineTo(x, y);
        current_ = CPoint(x, y);
        return;
    }
    int dx = x - current_.x, dy = y - current_.y;
    bool majorY = std::abs(dx) < std::abs(dy);
    int majorDelta = majorY ? dy : dx, minorDelta = majorY ? dx : dy;
    int n = std::abs(majorDelta), minorAbs = std::abs(minorDelta);
    int majorStep = majorDelta < 0 ? -1 : 1, minorStep = minorDelta < 0 ? -1 : 1;
    int& major = majorY ? current_.y : current_.x;
    int& minor = majorY ? current_.x : current_.y;
    // Error-term stepping: from (0,0) to (4,2), n is 4 and minorAbs is 2, so the steps visit
    // (1,0), (2,1), (3,1) and (4,2).
    int error = n;
    for (int i = 0; i < n; ++i) {
        error -= minorAbs;
        if (error <= 0) {
            minor += minorStep;
            error += n;
        }
        major += majorStep;
        if (--remaining_ == 0) {
            NextEntry();
            // If the entry ran out on the final pixel, NextEntry has already drawn or moved to the
            // end point and current_ already equals it.
            if (i == n - 1) return;
        }
    }
    current_ = CPoint(x, y);
    // Ending inside a dash draws its last stretch; inside a gap only current_ moves, and the next
    // NextEntry moves the context there.
    if (index_ % 2 == 0) dc_->LineTo(x, y);
}

void CDashPen::PolyBezierTo(const POINT pts[3]) {
    if (!count_) {
        POINT all[4] = {current_, pts[0], pts[1], pts[2]};
        dc_->PolyBezier(all, 4);
        dc_->MoveTo(pts[2]);
        current_ = pts[2];
        return;
    }
    BEZIER_CURVE curve;
    POINT start = current_;
    InitDblPoint(&curve.p0, &start);
    InitDblPoint(&curve.p1, &pts[0]);
    InitDblPoint(&curve.p2, &pts[1]);
    InitDblPoint(&curve.p3, &pts[2]);
    for (;;) {
        // remaining_ goes in as the length budget and comes back as whatever the curve left
        // unused; a non-zero result below means the curve ended within this entry.
        UINT left = static_cast<UINT>(remaining_);
        double t = BezierParamAtLength(&curve, &left);
        remaining_ = static_cast<int>(left);
        BEZIER_CURVE piece;
        // piece is the part lying under the current entry; the loop carries on with curve for the
        // rest.
        SplitBezier(&curve, &piece, t);
        POINT p[4];
        GetBezierPoints(&piece, p);
        if (index_ % 2) {
            dc_->MoveTo(p[3]);
        } else {
            dc_->PolyBezier(p, 4);
            dc_->MoveTo(p[3]);
        }
        current_ = p[3];
        if (remaining_ != 0) return;
        // Each piece draws or moves by its own entry; switching draws nothing.
        index_ = (index_ + 1) % count_;
        remaining_ = pattern_[index_];
    }
}

// ---------------------------------------------------------------- CGraphic

CGraphic::CGraphic(CDC* dc) : dc_(dc) {
    // Pushes these defaults to the context, so the cached values match it and the setters can
    // trust them.
    bkMode_ = OPAQUE;
    textColor_ = GetSysColor(COLOR_WINDOWTEXT);
    bkColor_ = GetSysColor(COLOR_WINDOW);
    charExtra_ = 0;
    dc_->SetBkMode(bkMode_);
    dc_->SetTextColor(textColor_);
    dc_->SetBkColor(bkColor_);
    dc_->SetTextCharacterExtra(charExtra_);
}

CGraphic::~CGraphic() {
    // Only the first object each kind of select replaced is restored, which also deselects the
    // cached ones so the sweep can free them.
    if (prevBrush_) dc_->SelectObject(prevBrush_);
    if (prevPen_) dc_->SelectObject(prevPen_);
    if (prevFont_) dc_->SelectObject(prevFont_);
    graphic::ReleaseUnusedHeld();
}

void CGraphic::SetBkMode(int mode) {
    // Skips the call when the value is unchanged, which depends on nothing else altering the
    // context's state meanwhile.
    if (mode == bkMode_) return;
    bkMode_ = mode;
    dc_->SetBkMode(mode);
}

void CGraphic::SetTextColor(COLORREF color) {
    if (color == textColor_) return;
    textColor_ = color;
    dc_->SetTextColor(color);
}

void CGraphic::SetBkColor(COLORREF color) {
    if (color == bkColor_) return;
    bkColor_ = color;
    dc_->SetBkColor(color);
}

void CGraphic::SetTextCharacterExtra(int extra) {
    if (extra == charExtra_) return;
    charExtra_ = extra;
    dc_->SetTextCharacterExtra(extra);
}

CBrush* CGraphic::GetSolidBrush(COLORREF color) {
    return graphic::SolidBrush(color);
}

CBrush* CGraphic::GetHatchBrush(int hatch, COLORREF color) {
    return graphic::HatchBrush(hatch, color);
}

CBrush* CGraphic::GetPatternBrush(UINT bitmapId) {
    return graphic::PatternBrush(bitmapId);
}

namespace {
// The first object replaced is the context's own; later ones are the
// helper's cached objects, which the cache may free once unselected.
template <typename T>
void Select(CDC* dc, T* object, T*& first) {
    T* old = dc->SelectObject(object);
    // Only the first replacement is kept; later ones are cached objects that the cache owns.
    if (!first) first = old;
}
}  // namespace

void CGraphic::SelectSolidBrush(COLORREF color) {
    Select(dc_, GetSolidBrush(color), prevBrush_);
}

CBrush* CGraphic::SelectHatchBrush(int hatch, COLORREF color) {
    CBrush* b = GetHatchBrush(hatch, color);
    Select(dc_, b, prevBrush_);
    return b;
}

CBrush* CGraphic::SelectPatternBrush(UINT bitmapId) {
    CBrush* b = GetPatternBrush(bitmapId);
    Select(dc_, b, prevBrush_);
    return b;
}

void CGraphic::SelectPen(int style, int width, COLORREF color) {
    Select(dc_, graphic::Pen(style, width, color), prevPen_);
}

void CGraphic::SelectFont(const LOGFONT* lf) {
    Select(dc_, graphic::Font(lf), prevFont_);
}

// FillRect uses the brush directly, so nothing is selected and prevBrush_ stays as it was.
void CGraphic::FillSolidRect(const RECT* rect, COLORREF color) {
    dc_->FillRect(rect, GetSolidBrush(color));
}

// nPattern values from 2 to 7 choose a hatch, so 3 gives HS_CROSS; the dot styles choose bitmaps
// in order from kDotsLightBitmap.
void CGraphic::FillPattern(const RECT* rect, COLORREF crFore, int nPattern, COLORREF crBack) {
    // An invisible rectangle returns before any colour changes.
    if (!dc_->RectVisible(rect)) return;
    COLORREF oldText = textColor_, oldBack = bkColor_;
    SetBkColor(crBack);
    // Transparent: the background colour stays as set, as callers expect.
    if (nPattern == graphic::kFillNone) return;
    static constexpr int kHatches[] = {HS_BDIAGONAL, HS_CROSS,      HS_DIAGCROSS,
                                       HS_FDIAGONAL, HS_HORIZONTAL, HS_VERTICAL};
    CBrush* brush = nullptr;
    if (nPattern == graphic::kFillSolid) {
        brush = GetSolidBrush(crFore);
    } else if (nPattern >= 2 && nPattern <= 7) {
        brush = GetHatchBrush(kHatches[nPattern - 2], crFore);
    } else if (nPattern >= graphic::kFillDotsLight && nPattern <= graphic::kFillDotsDense) {
        // In a mono pattern brush, clear bits take the text colour and set bits the background
        // colour, so the dots come out in crFore on crBack.
        SetTextColor(crFore);
        brush = GetPatternBrush(graphic::kDotsLightBitmap + (nPattern - graphic::kFillDotsLight));
    }
    // A value outside every range fills nothing, but the colours are still put back.
    if (brush) dc_->FillRect(rect, brush);
    SetTextColor(oldText);
    SetBkColor(oldBack);
}

void CGraphic::DrawSolidLine(int x1, int y1, int x2, int y2, COLORREF color, int nWidth) {
    SelectPen(PS_SOLID, nWidth, color);
    dc_->MoveTo(x1, y1);
    dc_->LineTo(x2, y2);
}

void CGraphic::LineTo(int x, int y, COLORREF color, int nWidth) {
    SelectPen(PS_SOLID, nWidth, color);
    dc_->LineTo(x, y);
}

void CGraphic::DrawLine(int x1, int y1, int x2, int y2, COLORREF color, int nWidth, int nType) {
    using namespace graphic;
    // Only types strictly between kLineNone and kLineTypeCount draw, and only at a positive width.
    if (nWidth <= 0 || nType <= kLineNone || nType >= kLineTypeCount) return;
    // Solid lines of any width and one-pixel lines of every type but etched go straight to GDI.
    if (nType == kLineSolid || (nWidth == 1 && nType != kLineEtched)) {
        if (nType <= kLineDashDotDot) {
            // Types 1 to 5 are the pen styles PS_SOLID to PS_DASHDOTDOT.
            SelectPen(nType - 1, nWidth, color);
            dc_->MoveTo(x1, y1);
            dc_->LineTo(x2, y2);
        } else {
            // The raised and sunken lines are edges only: two pixels high
            // along a horizontal line.
            CRect r(x1, y1, x2, y2 + 2);
            dc_->DrawEdge(&r, nType == kLinePlate ? EDGE_RAISED : EDGE_SUNKEN, BF_RECT);
        }
        return;
    }
    if (nType <= kLineDashDotDot) {
        // The solid pen gives the width, and CDashPen cuts it into dashes: width 3 with a dash
        // gives 9 pixels drawn and 3 skipped.
        SelectPen(PS_SOLID, nWidth, color);
        int pattern[6];
        int count = BuildDashPattern(pattern, nWidth, nType - 1);
        CDashPen pen(dc_, pattern, count);
        pen.MoveTo(x1, y1);
        pen.LineTo(x2, y2);
        return;
    }
    if (nType == kLineEtched) {
        SelectPen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        dc_->MoveTo(x1, y1);
        dc_->LineTo(x2, y2);
        SelectPen(PS_SOLID, 1, GetSysColor(COLOR_3DLIGHT));
        // The light line runs one pixel to the right of a vertical line, or one pixel below any
        // other line.
        int dx = x1 == x2 ? 1 : 0, dy = x1 == x2 ? 0 : 1;
        dc_->MoveTo(x1 + dx, y1 + dy);
        dc_->LineTo(x2 + dx, y2 + dy);
    }
    // Types 7 to 9 wider than one pixel draw nothing.
}

namespace {
// The pattern strings of the dashed frames: each character covers width
// pixels, '1' drawn.
const char* FramePattern(int type) {
    switch (type) {
        case graphic::kLineDash:
            return "1100";
        case graphic::kLineDot:
            return "10";
        case graphic::kLineDashDot:
            return "11010";
        case graphic::kLineDashDotDot:
            return "1101010";
        default:
            return nullptr;
    }
}
}  // namespace

void CGraphic::DrawFrame(const RECT* rect, COLORREF color, int nType, int nWidth) {
    using namespace graphic;
    // Nothing is drawn at a width of zero or less, or outside the visible region.
    if (nWidth <= 0 || !dc_->RectVisible(rect)) return;
    if (nType == kLineSolid) {
        CRect r(*rect);
        CBrush* brush = GetSolidBrush(color);
        // Each pass frames one pixel further in, so nWidth passes build the border inward.
        for (int i = 0; i < nWidth; ++i) {
            dc_->FrameRect(&r, brush);
            r.DeflateRect(1, 1);
        }
        return;
    }
    if (const char* pattern = FramePattern(nType)) {
        const CRect r(*rect);
        const int w = nWidth;
        // With w = 2 and "11010" the period is 10: counters 0 to 3 fall on '1', 4 and 5 on '0', 6
        // and 7 on '1', and 8 and 9 on '0'.
        const long period = static_cast<long>(w) * static_cast<long>(std::strlen(pattern));
        CBrush* brush = GetSolidBrush(color);
        // counter and open carry over from edge to edge, so the pattern runs on round the corners
        // without restarting.
        long counter = 0;
        bool open = false;
        int start = 0;
        // One edge: positions from..to (inclusive) along it; band(a, b) is the
        // filled rectangle between two positions across the band.
        auto edge = [&](int from, int to, auto band) {
            int step = from <= to ? 1 : -1;
            // A dash still open at the end of one edge restarts at the first position of the next
            // edge.
            if (open) start = from;
            for (int p = from;; p += step) {
                bool on = pattern[(counter % period) / w] == '1';
                ++counter;
                if (on && !open) {
                    open = true;
                    start = p;
                } else if (!on && open) {
                    open = false;
                    // The band stops short of p, the first skipped position; NormalizeRect orders
                    // the corners on edges walked backwards.
                    CRect fill = band(start, p);
                    fill.NormalizeRect();
                    dc_->FillRect(&fill, brush);
                }
                if (p == to) break;
            }
            if (open) {
                CRect fill = band(start, to);
                fill.NormalizeRect();
                dc_->FillRect(&fill, brush);
            }
        };
        // The edges go clockwise from the top left, each a band w thick inside the rectangle, and
        // each later edge starts w in so that corners are not covered twice.
        edge(r.left, r.right, [&](int a, int b) { return CRect(a, r.top, b, r.top + w); });
        edge(r.top + w, r.bottom, [&](int a, int b) { return CRect(r.right - w, a, r.right, b); });
        edge(r.right - w, r.left,
             [&](int a, int b) { return CRect(a, r.bottom - w, b, r.bottom); });
        edge(r.bottom - w, r.top, [&](int a, int b) { return CRect(r.left, a, r.left + w, b); });
        return;
    }
    static constexpr UINT kEdges[] = {EDGE_ETCHED, EDGE_SUNKEN, EDGE_RAISED, EDGE_BUMP};
    // nType - kLineEtched indexes kEdges in order; other types draw nothing.
    if (nType >= kLineEtched && nType <= kLine3D) {
        CRect r(*rect);
        dc_->DrawEdge(&r, kEdges[nType - kLineEtched], BF_RECT);
    }
}

void CGraphic::InvertLine(GRAPHIC_LINE line) {
    CRect bounds;
    // A vertical or horizontal line gets a one-pixel-thick box; any other line uses its two end
    // points as corners.
    if (line.x1 == line.x2) {
        bounds = CRect(line.x1, line.y1, line.x1 + 1, line.y2);
    } else if (line.y1 == line.y2) {
        bounds = CRect(line.x1, line.y1, line.x2, line.y2 + 1);
    } else {
        bounds = CRect(line.x1, line.y1, line.x2, line.y2);
    }
    bounds.NormalizeRect();
    if (bounds.IsRectEmpty()) return;
    CDC mem;
    if (!mem.CreateCompatibleDC(dc_)) return;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(dc_, bounds.Width(), bounds.Height())) return;
    CBitmap* oldBitmap = mem.SelectObject(&bitmap);
    {
        // The nested CGraphic ends in this scope, so it puts back mem's own pen and brush before
        // the bitmap is deselected.
        CGraphic g(&mem);
        CRect all(0, 0, bounds.Width(), bounds.Height());
        // XOR with black leaves a pixel unchanged, so only the white line inverts the context.
        g.FillSolidRect(&all, RGB(0, 0, 0));
        g.SelectPen(line.penStyle, 1, RGB(255, 255, 255));
        mem.MoveTo(line.x1 - bounds.left, line.y1 - bounds.top);
        mem.LineTo(line.x2 - bounds.left, line.y2 - bounds.top);
    }
    // SRCINVERT XORs the bitmap onto the context, so doing the same call twice restores it.
    dc_->BitBlt(bounds.left, bounds.top, bounds.Width(), bounds.Height(), &mem, 0, 0, SRCINVERT);
    mem.SelectObject(oldBitmap);
}

void CGraphic::InvertFrame(const RECT* rect, int nPenStyle) {
    CRect bounds(*rect);
    bounds.NormalizeRect();
    if (bounds.IsRectEmpty()) return;
    CDC mem;
    if (!mem.CreateCompatibleDC(dc_)) return;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(dc_, bounds.Width(), bounds.Height())) return;
    CBitmap* oldBitmap = mem.SelectObject(&bitmap);
    {
        CGraphic g(&mem);
        // Dotted: black dots, so that the gaps (the background colour) invert.
        g.SelectPen(nPenStyle, 1, nPenStyle == PS_DOT ? RGB(0, 0, 0) : RGB(255, 255, 255));
        // A black fill keeps the inside of the frame unchanged under the XOR.
        g.SelectSolidBrush(RGB(0, 0, 0));
        mem.Rectangle(0, 0, bounds.Width(), bounds.Height());
    }
    dc_->BitBlt(bounds.left, bounds.top, bounds.Width(), bounds.Height(), &mem, 0, 0, SRCINVERT);
    mem.SelectObject(oldBitmap);
}

void CGraphic::GetTextExtent(CSize* size, std::string_view text, const LOGFONT* lf,
                             int nCharExtra) {
    // The font and spacing stay selected on the context after this returns.
    SelectFont(lf);
    SetTextCharacterExtra(nCharExtra);
    *size = dc_->GetTextExtent(text);
}

int CGraphic::DrawText(std::string_view text, const RECT* rect, const LOGFONT* lf, UINT nFormat,
                       int nSpacing) {
    // Counts characters rather than bytes, so multibyte text spreads by character.
    int n = CountMbcsChars(text);
    if (n == 0) return 0;
    CSize size;
    GetTextExtent(&size, text, lf, 0);
    CRect r(*rect);
    int extra = 0;
    // Spreading needs a gap between characters: one character has none.
    int gaps = nSpacing == 1 ? n - 1 : nSpacing == 2 ? n + 1 : 0;
    if (gaps > 0) {
        extra = (r.Width() - size.cx) / gaps;
        // Text wider than the rectangle is not spread and keeps its alignment.
        if (extra < 0) {
            extra = 0;
        } else {
            if (nSpacing == 2) r.left += extra;
            // Spreading already fills the width, so horizontal centring or right alignment would
            // shift it.
            nFormat &= ~(DT_CENTER | DT_RIGHT);
        }
    }
    // When the rectangle is shorter than the text, vertical alignment is dropped so the text
    // starts at the top.
    if (r.Height() < size.cy) nFormat &= ~(DT_VCENTER | DT_BOTTOM);
    SelectFont(lf);
    SetTextCharacterExtra(extra);
    // DT_NOPREFIX keeps '&' as a printed character rather than a mnemonic marker.
    return dc_->DrawText(text, &r, nFormat | DT_NOPREFIX);
}

void CGraphic::DrawBitmap(std::unique_ptr<CBitmap> bitmap, int x, int y) {
    // The bitmap is owned here and freed on return, whether or not it was drawn.
    if (!bitmap || !bitmap->IsCreated()) return;
    CDC mem;
    if (!mem.CreateCompatibleDC(dc_)) return;
    // The bitmap is selected out again before the memory context and then the bitmap go.
    CBitmap* old = mem.SelectObject(bitmap.get());
    CSize size = bitmap->GetSize();
    dc_->BitBlt(x, y, size.cx, size.cy, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}
