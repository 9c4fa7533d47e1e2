#pragma once
// The program's windows made as `vantor` makes them on the demo database and
// command file of the walk-through (goods.db, goods.kqf): the file made, the
// logon remembered, the program started and closed, the control and its
// window reached, a condition set in its editor. Message boxes are answered by the test; pictures
// go into the build folder under the test's prefix.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/forms/formdialogs.h"
#include "app/settings/records.h"
#include "app/view/childview.h"
#include "app/view/qt/programwindows.h"
#include "app/view/vantorview.h"
#include "core/messages.h"
#include "core/querydata.h"
#include "core/vantordata.h"
#include "datasource.h"
#include "designer/setting/conditiondlg.h"
#include "designer/setting/querywnd.h"
#include "designerqt/ctlwidget.h"
#include "dialogs/pictures.h"
#include "dialogs/qtviews.h"
#include "logontest.h"
#include "programsteps.h"
#include "settings/registry.h"
#include "testsupport/programrun.h"
#include "testsupport/tempfolder.h"
#include "ui/msgbox.h"

namespace programtest {

class DemoProgram : public ::testing::Test {
  protected:
    // prefix names the pictures: prefix_step_review.png.
    explicit DemoProgram(std::string prefix) : prefix_(std::move(prefix)) {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        db2test::UseTestDrivers(odbc_.path());
        previous_ = SetMessageSink([this](const QorMessage& m) { messages_.push_back(m.text); });
        ui::SetMessageBoxBackend(boxes_);
        InstallQtDialogs();
        InstallFormDialogViews();
        AddProgramPictures();
    }
    ~DemoProgram() override {
        Close();
        ui::SetMessageBoxBackend(nullptr);
        SetMessageSink(previous_);
    }

    // The walk-through's first half, as scripts/run.sh starts it: the
    // database and the command file in its folder; the program logs on to
    // the database as remembered.
    void MakeDemo() {
        ASSERT_EQ(testsupport::RunProgram(VANTOR_WALKTHROUGH, {demo_.path().string()}), 0);
        ASSERT_TRUE(std::filesystem::is_regular_file(Database()));
        ASSERT_TRUE(std::filesystem::is_regular_file(CommandFile()));
        RememberLogon(profile_, "DRIVER={Vantor SQLite};Database=" + Database().string(), "");
        ASSERT_TRUE(profile_.Flush());
    }
    std::filesystem::path Database() const { return demo_ / "goods.db"; }
    std::filesystem::path CommandFile() const { return demo_ / "goods.kqf"; }

    // The program started on the demo file, as `vantor goods.kqf` starts,
    // with the option of the table window (classic) or the join diagram;
    // without it (onFile false) as `vantor` alone starts, on its start dialog.
    // In the classic frame unless UseRibbon() was called.
    void Start(bool classic, bool onFile = true) {
        app::CGeneralData general(profile_);
        general.Load();
        general.classicMode = classic ? 1 : 0;
        general.Save();
        profile_.WriteInt("VantorExe", "UseRibbonBar", ribbon_ ? 1 : 0);
        // The panes as a user left them in a window of this size: the tree
        // 220 wide, the tables 300 high over the setting window.
        const auto size = [](long width, long height) {
            return std::to_string(width << 16 | height);
        };
        profile_.WriteString("Settings", app::kPaneSizesKey,
                             size(220, 680) + "," + size(960, 300) + "," + size(960, 370));
        ASSERT_TRUE(profile_.Flush());
        app_ = std::make_unique<app::CVantorApp>(profile_);
        std::string error;
        std::vector<std::string> args;
        if (onFile) args.push_back(CommandFile().string());
        const BOOL started =
            app_->InitInstance(args, app::SW_SHOWNORMAL,
                               ribbon_ ? app::qt::ProgramWindowFactory(*app_, profile_, windows_)
                                       : app::qt::ClassicWindowFactory(*app_, profile_, windows_),
                               &error);
        ASSERT_TRUE(started) << error;
        ASSERT_TRUE(windows_.view);
        if (onFile) {
            ASSERT_TRUE(View().IsControlConnected()) << (messages_.empty() ? "" : messages_[0]);
        }
        windows_.MainWindow()->resize(1200, 800);
        QApplication::processEvents();
    }
    void Close() {
        if (!app_) return;
        app::qt::CloseProgramView(*app_, windows_);
        app_->ExitInstance();
        app_.reset();
        windows_ = app::qt::ProgramWindows{};
    }

    app::CVantorView& View() { return *windows_.view; }

