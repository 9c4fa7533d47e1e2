// The dialog helpers: button widths, file-name and path checks with their
// messages, the user's folders, the input-method mapping, the image file
// dialog's filters and the three-state switch of check boxes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "settings/files.h"
#include "shared/dlghelpers.h"
#include "shared/imagefiledlg.h"
#include "shared/imestate.h"
#include "testsupport/tempfolder.h"
#include "ui/controls.h"
#include "ui/fakehost.h"
#include "ui/ime.h"
#include "ui/module.h"
#include "ui/msgbox.h"

namespace {

namespace fs = std::filesystem;

// Each pair is a height and its expected width. The widths match height × 25 / 7 with the fraction
// dropped, e.g. 15 gives 375 / 7 = 53.6, so 53, and 10 gives 35.7, so 35; 0 gives 0.
TEST(DialogHelpers, ButtonWidthFromHeight) {
    const std::pair<int, int> cases[] = {{14, 50}, {10, 35}, {15, 53}, {28, 100}, {0, 0}};
    for (auto [height, width] : cases) EXPECT_EQ(ButtonWidthFromHeight(height), width) << height;
}

TEST(DialogHelpers, ValidateFileNameRefusesWhatCouldLeaveTheFolder) {
    // The scripted backend records every box ValidateFileName would show, instead of showing it.
    // It is reset to null at the end so later tests do not inherit it.
    auto boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    ui::SetMessageBoxBackend(boxes);
    ui::Module& module = ui::Module::Get("validate-test");
    // This title is expected as the caption of every message box the check shows.
    module.SetTitle("[TOLQ] Vantor");
    const std::string empty = "ファイル名を指定してください。";
    const std::string bad =
        "ファイル名には次の文字は使えません。\n\\/:*?\"<>|\n別の名前を指定してください。";
    struct Case {
        const char* name;
        BOOL ok;
        std::optional<std::string> message;
    };
    // Padding around a usable name passes. A name that is blank after trimming gets the empty-name
    // text. Any listed character, a path separator, a tab or a name of only dots gets the
    // bad-characters text.
    const Case cases[] = {
        {"report.txt", TRUE, std::nullopt},
        {"  帳票 一覧.csv\xE3\x80\x80", TRUE, std::nullopt},
        {"   ", FALSE, empty},
        {"\xE3\x80\x80", FALSE, empty},
        {"a*b.txt", FALSE, bad},
        {"what?.txt", FALSE, bad},
        {"sub/name.txt", FALSE, bad},
        {"..\\up.txt", FALSE, bad},
        {"..", FALSE, bad},
        {" . ", FALSE, bad},
        {"tab\there", FALSE, bad},
        {"a|b", FALSE, bad},
    };
    // Shown is cleared per case, so it holds only that case's boxes: none for a passing name,
    // exactly one OK-only box for a failing one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes->Clear();
        EXPECT_EQ(ValidateFileName(module, c.name), c.ok);
        if (c.message) {
            ASSERT_EQ(boxes->Shown().size(), 1u);
            EXPECT_EQ(boxes->Shown()[0].text, *c.message);
            EXPECT_EQ(boxes->Shown()[0].caption, "[TOLQ] Vantor");
            EXPECT_EQ(boxes->Shown()[0].type, static_cast<UINT>(MB_OK));
        } else {
            EXPECT_TRUE(boxes->Shown().empty());
        }
    }
    // The deliverable's string table wins over the built-in texts.
    module.AddString(IDS_FILENAME_BADCHARS, "<chars>");
    boxes->Clear();
    EXPECT_FALSE(ValidateFileName(module, "a:b"));
    ASSERT_EQ(boxes->Shown().size(), 1u);
    EXPECT_NE(boxes->Shown()[0].text.find("\n<chars>\n"), std::string::npos);
    ui::SetMessageBoxBackend(nullptr);
}

// Only '/' may separate folders. A backslash, a wildcard, a quote, angle brackets or a newline
// each make the path invalid, while non-ASCII names pass.
TEST(DialogHelpers, HasInvalidPathCharsLetsOnlyTheSeparatorThrough) {
    const std::pair<const char*, BOOL> cases[] = {
        {"/home/user/report.txt", FALSE}, {"/srv/share/部署/一覧.kqf", FALSE},
        {"relative/name", FALSE},         {"*start", TRUE},
        {"/data/what?.txt", TRUE},        {"/data/a\"b", TRUE},
        {"C:\\data\\x.txt", TRUE},        {"/data/a<b>", TRUE},
        {"/data/line\nbreak", TRUE},
    };
    for (auto [path, bad] : cases) EXPECT_EQ(HasInvalidPathChars(path), bad) << path;
}

