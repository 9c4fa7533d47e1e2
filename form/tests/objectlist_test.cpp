// The element list of the designer: membership and its limit, click
// selection with Shift and Ctrl, handles that win over elements on top,
// locked elements, copies with their selection, the condition-variable form
// that silences every canvas, and repainting only what differs.
#include <memory>

#include "canvastest.h"
#include "form/controls.h"
#include "ui/region.h"

namespace {

using formtest::CanvasTest;

// Runs against the CanvasTest window and XOR graphic. There, Names(list) gives the selected names
// with the focus last, and Order gives the names in list order.
class ObjectListTest : public CanvasTest {};

TEST_F(ObjectListTest, TheSixHundredAndFirstElementIsRefused) {
    // The list accepts exactly form::kMaxObjects elements, and the next AddObject fails.
    CFeObjectList list;
    for (int i = 0; i < form::kMaxObjects; ++i) {
        ASSERT_TRUE(list.AddObject(std::make_unique<CFeRectangle>(), &wnd, FALSE));
    }
    // The refused element is passed as an lvalue, so on failure the list leaves it with the caller
    // instead of taking it; the count and the last element stay as they were.
    std::unique_ptr<CFeBaseObject> extra = std::make_unique<CFeEdit>();
    EXPECT_FALSE(list.AddObject(extra, &wnd, TRUE));
    EXPECT_NE(extra, nullptr);  // still the caller's
    EXPECT_EQ(list.GetCount(), form::kMaxObjects);
    EXPECT_EQ(list.GetAt(form::kMaxObjects - 1)->GetType(), Type_Rect);
}

TEST_F(ObjectListTest, LookupsByNameIdLinkAndPoint) {
    CFeObjectList list;
    // Back spans the others and is added first, so it is lowest; a second Edit1 is added last.
    CFeRectangle* back = Add(list, "Rect1", CRect(0, 0, 200, 200));
    CFeStatic* heading = Add<CFeStatic>(list, "Static1", CRect(10, 10, 60, 30));
    CFeEdit* edit = Add<CFeEdit>(list, "Edit1", CRect(70, 10, 160, 30));
    Add<CFeEdit>(list, "Edit1", CRect(70, 40, 160, 60));
    heading->SetLinkObjectName("Edit1");
    edit->SetID(7);
    EXPECT_EQ(list.FindByName("Edit1"), edit);  // the first of the name
    // Name lookup is case-sensitive.
    EXPECT_EQ(list.FindByName("edit1"), nullptr);
    EXPECT_EQ(list.FindByID(7), edit);
    // FindLinked returns the element whose link name is Edit1, which is the heading, not the edit.
    EXPECT_EQ(list.FindLinked("Edit1"), heading);
    EXPECT_EQ(list.HitTest(80, 20), edit);  // the top-most
    // Only the back rectangle covers (5, 150), and nothing covers (500, 500).
    EXPECT_EQ(list.HitTest(5, 150), back);
    EXPECT_EQ(list.HitTest(500, 500), nullptr);
    // The bounding rectangle is the union of all elements, here just back's; an empty list gives
    // (0, 0, 1, 1) instead of an empty rectangle.
    EXPECT_EQ(list.GetBoundingRect(), CRect(0, 0, 200, 200));
    EXPECT_EQ(CFeObjectList().GetBoundingRect(), CRect(0, 0, 1, 1));

    // A replacement takes the old one's place in the drawing order.
    std::unique_ptr<CFeBaseObject> old = list.ReplaceObject(std::make_unique<CFeComboBox>(), edit);
    // ReplaceObject hands back the old element. Replacing one that is no longer in the list
    // returns null and leaves the count at 4.
    ASSERT_EQ(old.get(), edit);
    EXPECT_EQ(list.GetAt(2)->GetType(), Type_Combo);
    EXPECT_EQ(list.ReplaceObject(std::make_unique<CFeEdit>(), edit), nullptr);
    EXPECT_EQ(list.GetCount(), 4);
    CFeBaseObject* replacement = list.GetAt(2);
    replacement->SetName("Combo1");

    // Removing a selected element drops it from the selection too.
    list.SelectObject(replacement, &wnd, TRUE, FALSE);
    list.RemoveObject(replacement, &wnd, TRUE);
    EXPECT_FALSE(list.HasSelection());
    EXPECT_EQ(list.GetCount(), 3);
}

TEST_F(ObjectListTest, ClicksWithShiftAndCtrl) {
    struct Case {
        const char* what;
        const char* before;  // selected names, the focus last
        CPoint at;
        BOOL shift;
        BOOL ctrl;
        BOOL result;
        const char* after;
        int dragging;  // records of the gesture started
    } const cases[] = {
        {"Shift on the only selected element empties the selection",
         "A",
         {20, 20},
         TRUE,
         FALSE,
         TRUE,
         "",
         0},
        {"Ctrl on an unselected element adds it as the focus",
         "A",
         {120, 20},
         FALSE,
         TRUE,
         TRUE,
         "A,B",
         0},
        {"Shift on an unselected element adds it as the focus",
         "A",
         {120, 20},
         TRUE,
         FALSE,
         TRUE,
         "A,B",
         0},
        {"Ctrl on a selected element makes it the focus",
         "A,B",
         {20, 20},
         FALSE,
         TRUE,
         TRUE,
         "B,A",
         0},
        {"a plain click on an unselected element selects it alone",
         "A,B",
         {220, 20},
         FALSE,
         FALSE,
         TRUE,
         "C",
         1},
        {"a plain click on a selected element keeps the others and drags them all",
         "A,B",
         {20, 20},
         FALSE,
         FALSE,
         TRUE,
         "B,A",
         2},
        {"a click on empty canvas is left to the rubber band",
         "A",
         {500, 500},
         FALSE,
         FALSE,
         FALSE,
         "A",
         0},
    };
    // A, B and C are 40-pixel squares 100 pixels apart. The selection before the click is A, or A
    // then B, in which case B is the focus.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFeObjectList list;
        CFeRectangle* a = Add(list, "A", CRect(10, 10, 50, 50));
        CFeRectangle* b = Add(list, "B", CRect(110, 10, 150, 50));
        Add(list, "C", CRect(210, 10, 250, 50));
        list.SelectObject(a, &wnd, TRUE, FALSE);
        if (std::string(c.before) == "A,B") list.SelectObject(b, &wnd, TRUE, FALSE);

        // OnLButtonDown returns whether the click was taken. A drag records one entry per element
        // it will move and captures the mouse.
        EXPECT_EQ(list.OnLButtonDown(&wnd, c.at.x, c.at.y, c.shift, c.ctrl), c.result);
        EXPECT_EQ(Names(list), c.after);
        EXPECT_EQ(CFeObjDrag::GetDragCount(), c.dragging);
        EXPECT_EQ(CWnd::GetCapture() == &wnd, c.dragging > 0);
        // The focus is the tail of the selection, and null only when empty.
        const auto& items = list.GetSelection().Items();
        EXPECT_EQ(list.GetSelection().GetFocus(), items.empty() ? nullptr : items.back());
        // Released where pressed: nothing moved.
        EXPECT_FALSE(list.OnLButtonUp(&wnd, xorG.get(), c.at.x, c.at.y, FALSE));
        // Release ends the gesture whatever it was: the drag goes idle and the capture is
        // released.
        EXPECT_TRUE(CFeObjDrag::IsIdle());
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
    }
}

