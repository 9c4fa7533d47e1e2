// The program's windows made as `vantor` makes them, on the private
// PostgreSQL cluster, whose data source needs a password: started on a
// command file, the classic frame shows, the logon dialog comes up and the
// test types into its widgets, the stored command runs into the grid (the
// record screen), then home, the file destination and a second run write
// the CSV the Output section names, replacing the old file. A session ended
// before the run and a CSV the user may not write leave the old file. Pictures
// of the logon dialog and of the grid are left in the build folder. A
// menu-macro file shows its menu and runs a macro into the grid. The first
// runs again under a virtual X server.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/fsuid.h>
#include <sys/wait.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "app/macro/macrofile.h"
#include "app/macro/macroselect.h"
#include "app/macro/macroviews.h"
#include "app/output/appdlgs.h"
#include "app/output/outputcommon.h"
#include "app/output/outputdlgs.h"
#include "app/output/outputviews.h"
#include "app/settings/output.h"
#include "app/settings/records.h"
#include "app/startup/servers.h"
#include "app/view/qt/programwindows.h"
#include "commandfile.h"
#include "core/messages.h"
#include "datasource.h"
#include "designer/logon/dialogs.h"
#include "designer/proppages.h"
#include "designerqt/ctlwidget.h"
#include "dialogs/pictures.h"
#include "dialogs/qtviews.h"
#include "logontest.h"
#include "programsteps.h"
#include "settings/registry.h"
#include "sheet/sheetctrl.h"
#include "shell/spawn.h"
#include "ui/msgbox.h"

namespace {

constexpr const char* kCommand = programtest::kTableCommand;

using programtest::ModalSteps;
using programtest::TypeInto;

// The name of a review picture: the offscreen run's, or the X server's.
std::string Review(const std::string& what) {
    const bool x = QGuiApplication::platformName() == "xcb";
    return (std::filesystem::current_path() / ("view_" + what + (x ? "_xvfb" : "") + "_review.png"))
        .string();
}

class ProgramWindow : public ::testing::Test {
  protected:
    ProgramWindow() {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        previous_ = SetMessageSink([this](const QorMessage& m) { messages_.push_back(m.text); });
        ui::SetMessageBoxBackend(boxes_);
        InstallQtDialogs();
        app::InstallOutputViews();
        AddProgramPictures();
    }
    ~ProgramWindow() override {
        app::qt::CloseProgramView(theApp_, windows_);
        theApp_.ExitInstance();
        ui::SetMessageBoxBackend(nullptr);
        SetMessageSink(previous_);
    }

    // The command file over the table, in the databases' folder; `more`
    // changes it further through the control that wrote it.
    std::string MakeCommandFile(
        const std::function<void(designer::CVantorCtrl&, ICommandInfo*)>& more = {}) {
        const std::string path = (databases_.path() / "demo.kqf").string();
        programtest::WriteCommandFile(db_.logon(), Server(), db_.schema(), path, more);
        return path;
    }

    // The stored settings the program starts with: the ODBC kind, the
    // remembered user without a password, and a CSV file as the Output
    // section's file, append off.
    void StoreSettings(const std::filesystem::path& csv) {
        programtest::RememberLogon(profile_, Server(), db_.logon().user);
        app::COutputData output(profile_);
        output.Load();
        output.file = 0;  // CSV
        output.fileName = csv.string();
        output.fileShowColumnName = TRUE;
        output.fileAppend = FALSE;
        output.Save();
        ASSERT_TRUE(profile_.Flush());
    }

    bool Start(const std::string& file) {
        std::string error;
        const BOOL started = theApp_.InitInstance(
            {file}, app::SW_SHOWNORMAL, app::qt::ClassicWindowFactory(theApp_, profile_, windows_),
            &error);
        EXPECT_TRUE(started) << error;
        return started && windows_.view;
    }

