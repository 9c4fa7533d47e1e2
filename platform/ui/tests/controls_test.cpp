/*
 * Exercises owner-drawn buttons and modal dialogs on fake hosts. A Swatch button logs each
 * DrawItem call as "action state" and counts clicks reflected to it. Its OnClicked result decides
 * whether the parent's OnControlCommand also hears the click. Panel creates a Swatch as item 5101
 * when its dialog starts, and ends the dialog when that item is clicked. The fixture installs the
 * fake host factory and a scripted modal loop before it creates the top-level owner, and each
 * DoModal runs the script queued for it.
 */
#include <gtest/gtest.h>

#include "ui/controls.h"
#include "ui/fakehost.h"

namespace {

class Swatch : public CButton {
  public:
    std::vector<std::string> draws;
    // Returned from OnClicked: true keeps a reflected click from reaching the parent, as the
    // second half of the first test shows.
    bool keepClick = false;
    int reflected = 0;
    void DrawItem(DRAWITEMSTRUCT* dis) override {
        draws.push_back(std::to_string(dis->itemAction) + " " + std::to_string(dis->itemState));
        CRect r(dis->rcItem);
        dis->pDC->FillSolidRect(&r, RGB(255, 0, 0));
    }

  protected:
    BOOL OnClicked() override {
        ++reflected;
        return keepClick;
    }
};

class Panel : public CDialog {
  public:
    // 5100 is the dialog's template id, which the modal loop reports in Shown().
    Panel(CWnd* owner) : CDialog(5100, owner) {}
    Swatch swatch;
    std::vector<std::string> notes;
    BOOL OnInitDialog() override {
        swatch.Create("", BS_OWNERDRAW | WS_VISIBLE, CRect(4, 4, 24, 24), this, 5101);
        return TRUE;
    }
    BOOL OnControlCommand(UINT id, UINT code, CWnd* control) override {
        notes.push_back(std::to_string(id) + " " + std::to_string(code));
        // Only the swatch's click closes the dialog, so DoModal returns IDOK through this line.
        if (id == 5101) EndDialog(IDOK);
        return TRUE;
    }
};

class ControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::SetHostFactory(std::make_shared<ui::FakeHostFactory>());
        modal = std::make_shared<ui::ScriptedModalLoop>();
        ui::SetModalLoop(modal);
        ASSERT_TRUE(owner.Create(WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    }
    std::shared_ptr<ui::ScriptedModalLoop> modal;
    CWnd owner;
};

TEST_F(ControlsTest, AnOwnerDrawnButtonDrawsItsStatesAndReportsAClick) {
    class Parent : public CWnd {
      public:
        std::vector<std::string> notes;
        BOOL OnControlCommand(UINT id, UINT code, CWnd* c) override {
            notes.push_back(std::to_string(id) + " " + std::to_string(code) +
                            (c ? " from the button" : ""));
            return TRUE;
        }
    } parent;
    ASSERT_TRUE(parent.Create(WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
    Swatch b;
    ASSERT_TRUE(b.Create("", BS_OWNERDRAW | WS_VISIBLE, CRect(10, 10, 40, 30), &parent, 77));
    // Local point 5,5 lies inside the 30 x 20 button, so the press pushes it and captures the
    // pointer, and later moves off the button still reach it.
    b.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(b.GetState() & BST_PUSHED, BST_PUSHED);
    EXPECT_EQ(CWnd::GetCapture(), &b);
    b.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 5));  // dragged off: released look
    b.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(6, 6));   // back on
    // The release at 6,6 is back over the button, so it counts as a click: it is reflected once,
    // then forwarded to the parent as id 77, code 0.
    b.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(6, 6));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    // ODA_FOCUS with ODS_FOCUS as the focus comes, then ODA_SELECT with and
    // without ODS_SELECTED as the pointer leaves and comes back.
    std::vector<std::string> draws = {"4 16", "2 17", "2 16", "2 17", "2 16"};
    EXPECT_EQ(b.draws, draws);
    EXPECT_EQ(b.reflected, 1);
    EXPECT_EQ(parent.notes, std::vector<std::string>{"77 0 from the button"});

    // A release away from the button is no click; a reflected click kept by
    // the button does not reach the parent.
    b.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // x = 500 is outside the button, so this press and release add neither a reflection nor a
    // note.
    b.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(500, 5));
    b.keepClick = true;
    b.Click();
    EXPECT_EQ(parent.notes.size(), 1u);
    // Only Click() added a reflection here, which shows the release at x = 500 was not taken as a
    // click.
    EXPECT_EQ(b.reflected, 2);
    EXPECT_EQ(parent.GetDlgItem(77), &b);
    EXPECT_EQ(parent.GetDlgItem(78), nullptr);
}

TEST_F(ControlsTest, ADialogRunsUntilEndDialog) {
    Panel panel(&owner);
    // The script runs inside DoModal while the dialog is up; clicking item 5101 ends the dialog
    // through Panel::OnControlCommand.
    modal->Script([&](CDialog& d) {
        EXPECT_EQ(&d, &panel);
        EXPECT_FALSE(owner.IsWindowEnabled());  // the owner waits
        CWnd* sw = d.GetDlgItem(5101);
        ASSERT_NE(sw, nullptr);
        sw->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
        sw->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    });
    EXPECT_EQ(panel.DoModal(), IDOK);
    EXPECT_EQ(panel.notes, std::vector<std::string>{"5101 0"});
    EXPECT_EQ(panel.m_hWnd, nullptr);
    EXPECT_TRUE(owner.IsWindowEnabled());

    // Escape cancels; a dialog nobody scripted is cancelled and counted.
    Panel again(&owner);
    modal->Script([](CDialog& d) { d.SendMessage(WM_KEYDOWN, VK_ESCAPE); });
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    EXPECT_EQ(modal->Unexpected(), 0);
    Panel third(&owner);
    // No script is queued for this dialog, so the loop cancels it and counts it as unexpected.
    EXPECT_EQ(third.DoModal(), IDCANCEL);
    EXPECT_EQ(modal->Unexpected(), 1);
    EXPECT_EQ(modal->Shown(), (std::vector<UINT>{5100, 5100, 5100}));
}

// A dialog of a child window (a control inside a window) blocks the window
// the child sits in, not the child alone.
TEST_F(ControlsTest, AChildWindowsDialogBlocksItsTopLevelWindow) {
    CWnd pane, control;
    ASSERT_TRUE(pane.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &owner, 1));
    ASSERT_TRUE(control.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &pane, 2));
    Panel panel(&control);
    modal->Script([&](CDialog& d) {
        EXPECT_FALSE(owner.IsWindowEnabled());
        // Only the top-level owner is disabled; the child window named as owner keeps its enabled
        // state.
        EXPECT_TRUE(control.IsWindowEnabled());
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(panel.DoModal(), IDOK);
    EXPECT_TRUE(owner.IsWindowEnabled());

    // An owner already disabled is left disabled.
    owner.EnableWindow(FALSE);
    Panel second(&control);
    modal->Script([](CDialog& d) { d.EndDialog(IDOK); });
    EXPECT_EQ(second.DoModal(), IDOK);
    EXPECT_FALSE(owner.IsWindowEnabled());
}

}  // namespace
