// A stored command run through the control on the real data object, API
// object and DB2 module: to a SQLite file through the SQLite ODBC driver and
// to the private PostgreSQL cluster. A command file is saved and opened
// again, its command made current with SetCommand2, a variable set, and the
// run fetched on the worker; the rows must be those the database's own
// shell prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "com/classtable.h"
#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "core/messages.h"
#include "core/querydata.h"
#include "core/tableinfo.h"
#include "datasource.h"
#include "designertest/recording.h"
#include "logontest.h"
#include "settings/registry.h"

namespace {

using db2test::Kind;
using designertest::CallLog;

// With 数量 = i % 10, the values 5 to 9 make up half of each ten rows. The variable condition ">= 5"
// therefore keeps 1250 of the 2500 rows, the count checked below.
constexpr LONG kRows = 2500;
constexpr const char* kCommand = "売上照会";

// Parameterised over the database kind. Each instance gets a fresh fixture, with its own temporary
// databases and recording neighbours.
class RealRun : public ::testing::TestWithParam<Kind> {
  protected:
    RealRun() {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        // The previous message sink is kept so that the destructor can put it back. Until then,
        // every message text lands in messages_ and is shown on failed asserts.
        previous_ = SetMessageSink([this](const QorMessage& m) { messages_.push_back(m.text); });
        // The state is reset before the control is advised and initialised, so each test starts
        // from the same control state.
        control_->ResetState();
        control_->Advise(&events_);
        designer::Neighbours n;
        // Grid, form, panes, logon dialogs and events all write to the one log_. Their calls
        // therefore keep a single order that the test can filter.
        n.grid = designer::SheetControl(ComPtr<IDispatch>(grid_.get()), grid_.get());
        n.form = designer::FormControl(ComPtr<IDispatch>(form_.get()), form_.get());
        n.panes = &panes_;
        n.logonDialogs = &dialogs_;
        EXPECT_EQ(control_->Initialize(std::move(n)), S_OK);
        control_->put_DBKind(DB_ODBC);
    }
    // Undoes the constructor's steps in reverse: events unadvised, then the earlier message sink
    // restored.
    ~RealRun() override {
        control_->Unadvise(&events_);
        SetMessageSink(previous_);
    }

    designer::CVantorCtrl& ctrl() { return *control_; }

    // A table of kRows rows: Japanese text, a quote, NULLs and numbers.
    void FillTable(const db2test::Database& db) {
        db.Shell("CREATE TABLE 売上 (id INTEGER PRIMARY KEY, 品名 VARCHAR(40), 数量 INTEGER)");
        // The first WHEN that matches wins: i = 700 gives NULL, i = 100 gives the quoted name, and
        // i = 101 gives the concatenated text.
        const std::string values =
            "i, CASE WHEN i % 7 = 0 THEN NULL WHEN i % 100 = 0 THEN 'O''Brien' "
            "ELSE '商品' || i END, i % 10";
        const std::string n = std::to_string(kRows);
        // Both branches insert i from 1 to kRows. SQLite counts with a recursive CTE, and the
        // other kind uses generate_series.
        if (db.kind() == Kind::Sqlite) {
            db.Shell("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                     n + ") INSERT INTO 売上 SELECT " + values + " FROM n");
        } else {
            db.Shell("INSERT INTO 売上 SELECT " + values + " FROM generate_series(1, " + n +
                     ") AS i");
        }
    }

