// Random moves, selections, scrolls, resizes, drags and count changes on a
// wired grid, with the invariants checked after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "gridfixture.h"
#include "sheet/dragborder.h"

namespace {

using sheettest::Grid;

// Drives a grid with random actions from a fixed seed, so every run repeats the same 4000 steps
// and a failure at a given step reproduces. The step counter is only used to label failures.
struct Walk {
    Grid g{6, 30};
    std::mt19937 random{20261214};
    int step = 0;

    // The range is inclusive at both ends: Pick(0, 1) returns 0 or 1, and Pick(0, 3) == 0 holds
    // one time in four.
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }
    std::string Where() const { return "step " + std::to_string(step); }

    // What the control does when the counts shrink under the caret.
    void KeepCaretInside() {
        const CSsPos c = g.sel.GetCaret();
        // max(count - 1, 0) keeps clamp's upper bound from dropping below its lower one on an
        // empty axis, where the caret goes to 0.
        const int col = std::clamp(c.GetCol(), 0, std::max(g.colScroll.GetCount() - 1, 0));
        const int row = std::clamp(c.GetRow(), 0, std::max(g.rowScroll.GetCount() - 1, 0));
        if (CSsPos(col, row) != c) g.sel.Select({col, row}, TRUE, FALSE, 0);
    }

    // Runs one of six caret moves on a random axis, extending the selection one time in four. When
    // the move reports that the view must follow, the scroll matching the same rule is applied.
    // The tables and the switch cases must stay in the same order.
    void Move() {
        CSsScroll* scroll = Pick(0, 1) ? &g.colScroll : &g.rowScroll;
        CSsCellSize* sizes = scroll == &g.colScroll ? &g.colSizes : &g.rowSizes;
        const BOOL extend = Pick(0, 3) == 0;
        using M = BOOL (CSsSelection::*)(CSsScroll*, CSsCellSize*, BOOL);
        static const M cols[] = {&CSsSelection::MoveFirstCol,    &CSsSelection::MoveLastCol,
                                 &CSsSelection::MovePrevCol,     &CSsSelection::MoveNextCol,
                                 &CSsSelection::MovePagePrevCol, &CSsSelection::MovePageNextCol};
        static const M rows[] = {&CSsSelection::MoveFirstRow,    &CSsSelection::MoveLastRow,
                                 &CSsSelection::MovePrevRow,     &CSsSelection::MoveNextRow,
                                 &CSsSelection::MovePagePrevRow, &CSsSelection::MovePageNextRow};
        const int rule = Pick(0, 5);
        const BOOL scrolls =
            (g.sel.*(scroll == &g.colScroll ? cols : rows)[rule])(scroll, sizes, extend);
        // The move needed no scroll, so the layout is not recalculated.
        if (!scrolls) return;
        switch (rule) {
            case 0:
                scroll->ScrollTop();
                break;
            case 1:
                scroll->ScrollBottom();
                break;
            case 2:
                scroll->ScrollLineUp();
                break;
            case 3:
                scroll->ScrollLineDown();
                break;
            case 4:
                scroll->ScrollPageUp();
                break;
            default:
                scroll->ScrollPageDown();
                break;
        }
        g.Recalc(true);
    }

    // Grabs the border after a random shown cell, a few pixels off, tracks it zero to three times
    // and releases it, possibly outside the client. After the release, every track size must equal
    // the committed size.
    void Drag() {
        const bool column = Pick(0, 1);
        CSsScroll& scroll = column ? g.colScroll : g.rowScroll;
        // An empty axis has no border to grab, and a cell not shown has no border on screen.
        if (scroll.GetCount() == 0) return;
        const int index = Pick(0, scroll.GetCount() - 1);
        if (!scroll.IsShown(index)) return;
        CSsGuide& band = column ? static_cast<CSsGuide&>(g.colBand) : g.rowBand;
        CSsCellSize& sizes = column ? g.colSizes : g.rowSizes;
        const int origin = column ? band.GetOrigin().x : band.GetOrigin().y;
        const int low = column ? g.rowGuideWidth : origin;
        const int high = column ? g.client.cx : g.client.cy;
        // GetCellPos gives a scrolled cell's offset without the frozen width, so that width is
        // added back for non-frozen cells only. For example, with origin 64 and frozen width 80, a
        // scrolled cell at offset 0 and size 80 has its border at 224.
        const int border = origin + (scroll.IsFrozen(index) ? 0 : sizes.GetFrozenSize()) + [&] {
            int offset = 0, size = 0;
            band.GetCellPos(offset, size, index);
            return offset + size;
        }();
        CSsDragBorder drag(border + Pick(-3, 3), index, origin, low, high, &scroll, &band, &sizes,
                           0);
        for (int i = Pick(0, 3); i > 0; --i) drag.Track(Pick(-20, high + 20));
        const int changed = drag.Apply(Pick(-20, high + 20));
        // Apply reports the index whose size it changed, which is never after the grabbed cell.
        EXPECT_TRUE(changed >= 0 && changed <= index) << Where();
        for (int i = 0; i < sizes.GetCount(); ++i) {
            ASSERT_EQ(sizes.GetTrackSize(i), sizes.GetSize(i)) << Where();
        }
        g.Recalc(true);
    }

