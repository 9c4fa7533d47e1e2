#pragma once
// Pens, brushes, fonts and bitmaps. Each object describes what to draw with;
// the drawing backends turn the description into their own objects when they
// draw. Every object made is counted by kind, so that tests can tell whether
// a repaint made new objects.
#include <any>
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/constants.h"
#include "ui/types.h"

class CDC;
class CGdiObject;
namespace ui {
class Module;
namespace detail {
struct StockAccess;
// Leaves the object out of the counts: objects the layer makes for one call
// (system-coloured fills) are not the caller's.
void NeverCount(CGdiObject& object);
}  // namespace detail

enum class GdiKind { Pen = 0, Brush = 1, Font = 2, Bitmap = 3 };

struct GdiCounts {
    long long created[4] = {};
    long long deleted[4] = {};
    long long Created(GdiKind k) const { return created[static_cast<int>(k)]; }
    long long Live(GdiKind k) const {
        return created[static_cast<int>(k)] - deleted[static_cast<int>(k)];
    }
};
// Counts since the process started.
GdiCounts GetGdiCounts();
}  // namespace ui

class CGdiObject {
  public:
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    virtual ~CGdiObject();

    ui::GdiKind Kind() const { return kind_; }
    // True while the object holds something to draw with.
    bool IsCreated() const { return created_; }
    // FALSE, keeping the object, while a context has it selected: as on the
    // system, an object in use is not deleted. An object must outlive the
    // contexts it is selected into.
    BOOL DeleteObject();
    // How many contexts have the object selected now.
    int SelectedCount() const { return selected_; }

    // A place where a backend keeps what it made of this object, dropped
    // whenever the object changes.
    std::any& BackendCache() const { return cache_; }

  protected:
    explicit CGdiObject(ui::GdiKind kind) : kind_(kind) {}
    // Marks the object made (counting it) after dropping what it held.
    void MarkCreated(bool counted = true);

  private:
    friend struct ui::detail::StockAccess;
    friend class CDC;
    ui::GdiKind kind_;
    int selected_ = 0;
    // Expires with the object, so that a context outliving an object it had
    // selected does not touch it.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    bool neverCount_ = false;  // stock objects
    bool created_ = false;
    bool counted_ = false;
    mutable std::any cache_;
};

class CPen : public CGdiObject {
  public:
    CPen() : CGdiObject(ui::GdiKind::Pen) {}
    CPen(int style, int width, COLORREF color) : CPen() { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color);
    BOOL CreatePenIndirect(const LOGPEN* pen);
    BOOL GetLogPen(LOGPEN* pen) const;
    const LOGPEN& Log() const { return log_; }

  private:
    friend class CDC;
    LOGPEN log_;
};

class CBitmap;

class CBrush : public CGdiObject {
  public:
    CBrush() : CGdiObject(ui::GdiKind::Brush) {}
    explicit CBrush(COLORREF color) : CBrush() { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateHatchBrush(int hatch, COLORREF color);
    // Copies the bitmap (at most its top-left 8 x 8 pixels, as the brush
    // repeats them). A one-bit bitmap draws its set bits in the surface's
    // background colour and its clear bits in the text colour.
    BOOL CreatePatternBrush(const CBitmap* bitmap);
    BOOL CreateStockNull();
    BOOL GetLogBrush(LOGBRUSH* brush) const;
    const LOGBRUSH& Log() const { return log_; }

    // Pattern brushes: 8 x 8 pixels, row by row, 0x00RRGGBB; for a one-bit
    // pattern 1 is a set bit and 0 a clear one.
    const std::vector<std::uint32_t>& Pattern() const { return pattern_; }
    int PatternWidth() const { return patternW_; }
    int PatternHeight() const { return patternH_; }
    bool PatternIsMono() const { return patternMono_; }

  private:
    LOGBRUSH log_;
    std::vector<std::uint32_t> pattern_;
    int patternW_ = 0;
    int patternH_ = 0;
    bool patternMono_ = false;
};

class CFont : public CGdiObject {
  public:
    CFont() : CGdiObject(ui::GdiKind::Font) {}
    BOOL CreateFontIndirect(const LOGFONT* font);
    // Size in tenths of a point, at the logical resolution.
    BOOL CreatePointFont(int pointSize10, std::string_view face);
    BOOL GetLogFont(LOGFONT* font) const;
    const LOGFONT& Log() const { return log_; }

  private:
    LOGFONT log_;
};

// A bitmap of 32-bit pixels (0x00RRGGBB in memory order of a 32-bit
// word); one-bit bitmaps hold black and white pixels and remember that they
// are monochrome, as pattern brushes and masks need.
class CBitmap : public CGdiObject {
  public:
    CBitmap() : CGdiObject(ui::GdiKind::Bitmap) {}
    // Bits of a one-bit bitmap are rows padded to 16 bits, the most
    // significant bit first; 32-bit bitmaps take 0x00RRGGBB words.
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    // A colour bitmap for the surface; filled black.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    // A bitmap resource of the module.
    BOOL LoadBitmap(const ui::Module& module, UINT id);
    // A bitmap from rows of pixel values (0x00RRGGBB), as resources are made.
    BOOL CreateFromPixels(int width, int height, std::vector<std::uint32_t> pixels,
                          bool mono = false);
    int GetBitmap(BITMAP* info) const;
    CSize GetSize() const { return {width_, height_}; }
    bool IsMono() const { return mono_; }

    std::uint32_t PixelAt(int x, int y) const;
    void SetPixelAt(int x, int y, std::uint32_t rgb);
    std::uint32_t* Bits() { return pixels_.data(); }
    const std::uint32_t* Bits() const { return pixels_.data(); }

  private:
    int width_ = 0;
    int height_ = 0;
    bool mono_ = false;
    std::vector<std::uint32_t> pixels_;
};
using HBITMAP = CBitmap*;

namespace ui {
// Colour values in bitmaps are 0x00RRGGBB; COLORREF is 0x00BBGGRR.
constexpr std::uint32_t ToPixel(COLORREF c) {
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
constexpr COLORREF FromPixel(std::uint32_t p) {
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Stock objects, made once and never deleted.
CGdiObject* GetStockObject(int which);
// The 50% grey checker brush used for inverted drag feedback.
CBrush* GetHalftoneBrush();
}  // namespace ui
