// The records against an empty profile and against profiles written by hand:
// defaults, value names, end markers and values left behind.
#include <gtest/gtest.h>

#include "app/settings/options.h"
#include "app/settings/output.h"
#include "app/settings/records.h"
#include "settings/paths.h"
#include "testsupport/settingsfolders.h"

namespace {

using app::CProfile;

// Builds the per-user store path of one profile section by appending the section name to the fixed
// product prefix. The helpers below and the records under test use it.
std::string Key(const char* section) {
    return std::string("Software\\TOLQ\\Vantor\\Multi\\") + section;
}

// Writes straight into the current user's store, bypassing CProfile, as if a value had been set by
// hand. An ASSERT failure here returns only from this helper, not from the calling test.
void PutInt(const char* section, const char* name, DWORD value) {
    ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, Key(section), name, value));
}

void PutString(const char* section, const char* name, const std::string& value) {
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, Key(section), name, value));
}

// Reads the store directly, so values saved through profile_ show up only after Flush.
// std::nullopt means the value does not exist, which the tests keep apart from an empty end
// marker.
std::optional<std::string> StoredString(const char* section, const std::string& name) {
    return RegGetString(HKEY_CURRENT_USER, Key(section), name);
}

// folders_ is declared first, so it is constructed before profile_ and destroyed after it. Every
// record in a test shares profile_.
class Records : public ::testing::Test {
  protected:
    testsupport::SettingsFolders folders_;
    CProfile profile_;
};

TEST_F(Records, AnEmptyProfileGivesEveryDefault) {
    app::CConnectData connect(profile_);
    app::CGeneralData general(profile_);
    app::COracleData oracle(profile_);
    app::CODBCData odbc(profile_);
    app::CNECData nec(profile_);
    app::CResultScreenData screen(profile_);
    app::CDesignData design(profile_);
    app::CFormData form(profile_);
    app::CHTMLData html(profile_);
    app::COutputData output(profile_);
    app::CDbInfoArray databases(profile_);
    for (auto load : std::initializer_list<std::function<void()>>{
             [&] { connect.Load(); }, [&] { general.Load(); }, [&] { oracle.Load(); },
             [&] { odbc.Load(); }, [&] { nec.Load(); }, [&] { screen.Load(); },
             [&] { design.Load(); }, [&] { form.Load(); }, [&] { html.Load(); },
             [&] { output.Load(); }, [&] { databases.Load(); }}) {
        load();
    }
    // 5 is the kind when neither the user nor the machine store names one.
    EXPECT_EQ(connect.GetConnectDBIndex(), 5);
    // With no EPW block stored, all kPasswordBytes bytes stay zero.
    EXPECT_EQ(connect.password, (std::array<BYTE, app::kPasswordBytes>{}));
    EXPECT_EQ(general.GetOpeningDlg(), 1);
    EXPECT_EQ(general.GetMRUCount(), 7);
    EXPECT_EQ(general.fetchUnit, 1000);
    // The default folder comes from the user's documents folder, not from a fixed string.
    EXPECT_EQ(general.GetDefaultFolder(), UserDocumentsFolder().string());
    EXPECT_EQ(general.GetCustColor(15), 16777215u);
    EXPECT_EQ(oracle.dateFormat, "YYYY/MM/DD");
    // The nine built-in formats; the last one equals the default dateFormat.
    EXPECT_EQ(oracle.GetDateFormats(),
              (std::vector<std::string>{"DD/MM/YYYY", "DD/MM/SYY", "DD/MM", "MM/YYYY", "DD-MM-YYYY",
                                        "DD-MM-SYY", "RR/MM/DD", "YY/MM/DD", "YYYY/MM/DD"}));
    EXPECT_EQ(oracle.synonymType, 2);
    EXPECT_EQ(odbc.connectTimeOut, 15);
    EXPECT_EQ(odbc.updateTimeOut, 60);
    EXPECT_EQ(nec.GetShowExplain(), 1);
    EXPECT_EQ(screen.cellDirection, 4);
    EXPECT_EQ(screen.checkNull, 1);
    EXPECT_EQ(design.colorsName, "Vantor 標準");
    EXPECT_EQ(design.fontFace, "ＭＳ Ｐゴシック");
    EXPECT_EQ(design.fontSize, 90);
    EXPECT_EQ(design.tableColors[7], 16299851u);
    EXPECT_EQ(form.staticFontSize, 110);
    EXPECT_EQ(form.rectSize, "300,200");
    EXPECT_EQ(html.backColor, 12632256);
    // Output: the grid on the screen; column names for every destination,
    // appending for files.
    EXPECT_EQ(output.GetKind(), app::kOutputDisplay);
    EXPECT_EQ(output.display, 0);
    EXPECT_TRUE(output.appShowColumnName && output.fileShowColumnName && output.cpShowColumnName);
    EXPECT_TRUE(output.fileAppend);
    EXPECT_EQ(databases.GetSize(), 0u);
}