    // Runs the current command and waits for its end on the event loop.
    void Run() {
        app::CVantorView& view = *windows_.view;
        ASSERT_TRUE(view.CanRunQuery());
        ASSERT_TRUE(view.Execute(app::ID_RUN_QUERY));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view.IsFetching(); }, 60000));
        QCoreApplication::processEvents();
    }

    int Screen() { return theApp_.GetFrameInterface()->GetScreen(); }

    // The data source's connection text; its sessions carry a name of their
    // own, so that the test can end them.
    std::string Server() const {
        std::string server = db_.logon().server;
        server.insert(server.rfind('}'), "; SET application_name TO " + SessionName());
        return server;
    }
    std::string SessionName() const { return "vantor_" + db_.schema(); }

    // The table, the command file and the settings; the old CSV in place.
    std::string Prepare(
        const std::function<void(designer::CVantorCtrl&, ICommandInfo*)>& more = {}) {
        db_.Shell("CREATE TABLE t (id INTEGER, name VARCHAR(20))");
        db_.Shell("INSERT INTO t VALUES (1, 'a'), (2, '日本'), (3, 'x,y')");
        const std::string path = MakeCommandFile(more);
        std::ofstream(csv_, std::ios::binary) << "old\r\n";
        StoreSettings(csv_);
        return path;
    }

    // The first attempt, without a password, is refused; the data-source
    // dialog keeps the remembered source, the general dialog takes the
    // logon typed into its widgets.
    void LogOnWhenAsked(ModalSteps& modal) {
        modal.steps = programtest::LogonSteps(
            Server(), db_.logon().user, db_.logon().password, [this](QWidget& d) {
                QCoreApplication::processEvents();
                d.grab().save(QString::fromStdString(Review("logon")));
            });
    }

    logontest::DataFolder folder_;
    testsupport::TempFolder databases_;
    db2test::Database db_{db2test::Kind::Postgres, databases_};
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes_ = std::make_shared<ui::ScriptedMessageBoxes>();
    std::vector<std::string> messages_;
    MessageSink previous_;
    app::CProfile profile_;
    app::CVantorApp theApp_{profile_};
    app::qt::ProgramWindows windows_;
    std::filesystem::path csv_ = databases_.path() / "out.csv";
};

TEST_F(ProgramWindow, LogsOnThroughTheDialogRunsIntoTheGridAndWritesTheCsv) {
    ASSERT_TRUE(db_.ok());
    const std::string path = Prepare();
    ModalSteps modal;
    LogOnWhenAsked(modal);
    ASSERT_TRUE(Start(path));
    EXPECT_TRUE(modal.steps.empty());
    EXPECT_EQ(modal.seen, (std::vector<std::string>{"164", "161"}));
    app::CVantorView& view = *windows_.view;
    ASSERT_TRUE(view.IsControlConnected()) << (messages_.empty() ? "" : messages_.back());
    EXPECT_EQ(view.GetCurrentCommandName(), kCommand);
    QMainWindow* main = windows_.host->Window();
    EXPECT_TRUE(main->isVisible());
    designerqt::VantorCtlWidget* control = windows_.pane->ControlWidget();
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->isVisible());
    // The idle work keeps the command list to the connection's state.
    auto* list = main->findChild<QComboBox*>(QStringLiteral("combo%1").arg(app::ID_COMMAND_LIST));
    ASSERT_NE(list, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(list->isEnabled(), 5000);

    Run();
    EXPECT_EQ(Screen(), app::SCREEN_RECORD);
    CVantorSheetCtrl* grid = control->Window()->Grid();
    EXPECT_TRUE(grid->IsWindowVisible());
    EXPECT_EQ(grid->GetRowCount(), 3);
    main->grab().save(QString::fromStdString(Review("grid")));

    ASSERT_TRUE(view.Execute(app::ID_HOME));
    EXPECT_EQ(Screen(), app::SCREEN_MAIN);
    ASSERT_TRUE(view.Execute(app::ID_OUTPUT_FILE));
    Run();
    EXPECT_EQ(Screen(), app::SCREEN_MAIN);
    const std::string byHand = "id,name\r\n1,a\r\n2,日本\r\n3,\"x,y\"\r\n";
    EXPECT_EQ(logontest::ReadBytes(csv_), byHand);
    // Only the refused first attempt was told, in the driver's words.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("password"), std::string::npos) << messages_[0];
    for (const auto& box : boxes_->Shown()) ADD_FAILURE() << box.text;
    // A connection ended behind the view's back: the idle work disables the
    // command list.
    LONG ended = FALSE;
    view.control()->Disconnect(&ended);
    QTRY_VERIFY_WITH_TIMEOUT(!list->isEnabled(), 5000);
}

