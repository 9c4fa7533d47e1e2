#pragma once
// The drawing helper's caches of pens, brushes and fonts. Painting asks for
// the same few objects over and over; a cache finds them again by their key
// instead of making a new object per paint. Each cache holds at most 15
// objects, the most recently made first; making a 16th drops the oldest.
// An object dropped while a context has it selected lives on until no
// context holds it, so that what is selected always paints.
//
// The caches exist once per library that links this code, and are used from
// the user-interface thread only.
#include <memory>

#include "ui/gdi.h"
#include "ui/module.h"

// Brushes: solid, hatch and pattern brushes share one cache.
class CCacheBrush {
  public:
    static constexpr int kSolid = 0;
    static constexpr int kHatch = 1;
    static constexpr int kPattern = 2;

    virtual ~CCacheBrush() = default;
    virtual int GetKind() const = 0;
    CBrush* GetBrush() { return &brush_; }

  protected:
    CBrush brush_;
};

class CCacheSolidBrush : public CCacheBrush {
  public:
    explicit CCacheSolidBrush(COLORREF color) { Recreate(color); }
    void Recreate(COLORREF color);
    int GetKind() const override { return kSolid; }
    bool Match(COLORREF color) const { return color == color_; }

  private:
    COLORREF color_ = 0;
};

class CCacheHatchBrush : public CCacheBrush {
  public:
    CCacheHatchBrush(int hatch, COLORREF color) { Recreate(hatch, color); }
    void Recreate(int hatch, COLORREF color);
    int GetKind() const override { return kHatch; }
    bool Match(int hatch, COLORREF color) const { return hatch == hatch_ && color == color_; }

  private:
    int hatch_ = 0;
    COLORREF color_ = 0;
};

// A brush of a bitmap resource of the drawing module (only the low 16 bits
// of the identifier name the resource).
class CCachePatternBrush : public CCacheBrush {
  public:
    explicit CCachePatternBrush(UINT bitmapId) { Recreate(bitmapId); }
    void Recreate(UINT bitmapId);
    int GetKind() const override { return kPattern; }
    bool Match(UINT bitmapId) const { return bitmapId == id_; }

  private:
    UINT id_ = 0;
};

// The key of a pen is read back from the pen itself. Only the plain styles
// (PS_SOLID to PS_NULL) are found again, and the width counts for solid pens
// only: the dashed styles are always one pixel wide on the screen.
class CCachePen {
  public:
    CCachePen(int style, int width, COLORREF color) { Recreate(style, width, color); }
    void Recreate(int style, int width, COLORREF color);
    BOOL Match(int style, int width, COLORREF color) const;
    CPen* GetPen() { return &pen_; }

  private:
    CPen pen_;
};

// Fonts are found again by height, weight, italic, underline, strike-out,
// character set and the face name in any case; the other fields are not
// part of the key, so requests differing only there share the first font.
class CCacheFont {
  public:
    explicit CCacheFont(const LOGFONT* lf) { Recreate(lf); }
    void Recreate(const LOGFONT* lf);
    BOOL Match(const LOGFONT* lf) const;
    CFont* GetFont() { return &font_; }

  private:
    CFont font_;
    LOGFONT log_;
};

namespace graphic {

inline constexpr int kCacheLimit = 15;

// Find or make; the cache keeps the object.
CBrush* SolidBrush(COLORREF color);
CBrush* HatchBrush(int hatch, COLORREF color);
CBrush* PatternBrush(UINT bitmapId);
CPen* Pen(int style, int width, COLORREF color);
CFont* Font(const LOGFONT* lf);

struct CacheSizes {
    int brushes = 0;
    int pens = 0;
    int fonts = 0;
    // Dropped from a cache while still selected somewhere.
    int held = 0;
};
CacheSizes GetCacheSizes();
// Frees what was dropped and is no longer selected anywhere.
void ReleaseUnusedHeld();

// The resources pattern brushes are made from: the dot bitmaps 302 to 304,
// and whatever the library adds.
ui::Module& Resources();

}  // namespace graphic
