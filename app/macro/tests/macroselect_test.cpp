// The run-time menu: the button grid by count, counts and direction, and
// the picks of each style over a real macro file.
#include <gtest/gtest.h>

#include "app/macro/macroselect.h"
#include "macrofixture.h"
#include "ui/msgbox.h"

namespace {

using app::CMacroFile;
using app::CMacroSelectDlg;
using app::LayoutMacroMenu;
using app::MacroMenuMetrics;

// Returns menu metrics in which every title is titleWidth x 16 pixels, with a 4-pixel gap, a 70 x
// 24 close button, a 3-pixel frame and a 23-pixel caption; the expected sizes in the cases below
// are worked out from these numbers.
MacroMenuMetrics Metrics(int count, int titleWidth) {
    MacroMenuMetrics m;
    m.gap = 4;
    m.titles.assign(static_cast<std::size_t>(count), CSize(titleWidth, 16));
    m.emptyTitle = CSize(0, 16);
    m.radioExtra = 20;
    m.closeButton = CSize(70, 24);
    m.cxDlgFrame = 3;
    m.cyDlgFrame = 3;
    m.cyCaption = 23;
    return m;
}

TEST(MacroMenuLayout, TheGridGrowsAlongItsDirection) {
    struct Case {
        int count, columns, rows, direction;
        int usedColumns, usedRows;
        CPoint lastAt;  // top-left of the last button
        CSize window;
    };
    // Push buttons 120 x 32 (titles of 50 pixels widen to 100 + 20).
    const Case cases[] = {
        {3, 1, 3, 0, 1, 3, {4, 76}, {134, 169}},
        {5, 2, 2, 0, 2, 3, {4, 76}, {258, 169}},
        {5, 2, 2, 1, 3, 2, {252, 4}, {382, 133}},
        {4, 3, 3, 1, 2, 3, {128, 4}, {258, 169}},
        // Counts of 0 count as 1.
        {2, 0, 0, 0, 1, 2, {4, 40}, {134, 133}},
        {2, 0, 0, 1, 2, 1, {128, 4}, {258, 97}},
        // No macro: the close button alone sets the width.
        {0, 1, 1, 0, 0, 0, {0, 0}, {78, 61}},
    };
    // Worked case with 3 buttons, 1 x 3 and direction 0: the last button's top is 4 + 2 * (32 + 4)
    // = 76, and the window is 4 + 120 + 4 + 2 * 3 = 134 wide and 4 + 3 * 36 + 24 + 4 + 2 * 3 + 23
    // = 169 high. Direction 0 keeps the columns and adds rows, filling row by row, so 5 buttons in
    // 2 x 2 need 3 rows with the fifth at column 0. Direction 1 keeps the rows and adds columns,
    // filling column by column, so the fifth lands at column 2, row 0.
    for (const Case& c : cases) {
        const auto layout = LayoutMacroMenu(app::kMenuPushButtons, c.columns, c.rows, c.direction,
                                            Metrics(c.count, 50));
        SCOPED_TRACE(testing::Message()
                     << c.count << " " << c.columns << "x" << c.rows << " d" << c.direction);
        EXPECT_EQ(layout.columns, c.usedColumns);
        EXPECT_EQ(layout.rows, c.usedRows);
        ASSERT_EQ(layout.buttons.size(), static_cast<std::size_t>(c.count));
        if (c.count > 0) {
            EXPECT_EQ(layout.buttons.back().TopLeft(), c.lastAt);
            EXPECT_EQ(layout.buttons.back().Width(), 120);
            EXPECT_EQ(layout.buttons.back().Height(), 32);
        }
        EXPECT_EQ(layout.window, c.window);
        // The close button is placed from the bottom-right corner: the window size less the gap,
        // its own size and one frame, and vertically the caption as well.
        EXPECT_EQ(layout.close, CPoint(c.window.cx - 4 - 70 - 3, c.window.cy - 4 - 24 - 3 - 23));
    }
    // A long title widens every cell; radio buttons take their own width and
    // put the execute button left of the close button.
    auto m = Metrics(2, 50);
    // Only the second title is long, yet every push button becomes 180 + 20 = 200 wide, the widest
    // title plus radioExtra.
    m.titles[1].cx = 180;
    auto push = LayoutMacroMenu(app::kMenuPushButtons, 2, 1, 0, m);
    EXPECT_EQ(push.buttons[0].Width(), 200);
    auto radio = LayoutMacroMenu(app::kMenuRadioButtons, 2, 1, 0, m);
    // Each radio button is as wide as its own title plus 20, which gives 70, but the columns still
    // step by the 200-pixel widest cell, so the second button starts at 4 + 200 + 4.
    EXPECT_EQ(radio.buttons[0].Width(), 70);
    EXPECT_EQ(radio.buttons[1].left, 4 + 200 + 4);
    // The execute button sits one close-button width plus one gap to the left of the close button.
    EXPECT_EQ(radio.execute.x, radio.window.cx - 2 * (4 + 70) - 3);
}

// The fixture makes three macros over two commands, then deletes CSV and adds CSV2, so 出荷 and 請求
// point to a command the file no longer has. The last pick is static and shared across dialogs, so
// it is reset for each test.
class MacroMenu : public macrotest::MacroFixture {
  protected:
    MacroMenu() {
        ui::SetMessageBoxBackend(boxes_);
        auto csv = AddCommand("CSV", OUTPUT_FILE, 0);
        auto sheet = AddCommand("シート", OUTPUT_DISPLAY, 0);
        EXPECT_TRUE(file_.NewMacroFile(*control_));
        file_.SetTitle("");
        file_.AddMacro("受注", sheet.get(), 0);
        file_.AddMacro("出荷", csv.get(), 0);
        file_.AddMacro("請求", csv.get(), 0);
        LONG done = 0;
        commands_->DeleteCommand(BSTR("CSV"), &done);
        csv = AddCommand("CSV2", OUTPUT_FILE, 0);
        CMacroSelectDlg::ResetLastPicked();
    }
    ~MacroMenu() override { ui::SetMessageBoxBackend(nullptr); }

