// The spreadsheet helper's layout on our own worksheet, from forms written
// as plain values: values, formulas, merges, widths and styles by case, and
// the same sheets as headless Calc reads them; the translation of the
// form's style constants; the borders each loop draws.
#include <gtest/gtest.h>

#include <functional>

#include "owchelper.h"
#include "testsupport/tempfolder.h"
#include "workbook/html.h"
#include "workbook/xlsx.h"
#include "workbooktest/calc.h"

namespace {

using namespace web::runtime;

// Builds a form item from its rectangle in form units and its item ID. Right and bottom are the
// far edges, so At(0, 0, 10, 1) and At(10, 0, 20, 1) touch without overlapping.
SheetItem At(LONG left, LONG top, LONG right, LONG bottom, ULONG item) {
    SheetItem i;
    i.left = left;
    i.top = top;
    i.right = right;
    i.bottom = bottom;
    i.item = item;
    return i;
}

// A sum item is one unit tall and sits on row `top`. `parent` names the item whose change closes a
// group, and kNoParent means no grouping. `grand` asks for a grand-total line. Every sum in these
// tests uses sumType 10.
SheetItem SumOf(LONG left, LONG top, LONG right, ULONG item, ULONG parent = kNoParent,
                bool grand = false) {
    SheetItem s = At(left, top, right, top + 1, item);
    s.parent = parent;
    s.sumType = 10;
    s.grandTotal = grand;
    return s;
}

// Two columns side by side on one row: 品名 (ID 1) and 数量 (ID 2).
SheetForm TwoColumns() {
    SheetForm f;
    f.cells = {At(0, 0, 10, 1, 1), At(10, 0, 20, 1, 2)};
    f.columns = {{1, "品名"}, {2, "数量"}};
    f.subTotalLabel = "小計";
    f.grandTotalLabel = "合計";
    return f;
}

using Rows = std::vector<std::vector<std::string>>;

// Makes n rows of {name, number}, "r1".."rn" unless `name` is given. Numbered(3) is
// {r1,1},{r2,2},{r3,3}, and Numbered(10) sums to 55.
Rows Numbered(int n, const std::function<std::string(int)>& name = {}) {
    Rows rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({name ? name(i) : "r" + std::to_string(i), std::to_string(i)});
    return rows;
}

// What a cell holds: a formula's text, else the text it shows.
std::string Held(const wb::Worksheet& sheet, const std::string& address) {
    wb::CellRect rc;
    // Addresses are A1 style and map to zero-based column and row, so "C13" is Find(2, 12).
    if (!wb::ParseRange(address, rc)) return "(bad address)";
    const wb::Cell* cell = sheet.Find(rc.left, rc.top);
    // An absent cell reads as "", so an expected "" covers both an unwritten cell and an empty
    // one.
    if (!cell) return "";
    return cell->type == wb::CellType::kFormula ? cell->text : wb::CellDisplayText(*cell);
}

// Keeps a workbook and its one sheet together for the checks that follow.
struct Laid {
    wb::Workbook book{"Book1"};
    // `sheet` refers into this object's own `book`, and members are built in declaration order, so
    // `book` exists first. A copy would still point at the other object's book, which is why
    // LayOut hands it out behind a unique_ptr.
    wb::Worksheet& sheet = book.AddSheet("Sheet1");
    bool ok = false;
};

std::unique_ptr<Laid> LayOut(const SheetForm& form, const Rows& rows) {
    auto laid = std::make_unique<Laid>();
    // The callback copies row i into the helper's vector. It captures `rows` by reference, which
    // holds only for the length of this call. `ok` keeps the helper's result for the tests to
    // check.
    laid->ok = LayOutSheetForm(
        form, static_cast<LONG>(rows.size()),
        [&](LONG i, std::vector<std::string>& values) { values = rows[i]; }, laid->sheet);
    return laid;
}

// The edge cases of the layout: a form, its rows, what chosen cells hold
// and further checks.
struct LayoutCase {
    // Shown by SCOPED_TRACE so a failure names its case.
    const char* name;
    std::function<SheetForm()> form;
    Rows rows;
    // Pairs of address and expected content, as read by Held.
    std::vector<std::pair<const char*, const char*>> cells;
    // Extra checks on the finished sheet; may be empty.
    std::function<void(const wb::Worksheet&)> more;
};

std::vector<LayoutCase> LayoutCases() {
    return {
        {"record on one row sums with a range",
         [] {
             SheetForm f = TwoColumns();
             // startColumn 1 and startRow 2 put the first record at B3. Ten records fill rows 3 to
             // 12, and the sum line lands on row 13 with its label in the first column, B. The
             // result is 1+…+10 = 55.
             f.sums = {SumOf(10, 0, 20, 2)};
             f.startColumn = 1;
             f.startRow = 2;
             return f;
         },
         Numbered(10),
         {{"B3", "r1"}, {"C3", "1"}, {"C12", "10"}, {"C13", "=SUM(C3:C12)"}, {"B13", "小計"}},
         [](const wb::Worksheet& s) {
             const wb::Cell* sum = s.Find(2, 12);
             ASSERT_TRUE(sum);
             EXPECT_EQ(sum->number, 55);
         }},
        {"record over two rows lists every cell",
         [] {
             SheetForm f;
             // Quantity sits on the record's second row, so with startRow 1 the records cover rows
             // 2–3, 4–5 and 6–7. The quantities are at C3, C5 and C7. Those addresses are not
             // contiguous, so the sum lists them one by one.
             f.cells = {At(0, 0, 10, 1, 1), At(10, 1, 20, 2, 2)};
             f.columns = {{1, "品名"}, {2, "数量"}};
             f.recordY = 2;
             f.sums = {SumOf(10, 0, 20, 2)};
             f.startColumn = 1;
             f.startRow = 1;
             return f;
         },
         Numbered(3),
         {{"C3", "1"}, {"C5", "2"}, {"C7", "3"}, {"C8", "=SUM(C3,C5,C7)"}},
         {}},
        {"ten rows a page over 25 rows",
         [] {
             SheetForm f = TwoColumns();
             f.sums = {SumOf(10, 0, 20, 2)};
             // After every 10 records a sum line follows. Records take rows 1–10, 12–21 and 23–27
             // (the last five), with sums on rows 11, 22 and 28. A29 stays empty because no grand
             // total is asked for.
             f.rowsOfPage = 10;
             return f;
         },
         Numbered(25),
         {{"B10", "10"},
          {"B11", "=SUM(B1:B10)"},
          {"B12", "11"},
          {"B22", "=SUM(B12:B21)"},
          {"B27", "25"},
          {"B28", "=SUM(B23:B27)"},
          {"A29", ""}},
         {}},
        {"subtotals on a group change and at the end",
         [] {
             SheetForm f = TwoColumns();
             // Parent 1 groups by the 品名 item. The rows A, A, B give A's subtotal on row 3 (1+2 =
             // 3) and B's on row 5, which sums the single row 4.
             f.sums = {SumOf(10, 0, 20, 2, 1)};
             return f;
         },
         {{"A", "1"}, {"A", "2"}, {"B", "4"}},
         {{"A2", "A"}, {"A3", "小計"}, {"B3", "=SUM(B1:B2)"}, {"A4", "B"}, {"B5", "=SUM(B4:B4)"}},
         [](const wb::Worksheet& s) { EXPECT_EQ(s.Find(1, 2)->number, 3); }},
        {"the 31st address moves the first 30 into an interim cell",
         [] {
             SheetForm f;
             f.cells = {At(0, 0, 10, 1, 1), At(10, 1, 20, 2, 2)};
             f.columns = {{1, "品名"}, {2, "数量"}};
             f.recordY = 2;
             // Each record is two rows, so record i's quantity is at row 2i: B2, B4, …, B62, which
             // is 31 addresses. The first 30 are summed into D62, beside the last record, and the
             // sum line adds D62 and B62. The result is 31·32/2 = 496.
             f.sums = {SumOf(10, 0, 20, 2)};
             return f;
         },
         Numbered(31),
         {{"B62", "31"}, {"B63", "=SUM(D62,B62)"}},
         [](const wb::Worksheet& s) {
             std::string thirty = "=SUM(";
             for (int i = 0; i < 30; ++i) thirty += (i ? ",B" : "B") + std::to_string(2 + 2 * i);
             EXPECT_EQ(Held(s, "D62"), thirty + ")");
             EXPECT_EQ(s.Find(1, 62)->number, 31 * 32 / 2);
         }},
        {"RepeatX 3 places three records side by side, block width + 1 apart",
         [] {
             SheetForm f = TwoColumns();
             // Records fill A, C and E on row 1, then wrap: the fourth goes to A2. Each record is
             // two columns wide, so G1 stays empty.
             f.repeatX = 3;
             return f;
         },
         Numbered(4),
         {{"A1", "r1"}, {"C1", "r2"}, {"D1", "2"}, {"E1", "r3"}, {"A2", "r4"}, {"G1", ""}},
         [](const wb::Worksheet& s) {
             // Widths in each block: 10 form units are 85 pixels.
             for (int col = 0; col < 6; ++col) {
                 ASSERT_TRUE(s.ColumnWidth(col)) << col;
                 // The width in characters is converted to pixels as width·7+5. Every column of
                 // every block must come to 85 pixels.
                 EXPECT_NEAR(*s.ColumnWidth(col) * 7 + 5, 85, 1e-9) << col;
             }
             EXPECT_FALSE(s.ColumnWidth(6));
         }},
        {"RepeatX below 1 counts as 1",
         [] {
             SheetForm f = TwoColumns();
             // With repeatX 0, one record goes on each row.
             f.repeatX = 0;
             return f;
         },
         Numbered(2),
         {{"A1", "r1"}, {"A2", "r2"}},
         {}},
        {"Suppress leaves repeated values empty",
         [] {
             SheetForm f = TwoColumns();
             // A value equal to the one above is left empty only in the suppressed item. That is
             // why B4 still holds 4.
             f.cells[0].suppress = true;
             return f;
         },
         {{"A", "1"}, {"A", "2"}, {"B", "3"}, {"B", "4"}},
         {{"A1", "A"}, {"A2", ""}, {"A3", "B"}, {"A4", ""}, {"B4", "4"}},
         {}},
        {"\"@\" keeps 007 a text, G/標準 sets no format",
         [] {
             SheetForm f = TwoColumns();
             // "@" writes 007 as the formula ="007", so the leading zeros survive. "G/標準" leaves
             // the cell with no number format at all.
             f.cells[0].style.numberFormat = "G/標準";
             f.cells[1].style.numberFormat = "@";
             return f;
         },
         {{"12", "007"}, {"1", "a\"b"}},
         {{"A1", "12"}, {"B1", "=\"007\""}, {"B2", "=\"a\"\"b\""}},
         [](const wb::Worksheet& s) {
             EXPECT_EQ(wb::CellDisplayText(*s.Find(1, 0)), "007");
             // A quote inside the text is doubled: the formula stays one text.
             EXPECT_EQ(wb::CellDisplayText(*s.Find(1, 1)), "a\"b");
             EXPECT_FALSE(s.StyleAt(0, 0).numberFormat);
             EXPECT_EQ(s.StyleAt(1, 0).numberFormat, "@");
         }},
        {"start column 26 is AA",
         [] {
             SheetForm f = TwoColumns();
             // Column 26, zero-based, is the first one past Z.
             f.startColumn = 26;
             return f;
         },
         Numbered(1),
         {{"AA1", "r1"}, {"AB1", "1"}},
         {}},
        {"DispColumn on without header cells shows the headings",
         [] {
             SheetForm f = TwoColumns();
             // With no header cells, the column names fill row 1 and records start on row 2.
             f.dispColumn = true;
             return f;
         },
         Numbered(2),
         {{"A1", "品名"}, {"B1", "数量"}, {"A2", "r1"}, {"A3", "r2"}},
         {}},
        {"DispColumn on with header cells: labels and the first row's values",
         [] {
             SheetForm f = TwoColumns();
             f.dispColumn = true;
             // The label spans form units 0–20, columns A–B. Item 2's header cell at 20–30 (column
             // C) shows the first row's value. headerY 2 makes the header two rows tall, so
             // records begin on row 3.
             SheetItem label = At(0, 0, 20, 1, kLabelItem);
             label.label = "売上一覧";
             f.headerCells = {label, At(20, 0, 30, 1, 2)};
             f.headerY = 2;
             return f;
         },
         Numbered(1),
         {{"A1", "売上一覧"}, {"C1", "1"}, {"A3", "r1"}},
         {}},
        {"DispColumn off writes no header",
         [] { return TwoColumns(); },
         Numbered(1),
         {{"A1", "r1"}},
         {}},
        {"a form without sums writes no sum lines and no labels",
         [] { return TwoColumns(); },
         Numbered(3),
         {{"A3", "r3"}},
         [](const wb::Worksheet& s) { EXPECT_EQ(s.RowCount(), 3); }},
        {"grand totals list the sum lines; a wide cell is merged in each record",
         [] {
             SheetForm f;
             // Item 1 is 20 units wide and is merged over A–B. The label on the record's second
             // row covers 10–30 and is merged over B–C.
             f.cells = {At(0, 0, 20, 1, 1), At(20, 0, 30, 1, 2), At(10, 1, 30, 2, kLabelItem)};
             f.cells[2].label = "=1+1";
             f.columns = {{1, "品名"}, {2, "数量"}};
             f.recordY = 2;
             f.sums = {SumOf(20, 0, 30, 2, kNoParent, true)};
             // One record per page gives a sum line after each record, on rows 3 and 6. The grand
             // total on row 7 lists those two lines: 1+2 = 3.
             f.rowsOfPage = 1;
             f.grandTotalLabel = "合計";
             return f;
         },
         Numbered(2),
         {{"C1", "1"},
          {"B2", "=1+1"},
          {"C3", "=SUM(C1)"},
          {"C6", "=SUM(C4)"},
          {"C7", "=SUM(C3,C6)"},
          {"A7", "合計"}},
         [](const wb::Worksheet& s) {
             const std::vector<wb::CellRect> expected = {
                 {0, 0, 1, 0}, {1, 1, 2, 1}, {0, 3, 1, 3}, {1, 4, 2, 4}};
             EXPECT_EQ(s.Merges(), expected);
             EXPECT_EQ(s.Find(2, 6)->number, 3);
         }},
        {"no rows: no grand totals",
         [] {
             SheetForm f = TwoColumns();
             // With no rows, even a grand-total sum writes nothing.
             f.sums = {SumOf(10, 0, 20, 2, kNoParent, true)};
             return f;
         },
         {},
         {},
         [](const wb::Worksheet& s) { EXPECT_EQ(s.RowCount(), 0); }},
    };
}

TEST(SheetLayout, FormsAndRowsBecomeCellsFormulasAndMerges) {
    for (const LayoutCase& c : LayoutCases()) {
        SCOPED_TRACE(c.name);
        auto laid = LayOut(c.form(), c.rows);
        // A failed layout would make every cell check below meaningless, so the case stops here.
        ASSERT_TRUE(laid->ok);
        for (const auto& [address, held] : c.cells)
            EXPECT_EQ(Held(laid->sheet, address), held) << address;
        if (c.more) c.more(laid->sheet);
    }
}

// A sheet as CSV rows without their trailing empty fields, trailing empty
// rows left out: Calc's used area ends at the last value.
std::string Trimmed(const std::string& csv) {
    // `pending` holds blank lines until a line with a value follows. Blank rows inside the data
    // are kept, and those at the end are dropped. For example, "a,,\n,\n\n" becomes "a\n".
    std::string out, line;
    std::string pending;
    for (char ch : csv) {
        if (ch != '\n') {
            line += ch;
            continue;
        }
        while (!line.empty() && line.back() == ',') line.pop_back();
        pending += line + "\n";
        if (!line.empty()) {
            out += pending;
            pending.clear();
        }
        line.clear();
    }
    return out;
}

// What the sheet holds, as its cells show it.
std::string ShownCsv(const wb::Worksheet& sheet) {
    std::string csv;
    for (int r = 0; r < sheet.RowCount(); ++r) {
        const std::vector<wb::Cell>& row = sheet.Row(r);
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::string text = wb::CellDisplayText(row[c]);
            if (c) csv += ',';
            // A field with a comma, quote, CR or LF is quoted and its quotes are doubled. Any
            // other field is written as it is.
            if (text.find_first_of(",\"\r\n") == std::string::npos) {
                csv += text;
                continue;
            }
            csv += '"';
            for (char ch : text) csv += ch == '"' ? std::string("\"\"") : std::string(1, ch);
            csv += '"';
        }
        csv += '\n';
    }
    // Trimmed here too, so both sides of the Calc comparison take the same form.
    return Trimmed(csv);
}