    // The command: the three columns by id, 数量 at least a variable.
    void StoreCommand(ICommandFile* file, const std::string& owner) {
        // The table and its three columns are added as the command's table 0. The same columns are
        // then appended as result columns; id gets sort 1, and 数量 gets a ">=" condition bound to
        // variable 0.
        struct Column {
            const char* name;
            DATA_TYPE type;
        } columns[] = {{"id", TYPE_NUM}, {"品名", TYPE_SBCS}, {"数量", TYPE_NUM}};
        ComPtr<IDispatch> made;
        file->NewCommand(made.put());
        auto command = made.As<ICommandInfo>();
        command->put_CommandName(BSTR(kCommand));
        ComPtr<IDispatch> t;
        command->CreateTable(t.put());
        auto table = t.As<ITableInfo>();
        table->put_OwnerName(BSTR(owner));
        table->put_TableName(BSTR("売上"));
        table->put_TableOrgName(BSTR("売上"));
        // ok and index are reused as out-values by every add call below.
        LONG ok = 0, index = 0;
        for (const Column& c : columns) {
            ComPtr<IColumnInfo> column;
            ASSERT_EQ(CoCreateInstance(CLSID_ColumnInfo, &column), S_OK);
            column->put_OwnerName(BSTR(owner));
            column->put_TableName(BSTR("売上"));
            column->put_ColumnName(BSTR(c.name));
            column->put_DataType(c.type);
            column->put_Null(1);
            table->AddColumn(column.get(), &ok);
        }
        command->AddTable(0, table.get(), &index);
        for (const Column& c : columns) {
            ComPtr<IDispatch> m;
            command->CreateColumn(m.put());
            auto column = m.As<IColumnInfo>();
            column->put_OwnerName(BSTR(owner));
            column->put_TableName(BSTR("売上"));
            column->put_ColumnName(BSTR(c.name));
            column->put_ColumnItem(BSTR(c.name));
            column->put_DataType(c.type);
            column->put_Display(1);
            if (std::string(c.name) == "id") {
                ComPtr<IDispatch> s;
                column->GetSetting(s.put());
                s.As<IColumnSetting>()->put_Sort(1);
            }
            if (std::string(c.name) == "数量") {
                ComPtr<IColumnCondition> condition;
                ASSERT_EQ(CoCreateInstance(CLSID_ColumnCondition, &condition), S_OK);
                condition->put_Operator(2);  // >=
                condition->put_Variable(TRUE);
                // Variable 0 is the one SetVariableItem2(0, "5") fills before the run.
                condition->put_VariableID(0);
                LONG at = -1;
                column->AddCondition(condition.get(), &at);
            }
            LONG count = 0;
            // The current count is read before each add, so the columns land at positions 0, 1 and
            // 2 in the order given.
            command->GetColumnNum(0, &count);
            command->AddColumn(count, column.get(), 1, &index);
        }
        file->AddCommand(command.get(), &ok);
        ASSERT_TRUE(ok);
    }

    // The rows of the result set as the shells print them: values joined by
    // "|", one row a line.
    std::string ResultLines() {
        ComPtr<IVantorData> data;
        ctrl().GetVantorDataPtr(&data);
        ComPtr<IDispatch> made;
        data->GetQueryData(made.put());
        auto result = made.As<IQueryData>();
        if (!result) return "<no result>";
        LONG records = 0, columns = 0;
        result->GetRecordNum(&records);
        result->GetColumnNum(&columns);
        std::string lines;
        for (LONG r = 0; r < records; ++r) {
            for (LONG c = 0; c < columns; ++c) {
                RECORD_KIND kind = RECORD_NORMAL;
                BSTR cell;
                result->GetRecordColumnIndex(r, c, &kind, &cell);
                lines += cell.str() + (c + 1 < columns ? "|" : "\n");
            }
        }
        return lines;
    }

    void WaitForFetchEnd() {
        // The 60-second deadline bounds the loop, and the assert after it fails the test if the
        // fetch is still busy.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (ctrl().IsFetchBusy() && std::chrono::steady_clock::now() < deadline) {
            // DeliverOne is false when nothing is queued. The wait then blocks up to 5 ms, to
            // avoid spinning while the worker fetches.
            if (!ctrl().fetchLoop().DeliverOne()) {
                ctrl().fetchLoop().WaitForNotice(std::chrono::milliseconds(5));
            }
        }
        ASSERT_FALSE(ctrl().IsFetchBusy());
    }

    logontest::DataFolder folder_;
    testsupport::TempFolder databases_;
    std::shared_ptr<CallLog> log_ = std::make_shared<CallLog>();
    ComPtr<designertest::RecordingControl> grid_ =
        MakeComObject<designertest::RecordingControl>("grid", log_);
    ComPtr<designertest::RecordingControl> form_ =
        MakeComObject<designertest::RecordingControl>("form", log_);
    designertest::RecordingPanes panes_{log_};
    designertest::ScriptedLogonDialogs dialogs_{log_};
    designertest::RecordingEvents events_{log_};
    // Members are destroyed in reverse order, so the control goes before the recorders and the log
    // it was given.
    ComPtr<designer::CVantorCtrl> control_ = MakeComObject<designer::CVantorCtrl>();
    std::vector<std::string> messages_;
    MessageSink previous_;
};