    std::shared_ptr<ui::ScriptedMessageBoxes> boxes_ = std::make_shared<ui::ScriptedMessageBoxes>();
    CMacroFile file_;
};

TEST_F(MacroMenu, EachStylePicksItsMacro) {
    // One column and one row are asked for, and the grid grows to three rows to hold the three
    // macros.
    file_.SetHorzArrange(1);
    file_.SetVertArrange(1);
    {
        CMacroSelectDlg dlg(file_, commands_.get());
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.caption, "マクロリスト");
        EXPECT_FALSE(dlg.Item(app::IDC_MACRO_EXECUTE).visible);
        EXPECT_EQ(dlg.Layout().rows, 3);
        EXPECT_EQ(dlg.GetFocusId(), app::kFirstMacroButton);
        dlg.OnOK();  // Enter picks nothing among push buttons.
        EXPECT_FALSE(dlg.IsEnded());
        // A push button ends the dialog with IDOK on the click itself.
        dlg.OnItemClicked(app::kFirstMacroButton + 2);
        EXPECT_EQ(dlg.GetResult(), IDOK);
        EXPECT_EQ(dlg.GetSelectedTitle(), "請求");
    }
    // A non-empty title replaces the default caption.
    file_.SetTitle("業務");
    file_.SetDlgType(app::kMenuRadioButtons);
    {
        CMacroSelectDlg dlg(file_, commands_.get());
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.caption, "業務");
        // The radio of index 2 starts checked because the previous dialog's pick is remembered;
        // checking another radio and then pressing execute picks that one.
        EXPECT_EQ(dlg.Item(app::kFirstMacroRadio + 2).check, BST_CHECKED);
        dlg.OnItemClicked(app::kFirstMacroRadio + 1);
        dlg.OnItemClicked(app::IDC_MACRO_EXECUTE);
        EXPECT_EQ(dlg.GetSelectedTitle(), "出荷");
    }
    file_.SetDlgType(app::kMenuList);
    {
        CMacroSelectDlg dlg(file_, commands_.get());
        dlg.OnInitDialog();
        // Each macro's command is shown, or the not-found text for the two whose CSV command was
        // deleted.
        EXPECT_EQ(dlg.Outputs(), (std::vector<std::string>{"シート", "コマンドが見つかりません",
                                                           "コマンドが見つかりません"}));
        // The preselected row 1 is the pick made in the radio dialog above.
        EXPECT_EQ(dlg.Item(app::IDC_MACRO_LIST).sel, 1);
        dlg.OnListDoubleClick(0);
        EXPECT_EQ(dlg.GetSelectedTitle(), "受注");
    }
    file_.SetDlgType(app::kMenuCombo);
    {
        CMacroSelectDlg dlg(file_, commands_.get());
        dlg.OnInitDialog();
        // The combo's choice is taken when OnOK is called.
        dlg.OnItemSelChange(app::IDC_MACRO_COMBO, 2);
        dlg.OnOK();
        EXPECT_EQ(dlg.GetSelectedTitle(), "請求");
    }
    // No style shows a message box, not even for the macros with missing commands.
    EXPECT_EQ(boxes_->Shown().size(), 0u);
}

