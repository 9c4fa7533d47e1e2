// The designer canvas's editing commands on a fake host and real elements:
// what each changes, the undo step it records and whether it marks the form
// modified; the mouse and key input of design, tab-order and test mode.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "form/controls.h"
#include "form/formdialogs.h"
#include "form/formwnd.h"
#include "form/passive.h"
#include "form/shapes.h"
#include "formhost.h"
#include "formtest.h"
#include "shared/itemdialogs.h"
#include "shared/iteminfo.h"
#include "ui/clipboard.h"
#include "ui/fakehost.h"
#include "ui/msgbox.h"
#include "ui/system.h"

namespace {

// Fixture for the designer canvas tests: installs fake window hosts, a fake desktop, a fake
// clipboard and scripted message boxes, then builds a CFormWnd on a FakeFormHost, so commands,
// items and the undo history can be checked without a real screen.
class DesignerTest : public formtest::FormTest {
  protected:
    // The fake host factory is installed before Create, so the window gets the fake host that
    // FakeWindowHost::Of returns afterwards. ResetUndo comes last, after naming the form and
    // setting the grid, so the history starts from a single base step and Steps() reads 1 before
    // any command.
    void SetUp() override {
        FormTest::SetUp();
        ui::SetHostFactory(std::make_shared<ui::FakeHostFactory>());
        desktop = std::make_shared<ui::FakeDesktop>();
        ui::SetDesktop(desktop);
        clipboard = std::make_shared<ui::FakeClipboard>();
        ui::SetClipboardBackend(clipboard);
        boxes = std::make_shared<ui::ScriptedMessageBoxes>();
        ui::SetMessageBoxBackend(boxes);
        wnd = std::make_unique<CFormWnd>(&host);
        host.canvas = wnd.get();
        ASSERT_TRUE(wnd->Create(WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
        wnd->SetFormName("F");
        wnd->GetLayoutData().SetGrid(gridTenths_);
        wnd->SetShowGrid(TRUE);
        wnd->ResetUndo();
        fake = ui::FakeWindowHost::Of(*wnd);
    }
    // The window is destroyed before the backends it was built with are removed. The scroll origin
    // is static on CFeBaseObject, so it is put back to (0, 0) for the next test.
    void TearDown() override {
        wnd.reset();
        if (CWnd::GetCapture()) ReleaseCapture();
        ui::SetMessageBoxBackend(nullptr);
        ui::SetClipboardBackend(nullptr);
        ui::SetDesktop(nullptr);
        CFeBaseObject::SetScrollOrigin(CPoint());
    }

    CFeObjectList& List() { return wnd->GetObjectList(); }
    // Builds an element of type T from a pixel rectangle and hands it to the list, which owns it
    // from then on; the raw pointer is only good until the element is removed. Adding this way
    // records no step and leaves the form unmodified: in the first test, ResetUndo, three Adds and
    // one command give Steps() == 2.
    template <class T = CFeRectangle>
    T* Add(const std::string& name, CRect px) {
        auto e = std::make_unique<T>();
        e->SetName(name);
        e->SetRect(PixelToMilliRect(px));
        T* p = e.get();
        EXPECT_TRUE(List().AddObject(std::move(e), wnd.get(), FALSE));
        return p;
    }
    // Clears the selection, then selects each element in turn; an empty list leaves nothing
    // selected.
    void Select(std::initializer_list<CFeBaseObject*> elements) {
        List().ClearSelection(wnd.get());
        for (CFeBaseObject* e : elements) List().SelectObject(e, wnd.get(), TRUE, FALSE);
    }
    // The name of the step the history stands on.
    std::string LastStep() const {
        // GetCurrent is the position the history stands on, so after Undo this names the earlier
        // step, not the newest one recorded.
        const CUndoArray& u = wnd->GetUndoArray();
        return u.GetAt(u.GetCurrent()).GetName();
    }
    // Counts every recorded step, undone ones included: after a lock, an Undo and a Redo it still
    // reads 2.
    int Steps() const { return wnd->GetUndoArray().GetCount(); }
    static CRect Px(const CFeBaseObject* e) { return MilliToPixelRect(e->GetRect()); }
    // Joins each overlay draw operation with ";" so a whole overlay can be compared as one string
    // between events.
    std::string OverlayText() const {
        std::string out;
        for (const ui::DrawOp& op : fake->Overlay()) out += op.ToString() + ";";
        return out;
    }
    std::string Order() const {
        std::string out;
        for (const CFeBaseObject* p : wnd->GetObjectList().Elements())
            out += (out.empty() ? "" : ",") + p->GetName();
        return out;
    }

    formtest::FakeFormHost host;
    std::unique_ptr<CFormWnd> wnd;
    // Not owned: the window host found from wnd, usable only while wnd lives.
    ui::FakeWindowHost* fake = nullptr;
    std::shared_ptr<ui::FakeDesktop> desktop;
    std::shared_ptr<ui::FakeClipboard> clipboard;
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes;
};

// A heading, an edit and a rectangle; the heading and edit name each other.
struct Trio {
    CFeStatic* heading;
    CFeEdit* edit;
    CFeRectangle* rect;
};

// Each case rebuilds the same form, selects the heading and the edit but not the rectangle, runs
// one command, then checks its effect, the step name, exactly one new step and the modified flag.
TEST_F(DesignerTest, EachCommandChangesTheSelectionAndRecordsItsStep) {
    struct Case {
        const char* what;
        std::function<void(CFormWnd&)> run;
        const char* step;
        // Judges the command by its effect on the trio or on the canvas after it has run.
        std::function<bool(const Trio&, CFormWnd&)> done;
    } const cases[] = {
        {"delete", [](CFormWnd& w) { w.Delete(); }, "オブジェクトの削除",
         [](const Trio&, CFormWnd& w) { return w.GetObjectCount() == 1; }},
        {"lock", [](CFormWnd& w) { w.ToggleLock(); }, "オブジェクトのロック",
         [](const Trio& t, CFormWnd&) { return t.heading->IsLocked() && t.edit->IsLocked(); }},
        {"align left", [](CFormWnd& w) { w.ArrangePosition(0); }, "オブジェクトの揃え",
         [](const Trio& t, CFormWnd&) { return t.heading->GetLeft() == t.edit->GetLeft(); }},
        {"same width", [](CFormWnd& w) { w.ArrangeSize(0); }, "オブジェクトのサイズ合わせ",
         [](const Trio& t, CFormWnd&) {
             return t.heading->GetRect().Width() == t.edit->GetRect().Width();
         }},
        {"to the back", [](CFormWnd& w) { w.ArrangeVisibleOrder(1); }, "重なり合い",
         [](const Trio&, CFormWnd& w) { return w.GetObjectList().GetAt(2)->GetName() == "Rect1"; }},
        {"centre the text", [](CFormWnd& w) { w.SetSelectTextAlign(3); }, "文字揃え",
         [](const Trio& t, CFormWnd&) {
             return t.heading->GetHAlign() == 3 && t.edit->GetHAlign() == 3;
         }},
        {"bold", [](CFormWnd& w) { w.SetSelectWeight(TRUE); }, "フォント太さ",
         [](const Trio& t, CFormWnd&) { return t.edit->GetLogFont()->lfWeight == 700; }},
        {"italic", [](CFormWnd& w) { w.SetSelectItalic(TRUE); }, "フォントスタイル",
         [](const Trio& t, CFormWnd&) { return t.heading->GetLogFont()->lfItalic == 1; }},
        {"face", [](CFormWnd& w) { w.SetSelectFontFace("ＭＳ 明朝"); }, "フォント名",
         [](const Trio& t, CFormWnd&) {
             return ui::FaceName(*t.edit->GetLogFont()) == "ＭＳ 明朝";
         }},
        {"size", [](CFormWnd& w) { w.SetSelectFontSize(140); }, "フォントサイズ",
         [](const Trio& t, CFormWnd&) { return t.heading->GetLogFont()->lfHeight == 140; }},
        {"tab order by position", [](CFormWnd& w) { w.SetupAutoTab(); }, "タブオーダーの設定",
         [](const Trio& t, CFormWnd&) { return t.edit->GetTabIndex() == 1; }},
        {"cut", [](CFormWnd& w) { w.Cut(); }, "切り取り",
         [](const Trio&, CFormWnd& w) { return w.GetObjectCount() == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a cleared, renamed form; ResetUndo before adding brings the step
        // count back to 1.
        wnd->Clear(FALSE);
        wnd->SetFormName("F");
        wnd->ResetUndo();
        // Made in this order, so the list holds Static1, Edit1 and Rect1 at indices 0 to 2.
        Trio t{Add<CFeStatic>("Static1", CRect(10, 10, 90, 30)),
               Add<CFeEdit>("Edit1", CRect(120, 10, 300, 40)),
               Add("Rect1", CRect(10, 100, 60, 150))};
        t.heading->SetLinkObjectName("Edit1");
        t.edit->SetLinkObjectName("Static1");
        // Only the linked pair is selected, so Delete and Cut leave Rect1 behind, hence the count
        // of 1 in those checks.
        Select({t.heading, t.edit});
        ASSERT_FALSE(wnd->IsModified());
        c.run(*wnd);
        EXPECT_TRUE(c.done(t, *wnd));
        EXPECT_EQ(LastStep(), c.step);
        // The base step from ResetUndo plus the single step the command records.
        EXPECT_EQ(Steps(), 2);
        EXPECT_TRUE(wnd->IsModified());
    }
}

TEST_F(DesignerTest, CopyAndFontSettersOnNothingRecordNoStep) {
    Add<CFeStatic>("Static1", CRect(10, 10, 90, 30));
    // Seeds the clipboard so that a clipboard left untouched can be told apart from one that Copy
    // wrote to.
    clipboard->Write({{"text/plain", "before"}});
    for (auto run : std::initializer_list<std::function<void()>>{
             [&] { wnd->Copy(); }, [&] { wnd->SetSelectWeight(TRUE); },
             [&] { wnd->SetSelectItalic(TRUE); }, [&] { wnd->SetSelectFontFace("x"); },
             [&] { wnd->SetSelectFontSize(100); }}) {
        run();
        EXPECT_EQ(Steps(), 1);
        EXPECT_FALSE(wnd->IsModified());
    }
    // Nothing selected: the clipboard keeps what it held.
    EXPECT_EQ(clipboard->Blocks().at("text/plain"), "before");

    // Index 0 is Static1, the only element.
    Select({List().GetAt(0)});
    wnd->Copy();
    EXPECT_EQ(Steps(), 1);
    EXPECT_FALSE(wnd->IsModified());
    // Copying replaces what the clipboard held.
    EXPECT_EQ(clipboard->Blocks().count("text/plain"), 0u);
    EXPECT_EQ(clipboard->Blocks().size(), 1u);
}

// Each label joins the step name with an undo or redo suffix; Undo and Redo move along the history
// without adding to it.
TEST_F(DesignerTest, UndoAndRedoWalkTheStepsWithTheirNames) {
    CFeRectangle* r = Add("Rect1", CRect(10, 10, 60, 60));
    // Reset after adding, so the lock is the only step above the base.
    wnd->ResetUndo();
    Select({r});
    wnd->ToggleLock();
    std::string text;
    ASSERT_TRUE(wnd->GetUndoText(&text));
    EXPECT_EQ(text, "オブジェクトのロックを元に戻す");
    // Cleared so that the check below shows Undo itself marks the form modified.
    wnd->SetModified(FALSE);
    wnd->Undo();
    EXPECT_FALSE(List().GetAt(0)->IsLocked());
    EXPECT_TRUE(wnd->IsModified());
    // Standing on the base step, there is nothing left to undo.
    EXPECT_FALSE(wnd->GetUndoText(&text));
    ASSERT_TRUE(wnd->GetRedoText(&text));
    EXPECT_EQ(text, "オブジェクトのロックをやり直す");
    wnd->Redo();
    EXPECT_TRUE(List().GetAt(0)->IsLocked());
    // Undo and redo record nothing themselves.
    EXPECT_EQ(Steps(), 2);
}

// GetLockText answers whether locking applies, and it fills in the label even when it answers
// FALSE.
TEST_F(DesignerTest, LockAndKeyTextsFollowTheSelection) {
    auto* a = Add("Rect1", CRect(10, 10, 60, 60));
    auto* b = Add("Rect2", CRect(100, 10, 160, 60));
    std::string text;
    EXPECT_FALSE(wnd->GetLockText(&text));
    EXPECT_EQ(text, "ロック(&L)");
    Select({a, b});
    // Locks one of the two directly, with no step, to make a mixed selection.
    a->SetLock(TRUE);
    EXPECT_TRUE(wnd->GetLockText(&text));
    EXPECT_EQ(text, "ロック(&L)");
    // One locked and one not: both lock; a second time both unlock.
    wnd->ToggleLock();
    EXPECT_TRUE(a->IsLocked() && b->IsLocked());
    EXPECT_TRUE(wnd->GetLockText(&text));
    EXPECT_EQ(text, "ロック解除(&L)");
    wnd->ToggleLock();
    EXPECT_FALSE(a->IsLocked() || b->IsLocked());

    // The edit gets the same ID, 7, and item index 0, which ties it to this item for the key
    // commands.
    CItemInfo* item = host.AddItem(7, 1, "NAME");
    auto* edit = Add<CFeEdit>("Edit1", CRect(10, 100, 100, 120));
    edit->SetID(7);
    edit->SetItemIndex(0);
    // With nothing selected the key getter answers FALSE, yet the label it writes is the second
    // one.
    Select({});
    EXPECT_FALSE(wnd->GetKeyText(&text));
    EXPECT_EQ(text, "キー解除(&K)");
    Select({edit});
    EXPECT_TRUE(wnd->GetKeyText(&text));
    EXPECT_EQ(text, "キー指定(&K)");
    // Toggling sets the item's update flag and records a step; toggling again clears the edit's
    // key, with a step of its own.
    wnd->ToggleDesignKey(&host.items);
    EXPECT_TRUE(item->GetUpdateKey());
    EXPECT_EQ(LastStep(), "キー設定");
    EXPECT_TRUE(wnd->GetKeyText(&text));
    EXPECT_EQ(text, "キー解除(&K)");
    wnd->ToggleDesignKey(&host.items);
    EXPECT_EQ(edit->GetKey(), 0);
    EXPECT_EQ(LastStep(), "キー解除");
    // Once the form is no longer a data form, the key getter answers FALSE.
    wnd->SetDataForm(FALSE);
    EXPECT_FALSE(wnd->GetKeyText(&text));
}

// Each getter answers only where every counted element agrees; an element with no font setting is
// skipped both when setting and when asking.
TEST_F(DesignerTest, FontGettersAnswerOnlyForWhatTheSelectedShare) {
    auto* h = Add<CFeStatic>("Static1", CRect(10, 10, 90, 30));
    auto* e = Add<CFeEdit>("Edit1", CRect(120, 10, 300, 40));
    auto* check = Add<CFeCheckBox>("Check1", CRect(10, 60, 90, 80));
    // The heading gets weight 700, height 90 and face "A"; the edit copies this but with weight
    // 400.
    LOGFONT lf = *h->GetLogFont();
    lf.lfWeight = 700;
    lf.lfHeight = 90;
    ui::SetFaceName(lf, "A");
    h->SetLogFont(&lf);
    lf.lfWeight = 400;
    e->SetLogFont(&lf);
    Select({h, e});
    std::string face;
    EXPECT_FALSE(wnd->GetSelectWeight());  // a mix of weights
    // Both heights are 90 and both faces are "A", so these are reported.
    EXPECT_EQ(wnd->GetSelectFontSize(), 90);
    EXPECT_TRUE(wnd->GetSelectFontFace(&face));
    EXPECT_EQ(face, "A");
    lf.lfHeight = 100;
    ui::SetFaceName(lf, "a");
    e->SetLogFont(&lf);
    // Heights 90 and 100 differ, so the size getter answers -1.
    EXPECT_EQ(wnd->GetSelectFontSize(), -1);
    EXPECT_FALSE(wnd->GetSelectFontFace(&face));  // faces compared with case
    EXPECT_EQ(face, "");
    // A check box has no font setting: bold applies to the heading only.
    Select({h, check});
    // Bold reaches only the heading, and the getter then answers TRUE because only the heading is
    // counted.
    wnd->SetSelectWeight(TRUE);
    EXPECT_TRUE(wnd->GetSelectWeight());
    EXPECT_EQ(check->GetLogFont()->lfWeight, CFeControl::GetDefaultFontWeight());
    // Alignment: only headings and edits count, any other type answers FALSE.
    h->SetHAlign(1);
    e->SetHAlign(1);
    Select({h, e});
    // Both elements hold alignment 1: TRUE for 1, FALSE for any other value.
    EXPECT_TRUE(wnd->GetSelectTextAlign(1));
    EXPECT_FALSE(wnd->GetSelectTextAlign(3));
    Select({h, check});
    EXPECT_FALSE(wnd->GetSelectTextAlign(1));
    Select({});
    // With nothing selected, nothing disagrees, and the getter answers TRUE.
    EXPECT_TRUE(wnd->GetSelectTextAlign(1));
}

TEST_F(DesignerTest, DeletingAHeadingUnlinksItsControlNotTheOtherWay) {
    auto* h = Add<CFeStatic>("Static1", CRect(10, 10, 90, 30));
    auto* e = Add<CFeEdit>("Edit1", CRect(120, 10, 300, 40));
    h->SetLinkObjectName("Edit1");
    e->SetLinkObjectName("Static1");
    wnd->ResetUndo();
    Select({h});
    wnd->Delete();
    EXPECT_EQ(e->GetLinkObjectName(), "");

    // The edit is looked up again by name after Undo rather than through the pointer taken before
    // the delete.
    wnd->Undo();
    auto* edit = List().FindByName("Edit1");
    Select({edit});
    wnd->Delete();
    EXPECT_EQ(List().FindByName("Static1")->GetLinkObjectName(), "Edit1");
}

// A type change replaces the element at the same list index, keeping its name, ID, rectangle and
// tab index, and the new element takes the focus.
TEST_F(DesignerTest, ATypeChangeKeepsThePlaceAndSelectsTheNewElement) {
    Add("Rect1", CRect(0, 0, 20, 20));
    auto* e = Add<CFeEdit>("Edit1", CRect(120, 10, 300, 40));
    Add("Rect2", CRect(0, 50, 20, 70));
    e->SetID(5);
    e->SetTabIndex(3);
    Select({e});
    // Code 2 is refused for this edit and later for a button, while 7 is allowed.
    EXPECT_FALSE(wnd->CanChangeControlType(2));
    ASSERT_TRUE(wnd->CanChangeControlType(7));
    wnd->ChangeControlType(7);
    // Edit1 was at index 1, between the two rectangles, and its replacement stays there.
    CFeBaseObject* now = List().GetAt(1);
    EXPECT_EQ(now->GetType(), 7);
    EXPECT_EQ(now->GetName(), "Edit1");
    EXPECT_EQ(now->GetID(), 5);
    EXPECT_EQ(Px(now), CRect(120, 10, 300, 40));
    EXPECT_EQ(static_cast<CFeControl*>(now)->GetTabIndex(), 3);
    EXPECT_EQ(List().GetSelection().GetFocus(), now);
    EXPECT_EQ(LastStep(), "オブジェクトの切り替え");
    auto* button = Add<CFeButton>("Button1", CRect(0, 100, 50, 120));
    Select({button});
    EXPECT_FALSE(wnd->CanChangeControlType(2));
}

TEST_F(DesignerTest, PlacedElementsTakeTheNextNamesAndAFullFormTakesNone) {
    wnd->SetReadyObjectType(1);
    // The press places the element, and the release at the same point completes it.
    ASSERT_TRUE(wnd->PlaceReadyObject(30, 30, 1));
    wnd->OnLButtonUp(0, CPoint(30, 30));
    ASSERT_EQ(wnd->GetObjectCount(), 1);
    EXPECT_EQ(List().GetAt(0)->GetName(), "Static1");
    EXPECT_EQ(wnd->GetReadyObjectType(), 0);
    EXPECT_EQ(LastStep(), "オブジェクトの追加");
    // The new rectangle is the first of its kind, so it takes the name Rect1, and it becomes the
    // focus.
    wnd->AddObject(4);
    EXPECT_EQ(List().GetAt(1)->GetName(), "Rect1");
    EXPECT_EQ(List().GetSelection().GetFocus(), List().GetAt(1));

    // Esc while drawing leaves the type armed and adds nothing.
    wnd->SetReadyObjectType(3);
    // Pressing with type 3 armed starts drawing; Esc cancels the drawing.
    wnd->OnLButtonDown(0, CPoint(50, 50));
    wnd->OnKeyDown(VK_ESCAPE, 1, 0);
    EXPECT_EQ(wnd->GetObjectCount(), 2);
    EXPECT_EQ(wnd->GetReadyObjectType(), 3);
    EXPECT_TRUE(fake->Overlay().empty());

    // Fills the form to the limit with small rectangles named after the count at each pass: R2, R3
    // and so on.
    while (wnd->GetObjectCount() < form::kMaxObjects)
        Add("R" + std::to_string(wnd->GetObjectCount()), CRect(0, 0, 5, 5));
    // The step count before the refused add, to show that nothing gets recorded.
    const int steps = Steps();
    wnd->AddObject(4);
    EXPECT_EQ(wnd->GetObjectCount(), form::kMaxObjects);
    EXPECT_EQ(Steps(), steps);
}

// ---- input

TEST_F(DesignerTest, AClickWithinTheDragDistanceMovesNothing) {
    // The system drag distance is 4: twice that either way is still a click.
    struct Case {
        CPoint release;
        bool moves;
    } const cases[] = {{{118, 117}, false}, {{102, 102}, false}, {{119, 110}, true}};
    // Pressed at (110, 110): a release at (118, 117) or (102, 102) is at most 8 pixels off either
    // way and stays a click, while (119, 110) is 9 pixels to the right and moves the element.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release.x);
        wnd->Clear(FALSE);
        wnd->SetFormName("F");
        wnd->ResetUndo();
        // Placed at 103, off the 10-pixel grid, so a click that snapped the element would show as
        // a move.
        CFeRectangle* r = Add("Rect1", CRect(103, 103, 153, 153));
        wnd->OnLButtonDown(0, CPoint(110, 110));
        wnd->OnMouseMove(MK_LBUTTON, c.release);
        wnd->OnLButtonUp(0, c.release);
        EXPECT_EQ(Px(r).TopLeft() != CPoint(103, 103), c.moves);
        // Only a real move records a step; a click leaves the history on its base step.
        EXPECT_EQ(Steps(), c.moves ? 2 : 1);
        if (c.moves) EXPECT_EQ(LastStep(), "オブジェクトの移動");
        EXPECT_TRUE(fake->Overlay().empty());
    }
}

TEST_F(DesignerTest, AClickKeepsAPlaceThatIsNoWholePixel) {
    // 271 tenths of a millimetre lie between two pixels.
    auto* r = Add("Rect1", CRect(0, 0, 10, 10));
    // Set in tenths of a millimetre directly, bypassing the pixel conversion that Add does.
    r->SetRect(CRect(271, 271, 771, 771));
    // Pressing at the centre hits the element whichever pixel its edges round to.
    const CPoint in = MilliToPixelRect(r->GetRect()).CenterPoint();
    wnd->OnLButtonDown(0, in);
    wnd->OnLButtonUp(0, in);
    EXPECT_EQ(r->GetRect(), CRect(271, 271, 771, 771));
    EXPECT_EQ(Steps(), 1);
    EXPECT_FALSE(wnd->IsModified());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_TRUE(fake->Overlay().empty());
}

// The fake host logs timer calls: the press starts timer 1 with 300, and the release kills timer
// 1.
TEST_F(DesignerTest, APressRunsTheScrollTimerUntilTheRelease) {
    Add("Rect1", CRect(100, 100, 150, 150));
    auto has = [&](const std::string& call) {
        const auto& log = fake->Log();
        return std::find(log.begin(), log.end(), call) != log.end();
    };
    wnd->OnLButtonDown(0, CPoint(110, 110));
    EXPECT_TRUE(has("timer 1 300"));
    EXPECT_FALSE(has("kill 1"));
    wnd->OnLButtonUp(0, CPoint(110, 110));
    EXPECT_TRUE(has("kill 1"));
}

TEST_F(DesignerTest, ReleasingShiftReplaysTheMoveAtTheCursor) {
    CFeRectangle* r = Add("Rect1", CRect(100, 100, 150, 150));
    wnd->OnLButtonDown(0, CPoint(110, 110));
    wnd->OnMouseMove(MK_LBUTTON, CPoint(160, 130));
    const std::string atFirst = OverlayText();
    // The desktop cursor moves with no mouse-move event, so only the Shift release can bring the
    // drag there.
    desktop->SetCursorPos(CPoint(200, 180));
    wnd->OnKeyUp(VK_SHIFT, 1, 0);
    const std::string replayed = OverlayText();
    EXPECT_NE(replayed, atFirst);
    wnd->OnMouseMove(MK_LBUTTON, CPoint(200, 180));
    // Moving again to the same point changes nothing on the screen.
    EXPECT_EQ(OverlayText(), replayed);
    wnd->OnLButtonUp(0, CPoint(200, 180));
    // Pressed at (110, 110) and released at (200, 180): 90 right and 70 down from (100, 100) gives
    // (190, 170), already on the 10-pixel grid.
    EXPECT_EQ(Px(r).TopLeft(), CPoint(190, 170));
}

TEST_F(DesignerTest, WithTheGridHiddenElementsSnapToATenthOfAMillimetre) {
    CFeRectangle* r = Add("Rect1", CRect(100, 100, 150, 150));
    // Pressed 10 pixels into the element each time.
    auto drag = [&](CSize to) {
        // Starting from the element's current corner keeps each drag relative to where the
        // previous one left it.
        const CPoint from = Px(r).TopLeft() + CSize(10, 10);
        wnd->OnLButtonDown(0, from);
        wnd->OnMouseMove(MK_LBUTTON, from + to);
        wnd->OnLButtonUp(0, from + to);
    };
    drag(CSize(17, 0));
    // 110 + 17 would put the left edge at 117; with the grid shown, it lands on 110.
    EXPECT_EQ(Px(r).left, 110);  // on the 10-pixel grid
    wnd->SetShowGrid(FALSE);
    EXPECT_EQ(Steps(), 2);  // showing the grid is no step
    drag(CSize(13, 0));
    // With the grid hidden, 110 + 13 gives 123 exactly.
    EXPECT_EQ(Px(r).left, 123);
    wnd->SetShowGrid(TRUE);
    drag(CSize(15, 0));
    // With the grid shown again, 123 + 15 is 138, which lands on 130.
    EXPECT_EQ(Px(r).left, 130);
}

TEST_F(DesignerTest, EscapeEndsTabOrderAndTestThroughTheControlsCommands) {
    Add<CFeEdit>("Edit1", CRect(100, 100, 200, 120));
    wnd->SetTabOrderMode(TRUE);
    // In tab-order and test mode, Esc posts the matching end command to the host; the test then
    // leaves each mode by hand.
    wnd->OnKeyDown(VK_ESCAPE, 1, 0);
    wnd->SetTabOrderMode(FALSE);
    wnd->SetTestMode(TRUE);
    wnd->OnKeyDown(VK_ESCAPE, 1, 0);
    wnd->SetTestMode(FALSE);
    EXPECT_EQ(host.commands, (std::vector<UINT>{form::kCmdEndTabOrder, form::kCmdEndTest}));

    // A click on no control in tab order ends it and records the order.
    host.commands.clear();
    wnd->SetTabOrderMode(TRUE);
    // (400, 400) lies on no element.
    wnd->OnLButtonDown(0, CPoint(400, 400));
    EXPECT_EQ(host.commands, std::vector<UINT>{form::kCmdEndTabOrder});
    EXPECT_EQ(LastStep(), "タブオーダーの設定");
}

// The menu ID returned depends on the mode, on whether the form is a data form and on what lies
// under the point; tab-order and test mode return their own ID wherever the point is.
TEST_F(DesignerTest, TheDesignMenuFollowsWhatIsUnderThePoint) {
    Add("Rect1", CRect(10, 10, 60, 60));
    Add<CFeEdit>("Edit1", CRect(100, 10, 200, 30));
    struct Case {
        CPoint at;
        BOOL data;
        UINT menu;
    } const cases[] = {
        {{20, 20}, TRUE, 376},   {{150, 20}, TRUE, 377},   {{150, 20}, FALSE, 378},
        {{400, 400}, TRUE, 385}, {{400, 400}, FALSE, 386},
    };
    for (const Case& c : cases) {
        wnd->SetDataForm(c.data);
        // (20, 20) lies in Rect1, (150, 20) in Edit1 and (400, 400) on no element.
        EXPECT_EQ(wnd->PrepareDesignMenu(c.at.x, c.at.y), c.menu) << c.at.x << "," << c.at.y;
    }
    wnd->SetTabOrderMode(TRUE);
    EXPECT_EQ(wnd->PrepareDesignMenu(20, 20), 383u);
    wnd->SetTabOrderMode(FALSE);
    wnd->SetTestMode(TRUE);
    EXPECT_EQ(wnd->PrepareDesignMenu(20, 20), 384u);
    wnd->SetTestMode(FALSE);
}

}  // namespace

// Answers the item dialogs' requests with a script run on the dialog shown.
class ScriptedItemDialogs : public ui::DialogProvider {
  public:
    std::vector<UINT> asked;
    std::function<INT_PTR(CQorDialog&)> script;
    // Records every template ID, but runs the script only when the request carries an item dialog
    // model; otherwise, or with no script, the answer stays as constructed.
    ui::DialogAnswer DoModal(const ui::DialogRequest& request) override {
        asked.push_back(request.templateId);
        auto* model = dynamic_cast<form::ItemDialogModel*>(request.model);
        ui::DialogAnswer answer;
        if (model && script) answer.result = script(model->dialog);
        return answer;
    }
};

// The list dialog is filled from the placed elements. Cancel changes nothing, while OK writes keys
// and modes back to the elements as one step.
TEST_F(DesignerTest, TheItemSettingsDialogShowsWhatTheFormHoldsAndOkAppliesItAsOneStep) {
    CItemInfo* name = host.AddItem(7, 1, "NAME");
    CItemInfo* code = host.AddItem(8, 1, "CODE");
    host.AddItem(9, 1, "FREE");  // not placed
    auto* heading = Add<CFeStatic>("Static1", CRect(10, 10, 90, 30));
    auto* edit = Add<CFeEdit>("Edit1", CRect(120, 10, 300, 40));
    auto* combo = Add<CFeComboBox>("Combo1", CRect(120, 60, 300, 90));
    heading->SetLinkObjectName("Edit1");
    edit->SetLinkObjectName("Static1");
    edit->SetID(7);
    combo->SetID(8);
    edit->SetKey(1);
    edit->SetIME(3);
    combo->SetIME(2);
    // The items disagree with the elements on purpose, NAME with mode 0 and CODE as an update key,
    // so the values in the dialog show which side it reads from.
    name->SetIMEMode(0);
    code->SetUpdateKey(TRUE);
    wnd->ResetUndo();
    const int steps = Steps();

    // The dialog starts from the elements, not from the items; Cancel
    // leaves the form untouched.
    ScriptedItemDialogs views;
    views.script = [](CQorDialog& d) -> INT_PTR {
        auto* list = dynamic_cast<CItemInfoListDlg*>(&d);
        EXPECT_NE(list, nullptr);
        if (!list) return IDCANCEL;
        const CItemInfoArray& items = list->Items();
        // The rows carry the edit's key and mode 3 and the combo's mode 2, not the items' own
        // settings.
        EXPECT_TRUE(items[0]->GetUpdateKey());
        EXPECT_EQ(items[0]->GetIMEMode(), 3);
        EXPECT_FALSE(items[1]->GetUpdateKey());
        EXPECT_EQ(items[1]->GetIMEMode(), 2);
        // Only the edit holds a key, so the count reads 1.
        EXPECT_EQ(list->GetKeyCountText(), "1");
        return IDCANCEL;
    };
    wnd->ShowItemSettings(host.items, &views);
    EXPECT_EQ(views.asked, std::vector<UINT>{itemdlg::kListTemplate});
    EXPECT_EQ(edit->GetIME(), 3);
    EXPECT_EQ(combo->GetIME(), 2);
    EXPECT_EQ(Steps(), steps);
    EXPECT_FALSE(wnd->IsModified());

    // Keys on both placed items and the combo's mode changed: the elements,
    // the edit's heading too, take them in one step.
    views.script = [](CQorDialog& d) -> INT_PTR {
        auto& list = dynamic_cast<CItemInfoListDlg&>(d);
        // Row 1 holds the combo's settings; the key button and mode 5 apply to it, and the result
        // is IDOK only if OK ended the dialog.
        list.SelectRows({1});
        list.PressKeyButton();
        list.SelectInputMode(5);
        list.OnOK();
        return list.IsEnded() ? IDOK : IDCANCEL;
    };
    wnd->ShowItemSettings(host.items, &views);
    EXPECT_EQ(combo->GetKey(), 1);
    EXPECT_EQ(combo->GetIME(), 5);
    EXPECT_EQ(edit->GetKey(), 1);
    // The heading linked to the edit takes the edit's key as well.
    EXPECT_EQ(heading->GetKey(), 1);
    EXPECT_TRUE(code->GetUpdateKey());
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(LastStep(), "項目の設定");
    EXPECT_TRUE(wnd->IsModified());

    // The item dialog of run mode needs the item of a right-clicked heading.
    views.asked.clear();
    // With no heading given, no dialog is requested.
    wnd->ShowItemDialog(host.items, nullptr, &views);
    EXPECT_TRUE(views.asked.empty());
}
