/*
 * Tests one-axis scrolling over cell sizes, caret steps past hidden cells and Enter-direction
 * steps on a grid. Each scroll test builds an Axis whose CSsScroll and CSsCellSize refer to each
 * other, so page and line results come from the sizes against the extent. CSsMoveCaret reads both
 * to move a coordinate and report a needed scroll, and CSsDirection moves a Grid selection's
 * caret.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gridfixture.h"
#include "sheet/scroll.h"

namespace {

// The two objects hold pointers to each other; both counts are set before any SetSize, a zero size
// hides a cell, and the extent comes last.
struct Axis {
    CSsScroll scroll{&sizes};
    CSsCellSize sizes{&scroll};
    Axis(const std::vector<int>& s, int extent) {
        scroll.SetCount(static_cast<int>(s.size()));
        sizes.SetCount(static_cast<int>(s.size()));
        for (int i = 0; i < static_cast<int>(s.size()); ++i) sizes.SetSize(i, s[i]);
        scroll.SetExtent(extent, 0);
    }
};

// Ten 20-pixel rows in 95 pixels: four whole rows take 80, so the page count 4 counts whole cells
// while the visible count 5 includes the cut fifth, whose relation is still 1. A page down adds 4
// to first; the bottom first is 10 - 4 = 6.
TEST(Scroll, PagesOfTwentyPixelRows) {
    Axis a(std::vector<int>(10, 20), 95);
    EXPECT_EQ(a.scroll.GetPageCount(), 4);
    EXPECT_EQ(a.scroll.GetVisibleCount(), 5);
    EXPECT_EQ(a.scroll.GetNextPageCount(), 4);
    EXPECT_EQ(a.scroll.GetPrevPageCount(), 0);
    EXPECT_EQ(a.scroll.GetLastPageCount(), 4);
    EXPECT_EQ(a.scroll.GetRelation(3), 0);
    EXPECT_EQ(a.scroll.GetRelation(4), 1);
    EXPECT_TRUE(a.scroll.IsShown(4));
    EXPECT_FALSE(a.scroll.IsShown(5));

    a.scroll.ScrollPageDown();
    EXPECT_EQ(a.scroll.GetFirst(), 4);
    EXPECT_EQ(a.scroll.GetRelation(3), -1);
    EXPECT_EQ(a.scroll.GetPrevPageCount(), 4);
    a.scroll.ScrollBottom();
    EXPECT_EQ(a.scroll.GetFirst(), 6);
    EXPECT_EQ(a.scroll.GetScrollPos(), 6);
    EXPECT_EQ(a.scroll.GetScrollRange(), 10);
}

// Leading hidden cells count toward the page though they take no pixels.
TEST(Scroll, HiddenCellsBeforeTheFirstBelongToThePage) {
    Axis a({0, 0, 20, 20, 20, 20, 20, 20}, 50);
    a.scroll.SetFirst(2);
    EXPECT_EQ(a.scroll.GetPageCount(), 4);  // 2 and 3 fit, 0 and 1 take no room
    a.scroll.ScrollLineUp();
    EXPECT_EQ(a.scroll.GetFirst(), 0);  // no shown cell before: down to the frozen count
}

// Cells 1 and 2 are hidden: a line down from 1 passes them and shown cell 3 to land on 4, and a
// line up from 3 passes both to 0.
TEST(Scroll, LineStepsPassHiddenCells) {
    Axis a({20, 0, 0, 20, 20, 20, 20, 20, 20}, 50);
    a.scroll.SetFirst(1);
    a.scroll.ScrollLineDown();  // the hidden run at first goes with the next shown cell
    EXPECT_EQ(a.scroll.GetFirst(), 4);
    a.scroll.ScrollLineUp();
    EXPECT_EQ(a.scroll.GetFirst(), 3);
    a.scroll.ScrollLineUp();
    EXPECT_EQ(a.scroll.GetFirst(), 0);
    a.scroll.ScrollBottom();
    const int bottom = a.scroll.GetFirst();
    a.scroll.ScrollLineDown();
    EXPECT_EQ(a.scroll.GetFirst(), bottom);
}

// The frozen count is clamped to 0..count (9 gives 5), first never drops below it, and shrinking
// the count lowers it; an empty axis answers 0 throughout.
TEST(Scroll, FrozenCountStaysWithinTheCells) {
    Axis a(std::vector<int>(5, 20), 100);
    a.scroll.SetFrozenCount(9);
    EXPECT_EQ(a.scroll.GetFrozenCount(), 5);
    EXPECT_EQ(a.scroll.GetFirst(), 5);
    a.scroll.SetFrozenCount(-2);
    EXPECT_EQ(a.scroll.GetFrozenCount(), 0);
    a.scroll.SetFrozenCount(3);
    a.scroll.SetFirst(1);
    EXPECT_EQ(a.scroll.GetFirst(), 3);
    a.scroll.SetCount(2);
    EXPECT_EQ(a.scroll.GetFrozenCount(), 2);

    Axis none({}, 100);
    none.scroll.ScrollBottom();
    EXPECT_EQ(none.scroll.GetFirst(), 0);
    EXPECT_EQ(none.scroll.GetVisibleCount(), 0);
    EXPECT_EQ(none.scroll.GetScrollRange(), 0);
}

// Three rows fit in 60 pixels, so FitToEnd moves first from 9 to 10 - 3 = 7.
TEST(Scroll, FitToEndPullsTheFirstBack) {
    Axis a(std::vector<int>(10, 20), 60);
    a.scroll.SetFirst(9);
    a.scroll.FitToEnd();
    EXPECT_EQ(a.scroll.GetFirst(), 7);
    EXPECT_EQ(a.scroll.GetVisibleCount(), 3);
}

enum Rule { First, Last, Prev, Next, PagePrev, PageNext };

// Each case uses a fresh axis at its first cell and checks the coordinate written back and the
// flag, TRUE when the view must scroll. From first 0 the page is cells 0 to 3, so next from 3
// scrolls; hidden 8 and 9 make 7 the last reachable cell.
TEST(MoveCaret, Rules) {
    // Page of 3 (extent 60); 1, 8 and 9 hidden.
    struct Case {
        const char* what;
        int first;
        Rule rule;
        int from, to;
        BOOL scroll;
    } cases[] = {
        {"next skips a hidden cell", 0, Next, 0, 2, FALSE},
        {"next beyond the page", 0, Next, 3, 4, TRUE},
        {"next with only hidden cells after", 0, Next, 7, 7, FALSE},
        {"next at the last cell", 0, Next, 9, 9, FALSE},
        {"prev skips a hidden cell", 0, Prev, 2, 0, FALSE},
        {"prev before the page", 4, Prev, 4, 3, TRUE},
        {"prev at 0", 0, Prev, 0, 0, FALSE},
        {"first", 4, First, 5, 0, TRUE},
        {"first already there", 0, First, 0, 0, FALSE},
        {"last is the last shown one", 0, Last, 2, 7, TRUE},
        {"page next", 0, PageNext, 2, 6, TRUE},
        {"page next on the last page", 7, PageNext, 7, 7, FALSE},
        {"page prev from the top page", 0, PagePrev, 3, 0, FALSE},
        {"page prev", 5, PagePrev, 7, 2, TRUE},
    };
    for (const Case& c : cases) {
        Axis a({20, 0, 20, 20, 20, 20, 20, 20, 0, 0}, 60);
        a.scroll.SetFirst(c.first);
        const CSsMoveCaret move(&a.scroll, &a.sizes);
        int v = c.from;
        BOOL scroll = FALSE;
        switch (c.rule) {
            case First:
                scroll = move.MoveFirst(v);
                break;
            case Last:
                scroll = move.MoveLast(v);
                break;
            case Prev:
                scroll = move.MovePrev(v);
                break;
            case Next:
                scroll = move.MoveNext(v);
                break;
            case PagePrev:
                scroll = move.MovePagePrev(v);
                break;
            case PageNext:
                scroll = move.MovePageNext(v);
                break;
        }
        EXPECT_EQ(v, c.to) << c.what;
        EXPECT_EQ(scroll, c.scroll) << c.what;
    }
}

TEST(MoveCaret, NoCellsLeaveTheCoordinate) {
    Axis a({}, 60);
    const CSsMoveCaret move(&a.scroll, &a.sizes);
    // Called through member pointers on a const object, so all six moves are const members.
    for (auto rule :
         {&CSsMoveCaret::MoveFirst, &CSsMoveCaret::MoveLast, &CSsMoveCaret::MovePrev,
          &CSsMoveCaret::MoveNext, &CSsMoveCaret::MovePagePrev, &CSsMoveCaret::MovePageNext}) {
        int v = 0;
        EXPECT_FALSE((move.*rule)(v));
        EXPECT_EQ(v, 0);
    }
}

using sheettest::Grid;

// Positions are (column, row): Grid(3, 4) has three columns and four rows. Each step collapses the
// selection to the caret's single cell; reversing turns down into up, and type 9 moves only when
// reversed, then left.
TEST(Direction, StepsOfASingleCell) {
    struct Case {
        const char* what;
        int type;
        BOOL reverse;
        CSsPos from, to;
    } cases[] = {
        {"down on the last row goes to the next column's top",
         CSsDirection::kDown,
         FALSE,
         {0, 3},
         {1, 0}},
        {"down on the last cell stays", CSsDirection::kDown, FALSE, {2, 3}, {2, 3}},
        {"shift+enter goes up", CSsDirection::kDown, TRUE, {1, 2}, {1, 1}},
        {"up on the top row goes to the previous column's bottom",
         CSsDirection::kUp,
         FALSE,
         {1, 0},
         {0, 3}},
        {"right on the last column goes to the next row",
         CSsDirection::kRight,
         FALSE,
         {2, 1},
         {0, 2}},
        {"left on the first column goes to the previous row",
         CSsDirection::kLeft,
         FALSE,
         {0, 2},
         {2, 1}},
        {"no step", CSsDirection::kNone, TRUE, {1, 1}, {1, 1}},
        {"an unknown type reversed steps left", 9, TRUE, {1, 1}, {0, 1}},
        {"an unknown type makes no step", 9, FALSE, {1, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        Grid g(3, 4);
        g.sel.Select(c.from, TRUE, FALSE, 0);
        g.direction.SetType(c.type);
        EXPECT_TRUE(g.direction.Move(g.sel, c.reverse));
        EXPECT_EQ(g.sel.GetCaret(), c.to) << c.what;
        EXPECT_TRUE(g.sel.IsSingleCell()) << c.what;
        EXPECT_EQ(g.sel.GetActive().GetAnchor(), c.to) << c.what;
    }
}

// With columns 1 and 2 zero-wide there is no shown column to wrap into.
TEST(Direction, DownOnTheLastRowBeforeOnlyHiddenColumnsStays) {
    Grid g(3, 4);
    g.colSizes.SetSize(1, 0);
    g.colSizes.SetSize(2, 0);
    g.sel.Select({0, 3}, TRUE, FALSE, 0);
    g.direction.Move(g.sel, FALSE);
    EXPECT_EQ(g.sel.GetCaret(), CSsPos(0, 3));
}

// The caret wraps inside the 3 by 2 rectangle instead of collapsing it.
TEST(Direction, WrapsInsideARectangle) {
    Grid g(5, 5);
    g.sel.Select({1, 1}, TRUE, FALSE, 0);
    g.sel.SetEnd({3, 2});  // 3 x 2 cells
    g.sel.SetCaret({3, 2});
    g.direction.Move(g.sel, FALSE);
    EXPECT_EQ(g.sel.GetCaret(), CSsPos(1, 1));
    EXPECT_EQ(g.sel.GetActive().GetEnd(), CSsPos(3, 2));  // the rectangle stays
    g.direction.Move(g.sel, TRUE);                        // up from the top-left corner
    EXPECT_EQ(g.sel.GetCaret(), CSsPos(3, 2));

    g.direction.SetType(CSsDirection::kRight);
    g.direction.Move(g.sel, FALSE);  // right from the bottom-right corner
    EXPECT_EQ(g.sel.GetCaret(), CSsPos(1, 1));
    g.sel.SetCaret({3, 1});
    g.direction.Move(g.sel, FALSE);  // right edge of the first row: next row
    EXPECT_EQ(g.sel.GetCaret(), CSsPos(1, 2));
}

// The step from (2, 2) adds a third rectangle and keeps (0, 0).
TEST(Direction, KeepsOtherRectanglesWhenSeveralAreSelected) {
    Grid g(4, 4);
    g.sel.Select({0, 0}, TRUE, FALSE, 0);
    g.sel.Select({2, 2}, TRUE, TRUE, 0);
    g.direction.Move(g.sel, FALSE);
    EXPECT_EQ(g.sel.GetList().GetCount(), 3);
    EXPECT_EQ(g.sel.GetCaret(), CSsPos(2, 3));
    EXPECT_TRUE(g.sel.Contains(0, 0));
}

}  // namespace
