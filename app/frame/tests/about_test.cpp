// The about box's model: the module list from a folder of fixtures, the
// notice and the list in turn, and the copied text.
#include <gtest/gtest.h>

#include <fstream>

#include "app/frame/aboutdlg.h"
#include "testsupport/tempfolder.h"
#include "ui/clipboard.h"

namespace app {
namespace {

// One byte, so the file exists and has a modification time for the about box to read.
void Touch(const std::filesystem::path& path) {
    std::ofstream(path) << "x";
}

TEST(AboutBox, ListsModulesWithWhatTheirFilesTell) {
    testsupport::TempFolder folder;
    Touch(folder.path() / "vantor");
    Touch(folder.path() / "libQt6Core.so.6.4.2");
    std::filesystem::create_symlink(folder.path() / "libQt6Core.so.6.4.2",
                                    folder.path() / "libQt6Core.so.6");
    Touch(folder.path() / "libplain.so");

    // The constructor flag chooses the use text: TRUE gives "検索用" here, and FALSE gives "検索・更新用"
    // in the next test.
    CAboutDlg about(TRUE);
    about.systemLine = "Debian GNU/Linux 12 (bookworm) 6.1.0";
    // Modules without a path, or whose path names no file, produce rows with the name only.
    about.modules = {{"vantor", folder.path() / "vantor"},
                     {"libVantorForm.so", {}},
                     {"libQt6Core.so.6", folder.path() / "libQt6Core.so.6"},
                     {"libplain.so", folder.path() / "libplain.so"},
                     {"qorapin.so", folder.path() / "qorapin.so"}};
    ASSERT_TRUE(about.OnInitDialog());
    EXPECT_EQ(about.UseText(), "検索用");
    EXPECT_EQ(about.Columns(),
              (std::vector<std::string>{"ファイル名", "バージョン", "日付", "製造元"}));
    const auto& rows = about.Rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0][1], "12.0.0.0");
    EXPECT_EQ(rows[0][3], "TOLQ");
    // The date depends on when the fixture file was written, so only its length is compared.
    EXPECT_EQ(rows[0][2].size(), std::string("26/12/14 16:40").size());
    // A module that is not there: its name only.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"libVantorForm.so", "", "", ""}));
    // A library's version is in its file name, through its link.
    EXPECT_EQ(rows[2][1], "6.4.2");
    EXPECT_EQ(rows[2][3], "");
    // No version: the date only.
    EXPECT_EQ(rows[3][1], "");
    EXPECT_FALSE(rows[3][2].empty());
    EXPECT_EQ(rows[4], (std::vector<std::string>{"qorapin.so", "", "", ""}));

    // Every field is followed by a tab and every line by CRLF, which is why an empty row has four
    // tabs.
    const std::string text = about.CopyText();
    EXPECT_EQ(text.rfind("Debian GNU/Linux 12 (bookworm) 6.1.0\r\n", 0), 0u);
    EXPECT_NE(text.find("\r\nlibVantorForm.so\t\t\t\t\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 3), "\t\r\n");
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    // Six lines: the system line followed by the five module rows, with no line for the column
    // titles.
    EXPECT_EQ(lines, 6u);

    // The copy goes to a fake backend, so the test reads back exactly what OnCopy put there.
    auto clipboard = std::make_shared<ui::FakeClipboard>();
    ui::SetClipboardBackend(clipboard);
    about.OnCopy();
    EXPECT_EQ(GetClipboardData(CF_TEXT), std::optional<std::string>(text));
}

TEST(AboutBox, CtrlAndAClickOnTheIconSwitchesBetweenNoticeAndList) {
    CAboutDlg about(FALSE);
    about.modules = {{"vantor", {}}};
    about.systemLine = "Linux";
    ASSERT_TRUE(about.OnInitDialog());
    EXPECT_EQ(about.UseText(), "検索・更新用");
    auto shown = [&] {
        return std::vector<bool>{about.Item(IDC_ABOUT_SEPARATOR).visible,
                                 about.Item(IDC_ABOUT_NOTICE).visible,
                                 about.Item(IDC_ABOUT_LIST).visible};
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false}));
    // A plain click leaves the view alone, while a click with Ctrl held toggles between the notice
    // and the list.
    about.OnIconClicked(false);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false}));
    about.OnIconClicked(true);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    about.OnIconClicked(true);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false}));
}

TEST(AboutBox, TheRealListNamesOurModulesThenTheLoadedLibraries) {
    // Even with a module folder that does not exist, the program's own module names fill the first
    // thirteen rows in a fixed order, and the loaded libraries follow them.
    const auto rows = ProgramModules(std::filesystem::temp_directory_path() / "no-such-folder");
    ASSERT_GE(rows.size(), 13u);
    EXPECT_EQ(rows[0].name, "vantor");
    EXPECT_EQ(rows[12].name, "libQorApi4AdoNet.so");
    // This test links the C++ library: it is among the loaded ones.
    bool stdcpp = false;
    for (const auto& row : rows) stdcpp |= row.name.rfind("libstdc++.so", 0) == 0;
    EXPECT_TRUE(stdcpp);
    EXPECT_FALSE(SystemLine().empty());
}

}  // namespace
}  // namespace app
