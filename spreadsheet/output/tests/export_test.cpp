// The plain export of result rows: cell maps written by hand, blocks,
// sheets, limits, refusals, cancel, unattended requests and the document's
// rows.
#include <gtest/gtest.h>

#include <filesystem>

#include "datafixture.h"
#include "outputfixture.h"
#include "spreadsheet/sheetdoc.h"
#include "testsupport/tempfolder.h"

using outtest::CellMap;
using outtest::Rig;
using CellMapT = std::map<std::string, std::string>;

namespace {

// One hand-written export. startColumn and endColumn are zero-based and inclusive, with -1 for all
// columns. row and col are the one-based output cell: row 3, col 2 puts the header at B3 and the
// data from B4. In the expected maps a leading # marks a numeric cell.
struct ExportCase {
    const char* what;
    std::vector<std::string> items;
    std::vector<LONG> types;
    std::vector<std::vector<std::string>> data;
    LONG startColumn, endColumn;
    BOOL header, stringData;
    LONG row, col;
    CellMapT expected;
};

}  // namespace

// In the first case, items 2 to 4 are selected, so columns a, b and f are left out. The empty
// value in that case writes no cell: B5 and D5 are absent. The third case shows that, without text
// data, "00123" in an SBCS column becomes the number 123.
TEST(PlainExport, CellMapsWrittenByHand) {
    const std::vector<ExportCase> cases = {
        {"columns 2 to 4 with the header at the output cell",
         {"a", "b", "名前", "数", "日付", "f"},
         {TYPE_SBCS, TYPE_SBCS, TYPE_DBCS, TYPE_NUM, TYPE_DATE, TYPE_SBCS},
         {{"x", "y", "山田", "12", "2024/01/02", "z"}, {"x", "y", "", "-3.5", "", "z"}},
         2,
         4,
         TRUE,
         FALSE,
         3,
         2,
         {{"B3", "名前"},
          {"C3", "数"},
          {"D3", "日付"},
          {"B4", "山田"},
          {"C4", "#12"},
          {"D4", "#45293"},
          {"C5", "#-3.5"}}},
        {"text data: non-numeric columns stay text, numbers stay numbers",
         {"code", "n"},
         {TYPE_SBCS, TYPE_NUM},
         {{"00123", "123"}, {"2024/01/02", "7"}},
         -1,
         -1,
         FALSE,
         TRUE,
         1,
         1,
         {{"A1", "00123"}, {"B1", "#123"}, {"A2", "2024/01/02"}, {"B2", "#7"}}},
        {"without text data the data rule types the values",
         {"code", "n"},
         {TYPE_SBCS, TYPE_NUM},
         {{"00123", "123"}},
         -1,
         -1,
         FALSE,
         FALSE,
         1,
         1,
         {{"A1", "#123"}, {"B1", "#123"}}},
        {"formula-like, tab and line-break values are one cell each, quotes kept",
         {"v", "w"},
         {TYPE_SBCS, TYPE_SBCS},
         {{"=1+1", "@x"}, {"a\tb", "c\r\nd"}, {"\"q\"", "+1"}},
         -1,
         -1,
         TRUE,
         TRUE,
         1,
         1,
         {{"A1", "v"},
          {"B1", "w"},
          {"A2", "=1+1"},
          {"B2", "@x"},
          {"A3", "a\tb"},
          {"B3", "c\r\nd"},
          {"A4", "\"q\""},
          {"B4", "+1"}}},
        {"the same without text data: still never a formula",
         {"v"},
         {TYPE_SBCS},
         {{"=1+1"}, {"=SUM(A1:A2)"}},
         -1,
         -1,
         FALSE,
         FALSE,
         1,
         1,
         {{"A1", "=1+1"}, {"A2", "=SUM(A1:A2)"}}},
    };
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.rows.items = c.items;
        rig.rows.types = c.types;
        rig.rows.data = c.data;
        // Every case writes to the sheet named "結果" with no book path and TRUE as the last
        // argument, so the run is unattended and any failure would be silent, not shown.
        ssout::CSheetOutput out(rig.Context());
        EXPECT_EQ(out.ExportExcelOutput(-1, -1, c.startColumn, c.endColumn, c.header, c.stringData,
                                        "", "結果", c.row, c.col, TRUE),
                  0);
        // The cell map shows only text, so "=1+1" looks the same whether it was written as text or
        // as a formula. The loop below checks the type of every cell to prove that no formula was
        // made.
        EXPECT_EQ(CellMap(rig.Sheet()), c.expected);
        for (int r = 0; r < rig.Sheet().RowCount(); ++r) {
            for (const wb::Cell& cell : rig.Sheet().Row(r)) {
                EXPECT_NE(cell.type, wb::CellType::kFormula);
            }
        }
        EXPECT_TRUE(rig.messages.empty());
        // One poke per block. All these results fit in a single block.
        EXPECT_EQ(rig.pokes.size(), 1u);
    }
}