// A menu-macro file of three macros opened as the program opens it: the
// file cannot keep the cluster's password, so the logon dialog is answered;
// the menu shows, its first button runs the macro into the grid on the macro's
// record screen, and 30189 at the first step brings the menu back, whose
// closing ends the macro. Pictures of the menu and of the result.
TEST_F(ProgramWindow, AMacroFileShowsItsMenuAndRunsIntoTheMacroScreen) {
    ASSERT_TRUE(db_.ok());
    ASSERT_TRUE(app::RegisterWebDocumentClass());
    app::InstallMacroViews();
    const std::string macro = (databases_.path() / "menu.vmq").string();
    Prepare([&](designer::CVantorCtrl& c, ICommandInfo* command) {
        c.put_MemoryServer(BSTR(Server()));
        c.put_MemoryUser(BSTR(db_.logon().user));
        app::CMacroFile file;
        ASSERT_TRUE(file.NewMacroFile(c));
        for (const char* title : {"一覧を見る", "もう一度", "最後に"})
            ASSERT_TRUE(file.AddMacro(title, command, 0));
        file.SetTitle("業務メニュー");
        file.SetAutoLogon(1);
        file.SetHorzArrange(1);
        file.SetVertArrange(3);
        ASSERT_TRUE(file.Save(macro));
    });
    ModalSteps modal;
    bool closeMenu = false;
    std::vector<std::string> captions;
    auto answer = [&](QWidget& d) {
        auto press = [&d](int id) {
            auto* button = d.findChild<QPushButton*>(QString::number(id));
            ASSERT_NE(button, nullptr) << id;
            QTest::mouseClick(button, Qt::LeftButton);
        };
        if (d.objectName() == QString::number(app::IDD_MACRO_SELECT)) {
            captions.push_back(d.windowTitle().toStdString());
            if (closeMenu) return press(IDCANCEL);
            QCoreApplication::processEvents();
            d.grab().save(QString::fromStdString(Review("macro_menu")));
            return press(app::kFirstMacroButton);
        }
        if (d.objectName() == "161") {
            TypeInto(d, designer::kIdcServer, Server());
            TypeInto(d, designer::kIdcUser, db_.logon().user);
            TypeInto(d, designer::kIdcPassword, db_.logon().password);
        }
        press(IDOK);
    };
    for (int i = 0; i < 4; ++i) modal.steps.push_back(answer);
    // The cluster's client library would take the password from the
    // environment the test data source sets for its shell: it is out of
    // reach while the program logs on, so that only the dialog can give it.
    const std::string kept = std::getenv("PGPASSWORD") ? std::getenv("PGPASSWORD") : "";
    unsetenv("PGPASSWORD");
    const bool started = Start(macro);
    setenv("PGPASSWORD", kept.c_str(), 1);
    ASSERT_TRUE(started);
    app::CVantorView& view = *windows_.view;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Screen() == app::SCREEN_MACRO_RECORD && !view.IsFetching(); }, 60000))
        << (messages_.empty() ? "" : messages_.back());
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.IsMacroRunning());
    EXPECT_EQ(captions, std::vector<std::string>{"業務メニュー"});
    ASSERT_FALSE(modal.seen.empty());
    EXPECT_EQ(modal.seen.back(), std::to_string(app::IDD_MACRO_SELECT));
    EXPECT_NE(std::find(modal.seen.begin(), modal.seen.end(), "161"), modal.seen.end());
    designerqt::VantorCtlWidget* control = windows_.pane->ControlWidget();
    ASSERT_NE(control, nullptr);
    CVantorSheetCtrl* grid = control->Window()->Grid();
    EXPECT_TRUE(grid->IsWindowVisible());
    EXPECT_EQ(grid->GetRowCount(), 3);
    windows_.host->Window()->grab().save(QString::fromStdString(Review("macro_result")));

    closeMenu = true;
    ASSERT_TRUE(view.Execute(app::ID_MACRO_BACK));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.IsMacroRunning(); }, 10000));
    EXPECT_EQ(captions.size(), 2u);
    for (const auto& box : boxes_->Shown()) ADD_FAILURE() << box.text;
}

