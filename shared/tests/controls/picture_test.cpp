// Pictures from files the test writes: their size at two resolutions, drawing
// into a rectangle, tiling, and files that are damaged or lie about their size.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <string>

#include "shared/dlghelpers.h"
#include "shared/picture.h"
#include "testsupport/tempfolder.h"
#include "ui/qt/qt.h"
#include "ui/recording.h"

namespace {

// A recording surface at another logical resolution.
class DpiSurface : public ui::RecordingSurface {
  public:
    explicit DpiSurface(int dpi, CRect extent = CRect(0, 0, 32767, 32767))
        : ui::RecordingSurface(extent), dpi_(dpi) {}
    int DeviceCaps(int index) override {
        return index == LOGPIXELSX || index == LOGPIXELSY ? dpi_ : 0;
    }

  private:
    int dpi_;
};

void Put16(std::string& out, int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// Qt reads GIF but does not write it: a two-colour GIF whose LZW codes stay
// three bits wide, with a clear code before every second pixel.
std::string GifFile(int w, int h) {
    std::string out = "GIF89a";
    Put16(out, w);
    Put16(out, h);
    out += '\x80';  // a global table of two colours
    out += '\0';
    out += '\0';
    out += std::string("\xFF\x00\x00\x00\x00\xFF", 6);  // red, blue
    out += '\x2C';
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, w);
    Put16(out, h);
    out += '\0';
    out += '\x02';  // minimum code size
    std::string data;
    unsigned bits = 0, count = 0;
    auto code = [&](unsigned c) {
        bits |= c << count;
        count += 3;
        while (count >= 8) {
            data += static_cast<char>(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    int n = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (n++ % 2 == 0) code(4);
            code(y < h / 2 ? 0 : 1);
        }
    }
    code(5);
    if (count) data += static_cast<char>(bits & 0xFF);
    for (std::size_t i = 0; i < data.size(); i += 255) {
        std::size_t len = std::min<std::size_t>(255, data.size() - i);
        out += static_cast<char>(len);
        out += data.substr(i, len);
    }
    out += '\0';
    out += '\x3B';
    return out;
}

// A picture with a red top half and a blue bottom half, in a file format.
std::string PictureFile(int w, int h, const char* format, int dpi = 96) {
    if (std::string_view(format) == "GIF") return GifFile(w, h);
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::blue);
    for (int y = 0; y < h / 2; ++y) {
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(255, 0, 0));
    }
    img.setDotsPerMeterX(static_cast<int>(dpi / 0.0254 + 0.5));
    img.setDotsPerMeterY(static_cast<int>(dpi / 0.0254 + 0.5));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&buffer, format)) << format;
    return bytes.toStdString();
}

std::vector<ui::DrawOp> Bitmaps(const ui::RecordingSurface& s) {
    std::vector<ui::DrawOp> out;
    for (const auto& op : s.Ops()) {
        if (op.name == "DrawBitmap") out.push_back(op);
    }
    return out;
}

TEST(Picture, SizeFollowsTheContextsResolution) {
    for (const char* format : {"BMP", "JPEG", "GIF", "PNG"}) {
        SCOPED_TRACE(format);
        CPictureEx pic;
        pic.LoadFromMemory(PictureFile(40, 20, format));
        ASSERT_TRUE(pic.HasPicture());
        CDC screen(std::make_unique<DpiSurface>(96));
        CDC fine(std::make_unique<DpiSurface>(192));
        EXPECT_EQ(pic.GetImageSize(&screen), CSize(40, 20));
        EXPECT_EQ(pic.GetImageSize(&fine), CSize(80, 40));
        EXPECT_EQ(pic.GetImageSize(nullptr), CSize(40, 20));
    }
    // A picture made at 192 dots per inch is half as large on the screen.
    CPictureEx fine;
    fine.LoadFromMemory(PictureFile(40, 20, "PNG", 192));
    CDC screen(std::make_unique<DpiSurface>(96));
    EXPECT_EQ(fine.GetImageSize(&screen), CSize(20, 10));
}

