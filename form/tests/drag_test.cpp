// Gestures on a window without a display: creating by a drag, moving and
// resizing with the grid, the shared correction, limits and the minimum size,
// the rubber band's test, and the inverted outlines they leave (none).
#include <memory>

#include "canvastest.h"
#include "form/formrecords.h"
#include "form/passive.h"
#include "shared/graphic.h"
#include "ui/fakehost.h"
#include "ui/wnd.h"

namespace {

// The fixture supplies the window wnd, the drawing object xorG passed to every gesture call that
// draws outlines, the host whose pending region records invalidation, and NoOverlay, which reports
// whether any outline is left on the canvas.
class DragTest : public formtest::CanvasTest {
  protected:
    // A rectangle at a pixel rectangle of the form.
    static void PlacePixels(CFeBaseRect& e, CRect px) { e.SetDeviceRect(px); }
};

TEST_F(DragTest, CreatingSnapsToTheFormGridAndClicksGiveTheDefaultSize) {
    // Grid 10, scroll origin (3, 0): a press at 57 starts at canvas 47, which
    // is form pixel 50.
    CFeBaseObject::SetScrollOrigin(CPoint(3, 0));
    CFeRectangle r;
    ASSERT_TRUE(r.CreateByDrag(&wnd, xorG.get(), 57, 20));
    // Starting a creation gesture captures the mouse for the window until the gesture ends.
    EXPECT_EQ(CWnd::GetCapture(), &wnd);
    // A second gesture cannot start while the mouse is captured.
    CFeRectangle other;
    EXPECT_FALSE(other.CreateByDrag(&wnd, xorG.get(), 5, 5));
    r.CreateDragTo(xorG.get(), 150, 120);
    // While the drag is under way an outline is on the canvas; ending the gesture must erase it.
    EXPECT_FALSE(NoOverlay());
    ASSERT_TRUE(r.CreateDragEnd(&wnd, xorG.get(), 157, 121));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_TRUE(NoOverlay());
    // The end lands on the 10-pixel grid like the start: the release at (157, 121) gives right 150
    // and bottom 120.
    EXPECT_EQ(MilliToPixelRect(r.GetRect()), CRect(50, 20, 150, 120));

    // A click: the class's default size at the snapped point.
    CFeRectangle::SetDefaultSize(CSize(300, 200));
    // The default size is set on the class, so it holds for every CFeRectangle created after this
    // point.
    CFeRectangle click;
    ASSERT_TRUE(click.CreateByDrag(&wnd, xorG.get(), 57, 20));
    // A release 3 pixels right and 2 down of the press still counts as a click rather than a drag.
    ASSERT_TRUE(click.CreateDragEnd(&wnd, xorG.get(), 60, 22));
    EXPECT_EQ(click.GetRect().Width(), 300);
    EXPECT_EQ(click.GetRect().Height(), 200);
    EXPECT_EQ(click.GetLeft(), PixelToMilli(50));

    // Lines: a click takes the default offset; a drag up and to the left
    // keeps its direction, starting at the press.
    CFeBaseObject::SetScrollOrigin(CPoint());
    // The scroll origin is a static setting, so it is reset just above, before the line cases,
    // whose pixel expectations assume no scroll.
    CFeBaseLine::SetDefaultSize(CSize(300, 0));
    CFeBaseLine line;
    ASSERT_TRUE(line.CreateByDrag(&wnd, xorG.get(), 40, 40));
    ASSERT_TRUE(line.CreateDragEnd(&wnd, xorG.get(), 41, 41));
    EXPECT_EQ(line.GetEnd() - line.GetStart(), CSize(300, 0));
    CFeBaseLine back;
    ASSERT_TRUE(back.CreateByDrag(&wnd, xorG.get(), 200, 200));
    back.CreateDragTo(xorG.get(), 100, 90);
    ASSERT_TRUE(back.CreateDragEnd(&wnd, xorG.get(), 100, 90));
    // The line is not normalised: the start stays at the press and the end at the release, even
    // though the end lies up and to the left.
    EXPECT_EQ(back.GetDeviceStart(), CPoint(200, 200));
    EXPECT_EQ(back.GetDeviceEnd(), CPoint(100, 90));
    EXPECT_TRUE(NoOverlay());
}

TEST_F(DragTest, EscapeOrALostCaptureEndTheCreatingGesture) {
    CFeRectangle r;
    r.SetRect(CRect(1, 2, 3, 4));
    ASSERT_TRUE(r.CreateByDrag(&wnd, xorG.get(), 10, 10));
    r.CreateDragTo(xorG.get(), 120, 90);
    // Escape discards the gesture and returns FALSE, and the rectangle set before keeps its value.
    EXPECT_FALSE(r.CreateDragCancel(&wnd, xorG.get()));
    EXPECT_EQ(r.GetRect(), CRect(1, 2, 3, 4));
    EXPECT_TRUE(NoOverlay());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // The same object can start a new gesture because the cancel released the capture.
    ASSERT_TRUE(r.CreateByDrag(&wnd, xorG.get(), 10, 10));
    r.CreateDragTo(xorG.get(), 120, 90);
    // A lost capture, unlike Escape, keeps what was dragged so far and returns TRUE.
    EXPECT_TRUE(r.CreateDragCaptureLost(&wnd, xorG.get()));
    EXPECT_EQ(MilliToPixelRect(r.GetRect()), CRect(10, 10, 120, 90));
    EXPECT_TRUE(NoOverlay());
}

TEST_F(DragTest, AClickLeavesAnElementOffTheGridWhereItWas) {
    CFeRectangle r;
    PlacePixels(r, CRect(33, 47, 133, 97));
    const CRect before = r.GetRect();
    // The anchor is shared drag state, so the press point given here must match the one passed to
    // BeginMove.
    CFeObjDrag::SetAnchor(CPoint(50, 60));
    ASSERT_TRUE(r.BeginMove(&wnd, 50, 60, TRUE));
    EXPECT_FALSE(CFeObjDrag::IsIdle());
    // Releasing where the press was changes nothing: EndDrag returns FALSE and the off-grid
    // rectangle is not snapped.
    EXPECT_FALSE(r.EndDrag(&wnd, xorG.get(), 50, 60, FALSE));
    EXPECT_EQ(r.GetRect(), before);
    // The shared drag state goes back to idle once the last record ends.
    EXPECT_TRUE(CFeObjDrag::IsIdle());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_TRUE(NoOverlay());
}

TEST_F(DragTest, ResizingTable) {
    struct Case {
        const char* what;
        CRect start;
        // Handle numbers as in HandlesAndCursors: 0 to 3 are the corners clockwise from top-left,
        // 4 to 7 the edges top, right, bottom, left.
        int handle;
        CPoint from;
        CPoint to;
        BOOL keepRatio;
        CRect end;
    } const cases[] = {
        {"left middle 25 px right of a 30 px box: the minimum width", CRect(100, 100, 130, 150), 7,
         CPoint(100, 125), CPoint(125, 125), FALSE, CRect(110, 100, 130, 150)},
        {"left middle past the right edge: still the minimum, not turned over",
         CRect(100, 100, 130, 150), 7, CPoint(100, 125), CPoint(200, 125), FALSE,
         CRect(110, 100, 130, 150)},
        {"bottom-right 100x50 to 200x60 keeping the ratio", CRect(0, 0, 100, 50), 2,
         CPoint(100, 50), CPoint(200, 60), TRUE, CRect(0, 0, 200, 100)},
        {"bottom-right without the ratio", CRect(0, 0, 100, 50), 2, CPoint(100, 50),
         CPoint(200, 60), FALSE, CRect(0, 0, 200, 60)},
        {"top edge with Shift: no ratio on an edge", CRect(0, 100, 100, 150), 4, CPoint(50, 100),
         CPoint(50, 60), TRUE, CRect(0, 60, 100, 150)},
        {"top-left snaps to the grid", CRect(100, 100, 200, 200), 0, CPoint(100, 100),
         CPoint(77, 64), FALSE, CRect(70, 60, 200, 200)},
    };
    // In the first two cases the left edge stops 20 pixels from the fixed right edge; with the
    // ratio kept, the width doubles from 100 to 200, so the height doubles from 50 to 100 and the
    // pointer's y of 60 is ignored; in the last case the point (77, 64) lands on (70, 60).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFeRectangle r;
        // Whole tenths that come back to these pixels at 96 dpi.
        r.SetRect(PixelToMilliRect(c.start));
        ASSERT_EQ(r.GetDeviceRect(), c.start);
        // The last argument of BeginDrag is TRUE, as for the leader in the group move.
        ASSERT_TRUE(r.BeginDrag(c.handle, &wnd, c.from.x, c.from.y, TRUE));
        EXPECT_TRUE(r.DragTo(&wnd, xorG.get(), c.to.x, c.to.y, c.keepRatio));
        // The rectangle tracked during the drag is the one EndDrag commits.
        EXPECT_EQ(r.GetDrag()->GetDragRect(), c.end);
        EXPECT_TRUE(r.EndDrag(&wnd, xorG.get(), c.to.x, c.to.y, c.keepRatio));
        EXPECT_EQ(r.GetDeviceRect(), c.end);
        EXPECT_TRUE(NoOverlay());
    }
}

