// CExcelHelper over the in-memory workbook: connections, an output written
// and saved, CSV opened as a book, and what it refuses.
#include "spreadsheet/link/excelhelper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <pugixml.hpp>

#include "spreadsheet/link/calcmodule.h"
#include "testsupport/tempfolder.h"
#include "text/encoding.h"
#include "workbooktest/package.h"

namespace {

// Tests for CExcelHelper, with each helper built on a shared wb::WorkbookSet, so a later helper
// finds the books and sheets an earlier one made. Each test drives the helper through its public
// calls, then checks its public members (m_strSheetName, m_bBookFromPath, m_strError and others)
// and the books in the set. Saved files are read back through workbooktest's SheetXml and Unzip,
// which check the written xlsx XML and not the set. Failures are checked both by the returned
// false and by the exact message left in m_strError.
void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ExcelHelper, SheetsAreNamedUniquelyInTheBookTheHelperAdded) {
    auto books = std::make_shared<wb::WorkbookSet>();
    CExcelHelper helper(books);
    ASSERT_TRUE(helper.OpenSheet("Data"));
    EXPECT_EQ(helper.m_nVersion, 16);
    EXPECT_TRUE(helper.m_bNewBook);
    EXPECT_FALSE(helper.m_bBookFromPath);
    EXPECT_EQ(helper.m_strBookName, "Book1");
    helper.Disconnect();
    // A name that differs only in case from "Data" still clashes, so the helper adds a second
    // sheet "data(2)" to Book1 rather than reusing the first.
    ASSERT_TRUE(helper.OpenSheet("data"));  // back to Book1, a new sheet
    helper.Disconnect();
    ASSERT_TRUE(helper.OpenSheet("Data"));
    // The third clash takes suffix (3), and m_varSheetIndex counts sheets from 1, so the third
    // sheet reports 3 while Sheet(1) below is the second sheet counted from 0.
    EXPECT_EQ(helper.m_strSheetName, "Data(3)");
    EXPECT_EQ(helper.m_varSheetIndex.lVal, 3);
    ASSERT_EQ(books->Count(), 1);
    EXPECT_EQ(books->Book(0).Sheet(1).Name(), "data(2)");

    // The condition sheet's helper finds the first helper's book.
    CExcelHelper second(books);
    ASSERT_TRUE(second.OpenSheetInActiveBook("条件"));
    EXPECT_EQ(books->Count(), 1);
    // Sheets so far: Data, data(2), Data(3) and 条件, all in the one book.
    EXPECT_EQ(books->Book(0).SheetCount(), 4);

    // An empty sheet name keeps the sheet's own name and leaves the member
    // empty.
    CExcelHelper third(books);
    ASSERT_TRUE(third.OpenSheet(""));
    EXPECT_EQ(third.m_strSheetName, "");
    std::string name;
    third.GetOutputSheetName(name);
    EXPECT_EQ(name, "Sheet1");
}

TEST(ExcelHelper, AnExistingBookIsNeverReplacedByANewOne) {
    testsupport::TempFolder folder;
    const auto existing = folder / "template.xlsx";
    WriteFile(existing, "not ours");
    auto books = std::make_shared<wb::WorkbookSet>();
    CExcelHelper helper(books);
    // Without the Calc module beside the program.
    EXPECT_FALSE(helper.OpenBook(existing.string(), "Data"));
    EXPECT_EQ(helper.m_strError, sslink::kNoApplication);
    EXPECT_FALSE(helper.IsConnected());
    EXPECT_FALSE(helper.SetCellValue(0, 0, "x"));  // no link: nothing written
    // The refused open and the refused write leave the file's bytes unchanged.
    EXPECT_EQ(ReadFile(existing), "not ours");

    // A missing file: a new book stands for it; saved, the path finds it.
    const auto fresh = folder / "out.xlsx";
    ASSERT_TRUE(helper.OpenBook(fresh.string(), "Data"));
    EXPECT_FALSE(helper.m_bBookFromPath);
    ASSERT_TRUE(helper.SaveAs(fresh.string())) << helper.m_strError;
    CExcelHelper again(books);
    // Only the name's case differs from the saved path, yet the book is found in the set rather
    // than added, so Count stays 1.
    ASSERT_TRUE(again.OpenBook((folder / "OUT.xlsx").string(), "Data"));  // case does not count
    EXPECT_TRUE(again.m_bBookFromPath);
    EXPECT_EQ(books->Count(), 1);
    EXPECT_TRUE(again.OpenBook("Out", "Data"));  // a bare name matches the file name
    EXPECT_TRUE(again.m_bBookFromPath);
}