TEST_F(ObjectListTest, AHandleClickResizesEvenUnderAHigherElement) {
    CFeObjectList list;
    CFeRectangle* low = Add(list, "Low", CRect(100, 100, 200, 160));
    // High is added later, so it lies over Low and wins a plain hit test at Low's bottom-right
    // corner.
    CFeRectangle* high = Add(list, "High", CRect(150, 80, 260, 200));
    list.SelectObject(low, &wnd, TRUE, FALSE);
    ASSERT_EQ(list.HitTest(200, 160), high);

    // The bottom-right handle of the lower, selected element.
    ASSERT_TRUE(list.OnLButtonDown(&wnd, 200, 160, FALSE, FALSE));
    // The handle wins over the higher element: Low stays the only selection and one resize drag
    // starts.
    EXPECT_EQ(Names(list), "Low");
    EXPECT_EQ(CFeObjDrag::GetDragCount(), 1);
    // Dragging the corner to (243, 188) ends at (240, 180) on the grid, leaving High untouched and
    // no XOR outline behind.
    EXPECT_TRUE(list.OnMouseMove(&wnd, xorG.get(), 243, 188, FALSE));
    EXPECT_TRUE(list.OnLButtonUp(&wnd, xorG.get(), 243, 188, FALSE));
    EXPECT_EQ(Px(low), CRect(100, 100, 240, 180));
    EXPECT_EQ(Px(high), CRect(150, 80, 260, 200));
    EXPECT_TRUE(NoOverlay());

    // A locked element's handles are not handles: the click takes the top
    // element instead.
    low->SetLock(TRUE);
    ASSERT_TRUE(list.OnLButtonDown(&wnd, 240, 180, FALSE, FALSE));
    EXPECT_EQ(Names(list), "High");
    list.OnLButtonUp(&wnd, xorG.get(), 240, 180, FALSE);
}