// The export starts at row 2, column 3, and the result has two columns, so each block covers
// columns 3 to 4, which is C to D.
TEST(PlainExport, AFullBlockGoesOnExactlyBelowTheLinesItHeld) {
    Rig rig;
    rig.rows.items = {"k", "v"};
    rig.rows.types = {TYPE_NUM, TYPE_SBCS};
    for (int i = 1; i <= 700; ++i) rig.rows.data.push_back({std::to_string(i), "ab"});
    auto ctx = rig.Context();
    // Lines of records 1 to 9 take 5 bytes ("1\tab\n"): 300 of them fill it.
    ctx.blockLimit = 1500;
    // Each key is cut to one digit, so every line is exactly 5 bytes. With blockLimit 1500 that
    // gives 300 lines per block, and 700 records split into blocks of 300, 300 and 100.
    for (auto& row : rig.rows.data) row[0] = std::to_string(std::stoi(row[0]) % 10);
    ssout::CSheetOutput out(ctx);
    out.ExportExcelOutput(-1, -1, -1, -1, FALSE, FALSE, "", "", 2, 3, TRUE);
    EXPECT_EQ(rig.pokes,
              (std::vector<std::string>{"R2C3:R301C4", "R302C3:R601C4", "R602C3:R701C4"}));
    const CellMapT cells = CellMap(rig.Sheet());
    // 700 records of two cells each make 1400 cells.
    EXPECT_EQ(cells.size(), 1400u);
    // Record 300 lands on row 2 + 299 = 301. Its key is 300 % 10 = 0.
    EXPECT_EQ(cells.at("C301"), "#0");  // record 300
    EXPECT_EQ(cells.at("C302"), "#1");  // record 301
    EXPECT_EQ(cells.at("D701"), "ab");
    EXPECT_EQ(cells.count("C702"), 0u);

    // A record longer than a whole block is written on its own.
    Rig big;
    big.rows.items = {"v"};
    big.rows.types = {TYPE_SBCS};
    big.rows.data = {{"a"}, {std::string(40, 'x')}, {"b"}};
    auto bigCtx = big.Context();
    // With a 16-byte block, "a" cannot share a block with the 40-character line, and "b" cannot
    // join that line either. Each record therefore goes in its own poke: three in all.
    bigCtx.blockLimit = 16;
    ssout::CSheetOutput bigOut(bigCtx);
    bigOut.ExportExcelOutput(-1, -1, -1, -1, FALSE, FALSE, "", "", 1, 1, TRUE);
    EXPECT_EQ(CellMap(big.Sheet()),
              (CellMapT{{"A1", "a"}, {"A2", std::string(40, 'x')}, {"A3", "b"}}));
    EXPECT_EQ(big.pokes.size(), 3u);
}

TEST(PlainExport, PastTheSheetRowLimitTheRowsGoOnAtA1OfANewSheet) {
    Rig rig;
    rig.rows.items = {"n"};
    rig.rows.types = {TYPE_NUM};
    for (int i = 1; i <= 9; ++i) rig.rows.data.push_back({std::to_string(i)});
    auto ctx = rig.Context();
    // Five rows per sheet. The header at B2 does not count, so records 1 to 6 fill B3 to B8 before
    // the switch.
    ctx.sheetRowLimit = 5;
    ssout::CSheetOutput out(ctx);
    out.ExportExcelOutput(-1, -1, -1, -1, TRUE, FALSE, "", "", 2, 2, TRUE);
    ASSERT_EQ(rig.books->ActiveBook()->SheetCount(), 2);
    // Records counted past five move on: six on the first sheet below the
    // header, the rest from A1 of the next.
    EXPECT_EQ(CellMap(rig.Sheet(0)), (CellMapT{{"B2", "n"},
                                               {"B3", "#1"},
                                               {"B4", "#2"},
                                               {"B5", "#3"},
                                               {"B6", "#4"},
                                               {"B7", "#5"},
                                               {"B8", "#6"}}));
    // The new sheet starts at A1, not in the output cell's column B, and it gets no header.
    EXPECT_EQ(CellMap(rig.Sheet(1)), (CellMapT{{"A1", "#7"}, {"A2", "#8"}, {"A3", "#9"}}));
    EXPECT_TRUE(rig.messages.empty());
}

