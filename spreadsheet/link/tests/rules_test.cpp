// The rules of the link that every backend shares, as tables: cell names,
// the writes of the border, font, alignment, number-format and interior
// writers, base-style skipping, theme values by version, setup defaults,
// book matching, widths and typed input.
#include "spreadsheet/link/rules.h"

#include <gtest/gtest.h>

namespace {

using namespace sslink;

// Turns each planned write into text such as "Borders(5).Weight=2", so whole plans compare as
// vectors with their order included.
std::vector<std::string> Texts(const StyleWrites& writes) {
    std::vector<std::string> out;
    for (const StyleWrite& w : writes) out.push_back(Describe(w));
    return out;
}

// Builds one border entry. The colour index defaults to xlNone, which the range writer then leaves
// out (see the noColour case).
CBorders Line(LONG style, LONG weight, VARIANT colorIndex = LongVariant(xlNone)) {
    CBorders b;
    b.LineStyle = LongVariant(style);
    b.Weight = LongVariant(weight);
    b.ColorIndex = colorIndex;
    return b;
}

// Column 16383 is the last one, XFD. Negative or too-large input returns FALSE and leaves the name
// untouched, which the "kept" value checks.
TEST(LinkRules, CellNamesReachXfd) {
    const struct {
        int col, row;
        BOOL ok;
        const char* name;
    } cases[] = {
        {0, 0, TRUE, "A1"},     {25, 9, TRUE, "Z10"},     {255, 65535, TRUE, "IV65536"},
        {256, 0, TRUE, "IW1"},  {16383, 0, TRUE, "XFD1"}, {16384, 0, FALSE, "kept"},
        {-1, 0, FALSE, "kept"}, {0, -1, FALSE, "kept"},
    };
    for (const auto& c : cases) {
        std::string name = "kept";
        EXPECT_EQ(GetCellName(c.col, c.row, name), c.ok) << c.col;
        EXPECT_EQ(name, c.name);
    }
}

TEST(LinkRules, RangeBordersWriteWeightFirstAndSkipWhatCannotShow) {
    CBorderSet all;
    // Every entry is style 1, thin, colour index 3.
    for (CBorders& b : all) b = Line(1, xlThin, LongVariant(3));
    CBorderSet none;  // every entry "no line" as a new record holds it
    CBorderSet noColour;
    noColour[BORDER_TOP] = Line(-4115, xlMedium);  // colour index "none"
    CBorderSet byColour;
    byColour[BORDER_LEFT] = Line(1, 99, VARIANT());  // a weight not in the list
    byColour[BORDER_LEFT].Color = LongVariant(255);

    // The range writer writes each entry in the order weight, style, colour index. The range's
    // shape chooses the entries: one cell gives 5 to 10, one row puts 11 first, and one column
    // puts 12 first. With skipNone TRUE, "no line" entries are dropped. With FALSE they are erased
    // with LineStyle -4142 alone.
    const struct {
        const char* name;
        CRect rc;
        const CBorderSet* borders;
        BOOL skipNone;
        int version;
        std::vector<std::string> writes;
    } cases[] = {
        {"one cell: entries 2 to 7",
         CRect(1, 1, 1, 1),
         &all,
         TRUE,
         16,
         {"Borders(5).Weight=2", "Borders(5).LineStyle=1", "Borders(5).ColorIndex=3",
          "Borders(6).Weight=2", "Borders(6).LineStyle=1", "Borders(6).ColorIndex=3",
          "Borders(7).Weight=2", "Borders(7).LineStyle=1", "Borders(7).ColorIndex=3",
          "Borders(8).Weight=2", "Borders(8).LineStyle=1", "Borders(8).ColorIndex=3",
          "Borders(9).Weight=2", "Borders(9).LineStyle=1", "Borders(9).ColorIndex=3",
          "Borders(10).Weight=2", "Borders(10).LineStyle=1", "Borders(10).ColorIndex=3"}},
        {"one row: no inside horizontal",
         CRect(0, 0, 3, 0),
         &all,
         TRUE,
         16,
         {"Borders(11).Weight=2", "Borders(11).LineStyle=1", "Borders(11).ColorIndex=3",
          "Borders(5).Weight=2",  "Borders(5).LineStyle=1",  "Borders(5).ColorIndex=3",
          "Borders(6).Weight=2",  "Borders(6).LineStyle=1",  "Borders(6).ColorIndex=3",
          "Borders(7).Weight=2",  "Borders(7).LineStyle=1",  "Borders(7).ColorIndex=3",
          "Borders(8).Weight=2",  "Borders(8).LineStyle=1",  "Borders(8).ColorIndex=3",
          "Borders(9).Weight=2",  "Borders(9).LineStyle=1",  "Borders(9).ColorIndex=3",
          "Borders(10).Weight=2", "Borders(10).LineStyle=1", "Borders(10).ColorIndex=3"}},
        // Before version 8 the continuous style is not among the styles
        // written: only its weight is.
        {"one column, version 7: the four edges",
         CRect(0, 0, 0, 3),
         &all,
         TRUE,
         7,
         {"Borders(-4131).Weight=2", "Borders(-4131).ColorIndex=3", "Borders(-4160).Weight=2",
          "Borders(-4160).ColorIndex=3", "Borders(-4107).Weight=2", "Borders(-4107).ColorIndex=3",
          "Borders(-4152).Weight=2", "Borders(-4152).ColorIndex=3"}},
        {"one column: no inside vertical",
         CRect(0, 0, 0, 3),
         &all,
         TRUE,
         16,
         {"Borders(12).Weight=2", "Borders(12).LineStyle=1", "Borders(12).ColorIndex=3",
          "Borders(5).Weight=2",  "Borders(5).LineStyle=1",  "Borders(5).ColorIndex=3",
          "Borders(6).Weight=2",  "Borders(6).LineStyle=1",  "Borders(6).ColorIndex=3",
          "Borders(7).Weight=2",  "Borders(7).LineStyle=1",  "Borders(7).ColorIndex=3",
          "Borders(8).Weight=2",  "Borders(8).LineStyle=1",  "Borders(8).ColorIndex=3",
          "Borders(9).Weight=2",  "Borders(9).LineStyle=1",  "Borders(9).ColorIndex=3",
          "Borders(10).Weight=2", "Borders(10).LineStyle=1", "Borders(10).ColorIndex=3"}},
        {"no line, skipped", CRect(0, 0, 1, 1), &none, TRUE, 16, {}},
        {"no line, erased without weight or colour",
         CRect(0, 0, 0, 0),
         &none,
         FALSE,
         16,
         {"Borders(5).LineStyle=-4142", "Borders(6).LineStyle=-4142", "Borders(7).LineStyle=-4142",
          "Borders(8).LineStyle=-4142", "Borders(9).LineStyle=-4142",
          "Borders(10).LineStyle=-4142"}},
        {"colour index none writes no colour",
         CRect(0, 0, 0, 0),
         &noColour,
         TRUE,
         16,
         {"Borders(8).Weight=-4138", "Borders(8).LineStyle=-4115"}},
        {"a weight out of the list, a colour without index",
         CRect(0, 0, 0, 0),
         &byColour,
         TRUE,
         16,
         {"Borders(7).LineStyle=1", "Borders(7).Color=255"}},
    };
    // Plans are compared whole, so a change in write order fails just as a changed value does.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Texts(PlanRangeBorders(c.rc, *c.borders, c.skipNone, c.version)), c.writes);
    }
}

