// Macro entries after an output: the pivot layout text, and the cross-tab a
// layout builds on a new sheet, its values against SQLite's GROUP BY.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <memory>

#include "spreadsheet/link/excelhelper.h"
#include "testsupport/tempfolder.h"
#include "workbooktest/package.h"

using sslink::kPivotLayoutHead;
using sslink::ParsePivotLayout;

namespace {

using Strings = std::vector<std::string>;

// Prefixes the fixed head so each case writes only the body after it: tab-ended lines for the
// name, row fields, column fields, data fields and page fields, then a last line with the chart
// flag, chart type and chart title.
std::string Layout(const std::string& rest) {
    return std::string(kPivotLayoutHead) + rest;
}

}  // namespace

// Each case parses one layout text and compares every field of the result. The third case shows
// that empty tokens between tabs are dropped, so "\t\tT\t\t" still reads as the name T and
// "\tR\t\t" as the single row field R.
TEST(PivotLayout, ReadWithTokenisingRules) {
    struct Case {
        const char* what;
        std::string text;
        std::string name;
        Strings rows, columns, data, pages;
        bool chart;
        int type;
        std::string title;
    };
    // Page fields come back in the reverse of their text order (P1, P2 read as P2, P1). Row,
    // column and data fields keep the order they are written in.
    const std::vector<Case> cases = {
        {"as the dialog writes an empty layout",
         Layout("\tVantor PivotTable\t\n\t\n\t\n\t\n\t\n0\t0\t\t\n"),
         "Vantor PivotTable",
         {},
         {},
         {},
         {},
         false,
         0,
         ""},
        {"page fields in reverse order, a chart with a type and a title",
         Layout("\t表\t\nR1\tR2\t\nC\t\nD1\tD2\t\nP1\tP2\t\n1\t51\t売上の図\t\n"),
         "表",
         {"R1", "R2"},
         {"C"},
         {"D1", "D2"},
         {"P2", "P1"},
         true,
         51,
         "売上の図"},
        {"a chart without type or title; runs of delimiters count as one",
         Layout("\t\tT\t\t\n\tR\t\t\n\t\n\tD\n\t\n1\t0\t\t\n"),
         "T",
         {"R"},
         {},
         {"D"},
         {},
         true,
         0,
         ""},
    };
    for (const Case& c : cases) {
        // Tags any failure with the case's description, since every case reports from the same
        // lines in the loop.
        SCOPED_TRACE(c.what);
        const sslink::PivotLayout p = ParsePivotLayout(c.text);
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.rowFields, c.rows);
        EXPECT_EQ(p.columnFields, c.columns);
        EXPECT_EQ(p.dataFields, c.data);
        EXPECT_EQ(p.pageFields, c.pages);
        EXPECT_EQ(p.chart, c.chart);
        EXPECT_EQ(p.chartType, c.type);
        EXPECT_EQ(p.chartTitle, c.title);
    }
    // The head is compared by its bytes, case and all.
    EXPECT_TRUE(sslink::IsPivotLayout(Layout("x")));
    // Changing only the first byte to 'v' must break the match. A text cut to the head's first 8
    // bytes must also fail, so only the whole head as a prefix counts.
    EXPECT_FALSE(sslink::IsPivotLayout("v" + Layout("x").substr(1)));
    EXPECT_FALSE(sslink::IsPivotLayout(std::string(kPivotLayoutHead).substr(0, 8)));
}

namespace {

// Rows of 区分, 月, 名前 (text, one empty) and 数 in a book and in SQLite.
struct PivotRig {
    // The helper writes into this shared set, and the tests read the built sheets back through the
    // same pointer.
    std::shared_ptr<wb::WorkbookSet> books = std::make_shared<wb::WorkbookSet>();
    CExcelHelper excel{books};
    // An in-memory SQLite copy of the same records, so that GROUP BY queries give the values each
    // cross-tab should show.
    sqlite3* db = nullptr;
    // With keys taken from i % 3 and months from i % 2, 40 records give 14 rows for A and 13 each
    // for B and C.
    int records = 40;

