// The logon dialogs' views over their models, offscreen: where the focus
// goes, what a server entry, a radio button, the data-source list and the
// SQL Server list do, and the refusals that keep a dialog open. Pictures of
// the views for review go to the build folder (designer_logon_*.png).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "dbcommon/enums.h"
#include "designer/qt/logonviews.h"
#include "ui/msgbox.h"

namespace {

using namespace designer;
using designer::qt::LogonView;

// Installs a scripted message-box backend for its lifetime and reads back what was shown; the
// destructor installs a fresh one, so later cases start with no recorded boxes.
class Boxes {
  public:
    Boxes() { ui::SetMessageBoxBackend(boxes_); }
    ~Boxes() { ui::SetMessageBoxBackend(std::make_shared<ui::ScriptedMessageBoxes>()); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& r : boxes_->Shown()) texts.push_back(r.text);
        return texts;
    }

  private:
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes_ = std::make_shared<ui::ScriptedMessageBoxes>();
};

// Looks a control up by its id written as decimal text; a missing control is reported as a failure
// naming the id, and null is still returned.
template <typename W>
W* Find(LogonView& view, int id) {
    W* w = view.findChild<W*>(QString::number(id));
    EXPECT_NE(w, nullptr) << "control " << id;
    return w;
}

std::string FocusName(LogonView& view) {
    QWidget* w = view.focusWidget();
    // An editable combo box has the focus on its line edit.
    if (w && qobject_cast<QComboBox*>(w->parentWidget())) w = w->parentWidget();
    return w ? w->objectName().toStdString() : "";
}

// The view of a model opened as the logon loop opens it.
std::unique_ptr<LogonView> Open(LogonDialog& model) {
    // OnInitDialog runs before the view is built, so the view starts from the model's initialised
    // state.
    model.OnInitDialog();
    auto view = std::make_unique<LogonView>(model, nullptr);
    view->show();
    return view;
}

// Clears the edit and then types key by key, so the view reacts as it would to a user.
void Type(LogonView& view, int id, const char* text) {
    QLineEdit* edit = Find<QLineEdit>(view, id);
    edit->clear();
    QTest::keyClicks(edit, QString::fromUtf8(text));
}

void Save(QWidget& w, const std::string& name) {
    EXPECT_TRUE(w.grab().save(QString::fromStdString("designer_logon_" + name + ".png")));
}