TEST_F(Records, TheDatabaseKindFallsBackToTheMachineDefault) {
    struct Case {
        std::optional<DWORD> stored;   // "ConnectDBIndex"
        std::optional<DWORD> machine;  // "DefaultDatabase"
        int kind;
        int connectKind;
    };
    // Case {nullopt, 8, 5, 5} shows that a machine default of 8 is not taken. {0, 7, 7, 7} shows
    // that a stored 0 defers to the machine's 7. In {0xFFFFFFFF, 1, 5, 5} an out-of-range stored
    // value gives 5, not the machine's 1. In {6, 1, 6, 5} the stored 6 is kept as the index, but
    // GetConnectKind reports 5.
    const Case cases[] = {
        {std::nullopt, std::nullopt, 5, 5},
        {std::nullopt, 1, 1, 1},
        {std::nullopt, 0, 5, 5},
        {std::nullopt, 8, 5, 5},
        {0, 7, 7, 7},
        {6, 1, 6, 5},
        {0xFFFFFFFF, 1, 5, 5},
        {2, 1, 2, 2},
    };
    for (const Case& c : cases) {
        testsupport::SettingsFolders folders;
        if (c.stored) PutInt("Connect", "ConnectDBIndex", *c.stored);
        if (c.machine) {
            // The machine default lives in the local-machine store under the product key, not in
            // the user's Connect section.
            ASSERT_TRUE(
                RegSetDword(HKEY_LOCAL_MACHINE, app::kProductKey, "DefaultDatabase", *c.machine));
        }
        app::CConnectData connect(profile_);
        connect.Load();
        // 99 in the message stands for a value that was not written.
        EXPECT_EQ(connect.GetConnectDBIndex(), c.kind)
            << c.stored.value_or(99) << "/" << c.machine.value_or(99);
        EXPECT_EQ(connect.GetConnectKind(), c.connectKind);
    }
}

// FixedConnect is stored as 1, yet the loaded fixedConnect follows the enable flag set before
// Load: 0 when disabled, 1 when enabled.
TEST_F(Records, FixedConnectLoadsOnlyWhenFixedConnectionsAreEnabled) {
    PutInt("General", "FixedConnect", 1);
    for (int enabled : {0, 1}) {
        app::CGeneralData general(profile_);
        EXPECT_EQ(general.SetEnableFixConnect(enabled), 0);
        general.Load();
        EXPECT_EQ(general.fixedConnect, enabled);
    }
}

// Each size is written by hand as a REG_BINARY block of one repeated byte. Only the 34-byte block
// is copied into password; with 33 or 35 bytes the first byte stays 0.
TEST_F(Records, APasswordBlockOfAnyOtherLengthIsNotUsed) {
    for (std::size_t size : {33u, 34u, 35u}) {
        testsupport::SettingsFolders folders;
        ASSERT_TRUE(RegSetValues(HKEY_CURRENT_USER,
                                 {{Key("Connect"), "EPW", REG_BINARY, std::string(size, '\x5A')}}));
        app::CConnectData connect(profile_);
        connect.Load();
        EXPECT_EQ(connect.password[0], size == 34 ? 0x5A : 0) << size;
    }
}

TEST_F(Records, DateFormatsEndAtTheMarkerAndKeepAtMostAHundred) {
    app::COracleData oracle(profile_);
    oracle.Load();
    oracle.Save();
    ASSERT_TRUE(profile_.Flush());
    // The nine defaults fill Format1 to Format9. Format10 is the empty marker that ends the list
    // when it is read back.
    EXPECT_EQ(StoredString("Detail", "Format9"), "YYYY/MM/DD");
    EXPECT_EQ(StoredString("Detail", "Format10"), "");
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, Key("Detail"), "Synonym"), 2u);

    // Shortened from 12 to 3: the values 5 to 12 stay, unread.
    auto& formats = oracle.GetDateFormats();
    formats.clear();
    for (int i = 1; i <= 12; ++i) formats.push_back("F" + std::to_string(i));
    oracle.Save();
    ASSERT_TRUE(profile_.Flush());
    // Saving three entries writes F1 to F3 and an empty Format4. Format5 to Format12 from the
    // previous save are not removed, and the reader never reaches them.
    formats.resize(3);
    oracle.Save();
    ASSERT_TRUE(profile_.Flush());
    app::COracleData reread(profile_);
    reread.Load();
    EXPECT_EQ(reread.GetDateFormats(), (std::vector<std::string>{"F1", "F2", "F3"}));
    EXPECT_EQ(StoredString("Detail", "Format12"), "F12");

    // 101 entries: saved in full without a marker, read back as 100.
    formats.clear();
    // With 101 entries the save writes Format1 to Format101 and no marker. The reader stops after
    // 100, so G101 stays stored but unread.
    for (int i = 1; i <= 101; ++i) formats.push_back("G" + std::to_string(i));
    oracle.Save();
    ASSERT_TRUE(profile_.Flush());
    EXPECT_EQ(StoredString("Detail", "Format101"), "G101");
    EXPECT_EQ(StoredString("Detail", "Format102"), std::nullopt);
    // Reloading the same object replaces its list rather than appending, as the size of 100 shows.
    reread.Load();
    ASSERT_EQ(reread.GetDateFormats().size(), 100u);
    EXPECT_EQ(reread.GetDateFormats().back(), "G100");
}

