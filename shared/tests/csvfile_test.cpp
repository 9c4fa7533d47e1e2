// The text file reader and writers on byte-exact files, and the import of
// choices.
#include "shared/csvfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "shared/selectvalue.h"
#include "testsupport/seeds.h"
#include "testsupport/tempfolder.h"
#include "text/encoding.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

class CsvFileTest : public ::testing::Test {
  protected:
    // Puts the import limit back to 100, the starting value ImportTakesOneField checks, after
    // ImportStopsAtTheLimit changes it.
    void TearDown() override { SetSelectValueImportLimit(100); }

    // Writes the bytes unchanged, in binary mode, into the temporary folder and returns the path.
    std::string Write(const std::string& bytes, const char* name = "in.csv") {
        std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Reads records until ReadFields returns false. fields is cleared after each record, before
    // the next read.
    static Records ReadAll(const std::string& path, WORD mode) {
        CCsvFile file(path.c_str(), CVantorFile::modeRead);
        file.SetMode(mode);
        Records records;
        std::vector<std::string> fields;
        while (file.ReadFields(fields)) {
            records.push_back(fields);
            fields.clear();
        }
        return records;
    }

    testsupport::TempFolder dir;
};

// Files written by hand, byte by byte, with the records they hold (none for
// a file that is refused); they are also the fuzzer's seeds.
struct HandWritten {
    const char* name;
    std::string bytes;
    WORD mode;
    // An empty list means the constructor must refuse the file.
    Records records;
};

// CR LF inside quotes reads back as a lone LF, and a blank line gives one empty field. Doubled
// quotes in an unquoted field stay doubled. In tab mode a comma is ordinary text, and a trailing
// tab ends an empty last field.
std::vector<HandWritten> HandWrittenFiles() {
    return {
        {"quoted-comma", "\"a,b\",12\r\n", 0, {{"a,b", "12"}}},
        {"field-over-two-lines", "\"x\r\ny\",z\r\nnext\r\n", 0, {{"x\ny", "z"}, {"next"}}},
        {"field-over-two-lf-lines", "\"x\ny\"\n", 0, {{"x\ny"}}},
        {"empty-line", "a\r\n\r\nb", 0, {{"a"}, {""}, {"b"}}},
        {"one-field", "only", 0, {{"only"}}},
        {"trail-byte-5c", "\x95\x5C,\x83\x5C\"\x83\x5C\"\r\n", 0, {{"表", "ソ\"ソ\""}}},
        {"doubled-quotes", "\"say \"\"hi\"\"\",\"\"\"\",\"\"\n", 0, {{"say \"hi\"", "\"", ""}}},
        {"quotes-in-a-bare-field", "ab\"\"c,d\n", 0, {{"ab\"\"c", "d"}}},
        {"tabs", "a,b\t\"c\td\"\t\n", CVantorFile::MODE_TAB, {{"a,b", "c\td", ""}}},
        {"utf-8", "\xEF\xBB\xBF東京,１３\n", 0, {{"東京", "１３"}}},
        // The cut last record is read as it stands, never dropped.
        {"quote-left-open", "a,b\n\"c,d\r\ne", 0, {{"a", "b"}, {"\"c,d\ne"}}},
        // Neither CP932 nor UTF-8: refused.
        {"lead-byte-before-comma", "\x82,x\r\n", 0, {}},
        {"lead-byte-at-line-end", "ab\x82\r\ncd\r\n", 0, {}},
        {"lead-byte-at-file-end", "ab\x82", 0, {}},
    };
}

TEST_F(CsvFileTest, ReadsRecordsOfFilesWrittenByHand) {
    for (const HandWritten& c : HandWrittenFiles()) {
        if (c.records.empty()) continue;
        EXPECT_EQ(ReadAll(Write(c.bytes), c.mode), c.records) << c.name;
    }
}

TEST_F(CsvFileTest, RefusesWhatItCannotOpenOrRead) {
    for (const HandWritten& c : HandWrittenFiles()) {
        if (!c.records.empty()) continue;
        try {
            // Opening alone must throw; reaching the next line means it did not.
            CCsvFile file(Write(c.bytes).c_str(), CVantorFile::modeRead);
            ADD_FAILURE() << c.name;
        } catch (const CFileException& e) {
            EXPECT_EQ(e.GetCause(), CFileException::kBadText) << c.name;
        }
    }
    try {
        CCsvFile file((dir / "missing.csv").c_str(), CVantorFile::modeRead);
        ADD_FAILURE();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetCause(), CFileException::kNotFound);
    }
    EXPECT_THROW(CCsvFile(nullptr, CVantorFile::modeRead), std::invalid_argument);
}

