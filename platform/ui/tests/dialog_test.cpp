/*
 * Checks the helpers that enable or show a dialog item by id, and the help lookup that opens one
 * page per context. The item tests share a parent of four stacked buttons whose ids 1 to 4 sit at
 * array index id - 1. The help test points the lookup at a temporary folder and records opened
 * pages and message boxes through backends it installs.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ui/controls.h"
#include "ui/dlgitem.h"
#include "ui/help.h"
#include "ui/msgbox.h"

namespace {

// A dialog of four buttons 1 to 4, made in that order, all shown.
class FourButtons : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dialog.Create(WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0));
        for (int i = 0; i < 4; ++i) {
            // Each button is 18 pixels high on a 20-pixel step, so no two overlap.
            ASSERT_TRUE(buttons[i].Create("b", WS_CHILD | WS_VISIBLE,
                                          CRect(0, i * 20, 50, i * 20 + 18), &dialog,
                                          static_cast<UINT>(i + 1)));
        }
    }
    CWnd dialog;
    CButton buttons[4];
};

TEST_F(FourButtons, DisablingTheFocusedControlHandsTheFocusToTheNextEnabledOne) {
    struct Case {
        const char* what;
        int focused;                // control id
        std::vector<int> disabled;  // disabled before
        std::vector<int> hidden;    // hidden before
        int expectFocus;            // id, 0 for no change
    };
    const Case cases[] = {
        {"next one", 2, {}, {}, 3},
        {"skips disabled and hidden", 1, {2}, {3}, 4},
        {"goes round from the last", 4, {}, {}, 1},
        {"no other enabled: stays", 3, {1, 2, 4}, {}, 3},
    };
    for (const Case& c : cases) {
        // The cases share one fixture, so every button is enabled and shown again before each case
        // applies its own disabled and hidden ids.
        for (auto& b : buttons) {
            b.EnableWindow(TRUE);
            b.ShowWindow(SW_SHOW);
        }
        for (int id : c.disabled) buttons[id - 1].EnableWindow(FALSE);
        for (int id : c.hidden) buttons[id - 1].ShowWindow(SW_HIDE);
        buttons[c.focused - 1].SetFocus();
        EXPECT_TRUE(EnableDlgItem(&dialog, c.focused, FALSE)) << c.what;
        EXPECT_FALSE(buttons[c.focused - 1].IsWindowEnabled()) << c.what;
        // With ids 1, 2 and 4 disabled, no other button can take the focus, and it stays on the
        // just-disabled button 3.
        EXPECT_EQ(CWnd::GetFocus(), &buttons[c.expectFocus - 1]) << c.what;
    }
}

TEST_F(FourButtons, EnableAndShowAnswerFalseForAMissingControl) {
    EXPECT_FALSE(EnableDlgItem(&dialog, 99, TRUE));
    EXPECT_FALSE(ShowDlgItem(&dialog, 99, TRUE));
    // A null parent is answered false, as a missing id is.
    EXPECT_FALSE(EnableDlgItem(nullptr, 1, TRUE));
    // A control without the focus is disabled where it is.
    buttons[0].SetFocus();
    EXPECT_TRUE(EnableDlgItem(&dialog, 3, FALSE));
    EXPECT_EQ(CWnd::GetFocus(), &buttons[0]);
    EXPECT_TRUE(ShowDlgItem(&dialog, 2, FALSE));
    EXPECT_FALSE(buttons[1].IsWindowVisible());
    EXPECT_TRUE(ShowDlgItem(&dialog, 2, TRUE));
    EXPECT_TRUE(buttons[1].IsWindowVisible());
}

TEST(HelpService, OpensThePageOfTheContextElseSaysOnceThatItIsMissing) {
    auto help = std::make_shared<ui::RecordingHelp>();
    auto boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    ui::SetHelpBackend(help);
    ui::SetMessageBoxBackend(boxes);
    // Clears the once-only missing-page notice so that an earlier test cannot have used it up.
    ui::ResetHelpNotice();
    const auto folder =
        std::filesystem::temp_directory_path() / ("vantor_help_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "65600.html") << "<p>help</p>";
    ui::SetHelpFolder(folder.string());

    EXPECT_TRUE(ui::WinHelp(nullptr, ui::HELP_CONTEXT, 65600));
    ASSERT_EQ(help->Opened().size(), 1u);
    EXPECT_EQ(help->Opened()[0], (folder / "65600.html").string());

    EXPECT_FALSE(ui::WinHelp(nullptr, ui::HELP_CONTEXT, 65601));
    // Two misses in a row show the missing-page box only once, and neither miss opens a page.
    EXPECT_FALSE(ui::WinHelp(nullptr, ui::HELP_CONTEXT, 65602));
    ASSERT_EQ(boxes->Shown().size(), 1u);
    EXPECT_EQ(boxes->Shown()[0].text, ui::kHelpMissing);
    EXPECT_EQ(help->Opened().size(), 1u);

    std::filesystem::remove_all(folder);
    // Clearing the folder keeps later tests from looking in the removed directory.
    ui::SetHelpFolder({});
}

}  // namespace