TEST_F(ObjectListTest, LockedElementsStayAndALockedFocusLeadsNobody) {
    CFeObjectList list;
    // Other is selected first and Focus last, so Focus is the focus; Focus is then locked.
    CFeRectangle* focus = Add(list, "Focus", CRect(20, 30, 60, 70));
    CFeRectangle* other = Add(list, "Other", CRect(103, 47, 143, 87));
    list.SelectObject(other, &wnd, TRUE, FALSE);
    list.SelectObject(focus, &wnd, TRUE, FALSE);
    focus->SetLock(TRUE);

    // No leader: the other element follows the mouse exactly, off the grid.
    ASSERT_TRUE(list.OnLButtonDown(&wnd, 30, 40, FALSE, FALSE));
    // Only the unlocked element is dragged.
    EXPECT_EQ(CFeObjDrag::GetDragCount(), 1);
    // The mouse moves by (17, 11), so Other goes from (103, 47) to exactly (120, 58) with no grid
    // snapping, while the locked focus stays put.
    list.OnMouseMove(&wnd, xorG.get(), 47, 51, FALSE);
    EXPECT_TRUE(list.OnLButtonUp(&wnd, xorG.get(), 47, 51, FALSE));
    EXPECT_EQ(Px(other), CRect(120, 58, 160, 98));
    EXPECT_EQ(Px(focus), CRect(20, 30, 60, 70));

    // Arrow keys move the unlocked ones by one tenth of a millimetre.
    const CRect stored = focus->GetRect();
    const CRect before = other->GetRect();
    // Right adds 1 to x and Up subtracts 1 from y in stored units. Keys other than arrows return
    // FALSE, and with nothing selected the arrows are not handled.
    EXPECT_TRUE(list.OnKeyDown(&wnd, xorG.get(), VK_RIGHT));
    EXPECT_TRUE(list.OnKeyDown(&wnd, xorG.get(), VK_UP));
    EXPECT_FALSE(list.OnKeyDown(&wnd, xorG.get(), 'A'));
    EXPECT_EQ(other->GetRect(),
              CRect(before.left + 1, before.top - 1, before.right + 1, before.bottom - 1));
    EXPECT_EQ(focus->GetRect(), stored);
    list.ClearSelection(&wnd);
    EXPECT_FALSE(list.OnKeyDown(&wnd, xorG.get(), VK_RIGHT));
}

