// The CSV field grammar on texts written by hand: what the import, the form
// control's files and the result files each expect of it.
#include "text/csv.h"

#include <gtest/gtest.h>

#include "testsupport/seeds.h"
#include "text/encoding.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

struct ReadCase {
    const char* name;
    std::string bytes;  // a file's bytes, decoded as files are
    int kind;
    Records records;
    bool cut;  // whether the last record is cut
};

const std::vector<ReadCase> kReadCases = {
    {"comma inside quotes", "a,\"b,c\",d\n", 0, {{"a", "b,c", "d"}}, false},
    {"doubled quotes made single", "\"x\"\"y\",\"\"\"\",\"\"\n", 0, {{"x\"y", "\"", ""}}, false},
    {"doubled quotes in a bare field stay", "ab\"\"c,d\n", 0, {{"ab\"\"c", "d"}}, false},
    {"quotes toggle inside a field", "x\"a,b\"y,z", 0, {{"x\"a,b\"y", "z"}}, false},
    {"quoted line break joined with LF",
     "\"a\r\nb\",c\r\nnext\r\n",
     0,
     {{"a\nb", "c"}, {"next"}},
     false},
    {"empty line is one empty field", "a\r\n\r\nb", 0, {{"a"}, {""}, {"b"}}, false},
    {"tabs for any kind but 0", "a,b\t\"c\td\"\t\n", 4, {{"a,b", "c\td", ""}}, false},
    {"tabs for kind 1 as well", "a\tb\n", 1, {{"a", "b"}}, false},
    {"open quote at the end", "a,b\nc,\"d\ne", 0, {{"a", "b"}, {"c", "\"d\ne"}}, true},
    {"UTF-8 with its mark", "\xEF\xBB\xBF東京,１３\n", 0, {{"東京", "１３"}}, false},
    // 日本 and 表 (0x95 0x5C, a trail byte that is a backslash) in CP932.
    {"CP932", "\x93\xfa\x96\x7b,\"\x95\x5c\"\r\n", 0, {{"日本", "表"}}, false},
    {"CP932 trail bytes seen as text",
     "\x95\x5C,\x83\x5C\"\x83\x5C\"\r\n",
     0,
     {{"表", "ソ\"ソ\""}},
     false},
    {"empty file", "", 0, {}, false},
};

TEST(CsvReader, RecordsAsTheFileHoldsThem) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> text = DecodeTextFile(c.bytes);
        ASSERT_TRUE(text.has_value());
        CsvReader reader(*text, CsvReadSeparator(c.kind));
        Records read;
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            std::vector<std::string> fields;
            const CsvRead result = reader.ReadFields(fields);
            read.push_back(fields);
            const bool last = i + 1 == c.records.size();
            EXPECT_EQ(result, last && c.cut ? CsvRead::kCut : CsvRead::kRecord);
        }
        EXPECT_EQ(read, c.records);
        std::vector<std::string> after;
        EXPECT_EQ(reader.ReadFields(after), CsvRead::kEnd);
        EXPECT_TRUE(after.empty());

        reader.Rewind();
        std::vector<std::string> first;
        reader.ReadFields(first);
        if (!c.records.empty()) EXPECT_EQ(first, c.records.front());
    }
}

TEST(CsvReader, TheQualifierIsChosen) {
    const struct {
        const char* name;
        char quote;
        Records records;
    } cases[] = {
        {"double quotes", '"', {{"a,b", "'c", "d'"}, {"x\ny"}}},
        {"single quotes", '\'', {{"\"a", "b\"", "c,d"}, {"\"x"}, {"y\""}}},
        {"none", '\0', {{"\"a", "b\"", "'c", "d'"}, {"\"x"}, {"y\""}}},
    };
    const std::string text = "\"a,b\",'c,d'\n\"x\ny\"\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t pos = 0;
        Records read;
        for (std::vector<std::string> fields;
             ReadCsvRecord(text, pos, ',', fields, c.quote) == CsvRead::kRecord; fields.clear()) {
            read.push_back(fields);
        }
        EXPECT_EQ(read, c.records);
    }
}

TEST(CsvField, EachKindWritesWhatReadsBack) {
    struct Case {
        std::string text;
        int kind;
        bool decorate;
        std::string written;
    };
    const Case cases[] = {
        {"a", 0, true, "a"},
        {"b,c", 0, true, "\"b,c\""},
        {"say \"x\"", 0, true, "\"say \"\"x\"\"\""},
        {"two\r\nlines", 0, true, "\"two\r\nlines\""},
        {"", 0, true, ""},
        // Characters near the watched ones stay bare: space, '!', '+', tab.
        {" !#+ c\td-", 0, true, " !#+ c\td-"},
        {"表,", 0, true, "\"表,\""},
        {"a\rb", 0, true, "\"a\rb\""},
        {"a", 1, true, "\"a\""},
        {"", 1, true, "\"\""},
        {"a", 1, false, "a"},  // a numeric column: bare
        {"-2,5", 1, false, "\"-2,5\""},
        {"a", 2, true, "'a"},
        {"b,c", 2, true, "\"'b,c\""},
        {"12", 2, false, "12"},
        {"a", 3, true, "=\"a\""},
        {"say \"x\"", 3, true, "=\"say \"\"x\"\"\""},
        // A formula holding the separator or a line break is quoted whole.
        {"b,c", 3, true, "\"=\"\"b,c\"\"\""},
        {"x\ny", 3, true, "\"=\"\"x\ny\"\"\""},
        {"12", 3, false, "12"},
        {"b,c", 4, true, "b,c"},
        {"c\td", 4, true, "\"c\td\""},
        {"表", 4, true, "表"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " kind " + std::to_string(c.kind));
        std::string out = "x";
        AppendCsvField(out, c.text, c.kind, c.decorate);
        EXPECT_EQ(out, "x" + c.written);

        // Read back as the record's only field: quoted kinds lose their
        // quotes, the apostrophe and the formula stay.
        if (c.kind == 2 || c.kind == 3) continue;
        CsvReader reader(c.written + "\r\n", CsvReadSeparator(c.kind == 4 ? 4 : 0));
        std::vector<std::string> fields;
        ASSERT_EQ(reader.ReadFields(fields), CsvRead::kRecord);
        std::string expected = c.text;
        for (std::size_t at = 0; (at = expected.find("\r\n", at)) != std::string::npos;) {
            expected.erase(at, 1);
        }
        EXPECT_EQ(fields, std::vector<std::string>{expected});
    }
}

// The table's files are the fuzzer's seeds: a first byte with the tab (2),
// then the file.
TEST(CsvReader, SeedsAreTheTableFiles) {
    testseeds::Seeds seeds;
    int n = 0;
    for (const ReadCase& c : kReadCases) {
        std::string name = std::to_string(n++) + "-" + c.name;
        for (char& ch : name) {
            if (ch == ' ' || ch == '\'' || ch == ',') ch = '-';
        }
        seeds[name + ".csv"] = std::string(1, static_cast<char>(c.kind != 0 ? 2 : 0)) + c.bytes;
    }
    testseeds::CheckSeeds(CSV_SEEDS_DIR, seeds);
}

}  // namespace