// Focus goes to 1000 when there is no server and to 1002 when there is a user; otherwise it goes
// to 1001. A remembered logon without a server still goes to 1001, while the same empty server
// without remembering goes to 1000 even with a user.
TEST(LogonViews, FocusFollowsTheModel) {
    struct Case {
        const char* name;
        std::string server, user;
        bool useRemembered;
        const char* focus;
    } cases[] = {
        {"remembered with a user", "db", "scott", true, "1002"},
        {"remembered without a user", "", "", true, "1001"},
        {"no server: the first control", "", "scott", false, "1000"},
        {"server and user", "db", "scott", false, "1002"},
        {"server without a user", "db", "", false, "1001"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CConnectDlg model;
        model.server = k.server;
        model.user = k.user;
        model.useRemembered = k.useRemembered;
        model.serverList = {"db", "other"};
        auto view = Open(model);
        EXPECT_EQ(FocusName(*view), k.focus);
        EXPECT_EQ(Find<QLineEdit>(*view, kIdcUser)->text().toStdString(), k.user);
    }
}

// The user list runs parallel to the server list, so picking server index 1 ("SALES") is expected
// to fill the user with userList[1], "sales".
TEST(LogonViews, ServerEntryFillsItsUser) {
    CConnectDlg general;
    CConnectNECDlg nec;
    CConnectFujitsuDlg fujitsu;
    for (CComboLogonDialog* model :
         {static_cast<CComboLogonDialog*>(&general), static_cast<CComboLogonDialog*>(&nec),
          static_cast<CComboLogonDialog*>(&fujitsu)}) {
        SCOPED_TRACE(model->templateId());
        model->serverList = {"ORCL", "SALES", "HR"};
        model->userList = {"scott", "sales", ""};
        auto view = Open(*model);
        auto* server = Find<QComboBox>(*view, kIdcServer);
        ASSERT_EQ(server->count(), 3);
        // The user picks the second entry from the list.
        server->setCurrentIndex(1);
        // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice,
        // so the test emits it.
        Q_EMIT server->activated(1);
        const bool fills = model != &fujitsu;  // the Fujitsu dialog has no user list
        EXPECT_EQ(Find<QLineEdit>(*view, kIdcUser)->text().toStdString(), fills ? "sales" : "");
        EXPECT_EQ(model->serverBox.selected, 1);
        EXPECT_EQ(model->serverBox.text, "SALES");
    }
}

// Typing "orc" is expected to leave the text as typed, not completed to "ORCL", and to leave no
// entry selected (-1).
TEST(LogonViews, TypedServerStaysAsTyped) {
    CConnectDlg model;
    model.serverList = {"ORCL", "ORCL2"};
    model.server = "x";
    auto view = Open(model);
    auto* server = Find<QComboBox>(*view, kIdcServer);
    server->lineEdit()->clear();
    QTest::keyClicks(server->lineEdit(), "orc");
    EXPECT_EQ(server->currentText().toStdString(), "orc");
    EXPECT_EQ(model.serverBox.text, "orc");
    EXPECT_EQ(model.serverBox.selected, -1);
}

// Each row gives a radio button, which of the four edits it enables, and the directory label it
// sets; the connection-id edit stays enabled throughout.
TEST(LogonViews, NecRadiosEnableTheEditsAndRelabelTheDirectory) {
    struct Case {
        int button;
        bool account, dir, workFile, schema;
        const char* label;
    } cases[] = {
        {1004, true, true, false, false, "RDBディレクトリ(&D)"},
        {1005, true, true, true, true, "RDBディレクトリ(&D)"},
        {1006, false, false, false, false, "RDBディレクトリ(&D)"},
        {1007, false, false, false, false, "RDBディレクトリ(&D)"},
        {1008, false, true, false, false, "データベース名(&D)"},
        {1009, true, true, true, true, "データベース名(&D)"},
    };
    CConnectNECDlg model;
    // An rdbKind of -1 leaves every button off and every edit enabled.
    model.rdbKind = -1;
    auto view = Open(model);
    // None: no button on, every edit on.
    for (int id = 1004; id <= 1009; ++id) EXPECT_FALSE(Find<QRadioButton>(*view, id)->isChecked());
    for (int id : {kIdcAccount, kIdcRdbDir, kIdcRdbWorkFile, kIdcSchema, kIdcConnectionId}) {
        EXPECT_TRUE(Find<QLineEdit>(*view, id)->isEnabled());
    }
    // Clicking each button in turn must uncheck the others, so the six buttons act as one group.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.button);
        QTest::mouseClick(Find<QRadioButton>(*view, k.button), Qt::LeftButton);
        for (int id = 1004; id <= 1009; ++id) {
            EXPECT_EQ(Find<QRadioButton>(*view, id)->isChecked(), id == k.button);
        }
        EXPECT_EQ(Find<QLineEdit>(*view, kIdcAccount)->isEnabled(), k.account);
        EXPECT_EQ(Find<QLineEdit>(*view, kIdcRdbDir)->isEnabled(), k.dir);
        EXPECT_EQ(Find<QLineEdit>(*view, kIdcRdbWorkFile)->isEnabled(), k.workFile);
        EXPECT_EQ(Find<QLineEdit>(*view, kIdcSchema)->isEnabled(), k.schema);
        EXPECT_TRUE(Find<QLineEdit>(*view, kIdcConnectionId)->isEnabled());
        EXPECT_EQ(Find<QLabel>(*view, kIdcRdbDirLabel)->text().toStdString(), k.label);
    }
    // What the buttons stand for comes back through OK.
    Type(*view, kIdcUser, "u");
    QTest::keyClicks(Find<QComboBox>(*view, kIdcServer)->lineEdit(), "ST");
    // The last button clicked is 1009, so RDB_OTHER is what 1009 stands for; "ST" was typed into
    // an empty server box.
    QTest::mouseClick(Find<QPushButton>(*view, IDOK), Qt::LeftButton);
    EXPECT_TRUE(model.IsEnded());
    EXPECT_EQ(model.rdbKind, RDB_OTHER);
    EXPECT_EQ(model.server, "ST");
}

