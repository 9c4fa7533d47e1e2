/*
 * Emulates GDI objects as plain C++ values. Pens, brushes, fonts and bitmaps keep their logical
 * description or pixels, and CGdiObject tracks whether each is created and selected. Each counted
 * creation and deletion is tallied per kind in the runtime state under gdiMutex, and GetGdiCounts
 * reads these tallies so callers can compare objects made against objects freed. Stock objects are
 * built once, flagged never to count, and handed out by GetStockObject and GetHalftoneBrush.
 */
#include "ui/gdi.h"

#include <cstring>

#include "runtime.h"
#include "text/encoding.h"
#include "ui/dc.h"
#include "ui/module.h"

namespace ui {

GdiCounts GetGdiCounts() {
    auto& st = ui_runtime::Get();
    std::lock_guard lock(st.gdiMutex);
    // The snapshot is taken under the lock, so the created and deleted tallies are read together.
    GdiCounts c;
    for (int i = 0; i < ui_runtime::kGdiKinds; ++i) {
        c.created[i] = st.gdiCreated[i];
        c.deleted[i] = st.gdiDeleted[i];
    }
    return c;
}

namespace {
void Count(GdiKind kind, bool created) {
    auto& st = ui_runtime::Get();
    std::lock_guard lock(st.gdiMutex);
    (created ? st.gdiCreated : st.gdiDeleted)[static_cast<int>(kind)]++;
}
}  // namespace

void SetFaceName(LOGFONT& lf, std::string_view name) {
    // At most the length Utf8CutLength gives for LF_FACESIZE - 1 bytes is copied. The memset
    // leaves every byte past the copy zero.
    const std::size_t n = Utf8CutLength(name, LF_FACESIZE - 1);
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    std::memcpy(lf.lfFaceName, name.data(), n);
}

std::string_view FaceName(const LOGFONT& lf) {
    // strnlen keeps the scan inside the array even when no zero byte ends it.
    return std::string_view(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
}

}  // namespace ui

CGdiObject::~CGdiObject() {
    // Clearing the select count lets the destructor delete an object that is still selected.
    selected_ = 0;
    DeleteObject();
}

BOOL CGdiObject::DeleteObject() {
    // An object that is not created, or is still selected, frees nothing and returns FALSE.
    if (!created_ || selected_ > 0) return FALSE;
    // Only a counted creation is matched by a counted deletion, so the tallies stay paired.
    if (counted_) ui::Count(kind_, false);
    created_ = false;
    counted_ = false;
    cache_.reset();
    return TRUE;
}

void CGdiObject::MarkCreated(bool counted) {
    // Making the object anew replaces what it held, selected or not.
    if (created_ && counted_) ui::Count(kind_, false);
    cache_.reset();
    // neverCount_ overrides the caller, so a flagged object never counts, however it is made.
    counted = counted && !neverCount_;
    created_ = true;
    counted_ = counted;
    if (counted) ui::Count(kind_, true);
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    LOGPEN lp;
    // Of the pen width, only the x value is set.
    lp.lopnStyle = static_cast<UINT>(style);
    lp.lopnWidth.x = width;
    lp.lopnColor = color;
    return CreatePenIndirect(&lp);
}

BOOL CPen::CreatePenIndirect(const LOGPEN* pen) {
    if (!pen) return FALSE;
    MarkCreated();
    log_ = *pen;
    return TRUE;
}

BOOL CPen::GetLogPen(LOGPEN* pen) const {
    if (!IsCreated() || !pen) return FALSE;
    *pen = log_;
    return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    MarkCreated();
    log_ = LOGBRUSH{BS_SOLID, color, 0};
    pattern_.clear();
    return TRUE;
}

BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color) {
    // Hatch styles outside HS_HORIZONTAL..HS_DIAGCROSS are refused before the brush changes.
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return FALSE;
    MarkCreated();
    log_ = LOGBRUSH{BS_HATCHED, color, static_cast<std::uintptr_t>(hatch)};
    pattern_.clear();
    return TRUE;
}

