/*
 * Keeps process-wide caches of GDI brushes, pens and fonts, so drawing code can ask for one by its
 * attributes and share an existing object. A lookup searches its list from the front. A miss
 * creates the object, puts it at the front and, past kCacheLimit, drops the back entry. A dropped
 * entry still selected into a device context moves to a held list, which each insert and
 * ReleaseUnusedHeld sweep of unselected objects. A hit does not move its entry, so the earliest
 * created goes first. The resource module holding the dotted fill bitmaps is built here as well.
 */
#include "shared/gdicache.h"

#include <algorithm>
#include <list>
#include <vector>

#include "shared/graphic.h"
#include "text/ascii.h"

// The fields set here are what Match compares later.
void CCacheSolidBrush::Recreate(COLORREF color) {
    color_ = color;
    brush_.CreateSolidBrush(color);
}

void CCacheHatchBrush::Recreate(int hatch, COLORREF color) {
    hatch_ = hatch;
    color_ = color;
    brush_.CreateHatchBrush(hatch, color);
}

void CCachePatternBrush::Recreate(UINT bitmapId) {
    id_ = bitmapId;
    // The brush keeps a copy of the pixels; the bitmap goes again at once.
    CBitmap bitmap;
    // Only the low 16 bits name the resource; the full id stays as the cache key.
    if (bitmap.LoadBitmap(graphic::Resources(), bitmapId & 0xFFFF)) {
        brush_.CreatePatternBrush(&bitmap);
    } else {
        // A bitmap that fails to load leaves a brush with no GDI object, and that entry still
        // matches the id.
        brush_.DeleteObject();
    }
}

// Only the x part of lopnWidth is set.
void CCachePen::Recreate(int style, int width, COLORREF color) {
    LOGPEN lp;
    lp.lopnStyle = static_cast<UINT>(style);
    lp.lopnWidth.x = width;
    lp.lopnColor = color;
    pen_.CreatePenIndirect(&lp);
}

// Compares against the pen read back from GDI rather than against stored fields.
BOOL CCachePen::Match(int style, int width, COLORREF color) const {
    LOGPEN lp;
    if (!pen_.GetLogPen(&lp)) return FALSE;
    if (static_cast<int>(lp.lopnStyle) != style) return FALSE;
    // A style outside PS_SOLID to PS_NULL never matches, so such pens are created anew on every
    // request.
    if (style < PS_SOLID || style > PS_NULL) return FALSE;
    // Width counts only for solid pens: a PS_DASH request of width 2 reuses a PS_DASH pen of width
    // 1 in the same colour.
    if (style == PS_SOLID && lp.lopnWidth.x != width) return FALSE;
    return lp.lopnColor == color;
}

void CCacheFont::Recreate(const LOGFONT* lf) {
    log_ = *lf;
    font_.CreateFontIndirect(lf);
}

// Fields not compared here, such as width and escapement, are ignored, so fonts differing only in
// them share one object; face names compare ASCII case-insensitively.
BOOL CCacheFont::Match(const LOGFONT* lf) const {
    return log_.lfHeight == lf->lfHeight && log_.lfWeight == lf->lfWeight &&
           log_.lfItalic == lf->lfItalic && log_.lfUnderline == lf->lfUnderline &&
           log_.lfStrikeOut == lf->lfStrikeOut && log_.lfCharSet == lf->lfCharSet &&
           EqualsAsciiNoCase(ui::FaceName(log_), ui::FaceName(*lf));
}

