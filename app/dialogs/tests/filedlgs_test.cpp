// The command, macro and folder dialogs offscreen, on non-native Qt file
// dialogs in temporary folders.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "dialogs/browsefolder.h"
#include "dialogs/filedlgs.h"
#include "testsupport/tempfolder.h"

namespace {

namespace fs = std::filesystem;

// The action is queued to run on the next pass of the event loop, which by then is the modal loop
// that DoModal started. It must therefore be called before DoModal. The lambda keeps its own copy
// of act.
void WhenShown(std::function<void(QFileDialog&)> act) {
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

void Choose(QFileDialog& d, const fs::path& file) {
    d.selectFile(QString::fromStdString(file.string()));
    static_cast<QDialog&>(d).accept();
}

// setCurrentIndex alone does not emit activated or textActivated. Emitting both makes the change
// look like a choice the user made.
void PickType(QFileDialog& d, int index) {
    auto* types = d.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    types->setCurrentIndex(index);
    Q_EMIT types->activated(index);
    Q_EMIT types->textActivated(types->itemText(index));
}

// Macro files are named "*.vmq"; those with "inner" in their name hold
// their command file.
class FakeInspector : public MacroFileInspector {
  public:
    // Each path asked about is recorded. A path counts as a macro file only when it is longer than
    // 4 characters and ends in lowercase ".vmq".
    bool IsVantorMacro(const std::string& path) override {
        asked.push_back(path);
        return path.size() > 4 && path.substr(path.size() - 4) == ".vmq";
    }
    bool IsIncludeCommandFile(const std::string& path) override {
        return path.find("inner") != std::string::npos;
    }
    std::vector<std::string> asked;
};

class FileDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        // Clearing the remembered folder and filter makes each test's first dialog open in the
        // default folder, with the default filter.
        CQorFileDialog::ResetMemory();
        fs::create_directories(dir / "docs");
        fs::create_directories(dir / "other");
        for (const char* name : {"docs/a.kqf", "other/b.kqf", "other/inner.vmq", "other/plain.vmq"})
            testsupport::WriteFileBytes(dir / name, "x");
        const std::string docs = (dir / "docs").string();
        // The default folder is always the docs folder inside this test's temporary folder.
        SetDefaultFolderSource([docs] { return docs; });
    }
    void TearDown() override {
        // The services that tests install are removed here so they cannot reach later tests.
        SetDefaultFolderSource({});
        SetMacroFileInspector(nullptr);
        SetFileDetailsService(nullptr);
    }
    testsupport::TempFolder dir;
};

TEST_F(FileDialogs, TheFirstOpensInTheDefaultFolderTheNextWhereTheLastEnded) {
    QString folder1, folder2, filter2;
    QStringList filters;
    bool detailsShown = true;
    CQorFileDialog first(TRUE, "開く", "");
    WhenShown([&](QFileDialog& d) {
        folder1 = d.directory().absolutePath();
        filters = d.nameFilters();
        // Controls are found by their numeric object names. Without a details service, button 1342
        // is hidden. Without ShowOption, option box 1348 is hidden.
        auto* details = d.findChild<QPushButton*>("1342");
        ASSERT_NE(details, nullptr);
        detailsShown = !details->isHidden();
        EXPECT_TRUE(d.findChild<QCheckBox*>("1348")->isHidden());
        d.grab().save("app_dialogs_open.png");
        PickType(d, 1);  // command files only
        Choose(d, dir / "other" / "b.kqf");
    });
    // The file chosen after picking the second filter leaves "other" as the remembered folder and
    // 2 as the filter index. The index is stored one higher than the combo index that was picked.
    ASSERT_EQ(first.DoModal(), IDOK);
    EXPECT_EQ(first.GetPathName(), (dir / "other" / "b.kqf").string());
    EXPECT_EQ(folder1.toStdString(), (dir / "docs").string());
    ASSERT_EQ(filters.size(), 4);
    EXPECT_EQ(filters[0].toStdString(),
              "Vantorコマンド及びマクロ(*.kqf,*.vmq) (*.kqf *.KQF *.vmq *.VMQ)");
    EXPECT_EQ(filters[3].toStdString(), "すべてのファイル (*.*) (*)");
    EXPECT_FALSE(detailsShown);  // no details service yet
    EXPECT_EQ(CQorFileDialog::LastFolder(), (dir / "other").string());
    EXPECT_EQ(CQorFileDialog::LastFilterIndex(), 2);

    CQorFileDialog next(TRUE, "開く", "");
    // The second dialog opens in the remembered folder with the remembered filter selected. It is
    // then cancelled.
    WhenShown([&](QFileDialog& d) {
        folder2 = d.directory().absolutePath();
        filter2 = d.selectedNameFilter();
        d.reject();
    });
    EXPECT_EQ(next.DoModal(), IDCANCEL);
    EXPECT_EQ(folder2.toStdString(), (dir / "other").string());
    EXPECT_EQ(filter2.toStdString(), "Vantorコマンドファイル(*.kqf) (*.kqf *.KQF)");
    // A cancelled dialog changes no folder.
    EXPECT_EQ(CQorFileDialog::LastFolder(), (dir / "other").string());
}

