// A form's blocks: flushes with their formats and pokes, and the subtotal
// and grand-total formulas with their folds into helper cells.
#include <gtest/gtest.h>

#include "outputfixture.h"
#include "testsupport/tempfolder.h"

using outtest::CellMap;
using outtest::Rig;
using CellMapT = std::map<std::string, std::string>;

namespace {

using ssout::CDataArea;

// Only vt and boolVal are set. The tests use the result for italic as well as bold, since both
// take a boolean VARIANT.
VARIANT Bold() {
    VARIANT v;
    v.vt = VT_BOOL;
    v.boolVal = VARIANT_TRUE;
    return v;
}

// A record cell at grid column `col`, one unit wide, bold.
CCellCustom BoldCell(DWORD item, int col, int row = 0) {
    CCellCustom c;
    c.m_cell.m_dwItem = item;
    c.m_cell.m_ptPos = CPoint(col, row);
    c.m_cell.m_sizeSpan = CSize(1, 1);
    c.m_cell.m_style.m_font.Bold = Bold();
    return c;
}

// A style with no bold value counts as not bold.
bool IsBold(const wb::Worksheet& s, int col, int row) {
    return s.StyleAt(col, row).font.bold.value_or(false);
}

// A rig with a form of the book information, attached to a new book.
struct FormRig : Rig {
    CWorkSheet form{"F"};
    ssout::CSheetOutput out;
    CDataArea block;

    // Members are built after Rig, so Context() is ready for out. The constructor opens the book
    // named by book with sheet "S", opens a poke target and begins the form with blockWidth.
    // Because these are EXPECT_TRUE checks, a failed step still lets the test go on.
    explicit FormRig(const CBookInfo& info, int blockWidth = 1, const std::string& book = "")
        : out(Context()) {
        form.SetBookInfo(info);
        EXPECT_TRUE(excel.OpenBook(book, "S"));
        EXPECT_TRUE(out.OpenPokeTarget());
        out.BeginForm(&form, nullptr, FALSE, blockWidth);
        out.CreateRowTexts(2, 1, 1);
    }
};
}  // namespace