// The cell writer writes style, then weight, then colour index, even when the index is -4142. A
// default entry gives LineStyle and ColorIndex -4142 with no weight. The all-empty diagonal entry
// writes nothing, so index 6 is missing from the expected list.
TEST(LinkRules, CellBordersWriteLineStyleFirstAndColourIndexAsItIs) {
    CBorderSet borders;
    for (CBorders& b : borders) b = CBorders();  // all "none", all given
    borders[BORDER_BOTTOM] = Line(1, xlThick, LongVariant(xlNone));
    borders[BORDER_DIAGONAL_UP] = CBorders();
    borders[BORDER_DIAGONAL_UP].LineStyle = VARIANT();
    borders[BORDER_DIAGONAL_UP].Weight = VARIANT();
    borders[BORDER_DIAGONAL_UP].ColorIndex = VARIANT();  // nothing to write: left alone
    const std::vector<std::string> expected = {
        "Borders(5).LineStyle=-4142",   "Borders(5).ColorIndex=-4142",
        "Borders(7).LineStyle=-4142",   "Borders(7).ColorIndex=-4142",
        "Borders(8).LineStyle=-4142",   "Borders(8).ColorIndex=-4142",
        "Borders(9).LineStyle=1",       "Borders(9).Weight=4",
        "Borders(9).ColorIndex=-4142",  "Borders(10).LineStyle=-4142",
        "Borders(10).ColorIndex=-4142",
    };
    EXPECT_EQ(Texts(PlanCellBorders(borders, 16)), expected);

    // Before version 8: the four edges only, weight before a listed style,
    // the continuous style not listed (only its weight is written).
    CBorderSet old;
    // At version 7 only the four edge indices appear, so the diagonal entry is dropped. Style
    // -4115 is written after its weight, while style 1 on the top edge is not written at all.
    // Color is never written here because a colour index is given. The untouched bottom and right
    // entries are erased.
    old[BORDER_LEFT] = Line(-4115, xlThin, LongVariant(1));
    old[BORDER_LEFT].Color = LongVariant(0);
    old[BORDER_TOP] = Line(1, xlThin, LongVariant(1));
    old[BORDER_TOP].Color = LongVariant(0);
    old[BORDER_DIAGONAL_DOWN] = Line(1, xlThin);
    const std::vector<std::string> expectedOld = {
        "Borders(-4131).Weight=2",         "Borders(-4131).LineStyle=-4115",
        "Borders(-4131).ColorIndex=1",     "Borders(-4160).Weight=2",
        "Borders(-4160).ColorIndex=1",     "Borders(-4107).LineStyle=-4142",
        "Borders(-4107).ColorIndex=-4142", "Borders(-4152).LineStyle=-4142",
        "Borders(-4152).ColorIndex=-4142",
    };
    EXPECT_EQ(Texts(PlanCellBorders(old, 7)), expectedOld);
}

