// The layout commands on the selection, in stored coordinates: aligning on
// the focus element, spreading the gaps, equal sizes, and the drawing order.
#include <memory>
#include <vector>

#include "canvastest.h"
#include "form/arrange.h"

namespace {

using formtest::CanvasTest;

class ArrangeTest : public CanvasTest {
  protected:
    // A rectangle at a stored rectangle (tenths of a millimetre).
    CFeRectangle* At(const char* name, CRect stored) {
        // Ownership passes to the list. Each test case clears the list and creates new elements,
        // so a returned pointer is used only within its case.
        auto e = std::make_unique<CFeRectangle>();
        e->SetName(name);
        e->SetRect(stored);
        CFeRectangle* p = e.get();
        EXPECT_TRUE(list.AddObject(std::move(e), &wnd, FALSE));
        return p;
    }
    // Selects in this order; the last one is the focus.
    void Select(const std::vector<CFeBaseObject*>& order) {
        // Clearing first makes each call set the whole selection, so choices from an earlier call
        // do not add up.
        list.GetSelection().RemoveAll();
        for (CFeBaseObject* p : order) list.SelectObject(p, &wnd, TRUE, FALSE);
    }
    CFeObjectList list;
};

TEST_F(ArrangeTest, AligningOnTheFocusElement) {
    using Op = void (CFeObjectArrange::*)(CWnd*);
    struct Case {
        const char* what;
        Op op;
        CRect focus;
        CRect other;
        CRect after;  // the other element afterwards
    } const cases[] = {
        {"left",
         &CFeObjectArrange::AlignLeft,
         {100, 0, 200, 50},
         {30, 70, 60, 90},
         {100, 70, 130, 90}},
        {"centre of 0..101 is 50",
         &CFeObjectArrange::AlignCenter,
         {0, 0, 101, 50},
         {200, 70, 220, 90},
         {40, 70, 60, 90}},
        {"right",
         &CFeObjectArrange::AlignRight,
         {100, 0, 200, 50},
         {30, 70, 60, 90},
         {170, 70, 200, 90}},
        {"top",
         &CFeObjectArrange::AlignTop,
         {0, 40, 50, 80},
         {100, 5, 120, 25},
         {100, 40, 120, 60}},
        {"middle",
         &CFeObjectArrange::AlignMiddle,
         {0, 40, 50, 81},
         {100, 5, 120, 25},
         {100, 50, 120, 70}},
        {"bottom",
         &CFeObjectArrange::AlignBottom,
         {0, 40, 50, 80},
         {100, 5, 120, 25},
         {100, 60, 120, 80}},
    };
    // Two elements share the other rectangle, which shows that every non-focus element moves.
    // Worked middle case: focus 40..81 has centre 121 / 2 = 60, so the 20-high element at 5..25
    // becomes 50..70. For the right case, the 30-wide element ends at 200 and starts at 170.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list.RemoveAll();
        CFeRectangle* focus = At("F", c.focus);
        CFeRectangle* other = At("O", c.other);
        CFeRectangle* third = At("T", c.other);
        Select({other, third, focus});
        CFeObjectArrange arrange(&list.GetSelection());
        ASSERT_TRUE(arrange.CanAlign());
        (arrange.*c.op)(&wnd);
        EXPECT_EQ(other->GetRect(), c.after);
        EXPECT_EQ(third->GetRect(), c.after);
        EXPECT_EQ(focus->GetRect(), c.focus);

        // With the focus alone selected nothing moves.
        Select({other});
        // The selection now holds only the already-aligned element, which becomes the focus.
        // CanAlign is false, and calling the command anyway must leave the element where it is.
        CFeObjectArrange single(&list.GetSelection());
        EXPECT_FALSE(single.CanAlign());
        (single.*c.op)(&wnd);
        EXPECT_EQ(other->GetRect(), c.after);
    }
}

TEST_F(ArrangeTest, OnlyMovedElementsAreRepainted) {
    CFeRectangle* focus = At("F", PixelToMilliRect(CRect(100, 10, 150, 40)));
    CFeRectangle* aligned = At("A", PixelToMilliRect(CRect(100, 200, 150, 230)));
    CFeRectangle* moved = At("M", PixelToMilliRect(CRect(300, 100, 350, 130)));
    Select({aligned, moved, focus});
    // Marks the whole window valid, so the region painted afterwards holds only what the command
    // invalidated.
    wnd.ValidateRect(nullptr);
    CFeObjectArrange(&list.GetSelection()).AlignLeft(&wnd);
    const ui::Region& painted = host->LastPaintRegion();
    // The element moved from left 300 to 100, so both its old and new areas are repainted. The
    // element already at 100 and the focus are not.
    EXPECT_TRUE(painted.Contains(CPoint(320, 110)));  // where it was
    EXPECT_TRUE(painted.Contains(CPoint(120, 110)));  // where it is
    EXPECT_FALSE(painted.Contains(Px(aligned).CenterPoint()));
    EXPECT_FALSE(painted.Contains(Px(focus).CenterPoint()));
    EXPECT_EQ(Px(moved).left, 100);
}