    void Act() {
        // Twelve outcomes: moves take three, and the default branch is outcome 11 only.
        switch (Pick(0, 11)) {
            case 0:
            case 1:
            case 2:
                Move();
                break;
            case 3:
                // The max with 0 keeps the range valid when an axis has no cells, in which case
                // position 0 is picked.
                g.sel.Select({Pick(0, std::max(g.colScroll.GetCount() - 1, 0)),
                              Pick(0, std::max(g.rowScroll.GetCount() - 1, 0))},
                             Pick(0, 1), Pick(0, 1), Pick(0, 2));
                break;
            case 4: {
                CSsScroll& s = Pick(0, 1) ? g.colScroll : g.rowScroll;
                switch (Pick(0, 5)) {
                    case 0:
                        s.ScrollLineDown();
                        break;
                    case 1:
                        s.ScrollLineUp();
                        break;
                    case 2:
                        s.ScrollPageDown();
                        break;
                    case 3:
                        s.ScrollPageUp();
                        break;
                    case 4:
                        s.ScrollBottom();
                        break;
                    default:
                        // Positions include values below zero and past the end of the axis.
                        s.SetScrollPos(Pick(-5, 50));
                        break;
                }
                g.Recalc(Pick(0, 1));
                break;
            }
            case 5: {
                CSsCellSize& sizes = Pick(0, 1) ? g.colSizes : g.rowSizes;
                // The index runs from -1 to count, both out of range at the ends. The size is zero
                // one time in four; otherwise it may be negative.
                sizes.SetSize(Pick(-1, sizes.GetCount()), Pick(0, 3) == 0 ? 0 : Pick(-10, 130));
                g.Recalc();
                break;
            }
            case 6:
                Drag();
                break;
            case 7:
                if (Pick(0, 1)) {
                    g.SetColumnCount(Pick(0, 12));
                } else {
                    // The row count drops to zero one time in four.
                    g.SetRowCount(Pick(0, 3) == 0 ? 0 : Pick(1, 60));
                }
                // Count changes can leave the caret outside the axes, so it is pulled back in
                // before Check runs.
                KeepCaretInside();
                break;
            case 8:
                // Frozen counts include -1 and up to two more than the column count.
                g.SetFrozen(Pick(-1, g.colScroll.GetCount() + 2));
                break;
            case 9:
                g.client = CSize(Pick(20, 700), Pick(20, 400));
                g.Recalc(true);
                break;
            case 10:
                g.direction.SetType(Pick(0, 5));
                g.direction.Move(g.sel, Pick(0, 1));
                break;
            default:
                g.SetGuides(Pick(0, 80), Pick(0, 40));
                break;
        }
    }

    // Invariants of one axis: the frozen count lies within 0..count, the first scrolled index is
    // never inside the frozen part, and a page always holds at least one cell, even on an empty
    // axis.
    void CheckAxis(const CSsScroll& s) {
        ASSERT_GE(s.GetFrozenCount(), 0) << Where();
        ASSERT_LE(s.GetFrozenCount(), s.GetCount()) << Where();
        ASSERT_GE(s.GetFirst(), s.GetFrozenCount()) << Where();
        ASSERT_GE(s.GetVisibleCount(), 0) << Where();
        ASSERT_GE(s.GetPageCount(), 1) << Where();
    }