TEST(Picture, DamagedOrOversizedFilesLeaveTheHolderEmpty) {
    testsupport::TempFolder dir;
    for (const char* format : {"BMP", "JPEG", "GIF", "PNG"}) {
        SCOPED_TRACE(format);
        std::string whole = PictureFile(64, 64, format);
        CPictureEx pic;
        pic.LoadFromMemory(whole);
        ASSERT_TRUE(pic.HasPicture());
        // A picture held before is let go when the next load fails.
        testsupport::WriteFileBytes(dir / "cut", whole.substr(0, whole.size() * 2 / 3));
        EXPECT_EQ(pic.LoadFromFile((dir / "cut").string()), TRUE);
        EXPECT_FALSE(pic.HasPicture());
        CDC dc(std::make_unique<ui::RecordingSurface>());
        EXPECT_EQ(pic.GetImageSize(&dc), CSize(0, 0));
        CRect r(0, 0, 50, 50);
        pic.Render(&dc, &r);
        auto* rec = dynamic_cast<ui::RecordingSurface*>(dc.GetSurface());
        ASSERT_NE(rec, nullptr);
        EXPECT_TRUE(Bitmaps(*rec).empty());
    }
    CPictureEx pic;
    EXPECT_EQ(pic.LoadFromFile((dir / "missing.bmp").string()), FALSE);

    // A BMP whose header declares 60000 x 60000 pixels with a few bytes
    // behind it: Qt's allocation limit refuses it.
    std::string bmp = PictureFile(4, 4, "BMP");
    auto put32 = [&bmp](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put32(18, 60000);
    put32(22, 60000);
    put32(34, 0);
    pic.LoadFromMemory(bmp);
    EXPECT_FALSE(pic.HasPicture());
}

TEST(Picture, RenderStretchesUprightAndKeepsEmptyRectanglesEmpty) {
    CPictureEx pic;
    pic.LoadFromMemory(PictureFile(10, 10, "PNG"));
    ASSERT_TRUE(pic.HasPicture());

    // All four coordinates 0: natural size at the corner; a rectangle that is
    // merely empty draws nothing.
    auto rec = std::make_unique<ui::RecordingSurface>();
    ui::RecordingSurface* log = rec.get();
    CDC dc(std::move(rec));
    CRect zero(0, 0, 0, 0), empty(10, 10, 10, 10);
    pic.Render(&dc, &zero);
    pic.Render(&dc, &empty);
    auto ops = Bitmaps(*log);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].rect, CRect(0, 0, 10, 10));

    // Stretched onto real pixels: red stays on top.
    QImage canvas(40, 80, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        CDC qdc(std::make_unique<ui::qt::PainterSurface>(&painter, canvas.rect()));
        CRect r(0, 0, 40, 80);
        DrawPictureStretched(&qdc, &pic, &r);
    }
    EXPECT_EQ(canvas.pixel(20, 5), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(20, 75), qRgb(0, 0, 255));
    EXPECT_EQ(canvas.pixel(39, 79), qRgb(0, 0, 255));
}

