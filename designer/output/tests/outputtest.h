#pragma once
// A control logged on to a SQLite file through the data object, the API
// object and the DB2 module, with recording neighbours, a current command of
// user SQL and output settings of the test's choosing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "com/classtable.h"
#include "core/messages.h"
#include "datasource.h"
#include "designertest/recording.h"
#include "logontest.h"
#include "settings/registry.h"
#include "testmodule.h"
#include "testsupport/tempfolder.h"
#include "ui/clipboard.h"

namespace outputtest {

using designertest::CallLog;

// Over the DB2 module on a SQLite file, or over the scripted test module.
class OutputFixture : public ::testing::Test {
  protected:
    explicit OutputFixture(bool scripted) {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     scripted ? std::string(ZAN_TEST_MODULES)
                              : std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        previous_ = SetMessageSink([this](const QorMessage& m) { messages_.push_back(m.text); });
        ui::SetClipboardBackend(clipboard_);
        control_->ResetState();
        designer::Neighbours n;
        n.panes = &panes_;
        n.logonDialogs = &dialogs_;
        n.launcher = &launcher_;
        n.pump = &pump_;
        n.busy = &busy_;
        n.excel = designer::ExcelSheetControl(excel_);
        n.grid = designer::SheetControl(grid_);
        // No edit is pending in the grid.
        grid_->Script("SetUndecidedData", designer::ArgLong(TRUE));
        EXPECT_EQ(control_->Initialize(std::move(n)), S_OK);
        control_->put_DBKind(DB_ODBC);
        control_->Advise(&events_);
        if (!scripted) {
            db_.Shell(
                "CREATE TABLE 売上 (ID INTEGER, 品名 VARCHAR(20), 金額 NUMERIC(10,2));"
                "INSERT INTO 売上 VALUES (1, '山田 \"太郎\"', 123.4);"
                "INSERT INTO 売上 VALUES (2, 'a,b', -5);"
                "INSERT INTO 売上 VALUES (3, 'line1' || char(13,10) || 'line2', NULL);");
        }
        server_ = scripted ? "db" : db_.logon().server;
    }
    // Logs on and makes the current command and the output settings.
    void Begin() {
        control_->put_AutoLoginServer(BSTR(server_));
        LONG ok = FALSE;
        control_->Connect(FALSE, &ok);
        EXPECT_EQ(ok, TRUE) << (messages_.empty() ? "" : messages_[0]);
        EXPECT_EQ(CoCreateInstance(CLSID_CommandInfo, &command_), S_OK);
        command_->put_CommandName(BSTR("売上一覧"));
        UseSql("SELECT ID, 品名, 金額 FROM 売上 ORDER BY ID");
        control_->SetCommandInfoPtr(command_.get());
        EXPECT_EQ(CoCreateInstance(CLSID_OutputInfo, &output_), S_OK);
        log_->clear();
    }
    ~OutputFixture() override {
        control_->Unadvise(&events_);
        SetMessageSink(previous_);
        ui::SetClipboardBackend(nullptr);
    }

    designer::CVantorCtrl& ctrl() { return *control_; }
    void UseSql(const std::string& sql) {
        command_->put_CommandKind(ZAN_COM_USER);
        command_->put_UserSQL(BSTR(sql));
    }
    // Output settings of a destination; the control takes a copy.
    void Output(short kind, short detail, const std::string& file = "", bool header = true,
                bool append = false) {
        output_->put_Kind(static_cast<OUTPUT_KIND>(kind));
        output_->put_Detail(static_cast<OUTPUT_KIND>(detail));
        output_->put_FileName(BSTR(file));
        output_->put_ColumnName(header);
        output_->put_Append(append);
        Apply();
    }
    void Apply() { ASSERT_EQ(ctrl().put_TempOutputInfo(output_.get()), S_OK); }
    LONG Run() {
        LONG ok = -1;
        EXPECT_EQ(ctrl().ReQuerySQL(FALSE, &ok), S_OK);
        return ok;
    }
    // The events the host saw.
    CallLog Events() const {
        CallLog out;
        for (const std::string& e : *log_) {
            if (e.rfind("event.", 0) == 0) out.push_back(e);
        }
        return out;
    }
    std::string Clipboard() { return clipboard_->Read("text/plain").value_or("<none>"); }
    std::string Path(const std::string& name) const { return (files_ / name).string(); }

    logontest::DataFolder folder_;
    testsupport::TempFolder databases_;
    testsupport::TempFolder files_;
    db2test::Database db_{db2test::Kind::Sqlite, databases_};
    std::shared_ptr<CallLog> log_ = std::make_shared<CallLog>();
    designertest::RecordingPanes panes_{log_};
    designertest::ScriptedLogonDialogs dialogs_{log_};
    designertest::RecordingEvents events_{log_};
    designertest::RecordingLauncher launcher_;
    designertest::CountingPump pump_;
    ui::RecordingBusy busy_;
    ComPtr<designertest::RecordingControl> excel_ =
        MakeComObject<designertest::RecordingControl>("excel", log_);
    // The grid's calls go to a log of their own.
    ComPtr<designertest::RecordingControl> grid_ =
        MakeComObject<designertest::RecordingControl>("grid", std::make_shared<CallLog>());
    std::shared_ptr<ui::FakeClipboard> clipboard_ = std::make_shared<ui::FakeClipboard>();
    ComPtr<designer::CVantorCtrl> control_ = MakeComObject<designer::CVantorCtrl>();
    ComPtr<ICommandInfo> command_;
    ComPtr<IOutputInfo> output_;
    std::vector<std::string> messages_;
    MessageSink previous_;
    std::string server_;
};

class RealOutput : public OutputFixture {
  protected:
    RealOutput() : OutputFixture(false) { Begin(); }
};

// The test driver module delivers rows the test scripts and fails where it
// is told to. Two text columns; rows "1","a" ... as many as asked.
class ScriptedOutput : public OutputFixture {
  protected:
    ScriptedOutput() : OutputFixture(true) {
        script_.reset(DB_DB2);
        script_.addColumn("ID", 12, 12, 0);
        script_.addColumn("NAME", 41, 12, 0);
        const char* row[] = {"1", "abcdefghijklmnopqrstuvwxyz"};
        script_.addRow(row, 2);
        Begin();
    }
    void Rows(std::uint64_t count) { script_.repeatRows(count); }
    zantest::TestModule module_{zantest::ModulePath("qorapid.so")};
    zantest::Script script_{module_};
};

}  // namespace outputtest
