// The control with its Qt dialogs on real data: logging on to the private
// PostgreSQL cluster by typing into the logon dialog's widgets, a command
// file's password typed into the password dialog, and a fetch on the
// user-interface thread under the progress dialog that the test cancels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>

#include "com/classtable.h"
#include "core/columninfo.h"
#include "core/commandfile.h"
#include "core/messages.h"
#include "core/outputinfo.h"
#include "core/tableinfo.h"
#include "datasource.h"
#include "designer/qt/controldialogs.h"
#include "designertest/recording.h"
#include "filestest.h"
#include "logontest.h"
#include "settings/registry.h"

namespace {

using designer::qt::LogonView;
using designertest::CallLog;

// Acts on each modal dialog once, in the order they come up: a step per
// dialog, taken from the front. Remembers the template of each dialog seen.
class ModalSteps {
  public:
    using Step = std::function<void(QWidget&)>;
    ModalSteps() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start();
    }
    std::deque<Step> steps;
    std::vector<std::string> seen;

  private:
    void Tick() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->property("handled").toBool() || !w->isVisible()) return;
        w->setProperty("handled", true);
        seen.push_back(w->objectName().toStdString());
        if (steps.empty()) {
            // Nothing scripted: cancel, so that no test waits for ever.
            QTest::keyClick(w, Qt::Key_Escape);
            return;
        }
        Step step = std::move(steps.front());
        steps.pop_front();
        step(*w);
    }
    QTimer timer_;
};

void Click(QWidget& dialog, int id) {
    auto* b = dialog.findChild<QPushButton*>(QString::number(id));
    ASSERT_NE(b, nullptr) << id;
    QTest::mouseClick(b, Qt::LeftButton);
}

void TypeInto(QWidget& dialog, int id, const std::string& text) {
    QWidget* w = dialog.findChild<QWidget*>(QString::number(id));
    ASSERT_NE(w, nullptr) << id;
    QLineEdit* edit = qobject_cast<QLineEdit*>(w);
    if (auto* combo = qobject_cast<QComboBox*>(w)) edit = combo->lineEdit();
    ASSERT_NE(edit, nullptr) << id;
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromStdString(text));
}

// The general dialog: server, user and password typed, then OK.
ModalSteps::Step LogOn(std::string server, std::string user, std::string password) {
    return [=](QWidget& d) {
        EXPECT_EQ(d.objectName().toStdString(), "161");
        TypeInto(d, designer::kIdcServer, server);
        TypeInto(d, designer::kIdcUser, user);
        TypeInto(d, designer::kIdcPassword, password);
        Click(d, IDOK);
    };
}

ModalSteps::Step Press(int id) {
    return [id](QWidget& d) { Click(d, id); };
}

// The program's window with the control in it; the control's dialogs over
// the control's widget.
struct Window {
    QWidget top;
    QWidget* control = new QWidget(&top);
    designer::qt::ControlDialogs dialogs{control};
    Window() {
        auto* layout = new QVBoxLayout(&top);
        layout->addWidget(control);
        top.resize(800, 600);
        top.show();
    }
};

class RealDialogs : public ::testing::Test {
  protected:
    RealDialogs() {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        previous_ = SetMessageSink([this](const QorMessage& m) { messages_.push_back(m.text); });
        ui::SetMessageBoxBackend(boxes_);
        control_->ResetState();
        control_->Advise(&events_);
        designer::Neighbours n;
        n.grid = designer::SheetControl(ComPtr<IDispatch>(grid_.get()), grid_.get());
        n.form = designer::FormControl(ComPtr<IDispatch>(form_.get()), form_.get());
        n.panes = &panes_;
        window_.dialogs.Fill(n);
        EXPECT_EQ(control_->Initialize(std::move(n)), S_OK);
        control_->put_DBKind(DB_ODBC);
        ComPtr<IVantorData> data;
        control_->GetVantorDataPtr(&data);
        data->put_DispMessage(TRUE);
    }
    ~RealDialogs() override {
        LONG done = FALSE;
        control_->Disconnect(&done);
        control_->Unadvise(&events_);
        SetMessageSink(previous_);
        ui::SetMessageBoxBackend(std::make_shared<ui::ScriptedMessageBoxes>());
    }
    designer::CVantorCtrl& ctrl() { return *control_; }

