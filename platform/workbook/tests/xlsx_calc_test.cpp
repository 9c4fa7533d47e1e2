// Saved workbooks as headless LibreOffice Calc reads them, sheet by sheet,
// against CSV written by hand: what another spreadsheet program makes of
// the package, streamed and held whole.
#include <gtest/gtest.h>

#include "testsupport/tempfolder.h"
#include "workbook/xlsx.h"
#include "workbooktest/calc.h"

namespace {

using namespace wb;

Style Formatted(const char* numberFormat) {
    Style s;
    s.numberFormat = numberFormat;
    return s;
}

// Types, formulas with their results, number formats, a merge, widths, a
// hidden column, a break, page setup and (held whole) a table.
void Sales(Worksheet& s, bool withTable) {
    const char* heads[] = {"品名", "数量", "単価", "日付", "有無"};
    Style head;
    head.font.bold = true;
    head.interior.colorIndex = 6;
    head.borders[kEdgeBottom].lineStyle = 1;
    head.borders[kEdgeBottom].weight = -4138;
    for (int c = 0; c < 5; ++c) {
        s.SetText(c, 0, heads[c]);
        s.SetStyle(c, 0, head);
    }
    s.SetText(0, 1, "りんご");
    s.SetNumber(1, 1, 12.5);
    s.SetNumber(2, 1, 1234.5);
    s.SetNumber(3, 1, 45293);
    s.SetBoolean(4, 1, true);
    s.SetText(0, 2, "みかん");
    s.SetNumber(1, 2, 7);
    s.SetNumber(2, 2, 0.125);
    s.SetNumber(3, 2, 45294);
    s.SetBoolean(4, 2, false);
    s.SetText(0, 3, "合計");
    s.SetFormula(1, 3, "SUM(B2:B3)", 19.5);
    s.SetFormula(2, 3, "AVERAGE(C2:C3)", 617.3125);
    s.SetFormula(3, 3, "MAX(D2:D3)", 45294);
    s.SetStyle(1, 1, Formatted("#,##0.00"));
    s.SetStyle(1, 2, Formatted("G/標準"));
    s.SetStyle(1, 3, Formatted("#,##0.00"));
    s.SetStyle(2, 1, Formatted("#,##0"));
    s.SetStyle(2, 2, Formatted("0.0%"));
    for (int r = 1; r <= 3; ++r) s.SetStyle(3, r, Formatted("yyyy/mm/dd"));
    s.SetText(0, 5, "結合");
    s.Merge({0, 5, 2, 6});
    s.SetText(4, 5, "007");
    s.SetStyle(4, 5, Formatted("@"));
    s.SetColumnWidth(0, 20);
    s.SetColumnWidth(2, 0.5);
    s.SetColumnHidden(3, true);
    s.AddPageBreak(3);
    PageSetup& p = s.Setup();
    p.orientation = 2;
    p.centerHeader = "&P / &N";
    p.printTitleRows = "$1:$1";
    p.printArea = "$A$1:$E$7";
    if (withTable) {
        std::string error;
        EXPECT_TRUE(s.AddTable({0, 0, 4, 2}, "売上表", error)) << error;
    }
}

// Texts the package must escape or the format must cut, and numbers at
// the edges of their printing.
void Hostile(Worksheet& s) {
    const char* texts[] = {
        "_x000D_", "a_x0041_b", "tab\tline\nend", "𠮷野家", "<&>\"'", "=1+1",
        "'quoted", "a,b",       "ctl\x01\x1F",
    };
    int row = 0;
    for (const char* t : texts) s.SetText(0, row++, t);
    s.SetText(0, row, std::string(40000, 'x'));
    s.SetNumber(1, 0, 1e-7);
    s.SetNumber(1, 1, 123456789012345);
    s.SetNumber(1, 2, -0.5);
    s.SetFormula(1, 3, "SUM('売上'!B2:B3)", 19.5);
    // A formula of one text shows that text, in readers that do not
    // recalculate too.
    s.SetFormula(1, 4, "=\"0\"\"7\"", 0);
}

TEST(SaveXlsxInCalc, EverySheetReadsAsWrittenByHand) {
    const std::string sales =
        "品名,数量,単価,日付,有無\n"
        "りんご,12.5,1234.5,45293,1\n"
        "みかん,7,0.125,45294,0\n"
        "合計,19.5,617.3125,45294,\n"
        ",,,,\n"
        "結合,,,,007\n";
    const std::string salesShown =
        "品名,数量,単価,日付,有無\n"
        "りんご,12.50,\"1,235\",2024/01/02,TRUE\n"
        "みかん,7,12.5%,2024/01/03,FALSE\n"
        "合計,19.50,617.3125,2024/01/03,\n"
        ",,,,\n"
        "結合,,,,007\n";
    const std::string hostile =
        "_x000D_,0.0000001\n"
        "a_x0041_b,123456789012345\n"
        "\"tab\tline\nend\",-0.5\n"
        "𠮷野家,19.5\n"
        "\"<&>\"\"'\",\"0\"\"7\"\n"
        "=1+1,\n"
        "'quoted,\n"
        "\"a,b\",\n"
        "ctl\x01\x1F,\n";
    for (const bool stream : {true, false}) {
        SCOPED_TRACE(stream ? "streamed" : "held whole, with a table");
        testsupport::TempFolder folder;
        const auto file = folder / "book.xlsx";
        Workbook book("Book1");
        Sales(book.AddSheet("売上"), !stream);
        Hostile(book.AddSheet("Sheet1"));
        std::string error, notice;
        ASSERT_TRUE(SaveXlsx(book, file.string(), error, &notice, {stream})) << error;
        EXPECT_EQ(notice, "32,767文字を超えるセルの値は切り詰められました。");

        std::string csv;
        ASSERT_TRUE(workbooktest::CalcSheetCsv(file, 0, csv));
        EXPECT_EQ(csv, sales);
        ASSERT_TRUE(workbooktest::CalcSheetCsv(file, 0, csv, workbooktest::CalcCells::kShown));
        EXPECT_EQ(csv, salesShown);
        // Texts as Calc shows them: its values of a shared string give a
        // tab as its own editing mark.
        ASSERT_TRUE(workbooktest::CalcSheetCsv(file, 1, csv, workbooktest::CalcCells::kShown));
        // The cut text last, apart: a failure would print all of it.
        const std::string cut = std::string(kMaxCellText, 'x') + ",\n";
        ASSERT_GT(csv.size(), cut.size());
        EXPECT_TRUE(csv.compare(csv.size() - cut.size(), cut.size(), cut) == 0);
        EXPECT_EQ(csv.substr(0, csv.size() - cut.size()), hostile);
    }
}

}  // namespace
