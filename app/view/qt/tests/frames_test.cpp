// The program in either frame, as `vantor demo.kqf` starts it, on SQLite and
// on the private PostgreSQL cluster: it logs on, the command runs from the
// frame's own button (the ribbon's "ホーム" tab, the classic tool bar), the
// record slider moves to the last record, the screens switch and the ribbon's
// tab follows them, and closing reads the settings back from the control;
// a second start comes back in the same frame. Pictures of each step are left
// in the build folder. The same runs again under a virtual X server.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/records.h"
#include "app/view/qt/programwindows.h"
#include "commandfile.h"
#include "core/messages.h"
#include "datasource.h"
#include "designer/logon/dialogs.h"
#include "designer/window/ids.h"
#include "designerqt/ctlwidget.h"
#include "dialogs/pictures.h"
#include "dialogs/qtviews.h"
#include "logontest.h"
#include "programsteps.h"
#include "settings/registry.h"
#include "sheet/sheetctrl.h"
#include "ui/msgbox.h"

namespace {

using db2test::Kind;
using programtest::ModalSteps;
using programtest::TypeInto;

constexpr char kExeSection[] = "VantorExe";
constexpr char kRibbonKey[] = "UseRibbonBar";

struct Case {
    Kind kind;
    bool ribbon;
};
void PrintTo(const Case& c, std::ostream* os) {
    *os << db2test::KindName(c.kind) << (c.ribbon ? " ribbon" : " classic");
}

class FramesThroughProgram : public ::testing::TestWithParam<Case> {
  protected:
    FramesThroughProgram() {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        previous_ = SetMessageSink([this](const QorMessage& m) { messages_.push_back(m.text); });
        ui::SetMessageBoxBackend(boxes_);
        InstallQtDialogs();
        AddProgramPictures();
        // The ribbon's layout files next to the program, as it ships them.
        for (const char* file : {"RibbonBar.xml", "RibbonBar2.xml", "MainPanelImages.xml"}) {
            std::filesystem::copy_file(std::filesystem::path(VANTOR_RIBBON_FILES) / file,
                                       folder_.module() / file);
        }
    }
    ~FramesThroughProgram() override {
        Close();
        ui::SetMessageBoxBackend(nullptr);
        SetMessageSink(previous_);
    }

    bool Ribbon() const { return GetParam().ribbon; }

    // The table and the command file over it.
    std::string MakeCommandFile() {
        db_.Shell("CREATE TABLE t (id INTEGER, name VARCHAR(20))");
        db_.Shell("INSERT INTO t VALUES (1, 'a'), (2, '日本'), (3, 'x,y')");
        const std::string path = (databases_.path() / "demo.kqf").string();
        programtest::WriteCommandFile(db_.logon(), db_.logon().server, db_.schema(), path);
        return path;
    }

    // The remembered logon, without a password, and the frame chosen.
    void StoreSettings() {
        programtest::RememberLogon(profile_, db_.logon().server, db_.logon().user);
        profile_.WriteInt(kExeSection, kRibbonKey, Ribbon() ? 1 : 0);
        ASSERT_TRUE(profile_.Flush());
    }

    // The cluster's user has a password: the first attempt is refused, the
    // data-source dialog keeps the remembered source and the general dialog
    // takes the logon typed into it. SQLite logs on as remembered.
    void LogOnWhenAsked(ModalSteps& modal) {
        if (GetParam().kind != Kind::Postgres) return;
        modal.steps =
            programtest::LogonSteps(db_.logon().server, db_.logon().user, db_.logon().password);
    }

    void Start(const std::string& file) {
        app_ = std::make_unique<app::CVantorApp>(profile_);
        std::string error;
        ASSERT_TRUE(app_->InitInstance({file}, app::SW_SHOWNORMAL,
                                       app::qt::ProgramWindowFactory(*app_, profile_, windows_),
                                       &error))
            << error;
        ASSERT_TRUE(windows_.view);
        ASSERT_NE(Main(), nullptr);
        QApplication::processEvents();
    }
    void Close() {
        if (!app_) return;
        app::qt::CloseProgramView(*app_, windows_);
        app_->ExitInstance();
        app_.reset();
        windows_ = app::qt::ProgramWindows{};
    }