TEST(LogonViews, NecPicturesOfEachGroup) {
    for (SHORT kind : {SHORT(RDB_RIQS2), SHORT(RDB_AVX), SHORT(RDB_OTHER)}) {
        CConnectNECDlg model;
        model.rdbKind = kind;
        model.serverList = {"STATION1"};
        model.server = "STATION1";
        model.user = "user";
        auto view = Open(model);
        // One picture per kind, named after its numeric value.
        Save(*view, "163_rdb" + std::to_string(kind));
    }
}

// Forty rows with alternating drivers. The name column gets a third of the viewport and the driver
// column twice that, both by integer division: a width of 301 gives 100 and 200.
TEST(LogonViews, DataSourceListThirdsScrollAndDoubleClick) {
    CConnectODBCDlg model;
    for (int i = 0; i < 40; ++i) {
        model.names.push_back("source" + std::to_string(i));
        model.drivers.push_back(i % 2 ? "PostgreSQL Unicode" : "SQLite3");
    }
    model.chosenName = "source20";
    auto view = Open(model);
    auto* list = Find<QTreeWidget>(*view, kIdcDataSources);
    const int width = list->viewport()->width();
    EXPECT_EQ(list->header()->sectionSize(0), width / 3);
    EXPECT_EQ(list->header()->sectionSize(1), width / 3 * 2);
    EXPECT_EQ(list->headerItem()->text(0).toStdString(), "名前");
    EXPECT_EQ(list->headerItem()->text(1).toStdString(), "ドライバ");
    // The chosen row is selected and at the top of the list.
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 20);
    // A scroll value of 20 means the list scrolls by items and row 20 is the top row.
    EXPECT_EQ(list->verticalScrollBar()->value(), 20);
    Save(*view, "164");
    // A double click on a row chooses it and closes the dialog.
    QTreeWidgetItem* row = list->topLevelItem(22);
    list->setCurrentItem(row);
    // A double click ends the model with IDOK, takes row 22 as chosen, and gives the view the same
    // result.
    Q_EMIT list->itemDoubleClicked(row, 0);
    EXPECT_TRUE(model.IsEnded());
    EXPECT_EQ(model.result(), IDOK);
    EXPECT_EQ(model.chosenName, "source22");
    EXPECT_EQ(model.lastIndex, 22);
    EXPECT_EQ(view->result(), IDOK);
}

// The server list starts empty and is fetched on the first popup only. The order "alpha", "SVR1",
// "ZETA" ignores case, since case-sensitive order would put "SVR1" first. The kept text "sv" then
// selects "SVR1", the entry it begins.
TEST(LogonViews, SqlServerListFetchedOnce) {
    CConnectSQLServerDlg model;
    model.server = "sv";
    int fetched = 0;
    model.fetchServers = [&](std::vector<std::string>& list) {
        ++fetched;
        list = {"ZETA", "SVR1", "alpha"};
    };
    auto view = Open(model);
    auto* server = Find<QComboBox>(*view, kIdcServer);
    EXPECT_EQ(server->count(), 0);
    EXPECT_EQ(server->currentText().toStdString(), "sv");
    server->showPopup();
    server->hidePopup();
    server->showPopup();
    server->hidePopup();
    EXPECT_EQ(fetched, 1);
    ASSERT_EQ(server->count(), 3);
    EXPECT_EQ(server->itemText(0).toStdString(), "alpha");
    // The kept text picks the entry it begins.
    EXPECT_EQ(server->currentText().toStdString(), "SVR1");
    Save(*view, "324");
}

// The list is not editable and sorted, and the kept "abc" is expected to select "ABC".
TEST(LogonViews, PolicyPicksWithoutRegardToCase) {
    CConnectPolicyDlg model;
    model.serverList = {"xyz", "ABC", "mno"};
    model.server = "abc";
    auto view = Open(model);
    auto* server = Find<QComboBox>(*view, kIdcServer);
    EXPECT_FALSE(server->isEditable());
    EXPECT_EQ(server->itemText(0).toStdString(), "ABC");  // sorted
    EXPECT_EQ(server->currentText().toStdString(), "ABC");
    Save(*view, "321");
}

