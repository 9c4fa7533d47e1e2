// The designer's undo history of complete snapshots with its command texts,
// and the tab-order editor: clicking controls in order, continuing after a
// Shift-click, closing gaps, badges that win over bodies, and numbers with
// gaps, twins or beyond the count.
#include <memory>
#include <string>
#include <vector>

#include "canvastest.h"
#include "form/controls.h"
#include "form/taborder.h"
#include "form/undo.h"
#include "ui/recording.h"

namespace {

using formtest::CanvasTest;

// Fixture owning the element list, the form info and the undo history. UndoText and RedoText are
// const but also record whether the menu entry would be enabled, so the two flags are mutable.
class UndoTest : public CanvasTest {
  protected:
    // Returns the undo menu text and sets undoEnabled from GetUndoText's result. The flag only
    // changes here, so call this before checking undoEnabled.
    std::string UndoText() const {
        std::string t;
        undoEnabled = history.GetUndoText(t);
        return t;
    }
    // The redo counterpart of UndoText: redoEnabled keeps its last value until this runs again.
    std::string RedoText() const {
        std::string t;
        redoEnabled = history.GetRedoText(t);
        return t;
    }
    // Snapshots the current list and form info under the string-table text for the given id. Every
    // call adds a step, even when nothing changed.
    void Record(UINT name) { history.Add(list, info, form::FormString(name)); }

