// CExcelHelper over LibreOffice Calc: books that exist as files, written in
// place and read back by Calc itself. One headless Calc serves the whole
// program; a test fails when it cannot start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <tuple>

#include "spreadsheet/link/calcmodule.h"
#include "spreadsheet/link/excelhelper.h"
#include "testsupport/tempfolder.h"
#include "workbooktest/calc.h"

namespace {

namespace fs = std::filesystem;

// Every test gets its own TempFolder. SetUp points HOME and XDG_CONFIG_HOME into it, so the
// "Documents" folders the tests check are created under dir_.
class CalcTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sslink::SetCalcModulePathForTesting(fs::path(VANTOR_CALC_MODULE));
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        setenv("HOME", dir_.path().c_str(), 1);
    }

    // A book with sheets Data (empty) and Other (one value), formatted
    // through Calc: B2:D3 bold on yellow with "0.00" and a box, B1:C1 merged.
    std::string Template(const std::string& name) {
        // The book is built in two phases. An in-memory workbook set writes sheets Data and Other,
        // with "keep" going to Other, the sheet opened last. Calc then reopens the file to add the
        // formats. Cells are given as zero-based (column, row) pairs.
        const std::string path = (dir_ / name).string();
        {
            // maker exists only inside this block, so the first save is complete before Calc loads
            // the same path.
            auto books = std::make_shared<wb::WorkbookSet>();
            CExcelHelper maker(books);
            EXPECT_TRUE(maker.OpenSheet("Data"));
            EXPECT_TRUE(maker.OpenSheet("Other"));
            EXPECT_TRUE(maker.SetCellValue(0, 0, "keep"));
            EXPECT_TRUE(maker.SaveAs(path)) << maker.m_strError;
        }
        CExcelHelper calc(nullptr);
        EXPECT_TRUE(calc.OpenBook(path, "Data")) << calc.m_strError;
        CCellFont font;
        font.Bold = BoolVariant(true);
        CPattern pattern;
        pattern.Color = LongVariant(0x00FFFF);  // yellow, as BGR
        pattern.Pattern = LongVariant(1);
        CFormatNumber number;
        number.FormatNumber = TextVariant("0.00");
        // Columns 1–3 and rows 1–2 are B2:D3. Each cell gets the font, the fill and the number
        // format in turn.
        for (int row = 1; row <= 2; ++row) {
            for (int col = 1; col <= 3; ++col) {
                calc.SetCurrentCell(col, row);
                calc.SetCellFont(font);
                calc.SetCellPattern(pattern);
                calc.SetCellNumberFormat(number);
            }
        }
        CBorderSet box;
        // Every edge from BORDER_LEFT through BORDER_RIGHT gets a medium continuous line, and the
        // first test reads back the same set.
        for (int e = BORDER_LEFT; e <= BORDER_RIGHT; ++e) {
            box[e].LineStyle = LongVariant(xlContinuous);
            box[e].Weight = LongVariant(xlMedium);
        }
        EXPECT_TRUE(calc.SetRangeBorders(CRect(1, 1, 3, 2), box, TRUE));
        EXPECT_TRUE(calc.MergeCells(CRect(1, 0, 2, 0)));
        EXPECT_TRUE(calc.SetCellValue(1, 0, "見出し"));
        EXPECT_TRUE(calc.SaveAs(path)) << calc.m_strError;
        EXPECT_TRUE(calc.CloseBookFile(path));
        return path;
    }

    // VT_BOOL stores VARIANT_TRUE, which is -1, rather than 1, so the tests compare through
    // VariantEqual.
    static VARIANT BoolVariant(bool v) {
        VARIANT b;
        b.vt = VT_BOOL;
        b.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
        return b;
    }

    // The sheet as Calc reads the file, as CSV.
    static std::string Csv(const std::string& path, int sheet) {
        // The sheet index is zero-based: 0 is Data and 1 is Other. Rows end in "\n", and empty
        // cells stay as empty fields up to the used width, as in ",見出し,,".
        std::string csv;
        EXPECT_TRUE(workbooktest::CalcSheetCsv(path, sheet, csv));
        return csv;
    }

    // The symbol is looked up at run time. When it is missing the result is 0, the same as when no
    // instance runs.
    static int OfficePid() {
        auto pid = reinterpret_cast<int (*)()>(sslink::CalcModuleSymbol("vantor_calc_office_pid"));
        return pid ? pid() : 0;
    }

    static bool IsOpen(const std::string& path) {
        auto open = reinterpret_cast<bool (*)(const std::string*)>(
            sslink::CalcModuleSymbol("vantor_calc_is_open"));
        return open && open(&path);
    }

    static std::string Bytes(const std::string& path) { return testsupport::ReadFileBytes(path); }

    // A missing symbol adds a failed expectation that names it but still returns nullptr, so
    // callers test the pointer before calling.
    template <class F>
    static F* Symbol(const char* name) {
        auto* f = reinterpret_cast<F*>(sslink::CalcModuleSymbol(name));
        EXPECT_NE(f, nullptr) << name;
        return f;
    }

    // The bytes of a copy of the book that Calc stored with a password.
    std::string Protected(const std::string& source, const std::string& name,
                          const std::string& filter) {
        // The "made-" prefix keeps Calc's stored copy apart from the path where the case later
        // writes these bytes.
        const std::string made = (dir_ / ("made-" + name)).string();
        const std::string password = "secret";
        auto* store = Symbol<bool(const std::string*, const std::string*, const std::string*,
                                  const std::string*)>("vantor_calc_store_protected");
        EXPECT_TRUE(store && store(&source, &made, &filter, &password)) << name;
        return Bytes(made);
    }

    // Both values are in seconds. Nothing happens when the symbol is missing, and Symbol has
    // already recorded that failure.
    static void SetLimits(int answerSeconds, int callSeconds) {
        auto* set = Symbol<void(int, int)>("vantor_calc_set_limits");
        if (set) set(answerSeconds, callSeconds);
    }

    testsupport::TempFolder dir_;
};