    logontest::DataFolder folder_;
    testsupport::TempFolder databases_;
    std::shared_ptr<CallLog> log_ = std::make_shared<CallLog>();
    ComPtr<designertest::RecordingControl> grid_ =
        MakeComObject<designertest::RecordingControl>("grid", log_);
    ComPtr<designertest::RecordingControl> form_ =
        MakeComObject<designertest::RecordingControl>("form", log_);
    designertest::RecordingPanes panes_{log_};
    designertest::RecordingEvents events_{log_};
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes_ = std::make_shared<ui::ScriptedMessageBoxes>();
    Window window_;
    ComPtr<designer::CVantorCtrl> control_ = MakeComObject<designer::CVantorCtrl>();
    std::vector<std::string> messages_;
    MessageSink previous_;
};

// A data source that needs a password: the first attempt (the automatic
// logon's wrong one) is refused, the data-source and general dialogs come
// up, a wrong password typed into the widgets brings them again, the right
// one connects.
TEST_F(RealDialogs, PostgresLogonTypedIntoTheDialog) {
    db2test::Database db(db2test::Kind::Postgres, databases_);
    ASSERT_TRUE(db.ok());
    const db2test::Logon& logon = db.logon();
    ctrl().put_AutoLoginServer(BSTR(logon.server));
    ctrl().put_AutoLoginUserID(BSTR(logon.user));
    ctrl().put_AutoLoginPassword(BSTR("auto-" + logon.password));
    ModalSteps modal;
    modal.steps = {Press(IDOK), LogOn(logon.server, logon.user, "wrong-" + logon.password),
                   Press(IDOK), LogOn(logon.server, logon.user, logon.password)};
    LONG ok = -1;
    ASSERT_EQ(ctrl().Connect(FALSE, &ok), S_OK);
    EXPECT_EQ(ok, TRUE);
    EXPECT_TRUE(modal.steps.empty());
    EXPECT_EQ(modal.seen, (std::vector<std::string>{"164", "161", "164", "161"}));
    // Both refusals were told in the driver's words, without the password.
    ASSERT_EQ(messages_.size(), 2u);
    for (const std::string& m : messages_) {
        EXPECT_NE(m.find("password"), std::string::npos) << m;
        EXPECT_EQ(m.find(logon.password), std::string::npos) << m;
    }
    EXPECT_TRUE(ctrl().IsConnected());
}

TEST_F(RealDialogs, CancelInTheLogonDialogEndsWithFalse) {
    db2test::Database db(db2test::Kind::Postgres, databases_);
    ASSERT_TRUE(db.ok());
    ctrl().put_AutoLoginServer(BSTR(db.logon().server));
    ctrl().put_AutoLoginUserID(BSTR(db.logon().user));
    ctrl().put_AutoLoginPassword(BSTR("auto-" + db.logon().password));
    ModalSteps modal;
    modal.steps = {Press(IDOK), Press(IDCANCEL)};
    LONG ok = -1;
    ASSERT_EQ(ctrl().Connect(FALSE, &ok), S_OK);
    EXPECT_EQ(ok, FALSE);
    EXPECT_EQ(modal.seen, (std::vector<std::string>{"164", "161"}));
    EXPECT_FALSE(ctrl().IsConnected());
}

// A server that does not answer (the cluster's address with a port nothing
// listens on): the driver's text, and the dialog again at once.
TEST_F(RealDialogs, ServerNotAnsweringTellsTheDriversTextWithoutHanging) {
    db2test::Database db(db2test::Kind::Postgres, databases_);
    ASSERT_TRUE(db.ok());
    std::string server = db.logon().server;
    const std::size_t port = server.find("Port=");
    ASSERT_NE(port, std::string::npos);
    server.replace(port, server.find(';', port) - port, "Port=1");
    ctrl().put_AutoLoginServer(BSTR(server));
    ctrl().put_AutoLoginUserID(BSTR(db.logon().user));
    ctrl().put_AutoLoginPassword(BSTR(db.logon().password));
    ModalSteps modal;
    modal.steps = {Press(IDOK), Press(IDCANCEL)};
    const auto start = std::chrono::steady_clock::now();
    LONG ok = -1;
    ASSERT_EQ(ctrl().Connect(FALSE, &ok), S_OK);
    EXPECT_EQ(ok, FALSE);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    ASSERT_FALSE(messages_.empty());
    EXPECT_NE(messages_[0].find("connect"), std::string::npos) << messages_[0];
}