// Every failure returns 0 and leaves the sheet empty. The last argument decides whether the
// message is shown: FALSE shows it, TRUE (unattended) keeps it silent.
TEST(PlainExport, FailuresWriteNothingAndAreToldUnlessUnattended) {
    struct Case {
        const char* what;
        bool refuse, noTarget;
        LONG columns;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"a refused poke", true, false, 2, "Excelに出力できません"},
        {"no poke target", false, true, 2, "Excelに出力できません"},
        {"16,385 columns", false, false, 16385, "出力する列数が多すぎます。"},
    };
    for (const Case& c : cases) {
        for (BOOL dde : {FALSE, TRUE}) {
            SCOPED_TRACE(std::string(c.what) + (dde ? " unattended" : ""));
            Rig rig;
            rig.refusePokes = c.refuse;
            rig.noTarget = c.noTarget;
            for (LONG i = 0; i < c.columns; ++i) {
                rig.rows.items.push_back("c" + std::to_string(i));
                rig.rows.types.push_back(TYPE_SBCS);
            }
            rig.rows.data = {std::vector<std::string>(static_cast<std::size_t>(c.columns), "v")};
            ssout::CSheetOutput out(rig.Context());
            // Only columns 0 to 1 are selected, yet the 16,385-column result is still refused.
            EXPECT_EQ(out.ExportExcelOutput(-1, -1, 0, 1, TRUE, FALSE, "", "", 1, 1, dde), 0);
            EXPECT_TRUE(CellMap(rig.Sheet()).empty());
            if (dde) {
                EXPECT_TRUE(rig.messages.empty());
            } else {
                EXPECT_EQ(rig.messages, (std::vector<std::string>{c.message}));
            }
        }
    }
}

// Each output object lives in its own scope, so the checks run only after it is gone.
TEST(PlainExport, AnUnattendedRequestSavesTheBookItAddedOrOpenedFromItsPath) {
    testsupport::TempFolder dir;
    const std::string path = (dir / "out.xlsx").string();
    Rig rig;
    rig.rows.items = {"n"};
    rig.rows.types = {TYPE_NUM};
    rig.rows.data = {{"1"}};
    {
        ssout::CSheetOutput out(rig.Context());
        out.ExportExcelOutput(-1, -1, -1, -1, TRUE, FALSE, path, "S", 1, 1, TRUE);
    }
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(rig.messages.empty());
    // After an unattended run that names a book path, the link is no longer connected.
    EXPECT_FALSE(rig.excel.IsConnected());

    // The same control finds that book by its path: unattended, a book
    // opened from its path is saved back too.
    const std::string first = testsupport::ReadFileBytes(path);
    rig.rows.data = {{"2"}};
    {
        ssout::CSheetOutput out(rig.Context());
        out.ExportExcelOutput(-1, -1, -1, -1, TRUE, FALSE, path, "S", 1, 1, TRUE);
    }
    EXPECT_TRUE(rig.excel.m_bBookFromPath);
    EXPECT_TRUE(rig.messages.empty());
    // The second run writes "2" instead of "1", so the saved bytes must differ.
    EXPECT_NE(testsupport::ReadFileBytes(path), first);

    // The file exists now: this link cannot open it; unattended, nothing is
    // said and the file stays; attended, the link's reason is shown.
    const auto size = std::filesystem::file_size(path);
    // Each pass uses a fresh rig. The unchanged file size and the absence of pokes show that the
    // existing file was neither written nor saved over.
    for (BOOL dde : {TRUE, FALSE}) {
        Rig again;
        again.rows = rig.rows;
        ssout::CSheetOutput out(again.Context());
        out.ExportExcelOutput(-1, -1, -1, -1, TRUE, FALSE, path, "S", 1, 1, dde);
        EXPECT_EQ(again.messages.size(), dde ? 0u : 1u);
        EXPECT_EQ(std::filesystem::file_size(path), size);
        EXPECT_TRUE(again.pokes.empty());
    }
}