TEST_F(CalcTest, ValuesGoIntoFormattedCellsWhoseFormatsAndOtherSheetsStay) {
    const std::string path = Template("template.xlsx");
    CExcelHelper helper(nullptr);
    ASSERT_TRUE(helper.OpenBook(path, "Data")) << helper.m_strError;
    EXPECT_TRUE(helper.m_bBookFromPath);
    EXPECT_FALSE(helper.m_bNewBook);
    // Data is sheet 0 for Csv but reads as 1 in m_varSheetIndex.
    EXPECT_EQ(helper.m_varSheetIndex.lVal, 1);
    // Result data: never a formula; an empty value leaves its cell empty.
    ASSERT_TRUE(helper.PokeBlock(1, 1, {{"1.5", "abc", "=1+1"}, {"2", "", "x,y"}}));
    ASSERT_TRUE(helper.SaveAs(path)) << helper.m_strError;
    EXPECT_TRUE(helper.CloseBookFile(path));

    // Column A stays empty because the block starts at column 1. "=1+1" is kept as text, "x,y"
    // comes back quoted, and the empty value leaves C3 empty.
    EXPECT_EQ(Csv(path, 0), ",見出し,,\n,1.5,abc,=1+1\n,2,,\"x,y\"\n");
    EXPECT_EQ(Csv(path, 1), "keep\n");

    CExcelHelper check(nullptr);
    ASSERT_TRUE(check.OpenBook(path, "Data")) << check.m_strError;
    // The check covers the block's corners B2 and D3; the trace shows them as 11 and 32.
    for (const auto& [col, row] : {std::pair{1, 1}, {3, 2}}) {
        SCOPED_TRACE(col * 10 + row);
        check.SetCurrentCell(col, row);
        CCellStyle style;
        ASSERT_TRUE(check.GetCellStyle(style));
        EXPECT_TRUE(VariantEqual(style.m_font.Bold, BoolVariant(true)));
        EXPECT_TRUE(VariantEqual(style.m_pattern.Color, LongVariant(0x00FFFF)));
        EXPECT_TRUE(VariantEqual(style.m_formatNumber.FormatNumber, TextVariant("0.00")));
    }
    CBorderSet borders;
    ASSERT_TRUE(check.GetRangeBorders(CRect(1, 1, 3, 2), borders));
    for (int e = BORDER_LEFT; e <= BORDER_RIGHT; ++e) {
        EXPECT_TRUE(VariantEqual(borders[e].LineStyle, LongVariant(xlContinuous))) << e;
        EXPECT_TRUE(VariantEqual(borders[e].Weight, LongVariant(xlMedium))) << e;
    }
    EXPECT_TRUE(check.CloseBookFile(path));
}