// Checks that the seed files on disk hold these bytes, each named after its case plus ".csv".
TEST(CsvFileSeeds, AreTheFilesWrittenByHand) {
    testseeds::Seeds seeds;
    for (const HandWritten& c : HandWrittenFiles()) seeds[std::string(c.name) + ".csv"] = c.bytes;
    testseeds::CheckSeeds(SEEDS_DIR, seeds);
}

TEST_F(CsvFileTest, WritersWriteEachModeByteForByte) {
    const std::vector<std::string> fields = {"a", "b,c", "12", "表", "say \"x\""};
    const std::vector<WORD> kinds = {1, 1, CVantorFile::kNumericField, 2, 1};
    // Mode 0 quotes only fields holding a comma or quote, 1 quotes every field, 2 adds an
    // apostrophe, 3 writes formulas, and 4 separates with tabs, so a comma needs no quotes. In
    // typed output the kNumericField field stays bare in every mode.
    struct Case {
        WORD mode;
        std::string plain, typed;
    } cases[] = {
        {0, "a,\"b,c\",12,\x95\x5C,\"say \"\"x\"\"\"\r\n",
         "a,\"b,c\",12,\x95\x5C,\"say \"\"x\"\"\"\r\n"},
        {1, "\"a\",\"b,c\",\"12\",\"\x95\x5C\",\"say \"\"x\"\"\"\r\n",
         "\"a\",\"b,c\",12,\"\x95\x5C\",\"say \"\"x\"\"\"\r\n"},
        {2, "'a,\"'b,c\",'12,'\x95\x5C,\"'say \"\"x\"\"\"\r\n",
         "'a,\"'b,c\",12,'\x95\x5C,\"'say \"\"x\"\"\"\r\n"},
        // A formula holding the separator is quoted whole to stay one field.
        {3, "=\"a\",\"=\"\"b,c\"\"\",=\"12\",=\"\x95\x5C\",=\"say \"\"x\"\"\"\r\n",
         "=\"a\",\"=\"\"b,c\"\"\",12,=\"\x95\x5C\",=\"say \"\"x\"\"\"\r\n"},
        {4, "a\tb,c\t12\t\x95\x5C\t\"say \"\"x\"\"\"\r\n",
         "a\tb,c\t12\t\x95\x5C\t\"say \"\"x\"\"\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::string path = (dir / "out.csv").string();
        {
            // The inner scope closes the file before it is read back.
            CCsvFile file(path.c_str(), CVantorFile::modeWrite | CVantorFile::modeCreate);
            file.SetMode(c.mode);
            file.GetFieldKinds() = kinds;
            EXPECT_TRUE(file.WriteFields(fields));
            EXPECT_TRUE(file.WriteTypedFields(fields));
        }
        EXPECT_EQ(Read(path), c.plain + c.typed);
    }
}

// A field that CP932 cannot hold fails the whole record, and none of it is written. A kinds list
// shorter than the fields throws. The file ends with just the two good records.
TEST_F(CsvFileTest, WritersRefuseWhatCp932CannotHold) {
    std::string path = (dir / "out.csv").string();
    {
        CCsvFile file(path.c_str(), CVantorFile::modeWrite | CVantorFile::modeCreate);
        EXPECT_TRUE(file.WriteFields({"前"}));
        EXPECT_FALSE(file.WriteFields({"ok", "絵文字😀"}));
        EXPECT_FALSE(file.WriteString("😀"));
        file.GetFieldKinds() = {1};
        EXPECT_THROW(file.WriteTypedFields({"a", "b"}), std::invalid_argument);
        EXPECT_TRUE(file.WriteFields({"後"}));
    }
    EXPECT_EQ(Read(path), "\x91\x4F\r\n\x8C\xE3\r\n");
}

TEST_F(CsvFileTest, WhatTheWritersWriteReadsBack) {
    const std::vector<std::string> pieces = {"a",  "Z",  ",",  "\"", "\t", "\r\n", "\n",
                                             "\r", "表", "ソ", " ",  "ｱ",  "=",    "'"};
    // A fixed seed, so the same 400 records are built on every run.
    std::mt19937 random(1);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    Records records;
    for (int r = 0; r < 400; ++r) {
        // Each record has 1 to 5 fields, each made of 0 to 6 pieces.
        std::vector<std::string> fields(static_cast<std::size_t>(1 + pick(5)));
        for (std::string& f : fields) {
            for (int n = pick(7); n > 0; --n) f += pieces[static_cast<std::size_t>(pick(14))];
        }
        records.push_back(fields);
    }
    // A line break inside a field reads back as a line feed.
    Records asRead = records;
    for (auto& fields : asRead) {
        for (std::string& f : fields) {
            // Removes the CR of each CR LF and keeps the LF; lone CR and LF pieces stay as
            // written.
            for (std::size_t at = 0; (at = f.find("\r\n", at)) != std::string::npos;)
                f.erase(at, 1);
        }
    }
    struct Case {
        WORD writeMode, readMode;
    } cases[] = {{CVantorFile::MODE_PLAIN, CVantorFile::MODE_PLAIN},
                 {CVantorFile::MODE_QUOTED, CVantorFile::MODE_PLAIN},
                 {CVantorFile::MODE_TAB, CVantorFile::MODE_TAB}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writeMode);
        std::string path = (dir / "random.csv").string();
        {
            CCsvFile file(path.c_str(), CVantorFile::modeWrite | CVantorFile::modeCreate);
            file.SetMode(c.writeMode);
            for (const auto& fields : records) ASSERT_TRUE(file.WriteFields(fields));
        }
        EXPECT_EQ(ReadAll(path, c.readMode), asRead);
    }
}

