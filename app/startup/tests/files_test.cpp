/*
 * Tests the file helpers with message boxes captured by a scripted backend. It checks each name's
 * result and the single message it shows, the suffix test's edge cases, extension replacement by
 * kind, and the word for kinds 0 to 7.
 */
#include "app/startup/files.h"

#include <gtest/gtest.h>

#include <memory>

#include "ui/msgbox.h"

namespace {

TEST(Files, ValidateFileNameChecksEveryCharacterOfEveryName) {
    // Boxes are recorded, not shown. The backend is reset to null at the end so later tests get
    // the default.
    auto boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    ui::SetMessageBoxBackend(boxes);
    const std::string badText =
        "ファイル名には次の文字は使えません。\n\\/:*?\"<>|\n別の名前を指定してください。";
    const struct {
        const char* name;
        BOOL ok;
        const char* message;  // null: none
    } cases[] = {
        {" 報告書.kqf\t", TRUE, nullptr},
        {"/home/利用者/部署/一覧.kqf", TRUE, nullptr},
        {"相対/名前.vmq", TRUE, nullptr},
        {"", FALSE, "ファイル名を指定してください。"},
        {"  \t ", FALSE, "ファイル名を指定してください。"},
        {"集計:2024.kqf", FALSE, badText.c_str()},
        {"/データ/a?b/一覧.kqf", FALSE, badText.c_str()},
        {"*先頭.kqf", FALSE, badText.c_str()},  // the first character too
        {"C:\\データ\\x.kqf", FALSE, badText.c_str()},
        {"/データ/名前|x", FALSE, badText.c_str()},
        {"/データ/改\n行", FALSE, badText.c_str()},
    };
    // Clearing per case lets the count prove that exactly one box, or none, came from this name.
    for (const auto& c : cases) {
        boxes->Clear();
        EXPECT_EQ(app::ValidateFileName(c.name), c.ok) << c.name;
        if (c.message) {
            ASSERT_EQ(boxes->Shown().size(), 1u) << c.name;
            EXPECT_EQ(boxes->Shown()[0].text, c.message);
        } else {
            EXPECT_TRUE(boxes->Shown().empty()) << c.name;
        }
    }
    ui::SetMessageBoxBackend(nullptr);
}

TEST(Files, FileKindsAndExtensions) {
    const struct {
        const char* text;
        const char* suffix;
        BOOL ends;
    } ends[] = {{"一覧.KQF", ".kqf", TRUE},
                {".kqf", ".kqf", FALSE},
                {"a.kqf", "", FALSE},
                {"a.vmq", ".kqf", FALSE},
                {"kqf", ".kqf", FALSE}};
    // ".kqf" fails because the suffix must be strictly shorter than the text. An empty suffix
    // never matches.
    for (const auto& e : ends) EXPECT_EQ(app::EndsWithNoCase(e.text, e.suffix), e.ends) << e.text;
    EXPECT_TRUE(app::IsCommandFilePath("/data/売上.Kqf"));
    EXPECT_FALSE(app::IsCommandFilePath("/data/売上.vmq"));
    EXPECT_TRUE(app::IsMacroFilePath("/data/手順.VMQ"));
    EXPECT_FALSE(app::IsMacroFilePath(".vmq"));

    // Kind 9 falls through to .xml, a blank path gives "", and surrounding blanks are trimmed
    // before the swap.
    const struct {
        int kind;
        const char* path;
        const char* result;
    } replaced[] = {{0, " /tmp/一覧.txt ", "/tmp/一覧.csv"},
                    {1, "/tmp/一覧", "/tmp/一覧.htm"},
                    {2, "/d.x/b.csv", "/d.x/b.txt"},
                    {9, "b.csv", "b.xml"},
                    {0, "  ", ""}};
    for (const auto& r : replaced) {
        EXPECT_EQ(app::ReplaceFileExtension(r.kind, r.path), r.result) << r.path;
    }

    // Indexed by kind, with null where the function returns null. Comparison goes through "-" so a
    // null pointer is never made into a string.
    const char* const words[] = {nullptr,        "データベース", "ステーション", "サーバー",
                                 "データベース", "データソース", nullptr,        "サーバー"};
    for (short kind = 0; kind < 8; ++kind) {
        const char* word = app::GetServerWordForDBKind(kind);
        EXPECT_EQ(word ? std::string(word) : "-", words[kind] ? words[kind] : "-") << kind;
    }
}

}  // namespace