// A command over every column of a table, made current.
void UseTable(designer::CVantorCtrl& ctrl, const db2test::Database& db, const char* table,
              std::initializer_list<std::pair<const char*, DATA_TYPE>> columns) {
    ComPtr<IVantorData> data;
    ctrl.GetVantorDataPtr(&data);
    ComPtr<IDispatch> fileDispatch;
    data->GetCommandFile(fileDispatch.put());
    auto file = fileDispatch.As<ICommandFile>();
    ComPtr<IDispatch> d;
    file->NewCommand(d.put());
    auto command = d.As<ICommandInfo>();
    command->put_CommandName(BSTR(table));
    ComPtr<IDispatch> t;
    command->CreateTable(t.put());
    auto info = t.As<ITableInfo>();
    info->put_OwnerName(BSTR(db.schema()));
    info->put_TableName(BSTR(table));
    info->put_TableOrgName(BSTR(table));
    LONG ok = 0, index = 0;
    for (const auto& [name, type] : columns) {
        ComPtr<IColumnInfo> column;
        ASSERT_EQ(CoCreateInstance(CLSID_ColumnInfo, &column), S_OK);
        column->put_OwnerName(BSTR(db.schema()));
        column->put_TableName(BSTR(table));
        column->put_ColumnName(BSTR(name));
        column->put_DataType(type);
        column->put_Null(1);
        info->AddColumn(column.get(), &ok);
    }
    command->AddTable(0, info.get(), &index);
    for (const auto& [name, type] : columns) {
        ComPtr<IDispatch> made;
        command->CreateColumn(made.put());
        auto item = made.As<IColumnInfo>();
        item->put_OwnerName(BSTR(db.schema()));
        item->put_TableName(BSTR(table));
        item->put_ColumnName(BSTR(name));
        item->put_DataType(type);
        item->put_Display(1);
        LONG count = 0;
        command->GetColumnNum(0, &count);
        command->AddColumn(count, item.get(), 1, &index);
    }
    file->AddCommand(command.get(), &ok);
    ctrl.SetCommandInfoPtr(command.get());
}

// The open progress window, if any.
QDialog* ProgressWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "177" && w->isVisible()) return qobject_cast<QDialog*>(w);
    }
    return nullptr;
}