// The control's properties verb in the program: its pages come up by their
// ProgIDs, which the program registered at its start, in the frame over the
// control, showing the program's own control (the ODBC kind it logged on
// with); Cancel writes nothing.
TEST_F(ProgramWindow, ThePropertiesVerbShowsTheControlsPagesOverIt) {
    ASSERT_TRUE(db_.ok());
    const std::string path = Prepare();
    ModalSteps modal;
    LogOnWhenAsked(modal);
    ASSERT_TRUE(Start(path));
    designerqt::VantorCtlWidget* control = windows_.pane->ControlWidget();
    ASSERT_NE(control, nullptr);
    modal.steps.push_back([&](QWidget& frame) {
        EXPECT_EQ(frame.parentWidget(), control);
        auto* kind = frame.findChild<QComboBox*>("1047");
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->currentIndex(), 5);
        ASSERT_NE(frame.findChild<QLineEdit*>("1039"), nullptr);
        kind->setCurrentIndex(1);
        frame.grab().save(QString::fromStdString(Review("property_frame")));
        QTest::keyClick(&frame, Qt::Key_Escape);
    });
    EXPECT_EQ(control->Control().DoVerb(designer::OLEIVERB_PROPERTIES), S_OK);
    ASSERT_EQ(modal.seen.size(), 3u);
    EXPECT_EQ(modal.seen.back(), std::to_string(designer::kIddPropertyFrame));
    SHORT kind = 0;
    control->Control().get_DBKind(&kind);
    EXPECT_EQ(kind, DB_ODBC);
}

// The sessions of the program end between the logon and the run, as when
// the server stops: the run is refused in the driver's words, nothing waits
// and the old CSV stays.
TEST_F(ProgramWindow, ASessionEndedBeforeTheRunIsToldAndNothingWaits) {
    ASSERT_TRUE(db_.ok());
    const std::string path = Prepare();
    ModalSteps modal;
    LogOnWhenAsked(modal);
    ASSERT_TRUE(Start(path));
    app::CVantorView& view = *windows_.view;
    ASSERT_TRUE(view.IsControlConnected());
    ASSERT_TRUE(view.Execute(app::ID_OUTPUT_FILE));
    messages_.clear();
    EXPECT_EQ(db_.ShellQuery("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                             "WHERE application_name = '" +
                             SessionName() + "'"),
              "1\n");

    view.Execute(app::ID_RUN_QUERY);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.IsFetching(); }, 60000));
    EXPECT_EQ(Screen(), app::SCREEN_MAIN);
    ASSERT_FALSE(messages_.empty());
    EXPECT_NE(messages_.back().find("terminat"), std::string::npos) << messages_.back();
    EXPECT_EQ(logontest::ReadBytes(csv_), "old\r\n");
}

// The Output section's CSV cannot be written (its folder is read-only for
// the user running the program): the run says so and the old file stays as
// it was, with nothing left beside it. Tests run as root, whom permissions
// do not stop: the run goes as another user's file access.
TEST_F(ProgramWindow, ACsvThatCannotBeWrittenKeepsTheOldFile) {
    ASSERT_TRUE(db_.ok());
    const auto folder = databases_.path() / "locked";
    std::filesystem::create_directory(folder);
    csv_ = folder / "out.csv";
    const std::string path = Prepare();
    ModalSteps modal;
    LogOnWhenAsked(modal);
    ASSERT_TRUE(Start(path));
    app::CVantorView& view = *windows_.view;
    ASSERT_TRUE(view.IsControlConnected());
    ASSERT_TRUE(view.Execute(app::ID_OUTPUT_FILE));
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                    std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    boxes_->Clear();
    messages_.clear();

    const uid_t before = setfsuid(65534);
    view.Execute(app::ID_RUN_QUERY);
    const bool ended = QTest::qWaitFor([&] { return !view.IsFetching(); }, 60000);
    setfsuid(before);
    ASSERT_TRUE(ended);
    EXPECT_EQ(Screen(), app::SCREEN_MAIN);
    EXPECT_FALSE(boxes_->Shown().empty() && messages_.empty());
    EXPECT_EQ(logontest::ReadBytes(csv_), "old\r\n");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"out.csv"}));
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