    // Home, the command file saved and the program closed, no message shown.
    void SaveAndClose() {
        ASSERT_TRUE(View().Execute(app::ID_HOME));
        LONG saved = FALSE;
        ASSERT_EQ(Ctrl().SaveCommandFile(BSTR(CommandFile().string()), &saved), S_OK);
        ASSERT_TRUE(saved);
        Close();
        for (const auto& box : boxes_->Shown()) ADD_FAILURE() << box.text;
        boxes_->Clear();
    }
    // A new program on the file, the command run until its fetch ends.
    void StartAndRun(const char* command) {
        Start(false);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(View().SelectCommand(command, false));
        ASSERT_TRUE(View().Execute(app::ID_RUN_QUERY));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !View().IsFetching(); }, 60000));
        QApplication::processEvents();
    }
    designer::CVantorCtrl& Ctrl() { return *View().control(); }
    designer::window::CVantorCtrlWnd& Wnd() { return *windows_.pane->ControlWidget()->Window(); }

    // The name of a step's picture: the offscreen run's, or the X server's.
    std::string Review(const std::string& step) const {
        const bool x = QGuiApplication::platformName() == "xcb";
        return (std::filesystem::current_path() /
                (prefix_ + "_" + step + (x ? "_xvfb" : "") + "_review.png"))
            .string();
    }
    void Picture(const std::string& step) {
        QApplication::processEvents();
        EXPECT_TRUE(windows_.MainWindow()->grab().save(QString::fromStdString(Review(step))))
            << step;
    }

    // The ribbon frame for the next start, its layout files beside the
    // program as it ships them.
    void UseRibbon() {
        ribbon_ = true;
        for (const char* file : {"RibbonBar.xml", "RibbonBar2.xml", "MainPanelImages.xml"}) {
            std::filesystem::copy_file(std::filesystem::path(VANTOR_RIBBON_FILES) / file,
                                       folder_.module() / file,
                                       std::filesystem::copy_options::skip_existing);
        }
    }

    designer::CQueryWnd& Setting() { return *Wnd().Panes().Setting(); }

    // A click on the first condition cell of an item; the editor that comes
    // up gets the operator, the value or the variable box, the set button,
    // a picture, then OK.
    void SetCondition(ModalSteps& modal, int item, const char* op, const char* value, bool variable,
                      const std::string& picture) {
        using designer::CConditionDlg;
        modal.steps.push_back([this, op, value, variable, picture](QWidget& d) {
            auto* ops = d.findChild<QComboBox*>(QString::number(CConditionDlg::kIdOperator));
            ASSERT_NE(ops, nullptr);
            const int at = ops->findText(QString::fromUtf8(op));
            QStringList offered;
            for (int i = 0; i < ops->count(); ++i) offered << ops->itemText(i);
            ASSERT_GE(at, 0) << op << " among " << offered.join(' ').toStdString();
            ops->setCurrentIndex(at);
            if (variable) {
                auto* box =
                    d.findChild<QAbstractButton*>(QString::number(CConditionDlg::kIdVariable));
                ASSERT_NE(box, nullptr);
                QTest::mouseClick(box, Qt::LeftButton);
            } else {
                TypeInto(d, CConditionDlg::kIdValue, value);
            }
            auto* set = d.findChild<QPushButton*>(QString::number(CConditionDlg::kIdSet));
            ASSERT_NE(set, nullptr);
            QTest::mouseClick(set, Qt::LeftButton);
            QApplication::processEvents();
            d.grab().save(QString::fromStdString(Review(picture)));
            auto* buttons = d.findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        CRect cell;
        Setting().GetCellRect(designer::CQueryWnd::kFixedRows, item, &cell);
        const CPoint p = cell.CenterPoint();
        Setting().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        Setting().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        EXPECT_TRUE(modal.steps.empty());
    }

    // The current result's rows: the first two cells, "id|name", a line each.
    std::vector<std::string> ResultRows() {
        std::vector<std::string> rows;
        ComPtr<IVantorData> data;
        Ctrl().GetVantorDataPtr(&data);
        ComPtr<IDispatch> made;
        if (data) data->GetQueryData(made.put());
        if (auto result = made ? made.As<IQueryData>() : nullptr) {
            LONG records = 0;
            result->GetRecordNum(&records);
            for (LONG r = 0; r < records; ++r) {
                RECORD_KIND kind = RECORD_NORMAL;
                BSTR id, name;
                result->GetRecordColumnIndex(r, 0, &kind, &id);
                result->GetRecordColumnIndex(r, 1, &kind, &name);
                rows.push_back(id.str() + "|" + name.str());
            }
        }
        return rows;
    }

    std::set<std::string> DemoFiles() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(demo_.path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    std::string prefix_;
    bool ribbon_ = false;
    logontest::DataFolder folder_;
    testsupport::TempFolder odbc_;
    testsupport::TempFolder demo_;
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes_ = std::make_shared<ui::ScriptedMessageBoxes>();
    std::vector<std::string> messages_;
    MessageSink previous_;
    app::CProfile profile_;
    std::unique_ptr<app::CVantorApp> app_;
    app::qt::ProgramWindows windows_;
};

}  // namespace programtest