namespace {

using outtest::FakeView;

// Counts how often the export yields to the message loop.
class CountingPump final : public ui::MessagePump {
  public:
    int pumps = 0;
    void Pump() override { ++pumps; }
};

}  // namespace

// onRead is given the number of records read so far, and it cancels through the progress dialog at
// record 250 only if a dialog exists. The cancel is noticed at the next hundred, so the cancelled
// case writes 300 records.
TEST(PlainExport, CancelStopsAtTheNextHundredAndTheCollectedRowsAreWritten) {
    struct Case {
        const char* what;
        bool view, canCreate, dde;
        std::size_t rows;
    };
    const std::vector<Case> cases = {
        {"cancel after 250 records", true, true, false, 300},
        {"no dialog: the cancel is never looked at", true, false, false, 1000},
        {"no view", false, false, false, 1000},
        {"unattended: no dialog", true, true, true, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        FakeView view;
        view.canCreate = c.canCreate;
        CountingPump pump;
        rig.rows.items = {"n"};
        rig.rows.types = {TYPE_NUM};
        for (int i = 1; i <= 1000; ++i) rig.rows.data.push_back({std::to_string(i)});
        rig.rows.onRead = [&](LONG n) {
            if (n == 250 && view.dialog) view.dialog->OnCancel();
        };
        auto ctx = rig.Context();
        // A null progress means no view, so no dialog can be shown.
        ctx.progress = c.view ? &view : nullptr;
        ctx.pump = &pump;
        ssout::CSheetOutput out(ctx);
        out.ExportExcelOutput(-1, -1, -1, -1, FALSE, FALSE, "", "", 1, 1, c.dde);
        EXPECT_EQ(CellMap(rig.Sheet()).size(), c.rows);
        EXPECT_EQ(CellMap(rig.Sheet()).at("A" + std::to_string(c.rows)),
                  "#" + std::to_string(c.rows));
        // Once before the output, then once every 100 records.
        EXPECT_EQ(pump.pumps, 1 + static_cast<int>(c.rows / 100));
        if (c.view && c.canCreate && !c.dde) {
            EXPECT_EQ(view.log,
                      (std::vector<std::string>{"create", "activate", "hide", "destroy"}));
        }
        if (c.dde) {
            EXPECT_TRUE(view.log.empty());
        }
    }
}

// The fetching twin returns the number of rows written, 42 here, and turns direct fetch on before
// the export and off after it.
TEST(PlainExport, ToFetchSwitchesDirectFetchAroundTheExportAndCountsTheRows) {
    Rig rig;
    rig.rows.items = {"n"};
    rig.rows.types = {TYPE_NUM};
    for (int i = 1; i <= 42; ++i) rig.rows.data.push_back({std::to_string(i)});
    ssout::CSheetOutput out(rig.Context());
    EXPECT_EQ(out.ExportExcelOutputToFetch(-1, -1, -1, -1, FALSE, FALSE, "", "", 1, 1, TRUE), 42);
    EXPECT_EQ(rig.rows.calls, (std::vector<std::string>{"direct on", "direct off"}));
    EXPECT_EQ(CellMap(rig.Sheet()).at("A42"), "#42");
}

// The rows come from a real document over a fetched result, not from the rig's rows. With text
// data set, "0012" in the integer column becomes the number 12, while "0034" in the varchar column
// stays text. The empty value writes no cell, so B3 is absent.
TEST(PlainExport, TheDocumentsRowsOfTheFetchedResult) {
    auto data = outtest::DataWithRows(
        {{"名前", TYPE_DBCS, outtest::kVarchar}, {"N", TYPE_NUM, outtest::kInteger}},
        {{"山田", "0012"}, {"0034", ""}});
    CSheetDoc doc;
    doc.SetVantorData(data.get());
    ssout::DocumentRows rows(doc);
    Rig rig;
    auto ctx = rig.Context();
    ctx.rows = &rows;
    ssout::CSheetOutput out(ctx);
    out.ExportExcelOutput(-1, -1, -1, -1, TRUE, TRUE, "", "", 1, 1, TRUE);
    EXPECT_EQ(
        CellMap(rig.Sheet()),
        (CellMapT{{"A1", "名前"}, {"B1", "N"}, {"A2", "山田"}, {"B2", "#12"}, {"A3", "0034"}}));
}
