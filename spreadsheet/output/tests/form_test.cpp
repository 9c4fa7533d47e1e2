// The output through a form: cell maps written by hand over the form's
// settings, failures, cancel, the after-output steps and pivot layouts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "formfixture.h"
#include "testsupport/tempfolder.h"

using outtest::CellMap;
using outtest::Rig;
using CellMapT = std::map<std::string, std::string>;

using outtest::FormCell;
using outtest::kCount;
using outtest::kKind;
using outtest::kName;
using outtest::NoHeader;
using outtest::OneRowForm;
using outtest::SalesRig;
using outtest::SumOfCount;

// Each case builds a form on a fresh SalesRig and compares the whole cell map and the page breaks.
// PageBreaks holds the zero-based index of each new page's first row: {10, 20} puts breaks before
// A11 and A21.
TEST(FormOutput, CellMapsWrittenByHand) {
    struct Case {
        const char* what;
        int records;
        // A null make runs with an empty form name, which gives the default layout of every column
        // with a header.
        std::function<void(CWorkSheet&)> make;  // null: the default form
        CellMapT expected;
        std::vector<int> breaks;
    };
    const std::vector<Case> cases = {
        {"no form name: every column, a header, one row per record",
         3,
         nullptr,
         {{"A1", "区分"},
          {"B1", "名前"},
          {"C1", "数"},
          {"A2", "A"},
          {"B2", "r1"},
          {"C2", "#1"},
          {"A3", "A"},
          {"B3", "r2"},
          {"C3", "#2"},
          {"A4", "A"},
          {"B4", "r3"},
          {"C4", "#3"}},
         {}},
        {"three records side by side, 7 records: totals under the third block row",
         7,
         [](CWorkSheet& f) {
             CBookInfo info;
             // Three records go side by side: r1 in A:B, r2 in C:D and r3 in E:F. Seven records
             // leave r7 alone in the third block row. Because the cells are not contiguous, the
             // subtotal lists each one.
             info.RepeatX = 3;
             OneRowForm(f, {kName, kCount}, info);
             SumOfCount(f, kExcelNoItem);
         },
         {{"A1", "名前"},   {"B1", "数"},
          {"C1", "名前"},   {"D1", "数"},
          {"E1", "名前"},   {"F1", "数"},
          {"A2", "r1"},     {"B2", "#1"},
          {"C2", "r2"},     {"D2", "#2"},
          {"E2", "r3"},     {"F2", "#3"},
          {"A3", "r4"},     {"B3", "#4"},
          {"C3", "r5"},     {"D3", "#5"},
          {"E3", "r6"},     {"F3", "#6"},
          {"A4", "r7"},     {"B4", "#7"},
          {"A5", "小計"},   {"B5", "=SUM(B2,D2,F2,B3,D3,F3,B4)"},
          {"A6", "総合計"}, {"B6", "=SUM(B5)"}},
         {}},
        {"side by side, two records a page: a page starts a new block row",
         5,
         [](CWorkSheet& f) {
             // Only two records fit on a page, so each block row holds two records even though
             // RepeatX allows three. The breaks before rows 1 and 2 start each new block row on a
             // new page.
             CBookInfo info = NoHeader();
             info.RepeatX = 3;
             info.m_option.PageBreak = TRUE;
             info.m_option.RowsOfPage = 2;
             OneRowForm(f, {kName}, info);
         },
         {{"A1", "r1"}, {"B1", "r2"}, {"A2", "r3"}, {"B2", "r4"}, {"A3", "r5"}},
         {1, 2}},
        {"ten records a page: breaks before the 11th and the 21st",
         23,
         [](CWorkSheet& f) {
             CBookInfo info = NoHeader();
             info.m_option.PageBreak = TRUE;
             info.m_option.RowsOfPage = 10;
             OneRowForm(f, {kCount}, info);
         },
         [] {
             CellMapT m;
             for (int i = 1; i <= 23; ++i) m["A" + std::to_string(i)] = "#" + std::to_string(i);
             return m;
         }(),
         {10, 20}},
        {"pages of 8 lines: each page's records start on a multiple of 8",
         7,
         [](CWorkSheet& f) {
             // The page has eight lines and three records. Page 1 is the header plus r1 to r3 in
             // rows 0 to 3. Page 2 starts at row 8 (A9), and page 3 starts at row 16 (A17). No
             // break is recorded.
             CBookInfo info;
             info.m_option.PageBreak = TRUE;
             info.m_option.RowsOfPage = 3;
             info.LinesOfPage = 8;
             OneRowForm(f, {kName}, info);
         },
         {{"A1", "名前"},
          {"A2", "r1"},
          {"A3", "r2"},
          {"A4", "r3"},
          {"A9", "r4"},
          {"A10", "r5"},
          {"A11", "r6"},
          {"A17", "r7"}},
         {}},
        {"a value break: a subtotal before each new key and after the last",
         7,
         [](CWorkSheet& f) {
             // The rig's records fall into kinds A (r1 to r3), B (r4, r5) and C (r6, r7). Each
             // subtotal sums a contiguous range, and the grand total lists the subtotal cells.
             OneRowForm(f, {kKind, kCount}, CBookInfo());
             SumOfCount(f, kKind);
         },
         {{"A1", "区分"},    {"B1", "数"},
          {"A2", "A"},       {"B2", "#1"},
          {"A3", "A"},       {"B3", "#2"},
          {"A4", "A"},       {"B4", "#3"},
          {"A5", "小計"},    {"B5", "=SUM(B2:B4)"},
          {"A6", "B"},       {"B6", "#4"},
          {"A7", "B"},       {"B7", "#5"},
          {"A8", "小計"},    {"B8", "=SUM(B6:B7)"},
          {"A9", "C"},       {"B9", "#6"},
          {"A10", "C"},      {"B10", "#7"},
          {"A11", "小計"},   {"B11", "=SUM(B9:B10)"},
          {"A12", "総合計"}, {"B12", "=SUM(B5,B8,B11)"}},
         {}},
        {"suppressed repeats: the blank does not reset the comparison",
         6,
         [](CWorkSheet& f) {
             OneRowForm(f, {kKind, kName}, NoHeader());
             CSheetCell c;
             f.GetCell(kKind, c);
             // With suppression, a kind repeated from the row above is left blank. A therefore
             // shows only on row 1, B on row 4 and C on row 6.
             c.m_bSuppress = TRUE;
             f.SetCell(kKind, c);
         },
         {{"A1", "A"},
          {"B1", "r1"},
          {"B2", "r2"},
          {"B3", "r3"},
          {"A4", "B"},
          {"B4", "r4"},
          {"B5", "r5"},
          {"A6", "C"},
          {"B6", "r6"}},
         {}},
        {"a page break on a header value, the header repeated on the new page",
         4,
         [](CWorkSheet& f) {
             CBookInfo info;
             info.PageHeader = TRUE;
             OneRowForm(f, {kName}, info);
             f.SetHeaderMode(TRUE);
             CSheetCell h = FormCell(kKind, 0, 10);
             // A page break is set on a header cell for the kind. A new value, B at zero-based row
             // 4 (A5), starts a new page, and the header value is written again there.
             h.m_bPageBreak = TRUE;
             f.AddCell(h, FALSE);
             f.SetRecordArea(CSize(10, 1));
             f.SetHeaderMode(FALSE);
         },
         {{"A1", "A"}, {"A2", "r1"}, {"A3", "r2"}, {"A4", "r3"}, {"A5", "B"}, {"A6", "r4"}},
         {4}},
        {"every page starts StartRow rows down",
         5,
         [](CWorkSheet& f) {
             CBookInfo info = NoHeader();
             // Each page is two offset rows plus two records, so four rows. Pages start at rows 0,
             // 4 and 8, and their records sit in rows 2 to 3, 6 to 7 and 10.
             info.StartRow = 2;
             info.AllPagesApply = TRUE;
             info.m_option.PageBreak = TRUE;
             info.m_option.RowsOfPage = 2;
             OneRowForm(f, {kName}, info);
         },
         {{"A3", "r1"}, {"A4", "r2"}, {"A7", "r3"}, {"A8", "r4"}, {"A11", "r5"}},
         {4, 8}},
        {"the header repeated after each page break",
         5,
         [](CWorkSheet& f) {
             CBookInfo info;
             info.PageHeader = TRUE;
             info.m_option.PageBreak = TRUE;
             // Two records per page with the header repeated: the breaks fall before rows 3 and 6,
             // where the header appears again.
             info.m_option.RowsOfPage = 2;
             OneRowForm(f, {kName}, info);
         },
         {{"A1", "名前"},
          {"A2", "r1"},
          {"A3", "r2"},
          {"A4", "名前"},
          {"A5", "r3"},
          {"A6", "r4"},
          {"A7", "名前"},
          {"A8", "r5"}},
         {3, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SalesRig rig;
        rig.Records(c.records);
        if (c.make) c.make(rig.Form());
        rig.Run(c.make ? "F" : "");
        ASSERT_NE(rig.books->ActiveBook(), nullptr);
        const wb::Worksheet& sheet = rig.Sheet();
        EXPECT_EQ(CellMap(sheet), c.expected);
        EXPECT_EQ(sheet.PageBreaks(), c.breaks);
        // Other messages are allowed here. Only the error and cannot-output texts would mean that
        // the run failed.
        for (const std::string& m : rig.messages) {
            EXPECT_NE(m, ssout::kErrorOccurred);
            EXPECT_NE(m, ssout::kCannotOutput);
        }
    }
}

namespace {

// Reads the whole file in binary, so a failed run can be checked for leaving the save target byte
// for byte as it was.
std::string FileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A pivot layout of 区分 by 数, as the macro settings write it.
const std::string kPivot = std::string(sslink::kPivotLayoutHead) +
                           "\tVantor PivotTable\t\n区分\t\n\t\n数\t\n\t\n0\t0\t\t\n";

}  // namespace

// Each case writes "old bytes" to the save target and sets a pivot entry and ACTION_SAVE before
// the failure is arranged. Any failure must leave the file as it was and add no pivot sheet.
TEST(FormOutput, FailuresStopTheRunAndSkipEveryAfterOutputStep) {
    struct Case {
        const char* what;
        std::function<void(SalesRig&)> arrange;
        std::string message;
        bool anyCell;  // something was written before the failure
    };
    const std::vector<Case> cases = {
        {"a refused poke", [](SalesRig& r) { r.refusePokes = true; }, ssout::kCannotOutput, false},
        {"no poke target", [](SalesRig& r) { r.noTarget = true; }, ssout::kCannotOutput, false},
        {"the data object fails mid-loop",
         [](SalesRig& r) {
             r.rows.onRead = [](LONG n) {
                 // The failure comes at record 150, after earlier rows were already written, so
                 // cells are expected. A std::runtime_error turns into the general error text.
                 if (n == 150) throw std::runtime_error("lost");
             };
         },
         ssout::kErrorOccurred, true},
        {"the command model fails mid-loop",
         [](SalesRig& r) {
             r.rows.onRead = [](LONG n) {
                 // A CSheetComError is reported with the text for its own HRESULT, not the general
                 // error text.
                 if (n == 150) throw CSheetComError(E_FAIL);
             };
         },
         SheetComErrorText(E_FAIL), true},
        {"16,385 columns: nothing written",
         [](SalesRig& r) {
             CWorkSheet& f = r.Form();
             CBookInfo info = f.AccessBookInfo();
             info.NotMergeCell = TRUE;
             f.SetBookInfo(info);
             f.AddCell(FormCell(kName, 16385, 16386), FALSE);
         },
         ssout::kTooManyColumns, false},
        {"a form not read whole is not output", [](SalesRig& r) { r.forms.forms.clear(); },
         ssout::kErrorOccurred, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempFolder dir;
        const auto target = dir / "保存.xlsx";
        { std::ofstream(target, std::ios::binary) << "old bytes"; }
        SalesRig rig;
        rig.Records(300);
        CBookInfo info;
        info.m_option.SaveBookFilename = target.string();
        info.m_option.m_arrMacros = {kPivot};
        OneRowForm(rig.Form(), {kKind, kName, kCount}, info);
        // The action is set on the form's own book info after the form is built from info.
        rig.Form().AccessBookInfo().m_option.Action = ACTION_SAVE;
        c.arrange(rig);
        rig.Run();
        EXPECT_EQ(rig.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(FileBytes(target), "old bytes");
        const wb::Workbook* book = rig.books->ActiveBook();
        // With no book at all, nothing can have been written, which fits only the cases where the
        // failure comes before any cell.
        if (!book) {
            EXPECT_FALSE(c.anyCell);
            continue;
        }
        EXPECT_EQ(book->SheetCount(), 1) << "no pivot table";
        EXPECT_EQ(!CellMap(book->Sheet(0)).empty(), c.anyCell);
    }
}

// 400 records with a cancel at 250. Because the cancel is seen at record 300, the run stops short
// of all 400. The totals are still closed, but no pivot sheet, macro or save follows, and no
// message is shown.
TEST(FormOutput, CancelWritesTheTotalsAndRunsNoAfterOutputStep) {
    testsupport::TempFolder dir;
    const auto target = dir / "保存.xlsx";
    SalesRig rig;
    rig.Records(400);
    CBookInfo info;
    info.m_option.SaveBookFilename = target.string();
    info.m_option.m_arrMacros = {kPivot, "Macro1"};
    OneRowForm(rig.Form(), {kKind, kCount}, info);
    SumOfCount(rig.Form(), kKind);
    outtest::FakeView view;
    rig.rows.onRead = [&](LONG n) {
        if (n == 250 && view.dialog) view.dialog->OnCancel();
    };
    ssout::OutputContext ctx = rig.FormContext();
    ctx.progress = &view;
    ssout::CSheetOutput out(ctx);
    out.ExecuteExcelOutput("売上", "F", -1, -1, -1, -1);

    // The record in hand at the 300th is finished: 301 records, the groups
    // A and B with their subtotals, then C up to r301 and its subtotal.
    const CellMapT cells = CellMap(rig.Sheet());
    // Row 304: the header is row 1, A fills rows 2 to 4 with its subtotal at 5, B fills rows 6 to
    // 7 with its subtotal at 8, and C fills rows 9 to 304 with records 6 to 301.
    EXPECT_EQ(cells.at("B304"), "#301");
    EXPECT_EQ(cells.count("B305") ? cells.at("B305") : "", "=SUM(B9:B304)");
    EXPECT_EQ(cells.at("A305"), "小計");
    EXPECT_EQ(cells.at("A306"), "総合計");
    EXPECT_EQ(cells.at("B306"), "=SUM(B5,B8,B305)");
    EXPECT_EQ(cells.count("B307"), 0u);
    EXPECT_EQ(rig.books->ActiveBook()->SheetCount(), 1) << "no entry ran";
    EXPECT_TRUE(rig.messages.empty());
    EXPECT_FALSE(std::filesystem::exists(target));
}

// Entries run in order. A macro that cannot run is reported once, and every entry after it is
// skipped. The book is saved in every case, and ExitExcel closes all books once it is saved.
TEST(FormOutput, AfterTheOutputEntriesRunInOrderAndTheBookIsSaved) {
    const std::string refused = "マクロ「集計」は実行できません。";
    struct Case {
        const char* what;
        std::vector<std::string> macros;
        bool useBookName;  // no save name: the book's name
        BOOL exitExcel;
        std::vector<std::string> messages;
        int sheets;  // after the output; 0: the books were closed
    };
    const std::vector<Case> cases = {
        {"no entry, saved under the save name", {}, false, FALSE, {}, 1},
        {"no save name: saved under the book's name", {}, true, FALSE, {}, 1},
        {"a pivot layout, then a macro that cannot run, told once; the next entry skipped",
         {kPivot, "集計", kPivot},
         false,
         FALSE,
         {refused},
         2},
        {"a macro first: no entry after it", {"集計", kPivot}, false, FALSE, {refused}, 1},
        {"saved, then the books closed", {kPivot}, false, TRUE, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempFolder dir;
        const auto target = dir / "保存.xlsx";
        SalesRig rig;
        rig.Records(7);
        CBookInfo info;
        if (c.useBookName) {
            // With no save name set, the book's own name is where the file is saved.
            info.Bookname = target.string();
        } else {
            info.m_option.SaveBookFilename = target.string();
        }
        info.m_option.m_arrMacros = c.macros;
        OneRowForm(rig.Form(), {kKind, kName, kCount}, info);
        rig.Form().AccessBookInfo().m_option.ExitExcel = c.exitExcel;
        rig.Run();
        EXPECT_EQ(rig.messages, c.messages);
        // The save happens even when a macro was refused.
        EXPECT_TRUE(std::filesystem::exists(target));
        if (c.sheets == 0) {
            EXPECT_EQ(rig.books->Count(), 0);
        } else {
            ASSERT_NE(rig.books->ActiveBook(), nullptr);
            EXPECT_EQ(rig.books->ActiveBook()->SheetCount(), c.sheets);
        }
    }
}

TEST(FormOutput, PastTheSheetsRowsTheRecordsGoOnAtTheStartOfANewSheet) {
    SalesRig rig;
    rig.Records(7);
    OneRowForm(rig.Form(), {kName}, CBookInfo());
    ssout::OutputContext ctx = rig.FormContext();
    // Limit 3: the header plus three records stay on sheet 0, and r4 starts the new sheet at A1
    // with no header.
    ctx.sheetRowLimit = 3;
    ssout::CSheetOutput out(ctx);
    out.ExecuteExcelOutput("売上", "F", -1, -1, -1, -1);
    const wb::Workbook& book = *rig.books->ActiveBook();
    ASSERT_EQ(book.SheetCount(), 2);
    EXPECT_EQ(CellMap(book.Sheet(0)),
              (CellMapT{{"A1", "名前"}, {"A2", "r1"}, {"A3", "r2"}, {"A4", "r3"}}));
    EXPECT_EQ(CellMap(book.Sheet(1)),
              (CellMapT{{"A1", "r4"}, {"A2", "r5"}, {"A3", "r6"}, {"A4", "r7"}}));
}

TEST(FormOutput, PagesByCountStartAgainOnEachNewSheet) {
    // Two records a page, four rows a sheet: the fourth record fills a page
    // right at the switch, and the new sheet breaks after its second record.
    SalesRig rig;
    rig.Records(9);
    CBookInfo info = NoHeader();
    info.m_option.PageBreak = TRUE;
    info.m_option.RowsOfPage = 2;
    OneRowForm(rig.Form(), {kName}, info);
    ssout::OutputContext ctx = rig.FormContext();
    ctx.sheetRowLimit = 3;
    ssout::CSheetOutput out(ctx);
    out.ExecuteExcelOutput("売上", "F", -1, -1, -1, -1);
    const wb::Workbook& book = *rig.books->ActiveBook();
    // Four records per sheet at limit 3 give sheets of r1 to r4, r5 to r8 and r9. Each of the
    // first two breaks at zero-based row 2, before its third record.
    ASSERT_EQ(book.SheetCount(), 3);
    EXPECT_EQ(CellMap(book.Sheet(1)),
              (CellMapT{{"A1", "r5"}, {"A2", "r6"}, {"A3", "r7"}, {"A4", "r8"}}));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(book.Sheet(i).PageBreaks(), (std::vector<int>{2}));
    }
}

TEST(FormOutput, TheSheetsRowsCountTheirSubtotalsToo) {
    // Limit 4: the header, three records of A and their subtotal leave one
    // row; counting records alone put B's records below it.
    SalesRig rig;
    rig.Records(7);
    OneRowForm(rig.Form(), {kKind, kCount}, CBookInfo());
    SumOfCount(rig.Form(), kKind);
    ssout::OutputContext ctx = rig.FormContext();
    // Sheet 0 holds the header in row 1, A in rows 2 to 4 and its subtotal in row 5, so B's first
    // record, #4, lands in row 6 before the switch.
    ctx.sheetRowLimit = 4;
    ssout::CSheetOutput out(ctx);
    out.ExecuteExcelOutput("売上", "F", -1, -1, -1, -1);
    const wb::Workbook& book = *rig.books->ActiveBook();
    ASSERT_GE(book.SheetCount(), 2);
    for (int i = 0; i < book.SheetCount(); ++i) {
        // A sheet may go past the limit by the block in hand, a subtotal and the grand total, but
        // by no more.
        EXPECT_LE(book.Sheet(i).RowCount(), 4 + 1 + 1 + 1) << "limit, block, subtotal, total";
    }
    EXPECT_EQ(CellMap(book.Sheet(0)).at("B6"), "#4");
    EXPECT_EQ(CellMap(book.Sheet(1)).at("B1"), "#5");
}

TEST(FormOutput, TotalsOverANewSheetSumTheRecordsOfEverySheet) {
    // Groups A (1+2+3), B (4+5) and C (6+7) under lowered sheet limits: a
    // group runs over the switch or changes right at it, and the totals
    // written on the new sheet still reach the records on the old one.
    // Each total's result is read from every sheet in order.
    struct Case {
        const char* what;
        // Each limit puts the switch at a different point in the groups. Whatever the layout, the
        // totals must still be 6, 9, 13 and 28.
        long limit;
        bool twoRows;  // a two-row block: sums list their cells
    };
    const std::vector<Case> cases = {
        {"one-row blocks, limit 2", 2, false}, {"one-row blocks, limit 3", 3, false},
        {"one-row blocks, limit 4", 4, false}, {"one-row blocks, limit 6", 6, false},
        {"two-row blocks, limit 3", 3, true},  {"two-row blocks, limit 6", 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SalesRig rig;
        rig.Records(7);
        OneRowForm(rig.Form(), {kKind, kCount}, CBookInfo());
        if (c.twoRows) {
            // A second form row holds the name, so each record takes two rows and the sums list
            // their cells instead of ranges.
            rig.Form().AddCell(FormCell(kName, 0, 10, 1), FALSE);
            rig.Form().SetRecordArea(CSize(20, 2));
        }
        SumOfCount(rig.Form(), kKind);
        ssout::OutputContext ctx = rig.FormContext();
        ctx.sheetRowLimit = c.limit;
        ssout::CSheetOutput out(ctx);
        out.ExecuteExcelOutput("売上", "F", -1, -1, -1, -1);
        for (const std::string& m : rig.messages) {
            EXPECT_NE(m, ssout::kErrorOccurred);
            EXPECT_NE(m, ssout::kCannotOutput);
        }
        const wb::Workbook& book = *rig.books->ActiveBook();
        EXPECT_GE(book.SheetCount(), 2);
        std::vector<std::string> totals;
        for (int i = 0; i < book.SheetCount(); ++i) {
            const wb::Worksheet& sheet = book.Sheet(i);
            for (int r = 0; r < sheet.RowCount(); ++r) {
                const wb::Cell* caption = sheet.Find(0, r);
                const wb::Cell* sum = sheet.Find(1, r);
                if (!caption || (caption->text != "小計" && caption->text != "総合計")) continue;
                ASSERT_NE(sum, nullptr);
                // The stored result must equal the formula evaluated on that sheet, so a total
                // whose references miss records on another sheet would not match.
                EXPECT_EQ(wb::EvaluateFormula(sheet, sum->text), sum->number) << sum->text;
                totals.push_back(caption->text + " " + std::to_string(int(sum->number)));
            }
        }
        EXPECT_EQ(totals, (std::vector<std::string>{"小計 6", "小計 9", "小計 13", "総合計 28"}));
    }
}

TEST(FormOutput, TheFetchingTwinSwitchesDirectFetchAroundTheRunAndCountsTheRows) {
    SalesRig rig;
    rig.Records(5);
    OneRowForm(rig.Form(), {kName}, CBookInfo());
    ssout::CSheetOutput out(rig.FormContext());
    // The twin returns the five rows written, switches direct fetch around the run and loads the
    // form at least once. r5 lands on A6 below the header.
    EXPECT_EQ(out.ExecuteExcelOutputToFetch("売上", "F", -1, -1, -1, -1), 5);
    EXPECT_EQ(rig.rows.calls, (std::vector<std::string>{"direct on", "direct off"}));
    EXPECT_GE(rig.forms.loads, 1);
    EXPECT_EQ(CellMap(rig.Sheet()).at("A6"), "r5");
}

TEST(FormOutput, CellByCellOnlyWithoutTheSwitchOfAliasInfo) {
    // A bold cell of a form whose cells are not merged: one by one its value
    // goes in and its format is left alone; with the switch set the rows go
    // as blocks with their formats.
    for (const BOOL ignore : {FALSE, TRUE}) {
        SCOPED_TRACE(ignore ? "switch set" : "switch not set");
        SalesRig rig;
        rig.Records(2);
        CBookInfo info = NoHeader();
        info.NotMergeCell = TRUE;
        OneRowForm(rig.Form(), {kName}, info);
        CSheetCell c;
        rig.Form().GetCell(kName, c);
        c.m_style.m_font.Bold.vt = VT_BOOL;
        c.m_style.m_font.Bold.boolVal = VARIANT_TRUE;
        rig.Form().SetCell(kName, c);
        ssout::OutputContext ctx = rig.FormContext();
        // Without the switch, values go in one cell at a time: there are no pokes and the bold
        // format is not applied. With the switch, block pokes carry the format.
        ctx.ignoreMemoryConnect = ignore;
        ssout::CSheetOutput out(ctx);
        out.ExecuteExcelOutput("売上", "F", -1, -1, -1, -1);
        EXPECT_EQ(CellMap(rig.Sheet()), (CellMapT{{"A1", "r1"}, {"A2", "r2"}}));
        EXPECT_EQ(rig.pokes.empty(), !ignore);
        // StyleAt takes (column, row), so this reads A2, the second record's cell.
        EXPECT_EQ(rig.Sheet().StyleAt(0, 1).font.bold.value_or(false), ignore != FALSE);
    }
}

TEST(FormOutput, TheTestOutputTakesTheFormAsItIsBeingEdited) {
    // Stored: 名前; being edited: 数.
    for (const BOOL test : {FALSE, TRUE}) {
        SalesRig rig;
        rig.Records(1);
        OneRowForm(rig.Form(), {kName}, NoHeader());
        CWorkSheet edited("F");
        OneRowForm(edited, {kCount}, NoHeader());
        // The copy added here, holding the count, is the one being edited. The stored form still
        // holds the name.
        rig.forms.cmd.AddFormCopy(edited);
        ssout::CSheetOutput out(rig.FormContext());
        // The last argument picks the form: TRUE takes the edited copy and writes #1, FALSE takes
        // the stored form and writes r1.
        out.DoExcelOutput("売上", "F", -1, -1, -1, -1, test);
        EXPECT_EQ(CellMap(rig.Sheet()), (test ? CellMapT{{"A1", "#1"}} : CellMapT{{"A1", "r1"}}));
    }
}

TEST(FormOutput, PageCopyPastesTheFirstPageOntoEveryPage) {
    // The book's first page of four lines holds a bold title and a footer;
    // two records a page go below the title of each copy.
    testsupport::TempFolder dir;
    SalesRig rig;
    CBookInfo info = NoHeader();
    info.Bookname = (dir / "帳票.xlsx").string();
    info.Sheetname = "S";
    // ClearSheet FALSE keeps the template's title and footer. With four lines per page and two
    // records per page, StartRow 1 puts each page's records below its title row.
    info.ClearSheet = FALSE;
    info.StartRow = 1;
    info.AllPagesApply = TRUE;
    info.LinesOfPage = 4;
    info.PageCopy = TRUE;
    info.m_option.PageBreak = TRUE;
    info.m_option.RowsOfPage = 2;
    ASSERT_TRUE(rig.excel.OpenSheet("S"));
    CSheetCell bold;
    bold.m_style.m_font.Bold.vt = VT_BOOL;
    bold.m_style.m_font.Bold.boolVal = VARIANT_TRUE;
    ASSERT_TRUE(rig.excel.ApplyCellStyle(bold, 0, 0));
    ASSERT_TRUE(rig.excel.SetCellValue(0, 0, "帳票"));
    ASSERT_TRUE(rig.excel.SetCellValue(0, 3, "頁末"));
    ASSERT_TRUE(rig.excel.SaveAs(info.Bookname));
    // The link is disconnected, so the output opens the saved book from its path.
    rig.excel.Disconnect();

    rig.Records(5);
    OneRowForm(rig.Form(), {kName}, info);
    rig.Run();
    EXPECT_TRUE(rig.messages.empty()) << rig.messages.front();
    const wb::Worksheet& sheet = rig.Sheet();
    // r5 is alone on the third page, so A11 stays empty while the footer copy still lands on A12.
    EXPECT_EQ(CellMap(sheet), (CellMapT{{"A1", "帳票"},
                                        {"A2", "r1"},
                                        {"A3", "r2"},
                                        {"A4", "頁末"},
                                        {"A5", "帳票"},
                                        {"A6", "r3"},
                                        {"A7", "r4"},
                                        {"A8", "頁末"},
                                        {"A9", "帳票"},
                                        {"A10", "r5"},
                                        {"A12", "頁末"}}));
    for (int row : {0, 4, 8}) {
        EXPECT_TRUE(sheet.StyleAt(0, row).font.bold.value_or(false)) << row;
    }
    // Row 5 holds r3. A record cell does not pick up the bold of the copied title.
    EXPECT_FALSE(sheet.StyleAt(0, 5).font.bold.value_or(false));
}

TEST(FormOutput, FoldedTotalsCountTheRowsStillWaitingInTheBlock) {
    // Past thirty names a sum's list folds into a helper cell while the
    // records it names still wait in the block; the results kept in the
    // book must count them (a reader that does not recalculate shows them).
    struct Case {
        const char* what;
        int records;
        int repeat;
        bool twoRows;
        double total;
    };
    // Worked totals: the sums of 1 to 32, 1 to 31 and 1 to 95 are 528, 496 and 4560.
    const std::vector<Case> cases = {
        {"two records side by side, 32 records", 32, 2, false, 528},
        {"a two-row form, 31 records", 31, 1, true, 496},
        {"three side by side, 95 records: folds of folds", 95, 3, false, 4560},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SalesRig rig;
        rig.Records(c.records);
        CBookInfo info = NoHeader();
        info.RepeatX = c.repeat;
        OneRowForm(rig.Form(), {kKind, kCount}, info);
        if (c.twoRows) {
            rig.Form().AddCell(FormCell(kName, 0, 10, 1), FALSE);
            rig.Form().SetRecordArea(CSize(20, 2));
        }
        // kExcelNoItem makes a single group, so the sheet has one subtotal and one grand total.
        // Both must hold the full sum.
        SumOfCount(rig.Form(), kExcelNoItem);
        rig.Run();
        for (const std::string& m : rig.messages) {
            EXPECT_NE(m, ssout::kErrorOccurred);
            EXPECT_NE(m, ssout::kCannotOutput);
        }
        const wb::Worksheet& sheet = rig.Sheet();
        std::vector<double> totals;
        for (int r = 0; r < sheet.RowCount(); ++r) {
            const wb::Cell* caption = sheet.Find(0, r);
            // Both total captions contain 計, so this one test picks up the subtotal and the grand
            // total.
            if (!caption || caption->text.find("計") == std::string::npos) continue;
            const wb::Cell* sum = sheet.Find(1, r);
            ASSERT_NE(sum, nullptr);
            totals.push_back(sum->number);
        }
        EXPECT_EQ(totals, (std::vector<double>{c.total, c.total}));
        // Exactly the helpers' column is hidden: right of every repetition
        // (RepeatX x (block width + 1)), at the sum's cell, the second.
        std::vector<int> hidden;
        for (int col = 0; col < static_cast<int>(sheet.Hidden().size()); ++col) {
            if (sheet.ColumnHidden(col)) hidden.push_back(col);
        }
        // Worked: RepeatX 2 hides column index 5 (F), 1 hides index 3 (D), and 3 hides index 7
        // (H). No other column may be hidden.
        EXPECT_EQ(hidden, (std::vector<int>{c.repeat * 2 + 1}));
    }
}
