// The control's members that act on the sheet window's selection, through
// the dispatch interface and the control's real window on fake hosts.
#include "controlfixture.h"
#include "exsht/exshtwnd.h"
#include "spreadsheet/designer/itemdialogs.h"

namespace {

using ctltest::ControlTest;
using ctltest::Text;

class SelectionTest : public ControlTest {
  protected:
    void SetUp() override {
        ControlTest::SetUp();
        wnd_ = std::make_unique<CQorExcelSheetWnd>(Ctl());
        ASSERT_TRUE(wnd_->Create(WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 1));
    }
    void TearDown() override {
        wnd_->DestroyWindow();
        wnd_.reset();
        ControlTest::TearDown();
    }
    CSheetWnd& Sheet() { return *wnd_->LayoutPane().SheetWnd(); }
    CRect Rect(DWORD item) {
        CSheetCell c;
        Ctl().GetCurrentForm()->GetCell(item, c);
        return c.m_rect;
    }

    std::unique_ptr<CQorExcelSheetWnd> wnd_;
};

TEST_F(SelectionTest, TheMembersActOnTheSheetWindowsSelection) {
    // Without a form: as for an empty selection.
    EXPECT_EQ(CallLong("CanDelete"), FALSE);
    EXPECT_EQ(CallLong("CanArrangePosition"), FALSE);
    ASSERT_EQ(control_.Call("FormOpen", {Text("Sales"), Text("Sales")}), S_OK);
    EXPECT_EQ(CallLong("CanDelete"), FALSE);
    EXPECT_EQ(CallLong("CanOpenProperty"), TRUE);

    ASSERT_EQ(control_.Call("SelectAll"), S_OK);
    EXPECT_EQ(Sheet().GetSelectedCount(), 2);
    EXPECT_EQ(CallLong("CanDelete"), TRUE);
    EXPECT_EQ(CallLong("CanArrangePosition"), TRUE);
    EXPECT_EQ(CallLong("CanArrangeSize"), TRUE);
    EXPECT_EQ(CallLong("CanOpenProperty"), FALSE);

    // Cells (10,0)-(20,1) and (20,0)-(30,1): the same width keeps both; a
    // left alignment would overlap them and is taken back.
    ASSERT_EQ(control_.Call("SetAlignWidthHeight"), S_OK);
    EXPECT_EQ(CallLong("CanUndo"), FALSE);
    ASSERT_EQ(control_.Call("SetAlignLeft"), S_OK);
    EXPECT_EQ(Rect(2), CRect(20, 0, 30, 1));
    ASSERT_EQ(boxes_->Shown().size(), 1u);
    EXPECT_EQ(boxes_->Shown()[0].text, "項目が重なるため、処理を行えません。");
    EXPECT_EQ(CallLong("CanRedo"), FALSE);

    ASSERT_EQ(control_.Call("SelectAll"), S_OK);
    ASSERT_EQ(control_.Call("Delete"), S_OK);
    EXPECT_EQ(Ctl().GetCurrentForm()->GetCellCount(), 0);
    EXPECT_EQ(CallLong("CanDelete"), FALSE);
    // Undo goes through the window: the cells come back selected.
    EXPECT_EQ(CallLong("Undo"), TRUE);
    EXPECT_EQ(Ctl().GetCurrentForm()->GetCellCount(), 2);
    EXPECT_EQ(Sheet().GetSelectedCount(), 2);

    // The command tree's removal of a column goes through the window too.
    EXPECT_TRUE(Ctl().RemoveColumns({1}));
    EXPECT_FALSE(Ctl().GetCurrentForm()->IsUsedItem(1));
    EXPECT_EQ(Sheet().GetSelectedCount(), 0);
    EXPECT_EQ(Ctl().GetUndoString(), "項目の削除を元に戻す");
}

TEST_F(SelectionTest, SetupFormPropertyByTheNumberSelected) {
    ASSERT_EQ(control_.Call("FormOpen", {Text("Sales"), Text("Sales")}), S_OK);
    Sheet().SelectItem(1, FALSE);
    ASSERT_EQ(control_.Call("SetupFormProperty"), S_OK);
    EXPECT_EQ(dialogs_.asked, std::vector<UINT>{exsht::kItemPropertyDialog});
    Sheet().SelectItem(2, FALSE);
    ASSERT_EQ(control_.Call("SetupFormProperty"), S_OK);
    EXPECT_EQ(dialogs_.asked.size(), 1u);
    Sheet().InvalidateSelection(TRUE);
    ASSERT_EQ(control_.Call("SetupFormProperty"), S_OK);
    ASSERT_EQ(dialogs_.asked.size(), 2u);
    EXPECT_NE(dialogs_.asked[1], exsht::kItemPropertyDialog);
}

}  // namespace
