/*
 * Decodes pictures from files, from memory, or from a registry of byte blobs keyed by id, and
 * keeps the result as a 32-bit QImage. Byte streams in the formats it recognises are refused when
 * their end looks cut off. Sizes go from pixels through the picture's resolution to HIMETRIC, then
 * back to device pixels at the context's logical DPI. Both tiled and stretched drawing pass
 * through RenderWithin, which scales only the part inside the clip box. It keeps the last
 * converted bitmap, so drawing the same source at the same size again skips the scaling.
 */
#include "shared/picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "ui/gdi.h"
#include "ui/system.h"

namespace {

constexpr int kHimetricPerInch = 2540;
// Pictures that say nothing of their resolution are taken at 96 dots per inch.
constexpr double kDefaultDotsPerMeter = 96 / 0.0254;

// Searches only the last tail-plus-slack bytes; a shorter input is searched whole.
bool EndsWith(std::string_view bytes, std::string_view tail, std::size_t slack) {
    // The last marker may be followed by a little padding.
    std::size_t from = bytes.size() > tail.size() + slack ? bytes.size() - tail.size() - slack : 0;
    return bytes.find(tail, from) != std::string_view::npos;
}

// Reads little-endian; the caller must make sure four bytes exist from at.
std::uint32_t Le32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// Qt's readers fill a truncated picture with grey and report success; a
// file whose end marker or pixel data is missing is refused here instead.
bool LooksWhole(std::string_view b) {
    if (b.substr(0, 2) == "\xFF\xD8") return EndsWith(b, "\xFF\xD9", 64);  // JPEG: EOI
    if (b.substr(0, 4) == "GIF8") return EndsWith(b, "\x3B", 16);          // GIF: trailer
    if (b.substr(0, 8) == "\x89PNG\r\n\x1A\n") return EndsWith(b, std::string_view("IEND", 4), 16);
    if (b.substr(0, 2) == "BM") {
        // The pixel data starts at its offset and the header's file size
        // (or the image size) must be there.
        if (b.size() < 54) return false;
        std::uint32_t declared = Le32(b, 2);
        std::uint32_t offset = Le32(b, 10);
        std::uint32_t imageSize = Le32(b, 34);
        if (offset >= b.size()) return false;
        // The subtraction cannot wrap, because offset is already below size.
        if (imageSize && b.size() - offset < imageSize) return false;
        return declared == 0 || b.size() >= declared;
    }
    // Formats not recognised here go to Qt unchecked.
    return true;
}

}  // namespace

struct CPictureEx::Image {
    QImage image;
    // The last bitmap drawn, kept for tiles drawn again at the same size.
    mutable QRect cachedSource;
    mutable QSize cachedSize;
    mutable CBitmap cached;
    // Mutable because drawing is const but refills the cache.
    mutable bool hasCache = false;
};

CPictureEx::CPictureEx() = default;
CPictureEx::~CPictureEx() = default;

void CPictureEx::Clear() {
    image_.reset();
}

BOOL CPictureEx::HasPicture() const {
    return image_ != nullptr;
}

BOOL CPictureEx::LoadFromFile(const std::string& path) {
    // Cleared first, so a failed open leaves no picture.
    Clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return FALSE;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LoadFromMemory(bytes);
    // TRUE only says the file was read; HasPicture tells whether it decoded.
    return TRUE;
}

void CPictureEx::LoadFromMemory(std::string_view bytes) {
    // Any failure below leaves the picture empty.
    Clear();
    if (!LooksWhole(bytes)) return;
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // The reader's allocation limit stays on: a header declaring a huge size
    // fails to read instead of allocating it.
    QImageReader reader(&buffer);
    QImage img = reader.read();
    if (img.isNull() || img.width() <= 0 || img.height() <= 0) return;
    auto image = std::make_unique<Image>();
    // RGB32 gives every scanline 32-bit QRgb pixels, which RenderWithin reads directly.
    image->image = img.convertToFormat(QImage::Format_RGB32);
    image_ = std::move(image);
}

CSize CPictureEx::GetHimetricSize() const {
    if (!image_) return CSize(0, 0);
    const QImage& img = image_->image;
    // Pixels divided by dots per meter give meters, and times 100000 give HIMETRIC units. At the
    // 96 dpi default (about 3779.5 dots per meter), a 96-pixel width gives 2540.
    double dx = img.dotsPerMeterX() > 0 ? img.dotsPerMeterX() : kDefaultDotsPerMeter;
    double dy = img.dotsPerMeterY() > 0 ? img.dotsPerMeterY() : kDefaultDotsPerMeter;
    return CSize(static_cast<int>(img.width() * 100000.0 / dx + 0.5),
                 static_cast<int>(img.height() * 100000.0 / dy + 0.5));
}

CSize CPictureEx::GetImageSize(CDC* pDC) const {
    if (!image_) return CSize(0, 0);
    CSize hm = GetHimetricSize();
    int lx = pDC ? pDC->GetDeviceCaps(LOGPIXELSX) : ui::kLogPixels;
    int ly = pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : ui::kLogPixels;
    if (lx <= 0) lx = ui::kLogPixels;
    if (ly <= 0) ly = ui::kLogPixels;
    // Rounds to the nearest pixel: 2540 at 96 dpi gives (243840 + 1270) / 2540 = 96. The long long
    // product cannot overflow.
    auto toPixels = [](int himetric, int dpi) {
        return static_cast<int>((static_cast<long long>(himetric) * dpi + kHimetricPerInch / 2) /
                                kHimetricPerInch);
    };
    return CSize(toPixels(hm.cx, lx), toPixels(hm.cy, ly));
}

