#include <gtest/gtest.h>

#include <filesystem>

#include "designer/sql/functionusage.h"
#include "testsupport/tempfolder.h"
#include "text/encoding.h"

namespace {

using designer::sql::CFunctionUsageDlg;

const char kFile[] =
    "関数名,カテゴリ,使用法\r\n"
    "SUBSTR,文字列関数,\"SUBSTR(文字列, 位置, 長さ)\r\n部分文字列\r\n三行目\"\r\n"
    "upper,文字列関数,大文字にする\r\n"
    "SUM,集計関数,合計\r\n"
    "短い,行\r\n"
    "SUM,集計関数,合計（新）,余分な欄\r\n";

CFunctionUsageDlg Opened(const std::string& path) {
    CFunctionUsageDlg dialog;
    dialog.m_strFilePath = path;
    dialog.m_InsertList = {"項目B", "項目a"};
    dialog.OnInitDialog();
    return dialog;
}

// The same records read from a CP932 file and from a UTF-8 one.
TEST(FunctionUsage, ReadsCp932AndUtf8Files) {
    testsupport::TempFolder folder;
    const auto cp932 = folder / "cp932.csv";
    const auto utf8 = folder / "utf8.csv";
    testsupport::WriteFileBytes(cp932, *Utf8ToCp932(kFile));
    testsupport::WriteFileBytes(utf8, kFile);
    for (const auto& path : {cp932, utf8}) {
        SCOPED_TRACE(path.filename().string());
        CFunctionUsageDlg d = Opened(path.string());
        EXPECT_EQ(d.categoryEntries, (std::vector<std::string>{"ALL", "文字列関数", "集計関数"}));
        EXPECT_EQ(d.categoryEntries[d.categorySelection], "ALL");
        // Sorted, case ignored; the short record is left out.
        EXPECT_EQ(d.functionEntries, (std::vector<std::string>{"SUBSTR", "SUM", "upper"}));
        EXPECT_EQ(d.insertEntries, (std::vector<std::string>{"項目a", "項目B"}));
        // The first function is chosen; its three lines show as three.
        EXPECT_EQ(d.functionSelection, 0);
        EXPECT_EQ(d.usageText, "SUBSTR(文字列, 位置, 長さ)\r\n部分文字列\r\n三行目");
        // A later record of the same name replaces the usage.
        d.OnFunctionChanged(1);
        EXPECT_EQ(d.usageText, "合計（新）");
        d.OnCategoryChanged(2);
        EXPECT_EQ(d.functionEntries.front(), "SUM");
        d.OnCategoryChanged(1);
        EXPECT_EQ(d.functionEntries, (std::vector<std::string>{"SUBSTR", "upper"}));
        EXPECT_EQ(d.SelectedFunction(), "SUBSTR");
        d.OnFunctionChanged(-1);
        EXPECT_EQ(d.usageText, "");
        EXPECT_EQ(d.SelectedFunction(), "");
    }
}

TEST(FunctionUsage, WithoutAFileOnlyAllIsOffered) {
    testsupport::TempFolder folder;
    for (const std::string& path : {(folder / "none.csv").string(), std::string()}) {
        CFunctionUsageDlg d = Opened(path);
        EXPECT_EQ(d.categoryEntries, std::vector<std::string>{"ALL"});
        EXPECT_TRUE(d.functionEntries.empty());
        EXPECT_EQ(d.functionSelection, -1);
        EXPECT_EQ(d.usageText, "");
    }
}

// A file cut inside a quoted field keeps what came before it.
TEST(FunctionUsage, ACutFileKeepsTheRecordsBeforeTheCut) {
    testsupport::TempFolder folder;
    const auto path = folder / "cut.csv";
    testsupport::WriteFileBytes(path, "h,h,h\r\nABS,数値,絶対値\r\nMOD,数値,\"剰余");
    CFunctionUsageDlg d = Opened(path.string());
    EXPECT_EQ(d.functionEntries, std::vector<std::string>{"ABS"});
}

// Our own files, one per kind word: each lists functions by category with a
// usage, and every record has its three fields.
TEST(FunctionUsage, OurOwnFilesListFunctionsForEveryKind) {
    for (const char* word : {"Orcl", "Nec", "Fuji", "Db2", "Odbc", "SqlSvr", "Vantor"}) {
        SCOPED_TRACE(word);
        const std::string path =
            std::string(DESIGNER_FUNCTION_DIR) + "/FunctionUsage_" + word + ".csv";
        ASSERT_TRUE(std::filesystem::exists(path));
        CFunctionUsageDlg d = Opened(path);
        EXPECT_GE(d.categoryEntries.size(), 3u);
        EXPECT_GE(d.functionEntries.size(), 10u);
        for (const auto& [name, usage] : d.Usages()) EXPECT_FALSE(usage.empty()) << name;
    }
}

}  // namespace
