// The window's geometry alone: the rectangles of each arrangement, the hit
// tests of bars and tabs, and how seeding, sizing and drops move the areas.
#include "designer/window/layout.h"

#include <gtest/gtest.h>

namespace designer::window {
namespace {

std::string Text(const CRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// Y, the scroll bar height, is 17.
TEST(WindowLayout, RectanglesOfEachArrangement) {
    struct Case {
        SHORT viewStyle;
        bool hideTree;
        const char *tree, *vbar, *left, *right, *table, *hbar, *setting, *infoTabs, *infoPane;
    } cases[] = {
        {0, false, "0,0,200,600", "200,0,205,600", "0,583,100,600", "100,583,200,600",
         "205,0,800,400", "205,400,800,405", "205,405,800,600", "205,0,810,18", "205,18,800,400"},
        // View style 0 keeps its tree area with the tree hidden: the command
        // tree stands there.
        {0, true, "0,0,200,600", "200,0,205,600", "0,583,100,600", "100,583,200,600",
         "205,0,800,400", "205,400,800,405", "205,405,800,600", "205,0,810,18", "205,18,800,400"},
        {1, false, "0,0,200,600", "200,0,205,600", "0,583,100,600", "100,583,200,600",
         "205,0,800,400", "205,400,800,405", "205,405,800,600", "205,0,810,18", "205,18,800,400"},
        {1, true, "0,0,0,0", "0,0,0,0", "0,0,0,0", "0,0,0,0", "0,0,800,400", "0,400,800,405",
         "0,405,800,600", "0,0,810,18", "0,18,800,400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.viewStyle) + (c.hideTree ? " hidden" : ""));
        const Layout l = ComputeLayout({CSize(800, 600), 200, 400, c.hideTree, c.viewStyle});
        EXPECT_EQ(l.treeShown, !(c.hideTree && c.viewStyle == 1));
        EXPECT_EQ(Text(l.tree), c.tree);
        EXPECT_EQ(Text(l.verticalBar), c.vbar);
        EXPECT_EQ(Text(l.leftTab), c.left);
        EXPECT_EQ(Text(l.rightTab), c.right);
        EXPECT_EQ(Text(l.table), c.table);
        EXPECT_EQ(Text(l.horizontalBar), c.hbar);
        EXPECT_EQ(Text(l.setting), c.setting);
        EXPECT_EQ(Text(l.infoTabs), c.infoTabs);
        EXPECT_EQ(Text(l.infoPane), c.infoPane);
    }
    // An odd tree width splits its tabs by integer division.
    const Layout odd = ComputeLayout({CSize(800, 600), 201, 400, false, 1});
    EXPECT_EQ(Text(odd.leftTab), "0,583,100,600");
    EXPECT_EQ(Text(odd.rightTab), "100,583,201,600");
    EXPECT_EQ(Text(odd.treePane), "0,0,201,583");
}

TEST(WindowLayout, HitTests) {
    const Layout shown = ComputeLayout({CSize(800, 600), 200, 400, false, 1});
    const Layout hidden = ComputeLayout({CSize(800, 600), 200, 400, true, 1});
    struct Case {
        CPoint p;
        Hit shown, hidden;
    } cases[] = {
        {{202, 100}, Hit::VerticalBar, Hit::None},
        {{500, 402}, Hit::HorizontalBar, Hit::HorizontalBar},
        {{2, 402}, Hit::None, Hit::HorizontalBar},
        {{10, 590}, Hit::LeftTab, Hit::None},
        {{150, 590}, Hit::RightTab, Hit::None},
        {{100, 100}, Hit::None, Hit::None},
        {{500, 500}, Hit::None, Hit::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.p.x) + "," + std::to_string(c.p.y));
        EXPECT_EQ(HitTest(shown, c.p), c.shown);
        EXPECT_EQ(HitTest(hidden, c.p), c.hidden);
    }
}

TEST(WindowLayout, SeedingSizingAndDrops) {
    // Seeded at zero size, the first real size chooses the tree width and
    // the table height.
    PaneAreas zero;
    SeedAreas(zero, CSize(0, 0), false);
    SizeAreas(zero, CSize(1000, 600));
    EXPECT_EQ(zero.treeWidth, 250);
    EXPECT_EQ(TableHeight(zero), 360);
    EXPECT_EQ(zero.tableHeights[1], 360);
    EXPECT_EQ(Text(zero.tree), "0,0,250,600");
    EXPECT_EQ(Text(zero.table), "255,0,1000,360");
    EXPECT_EQ(Text(zero.setting), "255,365,1000,600");

    // Seeded at full size the rectangles follow the size; the tree width
    // and table height keep their defaults.
    PaneAreas full;
    SeedAreas(full, CSize(1000, 600), false);
    SizeAreas(full, CSize(1000, 600));
    EXPECT_EQ(full.treeWidth, 200);
    EXPECT_EQ(TableHeight(full), 400);
    EXPECT_EQ(Text(full.tree), "0,0,333,600");
    EXPECT_EQ(Text(full.table), "338,0,1000,300");
    EXPECT_EQ(Text(full.setting), "338,305,1000,600");

    // With the tree hidden the seeded areas start at the bar's width.
    PaneAreas hidden;
    SeedAreas(hidden, CSize(1000, 600), true);
    EXPECT_EQ(Text(hidden.table), "5,0,1000,300");

    // Shrunk below the setting area's top: the top moves to the height and
    // the table's bottom 5 pixels above it; a zero height moves nothing.
    SizeAreas(full, CSize(900, 250));
    EXPECT_EQ(Text(full.table), "338,0,900,245");
    EXPECT_EQ(Text(full.setting), "338,250,900,250");
    SizeAreas(full, CSize(900, 0));
    EXPECT_EQ(full.setting.top, 250);

    // Drops clamp to the client: below 0 gives 0, beyond the size the size
    // less the bar; the maximised height is the one that moves.
    struct Drop {
        bool horizontal;
        CPoint p;
        int expected;
    } drops[] = {{false, {-20, 0}, 0},  {false, {1200, 0}, 995}, {false, {998, 0}, 998},
                 {true, {0, -1}, 0},    {true, {0, 700}, 595},   {true, {0, 597}, 597},
                 {true, {0, 420}, 420}, {false, {300, 0}, 300}};
    for (const Drop& d : drops) {
        PaneAreas a;
        a.sizeSelector = 1;
        SplitAreas(a, d.horizontal, d.p, CSize(1000, 600));
        if (d.horizontal) {
            EXPECT_EQ(a.tableHeights[1], d.expected);
            EXPECT_EQ(a.tableHeights[0], 400);
            EXPECT_EQ(a.table.bottom, d.expected);
            EXPECT_EQ(a.setting.top, d.expected + kBarWidth);
        } else {
            EXPECT_EQ(a.treeWidth, d.expected);
            EXPECT_EQ(a.tree.right, d.expected);
            EXPECT_EQ(a.table.left, d.expected + kBarWidth);
            EXPECT_EQ(a.setting.left, d.expected + kBarWidth);
        }
    }
    EXPECT_EQ(PackSize(CRect(338, 0, 1000, 300)), (662 << 16) | 300);
}

}  // namespace
}  // namespace designer::window
