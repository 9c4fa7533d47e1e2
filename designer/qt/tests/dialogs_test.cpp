// The control's dialog base and combo box on the fake hosts.
#include "designerqt/dialogs.h"

#include <gtest/gtest.h>

#include "designer/strings.h"
#include "ui/constants.h"
#include "ui/system.h"

namespace designer {
namespace {

// A window that answers help requests, keeping their contexts.
class HelpSink final : public CWnd {
  public:
    // Context ids of each WM_HELP this window receives, in arrival order; the test compares them
    // with the contexts the dialogs were built with.
    std::vector<UINT_PTR> contexts;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_HELP) return CWnd::WindowProc(message, wParam, lParam);
        // The HELPINFO arrives through lParam; only its context id is kept, and returning TRUE
        // tells the sender the request was handled.
        contexts.push_back(reinterpret_cast<HELPINFO*>(lParam)->dwContextId);
        return TRUE;
    }
};

TEST(ControlDialogs, HelpGoesToTheOwnerElseTheParentElseTheMainWindow) {
    HelpSink owner, parent, main;
    for (HelpSink* w : {&owner, &parent, &main}) {
        // Three visible top-level sinks stand in for the help owner, the parent and the main
        // window.
        ASSERT_TRUE(w->Create(WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
    }
    // The child dialog carries context 0x20230 and has a parent; the lone one carries 0x20231 and
    // none, so only the main window can take its requests.
    CQorDialog child(230, 0x20230, &parent);
    ASSERT_TRUE(child.Create(WS_CHILD, CRect(0, 0, 10, 10), &parent, 1));
    CQorDialog alone(231, 0x20231, nullptr);

    HELPINFO info;
    child.SetHelpOwner(&owner);
    // With a help owner set, the owner gets the request, even though the dialog also has a parent.
    EXPECT_EQ(child.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), TRUE);
    child.SetHelpOwner(nullptr);
    // With the owner cleared, the same request falls through to the parent, which records the same
    // context 0x20230.
    EXPECT_EQ(child.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), TRUE);
    // Neither owner nor parent, nor a main window: the request is dropped.
    EXPECT_EQ(alone.OnHelpInfo(&info), FALSE);
    ControlModule().SetMainWnd(&main);
    EXPECT_EQ(alone.OnHelpInfo(&info), TRUE);
    // The main window is cleared again so no later test finds it set.
    ControlModule().SetMainWnd(nullptr);

    EXPECT_EQ(owner.contexts, (std::vector<UINT_PTR>{0x20230}));
    EXPECT_EQ(parent.contexts, (std::vector<UINT_PTR>{0x20230}));
    EXPECT_EQ(main.contexts, (std::vector<UINT_PTR>{0x20231}));
}

TEST(ControlDialogs, ComboBoxWidensItsListToItsWidestText) {
    CWnd dialog;
    ASSERT_TRUE(dialog.Create(WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    CQorComboBox combo;
    ASSERT_TRUE(
        combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 20, 100), &dialog, 5));
    // The list needs room for its text plus a vertical scroll bar and a border on each side.
    const int extra = GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CYBORDER);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(static_cast<CFont*>(ui::GetStockObject(DEFAULT_GUI_FONT)));
    // Expected widths are measured with the default GUI font in a memory DC.
    auto width = [&](std::string_view t) { return dc.GetTextExtent(t).cx + extra; };

    EXPECT_EQ(combo.AddString("東京"), 0);
    // The list is never narrower than the combo box itself, which is 20 pixels wide.
    EXPECT_EQ(combo.GetDroppedWidth(), std::max(20, width("東京")));
    EXPECT_EQ(combo.AddString("大阪府大阪市北区"), 1);
    EXPECT_EQ(combo.GetDroppedWidth(), width("大阪府大阪市北区"));
    // A narrower text leaves the list as wide as it is.
    EXPECT_EQ(combo.AddString("京"), 2);
    EXPECT_EQ(combo.GetDroppedWidth(), width("大阪府大阪市北区"));
    EXPECT_EQ(combo.GetCount(), 3);
}

}  // namespace
}  // namespace designer