TEST_F(ObjectListTest, SelectionOrderAndFocus) {
    CFeObjectList list;
    CFeRectangle* a = Add(list, "A", CRect(0, 0, 10, 10));
    CFeRectangle* b = Add(list, "B", CRect(20, 0, 30, 10));
    CFeRectangle* c = Add(list, "C", CRect(40, 0, 50, 10));
    CFeSelect& sel = list.GetSelection();

    // AddKeepFocus on the focus of two swaps the roles.
    sel.SelectAsFocus(a, &wnd, FALSE);
    sel.SelectAsFocus(b, &wnd, FALSE);
    sel.AddKeepFocus(b, &wnd, FALSE);
    EXPECT_EQ(Names(list), "B,A");
    // An unselected one goes before the focus; a selected non-focus stays.
    sel.AddKeepFocus(c, &wnd, FALSE);
    EXPECT_EQ(Names(list), "B,C,A");
    sel.AddKeepFocus(b, &wnd, FALSE);
    EXPECT_EQ(Names(list), "B,C,A");
    // Removing the focus passes it to the new tail.
    EXPECT_TRUE(sel.Deselect(a, &wnd, FALSE));
    EXPECT_EQ(sel.GetFocus(), c);
    EXPECT_FALSE(sel.Deselect(a, &wnd, FALSE));
    BOOL isFocus = FALSE;
    // FindByName searches only the selection and reports whether the hit is the focus.
    EXPECT_EQ(sel.FindByName("C", &isFocus), c);
    EXPECT_TRUE(isFocus);
    // IsPageUsed is true when some selected element's type satisfies the predicate; all three here
    // are rectangles.
    EXPECT_TRUE(sel.IsPageUsed([](short type) { return type == Type_Rect; }));
    EXPECT_FALSE(sel.IsPageUsed([](short type) { return type == Type_Edit; }));

    // SelectAll selects in list order, which leaves the last element, C, as the focus.
    list.SelectAll(&wnd);
    EXPECT_EQ(Names(list), "A,B,C");
    list.ClearSelection(&wnd);
    EXPECT_EQ(sel.GetFocus(), nullptr);
}

TEST_F(ObjectListTest, CopiesKeepTheSelectionByName) {
    CFeObjectList source;
    // Two elements share the name Edit1. The selection is made as twin, then Rect2, then first, so
    // first is the focus.
    CFeRectangle* first = Add(source, "Edit1", CRect(0, 0, 10, 10));
    CFeRectangle* twin = Add(source, "Edit1", CRect(20, 0, 30, 10));
    CFeRectangle* other = Add(source, "Rect2", CRect(40, 0, 50, 10));
    auto line = std::make_unique<CFeBaseLine>();
    line->SetName("Line1");
    ASSERT_TRUE(source.AddObject(std::move(line), &wnd, FALSE));
    source.SelectObject(twin, &wnd, TRUE, FALSE);
    source.SelectObject(other, &wnd, TRUE, FALSE);
    source.SelectObject(first, &wnd, TRUE, FALSE);

    // The copy constructor duplicates every element and rebuilds the selection by looking the
    // names up in the copy.
    CFeObjectList copy(source);
    ASSERT_EQ(Order(copy), "Edit1,Edit1,Rect2,Line1");
    EXPECT_EQ(copy.GetAt(3)->GetType(), Type_Line);
    // Two selected "Edit1" select the first of the name once; the focus is
    // found by name too.
    EXPECT_EQ(Names(copy), "Rect2,Edit1");
    EXPECT_EQ(copy.GetSelection().GetFocus(), copy.GetAt(0));
    // The second copied Edit1 has the same state as twin.
    EXPECT_FALSE(copy.GetAt(1)->IsDifferent(twin));
    // Independent: changing the copy leaves the source.
    copy.GetAt(0)->Offset(5, 5);
    EXPECT_EQ(first->GetRect(), PixelToMilliRect(CRect(0, 0, 10, 10)));
    CFeObjectList empty;
    // Assigning an empty list removes every element and the selection.
    copy.Assign(empty);
    EXPECT_EQ(copy.GetCount(), 0);
    EXPECT_FALSE(copy.HasSelection());
}