    PivotRig() {
        // Opens a new book whose sheet is 出力. The failure cases expect that sheet to still be the
        // one shown when nothing is built.
        EXPECT_TRUE(excel.OpenBook("", "出力"));
        sqlite3_open(":memory:", &db);
        sqlite3_exec(db, "CREATE TABLE t(k TEXT, m TEXT, n TEXT, v REAL)", nullptr, nullptr,
                     nullptr);
        std::vector<Strings> rows = {{"区分", "月", "名前", "数"}};
        for (int i = 0; i < records; ++i) {
            // Worked example for i = 7: key "B", month "2月", an empty name (7 % 7 == 0) and value
            // (259 % 101) = 57, written as "57.5".
            const std::string k = std::string(1, static_cast<char>('A' + i % 3));
            const std::string m = i % 2 ? "2月" : "1月";
            const std::string n = i % 7 == 0 ? "" : "n" + std::to_string(i);
            // Every value ends in .5, so sums print exactly with one decimal and compare as text.
            const std::string v = std::to_string((i * 37) % 101) + ".5";
            rows.push_back({k, m, n, v});
            // An empty name goes in as NULL rather than '', so COUNT(n) skips it, just as the
            // pivot's count skips the six empty cells (i = 0, 7, …, 35).
            const std::string sql = "INSERT INTO t VALUES('" + k + "','" + m + "'," +
                                    (n.empty() ? "NULL" : "'" + n + "'") + "," + v + ")";
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        }
        // The header goes in row 1 and the records follow it. The range bottom is inclusive of the
        // header: bottom 0 covers the header alone, as in the no-data case.
        EXPECT_TRUE(excel.PokeBlock(0, 0, rows));
        excel.SetDataRange(RECT{0, 0, 3, records});
    }
    ~PivotRig() { sqlite3_close(db); }
    // The rows of a query, each value as the cross-tab shows it.
    std::vector<Strings> Query(const char* sql) {
        std::vector<Strings> out;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            Strings row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                row.push_back(t ? t : "");
            }
            out.push_back(row);
        }
        sqlite3_finalize(st);
        return out;
    }
    // A sheet's row from `col` on, `n` cells; numbers as SQLite prints them.
    static Strings Line(const wb::Worksheet& s, int row, int col, int n) {
        Strings out;
        for (int c = col; c < col + n; ++c) {
            const wb::Cell* cell = s.Find(c, row);
            if (!cell) {
                out.push_back("");
            } else if (cell->type == wb::CellType::kNumber) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.1f", cell->number);
                out.push_back(buf);
            } else {
                out.push_back(cell->text);
            }
        }
        return out;
    }
};

}  // namespace

// Layout with row field 区分, data fields 数 then 名前, no column or page fields, and no chart. The
// pivot is built on a new second sheet, which becomes the shown one.
TEST(PivotTable, RowKeysTotalledAsAGroupByOnSqlite) {
    PivotRig rig;
    ASSERT_TRUE(rig.excel.RunMacro(Layout("\tP\t\n区分\t\n\t\n数\t名前\t\n\t\n0\t0\t\t\n")));
    const wb::Workbook& book = *rig.books->ActiveBook();
    ASSERT_EQ(book.SheetCount(), 2);
    const wb::Worksheet& pivot = book.Sheet(1);
    EXPECT_EQ(rig.excel.GetSheetName(), pivot.Name());
    // With no page fields the heading row is row 3 (index 2), and the selection is left at its
    // first cell.
    EXPECT_EQ(pivot.Selection(), (wb::CellRect{0, 2, 0, 2})) << "A3 with no page field";
    // The headings are the row field's name, then one caption per data field: a sum caption for
    // the number field and a count caption for the text field.
    EXPECT_EQ(PivotRig::Line(pivot, 2, 0, 3),
              (Strings{"区分", "合計 / 数", "データの個数 / 名前"}));
    // SUM of a number field, COUNT of a text field (its empty values not
    // counted).
    const auto expected = rig.Query(
        "SELECT k, printf('%.1f', SUM(v)), printf('%.1f', COUNT(n)) FROM t GROUP BY k ORDER BY k");
    // The three keys fill rows 4 to 6 (indices 3 to 5) in the same order as SQL's ORDER BY k. The
    // grand total follows at index 6.
    ASSERT_EQ(expected.size(), 3u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(PivotRig::Line(pivot, 3 + static_cast<int>(i), 0, 3), expected[i]);
    }
    const auto total =
        rig.Query("SELECT '総計', printf('%.1f', SUM(v)), printf('%.1f', COUNT(n)) FROM t");
    EXPECT_EQ(PivotRig::Line(pivot, 6, 0, 3), total[0]);
}

