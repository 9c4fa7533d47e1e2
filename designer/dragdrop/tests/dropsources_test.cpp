// Whether a drag starts from the first waiting input, the cursor of each
// effect, count and flag, and the buttons that drop and cancel.
#include "designer/dragdrop/dropsources.h"

#include <gtest/gtest.h>

#include "designer/strings.h"
#include "ui/system.h"

namespace designer::dragdrop {
namespace {

// DragStarts looks only at the first input waiting in the queue. With nothing waiting, a move, a
// Shift key or an Escape release, the drag starts. A left or right button press or release, or an
// Escape press, ends it before it begins.
TEST(DropSources, FirstWaitingInputDecidesTheStart) {
    struct Case {
        std::optional<ui::PendingInput> input;
        bool starts;
    };
    const Case cases[] = {
        {std::nullopt, true},
        {ui::PendingInput{WM_MOUSEMOVE, MK_LBUTTON}, true},
        {ui::PendingInput{WM_LBUTTONUP, 0}, false},  // clicked without moving
        {ui::PendingInput{WM_LBUTTONDOWN, 0}, false},
        {ui::PendingInput{WM_RBUTTONDOWN, 0}, false},
        {ui::PendingInput{WM_RBUTTONUP, 0}, false},
        {ui::PendingInput{WM_KEYDOWN, VK_ESCAPE}, false},
        {ui::PendingInput{WM_KEYDOWN, VK_SHIFT}, true},
        {ui::PendingInput{WM_KEYUP, VK_ESCAPE}, true},
    };
    for (const Case& c : cases) {
        // On failure the trace prints the message and wParam, or 0 0 when nothing waits.
        EXPECT_EQ(DragStarts(c.input), c.starts)
            << (c.input ? c.input->message : 0) << " " << (c.input ? c.input->wParam : 0);
    }
}

// The table cursor depends only on effect and count: 152 for copy or 156 for none when the count
// is at most 1, and one more for a larger count. The column flag moves that choice up by 2, so
// copy of 5 with the flag gives 155. A count of 0 is treated like 1.
TEST(DropSources, CursorsByEffectCountAndFlags) {
    const DROPEFFECT kCopy = DROPEFFECT_COPY;
    const DROPEFFECT kNone = DROPEFFECT_NONE;
    struct Case {
        DROPEFFECT effect;
        int count;
        UINT table;
        bool columnFlag;
        bool sqlEdit;
        UINT column;
    };
    const Case cases[] = {
        {kCopy, 1, 152, false, false, 152},
        {kCopy, 2, 153, false, false, 153},
        {kCopy, 0, 152, true, false, 154},
        {kCopy, 5, 153, true, false, 155},
        {kNone, 1, 156, false, false, 156},
        {kNone, 3, 157, false, false, 157},
        {kNone, 1, 156, true, false, 158},
        {kNone, 2, 157, true, false, 159},
        // SQL-edit mode shows the insertion cursor wherever a drop is taken,
        // and the refusals as they are.
        {kCopy, 1, 152, true, true, 203},
        {kCopy, 4, 153, false, true, 203},
        {kNone, 1, 156, true, true, 158},
        // Scrolling alone takes no drop.
        {DROPEFFECT_SCROLL, 1, 156, true, false, 158},
        {DROPEFFECT_SCROLL | kCopy, 1, 152, true, false, 154},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.effect) + " " + std::to_string(c.count));
        EXPECT_EQ(TableCursorId(c.effect, c.count), c.table);
        EXPECT_EQ(ColumnCursorId(c.effect, c.count, c.columnFlag, c.sqlEdit), c.column);
    }
}

