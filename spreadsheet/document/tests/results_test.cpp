// The rows an output reads: from the fetched result set, and in direct fetch
// from the driver, through a scripted driver and through the real data
// object and DB2 module on SQLite and the private PostgreSQL cluster.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "core/logoninfo.h"
#include "core/messages.h"
#include "datasource.h"
#include "docfixture.h"
#include "resultsets.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"
#include "ui/msgbox.h"

namespace {

using namespace doctest;

// An API object whose rows, and what follows them, the test scripts.
class ScriptedApi final : public coretest::QorApiStubs<ScriptedApi> {
  public:
    // One scripted fetch: the return code the driver reports with the row, and the row's values,
    // which FetchSjis lays out as NUL-terminated strings.
    struct Step {
        LONG code;
        std::vector<std::string> row;
    };
    // Consumed from the front, one step per fetch; once it is empty, every further fetch reports
    // ZAN_END.
    std::deque<Step> script;
    // Every fetch, commit and rollback in call order, so a case can count how many commits the
    // document made.
    std::vector<std::string> calls;

    // Copies the step's values into the caller's buffer back to back, each ending in a NUL: {"ab",
    // "1"} becomes the five bytes "ab\0" then "1\0". The step is popped before the size check, so
    // a row that does not fit is lost and only ZAN_AREA_OVER is reported.
    HRESULT FetchSjis(char* p, ULONG cb, LONG* ret) override {
        calls.push_back("fetch");
        if (script.empty()) {
            *ret = ZAN_END;
            return S_OK;
        }
        Step step = script.front();
        script.pop_front();
        std::string bytes;
        for (const std::string& v : step.row) bytes += v + '\0';
        // The "row beyond the buffer" case relies on this branch: its 100-character value is laid
        // out at 103 bytes in all and compared with the size the document passes in cb.
        if (bytes.size() > cb) {
            *ret = ZAN_AREA_OVER;
            return S_OK;
        }
        std::memcpy(p, bytes.data(), bytes.size());
        *ret = step.code;
        return S_OK;
    }
    // Always succeeds with ZAN_OK, recording only whether a commit or a rollback was asked for.
    HRESULT Transact(TRANSACT_KIND kind, LONG* ret) override {
        calls.push_back(kind == ZAN_TRANSACT_COMMIT ? "commit" : "rollback");
        *ret = ZAN_OK;
        return S_OK;
    }
};

// A data object over the scripted API object and a result set of two
// columns of 4 bytes.
class ScriptedData final : public frame::Object<ScriptedData, VantorDataStubs> {
  public:
    // The API object that QueryInterface hands out for IQorApi, so the document's direct fetch
    // reaches the script.
    ComPtr<ScriptedApi> api = MakeComObject<ScriptedApi>();
    // The result set GetQueryData returns; it holds no records, which is what the document reads
    // once direct fetch is off.
    ComPtr<IQueryData> result;
    // How many times the document cancelled the query, checked after direct fetch is switched off.
    int cancels = 0;

    // Builds a result set with a text column A and a numeric column B on table T, and gives each
    // column a length of 4.
    ScriptedData() {
        result = coretest::MakeResultSet(
            DB_ODBC, {{"", "T", "A", TYPE_SBCS, 0, 0, {}}, {"", "T", "B", TYPE_NUM, 0, 0, {}}});
        for (LONG i = 0; i < 2; ++i) {
            ComPtr<IDispatch> d;
            result->GetColumn(i, d.put());
            d.As<IQueryColumn>()->put_Length(4);
        }
    }
    // Hands out the result set with an added reference, leaving the caller to release it.
    HRESULT GetQueryData(IDispatch** pp) override {
        *pp = result.get();
        result->AddRef();
        return S_OK;
    }
    // Always reports 0, so the data object never claims the fetch is finished.
    HRESULT IsFetchFinished(LONG* f) override {
        *f = 0;
        return S_OK;
    }
    // Counts each cancel and reports it as successful.
    HRESULT CancelQuery(LONG* ok) override {
        ++cancels;
        *ok = 1;
        return S_OK;
    }
    // Routes IQorApi to the scripted API object and every other interface to the data object
    // itself.
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IQorApi::kIid)
            return static_cast<IQorApi*>(api.get())->QueryInterface(riid, ppv);
        return Object::QueryInterface(riid, ppv);
    }
};

