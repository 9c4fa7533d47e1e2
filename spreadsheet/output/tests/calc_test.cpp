// What the output writes, read back by LibreOffice Calc: the values of each
// saved .xlsx as Calc reads them, totals as Calc computes them again, a
// form's merges, breaks, borders and hidden helper columns, and a book that
// exists as a file written in place through Calc. One headless Calc serves
// the suite; it fails when Calc cannot start.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "calcreadback.h"
#include "formfixture.h"
#include "testsupport/tempfolder.h"
#include "workbooktest/package.h"

namespace {

namespace fs = std::filesystem;
using outtest::FormCell;
using outtest::kCount;
using outtest::kKind;
using outtest::kName;
using outtest::NoHeader;
using outtest::OneRowForm;
using outtest::SalesRig;
using outtest::SumOfCount;

}  // namespace

class OutputInCalc : public ::testing::Test {
  protected:
    void SetUp() override {
        outtest::UseBuiltCalcModule();
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        setenv("HOME", dir_.path().c_str(), 1);
    }

    static std::string Csv(const std::string& path, int sheet = 0) {
        return workbooktest::CalcCsvOf(path, sheet);
    }

    // The book opened in Calc, every number of `sheet` put in again so that
    // each formula over it is computed by Calc, saved as `to`: Calc's own
    // results, whatever the file held.
    static void RecalculatedByCalc(const std::string& from, const wb::Worksheet& sheet,
                                   const std::string& to) {
        CExcelHelper calc(nullptr);
        ASSERT_TRUE(calc.OpenBook(from, sheet.Name())) << calc.m_strError;
        ASSERT_TRUE(calc.m_bBookFromPath);
        for (int r = 0; r < sheet.RowCount(); ++r) {
            const auto& row = sheet.Row(r);
            for (int c = 0; c < static_cast<int>(row.size()); ++c) {
                const wb::Cell& cell = row[static_cast<std::size_t>(c)];
                if (cell.type != wb::CellType::kNumber) continue;
                char text[64];
                std::snprintf(text, sizeof text, "%.17g", cell.number);
                ASSERT_TRUE(calc.PokeBlock(c, r, {{text}}));
            }
        }
        ASSERT_TRUE(calc.SaveAs(to)) << calc.m_strError;
        EXPECT_TRUE(calc.CloseBookFile(from));
    }

    // The book as Calc writes it again: what Calc made of our merges,
    // breaks and hidden columns, in its own package.
    static std::string ResavedByCalc(const std::string& from, const std::string& sheetName,
                                     const std::string& to) {
        CExcelHelper calc(nullptr);
        EXPECT_TRUE(calc.OpenBook(from, sheetName)) << calc.m_strError;
        EXPECT_TRUE(calc.SaveAs(to)) << calc.m_strError;
        EXPECT_TRUE(calc.CloseBookFile(from));
        return to;
    }

    testsupport::TempFolder dir_;
};