// The fixture points HOME at a fresh temporary folder and unsets XDG_CONFIG_HOME, so the folder
// lookups read only what the test writes. Both values are saved in SetUp and put back in TearDown.
class HomeFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saveHome_ = Get("HOME");
        saveXdg_ = Get("XDG_CONFIG_HOME");
        setenv("HOME", home_.path().c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override {
        Restore("HOME", saveHome_);
        Restore("XDG_CONFIG_HOME", saveXdg_);
    }
    // Returns nullopt for an unset variable, so Restore can tell unset from empty and unset it
    // again rather than setting it to "".
    static std::optional<std::string> Get(const char* name) {
        const char* v = getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& v) {
        if (v) {
            setenv(name, v->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // The temporary home is made with the fixture and removed only after TearDown has restored
    // HOME.
    testsupport::TempFolder home_;
    std::optional<std::string> saveHome_, saveXdg_;
};

TEST_F(HomeFolderTest, PicturesAndDocumentsAreMadeWhereTheDesktopSays) {
    // Without user-dirs.dirs: the usual folders, made on the way.
    EXPECT_EQ(fs::path(GetMyPicturesFolder()), home_ / "Pictures");
    EXPECT_TRUE(fs::is_directory(home_ / "Pictures"));
    EXPECT_EQ(fs::path(GetMyDocumentsFolder()), home_ / "Documents");
    EXPECT_TRUE(fs::is_directory(home_ / "Documents"));

    // With XDG_CONFIG_HOME unset, the user-dirs file is read from HOME/.config. Its entries are
    // used with $HOME expanded, and each folder is created, nested ones included.
    fs::create_directories(home_ / ".config");
    testsupport::WriteFileBytes(home_ / ".config/user-dirs.dirs",
                                "XDG_PICTURES_DIR=\"$HOME/画像\"\n"
                                "XDG_DOCUMENTS_DIR=\"$HOME/ドキュメント/仕事\"\n");
    EXPECT_EQ(fs::path(GetMyPicturesFolder()), home_ / "画像");
    EXPECT_TRUE(fs::is_directory(home_ / "画像"));
    EXPECT_EQ(fs::path(GetMyDocumentsFolder()), home_ / "ドキュメント/仕事");
    EXPECT_TRUE(fs::is_directory(home_ / "ドキュメント/仕事"));
}

// The fake backend logs each call as text, and each case lists the entries one SetItemIME call
// should add.
TEST(ImeState, ItemSettingsReachTheBackendAsTheirConversionModes) {
    auto ime = std::make_shared<ui::FakeIme>();
    ui::SetImeBackend(ime);
    CWnd wnd;
    ASSERT_TRUE(wnd.Create(0, CRect(0, 0, 10, 10), nullptr, 0));
    struct Case {
        int item;
        std::vector<std::string> log;
    };
    // Item 0 and the out-of-range 8 and -1 log nothing. Item 1 closes the input method, and items
    // 2 to 7 open it and then set their mode.
    const Case cases[] = {
        {0, {}},
        {1, {"open 0"}},
        {2, {"open 1", "mode 0"}},
        {3, {"open 1", "mode 20"}},
        {4, {"open 1", "mode 10"}},
        {5, {"open 1", "mode 18"}},
        {6, {"open 1", "mode 9"}},
        {7, {"open 1", "mode 17"}},
        {8, {}},
        {-1, {}},
    };
    // seen holds the log length before each call, so only that call's entries are compared.
    std::size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        CIMEState().SetItemIME(&wnd, c.item);
        std::vector<std::string> added(ime->Log().begin() + static_cast<long>(seen),
                                       ime->Log().end());
        seen = ime->Log().size();
        EXPECT_EQ(added, c.log);
    }
    // The last request left it open; 1 closes it.
    EXPECT_TRUE(CIMEState().IsOpen(&wnd));
    CIMEState().SetItemIME(&wnd, ITEMIME_OFF);
    EXPECT_FALSE(CIMEState().GetOpenStatus(&wnd));

    // Through the input context the open state changes only when it differs.
    seen = ime->Log().size();
    // The input method is already closed, so asking to close it adds nothing. SetModeImm then both
    // opens it and sets the mode.
    CIMEState().SetOpenImm(&wnd, FALSE);
    EXPECT_EQ(ime->Log().size(), seen);
    CIMEState().SetModeImm(&wnd, TRUE, CIMEState::kHalfKatakana);
    EXPECT_EQ(
        std::vector<std::string>(ime->Log().begin() + static_cast<long>(seen), ime->Log().end()),
        (std::vector<std::string>{"open 1", "mode 10"}));
    ui::SetImeBackend(nullptr);
}

// Web mode gives two filters and the normal mode four. Every filter ends in Qt's bracketed pattern
// list with both cases of each extension.
TEST(ImageFileDialog, FiltersInQtsFormAndTheFirstFilterByExtension) {
    CImageFileDlg web("画像", TRUE, "", 0, nullptr);
    EXPECT_EQ(web.Filters(), (std::vector<std::string>{
                                 "GIF および JPEG (*.gif,*.jpg) (*.gif *.GIF *.jpg *.JPG)",
                                 "すべてのファイル (*.*) (*)",
                             }));
    CImageFileDlg all("画像", FALSE, "", 0, nullptr);
    ASSERT_EQ(all.Filters().size(), 4u);
    EXPECT_EQ(all.Filters()[0],
              "イメージファイル (*.bmp *.BMP *.dib *.DIB *.jpeg *.JPEG *.jpg *.JPG *.jpe *.JPE "
              "*.gif *.GIF)");
    EXPECT_EQ(all.Filters()[1], "JPEGファイル (*.jpg,*.jpeg) (*.jpg *.JPG *.jpeg *.JPEG)");

    struct Case {
        const char* path;
        BOOL web;
        int filter;
    };
    // Outside web mode, .jpg and .jpeg in any case pick the JPEG filter at index 1. Web mode has
    // no separate JPEG filter, so it stays at 0, as do other extensions and a name without one.
    const Case cases[] = {
        {"/pics/photo.JPEG", FALSE, 1}, {"/pics/photo.JPEG", TRUE, 0},
        {"/pics/photo.jpg", FALSE, 1},  {"/pics/logo.Bmp", FALSE, 0},
        {"/pics/logo.dib", FALSE, 0},   {"/pics/anim.gif", FALSE, 0},
        {"/pics/anim.GIF", TRUE, 0},    {"/pics/plain", FALSE, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CImageFileDlg("t", c.web, c.path, 0, nullptr).InitialFilter(), c.filter)
            << c.path << " web " << c.web;
    }
}

// A two-state auto box flips on each click. After switching to three states, clicks run checked,
// indeterminate, unchecked.
TEST(DialogHelpers, CheckBoxSwitchesBetweenTwoAndThreeStates) {
    CButton box;
    ASSERT_TRUE(box.Create("check", BS_AUTOCHECKBOX, CRect(0, 0, 80, 20), nullptr, 1));
    auto cycle = [&box] {
        std::vector<int> states;
        for (int i = 0; i < 3; ++i) {
            box.Click();
            states.push_back(box.GetCheck());
        }
        return states;
    };
    EXPECT_EQ(cycle(), (std::vector<int>{BST_CHECKED, BST_UNCHECKED, BST_CHECKED}));
    // Reset first so the three-state cycle starts from unchecked.
    box.SetCheck(BST_UNCHECKED);
    SetCheckBoxThreeState(&box, TRUE);
    EXPECT_EQ(box.GetStyle() & BS_TYPEMASK, BS_AUTO3STATE);
    EXPECT_EQ(cycle(), (std::vector<int>{BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}));
    SetCheckBoxThreeState(&box, FALSE);
    EXPECT_EQ(box.GetStyle() & BS_TYPEMASK, BS_AUTOCHECKBOX);
    // A two-state box shows an indeterminate value as checked.
    box.SetCheck(BST_INDETERMINATE);
    EXPECT_EQ(box.GetCheck(), BST_CHECKED);
}

// Every entry below the folder, for checking that nothing was left behind.
std::vector<std::string> Tree(const fs::path& root) {
    // Paths are made relative to the root and sorted, so the comparison does not depend on
    // directory iteration order.
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        out.push_back(fs::relative(e.path(), root).string());
    std::sort(out.begin(), out.end());
    return out;
}

// TestCreateFolder only tests; the final Tree comparison shows that no case, passing or failing,
// made anything.
TEST(PathChecks, TestCreateFolderLeavesTheDiskAsItFoundIt) {
    testsupport::TempFolder dir;
    fs::create_directories(dir / "have");
    testsupport::WriteFileBytes(dir / "have" / "file.txt", "x");
    fs::create_directories(dir / "locked");
    // Read and search only, so nothing can be created inside this folder.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const std::string root = dir.path().string();
    const std::string longName(300, 'n');
    struct Case {
        std::string path;
        int result;
    };
    // An existing folder or a chain of missing ones can be made. A file on the way gives
    // kFolderIsFile, a 300-character or '*' component gives kFolderInvalidName, and relative
    // paths, a bare name and a place the system refuses give kFolderCannotBeMade.
    const Case cases[] = {
        {root + "/have", kFolderCanBeMade},
        {root + "/new1/new2/out.csv", kFolderCanBeMade},
        {root + "/have/file.txt", kFolderIsFile},
        {root + "/have/file.txt/below/out.csv", kFolderIsFile},
        {root + "/new1/new2/" + longName + "/out.csv", kFolderInvalidName},
        {root + "/new1/a*b/out.csv", kFolderInvalidName},
        {"relative/folder/out.csv", kFolderCannotBeMade},
        // A folder the system will not make, even for root.
        {"/proc/vantor-no-such/out.csv", kFolderCannotBeMade},
        {"out.csv", kFolderCannotBeMade},
    };
    // Root ignores the permission bits, so the locked case is checked only for other users.
    const bool root_user = ::geteuid() == 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(TestCreateFolder(c.path), c.result);
    }
    if (!root_user) EXPECT_EQ(TestCreateFolder(root + "/locked/new/out.csv"), kFolderCannotBeMade);
    // A relative path is refused before anything is looked at.
    EXPECT_FALSE(fs::exists("relative"));
    // Write permission is given back so Tree can list the folder and the temporary folder can be
    // removed.
    fs::permissions(dir / "locked", fs::perms::owner_all);
    EXPECT_EQ(Tree(dir.path()), (std::vector<std::string>{"have", "have/file.txt", "locked"}));
}

TEST(PathChecks, CreateFolderPathMakesTheMissingFoldersOfTheFolderPart) {
    testsupport::TempFolder dir;
    testsupport::WriteFileBytes(dir / "file.txt", "x");
    fs::create_directories(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const std::string root = dir.path().string();
    const std::string two = root + "/a/b/out.csv";
    // The result is the length of the folder part, i.e. the index of the last '/'. For
    // "/t/a/b/out.csv" that is 6, the length of "/t/a/b"; the file itself is not created.
    EXPECT_EQ(CreateFolderPath(two), static_cast<int>(two.rfind('/')));
    EXPECT_TRUE(FolderExists(root + "/a/b"));
    EXPECT_FALSE(FileExists(root + "/a/b/out.csv"));
    // All there already: nothing made, the same length.
    EXPECT_EQ(CreateFolderPath(two), static_cast<int>(two.rfind('/')));
    // A bare name has no folder part and gives 0. A relative folder, a file on the way or a
    // refused place gives -1.
    EXPECT_EQ(CreateFolderPath("name-only.csv"), 0);
    EXPECT_EQ(CreateFolderPath("rel/dir/out.csv"), -1);
    EXPECT_EQ(CreateFolderPath(root + "/file.txt/c/out.csv"), -1);
    EXPECT_EQ(CreateFolderPath("/proc/vantor-no-such/out.csv"), -1);
    // A failure below a folder made first takes that folder away again.
    EXPECT_EQ(CreateFolderPath(root + "/made/" + std::string(300, 'n') + "/out.csv"), -1);
    if (::geteuid() != 0) EXPECT_EQ(CreateFolderPath(root + "/locked/c/d/out.csv"), -1);
    // The relative path was refused without creating "rel" in the current folder.
    EXPECT_FALSE(fs::exists("rel"));
    fs::permissions(dir / "locked", fs::perms::owner_all);
    // Only a and a/b remain, so every failed call, including the one that first made "made", left
    // nothing behind.
    EXPECT_EQ(Tree(dir.path()), (std::vector<std::string>{"a", "a/b", "file.txt", "locked"}));
}

// FileExists is also true for a folder, and wildcard characters are taken literally, not matched.
// MakeFullPath adds the current folder only to a bare name.
TEST(PathChecks, FileExistsTakesTheNameExactlyAndMakeFullPathAddsTheFolder) {
    testsupport::TempFolder dir;
    testsupport::WriteFileBytes(dir / "a.csv", "x");
    EXPECT_TRUE(FileExists((dir / "a.csv").string()));
    EXPECT_TRUE(FileExists(dir.path().string()));
    EXPECT_FALSE(FileExists((dir / "*.csv").string()));
    EXPECT_FALSE(FileExists((dir / "?.csv").string()));
    EXPECT_FALSE(FileExists(""));
    EXPECT_TRUE(FolderExists(dir.path().string()));
    EXPECT_FALSE(FolderExists((dir / "a.csv").string()));
    EXPECT_EQ(MakeFullPath("/x/y.csv"), "/x/y.csv");
    EXPECT_EQ(MakeFullPath("sub/y.csv"), "sub/y.csv");
    EXPECT_EQ(MakeFullPath("y.csv"), (fs::current_path() / "y.csv").string());
}

}  // namespace