TEST(DropSources, FeedbackShowsOurCursorsNeverTheSystems) {
    auto desktop = std::make_shared<ui::FakeDesktop>();
    ui::SetDesktop(desktop);
    CColumnDropSource source(1);
    // The column cursor flag is process-wide state, so it is set back to FALSE at the end to leave
    // other tests unaffected.
    SetColumnCursorFlag(TRUE);
    // S_OK rather than DRAGDROP_S_USEDEFAULTCURSORS tells OLE that the source has set the cursor
    // itself, which the fake desktop then shows.
    EXPECT_EQ(source.GiveFeedback(DROPEFFECT_COPY), S_OK);
    EXPECT_EQ(desktop->Current(), ControlModule().LoadCursor(kCursorColumnOne));
    source.m_bSqlEdit = TRUE;
    source.GiveFeedback(DROPEFFECT_COPY);
    EXPECT_EQ(desktop->Current(), ControlModule().LoadCursor(kCursorSqlInsert));
    // Two tables with no effect take the no-drop cursor for many tables.
    CTableDropSource tables(2);
    EXPECT_EQ(tables.GiveFeedback(DROPEFFECT_NONE), S_OK);
    EXPECT_EQ(desktop->Current(), ControlModule().LoadCursor(kCursorNoTableMany));
    // Each cursor has a picture of its own.
    const UINT ids[] = {152, 153, 154, 155, 156, 157, 158, 159, 203};
    // Every id must load, and every pair of ids, taken once with a < b, must differ in its pixels.
    for (UINT a : ids) {
        ASSERT_NE(ControlModule().LoadCursor(a), nullptr) << a;
        for (UINT b : ids) {
            if (a < b) {
                EXPECT_NE(ControlModule().LoadCursor(a)->resource->argb,
                          ControlModule().LoadCursor(b)->resource->argb)
                    << a << " " << b;
            }
        }
    }
    SetColumnCursorFlag(FALSE);
    ui::SetDesktop(nullptr);
}

TEST(DropSources, TheHeldButtonDropsAndTheOtherCancels) {
    auto desktop = std::make_shared<ui::FakeDesktop>();
    ui::SetDesktop(desktop);
    CWnd wnd;
    wnd.Create(WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0);
    std::optional<ui::PendingInput> waiting;
    // Each call hands back what is waiting and empties it, as reading the queue would.
    ui::SetPendingInputSource([&]() { return std::exchange(waiting, std::nullopt); });

    // The right button is held when the drag begins, so releasing it is what drops.
    desktop->SetKeyDown(VK_RBUTTON, true);
    CTableDropSource source(1);
    EXPECT_TRUE(source.OnBeginDrag(&wnd));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);  // the capture is given back
    EXPECT_EQ(source.QueryContinueDrag(FALSE, MK_RBUTTON), S_OK);
    // Pressing the other button while dragging cancels and releasing the held one drops. Escape
    // (the first argument TRUE) cancels even while the button is still held.
    EXPECT_EQ(source.QueryContinueDrag(FALSE, MK_RBUTTON | MK_LBUTTON), DRAGDROP_S_CANCEL);
    EXPECT_EQ(source.QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
    EXPECT_EQ(source.QueryContinueDrag(TRUE, MK_RBUTTON), DRAGDROP_S_CANCEL);

    // A release already waiting: the user clicked.
    desktop->SetKeyDown(VK_RBUTTON, false);
    desktop->SetKeyDown(VK_LBUTTON, true);
    waiting = ui::PendingInput{WM_LBUTTONUP, 0};
    // The left button is now held and its release is already waiting, so this is a click: the drag
    // does not start, yet the held button is still recorded.
    EXPECT_FALSE(source.OnBeginDrag(&wnd));
    EXPECT_EQ(waiting, std::nullopt);  // taken from the queue
    EXPECT_EQ(source.m_dwButtonDrop, MK_LBUTTON);

    // The global hooks are reset so that later tests see no fake queue or desktop.
    ui::SetPendingInputSource(nullptr);
    wnd.DestroyWindow();
    ui::SetDesktop(nullptr);
}

}  // namespace
}  // namespace designer::dragdrop