TEST_F(MacroMenu, NoSelectionIsRefusedAndAPickBeyondTheMacrosPreselectsNothing) {
    file_.SetDlgType(app::kMenuList);
    CMacroSelectDlg dlg(file_, commands_.get());
    dlg.OnInitDialog();
    // A selection of -1 means nothing is chosen: OnOK refuses with a box, which the scripted OK
    // answers, the dialog stays open and no pick is recorded.
    dlg.OnItemSelChange(app::IDC_MACRO_LIST, -1);
    boxes_->Answer(IDOK);
    dlg.OnOK();
    EXPECT_FALSE(dlg.IsEnded());
    ASSERT_EQ(boxes_->Shown().size(), 1u);
    EXPECT_EQ(boxes_->Shown()[0].text, "マクロが選択されていません。");
    EXPECT_EQ(CMacroSelectDlg::LastPicked(), -1);

    // A file with fewer macros than the last pick.
    dlg.OnListDoubleClick(2);
    // The double-click records pick 2. Deleting that macro leaves two, so the next dialog finds no
    // radio to check, and pressing execute with nothing chosen keeps the dialog open.
    file_.DeleteTopPage(file_.GetTopPageId(2));
    file_.SetDlgType(app::kMenuRadioButtons);
    CMacroSelectDlg again(file_, commands_.get());
    again.OnInitDialog();
    EXPECT_EQ(again.Item(app::kFirstMacroRadio).check, 0);
    EXPECT_EQ(again.Item(app::kFirstMacroRadio + 1).check, 0);
    again.OnItemClicked(app::IDC_MACRO_EXECUTE);
    EXPECT_FALSE(again.IsEnded());
}

TEST_F(MacroMenu, EveryPushButtonOfAHundredMacrosPicks) {
    auto csv = AddCommand("C", OUTPUT_FILE, 0);
    CMacroFile big;
    ASSERT_TRUE(big.NewMacroFile(*control_));
    for (int i = 0; i < 100; ++i) big.AddMacro("m" + std::to_string(i), csv.get(), 0);
    big.SetHorzArrange(1);
    // This gives one column of 100 rows. Button ids run on from kFirstMacroButton, so the
    // hundredth button is kFirstMacroButton + 99.
    big.SetVertArrange(100);
    CMacroSelectDlg dlg(big, commands_.get());
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.Layout().buttons.size(), 100u);
    dlg.OnItemClicked(app::kFirstMacroButton + 99);
    EXPECT_EQ(dlg.GetSelectedTitle(), "m99");
}

}  // namespace