// Each case's sheet as the .xlsx a download gets, read back by headless
// Calc: it shows what our sheet holds (formulas by the results written with
// them, "@" texts, merged and interim cells).
TEST(SheetInCalc, EveryLayoutShowsTheSheetsValues) {
    testsupport::TempFolder folder;
    int n = 0;
    for (const LayoutCase& c : LayoutCases()) {
        SCOPED_TRACE(c.name);
        auto laid = LayOut(c.form(), c.rows);
        ASSERT_TRUE(laid->ok);
        // An empty sheet has nothing for Calc to show, so no file is written. `n` numbers only the
        // files actually saved.
        if (laid->sheet.RowCount() == 0) continue;
        const auto file = folder / (std::to_string(++n) + ".xlsx");
        std::string error;
        ASSERT_TRUE(wb::SaveXlsx(laid->book, file.string(), error)) << error;
        std::string csv;
        // Reads sheet 0 as the values cells display, not as their formulas. A sum therefore
        // compares by its stored result.
        ASSERT_TRUE(workbooktest::CalcSheetCsv(file, 0, csv, workbooktest::CalcCells::kShown));
        EXPECT_EQ(Trimmed(csv), ShownCsv(laid->sheet));
    }
}

TEST(SheetLayout, DataNeverBecomesAFormula) {
    // A value beginning with "=" must stay text, never a formula.
    auto laid = LayOut(TwoColumns(), {{"=HYPERLINK(\"x\")", "1"}});
    const wb::Cell* cell = laid->sheet.Find(0, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->type, wb::CellType::kText);
    EXPECT_EQ(cell->text, "=HYPERLINK(\"x\")");
}