    QMainWindow* Main() const { return windows_.MainWindow(); }
    app::CVantorView& View() { return *windows_.view; }
    int Screen() { return app_->GetFrameInterface()->GetScreen(); }

    // The ribbon's tab shown.
    std::string ActiveTab() const {
        QTabBar* tabs = windows_.ribbonHost->Tabs();
        return tabs->tabText(tabs->currentIndex()).toStdString();
    }
    void ChooseTab(const std::string& name) {
        QTabBar* tabs = windows_.ribbonHost->Tabs();
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i).toStdString() == name) {
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
                ASSERT_EQ(ActiveTab(), name);
                return;
            }
        }
        FAIL() << "no tab " << name;
    }

    // The ribbon's shown tab: what a rebuild left behind is not searched.
    QWidget* Page() const {
        return Main()->findChild<QStackedWidget*>("ribbonPanels")->currentWidget();
    }
    // A command's button: on the ribbon's shown tab, or on the classic
    // frame's tool bars.
    QToolButton* Button(UINT id) {
        if (Ribbon()) {
            QWidget* page = Page();
            return page ? page->findChild<QToolButton*>(QString("element%1").arg(id)) : nullptr;
        }
        return Main()->findChild<QToolButton*>(QString("button%1").arg(id));
    }
    // A click once the idle update has enabled the button.
    void Click(UINT id) {
        QToolButton* button = Button(id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); }, 5000)) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // A command of the window's menus or bars (the ribbon's application
    // menu; the classic frame's menus and tool bars).
    void Choose(UINT id) {
        for (QAction* action : Main()->findChildren<QAction*>()) {
            if (action->data().toInt() == static_cast<int>(id) && !action->menu()) {
                action->trigger();
                QApplication::processEvents();
                return;
            }
        }
        FAIL() << "no menu command " << id;
    }
    QSlider* Slider() {
        return Ribbon() ? Page()->findChild<QSlider*>("element30116")
                        : Main()->findChild<QSlider*>("slider30116");
    }
    LONG RecordPosition() {
        LONG at = -1;
        View().control()->GetRecordPos(&at);
        return at;
    }

    void WaitForTheRun() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !View().IsFetching(); }, 60000));
        QApplication::processEvents();
    }

    void Picture(const std::string& step) {
        QApplication::processEvents();
        const bool x = QGuiApplication::platformName() == "xcb";
        const std::string name = std::string("frames_") + (Ribbon() ? "ribbon_" : "classic_") +
                                 db2test::KindName(GetParam().kind) + "_" + step +
                                 (x ? "_xvfb" : "") + "_review.png";
        EXPECT_TRUE(Main()->grab().save(
            QString::fromStdString((std::filesystem::current_path() / name).string())));
    }

    logontest::DataFolder folder_;
    testsupport::TempFolder databases_;
    db2test::Database db_{GetParam().kind, databases_};
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes_ = std::make_shared<ui::ScriptedMessageBoxes>();
    std::vector<std::string> messages_;
    MessageSink previous_;
    app::CProfile profile_;
    std::unique_ptr<app::CVantorApp> app_;
    app::qt::ProgramWindows windows_;
};

