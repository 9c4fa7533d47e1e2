/*
 * Tests the sheet's column-width fitting: the policy chooser, first-line cutting, and fitting to
 * headings, to declared definitions and to cell values. Each test builds a Data fixture, a Sizes
 * list whose columns start at 80, and the measuring context from gridfixture.h, which measures 8
 * pixels per CP932 byte. It then compares the resulting widths. DefinitionLimit and ValueLimit
 * derive the caps from a control width and a row-header width.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakedata.h"
#include "gridfixture.h"
#include "result/resultfixtures.h"
#include "sheet/fit.h"

namespace {

// One column to create: heading, type code and declared length, in the order MakeColumn takes
// them.
struct Column {
    const char* heading;
    SHORT type;  // Oracle's codes: 1 text, 2 number
    LONG length;
};

// A data object whose current result set has the columns and the rows.
struct Data {
    // The fake owner of the result set. The constructor ends by making result its current result,
    // which FitColumnsToDefinition reaches through d.data. The other fitting calls take d.result
    // directly.
    ComPtr<coretest::FakeVantorData> data = coretest::FakeVantorData::Make();
    ComPtr<IQueryData> result;
    Data(const std::vector<Column>& columns, const std::vector<std::vector<std::string>>& rows) {
        data->m_DBKind = DB_ORACLE;
        result = coretest::Create<IQueryData>(CLSID_QueryData);
        result->put_DBKind(DB_ORACLE);
        for (const Column& c : columns) {
            auto column = resulttest::MakeColumn({c.heading, c.type, c.length, TYPE_UNKNOWN});
            // The heading also becomes the column's item name.
            column->put_ColumnItem(BSTR(c.heading));
            LONG index = -1;
            result->AddColumn(column.get(), &index);
        }
        // Init runs after every column is added and before any row is added.
        result->Init();
        for (const auto& row : rows) resulttest::Add(result.get(), row);
        data->m_QueryData = ComPtr<IDispatch>(static_cast<IDispatch*>(result.get()));
    }
};

// A size list with no scroll attached. Every one of its n columns reads 80 until a fit changes it.
struct Sizes {
    CSsCellSize sizes{nullptr};
    explicit Sizes(int n) {
        sizes.SetDefaultSize(80);
        sizes.SetCount(n);
    }
};

// Only 1 selects fitting to values; 0, 2 and the out-of-range -1 all fall back to the definition.
TEST(Fit, Policy) {
    EXPECT_EQ(sheet::FitPolicyOf(0), sheet::FitPolicy::Definition);
    EXPECT_EQ(sheet::FitPolicyOf(1), sheet::FitPolicy::Values);
    EXPECT_EQ(sheet::FitPolicyOf(2), sheet::FitPolicy::Definition);
    EXPECT_EQ(sheet::FitPolicyOf(-1), sheet::FitPolicy::Definition);
}

// The cut happens at CR LF, at a lone CR or at a lone LF. Multibyte text before the break
// survives, and empty input gives empty output.
TEST(Fit, FirstLine) {
    EXPECT_EQ(sheet::FirstLine("abc\r\ndef"), "abc");
    EXPECT_EQ(sheet::FirstLine("a\rb"), "a");
    EXPECT_EQ(sheet::FirstLine("漢字\nx"), "漢字");
    EXPECT_EQ(sheet::FirstLine("abc"), "abc");
    EXPECT_EQ(sheet::FirstLine(""), "");
}

// Reading the cases: in modes 2 and 4 the key flag adds the mark, in mode 5 only the update
// operation 1 does, and modes 0 and 3 never show it. The mark adds 16 (46 against 30).
TEST(Fit, HeadingsWithTheMarksOfEachMode) {
    // "ABC" measures 24: 30 plain, 46 with a mark.
    struct Case {
        SHORT mode;
        bool key;
        SHORT op;
        int width;
    } cases[] = {
        {0, true, 1, 30},  {2, true, 0, 46}, {4, true, 0, 46},  {2, false, 0, 30},
        {5, false, 1, 46}, {5, true, 0, 30}, {4, false, 1, 30}, {3, true, 1, 30},
    };
    auto dc = sheettest::MeasuringDC();
    for (const Case& c : cases) {
        Data d({{"ABC", 1, 10}}, {});
        LONG ok = 0;
        // The ok out-values are ignored; only the key and update flags matter here.
        d.result->SetColumnUpdateKey(0, c.key ? 1 : 0, &ok);
        d.result->SetColumnUpdateValue(0, c.op, BSTR("1"), &ok);
        Sizes s(1);
        EXPECT_EQ(sheet::FitColumnsToHeader(s.sizes, *dc, d.result.get(), c.mode, 0, 5), S_OK);
        EXPECT_EQ(s.sizes.GetSize(0), c.width) << "mode " << c.mode;
    }
}

// Declared length times the per-kind width: TEXT 10 × 11 = 110, NUM 5 × 8 = 40. Lengths that would
// overflow are held at the limit.
TEST(Fit, Definitions) {
    // Characters are 8 * 7 / 5 = 11 wide, digits 8.
    Data d({{"TEXT", 1, 10},
            {"NUM", 2, 5},
            {"NOLEN", 1, 0},
            {"HUGE", 1, 2147483647},
            {"HUGENUM", 2, 2147483647}},
           {});
    auto dc = sheettest::MeasuringDC();
    const int limit = sheet::DefinitionLimit(253, 64);  // 253 - 64 - 17
    ASSERT_EQ(limit, 172);
    Sizes s(5);
    ASSERT_EQ(sheet::FitColumnsToDefinition(s.sizes, *dc, d.data.get(), 0, 5, false, limit), S_OK);
    EXPECT_EQ(s.sizes.GetSize(0), 110);
    EXPECT_EQ(s.sizes.GetSize(1), 40);
    EXPECT_EQ(s.sizes.GetSize(2), 80);  // no declared length: the width stays
    EXPECT_EQ(s.sizes.GetSize(3), 172);
    EXPECT_EQ(s.sizes.GetSize(4), 172);

    // A control narrower than the row header and a scroll bar: no limit.
    const int narrow = sheet::DefinitionLimit(70, 64);
    ASSERT_EQ(narrow, 0);
    ASSERT_EQ(sheet::FitColumnsToDefinition(s.sizes, *dc, d.data.get(), 0, 5, false, narrow), S_OK);
    EXPECT_EQ(s.sizes.GetSize(0), 110);
    EXPECT_EQ(s.sizes.GetSize(3), sheet::kMaxCellSize);
    EXPECT_EQ(s.sizes.GetSize(4), sheet::kMaxCellSize);

    // keepWider only ever widens: 200 is above the fitted 110 and stays, while 10 grows to 40.
    s.sizes.SetSize(0, 200);
    s.sizes.SetSize(1, 10);
    sheet::FitColumnsToDefinition(s.sizes, *dc, d.data.get(), 0, 2, true, limit);
    EXPECT_EQ(s.sizes.GetSize(0), 200);
    EXPECT_EQ(s.sizes.GetSize(1), 40);
}

// When any value has text, the heading is ignored: column 2 gets 28 although "WRAP" alone would
// need 36. The callback counts only values with text, so empty cells add nothing.
TEST(Fit, ValuesOfAColumn) {
    Data d({{"HEAD", 1, 40}, {"H", 1, 40}, {"WRAP", 1, 40}},
           {{"", "", "ab\r\ncdefghijkl"}, {"", "abcdef", "abc"}, {"", "", ""}});
    auto dc = sheettest::MeasuringDC();
    // 1000 is wide enough that none of these values is cut.
    const int limit = sheet::ValueLimit(1000, 64);
    struct Case {
        int column;
        bool keepWider;
        int width;
        int measured;  // values with text
    } cases[] = {
        {0, false, 36, 0},  // no value: the heading (32) + 4
        {1, false, 52, 1},  // "abcdef" + 4
        {2, false, 28, 2},  // the first line only: "abc" beats "ab"
        {0, true, 80, 0},   // keeping the wider width
    };
    for (const Case& c : cases) {
        Sizes s(3);
        bool changed = false;
        int measured = 0;
        ASSERT_EQ(sheet::FitColumnToData(s.sizes, *dc, d.result.get(), c.column, 0, 3, c.keepWider,
                                         limit, &changed, [&] { ++measured; }),
                  S_OK);
        EXPECT_EQ(s.sizes.GetSize(c.column), c.width) << c.column;
        // The width changes exactly when it differs from the starting 80, and with keepWider the
        // 36 loses to the 80.
        EXPECT_EQ(changed, c.width != 80) << c.column;
        EXPECT_EQ(measured, c.measured) << c.column;
    }
}

// With a negative limit, keepWider leaves 80. Without it, the column comes out at 36, not at the
// 68 that "abcdefgh" plus 4 would give.
TEST(Fit, ValuesInANarrowControl) {
    Data d({{"HEAD", 1, 40}}, {{"abcdefgh"}});
    auto dc = sheettest::MeasuringDC();
    const int limit = sheet::ValueLimit(70, 64);  // negative: every value is cut to it
    ASSERT_LT(limit, 0);
    Sizes s(1);
    sheet::FitColumnToData(s.sizes, *dc, d.result.get(), 0, 0, 1, true, limit);
    EXPECT_EQ(s.sizes.GetSize(0), 80);
    sheet::FitColumnToData(s.sizes, *dc, d.result.get(), 0, 0, 1, false, limit);
    EXPECT_EQ(s.sizes.GetSize(0), 36);
}

// Only records 0 to 29 are measured: "yyyy" at 29 gives 32 + 4 = 36, while the ten-character
// record 30 is skipped.
TEST(Fit, AtMostThirtyRecordsOfTheNewOnes) {
    std::vector<std::vector<std::string>> rows(1000, {"x"});
    rows[29] = {"yyyy"};
    rows[30] = {"zzzzzzzzzz"};
    rows[995] = {"wwwwww"};
    Data d({{"H", 1, 20}}, rows);
    auto dc = sheettest::MeasuringDC();
    Sizes s(1);
    bool changed = false;
    ASSERT_EQ(sheet::FitColumnsToData(s.sizes, *dc, d.result.get(), 0, 1000, false, 1000, &changed),
              S_OK);
    EXPECT_EQ(s.sizes.GetSize(0), 36);
    EXPECT_TRUE(changed);
    // The records of a later growth step, keeping the wider width.
    sheet::FitColumnsToData(s.sizes, *dc, d.result.get(), 990, 10, true, 1000);
    EXPECT_EQ(s.sizes.GetSize(0), 52);
    // Records past the count and columns past the result set are left alone.
    sheet::FitColumnsToData(s.sizes, *dc, d.result.get(), 1000, 10, false, 1000);
    // "H" is 8, plus 4 gives 12. keepWider is false, so the column narrows.
    EXPECT_EQ(s.sizes.GetSize(0), 12);  // nothing measured: the heading
    EXPECT_EQ(sheet::FitColumnToData(s.sizes, *dc, d.result.get(), 3, 0, 10, false, 1000), S_FALSE);
}

// Without a result set, no call touches the sizes, and both report S_FALSE.
TEST(Fit, WithoutAResultSetNothingChanges) {
    auto data = coretest::FakeVantorData::Make();
    auto dc = sheettest::MeasuringDC();
    Sizes s(2);
    EXPECT_EQ(sheet::FitColumnsToDefinition(s.sizes, *dc, data.get(), 0, 2, false, 0), S_FALSE);
    EXPECT_EQ(sheet::FitColumnsToHeader(s.sizes, *dc, nullptr, 0, 0, 2), S_FALSE);
    EXPECT_EQ(s.sizes.GetSize(0), 80);
    EXPECT_FALSE(sheet::CurrentResult(nullptr));
}

}  // namespace
