/*
 * Tests cell positions, selection rectangles and a Grid's multi-rectangle selection: corner
 * normalising, how Select combines with earlier rectangles and the caret, sorted and deep copies,
 * the pixels of a selection's shown part, hit tests, caret moves and the header selection list.
 * The pixel cases imply 80-pixel columns from x 64 and 20-pixel rows from y 24.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "gridfixture.h"

namespace {

using sheettest::Grid;

// For crossing positions both < and > hold each way, so these operators give no order to sort by.
TEST(Pos, LessAndGreaterAreNotAnOrder) {
    const CSsPos a(3, 1), b(1, 5);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b < a);
    EXPECT_TRUE(a > b);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(CSsPos(1, 1) <= CSsPos(1, 2));
    EXPECT_FALSE(CSsPos(1, 1) > CSsPos(1, 2));
}

// Corners come out ordered while the anchor stays where the drag began; the size counts cells
// inclusively (5 - 2 + 1 = 4 by 9 - 3 + 1 = 7), and equality ignores which corner is the anchor.
TEST(Sel, CornersAreNormalisedButKept) {
    CSsSel dragged;
    dragged.Set({5, 9});
    dragged.SetEnd({2, 3});
    EXPECT_EQ(dragged.GetTopLeft(), CSsPos(2, 3));
    EXPECT_EQ(dragged.GetBottomRight(), CSsPos(5, 9));
    EXPECT_EQ(dragged.GetSize(), CSize(4, 7));
    EXPECT_EQ(dragged.GetAnchor(), CSsPos(5, 9));
    CSsSel other;
    other.Set({2, 3});
    other.SetEnd({5, 9});
    EXPECT_TRUE(dragged == other);
    EXPECT_TRUE(dragged.Contains({2, 9}));
    EXPECT_FALSE(dragged.Contains({6, 4}));
    EXPECT_FALSE(dragged.IsSingleCell());
}

// From five single-cell rectangles with the caret on (1, 1), selecting (7, 7) always sets kColumns
// and makes (7, 7) the active single cell; the flags decide whether the caret follows and earlier
// rectangles stay.
TEST(Selection, SelectCombinations) {
    struct Case {
        BOOL moveCaret, add;
        int rects;
        CSsPos caret;
        int active;
    } cases[] = {
        {TRUE, FALSE, 1, {7, 7}, 0},   // a new single selection
        {FALSE, FALSE, 1, {1, 1}, 0},  // one rectangle, the caret stays outside it
        {TRUE, TRUE, 6, {7, 7}, 5},    // one more, with the caret
        {FALSE, TRUE, 5, {1, 1}, 4},   // the last one reset to the cell
    };
    for (const Case& c : cases) {
        Grid g(10, 10);
        g.sel.Select({1, 1}, TRUE, FALSE, 0);
        for (int i = 2; i <= 5; ++i) g.sel.Select({i, i}, TRUE, TRUE, 0);
        g.sel.SetCaret({1, 1});
        g.sel.Select({7, 7}, c.moveCaret, c.add, CSsSelection::kColumns);
        EXPECT_EQ(g.sel.GetList().GetCount(), c.rects);
        EXPECT_EQ(g.sel.GetCaret(), c.caret);
        EXPECT_EQ(g.sel.GetActiveIndex(), c.active);
        EXPECT_EQ(g.sel.GetKind(), CSsSelection::kColumns);
        EXPECT_TRUE(g.sel.GetActive().IsSingleCell());
        EXPECT_EQ(g.sel.GetActive().GetAnchor(), CSsPos(7, 7));
    }
}

// Top-left corners as (column, row) of a sorted copy held in an owning list.
std::vector<std::pair<int, int>> SortedCorners(const CSsSelection& sel) {
    CAutoPtrList<CSsSel> out;
    sel.GetSortedCopy(out);
    std::vector<std::pair<int, int>> corners;
    for (const CSsSel* s : out)
        corners.emplace_back(s->GetTopLeft().GetCol(), s->GetTopLeft().GetRow());
    return corners;
}

// The copy orders rows largest first, then columns largest first, and leaves the selection's own
// count unchanged.
TEST(Selection, SortedCopyPutsTheLowestRowsFirst) {
    using Corners = std::vector<std::pair<int, int>>;
    struct Case {
        Corners made, sorted;
    } cases[] = {
        {{{0, 2}, {0, 7}, {0, 4}}, {{0, 7}, {0, 4}, {0, 2}}},
        // Crossing corners: row 5 before row 1, whatever the columns say.
        {{{3, 1}, {1, 5}}, {{1, 5}, {3, 1}}},
        {{{1, 5}, {3, 1}}, {{1, 5}, {3, 1}}},
        {{{2, 4}, {6, 4}, {0, 9}}, {{0, 9}, {6, 4}, {2, 4}}},
    };
    for (const Case& c : cases) {
        Grid g(10, 10);
        g.sel.Select({c.made[0].first, c.made[0].second}, TRUE, FALSE, 0);
        for (std::size_t i = 1; i < c.made.size(); ++i) {
            g.sel.Select({c.made[i].first, c.made[i].second}, TRUE, TRUE, 0);
        }
        EXPECT_EQ(SortedCorners(g.sel), c.sorted);
        EXPECT_EQ(g.sel.GetList().GetCount(), static_cast<int>(c.made.size()));
    }
}

// The copy keeps its own rectangles: moving the original's end leaves the copy's at (6, 2).
TEST(Selection, CopiesAreDeepAndCompareEqual) {
    Grid g(10, 10);
    g.sel.Select({1, 1}, TRUE, FALSE, 0);
    g.sel.Select({4, 4}, TRUE, TRUE, 0);
    g.sel.SetEnd({6, 2});
    CSsSelection copy(g.sel);
    EXPECT_TRUE(copy == g.sel);
    g.sel.SetEnd({6, 3});
    EXPECT_FALSE(copy == g.sel);
    EXPECT_EQ(copy.GetActive().GetEnd(), CSsPos(6, 2));
    copy = g.sel;
    EXPECT_TRUE(copy == g.sel);
}

// Cell (1, 1) spans x 144 to 224, y 44 to 64. The area ends at x 300 and y 150, yet the last case
// reaches 304 and 164: partly shown cells are covered whole, cells past them dropped.
TEST(Selection, VisibleRectangles) {
    Grid g(10, 20);  // 236 x 126 pixels of cells: columns 0..2, rows 0..6 shown
    struct Case {
        const char* what;
        CSsPos from, to;
        BOOL visible;
        CRect rect;
    } cases[] = {
        {"one cell", {1, 1}, {1, 1}, TRUE, {144, 44, 224, 64}},
        {"below the last shown row", {0, 8}, {2, 9}, FALSE, {}},
        {"right of the last shown column", {4, 0}, {5, 1}, FALSE, {}},
        {"a column of four cells", {0, 0}, {0, 3}, TRUE, {64, 24, 144, 104}},
        {"beyond both ends", {1, 2}, {9, 19}, TRUE, {144, 64, 304, 164}},
    };
    g.rowScroll.SetFirst(0);
    for (const Case& c : cases) {
        CSsSel s;
        s.Set(c.from);
        s.SetEnd(c.to);
        CRect r;
        EXPECT_EQ(s.GetVisibleRect(r, &g.area), c.visible) << c.what;
        if (c.visible) {
            EXPECT_EQ(r, c.rect) << c.what;
        }
    }
    g.rowScroll.SetFirst(2);
    CSsSel s;
    s.Set({0, 0});
    s.SetEnd({0, 3});
    CRect r;
    ASSERT_TRUE(s.GetVisibleRect(r, &g.area));
    EXPECT_EQ(r, CRect(64, 24, 144, 64));  // rows 2 and 3
}

// Zero-wide column 0 puts column 1 at x 64, so columns 1 and 2 span 160 pixels.
TEST(Selection, VisibleRectangleStartingAtAHiddenColumnCoversTheRest) {
    Grid g(10, 5);
    g.colSizes.SetSize(0, 0);
    g.Recalc();
    CSsSel s;
    s.Set({0, 0});
    s.SetEnd({2, 0});
    CRect r;
    ASSERT_TRUE(s.GetVisibleRect(r, &g.area));
    EXPECT_EQ(r, CRect(64, 24, 224, 44));
    s.Set({0, 0});  // only the hidden cell
    EXPECT_FALSE(s.GetVisibleRect(r, &g.area));
}

// (150, 50) lies in cell (1, 1); (70, 50) in unselected cell (0, 1).
TEST(Selection, HitTestAndContains) {
    Grid g(10, 10);
    g.sel.Select({1, 1}, TRUE, FALSE, 0);
    g.sel.SetEnd({2, 2});
    g.sel.Select({0, 5}, TRUE, TRUE, 0);
    EXPECT_TRUE(g.sel.Contains(2, 1));
    EXPECT_TRUE(g.sel.Contains(0, 5));
    EXPECT_FALSE(g.sel.Contains(0, 1));
    EXPECT_TRUE(g.sel.HitTest(150, 50));
    EXPECT_FALSE(g.sel.HitTest(70, 50));
    CAutoPtrArray<CRect> rects;
    g.sel.GetVisibleRects(rects);
    EXPECT_EQ(rects.GetSize(), 2);
    EXPECT_TRUE(g.sel.IsMulti());
    EXPECT_FALSE(g.sel.IsSingleCell());
}

// Extending moves only the active end; a plain move sets the caret and replaces the active
// rectangle with that cell rather than adding one.
TEST(Selection, CaretMoves) {
    Grid g(5, 5);
    g.sel.Select({1, 4}, TRUE, FALSE, 0);
    // Extending down from the last row: the end stays, no scroll.
    EXPECT_FALSE(g.sel.MoveNextRow(&g.rowScroll, &g.rowSizes, TRUE));
    EXPECT_EQ(g.sel.GetActive().GetEnd(), CSsPos(1, 4));

    g.sel.MovePrevRow(&g.rowScroll, &g.rowSizes, TRUE);
    g.sel.MoveNextCol(&g.colScroll, &g.colSizes, TRUE);
    EXPECT_EQ(g.sel.GetActive().GetAnchor(), CSsPos(1, 4));
    EXPECT_EQ(g.sel.GetActive().GetEnd(), CSsPos(2, 3));
    EXPECT_EQ(g.sel.GetCaret(), CSsPos(1, 4));

    g.sel.Select({4, 0}, TRUE, TRUE, 0);
    g.sel.MoveFirstCol(&g.colScroll, &g.colSizes, FALSE);
    EXPECT_EQ(g.sel.GetCaret(), CSsPos(0, 0));
    EXPECT_TRUE(g.sel.GetActive().IsSingleCell());
    EXPECT_EQ(g.sel.GetList().GetCount(), 2);
    // A move at the limit still makes the active rectangle the caret cell.
    g.sel.SetEnd({3, 3});
    g.sel.MovePrevCol(&g.colScroll, &g.colSizes, FALSE);
    EXPECT_EQ(g.sel.GetActive().GetEnd(), CSsPos(0, 0));
}

// Add with a first argument of FALSE leaves one entry; IsWholeAt takes an entry index, not a
// column. The copy's first rectangle spans columns 2 to 5, x 64 + 2 * 80 = 224 to 544, in the
// 24-pixel header band.
TEST(GuideSelList, StatesAndCopies) {
    Grid g(10, 10);
    g.colSel.Add(FALSE, 2, 5, FALSE);
    g.colSel.Add(TRUE, 4, 4, TRUE);
    struct Case {
        int index, state;
    } cases[] = {{1, CSsGuideSelList::kNone},
                 {2, CSsGuideSelList::kSelected},
                 {4, CSsGuideSelList::kWhole},
                 {5, CSsGuideSelList::kSelected},
                 {6, CSsGuideSelList::kNone}};
    for (const Case& c : cases) EXPECT_EQ(g.colSel.GetState(c.index), c.state) << c.index;
    EXPECT_FALSE(g.colSel.IsWholeAt(0));
    EXPECT_TRUE(g.colSel.IsWholeAt(1));
    EXPECT_FALSE(g.colSel.IsWholeAt(2));

    CSsGuideSelList copy(g.colSel);
    g.colSel.Add(FALSE, 8, 8, FALSE);
    EXPECT_EQ(g.colSel.GetCount(), 1);
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetState(4), CSsGuideSelList::kWhole);

    CAutoPtrArray<CRect> rects;
    copy.GetVisibleRects(rects);
    ASSERT_EQ(rects.GetSize(), 2);
    EXPECT_EQ(*rects[0], CRect(224, 0, 544, 24));
}

}  // namespace