TEST_F(CalcTest, PageCopyPastesTheTemplateRowsWithFormatsAtEachPage) {
    const std::string path = Template("pages.xlsx");
    CExcelHelper helper(nullptr);
    ASSERT_TRUE(helper.OpenBook(path, "Data")) << helper.m_strError;
    // The first page's rows (0 and 1: the merged heading and a formatted
    // row) are the template of the pages after it, three rows a page.
    ASSERT_TRUE(helper.CopyRows(0, 0, 3, 2));
    ASSERT_TRUE(helper.CopyRowsViaScratchBook(0, 0, 3, 2));
    // Pages start at rows 3 and 6. Each page's number goes to column B of the page's second row,
    // rows 4 and 7.
    for (int page = 1; page <= 2; ++page) {
        ASSERT_TRUE(helper.CopyScratchRows(0, 0, 3, 2));
        ASSERT_TRUE(helper.PasteAll(0, page * 3));
        ASSERT_TRUE(helper.AddPageBreak(0, page * 3));
        ASSERT_TRUE(helper.PokeBlock(1, page * 3 + 1, {{std::to_string(page)}}));
    }
    helper.CloseScratchBook();
    ASSERT_TRUE(helper.SaveAs(path)) << helper.m_strError;
    helper.CloseAllAndQuit();
    // Every page repeats the heading in its first row and holds its number in the row after.
    EXPECT_EQ(Csv(path, 0), ",見出し,,\n,,,\n,,,\n,見出し,,\n,1,,\n,,,\n,見出し,,\n,2,,\n,,,\n");
    CExcelHelper check(nullptr);
    ASSERT_TRUE(check.OpenBook(path, "Data"));
    for (int page = 0; page <= 2; ++page) {
        // Column C of rows 2, 5 and 8 must be bold on every page, which shows the pasted rows kept
        // their formats.
        check.SetCurrentCell(2, page * 3 + 2);
        CCellFont font;
        ASSERT_TRUE(check.GetCellFont(font));
        EXPECT_TRUE(VariantEqual(font.Bold, BoolVariant(true))) << page;
    }
    EXPECT_TRUE(check.CloseBookFile(path));
}
TEST_F(CalcTest, ClearSheetTakesValuesAndWithTheFlagFormatsToo) {
    for (const bool formats : {false, true}) {
        SCOPED_TRACE(formats);
        const std::string path = Template(formats ? "clear2.xlsx" : "clear1.xlsx");
        CExcelHelper helper(nullptr);
        ASSERT_TRUE(helper.OpenBook(path, "Data")) << helper.m_strError;
        ASSERT_TRUE(helper.PokeBlock(1, 1, {{"7"}}));
        ASSERT_TRUE(helper.ClearSheet(formats ? TRUE : FALSE));
        ASSERT_TRUE(helper.SaveAs(path));
        EXPECT_TRUE(helper.CloseBookFile(path));
        // Formatted cells still count as used.
        EXPECT_EQ(Csv(path, 0), formats ? "\n" : ",,,\n,,,\n,,,\n");
        EXPECT_EQ(Csv(path, 1), "keep\n");
        CExcelHelper check(nullptr);
        ASSERT_TRUE(check.OpenBook(path, "Data"));
        check.SetCurrentCell(1, 1);
        CCellFont font;
        ASSERT_TRUE(check.GetCellFont(font));
        // B2 stays bold only when formats were kept.
        EXPECT_TRUE(VariantEqual(font.Bold, BoolVariant(!formats)));
        EXPECT_TRUE(check.CloseBookFile(path));
    }
}

TEST_F(CalcTest, BooksOpenInCalcAreFoundByNameOrPathAndLoadedBooksStayOpen) {
    const std::string path = Template("Sales.xlsx");
    const std::string other = Template("Other.xlsx");
    CExcelHelper first(nullptr);
    ASSERT_TRUE(first.OpenBook(path, "Data")) << first.m_strError;
    ASSERT_TRUE(first.PokeBlock(0, 5, {{"unsaved"}}));
    // A bare name (any case) and the full path find the open book with what
    // was written into it, not the file.
    for (const std::string& named : {std::string("sales"), path}) {
        SCOPED_TRACE(named);
        CExcelHelper second(nullptr);
        ASSERT_TRUE(second.OpenBook(named, "Data")) << second.m_strError;
        EXPECT_TRUE(second.m_bBookFromPath);
        std::string book, sheet;
        ASSERT_TRUE(second.GetBookAndSheetName(book, sheet));
        EXPECT_EQ(book, "Sales.xlsx");
        EXPECT_EQ(sheet, "Data");
    }
    // A book open already is not loaded again and stays open; another one
    // is loaded (TRUE) and closed again.
    EXPECT_FALSE(first.LoadBookFile(path));
    EXPECT_TRUE(IsOpen(path));
    EXPECT_TRUE(first.LoadBookFile(other));
    EXPECT_TRUE(IsOpen(other));
    EXPECT_TRUE(first.CloseBookFile(other));
    EXPECT_FALSE(IsOpen(other));
    ASSERT_TRUE(first.SaveAs(path));
    EXPECT_TRUE(first.CloseBookFile(path));
    // The "unsaved" value in A6 reaches the file only through first's SaveAs, which runs after the
    // second helpers used the same open book.
    EXPECT_NE(Csv(path, 0).find("unsaved"), std::string::npos);
}

