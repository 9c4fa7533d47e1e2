// The canvas's arithmetic: cells, rulers, sections, snapping, scrolling,
// fitting the record area, handles and the balloon's place.
#include <gtest/gtest.h>

#include "spreadsheet/designer/geometry.h"
#include "ui/constants.h"

namespace {

using namespace exsht;

// CellSizeFor keeps the base unit as the cell when the flag is FALSE. With TRUE it multiplies only
// the width by ten, so 7 x 15 becomes 70 x 15 and the height stays the base height.
TEST(Geometry, CellsFollowTheBaseUnitsAndTenAcrossForCellByCellForms) {
    EXPECT_EQ(UnpackSize(CellSizeFor(PackSize(8, 16), FALSE)), CSize(8, 16));
    EXPECT_EQ(UnpackSize(CellSizeFor(PackSize(8, 16), TRUE)), CSize(80, 16));
    EXPECT_EQ(UnpackSize(CellSizeFor(PackSize(7, 15), TRUE)), CSize(70, 15));
}

// RulerLabel numbers columns from 1 in letters without a zero digit, so 26 is Z, 27 is AA and 703
// is AAA. The labels end at 16384 (XFD), and any higher number gets an empty string.
TEST(Geometry, RulerLabelsAreColumnNamesAndGoOnPastZZ) {
    const struct {
        int n;
        const char* label;
    } cases[] = {{1, "A"},    {26, "Z"},    {27, "AA"},     {52, "AZ"}, {53, "BA"},
                 {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}, {16385, ""}};
    // The streamed number names the failing case, because the loop has no other trace.
    for (const auto& c : cases) EXPECT_EQ(RulerLabel(c.n), c.label) << c.n;
}

// With 12 as the second argument, multiples of ten get 8, other multiples of five get 6 and every
// other tick gets 3. So 15 and 25 give 6 and 20 gives 8.
TEST(Geometry, TicksAreLongEveryTenthAndMediumEveryFifth) {
    const struct {
        int n;
        int length;
    } cases[] = {{1, 3}, {4, 3}, {5, 6}, {9, 3}, {10, 8}, {15, 6}, {20, 8}, {25, 6}, {31, 3}};
    for (const auto& c : cases) EXPECT_EQ(TickLength(c.n, 12), c.length) << c.n;
}

// The 17 passed to both rulers comes off the far edge of the client area. So the column ruler ends
// at 400 - 17 = 383 and the row ruler at 300 - 17 = 283. The sheet area itself still reaches the
// full 400 x 300.
TEST(Geometry, ThePanesAreasFromTheBaseUnits) {
    const CRect client(0, 0, 400, 300);
    const CSize base(8, 16);
    EXPECT_EQ(SheetArea(client, base), CRect(16, 16, 400, 300));
    EXPECT_EQ(ColumnRulerRect(client, base, 17), CRect(16, 3, 383, 13));
    EXPECT_EQ(RowRulerRect(client, base, 17), CRect(3, 32, 13, 283));
}

// Each bar row is followed by its origin row, and each next bar starts after the previous
// section's rows. With header editing on and sizes 3, 4, 2: header bar 0, origin 1, detail bar
// 1+3=4, origin 5, sum bar 5+4=9, origin 10, grand bar 10+2=12, origin 13. With it off, the header
// fields are -1 and the detail bar is row 0, whatever the header size.
TEST(Geometry, SectionRowsInBothModes) {
    const struct {
        BOOL headerEdit;
        int header, record, sum;
        SectionRows rows;
    } cases[] = {
        // The empty form: R 1, S 2.
        {FALSE, 0, 1, 2, {-1, -1, 0, 1, 2, 3, 5, 6}},
        {FALSE, 3, 4, 2, {-1, -1, 0, 1, 5, 6, 8, 9}},
        {TRUE, 3, 4, 2, {0, 1, 4, 5, 9, 10, 12, 13}},
        {TRUE, 1, 1, 2, {0, 1, 2, 3, 4, 5, 7, 8}},
    };
    for (const auto& c : cases) {
        const SectionRows r = LayOutSections(c.headerEdit, c.header, c.record, c.sum);
        const int got[] = {r.headerBar, r.headerOrigin, r.detailBar, r.detailOrigin,
                           r.sumBar,    r.sumOrigin,    r.grandBar,  r.grandOrigin};
        const int want[] = {c.rows.headerBar,    c.rows.headerOrigin, c.rows.detailBar,
                            c.rows.detailOrigin, c.rows.sumBar,       c.rows.sumOrigin,
                            c.rows.grandBar,     c.rows.grandOrigin};
        // The field index in the message follows the order of the two arrays: header, detail, sum
        // and grand total, each as bar then origin.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(got[i], want[i]) << "mode " << c.headerEdit << " field " << i;
    }
}

// Without nearest, the point is truncated to the cell: (13, 25) gives (8, 16). With nearest, an
// exact half rounds down, so (4, 8) gives (0, 0) and (5, 9) gives (8, 16). The offset is added
// after snapping: (16, 32) + (80, 32) = (96, 64).
TEST(Geometry, SnappingTruncatesOrGoesToTheNearestLineThenScrolls) {
    const CSize cell(8, 16);
    const struct {
        CPoint client;
        BOOL nearest;
        CPoint offset;
        CPoint sheet;
    } cases[] = {
        {{12, 20}, FALSE, {0, 0}, {8, 16}},   {{12, 20}, TRUE, {0, 0}, {8, 16}},
        {{13, 25}, TRUE, {0, 0}, {16, 32}},   {{13, 25}, FALSE, {0, 0}, {8, 16}},
        {{4, 8}, TRUE, {0, 0}, {0, 0}},       {{5, 9}, TRUE, {0, 0}, {8, 16}},
        {{13, 25}, TRUE, {80, 32}, {96, 64}}, {{0, 0}, FALSE, {24, 48}, {24, 48}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SnapToGrid(c.client, cell, c.nearest, c.offset), c.sheet)
            << c.client.x << "," << c.client.y << " nearest " << c.nearest;
}

// With maximum 40 and 17 as the last argument, line codes move by 1 and page codes by 5, both
// clamped to 0..40. Both thumb codes take 17 whatever the position. SB_TOP and SB_BOTTOM go to the
// ends, and SB_ENDSCROLL keeps the position.
TEST(Geometry, ScrollCodesFromTheEndsAndNearThem) {
    const int m = 40;
    const struct {
        UINT code;
        int pos;
        int want;
    } cases[] = {
        {SB_LINEUP, 0, 0},           {SB_LINEUP, 3, 2},       {SB_LINEDOWN, m, m},
        {SB_LINEDOWN, m - 3, m - 2}, {SB_PAGEUP, 3, 0},       {SB_PAGEUP, 0, 0},
        {SB_PAGEUP, m, m - 5},       {SB_PAGEDOWN, m - 3, m}, {SB_PAGEDOWN, m, m},
        {SB_PAGEDOWN, 0, 5},         {SB_THUMBTRACK, 3, 17},  {SB_THUMBPOSITION, m, 17},
        {SB_TOP, m - 3, 0},          {SB_BOTTOM, 3, m},       {SB_ENDSCROLL, 3, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScrollTarget(c.code, c.pos, m, 17), c.want)
            << "code " << c.code << " at " << c.pos;
}

// A maximum is the total cell count minus the whole cells that fit in the area, with the other
// bar's 17 pixels taken off first when that bar is needed. For 100 x 6: 6 rows are 96 px, more
// than 100 - 17 = 83, so the vertical bar appears and 6 - 83/16 = 1. The columns then get 383 px,
// so 100 - 383/8 = 53.
TEST(Geometry, ScrollRangesLeaveRoomForTheOtherBar) {
    const CSize cell(8, 16);
    const struct {
        CSize totals;
        CSize area;
        int horz, vert;
    } cases[] = {
        // All fits: no bars.
        {{10, 5}, {100, 100}, 0, 0},
        // Too wide: the horizontal bar takes 17 pixels from the rows.
        {{100, 5}, {400, 100}, 50, 0},
        {{100, 6}, {400, 100}, 53, 1},
        // Too wide and then too tall: the vertical bar takes from the columns.
        {{100, 20}, {400, 100}, 53, 15},
        // Only too tall: the columns keep their room.
        {{10, 20}, {400, 100}, 0, 14},
    };
    for (const auto& c : cases) {
        const ScrollMaxima m = ComputeScrollMaxima(c.totals, c.area, cell, 17, 17);
        EXPECT_EQ(m.horz, c.horz) << c.totals.cx << "x" << c.totals.cy;
        EXPECT_EQ(m.vert, c.vert) << c.totals.cx << "x" << c.totals.cy;
    }
}

// The width becomes extent + 10 when that is wider than the area: 120 gives 130. A wider area
// shrinks to the larger of extent + 10 and 100: 20 in 130 gives 100. An area already narrower than
// 100 but roomy, such as 80 for extent 20, stays as it is. The height only grows, to the extent.
// The return value tells whether either dimension changed.
TEST(Geometry, FittingTheRecordAreaKeepsTenSpareColumnsAndNeverNarrowsBelow100) {
    const struct {
        CSize extent;
        CSize area;
        BOOL changed;
        CSize after;
    } cases[] = {
        {{120, 1}, {100, 1}, TRUE, {130, 1}},  {{20, 1}, {130, 1}, TRUE, {100, 1}},
        {{0, 0}, {130, 1}, TRUE, {100, 1}},    {{110, 1}, {130, 1}, TRUE, {120, 1}},
        {{115, 1}, {125, 1}, FALSE, {125, 1}}, {{20, 4}, {100, 2}, TRUE, {100, 4}},
        {{20, 1}, {100, 2}, FALSE, {100, 2}},  {{20, 1}, {80, 1}, FALSE, {80, 1}},
    };
    for (const auto& c : cases) {
        CSize area = c.area;
        EXPECT_EQ(FitArea(c.extent, area), c.changed) << c.extent.cx << " in " << c.area.cx;
        EXPECT_EQ(area, c.after) << c.extent.cx << " in " << c.area.cx;
    }
}

// The handles are 8 x 8 squares, three along the top and then three along the bottom. The middle
// ones are centred at (10 + 91) / 2 = 50, giving 46..54. The outer ones are flush with the
// rectangle's edges, such as 83..91 on the right.
TEST(Geometry, HandlesSitAtTheCornersAndMiddles) {
    const auto h = HandleRects(CRect(10, 20, 91, 52));
    const CRect want[] = {{10, 20, 18, 28}, {46, 20, 54, 28}, {83, 20, 91, 28},
                          {10, 44, 18, 52}, {46, 44, 54, 52}, {83, 44, 91, 52}};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(h[static_cast<std::size_t>(i)], want[i]) << i;
}

// The balloon's top is 25 below the avoided rectangle, here 30 + 25 = 55, and it keeps the text
// height, reaching 71. When clear, it starts 20 right of the point: 100 gives 120..180. At 390 it
// would end at 410, so it is pulled left to end at the limit 400. The loop also checks these rules
// for every case.
TEST(Geometry, TheBalloonStaysInsideAndBelowWhatItAvoids) {
    const CSize text(60, 16);
    const struct {
        CRect avoid;
        CPoint at;
        int right;
        CRect want;
    } cases[] = {
        // Clear of the rectangle: below it and shifted.
        {{0, 0, 40, 30}, {100, 10}, 400, {120, 55, 180, 71}},
        // Over the rectangle's right part: moved right by the overlap.
        {{0, 0, 120, 30}, {100, 10}, 400, {140, 55, 200, 71}},
        // Over its left part: moved left by the overlap.
        {{100, 0, 300, 30}, {80, 10}, 400, {60, 55, 120, 71}},
        // Left of the parent: kept at 0.
        {{100, 0, 300, 30}, {-30, 10}, 400, {20, 55, 80, 71}},
        // At the right border: pulled inside.
        {{0, 0, 40, 30}, {390, 10}, 400, {340, 55, 400, 71}},
    };
    for (const auto& c : cases) {
        const CRect r = PlaceBalloon(text, c.avoid, c.at, c.right);
        EXPECT_EQ(r, c.want) << c.at.x;
        EXPECT_LE(r.right, c.right);
        EXPECT_GE(r.top, c.avoid.bottom + 25);
        EXPECT_TRUE((r & c.avoid).IsRectEmpty());
    }
}

}  // namespace