TEST(SheetLayout, NothingReachesPastColumnIV) {
    // Column 255, zero-based, is the last one addressable. Column 256 has no address and yields
    // "".
    EXPECT_EQ(HelperCellAddress(255, 0), "IV1");
    EXPECT_EQ(HelperCellAddress(256, 0), "");
    EXPECT_EQ(HelperCellAddress(25, 9), "Z10");
    struct Case {
        LONG startColumn, repeat;
        bool ok;
    };
    // Blocks of two columns side by side: three from 251 end at 256.
    for (const Case& c : {Case{254, 1, true}, Case{255, 1, false}, Case{250, 3, true},
                          Case{251, 3, false}, Case{0, 129, false}, Case{0, 128, true}}) {
        SheetForm f = TwoColumns();
        f.startColumn = c.startColumn;
        f.repeatX = c.repeat;
        auto laid = LayOut(f, Numbered(3));
        EXPECT_EQ(laid->ok, c.ok) << c.startColumn << " × " << c.repeat;
        if (!c.ok) EXPECT_EQ(laid->sheet.RowCount(), 0);
    }
}

TEST(SheetStyles, TheFormsConstantsMapToTheSheets) {
    struct Row {
        std::optional<int> (*map)(int);
        int stored;
        std::optional<int> sheet;
    };
    // Each row gives a form value and what the sheet should get. nullopt means the value is not
    // applied at all. Where the two numbers differ, the mapping replaces the form's value, so
    // LineStyleOf turns 13 into 4.
    const Row rows[] = {
        {HorizontalAlignmentOf, -4131, -4131},
        {HorizontalAlignmentOf, -4108, -4108},
        {HorizontalAlignmentOf, -4152, -4152},
        {HorizontalAlignmentOf, 1, std::nullopt},
        {VerticalAlignmentOf, -4108, -4108},
        {VerticalAlignmentOf, -4160, -4160},
        {VerticalAlignmentOf, -4107, std::nullopt},
        {UnderlineOf, 2, 2},
        {UnderlineOf, -4119, -4119},
        {UnderlineOf, 4, 4},
        {UnderlineOf, 5, 5},
        {UnderlineOf, -4142, std::nullopt},
        // A double line is drawn continuous; none (-4142) is not drawn.
        {LineStyleOf, 1, 1},
        {LineStyleOf, -4119, 1},
        {LineStyleOf, -4115, -4115},
        {LineStyleOf, -4118, -4118},
        {LineStyleOf, 4, 4},
        {LineStyleOf, 13, 4},
        {LineStyleOf, 5, 5},
        {LineStyleOf, -4142, std::nullopt},
        {BorderWeightOf, 2, 2},
        {BorderWeightOf, -4138, -4138},
        {BorderWeightOf, 4, 4},
        {BorderWeightOf, 1, std::nullopt},
    };
    for (const Row& r : rows) EXPECT_EQ(r.map(r.stored), r.sheet) << r.stored;
    // Border position e picks an edge of the sheet. Positions 0 and 2 both pick the left edge, and
    // a position past the table yields -1.
    const int positions[] = {wb::kEdgeLeft,      wb::kEdgeBottom, wb::kEdgeLeft,
                             wb::kEdgeRight,     wb::kEdgeTop,    wb::kInsideHorizontal,
                             wb::kInsideVertical};
    for (int e = 0; e < kBorderPositions; ++e) EXPECT_EQ(BorderIndexOf(e), positions[e]) << e;
    EXPECT_EQ(BorderIndexOf(7), -1);
}