TEST_F(DragTest, TheLeaderStopsAtTheEdgeAndFollowersMoveByTheSameDistance) {
    CFeRectangle lead, follower;
    lead.SetRect(PixelToMilliRect(CRect(20, 20, 60, 60)));
    follower.SetRect(PixelToMilliRect(CRect(33, 81, 73, 121)));
    CFeObjDrag::SetAnchor(CPoint(30, 30));
    ASSERT_TRUE(lead.BeginMove(&wnd, 30, 30, TRUE));
    ASSERT_TRUE(follower.BeginMove(&wnd, 30, 30, FALSE));
    // Each element in the move has its own record, and the count covers both.
    EXPECT_EQ(CFeObjDrag::GetDragCount(), 2);
    // Far left of the window: the leader stops at x 0, and so the group moves
    // 20 pixels left, the follower too.
    lead.DragTo(&wnd, xorG.get(), -50, 42, FALSE);
    // Vertically the pointer moves 12, but the leader's top lands on 30, a step of 10, and the
    // follower goes from 81 to 91 by the same 10, so followers take the leader's snapped step
    // instead of snapping on their own.
    follower.DragTo(&wnd, xorG.get(), -50, 42, FALSE);
    EXPECT_EQ(lead.GetDrag()->GetDragRect().TopLeft(), CPoint(0, 30));
    EXPECT_EQ(follower.GetDrag()->GetDragRect().TopLeft(), CPoint(13, 91));
    EXPECT_FALSE(NoOverlay());
    lead.EndDrag(&wnd, xorG.get(), -50, 42, FALSE);
    EXPECT_EQ(CWnd::GetCapture(), &wnd);  // a record is still alive
    follower.EndDrag(&wnd, xorG.get(), -50, 42, FALSE);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(lead.GetDeviceRect().TopLeft(), CPoint(0, 30));
    EXPECT_EQ(follower.GetDeviceRect().TopLeft(), CPoint(13, 91));
    EXPECT_TRUE(NoOverlay());
}