TEST(ExcelHelper, AnOutputIsWrittenAndSavedAsXlsx) {
    testsupport::TempFolder folder;
    auto books = std::make_shared<wb::WorkbookSet>();
    CExcelHelper x(books);
    ASSERT_TRUE(x.OpenSheet("売上"));
    CSheetFmt setup;
    ASSERT_TRUE(x.GetPageSetup(setup));
    // 71 is what GetPageSetup reports for a fresh sheet; no printer is queried.
    EXPECT_EQ(setup.TopMargin, 71);  // a new sheet's setup, no printer asked
    setup.Orientation = 2;
    ASSERT_TRUE(x.SetPageSetup(setup));
    // Three widths set from column 0 on.
    ASSERT_TRUE(x.SetColumnWidths({0, 12, 20}, 0));

    CSheetCell head;
    head.m_style.m_font.Bold = LongVariant(1);
    x.SetBaseStyle(CCellStyle());
    ASSERT_TRUE(x.ApplyCellStyle(head, 0, 0));
    ASSERT_TRUE(x.SetCellValue(0, 0, "品名"));
    // SetCellValue takes column then row; the leading apostrophe marks text and is dropped, so B1
    // reads "001" below.
    ASSERT_TRUE(x.SetCellValue(1, 0, "'001"));
    // The block starts at A2: row 2 holds りんご and 3, row 3 holds =1+1 and 4.5, and row 4 holds a
    // tab string and a date.
    ASSERT_TRUE(x.PokeBlock(0, 1, {{"りんご", "3"}, {"=1+1", "4.5"}, {"a\tb", "2024/01/02"}}));
    ASSERT_TRUE(x.SetCellValue(1, 4, "=SUM(B2:B4)"));
    CBorderSet box;
    for (CBorders& b : box) {
        b.LineStyle = LongVariant(1);
        b.Weight = LongVariant(xlThin);
    }
    ASSERT_TRUE(x.SetRangeBorders(CRect(0, 0, 1, 3), box, TRUE));
    ASSERT_TRUE(x.MergeCells(CRect(0, 5, 1, 5)));
    // B6:C6 overlaps the A6:B6 merge made just above, and the error names the refused range.
    EXPECT_FALSE(x.MergeCells(CRect(1, 5, 2, 5)));  // over a merge
    EXPECT_EQ(x.m_strError, "セルを結合できません: B6:C6");
    // Cleared so the CreateTable check below sees only its own message.
    x.m_strError.clear();
    ASSERT_TRUE(x.AddPageBreak(0, 4));
    RECT data{0, 0, 1, 3};
    x.SetDataRange(data);
    x.CreateTable();
    EXPECT_EQ(x.m_strError, "");
    // Rows 5 and 6, columns A to B, take in the A6:B6 merge.
    RECT merged{0, 4, 1, 5};  // over the merge of row 6: refused, said why
    x.SetDataRange(merged);
    x.CreateTable();
    EXPECT_EQ(x.m_strError, "結合されたセルにテーブルは作成できません。");
    ASSERT_TRUE(x.SelectCell(1, 1));

    // Reads of the current cell see what was written.
    ASSERT_TRUE(x.SetCurrentCell(0, 0));
    CCellFont font;
    ASSERT_TRUE(x.GetCellFont(font));
    // Bold was set as a long 1 but reads back as a VT_BOOL true.
    EXPECT_TRUE(VariantEqual(font.Bold, [] {
        VARIANT v;
        v.vt = VT_BOOL;
        v.boolVal = VARIANT_TRUE;
        return v;
    }()));
    CBorderSet read;
    ASSERT_TRUE(x.GetRangeBorders(CRect(0, 0, 1, 3), read));
    // Passing TRUE to SetRangeBorders also drew the inside lines, so the inside horizontal border
    // reads back as style 1.
    EXPECT_TRUE(VariantEqual(read[BORDER_INSIDE_HORIZONTAL].LineStyle, LongVariant(1)));

    const auto file = folder / "result";
    ASSERT_TRUE(x.SaveAs(file.string())) << x.m_strError;
    EXPECT_EQ(x.GetSaveNotice(), "");
    // 40000 characters exceed the 32,767 a cell may keep, so the next save truncates the value and
    // sets a notice, where the first save set none.
    ASSERT_TRUE(x.SetCellValue(5, 5, std::string(40000, 'x').c_str()));
    ASSERT_TRUE(x.SaveAs(file.string())) << x.m_strError;
    EXPECT_EQ(x.GetSaveNotice(), "32,767文字を超えるセルの値は切り詰められました。");
    const auto saved = folder / "result.xlsx";  // no extension: .xlsx
    ASSERT_TRUE(std::filesystem::exists(saved));
    const workbooktest::SheetXml sheet(saved, 1);
    auto text = [&](const char* ref) { return sheet.Text(ref); };
    const auto& cells = sheet.cells;
    EXPECT_EQ(text("B1"), "001");
    // Poked data is stored as text even when it starts with "=", while SetCellValue's "=SUM"
    // became a real formula.
    EXPECT_EQ(text("A3"), "=1+1");  // data never becomes a formula
    EXPECT_EQ(text("A4"), "a\tb");
    // The date text is stored as the number 45293.
    EXPECT_EQ(text("B4"), "45293");
    EXPECT_EQ(std::string(cells.at("B5").child("f").text().get()), "SUM(B2:B4)");
    // The cached result is 3 + 4.5 + 45293 = 45300.5, so the date cell counts as a number in the
    // sum.
    EXPECT_EQ(text("B5"), "45300.5");
    EXPECT_STREQ(sheet.Root().child("pageSetup").attribute("orientation").value(), "landscape");
    EXPECT_TRUE(workbooktest::Unzip(saved, "xl/tables/table1.xml").find("テーブル") !=
                std::string::npos);

    // Other formats are Calc's.
    EXPECT_FALSE(x.SaveAs((folder / "result.ods").string()));
    EXPECT_EQ(x.m_strError, ".ods形式での保存にはLibreOffice Calcとの連携が必要です。");
    EXPECT_FALSE(x.SaveAs(""));
    EXPECT_EQ(x.m_strError, "Book名が指定されていません。");
    // Showing the result is the application's; without a display the book
    // is saved in the documents folder under a free name instead.
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    setenv("HOME", folder.path().c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::filesystem::create_directories(folder / "Documents");
    // result.xlsx is taken, so the kept copy gets the next free name, result(2).xlsx.
    testsupport::WriteFileBytes(folder / "Documents" / "result.xlsx", "taken");
    EXPECT_FALSE(x.ShowOutputSheet());
    const auto kept = folder / "Documents" / "result(2).xlsx";
    EXPECT_EQ(x.m_strError, "画面がないためブックを表示できません。ブックを " + kept.string() +
                                " に保存しました。");
    EXPECT_TRUE(workbooktest::Unzip(kept, "xl/workbook.xml").find("sheet") != std::string::npos);
}

TEST(ExcelHelper, PageCopiesPasteRowsWithTheirFormatsAndMerges) {
    auto books = std::make_shared<wb::WorkbookSet>();
    CExcelHelper x(books);
    ASSERT_TRUE(x.OpenSheet("S"));
    CSheetCell cell;
    cell.m_style.m_pattern.Color = LongVariant(0x00FFFF);
    ASSERT_TRUE(x.ApplyCellStyle(cell, 0, 0));
    ASSERT_TRUE(x.SetCellValue(0, 0, "見出し"));
    ASSERT_TRUE(x.MergeCells(CRect(0, 1, 2, 1)));
    // The template rows are copied both in place and through a scratch book, before the overwrite
    // below.
    ASSERT_TRUE(x.CopyRows(0, 0, 9, 1));
    ASSERT_TRUE(x.CopyRowsViaScratchBook(0, 0, 9, 1));
    ASSERT_TRUE(x.SetCellValue(0, 0, "変更"));  // later writes do not reach the template
    ASSERT_TRUE(x.CopyRange(0, 0, 0, 0));       // nor does another copy
    ASSERT_TRUE(x.CopyScratchRows(0, 0, 9, 1));
    // Pasting at row 40 moves the merge A2:C2 by 40 rows, giving row 41 in the check below, and
    // carries the yellow fill of A1.
    ASSERT_TRUE(x.PasteAll(0, 40));
    x.CloseScratchBook();
    const wb::Worksheet& s = books->Book(0).Sheet(0);
    EXPECT_EQ(s.Find(0, 40)->text, "見出し");
    EXPECT_EQ(s.StyleAt(0, 40).interior.color, 0x00FFFF);
    EXPECT_EQ(s.Merges().back(), (wb::CellRect{0, 41, 2, 41}));
    // Column index 16384 is refused.
    EXPECT_FALSE(x.PasteAll(16384, 0));

    // Formats repeated down a range.
    ASSERT_TRUE(x.CopyRange(0, 0, 0, 0));
    // Only the format of A1 is repeated over F1:F10, so F10 gets the fill and stays empty.
    ASSERT_TRUE(x.PasteFormats(5, 0, 5, 9));
    EXPECT_EQ(s.StyleAt(5, 9).interior.color, 0x00FFFF);
    EXPECT_EQ(s.Find(5, 9)->type, wb::CellType::kEmpty);
}

TEST(ExcelHelper, CsvOpensAsANewBook) {
    testsupport::TempFolder folder;
    const std::string text = "head,x\n\"a,b\",'c,d'\n1,2024/01/02\n";
    const auto utf8 = folder / "data.csv";
    WriteFile(utf8, text);
    const auto sjis = folder / "sjis.csv";
    WriteFile(sjis, "\x93\xfa\x96\x7b,\"\x95\x5c\"\r\n");  // 日本,"表" in CP932

    using Rows = std::vector<std::vector<std::string>>;
    // qualifier 0 splits on commas outside double quotes, 1 outside single quotes, and 2 on every
    // comma; firstRow counts from 1, so 2 skips the header.
    const struct {
        const char* name;
        std::filesystem::path file;
        USHORT firstRow;
        SHORT qualifier;
        Rows rows;
    } cases[] = {
        {"double quotes", utf8, 1, 0, {{"head", "x"}, {"a,b", "'c", "d'"}, {"1", "45293"}}},
        {"single quotes", utf8, 1, 1, {{"head", "x"}, {"\"a", "b\"", "c,d"}, {"1", "45293"}}},
        {"none", utf8, 1, 2, {{"head", "x"}, {"\"a", "b\"", "'c", "d'"}, {"1", "45293"}}},
        {"from row 2", utf8, 2, 0, {{"a,b", "'c", "d'"}, {"1", "45293"}}},
        {"CP932", sjis, 1, 0, {{"日本", "表"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto books = std::make_shared<wb::WorkbookSet>();
        CExcelHelper x(books);
        ASSERT_TRUE(x.OpenSheet("Sheet1"));
        ASSERT_TRUE(x.OpenCsvText(c.file.string(), c.firstRow, c.qualifier)) << x.m_strError;
        // The CSV opens as a second book beside the helper's Book1.
        ASSERT_EQ(books->Count(), 2);
        const wb::Worksheet& s = books->ActiveBook()->Sheet(0);
        EXPECT_EQ(s.Name(), c.file.stem().string());
        Rows read;
        for (int r = 0; r < s.RowCount(); ++r) {
            std::vector<std::string> fields;
            for (const wb::Cell& cell : s.Row(r)) {
                // Numbers are printed as whole longs, so the date field compares as "45293".
                fields.push_back(cell.type == wb::CellType::kText
                                     ? cell.text
                                     : std::to_string(static_cast<long>(cell.number)));
            }
            read.push_back(fields);
        }
        EXPECT_EQ(read, c.rows);
    }
    CExcelHelper x(std::make_shared<wb::WorkbookSet>());
    // A missing CSV fails and the error gives the full path.
    EXPECT_FALSE(x.OpenCsvText((folder / "missing.csv").string(), 1, 0));
    EXPECT_EQ(x.m_strError, "ファイルを開けません: " + (folder / "missing.csv").string());
}

TEST(ExcelHelper, AFailedSaveKeepsTheOldFileAndSaysWhy) {
    testsupport::TempFolder folder;
    auto books = std::make_shared<wb::WorkbookSet>();
    CExcelHelper x(books);
    ASSERT_TRUE(x.OpenSheet("S"));
    x.SetCellValue(0, 0, "new");
    const auto sub = folder / "locked";
    std::filesystem::create_directory(sub);
    const auto file = sub / "book.xlsx";
    WriteFile(file, "old");
    // A read-only folder, where even a superuser can be refused.
    if (testsupport::ReadOnlyFolder readOnly(sub); readOnly.Held()) {
        EXPECT_FALSE(x.SaveAs(file.string()));
        EXPECT_EQ(x.m_strError,
                  "ブックを保存できません: " + file.string() + " (" + readOnly.Refusal() + ")");
        EXPECT_EQ(ReadFile(file), "old");
    }
    const auto gone = folder / "gone" / "book.xlsx";
    EXPECT_FALSE(x.SaveAs(gone.string()));
    // A missing parent folder fails, and only the message prefix is checked because the reason
    // after it varies.
    EXPECT_EQ(x.m_strError.rfind("ブックを保存できません: " + gone.string(), 0), 0u)
        << x.m_strError;
    // Neither failed save touched the old file.
    EXPECT_EQ(ReadFile(file), "old");
}

}  // namespace
