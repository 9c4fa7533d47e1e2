// The recent-file lists through the application object over a real
// settings store: which list a path joins, order and size, the menu texts,
// a failed opening, the store across a restart, and no lists at all when
// "MRUCount" is 0.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/recent/recentfiles.h"
#include "app/startup/vantorapp.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"
#include "ui/menu.h"

namespace {

using app::CVantorApp;

// A main window that does nothing, so InitInstance can run without a real frame or view.
class NoWindow : public app::CMainWindow {
  public:
    bool LoadFrame(UINT) override { return true; }
    void ShowAtStartup(int, const app::CVantorCommandLineInfo&) override {}
    void UpdateWindow() override {}
    void DragAcceptFiles() override {}
    app::CFrameInterface* GetFrameInterface() override { return nullptr; }
    bool HasView() const override { return false; }
};

class RecentFiles : public ::testing::Test {
  protected:
    // A started application whose "MRUCount" is `count`.
    std::unique_ptr<CVantorApp> Start(int count) {
        // A negative count leaves the stored "MRUCount" as it is, so a run can start over an
        // earlier run's settings.
        if (count >= 0) {
            RegSetDword(HKEY_CURRENT_USER, "Software\\TOLQ\\Vantor\\Multi\\General", "MRUCount",
                        static_cast<DWORD>(count));
        }
        auto a = std::make_unique<CVantorApp>(profile_);
        EXPECT_TRUE(a->InitInstance({}, app::SW_SHOWNORMAL,
                                    [](bool) { return std::make_unique<NoWindow>(); }));
        return a;
    }
    static std::vector<std::string> Commands(const CVantorApp& a) {
        std::vector<std::string> out;
        for (int i = 0; i < a.GetRecentCommandFileCount(); ++i)
            out.push_back(a.GetRecentCommandFileName(i));
        return out;
    }
    // The texts of the popup that holds the list's placeholder.
    static std::vector<std::string> Menu(CVantorApp& a, UINT base) {
        CMenu popup;
        popup.CreatePopupMenu();
        // Like the real menu, the popup starts with only the placeholder under the list's base id,
        // which is the id the update is routed by.
        popup.AppendMenu(MF_STRING, base, app::kRecentFilePlaceholder);
        CCmdUI cmd;
        cmd.m_nID = base;
        cmd.m_pMenu = &popup;
        // An id that no list claims is reported as "not handled" instead of the popup's texts.
        if (!a.UpdateRecentFile(cmd)) return {"not handled"};
        return popup.Describe();
    }