// Reads records from index 0 until GetRecordStrings fails, stopping at index 100, so a document
// reporting an unbounded count, as direct fetch does, still ends the loop.
std::vector<std::vector<std::string>> ReadAll(CSheetDoc& doc) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    for (LONG i = 0; doc.GetRecordStrings(i, row) && i < 100; ++i) rows.push_back(row);
    return rows;
}

}  // namespace

TEST(ResultRows, FetchedRecordsInOrder) {
    auto data = coretest::FakeVantorData::Make();
    data->m_DBKind = DB_ODBC;
    // Two columns, a double-byte text one and a numeric one, whose column items are set below to
    // the names GetColumnItems must return.
    auto rs = coretest::MakeResultSet(
        DB_ODBC, {{"", "T", "名前", TYPE_DBCS, 0, 0, {}}, {"", "T", "N", TYPE_NUM, 0, 0, {}}});
    for (LONG i = 0; i < 2; ++i) {
        ComPtr<IDispatch> d;
        rs->GetColumn(i, d.put());
        d.As<IQueryColumn>()->put_ColumnItem(BSTR(i == 0 ? "名前" : "N"));
    }
    coretest::AddEditedRecord(rs.get(), RECORD_NORMAL, {BSTR("山田"), BSTR("1")});
    // A record of empty values, which must come back as two empty strings and still count as a
    // record.
    coretest::AddEditedRecord(rs.get(), RECORD_NORMAL, {BSTR(""), BSTR("")});
    data->m_QueryData = rs.get();
    CSheetDoc doc;
    doc.SetVantorData(data.get());
    EXPECT_EQ(doc.GetRecordCount(), 2);
    std::vector<std::string> items;
    ASSERT_TRUE(doc.GetColumnItems(items));
    EXPECT_EQ(items, (std::vector<std::string>{"名前", "N"}));
    LONG columns = 0, records = 0;
    std::vector<LONG> types;
    ASSERT_TRUE(doc.GetColumnTypes(columns, records, types));
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(records, 2);
    EXPECT_EQ(types.size(), 2u);
    EXPECT_EQ(ReadAll(doc), (std::vector<std::vector<std::string>>{{"山田", "1"}, {"", ""}}));

    // No result set: no records, no columns.
    data->m_QueryData = nullptr;
    // With the result set removed, the count falls to zero and reads fail rather than reuse the
    // old rows.
    EXPECT_EQ(doc.GetRecordCount(), 0);
    EXPECT_FALSE(doc.GetColumnItems(items));
    std::vector<std::string> row;
    EXPECT_FALSE(doc.GetRecordStrings(0, row));
}

// The driver's rows until it reports the end, which commits; a driver error
// or a row too long for the buffer ends the rows without a commit, and only
// then does switching direct fetch off cancel the query.
TEST(ResultRows, DirectFetchFromAScriptedDriver) {
    using Step = ScriptedApi::Step;
    // One script, the rows it must yield, and whether the document must have committed.
    struct Case {
        const char* name;
        std::vector<Step> script;
        std::vector<std::vector<std::string>> rows;
        bool commit;
    } cases[] = {
        {"to the end",
         {{ZAN_CONTINUE, {"ab", "1"}}, {ZAN_CONTINUE, {"", ""}}, {ZAN_CONTINUE, {"漢", "22"}}},
         {{"ab", "1"}, {"", ""}, {"漢", "22"}},
         true},
        {"driver error", {{ZAN_CONTINUE, {"ab", "1"}}, {-5, {}}}, {{"ab", "1"}}, false},
        {"row beyond the buffer",
         {{ZAN_CONTINUE, {"ab", "1"}}, {ZAN_CONTINUE, {std::string(100, 'x'), "1"}}},
         {{"ab", "1"}},
         false},
    };
    // Each case gets its own data object and document, so calls and cancels start from zero.
    for (const Case& c : cases) {
        auto data = MakeComObject<ScriptedData>();
        data->api->script.assign(c.script.begin(), c.script.end());
        CSheetDoc doc;
        doc.SetVantorData(data.get());
        doc.SetDirectFetch(TRUE);
        EXPECT_TRUE(doc.IsDirectFetch());
        // In direct fetch the count is not known ahead, so the document reports the largest LONG
        // instead.
        EXPECT_EQ(doc.GetRecordCount(), 0x7FFFFFFF) << c.name;
        EXPECT_EQ(ReadAll(doc), c.rows) << c.name;
        // Only rows actually delivered count: neither the error step nor the overlong row is
        // counted.
        EXPECT_EQ(doc.GetFetchedCount(), static_cast<int>(c.rows.size())) << c.name;
        const auto& calls = data->api->calls;
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "commit"), c.commit ? 1 : 0) << c.name;
        // Switching off after a commit leaves nothing to cancel; after an error or an overlong row
        // the query is still open, so exactly one cancel follows.
        doc.SetDirectFetch(FALSE);
        EXPECT_EQ(data->cancels, c.commit ? 0 : 1) << c.name;
    }

    // Switched off before the end: the query is cancelled.
    auto data = MakeComObject<ScriptedData>();
    // Two rows, but only the first is read before direct fetch is switched off.
    data->api->script = {{ZAN_CONTINUE, {"a", "1"}}, {ZAN_CONTINUE, {"b", "2"}}};
    CSheetDoc doc;
    doc.SetVantorData(data.get());
    doc.SetDirectFetch(TRUE);
    std::vector<std::string> row;
    ASSERT_TRUE(doc.GetRecordStrings(0, row));
    doc.SetDirectFetch(FALSE);
    EXPECT_EQ(data->cancels, 1);
    EXPECT_FALSE(doc.GetRecordStrings(1, row));  // back to the (empty) result set
}