// A fetch on the user-interface thread (NoticeFetchCount 0) of 200,000 rows:
// while it runs only the progress dialog takes input; its Cancel, pressed
// by the test, ends the fetch early, and the windows take input again.
TEST_F(RealDialogs, UiThreadFetchCancelledFromTheProgressDialog) {
    constexpr LONG kRows = 200000;
    db2test::Database db(db2test::Kind::Sqlite, databases_);
    ASSERT_TRUE(db.ok());
    db.Shell("CREATE TABLE 大量 (id INTEGER PRIMARY KEY, 品名 TEXT)");
    db.Shell("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
             std::to_string(kRows) + ") INSERT INTO 大量 SELECT i, '商品' || i FROM n");
    ctrl().put_AutoLoginServer(BSTR(db.logon().server));
    LONG ok = FALSE;
    ASSERT_EQ(ctrl().Connect(FALSE, &ok), S_OK);
    ASSERT_TRUE(ok) << (messages_.empty() ? "" : messages_[0]);
    UseTable(ctrl(), db, "大量", {{"id", TYPE_NUM}, {"品名", TYPE_SBCS}});
    ctrl().put_NoticeFetchCount(0);

    // The fetch pumps once a row, and the pump looks at timers every 10 ms:
    // twenty passes put the press well inside the fetch.
    constexpr int kPressAt = 20;
    int passes = 0;
    bool windowDisabled = false, controlDisabled = false, dialogTakesInput = false;
    std::string caption;
    QTimer presser;
    presser.setInterval(0);
    QObject::connect(&presser, &QTimer::timeout, [&] {
        QDialog* progress = ProgressWindow();
        if (!progress || ++passes != kPressAt) return;
        windowDisabled = !window_.top.isEnabled();
        controlDisabled = !window_.control->isEnabled();
        dialogTakesInput = progress->isEnabled();
        caption = progress->windowTitle().toStdString();
        Click(*progress, IDCANCEL);
    });
    presser.start();
    log_->clear();
    ASSERT_EQ(ctrl().ReQuerySQL(FALSE, &ok), S_OK);
    presser.stop();
    ctrl().fetchLoop().DeliverAll();
    EXPECT_EQ(passes, kPressAt);
    EXPECT_TRUE(windowDisabled);
    EXPECT_TRUE(controlDisabled);
    EXPECT_TRUE(dialogTakesInput);
    EXPECT_EQ(caption, "検索中");
    std::string end;
    for (const std::string& e : *log_) {
        if (e.rfind("event.FetchEnd(", 0) == 0) end = e;
    }
    ASSERT_EQ(end.rfind("event.FetchEnd(0,", 0), 0u) << end;
    const long fetched = std::stol(end.substr(17));
    EXPECT_GT(fetched, 0);
    EXPECT_LT(fetched, kRows);
    EXPECT_EQ(ProgressWindow(), nullptr);
    EXPECT_TRUE(window_.top.isEnabled());
    EXPECT_TRUE(window_.control->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(ctrl().fetchLoop().IsCancelRequested());

    // An export of what came in shows its own caption.
    grid_->Script("SetUndecidedData", designer::ArgLong(TRUE));
    ComPtr<IOutputInfo> output;
    ASSERT_EQ(CoCreateInstance(CLSID_OutputInfo, &output), S_OK);
    const std::string csv = (databases_.path() / "out.csv").string();
    output->put_Kind(static_cast<OUTPUT_KIND>(2));  // a file
    output->put_Detail(static_cast<OUTPUT_KIND>(1));
    output->put_FileName(BSTR(csv));
    std::string exportCaption;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (QDialog* progress = ProgressWindow())
            exportCaption = progress->windowTitle().toStdString();
    });
    watcher.start();
    ASSERT_EQ(ctrl().Export(output.get(), TRUE, &ok), S_OK);
    watcher.stop();
    EXPECT_EQ(ok, TRUE) << ctrl().lastErrorText();
    EXPECT_EQ(exportCaption, "エクスポート");
    EXPECT_TRUE(std::filesystem::exists(csv));
    EXPECT_TRUE(window_.top.isEnabled());
}

// A command file with a password: typed wrong (told, asked again), then
// right; Cancel gives 1.
TEST(RealPasswordDialog, WrongThenRightThenCancel) {
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        filestest::Control c;
        ASSERT_TRUE(c.Connect("SALES"));
        const std::string path = c.Path("sales.kqf");
        filestest::WriteCompound(path, {.password = "Secret"});
        QWidget control;
        designer::qt::ControlDialogs dialogs(&control);
        c.ctrl().neighbours().dialogs = &designer::qt::ControlDialogRegistry();
        ModalSteps modal;
        auto type = [](const char* entry) {
            return [entry](QWidget& d) {
                TypeInto(d, designer::kIdcPassword, entry);
                Click(d, IDOK);
            };
        };
        modal.steps = {type("secret")};
        if (cancel) {
            modal.steps.push_back(Press(IDCANCEL));
        } else {
            modal.steps.push_back(type("Secret"));
        }
        SHORT result = -9;
        ASSERT_EQ(c.ctrl().OpenCommandFile2(BSTR(path), FALSE, &result), S_OK);
        EXPECT_EQ(result, cancel ? 1 : 0);
        EXPECT_EQ(modal.seen, (std::vector<std::string>{"320", "320"}));
        EXPECT_EQ(c.Boxes(),
                  std::vector<std::string>{"パスワードが違います。もう一度入力してください。\n"
                                           "パスワードは大文字小文字が区別されます。"});
    }
}

}  // namespace
