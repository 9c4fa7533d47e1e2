// Gestures of the designer canvas through the element list's handlers: the
// selection moved as a group behind its focus element, resizing, cancelling
// with Esc or a right click, dragging while the view scrolls; the rubber
// band; and the scroll model of one axis.
#include <memory>

#include "canvastest.h"
#include "form/dragselect.h"

namespace {

using formtest::CanvasTest;

// Drives CFeObjectList's mouse and key handlers directly with wnd and xorG from CanvasTest, and
// reads results back through its helpers Px, Names and NoOverlay.
class GestureTest : public CanvasTest {
  protected:
    // Three selected rectangles off the grid, the first the focus.
    void MakeGroup() {
        // None of the corners is a multiple of the 10-pixel grid, so any snap shows; Lead is 40 by
        // 20, the others 40 by 40.
        lead = Add(list, "Lead", CRect(23, 37, 63, 57));
        right = Add(list, "Right", CRect(101, 45, 141, 85));
        below = Add(list, "Below", CRect(55, 131, 95, 171));
        list.SelectObject(right, &wnd, TRUE, FALSE);
        list.SelectObject(below, &wnd, TRUE, FALSE);
        // Lead is selected last, so it becomes the focus and ends the Names list, as
        // "Right,Below,Lead" shows below.
        list.SelectObject(lead, &wnd, TRUE, FALSE);
    }
    // Scrolls the view as the canvas does: the pixels move, then the origin.
    void ScrollTo(CPoint origin) {
        const CPoint old = CFeBaseObject::GetScrollOrigin();
        // Going from (0,0) to (0,25) scrolls the pixels by -25, up; only then is the origin set,
        // so later mouse points map 25 pixels further down the form.
        wnd.ScrollWindow(old.x - origin.x, old.y - origin.y);
        CFeBaseObject::SetScrollOrigin(origin);
    }