TEST_F(DragTest, EscapeDuringAMoveRestoresAndErases) {
    CFeRectangle r;
    r.SetRect(PixelToMilliRect(CRect(20, 20, 60, 60)));
    const CRect before = r.GetRect();
    ASSERT_TRUE(r.BeginMove(&wnd, 30, 30, TRUE));
    r.DragTo(&wnd, xorG.get(), 90, 90, FALSE);
    r.DragTo(&wnd, xorG.get(), 130, 95, FALSE);
    // The pointer moved (+100, +65) from the press; the rectangle moves to left 120 and top 80,
    // not 85, because it snaps to the 10-pixel grid.
    EXPECT_EQ(r.GetTrackRect(), CRect(120, 80, 160, 120));
    // CancelDrag on a move returns TRUE, unlike CreateDragCancel on a creation.
    EXPECT_TRUE(r.CancelDrag(&wnd, xorG.get()));
    EXPECT_EQ(r.GetRect(), before);
    EXPECT_TRUE(NoOverlay());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(DragTest, LinesMoveAndStayOnTheForm) {
    CFeBaseLine line;
    line.SetPoints(PixelToMilliPoint(CPoint(40, 40)), PixelToMilliPoint(CPoint(140, 40)));
    ASSERT_TRUE(line.BeginMove(&wnd, 60, 40, TRUE));
    line.DragTo(&wnd, xorG.get(), 85, 63, FALSE);
    EXPECT_FALSE(NoOverlay());
    EXPECT_TRUE(line.EndDrag(&wnd, xorG.get(), 85, 63, FALSE));
    // The press at (60, 40) moved by (+25, +23) puts the start on the grid at (60, 60), and the
    // end keeps the 100-pixel length.
    EXPECT_EQ(line.GetDeviceStart(), CPoint(60, 60));
    EXPECT_EQ(line.GetDeviceEnd(), CPoint(160, 60));
    // Dragged past the left: the start stops at the form's edge.
    ASSERT_TRUE(line.BeginDragAt(&wnd, 60, 60));
    // EndDrag is called with no DragTo in between; the clamp still applies to the release point.
    line.EndDrag(&wnd, xorG.get(), -30, 60, FALSE);
    EXPECT_EQ(line.GetStart().x, 0);
    EXPECT_TRUE(NoOverlay());
}

TEST_F(DragTest, BandSelectsALineItCrossesButNotOneItOnlyBoxes) {
    CFeBaseLine flat;
    flat.SetPoints(PixelToMilliPoint(CPoint(10, 50)), PixelToMilliPoint(CPoint(210, 50)));
    // Band rectangles are in pixels: y 50 lies inside 40 to 60 but not inside 60 to 80.
    EXPECT_TRUE(flat.IntersectsRect(CRect(100, 40, 120, 60)));
    EXPECT_FALSE(flat.IntersectsRect(CRect(100, 60, 120, 80)));
    CFeBaseLine diagonal;
    // Form point (0, 0) is also pixel (0, 0), so the diagonal runs from pixel (0, 0) to (200,
    // 200).
    diagonal.SetPoints(CPoint(0, 0), PixelToMilliPoint(CPoint(200, 200)));
    // Inside the line's box, away from the line.
    EXPECT_FALSE(diagonal.IntersectsRect(CRect(150, 10, 190, 50)));
    EXPECT_TRUE(diagonal.IntersectsRect(CRect(90, 90, 110, 110)));

    // Hit tolerance: thickness 2 draws one pixel but tests 1 + 2 pixels.
    flat.SetBorderThick(2);
    // One pixel above the line is a hit, three below is not.
    EXPECT_TRUE(flat.PtOnBody(100, 49));
    EXPECT_FALSE(flat.PtOnBody(100, 53));
    // A line's handles are 0 at the start and 1 at the end; the end of the flat line is at pixel
    // (210, 50).
    EXPECT_EQ(flat.HitTestHandle(210, 50), 1);
    EXPECT_EQ(flat.GetHandleCursor(1), form::kCursorHorizontal);
    // The diagonal runs down and to the right, so its start handle takes the same falling cursor
    // as a rectangle's top-left corner.
    EXPECT_EQ(diagonal.GetHandleCursor(0), form::kCursorFalling);
}

TEST_F(DragTest, HandlesAndCursors) {
    CFeRectangle r;
    r.SetRect(PixelToMilliRect(CRect(100, 100, 200, 150)));
    struct Case {
        CPoint at;
        int handle;
        int cursor;
    } const cases[] = {
        {{100, 100}, 0, form::kCursorFalling},
        {{199, 100}, 1, form::kCursorRising},
        {{199, 149}, 2, form::kCursorFalling},
        {{100, 149}, 3, form::kCursorRising},
        {{150, 100}, 4, form::kCursorVertical},
        {{199, 125}, 5, form::kCursorHorizontal},
        {{150, 149}, 6, form::kCursorVertical},
        {{100, 125}, 7, form::kCursorHorizontal},
        {{130, 130}, -1, -1},
    };
    // Corner and edge handles are hit at the last pixel inside the rectangle, 199 and 149, not at
    // right 200 and bottom 150.
    for (const Case& c : cases) {
        EXPECT_EQ(r.HitTestHandle(c.at.x, c.at.y), c.handle) << c.at.x << "," << c.at.y;
        if (c.handle >= 0) EXPECT_EQ(r.GetHandleCursor(c.handle), c.cursor);
    }
    // A point inside the body but on no handle gives -1 from the handle test and the move code
    // from the body test, so only the body cursor is set.
    EXPECT_EQ(r.HitTestBody(130, 130), form::kRectMoveCode);
    EXPECT_TRUE(r.SetBodyCursor(130, 130));
    EXPECT_FALSE(r.SetHandleCursor(130, 130));
}

TEST_F(DragTest, KeyMarkIsInvalidatedWithTheElement) {
    CFeRectangle r;
    r.SetRect(PixelToMilliRect(CRect(100, 100, 200, 150)));
    // The pending region is cleared first, so anything pending afterwards comes from Invalidate.
    wnd.ValidateRect(nullptr);
    r.Invalidate(&wnd);
    // (90, 105) lies 10 pixels left of the element, where the key mark appears; it becomes pending
    // only once a key is set.
    EXPECT_FALSE(host->Pending().Contains(CPoint(90, 105)));
    r.SetKey(1);
    r.Invalidate(&wnd);
    EXPECT_TRUE(host->Pending().Contains(CPoint(90, 105)));
}

TEST_F(DragTest, FormSettingsRepaintOnlyWhenChangedAndHeadingsFitTheirText) {
    CFormInfo before, after;
    wnd.ValidateRect(nullptr);
    // Equal settings return FALSE and leave nothing pending.
    EXPECT_FALSE(InvalidateIfFormInfoChanged(before, after, &wnd));
    EXPECT_TRUE(host->Pending().IsEmpty());
    after.SetBackColor(RGB(0, 0, 0));
    EXPECT_TRUE(InvalidateIfFormInfoChanged(before, after, &wnd));
    // A changed background is reported with TRUE and makes pending a region that reaches as far as
    // (799, 599).
    EXPECT_TRUE(host->Pending().Contains(CPoint(799, 599)));

    // A border of 5 tenths makes the fitted heading 10 tenths larger each way.
    CFeStatic plain, bordered;
    // Both headings get the same wide-character text so that only the border differs between them.
    plain.SetText("氏名（全角）");
    bordered.SetText("氏名（全角）");
    bordered.SetBorderThick(5);
    plain.FitToContent(&wnd);
    bordered.FitToContent(&wnd);
    EXPECT_GT(plain.GetRect().Width(), 0);
    // 5 on each side adds 10 to both the width and the height.
    EXPECT_EQ(bordered.GetRect().Width(), plain.GetRect().Width() + 10);
    EXPECT_EQ(bordered.GetRect().Height(), plain.GetRect().Height() + 10);
}

}  // namespace
