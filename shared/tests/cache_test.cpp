// The caches of pens, brushes and fonts, counted through the layer's object
// counts. The caches live for the whole process, so each case works with
// values no other case asks for.
#include <gtest/gtest.h>

#include "shared/gdicache.h"
#include "shared/graphic.h"
#include "ui/recording.h"

namespace {

using ui::GdiKind;

// This is the running count of objects of that kind made so far; the tests compare differences.
long long Created(GdiKind k) {
    return ui::GetGdiCounts().Created(k);
}

// The sixteen colours differ only in blue, 100 to 115. After all sixteen, the cache holds
// kCacheLimit brushes.
TEST(Caches, SixteenColoursLeaveFifteenAndTheFirstIsMadeAnew) {
    std::vector<COLORREF> colors;
    for (int i = 0; i < 16; ++i) colors.push_back(RGB(1, 2, 100 + i));
    long long before = Created(GdiKind::Brush);
    for (COLORREF c : colors) graphic::SolidBrush(c);
    EXPECT_EQ(Created(GdiKind::Brush) - before, 16);
    EXPECT_EQ(graphic::GetCacheSizes().brushes, graphic::kCacheLimit);

    // The newest fifteen are found again, newest first or not.
    before = Created(GdiKind::Brush);
    for (int i = 15; i >= 1; --i) graphic::SolidBrush(colors[i]);
    EXPECT_EQ(Created(GdiKind::Brush), before);

    long long liveBefore = ui::GetGdiCounts().Live(GdiKind::Brush);
    // colors[0] was the oldest entry, so asking for it makes exactly one new brush, and that brush
    // carries the right colour.
    CBrush* first = graphic::SolidBrush(colors[0]);
    EXPECT_EQ(Created(GdiKind::Brush) - before, 1);
    // Making it dropped the oldest: as many brushes live as before.
    EXPECT_EQ(ui::GetGdiCounts().Live(GdiKind::Brush), liveBefore);
    LOGBRUSH lb;
    ASSERT_TRUE(first->GetLogBrush(&lb));
    EXPECT_EQ(lb.lbColor, colors[0]);
}

// A solid brush, two hatch styles and a pattern brush are separate entries even at one colour.
// Asking again returns the same pointers and creates nothing.
TEST(Caches, KindsOfBrushAreKeptApart) {
    const COLORREF c = RGB(3, 4, 5);
    CBrush* solid = graphic::SolidBrush(c);
    CBrush* cross = graphic::HatchBrush(HS_CROSS, c);
    CBrush* diag = graphic::HatchBrush(HS_DIAGCROSS, c);
    CBrush* dots = graphic::PatternBrush(graphic::kDotsMediumBitmap);
    EXPECT_NE(solid, cross);
    EXPECT_NE(cross, diag);
    long long before = Created(GdiKind::Brush);
    EXPECT_EQ(graphic::SolidBrush(c), solid);
    EXPECT_EQ(graphic::HatchBrush(HS_CROSS, c), cross);
    EXPECT_EQ(graphic::HatchBrush(HS_DIAGCROSS, c), diag);
    EXPECT_EQ(graphic::PatternBrush(graphic::kDotsMediumBitmap), dots);
    // Only the low 16 bits name the bitmap, but the key is the whole value.
    CBrush* high = graphic::PatternBrush(0x10000 | graphic::kDotsMediumBitmap);
    EXPECT_NE(high, dots);
    EXPECT_EQ(high->Pattern(), dots->Pattern());
    // Only the pattern brush with the high bit set is created.
    EXPECT_EQ(Created(GdiKind::Brush) - before, 1);
}

// Each dots pattern is 8 by 8, stored row by row as 64 values of 1, with 0 at index y * 8 + x for
// each listed dot. For example, light's (0, 4) falls at index 32.
TEST(Caches, DotBitmapsSetEveryBitButTheDots) {
    struct Case {
        UINT id;
        std::vector<std::pair<int, int>> dots;
    } cases[] = {
        {graphic::kDotsLightBitmap, {{0, 4}, {4, 0}}},
        {graphic::kDotsMediumBitmap, {{0, 0}, {4, 2}, {0, 4}, {4, 6}}},
        {graphic::kDotsDenseBitmap,
         {{0, 0}, {4, 0}, {2, 2}, {6, 2}, {0, 4}, {4, 4}, {2, 6}, {6, 6}}},
    };
    for (const auto& c : cases) {
        CBrush* b = graphic::PatternBrush(c.id);
        ASSERT_TRUE(b->IsCreated()) << c.id;
        ASSERT_TRUE(b->PatternIsMono());
        std::vector<std::uint32_t> want(64, 1);
        for (auto [x, y] : c.dots) want[y * 8 + x] = 0;
        EXPECT_EQ(b->Pattern(), want) << c.id;
    }
}

// Each case makes a pen and asks again with askedWidth. found says whether the same pointer comes
// back without a new creation.
TEST(Caches, PensMatchByStyleWidthAndColour) {
    struct Case {
        int style;
        int width;
        int askedWidth;
        COLORREF askedColor;
        bool found;
    } cases[] = {
        {PS_DASH, 1, 3, RGB(7, 0, 1), true},  // width counts for solid pens only
        {PS_DOT, 2, 1, RGB(7, 0, 2), true},
        {PS_NULL, 1, 9, RGB(7, 0, 3), true},
        {PS_SOLID, 3, 1, RGB(7, 0, 4), false},  // another width
        {PS_SOLID, 3, 3, RGB(7, 0, 5), true},
        {PS_INSIDEFRAME, 1, 1, RGB(7, 0, 6), false},  // style 6 and above never match
    };
    for (const auto& c : cases) {
        CPen* made = graphic::Pen(c.style, c.width, c.askedColor);
        long long before = Created(GdiKind::Pen);
        CPen* again = graphic::Pen(c.style, c.askedWidth, c.askedColor);
        EXPECT_EQ(again == made, c.found) << c.style << " " << c.width;
        EXPECT_EQ(Created(GdiKind::Pen) - before, c.found ? 0 : 1) << c.style;
        // Another colour is another pen.
        EXPECT_NE(graphic::Pen(c.style, c.width, c.askedColor + 1), made);
    }
}

// The forty requests each make a new pen, yet the cache never grows past kCacheLimit.
TEST(Caches, ThePenCacheIsBoundedToo) {
    for (int i = 0; i < 40; ++i) graphic::Pen(PS_INSIDEFRAME, 1, RGB(9, 9, 9));
    EXPECT_EQ(graphic::GetCacheSizes().pens, graphic::kCacheLimit);
}

// The key covers height, weight, italic, underline, strikeout, character set and face name, the
// last without regard to case. Escapement, orientation, width and quality lie outside it, so those
// changes create nothing.
TEST(Caches, FontsDifferingOutsideTheKeyAreShared) {
    LOGFONT base;
    base.lfHeight = -17;
    base.lfWeight = 400;
    base.lfCharSet = 128;
    ui::SetFaceName(base, "Cache Test Face");
    CFont* font = graphic::Font(&base);
    long long before = Created(GdiKind::Font);

    LOGFONT turned = base;
    turned.lfEscapement = 900;
    turned.lfOrientation = 900;
    turned.lfWidth = 5;
    turned.lfQuality = 3;
    EXPECT_EQ(graphic::Font(&turned), font);
    LOGFONT upper = base;
    ui::SetFaceName(upper, "CACHE test FACE");
    EXPECT_EQ(graphic::Font(&upper), font);
    EXPECT_EQ(Created(GdiKind::Font), before);
    // The shared font is the first one asked for.
    EXPECT_EQ(font->Log().lfEscapement, 0);

    // Changing any one key field gives a different font.
    for (auto change :
         {+[](LOGFONT& f) { f.lfHeight = -18; }, +[](LOGFONT& f) { f.lfWeight = 700; },
          +[](LOGFONT& f) { f.lfItalic = 1; }, +[](LOGFONT& f) { f.lfUnderline = 1; },
          +[](LOGFONT& f) { f.lfStrikeOut = 1; }, +[](LOGFONT& f) { f.lfCharSet = 0; },
          +[](LOGFONT& f) { ui::SetFaceName(f, "Cache Test Face 2"); }}) {
        LOGFONT other = base;
        change(other);
        EXPECT_NE(graphic::Font(&other), font);
    }
}

// rec is taken before ownership of the surface moves into dc, so the recorded operations stay
// readable.
TEST(Caches, ASelectedBrushDroppedFromTheCacheStillPaints) {
    auto surface = std::make_unique<ui::RecordingSurface>();
    ui::RecordingSurface* rec = surface.get();
    CDC dc(std::move(surface));
    const COLORREF kept = RGB(11, 22, 33);
    {
        CGraphic g(&dc);
        g.SelectSolidBrush(kept);
        CBrush* selected = dc.GetCurrentBrush();
        // Fifteen newer brushes push it out of the cache.
        for (int i = 0; i < graphic::kCacheLimit; ++i) graphic::SolidBrush(RGB(11, 22, 40 + i));
        // held counts the dropped brush that is still selected into the context; it keeps painting
        // with its colour.
        EXPECT_EQ(graphic::GetCacheSizes().held, 1);
        dc.Rectangle(0, 0, 10, 10);
        ASSERT_TRUE(selected->IsCreated());
        EXPECT_EQ(rec->Ops().back().brush.lbColor, kept);
        // Asked for again, it is made anew: the dropped one is not found.
        EXPECT_NE(graphic::SolidBrush(kept), selected);
    }
    // The helper put the context's own brush back: nothing holds it now.
    EXPECT_EQ(graphic::GetCacheSizes().held, 0);
    dc.Rectangle(0, 0, 10, 10);
    // With the helper gone, painting uses the context's own white brush.
    EXPECT_EQ(rec->Ops().back().brush.lbColor, RGB(255, 255, 255));
}

// Paints pattern fills, every line type from 1 at widths 1 to 3 for both lines and frames, and
// text in a font. A second identical call should then find every object in the cache.
void Paint(CDC& dc) {
    CGraphic g(&dc);
    LOGFONT lf;
    lf.lfHeight = -12;
    ui::SetFaceName(lf, "ＭＳ Ｐゴシック");
    CRect r(0, 0, 100, 40);
    g.FillPattern(&r, RGB(200, 0, 0), graphic::kFillDotsDense, RGB(255, 255, 255));
    g.FillPattern(&r, RGB(0, 0, 200), 3, RGB(255, 255, 255));
    for (int type = 1; type < graphic::kLineTypeCount; ++type) {
        for (int width = 1; width <= 3; ++width) {
            g.DrawLine(0, 5, 90, 5, RGB(0, 100, 0), width, type);
            g.DrawFrame(&r, RGB(0, 0, 100), type, width);
        }
    }
    g.DrawText("表示", &r, &lf, DT_CENTER, 2);
}

TEST(Caches, ASecondIdenticalPaintMakesNothing) {
    CDC dc(std::make_unique<ui::RecordingSurface>());
    Paint(dc);
    ui::GdiCounts before = ui::GetGdiCounts();
    Paint(dc);
    ui::GdiCounts after = ui::GetGdiCounts();
    // Pens, brushes and fonts are each checked for new creations between the two paints.
    for (GdiKind k : {GdiKind::Pen, GdiKind::Brush, GdiKind::Font}) {
        EXPECT_EQ(after.Created(k), before.Created(k)) << static_cast<int>(k);
    }
}

}  // namespace