// Db and User pairs are planted for 1, 2, 3 and 5. The gap at 4 ends reading, so three databases
// load.
TEST_F(Records, RegisteredDatabasesStopAtTheFirstEmptyNameAndTheTwentieth) {
    for (int i : {1, 2, 3, 5}) {
        PutString("Database", ("Db" + std::to_string(i)).c_str(), "db" + std::to_string(i));
        PutString("Database", ("User" + std::to_string(i)).c_str(), "ユーザー");
    }
    app::CDbInfoArray databases(profile_);
    databases.Load();
    ASSERT_EQ(databases.GetSize(), 3u);
    EXPECT_EQ(databases[2].GetDbName(), "db3");
    EXPECT_EQ(databases[2].GetDbUser(), "ユーザー");

    databases.Save();
    ASSERT_TRUE(profile_.Flush());
    // Saving three entries writes empty Db4 and User4 values as the marker; Db5 is left as it was.
    EXPECT_EQ(StoredString("Database", "Db4"), "");
    EXPECT_EQ(StoredString("Database", "User4"), "");
    EXPECT_EQ(StoredString("Database", "Db5"), "db5");  // left behind, unread

    databases.RemoveAll();
    // Add drops entries beyond the twentieth, so the 21st never enters the list.
    for (int i = 1; i <= 21; ++i) databases.Add("d" + std::to_string(i), "");
    EXPECT_EQ(databases.GetSize(), 20u);
    databases.Save();
    // The save is only queued until Flush. Planting Db21 in between and finding it intact
    // afterwards shows that the save queued nothing for Db21.
    PutString("Database", "Db21", "never");
    ASSERT_TRUE(profile_.Flush());
    EXPECT_EQ(StoredString("Database", "Db20"), "d20");
    EXPECT_EQ(StoredString("Database", "Db21"), "never");  // no marker after 20
    // Reading also stops at 20, even though Db21 is not empty.
    databases.Load();
    EXPECT_EQ(databases.GetSize(), 20u);
}

// ParseRecordFont splits "face,size". An empty face gives the default face, and a missing or zero
// size gives 90. A null face in the table means the text itself is expected back, as with the
// 300-character name.
TEST_F(Records, RecordFontAndPositiveFormValuesFallBackToTheirDefaults) {
    const struct {
        std::string text;
        const char* face;
        int size;
    } fonts[] = {{",0", "ＭＳ Ｐゴシック", 90},
                 {"IPAGothic,120", "IPAGothic", 120},
                 {"IPAGothic", "IPAGothic", 90},
                 {"", "ＭＳ Ｐゴシック", 90},
                 {std::string(300, 'x'), nullptr, 90}};
    for (const auto& f : fonts) {
        std::string face;
        // size starts at 0, so every expected 90 has to come from the parser.
        int size = 0;
        app::CDesignData::ParseRecordFont(f.text, face, size);
        EXPECT_EQ(face, f.face ? std::string(f.face) : f.text) << f.text;  // no length limit
        EXPECT_EQ(size, f.size) << f.text;
    }

    // StaticFontSize 0 and EditFontSize -5 fall back to 110, StaticBorderThick -3 falls back to 0,
    // and LineThick 9 is kept. StaticPattern -1 comes back as -1.
    PutInt("FormEdit", "StaticFontSize", 0);
    PutInt("FormEdit", "EditFontSize", static_cast<DWORD>(-5));
    PutInt("FormEdit", "StaticBorderThick", static_cast<DWORD>(-3));
    PutInt("FormEdit", "LineThick", 9);
    PutInt("FormEdit", "StaticPattern", static_cast<DWORD>(-1));  // not a positive value
    app::CFormData form(profile_);
    form.Load();
    EXPECT_EQ(form.staticFontSize, 110);
    EXPECT_EQ(form.editFontSize, 110);
    EXPECT_EQ(form.staticBorderThick, 0);
    EXPECT_EQ(form.lineThick, 9);
    EXPECT_EQ(form.staticPattern, -1);
}