// The real road: a user-SQL command run by the data object without
// fetching, its rows read straight from the DB2 module.
class RealDirectFetch : public ::testing::TestWithParam<db2test::Kind> {
  protected:
    // Points the registry at the folder of the driver module, and routes the core's messages into
    // messages_ and its message boxes to the scripted backend, keeping the previous sink for the
    // destructor.
    RealDirectFetch() {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        previous_ = SetMessageSink([this](const QorMessage& m) { messages_.push_back(m.text); });
        ui::SetMessageBoxBackend(boxes_);
    }
    // Disconnects only if ConnectAndRun got as far as making a data object, then restores the box
    // backend and the message sink the constructor replaced.
    ~RealDirectFetch() override {
        LONG done = 0;
        if (data_) data_->Disconnect(&done);
        ui::SetMessageBoxBackend(nullptr);
        SetMessageSink(previous_);
    }

    // Connects a new data object with the test database's logon, adds a user-SQL command named
    // "rows" to a new command file, runs it, and attaches the data object to the document. An
    // ASSERT here returns only from this helper; the first collected message is shown when the
    // connect or the run fails.
    void ConnectAndRun(const std::string& sql) {
        ASSERT_TRUE(db_.ok());
        data_ = Create<IVantorData>(CLSID_VantorData);
        data_->put_DBKind(DB_ODBC);
        auto logon = Create<ILogonInfo>(CLSID_LogonInfo);
        logon->put_Server(BSTR(db_.logon().server));
        logon->put_UserID(BSTR(db_.logon().user));
        logon->put_Password(BSTR(db_.logon().password));
        LONG result = 0, ok = 0;
        data_->Connect(logon.get(), &result, &ok);
        ASSERT_EQ(ok, 1) << (messages_.empty() ? "" : messages_[0]);
        file_ = NewCommandFile();
        data_->put_CommandFilePtr(file_.get());
        ComPtr<IDispatch> d;
        file_->NewCommand(d.put());
        auto cmd = QueryAs<ICommandInfo>(d.get());
        cmd->put_CommandName(BSTR("rows"));
        cmd->put_CommandKind(ZAN_COM_USER);
        cmd->put_UserSQL(BSTR(sql));
        LONG ran = 0;
        // The call must succeed and set ran to 1 for the query to count as run.
        ASSERT_EQ(data_->QuerySQL(cmd.get(), FALSE, FALSE, &ran), S_OK);
        ASSERT_EQ(ran, 1) << (messages_.empty() ? "" : messages_[0]);
        doc_.SetVantorData(data_.get());
    }

    // Sessions holding a lock on the table: a transaction left open.
    std::string Holders() const {
        // Only PostgreSQL's lock table is consulted; on SQLite the result is always empty, so the
        // checks that expect no holders pass there trivially.
        if (db_.kind() != db2test::Kind::Postgres) return "";
        return db_.ShellQuery("SELECT DISTINCT pid FROM pg_locks WHERE relation = '" +
                              db_.schema() + ".items'::regclass");
    }

