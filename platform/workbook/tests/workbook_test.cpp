// The workbook in memory: names, limits, borders of ranges, merges, tables
// and the copy and paste of ranges.
#include "workbook/workbook.h"

#include <gtest/gtest.h>

namespace {

using namespace wb;

// Columns count in bijective base 26: one letter covers 0 to 25, two letters cover 26 to 701 (AA
// to ZZ), so 702 is the first three-letter name, AAA. Rows print one higher than their index. A
// column past XFD, a row past 1048576 or any negative index gives an empty name.
TEST(CellName, LettersUpToXfdAndRowsUpToTheSheetsEnd) {
    const struct {
        int col, row;
        const char* name;
    } cases[] = {
        {0, 0, "A1"},
        {25, 9, "Z10"},
        {26, 0, "AA1"},
        {51, 0, "AZ1"},
        {52, 0, "BA1"},
        {255, 65535, "IV65536"},
        {256, 0, "IW1"},
        {701, 0, "ZZ1"},
        {702, 0, "AAA1"},
        {16383, 0, "XFD1"},
        {0, 1048575, "A1048576"},
        {16384, 0, ""},
        {-1, 0, ""},
        {0, -1, ""},
        {0, 1048576, ""},
    };
    // The column and row identify the failing case, since the expected name may be empty.
    for (const auto& c : cases) EXPECT_EQ(CellName(c.col, c.row), c.name) << c.col << "," << c.row;
}

TEST(SheetNames, ValidUniqueIgnoringCaseAndCutWhole) {
    const struct {
        const char* asked;
        const char* valid;
    } valid[] = {
        {"Data", "Data"},
        {"a[b]c:d*e?f/g\\h", "a_b_c_d_e_f_g_h"},
        {"", "Sheet"},
        {"'quoted'", "_quoted_"},
        {"it's", "it's"},
        {"tab\there", "tab_here"},
        {"0123456789012345678901234567890123", "0123456789012345678901234567890"},
        // Characters, not bytes: 31 kanji stay whole.
        {"売上売上売上売上売上売上売上売上売上売上売上売上売上売上売上売上",
         "売上売上売上売上売上売上売上売上売上売上売上売上売上売上売上売"},
    };
    for (const auto& c : valid) EXPECT_EQ(ValidSheetName(c.asked), c.valid) << c.asked;

    Workbook book("Book1");
    EXPECT_EQ(book.AddSheet("Data").Name(), "Data");
    EXPECT_EQ(book.AddSheet("data").Name(), "data(2)");
    // "Data(2)" would match "data(2)" once case is ignored, so the suffix moves on to 3.
    EXPECT_EQ(book.AddSheet("Data").Name(), "Data(3)");
    EXPECT_EQ(book.FindSheet("data(2)"), 1);
    EXPECT_EQ(book.FindSheet("DATA(2)"), -1);  // finding a sheet is exact
    // A long name gives way to its suffix.
    const std::string longName(31, 'x');
    book.AddSheet(longName);
    // Adding "(2)" to 31 letters would pass the limit, so the base is cut to 28 first.
    EXPECT_EQ(book.AddSheet(longName).Name(), std::string(28, 'x') + "(2)");
    // "DATA(3)" matches sheet 2's "Data(3)" once case is ignored, so the rename is refused.
    EXPECT_FALSE(book.RenameSheet(book.Sheet(0), "DATA(3)"));
    EXPECT_TRUE(book.RenameSheet(book.Sheet(0), "集計"));
}

TEST(Worksheet, KeepsTheFormatsLimitsAndNotesWhatItCut) {
    Workbook book("Book1");
    Worksheet& s = book.AddSheet("S");
    // 𠮷 takes two of a cell's 32,767 units and is never split.
    std::string text(32766, 'a');
    text += "𠮷";
    // 32766 units plus two make 32768, one past the limit, so the whole character is dropped and
    // only the letters remain.
    ASSERT_TRUE(s.SetText(0, 0, text));
    EXPECT_EQ(s.Find(0, 0)->text, std::string(32766, 'a'));
    EXPECT_TRUE(s.TextWasCut());
    // kMaxColumns and kMaxRows are counts, so as indices they lie one past the last cell and the
    // write is refused.
    EXPECT_FALSE(s.SetNumber(kMaxColumns, 0, 1));
    EXPECT_FALSE(s.SetNumber(0, kMaxRows, 1));

    for (int row = 1; row <= 1100; ++row) s.AddPageBreak(row);
    s.AddPageBreak(5);  // once only
    s.AddPageBreak(0);  // above the first row: no break
    // The list stops at kMaxBreaks, and the breaks beyond it are flagged as dropped.
    EXPECT_EQ(s.PageBreaks().size(), kMaxBreaks);
    EXPECT_TRUE(s.BreaksWereDropped());
}

TEST(Worksheet, RangeBordersBecomeTheEdgesOfItsCells) {
    Workbook book("Book1");
    Worksheet& s = book.AddSheet("S");
    Border thin;
    thin.lineStyle = 1;
    thin.weight = 2;
    const CellRect rc{1, 1, 2, 2};  // B2:C3
    // An inside horizontal border has no line of its own: it becomes the bottom edge of row 2's
    // cells and the top edge of row 3's.
    s.SetRangeBorder(rc, kInsideHorizontal, thin);
    s.SetRangeBorder(rc, kEdgeLeft, thin);
    EXPECT_EQ(s.StyleAt(1, 1).borders[kEdgeBottom], thin);
    EXPECT_EQ(s.StyleAt(2, 2).borders[kEdgeTop], thin);
    EXPECT_FALSE(s.StyleAt(1, 2).borders[kEdgeBottom].lineStyle);  // the range's bottom edge
    // kEdgeLeft reaches only the range's left column, B2 and B3.
    EXPECT_EQ(s.StyleAt(1, 2).borders[kEdgeLeft], thin);
    EXPECT_FALSE(s.StyleAt(2, 2).borders[kEdgeLeft].lineStyle);
    // A later colour changes the colour only.
    Border red;
    red.color = 0x0000FF;
    s.SetRangeBorder(rc, kEdgeLeft, red);
    // B2 keeps weight 2 from the earlier thin border.
    EXPECT_EQ(s.StyleAt(1, 1).borders[kEdgeLeft].weight, 2);
    EXPECT_EQ(s.StyleAt(1, 1).borders[kEdgeLeft].color, 0x0000FF);
    // The book holds each distinct style once.
    const std::size_t styles = book.Styles().Size();
    s.SetRangeBorder(rc, kEdgeLeft, red);
    EXPECT_EQ(book.Styles().Size(), styles);
}

TEST(Worksheet, MergesAndTablesRefuseOverlaps) {
    Workbook book("Book1");
    Worksheet& s = book.AddSheet("S");
    EXPECT_TRUE(s.Merge({0, 0, 1, 0}));
    // B1:C2 shares B1 with A1:B1.
    EXPECT_FALSE(s.Merge({1, 0, 2, 1}));
    // An identical merge succeeds but is stored once.
    EXPECT_TRUE(s.Merge({0, 0, 1, 0}));  // the same merge again
    EXPECT_EQ(s.Merges().size(), 1u);
    std::string error;
    // A1:D6 covers the merged A1:B1, so the table is refused with the merge message.
    EXPECT_FALSE(s.AddTable({0, 0, 3, 5}, "テーブル", error));
    EXPECT_EQ(error, "結合されたセルにテーブルは作成できません。");
    EXPECT_TRUE(s.AddTable({0, 2, 3, 5}, "テーブル", error));
    // Table names are unique across the book, so this fails even on another sheet without overlap.
    EXPECT_FALSE(book.AddSheet("T").AddTable({0, 0, 1, 1}, "テーブル", error));
    EXPECT_EQ(error, "同じ名前のテーブルがあります。");
}

TEST(RangeCopy, PasteAllAndFormatsRepeatedOverWholeMultiples) {
    Workbook from("Book1");
    Worksheet& a = from.AddSheet("A");
    Style bold;
    bold.font.bold = true;
    Style boxed;
    boxed.borders[kEdgeTop].lineStyle = 1;
    a.SetText(0, 0, "見出し");
    a.SetStyle(0, 0, bold);
    a.SetNumber(1, 0, 5);
    a.SetStyle(1, 1, boxed);
    a.Merge({0, 1, 1, 1});
    // The copy holds bold text in A1, 5 in B1, a styled empty B2 and the merge A2:B2.
    const RangeCopy copy = CopyRange(a, {0, 0, 1, 1});

    Workbook to("Book2");
    Worksheet& b = to.AddSheet("B");
    b.SetText(1, 5, "old");
    // Pasting at A5 shifts everything 4 rows down, so the merge A2:B2 lands as A6:B6.
    ASSERT_TRUE(PasteAll(b, copy, 0, 4));
    EXPECT_EQ(b.Find(0, 4)->text, "見出し");
    EXPECT_EQ(b.StyleAt(0, 4), bold);
    EXPECT_EQ(b.Find(1, 5)->type, CellType::kEmpty);  // the copy's empty cell replaces
    EXPECT_EQ(b.Merges(), (std::vector<CellRect>{{0, 5, 1, 5}}));
    // Two columns wide, the copy would run past the last column from there.
    EXPECT_FALSE(PasteAll(b, copy, kMaxColumns - 1, 0));

    const struct {
        CellRect target;
        int copiesDown;  // rows of the copy pasted below each other
        int copiesAcross;
    } cases[] = {
        {{4, 0, 4, 0}, 1, 1},  // one cell: the copy's size
        {{4, 0, 7, 5}, 3, 2},  // whole multiples
        {{4, 0, 6, 2}, 1, 1},  // not a multiple: once
    };
    // The copy is 2 by 2, so a 4 by 6 target takes it 2 across and 3 down. A 3 by 3 target is no
    // multiple, and a single cell stands for the copy's own size, so both take it once.
    for (const auto& c : cases) {
        Workbook book("Book3");
        Worksheet& s = book.AddSheet("S");
        ASSERT_TRUE(PasteFormats(s, copy, c.target));
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 3; ++x) {
                const bool inside = y < c.copiesDown && x < c.copiesAcross;
                // Each tile's top-left cell, at column left + 2x and row 2y, is the copy's bold
                // A1. The loops run one tile past the largest grid to catch spills.
                EXPECT_EQ(s.StyleAt(c.target.left + 2 * x, 2 * y) == bold, inside) << x << "," << y;
            }
        }
        EXPECT_EQ(s.Merges().size(), static_cast<std::size_t>(c.copiesDown * c.copiesAcross));
        EXPECT_EQ(s.Find(c.target.left, 0)->type, CellType::kEmpty);  // formats only
    }
}

}  // namespace