// Worked first case: the span 0..120 holds 60 units of elements, leaving 60 for two gaps of 30, so
// the middle element starts at 20 + 30 = 50. In the four-element case, 80 / 3 truncates to 26,
// giving 0, 46 and 92, with the last left at 140. The outermost elements stay put and every size
// is kept.
TEST_F(ArrangeTest, DistributingTheGaps) {
    struct Case {
        const char* what;
        bool horizontal;
        std::vector<CRect> rects;  // selected in this order
        std::vector<int> lowAfter;
    } const cases[] = {
        {"0, 10 and 100, 20 wide: the middle one to 50",
         true,
         {{0, 0, 20, 10}, {10, 0, 30, 10}, {100, 0, 120, 10}},
         {0, 50, 100}},
        {"selected out of order: sorted by the left edge",
         true,
         {{100, 0, 120, 10}, {0, 0, 20, 10}, {10, 0, 30, 10}},
         {100, 0, 50}},
        {"vertical", false, {{0, 0, 10, 20}, {0, 10, 10, 30}, {0, 100, 10, 120}}, {0, 50, 100}},
        {"four: gaps of (140 - 20 - 20 - 20) / 3 = 26",
         true,
         {{0, 0, 20, 10}, {30, 0, 50, 10}, {35, 0, 55, 10}, {140, 0, 160, 10}},
         {0, 46, 92, 140}},
        {"two selected: nothing", true, {{0, 0, 20, 10}, {100, 0, 120, 10}}, {0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list.RemoveAll();
        std::vector<CFeBaseObject*> order;
        for (const CRect& r : c.rects) order.push_back(At("E", r));
        Select(order);
        CFeObjectArrange arrange(&list.GetSelection());
        if (c.horizontal)
            arrange.DistributeHorizontal(&wnd);
        else
            arrange.DistributeVertical(&wnd);
        // lowAfter is in selection order, so in the out-of-order case the element first at 10 is
        // the one that goes to 50.
        for (std::size_t i = 0; i < order.size(); ++i) {
            EXPECT_EQ(c.horizontal ? order[i]->GetLeft() : order[i]->GetTop(), c.lowAfter[i]);
            EXPECT_EQ(order[i]->GetRect().Size(), c.rects[i].Size());
        }
    }
}

// The other rectangle is 50 by 30 at 10,100. It takes the focus's width 80, height 40 or both
// while its top-left corner stays, and a zero-sized focus leaves it alone.
TEST_F(ArrangeTest, FittingToTheFocusSize) {
    using Op = void (CFeObjectFit::*)(CWnd*);
    struct Case {
        const char* what;
        Op op;
        CRect focus;
        CRect after;
    } const cases[] = {
        {"same width", &CFeObjectFit::SameWidth, {0, 0, 80, 40}, {10, 100, 90, 130}},
        {"same height", &CFeObjectFit::SameHeight, {0, 0, 80, 40}, {10, 100, 60, 140}},
        {"same size", &CFeObjectFit::SameSize, {0, 0, 80, 40}, {10, 100, 90, 140}},
        {"a zero-sized reference changes nothing",
         &CFeObjectFit::SameSize,
         {0, 0, 0, 0},
         {10, 100, 60, 130}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list.RemoveAll();
        CFeRectangle* focus = At("F", c.focus);
        CFeRectangle* other = At("O", CRect(10, 100, 60, 130));
        Select({other, focus});
        CFeObjectFit fit(&list.GetSelection());
        ASSERT_TRUE(fit.CanFit());
        (fit.*c.op)(&wnd);
        EXPECT_EQ(other->GetRect(), c.after);
        EXPECT_EQ(focus->GetRect(), c.focus);
    }
}

// The list starts as X,A,B,Y from back to front, all at the same rectangle. To the front keeps
// selection order, so B then A end last; to the back reverses it. Forward and backward move the
// selection one step as a block, whatever the selection order. X, already at the back, stays while
// B swaps with A.
TEST_F(ArrangeTest, DrawingOrder) {
    using Op = void (CFeObjectChange::*)(CWnd*);
    struct Case {
        const char* what;
        Op op;
        const char* selected;  // in selection order
        const char* after;
    } const cases[] = {
        {"to the front, in selection order", &CFeObjectChange::BringToFront, "BA", "X,Y,B,A"},
        {"to the back, reversed", &CFeObjectChange::SendToBack, "AB", "B,A,X,Y"},
        {"forward as a block past the next one", &CFeObjectChange::BringForward, "AB", "X,Y,A,B"},
        {"forward, selected the other way round", &CFeObjectChange::BringForward, "BA", "X,Y,A,B"},
        {"forward at the top already", &CFeObjectChange::BringForward, "Y", "X,A,B,Y"},
        {"backward as a block", &CFeObjectChange::SendBackward, "AB", "A,B,X,Y"},
        {"backward, apart", &CFeObjectChange::SendBackward, "XB", "X,B,A,Y"},
        {"nothing selected", &CFeObjectChange::SendToBack, "", "X,A,B,Y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list.RemoveAll();
        for (const char* name : {"X", "A", "B", "Y"}) At(name, CRect(0, 0, 10, 10));
        std::vector<CFeBaseObject*> order;
        // Each letter of selected becomes a one-character name, and an empty string selects
        // nothing.
        for (const char* n = c.selected; *n; ++n) order.push_back(list.FindByName({n, 1}));
        Select(order);
        CFeObjectChange change(&list);
        (change.*c.op)(&wnd);
        EXPECT_EQ(Order(list), c.after);
    }
}

}  // namespace