std::optional<SheetBorder> Line(int style, std::optional<int> weight = std::nullopt) {
    // Every border drawn in these tests has this one color. Only the style and, optionally, the
    // weight vary.
    return SheetBorder{0x0000FF, style, weight};
}

TEST(SheetStyles, BorderLoopsDrawWhatTheyShould) {
    // A style with every border: position 0 first; hairline weight left
    // unset; a missing line style not drawn.
    SheetStyle style;
    // Eight entries so that every edge index finds a border. Each starts as line style 1 with
    // weight 2.
    style.borders.assign(8, Line(1, 2));
    style.borders[wb::kEdgeTop] = Line(-4142);
    style.borders[wb::kEdgeRight] = Line(-4119, 1);
    std::vector<BorderDraw> cell = CellBorderDraws(style);
    std::vector<int> at;
    for (const BorderDraw& d : cell) at.push_back(d.position);
    // Position 4 picks the top edge, whose line style -4142 maps to nothing, so it is skipped.
    // Position 3 picks the right edge, where -4119 becomes 1 and weight 1 maps to no weight.
    EXPECT_EQ(at, (std::vector<int>{0, 1, 2, 3, 5, 6}));
    EXPECT_EQ(cell[3].index, wb::kEdgeRight);
    EXPECT_EQ(cell[3].border.lineStyle, 1);
    EXPECT_FALSE(cell[3].border.weight);
    EXPECT_EQ(cell[0].border.weight, 2);
    EXPECT_EQ(cell[0].border.color, 0x0000FF);
    // The style's count bounds the loop.
    style.borders.resize(2);
    // Each position's edge index lies beyond two entries, so no position finds a border.
    EXPECT_TRUE(CellBorderDraws(style).empty());

    // An area starts at position 1 and stops at the first missing border.
    std::vector<std::optional<SheetBorder>> option(8, Line(1));
    at.clear();
    for (const BorderDraw& d : AreaBorderDraws(option)) at.push_back(d.position);
    EXPECT_EQ(at, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    option[wb::kEdgeTop].reset();
    at.clear();
    for (const BorderDraw& d : AreaBorderDraws(option)) at.push_back(d.position);
    // Dropping the top edge at position 4 ends the area loop there. Positions 5 and 6 are not
    // drawn, although they still hold lines.
    EXPECT_EQ(at, (std::vector<int>{1, 2, 3}));
}

TEST(SheetStyles, CellStylesAndAreaBordersOnTheSheet) {
    SheetForm f = TwoColumns();
    SheetStyle& s = f.cells[1].style;
    s.horizontal = -4152;
    // -4107 maps to no vertical alignment, so the sheet must leave it unset.
    s.vertical = -4107;
    s.bold = true;
    s.italic = false;
    s.fontColor = 0x0000FF;
    s.fontName = "ＭＳ Ｐゴシック";
    s.fontSize = 11;
    s.underline = -4119;
    s.numberFormat = "#,##0";
    s.fill = 0x00FFFF;
    // Medium weight on every edge. The form applies these only when borderPattern asks for area
    // borders.
    std::vector<std::optional<SheetBorder>> lines(8, Line(1, -4138));
    f.detailBorders = lines;
    {
        // BorderPattern 0: no area borders whatever the option holds.
        auto laid = LayOut(f, Numbered(1));
        EXPECT_EQ(laid->sheet.StyleAt(0, 0).borders[wb::kEdgeTop], wb::Border());
        const wb::Style& b1 = laid->sheet.StyleAt(1, 0);
        EXPECT_EQ(b1.alignment.horizontal, -4152);
        EXPECT_FALSE(b1.alignment.vertical);
        EXPECT_EQ(b1.font.bold, true);
        EXPECT_EQ(b1.font.italic, false);
        EXPECT_EQ(b1.font.color, 0x0000FF);
        EXPECT_EQ(b1.font.name, "ＭＳ Ｐゴシック");
        EXPECT_EQ(b1.font.size, 11);
        EXPECT_EQ(b1.font.underline, -4119);
        EXPECT_EQ(b1.numberFormat, "#,##0");
        EXPECT_EQ(b1.interior.color, 0x00FFFF);
        const std::string html = wb::SheetHtml(laid->sheet);
        EXPECT_NE(html.find("text-align:right;"), std::string::npos) << html;
        // The fill is stored with red in the low byte, so 0x00FFFF comes out as #FFFF00.
        EXPECT_NE(html.find("background-color:#FFFF00;"), std::string::npos) << html;
        // 10 form units wide comes to 85 pixels, the same as in the RepeatX case.
        EXPECT_NE(html.find("<col style=\"width:85px\">"), std::string::npos) << html;
    }
    f.borderPattern = 1;
    auto laid = LayOut(f, Numbered(1));
    wb::Border medium;
    medium.lineStyle = 1;
    medium.weight = -4138;
    medium.color = 0x0000FF;
    // Pattern 1 draws the detail borders round the record: A1 gets top and left, and B1 gets
    // right. Each carries the form's weight and color.
    EXPECT_EQ(laid->sheet.StyleAt(0, 0).borders[wb::kEdgeTop], medium);
    EXPECT_EQ(laid->sheet.StyleAt(1, 0).borders[wb::kEdgeRight], medium);
    EXPECT_EQ(laid->sheet.StyleAt(0, 0).borders[wb::kEdgeLeft], medium);
}

TEST(SheetHtml, MergesAsSpansAndTextEscaped) {
    wb::Workbook book("B");
    wb::Worksheet& s = book.AddSheet("S");
    s.SetText(0, 0, "<a & \"b\">");
    s.SetNumber(2, 0, 1.5);
    // A 2×2 merge becomes colspan and rowspan on its top-left cell. The number at C1 follows in
    // the same row and is aligned right.
    s.Merge({0, 0, 1, 1});
    s.SetFormula(2, 1, "=\"0\"\"7\"", 0);
    const std::string html = wb::SheetHtml(s);
    EXPECT_NE(html.find("<td colspan=\"2\" rowspan=\"2\">&lt;a &amp; &quot;b&quot;&gt;</td><td "
                        "style=\"text-align:right;\">1.5</td>"),
              std::string::npos)
        << html;
    // Row 2's only cell of its own is C2, so its row holds one td. That cell is the formula's
    // result text with its doubled quote shown once, then escaped as HTML.
    EXPECT_NE(html.find("<tr><td>0&quot;7</td></tr>"), std::string::npos) << html;
}

}  // namespace
