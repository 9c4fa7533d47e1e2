// The writer classes against files written by hand: five CSV kinds, the
// HTML page and the fixed-width text.
#include "designer/output/writers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testsupport/tempfolder.h"

namespace {

using designer::CCsvFile;
using designer::CHtmlFile;
using designer::CTextFile;
using designer::FieldList;
using testsupport::ReadFileBytes;

// Reads a hand-written expected file from the VANTOR_OUTPUT_GOLDEN folder. An empty result is
// reported under the file's name.
std::string Golden(const std::string& name) {
    const std::string bytes = ReadFileBytes(std::filesystem::path(VANTOR_OUTPUT_GOLDEN) / name);
    EXPECT_FALSE(bytes.empty()) << name;
    return bytes;
}

// ID (number), 名前, 備考 (texts), 金額 (number): quotes, commas, a tab and
// a CR LF inside values, empty texts and an empty number.
const FieldList kNames = {"ID", "名前", "備考,メモ", "金額"};
const std::vector<FieldList> kRows = {
    {"1", "山田 \"太郎\"", "a,b", "-5"},
    {"2", "tab\there", "line1\r\nline2", "123.4"},
    {"3", "", "plain", ""},
};

TEST(CsvWriter, EveryKindWithAndWithoutHeader) {
    struct Case {
        short kind;
        bool header;
        const char* golden;
    };
    // Kind 1 is the only kind also checked without its header.
    const Case cases[] = {
        {0, true, "kind0.csv"}, {1, true, "kind1.csv"}, {1, false, "kind1-noheader.csv"},
        {2, true, "kind2.csv"}, {3, true, "kind3.csv"}, {4, true, "kind4.csv"},
    };
    for (const Case& c : cases) {
        CCsvFile csv(c.kind);
        // One type per column, in the order of kNames: the number type for ID and 金額, and 1 for
        // the two texts.
        csv.dataTypes = {designer::kNumericType, 1, 1, designer::kNumericType};
        // OpenMemory writes into a buffer that Text() returns, so no file is needed; Close must
        // still succeed.
        csv.OpenMemory();
        if (c.header) csv.WriteHeader(kNames);
        for (const FieldList& row : kRows) csv.WriteRecord(row);
        EXPECT_EQ(csv.Text(), Golden(c.golden)) << c.golden;
        EXPECT_TRUE(csv.Close());
    }
}

TEST(CsvWriter, LineBreaksOfValuesBecomeCrLfOnlyWhenStreaming) {
    for (bool normalize : {true, false}) {
        CCsvFile csv(1);
        // With normalizing on, a lone LF becomes CR LF, while an existing CR LF and a lone CR stay
        // as they are. With it off, the value is written unchanged. Either way the value is
        // quoted, since it holds line breaks.
        csv.normalizeLineBreaks = normalize;
        csv.dataTypes = {1};
        csv.OpenMemory();
        csv.WriteRecord({"a\nb\r\nc\rd"});
        EXPECT_EQ(csv.Text(), normalize ? "\"a\r\nb\r\nc\rd\"\r\n" : "\"a\nb\r\nc\rd\"\r\n");
    }
}

// Sets every page property, with texts that need HTML escaping and colours other than the
// defaults, so the golden page covers each of them.
void FillPage(CHtmlFile& page) {
    page.pageTitle = "<売上> & 利益";
    page.tableTitle = "表 \"A\"";
    page.pageImage = "bg \"1\".png";
    page.align = 2;
    page.border = 1;
    page.padding = 2;
    page.spacing = 3;
    page.backColor = 0x00FF8040;
    page.linkColor = 0;
    page.alinkColor = 0x123456;
    page.tableColor = 0xFFFFFF;
    page.dataTypes = {designer::kNumericType, 1};
}

TEST(HtmlWriter, PageWithColoursAlignmentCaptionImageAndEscaping) {
    testsupport::TempFolder folder;
    const auto path = (folder / "page.htm").string();
    CHtmlFile page;
    FillPage(page);
    // This time a real file, opened for creating and writing. The parts are written in page order,
    // head first.
    ASSERT_TRUE(page.Open(path, designer::kFileCreate | designer::kFileWrite));
    page.WriteHead();
    page.WriteBody();
    page.WriteAlign();
    page.WriteTable();
    page.WriteHeader({"ID", "名前"});
    page.WriteRecord({"1", "<b>太郎</b> & co"});
    page.WriteRecord({"-2", ""});
    ASSERT_TRUE(page.Close());
    EXPECT_EQ(ReadFileBytes(path), Golden("page.htm"));
}

TEST(HtmlWriter, AlignmentLinesAndColoursLeftOut) {
    // 0 writes no DIV; 1, 2 and 3 give LEFT, CENTER and RIGHT, and -1 also gives RIGHT.
    const std::pair<short, const char*> aligns[] = {{0, ""},
                                                    {1, "<DIV ALIGN=\"LEFT\">\r\n"},
                                                    {2, "<DIV ALIGN=\"CENTER\">\r\n"},
                                                    {3, "<DIV ALIGN=\"RIGHT\">\r\n"},
                                                    {-1, "<DIV ALIGN=\"RIGHT\">\r\n"}};
    for (const auto& [align, line] : aligns) {
        CHtmlFile page;
        page.align = align;
        page.OpenMemory();
        page.WriteBody();
        page.WriteAlign();
        page.WriteTable();
        ASSERT_TRUE(page.Close());
        // A DIV is closed after the table whenever align is not zero, matching the one opened.
        const std::string closing = align ? "</TABLE>\r\n</DIV>\r\n" : "</TABLE>\r\n";
        // With nothing else set, the table gets border, padding and spacing of 0. After Close the
        // text ends with the closing TABLE, BODY and HTML tags, although no other call wrote them.
        EXPECT_EQ(page.Text(), std::string("<BODY>\r\n") + line +
                                   "<TABLE BORDER=\"0\" CELLPADDING=\"0\" CELLSPACING=\"0\">\r\n" +
                                   closing + "</BODY>\r\n</HTML>\r\n")
            << align;
    }
}

TEST(TextWriter, FixedWidthLinesWithAndWithoutZeroFill) {
    for (bool zero : {false, true}) {
        CTextFile text;
        text.dataTypes = {1, designer::kNumericType, designer::kNumericType};
        // Field widths for each column. The scales give 数量 two decimals and the other two columns
        // none.
        text.widths = {10, 8, 8};
        text.scales = {0, 2, 0};
        text.OpenMemory();
        text.WriteHeader({"品名", "数量", "差"});
        // zeroFill is set after the header has been written; the two golden files hold the two
        // layouts.
        text.zeroFill = zero;
        text.WriteRecord({"りんご", "123.4", "-5"});
        // Both numbers are wider than their 8-character fields.
        text.WriteRecord({"Apple", "1234567.891", "12345678901"});
        text.WriteRecord({"", "", ""});
        EXPECT_EQ(text.Text(), Golden(zero ? "text-zero.txt" : "text.txt"));
    }
}

TEST(TextWriter, NumberLayout) {
    struct Case {
        const char* value;
        std::size_t width, scale;
        bool zero, signInField;
        const char* expected;
    };
    // Digits past the scale are cut, not rounded: 12.3456 at scale 2 gives 12.34. Without
    // signInField the minus stands in front of a full-width field, so -5 at width 8 takes nine
    // characters.
    const Case cases[] = {
        {"123.4", 8, 2, false, false, "  123.40"},
        {"12.3456", 8, 2, false, false, "   12.34"},
        {"-5", 8, 0, false, false, "-       5"},
        {"-5", 8, 0, true, false, "-00000005"},
        // The held-result layout keeps the width: the sign is a character
        // of the value, and first when zeros fill.
        {"-5", 8, 0, false, true, "      -5"},
        {"-5", 8, 0, true, true, "-0000005"},
        {"-1.5", 6, 2, true, true, "-01.50"},
        // Numbers wider than their fields, and no room for the point: the
        // field is cut at its width, never overrun.
        {"12345678", 8, 0, false, false, "12345678"},
        {"123456789", 8, 0, false, false, "12345678"},
        {"12345678901", 8, 0, true, false, "12345678"},
        {"12345.6", 8, 2, false, false, "12345.60"},
        {"123456.7", 8, 2, false, false, "123456.7"},
        {"1234567.891", 8, 2, true, false, "1234567."},
        {"7", 3, 3, false, false, "7.0"},
        {"-123456789", 4, 0, false, false, "-1234"},
        {"-123456789", 4, 0, true, true, "-123"},
        {"-123456789", 4, 0, false, true, "-123"},
        {"5", 0, 0, false, false, ""},
    };
    // Worked cut: 123456.7 at scale 2 would be 123456.70, nine characters, so the first eight are
    // kept; 7 at width 3 and scale 3 becomes 7.000, then 7.0. Width 0 gives an empty string.
    for (const Case& c : cases) {
        EXPECT_EQ(designer::LayOutNumber(c.value, c.width, c.scale, c.zero, c.signInField),
                  c.expected)
            << c.value << " w=" << c.width << " s=" << c.scale << " zero=" << c.zero;
    }
}

TEST(WriterFile, AFailedWriteIsReportedByClose) {
    // /dev/full accepts the open, but writes to it fail with ENOSPC. Here the failure shows at
    // Close, and Error() then returns that errno.
    CCsvFile csv;
    ASSERT_TRUE(csv.Open("/dev/full", designer::kFileCreate | designer::kFileWrite));
    for (int i = 0; i < 1000; ++i) csv.WriteRecord({std::string(1000, 'x')});
    EXPECT_FALSE(csv.Close());
    EXPECT_EQ(csv.Error(), ENOSPC);
    CCsvFile missing;
    // A failed open keeps its errno too: ENOENT for the missing folder.
    EXPECT_FALSE(
        missing.Open("/nonexistent-folder/x.csv", designer::kFileCreate | designer::kFileWrite));
    EXPECT_EQ(missing.Error(), ENOENT);
}

TEST(WriterFile, AppendKeepsWhatTheFileHolds) {
    testsupport::TempFolder folder;
    const auto path = (folder / "a.csv").string();
    testsupport::WriteFileBytes(path, "old\r\n");
    CCsvFile csv;
    // kFileNoTruncate keeps the five old bytes, and SeekToEnd places the new record after them.
    ASSERT_TRUE(
        csv.Open(path, designer::kFileCreate | designer::kFileNoTruncate | designer::kFileWrite));
    ASSERT_TRUE(csv.SeekToEnd());
    csv.WriteRecord({"new"});
    ASSERT_TRUE(csv.Close());
    EXPECT_EQ(ReadFileBytes(path), "old\r\nnew\r\n");
}

}  // namespace
