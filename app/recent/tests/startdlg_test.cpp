// The start dialog over the real control: the page each starting choice
// shows, the remembered connection hidden where the control ignores it, the
// lists of recent files, the choice OK hands back, the details of a file;
// and its view offscreen, with a picture of each tab left in the build
// folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QTabBar>
#include <QTimer>
#include <functional>

#include "app/recent/qt/startdlgview.h"
#include "app/recent/startdlg.h"
#include "designer/vantorctrl.h"
#include "dialogs/filedlgs.h"
#include "dialogs/qtviews.h"
#include "testsupport/settingsfolders.h"
#include "ui/msgbox.h"

namespace {

using app::CQorStartDlg;

// Reads the visibility the dialog set on the item's state, not a widget's.
bool Shown(CQorModal& d, int id) {
    return d.Item(id).visible;
}

class StartDialog : public ::testing::Test {
  protected:
    StartDialog() {
        // Dialogs and message boxes are answered by scripts; the destructor unsets both hooks and
        // any details service so later tests do not see them.
        SetDialogRunner(runner_);
        ui::SetMessageBoxBackend(boxes_);
    }
    ~StartDialog() override {
        SetDialogRunner(nullptr);
        ui::SetMessageBoxBackend(nullptr);
        SetFileDetailsService(nullptr);
    }
    // A control made as the view makes it, told by "AliasInfo.ini" whether
    // to ignore the remembered connection.
    ComPtr<designer::CVantorCtrl> Control(bool ignoreMemory) {
        // The file is written before the control is made, so Initialize finds the setting.
        testsupport::WriteFileBytes(
            folders_.module() / "AliasInfo.ini",
            std::string("[Connect]\nIgnoreMemoryConnect=") + (ignoreMemory ? "1" : "0") + "\n");
        auto control = MakeComObject<designer::CVantorCtrl>();
        EXPECT_EQ(control->Initialize(designer::Neighbours{}), S_OK);
        return control;
    }
    // Runs the dialog with one scripted step.
    INT_PTR Run(CQorStartDlg& dlg, std::function<void(CQorModal&)> step) {
        // Each step here runs while DoModal shows the dialog and ends by closing it with OnOK or
        // OnCancel.
        runner_->Script(std::move(step));
        return dlg.DoModal();
    }

    testsupport::SettingsFolders folders_;
    std::shared_ptr<ScriptedDialogRunner> runner_ = std::make_shared<ScriptedDialogRunner>();
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes_ = std::make_shared<ui::ScriptedMessageBoxes>();
};

TEST_F(StartDialog, EachStartingChoiceOpensItsPage) {
    struct Case {
        int start;
        bool ignoreMemory;
        int tab;
        int radio;  // checked on the first tab
        std::vector<std::string> list;
    };
    const std::vector<std::string> commands = {"/d/a.kqf", "/d/b.kqf"};
    const Case cases[] = {
        {app::START_NEW, false, 0, CQorStartDlg::IDC_NEW, {}},
        {app::START_REMEMBERED, false, 0, CQorStartDlg::IDC_REMEMBERED, {}},
        {app::START_REMEMBERED, true, 0, CQorStartDlg::IDC_NEW, {}},
        {app::START_COMMAND_FILE,
         false,
         1,
         CQorStartDlg::IDC_NEW,
         {"/d/a.kqf", "/d/b.kqf", "（その他のファイル）"}},
        {app::START_MACRO_FILE,
         false,
         2,
         CQorStartDlg::IDC_NEW,
         {"/d/m.vmq", "（その他のファイル）"}},
        {9, false, 2, CQorStartDlg::IDC_NEW, {"/d/m.vmq", "（その他のファイル）"}},
    };
    // Each case makes its own control because the ini file differs. The empty command slot is
    // dropped, so the command tab lists two files plus the other-files row. START_REMEMBERED with
    // the setting on shows New checked, and 9 falls to the macro tab.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << (c.ignoreMemory ? " ignoring" : ""));
        auto control = Control(c.ignoreMemory);
        CQorStartDlg dlg(control.get(), c.start);
        dlg.SetRecentFiles({"/d/a.kqf", "", "/d/b.kqf"}, {"/d/m.vmq"});
        Run(dlg, [&](CQorModal& d) {
            EXPECT_EQ(d.Item(CQorStartDlg::IDC_TABS).sel, c.tab);
            EXPECT_EQ(d.Item(CQorStartDlg::IDC_TABS).list,
                      (std::vector<std::string>{"新規", "コマンド", "マクロ"}));
            EXPECT_EQ(d.Item(c.radio).check, BST_CHECKED);
            const bool first = c.tab == 0;
            EXPECT_EQ(Shown(d, CQorStartDlg::IDC_NEW), first);
            EXPECT_EQ(Shown(d, CQorStartDlg::IDC_NEW_ICON), first);
            EXPECT_EQ(Shown(d, CQorStartDlg::IDC_REMEMBERED), first && !c.ignoreMemory);
            EXPECT_EQ(Shown(d, CQorStartDlg::IDC_REMEMBERED_ICON), first && !c.ignoreMemory);
            EXPECT_EQ(Shown(d, CQorStartDlg::IDC_FILES), !first);
            EXPECT_EQ(d.Item(CQorStartDlg::IDC_FILES).list, c.list);
            // The first entry is selected; only a command file has details
            // (a macro file's wait for their dialog).
            EXPECT_EQ(d.Item(CQorStartDlg::IDC_FILES).sel, first ? -1 : 0);
            EXPECT_EQ(d.Item(CQorStartDlg::IDC_DETAILS).enabled, c.tab == 1);
            EXPECT_EQ(d.Item(CQorStartDlg::IDC_SHOW_AT_START).check, BST_CHECKED);
            d.OnCancel();
        });
    }
}