// Each case makes a fresh model and fills the server, the database (only when given) and the user.
// OK must then show exactly one message, keep the dialog open and visible, and put the focus on
// the control at fault.
TEST(LogonViews, RefusalsKeepTheDialogOpen) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<LogonDialog>()> make;
        const char* server;
        const char* database;  // SQL Server only
        const char* user;
        const char* message;
        const char* focus;
    } cases[] = {
        {"general: no database", [] { return std::make_unique<CConnectDlg>(); }, "", nullptr,
         "scott", "データベース名を入力してください。", "1000"},
        {"general: no user", [] { return std::make_unique<CConnectDlg>(); }, "db", nullptr, "",
         "ユーザ名を入力してください。", "1001"},
        {"general for Oracle: SYSTEM",
         [] {
             // With the Oracle kind, the user "system" is refused even with a server and a user
             // given.
             auto d = std::make_unique<CConnectDlg>();
             d->dbKind = DB_ORACLE;
             return d;
         },
         "loc", nullptr, "system", "SYSとSYSTEMのオーナー名は使えません。", "1001"},
        {"NEC: no station", [] { return std::make_unique<CConnectNECDlg>(); }, "", nullptr, "u",
         "実行ステーション名を入力してください。", "1000"},
        {"SQL Server: no server", [] { return std::make_unique<CConnectSQLServerDlg>(); }, "", "d",
         "sa", "サーハー名を入力してください。", "1000"},
        {"SQL Server: no database", [] { return std::make_unique<CConnectSQLServerDlg>(); }, "srv",
         "", "sa", "データベース名を入力してください。", "1004"},
        {"SQL Server: no user", [] { return std::make_unique<CConnectSQLServerDlg>(); }, "srv", "d",
         "", "ユーザ名を入力してください。", "1001"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // A Boxes per case, so that each case sees only its own message.
        Boxes boxes;
        std::unique_ptr<LogonDialog> model = k.make();
        auto view = Open(*model);
        auto* server = Find<QComboBox>(*view, kIdcServer);
        // The line edit is cleared first, so an empty server really stays empty.
        server->lineEdit()->clear();
        QTest::keyClicks(server->lineEdit(), QString::fromUtf8(k.server));
        if (k.database) Type(*view, kIdcDatabase, k.database);
        Type(*view, kIdcUser, k.user);
        // The focus elsewhere first, so that the refusal is what moves it.
        Find<QLineEdit>(*view, kIdcPassword)->setFocus();
        QTest::mouseClick(Find<QPushButton>(*view, IDOK), Qt::LeftButton);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{k.message});
        EXPECT_FALSE(model->IsEnded());
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(FocusName(*view), k.focus);
    }
}

// Pictures only: the general dialog with a remembered server and user, then the Fujitsu dialog
// with two servers.
TEST(LogonViews, GeneralAndFujitsuPictures) {
    CConnectDlg general;
    general.serverList = {"ORCL", "SALES"};
    general.userList = {"scott", "sales"};
    general.server = "ORCL";
    general.user = "scott";
    auto view = Open(general);
    Save(*view, "161");
    CConnectFujitsuDlg fujitsu;
    fujitsu.serverList = {"SERVER1", "SERVER2"};
    auto second = Open(fujitsu);
    Save(*second, "162");
}

// The runner shows a dialog modally: what is typed into its widgets and OK
// give the model's answer; Esc cancels.
TEST(LogonViews, RunnerShowsTheDialogModally) {
    // One runner serves both passes; each pass has its own model.
    designer::qt::QtLogonDialogRunner runner;
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        CConnectDlg model;
        model.serverList = {"db"};
        model.server = "db";
        // ok is captured by value, and the single shot runs once DoModal's loop shows the view.
        QTimer::singleShot(0, [ok] {
            auto* view = dynamic_cast<LogonView*>(QApplication::activeModalWidget());
            ASSERT_NE(view, nullptr);
            QTest::keyClicks(view->findChild<QLineEdit*>("1001"), "scott");
            QTest::keyClicks(view->findChild<QLineEdit*>("1002"), "tiger");
            if (ok) {
                QTest::mouseClick(view->findChild<QPushButton*>("1"), Qt::LeftButton);
            } else {
                QTest::keyClick(view, Qt::Key_Escape);
            }
        });
        // OK returns IDOK and copies the typed user and password into the model; Escape returns
        // IDCANCEL.
        const INT_PTR result = model.DoModal(&runner);
        EXPECT_EQ(result, ok ? IDOK : IDCANCEL);
        if (ok) {
            EXPECT_EQ(model.user, "scott");
            EXPECT_EQ(model.password, "tiger");
            EXPECT_EQ(model.server, "db");
        }
    }
}

}  // namespace