namespace {

std::map<UINT, std::string>& ImageResources() {
    // A function-local static, so the registry exists on first use regardless of initialisation
    // order.
    static std::map<UINT, std::string> resources;
    return resources;
}

}  // namespace

void CPictureEx::AddImageResource(UINT id, std::string bytes) {
    // A second add under the same id replaces the bytes.
    ImageResources()[id] = std::move(bytes);
}

BOOL CPictureEx::LoadFromResource(UINT id) {
    const auto& resources = ImageResources();
    auto found = resources.find(id);
    if (found == resources.end()) return FALSE;
    // As with files, TRUE means the id was found, not that its bytes decoded.
    LoadFromMemory(found->second);
    return TRUE;
}

void CPictureEx::DrawAt(CDC* pDC, CPoint point) const {
    if (!pDC || !image_) return;
    CSize size = GetImageSize(pDC);
    // Drawn at natural device size, with its top-left corner at point.
    RenderWithin(pDC, CRect(point.x, point.y, point.x + size.cx, point.y + size.cy), nullptr);
}

std::vector<CRect> CPictureEx::TileRects(const CRect& rect, CSize picture) {
    std::vector<CRect> tiles;
    const int w = picture.cx, h = picture.cy;
    const int width = rect.Width(), height = rect.Height();
    if (w <= 0 || h <= 0 || width <= 0 || height <= 0) return tiles;
    // Enough whole tiles to cover the rectangle, rounding up; a picture at least as large as the
    // rectangle gives one tile. Example: a width of 250 with 100-wide tiles gives 3 columns, the
    // last one 50 wide.
    const int columns = w < width ? (width + w - 1) / w : 1;
    const int rows = h < height ? (height + h - 1) / h : 1;
    tiles.reserve(static_cast<std::size_t>(columns) * rows);
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const int left = rect.left + c * w, top = rect.top + r * h;
            // Tiles are cut at the rectangle's right and bottom edges, and the list runs column by
            // column.
            tiles.emplace_back(left, top, left + std::min(w, rect.right - left),
                               top + std::min(h, rect.bottom - top));
        }
    }
    return tiles;
}

void CPictureEx::DrawTiled(CDC* pDC, const RECT* pRect) const {
    if (!pDC || !pRect || !image_) return;
    const CRect rect(*pRect);
    const CSize size = GetImageSize(pDC);
    for (const CRect& tile : TileRects(rect, size)) {
        // Tiles outside the clip are skipped before any scaling.
        if (!pDC->RectVisible(&tile)) continue;
        // The whole picture from the tile's corner, cut at the rectangle.
        RenderWithin(pDC, CRect(tile.left, tile.top, tile.left + size.cx, tile.top + size.cy),
                     &rect);
    }
}

BOOL CPictureEx::Render(CDC* pDC, const RECT* pRect) const {
    if (!pDC || !pRect || !image_) return FALSE;
    CRect target(*pRect);
    // An all-zero rectangle means natural size at the origin.
    if (target.left == 0 && target.top == 0 && target.right == 0 && target.bottom == 0) {
        CSize size = GetImageSize(pDC);
        target = CRect(0, 0, size.cx, size.cy);
    }
    return RenderWithin(pDC, target, nullptr);
}

BOOL CPictureEx::RenderWithin(CDC* pDC, const CRect& target, const CRect* bounds) const {
    // An empty target draws nothing but still counts as success.
    if (target.Width() <= 0 || target.Height() <= 0) return TRUE;
    // Only the part the context draws is scaled, so that a picture stretched
    // over a large area costs what is visible.
    CRect clip;
    pDC->GetClipBox(&clip);
    CRect visible = target & clip;
    if (bounds) visible &= *bounds;
    if (visible.IsRectEmpty()) return TRUE;
    const QImage& img = image_->image;
    // Image pixels per target pixel. An image 100 wide in a target 200 wide gives 0.5, so a
    // visible part starting 50 in and 100 wide takes source x 25 and width 50.
    const double sx = static_cast<double>(img.width()) / target.Width();
    const double sy = static_cast<double>(img.height()) / target.Height();
    QRect source(static_cast<int>((visible.left - target.left) * sx),
                 static_cast<int>((visible.top - target.top) * sy),
                 std::max(1, static_cast<int>(visible.Width() * sx + 0.5)),
                 std::max(1, static_cast<int>(visible.Height() * sy + 0.5)));
    // Rounding can step past the image edge, so the source is clipped to the image.
    source &= img.rect();
    if (source.isEmpty()) return TRUE;
    QSize size(visible.Width(), visible.Height());
    Image& cache = *image_;
    // The cache is keyed by the source rectangle and the output size, so repeated whole tiles
    // reuse one bitmap.
    if (!cache.hasCache || cache.cachedSource != source || cache.cachedSize != size) {
        QImage part = img.copy(source);
        if (part.size() != size)
            part = part.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(part.width()) * part.height());
        for (int y = 0; y < part.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(part.constScanLine(y));
            for (int x = 0; x < part.width(); ++x)
                pixels[static_cast<std::size_t>(y) * part.width() + x] = row[x] & 0xFFFFFFu;
        }
        cache.cached.DeleteObject();
        cache.cached.CreateFromPixels(part.width(), part.height(), std::move(pixels));
        cache.cachedSource = source;
        cache.cachedSize = size;
        cache.hasCache = true;
    }
    // Drawn at the visible part's corner, not the target's.
    pDC->DrawBitmap(visible.TopLeft(), cache.cached, CRect(0, 0, size.width(), size.height()));
    return TRUE;
}
