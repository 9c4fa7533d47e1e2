// The item dialogs' models: the item list's preselection and the page-break
// radios, the subtotal dialog's unit list, its enabling and what OK returns.
#include <gtest/gtest.h>

#include "canvasfixture.h"
#include "spreadsheet/designer/itemdialogs.h"

namespace {

TEST(ItemPropertyDialog, PreselectsTheKeyOnlyWhenListedAndReturnsTheChosenEntry) {
    CItemProperty dlg;
    dlg.m_arrNames = {"得意先", "商品", "対象から削除"};
    dlg.m_arrKeys = {1, 2, 0x100000};
    dlg.m_nKey = 7;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.Selected(), -1);
    EXPECT_FALSE(dlg.BreakModeEnabled());
    dlg.SetPageBreak(TRUE);
    EXPECT_TRUE(dlg.BreakModeEnabled());
    // OK without a choice keeps the key it came with.
    EXPECT_TRUE(dlg.OnOK());
    EXPECT_EQ(dlg.m_nKey, 7u);

    dlg.m_nKey = 2;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.Selected(), 1);
    dlg.SelectEntry(2);
    dlg.OnOK();
    EXPECT_EQ(dlg.m_nKey, 0x100000u);
    dlg.SelectEntry(3);
    EXPECT_EQ(dlg.Selected(), -1);
}

class SubTotalDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        cmd_ = canvastest::SalesCommand();
        sheet_ = cmd_->AddForm("一覧");
        for (DWORD id : {1u, 2u, 3u})
            sheet_->AddCell(canvastest::Cell(id, CRect(id * 10, 0, id * 10 + 10, 1)), FALSE);
        dlg_.m_pSheetCmd = cmd_.get();
        dlg_.m_pWorkSheet = sheet_;
    }
    std::vector<std::string> Units() {
        std::vector<std::string> out;
        for (const auto& u : dlg_.Units()) out.push_back(u.text);
        return out;
    }
    std::unique_ptr<CSheetCmd> cmd_;
    CWorkSheet* sheet_ = nullptr;
    CSubTotalDlg dlg_;
};

TEST_F(SubTotalDialog, APageUnitOpensWithTheListDisabled) {
    dlg_.m_nItemKey = 3;
    dlg_.m_nUnitKey = -1;
    dlg_.m_bByColumn = FALSE;
    dlg_.m_nKind = 13;
    dlg_.OnInitDialog();
    // Placed columns only, the summed one left out; column 4 is not placed.
    EXPECT_EQ(Units(), (std::vector<std::string>{"得意先", "商品"}));
    EXPECT_FALSE(dlg_.ByColumnOn());
    EXPECT_FALSE(dlg_.UnitListEnabled());
    EXPECT_TRUE(dlg_.OkEnabled());
    EXPECT_EQ(dlg_.KindOn(), 230u);
    EXPECT_EQ(dlg_.SelectedUnit(), -1);

    // A column unit needs a column before OK.
    dlg_.OnByColumn();
    EXPECT_TRUE(dlg_.UnitListEnabled());
    EXPECT_FALSE(dlg_.OkEnabled());
    EXPECT_FALSE(dlg_.OnOK());
    dlg_.SelectUnit(1);
    EXPECT_TRUE(dlg_.OkEnabled());
    dlg_.SetKind(235);
    ASSERT_TRUE(dlg_.OnOK());
    EXPECT_EQ(dlg_.m_nUnitKey, 2);
    EXPECT_EQ(dlg_.m_nKind, 11);
}

TEST_F(SubTotalDialog, AColumnThenPageGivesThePage) {
    dlg_.m_nItemKey = 3;
    dlg_.m_nUnitKey = 1;
    dlg_.OnInitDialog();
    EXPECT_TRUE(dlg_.ByColumnOn());
    EXPECT_EQ(dlg_.SelectedUnit(), 0);
    EXPECT_EQ(dlg_.KindOn(), 228u);
    dlg_.OnByPage();
    EXPECT_FALSE(dlg_.UnitListEnabled());
    ASSERT_TRUE(dlg_.OnOK());
    EXPECT_EQ(dlg_.m_nUnitKey, -1);
    EXPECT_EQ(dlg_.m_nKind, 10);
}

TEST_F(SubTotalDialog, WithNoPlacedColumnsOnlyThePageIsPossible) {
    sheet_->RemoveAllItems();
    dlg_.m_nItemKey = 3;
    dlg_.OnInitDialog();
    EXPECT_TRUE(dlg_.Units().empty());
    EXPECT_FALSE(dlg_.OkEnabled());
    dlg_.SelectUnit(0);
    EXPECT_FALSE(dlg_.OnOK());
    dlg_.OnByPage();
    EXPECT_TRUE(dlg_.OkEnabled());
    EXPECT_TRUE(dlg_.OnOK());
    EXPECT_EQ(dlg_.m_nUnitKey, -1);
    // A kind code none of the radios has: none on, the kind kept.
    dlg_.m_nKind = 99;
    dlg_.OnInitDialog();
    EXPECT_EQ(dlg_.KindOn(), 0u);
    dlg_.OnByPage();
    dlg_.OnOK();
    EXPECT_EQ(dlg_.m_nKind, 99);
}

}  // namespace