TEST(FlushBlock, PositionsPokesAndFormats) {
    // Each case sets NotMergeCell, RepeatX, the header and format flags and whether the block has
    // rows. It also gives the poke ranges and bolding expected.
    struct Case {
        const char* what;
        bool notMerge = false;
        int repeat = 1;
        BOOL header = FALSE, format = FALSE;
        bool empty = false;
        std::vector<std::string> pokes;
        bool boldRows = false;  // every row of the flush takes the block's format
    };
    const std::vector<Case> cases = {
        {"an empty block only moves the position", false, 1, FALSE, TRUE, true, {}, false},
        {"cell by cell: nothing to poke", true, 1, FALSE, FALSE, false, {}, false},
        {"the first block's formats over every row",
         false,
         1,
         FALSE,
         TRUE,
         false,
         {"R3C2:R5C4"},
         true},
        {"repeated across: a header poked twice, a block width and one apart",
         false,
         2,
         TRUE,
         TRUE,
         false,
         {"R3C2:R5C4", "R3C5:R5C7"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBookInfo info;
        info.NotMergeCell = c.notMerge;
        info.RepeatX = c.repeat;
        info.StartColumn = 1;
        // With block width 2 and RepeatX 2, the second repetition is three columns right: R3C2,
        // then R3C5.
        FormRig rig(info, 2);
        std::vector<CCellCustom> cells = {BoldCell(1, 0), BoldCell(2, 1)};
        // Position (1, 2) is 0-based, so the first poke starts at R3C2.
        rig.out.m_ptOutputPos = CPoint(1, 2);
        if (!c.empty) rig.block.AddRows({{"a", "1"}, {"b", "2"}, {"c", "3"}}, 12, false);
        // The block holds three rows of two values. Whatever was poked, the position is expected
        // at (1, 5) afterwards.
        EXPECT_TRUE(rig.out.FlushBlock(1, 5, info, rig.block, cells, 2, 1, c.header, c.format));
        EXPECT_EQ(rig.pokes, c.pokes);
        // With NotMergeCell set, nothing is poked and the block keeps its rows.
        if (c.notMerge) {
            // The pending rows stay where they are.
            EXPECT_FALSE(rig.block.IsEmpty());
            continue;
        }
        EXPECT_EQ(rig.out.m_ptOutputPos.x, 1);
        EXPECT_EQ(rig.out.m_ptOutputPos.y, 5);
        EXPECT_TRUE(rig.block.IsEmpty());
        const wb::Worksheet& s = rig.Sheet();
        // Rows 2 to 4 are the block's three rows. Columns 1 and 2 hold the first repetition and
        // column 4 the second.
        for (int row = 2; row <= 4; ++row) {
            EXPECT_EQ(IsBold(s, 1, row), c.boldRows) << row;
            EXPECT_EQ(IsBold(s, 2, row), c.boldRows) << row;
            // The second repetition has the same formats.
            EXPECT_EQ(IsBold(s, 4, row), c.boldRows && c.repeat == 2) << row;
        }
        // The third record's first value lands in B5, two rows below start row 3.
        if (!c.pokes.empty()) {
            EXPECT_EQ(CellMap(s).at("B5"), "c");
        }
    }
}

TEST(FlushBlock, ANamedBookClearedOfValuesKeepsItsOwnFormats) {
    CBookInfo info;
    info.ClearSheet = TRUE;
    info.ClearFormat = FALSE;
    testsupport::TempFolder dir;
    // The book path is in a temporary folder and has a non-ASCII name.
    info.Bookname = (dir / "既存.xlsx").string();
    Rig first;
    // The book as it was: an italic cell where the values go.
    ASSERT_TRUE(first.excel.OpenSheet("S"));
    CSheetCell italic;
    italic.m_style.m_font.Italic = Bold();
    ASSERT_TRUE(first.excel.ApplyCellStyle(italic, 0, 0));
    ASSERT_TRUE(first.Sheet().StyleAt(0, 0).font.italic.value_or(false));
    // Saved, the book is one the link holds under its path.
    ASSERT_TRUE(first.excel.SaveAs(info.Bookname));
    first.excel.Disconnect();

    CWorkSheet form("F");
    form.SetBookInfo(info);
    auto ctx = first.Context();
    ssout::CSheetOutput out(ctx);
    ASSERT_TRUE(first.excel.OpenBook(info.Bookname, "S"));
    EXPECT_TRUE(first.excel.m_bBookFromPath);
    ASSERT_TRUE(out.OpenPokeTarget());
    out.BeginForm(&form, nullptr, FALSE, 0);
    std::vector<CCellCustom> cells = {BoldCell(1, 0)};
    ssout::CDataArea block;
    block.AddRows({{"x"}, {"y"}}, 6, false);
    out.m_ptOutputPos = CPoint(0, 0);
    // The flush is asked to format. With ClearSheet on and ClearFormat off in a book from a path,
    // the values land, the italic stays and no bold is added.
    ASSERT_TRUE(out.FlushBlock(0, 2, info, block, cells, 0, 1, FALSE, TRUE));
    const wb::Worksheet& s = first.Sheet();
    EXPECT_EQ(CellMap(s), (CellMapT{{"A1", "x"}, {"A2", "y"}}));
    EXPECT_TRUE(s.StyleAt(0, 0).font.italic.value_or(false));
    EXPECT_FALSE(IsBold(s, 0, 0));
    EXPECT_FALSE(IsBold(s, 0, 1));
}

TEST(FlushBlock, ARefusedPokeEmptiesTheBlockAndFails) {
    CBookInfo info;
    FormRig rig(info);
    // refusePokes is set before the target is opened a second time. The flush must then fail,
    // still empty the block and leave the sheet without values.
    rig.refusePokes = true;
    ASSERT_TRUE(rig.out.OpenPokeTarget());
    std::vector<CCellCustom> cells = {BoldCell(1, 0)};
    rig.block.AddRows({{"x"}}, 3, false);
    EXPECT_FALSE(rig.out.FlushBlock(0, 1, info, rig.block, cells, 0, 1, FALSE, TRUE));
    EXPECT_TRUE(rig.block.IsEmpty());
    EXPECT_TRUE(CellMap(rig.Sheet()).empty());
}

TEST(RowTexts, LinesOfTheBlockAndTheirLimits) {
    CBookInfo info;
    FormRig rig(info);
    rig.out.CreateRowTexts(3, 2, 1);
    rig.out.SetRowText(0, 0, "a");
    rig.out.SetRowText(2, 1, "日本");
    rig.out.SetHeaderRowText(1, 0, "h");
    EXPECT_THROW(rig.out.SetRowText(3, 0, "x"), std::out_of_range);
    EXPECT_THROW(rig.out.SetHeaderRowText(0, 1, "x"), std::out_of_range);
    // A 13-byte block holds both lines exactly, so the header line after them is refused and the
    // row count stays 2.
    CDataArea block(13);
    // "a\t\t\r\n" and "\t\t日本\r\n": 5 and 8 bytes.
    ASSERT_TRUE(rig.out.AppendRowTexts(block, 0));
    EXPECT_EQ(block.GetLength(), 13);
    EXPECT_FALSE(rig.out.AppendHeaderRowTexts(block, 0));
    EXPECT_EQ(block.Rows().size(), 2u);
    // ClearRowTexts(1) blanks the first line and the header line, while the second line keeps 日本.
    rig.out.ClearRowTexts(1);
    EXPECT_EQ(rig.out.RowTexts(),
              (std::vector<std::vector<std::string>>{{"", "", ""}, {"", "", "日本"}}));
    EXPECT_EQ(rig.out.HeaderRowTexts(), (std::vector<std::vector<std::string>>{{"", "", ""}}));
}

namespace {

// A summed record cell of the type at grid column `col` and row `row`, its
// sum cell at (col, 0) of the sum area.
CCellCustom SumCell(int type, int col, int row = 0, BOOL grand = TRUE) {
    CCellCustom c;
    c.m_cell.m_dwItem = 1;
    c.m_cell.m_ptPos = CPoint(col, row);
    // m_bSum marks the record cell as summed. The sum part carries the type, its own position and
    // whether it feeds a grand total.
    c.m_cell.m_bSum = TRUE;
    c.m_sum.m_dwItem = 1;
    c.m_sum.m_nSumType = type;
    c.m_sum.m_ptPos = CPoint(col, 0);
    c.m_sum.m_bGrandTotal = grand;
    return c;
}

// Turns an A1-style name into a column and row, and returns the stored cell there or null.
const wb::Cell* At(const wb::Worksheet& s, const char* name) {
    wb::CellRect rc;
    wb::ParseRange(name, rc);
    return s.Find(rc.left, rc.top);
}

}  // namespace

TEST(Subtotals, AOneRowFormSumsTheRangeOfItsDataCells) {
    CBookInfo info;
    FormRig rig(info);
    CCellCustom cell = SumCell(SUM_SUM, 1);
    // Rows 2 to 8 of column B hold their own row numbers, and each is taken as a data cell, one
    // record a row.
    for (int row = 2; row <= 8; ++row) {
        rig.excel.SetCellValue(1, row, std::to_string(row).c_str());
        rig.out.TakeDataCell(cell, 1, row, 0, 1, 0, row);
    }
    // The cells are contiguous, so the subtotal in B10 is the single range B3:B9, cached as 35.
    // Its list is then emptied, and B10 is kept for a grand total.
    ASSERT_TRUE(rig.out.WriteSubtotal(cell, 0, 9, 0, info));
    const wb::Cell* sum = At(rig.Sheet(), "B10");
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->type, wb::CellType::kFormula);
    EXPECT_EQ(sum->text, "=SUM(B3:B9)");
    EXPECT_EQ(sum->number, 2 + 3 + 4 + 5 + 6 + 7 + 8);
    EXPECT_EQ(cell.m_nRefs, 0);
    EXPECT_TRUE(cell.m_strRefs.empty());
    EXPECT_EQ(cell.m_strGrandRefs, "B10");
    EXPECT_FALSE(rig.out.m_bHelperColumns);

    // No data cell since: the sum cell's format, no formula.
    cell.m_sum.m_style.m_font.Bold = Bold();
    ASSERT_TRUE(rig.out.WriteSubtotal(cell, 0, 12, 0, info));
    EXPECT_TRUE(IsBold(rig.Sheet(), 1, 12));
    EXPECT_EQ(At(rig.Sheet(), "B13")->type, wb::CellType::kEmpty);
}

TEST(Subtotals, PastThirtyNamesTheListFoldsIntoHiddenHelperCellsRightOfTheOutput) {
    struct Case {
        int startColumn, repeat;
    };
    for (const Case& c : {Case{0, 1}, Case{3, 2}}) {
        SCOPED_TRACE("start column " + std::to_string(c.startColumn) + ", repeated " +
                     std::to_string(c.repeat));
        CBookInfo info;
        info.StartColumn = c.startColumn;
        info.RepeatX = c.repeat;
        // Blocks 3 columns wide and two rows high; the summed cell is the
        // second record cell, in the block's second row.
        FormRig rig(info, 3);
        // Each repetition takes the block width plus one, which is 4 columns. The hidden column is
        // the next one: 5 for start 0 once, 12 for start 3 twice.
        const int helper = c.startColumn + c.repeat * 4;
        CCellCustom cell = SumCell(SUM_SUM, 1, 1);
        const int x = c.startColumn + 1;
        // Thirty-one cells sit at 0-based rows 1, 3, …, 61 (B2 to B62 when the start is 0). Each
        // is the second row of a block whose top is 2k.
        for (int k = 0; k < 31; ++k) {
            rig.excel.SetCellValue(x, 2 * k + 1, "1");
            rig.out.TakeDataCell(cell, x, 2 * k + 1, 1, 3, 1, 2 * k);
        }
        EXPECT_TRUE(rig.out.m_bHelperColumns);
        const std::string col = wb::CellName(x, 0).substr(0, 1);
        const std::string helperName = wb::CellName(helper + 1, 60);
        // The 31st name's block top row holds the fold of the first thirty.
        const wb::Cell* fold = rig.Sheet().Find(helper + 1, 60);
        ASSERT_NE(fold, nullptr);
        std::string thirty;
        for (int k = 0; k < 30; ++k) thirty += (k ? "," : "") + col + std::to_string(2 * k + 2);
        EXPECT_EQ(fold->text, "=SUM(" + thirty + ")");
        EXPECT_EQ(fold->number, 30);
        EXPECT_EQ(cell.m_strRefs, helperName + "," + col + "62");
        // The subtotal sums the fold and the last name: 30 + 1 = 31.
        ASSERT_TRUE(rig.out.WriteSubtotal(cell, c.startColumn, 62, 1, info));
        const wb::Cell* sum = rig.Sheet().Find(x, 62);
        EXPECT_EQ(sum->text, "=SUM(" + helperName + "," + col + "62)");
        EXPECT_EQ(sum->number, 31);
        rig.out.HideHelperColumns();
        // Of all columns up to helper + 3, only helper + 1 is hidden.
        for (int column = 0; column < helper + 4; ++column) {
            EXPECT_EQ(rig.Sheet().ColumnHidden(column), column == helper + 1) << column;
        }
    }
}

TEST(Subtotals, GrandTotalsOfCountsAddThemUpAndFoldPastThirty) {
    CBookInfo info;
    FormRig rig(info, 1);
    CSheetCell record;
    record.m_dwItem = 1;
    record.m_rect = CRect(0, 0, 10, 1);
    rig.form.AddCell(record, FALSE);
    CCellCustom count = SumCell(SUM_COUNT, 0);
    std::vector<std::string> subtotals;
    int row = 0;
    // There are 31 groups of two 7s, each followed by a COUNT subtotal, so each group takes three
    // rows. The first group fills rows 0 and 1, and its subtotal on row 2 is =COUNT(A1:A2), giving
    // 2.
    for (int group = 0; group < 31; ++group) {
        for (int k = 0; k < 2; ++k, ++row) {
            rig.excel.SetCellValue(0, row, "7");
            rig.out.TakeDataCell(count, 0, row, 0, 1, 0, row);
        }
        ASSERT_TRUE(rig.out.WriteSubtotal(count, 0, row, 0, info));
        subtotals.push_back("A" + std::to_string(row + 1));
        EXPECT_EQ(rig.Sheet().Find(0, row)->text,
                  "=COUNT(A" + std::to_string(row - 1) + ":A" + std::to_string(row) + ")");
        EXPECT_EQ(rig.Sheet().Find(0, row)->number, 2);
        ++row;
    }
    // The 31st subtotal folded the first thirty into a helper cell on its
    // own row, right of the data cells' helpers.
    const int helper = 2 + 1;
    const wb::Cell* fold = rig.Sheet().Find(helper, row - 1);
    ASSERT_NE(fold, nullptr);
    std::string thirty;
    for (int k = 0; k < 30; ++k) thirty += (k ? "," : "") + subtotals[static_cast<std::size_t>(k)];
    EXPECT_EQ(fold->text, "=SUM(" + thirty + ")");
    std::vector<CCellCustom> cells = {count};
    // The grand total on row 93 sums the fold and the last subtotal: 30 × 2 + 2 = 62.
    ASSERT_TRUE(rig.out.WriteGrandTotals(cells, 0, row, 1, 1, info));
    const wb::Cell* total = rig.Sheet().Find(0, row);
    EXPECT_EQ(total->text, "=SUM(" + wb::CellName(helper, row - 1) + "," + subtotals.back() + ")");
    EXPECT_EQ(total->number, 62);

    // A sum without a grand total writes none.
    std::vector<CCellCustom> none = {SumCell(SUM_SUM, 0, 0, FALSE)};
    EXPECT_FALSE(rig.out.WriteGrandTotals(none, 0, row + 2, 1, 1, info));
}
