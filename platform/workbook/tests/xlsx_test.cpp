// Saved workbooks read back from their package (unzip and an XML reader of
// our own choosing, not the writer's library), and saves that fail.
#include "workbook/xlsx.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <map>
#include <pugixml.hpp>

#include "testsupport/tempfolder.h"
#include "workbooktest/package.h"

namespace {

using namespace wb;
using workbooktest::SheetXml;
using workbooktest::Unzip;

// Fills 売上 with text, numbers, a formula with its result, a boolean, styles, a merge, column
// layout, a break, page setup, an optional table and a selection. It then adds an empty Sheet2 and
// returns the book so it can go straight into SaveXlsx.
Workbook& Representative(Workbook& book, bool withTable) {
    Worksheet& s = book.AddSheet("売上");
    s.SetText(0, 0, "品名");
    s.SetText(1, 0, "数量");
    s.SetText(0, 1, "りんご");
    s.SetNumber(1, 1, 12.5);
    s.SetText(0, 2, "みかん");
    s.SetNumber(1, 2, 7);
    s.SetFormula(1, 3, "SUBTOTAL(9,B2:B3)", 19.5);
    s.SetBoolean(2, 3, true);
    Style head;
    head.font.bold = true;
    head.font.name = "ＭＳ Ｐゴシック";
    head.font.size = 11;
    head.font.color = 0x0000FF;    // red as BGR
    head.interior.colorIndex = 6;  // palette yellow
    head.borders[kEdgeBottom].lineStyle = 1;
    // The border check below expects this weight as "medium", and the header's horizontal
    // alignment as "center".
    head.borders[kEdgeBottom].weight = -4138;
    head.alignment.horizontal = -4108;
    s.SetStyle(0, 0, head);
    s.SetStyle(1, 0, head);  // the same style: one format
    Style number;
    number.numberFormat = "#,##0.00";
    s.SetStyle(1, 1, number);
    Style general;
    general.numberFormat = "G/標準";
    general.alignment.wrapText = true;
    s.SetStyle(1, 2, general);
    s.SetText(0, 5, "結合");
    s.Merge({0, 5, 2, 6});
    s.SetColumnWidth(0, 20);
    s.SetColumnHidden(3, true);
    s.AddPageBreak(4);
    PageSetup& p = s.Setup();
    p.orientation = 2;
    p.leftMargin = 36;  // half an inch
    p.centerHeader = "&P / &N";
    p.printTitleRows = "$1:$1";
    p.zoom = std::nullopt;  // fit to one page wide, any number tall
    p.fitToPagesWide = 1;
    p.fitToPagesTall = std::nullopt;
    std::string error;
    if (withTable) {
        // The range is A1:B3, and its first row supplies the column names the table1.xml check
        // expects.
        EXPECT_TRUE(s.AddTable({0, 0, 1, 2}, "テーブル", error)) << error;
    }
    // This is written as the sheet view's selection, "B2".
    s.Select({1, 1, 1, 1});
    // A second sheet makes the order of sheets in workbook.xml checkable.
    book.AddSheet("Sheet2");
    return book;
}

TEST(SaveXlsx, WritesValuesStylesAndLayoutThatReadBack) {
    // Streamed; and held whole, as a book with a table always is.
    for (bool stream : {true, false}) {
        SCOPED_TRACE(stream ? "streamed" : "with a table");
        // A table is only written when the book is held whole.
        const bool withTable = !stream;
        testsupport::TempFolder folder;
        const auto file = folder / "out.xlsx";
        Workbook book("Book1");
        std::string error;
        std::string notice;
        ASSERT_TRUE(
            SaveXlsx(Representative(book, withTable), file.string(), error, &notice, {stream}))
            << error;
        // No text reaches the cell limit, so there is no notice.
        EXPECT_EQ(notice, "");

        SheetXml sheet(file, 1);
        EXPECT_EQ(sheet.Text("A2"), "りんご");
        EXPECT_EQ(sheet.Text("B2"), "12.5");
        EXPECT_EQ(sheet.cells.at("B4").child("f").text().get(), std::string("SUBTOTAL(9,B2:B3)"));
        EXPECT_EQ(sheet.Text("B4"), "19.5");  // the formula's result travels with it
        // The boolean in C4 is typed "b".
        EXPECT_STREQ(sheet.cells.at("C4").attribute("t").value(), "b");
        auto root = sheet.Root();
        // {0,5,2,6} spans columns 0 to 2 and rows 5 to 6, which is A6:C7.
        EXPECT_STREQ(root.child("mergeCells").child("mergeCell").attribute("ref").value(), "A6:C7");
        EXPECT_EQ(sheet.Text("A6"), "結合");
        // The break keeps the number given to AddPageBreak.
        EXPECT_STREQ(root.child("rowBreaks").child("brk").attribute("id").value(), "4");
        std::map<int, pugi::xml_node> cols;
        // Columns are keyed by their 1-based min, so key 1 is column A, with width 20, and key 4
        // is column D, index 3, which was hidden.
        for (auto c : root.child("cols").children("col")) cols[c.attribute("min").as_int()] = c;
        EXPECT_NEAR(cols.at(1).attribute("width").as_double(), 20.71, 0.01);  // 20 + padding
        EXPECT_TRUE(cols.at(4).attribute("hidden").as_bool());
        auto setup = root.child("pageSetup");
        EXPECT_STREQ(setup.attribute("orientation").value(), "landscape");
        EXPECT_EQ(setup.attribute("paperSize").as_int(), 9);
        // With no limit on pages tall, fitToHeight is 0.
        EXPECT_EQ(setup.attribute("fitToHeight").as_int(), 0);
        // Margins go from points to inches: 36 / 72 = 0.5.
        EXPECT_NEAR(root.child("pageMargins").attribute("left").as_double(), 0.5, 1e-9);
        // The top margin was never set, so this checks its default as 71 points over 72.
        EXPECT_NEAR(root.child("pageMargins").attribute("top").as_double(), 71.0 / 72, 1e-9);
        // The centre header gets the &C section code in front.
        EXPECT_STREQ(root.child("headerFooter").child("oddHeader").text().get(), "&C&P / &N");
        EXPECT_STREQ(root.child("sheetViews")
                         .child("sheetView")
                         .child("selection")
                         .attribute("sqref")
                         .value(),
                     "B2");
        EXPECT_EQ(!!root.child("tableParts").child("tablePart"), withTable);

        // Styles: the header's format once, the general format as format 0.
        pugi::xml_document styles;
        ASSERT_TRUE(styles.load_string(Unzip(file, "xl/styles.xml").c_str()));
        auto ss = styles.child("styleSheet");
        // A cell's s attribute indexes cellXfs, and A1 and B1 got equal styles, so they share one
        // entry.
        const int a1 = sheet.cells.at("A1").attribute("s").as_int();
        EXPECT_EQ(sheet.cells.at("B1").attribute("s").as_int(), a1);
        std::vector<pugi::xml_node> xfs;
        for (auto x : ss.child("cellXfs").children("xf")) xfs.push_back(x);
        const auto head = xfs.at(a1);
        EXPECT_STREQ(head.child("alignment").attribute("horizontal").value(), "center");
        std::vector<pugi::xml_node> fonts, fills, borders;
        for (auto f : ss.child("fonts").children("font")) fonts.push_back(f);
        for (auto f : ss.child("fills").children("fill")) fills.push_back(f);
        for (auto b : ss.child("borders").children("border")) borders.push_back(b);
        const auto font = fonts.at(head.attribute("fontId").as_int());
        EXPECT_TRUE(font.child("b"));
        // The font colour 0x0000FF, read as BGR, becomes the ARGB red FFFF0000.
        EXPECT_STREQ(font.child("color").attribute("rgb").value(), "FFFF0000");
        EXPECT_STREQ(font.child("name").attribute("val").value(), "ＭＳ Ｐゴシック");
        const auto fill = fills.at(head.attribute("fillId").as_int()).child("patternFill");
        EXPECT_STREQ(fill.attribute("patternType").value(), "solid");
        EXPECT_STREQ(fill.child("fgColor").attribute("rgb").value(), "FFFFFF00");
        EXPECT_STREQ(borders.at(head.attribute("borderId").as_int())
                         .child("bottom")
                         .attribute("style")
                         .value(),
                     "medium");
        // B2's custom format must appear under numFmts with the id that its xf names.
        const auto numbered = xfs.at(sheet.cells.at("B2").attribute("s").as_int());
        bool found = false;
        for (auto nf : ss.child("numFmts").children("numFmt")) {
            found |= nf.attribute("numFmtId").as_int() == numbered.attribute("numFmtId").as_int() &&
                     std::string(nf.attribute("formatCode").value()) == "#,##0.00";
        }
        EXPECT_TRUE(found);
        // G/標準 maps to the built-in format 0, not to a numFmt of its own.
        EXPECT_EQ(
            xfs.at(sheet.cells.at("B3").attribute("s").as_int()).attribute("numFmtId").as_int(), 0);

        pugi::xml_document wbx;
        ASSERT_TRUE(wbx.load_string(Unzip(file, "xl/workbook.xml").c_str()));
        std::vector<std::string> names;
        for (auto s : wbx.child("workbook").child("sheets").children("sheet"))
            names.push_back(s.attribute("name").value());
        // Sheets are listed in the order they were added.
        EXPECT_EQ(names, (std::vector<std::string>{"売上", "Sheet2"}));
        pugi::xml_document table;
        // A streamed save wrote no table, so the table checks end here for it.
        if (!withTable) continue;
        ASSERT_TRUE(table.load_string(Unzip(file, "xl/tables/table1.xml").c_str()));
        EXPECT_STREQ(table.child("table").attribute("ref").value(), "A1:B3");
        EXPECT_STREQ(table.child("table").attribute("displayName").value(), "テーブル");
        EXPECT_STREQ(
            table.child("table").child("tableColumns").first_child().attribute("name").value(),
            "品名");
    }
}

// Texts that the format's _xHHHH_ escapes would misread get their underscore escaped as _x005F_.
// Control characters become _x0001_-style escapes, and the malformed _x00G1_ stays as it is. Tab,
// newline, the non-BMP character and the XML specials come back unchanged from the reader.
TEST(SaveXlsx, HostileTextReadsBackAsWritten) {
    testsupport::TempFolder folder;
    const auto file = folder / "hostile.xlsx";
    Workbook book("Book1");
    Worksheet& s = book.AddSheet("S");
    const struct {
        const char* written;
        const char* inPackage;  // what the XML holds, escapes of the format included
    } cases[] = {
        {"_x000D_", "_x005F_x000D_"},
        {"a_x0041_b", "a_x005F_x0041_b"},
        {"_x00G1_", "_x00G1_"},  // not an escape: left alone
        {"ctl\x01\x1F", "ctl_x0001__x001F_"},
        {"tab\tline\nend", "tab\tline\nend"},
        {"𠮷野家", "𠮷野家"},
        {"<&>\"'", "<&>\"'"},
    };
    int row = 0;
    for (const auto& c : cases) s.SetText(0, row++, c.written);
    // 40000 characters are cut to kMaxCellText, and the save's notice reports the cut.
    s.SetText(0, row, std::string(40000, 'x'));
    std::string error;
    std::string notice;
    ASSERT_TRUE(SaveXlsx(book, file.string(), error, &notice)) << error;
    EXPECT_EQ(notice, "32,767文字を超えるセルの値は切り詰められました。");
    SheetXml sheet(file, 1);
    row = 0;
    for (const auto& c : cases) EXPECT_EQ(sheet.Text(CellName(0, row++)), c.inPackage) << c.written;
    EXPECT_EQ(sheet.Text(CellName(0, row)).size(), kMaxCellText);
}

TEST(SaveXlsx, AFailedSaveLeavesTheOldFileAndSaysWhy) {
    testsupport::TempFolder folder;
    Workbook book("Book1");
    Worksheet& s = book.AddSheet("S");
    // 2000 rows make the package too large for both file-size limits below.
    for (int r = 0; r < 2000; ++r) s.SetText(0, r, "row " + std::to_string(r));
    const auto file = folder / "kept.xlsx";
    {
        // The file's content, "old", must survive every failed save.
        FILE* f = std::fopen(file.c_str(), "wb");
        std::fputs("old", f);
        std::fclose(f);
    }
    auto oldBytes = [&] {
        FILE* f = std::fopen(file.c_str(), "rb");
        char buf[8] = {};
        const std::size_t n = std::fread(buf, 1, sizeof buf, f);
        std::fclose(f);
        return std::string(buf, n);
    };
    // Counts the folder's entries, where only kept.xlsx may remain.
    auto entries = [&] {
        int n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path()))
            ++n;
        return n;
    };
    std::string error;
    // Writes that fail part way: no file may grow past the limit. At 4 KB
    // the package itself cannot be written; at 32 KB it could, but the
    // library's temporaries (the sheet's XML) cannot, which the library
    // does not notice.
    ::signal(SIGXFSZ, SIG_IGN);
    for (const rlim_t limit : {rlim_t{4096}, rlim_t{32768}}) {
        for (const bool streamed : {true, false}) {
            // The limit is lowered only around the save and restored at once, so the test's own
            // later writes are not cut.
            rlimit old{};
            ::getrlimit(RLIMIT_FSIZE, &old);
            rlimit small = old;
            small.rlim_cur = limit;
            ::setrlimit(RLIMIT_FSIZE, &small);
            error.clear();
            const bool saved = SaveXlsx(book, file.string(), error, nullptr, {streamed});
            ::setrlimit(RLIMIT_FSIZE, &old);
            SCOPED_TRACE(testing::Message() << "limit " << limit << " streamed " << streamed);
            EXPECT_FALSE(saved);
            // rfind from position 0 checks that the error begins with the message and the path
            // followed by " (".
            EXPECT_EQ(error.rfind("ブックを保存できません: " + file.string() + " (", 0), 0u)
                << error;
            EXPECT_EQ(oldBytes(), "old");
            EXPECT_EQ(entries(), 1);  // no work file left
        }
    }

    // A folder that is gone, and a path that is a folder.
    error.clear();
    // The error must name the missing folder.
    EXPECT_FALSE(SaveXlsx(book, (folder / "gone" / "x.xlsx").string(), error));
    EXPECT_NE(error.find("gone"), std::string::npos);
    // A path that is a folder is refused with its own message.
    EXPECT_FALSE(SaveXlsx(book, folder.path().string(), error));
    EXPECT_NE(error.find("フォルダーです"), std::string::npos);

    // A read-only folder, where even a superuser can be refused.
    if (testsupport::ReadOnlyFolder readOnly(folder.path()); readOnly.Held()) {
        // Held() is false when the folder could not be made read-only, and then this check is
        // skipped.
        error.clear();
        EXPECT_FALSE(SaveXlsx(book, file.string(), error));
        EXPECT_NE(error.find(readOnly.Refusal()), std::string::npos) << error;
        EXPECT_EQ(oldBytes(), "old");
    }

    // With no limit, the save replaces the old bytes with a zip package, which begins with "PK",
    // and leaves no work file behind.
    ASSERT_TRUE(SaveXlsx(book, file.string(), error)) << error;
    EXPECT_EQ(oldBytes().substr(0, 2), "PK");
    EXPECT_EQ(entries(), 1);
}

}  // namespace
