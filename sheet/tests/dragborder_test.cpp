#include <gtest/gtest.h>

#include <vector>

#include "gridfixture.h"
#include "sheet/dragborder.h"

namespace {

using sheettest::Grid;

std::vector<int> Widths(const Grid& g) {
    std::vector<int> w;
    for (int i = 0; i < g.colSizes.GetCount(); ++i) w.push_back(g.colSizes.GetSize(i));
    return w;
}

// A column border drag as the grid starts it.
CSsDragBorder ColumnDrag(Grid& g, int press, int index) {
    return CSsDragBorder(press, index, g.colBand.GetOrigin().x, g.rowGuideWidth, g.client.cx,
                         &g.colScroll, &g.colBand, &g.colSizes, 0);
}

TEST(DragBorder, Drops) {
    // Five columns of 80 from x = 64, column 1 frozen count, first shown 2:
    // frozen 0 (64..144), then 2 (144..224), 3 (224..304), 4 (304..384).
    struct Case {
        const char* what;
        int index, press, drop;
        int changed;
        std::vector<int> widths;
    } cases[] = {
        {"30 to the right", 3, 304, 334, 3, {80, 80, 80, 110, 80}},
        {"not moved", 3, 302, 302, 3, {80, 80, 80, 80, 80}},
        {"into the middle of the column before", 3, 304, 184, 2, {80, 80, 40, 0, 80}},
        {"left of the first shown column", 4, 384, 100, 2, {80, 80, 0, 0, 0}},
        {"beyond the client width", 3, 304, 400, 2, {80, 80, 80, 80, 80}},
        {"off the left end", 3, 304, -5, 2, {80, 80, 80, 80, 80}},
        {"a frozen column wider", 0, 144, 150, 0, {86, 80, 80, 80, 80}},
        {"a frozen column pulled back to the origin", 0, 144, 64, 0, {0, 80, 80, 80, 80}},
    };
    for (const Case& c : cases) {
        Grid g(5, 3);
        g.client.cx = 390;
        g.SetFrozen(1);
        g.colScroll.SetFirst(2);
        g.Recalc();
        CSsDragBorder drag = ColumnDrag(g, c.press, c.index);
        drag.Track((c.press + c.drop) / 2);
        EXPECT_EQ(drag.Apply(c.drop), c.changed) << c.what;
        EXPECT_EQ(Widths(g), c.widths) << c.what;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(g.colSizes.GetTrackSize(i), g.colSizes.GetSize(i)) << c.what;
        }
    }
}

TEST(DragBorder, TrackingChangesOnlyTheTrackingSizes) {
    Grid g(4, 3);
    CSsDragBorder drag = ColumnDrag(g, 224, 1);  // column 1 ends at 224
    drag.Track(184);                             // column 1 narrower
    EXPECT_EQ(drag.GetLastPos(), 184);
    EXPECT_EQ(g.colSizes.GetTrackSize(1), 40);
    EXPECT_EQ(g.colSizes.GetSize(1), 80);
    drag.Track(104);  // into column 0: it ends there, column 1 collapses
    EXPECT_EQ(g.colSizes.GetTrackSize(0), 40);
    EXPECT_EQ(g.colSizes.GetTrackSize(1), 0);
    // The band and the cells show the tracking sizes.
    EXPECT_EQ(g.area.GetCellRect({2, 0}).left, 104);
    drag.Track(260);  // forward again: column 0 is restored
    EXPECT_EQ(g.colSizes.GetTrackSize(0), 80);
    EXPECT_EQ(g.colSizes.GetTrackSize(1), 116);
    // Dropping elsewhere commits what a track there shows.
    EXPECT_EQ(drag.Apply(104), 0);
    EXPECT_EQ(Widths(g), (std::vector<int>{40, 0, 80, 80}));
}

TEST(DragBorder, GrabOffsetAndHiddenColumns) {
    Grid g(4, 3);
    g.colSizes.SetSize(1, 0);
    // Column 2 ends at 224 (0: 64..144, 1 hidden, 2: 144..224); the press is
    // 2 pixels right of the border.
    CSsDragBorder drag = ColumnDrag(g, 226, 2);
    EXPECT_EQ(drag.Apply(236), 2);
    EXPECT_EQ(g.colSizes.GetSize(2), 90);
    EXPECT_EQ(g.colSizes.GetSize(1), 0);

    CSsDragBorder back = ColumnDrag(g, 234, 2);
    EXPECT_EQ(back.Apply(100), 0);  // into column 0: 1 stays hidden, 2 is hidden
    EXPECT_EQ(Widths(g), (std::vector<int>{36, 0, 0, 80}));
}

TEST(DragBorder, RecordBorders) {
    Grid g(2, 10);
    // Record 2 ends at 24 + 60; a record drag has the band's origin as its low
    // limit.
    CSsDragBorder drag(84, 2, g.rowBand.GetOrigin().y, g.rowBand.GetOrigin().y, g.client.cy,
                       &g.rowScroll, &g.rowBand, &g.rowSizes, 0);
    EXPECT_EQ(drag.Apply(94), 2);
    EXPECT_EQ(g.rowSizes.GetSize(2), 30);
    CSsDragBorder capped(94, 2, g.rowBand.GetOrigin().y, g.rowBand.GetOrigin().y, g.client.cy,
                         &g.rowScroll, &g.rowBand, &g.rowSizes, 25);
    EXPECT_EQ(capped.Apply(140), 2);
    EXPECT_EQ(g.rowSizes.GetSize(2), 25);
}

}  // namespace