TEST_P(RealRun, AStoredCommandWithAVariableOnTheWorker) {
    db2test::Database db(GetParam(), databases_);
    ASSERT_TRUE(db.ok());
    FillTable(db);
    const db2test::Logon& logon = db.logon();
    ctrl().put_AutoLoginServer(BSTR(logon.server));
    ctrl().put_AutoLoginUserID(BSTR(logon.user));
    ctrl().put_AutoLoginPassword(BSTR(logon.password));
    LONG ok = FALSE;
    ASSERT_EQ(ctrl().Connect(FALSE, &ok), S_OK);
    // On failure, the first message captured by the sink explains the refused logon.
    ASSERT_TRUE(ok) << (messages_.empty() ? "" : messages_[0]);

    // A command file saved and opened again.
    ASSERT_EQ(ctrl().NewCommandFile(&ok), S_OK);
    ASSERT_TRUE(ok);
    ComPtr<ICommandFile> file;
    ctrl().GetCommandFilePtr(&file);
    StoreCommand(file.get(), db.schema());
    const std::string path = (databases_.path() / "売上.vcf").string();
    ASSERT_EQ(ctrl().SaveCommandFile(BSTR(path), &ok), S_OK);
    ASSERT_TRUE(ok);
    SHORT opened = -1;
    // Zero from OpenCommandFile2 is taken as a successful open.
    ASSERT_EQ(ctrl().OpenCommandFile2(BSTR(path), FALSE, &opened), S_OK);
    ASSERT_EQ(opened, 0) << (messages_.empty() ? "" : messages_[0]);
    ASSERT_EQ(ctrl().SetCommand2(BSTR(kCommand), &ok), S_OK);
    ASSERT_TRUE(ok);

    ctrl().put_EnableVariableItem(TRUE);
    ctrl().SetVariableItem2(0, BSTR("5"));
    ctrl().put_NoticeFetchCount(200);  // raised to 1000 on the worker
    // Cleared so that only the run's own calls are compared below.
    log_->clear();
    ASSERT_EQ(ctrl().ReQuerySQL(FALSE, &ok), S_OK);
    ASSERT_TRUE(ok) << ctrl().lastErrorText();
    WaitForFetchEnd();
    CallLog events;
    // Only event entries are kept, dropping grid, form and pane calls.
    for (const std::string& e : *log_) {
        if (e.rfind("event.", 0) == 0) events.push_back(e);
    }
    // With 1250 rows and a notice step of 1000, one progress event comes at 1000. The end then
    // reports completed 1 with 1250 records.
    EXPECT_EQ(events, (CallLog{"event.Fetch(1000)", "event.FetchEnd(1,1250)"}));
    // The table name is qualified only when the database has a schema.
    const std::string table = db.schema().empty() ? "売上" : db.schema() + ".売上";
    const std::string rows = ResultLines();
    const std::string expected =
        db.ShellQuery("SELECT id, 品名, 数量 FROM " + table + " WHERE 数量 >= 5 ORDER BY id");
    // The comparison uses == so that a failure prints just the first 200 characters of each side,
    // not both full results.
    EXPECT_TRUE(rows == expected) << rows.substr(0, 200) << "\n---\n" << expected.substr(0, 200);
    LONG records = 0;
    ctrl().GetRecordNum(&records);
    EXPECT_EQ(records, 1250);

    if (GetParam() == Kind::Postgres) {
        // A search on PostgreSQL is not committed at its end: the read
        // transaction stays open until the result mode ends.
        // Counted by the locks on this test's table: other tests share the
        // cluster and may hold read transactions of their own.
        const std::string open = "SELECT count(DISTINCT pid) FROM pg_locks WHERE relation = '" +
                                 table + "'::regclass AND pid <> pg_backend_pid()";
        // Exactly one session besides the shell's own holds a lock on the table.
        EXPECT_EQ(db.ShellQuery(open), "1\n");
        // Ending the result mode must close that read transaction, leaving no other session with a
        // lock.
        ctrl().EndQueryResult();
        EXPECT_EQ(db.ShellQuery(open), "0\n");
    }
    ctrl().Disconnect(&ok);
}

// Each instance is named by its kind, so failures show which database ran.
INSTANTIATE_TEST_SUITE_P(Kinds, RealRun, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) { return db2test::KindName(info.param); });

}  // namespace