TEST_F(CalcTest, BooksCalcCannotOpenAreReportedAndLeftAsTheyWere) {
    struct Case {
        const char* name;
        std::string bytes;
        mode_t mode;
    };
    const std::string source = Template("source.xlsx");
    // The cases are a zip header followed by filler, a readable book made mode 0000, and Calc's
    // own password copies in ods and xls. Each must fail to open, name the path in its error,
    // refuse writes and keep its bytes.
    const Case cases[] = {
        {"damaged.xlsx", std::string("PK\3\4") + std::string(300, 'x'), 0644},
        {"unreadable.xlsx", Bytes(source), 0000},
        {"password.ods", Protected(source, "password.ods", "calc8"), 0644},
        {"password.xls", Protected(source, "password.xls", "MS Excel 97"), 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.mode == 0 && geteuid() == 0) continue;  // root reads any file
        const std::string path = (dir_ / c.name).string();
        testsupport::WriteFileBytes(path, c.bytes);
        chmod(path.c_str(), c.mode);
        CExcelHelper helper(nullptr);
        EXPECT_FALSE(helper.OpenBook(path, "Data"));
        EXPECT_NE(helper.m_strError.find(path), std::string::npos) << helper.m_strError;
        EXPECT_FALSE(helper.SetCellValue(0, 0, "x"));
        // The mode is restored before the bytes are read back, so the unreadable case can be
        // compared too.
        chmod(path.c_str(), 0644);
        EXPECT_EQ(Bytes(path), c.bytes);
    }
}

TEST_F(CalcTest, AnInstanceKilledMidOutputFailsThePokeAndIsStartedAgain) {
    const std::string path = Template("killed.xlsx");
    const std::string before = Bytes(path);
    CExcelHelper helper(nullptr);
    ASSERT_TRUE(helper.OpenBook(path, "Data")) << helper.m_strError;
    ASSERT_TRUE(helper.PokeBlock(1, 1, {{"1"}}));
    const int pid = OfficePid();
    ASSERT_GT(pid, 0);
    // The instance dies between two pokes. Both the poke and the save must fail without touching
    // the file, and the next open must start a different process.
    kill(pid, SIGKILL);
    EXPECT_FALSE(helper.PokeBlock(1, 2, {{"2"}}));
    EXPECT_FALSE(helper.SaveAs(path));
    EXPECT_EQ(Bytes(path), before);
    CExcelHelper again(nullptr);
    ASSERT_TRUE(again.OpenBook(path, "Data")) << again.m_strError;
    EXPECT_NE(OfficePid(), pid);
    EXPECT_TRUE(again.PokeBlock(1, 1, {{"3"}}));
    EXPECT_TRUE(again.CloseBookFile(path));
}

TEST_F(CalcTest, WithoutADisplayShowingSavesTheBookAndSaysWhere) {
    const std::string path = Template("shown.xlsx");
    CExcelHelper helper(nullptr);
    ASSERT_TRUE(helper.OpenBook(path, "Data")) << helper.m_strError;
    ASSERT_TRUE(helper.PokeBlock(0, 4, {{"shown"}}));
    // With no display the book is saved to HOME/Documents under its own name instead, and the
    // error gives that path.
    EXPECT_FALSE(helper.ShowOutputSheet());
    const fs::path saved = dir_ / "Documents" / "shown.xlsx";
    EXPECT_NE(helper.m_strError.find(saved.string()), std::string::npos) << helper.m_strError;
    EXPECT_NE(Csv(saved.string(), 0).find("shown"), std::string::npos);
    EXPECT_TRUE(helper.CloseBookFile(path));
}

TEST_F(CalcTest, NewBooksOfTheInMemoryWorkbookReadBackInCalc) {
    const std::string path = (dir_ / "new.xlsx").string();
    // Past the format's 32,767 characters a text is cut.
    const std::string long_text(40000, 'w');
    CExcelHelper helper(nullptr);
    ASSERT_TRUE(helper.OpenSheet("Data"));
    ASSERT_TRUE(helper.PokeBlock(0, 0,
                                 {{"1.5", "007", "=1+1", "a,b\"c"},
                                  {"2024/01/02", "_x000D_", "𠮷野家", long_text},
                                  {"-3", "", "tab\there", "日本語"}},
                                 {false, true, false, false}));
    ASSERT_TRUE(helper.SetCellValue(4, 0, "=SUM(A1,A3)"));
    ASSERT_TRUE(helper.SaveAs(path)) << helper.m_strError;
    // E1's formula is evaluated: 1.5 + -3 = -1.5. The "=1+1" poked into C1 stays text, and the
    // rows without an E value end in an empty field.
    EXPECT_EQ(Csv(path, 0), "1.5,007,=1+1,\"a,b\"\"c\",-1.5\n45293,_x000D_,𠮷野家," +
                                std::string(32767, 'w') + ",\n-3,,tab\there,日本語,\n");
}

