// Drawing on QPainter compared pixel for pixel with pictures drawn by hand.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ui/dc.h"
#include "ui/qt/qt.h"

namespace {

// '.' white, '#' black, 'r' red, 'g' grey (128).
QRgb Colour(char c) {
    switch (c) {
        case '#':
            return qRgb(0, 0, 0);
        case 'r':
            return qRgb(255, 0, 0);
        case 'g':
            return qRgb(128, 128, 128);
        default:
            return qRgb(255, 255, 255);
    }
}

char Letter(QRgb v) {
    for (char c : {'.', '#', 'r', 'g'}) {
        if ((Colour(c) & 0xFFFFFF) == (v & 0xFFFFFF)) return c;
    }
    return '?';
}

std::vector<std::string> Picture(const QImage& img) {
    std::vector<std::string> rows;
    for (int y = 0; y < img.height(); ++y) {
        std::string row;
        for (int x = 0; x < img.width(); ++x) row += Letter(img.pixel(x, y));
        rows.push_back(row);
    }
    return rows;
}

struct Canvas {
    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<CDC> dc;
    Canvas(int w, int h) : image(w, h, QImage::Format_RGB32) {
        image.fill(Qt::white);
        painter = std::make_unique<QPainter>(&image);
        dc = std::make_unique<CDC>(
            std::make_unique<ui::qt::PainterSurface>(painter.get(), image.rect()));
    }
    std::vector<std::string> Done() {
        dc.reset();
        painter->end();
        return Picture(image);
    }
};

TEST(Scene, LinesRectanglesDotsAndInvertingTwice) {
    Canvas c(16, 12);
    CDC& dc = *c.dc;
    // Lines leave out their end point.
    dc.MoveTo(0, 0);
    dc.LineTo(5, 0);
    dc.LineTo(5, 3);
    // A rectangle: a pen outline inside its edges, the brush within.
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CBrush grey(RGB(128, 128, 128));
    dc.SelectObject(&red);
    dc.SelectObject(&grey);
    dc.Rectangle(7, 0, 12, 4);
    // With a null pen the fill stops one pixel short of right and bottom.
    dc.SelectStockObject(NULL_PEN);
    dc.Rectangle(13, 0, 16, 4);
    // A dot pattern, set bits in the background colour, aligned to the surface
    // origin wherever the fill starts.
    std::vector<std::uint32_t> dots(64, 0xFFFFFF);
    dots[0 * 8 + 4] = 0;  // (4, 0)
    dots[4 * 8 + 0] = 0;  // (0, 4)
    CBitmap bits;
    ASSERT_TRUE(bits.CreateFromPixels(8, 8, dots, true));
    CBrush pattern;
    ASSERT_TRUE(pattern.CreatePatternBrush(&bits));
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkColor(RGB(255, 255, 255));
    CRect dotted(1, 5, 9, 12);
    dc.FillRect(&dotted, &pattern);
    // Inverting twice restores; once leaves it inverted.
    dc.SelectObject(&grey);
    dc.PatBlt(10, 6, 3, 3, DSTINVERT);
    dc.PatBlt(10, 6, 3, 3, DSTINVERT);
    dc.PatBlt(13, 8, 2, 2, DSTINVERT);
    dc.PatBlt(13, 8, 2, 2, PATINVERT);  // grey xor black = grey
    dc.PatBlt(13, 8, 2, 2, PATINVERT);

    // Only (4, 8) of the dots at (4, 0) and (0, 4) of each 8 x 8 cell from the
    // surface origin falls inside the fill.
    std::vector<std::string> want = {
        "######.rrrrr.gg.",  //
        ".....#.rgggr.gg.",  //
        ".....#.rgggr.gg.",  //
        ".......rrrrr....",  //
        "................",  //
        "................",  //
        "................",  //
        "................",  //
        "....#........##.",  //
        ".............##.",  //
        "................",  //
        "................",  //
    };
    EXPECT_EQ(c.Done(), want);
}

TEST(Scene, DrawingIntoAMemoryBitmapAndCopyingItOver) {
    Canvas c(8, 4);
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(c.dc.get()));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(c.dc.get(), 4, 2));
    mem.SelectObject(&bmp);
    CRect all(0, 0, 4, 2);
    mem.FillSolidRect(&all, RGB(255, 255, 255));  // black at first: make it white
    mem.SetPixel(1, 0, RGB(255, 0, 0));
    EXPECT_EQ(mem.GetPixel(1, 0), RGB(255, 0, 0));
    c.dc->BitBlt(2, 1, 4, 2, &mem, 0, 0, SRCCOPY);
    // The same bitmap inverted onto white: white turns black, red turns cyan.
    c.dc->BitBlt(0, 3, 4, 1, &mem, 0, 0, SRCINVERT);
    mem.SelectObject(static_cast<CBitmap*>(nullptr));
    std::vector<std::string> got = c.Done();
    EXPECT_EQ(got[0], "........");
    EXPECT_EQ(got[1], "...r....");
    EXPECT_EQ(got[2], "........");
    EXPECT_EQ(got[3].substr(0, 1), "#");
    EXPECT_EQ(c.image.pixel(1, 3) & 0xFFFFFF, 0x00FFFFu);  // white xor red
    EXPECT_EQ(bmp.PixelAt(1, 0), 0xFF0000u);               // the bitmap holds what was drawn
}

}  // namespace
