#pragma once
// The designer control as the benchmarks of large results run it in their
// child process: over the build's test drivers, logged on by a plain
// connection text, the benchmarks' one query set as its command.
#include <filesystem>
#include <memory>
#include <string>

#include "bigtable.h"
#include "com/classtable.h"
#include "core/messages.h"
#include "datasource.h"
#include "designertest/recording.h"
#include "logontest.h"
#include "settings/registry.h"

namespace bigtable {

class ConnectedControl {
  public:
    // `n` may bring neighbours of the caller's own (the spreadsheet control).
    explicit ConnectedControl(const std::string& server, const std::string& user = {},
                              const std::string& password = {}, designer::Neighbours n = {}) {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        db2test::UseTestDrivers(files_.path());
        SetMessageSink([](const QorMessage&) {});
        control_->ResetState();
        n.panes = &panes_;
        n.logonDialogs = &dialogs_;
        control_->Initialize(std::move(n));
        control_->put_DBKind(DB_ODBC);
        control_->put_NoticeFetchCount(1000);
        control_->put_AutoLoginServer(BSTR(server));
        if (!user.empty()) control_->put_AutoLoginUserID(BSTR(user));
        if (!password.empty()) control_->put_AutoLoginPassword(BSTR(password));
        LONG ok = FALSE;
        control_->Connect(FALSE, &ok);
        if (!ok) Fail("no logon");
        ComPtr<ICommandInfo> command;
        CoCreateInstance(CLSID_CommandInfo, &command);
        command->put_CommandName(BSTR("big"));
        command->put_CommandKind(ZAN_COM_USER);
        command->put_UserSQL(BSTR(kQuery));
        control_->SetCommandInfoPtr(command.get());
    }

    designer::CVantorCtrl* get() const { return control_.get(); }

    // A new output object with the column names on, for the caller to fill.
    static ComPtr<IOutputInfo> NewOutput() {
        ComPtr<IOutputInfo> output;
        CoCreateInstance(CLSID_OutputInfo, &output);
        output->put_ColumnName(TRUE);
        return output;
    }

    // Runs the command into `output`, then logs off; a refused run ends the
    // child with the control's message.
    void Run(IOutputInfo* output) {
        control_->put_TempOutputInfo(output);
        LONG ran = FALSE;
        control_->ReQuerySQL(FALSE, &ran);
        if (!ran) Fail(control_->lastErrorText().c_str());
        LONG ok = FALSE;
        control_->Disconnect(&ok);
    }

  private:
    logontest::DataFolder folder_;
    testsupport::TempFolder files_;
    std::shared_ptr<designertest::CallLog> log_ = std::make_shared<designertest::CallLog>();
    designertest::RecordingPanes panes_{log_};
    designertest::ScriptedLogonDialogs dialogs_{log_};
    decltype(MakeComObject<designer::CVantorCtrl>()) control_ =
        MakeComObject<designer::CVantorCtrl>();
};

}  // namespace bigtable