namespace {

std::vector<std::string> Merges(const workbooktest::SheetXml& s) {
    std::vector<std::string> out;
    for (auto m : s.Root().child("mergeCells").children("mergeCell"))
        out.push_back(m.attribute("ref").value());
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<int> RowBreaks(const workbooktest::SheetXml& s) {
    std::vector<int> out;
    for (auto b : s.Root().child("rowBreaks").children("brk"))
        out.push_back(b.attribute("id").as_int());
    return out;
}

// Hidden columns, 0-based.
std::vector<int> HiddenColumns(const workbooktest::SheetXml& s) {
    std::vector<int> out;
    for (auto c : s.Root().child("cols").children("col")) {
        if (!c.attribute("hidden").as_bool()) continue;
        for (int i = c.attribute("min").as_int(); i <= c.attribute("max").as_int(); ++i)
            out.push_back(i - 1);
    }
    return out;
}

// The line styles ("medium", ...) of a cell's left, top, right and bottom
// edges in a package's styles.
std::string EdgeStyles(const fs::path& file, const workbooktest::SheetXml& s,
                       const std::string& ref) {
    pugi::xml_document styles;
    const std::string xml = workbooktest::Unzip(file, "xl/styles.xml");
    EXPECT_TRUE(styles.load_string(xml.c_str()));
    const auto root = styles.child("styleSheet");
    const auto at = s.cells.find(ref);
    if (at == s.cells.end()) return "no cell";
    int index = at->second.attribute("s").as_int();
    pugi::xml_node xf = root.child("cellXfs").first_child();
    for (; index > 0 && xf; --index) xf = xf.next_sibling();
    int borderId = xf.attribute("borderId").as_int();
    pugi::xml_node border = root.child("borders").first_child();
    for (; borderId > 0 && border; --borderId) border = border.next_sibling();
    std::string out;
    for (const char* edge : {"left", "top", "right", "bottom"}) {
        out += std::string(out.empty() ? "" : " ") + border.child(edge).attribute("style").value();
    }
    return out;
}

}  // namespace

TEST_F(OutputInCalc, AnUnattendedExportReadsBackAsWritten) {
    // Text data: codes and the characters that would start a formula stay
    // text, numbers stay numbers, a tab and CR LF stay inside their cell.
    const std::string path = (dir_ / "export.xlsx").string();
    outtest::Rig rig;
    rig.rows.items = {"code", "n", "memo"};
    rig.rows.types = {TYPE_SBCS, TYPE_NUM, TYPE_DBCS};
    rig.rows.data = {{"00123", "123", "=1+1"}, {"@x", "-3.5", "a\tb"}, {"", "7", "行1\r\n行2"}};
    {
        ssout::CSheetOutput out(rig.Context());
        out.ExportExcelOutput(-1, -1, -1, -1, TRUE, TRUE, path, "S", 2, 2, TRUE);
    }
    ASSERT_TRUE(rig.messages.empty()) << rig.messages.front();
    // Calc keeps the line break of CR LF as one line feed inside the cell.
    EXPECT_EQ(Csv(path),
              ",,,\n"
              ",code,n,memo\n"
              ",00123,123,=1+1\n"
              ",@x,-3.5,a\tb\n"
              ",,7,\"行1\n行2\"\n");
    // The package holds the CR as the format escapes it.
    EXPECT_EQ(workbooktest::SheetXml(path, 1).Text("D5"), "行1_x000D_\n行2");
}

TEST_F(OutputInCalc, FormTotalsAndTheirFoldsAreWhatCalcComputes) {
    // Two records side by side, 32 records: the subtotal lists 32 cells, so
    // its list folds into a helper cell right of the output, and the grand
    // total sums the subtotal. Calc reads the results we cached and computes
    // the same again.
    struct Case {
        const char* what;
        int records;
        int repeat;
        DWORD parent;
    };
    const std::vector<Case> cases = {
        {"value breaks, one record a row", 7, 1, kKind},
        {"side by side, the list folded past thirty names", 32, 2, kExcelNoItem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = (dir_ / (std::to_string(c.records) + ".xlsx")).string();
        SalesRig rig;
        rig.Records(c.records);
        CBookInfo info = NoHeader();
        info.RepeatX = c.repeat;
        info.m_option.SaveBookFilename = path;
        OneRowForm(rig.Form(), {kKind, kCount}, info);
        SumOfCount(rig.Form(), c.parent);
        rig.Run();
        ASSERT_TRUE(rig.messages.empty()) << rig.messages.front();
        ASSERT_TRUE(fs::exists(path));
        const wb::Worksheet& sheet = rig.Sheet();

        const std::string read = Csv(path);
        const std::string again = (dir_ / (std::to_string(c.records) + "calc.xlsx")).string();
        RecalculatedByCalc(path, sheet, again);
        EXPECT_EQ(Csv(again), read) << "cached results equal Calc's";

        // The captions' rows hold the totals: 6, 9, 13 and 28 for the
        // breaks; 528 (1 + ... + 32) twice for the fold.
        std::vector<std::string> totals;
        std::size_t at = 0;
        while ((at = read.find("計,", at)) != std::string::npos) {
            const std::size_t start = read.rfind('\n', at) + 1;
            totals.push_back(read.substr(start, read.find('\n', at) - start));
            ++at;
        }
        if (c.repeat == 1) {
            EXPECT_EQ(totals,
                      (std::vector<std::string>{"小計,6", "小計,9", "小計,13", "総合計,28"}));
        } else {
            EXPECT_EQ(totals, (std::vector<std::string>{"小計,528,,,,", "総合計,528,,,,"}));
            const std::string resaved = ResavedByCalc(
                path, sheet.Name(), (dir_ / (std::to_string(c.records) + "again.xlsx")).string());
            std::vector<int> ours;
            for (int col = 0; col < static_cast<int>(sheet.Hidden().size()); ++col) {
                if (sheet.ColumnHidden(col)) ours.push_back(col);
            }
            EXPECT_EQ(ours, (std::vector<int>{5}))
                << "RepeatX x (block width + 1), the second cell";
            EXPECT_EQ(HiddenColumns(workbooktest::SheetXml(resaved, 1)), ours);
        }
    }
}

TEST_F(OutputInCalc, AFormsMergesBreaksAndBordersReadBackThroughCalc) {
    // A two-row form: 名前 over both columns, 区分 and 数 below; two records
    // a page, each block boxed.
    const std::string path = (dir_ / "form.xlsx").string();
    SalesRig rig;
    rig.Records(5);
    CWorkSheet& f = rig.Form();
    CBookInfo info = NoHeader();
    info.m_option.SaveBookFilename = path;
    info.m_option.PageBreak = TRUE;
    info.m_option.RowsOfPage = 2;
    info.m_option.BorderPattern = 1;
    for (int e = BORDER_LEFT; e <= BORDER_RIGHT; ++e) {
        info.m_option.m_detailBorders[e].LineStyle = LongVariant(xlContinuous);
        info.m_option.m_detailBorders[e].Weight = LongVariant(xlMedium);
    }
    OneRowForm(f, {kKind, kCount}, info);
    for (int i = 0; i < 2; ++i) {
        CSheetCell c;
        ASSERT_TRUE(f.GetCell(i == 0 ? kKind : kCount, c));
        c.m_rect.OffsetRect(0, 1);
        f.SetCell(i == 0 ? kKind : kCount, c);
    }
    f.AddCell(FormCell(kName, 0, 20), FALSE);
    f.SetRecordArea(CSize(20, 2));
    rig.Run();
    ASSERT_TRUE(rig.messages.empty()) << rig.messages.front();

    EXPECT_EQ(Csv(path), "r1,\nA,1\nr2,\nA,2\nr3,\nA,3\nr4,\nB,4\nr5,\nB,5\n");
    const std::string resaved =
        ResavedByCalc(path, rig.Sheet().Name(), (dir_ / "resaved.xlsx").string());
    const workbooktest::SheetXml xml(resaved, 1);
    EXPECT_EQ(Merges(xml), (std::vector<std::string>{"A1:B1", "A3:B3", "A5:B5", "A7:B7", "A9:B9"}));
    EXPECT_EQ(RowBreaks(xml), rig.Sheet().PageBreaks());
    EXPECT_EQ(RowBreaks(xml), (std::vector<int>{4, 8}));

    // Each block boxed in medium lines, the inside left alone (the merged
    // cell's edges and the corner cell's), as Calc writes the book again.
    for (int top : {1, 3, 9}) {
        SCOPED_TRACE(top);
        const std::string first = "A" + std::to_string(top);
        const std::string last = "B" + std::to_string(top + 1);
        EXPECT_EQ(EdgeStyles(resaved, xml, first).substr(0, 13), "medium medium");
        EXPECT_EQ(EdgeStyles(resaved, xml, last).substr(EdgeStyles(resaved, xml, last).size() - 13),
                  "medium medium");
    }
}

TEST_F(OutputInCalc, ClearingAnExistingBooksValuesLeavesItsFormats) {
    // A book that exists as a file opens in Calc: its old values go, its
    // italic cells stay italic under the new values, the other sheet stays.
    const std::string path = (dir_ / "既存.xlsx").string();
    {
        auto books = std::make_shared<wb::WorkbookSet>();
        CExcelHelper maker(books);
        ASSERT_TRUE(maker.OpenSheet("S"));
        CSheetCell italic;
        italic.m_style.m_font.Italic.vt = VT_BOOL;
        italic.m_style.m_font.Italic.boolVal = VARIANT_TRUE;
        for (int row = 0; row < 3; ++row) {
            ASSERT_TRUE(maker.ApplyCellStyle(italic, 0, row));
            ASSERT_TRUE(maker.SetCellValue(0, row, "old"));
        }
        ASSERT_TRUE(maker.OpenSheet("Other"));
        ASSERT_TRUE(maker.SetCellValue(0, 0, "keep"));
        ASSERT_TRUE(maker.SaveAs(path)) << maker.m_strError;
    }
    SalesRig rig;
    rig.Records(2);
    CBookInfo info = NoHeader();
    info.Bookname = path;
    info.Sheetname = "S";
    info.ClearSheet = TRUE;
    info.ClearFormat = FALSE;
    OneRowForm(rig.Form(), {kName}, info);
    rig.Run();
    ASSERT_TRUE(rig.messages.empty()) << rig.messages.front();
    EXPECT_TRUE(rig.excel.m_bBookFromPath);

    EXPECT_EQ(Csv(path, 0), "r1\nr2\n");
    EXPECT_EQ(Csv(path, 1), "keep\n");
    CExcelHelper calc(nullptr);
    ASSERT_TRUE(calc.OpenBook(path, "S")) << calc.m_strError;
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        calc.SetCurrentCell(0, row);
        CCellStyle style;
        ASSERT_TRUE(calc.GetCellStyle(style));
        EXPECT_EQ(style.m_font.Italic.vt, VT_BOOL);
        EXPECT_EQ(style.m_font.Italic.boolVal, VARIANT_TRUE);
    }
    EXPECT_TRUE(calc.CloseBookFile(path));
}

TEST_F(OutputInCalc, APivotTableWithItsChartSheetOpensInCalc) {
    // The entry after the output: a cross-tab of 数 by 区分 with a chart of
    // clustered columns; Calc reads the book with its chart sheet.
    const std::string path = (dir_ / "pivot.xlsx").string();
    SalesRig rig;
    rig.Records(7);
    CBookInfo info;
    info.m_option.SaveBookFilename = path;
    info.m_option.m_arrMacros = {std::string(sslink::kPivotLayoutHead) +
                                 "\tP\t\n区分\t\n\t\n数\t\n\t\n1\t51\t数の図\t\n"};
    OneRowForm(rig.Form(), {kKind, kCount}, info);
    rig.Run();
    ASSERT_TRUE(rig.messages.empty()) << rig.messages.front();
    ASSERT_EQ(rig.books->ActiveBook()->ChartSheetCount(), 1);
    EXPECT_EQ(Csv(path, 1), ",\n,\n区分,合計 / 数\nA,6\nB,9\nC,13\n総計,28\n");
}