    CFeObjectList list;
    CFeRectangle* lead = nullptr;
    CFeRectangle* right = nullptr;
    CFeRectangle* below = nullptr;
};

TEST_F(GestureTest, TheGroupMovesAlikeBehindItsLeader) {
    // The press at (30,40) is inside Lead. A move to (77,88) is an offset of (47,48) that would
    // put Lead at (70,85); it lands on (70,80). A move of -80 in x would put it at x -57, so it
    // stops at 0. Releasing at the press point is no change, and the corners stay off the grid.
    struct Case {
        const char* what;
        CPoint to;
        BOOL changed;
        CPoint leadTopLeft;
    } const cases[] = {
        {"the leader lands on the grid", {77, 88}, TRUE, {70, 80}},
        {"past the left edge the leader stops at x 0", {-50, 88}, TRUE, {0, 80}},
        {"a click without moving leaves elements off the grid", {30, 40}, FALSE, {23, 37}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list.RemoveAll();
        MakeGroup();
        const CRect lead0 = Px(lead), right0 = Px(right), below0 = Px(below);
        ASSERT_TRUE(list.OnLButtonDown(&wnd, 30, 40, FALSE, FALSE));
        EXPECT_EQ(CFeObjDrag::GetDragCount(), 3);
        EXPECT_TRUE(list.OnMouseMove(&wnd, xorG.get(), c.to.x, c.to.y, FALSE));
        EXPECT_EQ(list.OnLButtonUp(&wnd, xorG.get(), c.to.x, c.to.y, FALSE), c.changed);
        EXPECT_EQ(Px(lead).TopLeft(), c.leadTopLeft);
        // The others follow the leader's real offset after snapping and clamping: in the edge case
        // that is (-23,43), taking Right from (101,45) to (78,88).
        const CSize moved = Px(lead).TopLeft() - lead0.TopLeft();
        auto shifted = [&](CRect r) {
            r.OffsetRect(moved.cx, moved.cy);
            return r;
        };
        EXPECT_EQ(Px(right), shifted(right0));
        EXPECT_EQ(Px(below), shifted(below0));
        EXPECT_EQ(Px(lead).Size(), lead0.Size());
        // Each release clears the overlay, leaves the drag idle and gives back the mouse capture.
        EXPECT_TRUE(NoOverlay());
        EXPECT_TRUE(CFeObjDrag::IsIdle());
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
    }
}

TEST_F(GestureTest, EscapeOrARightClickRestoresEveryElement) {
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Esc" : "right click");
        list.RemoveAll();
        MakeGroup();
        // GetRect compares the stored rectangles, so a cancel must restore them exactly, not just
        // to the pixel.
        const CRect lead0 = lead->GetRect(), right0 = right->GetRect(), below0 = below->GetRect();
        ASSERT_TRUE(list.OnLButtonDown(&wnd, 30, 40, FALSE, FALSE));
        list.OnMouseMove(&wnd, xorG.get(), 90, 95, FALSE);
        list.OnMouseMove(&wnd, xorG.get(), 130, 120, FALSE);
        EXPECT_FALSE(NoOverlay());
        // Other keys are swallowed while dragging.
        EXPECT_TRUE(list.OnKeyDown(&wnd, xorG.get(), VK_LEFT));
        if (escape) {
            // Esc is the one key the test expects to return FALSE here; VK_LEFT above returns
            // TRUE.
            EXPECT_FALSE(list.OnKeyDown(&wnd, xorG.get(), VK_ESCAPE));
        } else {
            EXPECT_TRUE(list.OnRButtonDown(&wnd, xorG.get(), 130, 120));
        }
        EXPECT_EQ(lead->GetRect(), lead0);
        EXPECT_EQ(right->GetRect(), right0);
        EXPECT_EQ(below->GetRect(), below0);
        EXPECT_TRUE(NoOverlay());
        EXPECT_TRUE(CFeObjDrag::IsIdle());
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        EXPECT_EQ(Names(list), "Right,Below,Lead");
        // The release that follows changes nothing.
        EXPECT_FALSE(list.OnLButtonUp(&wnd, xorG.get(), 130, 120, FALSE));
    }
}

TEST_F(GestureTest, ResizingStopsAtTheMinimumAndShiftKeepsTheRatioOnCorners) {
    // The left edge dragged to 200 passes the right at 130 and stops at 110, 20 pixels wide; the
    // bottom dragged to 20 stops at 120, 20 tall. With Shift the corner's 100 by 50 goes to 200 by
    // 100, width leading; on the right edge the y move is ignored.
    struct Case {
        const char* what;
        CRect start;
        CPoint handle;
        CPoint to;
        BOOL shift;
        CRect end;
    } const cases[] = {
        {"the left edge past the right one stops at the minimum width", CRect(100, 100, 130, 150),
         CPoint(100, 125), CPoint(200, 125), FALSE, CRect(110, 100, 130, 150)},
        {"the bottom edge above the top stops at the minimum height", CRect(100, 100, 200, 150),
         CPoint(150, 150), CPoint(150, 20), FALSE, CRect(100, 100, 200, 120)},
        {"Shift on the bottom-right corner keeps 2:1", CRect(0, 0, 100, 50), CPoint(100, 50),
         CPoint(200, 60), TRUE, CRect(0, 0, 200, 100)},
        {"Shift on the right edge does nothing more", CRect(0, 0, 100, 50), CPoint(100, 25),
         CPoint(200, 60), TRUE, CRect(0, 0, 200, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list.RemoveAll();
        CFeRectangle* r = Add(list, "R", c.start);
        list.SelectObject(r, &wnd, TRUE, FALSE);
        ASSERT_TRUE(list.OnLButtonDown(&wnd, c.handle.x, c.handle.y, FALSE, FALSE));
        ASSERT_EQ(CFeObjDrag::GetDragCount(), 1);
        list.OnMouseMove(&wnd, xorG.get(), c.to.x, c.to.y, c.shift);
        EXPECT_TRUE(list.OnLButtonUp(&wnd, xorG.get(), c.to.x, c.to.y, c.shift));
        EXPECT_EQ(Px(r), c.end);
        EXPECT_TRUE(NoOverlay());
    }
}

TEST_F(GestureTest, DraggingWhileTheViewScrolls) {
    MakeGroup();
    ASSERT_TRUE(list.OnLButtonDown(&wnd, 30, 40, FALSE, FALSE));
    list.OnMouseMove(&wnd, xorG.get(), 77, 88, FALSE);
    // The canvas's timer scrolls 25 pixels down under a still mouse.
    ScrollTo(CPoint(0, 25));
    // The same window point is now 25 pixels lower on the form, so the drag must follow it without
    // a new mouse position.
    list.OnMouseMove(&wnd, xorG.get(), 77, 88, FALSE);
    EXPECT_EQ(lead->GetTrackRect().top, 100);  // form pixels, on the grid
    EXPECT_TRUE(list.OnLButtonUp(&wnd, xorG.get(), 77, 88, FALSE));
    // The leader ends at (70,100), an offset of (47,63), and Right and Below move by the same:
    // Right from (101,45) to (148,108), Below from (55,131) to (102,194).
    EXPECT_EQ(Px(lead), CRect(70, 100, 110, 120));
    EXPECT_EQ(Px(right), CRect(148, 108, 188, 148));
    EXPECT_EQ(Px(below), CRect(102, 194, 142, 234));
    EXPECT_TRUE(NoOverlay());

    // A resize keeps the edges it does not move at their place on the form.
    list.ClearSelection(&wnd);
    list.SelectObject(lead, &wnd, TRUE, FALSE);
    // The corner is taken in window coordinates, since the view already stands 25 pixels down.
    const CPoint corner = lead->GetDeviceRect().BottomRight();
    ASSERT_TRUE(list.OnLButtonDown(&wnd, corner.x, corner.y, FALSE, FALSE));
    list.OnMouseMove(&wnd, xorG.get(), 150, 150, FALSE);
    ScrollTo(CPoint(0, 45));
    EXPECT_TRUE(list.OnLButtonUp(&wnd, xorG.get(), 150, 150, FALSE));
    // The top-left stays at (70,100) though the view scrolled from 25 to 45 during the resize.
    EXPECT_EQ(Px(lead), CRect(70, 100, 150, 190));
    EXPECT_TRUE(NoOverlay());
}

class BandTest : public CanvasTest {};

TEST_F(BandTest, TheBandSelectsExactlyWhatItTouches) {
    // The band replaces the selection, Under's included, so empty space leaves nothing selected.
    // Dragged from (190,190) back to (180,180), it still touches both rectangles, and Over, added
    // after Under, takes the focus. A line is hit only on itself: the band (600,60)-(640,100) lies
    // in Slant's bounding box, but Slant runs at y = x - 400, 200 and more there.
    struct Case {
        const char* what;
        CPoint from;
        CPoint to;
        const char* selected;  // the focus last
    } const cases[] = {
        {"empty space selects none", {500, 400}, {560, 440}, ""},
        {"two overlapping: both, the upper one the focus", {190, 190}, {180, 180}, "Under,Over"},
        {"across a horizontal line selects it", {100, 290}, {120, 310}, "Flat"},
        {"inside a slanted line's box, off the line: nothing", {600, 60}, {640, 100}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFeObjectList list;
        CFeRectangle* under = Add(list, "Under", CRect(100, 100, 200, 200));
        Add(list, "Over", CRect(150, 150, 250, 250));
        // Points are given in pixels and converted with PixelToMilliPoint; an ASSERT inside the
        // lambda only returns from the lambda, so a failed add does not stop the case.
        auto line = [&](const char* name, CPoint a, CPoint b) {
            auto l = std::make_unique<CFeBaseLine>();
            l->SetName(name);
            l->SetPoints(PixelToMilliPoint(a), PixelToMilliPoint(b));
            ASSERT_TRUE(list.AddObject(std::move(l), &wnd, FALSE));
        };
        line("Flat", CPoint(10, 300), CPoint(400, 300));
        line("Slant", CPoint(450, 50), CPoint(650, 250));
        list.SelectObject(under, &wnd, TRUE, FALSE);

        CFeDragSelect band;
        ASSERT_TRUE(band.Begin(&wnd, c.from.x, c.from.y));
        EXPECT_EQ(CWnd::GetCapture(), &wnd);
        band.MoveTo(xorG.get(), (c.from.x + c.to.x) / 2, c.to.y);
        band.MoveTo(xorG.get(), c.to.x, c.to.y);
        EXPECT_FALSE(NoOverlay());
        EXPECT_TRUE(band.End(&wnd, xorG.get(), c.to.x, c.to.y, list));
        EXPECT_EQ(Names(list), c.selected);
        EXPECT_TRUE(NoOverlay());
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        EXPECT_FALSE(band.IsTracking());
    }
}

// Begun at (100,100) with no scroll; after the view scrolls 50 down, the same window point
// (150,150) is form (150,200), so the band grows to 200 while its start stays on the form. Inside,
// at y 180 to 190, is reached only through the scroll.
TEST_F(BandTest, TheBandStaysOnTheFormWhileTheViewScrolls) {
    CFeObjectList list;
    CFeRectangle* inside = Add(list, "Inside", CRect(120, 180, 140, 190));
    Add(list, "Outside", CRect(300, 60, 320, 80));
    CFeDragSelect band;
    ASSERT_TRUE(band.Begin(&wnd, 100, 100));
    band.MoveTo(xorG.get(), 150, 150);
    wnd.ScrollWindow(0, -50);
    CFeBaseObject::SetScrollOrigin(CPoint(0, 50));
    band.MoveTo(xorG.get(), 150, 150);
    EXPECT_EQ(band.GetBand(), CRect(100, 100, 150, 200));
    EXPECT_TRUE(band.End(&wnd, xorG.get(), 150, 150, list));
    EXPECT_EQ(Names(list), "Inside");
    EXPECT_EQ(list.GetSelection().GetFocus(), inside);
    EXPECT_TRUE(NoOverlay());
}

TEST_F(BandTest, EscapeOrALostCaptureCancelsAndABusyMouseRefuses) {
    CFeObjectList list;
    CFeRectangle* a = Add(list, "A", CRect(10, 10, 50, 50));
    Add(list, "B", CRect(60, 10, 100, 50));
    list.SelectObject(a, &wnd, TRUE, FALSE);
    CFeDragSelect band;
    ASSERT_TRUE(band.Begin(&wnd, 0, 0));
    band.MoveTo(xorG.get(), 200, 200);
    // Cancel drops the band from (0,0) to (200,200) that would cover both A and B; A stays the
    // selection, and End afterwards returns FALSE and changes nothing.
    band.Cancel(&wnd, xorG.get());
    EXPECT_EQ(Names(list), "A");
    EXPECT_TRUE(NoOverlay());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_FALSE(band.End(&wnd, xorG.get(), 200, 200, list));
    EXPECT_EQ(Names(list), "A");

    // With the window already holding the capture, Begin refuses and no band starts.
    wnd.SetCapture();
    EXPECT_FALSE(band.Begin(&wnd, 0, 0));
    EXPECT_FALSE(band.IsTracking());
}

// The maximum position is range minus page, 1000 - 300 = 700: a page down from 500 to 800 and a
// line down from 695 to 703 both stop at 700, and so does a thumb at 900. With a page of 800 over
// a range of 600 the maximum is 0, and bottom, a thumb and a line down all give 0.
TEST(ScrollTest, RequestsOnOneAxis) {
    struct Case {
        const char* what;
        int pos, line, page, range;
        UINT code;
        int thumb;
        int result;
    } const cases[] = {
        {"page down to the end: 500 + 600 is not below 1000", 500, 8, 300, 1000, SB_PAGEDOWN, 0,
         700},
        {"page down in the middle", 100, 8, 300, 1000, SB_PAGEDOWN, 0, 400},
        {"line down", 500, 8, 300, 1000, SB_LINEDOWN, 0, 508},
        {"line down near the end gives the maximum", 695, 8, 300, 1000, SB_LINEDOWN, 0, 700},
        {"line up stops at 0", 5, 8, 300, 1000, SB_LINEUP, 0, 0},
        {"page up", 500, 8, 300, 1000, SB_PAGEUP, 0, 200},
        {"thumb inside", 0, 8, 300, 1000, SB_THUMBTRACK, 450, 450},
        {"thumb past the end", 0, 8, 300, 1000, SB_THUMBPOSITION, 900, 700},
        {"thumb below 0", 100, 8, 300, 1000, SB_THUMBTRACK, -5, 0},
        {"top", 500, 8, 300, 1000, SB_TOP, 0, 0},
        {"bottom", 0, 8, 300, 1000, SB_BOTTOM, 0, 700},
        {"end of scrolling keeps the position", 321, 8, 300, 1000, SB_ENDSCROLL, 0, 321},
        {"page above range: bottom gives 0", 0, 8, 800, 600, SB_BOTTOM, 0, 0},
        {"page above range: a thumb gives 0", 0, 8, 800, 600, SB_THUMBTRACK, 50, 0},
        {"page above range: line down gives 0", 0, 8, 800, 600, SB_LINEDOWN, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFeScroll s(c.pos, c.line, c.page, c.range);
        EXPECT_EQ(s.Request(c.code, c.thumb), c.result);
        EXPECT_EQ(s.GetPos(), c.result);
        EXPECT_GE(s.GetPos(), 0);
        EXPECT_LE(s.GetPos(), s.GetMaxPos());
    }
}

TEST(ScrollTest, ClampAfterTheFormOrTheWindowChanged) {
    struct Case {
        const char* what;
        int pos, page, range;
        int result;
    } const cases[] = {
        {"the form shrank to 600: the view ends at its end", 500, 300, 600, 300},
        {"a position before the end stays", 200, 300, 1000, 200},
        {"0 stays 0", 0, 300, 1000, 0},
        {"the page now covers the form", 200, 800, 600, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clamp pulls a position past the new maximum back: a range of 600 less a page of 300
        // takes 500 to 300; a page of 800 over 600 gives 0.
        CFeScroll s(c.pos, 8, c.page, c.range);
        EXPECT_EQ(s.Clamp(), c.result);
    }
}

}  // namespace