TEST_F(StartDialog, OkHandsBackTheChoice) {
    auto control = Control(false);
    struct Case {
        const char* name;
        std::function<void(CQorModal&)> act;
        int choice, index;
        std::string path;
        BOOL showAtStart;
    };
    const Case cases[] = {
        {"new", [](CQorModal&) {}, app::START_NEW, -1, "", TRUE},
        {"remembered, not shown again",
         [](CQorModal& d) {
             // Clicking the remembered radio unchecks New, and unchecking show-at-start makes
             // GetShowAtStart FALSE.
             d.OnItemClicked(CQorStartDlg::IDC_REMEMBERED);
             d.Item(CQorStartDlg::IDC_SHOW_AT_START).check = BST_UNCHECKED;
         },
         app::START_REMEMBERED, -1, "", FALSE},
        {"second command file",
         [](CQorModal& d) {
             // Switching to tab 1 rebuilds the list with row 0 selected; row 1 is the second
             // command file.
             d.OnItemSelChange(CQorStartDlg::IDC_TABS, 1);
             d.OnItemSelChange(CQorStartDlg::IDC_FILES, 1);
         },
         app::START_COMMAND_FILE, 1, "/d/b.kqf", TRUE},
        {"other command files",
         [](CQorModal& d) {
             d.OnItemSelChange(CQorStartDlg::IDC_TABS, 1);
             // Row 2 of the command tab is the other-files row, so index 2 comes back with an
             // empty path and Details stays off.
             d.OnItemSelChange(CQorStartDlg::IDC_FILES, 2);
             EXPECT_FALSE(d.Item(CQorStartDlg::IDC_DETAILS).enabled);
         },
         app::START_COMMAND_FILE, 2, "", TRUE},
        {"other macro files",
         [](CQorModal& d) {
             d.OnItemSelChange(CQorStartDlg::IDC_TABS, 2);
             // The macro tab holds one file, so its other-files row is 1.
             d.OnItemSelChange(CQorStartDlg::IDC_FILES, 1);
         },
         app::START_MACRO_FILE, 1, "", TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQorStartDlg dlg(control.get(), app::START_NEW);
        dlg.SetRecentFiles({"/d/a.kqf", "/d/b.kqf"}, {"/d/m.vmq"});
        // OnOK stores the choice checked below and closes the dialog with IDOK.
        EXPECT_EQ(Run(dlg,
                      [&](CQorModal& d) {
                          c.act(d);
                          d.OnOK();
                      }),
                  IDOK);
        EXPECT_EQ(dlg.GetChoice(), c.choice);
        EXPECT_EQ(dlg.GetSelectedIndex(), c.index);
        EXPECT_EQ(dlg.GetSelectedPath(), c.path);
        EXPECT_EQ(dlg.GetShowAtStart(), c.showAtStart);
    }
}

TEST_F(StartDialog, DetailsOfAMissingOrPresentCommandFile) {
    struct Details : FileDetailsService {
        void ShowDetails(const std::string& path, bool extended) override {
            shown.push_back(path + (extended ? " extended" : ""));
        }
        std::vector<std::string> shown;
    };
    auto details = std::make_shared<Details>();
    SetFileDetailsService(details);
    const auto present = folders_.root() / "売上.kqf";
    testsupport::WriteFileBytes(present, "x");
    auto control = Control(false);
    CQorStartDlg dlg(control.get(), app::START_COMMAND_FILE);
    // Row 0 names a file that is never written; row 1 names one that exists.
    dlg.SetRecentFiles({(folders_.root() / "gone.kqf").string(), present.string()}, {});
    // Answers the one message box that the missing file brings up.
    boxes_->Answer(IDOK);
    Run(dlg, [&](CQorModal& d) {
        // Row 0 is selected when the command tab opens, so this asks about the missing file and
        // gets the message box.
        d.OnItemClicked(CQorStartDlg::IDC_DETAILS);
        d.OnItemSelChange(CQorStartDlg::IDC_FILES, 1);
        // With control down, the second request asks for extended details.
        dlg.SetControlDown(true);
        d.OnItemClicked(CQorStartDlg::IDC_DETAILS);
        d.OnCancel();
    });
    ASSERT_EQ(boxes_->Shown().size(), 1u);
    EXPECT_EQ(boxes_->Shown()[0].text, "ファイルが見つかりません。");
    // Only the existing file reached the service, marked extended.
    EXPECT_EQ(details->shown, std::vector<std::string>{present.string() + " extended"});
}

TEST_F(StartDialog, TheViewShowsEachTab) {
    // Clearing the script runner lets the Qt views installed next run the dialog.
    SetDialogRunner(nullptr);
    InstallQtDialogs();
    app::InstallStartDialogView();
    auto control = Control(false);
    CQorStartDlg dlg(control.get(), app::START_NEW);
    dlg.SetRecentFiles({"/home/user/reports/2024/monthly/売上集計.kqf", "/tmp/在庫.kqf"},
                       {"/home/user/macros/月次.vmq"});
    std::vector<int> rows;
    // Runs once the modal loop has started, when the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        // Widgets are found by object names made from their item ids.
        auto* tabs = d->findChild<QTabBar*>(QString::number(CQorStartDlg::IDC_TABS));
        auto* files = d->findChild<QListWidget*>(QString::number(CQorStartDlg::IDC_FILES));
        ASSERT_TRUE(tabs && files);
        const char* names[] = {"new", "commands", "macros"};
        for (int tab = 0; tab < 3; ++tab) {
            tabs->setCurrentIndex(tab);
            QApplication::processEvents();
            // A hidden list counts as 0 rows; the command tab has 2 files plus the other-files
            // row, and the macro tab has 1 plus that row.
            rows.push_back(files->isVisible() ? files->count() : 0);
            d->grab().save(QString("app_recent_start_%1.png").arg(names[tab]));
        }
        files->setCurrentRow(0);
        for (auto* b : d->findChildren<QAbstractButton*>()) {
            // The button named "1" carries IDOK's id, as the result of DoModal confirms.
            if (b->objectName() == "1") b->click();
        }
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(rows, (std::vector<int>{0, 3, 2}));
    // The macro tab was left current with row 0 chosen, so OK hands back the macro file.
    EXPECT_EQ(dlg.GetChoice(), app::START_MACRO_FILE);
    EXPECT_EQ(dlg.GetSelectedPath(), "/home/user/macros/月次.vmq");
}

}  // namespace
