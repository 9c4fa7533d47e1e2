/*
 * Checks the cell area's record colours, its default colours, number grouping, cell geometry under
 * frozen, scrolled-out and hidden cells, a cell line's measured width and the corner box's hit
 * test. Each layout test builds a Grid of columns and rows, changes sizes, the frozen count and
 * the first shown column and row, then calls Recalc before it reads any rectangle. The expected
 * numbers follow from a 64-wide row header, a 24-high column header, columns 80 wide and rows 20
 * high.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "gridfixture.h"
#include "ui/system.h"

namespace {

using sheettest::Grid;

TEST(CellArea, RecordColoursByKind) {
    Grid g(1, 1);
    // With the ignore colour at zero, a RECORD_IGNORE kind is expected to take the warning colour
    // below.
    ASSERT_EQ(sheet::GetIgnoreColor(), 0);
    g.area.SetNormalRecordColor(RGB(1, 1, 1));
    g.area.SetInsertRecordColor(RGB(2, 2, 2));
    g.area.SetUpdateRecordColor(RGB(3, 3, 3));
    g.area.SetDeleteRecordColor(RGB(4, 4, 4));
    g.area.SetWarningRecordColor(RGB(5, 5, 5));
    // Kinds outside the five named ones still map: 32769 takes the delete colour and 3 falls back
    // to the normal colour.
    struct Case {
        LONG kind;
        COLORREF color;
    } cases[] = {
        {RECORD_NORMAL, RGB(1, 1, 1)},
        {RECORD_INSERT, RGB(2, 2, 2)},
        {RECORD_UPDATE, RGB(3, 3, 3)},
        {RECORD_DELETE, RGB(4, 4, 4)},
        {32769, RGB(4, 4, 4)},  // a deleted insert record
        {RECORD_WARNING, RGB(5, 5, 5)},
        {RECORD_IGNORE, RGB(5, 5, 5)},
        {3, RGB(1, 1, 1)},
    };
    for (const Case& c : cases) EXPECT_EQ(g.area.GetRecordColor(c.kind), c.color) << c.kind;
}

// Every default follows a system colour except the warning colour, which is pure red.
TEST(CellArea, DefaultColours) {
    Grid g(1, 1);
    EXPECT_EQ(g.area.GetWarningRecordColor(), RGB(255, 0, 0));
    EXPECT_EQ(g.area.GetNormalRecordColor(), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(g.area.GetGridColor(), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(g.area.GetTextColor(), GetSysColor(COLOR_WINDOWTEXT));
}

// Only the integer digits of a plain signed decimal are grouped. Exponents, letters and a leading
// space return the text unchanged, as do an empty string and a lone sign. The 20-digit case shows
// that grouping works on the text, past any integer range.
TEST(CellArea, FormatGrouped) {
    struct Case {
        const char* value;
        const char* shown;
    } cases[] = {
        {"1234567", "1,234,567"},
        {"-1000", "-1,000"},
        {"0", "0"},
        {"-2147483648", "-2,147,483,648"},
        {"1234.56", "1,234.56"},
        {"", ""},
        {"1.5E3", "1.5E3"},
        {"12345678901234567890", "12,345,678,901,234,567,890"},
        {"+123456", "+123,456"},
        {"999", "999"},
        {"-", "-"},
        {"12a", "12a"},
        {" 1234", " 1234"},
        {"1234.", "1,234."},
    };
    for (const Case& c : cases) EXPECT_EQ(CSsCellArea::FormatGrouped(c.value), c.shown) << c.value;
}

TEST(CellArea, CellRectsWithFrozenScrolledOutAndHiddenCells) {
    Grid g(8, 30);
    g.colSizes.SetSize(1, 50);
    // A zero width hides column 4.
    g.colSizes.SetSize(4, 0);
    g.SetFrozen(2);  // 0 (64..144) and 1 (144..194) frozen
    // Column 2 and rows 0 to 4 are scrolled out; columns 3 and 5 then sit at 194..274 and
    // 274..354, with hidden column 4 as a zero-wide span at 274.
    g.colScroll.SetFirst(3);
    g.rowScroll.SetFirst(5);
    g.Recalc();
    struct Case {
        const char* what;
        CSsPos cell;
        CRect rect;
    } cases[] = {
        {"frozen", {1, 5}, {144, 24, 194, 44}},
        {"scrolled out: a span at the frozen cells' end", {2, 6}, {194, 44, 194, 64}},
        {"first shown", {3, 5}, {194, 24, 274, 44}},
        {"hidden", {4, 5}, {274, 24, 274, 44}},
        {"after the hidden one", {5, 5}, {274, 24, 354, 44}},
        {"row scrolled out", {3, 2}, {194, 24, 274, 24}},
    };
    for (const Case& c : cases) EXPECT_EQ(g.area.GetCellRect(c.cell), c.rect) << c.what;
    // Rows 5 to 11 are in view, so the bottom is 24 + 7 * 20 = 164. Column 2 is scrolled out and
    // row 12 lies past the bottom, so both are invisible.
    EXPECT_EQ(g.area.GetTopLeftCell(), CSsPos(0, 5));
    EXPECT_EQ(g.area.GetBottomRightCell(), CSsPos(5, 11));
    EXPECT_EQ(g.area.GetCellsRect(), CRect(64, 24, 354, 164));
    EXPECT_TRUE(g.area.IsCellVisible({1, 11}));
    EXPECT_FALSE(g.area.IsCellVisible({2, 11}));
    EXPECT_FALSE(g.area.IsCellVisible({3, 12}));

    // A left edge belongs to its own column. 194 gives column 3 because column 2 is scrolled out,
    // 274 skips hidden column 4, and x values in the row header or past 354 give -1.
    struct At {
        int x, column;
    } at[] = {{63, -1}, {64, 0},  {143, 0}, {144, 1}, {193, 1},
              {194, 3}, {273, 3}, {274, 5}, {353, 5}, {354, -1}};
    for (const At& a : at) EXPECT_EQ(g.area.ColumnAt(a.x), a.column) << a.x;
    EXPECT_EQ(g.area.RowAt(24), 5);
    // x 200 falls in column 3 (194..274) and y 50 in row 6 (44..64).
    EXPECT_EQ(g.area.CellAt(CPoint(200, 50)), CSsPos(3, 6));
}

TEST(CellArea, ClampedCells) {
    Grid g(10, 30);
    g.colScroll.SetFirst(2);
    g.rowScroll.SetFirst(3);
    g.Recalc();
    // A point over the headers clamps to the index just before the first shown one in each axis,
    // giving (1, 2). A point far past the cells clamps to the last column and row in view.
    EXPECT_EQ(g.area.CellAtClamped(CPoint(10, 10)), CSsPos(1, 2));
    EXPECT_EQ(g.area.CellAtClamped(CPoint(100, 30)), CSsPos(2, 3));
    EXPECT_EQ(g.area.CellAtClamped(CPoint(2000, 2000)), CSsPos(4, 9));
    g.SetFrozen(1);
    // With column 0 frozen, a point left of the cells clamps to column 0 instead.
    EXPECT_EQ(g.area.CellAtClamped(CPoint(10, 10)).GetCol(), 0);
}

TEST(CellArea, RangeRects) {
    Grid g(10, 30);
    g.rowScroll.SetFirst(5);
    g.Recalc();
    CRect r;
    EXPECT_FALSE(g.area.GetRangeRect({0, 0}, {2, 3}, r));  // wholly above
    EXPECT_FALSE(g.area.GetRangeRect({4, 5}, {6, 6}, r));  // wholly right
    // The range is clipped to what is in view: columns 1 and 2 (144..304) and rows 5 and 6
    // (24..64).
    ASSERT_TRUE(g.area.GetRangeRect({1, 0}, {9, 6}, r));
    EXPECT_EQ(r, CRect(144, 24, 304, 64));
}

TEST(CellArea, NoRowsMeansNoCells) {
    Grid g(3, 0);
    EXPECT_TRUE(g.area.GetCellRect({0, 0}).IsRectEmpty());
    EXPECT_TRUE(g.area.GetCellsRect().IsRectEmpty());
    CRect r;
    CSsSel s;
    // A default selection has no visible rectangle when the grid has no rows.
    EXPECT_FALSE(s.GetVisibleRect(r, &g.area));
}

TEST(CellArea, WithoutARowHeaderColumnZeroKeepsItsWidth) {
    Grid g(3, 3);
    // With no row header, the cells start at x 0, and x 0 is column 0 rather than -1.
    g.SetGuides(0, 24);
    EXPECT_EQ(g.area.GetCellRect({0, 0}), CRect(0, 24, 80, 44));
    EXPECT_EQ(g.area.ColumnAt(0), 0);
}

TEST(CellLineData, WidthOfItsBytesOnly) {
    auto dc = sheettest::MeasuringDC();
    const std::string text = "abc漢字";
    EXPECT_EQ(CCellLineData(1, 2).GetWidth(*dc, text), 16);
    EXPECT_EQ(CCellLineData(3, 3).GetWidth(*dc, text), 16);  // one kanji: two CP932 bytes
    // A zero length, a start past the seven CP932 bytes and a negative start all measure 0.
    EXPECT_EQ(CCellLineData(0, 0).GetWidth(*dc, text), 0);
    EXPECT_EQ(CCellLineData(8, 5).GetWidth(*dc, text), 0);  // past the text
    EXPECT_EQ(CCellLineData(-1, 2).GetWidth(*dc, text), 0);
}

TEST(CornerBox, HitTest) {
    CSsCornerBox box;
    // The default box spans 0..63 by 0..23, and its right edge at 64 is outside it. A zero-wide
    // rectangle hits nothing.
    EXPECT_TRUE(box.HitTest(CPoint(0, 0)));
    EXPECT_TRUE(box.HitTest(CPoint(63, 23)));
    EXPECT_FALSE(box.HitTest(CPoint(64, 10)));
    box.SetRect(CRect(0, 0, 0, 24));  // no row header
    EXPECT_FALSE(box.HitTest(CPoint(0, 10)));
}

}  // namespace
