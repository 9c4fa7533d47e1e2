// The control's automation interface on the open form, the lifecycle of
// that form over the command model, and the splitter between its panes.
#include <fstream>

#include "controlfixture.h"
#include "testsupport/tempfolder.h"
#include "workbook/workbook.h"

namespace {

using ctltest::ControlTest;
using ctltest::Long;
using ctltest::Text;

// Before FormOpen, the output properties read 0, a Bookname put succeeds without being kept, and
// both Can members answer FALSE.
TEST_F(ControlTest, OutputPropertiesAnswerNothingWithoutAForm) {
    EXPECT_EQ(GetLong("StartRow"), 0);
    EXPECT_EQ(GetLong("Output"), 0);
    EXPECT_EQ(GetLong("Header"), 0);
    ASSERT_EQ(control_.Put("Bookname", Text("x.xlsx")), S_OK);
    EXPECT_EQ(GetText("Bookname"), "");
    EXPECT_EQ(CallLong("CanFormRegister"), FALSE);
    EXPECT_EQ(CallLong("CanUndo"), FALSE);
}

// Puts in order, each followed by what the properties read then.
TEST_F(ControlTest, OutputPropertiesMapOntoTheOpenForm) {
    ASSERT_EQ(control_.Call("FormOpen", {Text("Sales"), Text("Sales")}), S_OK);
    ASSERT_EQ(FormName(), "Sales");
    // Each step puts one property and then reads a list of properties, so a put's effect on other
    // properties is checked too.
    struct Step {
        const char* put;
        LONG value;
        std::vector<std::pair<const char*, LONG>> expect;
    };
    // Worked cases: RepeatX -3 reads back as 1; RepeatX 2 clears Header and PagebreakHeader;
    // Output 7 reads 2; Output 0 also resets ExitExcel; ClearSheet 1 leaves ClearFormat at 1,
    // while ClearSheet 0 clears both; LinesOfPage -1 reads 0.
    const Step steps[] = {
        {"StartRow", 5, {{"StartRow", 5}}},
        {"RepeatX", -3, {{"RepeatX", 1}}},
        {"Header", 1, {{"Header", 1}}},
        {"PagebreakHeader", 1, {{"PagebreakHeader", 1}}},
        {"RepeatX", 2, {{"RepeatX", 2}, {"Header", 0}, {"PagebreakHeader", 0}}},
        {"ExitExcel", 1, {{"ExitExcel", 1}}},
        {"Output", 7, {{"Output", 2}, {"ExitExcel", 1}}},
        {"Output", 3, {{"Output", 3}, {"ExitExcel", 1}}},
        {"Output", 0, {{"Output", 0}, {"ExitExcel", 0}}},
        {"ClearSheet", 1, {{"ClearSheet", 1}}},
        {"ClearFormat", 1, {{"ClearFormat", 1}}},
        {"ClearSheet", 1, {{"ClearFormat", 1}}},
        {"ClearSheet", 0, {{"ClearSheet", 0}, {"ClearFormat", 0}}},
        {"LinesOfPage", -1, {{"LinesOfPage", 0}}},
        // A flag of any non-zero value is TRUE.
        {"PageCopy", 2, {{"PageCopy", 1}}},
    };
    for (const Step& s : steps) {
        ASSERT_EQ(control_.Put(s.put, Long(s.value)), S_OK) << s.put;
        for (const auto& [name, value] : s.expect)
            EXPECT_EQ(GetLong(name), value) << s.put << " " << s.value << " -> " << name;
    }
    // StartRow was put as 5 but is kept as 4, one below what the property shows; the last Output
    // put, 0, is kept as ACTION_SHOW.
    CBookInfo info;
    Ctl().GetCurrentForm()->GetBookInfo(info);
    EXPECT_EQ(info.StartRow, 4);
    EXPECT_EQ(info.m_option.Action, ACTION_SHOW);
    // After these puts the form counts as changed and can be registered.
    EXPECT_EQ(CallLong("CanFormRegister"), TRUE);
}

// Header, detail and total sets in turn: 1 draws a thick header top and thin detail and total
// lines; 3 draws thin outlines on all three sets plus inner horizontals on header and detail; 4
// keeps lines as they are; 0 clears every line.
TEST_F(ControlTest, BorderTypeFillsTheThreeSetsAndFourKeepsHandMadeLines) {
    ASSERT_EQ(control_.Call("FormOpen", {Text("Sales"), Text("Sales")}), S_OK);
    CWorkSheet& form = *Ctl().GetCurrentForm();
    CBorders none;
    none.SetNone();
    // Every line is reset to none before a pattern draws it.
    CBorders thin = none;
    thin.SetLine(xlThin);
    CBorders thick = none;
    thick.SetLine(xlThick);
    // Reads the three sets afresh from the form on each call, in header, detail, total order.
    auto sets = [&] {
        CBookInfo info;
        form.GetBookInfo(info);
        return std::array<CBorderSet, 3>{info.m_option.m_headerBorders,
                                         info.m_option.m_detailBorders,
                                         info.m_option.m_totalBorders};
    };

    ASSERT_EQ(control_.Put("BorderType", Long(1)), S_OK);
    auto s = sets();
    EXPECT_EQ(s[0][BORDER_TOP], thick);
    EXPECT_EQ(s[1][BORDER_TOP], thin);
    EXPECT_EQ(s[1][BORDER_BOTTOM], thin);
    EXPECT_EQ(s[2][BORDER_BOTTOM], thin);
    EXPECT_EQ(s[0][BORDER_LEFT], none);

    ASSERT_EQ(control_.Put("BorderType", Long(3)), S_OK);
    s = sets();
    for (int set = 0; set < 3; ++set) {
        for (BorderIndex e : {BORDER_LEFT, BORDER_TOP, BORDER_BOTTOM, BORDER_RIGHT})
            EXPECT_EQ(s[set][e], thin) << set << " " << e;
        EXPECT_EQ(s[set][BORDER_INSIDE_HORIZONTAL], set < 2 ? thin : none) << set;
        EXPECT_EQ(s[set][BORDER_DIAGONAL_DOWN], none) << set;
    }

    // A hand-made line survives 4 ("その他") and goes with 0.
    CBookInfo info;
    form.GetBookInfo(info);
    info.m_option.m_detailBorders[BORDER_DIAGONAL_UP] = thick;
    form.SetBookInfo(info);
    ASSERT_EQ(control_.Put("BorderType", Long(4)), S_OK);
    EXPECT_EQ(sets()[1][BORDER_DIAGONAL_UP], thick);
    // 4 is kept as the BorderType value even though it draws nothing.
    EXPECT_EQ(GetLong("BorderType"), 4);
    ASSERT_EQ(control_.Put("BorderType", Long(0)), S_OK);
    for (const CBorderSet& set : sets()) {
        for (const CBorders& b : set) EXPECT_EQ(b, none);
    }
}

// Cut, Copy and Paste return TRUE while the Can members say FALSE; book info, cell count and the
// modified flag are then compared with a copy taken before.
TEST_F(ControlTest, ClipboardMembersSucceedAndChangeNothing) {
    ASSERT_EQ(control_.Call("FormOpen", {Text("Sales"), Text("Sales")}), S_OK);
    const CWorkSheet before(*Ctl().GetCurrentForm());
    for (const char* member : {"Cut", "Copy", "Paste"}) EXPECT_EQ(CallLong(member), TRUE) << member;
    for (const char* member : {"CanCut", "CanCopy", "CanPaste"})
        EXPECT_EQ(CallLong(member), FALSE) << member;
    CBookInfo a, b;
    before.GetBookInfo(a);
    Ctl().GetCurrentForm()->GetBookInfo(b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(Ctl().GetCurrentForm()->GetCellCount(), before.GetCellCount());
    EXPECT_FALSE(Ctl().GetCurrentForm()->IsModified());
}

// The limit is MaxCommandName + 4 CP932 bytes: 14 kana are 28 bytes.
TEST_F(ControlTest, CheckNewFormNameCountsCp932Bytes) {
    std::string kana;
    for (int i = 0; i < 14; ++i) kana += "あ";
    struct Case {
        const char* command;
        std::string form;
        LONG expected;
    } cases[] = {
        {"Sales", kana, TRUE},     {"Sales", kana + "a", FALSE}, {"Sales", "Sales(2)", FALSE},
        {"Sales", "新しい", TRUE}, {"None", "新しい", FALSE},
    };
    ASSERT_EQ(control_.Put("MaxCommandName", Long(24)), S_OK);
    for (const Case& c : cases) {
        EXPECT_EQ(CallLong("CheckNewFormName", {Text(c.command), Text(c.form)}), c.expected)
            << c.command << " " << c.form;
    }
}

// The qualifier codes of OpenCsvFile: 1 single quote, 2 none, others the
// double quote.
TEST_F(ControlTest, OpenCsvFileReadsWithTheQualifierItNames) {
    testsupport::TempFolder dir;
    const std::string csv = (dir / "in.csv").string();
    std::ofstream(csv) << "'a,b',\"c,d\"\n";
    struct Case {
        SHORT qualifier;
        std::vector<std::string> first;
    } cases[] = {{1, {"a,b", "\"c", "d\""}}, {0, {"'a", "b'", "c,d"}}, {7, {"'a", "b'", "c,d"}}};
    for (const Case& c : cases) {
        // Each case reads the same file again, and the active book is checked after each read.
        Ctl().OpenCsvFile("", "", csv, 1, c.qualifier);
        // The link lets go afterwards; the book read stays in the control's set.
        EXPECT_FALSE(Ctl().Excel().IsConnected());
        const wb::Workbook* book = Ctl().Books()->ActiveBook();
        ASSERT_NE(book, nullptr);
        std::vector<std::string> first;
        for (int col = 0; col < 3; ++col) {
            // A missing cell counts as empty text, so a short row still compares.
            const auto* cell = book->Sheet(0).Find(col, 0);
            first.push_back(cell ? cell->text : "");
        }
        EXPECT_EQ(first, c.first) << c.qualifier;
    }
}

// ---- lifecycle ----------------------------------------------------------

// Answers the name dialog with what it proposed, remembering it, and
// cancels the property sheet.
class LifecycleTest : public ControlTest {
  protected:
    // Stores the name the dialog proposed in proposed_, then answers IDOK only when the dialog's
    // OnOK accepts that name.
    void AcceptProposedName() {
        dialogs_.scripts[exsht::kFormNameDialog] = [this](const ui::DialogRequest& r) {
            auto& dlg = *static_cast<CFormnameDlg*>(r.model);
            proposed_ = dlg.m_strName;
            return dlg.OnOK() ? IDOK : IDCANCEL;
        };
    }
    std::string proposed_;
};

// Sales and Sales(2) exist, so Sales(3) is the first free name; the property sheet has no script
// and is cancelled, yet the form is stored with both cells.
TEST_F(LifecycleTest, NewFormProposesTheFirstFreeNameAndStoresItsTemplate) {
    AcceptProposedName();
    ASSERT_EQ(control_.Call("FormNew", {Text("Sales")}), S_OK);
    EXPECT_EQ(proposed_, "Sales(3)");
    EXPECT_EQ(FormName(), "Sales(3)");
    // The property sheet came after the name.
    EXPECT_EQ(dialogs_.asked,
              (std::vector<UINT>{exsht::kFormNameDialog, CPropertySheet::kTemplateId}));
    CWorkSheet stored;
    ASSERT_TRUE(Stored("Sales", "Sales(3)", stored));
    EXPECT_EQ(stored.GetCellCount(), 2);
    EXPECT_EQ(boxes_->Shown().size(), 0u);
}

TEST_F(LifecycleTest, NewFormFailingInTheLinkLeavesNoForm) {
    // The general page names an existing file as the book: only the Calc
    // link may open it.
    testsupport::TempFolder dir;
    const std::string book = (dir / "exists.xlsx").string();
    std::ofstream(book) << "x";
    AcceptProposedName();
    // Puts the existing book into a field of the first page and then presses OK on the property
    // sheet.
    dialogs_.scripts[CPropertySheet::kTemplateId] = [&](const ui::DialogRequest& r) {
        auto& sheet = *static_cast<CPropertySheet*>(r.model);
        sheet.SetActivePage(0);
        static_cast<CQorExcelSheetPageBase*>(sheet.GetPage(0))->SetField(222, book);
        return sheet.PressOk() ? IDOK : IDCANCEL;
    };
    // FormNew still returns S_OK; the failure shows only as one box with the module title and no
    // form open, stored or listed.
    ASSERT_EQ(control_.Call("FormNew", {Text("Sales")}), S_OK);
    EXPECT_FALSE(Ctl().HasCurrentForm());
    CWorkSheet stored;
    EXPECT_FALSE(Stored("Sales", "Sales(3)", stored));
    EXPECT_FALSE(Ctl().Document().GetCommand("Sales")->HasForm("Sales(3)"));
    ASSERT_EQ(boxes_->Shown().size(), 1u);
    EXPECT_EQ(boxes_->Shown()[0].caption, exsht::kModuleTitle);
}

TEST_F(LifecycleTest, ClosingAModifiedFormAsks) {
    ASSERT_EQ(control_.Call("FormOpen", {Text("Sales"), Text("Sales")}), S_OK);
    // Save the book without a book name: 203, the form stays open.
    ASSERT_EQ(control_.Put("Output", Long(3)), S_OK);
    // Answers are queued in order: Yes to the register question, then OK to the missing-name
    // message.
    boxes_->Answer(IDYES);
    boxes_->Answer(IDOK);
    EXPECT_EQ(CallLong("QueryClose"), FALSE);
    ASSERT_EQ(boxes_->Shown().size(), 2u);
    EXPECT_EQ(boxes_->Shown()[0].text, exsht::kAskRegisterChanges);
    EXPECT_EQ(boxes_->Shown()[1].text, exsht::kNoSaveBookName);
    EXPECT_EQ(FormName(), "Sales");

    // Cancel keeps it; No reads the stored form again.
    boxes_->Answer(IDCANCEL);
    EXPECT_EQ(CallLong("QueryClose"), FALSE);
    EXPECT_EQ(CallLong("CanFormRegister"), TRUE);
    // No discards the change: Output reads the stored 0 again and nothing is left to register.
    boxes_->Answer(IDNO);
    EXPECT_EQ(CallLong("QueryClose"), TRUE);
    EXPECT_EQ(CallLong("CanFormRegister"), FALSE);
    EXPECT_EQ(GetLong("Output"), 0);
    EXPECT_EQ(FormName(), "Sales");
    EXPECT_EQ(boxes_->Unexpected(), 0);
}

// The edits go to the existing Sales(2), which becomes current; the put of 7 is stored as 6, while
// Sales keeps its stored 0.
TEST_F(LifecycleTest, RegisterAsAnExistingNameSwitchesToTheCopy) {
    ASSERT_EQ(control_.Call("FormOpen", {Text("Sales"), Text("Sales")}), S_OK);
    ASSERT_EQ(control_.Put("StartRow", Long(7)), S_OK);
    ASSERT_EQ(control_.Call("FormRegisterAs", {Text("Sales(2)")}), S_OK);
    EXPECT_EQ(FormName(), "Sales(2)");
    EXPECT_EQ(GetLong("StartRow"), 7);
    EXPECT_EQ(CallLong("CanFormRegister"), FALSE);
    CWorkSheet stored;
    ASSERT_TRUE(Stored("Sales", "Sales(2)", stored));
    EXPECT_EQ(stored.AccessBookInfo().StartRow, 6);
    ASSERT_TRUE(Stored("Sales", "Sales", stored));
    EXPECT_EQ(stored.AccessBookInfo().StartRow, 0);
}

// A new name stores the edits (7 kept as 6) and reopens Sales from its stored state, so StartRow
// reads 1; registering under the current name then saves the put of 3 as 2.
TEST_F(LifecycleTest, RegisterAsANewNameRevertsTheFormItStartedFrom) {
    ASSERT_EQ(control_.Call("FormOpen", {Text("Sales"), Text("Sales")}), S_OK);
    ASSERT_EQ(control_.Put("StartRow", Long(7)), S_OK);
    ASSERT_EQ(control_.Call("FormRegisterAs", {Text("月報")}), S_OK);
    EXPECT_EQ(FormName(), "Sales");
    EXPECT_EQ(GetLong("StartRow"), 1);
    CWorkSheet stored;
    ASSERT_TRUE(Stored("Sales", "月報", stored));
    EXPECT_EQ(stored.AccessBookInfo().StartRow, 6);
    // Under its own name it is a plain register.
    ASSERT_EQ(control_.Put("StartRow", Long(3)), S_OK);
    ASSERT_EQ(control_.Call("FormRegisterAs", {Text("Sales")}), S_OK);
    EXPECT_EQ(FormName(), "Sales");
    ASSERT_TRUE(Stored("Sales", "Sales", stored));
    EXPECT_EQ(stored.AccessBookInfo().StartRow, 2);
}

// Short lacks N, so only the item-1 cell survives the copy; CopyFormAs returns the name it used
// through name, Sales(2) once Sales is taken.
TEST_F(LifecycleTest, ACopyToACommandDropsTheCellsOfMissingColumns) {
    CQorExcelSheetCtrl& ctl = Ctl();
    ASSERT_TRUE(ctl.OpenForm("Sales", "Sales"));
    std::string name = "Sales";
    ASSERT_TRUE(ctl.CopyFormAs("Sales", "Sales", "Short", name));
    EXPECT_EQ(name, "Sales");
    CWorkSheet stored;
    ASSERT_TRUE(Stored("Short", "Sales", stored));
    ASSERT_EQ(stored.GetCellCount(), 1);
    CSheetCell cell;
    stored.GetCellAt(0, cell);
    EXPECT_EQ(cell.m_dwItem, 1u);
    // Again: the name is taken now.
    name = "Sales";
    ASSERT_TRUE(ctl.CopyFormAs("Sales", "Sales", "Short", name));
    EXPECT_EQ(name, "Sales(2)");
}

TEST_F(LifecycleTest, DeletingTheOpenFormAsksAndNoKeepsIt) {
    ASSERT_EQ(control_.Call("FormOpen", {Text("Sales"), Text("Sales")}), S_OK);
    // Each box takes the next queued answer: No keeps the form open and stored, Yes closes and
    // removes it; the question is Yes/No with No as the default.
    boxes_->Answer(IDNO);
    ASSERT_EQ(control_.Call("FormDelete"), S_OK);
    EXPECT_EQ(FormName(), "Sales");
    CWorkSheet stored;
    EXPECT_TRUE(Stored("Sales", "Sales", stored));

    boxes_->Answer(IDYES);
    ASSERT_EQ(control_.Call("FormDelete"), S_OK);
    EXPECT_FALSE(Ctl().HasCurrentForm());
    EXPECT_FALSE(Stored("Sales", "Sales", stored));
    ASSERT_EQ(boxes_->Shown().size(), 2u);
    EXPECT_EQ(boxes_->Shown()[0].text, exsht::kAskDeleteOpenForm);
    EXPECT_EQ(boxes_->Shown()[0].type, UINT(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));

    // A form that is not open: message 5.
    boxes_->Answer(IDYES);
    // Deleting a form that is not open asks a different question.
    EXPECT_TRUE(Ctl().DeleteFormByName("Sales", "Sales(2)"));
    EXPECT_EQ(boxes_->Shown().back().text, exsht::kAskDeleteForm);
}

// Even with an unregistered StartRow change, EndEditForm drops the form and the link without
// showing any box.
TEST_F(LifecycleTest, EndEditFormForgetsTheFormWithoutAsking) {
    ASSERT_EQ(control_.Call("FormOpen", {Text("Sales"), Text("Sales")}), S_OK);
    ASSERT_EQ(control_.Put("StartRow", Long(9)), S_OK);
    EXPECT_EQ(CallLong("EndEditForm"), TRUE);
    EXPECT_FALSE(Ctl().HasCurrentForm());
    EXPECT_FALSE(Ctl().Excel().IsConnected());
    EXPECT_TRUE(boxes_->Shown().empty());
}

// The design opens the form's sheet in a book of its own; letting go of
// the control (leaving the screen or hiding it) drops that book, so the
// next output writes its sheet under the form's name and not beside it.
TEST_F(LifecycleTest, LettingGoDropsTheDesignsBookBeforeTheNextOutput) {
    // Two ways to let go: EndEditForm for Sales and Show(0) for Q1; each way opens its own form.
    const std::vector<std::pair<std::string, std::function<void()>>> ways = {
        {"Sales", [&] { EXPECT_EQ(CallLong("EndEditForm"), TRUE); }},
        {"Q1", [&] { ASSERT_EQ(control_.Call("Show", {Long(0)}), S_OK); }},
    };
    for (const auto& [form, letGo] : ways) {
        SCOPED_TRACE(form);
        ASSERT_TRUE(Ctl().OpenForm(form, form));
        // Opening the form for design leaves exactly one book in the control's set.
        ASSERT_EQ(Ctl().Books()->Count(), 1);
        letGo();
        EXPECT_EQ(Ctl().Books()->Count(), 0);
        EXPECT_FALSE(Ctl().Excel().IsConnected());

        // The output is expected to return 0 and leave one book whose single sheet is named after
        // the form and holds the fixture row 佐藤.
        EXPECT_EQ(Ctl().ExecuteExcelOutput(form, form, 1, 2, 0, 0), 0);
        ASSERT_EQ(Ctl().Books()->Count(), 1);
        const wb::Workbook& book = *Ctl().Books()->ActiveBook();
        ASSERT_EQ(book.SheetCount(), 1);
        EXPECT_EQ(book.Sheet(0).Name(), form);
        bool written = false;
        for (int row = 0; row < book.Sheet(0).RowCount(); ++row) {
            for (const wb::Cell& cell : book.Sheet(0).Row(row)) written |= cell.text == "佐藤";
        }
        EXPECT_TRUE(written);
        // Closes the form so the next way starts with none open.
        EXPECT_EQ(CallLong("EndEditForm"), TRUE);
    }
}

// An output reads the stored form on its own, leaving the command's columns
// loaded but its forms unlisted; opening the form afterwards still finds it.
TEST_F(LifecycleTest, AFormOpensAfterAnOutputThroughIt) {
    // The output goes through Sales(2) before any FormOpen, and the later open must still find
    // that form.
    EXPECT_EQ(Ctl().ExecuteExcelOutput("Sales", "Sales(2)", 1, 2, 0, 0), 0);
    ASSERT_EQ(control_.Call("FormOpen", {Text("Sales"), Text("Sales(2)")}), S_OK);
    EXPECT_EQ(FormName(), "Sales(2)");
    ASSERT_NE(Ctl().GetCurrentForm(), nullptr);
    EXPECT_EQ(Ctl().GetCurrentForm()->GetCellCount(), 2);
}

// ---- splitter -----------------------------------------------------------

class FakeWindow final : public exsht::ControlWindow {
  public:
    // Records what the control asks of the window, so the test can read the pane rectangles,
    // capture, tracker and repaint count.
    CRect ClientRect() const override { return client; }
    void MovePanes(const CRect& t, const CRect& l) override {
        tree = t;
        layout = l;
    }
    void SetCapture() override { captured = true; }
    void ReleaseCapture() override { captured = false; }
    bool HasCapture() const override { return captured; }
    void Invalidate() override { ++invalidated; }
    void InvertTracker(const CRect& r) override { tracker = r; }

    CRect client;
    CRect tree, layout, tracker;
    bool captured = false;
    int invalidated = 0;
};

// Worked split: with 800 wide, the tree gets a quarter (0..200), the 5-pixel bar takes 200..205,
// and the layout runs 205..800.
TEST(Splitter, SplitsAtAQuarterAndFollowsTheBar) {
    CQorExcelSheetCtrl ctl;
    FakeWindow window;
    ctl.SetWindow(&window);
    ctl.OnCreate();
    window.client = CRect(0, 0, 800, 600);
    ctl.OnSize(800, 600);
    EXPECT_EQ(window.tree, CRect(0, 0, 200, 600));
    EXPECT_EQ(window.layout, CRect(205, 0, 800, 600));

    // A click off the bar captures nothing, and moves change nothing.
    ctl.OnLButtonDown(0, CPoint(100, 10));
    EXPECT_FALSE(window.captured);
    ctl.OnMouseMove(0, CPoint(50, 10));
    EXPECT_EQ(ctl.TreeRect().right, 200);

    struct Drag {
        int x;
        int treeRight;
    } drags[] = {{300, 300}, {-20, 0}, {900, 795}, {800, 800}};
    for (const Drag& d : drags) {
        const int bar = ctl.TreeRect().right;
        // 2 pixels right of the tree's edge still counts as the bar.
        ASSERT_TRUE(ctl.IsOnSplitter(CPoint(bar + 2, 10)));
        ctl.OnLButtonDown(0, CPoint(bar + 2, 10));
        EXPECT_TRUE(window.captured);
        // Pressing on the bar captures the mouse and draws the tracker over the bar's 5-pixel
        // strip at full client height.
        EXPECT_EQ(window.tracker, CRect(bar, 0, bar + 5, 600));
        ctl.OnMouseMove(0, CPoint(d.x, 10));
        ctl.OnLButtonUp(0, CPoint(d.x, 10));
        EXPECT_FALSE(window.captured);
        EXPECT_EQ(window.tree.right, d.treeRight) << d.x;
        EXPECT_EQ(window.layout.left, d.treeRight + 5) << d.x;
    }
    // At least one step of the drags invalidated the window.
    EXPECT_GT(window.invalidated, 0);
}

}  // namespace