// What a new form takes from its book: the sheet's page setup and the
// style of A1 as its default style.
TEST_F(CalcTest, PageSetupAndTheStyleOfA1WrittenThroughCalcAreReadBack) {
    const std::string path = Template("setup.xlsx");
    CSheetFmt fmt;
    {
        CExcelHelper helper(nullptr);
        ASSERT_TRUE(helper.OpenBook(path, "Data")) << helper.m_strError;
        ASSERT_TRUE(helper.GetPageSetup(fmt));
        fmt.PaperSize = 8;  // A3
        fmt.Orientation = 2;
        fmt.LeftMargin = 36;
        fmt.RightMargin = 30;
        fmt.TopMargin = 72;
        fmt.HeaderMargin = 20;
        fmt.BottomMargin = 54;
        fmt.FooterMargin = 18;
        fmt.LeftHeader = "月報";
        fmt.RightFooter = "社外秘";
        fmt.CenterHorizontally = TRUE;
        fmt.PrintGridlines = TRUE;
        fmt.Order = 2;
        fmt.FirstPageNumber = 3;
        fmt.Zoom = BoolVariant(false);
        fmt.FitToPagesWide = LongVariant(1);
        fmt.FitToPagesTall = BoolVariant(false);
        fmt.PrintArea = "$A$1:$D$20";
        fmt.PrintTitleRows = "$1:$2";
        fmt.PrintTitleColumns = "$A:$A";
        ASSERT_TRUE(helper.SetPageSetup(fmt));
        helper.SetCurrentCell(0, 0);
        CCellFont font;
        font.Italic = BoolVariant(true);
        font.Size = LongVariant(14);
        ASSERT_TRUE(helper.SetCellFont(font));
        CPattern pattern;
        pattern.Color = LongVariant(0xCCFFCC);
        pattern.Pattern = LongVariant(1);
        ASSERT_TRUE(helper.SetCellPattern(pattern));
        ASSERT_TRUE(helper.SaveAs(path)) << helper.m_strError;
        EXPECT_TRUE(helper.CloseBookFile(path));
    }
    // What the file holds, as the sheet's setup at the next open.
    CExcelHelper check(nullptr);
    ASSERT_TRUE(check.OpenBook(path, "Data")) << check.m_strError;
    const CSheetFmt& got = check.m_fmtCurrent;
    EXPECT_EQ(got.PaperSize, 8);
    EXPECT_EQ(got.Orientation, 2);
    for (const auto& [name, want, have] : {std::tuple{"left", fmt.LeftMargin, got.LeftMargin},
                                           {"right", fmt.RightMargin, got.RightMargin},
                                           {"top", fmt.TopMargin, got.TopMargin},
                                           {"header", fmt.HeaderMargin, got.HeaderMargin},
                                           {"bottom", fmt.BottomMargin, got.BottomMargin},
                                           {"footer", fmt.FooterMargin, got.FooterMargin}}) {
        // Each margin must survive the round trip through Calc to within 0.5.
        EXPECT_NEAR(have, want, 0.5) << name;
    }
    EXPECT_EQ(got.LeftHeader, "月報");
    EXPECT_EQ(got.CenterHeader, "");
    EXPECT_EQ(got.RightFooter, "社外秘");
    EXPECT_TRUE(got.CenterHorizontally);
    EXPECT_FALSE(got.CenterVertically);
    EXPECT_TRUE(got.PrintGridlines);
    EXPECT_EQ(got.Order, 2);
    EXPECT_EQ(got.FirstPageNumber, 3);
    // The Zoom false, width 1 and height false combination must come back exactly as set.
    EXPECT_TRUE(VariantEqual(got.Zoom, BoolVariant(false)));
    EXPECT_TRUE(VariantEqual(got.FitToPagesWide, LongVariant(1)));
    EXPECT_TRUE(VariantEqual(got.FitToPagesTall, BoolVariant(false)));
    EXPECT_EQ(got.PrintArea, "$A$1:$D$20");
    EXPECT_EQ(got.PrintTitleRows, "$1:$2");
    EXPECT_EQ(got.PrintTitleColumns, "$A:$A");
    check.SetCurrentCell(0, 0);
    CCellStyle a1;
    ASSERT_TRUE(check.GetCellStyle(a1));
    EXPECT_TRUE(VariantEqual(a1.m_font.Italic, BoolVariant(true)));
    EXPECT_TRUE(VariantEqual(a1.m_font.Bold, BoolVariant(false)));
    // The size set as a long comes back as a double. A1 was never bold in the template, so Bold
    // reads false.
    EXPECT_TRUE(VariantEqual(a1.m_font.Size, DoubleVariant(14)));
    EXPECT_TRUE(VariantEqual(a1.m_pattern.Color, LongVariant(0xCCFFCC)));
    EXPECT_TRUE(check.CloseBookFile(path));
}