    CFeObjectList list;
    CFormInfo info;
    CUndoArray history;
    mutable BOOL undoEnabled = FALSE;
    mutable BOOL redoEnabled = FALSE;
};

// Pins the command names and the two menu formats to the string table: each menu format appends
// its accelerator marker to the text it is given.
TEST_F(UndoTest, TheTextsComeFromTheStringTable) {
    EXPECT_EQ(form::FormString(form::kUndoAdd), "オブジェクトの追加");
    EXPECT_EQ(form::FormString(form::kUndoOrder), "重なり合い");
    EXPECT_EQ(form::FormString(form::kUndoDrag), "オブジェクトのドラッグ");
    EXPECT_EQ(form::FormString(form::kIdsUndo), "元に戻す");
    EXPECT_EQ(form::FormString(form::kIdsRedo), "やり直す");
    EXPECT_EQ(form::FormatFormString(form::kIdsUndoMenu, "コピーを元に戻す"),
              "コピーを元に戻す(&U)");
    EXPECT_EQ(form::FormatFormString(form::kIdsRedoMenu, "コピーをやり直す"),
              "コピーをやり直す(&R)");
}

// One full round: a base snapshot, a move of both elements with a grid change recorded as a second
// snapshot, undo back to the base, then redo.
TEST_F(UndoTest, AFreshFormThenAMoveUndoneAndRedone) {
    CFeRectangle* a = Add(list, "A", CRect(10, 10, 50, 50));
    CFeRectangle* b = Add(list, "B", CRect(100, 10, 150, 50));
    // Only A is selected when the base snapshot is taken, so undoing back to it restores a
    // selection of A alone.
    list.SelectObject(a, &wnd, TRUE, FALSE);
    history.Clear();
    // The base snapshot is the first entry; with only it in the history there is no step before it
    // and none after, so both menu entries are off.
    history.Add(list, info, form::kInitialStateName);
    EXPECT_EQ(UndoText(), "元に戻せません");
    EXPECT_FALSE(undoEnabled);
    EXPECT_EQ(RedoText(), "やり直しできません");
    EXPECT_FALSE(redoEnabled);
    // Nothing to go to: nothing changes.
    EXPECT_FALSE(history.Undo(list, info));
    // A failed Undo leaves the elements untouched, so the very same pointer is still found under
    // the name A.
    EXPECT_EQ(list.FindByName("A"), a);

    // The user selects B too and moves both.
    list.SelectObject(b, &wnd, TRUE, FALSE);
    // Offsets are in the list's milli units, so the 100-pixel move is converted first.
    a->Offset(PixelToMilli(100), 0);
    b->Offset(PixelToMilli(100), 0);
    // The grid lives in the form info, which is snapshotted with the list, so undo must bring it
    // back too.
    info.SetGrid(40);
    // Second snapshot, now current; the undo text wraps the move's name in the undo menu phrase.
    Record(form::kUndoMove);
    EXPECT_EQ(UndoText(), "オブジェクトの移動を元に戻す");
    EXPECT_TRUE(undoEnabled);
    EXPECT_EQ(RedoText(), "やり直しできません");

    // A copy of the moved state, kept to compare with the restored list for repainting.
    const CFeObjectList present(list);
    // Undo restores the base snapshot: both rectangles move back, and the grid returns to
    // kDefaultGrid because the info was untouched when the base was taken.
    ASSERT_TRUE(history.Undo(list, info));
    EXPECT_EQ(Px(list.FindByName("A")), CRect(10, 10, 50, 50));
    EXPECT_EQ(Px(list.FindByName("B")), CRect(100, 10, 150, 50));
    EXPECT_EQ(info.GetGrid(), form::kDefaultGrid);
    // The selection of that time, found by name in the new elements.
    EXPECT_EQ(Names(list), "A");
    // Back at the base snapshot there is again nothing to undo, while redo now names the move.
    EXPECT_EQ(UndoText(), "元に戻せません");
    EXPECT_EQ(RedoText(), "オブジェクトの移動をやり直す");
    EXPECT_TRUE(redoEnabled);
    // Repainting after the undo: both elements moved.
    wnd.ValidateRect(nullptr);
    // Comparing the moved copy with the restored list invalidates the places the elements occupied
    // in the moved state: A's moved rectangle 110..150 contains 130,30 and B's 200..250 contains
    // 230,30.
    EXPECT_TRUE(InvalidateObjectListChanges(present, list, &wnd));
    EXPECT_TRUE(host->Pending().Contains(CPoint(130, 30)));
    EXPECT_TRUE(host->Pending().Contains(CPoint(230, 30)));

    // Redo reapplies the second snapshot, including its selection of A and B and the grid of 40.
    ASSERT_TRUE(history.Redo(list, info));
    EXPECT_EQ(Names(list), "A,B");
    EXPECT_EQ(info.GetGrid(), 40);
    // At the last snapshot Redo fails; GetCurrent is the zero-based index of the snapshot in use,
    // 1 for the second of two.
    EXPECT_FALSE(history.Redo(list, info));
    EXPECT_EQ(history.GetCurrent(), 1);
}

// Snapshots are 0 base, 1 move, 2 align, 3 fit. Two undos make 1 current, so redo offers align.
TEST_F(UndoTest, AnEditAfterUndoingDropsTheRedoSteps) {
    Add(list, "A", CRect(10, 10, 50, 50));
    history.Add(list, info, form::kInitialStateName);
    for (UINT step : {form::kUndoMove, form::kUndoAlign, form::kUndoFit}) {
        // Each step shifts the first element by 10 units so the snapshots differ.
        list.GetAt(0)->Offset(10, 0);
        Record(step);
    }
    ASSERT_TRUE(history.Undo(list, info));
    ASSERT_TRUE(history.Undo(list, info));
    EXPECT_EQ(RedoText(), "オブジェクトの揃えをやり直す");
    // Recording while snapshot 1 is current drops 2 and 3 and appends the lock step as the third
    // entry, leaving nothing to redo.
    Record(form::kUndoLock);
    EXPECT_EQ(history.GetCount(), 3);
    EXPECT_EQ(RedoText(), "やり直しできません");
    EXPECT_FALSE(redoEnabled);
    EXPECT_EQ(UndoText(), "オブジェクトのロックを元に戻す");
    // Every step is a snapshot of its own, also when nothing changed.
    Record(form::kUndoLock);
    EXPECT_EQ(history.GetCount(), 4);
}

class TabOrderTest : public CanvasTest {
  protected:
    // The badge font must be set up before any CTabOrder measures or draws a badge; GetBadgeSize
    // depends on it.
    void SetUp() override {
        CanvasTest::SetUp();
        CTabOrder::InitBadgeFont();
    }
    // Edits in a row, numbered as given.
    std::vector<CFeEdit*> Controls(const std::vector<int>& numbers) {
        std::vector<CFeEdit*> out;
        // Each edit is 60x30 pixels, 100 apart from x=20, so no two overlap; names run Edit1,
        // Edit2 in list order.
        int x = 20;
        for (int n : numbers) {
            CFeEdit* e = Add<CFeEdit>(list, "Edit" + std::to_string(out.size() + 1),
                                      CRect(x, 40, x + 60, 70));
            e->SetTabIndex(n);
            out.push_back(e);
            x += 100;
        }
        return out;
    }
    // Reads the numbers back in creation order, not in number order.
    static std::vector<int> Numbers(const std::vector<CFeEdit*>& controls) {
        std::vector<int> out;
        for (const CFeEdit* c : controls) out.push_back(c->GetTabIndex());
        return out;
    }
    // Clicks aim at the centre of the device rectangle, clear of the badge centred on the
    // control's top-left corner.
    static CPoint Middle(const CFeBaseObject* c) { return c->GetDeviceRect().CenterPoint(); }

