// The spreadsheet destination without a form, through the program's windows
// on a SQLite file and on the private PostgreSQL cluster (whose logon dialog
// the test answers): the run, which fetches the rows as it writes them, and
// the record screen's export, which writes the rows already read, each make a
// new book. Without a display the program saves it in the documents folder
// and says where; the book read back by headless Calc equals a CSV written by
// hand, "00123" kept as text only with the string-data setting. Offscreen
// and under a virtual X server.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/output/outputviews.h"
#include "app/settings/output.h"
#include "app/settings/records.h"
#include "app/view/qt/programwindows.h"
#include "commandfile.h"
#include "core/messages.h"
#include "datasource.h"
#include "dialogs/pictures.h"
#include "dialogs/qtviews.h"
#include "logontest.h"
#include "programsteps.h"
#include "settings/registry.h"
#include "spreadsheet/qt/canceldlgview.h"
#include "testsupport/scopedenv.h"
#include "ui/msgbox.h"
#include "workbooktest/calc.h"

namespace {

namespace fs = std::filesystem;

using programtest::ModalSteps;

class SheetOutputThroughProgram : public ::testing::TestWithParam<db2test::Kind> {
  protected:
    SheetOutputThroughProgram() {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     fs::path(VANTOR_QORAPID).parent_path().string());
        db2test::UseTestDrivers(odbc_.path());
        // No display, and a documents folder of the test's own.
        env_.Set("HOME", home_.path().c_str());
        env_.Set("XDG_CONFIG_HOME", (home_ / "config").c_str());
        env_.Set("DISPLAY", nullptr);
        env_.Set("WAYLAND_DISPLAY", nullptr);
        previous_ = SetMessageSink([this](const QorMessage& m) { told_.push_back(m.text); });
        ui::SetMessageBoxBackend(boxes_);
        InstallQtDialogs();
        app::InstallOutputViews();
        ssqt::InstallSpreadsheetViews();
        AddProgramPictures();
    }
    ~SheetOutputThroughProgram() override {
        if (windows_.view) app::qt::CloseProgramView(theApp_, windows_);
        theApp_.ExitInstance();
        ui::SetMessageBoxBackend(nullptr);
        SetMessageSink(previous_);
    }

    // The table, the command file and the stored settings: the logon
    // remembered without a password, the spreadsheet as the destination.
    std::string Prepare(BOOL stringData) {
        db_.Shell("CREATE TABLE t (id INTEGER, name VARCHAR(20))");
        db_.Shell("INSERT INTO t VALUES (1, 'a'), (2, '00123'), (3, 'x,y'), (4, '日本')");
        const std::string path = (files_ / "demo.kqf").string();
        programtest::WriteCommandFile(db_.logon(), db_.logon().server, db_.schema(), path);
        programtest::RememberLogon(profile_, db_.logon().server, db_.logon().user);
        app::COutputData output(profile_);
        output.Load();
        output.kind = app::kOutputApplication;
        output.app = app::kApplicationExcel;
        output.appShowColumnName = TRUE;
        output.excelStringData = stringData;
        output.Save();
        EXPECT_TRUE(profile_.Flush());
        return path;
    }

    // Started on the command file; the cluster's logon is typed into the
    // dialog that its refused first attempt brings up.
    void Start(const std::string& file) {
        ModalSteps modal;
        if (!db_.logon().password.empty()) {
            modal.steps =
                programtest::LogonSteps(db_.logon().server, db_.logon().user, db_.logon().password);
        }
        std::string error;
        ASSERT_TRUE(theApp_.InitInstance({file}, app::SW_SHOWNORMAL,
                                         app::qt::ClassicWindowFactory(theApp_, profile_, windows_),
                                         &error))
            << error;
        ASSERT_TRUE(windows_.view);
        ASSERT_TRUE(View().IsControlConnected()) << (told_.empty() ? "" : told_.back());
        EXPECT_TRUE(modal.steps.empty());
        told_.clear();
    }

    app::CVantorView& View() { return *windows_.view; }
    int Screen() { return theApp_.GetFrameInterface()->GetScreen(); }