// Builds count lines of the form 選択i, separator, i times 10, converted to CP932.
std::string Lines(int count, char separator) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += "選択" + std::to_string(i) + separator + std::to_string(i * 10) + "\r\n";
    }
    return *Utf8ToCp932(text);
}

TEST_F(CsvFileTest, ImportStopsAtTheLimit) {
    struct Case {
        int limit, lines;
        BOOL skipFirst, tab;
        int count;
        const char *first, *last;
    } cases[] = {
        {3, 10, FALSE, FALSE, 3, "選択1=10", "選択3=30"},
        {3, 10, TRUE, TRUE, 3, "選択2=20", "選択4=40"},
        {0, 10, FALSE, TRUE, 10, "選択1=10", "選択10=100"},
        {0, 250, TRUE, FALSE, 249, "選択2=20", "選択250=2500"},
        {100, 10, FALSE, FALSE, 10, "選択1=10", "選択10=100"},
        {100, 250, FALSE, TRUE, 100, "選択1=10", "選択100=1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.limit) + " " + std::to_string(c.lines));
        SetSelectValueImportLimit(c.limit);
        std::string path = Write(Lines(c.lines, c.tab ? '\t' : ','));
        CSelectValueArray values;
        // An existing entry shows the import appends; index 0 stays "前", so entry 1 is the first
        // one imported.
        values.AddNew("前", "0");
        EXPECT_EQ(ImportSelectValuesFromFile(&values, path.c_str(), c.tab, c.skipFirst), c.count);
        ASSERT_EQ(values.GetSize(), c.count + 1);
        auto text = [&](int i) { return values[i]->GetText() + "=" + values[i]->GetValue(); };
        EXPECT_EQ(text(1), c.first);
        EXPECT_EQ(text(c.count), c.last);
    }
}

TEST_F(CsvFileTest, ImportTakesOneFieldAsBothAndLeavesTheArrayAloneOnErrors) {
    EXPECT_EQ(GetSelectValueImportLimit(), 100);  // as the library starts
    CSelectValueArray values;
    std::string path = Write("一つ\r\n\r\n\"a,b\",\"c\"\r\n");
    // A one-field line supplies both text and value, and an empty line gives an empty pair.
    EXPECT_EQ(ImportSelectValuesFromFile(&values, path.c_str(), FALSE, FALSE), 3);
    std::vector<std::string> got;
    for (const CSelectValue* v : values) got.push_back(v->GetText() + "=" + v->GetValue());
    EXPECT_EQ(got, (std::vector<std::string>{"一つ=一つ", "=", "a,b=c"}));

    EXPECT_THROW(ImportSelectValuesFromFile(&values, (dir / "missing.csv").c_str(), FALSE, FALSE),
                 CFileException);
    EXPECT_THROW(
        ImportSelectValuesFromFile(&values, Write("ok,1\r\nbad\x82\r\n").c_str(), FALSE, FALSE),
        CFileException);
    // Neither failed import changed the array, even though the bad file's first line is valid.
    EXPECT_EQ(values.GetSize(), 3);
}

}  // namespace