    CFeObjectList list;
};

// The badge font is 9 points (the height comes from 90 tenths of a point) at normal weight.
TEST_F(TabOrderTest, TheBadgeIsNinePointGothicSizedByThreeNines) {
    const LOGFONT& lf = CTabOrder::GetBadgeFont();
    EXPECT_EQ(ui::FaceName(lf), "ＭＳ ゴシック");
    EXPECT_EQ(lf.lfHeight, PointToPixel(90));
    EXPECT_EQ(lf.lfWeight, 400);
    // The fake measurer: 8 pixels a byte, 16 high.
    EXPECT_EQ(CTabOrder::GetBadgeSize(), CSize(3 * 8 + 4, 16 + 4));

    // Two edits numbered 2 then 1, plus a rectangle that is not a control: only the edits are
    // collected and get badges.
    std::vector<CFeEdit*> c = Controls({2, 1});
    Add(list, "Box", CRect(300, 300, 400, 400));
    CTabOrder order(list);
    ASSERT_EQ(order.GetControls().size(), 2u);
    // The badge is centred on the control's top-left corner: its 28x20 size spreads 14 and 10
    // pixels to each side of (20,40).
    EXPECT_EQ(order.GetBadgeRect(c[0]), CRect(20 - 14, 40 - 10, 20 + 14, 40 + 10));
    // A recording surface captures each draw call, so the badges can be checked without a display.
    CDC rec(std::make_unique<ui::RecordingSurface>());
    {
        // The graphic lives in its own scope, which ends before the recorded ops are read.
        CGraphic g(&rec);
        order.DrawBadges(&g);
    }
    std::vector<std::string> texts;
    int navy = 0;
    // Each badge is one fill in the badge colour and one white, centred, single-line number text.
    for (const auto& op : static_cast<ui::RecordingSurface*>(rec.GetSurface())->Ops()) {
        if (op.name == "FillRect" && op.color == form::kBadgeColor) ++navy;
        if (op.name == "DrawText") {
            texts.push_back(op.text);
            EXPECT_EQ(op.textColor, RGB(255, 255, 255));
            EXPECT_EQ(op.fontFace, "ＭＳ ゴシック");
            EXPECT_EQ(op.flags & (DT_CENTER | DT_VCENTER | DT_SINGLELINE),
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    EXPECT_EQ(navy, 2);
    // Badges are drawn in list order, so the texts follow the controls rather than their numbers.
    EXPECT_EQ(texts, (std::vector<std::string>{"2", "1"}));
}

TEST_F(TabOrderTest, ClickingControlsInOrder) {
    std::vector<CFeEdit*> c = Controls({1, 2, 3, 4});
    CTabOrder order(list);
    // Numbering starts at 1.
    EXPECT_EQ(order.GetNext(), 1);
    // The control numbered 3 becomes 1; the former 1 and 2 become 2 and 3.
    ASSERT_TRUE(order.OnLButtonDown(&wnd, Middle(c[2]).x, Middle(c[2]).y, FALSE, FALSE));
    EXPECT_EQ(Numbers(c), (std::vector<int>{2, 3, 1, 4}));
    EXPECT_EQ(order.GetNext(), 2);
    // Next stops at the count.
    for (CFeEdit* e : {c[3], c[1], c[0]})
        order.OnLButtonDown(&wnd, Middle(e).x, Middle(e).y, FALSE, FALSE);
    // From {2,3,1,4}: c[3] takes 2, giving {3,4,1,2}; c[1] takes 3, giving {4,3,1,2}; c[0] already
    // holds 4, so nothing changes.
    EXPECT_EQ(Numbers(c), (std::vector<int>{4, 3, 1, 2}));
    // After the fourth click Next stays at 4, the count, not 5.
    EXPECT_EQ(order.GetNext(), 4);
    // Off every control: the canvas leaves the mode.
    EXPECT_FALSE(order.OnLButtonDown(&wnd, 700, 500, FALSE, FALSE));
}

TEST_F(TabOrderTest, ShiftClicksSetWhereNumberingContinues) {
    std::vector<CFeEdit*> c = Controls({1, 2, 3, 4});
    CTabOrder order(list);
    // A click with the fourth argument set changes no number; it only sets Next to the clicked
    // control's number, here 4.
    ASSERT_TRUE(order.OnLButtonDown(&wnd, Middle(c[3]).x, Middle(c[3]).y, TRUE, FALSE));
    EXPECT_EQ(order.GetNext(), 4);
    // With the fifth argument set, Next becomes one past the clicked number: clicking the control
    // numbered 2 gives 3.
    ASSERT_TRUE(order.OnLButtonDown(&wnd, Middle(c[1]).x, Middle(c[1]).y, FALSE, TRUE));
    EXPECT_EQ(order.GetNext(), 3);
    EXPECT_EQ(Numbers(c), (std::vector<int>{1, 2, 3, 4}));
    // The next plain click gives 3: the control numbered 1 takes it and the
    // two after it move up.
    order.OnLButtonDown(&wnd, Middle(c[0]).x, Middle(c[0]).y, FALSE, FALSE);
    // c[0] moves from 1 to 3, and the controls numbered 2 and 3 each drop by one.
    EXPECT_EQ(Numbers(c), (std::vector<int>{3, 1, 2, 4}));
    // Moving a number onto itself changes nothing and reports false.
    EXPECT_FALSE(order.MoveTo(&wnd, 2, 2));
}

TEST_F(TabOrderTest, RenumberingAndNumberingByPosition) {
    std::vector<CFeEdit*> c = Controls({1, 2, 3, 4});
    // Removing the second control leaves 1, 3 and 4; Renumber closes them to 1, 2, 3 in number
    // order.
    list.RemoveObject(c[1], &wnd, FALSE);
    c.erase(c.begin() + 1);
    // A temporary CTabOrder is enough here, since the numbers are stored in the controls
    // themselves.
    CTabOrder(list).Renumber();
    EXPECT_EQ(Numbers(c), (std::vector<int>{1, 2, 3}));

    // By position: top edge first, then left; equal places keep list order.
    c[0]->SetRect(PixelToMilliRect(CRect(300, 200, 360, 230)));
    // c[1] and c[2] share one place, so list order decides and c[1] comes first.
    c[1]->SetRect(PixelToMilliRect(CRect(20, 40, 80, 70)));
    c[2]->SetRect(PixelToMilliRect(CRect(20, 40, 80, 70)));
    // c[0] has the lowest top edge (200), so it is numbered last.
    CTabOrder(list).NumberByPosition();
    EXPECT_EQ(Numbers(c), (std::vector<int>{3, 1, 2}));
}

TEST_F(TabOrderTest, ABadgeWinsOverAnotherControlsBody) {
    CFeEdit* wide = Add<CFeEdit>(list, "Wide", CRect(60, 60, 300, 200));
    CFeEdit* small = Add<CFeEdit>(list, "Small", CRect(100, 100, 160, 130));
    wide->SetTabIndex(1);
    small->SetTabIndex(2);
    CTabOrder order(list);
    // Up and left of the small control: its badge, on the wide one's body.
    ASSERT_EQ(order.HitTest(95, 95), small);
    // 95,95 lies on Small's badge (86..114 by 90..110 around its corner) and also on Wide's body.
    // The badge decides, so Small becomes 1 and Wide shifts to 2.
    ASSERT_TRUE(order.OnLButtonDown(&wnd, 95, 95, FALSE, FALSE));
    EXPECT_EQ(small->GetTabIndex(), 1);
    EXPECT_EQ(wide->GetTabIndex(), 2);
    // A point on Wide's body, away from every badge, still hits Wide.
    EXPECT_EQ(order.HitTest(250, 180), wide);
}

TEST_F(TabOrderTest, NumbersWithGapsTwinsOrBeyondTheCount) {
    // Each case gives the starting numbers, the index of the clicked control and the numbers
    // expected after the click.
    struct Case {
        const char* what;
        std::vector<int> numbers;
        int clicked;
        std::vector<int> after;
    } const cases[] = {
        {"a new control beyond the count: closed up first, then numbered 1",
         {1, 2, 0x7FFFFFFF},
         2,
         {2, 3, 1}},
        {"gaps: the missing numbers are skipped", {1, 5, 9}, 2, {2, 3, 1}},
        {"twins shift together", {1, 1, 2}, 2, {2, 2, 1}},
        {"zero and below come first when closed up", {0, 1, 2}, 0, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list is emptied between cases, so names and positions restart at Edit1 and x=20.
        list.RemoveAll();
        std::vector<CFeEdit*> ctl = Controls(c.numbers);
        CTabOrder order(list);
        CFeEdit* hit = ctl[static_cast<std::size_t>(c.clicked)];
        // A click first closes the numbers up, in number order with zero and below first, then
        // gives the clicked control 1. So {1,5,9} becomes {1,2,3} before the click, and {0,1,2}
        // becomes {1,2,3}, where c[0] already holds 1.
        ASSERT_TRUE(order.OnLButtonDown(&wnd, Middle(hit).x, Middle(hit).y, FALSE, FALSE));
        EXPECT_EQ(Numbers(ctl), c.after);
    }
    // A number no control holds moves nothing.
    list.RemoveAll();
    std::vector<CFeEdit*> ctl = Controls({1, 3, 4});
    CTabOrder order(list);
    // MoveTo's second argument is the number currently held and its first the number to give. No
    // control holds 2, so this fails.
    EXPECT_FALSE(order.MoveTo(&wnd, 1, 2));
    // Called directly, MoveTo does not close gaps: the control numbered 4 takes 1, and each number
    // from 1 up to below 4 gains one, so 1 becomes 2 and 3 becomes 4.
    EXPECT_TRUE(order.MoveTo(&wnd, 1, 4));
    EXPECT_EQ(Numbers(ctl), (std::vector<int>{2, 4, 1}));
}

}  // namespace