TEST_P(FramesThroughProgram, LogsOnRunsMovesSwitchesAndClosesWithTheSettingsReadBack) {
    ASSERT_TRUE(db_.ok());
    const std::string file = MakeCommandFile();
    StoreSettings();
    {
        ModalSteps modal;
        LogOnWhenAsked(modal);
        Start(file);
        EXPECT_TRUE(modal.steps.empty());
    }
    ASSERT_EQ(windows_.ribbonHost != nullptr, Ribbon());
    ASSERT_TRUE(View().IsControlConnected()) << (messages_.empty() ? "" : messages_.back());
    EXPECT_EQ(View().GetCurrentCommandName(), programtest::kTableCommand);
    Main()->resize(1100, 760);
    if (Ribbon()) {
        EXPECT_EQ(ActiveTab(), "ホーム");
        ChooseTab("検索");
        ChooseTab("ホーム");
    }
    Picture("main");

    // The run from the frame's own button.
    Click(app::ID_RUN_QUERY);
    WaitForTheRun();
    EXPECT_EQ(Screen(), app::SCREEN_RECORD);
    if (Ribbon()) {
        EXPECT_EQ(ActiveTab(), "レコード");
    }
    EXPECT_EQ(RecordPosition(), 0);
    designer::window::CVantorCtrlWnd* control = windows_.pane->ControlWidget()->Window();
    CVantorSheetCtrl* grid = control->Grid();
    EXPECT_TRUE(grid->IsWindowVisible());
    EXPECT_EQ(grid->GetRowCount(), 3);
    // The grid covers the control and the design panes are gone, whether or
    // not the frame's bars changed the pane's size on the way.
    CRect gridRect, client;
    grid->GetWindowRect(&gridRect);
    control->GetClientRect(&client);
    EXPECT_FALSE(client.IsRectEmpty());
    EXPECT_EQ(gridRect.Size(), client.Size()) << gridRect.Width() << "x" << gridRect.Height();
    for (UINT pane : {designer::window::kDbTreeId, designer::window::kSettingWndId}) {
        EXPECT_FALSE(control->Pane(pane)->IsWindowVisible()) << pane;
    }
    Picture("record");

    // The slider to its end: the last record, shown in the number box.
    QSlider* slider = Slider();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->maximum(), 2);
    slider->triggerAction(QAbstractSlider::SliderToMaximum);
    QApplication::processEvents();
    EXPECT_EQ(RecordPosition(), 2);
    if (Ribbon()) {
        auto* number = windows_.ribbonHost->ElementWidget(30115);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->findChild<QLineEdit*>()->text().toStdString(), "3/3");
    }
    Picture("slider");

    // Home from the window's menu or bar, back to the records from the
    // record-screen button.
    Choose(app::ID_HOME);
    EXPECT_EQ(Screen(), app::SCREEN_MAIN);
    if (Ribbon()) {
        EXPECT_EQ(ActiveTab(), "ホーム");
        ChooseTab("検索");
    }
    Click(app::ID_RECORD_SCREEN);
    QApplication::processEvents();
    EXPECT_EQ(Screen(), app::SCREEN_RECORD);
    if (Ribbon()) {
        EXPECT_EQ(ActiveTab(), "レコード");
    }

    // Closed as the user closes it: the placement and the logon the control
    // used are written; a second start comes back in the same frame.
    const QSize size = Main()->size();
    EXPECT_TRUE(Main()->close());
    QApplication::processEvents();
    Close();
    for (const auto& box : boxes_->Shown()) ADD_FAILURE() << box.text;
    app::CProfile stored;
    EXPECT_EQ(stored.GetInt(kExeSection, kRibbonKey, -1), Ribbon() ? 1 : 0);
    EXPECT_FALSE(stored.GetString("Settings", "WindowPos", "").empty());
    app::CConnectData connect(stored);
    connect.Load();
    EXPECT_EQ(connect.memoryServer, db_.logon().server);
    EXPECT_EQ(connect.memoryUser, db_.logon().user);
    {
        ModalSteps modal;
        LogOnWhenAsked(modal);
        Start(file);
    }
    EXPECT_EQ(windows_.ribbonHost != nullptr, Ribbon());
    EXPECT_EQ(Main()->size(), size);
    EXPECT_TRUE(View().IsControlConnected());
}

INSTANTIATE_TEST_SUITE_P(Kinds, FramesThroughProgram,
                         ::testing::Values(Case{Kind::Sqlite, true}, Case{Kind::Sqlite, false},
                                           Case{Kind::Postgres, true}, Case{Kind::Postgres, false}),
                         [](const auto& info) {
                             return std::string(info.param.kind == Kind::Sqlite ? "Sqlite"
                                                                                : "Postgres") +
                                    (info.param.ribbon ? "Ribbon" : "Classic");
                         });

TEST(FramesThroughProgramX, TheSameUnderAVirtualXServer) {
    programtest::RunUnderVirtualXServer("Kinds/FramesThroughProgram.*");
}

}  // namespace
