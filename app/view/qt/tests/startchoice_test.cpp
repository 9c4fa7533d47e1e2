// The program started without a file, as `vantor` alone starts, on the
// walk-through's demo file and database: the start dialog comes up and is
// answered on screen, and the program acts on the choice. A recent command
// file opens; the other files' entry opens the open dialog; the remembered
// logon, a whole connection text, connects a new file without asking; a new
// file asks for the logon. The choice is kept for the next start.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTest>
#include <string>
#include <vector>

#include "app/recent/qt/startdlgview.h"
#include "app/recent/recentfiles.h"
#include "app/recent/startdlg.h"
#include "app/settings/records.h"
#include "demoprogram.h"
#include "programsteps.h"

namespace {

using app::CQorStartDlg;
using programtest::ModalSteps;

class StartChoice : public programtest::DemoProgram {
  protected:
    StartChoice() : DemoProgram("start") { app::InstallStartDialogView(); }
};

// The start dialog answered: a tab, then a row of its list or (on the first
// tab) a radio, then OK.
ModalSteps::Step Pick(int tab, int rowOrRadio) {
    return [tab, rowOrRadio](QWidget& d) {
        auto* tabs = d.findChild<QTabBar*>(QString::number(CQorStartDlg::IDC_TABS));
        ASSERT_NE(tabs, nullptr) << d.objectName().toStdString();
        tabs->setCurrentIndex(tab);
        QApplication::processEvents();
        if (tab == 0) {
            auto* radio = d.findChild<QAbstractButton*>(QString::number(rowOrRadio));
            ASSERT_NE(radio, nullptr);
            radio->click();
        } else {
            auto* files = d.findChild<QListWidget*>(QString::number(CQorStartDlg::IDC_FILES));
            ASSERT_NE(files, nullptr);
            files->setCurrentRow(rowOrRadio);
        }
        auto* ok = d.findChild<QAbstractButton*>("1");
        ASSERT_NE(ok, nullptr);
        ok->click();
    };
}

TEST_F(StartChoice, TheProgramActsOnTheStartDialogsChoice) {
    MakeDemo();
    const std::string demo = CommandFile().string();
    const ModalSteps::Step openDemo = [demo](QWidget& d) {
        auto* files = qobject_cast<QFileDialog*>(&d);
        ASSERT_NE(files, nullptr) << d.objectName().toStdString();
        // The full path typed into the name field, as a user may.
        auto* name = files->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(demo));
        static_cast<QDialog*>(files)->accept();
    };
    struct Case {
        const char* what;
        std::vector<ModalSteps::Step> steps;
        std::vector<std::string> seen;  // the start dialog and those after it
        bool connected;
        std::string path;
        int kept;
    };
    const Case cases[] = {
        {"a recent command file", {Pick(1, 0)}, {"345"}, true, demo, app::START_COMMAND_FILE},
        {"the other files' entry: the open dialog",
         {Pick(1, 1), openDemo},
         {"345", "QFileDialog"},
         true,
         demo,
         app::START_COMMAND_FILE},
        {"the remembered logon: a new file",
         {Pick(0, CQorStartDlg::IDC_REMEMBERED)},
         {"345"},
         true,
         "",
         app::START_REMEMBERED},
        // The logon's data-source dialog, not scripted, is cancelled.
        {"a new file asks for the logon",
         {Pick(0, CQorStartDlg::IDC_NEW)},
         {"345", "164"},
         false,
         "",
         app::START_NEW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        profile_.WriteString(app::kRecentFileSection, "File1", demo);
        ASSERT_TRUE(profile_.Flush());
        ModalSteps modal;
        modal.steps.assign(c.steps.begin(), c.steps.end());
        Start(false, false);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(modal.steps.empty());
        EXPECT_EQ(modal.seen, c.seen);
        EXPECT_EQ(View().IsControlConnected(), c.connected)
            << (messages_.empty() ? "" : messages_.back());
        EXPECT_EQ(View().GetPathName(), c.path);
        if (c.connected && c.path.empty()) {
            EXPECT_EQ(View().GetTitle(), "新しいコマンドファイル");
        }
        if (!c.path.empty()) {
            EXPECT_FALSE(View().GetCurrentCommandName().empty());
        }
        Picture("choice" + std::to_string(&c - cases));
        Close();
        app::CGeneralData general(profile_);
        general.Load();
        EXPECT_EQ(general.startUpCurIndex, c.kept);
        for (const auto& box : boxes_->Shown()) ADD_FAILURE() << box.text;
        boxes_->Clear();
    }
}

}  // namespace