// The open dialog offers opening read-only and gives back the box's state;
// the flag hides it, and a save dialog never shows it.
TEST_F(FileDialogs, TheOpenDialogsReadOnlyBoxIsReadBack) {
    struct Case {
        const char* what;
        BOOL open;
        DWORD flags;
        bool tick;
        bool shown;
        BOOL readOnly;
    };
    // The read-only box has id 1040. When it is hidden, either by kHideReadOnly or because the
    // dialog is a save dialog, GetReadOnlyPref gives FALSE.
    const Case cases[] = {
        {"open, ticked", TRUE, 0, true, true, TRUE},
        {"open, left", TRUE, 0, false, true, FALSE},
        {"open, hidden", TRUE, CQorFileDialog::kHideReadOnly, false, false, FALSE},
        {"save", FALSE, 0, false, false, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQorFileDialog dialog(c.open, c.open ? "開く" : "保存", "", c.flags);
        bool shown = false;
        QString text;
        WhenShown([&](QFileDialog& d) {
            auto* box = d.findChild<QCheckBox*>("1040");
            shown = box && !box->isHidden();
            if (box) text = box->text();
            if (shown && c.tick) box->click();
            // A new name: saving over a file would ask first.
            Choose(d, dir / "docs" / (c.open ? "a.kqf" : "new.kqf"));
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(shown, c.shown);
        if (c.shown) {
            EXPECT_EQ(text.toStdString(), "読み取り専用ファイルとして開く(&R)");
        }
        EXPECT_EQ(dialog.GetReadOnlyPref(), c.readOnly);
    }
}

TEST_F(FileDialogs, SavingWithTheCommandFileForcedShowsTheBoxTickedAndDisabled) {
    struct Case {
        BOOL macro, write;
        int filters;
        const char* filter;
        bool checked, enabled;
    };
    // The last two constructor arguments control macro saving and forcing the command file. Macro
    // saving offers four filters with the macro filter selected. Otherwise there are two filters.
    // Forcing shows box 1348 ticked and disabled.
    const Case cases[] = {
        {TRUE, TRUE, 4, "Vantorマクロファイル(*.vmq) (*.vmq *.VMQ)", true, false},
        {TRUE, FALSE, 4, "Vantorマクロファイル(*.vmq) (*.vmq *.VMQ)", false, true},
        {FALSE, FALSE, 2, "Vantorコマンドファイル(*.kqf) (*.kqf *.KQF)", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        CQorFileDialog save(FALSE, "名前を付けて保存", "", 0, nullptr, c.macro, c.write);
        save.ShowOption(TRUE);
        bool checked = false, enabled = false, shown = false;
        QString text, filter;
        int count = 0;
        WhenShown([&](QFileDialog& d) {
            auto* box = d.findChild<QCheckBox*>("1348");
            ASSERT_NE(box, nullptr);
            checked = box->isChecked();
            enabled = box->isEnabled();
            shown = !box->isHidden();
            text = box->text();
            filter = d.selectedNameFilter();
            count = static_cast<int>(d.nameFilters().size());
            if (c.write) d.grab().save("app_dialogs_save.png");
            // The box is clicked only where it is enabled, so the result is TRUE in every case: by
            // a click or by the force.
            if (box->isEnabled()) box->click();
            Choose(d, dir / "docs" / "new");
        });
        ASSERT_EQ(save.DoModal(), IDOK);
        EXPECT_TRUE(shown);
        EXPECT_EQ(text.toStdString(), "コマンドファイルも書き込む(&I)");
        EXPECT_EQ(checked, c.checked);
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(filter.toStdString(), c.filter);
        EXPECT_EQ(count, c.filters);
        // Clicked where it could be; forced where it could not.
        EXPECT_EQ(save.GetWriteCommandFileCheck(), c.write || c.enabled);
        // The typed name "new" gets ".kqf" added in all three cases, even where the macro filter
        // is selected.
        EXPECT_EQ(save.GetPathName(), (dir / "docs" / "new.kqf").string());
    }
}

TEST_F(FileDialogs, TheEditModeBoxFollowsTheInspectorOfTheSelectedFile) {
    // Without an inspector no file is a macro file.
    CQorFileDialog plain(TRUE, "開く", "");
    // Without an inspector, even a ".vmq" file that holds its command file leaves the edit-mode
    // control disabled after a selection change.
    plain.ShowOption(TRUE);
    plain.OnInitDialog();
    plain.OnSelectionChanged((dir / "other" / "inner.vmq").string());
    EXPECT_FALSE(plain.Control(IDC_FILE_EDITMODE)->enabled);

    auto inspector = std::make_shared<FakeInspector>();
    SetMacroFileInspector(inspector);
    struct Case {
        const char* file;
        bool enabled;
    };
    const Case cases[] = {
        {"other/inner.vmq", true},   // a macro file holding its command file
        {"other/plain.vmq", false},  // a macro file without one
        {"other/b.kqf", false},      // a command file
        {"", false},
    };
    std::vector<bool> seen;
    CQorFileDialog open(TRUE, "開く", "");
    open.ShowOption(TRUE);
    WhenShown([&](QFileDialog& d) {
        auto* box = d.findChild<QCheckBox*>("1348");
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isHidden());
        EXPECT_EQ(box->text().toStdString(), "編集モードでマクロファイルを開く(&M)");
        for (const Case& c : cases) {
            const QString path =
                *c.file ? QString::fromStdString((dir / c.file).string()) : QString();
            // currentChanged is the signal that drives the box. It is enabled only for a macro
            // file that the inspector says holds its command file. An empty path disables it.
            Q_EMIT d.currentChanged(path);
            seen.push_back(box->isEnabled());
        }
        // Selecting the enabling file again is what allows the box to be ticked before the file is
        // chosen.
        Q_EMIT d.currentChanged(QString::fromStdString((dir / "other/inner.vmq").string()));
        box->click();
        Choose(d, dir / "other" / "inner.vmq");
    });
    ASSERT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false, false}));
    EXPECT_TRUE(open.GetEditModeCheck());
}