    testsupport::SettingsFolders folders_;
    app::CProfile profile_;
};

TEST_F(RecentFiles, PathsJoinTheirListByExtensionNewestFirst) {
    auto a = Start(3);
    EXPECT_EQ(a->GetRecentCommandFileCount(), 3);
    EXPECT_EQ(a->GetRecentMacroFileCount(), 3);
    a->AddToRecentFileList("/d/a.kqf");
    a->AddToRecentFileList("/d/B.KQF");
    a->AddToRecentFileList("/d/m.vmq");
    a->AddToRecentFileList("/d/notes.txt");  // no list takes it
    a->AddToRecentFileList("/d/c.Kqf");
    // notes.txt joined no list, and the extension match ignores case, so all three kqf spellings
    // are in the command list, newest first.
    EXPECT_EQ(Commands(*a), (std::vector<std::string>{"/d/c.Kqf", "/d/B.KQF", "/d/a.kqf"}));
    // One more pushes the oldest out; a known one moves to the top.
    a->AddToRecentFileList("/d/d.kqf");
    a->AddToRecentFileList("/d/B.KQF");
    // d takes a's slot at the front, then B moves up from last: {c, B, a} becomes {d, c, B}, then
    // {B, d, c}.
    EXPECT_EQ(Commands(*a), (std::vector<std::string>{"/d/B.KQF", "/d/d.kqf", "/d/c.Kqf"}));
    EXPECT_EQ(a->GetRecentMacroFileName(0), "/d/m.vmq");
    EXPECT_EQ(a->GetRecentMacroFileName(1), "");
    // A relative path is kept as the full one.
    EXPECT_TRUE(a->MruManager().Add("rel.vmq"));
    EXPECT_EQ(a->GetRecentMacroFileName(0), (std::filesystem::current_path() / "rel.vmq").string());

    // Resizing keeps the first entries; growing adds empty places.
    a->SetRecentFileCount(1);
    EXPECT_EQ(Commands(*a), std::vector<std::string>{"/d/B.KQF"});
    a->SetRecentFileCount(4);
    // Shrinking to 1 keeps only B; growing to 4 adds three empty slots.
    EXPECT_EQ(Commands(*a), (std::vector<std::string>{"/d/B.KQF", "", "", ""}));
    EXPECT_EQ(a->MruManager().FindListById(10003)->GetIdBase(), app::kRecentCommandFileBase);
    // The command list now has four ids, so 10003 is its last and 10004 belongs to no list; 10019
    // falls within the macro list's four.
    EXPECT_EQ(a->MruManager().FindListById(10004), nullptr);
    EXPECT_EQ(a->MruManager().FindListById(10019)->GetIdBase(), app::kRecentMacroFileBase);
}

TEST_F(RecentFiles, TheMenuShowsNumberedShortenedPaths) {
    auto a = Start(7);
    EXPECT_EQ(Menu(*a, 10000), std::vector<std::string>{"10000 最近使ったファイル [grayed]"});
    a->AddToRecentFileList("/home/user/reports/2024/monthly/売上集計.kqf");
    a->AddToRecentFileList("/tmp/R&D.kqf");
    // The newest file is &1, with its ampersand doubled so it shows. The long path keeps its first
    // folder, then "...", then the trailing folders that fit.
    EXPECT_EQ(Menu(*a, 10000), (std::vector<std::string>{
                                   "10000 &1 /tmp/R&&D.kqf",
                                   "10001 &2 /home/.../monthly/売上集計.kqf",
                               }));
    // The macro list's popup stays as it was.
    EXPECT_EQ(Menu(*a, 10016), std::vector<std::string>{"10016 最近使ったファイル [grayed]"});

    struct Case {
        const char* path;
        const char* shown;
    };
    const Case cases[] = {
        {"/a/b.kqf", "/a/b.kqf"},
        {"/123456789/123456789/12345.kqf", "/123456789/123456789/12345.kqf"},  // 30 exactly
        {"/123456789/123456789/123456.kqf", "/123456789/.../123456.kqf"},
        {"/x/ああああああああああああああああああああああああああああああ.kqf",
         "ああああああああああああああああああああああああああああああ"},
    };
    // At limit 30, exactly 30 characters pass unchanged, 31 lose the middle folder, and a
    // 30-character name with ".kqf" is cut to its 30 characters, counted as characters, not bytes.
    for (const Case& c : cases) EXPECT_EQ(app::AbbreviatePath(c.path, 30), c.shown) << c.path;
}

TEST_F(RecentFiles, AFailedOpeningRemovesItsEntry) {
    auto a = Start(4);
    a->AddToRecentFileList("/d/gone.kqf");
    a->AddToRecentFileList("/d/kept.kqf");
    std::vector<std::string> opened;
    a->MruManager().SetOpener([&](const std::string& path) {
        opened.push_back(path);
        return path != "/d/gone.kqf";
    });
    // kept is in slot 0 and gone in slot 1. Opening slot 1 fails, which removes gone and leaves
    // three empty slots.
    EXPECT_TRUE(a->OpenRecentFile(10000));
    EXPECT_TRUE(a->OpenRecentFile(10001));
    EXPECT_FALSE(a->OpenRecentFile(10004));  // past the list
    EXPECT_EQ(opened, (std::vector<std::string>{"/d/kept.kqf", "/d/gone.kqf"}));
    EXPECT_EQ(Commands(*a), (std::vector<std::string>{"/d/kept.kqf", "", "", ""}));
}

TEST_F(RecentFiles, TheListsAreStoredAtExitAndReadAtStart) {
    {
        auto a = Start(3);
        a->AddToRecentFileList("/d/1.kqf");
        a->AddToRecentFileList("/d/2.kqf");
        a->AddToRecentFileList("/d/m.vmq");
        EXPECT_EQ(a->ExitInstance(), 0);
    }
    // The command list was {2.kqf, 1.kqf, empty} at exit, so File1 holds the newest.
    EXPECT_EQ(
        RegGetString(HKEY_CURRENT_USER, "Software\\TOLQ\\Vantor\\Multi\\Recent File List", "File1"),
        "/d/2.kqf");
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "Software\\TOLQ\\Vantor\\Multi\\Recent Vmq File List",
                           "File1"),
              "/d/m.vmq");
    // Read back, in a smaller list.
    RegSetDword(HKEY_CURRENT_USER, "Software\\TOLQ\\Vantor\\Multi\\General", "MRUCount", 1);
    {
        // -1 keeps the "MRUCount" of 1 just stored, so only File1 is read.
        auto a = Start(-1);
        EXPECT_EQ(Commands(*a), std::vector<std::string>{"/d/2.kqf"});
        EXPECT_EQ(a->ExitInstance(), 0);
    }
    // "MRUCount" 0: no list, nothing answered, nothing added.
    auto a = Start(0);
    EXPECT_EQ(a->GetRecentCommandFileCount(), 0);
    EXPECT_EQ(a->GetRecentMacroFileCount(), 0);
    EXPECT_EQ(a->GetRecentCommandFileName(0), "");
    a->AddToRecentFileList("/d/3.kqf");
    // None of these ids falls inside a list, so nothing is opened and no popup is rebuilt.
    for (UINT id : {10000u, 10016u, 10031u}) {
        EXPECT_FALSE(a->OpenRecentFile(id)) << id;
        EXPECT_EQ(Menu(*a, id), std::vector<std::string>{"not handled"}) << id;
    }
    EXPECT_EQ(a->ExitInstance(), 0);
    // With no lists, nothing is written at exit and the earlier store stays as it was.
    EXPECT_EQ(
        RegGetString(HKEY_CURRENT_USER, "Software\\TOLQ\\Vantor\\Multi\\Recent File List", "File1"),
        "/d/2.kqf");
}

}  // namespace