BOOL CBrush::CreatePatternBrush(const CBitmap* bitmap) {
    if (!bitmap || !bitmap->IsCreated()) return FALSE;
    CSize size = bitmap->GetSize();
    // Bitmaps with no area are refused before the brush is touched.
    if (size.cx <= 0 || size.cy <= 0) return FALSE;
    MarkCreated();
    log_ = LOGBRUSH{BS_PATTERN, 0, 0};
    // The pattern takes at most the top-left 8 by 8 pixels: a 16 by 4 bitmap gives 8 by 4, or 32
    // entries. Mono pixels are stored as 1 for set and 0 for clear, and color pixels as their RGB.
    patternW_ = std::min<int>(size.cx, 8);
    patternH_ = std::min<int>(size.cy, 8);
    patternMono_ = bitmap->IsMono();
    pattern_.assign(static_cast<std::size_t>(patternW_) * patternH_, 0);
    for (int y = 0; y < patternH_; ++y) {
        for (int x = 0; x < patternW_; ++x) {
            std::uint32_t p = bitmap->PixelAt(x, y);
            pattern_[static_cast<std::size_t>(y) * patternW_ + x] =
                patternMono_ ? (p != 0 ? 1u : 0u) : p;
        }
    }
    return TRUE;
}

BOOL CBrush::CreateStockNull() {
    // The null brush is made without counting.
    MarkCreated(false);
    log_ = LOGBRUSH{BS_NULL, 0, 0};
    return TRUE;
}

BOOL CBrush::GetLogBrush(LOGBRUSH* brush) const {
    if (!IsCreated() || !brush) return FALSE;
    *brush = log_;
    return TRUE;
}

BOOL CFont::CreateFontIndirect(const LOGFONT* font) {
    if (!font) return FALSE;
    MarkCreated();
    log_ = *font;
    return TRUE;
}

BOOL CFont::CreatePointFont(int pointSize10, std::string_view face) {
    LOGFONT lf;
    // Tenths of a point at the logical resolution, as a character height.
    lf.lfHeight = -MulDiv(pointSize10, 96, 720);
    lf.lfWeight = 400;
    lf.lfCharSet = 1;
    ui::SetFaceName(lf, face);
    return CreateFontIndirect(&lf);
}

BOOL CFont::GetLogFont(LOGFONT* font) const {
    if (!IsCreated() || !font) return FALSE;
    *font = log_;
    return TRUE;
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                           const void* bits) {
    // Only one plane, with 1 or 32 bits per pixel, is supported.
    if (width <= 0 || height <= 0 || planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) {
        return FALSE;
    }
    std::vector<std::uint32_t> px(static_cast<std::size_t>(width) * height, 0);
    if (bits) {
        const auto* b = static_cast<const unsigned char*>(bits);
        if (bitsPerPixel == 1) {
            // 1-bit rows are padded to whole 16-bit words, so width 20 gives a stride of 4 bytes.
            // The high bit of each byte is the leftmost pixel, and a set bit becomes white.
            int stride = ((width + 15) / 16) * 2;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    bool set = (b[y * stride + x / 8] >> (7 - x % 8)) & 1;
                    px[static_cast<std::size_t>(y) * width + x] = set ? 0xFFFFFFu : 0u;
                }
            }
        } else {
            // 32-bit input is copied as it is, and then its top byte is cleared.
            std::memcpy(px.data(), b, px.size() * 4);
            for (auto& p : px) p &= 0xFFFFFFu;
        }
    }
    // Without bits, the bitmap starts all zero.
    return CreateFromPixels(width, height, std::move(px), bitsPerPixel == 1);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height) {
    // Only the size is used. The DC argument is ignored and the pixels start at zero.
    if (width <= 0 || height <= 0) return FALSE;
    return CreateFromPixels(
        width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0));
}

BOOL CBitmap::LoadBitmap(const ui::Module& module, UINT id) {
    const ui::BitmapResource* res = module.FindBitmap(id);
    // A missing resource leaves the bitmap as it was.
    if (!res) return FALSE;
    return CreateFromPixels(res->width, res->height, res->pixels, res->mono);
}

BOOL CBitmap::CreateFromPixels(int width, int height, std::vector<std::uint32_t> pixels,
                               bool mono) {
    // The pixel count must equal width times height, or nothing changes.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return FALSE;
    }
    MarkCreated();
    width_ = width;
    height_ = height;
    mono_ = mono;
    pixels_ = std::move(pixels);
    // Pixels are normalized. In a mono bitmap any nonzero RGB becomes white; in a color one the
    // top byte is cleared.
    for (auto& p : pixels_) p = mono ? (p & 0xFFFFFFu ? 0xFFFFFFu : 0u) : (p & 0xFFFFFFu);
    return TRUE;
}