TEST(PivotTable, ColumnKeysAcrossAndPageFieldsAbove) {
    PivotRig rig;
    // Row field 区分, column field 月, data field 数, and page fields 名前 then 区分 in text order.
    ASSERT_TRUE(rig.excel.RunMacro(Layout("\tP\t\n区分\t\n月\t\n数\t\n名前\t区分\t\n0\t0\t\t\n")));
    const wb::Worksheet& pivot = rig.books->ActiveBook()->Sheet(1);
    // Two page fields: reversed above the table, which starts at A4.
    EXPECT_EQ(PivotRig::Line(pivot, 0, 0, 2), (Strings{"区分", "(すべて)"}));
    EXPECT_EQ(PivotRig::Line(pivot, 1, 0, 2), (Strings{"名前", "(すべて)"}));
    EXPECT_EQ(pivot.Selection(), (wb::CellRect{0, 3, 0, 3}));
    // The heading row holds the row field's name, the column keys in sorted order, then a total
    // column.
    EXPECT_EQ(PivotRig::Line(pivot, 3, 0, 4), (Strings{"区分", "1月", "2月", "総計"}));
    std::map<std::pair<std::string, std::string>, std::string> sums;
    // Sums are keyed by (key, month). Only the first three cells of each data row are checked, so
    // the total column's values go untested here.
    for (const Strings& r : rig.Query("SELECT k, m, printf('%.1f', SUM(v)) FROM t GROUP BY k, m")) {
        sums[{r[0], r[1]}] = r[2];
    }
    const Strings keys = {"A", "B", "C"};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Strings line = PivotRig::Line(pivot, 4 + static_cast<int>(i), 0, 3);
        EXPECT_EQ(line, (Strings{keys[i], sums[{keys[i], "1月"}], sums[{keys[i], "2月"}]}));
    }
}

// Each case uses a fresh rig. Whatever the result, nothing may be built: the book keeps one sheet
// and 出力 stays shown. Text without the exact head is taken as a macro name and fails with an error
// naming it. No data rows or no data field returns TRUE with no error. An unknown field fails with
// an error naming that field.
TEST(PivotTable, WhatIsNotBuilt) {
    struct Case {
        const char* what;
        std::string entry;
        bool onlyHeader;
        BOOL result;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"a macro name never runs", "集計", false, FALSE, "マクロ「集計」は実行できません。"},
        {"the head in lower case is a macro name",
         "v" + Layout("\tP\t\n区分\t\n\t\n数\t\n\t\n0\t0\t\t\n").substr(1), false, FALSE,
         "マクロ「v" + Layout("\tP\t\n区分\t\n\t\n数\t\n\t\n0\t0\t\t\n").substr(1) +
             "」は実行できません。"},
        {"no data rows: nothing built", Layout("\tP\t\n区分\t\n\t\n数\t\n\t\n0\t0\t\t\n"), true,
         TRUE, ""},
        {"no data field: nothing built", Layout("\tP\t\n区分\t\n\t\n\t\n\t\n0\t0\t\t\n"), false,
         TRUE, ""},
        {"a field the data lacks", Layout("\tP\t\n地域\t\n\t\n数\t\n\t\n0\t0\t\t\n"), false, FALSE,
         "ピボットテーブルのフィールド「地域」がデータにありません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PivotRig rig;
        // Cuts the data range down to the header row alone.
        if (c.onlyHeader) rig.excel.SetDataRange(RECT{0, 0, 3, 0});
        // Cleared so that only this run's message is compared.
        rig.excel.m_strError.clear();
        EXPECT_EQ(rig.excel.RunMacro(c.entry), c.result);
        EXPECT_EQ(rig.excel.m_strError, c.error);
        EXPECT_EQ(rig.books->ActiveBook()->SheetCount(), 1);
        EXPECT_EQ(rig.excel.GetSheetName(), "出力");
    }
}