class RecordingDetails : public FileDetailsService {
  public:
    // The " (extended)" suffix would show if extended were true. The one expected entry shows the
    // details button passes false.
    void ShowDetails(const std::string& path, bool extended) override {
        shown.push_back(path + (extended ? " (extended)" : ""));
    }
    std::vector<std::string> shown;
};

TEST_F(FileDialogs, TheDetailsButtonActsOnlyOnAnExistingFile) {
    auto details = std::make_shared<RecordingDetails>();
    SetFileDetailsService(details);
    CQorFileDialog open(TRUE, "開く", "");
    // Once a details service is set, OnInitDialog makes the details control visible.
    open.OnInitDialog();
    EXPECT_TRUE(open.Control(IDC_FILE_DETAILS)->visible);
    // A missing file, a folder and an empty path each reach nothing. Only the existing file is
    // passed to ShowDetails.
    open.OnButtonClicked(IDC_FILE_DETAILS, (dir / "other" / "missing.kqf").string());
    open.OnButtonClicked(IDC_FILE_DETAILS, (dir / "other").string());
    open.OnButtonClicked(IDC_FILE_DETAILS, "");
    open.OnButtonClicked(IDC_FILE_DETAILS, (dir / "other" / "b.kqf").string());
    EXPECT_EQ(details->shown, std::vector<std::string>{(dir / "other" / "b.kqf").string()});
}

TEST_F(FileDialogs, TheMacroFileDialogOffersItsBoxOnlyWhenSaving) {
    CQorMacroFileDlg open(TRUE, "");
    // An open macro dialog has no include control and starts in the default folder.
    EXPECT_EQ(open.Control(IDC_MACRO_INCLUDE), nullptr);
    EXPECT_EQ(open.folder, (dir / "docs").string());
    CQorMacroFileDlg save(FALSE, "menu");
    QString text;
    WhenShown([&](QFileDialog& d) {
        auto* box = d.findChild<QCheckBox*>("1349");
        ASSERT_NE(box, nullptr);
        text = box->text();
        d.grab().save("app_dialogs_macro_save.png");
        box->click();
        // The typed name "menu" gets ".vmq" added. The ticked box 1349 makes IsIncludeCommandFile
        // true.
        Choose(d, dir / "docs" / "menu");
    });
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(text.toStdString(), "コマンドファイルを含める(&I)");
    EXPECT_TRUE(save.IsIncludeCommandFile());
    EXPECT_EQ(save.GetPathName(), (dir / "docs" / "menu.vmq").string());
}

TEST_F(FileDialogs, BrowseFolderShowsCaptionPromptAndStatusLine) {
    CBrowseFolder::SetCaption("フォルダの参照");
    CBrowseFolder browse;
    browse.SetPrompt("出力先のフォルダを選んでください。");
    // SetFolder with a folder that does not exist leaves the initial selection empty. An existing
    // folder is used as it is.
    browse.SetFolder((dir / "missing").string());
    EXPECT_EQ(browse.InitialSelection(), "");
    browse.SetFolder((dir / "other").string());
    EXPECT_EQ(browse.InitialSelection(), (dir / "other").string());
    QString title, prompt, status, shown;
    WhenShown([&](QFileDialog& d) {
        title = d.windowTitle();
        shown = d.directory().absolutePath();
        prompt = d.findChild<QLabel*>("prompt")->text();
        status = d.findChild<QLabel*>("status")->text();
        d.grab().save("app_dialogs_browse_folder.png");
        d.selectFile(QString::fromStdString((dir / "docs").string()));
        static_cast<QDialog&>(d).accept();
    });
    ASSERT_EQ(browse.Browse(nullptr), IDOK);
    EXPECT_EQ(title.toStdString(), "フォルダの参照");
    EXPECT_EQ(prompt.toStdString(), "出力先のフォルダを選んでください。");
    EXPECT_EQ(shown.toStdString(), (dir / "other").string());
    // The status line shows the folder that is current when the dialog opens. GetFolder then
    // returns the folder that was picked.
    EXPECT_EQ(status.toStdString(), (dir / "other").string());
    EXPECT_EQ(browse.GetFolder(), (dir / "docs").string());
}

}  // namespace
