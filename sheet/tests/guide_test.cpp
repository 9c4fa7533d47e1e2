/*
 * Tests the header bands of sheettest::Grid: hit tests, cell and track positions, range
 * rectangles, point-in-cells and border tests, with hidden, frozen and scrolled columns. The grid
 * puts cells right of a 64-wide row header and below a 24-high column header. Columns default to
 * 80 and rows to 20, so unscrolled column k spans (64 + 80k, 144 + 80k].
 */
#include <gtest/gtest.h>

#include "gridfixture.h"

namespace {

using sheettest::Grid;

// A column owns its right edge: 144 is column 0 and 145 is the next one. The zero-width column 1
// is skipped, anything left of 64 gives 0, and anything past the end gives the last column, 7.
TEST(Guide, HitTestOnBordersAndEnds) {
    Grid g(8, 5);
    g.colSizes.SetSize(1, 0);
    g.client.cx = 1000;
    g.Recalc();
    // Columns from 64: 0 (64..144], 1 hidden, 2 (144..224], 3 (224..304],
    // 4 (304..384], ...
    struct Case {
        int x, index;
    } cases[] = {{64, 0},  {30, 0},  {65, 0},  {144, 0}, {145, 2},
                 {304, 3}, {305, 4}, {624, 7}, {900, 7}};
    for (const Case& c : cases) EXPECT_EQ(g.colBand.HitTest(c.x), c.index) << c.x;
    // Rows start at 24, so row 0 is (24..44].
    EXPECT_EQ(g.rowBand.HitTest(44), 0);
    EXPECT_EQ(g.rowBand.HitTest(45), 1);
}

TEST(Guide, HitTestWithFrozenCells) {
    Grid g(8, 5);
    g.client.cx = 1000;
    g.SetFrozen(2);
    g.colScroll.SetFirst(4);
    g.Recalc();
    // Frozen 0 (64..144], 1 (144..224]; then 4 (224..304], 5 (304..384]...
    struct Case {
        int x, index;
    } cases[] = {{40, 0}, {64, 0}, {144, 0}, {145, 1}, {224, 1}, {225, 4}, {304, 4}, {305, 5}};
    for (const Case& c : cases) EXPECT_EQ(g.colBand.HitTest(c.x), c.index) << c.x;

    Grid plain(8, 5);
    plain.colScroll.SetFirst(3);
    plain.Recalc();
    // x 64 lies left of the first shown column 3, so the hit gives the column before it.
    EXPECT_EQ(plain.colBand.HitTest(64), 2);  // left of the first shown: the one before
}

TEST(Guide, PositionsAndRangeRects) {
    Grid g(8, 5);
    g.colSizes.SetSize(5, 0);
    g.SetFrozen(1);
    g.colScroll.SetFirst(3);
    g.Recalc();
    int offset = -1, size = -1;
    EXPECT_TRUE(g.colBand.GetCellPos(offset, size, 4));
    EXPECT_EQ(offset, 80);
    EXPECT_EQ(size, 80);
    EXPECT_TRUE(g.colBand.GetCellPos(offset, size, 0));
    EXPECT_EQ(offset, 0);
    EXPECT_FALSE(g.colBand.GetCellPos(offset, size, 2));  // scrolled out

    EXPECT_EQ(g.colBand.GetTrackPos(0), 0);
    EXPECT_EQ(g.colBand.GetTrackPos(3), 80);
    EXPECT_EQ(g.colBand.GetTrackPos(6), 240);
    EXPECT_EQ(g.colBand.GetTrackPos(2), 0);  // before the first shown

    CRect r;
    // The frozen 0 spans 64..144, then 3 and 4 follow to 304, and the scrolled-out 1 and 2 are
    // skipped.
    EXPECT_TRUE(g.colBand.GetRangeRect(r, 0, 4));  // frozen 0, then 3 and 4
    EXPECT_EQ(r, CRect(64, 0, 304, 24));
    EXPECT_TRUE(g.colBand.GetRangeRect(r, 5, 5));  // hidden: no width
    EXPECT_EQ(r.Width(), 0);
    EXPECT_TRUE(g.rowBand.GetRangeRect(r, 1, 2));
    // Row 1 spans 44..64 and row 2 spans 64..84, and the rectangle takes the band's 64 width.
    EXPECT_EQ(r, CRect(0, 44, 64, 84));
}

TEST(Guide, PointsOnTheCellsCountFrozenCells) {
    Grid g(3, 2);
    g.SetFrozen(1);
    g.Recalc();
    // Frozen 0 (64..144), then 1 and 2 up to 304.
    EXPECT_TRUE(g.colBand.PtInCells(POINT{300, 10}));
    EXPECT_FALSE(g.colBand.PtInCells(POINT{304, 10}));
    // y 25 is below the 24-high column band.
    EXPECT_FALSE(g.colBand.PtInCells(POINT{100, 25}));
    EXPECT_TRUE(g.rowBand.PtInCells(POINT{10, 63}));
    EXPECT_FALSE(g.rowBand.PtInCells(POINT{10, 64}));
    EXPECT_FALSE(g.rowBand.PtInCells(POINT{10, 23}));
}

TEST(Guide, BorderTestOffTheBand) {
    Grid g(3, 2);
    int index = 7;
    // y 30 is below the column band, so the result is Beyond and the index becomes -1.
    EXPECT_EQ(g.colBand.HitTestBorder(&index, POINT{144, 30}), sheet::kBorderBeyond);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(g.colBand.HitTestBorder(&index, POINT{144, 10}), sheet::kBorderOn);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(g.rowBand.HitTestBorder(&index, POINT{10, 44}), sheet::kBorderOn);
    EXPECT_EQ(index, 0);
    // x 70 is right of the 64-wide row band.
    EXPECT_EQ(g.rowBand.HitTestBorder(&index, POINT{70, 44}), sheet::kBorderBeyond);
}

}  // namespace
