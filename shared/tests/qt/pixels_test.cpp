// The drawing helper on Qt's painter, compared pixel for pixel with
// pictures drawn by hand, and a picture of everything for review.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <map>

#include "shared/colorpicker.h"
#include "shared/graphic.h"
#include "ui/qt/qt.h"
#include "ui/system.h"

namespace {

using Picture = std::vector<std::string>;

struct Canvas {
    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<CDC> dc;
    Canvas(int w, int h, QColor fill = Qt::white) : image(w, h, QImage::Format_RGB32) {
        image.fill(fill);
        painter = std::make_unique<QPainter>(&image);
        dc = std::make_unique<CDC>(
            std::make_unique<ui::qt::PainterSurface>(painter.get(), image.rect()));
    }
    QImage& Done() {
        dc.reset();
        painter->end();
        return image;
    }
};

// Each pixel as the letter of its colour; '?' for a colour without one.
Picture Letters(const QImage& img, const std::map<char, COLORREF>& legend) {
    Picture rows;
    for (int y = 0; y < img.height(); ++y) {
        std::string row;
        for (int x = 0; x < img.width(); ++x) {
            COLORREF c = ui::FromPixel(img.pixel(x, y) & 0xFFFFFF);
            char letter = '?';
            for (const auto& [l, v] : legend) {
                if (v == c) letter = l;
            }
            row += letter;
        }
        rows.push_back(row);
    }
    return rows;
}

const std::map<char, COLORREF> kInk = {{'.', RGB(255, 255, 255)}, {'#', RGB(0, 0, 0)}};

Picture Frame(int type, int width, CSize size) {
    Canvas c(size.cx, size.cy);
    {
        CGraphic g(c.dc.get());
        CRect r(0, 0, size.cx, size.cy);
        g.DrawFrame(&r, RGB(0, 0, 0), type, width);
    }
    return Letters(c.Done(), kInk);
}

TEST(Pixels, SolidFramesAreNestedRings) {
    EXPECT_EQ(Frame(1, 1, {6, 5}), (Picture{"######", "#....#", "#....#", "#....#", "######"}));
    EXPECT_EQ(Frame(1, 2, {6, 5}), (Picture{"######", "######", "##..##", "######", "######"}));
    EXPECT_EQ(Frame(1, 3, {8, 7}), (Picture{"########", "########", "########", "###..###",
                                            "########", "########", "########"}));
}

TEST(Pixels, DashedFramesCarryThePatternRoundTheCorners) {
    struct Case {
        int type;
        int width;
        CSize size;
        Picture want;
    } cases[] = {
        // "10": every other pixel; a run open at a corner goes on from the
        // start of the next edge's band.
        {3,
         1,
         {12, 8},
         {"#.#.#.#.#.#.",  //
          "#...........",  //
          "...........#",  //
          "#...........",  //
          "...........#",  //
          "#...........",  //
          "...........#",  //
          ".#.#.#.#.#.."}},
        // "1100": runs closed at a corner by the next edge's first step
        // leave that corner empty.
        {2,
         1,
         {12, 8},
         {"##..##..##..",  //
          "...........#",  //
          "#...........",  //
          "#...........",  //
          "...........#",  //
          "...........#",  //
          "#...........",  //
          "..##..##..#."}},
        // "11010".
        {4,
         1,
         {12, 8},
         {"##.#.##.#.##",  //
          "#..........#",  //
          "............",  //
          "#..........#",  //
          "#..........#",  //
          "............",  //
          "#..........#",  //
          "##.#.##.#.#."}},
        // "1101010".
        {5,
         1,
         {12, 8},
         {"##.#.#.##.#.",  //
          "#...........",  //
          "...........#",  //
          "#..........#",  //
          "#...........",  //
          "...........#",  //
          "#...........",  //
          "#.##.#.#.###"}},
        // "1100" three pixels a character, in bands three pixels deep.
        {2,
         3,
         {16, 12},
         {"######......####",  //
          "######......####",  //
          "######......####",  //
          ".............###",  //
          "................",  //
          "................",  //
          "................",  //
          "................",  //
          "###.............",  //
          "####......###...",  //
          "####......######",  //
          "####......######"}},
        // "10" two pixels a character, in bands two pixels deep; the run open
        // at the right edge's end is filled to its end.
        {3,
         2,
         {12, 10},
         {"##..##..##..",  //
          "##..##..##..",  //
          "..........##",  //
          "##..........",  //
          "##..........",  //
          "..........##",  //
          "..........##",  //
          "##..........",  //
          "..##..##....",  //
          "..##..##..##"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Frame(c.type, c.width, c.size), c.want) << c.type << " " << c.width;
    }
}

TEST(Pixels, DotPatternsAlignToTheSurfaceOrigin) {
    struct Case {
        int pattern;
        std::vector<std::pair<int, int>> dots;
    } cases[] = {
        {graphic::kFillDotsLight, {{0, 4}, {4, 0}}},
        {graphic::kFillDotsMedium, {{0, 0}, {4, 2}, {0, 4}, {4, 6}}},
        {graphic::kFillDotsDense, {{0, 0}, {4, 0}, {2, 2}, {6, 2}, {0, 4}, {4, 4}, {2, 6}, {6, 6}}},
    };
    const CRect fill(3, 2, 19, 13);
    for (const auto& c : cases) {
        Canvas canvas(20, 14, QColor(128, 128, 128));
        {
            CGraphic g(canvas.dc.get());
            g.FillPattern(&fill, RGB(255, 0, 0), c.pattern, RGB(255, 255, 255));
        }
        Picture got =
            Letters(canvas.Done(),
                    {{'.', RGB(255, 255, 255)}, {'r', RGB(255, 0, 0)}, {'g', RGB(128, 128, 128)}});
        Picture want(14, std::string(20, 'g'));
        for (int y = fill.top; y < fill.bottom; ++y) {
            for (int x = fill.left; x < fill.right; ++x) want[y][x] = '.';
        }
        for (int y = fill.top; y < fill.bottom; ++y) {
            for (int x = fill.left; x < fill.right; ++x) {
                for (auto [dx, dy] : c.dots) {
                    if (x % 8 == dx && y % 8 == dy) want[y][x] = 'r';
                }
            }
        }
        EXPECT_EQ(got, want) << c.pattern;
    }
}

TEST(Pixels, WideDashesRepeatWithTheirPeriod) {
    struct Case {
        int type;
        int width;
        std::string row;  // the line's middle row, from x = 0
    } cases[] = {
        {2, 3, "#########...#########...#########...####"},
        {3, 2, "##..##..##..##..##..##..##..##..##..##.."},
        {4, 2, "######..##..######..##..######..##..####"},
        {5, 4, "############....####....####....########"},
    };
    for (const auto& c : cases) {
        Canvas canvas(40, 11);
        {
            CGraphic g(canvas.dc.get());
            g.DrawLine(0, 5, 40, 5, RGB(0, 0, 0), c.width, c.type);
        }
        Picture got = Letters(canvas.Done(), kInk);
        EXPECT_EQ(got[5], c.row) << c.type << " " << c.width;
    }
}

TEST(Pixels, InvertingTwiceRestores) {
    Canvas canvas(40, 30);
    CDC& dc = *canvas.dc;
    CBrush red(RGB(255, 0, 0));
    CRect block(5, 5, 25, 20);
    dc.FillRect(&block, &red);
    const QImage before = canvas.image.copy();
    {
        CGraphic g(&dc);
        GRAPHIC_LINE lines[] = {
            {2, 2, 30, 25, PS_SOLID}, {10, 0, 10, 28, PS_DOT}, {0, 12, 39, 12, PS_DOT}};
        CRect frame(3, 4, 33, 26);
        for (const auto& l : lines) g.InvertLine(l);
        g.InvertFrame(&frame, PS_DOT);
        g.InvertFrame(&frame, PS_SOLID);
        canvas.painter->end();
        EXPECT_NE(canvas.image, before);
        canvas.painter->begin(&canvas.image);
        for (const auto& l : lines) g.InvertLine(l);
        g.InvertFrame(&frame, PS_DOT);
        g.InvertFrame(&frame, PS_SOLID);
    }
    EXPECT_EQ(canvas.Done(), before);
}

QImage DrawButton(CQorColorButton& button, UINT state, CSize size = {40, 20}) {
    Canvas canvas(size.cx, size.cy, QColor(0, 0, 255));
    DRAWITEMSTRUCT dis;
    dis.itemState = state;
    dis.pDC = canvas.dc.get();
    dis.rcItem = CRect(CPoint(), size);
    button.DrawItem(&dis);
    return canvas.Done().copy();
}

COLORREF At(const QImage& img, int x, int y) {
    return ui::FromPixel(img.pixel(x, y) & 0xFFFFFF);
}

TEST(Pixels, ColourButtonSwatchArrowAndSeparatorInEachState) {
    // A 40 x 20 button: swatch (5, 4)-(24, 16), separator at x = 28, arrow
    // from (31, 8).
    const COLORREF face = GetSysColor(COLOR_BTNFACE), dark = GetSysColor(COLOR_3DDKSHADOW),
                   shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT),
                   text = GetSysColor(COLOR_BTNTEXT), grey = GetSysColor(COLOR_GRAYTEXT);
    const COLORREF red = RGB(255, 0, 0);
    struct Probe {
        int x, y;
        COLORREF want;
        const char* what;
    };
    struct Case {
        const char* state;
        UINT itemState;
        std::vector<Probe> probes;
    } cases[] = {
        {"normal",
         0,
         {{5, 4, dark, "swatch outline"},
          {23, 15, dark, "swatch outline, far corner"},
          {6, 5, red, "swatch"},
          {22, 14, red, "swatch"},
          {24, 10, face, "right of the swatch"},
          {28, 4, shadow, "separator"},
          {28, 15, shadow, "separator end"},
          {28, 16, face, "below the separator"},
          {29, 10, light, "separator highlight"},
          {31, 8, text, "arrow"},
          {35, 8, text, "arrow"},
          {33, 10, text, "arrow tip"},
          {31, 10, face, "beside the tip"}}},
        {"pressed",
         ODS_SELECTED,
         {{5, 4, face, "where the outline was"},
          {6, 5, dark, "swatch outline, moved"},
          {7, 6, red, "swatch, moved"},
          {29, 5, shadow, "separator, moved"},
          {30, 11, light, "separator highlight, moved"},
          {32, 9, text, "arrow, moved"},
          {34, 11, text, "arrow tip, moved"}}},
        {"disabled",
         ODS_DISABLED,
         {{6, 5, dark, "swatch outline, moved"},
          {8, 8, face, "swatch in the face colour"},
          {28, 4, grey, "separator"},
          {29, 10, light, "separator highlight"},
          {31, 8, grey, "arrow"},
          {33, 10, grey, "arrow tip"}}},
    };
    for (const auto& c : cases) {
        CQorColorButton button;
        button.SetColor(red, FALSE);
        QImage img = DrawButton(button, c.itemState);
        for (const auto& p : c.probes) {
            EXPECT_EQ(At(img, p.x, p.y), p.want) << c.state << ": " << p.what;
        }
    }
}

TEST(Pixels, ColourButtonWithoutAColour) {
    CQorColorButton automatic;
    automatic.SetAutomatic();
    EXPECT_EQ(automatic.GetColor(), CLR_INVALID);
    QImage img = DrawButton(automatic, 0);
    // A diagonal cross hatch in the grey text colour over the face.
    int hatched = 0, other = 0;
    for (int y = 5; y < 15; ++y) {
        for (int x = 6; x < 23; ++x) {
            COLORREF c = At(img, x, y);
            if (c == GetSysColor(COLOR_GRAYTEXT)) {
                ++hatched;
            } else if (c != GetSysColor(COLOR_WINDOW)) {
                ++other;
            }
        }
    }
    EXPECT_GT(hatched, 20);
    EXPECT_EQ(other, 0);
    // A colour set by value below zero shows the face colour.
    CQorColorButton negative;
    negative.SetColor(CLR_INVALID, FALSE);
    EXPECT_FALSE(negative.IsAutomatic());
    EXPECT_EQ(At(DrawButton(negative, 0), 10, 10), GetSysColor(COLOR_BTNFACE));
}

TEST(Review, PictureOfLinesFillsFramesAndButtons) {
    Canvas canvas(760, 520);
    LOGFONT lf;
    lf.lfHeight = -12;
    ui::SetFaceName(lf, "ＭＳ Ｐゴシック");
    auto label = [&](CGraphic& g, const std::string& text, CRect r) {
        g.SetBkMode(TRANSPARENT);
        g.DrawText(text, &r, &lf, DT_SINGLELINE | DT_VCENTER, 0);
    };
    {
        CGraphic g(canvas.dc.get());
        const COLORREF ink = RGB(0, 0, 128);
        // Line types at widths 1 to 4.
        int y = 8;
        for (int type = 1; type < graphic::kLineTypeCount; ++type) {
            label(g, std::to_string(type) + " " + std::string(graphic::kLineTypeNames[type]),
                  CRect(8, y, 110, y + 20));
            for (int width = 1; width <= 4; ++width) {
                int x = 110 + (width - 1) * 160;
                g.DrawLine(x, y + 10, x + 140, y + 10, ink, width, type);
            }
            y += 24;
        }
        // Fill patterns.
        y += 8;
        for (int pattern = 0; pattern < graphic::kFillPatternCount; ++pattern) {
            int x = 8 + pattern * 68;
            CRect r(x, y, x + 60, y + 36);
            g.FillPattern(&r, RGB(0, 96, 160), pattern, RGB(255, 255, 224));
            g.DrawFrame(&r, RGB(128, 128, 128), graphic::kLineSolid, 1);
            label(g, std::string(graphic::kFillPatternNames[pattern]),
                  CRect(x, y + 38, x + 68, y + 56));
        }
        // Frame types at widths 1 to 3.
        y += 68;
        for (int type = 1; type < graphic::kLineTypeCount; ++type) {
            int x = 8 + (type - 1) * 82;
            label(g, std::string(graphic::kLineTypeNames[type]), CRect(x, y, x + 82, y + 18));
            for (int width = 1; width <= 3; ++width) {
                CRect r(x, y + 20 + (width - 1) * 44, x + 74, y + 58 + (width - 1) * 44);
                g.DrawFrame(&r, ink, type, width);
            }
        }
        // The colour button in each state.
        y += 160;
        struct State {
            const char* name;
            UINT itemState;
            bool automatic;
        } states[] = {{"通常", 0, false},
                      {"押下", ODS_SELECTED, false},
                      {"無効", ODS_DISABLED, false},
                      {"フォーカス", ODS_FOCUS, false},
                      {"自動", 0, true}};
        int x = 8;
        for (const auto& st : states) {
            CQorColorButton button;
            button.SetColor(RGB(255, 0, 0), FALSE);
            if (st.automatic) button.SetAutomatic();
            DRAWITEMSTRUCT dis;
            dis.itemState = st.itemState;
            dis.pDC = canvas.dc.get();
            dis.rcItem = CRect(x, y + 20, x + 60, y + 42);
            button.DrawItem(&dis);
            label(g, st.name, CRect(x, y, x + 100, y + 18));
            x += 100;
        }
    }
    QImage& img = canvas.Done();
    ASSERT_TRUE(img.save("shared_drawing_review.png"));
    int dark = 0;
    for (int yy = 0; yy < img.height(); ++yy) {
        for (int xx = 0; xx < img.width(); ++xx) dark += qGray(img.pixel(xx, yy)) < 128;
    }
    EXPECT_GT(dark, 5000);
}

}  // namespace
