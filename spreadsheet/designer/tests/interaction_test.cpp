// The sheet window under the mouse and the keyboard on fake hosts: the press
// rules, the drag's limits and overlap refusal, the section bars, automatic
// scrolling on the fake clock, cursors, cancel, double click, the context
// menus and the column drop.
#include <gtest/gtest.h>

#include "sheetfixture.h"

namespace {

using sheettest::SheetTest;
using sheettest::Strings;
using Sheet = SheetTest;

// The four cases trace the limits. Handle 5 moved by 16 x 16 px adds 16/8 = 2 columns and 16/16 =
// 1 row. Handle 0 dragged past the far corner leaves a single column at the right end. A drag
// below the record rows keeps the last row count that fitted. A drag onto cell 2 (which starts at
// column 20) stops at right 18, reached by 64 px = 8 columns, because 120 px would reach 25.
TEST_F(Sheet, ResizingFollowsTheHandleWithinItsLimits) {
    // Cell 1 is (0,0)-(10,1): 80 x 16 pixels from client (0, 16).
    const CPoint handle0(4, 20), handle5(76, 28);
    struct Case {
        const char* what;
        CPoint handle;
        std::vector<CPoint> steps;
        CRect expected;
    } cases[] = {
        {"handle 5 by two columns and a row", handle5, {{16, 16}}, CRect(0, 0, 12, 2)},
        {"handle 0 past the opposite corner", handle0, {{200, 96}}, CRect(9, 0, 10, 1)},
        {"handle 5 below the record rows", handle5, {{0, 32}, {0, 48}}, CRect(0, 0, 10, 3)},
        {"handle 5 onto cell 2 stops at the last fit",
         handle5,
         {{64, 0}, {120, 0}},
         CRect(0, 0, 18, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a cleared selection and a restored cell 1, so the cases do not
        // depend on one another.
        Wnd().InvalidateSelection(TRUE);
        sheet_->SetCell(1, canvastest::Cell(1, CRect(0, 0, 10, 1)));
        Click(At(1, 0));
        const int steps = Steps();
        Drag(c.handle, c.steps);
        EXPECT_EQ(CellRect(1), c.expected);
        // A drag that ends on the original rectangle must add no undo step; any other result adds
        // exactly one.
        EXPECT_EQ(Steps(), c.expected == CRect(0, 0, 10, 1) ? steps : steps + 1);
        EXPECT_FALSE(Wnd().m_bResizing);
        EXPECT_EQ(Wnd().m_pBalloon, nullptr);
        EXPECT_EQ(Selection(), Strings{"1"});
    }
    // After the loop, the newest undo entry must be the resize one, since every case ended in a
    // resize.
    EXPECT_EQ(GetUndoString(sheet_), "項目のサイズ変更を元に戻す");
}

// A press on an unselected cell's handle square selects that cell and moves it instead. The 8 px
// drag moves it one column, from 20 to 21, while cell 1 keeps its size.
TEST_F(Sheet, AnotherItemsCornerSelectsAndMovesItInsteadOfResizingTheSelection) {
    Click(At(1, 0));
    // The top-left handle square of cell 2, which is not selected.
    Drag(CPoint(164, 20), {{8, 0}});
    EXPECT_EQ(CellRect(2), CRect(21, 0, 31, 1));
    EXPECT_EQ(CellRect(1), CRect(0, 0, 10, 1));
    EXPECT_EQ(Selection(), Strings{"2"});
}

// Cell 3 at column 40, moved by -480 px (60 columns), stops at column 0. Cell 2 at column 20 moves
// -5 columns to 15 after 40 px. After 120 px it would land at 5 and overlap cell 1 (0..10), so it
// stays at 15.
TEST_F(Sheet, MovesStopAtColumnZeroTheLastFittingRowAndBeforeOtherItems) {
    struct Case {
        const char* what;
        DWORD item;
        CPoint from;
        std::vector<CPoint> steps;
        CRect expected;
    } cases[] = {
        {"left of column 0", 3, At(41, 1), {{-480, 0}}, CRect(0, 1, 10, 2)},
        {"below the last record row", 3, At(41, 1), {{0, 16}, {0, 48}}, CRect(40, 2, 50, 3)},
        {"onto cell 1", 2, At(21, 0), {{-40, 0}, {-120, 0}}, CRect(15, 0, 25, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Wnd().InvalidateSelection(TRUE);
        const CRect before = CellRect(c.item);
        Press(c.from);
        // Every step is an absolute position counted from the press point, not from the previous
        // step.
        for (CPoint d : c.steps) Move(CPoint(c.from.x + d.x, c.from.y + d.y));
        // The outline stays where the item fitted last.
        CRect outline = c.expected;
        Wnd().CellToPixels(outline);
        // The sheet area starts 16 px below the client top, so the expected outline is moved down
        // by that much.
        outline.OffsetRect(0, 16);
        ASSERT_EQ(Wnd().DragOverlay().outlines.size(), 1u);
        EXPECT_EQ(Wnd().DragOverlay().outlines[0], outline);
        Release();
        EXPECT_EQ(CellRect(c.item), c.expected);
        // Releasing the button must reset the overlay to an empty one.
        EXPECT_TRUE(Wnd().DragOverlay() == CSheetWnd::Overlay());
        // Back, for the next case.
        sheet_->SetCell(c.item, canvastest::Cell(c.item, before));
    }
}

// A shift click adds the new item in front, giving "2", "1". Dragging both by 120 px moves each by
// 15 columns, keeping the 20-column gap, in a single undo step.
TEST_F(Sheet, ASelectionMovesOverItsOwnPlacesAndSumsKeepToTheirRows) {
    Click(At(1, 0));
    Click(At(21, 0), MK_SHIFT);
    ASSERT_EQ(Selection(), (Strings{"2", "1"}));
    Drag(At(1, 0), {{120, 0}});
    EXPECT_EQ(CellRect(1), CRect(15, 0, 25, 1));
    EXPECT_EQ(CellRect(2), CRect(35, 0, 45, 1));
    EXPECT_EQ(Steps(), 1);

    // The sum area has two rows: a sum one row high goes down one, not two.
    Drag(SumAt(41, 0), {{0, 16}, {0, 32}});
    EXPECT_EQ(SumRect(3), CRect(40, 1, 50, 2));
    EXPECT_EQ(Selection(), Strings{"3 sum"});
}

// Each bar is pressed at its row times 16 plus 6 (70 and 118) and dragged upward. It ends where
// the section above would cut a cell or a sum. Without any sum, the sum area can shrink to zero
// rows.
TEST_F(Sheet, SectionBarsStopAtTheLowestCellAndTheLowestSum) {
    struct Case {
        const char* what;
        bool withoutSums;
        int bar;
        std::vector<int> steps;
        CSize areas;  // record rows, sum rows
        const char* undo;
    } cases[] = {
        {"bar 1 to the row under cell 3, not further",
         false,
         1,
         {-16, -32},
         CSize(2, 2),
         "集計行の移動を元に戻す"},
        {"bar 2 until the sum row would be cut",
         false,
         2,
         {-16, -32},
         CSize(3, 1),
         "総計行の移動を元に戻す"},
        {"bar 2 without sums to no rows",
         true,
         2,
         {-32, -48},
         CSize(3, 0),
         "総計行の移動を元に戻す"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both areas are reset in each case because the previous case shrank one of them.
        sheet_->SetRecordArea(CSize(100, 3));
        sheet_->SetSumArea(CSize(100, 2));
        // Deleting sum 3 leaves the form without sums, since SelectAll shows that 3 is its only
        // sum.
        if (c.withoutSums) sheet_->DeleteSum(3);
        // Bar 1 is sheet row 4, bar 2 sheet row 7.
        const CPoint bar(5, (c.bar == 1 ? 4 : 7) * 16 + 6);
        Press(bar);
        EXPECT_EQ(Wnd().m_nBarDrag, c.bar);
        for (int dy : c.steps) Move(CPoint(bar.x, bar.y + dy));
        EXPECT_FALSE(Wnd().DragOverlay().bar.IsRectEmpty());
        Release();
        CSize record, sums;
        sheet_->GetRecordArea(record);
        sheet_->GetSumArea(sums);
        EXPECT_EQ(CSize(record.cy, sums.cy), c.areas);
        EXPECT_EQ(Wnd().m_nBarDrag, 0);
        EXPECT_EQ(GetUndoString(sheet_), c.undo);
    }
}

// A shift click on a selected item removes it. A control click on one moves it to the front of the
// selection. None of these clicks adds an undo step or marks the sheet modified.
TEST_F(Sheet, ShiftControlAndPlainClicksShapeTheSelection) {
    Wnd().SelectAll();
    ASSERT_EQ(Selection(), (Strings{"1", "2", "3", "3 sum"}));
    Click(At(21, 0), MK_SHIFT);
    EXPECT_EQ(Selection(), (Strings{"1", "3", "3 sum"}));
    Click(At(41, 1), MK_CONTROL);
    EXPECT_EQ(Selection(), (Strings{"3", "1", "3 sum"}));
    // A plain click on a selected item arms a move of all; without moving
    // only that item stays.
    Press(At(1, 0));
    EXPECT_EQ(Selection().size(), 3u);
    Release();
    EXPECT_EQ(Selection(), Strings{"1"});
    Click(At(21, 0), MK_SHIFT);
    EXPECT_EQ(Selection(), (Strings{"2", "1"}));
    Click(SumAt(41, 0), MK_CONTROL);
    EXPECT_EQ(Selection(), (Strings{"3 sum", "2", "1"}));
    EXPECT_EQ(Steps(), 0);
    EXPECT_FALSE(sheet_->IsModified());
}

TEST_F(Sheet, RightClicksSelectAloneOrClearAndOpenTheirMenu) {
    // The cursor is placed before the messages are sent, so that the window can read where the
    // click happened.
    auto rightClick = [&](CPoint p) {
        Point(p);
        Wnd().SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, Lp(p));
        Wnd().SendMessage(WM_RBUTTONUP, 0, Lp(p));
    };
    auto lastMenu = [&] { return menus_->ShownMenus().back().items.front(); };
    Click(At(1, 0));
    rightClick(At(41, 1));
    EXPECT_EQ(Selection(), Strings{"3"});
    ASSERT_EQ(menus_->ShownMenus().size(), 1u);
    EXPECT_EQ(lastMenu(), "32787 項目のプロパティ(&I)...");

    // A right press on a selected item keeps the selection.
    Wnd().SelectAll();
    rightClick(At(41, 1));
    EXPECT_EQ(Selection().size(), 4u);

    // A right click on empty sheet clears the selection and opens a different menu from the one
    // for an item.
    rightClick(At(70, 2));
    EXPECT_TRUE(Selection().empty());
    ASSERT_EQ(menus_->ShownMenus().size(), 3u);
    EXPECT_EQ(lastMenu(), "32796 プロパティ(&I)...");
    // From the keyboard: 5 pixels into the client area.
    Wnd().SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1));
    CPoint corner(5, 5);
    Wnd().ClientToScreen(&corner);
    EXPECT_EQ(menus_->ShownMenus().back().at, corner);
}

// The chosen command is posted, not sent, so the posted messages must be dispatched before its
// effect can be checked.
TEST_F(Sheet, ChosenMenuCommandsReachTheWindow) {
    menus_->Choose(exsht::ID_SELECT_ALL);
    Wnd().SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
    ui::DispatchPostedMessages();
    EXPECT_EQ(Selection().size(), 4u);
    menus_->Choose(exsht::ID_EDIT_DELETE);
    Wnd().SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
    ui::DispatchPostedMessages();
    EXPECT_EQ(sheet_->GetCellCount(), 0);
    EXPECT_EQ(sheet_->GetSumCount(), 0);
}

// Crossing the widened edge scrolls one step at once and sets timer 1 to 300 ms. Past it by two
// scroll bars, the next tick switches to 10 ms, so 20 ms scroll two more, from 3 to 5. With the
// cursor back inside, the next tick kills the timer. Releasing the button also leaves no timer.
TEST_F(Sheet, DraggingBeyondTheWidenedEdgeScrollsSlowlyThenFastAndStopsInside) {
    CRect client;
    Wnd().GetClientRect(&client);
    // Beyond the client area widened by two columns: less than two scroll
    // bars out is slow, farther is fast.
    const int edge = client.right + 2 * 8;
    const int bars = 2 * GetSystemMetrics(SM_CXVSCROLL);
    Press(At(1, 0));
    Move(CPoint(edge + 5, 20));
    EXPECT_EQ(Wnd().GetScrollPos(SB_HORZ), 1);
    EXPECT_EQ(Wnd().m_nScrollInterval, 300u);
    EXPECT_TRUE(ui::Clock().IsSet(Wnd().m_hWnd, 1));
    ui::Clock().Advance(299);
    EXPECT_EQ(Wnd().GetScrollPos(SB_HORZ), 1);
    ui::Clock().Advance(1);
    EXPECT_EQ(Wnd().GetScrollPos(SB_HORZ), 2);

    // Real moves wait for the timer, which replays the cursor.
    Point(CPoint(edge + bars + 10, 20));
    Wnd().SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(edge + bars + 10, 20));
    EXPECT_EQ(Wnd().GetScrollPos(SB_HORZ), 2);
    ui::Clock().Advance(300);
    EXPECT_EQ(Wnd().GetScrollPos(SB_HORZ), 3);
    EXPECT_EQ(Wnd().m_nScrollInterval, 10u);
    ui::Clock().Advance(20);
    EXPECT_EQ(Wnd().GetScrollPos(SB_HORZ), 5);

    Point(CPoint(client.right - 20, 20));
    ui::Clock().Advance(10);
    EXPECT_FALSE(ui::Clock().IsSet(Wnd().m_hWnd, 1));
    ui::Clock().Advance(1000);
    EXPECT_EQ(Wnd().GetScrollPos(SB_HORZ), 5);
    Release();
    EXPECT_FALSE(ui::Clock().IsSet(Wnd().m_hWnd, 1));
}

// Escape drops the capture and clears the overlay. The release that follows neither moves cell 2
// nor adds an undo step.
TEST_F(Sheet, EscapeCancelsADragAndLeavesTheForm) {
    Press(At(21, 0));
    Move(CPoint(At(21, 0).x + 40, At(21, 0).y));
    EXPECT_FALSE(Wnd().DragOverlay().outlines.empty());
    Wnd().SendMessage(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(Wnd().DragOverlay() == CSheetWnd::Overlay());
    Release();
    EXPECT_EQ(CellRect(2), CRect(20, 0, 30, 1));
    EXPECT_EQ(Steps(), 0);
}

// Handle 5 moved by 16 x 16 px gives an outline of 12 x 2 cells. That is 0..96 px across and
// 16..48 px down, with the 16 px ruler offset. The first guide is a single point because the
// outline already starts at x 0. The balloon shows the new size in cells, and the outline is the
// only dotted rectangle painted.
TEST_F(Sheet, TheOutlineGuidesAndBalloonArePaintedMidDrag) {
    Click(At(1, 0));
    Press(CPoint(76, 28));
    Move(CPoint(92, 44));
    const auto& o = Wnd().DragOverlay();
    ASSERT_EQ(o.outlines.size(), 1u);
    EXPECT_EQ(o.outlines[0], CRect(0, 16, 96, 48));
    // Guides from the left along the bottom, from the top along the right.
    ASSERT_EQ(o.guides.size(), 2u);
    EXPECT_EQ(o.guides[0], std::make_pair(CPoint(0, 47), CPoint(0, 47)));
    EXPECT_EQ(o.guides[1], std::make_pair(CPoint(95, 0), CPoint(95, 16)));
    ASSERT_NE(Wnd().m_pBalloon, nullptr);
    EXPECT_EQ(Wnd().m_pBalloon->GetWindowText(), " (12, 2) ");
    Wnd().Invalidate(TRUE);
    Host().Update();
    int dotted = 0;
    for (const auto& op : Host().LastPaint())
        if (op.name == "Rectangle" && op.pen.lopnStyle == PS_DOT) ++dotted;
    EXPECT_EQ(dotted, 1);
    Release();
    EXPECT_EQ(Wnd().m_pBalloon, nullptr);
}

// The points follow cell 1's handles: the bottom-right corner, the top-right corner and the top
// middle. (5, 70) lies on bar 1's row (4 * 16 + 6). Once two items are selected, the same corner
// shows the move cursor, because handles count only for a single selection.
TEST_F(Sheet, CursorsShowWhatAPressWouldDo) {
    auto cursorAt = [&](CPoint p) {
        Point(p);
        Wnd().SendMessage(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return ui::GetDesktop().Current();
    };
    Click(At(1, 0));
    struct Case {
        CPoint at;
        HCURSOR cursor;
    } cases[] = {
        {CPoint(76, 28), LoadStandardCursor(IDC_SIZENWSE)},
        {CPoint(76, 20), LoadStandardCursor(IDC_SIZENESW)},
        {CPoint(40, 20), LoadStandardCursor(IDC_SIZENS)},
        {CPoint(20, 20), LoadStandardCursor(IDC_SIZEALL)},
        {CPoint(5, 70), exsht::SheetModule().LoadCursor(exsht::kBarCursor)},
        {CPoint(200, 50), LoadStandardCursor(IDC_ARROW)},
    };
    for (const Case& c : cases) EXPECT_EQ(cursorAt(c.at), c.cursor) << c.at.x << "," << c.at.y;
    Click(At(21, 0), MK_SHIFT);
    EXPECT_EQ(cursorAt(CPoint(76, 28)), LoadStandardCursor(IDC_SIZEALL));
}

// The double click must change the font in the document and in the selection's copy, with one font
// request. With two items selected, a double click makes no new request.
TEST_F(Sheet, DoubleClickEditsTheFontOfTheOnlySelectedCell) {
    site_.font.Size = DoubleVariant(14);
    Click(At(1, 0));
    Wnd().SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(At(1, 0).x, At(1, 0).y));
    CSheetCell c;
    sheet_->GetCell(1, c);
    EXPECT_TRUE(c.m_style.m_font == site_.font);
    EXPECT_TRUE(Wnd().m_arrSelect[0]->m_style.m_font == site_.font);
    EXPECT_EQ(site_.Only("font").size(), 1u);

    Click(At(21, 0), MK_SHIFT);
    Wnd().SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(At(1, 0).x, At(1, 0).y));
    EXPECT_EQ(site_.Only("font").size(), 1u);
}

// The cases differ only in NotMergeCell. With it TRUE, each dropped cell is one column wide. With
// it FALSE, the widths are 10, 80 and 5, laid side by side from the drop point. Each column's id
// is its index plus one.
TEST_F(Sheet, DroppedColumnsBecomeSelectedCellsSideBySideInOneStep) {
    struct Case {
        BOOL notMerge;
        std::vector<CRect> cells;
    } cases[] = {
        {FALSE, {CRect(0, 2, 10, 3), CRect(10, 2, 90, 3), CRect(90, 2, 95, 3)}},
        {TRUE, {CRect(0, 2, 1, 3), CRect(1, 2, 2, 3), CRect(2, 2, 3, 3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notMerge);
        CBookInfo info;
        sheet_->GetBookInfo(info);
        info.NotMergeCell = c.notMerge;
        sheet_->SetBookInfo(info);
        pane_.UpdateCellSize();
        // Cells 5 to 7 are deleted first because the previous case inserted them.
        for (DWORD id : {5u, 6u, 7u}) sheet_->DeleteCell(id);
        Click(At(1, 0));
        const int steps = Steps();
        // Column 0 (id 1) is on the form already and leaves the list.
        std::vector<int> columns = {0, 4, 5, 6};
        ASSERT_TRUE(Wnd().BeginDropColumns(columns));
        EXPECT_EQ(columns, (std::vector<int>{4, 5, 6}));
        EXPECT_TRUE(Selection().empty());
        CPoint screen = At(0, 2);
        Wnd().ClientToScreen(&screen);
        ASSERT_TRUE(Wnd().DragOverColumns(screen));
        EXPECT_TRUE(Wnd().DropMarkShown());
        ASSERT_TRUE(Wnd().DropColumns(TRUE));
        EXPECT_FALSE(Wnd().DropMarkShown());
        EXPECT_EQ(CellRect(5), c.cells[0]);
        EXPECT_EQ(CellRect(6), c.cells[1]);
        EXPECT_EQ(CellRect(7), c.cells[2]);
        CSheetCell label;
        sheet_->GetCell(6, label);
        EXPECT_EQ(label.m_strLabel, "住所");
        EXPECT_EQ(Selection(), (Strings{"5", "6", "7"}));
        EXPECT_EQ(Steps(), steps + 1);
        EXPECT_EQ(GetUndoString(sheet_), "項目の挿入を元に戻す");
    }
}

// The mark is possible only on a free record-row place. It is refused over a cell, on the sum bar
// or in the sum rows, and outside the window.
TEST_F(Sheet, NoDropMarkOverACellOrOutsideTheRecordRows) {
    std::vector<int> columns = {4};
    ASSERT_TRUE(Wnd().BeginDropColumns(columns));
    struct Case {
        const char* what;
        CPoint at;
        BOOL possible;
    } cases[] = {
        {"free record row", At(32, 0), TRUE},           {"over cell 1", At(1, 0), FALSE},
        {"on the sum bar", At(60, 3), FALSE},           {"in the sum rows", At(60, 4), FALSE},
        {"outside the window", CPoint(-20, 20), FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPoint screen = c.at;
        Wnd().ClientToScreen(&screen);
        EXPECT_EQ(Wnd().DragOverColumns(screen), c.possible);
        EXPECT_EQ(Wnd().DropMarkShown(), c.possible);
    }
    // Ending with FALSE cancels the drop: it returns TRUE but places nothing and adds no step.
    EXPECT_TRUE(Wnd().DropColumns(FALSE));
    EXPECT_FALSE(sheet_->IsUsedItem(5));
    EXPECT_EQ(Steps(), 0);
    // Already on the form: nothing to drop.
    columns = {0};
    EXPECT_FALSE(Wnd().BeginDropColumns(columns));
    EXPECT_TRUE(columns.empty());
    // DropColumnsAt uses the same placement test: it is refused over cell 1 and succeeds at column
    // 32, where the cell gets the default width of 10.
    EXPECT_FALSE(Wnd().DropColumnsAt({4}, At(1, 0)));
    EXPECT_TRUE(Wnd().DropColumnsAt({4}, At(32, 0)));
    EXPECT_EQ(CellRect(5), CRect(32, 0, 42, 1));
}

}  // namespace