namespace {

TEST(EvaluateFormula, TheEnginesFormulasCarryTheirResults) {
    wb::Workbook book("Book1");
    wb::Worksheet& s = book.AddSheet("S");
    s.SetNumber(1, 2, 4);                   // B3
    s.SetNumber(1, 3, 10);                  // B4
    s.SetText(1, 4, "x");                   // B5: text does not count
    s.SetFormula(1, 5, "=SUM(B3:B4)", 14);  // B6
    wb::Worksheet& t = book.AddSheet("売上, 2'月");
    t.SetNumber(0, 0, 1);  // A1
    t.SetNumber(0, 1, 2);  // A2
    // With B3 = 4, B4 = 10 and B6's stored 14, SUM(B3:B9) gives 28 and COUNT gives 3, so a
    // formula's result counts and text does not. AVERAGE over empty cells has no value, while SUM
    // gives 0. The quoted name doubles its apostrophe: its A1:A2 adds 3, and B3 makes it 7.
    const struct {
        const char* formula;
        std::optional<double> result;
    } cases[] = {
        {"=SUM(B3:B9)", 28},
        {"=AVERAGE(B3,B4)", 7},
        {"=MAX($B$3:$B$5)", 10},
        {"=MIN(B3:B6)", 4},
        {"=COUNT(B3:B9)", 3},
        {"=SUM(A1)", 0},
        {"=AVERAGE(A1:A3)", std::nullopt},
        {"=NOW()", std::nullopt},
        {"=SUM(B3:ZZZZ9)", std::nullopt},
        {"SUM(B3)", std::nullopt},
        // Other sheets of the book, quoted or not; commas inside the quotes.
        {"=SUM('売上, 2''月'!A1:A2,B3)", 7},
        {"=MAX(S!B3,'売上, 2''月'!A2)", 4},
        {"=SUM(Missing!A1)", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(wb::EvaluateFormula(s, c.formula), c.result) << c.formula;
}

TEST(WorkbookSet, NamesNewBooksAndKeepsTheActiveOne) {
    wb::WorkbookSet set;
    EXPECT_EQ(set.Add().Name(), "Book1");
    EXPECT_EQ(set.Add().Name(), "Book2");
    // After two adds, the second book is active.
    EXPECT_EQ(set.Active(), 1);
    // Removing a book below the active one keeps the same book active at its new index.
    set.Remove(0);
    EXPECT_EQ(set.ActiveBook()->Name(), "Book2");
    EXPECT_EQ(set.Add().Name(), "Book3");  // a name is never given twice
    set.Remove(1);
    set.Remove(0);
    EXPECT_EQ(set.ActiveBook(), nullptr);
}

}  // namespace
