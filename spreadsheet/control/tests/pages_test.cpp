// The property pages over the control's properties by name, the property
// sheet as one undo step, and the form name and import dialogs.
#include "controlfixture.h"

namespace {

using ctltest::ControlTest;
using ctltest::Long;
using ctltest::Text;

class PagesTest : public ControlTest {
  protected:
    void SetUp() override {
        ControlTest::SetUp();
        // Each test starts with the form Sales open, so the pages read and write that form's
        // properties through made_.
        ASSERT_EQ(control_.Call("FormOpen", {Text("Sales"), Text("Sales")}), S_OK);
        general_.SetControl(made_.get());
        output_.SetControl(made_.get());
        border_.SetControl(made_.get());
    }
    CQorExcelSheetPropPage general_;
    COutputPropPage output_;
    CBorderPropPage border_;
};

TEST_F(PagesTest, RepeatXAboveOneTurnsTheHeaderOffAndOneEnablesItAgain) {
    general_.OnSetActive();
    using P = CQorExcelSheetPropPage;
    EXPECT_TRUE(general_.IsChecked(P::kHeader));
    EXPECT_TRUE(general_.IsEnabled(P::kHeader));
    // A RepeatX above 1 unchecks and disables the header check and disables the page break header
    // check with it.
    general_.SetField(P::kRepeatX, "2");
    EXPECT_FALSE(general_.IsChecked(P::kHeader));
    EXPECT_FALSE(general_.IsEnabled(P::kHeader));
    EXPECT_FALSE(general_.IsEnabled(P::kPagebreakHeader));
    general_.SetField(P::kRepeatX, "1");
    EXPECT_TRUE(general_.IsEnabled(P::kHeader));
    // 241 follows 214 only when 214 is clicked.
    EXPECT_FALSE(general_.IsEnabled(P::kPagebreakHeader));
    general_.Click(P::kHeader);
    EXPECT_TRUE(general_.IsEnabled(P::kPagebreakHeader));
}

TEST_F(PagesTest, ClearingOptionsAndTheConditionSheetFollowTheirChecks) {
    general_.OnSetActive();
    using P = CQorExcelSheetPropPage;
    // The clear-format and condition-sheet fields start disabled; each follows the check of the
    // control that governs it.
    EXPECT_FALSE(general_.IsEnabled(P::kClearFormat));
    EXPECT_FALSE(general_.IsEnabled(P::kConditionSheet));
    general_.Click(P::kClearSheet);
    EXPECT_TRUE(general_.IsEnabled(P::kClearFormat));
    general_.Click(P::kClearFormat);
    general_.Click(P::kClearSheet);
    // Unchecking ClearSheet also clears the ClearFormat check, not only its enabled state.
    EXPECT_FALSE(general_.IsChecked(P::kClearFormat));
    EXPECT_FALSE(general_.IsEnabled(P::kClearFormat));
    general_.Click(P::kOutputCondition);
    EXPECT_TRUE(general_.IsEnabled(P::kConditionSheet));
    // Sheet names take 31 characters.
    general_.SetField(P::kSheetname, std::string(40, 'x'));
    // A 40-character name is cut to its first 31.
    EXPECT_EQ(general_.GetField(P::kSheetname), std::string(31, 'x'));
}

TEST_F(PagesTest, OutOfRangeNumbersAreRefusedAndNothingIsWritten) {
    using P = CQorExcelSheetPropPage;
    struct Case {
        UINT field;
        const char* text;
        const char* message;
    } cases[] = {{P::kRepeatX, "1001", "1 から 1000 までの整数を入力してください。"},
                 {P::kLinesOfPage, "-1", "0 から 1000 までの整数を入力してください。"}};
    for (const Case& c : cases) {
        // Each case uses a fresh page so that a refused value from one case cannot carry over.
        CQorExcelSheetPropPage page;
        page.SetControl(made_.get());
        page.OnSetActive();
        page.SetField(P::kBookname, "book.xlsx");
        page.SetField(c.field, c.text);
        EXPECT_FALSE(page.OnApply()) << c.text;
        EXPECT_EQ(boxes_->Shown().back().text, c.message);
        // Bookname was typed on the same page as the bad number, and it stays empty: a refused
        // apply writes no field at all.
        EXPECT_EQ(GetText("Bookname"), "") << c.text;
    }
    CQorExcelSheetPropPage page;
    page.SetControl(made_.get());
    page.OnSetActive();
    // 1000 is the upper bound of RepeatX's range and is accepted.
    page.SetField(P::kRepeatX, "1000");
    page.SetField(P::kStartRow, "3");
    EXPECT_TRUE(page.OnApply());
    EXPECT_EQ(GetLong("RepeatX"), 1000);
    EXPECT_EQ(GetLong("StartRow"), 3);
}

TEST_F(PagesTest, OutputRadiosEnableTheSaveNameAndTheQuitCheck) {
    using P = COutputPropPage;
    output_.OnSetActive();
    // Output 0 at first: quitting and the save name are off.
    EXPECT_FALSE(output_.IsEnabled(P::kExitExcel));
    EXPECT_FALSE(output_.IsEnabled(P::kSaveBookFile));
    EXPECT_FALSE(output_.IsEnabled(P::kRecordsOfPage));
    // Save enables the quit check and the save name; Preview disables both and also clears the
    // quit check.
    output_.Click(P::kSave);
    EXPECT_TRUE(output_.IsEnabled(P::kExitExcel));
    EXPECT_TRUE(output_.IsEnabled(P::kSaveBookFile));
    output_.Click(P::kExitExcel);
    output_.Click(P::kPreview);
    EXPECT_FALSE(output_.IsChecked(P::kExitExcel));
    EXPECT_FALSE(output_.IsEnabled(P::kExitExcel));
    EXPECT_FALSE(output_.IsEnabled(P::kSaveBookFile));
    // With 237 off any count passes; on, it must lie in 1..1000.
    output_.SetField(P::kRecordsOfPage, "0");
    // The record count is not checked while InsPagebreak is off, so 0 passes; OnApply writes
    // Output as 1 after Preview was chosen.
    EXPECT_TRUE(output_.OnApply());
    EXPECT_EQ(GetLong("Output"), 1);
    output_.Click(P::kInsPagebreak);
    EXPECT_TRUE(output_.IsEnabled(P::kRecordsOfPage));
    // With InsPagebreak on, 0 lies outside 1..1000 and apply is refused until 50 is typed.
    EXPECT_FALSE(output_.OnApply());
    output_.SetField(P::kRecordsOfPage, "50");
    EXPECT_TRUE(output_.OnApply());
    EXPECT_EQ(GetLong("RecordsOfPage"), 50);
    EXPECT_EQ(GetLong("InsPagebreak"), 1);
}

TEST_F(PagesTest, BorderListWritesTheTypeAndPreviewsItsPicture) {
    border_.OnSetActive();
    // Index 0 shows bitmap 219 and index 2 shows 221; index 7 is not in the list and gives 0.
    EXPECT_EQ(border_.PreviewBitmap(), 219u);
    border_.SetField(CBorderPropPage::kList, "2");
    EXPECT_EQ(border_.PreviewBitmap(), 221u);
    EXPECT_TRUE(border_.OnApply());
    EXPECT_EQ(GetLong("BorderType"), 2);
    border_.SetField(CBorderPropPage::kList, "7");
    EXPECT_EQ(border_.PreviewBitmap(), 0u);
}

// Each showing of the sheet is one step of the form's history, and a
// change of NotMergeCell re-lays the grid.
TEST_F(PagesTest, ThePropertySheetIsOneUndoStep) {
    // The control is given no-op panes; only UpdateCellSize is counted, to see when the grid is
    // re-laid.
    struct Panes final : exsht::ControlPanes {
        void LoadCommands() override {}
        void LoadColumns() override {}
        void RecalcLayout() override {}
        void UpdateLayout() override {}
        void SetMaxFormNum(int) override {}
        void SetMaxFormName(int) override {}
        BOOL SelectCommandItem(const std::string&) override { return TRUE; }
        BOOL RenameCommandItem(const std::string&, const std::string&) override { return TRUE; }
        void ResetEditImage() override {}
        void AddNewForm(const std::string&, const std::string&) override {}
        void AddFormItem(const std::string&, const std::string&) override {}
        void SelectFormItem(const std::string&, const std::string&) override {}
        void RemoveFormItem(const std::string&, const std::string&) override {}
        void SetSheet(CSheetCmd*, CWorkSheet*) override {}
        void EnableLayout(BOOL) override {}
        void UpdateCellSize() override { ++relaid; }
        int relaid = 0;
    } panes;
    Ctl().SetPanes(&panes);
    std::vector<std::pair<UINT, std::string>> typed;
    // The script reads typed by reference on each showing, so changing typed between calls changes
    // what is entered on page 0 before OK is pressed.
    dialogs_.scripts[CPropertySheet::kTemplateId] = [&](const ui::DialogRequest& r) {
        auto& sheet = *static_cast<CPropertySheet*>(r.model);
        sheet.SetActivePage(0);
        for (const auto& [id, text] : typed)
            static_cast<CQorExcelSheetPageBase*>(sheet.GetPage(0))->SetField(id, text);
        return sheet.PressOk() ? IDOK : IDCANCEL;
    };
    typed = {{CQorExcelSheetPropPage::kStartRow, "4"}, {CQorExcelSheetPropPage::kStartColumn, "2"}};
    ASSERT_EQ(control_.Call("SetupFormProperty"), S_OK);
    EXPECT_EQ(GetLong("StartRow"), 4);
    // StartRow and StartColumn alone do not re-lay the grid.
    EXPECT_EQ(panes.relaid, 0);
    typed = {{CQorExcelSheetPropPage::kNotMergeCell, "1"}};
    ASSERT_EQ(control_.Call("SetupFormProperty"), S_OK);
    EXPECT_EQ(panes.relaid, 1);
    // Two showings with OK give exactly two history steps, however many fields each changed.
    EXPECT_EQ(Ctl().GetCurrentForm()->GetHistory().GetStepCount(), 2);
    // The panes are a local object, so the control must drop its pointer before they go out of
    // scope.
    Ctl().SetPanes(nullptr);
}

// The property sheet's step undone and redone through the dispatch
// interface, the menu texts naming it; without a step or a form nothing
// happens and the texts say so.
TEST_F(PagesTest, UndoAndRedoWriteThePropertyStepBackAndNameIt) {
    const auto text = [this](const char* name) {
        VARIANT v;
        EXPECT_EQ(control_.Call(name, {}, &v), S_OK) << name;
        // A result that is not a BSTR reads as "?", which fails any comparison with a menu text.
        return v.vt == VT_BSTR ? v.bstrVal.str() : std::string("?");
    };
    EXPECT_EQ(CallLong("Undo"), FALSE) << "nothing recorded yet";
    EXPECT_EQ(text("GetUndoString"), "元に戻せません");
    dialogs_.scripts[CPropertySheet::kTemplateId] = [&](const ui::DialogRequest& r) {
        auto& sheet = *static_cast<CPropertySheet*>(r.model);
        sheet.SetActivePage(0);
        static_cast<CQorExcelSheetPageBase*>(sheet.GetPage(0))
            ->SetField(CQorExcelSheetPropPage::kStartRow, "7");
        return sheet.PressOk() ? IDOK : IDCANCEL;
    };
    const LONG before = GetLong("StartRow");
    ASSERT_EQ(control_.Call("SetupFormProperty"), S_OK);
    ASSERT_EQ(GetLong("StartRow"), 7);
    EXPECT_EQ(text("GetUndoString"), "出力先の変更を元に戻す");
    EXPECT_EQ(text("GetRedoString"), "やり直せません");

    EXPECT_EQ(CallLong("Undo"), TRUE);
    EXPECT_EQ(GetLong("StartRow"), before);
    // The sheet made the only step, so once it is undone nothing remains to undo; a second Redo
    // likewise fails.
    EXPECT_EQ(CallLong("CanUndo"), FALSE);
    EXPECT_EQ(text("GetRedoString"), "出力先の変更をやり直す");
    EXPECT_EQ(CallLong("Redo"), TRUE);
    EXPECT_EQ(GetLong("StartRow"), 7);
    EXPECT_EQ(CallLong("Redo"), FALSE);

    ASSERT_EQ(control_.Call("EndEditForm"), S_OK);
    // Without an open form there is no history: Undo does nothing and both texts return to their
    // empty-history forms.
    EXPECT_EQ(CallLong("Undo"), FALSE);
    EXPECT_EQ(text("GetUndoString"), "元に戻せません");
    EXPECT_EQ(text("GetRedoString"), "やり直せません");
}

TEST_F(ControlTest, FormNameDialogRefusesATakenNameAndCutsAtTwentyEightBytes) {
    CSheetCmd* q1 = Ctl().Document().GetCommand("Q1");
    // Q1 already has two forms, so Q1 itself is taken and Q1(3) is free.
    ASSERT_EQ(Ctl().Document().GetFormCount("Q1"), 2);
    CFormnameDlg dlg;
    dlg.m_pSheetCmd = q1;
    dlg.SetNameText("Q1");
    EXPECT_FALSE(dlg.OnOK());
    ASSERT_EQ(boxes_->Shown().size(), 1u);
    EXPECT_EQ(boxes_->Shown()[0].text, exsht::kNameInUse);
    EXPECT_EQ(boxes_->Shown()[0].type, UINT(MB_OK | MB_ICONINFORMATION));
    dlg.SetNameText("Q1(3)");
    EXPECT_TRUE(dlg.OnOK());
    std::string kana;
    for (int i = 0; i < 15; ++i) kana += "あ";
    dlg.SetNameText(kana);
    // Each kana counts two toward the 28-byte limit though it takes three bytes in the string: 14
    // × 2 = 28 fits; with a leading a, 1 + 13 × 2 = 27, and a 14th kana would reach 29.
    EXPECT_EQ(dlg.m_strName, kana.substr(0, 14 * 3));
    dlg.SetNameText("a" + kana);
    EXPECT_EQ(dlg.m_strName, "a" + kana.substr(0, 13 * 3));
}

TEST(ImportDialog, ChoosingAnotherCommandEmptiesTheFormList) {
    CImportForm dlg;
    dlg.m_arCommands = {"A", "B", "C"};
    // m_arForms holds one form list per command, in the order of m_arCommands; C has none.
    dlg.m_arForms = {{"a1", "a2"}, {"b1"}, {}};
    dlg.OnInitDialog();
    EXPECT_FALSE(dlg.CanImport());
    dlg.SelectCommand(0);
    EXPECT_EQ(dlg.FormList(), (std::vector<std::string>{"a1", "a2"}));
    dlg.SelectForm(1);
    EXPECT_TRUE(dlg.CanImport());
    // Choosing another command also drops the form selection, so import is off again until a form
    // is chosen.
    dlg.SelectCommand(2);
    EXPECT_TRUE(dlg.FormList().empty());
    EXPECT_FALSE(dlg.CanImport());
    EXPECT_FALSE(dlg.OnImport());
    dlg.SelectCommand(1);
    dlg.SelectForm(0);
    // A successful import writes the chosen command and form names.
    ASSERT_TRUE(dlg.OnImport());
    EXPECT_EQ(dlg.m_strCommand, "B");
    EXPECT_EQ(dlg.m_strForm, "b1");
}

}  // namespace