    testsupport::SettingsFolders folders_;
    testsupport::TempFolder databases_;
    // Uses databases_, which its earlier declaration constructs first.
    db2test::Database db_{GetParam(), databases_};
    // Shared with the message-box backend that the constructor installs.
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes_ = std::make_shared<ui::ScriptedMessageBoxes>();
    std::vector<std::string> messages_;
    MessageSink previous_;
    ComPtr<IVantorData> data_;
    ComPtr<ICommandFile> file_;
    CSheetDoc doc_;
};

TEST_P(RealDirectFetch, RowsInOrderThenCommit) {
    ASSERT_TRUE(db_.ok());
    db_.Shell(
        "CREATE TABLE items (id INTEGER, name VARCHAR(20), note VARCHAR(20));"
        "INSERT INTO items VALUES (1, '一', 'a');"
        "INSERT INTO items VALUES (2, '', '');"
        "INSERT INTO items VALUES (3, '三', NULL);");
    ConnectAndRun("SELECT name, note FROM items ORDER BY id");
    doc_.SetDirectFetch(TRUE);
    // Starts with one slot so the first row can be read alone, and the open transaction checked,
    // before the rest.
    std::vector<std::vector<std::string>> rows(1);
    ASSERT_TRUE(doc_.GetRecordStrings(0, rows[0]));
    // After the first row a transaction holds a lock on items until the rows run out.
    if (GetParam() == db2test::Kind::Postgres) {
        EXPECT_NE(Holders(), "");
    }
    // Direct fetch delivers the driver's next row whatever index is passed, so ReadAll, starting
    // again from 0, yields only the two rows after the first.
    for (auto more = ReadAll(doc_); auto& r : more) rows.push_back(r);
    // The NULL note of row 3 arrives as an empty string.
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"一", "a"}, {"", ""}, {"三", ""}}));
    EXPECT_EQ(doc_.GetFetchedCount(), 3);
    // Reaching the end committed, releasing the lock before direct fetch is switched off.
    EXPECT_EQ(Holders(), "");
    doc_.SetDirectFetch(FALSE);
    EXPECT_TRUE(messages_.empty()) << messages_[0];
    EXPECT_EQ(Holders(), "");
}

TEST_P(RealDirectFetch, SwitchedOffEarlyCancelsAndLeavesNoTransaction) {
    ASSERT_TRUE(db_.ok());
    std::string sql = "CREATE TABLE items (id INTEGER);";
    // Fifty rows, far more than the two read, so the query is still open when direct fetch is
    // switched off.
    for (int i = 0; i < 50; ++i) sql += "INSERT INTO items VALUES (" + std::to_string(i) + ");";
    db_.Shell(sql);
    ConnectAndRun("SELECT id FROM items ORDER BY id");
    doc_.SetDirectFetch(TRUE);
    std::vector<std::string> row;
    ASSERT_TRUE(doc_.GetRecordStrings(0, row));
    EXPECT_EQ(row, std::vector<std::string>{"0"});
    ASSERT_TRUE(doc_.GetRecordStrings(1, row));
    EXPECT_EQ(doc_.GetFetchedCount(), 2);
    if (GetParam() == db2test::Kind::Postgres) {
        EXPECT_NE(Holders(), "");
    }
    doc_.SetDirectFetch(FALSE);
    EXPECT_FALSE(doc_.IsDirectFetch());
    // The cancel left no session holding a lock on items.
    EXPECT_EQ(Holders(), "");
    // The connection goes on serving queries.
    LONG ran = 0;
    ComPtr<IDispatch> d;
    file_->GetCommand(BSTR("rows"), d.put());
    // Reruns the same command on the same connection with the third argument TRUE; it must leave
    // all 50 records in the document's result set.
    ASSERT_EQ(data_->QuerySQL(d.get(), FALSE, TRUE, &ran), S_OK);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(doc_.GetRecordCount(), 50);
}

// Runs every RealDirectFetch test once on SQLite and once on PostgreSQL, each named by KindName.
INSTANTIATE_TEST_SUITE_P(Databases, RealDirectFetch,
                         ::testing::Values(db2test::Kind::Sqlite, db2test::Kind::Postgres),
                         [](const auto& info) { return db2test::KindName(info.param); });