TEST_F(CalcTest, PivotTablesOfTheOutputRangeTotalNumbersAndCountTexts) {
    const std::string path = Template("pivot.xlsx");
    CExcelHelper helper(nullptr);
    ASSERT_TRUE(helper.OpenBook(path, "Data")) << helper.m_strError;
    ASSERT_TRUE(helper.PokeBlock(0, 4,
                                 {{"部門", "月", "金額", "備考"},
                                  {"営業", "1", "100", "a"},
                                  {"営業", "2", "50", "b"},
                                  {"総務", "1", "30", "c"}}));
    // The data range is A5:D8: a header row and three records.
    helper.SetDataRange({0, 4, 3, 7});
    // A field the data lacks: nothing is built.
    EXPECT_EQ(helper.CreatePivotTable("1\tPT\n部門\n月\n人数\n"), -2);
    EXPECT_NE(helper.m_strError.find("人数"), std::string::npos) << helper.m_strError;
    std::string book, sheet;
    ASSERT_TRUE(helper.GetBookAndSheetName(book, sheet));
    EXPECT_EQ(sheet, "Data");

    ASSERT_EQ(helper.CreatePivotTable("1\tPT\n部門\n月\n金額\n"), 0) << helper.m_strError;
    // A successful pivot leaves the new sheet current, so Data is opened again before the second
    // one.
    EXPECT_EQ(helper.GetSheetName(), "Sheet3");
    ASSERT_TRUE(helper.OpenBook(path, "Data")) << helper.m_strError;
    ASSERT_EQ(helper.CreatePivotTable("1\tPT2\n月\n部門\n備考\n"), 0) << helper.m_strError;
    ASSERT_TRUE(helper.SaveAs(path)) << helper.m_strError;
    EXPECT_TRUE(helper.CloseBookFile(path));
    // Calc's own captions; the values by department and month.
    EXPECT_EQ(Csv(path, 2),
              "Filter,,,\n,,,\nSum - 金額,月,,\n部門,1,2,Total Result\n営業,100,50,150\n"
              "総務,30,,30\nTotal Result,130,50,180\n");
    // Texts are counted, not summed. Month 1 has one note for each department, 2 in all, and month
    // 2 has one, for a total of 3.
    EXPECT_EQ(Csv(path, 3),
              "Filter,,,\n,,,\nCount - 備考,部門,,\n月,営業,総務,Total Result\n1,1,1,2\n"
              "2,1,,1\nTotal Result,2,1,3\n");
    EXPECT_EQ(Csv(path, 1), "keep\n");
}