// The output detail dialog and the export dialog on the program's windows,
// acted on through their widgets: a run into a CSV file of the chosen
// variant, then an export to XML with attributes into a new folder.
TEST_F(ProgramWindow, OutputDetailAndExportDialogsOnScreenWriteTheirFiles) {
    ASSERT_TRUE(db_.ok());
    const std::string path = Prepare();
    ModalSteps modal;
    LogOnWhenAsked(modal);
    ASSERT_TRUE(Start(path));
    app::CVantorView& view = *windows_.view;
    ASSERT_TRUE(view.IsControlConnected());
    const auto click = [](QWidget& d, int id) {
        for (auto* b : d.findChildren<QAbstractButton*>(QString::number(id))) {
            if (b->isVisible()) return b->click();
        }
        ADD_FAILURE() << "no button " << id;
    };
    const auto csv = databases_.path() / "variant.csv";
    modal.steps.push_back([&](QWidget& d) {
        click(d, app::IDC_DEST_FILE);
        click(d, app::IDC_OUT_CSV);
        QComboBox* variants = nullptr;
        for (auto* c : d.findChildren<QComboBox*>(QString::number(app::IDC_OUT_CSV_KIND))) {
            if (c->isVisible()) variants = c;
        }
        ASSERT_NE(variants, nullptr);
        variants->setCurrentIndex(2);
        Q_EMIT variants->activated(2);
        TypeInto(d, app::IDC_OUT_FILE_NAME, csv.string());
        for (auto* b : d.findChildren<QAbstractButton*>(QString::number(app::IDC_OUT_APPEND))) {
            if (b->isVisible() && b->isChecked()) b->click();
        }
        QCoreApplication::processEvents();
        d.grab().save(QString::fromStdString(Review("output_detail")));
        click(d, IDOK);
    });
    ASSERT_TRUE(view.Execute(app::ID_OUTPUT_DETAIL));
    EXPECT_EQ(view.OutputSettings().kind, app::kOutputFile);
    Run();
    EXPECT_EQ(logontest::ReadBytes(csv.string()), "'id,'name\r\n1,'a\r\n2,'日本\r\n3,\"'x,y\"\r\n");

    ASSERT_TRUE(view.Execute(app::ID_OUTPUT_SCREEN));
    Run();
    ASSERT_EQ(Screen(), app::SCREEN_RECORD);
    const auto xml = databases_.path() / "new" / "rows.xml";
    modal.steps.push_back([&](QWidget& d) {
        click(d, app::IDC_OUT_XML);
        click(d, app::IDC_OUT_ATTRIBUTES);
        TypeInto(d, app::IDC_OUT_FILE_NAME, xml.string());
        QCoreApplication::processEvents();
        d.grab().save(QString::fromStdString(Review("export_file")));
        click(d, IDOK);
    });
    ASSERT_TRUE(view.Execute(app::ID_EXPORT_FILE));
    const std::string written = logontest::ReadBytes(xml.string());
    // Attributes of the rowset form, its text in Shift-JIS.
    EXPECT_NE(written.find("<z:row id=\"3\" name=\"x,y\"/>"), std::string::npos) << written;
    EXPECT_TRUE(modal.steps.empty());
    for (const auto& box : boxes_->Shown()) ADD_FAILURE() << box.text;
}

TEST(ProgramWindowX, TheOutputDialogsUnderAVirtualXServer) {
    programtest::RunUnderVirtualXServer(
        "ProgramWindow.OutputDetailAndExportDialogsOnScreenWriteTheirFiles");
}

// The same under a virtual X server: this test program runs the test above
// there on the xcb platform.
TEST(ProgramWindowX, TheSameUnderAVirtualXServer) {
    programtest::RunUnderVirtualXServer(
        "ProgramWindow.LogsOnThroughTheDialogRunsIntoTheGridAndWritesTheCsv");
}

}  // namespace