// InsertRecordColor is skipped in the search-only module on both Load and Save: it keeps its
// default, and the planted 1 survives the save. SelectRecordColor is read in both modes.
// WarningRecordColor is read in both modes but never saved, so 99 never reaches the store.
TEST_F(Records, TheSearchOnlyModuleNeitherLoadsNorSavesTheEditingColours) {
    PutInt("Design", "InsertRecordColor", 1);
    PutInt("Design", "SelectRecordColor", 2);
    PutInt("Design", "WarningRecordColor", 3);
    for (BYTE searchOnly : {1, 0}) {
        app::CDesignData design(profile_);
        // Set before Load and Save, because both of them consult it.
        design.searchOnlyModule = searchOnly;
        design.Load();
        EXPECT_EQ(design.recordColors[app::CDesignData::kInsert], searchOnly ? 14928070u : 1u);
        EXPECT_EQ(design.recordColors[app::CDesignData::kSelect], 2u);
        EXPECT_EQ(design.warningRecordColor, 3u);
        design.recordColors[app::CDesignData::kInsert] = 77;
        design.warningRecordColor = 99;
        design.Save();
        ASSERT_TRUE(profile_.Flush());
        EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, Key("Design"), "InsertRecordColor"),
                  searchOnly ? 1u : 77u);
        // Set by hand only: a save never overwrites it.
        EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, Key("Design"), "WarningRecordColor"), 3u);
    }
}

TEST_F(Records, UserApplicationsBeyondTheCountStayUnread) {
    app::CUserAppArray list(profile_);
    for (int i = 0; i < 5; ++i) {
        list.apps.push_back(std::make_unique<app::CUserApp>("アプリ" + std::to_string(i),
                                                            "/usr/bin/p" + std::to_string(i), i));
    }
    // Five apps are saved, then three. The second save leaves the entries at indexes 3 and 4 in
    // place, and the reader stops at three.
    ASSERT_TRUE(list.SaveToProfile());
    list.apps.resize(3);
    ASSERT_TRUE(list.SaveToProfile());
    app::CUserAppArray reread(profile_);
    reread.LoadFromProfile();
    ASSERT_EQ(reread.apps.size(), 3u);
    EXPECT_EQ(reread.apps[2]->GetName(), "アプリ2");
    EXPECT_EQ(reread.apps[2]->GetFileType(), 2);
    EXPECT_EQ(StoredString("UserApp", "PathName4"), "/usr/bin/p4");

    // A damaged count does not run away.
    PutInt("UserApp", "Count", 0x7FFFFFFF);
    reread.LoadFromProfile();
    EXPECT_EQ(reread.apps.size(), 1000u);
}

// IsSame resolves the file rather than comparing text: a path through sub/.. and a symlink both
// match. A different file type (2 against 1) or a file that does not exist does not match.
TEST_F(Records, UserApplicationsCompareByTheFileTheyName) {
    testsupport::TempFolder folder;
    const auto program = folder / "prog";
    // The program file is created so that the symlink and the sub/.. path can resolve to it.
    testsupport::WriteFileBytes(program, "#!/bin/sh\n");
    std::filesystem::create_directory(folder / "sub");
    std::filesystem::create_symlink(program, folder / "link");
    const app::CUserApp app("p", program.string(), 1);
    EXPECT_TRUE(app.IsSame((folder / "sub" / ".." / "prog").string(), 1));
    EXPECT_TRUE(app.IsSame((folder / "link").string(), 1));
    EXPECT_FALSE(app.IsSame(program.string(), 2));
    EXPECT_FALSE(app.IsSame((folder / "other").string(), 1));
}

// "12" sets only x, and "x,3" sets neither coordinate; parts that are not read keep the point's
// preset -1. HasBgImagePos is true for any non-empty text, including "x,3".
TEST_F(Records, BackgroundPositionReadsTwoIntegers) {
    const struct {
        const char* text;
        long x, y;
    } cases[] = {{"10,20", 10, 20}, {"-5,7", -5, 7}, {"12", 12, -1}, {"x,3", -1, -1}, {"", -1, -1}};
    for (const auto& c : cases) {
        app::CGeneralData general(profile_);
        general.bgImagePos = c.text;
        // The preset -1 is what the cases expect for coordinates that are not parsed.
        CPoint p(-1, -1);
        general.GetBgImagePos(p);
        EXPECT_EQ(p.x, c.x) << c.text;
        EXPECT_EQ(p.y, c.y) << c.text;
        EXPECT_EQ(general.HasBgImagePos(), *c.text != '\0');
    }
}

}  // namespace