namespace graphic {
namespace {

// Objects dropped from a cache while selected; freed once nothing holds them.
struct Held {
    std::vector<std::unique_ptr<CCacheBrush>> brushes;
    std::vector<std::unique_ptr<CCachePen>> pens;
    std::vector<std::unique_ptr<CCacheFont>> fonts;
};

// Lists allow cheap insertion at the front and removal from the back.
struct Caches {
    std::list<std::unique_ptr<CCacheBrush>> brushes;
    std::list<std::unique_ptr<CCachePen>> pens;
    std::list<std::unique_ptr<CCacheFont>> fonts;
    Held held;
};

// Built on first use and kept until the process ends.
Caches& TheCaches() {
    static Caches caches;
    return caches;
}

CGdiObject* ObjectOf(CCacheBrush& b) {
    return b.GetBrush();
}
CGdiObject* ObjectOf(CCachePen& p) {
    return p.GetPen();
}
CGdiObject* ObjectOf(CCacheFont& f) {
    return f.GetFont();
}

template <typename T>
void Sweep(std::vector<std::unique_ptr<T>>& held) {
    // Frees every held object that no device context still has selected.
    std::erase_if(held,
                  [](const std::unique_ptr<T>& o) { return ObjectOf(*o)->SelectedCount() == 0; });
}

// Adds a new object at the head and drops the oldest beyond the limit.
template <typename T>
T* Insert(std::list<std::unique_ptr<T>>& list, std::vector<std::unique_ptr<T>>& held,
          std::unique_ptr<T> object) {
    T* result = object.get();
    list.push_front(std::move(object));
    // Held objects are swept before the evicted one can join them.
    Sweep(held);
    // Each insert adds one entry and removes at most one, so after each insert a list holds at
    // most kCacheLimit entries.
    if (static_cast<int>(list.size()) > kCacheLimit) {
        std::unique_ptr<T> oldest = std::move(list.back());
        list.pop_back();
        // An unselected oldest entry is freed when oldest goes out of scope.
        if (ObjectOf(*oldest)->SelectedCount() > 0) held.push_back(std::move(oldest));
    }
    return result;
}

template <typename Wanted, typename... Key>
CBrush* FindBrush(int kind, Key... key) {
    Caches& c = TheCaches();
    for (auto& b : c.brushes) {
        // The kind is checked first, so the cast always reaches the right derived type.
        if (b->GetKind() == kind && static_cast<Wanted*>(b.get())->Match(key...)) {
            return b->GetBrush();
        }
    }
    // The new brush is built from the same key it will later be matched against.
    return Insert(c.brushes, c.held.brushes, std::unique_ptr<CCacheBrush>(new Wanted(key...)))
        ->GetBrush();
}

// The dot patterns of the fill styles: 8 x 8, all bits set but the dots,
// which take the context's text colour.
void AddDots(ui::Module& m, UINT id, std::initializer_list<std::pair<int, int>> dots) {
    ui::BitmapResource b;
    b.width = 8;
    b.height = 8;
    b.mono = true;
    b.pixels.assign(64, 0xFFFFFF);
    // Row-major indexing: the dot (4, 2) is pixel 2 * 8 + 4 = 20.
    for (auto [x, y] : dots) b.pixels[static_cast<std::size_t>(y) * 8 + x] = 0;
    m.AddBitmap(id, std::move(b));
}

}  // namespace

ui::Module& Resources() {
    // Built once on first call and kept for the life of the process.
    static ui::Module* module = [] {
        auto* m = new ui::Module("drawing");
        AddDots(*m, kDotsLightBitmap, {{0, 4}, {4, 0}});
        AddDots(*m, kDotsMediumBitmap, {{0, 0}, {4, 2}, {0, 4}, {4, 6}});
        AddDots(*m, kDotsDenseBitmap,
                {{0, 0}, {4, 0}, {2, 2}, {6, 2}, {0, 4}, {4, 4}, {2, 6}, {6, 6}});
        return m;
    }();
    return *module;
}

CBrush* SolidBrush(COLORREF color) {
    return FindBrush<CCacheSolidBrush>(CCacheBrush::kSolid, color);
}

CBrush* HatchBrush(int hatch, COLORREF color) {
    return FindBrush<CCacheHatchBrush>(CCacheBrush::kHatch, hatch, color);
}

CBrush* PatternBrush(UINT bitmapId) {
    return FindBrush<CCachePatternBrush>(CCacheBrush::kPattern, bitmapId);
}

CPen* Pen(int style, int width, COLORREF color) {
    Caches& c = TheCaches();
    for (auto& p : c.pens) {
        if (p->Match(style, width, color)) return p->GetPen();
    }
    // Pens have only one kind, so Match alone decides a hit.
    return Insert(c.pens, c.held.pens, std::make_unique<CCachePen>(style, width, color))->GetPen();
}

CFont* Font(const LOGFONT* lf) {
    Caches& c = TheCaches();
    for (auto& f : c.fonts) {
        if (f->Match(lf)) return f->GetFont();
    }
    return Insert(c.fonts, c.held.fonts, std::make_unique<CCacheFont>(lf))->GetFont();
}

CacheSizes GetCacheSizes() {
    Caches& c = TheCaches();
    CacheSizes s;
    s.brushes = static_cast<int>(c.brushes.size());
    s.pens = static_cast<int>(c.pens.size());
    s.fonts = static_cast<int>(c.fonts.size());
    // Held objects of all three kinds count together.
    s.held = static_cast<int>(c.held.brushes.size() + c.held.pens.size() + c.held.fonts.size());
    return s;
}

// Called by each CGraphic destructor once it has put back the context's own objects.
void ReleaseUnusedHeld() {
    Caches& c = TheCaches();
    Sweep(c.held.brushes);
    Sweep(c.held.pens);
    Sweep(c.held.fonts);
}

}  // namespace graphic