int CBitmap::GetBitmap(BITMAP* info) const {
    if (!IsCreated() || !info) return 0;
    info->bmType = 0;
    info->bmWidth = width_;
    info->bmHeight = height_;
    // Rows are given as 4 bytes per pixel even for mono bitmaps, since pixels are stored as 32-bit
    // values.
    info->bmWidthBytes = width_ * 4;
    info->bmPlanes = 1;
    info->bmBitsPixel = mono_ ? 1 : 32;
    // bmBits points into the bitmap's own pixel vector, not a copy.
    info->bmBits = const_cast<std::uint32_t*>(pixels_.data());
    return sizeof(BITMAP);
}

std::uint32_t CBitmap::PixelAt(int x, int y) const {
    // Out-of-range coordinates read as 0.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // Drawing backends may have set the unused top byte.
    return pixels_[static_cast<std::size_t>(y) * width_ + x] & 0xFFFFFFu;
}

void CBitmap::SetPixelAt(int x, int y, std::uint32_t rgb) {
    // Out-of-range writes are ignored.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = rgb & 0xFFFFFFu;
}

namespace ui {
namespace detail {
struct StockAccess {
    // NeverCount sets neverCount_ on an object through StockAccess.
    static void NeverCount(CGdiObject& o) { o.neverCount_ = true; }
};
void NeverCount(CGdiObject& object) {
    StockAccess::NeverCount(object);
}
}  // namespace detail

namespace {
struct Stock {
    CBrush brushes[6];
    CPen pens[3];
    CFont guiFont;
    CBrush halftone;
    CBitmap halftoneBits;
    Stock() {
        // The flags are set before any Create call, so building stock objects never reaches the
        // counters.
        for (auto& b : brushes) detail::NeverCount(b);
        for (auto& p : pens) detail::NeverCount(p);
        detail::NeverCount(guiFont);
        detail::NeverCount(halftone);
        detail::NeverCount(halftoneBits);
        const COLORREF brushColors[5] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                         RGB(64, 64, 64), RGB(0, 0, 0)};
        // GetStockObject uses each brush constant as the index into brushes. These five colors and
        // the null brush must therefore sit in the slots those constants name.
        for (int i = 0; i < 5; ++i) brushes[i].CreateSolidBrush(brushColors[i]);
        brushes[NULL_BRUSH].CreateStockNull();
        pens[0].CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        pens[1].CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        pens[2].CreatePen(PS_NULL, 1, RGB(0, 0, 0));
        LOGFONT lf;
        lf.lfHeight = -12;  // 9 points at 96 dots per inch
        lf.lfWeight = 400;
        lf.lfCharSet = 1;
        SetFaceName(lf, "ＭＳ Ｐゴシック");
        guiFont.CreateFontIndirect(&lf);
        std::vector<std::uint32_t> checker(64);
        for (int y = 0; y < 8; ++y) {
            // Builds an 8 by 8 mono checkerboard in which pixels where x+y is odd are white.
            for (int x = 0; x < 8; ++x) checker[y * 8 + x] = ((x + y) % 2) ? 0xFFFFFFu : 0u;
        }
        halftoneBits.CreateFromPixels(8, 8, checker, true);
        // The halftone brush copies the checkerboard's pixels into its own pattern.
        halftone.CreatePatternBrush(&halftoneBits);
    }
};

// Stock objects are immutable; each library linking the layer may hold its
// own set.
Stock& Stocks() {
    // Allocated once and never deleted, so the stock objects are never destroyed at exit.
    static Stock* stock = new Stock;
    return *stock;
}
}  // namespace

CGdiObject* GetStockObject(int which) {
    Stock& s = Stocks();
    switch (which) {
        case WHITE_BRUSH:
        case LTGRAY_BRUSH:
        case GRAY_BRUSH:
        case DKGRAY_BRUSH:
        case BLACK_BRUSH:
        case NULL_BRUSH:
            return &s.brushes[which];
        case WHITE_PEN:
            return &s.pens[0];
        case BLACK_PEN:
            return &s.pens[1];
        case NULL_PEN:
            return &s.pens[2];
        case SYSTEM_FONT:
        case DEFAULT_GUI_FONT:
            // The system and GUI fonts share one object.
            return &s.guiFont;
        default:
            // Any other constant has no stock object.
            return nullptr;
    }
}

CBrush* GetHalftoneBrush() {
    return &Stocks().halftone;
}

}  // namespace ui
