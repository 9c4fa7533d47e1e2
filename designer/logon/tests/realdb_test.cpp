// Real logons: the control, the data object, the API object and the DB2
// module to a SQLite file and to the private PostgreSQL cluster.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/messages.h"
#include "datasource.h"
#include "designer/logon/dialogs.h"
#include "designertest/recording.h"
#include "logontest.h"
#include "settings/registry.h"

namespace {

using designer::CComboLogonDialog;
using designer::LogonDialog;
using designertest::CallLog;

// Each test gets a fresh control wired to recording panes and scripted logon dialogs, which all
// write into one shared call log; the texts of messages the control shows are collected in
// messages_.
class RealLogon : public ::testing::Test {
  protected:
    RealLogon() {
        // The "DriverFolder" value is set to the directory that holds VANTOR_QORAPID before the
        // control does any work.
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        // The lambda captures this, so the destructor must put the previous sink back; otherwise
        // later messages would go into a destroyed vector.
        previous_ = SetMessageSink([this](const QorMessage& m) { messages_.push_back(m.text); });
        control_->ResetState();
        designer::Neighbours n;
        n.panes = &panes_;
        n.logonDialogs = &dialogs_;
        // Initialize gets pointers to panes_ and dialogs_; both are declared before control_, so
        // they are destroyed after it.
        EXPECT_EQ(control_->Initialize(std::move(n)), S_OK);
        control_->put_DBKind(DB_ODBC);
        ComPtr<IVantorData> data;
        control_->GetVantorDataPtr(&data);
        // Logon failures then reach messages_; the retry test expects exactly one message.
        data->put_DispMessage(TRUE);
        // Cleared so that calls made during setup do not show up in the tests' exact log
        // comparisons.
        log_->clear();
    }
    ~RealLogon() override { SetMessageSink(previous_); }

    designer::CVantorCtrl& ctrl() { return *control_; }
    // The text between the parentheses of the first FillTreesUnderRoot entry: the prefix is 25
    // characters and the closing ")" is dropped, so "panes.FillTreesUnderRoot(srv)" gives "srv".
    std::string Root() const {
        for (const std::string& e : *log_) {
            if (e.rfind("panes.FillTreesUnderRoot(", 0) == 0) {
                return e.substr(25, e.size() - 26);
            }
        }
        // Answered when the panes were never filled, so a failed comparison prints a readable
        // value.
        return "<none>";
    }
    // Whether any file in the user's data folder holds the text.
    bool AnyFileHolds(const std::string& text) const {
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder_.data())) {
            if (e.is_regular_file() &&
                logontest::ReadBytes(e.path()).find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Folder where the control keeps its remembered logon files; AnyFileHolds searches it.
    logontest::DataFolder folder_;
    testsupport::TempFolder databases_;
    std::shared_ptr<CallLog> log_ = std::make_shared<CallLog>();
    designertest::RecordingPanes panes_{log_};
    designertest::ScriptedLogonDialogs dialogs_{log_};
    ComPtr<designer::CVantorCtrl> control_ = MakeComObject<designer::CVantorCtrl>();
    std::vector<std::string> messages_;
    MessageSink previous_;
};

// A remembered-logon file is written by hand, and Connect(TRUE) must take the server and the table
// from it and call the panes exactly twice.
TEST_F(RealLogon, SqliteFromTheRememberedFileWithTheServerAsRoot) {
    db2test::Database db(db2test::Kind::Sqlite, databases_);
    ASSERT_TRUE(db.ok());
    // The table and column names are not ASCII, so the table name must survive the encode and
    // decode round trip unchanged.
    db.Shell("CREATE TABLE 売上 (ID INTEGER PRIMARY KEY, 品名 TEXT)");
    const std::string server = db.logon().server;
    designer::RememberedLogon remembered;
    remembered.server = server;
    remembered.userId = "";
    remembered.connectOption = "";
    remembered.tables = {{"", "売上"}};
    logontest::WriteBytes(folder_.kind("QorOdbc") / "QorODBC.mem",
                          designer::EncodeRememberedLogon(remembered, false));
    LONG ok = -1;
    ASSERT_EQ(ctrl().Connect(TRUE, &ok), S_OK);
    // On failure the first message is printed with the assertion.
    EXPECT_EQ(ok, TRUE) << (messages_.empty() ? "" : messages_[0]);
    EXPECT_EQ(Root(), server);
    EXPECT_EQ(ctrl().rememberedTables(), (std::vector<designer::TableName>{{"", "売上"}}));
    EXPECT_EQ(*log_, (CallLog{"panes.UpdateSettingItemLimit()",
                              "panes.FillTreesUnderRoot(" + server + ")"}));
    ctrl().Disconnect(&ok);
    EXPECT_EQ(ok, TRUE);
}

TEST_F(RealLogon, PostgresWrongPasswordThenTheRightOneInTheRetry) {
    db2test::Database db(db2test::Kind::Postgres, databases_);
    ASSERT_TRUE(db.ok());
    const db2test::Logon& logon = db.logon();
    // The wrong password ends with the right one, so the message check below also covers a message
    // that echoes the typed text.
    const std::string wrong = "not-the-password-" + logon.password;
    ctrl().put_AutoLoginServer(BSTR(logon.server));
    ctrl().put_AutoLoginUserID(BSTR(logon.user));
    ctrl().put_AutoLoginPassword(BSTR(wrong));
    // With MemorySet on, Disconnect writes the remembered-logon file that is checked at the end.
    ctrl().put_MemorySet(TRUE);
    ctrl().put_ShowMemorySet(TRUE);
    // The retry: the data source (the module lists none), then server, user
    // and password; the server text also names the password, which nothing
    // may keep.
    const std::string typed = logon.server + ";PWD={" + logon.password + "}";
    // First dialog: the data-source choice is accepted as it is.
    dialogs_.steps.push_back([](LogonDialog& d) { d.OnOK(); });
    dialogs_.steps.push_back([&](LogonDialog& d) {
        auto& dlg = dynamic_cast<CComboLogonDialog&>(d);
        EXPECT_EQ(dlg.serverBox.text, "");
        dlg.TypeServer(typed);
        dlg.TypeUser(logon.user);
        dlg.TypePassword(logon.password);
        dlg.OnOK();
    });
    LONG ok = -1;
    // The auto-login fails on the wrong password, so both scripted dialogs must run before ok
    // becomes TRUE.
    ASSERT_EQ(ctrl().Connect(FALSE, &ok), S_OK);
    EXPECT_EQ(ok, TRUE);
    EXPECT_TRUE(dialogs_.steps.empty());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].find(wrong), std::string::npos) << messages_[0];
    EXPECT_EQ(Root(), logon.server);
    EXPECT_EQ(Root().find(logon.password), std::string::npos);

    // Set before Disconnect so that the written file has a table to remember.
    ctrl().rememberedTables() = {{db.schema(), "売上"}};
    ctrl().Disconnect(&ok);
    const auto file = folder_.kind("QorOdbc") / "QorODBC.mem";
    ASSERT_TRUE(std::filesystem::exists(file));
    // The password was typed into both the password box and the server text, yet no file in the
    // data folder may hold it.
    EXPECT_FALSE(AnyFileHolds(logon.password));
    designer::RememberedLogon read;
    designer::DecodeRememberedLogon(logontest::ReadBytes(file), false, &read);
    EXPECT_EQ(read.server, logon.server);
    EXPECT_EQ(read.userId, logon.user);
}

}  // namespace