// Counts theme-colour writes across the border, whole-style and pattern plans. A theme value is
// written only from version 12 on, and only when it is set and not zero; an empty VARIANT or 0
// writes none.
TEST(LinkRules, ThemeValuesFromVersion12WhenGivenAndNotZero) {
    const struct {
        int version;
        VARIANT theme;
        bool written;
    } cases[] = {
        {11, LongVariant(5), false}, {12, LongVariant(5), true}, {12, LongVariant(0), false},
        {12, VARIANT(), false},      {16, LongVariant(1), true},
    };
    for (const auto& c : cases) {
        CBorderSet borders;
        borders[BORDER_TOP] = Line(1, xlThin);
        borders[BORDER_TOP].ThemeColor = c.theme;
        CCellStyle style;
        style.m_font.ThemeColor = c.theme;
        style.m_font.Bold = LongVariant(1);  // the font differs from the base
        style.m_pattern.ThemeColor = c.theme;
        // Setting a pattern too makes the pattern differ from the base, so it is planned.
        style.m_pattern.Pattern = LongVariant(1);
        int themes = 0;
        const StyleWrites plans[] = {
            PlanRangeBorders(CRect(0, 0, 0, 0), borders, TRUE, c.version),
            PlanApplyCellStyle(style, CCellStyle(), c.version),
            PlanCellPattern(style.m_pattern, c.version),
        };
        for (const StyleWrites& plan : plans) {
            for (const StyleWrite& w : plan) themes += w.property == StyleProperty::kThemeColor;
        }
        EXPECT_EQ(themes, c.written ? 4 : 0) << c.version;
    }
}

// The output flag reports whether the style matches the base in every part. A difference in
// borders alone leaves the plan empty but sets the flag to false.
TEST(LinkRules, ACellWritesOnlyThePartsThatDifferFromTheBase) {
    CCellStyle base;
    base.m_font.Name = TextVariant("ＭＳ Ｐゴシック");
    bool equal = false;
    EXPECT_TRUE(PlanApplyCellStyle(base, base, 16, &equal).empty());
    EXPECT_TRUE(equal);

    CCellStyle bordersOnly = base;
    bordersOnly.m_borders[BORDER_TOP] = Line(1, xlThin);
    EXPECT_TRUE(PlanApplyCellStyle(bordersOnly, base, 16, &equal).empty());
    EXPECT_FALSE(equal);  // the borders are the caller's to write

    CCellStyle formatted = base;
    formatted.m_formatNumber.FormatNumber = TextVariant("General");
    formatted.m_alignment.WrapText = LongVariant(1);
    // Once one alignment part differs, the whole alignment group is planned, with unset parts
    // written as (empty) beside WrapText=1.
    const std::vector<std::string> writes = Texts(PlanApplyCellStyle(formatted, base, 16));
    const std::vector<std::string> expected = {
        "Range.HorizontalAlignment=(empty)", "Range.VerticalAlignment=(empty)",
        "Range.Orientation=(empty)",         "Range.WrapText=1",
        "Range.IndentLevel=(empty)",         "Range.ShrinkToFit=(empty)",
        "Range.NumberFormat=General",  // the output writes "General" unchanged
    };
    EXPECT_EQ(writes, expected);

    // The cell writer gives the Japanese general format, in the record too.
    CFormatNumber general;
    general.FormatNumber = TextVariant("General");
    // The cell writer also rewrites the format stored in the record it is given, as the next check
    // shows.
    EXPECT_EQ(Texts(PlanCellNumberFormat(general)),
              std::vector<std::string>{"Range.NumberFormat=G/標準"});
    EXPECT_EQ(general.FormatNumber.bstrVal.str(), "G/標準");
}

// The defaults overwrite earlier values, and the left header is cleared. PrintComments is reset
// only from version 8 on, so version 7 keeps 123.
TEST(LinkRules, PageSetupOfANewSheet) {
    for (int version : {7, 16}) {
        CSheetFmt fmt;
        fmt.PrintComments = 123;
        fmt.LeftHeader = "x";
        DefaultPageSetup(fmt, version);
        EXPECT_EQ(fmt.PaperSize, 9);
        EXPECT_EQ(fmt.TopMargin, 71);
        EXPECT_EQ(fmt.BottomMargin, 71);
        EXPECT_EQ(fmt.LeftMargin, 57);
        EXPECT_EQ(fmt.RightMargin, 57);
        EXPECT_EQ(fmt.HeaderMargin, 37);
        EXPECT_EQ(fmt.FooterMargin, 37);
        EXPECT_EQ(fmt.FirstPageNumber, -4105);
        EXPECT_EQ(fmt.Order, 1);
        EXPECT_EQ(fmt.Orientation, 1);
        EXPECT_EQ(fmt.LeftHeader, "");
        EXPECT_TRUE(VariantEqual(fmt.Zoom, LongVariant(100)));
        EXPECT_TRUE(VariantEqual(fmt.FitToPagesTall, LongVariant(1)));
        EXPECT_EQ(fmt.PrintComments, version >= 8 ? -4142 : 123);
    }
}

// A bare name is compared with the book's file name, ignoring extensions. A path is compared
// whole, directory included. ignoreCase applies to both, and "Sales" must match the whole base
// name, so "Sales2" does not match.
TEST(LinkRules, BookPathsMatchOpenBooks) {
    const struct {
        const char* path;
        const char* fullName;
        bool ignoreCase;
        bool match;
    } cases[] = {
        {"Sales", "/x/sales.xlsx", true, true},
        {"Sales", "/x/sales.xlsx", false, false},
        {"Sales.xls", "/x/Sales.xlsx", true, true},  // a bare name: the extension does not count
        {"/a/Sales.xls", "/A/sales.XLS", true, true},
        {"/a/Sales.xls", "/b/Sales.xls", true, false},
        {"/a/Sales.xls", "/a/sales.xls", false, false},
        {"Sales", "/x/Sales2.xlsx", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BookPathMatches(c.path, c.fullName, c.ignoreCase), c.match)
            << c.path << " " << c.fullName;
    }
}

// Each gap between boundaries becomes one column's width, starting at the given column. {0, 10,
// 25} from column 2 gives widths 10 and 15. A single boundary gives none. From 16383 only one
// column fits, so the second gap is dropped.
TEST(LinkRules, WidthsFromBoundaries) {
    using Widths = std::vector<std::pair<int, double>>;
    EXPECT_EQ(PlanColumnWidths({0, 10, 25}, 2), (Widths{{2, 10}, {3, 15}}));
    EXPECT_EQ(PlanColumnWidths({0}, 2), Widths{});
    EXPECT_EQ(PlanColumnWidths({0, 5, 9}, 16383), (Widths{{16383, 5}}));  // stops at XFD
}

// ParseEntry reads text as if typed into a cell, and ParseData reads a value from a result row.
// Only the entry reading knows formulas and the leading apostrophe. Dates become day serials
// (2024/02/29 gives 45351). An impossible date or a two-digit year stays text.
TEST(LinkRules, TypedInput) {
    using K = TypedInput::Kind;
    const struct {
        const char* text;
        K entry;  // as the engine's own text
        K data;   // as a value of a result row
        double number;
    } cases[] = {
        {"=SUM(B3:B9)", K::kFormula, K::kText, 0},
        {"'0123", K::kText, K::kText, 0},
        {"0123", K::kNumber, K::kNumber, 123},
        {"-1.5e3", K::kNumber, K::kNumber, -1500},
        {"+7", K::kNumber, K::kNumber, 7},
        {" 1 ", K::kText, K::kText, 0},  // blanks are no part of a number
        {"1e", K::kText, K::kText, 0},
        {"2024/02/29", K::kDate, K::kDate, 45351},
        {"2023/02/29", K::kText, K::kText, 0},
        {"1900/1/1", K::kDate, K::kDate, 1},  // the application's serials before March 1900
        {"24/01/01", K::kText, K::kText, 0},
        {"a\tb\nc", K::kText, K::kText, 0},
        {"=", K::kText, K::kText, 0},
        {"", K::kText, K::kText, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TypedInput entry = ParseEntry(c.text);
        const TypedInput data = ParseData(c.text);
        EXPECT_EQ(entry.kind, c.entry);
        EXPECT_EQ(data.kind, c.data);
        if (c.data != K::kText) {
            EXPECT_EQ(data.number, c.number);
        } else {
            // Text data keeps the input byte for byte, including the apostrophe of "'0123".
            EXPECT_EQ(data.text, c.text);  // data stays as it is
        }
    }
    // The entry reading drops the apostrophe that forced text.
    EXPECT_EQ(ParseEntry("'0123").text, "0123");
}

}  // namespace
