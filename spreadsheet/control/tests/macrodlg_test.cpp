// The pivot layout dialog's drags and the macro settings dialog's lists as
// models, the pivot entries they write and read, and the macro settings of
// the open form through the control.
#include <functional>

#include "controlfixture.h"
#include "exsht/macrodlg.h"
#include "exsht/proppages.h"

namespace {

using Strings = std::vector<std::string>;

// The rename dialog answers OK with a text and keeps the text it was shown.
void Rename(ctltest::AnsweringDialogs& dialogs, std::string& shown, const std::string& text) {
    // The script replaces any earlier one for the rename dialog; shown is captured by reference,
    // so the caller's string must outlive the dialog run, while text is copied.
    dialogs.scripts[exsht::kMacroRenameDialog] = [&shown, text](const ui::DialogRequest& r) {
        auto* dlg = dynamic_cast<CMacroRenameDlg*>(r.model);
        // The name the dialog opened with is saved before it is overwritten, so a test can check
        // what an existing entry showed.
        shown = dlg->m_strName;
        dlg->m_strName = text;
        return ui::DialogAnswer{IDOK, {}};
    };
}

// ---- pivot layout

class PivotDrops : public ::testing::Test {
  protected:
    void SetUp() override {
        // X is a row field that the field list does not contain; OnInitDialog builds the trees
        // from these arrays, so the row tree starts as {X}.
        dlg_.m_arrFields = {"A", "B", "C"};
        dlg_.m_arrRowFields = {"X"};
        dlg_.OnInitDialog();
    }
    CExcelPivotDlg dlg_;
};

TEST_F(PivotDrops, FieldsMoveByTheRulesAndOnlyOkWritesTheArrays) {
    using D = CExcelPivotDlg;
    constexpr UINT kButton = IDOK;
    // One drag: from tree `from` at item `index`, dropped on `to` at item `at`, where -1 means the
    // tree itself rather than an item; the four lists are the area trees expected afterwards.
    struct Step {
        const char* what;
        UINT from;
        int index;
        UINT to;
        int at;
        Strings rows, columns, data, pages;
    };
    // Steps run in order, each on the trees the previous one left. Dropping on an item inserts
    // after it: {X,B} plus C on item 0 gives {X,C,B}. A field sits in only one of rows, columns
    // and pages (A leaves rows for columns), yet data may hold it again and twice. A field already
    // in the target tree is not added. A drop on the field list or a button changes nothing from
    // the list, while an area item dropped outside its area is removed: X leaves {B,X,C} for
    // {B,C}.
    const Step steps[] = {
        {"A to rows", D::kFieldTree, 0, D::kRowTree, -1, {"X", "A"}, {}, {}, {}},
        {"A to columns leaves rows", D::kFieldTree, 0, D::kColumnTree, -1, {"X"}, {"A"}, {}, {}},
        {"A into data", D::kFieldTree, 0, D::kDataTree, -1, {"X"}, {"A"}, {"A"}, {}},
        {"A into data again", D::kFieldTree, 0, D::kDataTree, 0, {"X"}, {"A"}, {"A", "A"}, {}},
        {"B to pages", D::kFieldTree, 1, D::kPageTree, -1, {"X"}, {"A"}, {"A", "A"}, {"B"}},
        {"B from pages to rows",
         D::kPageTree,
         0,
         D::kRowTree,
         -1,
         {"X", "B"},
         {"A"},
         {"A", "A"},
         {}},
        {"C after X", D::kFieldTree, 2, D::kRowTree, 0, {"X", "C", "B"}, {"A"}, {"A", "A"}, {}},
        {"within: X onto B",
         D::kRowTree,
         0,
         D::kRowTree,
         2,
         {"C", "B", "X"},
         {"A"},
         {"A", "A"},
         {}},
        {"within: C to the end",
         D::kRowTree,
         0,
         D::kRowTree,
         -1,
         {"B", "X", "C"},
         {"A"},
         {"A", "A"},
         {}},
        {"within: X onto itself",
         D::kRowTree,
         1,
         D::kRowTree,
         1,
         {"B", "X", "C"},
         {"A"},
         {"A", "A"},
         {}},
        {"list B onto row B",
         D::kFieldTree,
         1,
         D::kRowTree,
         0,
         {"B", "X", "C"},
         {"A"},
         {"A", "A"},
         {}},
        {"list onto list",
         D::kFieldTree,
         0,
         D::kFieldTree,
         2,
         {"B", "X", "C"},
         {"A"},
         {"A", "A"},
         {}},
        {"list onto a button",
         D::kFieldTree,
         0,
         kButton,
         -1,
         {"B", "X", "C"},
         {"A"},
         {"A", "A"},
         {}},
        {"row out to the list",
         D::kRowTree,
         1,
         D::kFieldTree,
         0,
         {"B", "C"},
         {"A"},
         {"A", "A"},
         {}},
        {"row onto a button", D::kRowTree, 0, kButton, -1, {"C"}, {"A"}, {"A", "A"}, {}},
        {"data onto the background", D::kDataTree, 1, 0, -1, {"C"}, {"A"}, {"A"}, {}},
    };
    // BeginDrag must succeed for every step, each drop must end the drag, and the field list
    // itself never changes.
    for (const Step& s : steps) {
        ASSERT_TRUE(dlg_.BeginDrag(s.from, s.index)) << s.what;
        dlg_.Drop(s.to, s.at);
        EXPECT_FALSE(dlg_.IsDragging()) << s.what;
        EXPECT_EQ(dlg_.Texts(D::kRowTree), s.rows) << s.what;
        EXPECT_EQ(dlg_.Texts(D::kColumnTree), s.columns) << s.what;
        EXPECT_EQ(dlg_.Texts(D::kDataTree), s.data) << s.what;
        EXPECT_EQ(dlg_.Texts(D::kPageTree), s.pages) << s.what;
        EXPECT_EQ(dlg_.Texts(D::kFieldTree), (Strings{"A", "B", "C"})) << s.what;
    }
    // Until OK the caller's arrays stand.
    EXPECT_EQ(dlg_.m_arrRowFields, Strings{"X"});
    EXPECT_TRUE(dlg_.m_arrDataFields.empty());
    // Only OnOK copies the tree contents into the m_arr arrays; the column and page arrays are
    // written the same way.
    EXPECT_TRUE(dlg_.OnOK());
    EXPECT_EQ(dlg_.m_arrRowFields, Strings{"C"});
    EXPECT_EQ(dlg_.m_arrDataFields, Strings{"A"});
}

// Index -1 is the tree root, which cannot start a drag. The cursor reports whether the drop would
// change anything.
TEST_F(PivotDrops, RootsDoNotDragAndTheCursorShowsWhereADropHasAnEffect) {
    using D = CExcelPivotDlg;
    for (UINT tree : {D::kFieldTree, D::kRowTree, D::kPageTree})
        EXPECT_FALSE(dlg_.BeginDrag(tree, -1)) << tree;
    EXPECT_FALSE(dlg_.IsDragging());

    ASSERT_TRUE(dlg_.BeginDrag(D::kFieldTree, 0));
    // While dragging from the field list, the list itself and a button show no-drop, since
    // dropping there does nothing.
    EXPECT_EQ(dlg_.DragOver(D::kFieldTree, 1), exsht::kPivotNoDropCursor);
    EXPECT_EQ(dlg_.DragOver(IDOK, -1), exsht::kPivotNoDropCursor);
    EXPECT_EQ(dlg_.DragOver(D::kRowTree, 0), exsht::kPivotDropCursor);
    EXPECT_EQ(dlg_.InsertMarkTree(), D::kRowTree);
    EXPECT_EQ(dlg_.InsertMarkIndex(), 0);
    EXPECT_EQ(dlg_.DragOver(D::kDataTree, -1), exsht::kPivotDropCursor);
    // Over a tree with no item under the pointer the insert mark is cleared and its tree reads 0.
    EXPECT_EQ(dlg_.InsertMarkTree(), 0u);
    dlg_.Drop(0, -1);
    ASSERT_TRUE(dlg_.BeginDrag(D::kRowTree, 0));
    // Dragging from an area, a button is a valid target because the drop removes the field from
    // its area.
    EXPECT_EQ(dlg_.DragOver(IDOK, -1), exsht::kPivotDropCursor);  // it would leave its area
    dlg_.Drop(D::kRowTree, -1);

    // The chart type control is enabled exactly while the chart box is checked.
    EXPECT_FALSE(dlg_.IsChartTypeEnabled());
    dlg_.OnChartCheck(TRUE);
    EXPECT_TRUE(dlg_.IsChartTypeEnabled());
    dlg_.OnChartCheck(FALSE);
    EXPECT_FALSE(dlg_.IsChartTypeEnabled());
}

// ---- macro settings

class MacroDialog : public ::testing::Test {
  protected:
    void Open(Strings files, Strings macros) {
        dlg_.m_arrLoadFiles = std::move(files);
        dlg_.m_arrMacros = std::move(macros);
        // The cancel answer makes DoModal return without changes; OnInitDialog then loads the
        // lists from the two arrays set above.
        dialogs_.scripts[exsht::kMacroDialog] = [](const ui::DialogRequest&) {
            return ui::DialogAnswer{IDCANCEL, {}};
        };
        // Run to set the provider; the steps below act as the user would.
        dlg_.DoModal(&dialogs_);
        dlg_.OnInitDialog();
    }
    std::vector<BOOL> States() {
        std::vector<BOOL> out;
        // This order matches the vectors the tests compare: remove file, change file, remove
        // macro, change macro, up, down.
        for (UINT id :
             {CRunMacroDlg::kRemoveFile, CRunMacroDlg::kChangeFile, CRunMacroDlg::kRemoveMacro,
              CRunMacroDlg::kChangeMacro, CRunMacroDlg::kMacroUp, CRunMacroDlg::kMacroDown})
            out.push_back(dlg_.IsEnabled(id));
        return out;
    }
    void FileDialogAnswers(const std::string& path) {
        // Each file request's input is appended to fileRequests and answered with OK and path;
        // this is captured, so the fixture must outlive the dialog.
        dialogs_.scripts[exsht::kBookFileDialog] = [this, path](const ui::DialogRequest& r) {
            fileRequests.push_back(r.in);
            return ui::DialogAnswer{IDOK, {path}};
        };
    }

