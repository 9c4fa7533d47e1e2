/*
 * Unit tests for the form's value records: book information, page setup, borders, fonts, cells and
 * sums. Each test builds records directly, without a worksheet, and checks them through
 * VariantEqual or the records' own == operators. Table-driven tests stream a name or code into
 * each failure message so that a failing row can be found. Together the tests fix which fields
 * take part in comparison and copying and which are left out.
 */
#include <gtest/gtest.h>

#include <string>

#include "spreadsheet/book.h"
#include "spreadsheet/cell.h"
#include "spreadsheet/style.h"
#include "text/encoding.h"

namespace {

// Sets only vt and boolVal, using -1 for true and 0 for false as VARIANT booleans do; no other
// field of v may be read.
VARIANT Bool(bool b) {
    VARIANT v;
    v.vt = VT_BOOL;
    v.boolVal = b ? -1 : 0;
    return v;
}

// A fresh CBookInfo must carry these defaults, and every border in all three border sets must
// equal a default CBorders.
TEST(SheetRecords, NewBookInformationHasTheOutputDefaults) {
    const CBookInfo info;
    EXPECT_TRUE(info.DispColumn);
    EXPECT_EQ(info.RepeatX, 1);
    EXPECT_FALSE(info.NotMergeCell);
    EXPECT_EQ(info.Bookname, "");
    const CSheetOption& o = info.m_option;
    EXPECT_EQ(o.Action, ACTION_SHOW);
    // Together with the line above, this pins ACTION_SHOW to the value 100, so changing either the
    // constant or the default fails here.
    EXPECT_EQ(o.Action, 100);
    EXPECT_TRUE(o.CloseFile);
    EXPECT_EQ(o.SubTotal, "小計");
    EXPECT_EQ(o.GrandTotal, "総合計");
    EXPECT_FALSE(o.PageBreak);
    for (const CBorderSet* set : {&o.m_headerBorders, &o.m_detailBorders, &o.m_totalBorders}) {
        for (const CBorders& b : *set) EXPECT_TRUE(b == CBorders());
    }
}

// The target starts with five macros and the source with three. After assignment exactly "A", "B",
// "C" must remain, so assignment replaces the list instead of keeping the target's longer tail.
TEST(SheetRecords, AssignedBookInformationTakesTheSourceListsExactly) {
    CBookInfo source, target;
    source.m_option.m_arrMacros = {"A", "B", "C"};
    target.m_option.m_arrMacros = {"1", "2", "3", "4", "5"};
    source.m_option.m_detailBorders[BORDER_RIGHT].SetLine(xlThick);
    target = source;
    EXPECT_EQ(target.m_option.m_arrMacros, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(target.m_option.m_detailBorders[BORDER_RIGHT] ==
                source.m_option.m_detailBorders[BORDER_RIGHT]);
}

// Comparison has no tolerance: 0.5 against 0.50001 is unequal. Zoom and PrintArea are also
// compared, and a copy-constructed record must compare equal to its source.
TEST(SheetRecords, PageSetupsCompareEveryValueExactly) {
    CSheetFmt a, b;
    EXPECT_TRUE(a == b);
    a.TopMargin = 0.5;
    b.TopMargin = 0.50001;
    EXPECT_FALSE(a == b);
    b.TopMargin = 0.5;
    a.Zoom = LongVariant(100);
    EXPECT_FALSE(a == b);
    b.Zoom = LongVariant(100);
    a.PrintArea = "$A$1:$B$2";
    EXPECT_FALSE(a == b);
    CSheetFmt copy(a);
    EXPECT_TRUE(copy == a);
}

TEST(SheetRecords, BorderSettersStoreTheSpreadsheetCodes) {
    CBorders none;
    none.SetNone();
    // The theme values become the integer 0 instead of empty.
    EXPECT_FALSE(none == CBorders());
    EXPECT_TRUE(VariantEqual(none.ThemeColor, LongVariant(0)));
    EXPECT_TRUE(VariantEqual(none.LineStyle, LongVariant(-4142)));

    // Each row gives the code passed to SetLine and the LineStyle and Weight it must store. For
    // example, code 4 stores LineStyle 1 and Weight 4, while -4115 keeps itself as LineStyle and
    // stores Weight 2.
    struct Case {
        int code;
        LONG lineStyle, weight;
    } cases[] = {
        {-4142, -4142, 0}, {-4115, -4115, 2}, {4, 1, 4}, {1, 1, 1}, {-4138, 1, -4138}, {2, 1, 2},
    };
    // Color is preset to 255 so that every row also checks that SetLine leaves Color alone while
    // setting ColorIndex to -4105.
    for (const Case& c : cases) {
        CBorders b;
        b.Color = LongVariant(255);
        b.SetLine(c.code);
        EXPECT_TRUE(VariantEqual(b.LineStyle, LongVariant(c.lineStyle))) << c.code;
        EXPECT_TRUE(VariantEqual(b.Weight, LongVariant(c.weight))) << c.code;
        EXPECT_TRUE(VariantEqual(b.ColorIndex, LongVariant(-4105))) << c.code;
        EXPECT_TRUE(VariantEqual(b.Color, LongVariant(255))) << c.code;
    }
}

// ThemeColor is neither compared nor copied. a (ThemeColor 3) equals b (empty); after a = b, a
// still holds 3 but takes Size 11.0; a copy of b has an empty ThemeColor.
TEST(SheetRecords, FontsCopyAndCompareTheirStoredValuesOnly) {
    CCellFont a, b;
    a.ThemeColor = LongVariant(3);
    EXPECT_TRUE(a == b);
    b.ThemeColor = LongVariant(5);
    b.Size = DoubleVariant(11.0);
    a = b;
    EXPECT_TRUE(VariantEqual(a.ThemeColor, LongVariant(3)));
    EXPECT_TRUE(VariantEqual(a.Size, DoubleVariant(11.0)));
    CCellFont copy(b);
    EXPECT_EQ(copy.ThemeColor.vt, VT_EMPTY);

    // Style equality does cover borders and pattern: a SetNone border or an InvertIfNegative flag
    // makes two styles unequal.
    CCellStyle s1, s2;
    s2.m_borders[BORDER_RIGHT].SetNone();
    EXPECT_FALSE(s1 == s2);
    s2 = s1;
    s2.m_pattern.InvertIfNegative = Bool(true);
    EXPECT_FALSE(s1 == s2);
}

// Each row shows how GetLogFont reads the VARIANTs. The size is truncated and then multiplied by
// ten (10.5 gives 100), and the text "12" is parsed to 120. A non-number leaves height 0. Any set
// low word of the bold flag gives weight 700, and anything else gives 400. A true italic flag
// gives byte 0xFF.
TEST(SheetRecords, LogicalFontOfACellFont) {
    struct Case {
        const char* name;
        VARIANT size, bold, italic;
        LONG height, weight;
        BYTE italicByte;
    } cases[] = {
        {"11.0 bold", DoubleVariant(11.0), Bool(true), VARIANT(), 110, 700, 0},
        {"10.5 truncated", DoubleVariant(10.5), Bool(false), VARIANT(), 100, 400, 0},
        {"size as text", TextVariant("12"), LongVariant(1), Bool(true), 120, 700, 0xFF},
        {"empty", VARIANT(), VARIANT(), VARIANT(), 0, 400, 0},
        {"not a number", TextVariant("large"), TextVariant("yes"), VARIANT(), 0, 400, 0},
        // Only the low 16 bits of the weight flag count.
        {"bold 0x10000", VARIANT(), LongVariant(0x10000), VARIANT(), 0, 400, 0},
    };
    // No Name is set, so every row also checks the fixed character set 128, quality 1 and the
    // default face.
    for (const Case& c : cases) {
        CCellFont font;
        font.Size = c.size;
        font.Bold = c.bold;
        font.Italic = c.italic;
        LOGFONT lf;
        font.GetLogFont(lf);
        EXPECT_EQ(lf.lfHeight, c.height) << c.name;
        EXPECT_EQ(lf.lfWeight, c.weight) << c.name;
        EXPECT_EQ(lf.lfItalic, c.italicByte) << c.name;
        EXPECT_EQ(lf.lfCharSet, 128) << c.name;
        EXPECT_EQ(lf.lfQuality, 1) << c.name;
        EXPECT_EQ(ui::FaceName(lf), kCellFontDefaultFace) << c.name;
    }
}

TEST(SheetRecords, LongFaceIsCutAtACharacterBoundary) {
    CCellFont font;
    std::string face;
    // This face cannot fit: twenty two-byte characters after "A" exceed the face limit, so
    // GetLogFont must shorten it.
    for (int i = 0; i < 20; ++i) face += "あ";  // 40 bytes in CP932
    font.Name = TextVariant("A" + face);
    LOGFONT lf;
    font.GetLogFont(lf);
    const std::string_view got = ui::FaceName(lf);
    // "A" and fifteen two-byte characters fill 31 bytes.
    EXPECT_EQ(Cp932ByteCount(got), 31u);
    // The expected text is UTF-8, where each of these characters takes three bytes, hence 15 * 3.
    // Adding a sixteenth character would reach 33 CP932 bytes, so the cut falls at 31 without
    // splitting a character.
    EXPECT_EQ(got, "A" + face.substr(0, 15 * 3));

    // A short face that follows the long one must come back unchanged, so the face is rewritten
    // and not appended.
    font.Name = TextVariant("Arial");
    font.GetLogFont(lf);
    EXPECT_EQ(ui::FaceName(lf), "Arial");
}

// GetColor truncates a double (255.9 gives 255). An empty value, text, or a number outside LONG
// range (1e12) yields 0.
TEST(SheetRecords, FontColourIsTruncatedToAColourReference) {
    struct Case {
        VARIANT color;
        LONG expected;
    } cases[] = {
        {DoubleVariant(255.9), 255}, {LongVariant(0xFF0000), 0xFF0000}, {VARIANT(), 0},
        {TextVariant("red"), 0},     {DoubleVariant(1e12), 0},
    };
    for (const Case& c : cases) {
        CCellFont font;
        font.Color = c.color;
        // got starts at -1, so every row proves GetColor writes its output even when it yields 0.
        LONG got = -1;
        font.GetColor(got);
        EXPECT_EQ(got, c.expected);
    }
}

// A fresh cell has item 0xFFFFFFFF, a null rectangle and a default style. Each row changes one
// field of b: only the sum flag and the position stay outside equality.
TEST(SheetRecords, CellEqualityLeavesOutPositionAndSumFlag) {
    const CSheetCell fresh;
    EXPECT_EQ(fresh.m_dwItem, 0xFFFFFFFFu);
    EXPECT_TRUE(fresh.m_rect.IsRectNull());
    EXPECT_TRUE(fresh.m_style == CCellStyle());
    EXPECT_TRUE(fresh == CSheetCell());

    struct Case {
        const char* name;
        void (*change)(CSheetCell&);
        bool equal;
    } cases[] = {
        {"sum flag", [](CSheetCell& c) { c.m_bSum = TRUE; }, true},
        {"position", [](CSheetCell& c) { c.m_ptPos = CPoint(3, 4); }, true},
        {"span", [](CSheetCell& c) { c.m_sizeSpan = CSize(2, 1); }, false},
        {"label case", [](CSheetCell& c) { c.m_strLabel = "a"; }, false},
        {"rectangle", [](CSheetCell& c) { c.m_rect = CRect(0, 0, 1, 1); }, false},
        {"suppress", [](CSheetCell& c) { c.m_bSuppress = TRUE; }, false},
        {"page break", [](CSheetCell& c) { c.m_bPageBreak = TRUE; }, false},
        {"font", [](CSheetCell& c) { c.m_style.m_font.Bold = Bool(true); }, false},
    };
    for (const Case& c : cases) {
        CSheetCell a, b;
        // Both cells are labelled "A", so the "label case" row, which sets "a", shows that label
        // comparison is case sensitive.
        a.m_strLabel = b.m_strLabel = "A";
        c.change(b);
        EXPECT_EQ(a == b, c.equal) << c.name;
    }
}

// A total over sums adds counts up, where the sum itself counts.
TEST(SheetRecords, SumFormulaPrefixes) {
    struct Case {
        int type;
        const char* prefix;
        const char* total;
    } cases[] = {
        {10, "=SUM", "=SUM"}, {11, "=AVERAGE", "=AVERAGE"}, {12, "=MAX", "=MAX"},
        {13, "=MIN", "=MIN"}, {14, "=COUNT", "=SUM"},       {-1, "", ""},
        {15, "", ""},
    };
    // Codes 10 to 14 map to the prefixes in the table. The out-of-range codes -1 and 15 still
    // return TRUE but overwrite "old" with an empty string.
    for (const Case& c : cases) {
        CSheetSum sum;
        sum.m_nSumType = c.type;
        std::string s = "old";
        EXPECT_TRUE(sum.GetFormula(s));
        EXPECT_EQ(s, c.prefix) << c.type;
        s = "old";
        EXPECT_TRUE(sum.GetTotalFormula(s));
        EXPECT_EQ(s, c.total) << c.type;
    }
}

// Assigning a sum to a cell copies the cell fields (id and label). Assigning a sum to a sum also
// copies type, parent and the grand-total flag. A fresh sum has type -1, which gives no formula
// prefix in the test above, and its grand-total flag is TRUE.
TEST(SheetRecords, CopyingASumIntoACellTakesTheCellPart) {
    CSheetSum sum;
    sum.m_dwItem = 7;
    sum.m_nSumType = SUM_AVERAGE;
    sum.m_dwParent = 3;
    sum.m_bGrandTotal = FALSE;
    sum.m_strLabel = "合計";

    CSheetCell cell;
    cell = sum;
    EXPECT_EQ(cell.m_dwItem, 7u);
    EXPECT_EQ(cell.m_strLabel, "合計");

    CSheetSum other;
    other = sum;
    EXPECT_EQ(other.m_nSumType, SUM_AVERAGE);
    EXPECT_EQ(other.m_dwParent, 3u);
    EXPECT_FALSE(other.m_bGrandTotal);
    const CSheetSum fresh;
    EXPECT_EQ(fresh.m_nSumType, -1);
    EXPECT_TRUE(fresh.m_bGrandTotal);
}

}  // namespace