    // The header band and the cell area agree on where each shown column
    // starts and ends: a border belongs to the cell before it in the band
    // and to the cell after it in the cells.
    void CheckColumnEdges() {
        const int origin = g.area.GetOrigin().x;
        const int first = g.colScroll.GetFirst();
        const int visible = g.colScroll.GetVisibleCount();
        const int end =
            origin + g.colSizes.GetFrozenSize() + g.colSizes.SumSizes(first, first + visible - 1);
        // Walks x across the frozen columns and then the visible ones, the way they are laid out
        // on screen.
        int x = origin;
        auto check = [&](int i) {
            const int s = g.colSizes.GetSize(i);
            // A zero-width column takes no pixels and has nothing to hit.
            if (s == 0) return;
            ASSERT_EQ(g.area.ColumnAt(x), i) << Where();
            ASSERT_EQ(g.area.ColumnAt(x + s - 1), i) << Where();
            ASSERT_EQ(g.colBand.HitTest(x + 1), i) << Where();
            const bool last = x + s == end && !g.colScroll.IsFrozen(i);
            // At the right end of the shown cells the band returns the last visible column. This
            // differs from i when zero-width columns follow i.
            ASSERT_EQ(g.colBand.HitTest(x + s), last ? first + visible - 1 : i) << Where();
            if (g.rowScroll.GetCount() > 0) {
                const CRect r = g.area.GetCellRect({i, g.rowScroll.GetFirst()});
                ASSERT_EQ(r.left, x) << Where();
                ASSERT_EQ(r.right, x + s) << Where();
            }
            // -2 lies outside the range checked below, so the check also proves that HitTestBorder
            // wrote the index.
            int index = -2;
            const int code = g.colBand.HitTestBorder(&index, POINT{x + s, 5});
            ASSERT_TRUE(code >= sheet::kBorderBeyond && code <= sheet::kBorderAfterHidden)
                << Where();
            ASSERT_TRUE(index >= -1 && index < g.colSizes.GetCount()) << Where();
            x += s;
        };
        for (int i = 0; i < g.colScroll.GetFrozenCount(); ++i) check(i);
        for (int i = first; i < first + visible; ++i) check(i);
        // The pixel after the last shown column belongs to no column.
        ASSERT_EQ(g.area.ColumnAt(x), -1) << Where();
    }

    void Check() {
        CheckAxis(g.colScroll);
        CheckAxis(g.rowScroll);
        const CSsPos caret = g.sel.GetCaret();
        ASSERT_GE(caret.GetCol(), 0) << Where();
        // An empty axis still allows a caret at 0, hence the max with 1.
        ASSERT_LT(caret.GetCol(), std::max(g.colScroll.GetCount(), 1)) << Where();
        ASSERT_GE(caret.GetRow(), 0) << Where();
        ASSERT_LT(caret.GetRow(), std::max(g.rowScroll.GetCount(), 1)) << Where();
        // The selection list is never empty.
        ASSERT_GE(g.sel.GetList().GetCount(), 1) << Where();

        const CRect cells = g.area.GetCellsRect();
        CAutoPtrArray<CRect> rects;
        g.sel.GetVisibleRects(rects);
        // Each rectangle of the visible selection must be non-empty and lie within the cells'
        // rectangle.
        for (const CRect* r : rects) {
            ASSERT_FALSE(r->IsRectEmpty()) << Where();
            ASSERT_TRUE(r->left >= cells.left && r->top >= cells.top && r->right <= cells.right &&
                        r->bottom <= cells.bottom)
                << Where();
        }
        CheckColumnEdges();

        auto dc = sheettest::MeasuringDC();
        g.popup.SetText("value with several words 漢字");
        // When Setup declines to show a box there is nothing to check; otherwise the box's width
        // must match GetWidth and it must hold at least one line.
        if (g.popup.Setup(*dc, caret, g.client)) {
            CRect box;
            ASSERT_TRUE(g.popup.GetRect(box)) << Where();
            ASSERT_GE(g.popup.GetLines().GetSize(), 1) << Where();
            ASSERT_EQ(box.Width(), g.popup.GetWidth()) << Where();
        }
    }
};

TEST(RandomWalk, InvariantsHold) {
    Walk w;
    // A zero-width column and a frozen column exist from the first step, so those paths are walked
    // from the start.
    w.g.colSizes.SetSize(2, 0);
    w.g.SetFrozen(1);
    for (w.step = 0; w.step < 4000; ++w.step) {
        w.Act();
        w.Check();
        // An ASSERT in a helper returns only from that helper, so the walk stops here at the first
        // fatal failure; otherwise later steps would run on a broken state.
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace
