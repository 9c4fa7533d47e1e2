// The colour schemes over hand-written "COLORS.INI" files (CP932, CRLF), the
// built-in schemes and their exchange with the appearance record.
#include "app/settings/colors.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/settings/records.h"
#include "testsupport/settingsfolders.h"
#include "text/encoding.h"

namespace {

namespace fs = std::filesystem;
using app::CColorScheme;
using app::CColorSchemeArray;

// Reads the file in binary mode so CR LF and CP932 bytes come back exactly; a missing file gives
// an empty string.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class Colors : public ::testing::Test {
  protected:
    // Saves any earlier XDG_DATA_HOME and points it at the temporary root's "data", so the scheme
    // file lands there. Flag 0 makes built-in schemes take every part, as
    // TheBuiltInSchemesAndTheirModuleSubset shows.
    void SetUp() override {
        const char* old = getenv("XDG_DATA_HOME");
        if (old) saved_ = old;
        setenv("XDG_DATA_HOME", (folders_.root() / "data").c_str(), 1);
        app::SetSchemeModuleFlag(0);
    }
    // Puts back the saved variable, or removes it if there was none, and resets the module flag to
    // 1, so later tests start from the same process state.
    void TearDown() override {
        if (saved_) {
            setenv("XDG_DATA_HOME", saved_->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        app::SetSchemeModuleFlag(1);
    }
    fs::path File() const { return CColorSchemeArray::GetColorsIniPath(); }
    // UTF-8 lines joined by CR LF, stored as CP932.
    void WriteIni(const std::string& utf8) {
        std::string crlf;
        // Each LF becomes CR LF, e.g. "a\nb" becomes "a\r\nb". The CP932 result is dereferenced
        // without a check, so the text must be one CP932 can hold.
        for (char c : utf8) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        std::ofstream(File(), std::ios::binary) << *Utf8ToCp932(crlf);
    }
    // The reverse of WriteIni without the line-ending step, so expected texts must spell CR LF
    // themselves.
    std::string IniText() const { return *Cp932ToUtf8(ReadBytes(File())); }
    // Every part gets the same colour, which later lets a test tell schemes apart by any one part.
    static std::unique_ptr<CColorScheme> Scheme(const char* name, COLORREF color) {
        auto scheme = std::make_unique<CColorScheme>();
        scheme->SetName(name);
        for (const auto& part : scheme->Parts()) part->SetColor(color);
        return scheme;
    }

    testsupport::SettingsFolders folders_;
    // Empty when XDG_DATA_HOME was unset before the test.
    std::optional<std::string> saved_;
};

TEST_F(Colors, TheFileLiesInTheUsersDataFolder) {
    // The folder must already exist once the path is obtained, before anything is written.
    EXPECT_EQ(File(), folders_.root() / "data" / "TOLQ" / "Vantor" / "COLORS.INI");
    EXPECT_TRUE(fs::is_directory(File().parent_path()));
}

TEST_F(Colors, LoadingStopsAtTheFirstSectionWithoutANameAndReadsNothingAbove100) {
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> names;
    };
    std::string full;
    // Sections Design3 to Design101 each have a name, so only the 100 cap can stop the read: S3 to
    // S100 are 98 names, and S101 is left out.
    for (int n = 3; n <= 101; ++n)
        full += "[Design" + std::to_string(n) + "]\nName=S" + std::to_string(n) + "\n";
    std::vector<std::string> upTo100;
    for (int n = 3; n <= 100; ++n) upTo100.push_back("S" + std::to_string(n));
    const Case cases[] = {
        {"no file", "", {}},
        {"3 without a name ends the list", "[Design3]\nQueryColor=1\n[Design4]\nName=B\n", {}},
        {"an empty name too", "[Design3]\nName=\n[Design4]\nName=B\n", {}},
        {"1 and 2 are never read",
         "[Design1]\nName=X\n[Design3]\nName=青空\n[Design5]\nName=C\n",
         {"青空"}},
        {"nothing above 100", full, upTo100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without a file, and an empty case text writes none, so "no file" really
        // finds nothing.
        fs::remove(File());
        if (!c.file.empty()) WriteIni(c.file);
        CColorSchemeArray list(0);
        // No expected list contains "stale", so Load must replace the list's contents rather than
        // append to them.
        list.Add(Scheme("stale", 0));
        list.Load();
        std::vector<std::string> names;
        for (int i = 0; i < list.GetSize(); ++i) names.push_back(list.GetAt(i)->GetName());
        EXPECT_EQ(names, c.names);
    }
}

// Keys missing from a section read as 0 (black), QueryColor=-1 reads as 0xFFFFFFFF, and UseImage=7
// counts as true. With the search-only flag, the insert parts are skipped and keep a new part's
// 16777215.
TEST_F(Colors, MissingKeysGiveBlackAndTheModuleDecidesWhichPartsAreRead) {
    WriteIni(
        "[Design3]\nName=A\nTableColor2=255\nInsertRecordColor=65280\n"
        "SelectModeImage=/pics/空.png\nSelectModeUseImage=1\nInsertModeImage=/pics/i.png\n"
        "InsertModeUseImage=7\nQueryColor=-1\n");
    // Both module flags read the same file, so only the parts each module takes differ.
    for (BYTE searchOnly : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(searchOnly));
        CColorSchemeArray list(searchOnly);
        list.Load();
        ASSERT_EQ(list.GetSize(), 1);
        const CColorScheme& a = *list.GetAt(0);
        EXPECT_EQ(a.FindPart("表ウィンドウの背景")->GetColor(), 0u);
        EXPECT_EQ(a.FindPart("表2")->GetColor(), 255u);
        EXPECT_EQ(a.FindPart("検索中の表示")->GetColor(), 0xFFFFFFFFu);
        EXPECT_EQ(a.FindPart("検索モード")->GetImage(), "/pics/空.png");
        EXPECT_TRUE(a.FindPart("検索モード")->GetUseImage());
        // Parts the module does not have keep the new part's white.
        EXPECT_EQ(a.FindPart("挿入レコード")->GetColor(), searchOnly ? 16777215u : 65280u);
        EXPECT_EQ(a.FindPart("挿入モード")->GetImage(), searchOnly ? "" : "/pics/i.png");
        EXPECT_EQ(a.FindPart("挿入モード")->GetUseImage(), searchOnly ? FALSE : TRUE);
    }
}

// The old Design3, Design5 and Design100 are removed along with Design3's stray key, while the
// comment line and Design101 remain. Only user schemes are written: the built-ins and a user
// scheme bearing a built-in name are left out.
TEST_F(Colors, SavingWritesTheUserSchemesFrom3AndRemovesTheRestUpTo100) {
    WriteIni(
        "; mine\n[Design3]\nName=old\nStray=1\n[Design5]\nName=E\n[Design100]\nName=Z\n"
        "[Design101]\nName=kept\n");
    // Flag 1 writes only the search-only module's keys, which the section helper below lists.
    CColorSchemeArray list(1);
    list.Add(Scheme("A", 1));
    list.Add(Scheme("Vantor 標準", 2));  // the user's own of that name is never written
    list.Add(Scheme("B", 3));
    // Built-in schemes sit in the list like any other, and Save must pass over them.
    auto standard = std::make_unique<CColorScheme>();
    standard->SetStandardColors();
    list.Add(std::move(standard));
    auto memories = std::make_unique<CColorScheme>();
    memories->SetMemoriesColors();
    list.Add(std::move(memories));
    list.GetAt(2)->FindPart("検索モード")->SetImage("/pics/b.png");
    list.GetAt(2)->FindPart("検索モード")->SetUseImage(TRUE);
    ASSERT_TRUE(list.Save());

    // The search-only module's keys, in their order; section 101 is beyond
    // the list's reach and stays.
    auto section = [](int n, const char* name, int c, const char* image, int use) {
        const std::string v = std::to_string(c);
        std::string s =
            "[Design" + std::to_string(n) + "]\nName=" + name + "\nTableWndBackColor=" + v + "\n";
        for (int t = 1; t <= 8; ++t) s += "TableColor" + std::to_string(t) + "=" + v + "\n";
        s += "SelectRecordColor=" + v + "\nUpdateRecordColor=" + v + "\nSelectModeColor=" + v +
             "\nSelectModeImage=" + image + "\nSelectModeUseImage=" + std::to_string(use) +
             "\nQueryColor=" + v + "\n";
        return s;
    };
    // Kept text comes first and new sections are appended. B goes to Design4 with no gap, even
    // though the skipped "Vantor 標準" lay between A and B in the list.
    std::string expected = "; mine\n[Design101]\nName=kept\n" + section(3, "A", 1, "", 0) +
                           section(4, "B", 3, "/pics/b.png", 1);
    std::string crlf;
    for (char c : expected) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(IniText(), crlf);

    // Loading stops at the first section without a name, so a gap after Design3 would hide B.
    CColorSchemeArray back(1);
    back.Load();
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_EQ(back.GetAt(0)->GetName(), "A");
    EXPECT_EQ(back.GetAt(1)->GetName(), "B");
    EXPECT_EQ(back.GetAt(1)->FindPart("検索モード")->GetImage(), "/pics/b.png");

    // Only the built-in schemes: no section at all.
    CColorSchemeArray builtIns(0);
    auto again = std::make_unique<CColorScheme>();
    again->SetStandardColors();
    builtIns.Add(std::move(again));
    ASSERT_TRUE(builtIns.Save());
    // The old Design3 and Design4 are still removed even though no section is written.
    EXPECT_EQ(IniText(), "; mine\r\n[Design101]\r\nName=kept\r\n");
}

// With module 0 the insert, delete and update parts are written too; an unset UseImage is written
// as 0 rather than left out.
TEST_F(Colors, TheFullModuleWritesEveryPart) {
    CColorSchemeArray list(0);
    list.Add(Scheme("全部", 5));
    list.GetAt(0)->FindPart("削除モード")->SetImage("/d.png");
    ASSERT_TRUE(list.Save());
    const std::string text = IniText();
    for (const char* key : {"InsertRecordColor=5", "DeleteRecordColor=5", "InsertModeColor=5",
                            "DeleteModeImage=/d.png", "UpdateModeUseImage=0"}) {
        EXPECT_NE(text.find(key), std::string::npos) << key;
    }
    CColorSchemeArray back(0);
    back.Load();
    ASSERT_EQ(back.GetSize(), 1);
    EXPECT_EQ(back.GetAt(0)->FindPart("削除モード")->GetImage(), "/d.png");
    EXPECT_EQ(back.GetAt(0)->FindPart("更新モード")->GetColor(), 5u);
}

// A write that cannot be made leaves the old file: a folder that cannot be
// written, a file of binary bytes, a name CP932 cannot hold.
TEST_F(Colors, AFailedSaveKeepsTheOldFile) {
    CColorSchemeArray list(0);
    list.Add(Scheme("A", 1));

    // The embedded NUL would end a plain C string, so the length is taken from sizeof minus the
    // terminator.
    static const char kDamaged[] = "[Design3]\r\nName=\x00\xff\xfe\x80garbage\r\n";
    const std::string damaged(kDamaged, sizeof kDamaged - 1);
    std::ofstream(File(), std::ios::binary) << damaged;
    EXPECT_FALSE(list.Save());
    EXPECT_EQ(ReadBytes(File()), damaged);

    WriteIni("[Design3]\nName=old\n");
    const std::string before = ReadBytes(File());
    // The emoji has no CP932 form; both a bad name and a bad image path must make Save fail before
    // the file changes.
    list.GetAt(0)->SetName("絵文字😀");
    EXPECT_FALSE(list.Save());
    list.GetAt(0)->SetName("A");
    list.GetAt(0)->FindPart("検索モード")->SetImage("/pics/😀.png");
    EXPECT_FALSE(list.Save());
    EXPECT_EQ(ReadBytes(File()), before);

    // A folder no one may write, even the superuser the tests run as.
    setenv("XDG_DATA_HOME", "/proc/self", 1);
    // Save must return false here; TearDown restores the variable afterwards.
    EXPECT_FALSE(list.Save());
}

// The tables give each of the kColorParts parts in Parts() order. searchOnlyPart marks the parts
// the search-only module takes, and parts left out stay at 16777215. Only parts 13 to 16 can hold
// a picture.
TEST_F(Colors, TheBuiltInSchemesAndTheirModuleSubset) {
    const COLORREF standard[] = {16777215, 16777215, 16777104, 8454032,  9502719,  15435517,
                                 7633918,  16747146, 16299851, 16777215, 14928070, 14272227,
                                 13230283, 14206874, 13739168, 12426704, 10734502, 16776960};
    const COLORREF memories[] = {16777215, 16777215, 16777104, 8454032,  9502719,  16748799,
                                 9474303,  13684736, 12648272, 16777215, 13013909, 9862621,
                                 12235166, 12240021, 13013909, 9862621,  12235166, 16776960};
    const bool searchOnlyPart[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1};
    for (BYTE flag : {0, 1}) {
        app::SetSchemeModuleFlag(flag);
        CColorScheme s, m;
        s.SetStandardColors();
        m.SetMemoriesColors();
        EXPECT_EQ(s.GetName(), "Vantor 標準");
        EXPECT_EQ(m.GetName(), "Memories of Vantor");
        for (int i = 0; i < app::kColorParts; ++i) {
            SCOPED_TRACE(app::kColorPartNames[i]);
            // Flag 0 takes every part; flag 1 takes only the marked ones.
            const bool taken = !flag || searchOnlyPart[i];
            EXPECT_EQ(s.Parts()[i]->GetColor(), taken ? standard[i] : 16777215u);
            EXPECT_EQ(m.Parts()[i]->GetColor(), taken ? memories[i] : 16777215u);
            EXPECT_EQ(s.Parts()[i]->IsPictureCapable(), i >= 13 && i <= 16);
        }
    }
    // The standard scheme is the appearance record's defaults.
    app::CDesignData design;
    design.searchOnlyModule = 0;
    app::SetSchemeModuleFlag(0);
    CColorScheme fromDefaults, standardScheme;
    design.FillScheme(fromDefaults);
    standardScheme.SetStandardColors();
    EXPECT_EQ(fromDefaults.GetName(), standardScheme.GetName());
    for (int i = 0; i < app::kColorParts; ++i) {
        EXPECT_EQ(fromDefaults.Parts()[i]->GetColor(), standardScheme.Parts()[i]->GetColor())
            << app::kColorPartNames[i];
    }
}

TEST_F(Colors, TheRecordTakesAndFillsOnlyItsModulesParts) {
    CColorScheme scheme;
    scheme.SetName("青");
    // Part i gets 1000+i, so each record field shows the index it came from: tableColors[7] is
    // 1008 (part 8) and queryColor is 1017 (part 17).
    for (int i = 0; i < app::kColorParts; ++i) scheme.Parts()[i]->SetColor(1000 + i);
    scheme.FindPart("挿入モード")->SetImage("/i.png");
    scheme.FindPart("検索モード")->SetImage("/s.png");
    scheme.FindPart("検索モード")->SetUseImage(TRUE);

    app::CDesignData searchOnly;  // the search-only module
    searchOnly.ApplyScheme(scheme);
    EXPECT_EQ(searchOnly.colorsName, "青");
    EXPECT_EQ(searchOnly.tableWndBackColor, 1000u);
    EXPECT_EQ(searchOnly.tableColors[7], 1008u);
    EXPECT_EQ(searchOnly.recordColors[app::CDesignData::kUpdate], 1012u);
    // Insert is outside the search-only module, so the record keeps its default 14928070, which is
    // standard[10]; the insert mode's 13739168 is standard[14].
    EXPECT_EQ(searchOnly.recordColors[app::CDesignData::kInsert], 14928070u);
    EXPECT_EQ(searchOnly.modeColors[app::CDesignData::kSelect], 1013u);
    EXPECT_EQ(searchOnly.modeColors[app::CDesignData::kInsert], 13739168u);
    EXPECT_EQ(searchOnly.modeImages[app::CDesignData::kInsert], "");
    EXPECT_EQ(searchOnly.modeImages[app::CDesignData::kSelect], "/s.png");
    EXPECT_EQ(searchOnly.modeUseImages[app::CDesignData::kSelect], 1);
    EXPECT_EQ(searchOnly.queryColor, 1017u);

    app::CDesignData full;
    full.searchOnlyModule = 0;
    // The full module takes every part, and FillScheme returns all of them, images and UseImage
    // flags included.
    full.ApplyScheme(scheme);
    EXPECT_EQ(full.modeImages[app::CDesignData::kInsert], "/i.png");
    CColorScheme back;
    full.FillScheme(back);
    EXPECT_EQ(back.GetName(), "青");
    for (int i = 0; i < app::kColorParts; ++i) {
        EXPECT_EQ(back.Parts()[i]->GetColor(), 1000u + i) << app::kColorPartNames[i];
    }
    EXPECT_EQ(back.FindPart("挿入モード")->GetImage(), "/i.png");
    EXPECT_TRUE(back.FindPart("検索モード")->GetUseImage());
}

// Lookups match case exactly and return the first match: "dup" finds colour 2 and "DUP" finds
// nothing. RemoveScheme drops only the first "Dup", so the later one with colour 3 remains, and it
// returns false when no name matches.
TEST_F(Colors, LookupsAndRemovalAreExact) {
    CColorSchemeArray list(0);
    list.Add(Scheme("Dup", 1));
    list.Add(Scheme("dup", 2));
    list.Add(Scheme("Dup", 3));
    EXPECT_EQ(list.FindScheme("dup")->FindPart("表1")->GetColor(), 2u);
    EXPECT_EQ(list.FindScheme("DUP"), nullptr);
    EXPECT_TRUE(list.RemoveScheme("Dup"));
    EXPECT_EQ(list.FindScheme("Dup")->FindPart("表1")->GetColor(), 3u);
    EXPECT_FALSE(list.RemoveScheme("none"));
    EXPECT_TRUE(app::IsBuiltInSchemeName("Vantor 標準"));
    EXPECT_FALSE(app::IsBuiltInSchemeName("vantor 標準"));
    // A copy is deep.
    CColorScheme copy(*list.GetAt(0));
    copy.FindPart("表1")->SetColor(9);
    EXPECT_EQ(list.GetAt(0)->FindPart("表1")->GetColor(), 2u);
}

}  // namespace