// Each case appends one chart line to a layout with row field 区分 and data field 数. It then saves
// the book and inspects the saved package's XML parts.
TEST(PivotTable, AChartSheetComesLastWhenTheLayoutAsksForOne) {
    // Flag 1 with type 0: the default columns without a title, the pivot
    // sheet stays the one shown; a type with a title: that chart, its title
    // twice the default size, and the chart sheet is shown.
    struct Case {
        const char* what;
        std::string chartLine;
        std::string shown;  // the sheet shown after the entry
        std::string plot;   // the chart's element in the package
        std::string title;  // empty: none
    };
    const std::vector<Case> cases = {
        {"flag 1, type 0", "1\t0\t\t\n", "Sheet2", "<c:barDir val=\"col\"/>", ""},
        {"flag 1, type 51 with a title", "1\t51\t売上の図\t\n", "グラフ1",
         "<c:barDir val=\"col\"/>", "売上の図"},
        {"flag 1, a line with a title", "1\t4\t推移\t\n", "グラフ1", "<c:lineChart>", "推移"},
        {"a 3-D type the writer cannot draw: columns", "1\t-4100\t立体\t\n", "グラフ1",
         "<c:barDir val=\"col\"/>", "立体"},
        {"flag 0", "0\t51\t売上の図\t\n", "Sheet2", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PivotRig rig;
        ASSERT_TRUE(rig.excel.RunMacro(Layout("\tP\t\n区分\t\n\t\n数\t\n\t\n" + c.chartLine)));
        EXPECT_EQ(rig.excel.GetSheetName(), c.shown);
        // Each case saves into its own temporary folder.
        testsupport::TempFolder dir;
        const auto path = dir / "pivot.xlsx";
        ASSERT_TRUE(rig.excel.SaveAs(path.string())) << rig.excel.m_strError;

        const std::string workbook = workbooktest::Unzip(path, "xl/workbook.xml");
        const std::string chart = workbooktest::Unzip(path, "xl/charts/chart1.xml");
        // With flag 0 no chart is made, so the chart part is absent and reads as an empty string.
        if (c.plot.empty()) {
            EXPECT_EQ(rig.books->ActiveBook()->ChartSheetCount(), 0);
            EXPECT_TRUE(chart.empty());
            continue;
        }
        // The chart sheet after the worksheets.
        const auto pivotAt = workbook.find("name=\"Sheet2\"");
        const auto chartAt = workbook.find("name=\"グラフ1\"");
        ASSERT_NE(chartAt, std::string::npos) << workbook;
        EXPECT_LT(pivotAt, chartAt);
        EXPECT_FALSE(workbooktest::Unzip(path, "xl/chartsheets/sheet1.xml").empty());
        // One series over the keys' sums, named by its heading, by A, B and C.
        EXPECT_NE(chart.find(c.plot), std::string::npos) << chart;
        // The series takes its values from B4:B6 (the three keys' sums), its categories from A4:A6
        // and its name from the heading in B3.
        EXPECT_NE(chart.find("<c:f>Sheet2!$B$4:$B$6</c:f>"), std::string::npos) << chart;
        EXPECT_NE(chart.find("<c:f>Sheet2!$A$4:$A$6</c:f>"), std::string::npos);
        EXPECT_NE(chart.find("<c:f>Sheet2!$B$3</c:f>"), std::string::npos);
        if (c.title.empty()) {
            EXPECT_EQ(chart.find("<c:title>"), std::string::npos);
        } else {
            EXPECT_NE(chart.find(c.title), std::string::npos) << chart;
            // Font sizes in the chart XML are in hundredths of a point.
            EXPECT_NE(chart.find("sz=\"3600\""), std::string::npos) << "twice 18 points";
        }
    }
}
