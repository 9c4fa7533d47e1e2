// Imports for real: a command of the command model over a table of a SQLite
// file and of the private PostgreSQL cluster, reached through the data
// object, the API object and the DB2 module; a large CSV file imported into
// its insert result and written to the table.
#include <gtest/gtest.h>

#include <filesystem>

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

namespace designer {
namespace {

using coretest::Create;
using db2test::Kind;

struct Column {
    const char* name;
    DATA_TYPE type;
    SHORT sqlType;
    LONG length;
};

class RealImport : public ::testing::TestWithParam<Kind> {
  protected:
    RealImport() {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        previous_ = SetMessageSink([this](const QorMessage& m) { messages_.push_back(m.text); });
        ui::SetMessageBoxBackend(boxes_);
        control_->ResetState();
        Neighbours n;
        n.panes = &panes_;
        EXPECT_EQ(control_->Initialize(std::move(n)), S_OK);
        control_->put_DBKind(DB_ODBC);
        control_->GetVantorDataPtr(&data_);
    }
    ~RealImport() override {
        LONG done = 0;
        if (data_) data_->Disconnect(&done);
        ui::SetMessageBoxBackend(nullptr);
        SetMessageSink(previous_);
    }

    CVantorCtrl& ctrl() { return *control_; }

    void Connect() {
        auto logon = Create<ILogonInfo>(CLSID_LogonInfo);
        logon->put_Server(BSTR(db_.logon().server));
        logon->put_UserID(BSTR(db_.logon().user));
        logon->put_Password(BSTR(db_.logon().password));
        LONG result = 0, ok = 0;
        data_->Connect(logon.get(), &result, &ok);
        ASSERT_EQ(ok, 1) << (messages_.empty() ? "" : messages_[0]);
    }

    // A command showing every column of the table, made current.
    void UseTable(const char* table, std::initializer_list<Column> columns) {
        ComPtr<IDispatch> fileDispatch;
        data_->GetCommandFile(fileDispatch.put());
        auto file = fileDispatch.As<ICommandFile>();
        ComPtr<IDispatch> d;
        file->NewCommand(d.put());
        command_ = d.As<ICommandInfo>();
        command_->put_CommandName(BSTR(std::string("import ") + table));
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
        for (const Column& c : columns) {
            for (int shown = 0; shown < 2; ++shown) {
                ComPtr<IColumnInfo> column;
                if (shown) {
                    ComPtr<IDispatch> made;
                    command_->CreateColumn(made.put());
                    column = made.As<IColumnInfo>();
                } else {
                    column = Create<IColumnInfo>(CLSID_ColumnInfo);
                }
                column->put_OwnerName(BSTR(db_.schema()));
                column->put_TableName(BSTR(table));
                column->put_ColumnName(BSTR(c.name));
                column->put_DataType(c.type);
                column->put_Type(c.sqlType);
                column->put_Length(c.length);
                column->put_Null(1);
                if (!shown) {
                    info->AddColumn(column.get(), &ok);
                    continue;
                }
                column->put_Display(1);
                LONG count = 0;
                command_->GetColumnNum(0, &count);
                command_->AddColumn(count, column.get(), 1, &index);
            }
        }
        command_->AddTable(0, info.get(), &index);
        file->AddCommand(command_.get(), &ok);
        ctrl().SetCommandInfoPtr(command_.get());
    }