TEST_F(CalcTest, MacrosOfBooksNeverRunWhenTheLinkLoadsThem) {
    const std::string source = Template("plain.xlsx");
    const std::string marker = (dir_ / "macro-ran").string();
    auto* make = Symbol<bool(const std::string*, const std::string*, const std::string*)>(
        "vantor_calc_store_with_load_macro");
    auto* run = Symbol<bool(const std::string*)>("vantor_calc_run_book_macro");
    ASSERT_TRUE(make && run);
    std::vector<std::string> books;
    // All three books carry the same load-bound macro that writes the marker. The control book is
    // opened only by the fixture, which allows macros.
    for (const char* name : {"macro.ods", "loaded.ods", "control.ods"}) {
        books.push_back((dir_ / name).string());
        ASSERT_TRUE(make(&source, &books.back(), &marker)) << name;
    }
    // Where macros are allowed the book's macro runs and leaves its marker.
    ASSERT_TRUE(run(&books[2]));
    ASSERT_TRUE(fs::exists(marker));
    fs::remove(marker);

    // In the books the link loads, the output's and a form's extra book,
    // macros are switched off: neither the load nor a call runs one.
    CExcelHelper helper(nullptr);
    ASSERT_TRUE(helper.OpenBook(books[0], "Data")) << helper.m_strError;
    EXPECT_TRUE(helper.LoadBookFile(books[1]));
    EXPECT_TRUE(IsOpen(books[1]));
    // Both books are already open in the instance, so the fixture finds them by path. It returns
    // false because their macro execution is off.
    EXPECT_FALSE(run(&books[0]));
    EXPECT_FALSE(run(&books[1]));
    ASSERT_TRUE(helper.PokeBlock(1, 1, {{"5"}}));
    ASSERT_TRUE(helper.SaveAs(books[0])) << helper.m_strError;
    EXPECT_TRUE(helper.CloseBookFile(books[1]));
    EXPECT_TRUE(helper.CloseBookFile(books[0]));
    EXPECT_NE(Csv(books[0], 0).find(",5"), std::string::npos);
    // No marker appears after the loads, the save or the closes, so the OnLoad binding never ran.
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(CalcTest, AHungInstanceIsEndedWithinItsLimitsAndAnotherStarted) {
    const std::string path = Template("hung.xlsx");
    const std::string before = Bytes(path);
    SetLimits(3, 5);
    // The usual limits again, whatever this test ends with.
    const std::shared_ptr<void> restore(nullptr, [](void*) { SetLimits(20, 300); });
    // Hung mid-output: the call fails once the call limit has passed, the
    // file stays; hung between outputs: the next open replaces it.
    for (const bool midOutput : {true, false}) {
        SCOPED_TRACE(midOutput);
        CExcelHelper helper(nullptr);
        ASSERT_TRUE(helper.OpenBook(path, "Data")) << helper.m_strError;
        // In the second pass no call is active when the instance stops. The next open's Alive
        // check must time out after 3 s and end it.
        if (!midOutput) EXPECT_TRUE(helper.CloseBookFile(path));
        const int pid = OfficePid();
        ASSERT_GT(pid, 0);
        kill(pid, SIGSTOP);
        const auto start = std::chrono::steady_clock::now();
        if (midOutput) {
            EXPECT_FALSE(helper.PokeBlock(1, 1, {{"1"}}));
            EXPECT_FALSE(helper.SaveAs(path));
            // The 5 s call limit should end the hung call well inside 60 s.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
            EXPECT_EQ(Bytes(path), before);
        }
        CExcelHelper again(nullptr);
        ASSERT_TRUE(again.OpenBook(path, "Data")) << again.m_strError;
        EXPECT_NE(OfficePid(), pid);
        // kill with signal 0 fails once the process has been ended and reaped.
        EXPECT_NE(kill(pid, 0), 0);  // ended, not left stopped
        EXPECT_TRUE(again.PokeBlock(1, 1, {{"3"}}));
        EXPECT_TRUE(again.CloseBookFile(path));
    }
}

TEST_F(CalcTest, CancelWhileCalcStartsEndsTheStartingInstance) {
    const std::string path = Template("cancel.xlsx");
    // Only a start can be cancelled: end the instance the template used.
    const int first = OfficePid();
    ASSERT_GT(first, 0);
    kill(first, SIGKILL);
    CExcelHelper helper(nullptr);
    int asked = 0;
    int starting = 0;
    // The callback records the pid on each ask and says "cancel" on the 4th, so one recorded pid
    // above zero shows the child was spawned before the first ask.
    helper.SetStartCancel([&] {
        starting = OfficePid();
        return ++asked > 3;
    });
    EXPECT_FALSE(helper.OpenBook(path, "Data"));
    EXPECT_EQ(helper.m_strError, "");
    EXPECT_EQ(asked, 4);
    ASSERT_GT(starting, 0);
    EXPECT_NE(starting, first);
    EXPECT_NE(kill(starting, 0), 0);
    // After the cancel, Stop has reaped the child and zeroed the pid.
    EXPECT_EQ(OfficePid(), 0);
    // The next open starts Calc again.
    helper.SetStartCancel({});
    ASSERT_TRUE(helper.OpenBook(path, "Data")) << helper.m_strError;
    EXPECT_GT(OfficePid(), 0);
    EXPECT_TRUE(helper.CloseBookFile(path));
}

TEST_F(CalcTest, CsvTextOpensAsANewBookByItsFirstRowQualifierAndCharacterSet) {
    const std::string book = Template("csvhost.xlsx");
    struct Case {
        const char* name;
        std::string bytes;
        USHORT firstRow;
        SHORT qualifier;
        std::string expected;
    };
    const std::string text = "h1,h2\n1,\"a,b\"\n日本,'x,y'\n";
    // The first row setting is 1-based: 2 skips the header. Qualifier 0 keeps "a,b" as one field
    // and splits 'x,y'. Qualifier 1 keeps x,y together but splits "a,b" with its quotes. Qualifier
    // 2 splits both.
    const Case cases[] = {
        {"double.csv", text, 2, 0, "1,\"a,b\",\n日本,'x,y'\n"},
        {"single.csv", text, 1, 1, "h1,h2,\n1,\"\"\"a\",\"b\"\"\"\n日本,\"x,y\",\n"},
        {"none.csv", text, 3, 2, "日本,'x,y'\n"},
        {"cp932.csv", "\x93\xfa\x96\x7b,2\n", 1, 0, "日本,2\n"},
    };
    CExcelHelper helper(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string csv = (dir_ / c.name).string();
        testsupport::WriteFileBytes(csv, c.bytes);
        // The host book is opened again each time so every text starts from the same current book.
        ASSERT_TRUE(helper.OpenBook(book, "Data")) << helper.m_strError;
        ASSERT_TRUE(helper.OpenCsvText(csv, c.firstRow, c.qualifier)) << helper.m_strError;
        EXPECT_EQ(helper.GetSheetName(), fs::path(c.name).stem().string());
        const std::string saved = (dir_ / (std::string(c.name) + ".xlsx")).string();
        ASSERT_TRUE(helper.SaveAs(saved)) << helper.m_strError;
        EXPECT_EQ(Csv(saved, 0), c.expected);
        // The text file is never written: the text's book is a new one.
        EXPECT_EQ(Bytes(csv), c.bytes);
    }
    // Shown, the last text's book is kept in the documents folder.
    EXPECT_FALSE(helper.ShowOutputSheet());
    std::vector<fs::path> shown;
    // Only the last text's book is saved, as exactly one file holding the last case's contents.
    for (const auto& entry : fs::directory_iterator(dir_ / "Documents")) shown.push_back(entry);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(helper.m_strError.find(shown[0].string()), std::string::npos) << helper.m_strError;
    EXPECT_EQ(Csv(shown[0].string(), 0), "日本,2\n");
    EXPECT_TRUE(helper.CloseBookFile(book));
    // Sheet 1 of the host book still holds "keep".
    EXPECT_EQ(Csv(book, 1), "keep\n");
}

TEST_F(CalcTest, PreviewAndPrintWithoutAPrinterWriteTheSheetsPagesAsPdf) {
    const std::string path = Template("printed.xlsx");
    CExcelHelper helper(nullptr);
    ASSERT_TRUE(helper.OpenBook(path, "Data")) << helper.m_strError;
    // The values fill rows 3 to 8, so the breaks at rows 3 and 6 split the used rows into three
    // pages.
    ASSERT_TRUE(helper.PokeBlock(0, 3, {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}, {"f"}}));
    ASSERT_TRUE(helper.AddPageBreak(0, 3));
    ASSERT_TRUE(helper.AddPageBreak(0, 6));
    for (const bool print : {false, true}) {
        SCOPED_TRACE(print);
        EXPECT_FALSE(print ? helper.PrintOut() : helper.PrintPreview());
        // The second PDF gets "(2)" because printed.pdf already exists from the preview.
        const fs::path pdf = dir_ / "Documents" / (print ? "printed(2).pdf" : "printed.pdf");
        EXPECT_NE(helper.m_strError.find(pdf.string()), std::string::npos) << helper.m_strError;
        const std::string bytes = Bytes(pdf.string());
        ASSERT_EQ(bytes.compare(0, 5, "%PDF-"), 0);
        // Two breaks: three pages.
        int pages = 0;
        for (auto at = bytes.find("/Type/Page"); at != std::string::npos;
             at = bytes.find("/Type/Page", at + 1)) {
            // "/Type/Page" is 10 characters long. The character after it tells a page object from
            // the "/Type/Pages" tree node, which is skipped.
            if (bytes[at + 10] != 's') ++pages;
        }
        EXPECT_EQ(pages, 3);
    }
    EXPECT_TRUE(helper.CloseBookFile(path));
}

// Last: quitting ends the instance when only the link's books are open.
TEST_F(CalcTest, QuittingClosesOnlyTheLinksBooksAndSparesAnotherDocument) {
    const std::string path = Template("quit.xlsx");
    const std::string mine = Template("mine.xlsx");
    auto open = reinterpret_cast<bool (*)(const std::string*)>(
        sslink::CalcModuleSymbol("vantor_calc_open_foreign"));
    // This book is opened in the instance without the link owning it.
    ASSERT_TRUE(open && open(&mine));
    CExcelHelper helper(nullptr);
    ASSERT_TRUE(helper.OpenBook(path, "Data")) << helper.m_strError;
    const int pid = OfficePid();
    helper.CloseAllAndQuit();
    EXPECT_FALSE(IsOpen(path));
    EXPECT_TRUE(IsOpen(mine));
    // The link's own book closes, but the document it does not own keeps the instance alive, so
    // the pid stays the same.
    EXPECT_EQ(OfficePid(), pid);
}

}  // namespace
