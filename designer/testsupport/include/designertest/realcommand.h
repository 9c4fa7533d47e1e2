#pragma once
// A control over the real data object, API object and DB2 module, connected
// to a SQLite file or to the private PostgreSQL cluster, with a command of
// the command model over one table made current: what the tests that write
// to a database through the control share. For test targets that link
// db2_testdatasource.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/columninfo.h"
#include "core/commandfile.h"
#include "core/logoninfo.h"
#include "core/messages.h"
#include "core/tableinfo.h"
#include "datasource.h"
#include "designertest/recording.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"
#include "testsupport/testing.h"
#include "ui/msgbox.h"

namespace designertest {

// A column as the database tree describes it: data type, SQL type and
// length.
struct RealColumn {
    const char* name;
    DATA_TYPE type;
    SHORT sqlType;
    LONG length;
};

class RealCommand : public ::testing::TestWithParam<db2test::Kind> {
  protected:
    RealCommand() {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        previous_ = SetMessageSink([this](const QorMessage& m) { messages_.push_back(m.text); });
        ui::SetMessageBoxBackend(boxes_);
        control_->ResetState();
        designer::Neighbours n;
        n.panes = &panes_;
        EXPECT_EQ(control_->Initialize(std::move(n)), S_OK);
        control_->put_DBKind(DB_ODBC);
        control_->GetVantorDataPtr(&data_);
    }
    ~RealCommand() override {
        LONG done = 0;
        if (data_) data_->Disconnect(&done);
        ui::SetMessageBoxBackend(nullptr);
        SetMessageSink(previous_);
    }

    designer::CVantorCtrl& ctrl() { return *control_; }

    // Works on a control that its window has initialised (the program's
    // widget) in place of the fixture's own.
    void UseControl(designer::CVantorCtrl& control) {
        control_ = ComPtr<designer::CVantorCtrl>(&control);
        data_.reset();
        control_->put_DBKind(DB_ODBC);
        control_->GetVantorDataPtr(&data_);
    }

    void Connect() {
        auto logon = coretest::Create<ILogonInfo>(CLSID_LogonInfo);
        logon->put_Server(BSTR(db_.logon().server));
        logon->put_UserID(BSTR(db_.logon().user));
        logon->put_Password(BSTR(db_.logon().password));
        LONG result = 0, ok = 0;
        data_->Connect(logon.get(), &result, &ok);
        ASSERT_EQ(ok, 1) << (messages_.empty() ? "" : messages_[0]);
    }

    // A command showing every column of the table, made current.
    void UseTable(const char* table, std::initializer_list<RealColumn> columns) {
        ComPtr<IDispatch> fileDispatch;
        data_->GetCommandFile(fileDispatch.put());
        auto file = fileDispatch.As<ICommandFile>();
        ComPtr<IDispatch> d;
        file->NewCommand(d.put());
        command_ = d.As<ICommandInfo>();
        command_->put_CommandName(BSTR(std::string("edit ") + table));
        BSTR quote;
        data_->get_QuoteChar(&quote);
        command_->put_QuoteChar(quote);
        ComPtr<IDispatch> t;
        command_->CreateTable(t.put());
        auto info = t.As<ITableInfo>();
        info->put_OwnerName(BSTR(db_.schema()));
        info->put_TableName(BSTR(table));
        info->put_TableOrgName(BSTR(table));
        LONG ok = 0, index = 0;
        const auto describe = [&](IColumnInfo* column, const RealColumn& c) {
            column->put_OwnerName(BSTR(db_.schema()));
            column->put_TableName(BSTR(table));
            column->put_ColumnName(BSTR(c.name));
            column->put_DataType(c.type);
            column->put_Type(c.sqlType);
            column->put_Length(c.length);
            column->put_Null(1);
        };
        for (const RealColumn& c : columns) {
            auto column = coretest::Create<IColumnInfo>(CLSID_ColumnInfo);
            describe(column.get(), c);
            info->AddColumn(column.get(), &ok);
        }
        command_->AddTable(0, info.get(), &index);
        for (const RealColumn& c : columns) {
            ComPtr<IDispatch> made;
            command_->CreateColumn(made.put());
            auto item = made.As<IColumnInfo>();
            describe(item.get(), c);
            item->put_Display(1);
            LONG count = 0;
            command_->GetColumnNum(0, &count);
            command_->AddColumn(count, item.get(), 1, &index);
        }
        file->AddCommand(command_.get(), &ok);
        ctrl().SetCommandInfoPtr(command_.get());
    }

    testsupport::SettingsFolders folders_;
    testsupport::TempFolder databases_;
    db2test::Database db_{GetParam(), databases_};
    std::shared_ptr<CallLog> log_ = std::make_shared<CallLog>();
    RecordingPanes panes_{log_};
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes_ = std::make_shared<ui::ScriptedMessageBoxes>();
    ComPtr<designer::CVantorCtrl> control_ = MakeComObject<designer::CVantorCtrl>();
    ComPtr<IVantorData> data_;
    ComPtr<ICommandInfo> command_;
    std::vector<std::string> messages_;
    MessageSink previous_;
};

}  // namespace designertest
