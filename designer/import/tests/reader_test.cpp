// The import's record reader over files written by hand, and the choice of
// a file's encoding.
#include <gtest/gtest.h>

#include "designer/import/reader.h"
#include "designer/output/writers.h"
#include "testsupport/seeds.h"
#include "testsupport/tempfolder.h"

namespace designer::import {
namespace {

using Records = std::vector<std::vector<std::string>>;

struct ReadCase {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    int kind;
    Records records;
    ReadResult last;  // what the read after the records answers
};

const std::vector<ReadCase> kCases = {
    {"comma inside quotes",
     "a,\"b,c\",d\n",
     TextEncoding::kUtf8,
     0,
     {{"a", "b,c", "d"}},
     ReadResult::kEnd},
    {"doubled quotes made single",
     "\"x\"\"y\",\"\"\"\",\"\"\n",
     TextEncoding::kUtf8,
     0,
     {{"x\"y", "\"", ""}},
     ReadResult::kEnd},
    {"quotes toggle inside a field",
     "x\"a,b\"y,z",
     TextEncoding::kUtf8,
     0,
     {{"x\"a,b\"y", "z"}},
     ReadResult::kEnd},
    {"quoted line break joined with LF",
     "\"a\r\nb\",c\r\nnext\r\n",
     TextEncoding::kUtf8,
     0,
     {{"a\nb", "c"}, {"next"}},
     ReadResult::kEnd},
    {"empty line is one empty field",
     "a\n\nb",
     TextEncoding::kUtf8,
     0,
     {{"a"}, {""}, {"b"}},
     ReadResult::kEnd},
    {"tabs for any kind but 0",
     "a,b\t\"c\td\"\n",
     TextEncoding::kUtf8,
     4,
     {{"a,b", "c\td"}},
     ReadResult::kEnd},
    {"open quote at the end",
     "a,b\nc,\"d\ne",
     TextEncoding::kUtf8,
     0,
     {{"a", "b"}, {"c", "\"d\ne"}},
     ReadResult::kOpenQuote},
    {"UTF-8 Japanese",
     "\"日本語\",表\n",
     TextEncoding::kUtf8,
     0,
     {{"日本語", "表"}},
     ReadResult::kEnd},
    // 日本 and 表 (0x95 0x5C) in CP932.
    {"CP932 Japanese",
     "\x93\xfa\x96\x7b,\"\x95\x5c\"\r\n",
     TextEncoding::kCp932,
     0,
     {{"日本", "表"}},
     ReadResult::kEnd},
    {"CP932 lead byte at a line's end takes nothing",
     "a\x81\nb\n",
     TextEncoding::kCp932,
     0,
     {{"a\xEF\xBF\xBD"}, {"b"}},
     ReadResult::kEnd},
    {"empty file", "", TextEncoding::kUtf8, 0, {}, ReadResult::kEnd},
};

TEST(ImportReader, RecordsAsTheFileHoldsThem) {
    for (const ReadCase& c : kCases) {
        SCOPED_TRACE(c.name);
        CsvReader reader(c.bytes, c.encoding, c.kind);
        Records read;
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            std::vector<std::string> fields;
            const ReadResult result = reader.ReadFields(fields);
            read.push_back(fields);
            if (i + 1 == c.records.size() && c.last == ReadResult::kOpenQuote) {
                EXPECT_EQ(result, ReadResult::kOpenQuote);
            } else {
                EXPECT_EQ(result, ReadResult::kRecord);
            }
        }
        EXPECT_EQ(read, c.records);
        std::vector<std::string> after;
        EXPECT_EQ(reader.ReadFields(after), ReadResult::kEnd);
        EXPECT_TRUE(after.empty());
    }
}

// The byte after a CP932 lead byte is copied unseen, even where it looks
// like a separator or a quote.
TEST(ImportReader, LeadByteShieldsTheNextByte) {
    CsvReader reader("\x81,\x81\",x\n", TextEncoding::kCp932, 0);
    std::vector<std::string> fields;
    ASSERT_EQ(reader.ReadFields(fields), ReadResult::kRecord);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[1], "x");
    CsvReader utf8("\x81,\x81\",x\n", TextEncoding::kUtf8, 0);
    fields.clear();
    utf8.ReadFields(fields);
    EXPECT_EQ(fields.size(), 2u) << "the quote opens a field in UTF-8";
}

