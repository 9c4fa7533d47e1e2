// The import's reading of files: the choice of a file's encoding, and the
// result files read back as the import reads them.
#include <gtest/gtest.h>

#include "designer/import/reader.h"
#include "designer/output/writers.h"
#include "testsupport/tempfolder.h"

namespace designer::importing {
namespace {

using Records = std::vector<std::vector<std::string>>;

TEST(ImportReader, FileEncodingIsUtf8ElseCp932ElseRefused) {
    testsupport::TempFolder folder;
    struct Case {
        const char* name;
        std::string bytes;
        FileProblem problem;
        std::string text;
    } cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF名前\n", FileProblem::kNone, "名前\n"},
        {"CP932", "\x96\xbc\x91\x4f\n", FileProblem::kNone, "名前\n"},
        {"neither", "a\x81\nb", FileProblem::kBadText, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder / "f.csv";
        testsupport::WriteFileBytes(path, c.bytes);
        std::string text;
        EXPECT_EQ(ReadTextFile(path.string(), &text), c.problem);
        if (c.problem != FileProblem::kNone) continue;
        EXPECT_EQ(text, c.text);
    }
    std::string text;
    EXPECT_EQ(ReadTextFile((folder / "missing.csv").string(), &text), FileProblem::kNotFound);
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

}  // namespace
}  // namespace designer::importing