    void Run() {
        ASSERT_TRUE(View().CanRunQuery());
        ASSERT_TRUE(View().Execute(app::ID_RUN_QUERY));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !View().IsFetching(); }, 60000));
        QApplication::processEvents();
    }

    fs::path Documents() const { return home_ / "Documents"; }
    std::set<fs::path> Books() const {
        std::set<fs::path> books;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(Documents(), ec)) books.insert(e.path());
        return books;
    }

    // The one book a step added to the documents folder, with the program's
    // word on where it went; then what was told is forgotten.
    fs::path SavedBook(const std::set<fs::path>& before) {
        std::vector<fs::path> added;
        for (const auto& b : Books()) {
            if (!before.count(b)) added.push_back(b);
        }
        EXPECT_EQ(added.size(), 1u);
        if (added.size() != 1) return {};
        std::vector<std::string> told = told_;
        for (const auto& box : boxes_->Shown()) told.push_back(box.text);
        EXPECT_EQ(told,
                  (std::vector<std::string>{"画面がないためブックを表示できません。ブックを " +
                                            added[0].string() + " に保存しました。"}));
        told_.clear();
        boxes_->Clear();
        return added[0];
    }

    testsupport::ScopedEnv env_;
    testsupport::TempFolder home_;
    logontest::DataFolder folder_;
    testsupport::TempFolder odbc_;
    testsupport::TempFolder files_;
    db2test::Database db_{GetParam(), files_};
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes_ = std::make_shared<ui::ScriptedMessageBoxes>();
    std::vector<std::string> told_;
    MessageSink previous_;
    app::CProfile profile_;
    app::CVantorApp theApp_{profile_};
    app::qt::ProgramWindows windows_;
};

// The run with the string-data setting keeps the code as text; the export,
// whose dialog starts without it, turns it into a number as a paste would.
TEST_P(SheetOutputThroughProgram, TheRunAndTheExportWriteNewBooksCalcReadsBack) {
    ASSERT_TRUE(db_.ok());
    const std::string path = Prepare(TRUE);
    if (HasFatalFailure()) return;
    Start(path);
    if (HasFatalFailure()) return;

    // The command shows its rows on the screen; the destination button
    // takes the stored spreadsheet settings.
    ASSERT_TRUE(View().Execute(app::ID_OUTPUT_APPLICATION));
    std::set<fs::path> before = Books();
    Run();
    EXPECT_EQ(Screen(), app::SCREEN_MAIN);
    const fs::path fetched = SavedBook(before);
    ASSERT_FALSE(fetched.empty());
    EXPECT_EQ(workbooktest::CalcCsvOf(fetched), "id,name\n1,a\n2,00123\n3,\"x,y\"\n4,日本\n");

    ASSERT_TRUE(View().Execute(app::ID_OUTPUT_SCREEN));
    Run();
    ASSERT_EQ(Screen(), app::SCREEN_RECORD);
    before = Books();
    ModalSteps modal;
    modal.steps.push_back([](QWidget& d) {
        for (auto* b : d.findChildren<QAbstractButton*>(QString::number(IDOK))) {
            if (b->isVisible()) return b->click();
        }
        ADD_FAILURE() << "no OK";
    });
    ASSERT_TRUE(View().Execute(app::ID_EXPORT_APPLICATION));
    EXPECT_TRUE(modal.steps.empty());
    const fs::path exported = SavedBook(before);
    ASSERT_FALSE(exported.empty());
    EXPECT_NE(exported, fetched);
    EXPECT_EQ(workbooktest::CalcCsvOf(exported), "id,name\n1,a\n2,123\n3,\"x,y\"\n4,日本\n");
}

INSTANTIATE_TEST_SUITE_P(Kinds, SheetOutputThroughProgram,
                         ::testing::Values(db2test::Kind::Sqlite, db2test::Kind::Postgres),
                         [](const auto& info) { return db2test::KindName(info.param); });

// The same under a virtual X server (the book is still saved: the test
// takes the display's name away from the output, not from Qt).
TEST(SheetOutputThroughProgramX, TheSameUnderAVirtualXServer) {
    programtest::RunUnderVirtualXServer("Kinds/SheetOutputThroughProgram.*");
}

}  // namespace