TEST(ImportReader, RewindReadsTheFirstRecordAgain) {
    CsvReader reader("h1,h2\nv1,v2\n", TextEncoding::kUtf8, 0);
    std::vector<std::string> fields;
    reader.ReadFields(fields);
    reader.ReadFields(fields);
    reader.Rewind();
    fields.clear();
    reader.ReadFields(fields);
    EXPECT_EQ(fields, (std::vector<std::string>{"h1", "h2"}));
}

TEST(ImportReader, FileEncodingIsUtf8ElseCp932ElseRefused) {
    testsupport::TempFolder folder;
    struct Case {
        const char* name;
        std::string bytes;
        FileProblem problem;
        TextEncoding encoding;
        std::string kept;
    } cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF名前\n", FileProblem::kNone, TextEncoding::kUtf8,
         "名前\n"},
        {"CP932", "\x96\xbc\x91\x4f\n", FileProblem::kNone, TextEncoding::kCp932,
         "\x96\xbc\x91\x4f\n"},
        {"neither", "a\x81\nb", FileProblem::kBadText, TextEncoding::kUtf8, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder / "f.csv";
        testsupport::WriteFileBytes(path, c.bytes);
        std::string bytes;
        TextEncoding encoding = TextEncoding::kUtf8;
        EXPECT_EQ(ReadTextFile(path.string(), &bytes, &encoding), c.problem);
        if (c.problem != FileProblem::kNone) continue;
        EXPECT_EQ(encoding, c.encoding);
        EXPECT_EQ(bytes, c.kept);
    }
    std::string bytes;
    TextEncoding encoding;
    EXPECT_EQ(ReadTextFile((folder / "missing.csv").string(), &bytes, &encoding),
              FileProblem::kNotFound);
}

// What the result-file writers write reads back as it was: CSV kinds 0
// and 1 with commas, kind 4 with tabs, a numeric column bare.
TEST(ImportReader, WrittenCsvReadsBackEqual) {
    testsupport::TempFolder folder;
    const std::vector<std::string> names = {"番号", "名前, 敬称", "メモ"};
    const Records records = {
        {"1", "山田 \"太郎\"", "a,b\tc"},
        {"-2.5", "", "二行の\nメモ"},
        {"3", "\"", "\"\",\t\n"},
    };
    for (const short kind : {0, 1, 4}) {
        SCOPED_TRACE(kind);
        const std::string path = (folder / ("kind" + std::to_string(kind) + ".csv")).string();
        CCsvFile writer(kind);
        ASSERT_TRUE(writer.Open(path, kFileCreate | kFileWrite));
        writer.dataTypes = {kNumericType, 1, 1};
        const auto views = [](const std::vector<std::string>& texts) {
            return FieldList(texts.begin(), texts.end());
        };
        writer.WriteHeader(views(names));
        for (const auto& r : records) writer.WriteRecord(views(r));
        ASSERT_TRUE(writer.Close());

        // Read as the import reads: kind 0 for commas, any other for tabs.
        CCsvFile reader(kind == 4 ? 1 : 0);
        ASSERT_EQ(reader.OpenToRead(path), FileProblem::kNone);
        Records read;
        std::vector<std::string> fields;
        while (reader.ReadFields(fields)) {
            read.push_back(fields);
            fields.clear();
        }
        EXPECT_FALSE(reader.RecordCut());
        Records expected{names};
        expected.insert(expected.end(), records.begin(), records.end());
        EXPECT_EQ(read, expected);
    }
}

// The table's files are the fuzzer's seeds: a first byte with the
// encoding (1) and the tab (2), then the file.
TEST(ImportReader, SeedsAreTheTableFiles) {
    testseeds::Seeds seeds;
    int n = 0;
    for (const ReadCase& c : kCases) {
        std::string name = std::to_string(n++) + "-" + c.name;
        for (char& ch : name) {
            if (ch == ' ' || ch == '\'' || ch == ',') ch = '-';
        }
        const char mode =
            static_cast<char>((c.encoding == TextEncoding::kCp932 ? 1 : 0) | (c.kind != 0 ? 2 : 0));
        seeds[name + ".csv"] = std::string(1, mode) + c.bytes;
    }
    testseeds::CheckSeeds(SEEDS_DIR, seeds);
}

}  // namespace
}  // namespace designer::import