    testsupport::SettingsFolders folders_;
    testsupport::TempFolder databases_;
    db2test::Database db_{GetParam(), databases_};
    std::shared_ptr<designertest::CallLog> log_ = std::make_shared<designertest::CallLog>();
    designertest::RecordingPanes panes_{log_};
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes_ = std::make_shared<ui::ScriptedMessageBoxes>();
    ComPtr<CVantorCtrl> control_ = MakeComObject<CVantorCtrl>();
    ComPtr<IVantorData> data_;
    ComPtr<ICommandInfo> command_;
    std::vector<std::string> messages_;
    MessageSink previous_;
};

// 10,000 records with Japanese text, quotes and commas, after a header,
// into the insert result.
TEST_P(RealImport, TenThousandRecordsIntoTheInsertResult) {
    ASSERT_TRUE(db_.ok());
    db_.Shell("CREATE TABLE imported (id INTEGER, name VARCHAR(40), qty INTEGER)");
    Connect();
    UseTable("imported",
             {{"id", TYPE_NUM, 4, 10}, {"name", TYPE_SBCS, 12, 40}, {"qty", TYPE_NUM, 4, 10}});
    ASSERT_EQ(ctrl().put_Mode(1), S_OK);
    constexpr int kRecords = 10000;
    std::string csv = "id,name,qty\r\n";
    for (int i = 1; i <= kRecords; ++i) {
        csv += std::to_string(i) + ",\"品目 " + std::to_string(i) + ", \"\"特\"\"\"," +
               std::to_string(i % 7) + "\r\n";
    }
    const auto path = databases_ / "records.csv";
    testsupport::WriteFileBytes(path, csv);
    ctrl().put_DispMessage(FALSE);
    LONG done = FALSE;
    ASSERT_EQ(ctrl().Import(0, TRUE, BSTR(path.string()), &done), S_OK);
    EXPECT_EQ(done, TRUE) << ctrl().lastErrorText();
    EXPECT_EQ(ctrl().lastErrorText(), "10000 件のレコードをインポートしました。");
    ComPtr<IDispatch> d;
    data_->GetQueryData(d.put());
    auto result = d.As<IQueryData>();
    ASSERT_TRUE(result);
    LONG inserted = 0;
    result->GetInsertRecordNum(&inserted);
    EXPECT_EQ(inserted, kRecords);

    // The user applies the edits: every record reaches the table.
    LONG written = FALSE;
    ASSERT_EQ(ctrl().UpdateSQL(&written), S_OK);
    EXPECT_EQ(written, TRUE) << ctrl().lastErrorText();
    EXPECT_EQ(db_.ShellQuery("SELECT count(*), sum(id), sum(qty) FROM imported"),
              "10000|50005000|29998\n");
    EXPECT_EQ(db_.ShellQuery("SELECT id, name, qty FROM imported WHERE id IN (1, 7, 10000) "
                             "ORDER BY id"),
              "1|品目 1, \"特\"|1\n7|品目 7, \"特\"|0\n10000|品目 10000, \"特\"|4\n");
}

// A file whose records partly fail: with messages off the failing ones are
// skipped, the others written; the report's counts stay as the last error.
TEST_P(RealImport, FailingRecordsAreNotWritten) {
    ASSERT_TRUE(db_.ok());
    db_.Shell("CREATE TABLE imported (id INTEGER, name VARCHAR(10))");
    Connect();
    UseTable("imported", {{"id", TYPE_NUM, 4, 10}, {"name", TYPE_SBCS, 12, 10}});
    ASSERT_EQ(ctrl().put_Mode(1), S_OK);
    const auto path = databases_ / "records.csv";
    testsupport::WriteFileBytes(path, "1,短い\nx,数でない\n3,長すぎる名前です。\n4,It's\n");
    ctrl().put_DispMessage(FALSE);
    LONG done = FALSE;
    ASSERT_EQ(ctrl().Import(0, FALSE, BSTR(path.string()), &done), S_OK);
    EXPECT_EQ(done, TRUE);
    EXPECT_EQ(ctrl().lastErrorText(),
              "2 件のレコードをインポートしました。\n2 件のレコードでエラーが発生しました。");
    LONG written = FALSE;
    ASSERT_EQ(ctrl().UpdateSQL(&written), S_OK);
    EXPECT_EQ(written, TRUE) << ctrl().lastErrorText();
    EXPECT_EQ(db_.ShellQuery("SELECT id, name FROM imported ORDER BY id"), "1|短い\n4|It's\n");
}

INSTANTIATE_TEST_SUITE_P(Databases, RealImport, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) { return db2test::KindName(info.param); });

}  // namespace
}  // namespace designer