    ctltest::AnsweringDialogs dialogs_;
    std::string shown_;
    CRunMacroDlg dlg_;
    std::vector<Strings> fileRequests;
};

TEST_F(MacroDialog, EmptyListsLeaveOnlyTheAddButtonsAndChangeFileEnabled) {
    Open({}, {});
    // With both lists empty only change file is enabled among the six, yet with nothing selected
    // neither change handler opens a dialog.
    EXPECT_EQ(States(), (std::vector<BOOL>{FALSE, TRUE, FALSE, FALSE, FALSE, FALSE}));
    dialogs_.asked.clear();
    dlg_.OnChangeFile();
    dlg_.OnChangeMacro();
    EXPECT_TRUE(dialogs_.asked.empty());
}

TEST_F(MacroDialog, AFileIsKeptOnceAMacroTwiceAnEmptyChangeButNoEmptyAdd) {
    Open({}, {});
    dlg_.m_strInitialDir = "/start";
    FileDialogAnswers("/books/a.xlsx");
    dlg_.OnAddFile();
    dlg_.OnAddFile();
    EXPECT_EQ(dlg_.FileEntries(), Strings{"/books/a.xlsx"});
    ASSERT_EQ(fileRequests.size(), 2u);
    // The first request carries the filter, the extension, its pattern and m_strInitialDir; the
    // second repeats the same path, and the file list still keeps one entry.
    EXPECT_EQ(fileRequests[0], (Strings{exsht::kLoadFileFilter, "xlsx", "*.xlsx", "/start"}));
    EXPECT_EQ(fileRequests[1].back(), "");  // the system's folder from then on

    Rename(dialogs_, shown_, "Book1.xlsm!Run");
    dlg_.OnAddMacro();
    dlg_.OnAddMacro();
    // Macros are not deduplicated: the same name added twice is listed twice.
    EXPECT_EQ(dlg_.MacroEntries(), (Strings{"Book1.xlsm!Run", "Book1.xlsm!Run"}));
    Rename(dialogs_, shown_, "");
    // An empty name from the rename dialog adds nothing, but the same empty answer to a change
    // replaces the entry with "" and keeps the selection.
    dlg_.OnAddMacro();
    EXPECT_EQ(dlg_.MacroEntries().size(), 2u);
    dlg_.OnSelChangeMacros(1);
    dlg_.OnChangeMacro();
    EXPECT_EQ(shown_, "Book1.xlsm!Run");
    EXPECT_EQ(dlg_.MacroEntries(), (Strings{"Book1.xlsm!Run", ""}));
    EXPECT_EQ(dlg_.MacroSelection(), 1);
}

TEST_F(MacroDialog, UpAndDownMoveTheSelectionAndFollowItsPlace) {
    Open({}, {"a", "b", "c"});
    dlg_.OnSelChangeMacros(1);
    // Entry 1 of three is selected, so every macro button is on; the file list is empty, so remove
    // file stays off.
    EXPECT_EQ(States(), (std::vector<BOOL>{FALSE, TRUE, TRUE, TRUE, TRUE, TRUE}));
    dlg_.OnMacroUp();
    // Up swaps the entry with the one above and the selection follows it to 0, where up turns off.
    EXPECT_EQ(dlg_.MacroEntries(), (Strings{"b", "a", "c"}));
    EXPECT_EQ(dlg_.MacroSelection(), 0);
    EXPECT_FALSE(dlg_.IsEnabled(CRunMacroDlg::kMacroUp));
    EXPECT_TRUE(dlg_.IsEnabled(CRunMacroDlg::kMacroDown));
    dlg_.OnMacroDown();
    EXPECT_EQ(dlg_.MacroEntries(), (Strings{"a", "b", "c"}));
    EXPECT_EQ(dlg_.MacroSelection(), 1);
    dlg_.OnMacroDown();
    EXPECT_EQ(dlg_.MacroSelection(), 2);
    EXPECT_FALSE(dlg_.IsEnabled(CRunMacroDlg::kMacroDown));
    // The trace: {b,a,c} at 0, down gives {a,b,c} at 1, down again {a,c,b} at 2, so removing drops
    // b; afterwards nothing is selected and remove is off.
    dlg_.OnRemoveMacro();
    EXPECT_EQ(dlg_.MacroEntries(), (Strings{"a", "c"}));
    EXPECT_FALSE(dlg_.IsEnabled(CRunMacroDlg::kRemoveMacro));
}

TEST_F(MacroDialog, ANewPivotEntryHasItsExactBytes) {
    Open({}, {});
    // The dialog's m_arrFields become the pivot dialog's field tree, which the script checks.
    dlg_.m_arrFields = {"A"};
    dialogs_.scripts[exsht::kPivotDialog] = [](const ui::DialogRequest& r) {
        auto* pivot = dynamic_cast<CExcelPivotDlg*>(r.model);
        EXPECT_EQ(pivot->Texts(CExcelPivotDlg::kFieldTree), Strings{"A"});
        pivot->m_strName.clear();
        pivot->m_strTitle = "no chart, no title";
        pivot->OnOK();
        return ui::DialogAnswer{IDOK, {}};
    };
    dlg_.OnPivotTable();
    ASSERT_EQ(dlg_.MacroEntries().size(), 1u);
    // An entry is a header line (marker, name, a trailing tab), one line each for rows, columns,
    // data and pages, and a last line with chart flag, chart type and title; the cleared name is
    // replaced by a default text, and with the chart off a new entry drops the typed title.
    EXPECT_EQ(dlg_.MacroEntries()[0],
              "Vantorピボットテーブル\tVantor PivotTable\t\n"
              "\t\n\t\n\t\n\t\n"
              "0\t0\t\t\n");
}

TEST_F(MacroDialog, APivotEntryOpensThePivotDialogWithItsValues) {
    // This entry parses to the name, rows A and B, columns C, no data fields, pages E and F, chart
    // flag 1 and chart type 52.
    const std::string entry =
        "Vantorピボットテーブル\t売上表\t\nA\tB\t\nC\t\n\t\nE\tF\t\n1\t52\t\t\n";
    Open({}, {entry, "xVantorピボットテーブル"});
    CExcelPivotDlg seen;
    dialogs_.scripts[exsht::kPivotDialog] = [&seen](const ui::DialogRequest& r) {
        auto* pivot = dynamic_cast<CExcelPivotDlg*>(r.model);
        seen.m_strName = pivot->m_strName;
        seen.m_arrRowFields = pivot->Texts(CExcelPivotDlg::kRowTree);
        seen.m_arrColumnFields = pivot->Texts(CExcelPivotDlg::kColumnTree);
        seen.m_arrDataFields = pivot->Texts(CExcelPivotDlg::kDataTree);
        seen.m_arrPageFields = pivot->Texts(CExcelPivotDlg::kPageTree);
        seen.m_bChart = pivot->m_bChart;
        seen.m_nChartType = pivot->m_nChartType;
        // m_bChart is overwritten here, so the check below reads whether the chart type control
        // was enabled, which follows the chart flag of 1.
        seen.m_bChart = pivot->IsChartTypeEnabled();
        // Chart off, a title typed: a changed entry keeps the title.
        pivot->OnChartCheck(FALSE);
        pivot->m_strTitle = "題";
        pivot->OnOK();
        return ui::DialogAnswer{IDOK, {}};
    };
    dlg_.OnSelChangeMacros(0);
    dlg_.OnChangeMacro();
    EXPECT_EQ(seen.m_strName, "売上表");
    EXPECT_EQ(seen.m_arrRowFields, (Strings{"A", "B"}));
    EXPECT_EQ(seen.m_arrColumnFields, Strings{"C"});
    EXPECT_TRUE(seen.m_arrDataFields.empty());
    EXPECT_EQ(seen.m_arrPageFields, (Strings{"E", "F"}));
    EXPECT_TRUE(seen.m_bChart);
    EXPECT_EQ(seen.m_nChartType, 52);
    // The changed entry has chart flag 0 but keeps type 52 and now writes the title, unlike a new
    // one.
    EXPECT_EQ(dlg_.MacroEntries()[0],
              "Vantorピボットテーブル\t売上表\t\nA\tB\t\nC\t\n\t\nE\tF\t\n0\t52\t題\t\n");

    // Containing the text further on: a plain macro.
    dialogs_.asked.clear();
    Rename(dialogs_, shown_, "x");
    dlg_.OnSelChangeMacros(1);
    dlg_.OnChangeMacro();
    // Only an entry that begins with the marker opens the pivot dialog; this one contains the
    // marker later on and gets the rename dialog alone.
    EXPECT_EQ(dialogs_.asked, std::vector<UINT>{exsht::kMacroRenameDialog});
}

// The open form's option through the control: cancel discards every change.
using ctltest::ControlTest;

TEST_F(ControlTest, MacroSettingsWriteTheFormsOptionOnlyOnOk) {
    ASSERT_EQ(control_.Call("FormOpen", {ctltest::Text("Sales"), ctltest::Text("Sales")}), S_OK);
    // Cancel runs first, so the OK pass starts from the form's unchanged option.
    for (INT_PTR result : {IDCANCEL, IDOK}) {
        dialogs_.scripts[exsht::kMacroDialog] = [result](const ui::DialogRequest& r) {
            auto* dlg = dynamic_cast<CRunMacroDlg*>(r.model);
            // The dialog is given the form's fields as table.column names.
            EXPECT_EQ(dlg->m_arrFields, (Strings{"ORDERS.名前", "ORDERS.N"}));
            dlg->OnAddMacro();  // the rename dialog has no script: cancelled
            dlg->OnSelChangeMacros(-1);
            dlg->m_bCloseFile = FALSE;
            if (result == IDOK) dlg->OnOK();
            return result;
        };
        CBookInfo before;
        Ctl().GetCurrentForm()->GetBookInfo(before);
        // MacroSettings reports true only when the dialog ends with OK.
        EXPECT_EQ(Ctl().MacroSettings(), result == IDOK);
        CBookInfo after;
        Ctl().GetCurrentForm()->GetBookInfo(after);
        // After cancel CloseFile equals its value before the run; after OK it holds the FALSE set
        // in the dialog.
        EXPECT_EQ(after.m_option.CloseFile, result == IDOK ? FALSE : before.m_option.CloseFile);
    }
}

}  // namespace