TEST(Picture, TilesCoverTheClientFromTheScrollOrigin) {
    struct Case {
        int size;
        CRect client;
        int xScroll, yScroll;
        std::vector<CPoint> tiles;
    };
    const Case cases[] = {
        {100, CRect(0, 0, 250, 80), 0, 0, {{0, 0}, {100, 0}, {200, 0}}},
        {300, CRect(0, 0, 250, 250), 100, 0, {{-100, 0}, {200, 0}}},
        {300, CRect(0, 0, 250, 250), 0, 0, {{0, 0}}},
        {100,
         CRect(0, 0, 150, 150),
         30,
         60,
         {{-30, -60}, {-30, 40}, {-30, 140}, {70, -60}, {70, 40}, {70, 140}}},
        // An origin past the first tile: the same tiling as within it.
        {100, CRect(0, 0, 150, 80), 230, 0, {{-30, 0}, {70, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        CPictureEx pic;
        pic.LoadFromMemory(PictureFile(c.size, c.size, "BMP"));
        auto rec = std::make_unique<ui::RecordingSurface>(c.client);
        ui::RecordingSurface* log = rec.get();
        CDC dc(std::move(rec));
        DrawPictureTiled(&dc, &pic, &c.client, c.xScroll, c.yScroll);
        std::vector<CPoint> drawn;
        for (const auto& op : Bitmaps(*log)) {
            // Each tile is drawn clipped to the client; its origin shows how
            // much of the picture was cut off.
            drawn.push_back(op.rect.TopLeft());
        }
        std::vector<CPoint> expected;
        for (CPoint t : c.tiles) expected.push_back(CPoint(std::max(t.x, 0), std::max(t.y, 0)));
        EXPECT_EQ(drawn, expected);
    }
}

TEST(Picture, DrawTiledCutsTheLastColumnAndRowAtTheRectangle) {
    // 100 x 40 with a 30 x 30 picture: 4 columns, 2 rows, edge tiles of 10.
    const std::vector<CRect> tiles = CPictureEx::TileRects(CRect(0, 0, 100, 40), CSize(30, 30));
    const std::vector<CRect> expected = {
        {0, 0, 30, 30},  {0, 30, 30, 40},  {30, 0, 60, 30},  {30, 30, 60, 40},
        {60, 0, 90, 30}, {60, 30, 90, 40}, {90, 0, 100, 30}, {90, 30, 100, 40},
    };
    EXPECT_EQ(tiles, expected);
    // A picture larger than the rectangle: one tile.
    EXPECT_EQ(CPictureEx::TileRects(CRect(5, 5, 25, 25), CSize(30, 30)),
              std::vector<CRect>{CRect(5, 5, 25, 25)});

    CPictureEx pic;
    pic.LoadFromMemory(PictureFile(30, 30, "BMP"));
    ASSERT_TRUE(pic.HasPicture());
    // Only what the context draws: a clip over the right half leaves the
    // left two columns out, and nothing is drawn past the rectangle.
    auto rec = std::make_unique<DpiSurface>(96, CRect(50, 0, 500, 500));
    ui::RecordingSurface* log = rec.get();
    CDC dc(std::move(rec));
    CRect area(0, 0, 100, 40);
    pic.DrawTiled(&dc, &area);
    std::vector<CRect> drawn;
    for (const auto& op : Bitmaps(*log)) drawn.push_back(op.rect);
    const std::vector<CRect> visible = {{50, 0, 60, 30},  {50, 30, 60, 40}, {60, 0, 90, 30},
                                        {60, 30, 90, 40}, {90, 0, 100, 30}, {90, 30, 100, 40}};
    EXPECT_EQ(drawn, visible);

    // Larger than the rectangle: drawn at full size from its corner, cut.
    QImage canvas(60, 60, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        CDC qdc(std::make_unique<ui::qt::PainterSurface>(&painter, canvas.rect()));
        CRect small(10, 10, 20, 20);
        pic.DrawTiled(&qdc, &small);
        pic.DrawAt(&qdc, CPoint(30, 30));
    }
    EXPECT_EQ(canvas.pixel(10, 10), qRgb(255, 0, 0));  // the picture's red top
    EXPECT_EQ(canvas.pixel(21, 15), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(15, 21), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(30, 30), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(59, 59), qRgb(0, 0, 255));  // DrawAt at full size
}

TEST(Picture, LoadFromResourceKeepsTheOldPictureWhenTheResourceIsMissing) {
    CPictureEx::AddImageResource(9356, PictureFile(8, 4, "BMP"));
    CPictureEx::AddImageResource(9357, PictureFile(6, 6, "JPEG"));
    CPictureEx pic;
    EXPECT_EQ(pic.LoadFromResource(9356), TRUE);
    EXPECT_EQ(pic.GetImageSize(nullptr), CSize(8, 4));
    EXPECT_EQ(pic.LoadFromResource(9999), FALSE);
    EXPECT_EQ(pic.GetImageSize(nullptr), CSize(8, 4));
    EXPECT_EQ(pic.LoadFromResource(9357), TRUE);
    EXPECT_EQ(pic.GetImageSize(nullptr), CSize(6, 6));
    // A damaged resource loads (1) and leaves the holder empty.
    CPictureEx::AddImageResource(9358, "BM broken");
    EXPECT_EQ(pic.LoadFromResource(9358), TRUE);
    EXPECT_FALSE(pic.HasPicture());
}

}  // namespace