TEST_F(ObjectListTest, TheConditionVariableFormSilencesTheCanvas) {
    CFeObjectList list;
    CFeRectangle* a = Add(list, "A", CRect(10, 10, 50, 50));
    Add(list, "B", CRect(110, 10, 150, 50));
    list.SelectObject(a, &wnd, TRUE, FALSE);
    // The flag is process-wide. While it is set, every mouse handler returns FALSE, the cursor is
    // not set, the selection and drag state stay as they were, and no handles are drawn.
    form::SetVariableFormOpen(TRUE);
    EXPECT_FALSE(list.OnLButtonDown(&wnd, 120, 20, FALSE, FALSE));
    EXPECT_FALSE(list.OnRButtonDown(&wnd, xorG.get(), 120, 20));
    EXPECT_FALSE(list.OnMouseMove(&wnd, xorG.get(), 130, 30, FALSE));
    EXPECT_FALSE(list.OnLButtonUp(&wnd, xorG.get(), 130, 30, FALSE));
    EXPECT_FALSE(list.SetBodyCursor(20, 20));
    EXPECT_EQ(Names(list), "A");
    EXPECT_TRUE(CFeObjDrag::IsIdle());
    // A recording surface captures every drawing operation, so an empty operation list shows that
    // DrawHandles drew nothing.
    CDC rec(std::make_unique<ui::RecordingSurface>());
    {
        CGraphic g(&rec);
        list.DrawHandles(&g);
    }
    EXPECT_TRUE(static_cast<ui::RecordingSurface*>(rec.GetSurface())->Ops().empty());

    // Clearing the flag restores normal clicks and keeps it from carrying into later tests.
    form::SetVariableFormOpen(FALSE);
    EXPECT_TRUE(list.OnLButtonDown(&wnd, 120, 20, FALSE, FALSE));
    EXPECT_EQ(Names(list), "B");
    list.OnLButtonUp(&wnd, xorG.get(), 120, 20, FALSE);
}

TEST_F(ObjectListTest, OnlyWhatDiffersIsRepainted) {
    CFeObjectList before;
    CFeRectangle* same = Add(before, "Same", CRect(10, 10, 50, 50));
    CFeRectangle* moved = Add(before, "Moved", CRect(100, 10, 140, 50));
    CFeRectangle* gone = Add(before, "Gone", CRect(200, 10, 240, 50));
    CFeRectangle* picked = Add(before, "Picked", CRect(300, 10, 340, 50));

    // after starts as a copy of before and then differs by a move, a removal, an addition and a
    // new selection; Same is left untouched.
    CFeObjectList after(before);
    // Offset takes stored units, so the 30 pixels are converted first.
    after.FindByName("Moved")->Offset(PixelToMilli(30), 0);
    after.RemoveObject(after.FindByName("Gone"), nullptr, FALSE);
    CFeRectangle* added = Add(after, "Added", CRect(100, 200, 160, 260));
    after.SelectObject(after.FindByName("Picked"), nullptr, TRUE, FALSE);

    // Clearing the pending region first leaves only what InvalidateObjectListChanges adds.
    wnd.ValidateRect(nullptr);
    EXPECT_TRUE(InvalidateObjectListChanges(before, after, &wnd));
    ui::Region expected;
    // HandleRect gives the eight handle rectangles around an element.
    auto handles = [&](const CRect& r) {
        for (int i = 0; i < 8; ++i) expected.Union(CFeBaseRect::HandleRect(r, i));
    };
    // The expected region holds Moved's old and new rectangles, Gone's and Added's rectangles with
    // their handles, and only the handles of Picked, which is newly selected.
    expected.Union(Px(moved));
    expected.Union(Px(after.FindByName("Moved")));
    expected.Union(Px(gone));
    handles(Px(gone));
    expected.Union(Px(added));
    handles(Px(added));
    handles(Px(picked));
    EXPECT_TRUE(host->Pending().SameAs(expected));
    // Same's centre stays valid.
    EXPECT_FALSE(host->Pending().Contains(Px(same).CenterPoint()));

    // Two equal states repaint nothing.
    wnd.ValidateRect(nullptr);
    // An unchanged copy returns FALSE and leaves the pending region empty.
    CFeObjectList copy(before);
    EXPECT_FALSE(InvalidateObjectListChanges(before, copy, &wnd));
    EXPECT_TRUE(host->Pending().IsEmpty());
}

TEST(ObjectIndexTest, NumbersOnlyRise) {
    CObjectIndex index;
    // Next starts at 1. Raise only lifts the floor, so Raise(3) after Raise(7) changes nothing and
    // Next gives 8, and Reset goes back to 1.
    EXPECT_EQ(index.Next(), 1);
    index.Raise(7);
    index.Raise(3);
    EXPECT_EQ(index.Next(), 8);
    index.Reset();
    EXPECT_EQ(index.Next(), 1);
}

}  // namespace
