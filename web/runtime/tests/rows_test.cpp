// The Connection component on the real road: the data object, the DB2
// driver module, and a SQLite file through the SQLite ODBC driver or the
// private PostgreSQL cluster through its ODBC driver.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "com/connection.h"
#include "com/latebound.h"
#include "commandfiles.h"
#include "datasource.h"
#include "pool.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"
#include "web/runtime/connection.h"

namespace {

using namespace runtimetest;
using db2test::Kind;
using web::runtime::MessageHresult;

constexpr const char* kTable =
    "CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(20), n INTEGER);"
    "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 250) "
    "INSERT INTO items SELECT i, 'name' || i, i * 2 FROM c;";
constexpr const char* kAllRows = "SELECT id, name, n FROM items ORDER BY id";

VARIANT Omitted() {
    VARIANT v;
    v.vt = VT_ERROR;
    return v;
}

// An array of VARIANT, as a script hands one, of values made by make.
template <class T, class Make>
VARIANT VariantArray(const std::vector<T>& values, Make make) {
    VARIANT v;
    v.vt = VT_ARRAY | VT_VARIANT;
    v.parray = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(values.size()));
    for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
        VARIANT e = make(values[i]);
        SafeArrayPutElement(v.parray, &i, &e);
    }
    return v;
}

VARIANT LongArray(const std::vector<LONG>& values) {
    return VariantArray(values, [](LONG n) { return LongVariant(n); });
}

VARIANT TextArray(const std::vector<std::string>& values) {
    return VariantArray(values, [](const std::string& t) { return TextVariant(t); });
}

LONG Extent(const VARIANT& array, UINT dimension) {
    LONG upper = -1;
    SafeArrayGetUBound(array.parray, dimension, &upper);
    return upper + 1;
}

class RealConnection : public ::testing::TestWithParam<Kind> {
  protected:
    RealConnection() {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
    }

    // A connected Connection; the server is a whole ODBC connection text,
    // which is why it goes through the property.
    ComPtr<IConnection> Connect(const std::string& password = {}) {
        ComPtr<IConnection> connection;
        EXPECT_EQ(CoCreateInstance(CLSID_Connection, &connection), S_OK);
        if (!connection) return connection;
        connection->put_DBKind(DB_ODBC);
        connection->put_Server(BSTR(db_.logon().server));
        const std::string pw = password.empty() ? db_.logon().password : password;
        const HRESULT hr = connection->Connect(BSTR(""), BSTR(db_.logon().user), BSTR(pw));
        if (password.empty()) {
            EXPECT_EQ(hr, S_OK) << TakeError();
        }
        return connection;
    }

    LONG RecordCount(IConnection* c) {
        LONG n = -1;
        c->get_RecordCount(&n);
        return n;
    }
    LONG Current(IConnection* c) {
        LONG n = -9;
        c->get_CurrentRecord(&n);
        return n;
    }

    DBMS_KIND Dbms() const { return db_.kind() == Kind::Postgres ? DBMS_POSTGRESQL : DBMS_OTHER; }

    std::string Holders() const {
        if (db_.kind() != Kind::Postgres) return "";
        return db_.ShellQuery("SELECT DISTINCT pid FROM pg_locks WHERE relation = '" +
                              db_.schema() + ".items'::regclass");
    }

    testsupport::SettingsFolders folders_;
    testsupport::TempFolder databases_;
    db2test::Database db_{GetParam(), databases_};
};

class RealRows : public RealConnection {};

// The read position and the rows fetched so far after each step, on a
// result of 250 rows.
TEST_P(RealRows, FetchStateStepByStep) {
    ASSERT_TRUE(db_.ok());
    db_.Shell(kTable);
    struct Step {
        char what;  // q: query (a = FetchOptions, b = MaxRecords); m: Move(a, b); g: GetRows(a)
        LONG a, b;
        HRESULT hr;
        LONG records, current, rows;  // rows: what GetRows returned
    };
    constexpr HRESULT kNoRecord = MakeHResult(0x8004272A);
    const std::vector<std::vector<Step>> scenarios = {
        {{'q', 3, 0, S_OK, 0, 0, -1},
         {'m', 0, 1, S_OK, 101, 0, -1},
         {'m', 0, 2, S_OK, 202, 101, -1},
         {'m', 0, 1, S_OK, 202, 0, -1},
         {'g', -1, 0, S_OK, 250, -3, 250},
         {'m', 1, 0, kNoRecord, 250, -3, -1},
         {'m', -1, 2, S_OK, 250, 249, -1},
         {'m', 0, 2, S_OK, 250, -3, -1}},
        {{'q', 1, 0, S_OK, 250, 0, -1}, {'m', 1, 2, S_OK, 250, -3, -1}},
        {{'q', 1, 10, S_OK, 10, 0, -1}, {'m', 0, 2, S_OK, 10, -3, -1}},
        {{'q', 3, 10, S_OK, 0, 0, -1}, {'m', 0, 1, S_OK, 10, 0, -1}, {'g', 5, 0, S_OK, 10, 5, 5}},
        {{'q', 3, 0, S_OK, 0, 0, -1},
         {'m', -1, 0, S_OK, 101, -2, -1},
         {'m', -1, 0, kNoRecord, 101, -2, -1},
         {'m', 2, 1, S_OK, 103, 2, -1},
         {'g', 3, 0, S_OK, 103, 5, 3}},
    };
    int number = 0;
    for (const std::vector<Step>& scenario : scenarios) {
        ++number;
        ComPtr<IConnection> c = Connect();
        ASSERT_TRUE(c);
        int at = 0;
        for (const Step& s : scenario) {
            ++at;
            VARIANT result;
            HRESULT hr = E_FAIL;
            switch (s.what) {
                case 'q':
                    c->put_FetchOptions(s.a);
                    c->put_MaxRecords(s.b);
                    hr = c->QuerySQL(TextVariant(kAllRows), VARIANT_FALSE, &result);
                    break;
                case 'm':
                    hr = c->Move(s.a, s.b);
                    break;
                case 'g':
                    hr = c->GetRows(s.a, Omitted(), &result);
                    break;
            }
            const std::string where = std::to_string(number) + "." + std::to_string(at);
            EXPECT_EQ(hr, s.hr) << where << " " << TakeError();
            EXPECT_EQ(RecordCount(c.get()), s.records) << where;
            EXPECT_EQ(Current(c.get()), s.current) << where;
            if (s.rows >= 0) {
                EXPECT_EQ(Extent(result, 1), 3) << where;
                EXPECT_EQ(Extent(result, 2), s.rows) << where;
            }
        }
    }
}

// The end of the rows ends the query's read transaction: the session is
// not left holding the table.
TEST_P(RealRows, TheEndOfTheRowsEndsTheReadTransaction) {
    ASSERT_TRUE(db_.ok());
    db_.Shell(kTable);
    ComPtr<IConnection> c = Connect();
    ASSERT_TRUE(c);
    VARIANT names;
    ASSERT_EQ(c->QuerySQL(TextVariant(kAllRows), VARIANT_FALSE, &names), S_OK);
    ASSERT_EQ(c->Move(0, qorRecordFirst), S_OK);
    EXPECT_EQ(RecordCount(c.get()), 101);
    // Other tests share the cluster: only the session reading this schema's
    // table is looked at.
    std::string pid = Holders();
    if (db_.kind() == Kind::Postgres) {
        ASSERT_FALSE(pid.empty());
        pid.erase(pid.find_last_not_of('\n') + 1);
        EXPECT_EQ(db_.ShellQuery("SELECT state FROM pg_stat_activity WHERE pid = " + pid),
                  "idle in transaction\n");
    }
    VARIANT rows;
    ASSERT_EQ(c->GetRows(-1, Omitted(), &rows), S_OK);
    VARIANT_BOOL eof = 0;
    c->get_Eof(&eof);
    EXPECT_EQ(eof, VARIANT_TRUE);
    EXPECT_EQ(Extent(rows, 2), 250);
    EXPECT_EQ(Holders(), "");
    if (db_.kind() == Kind::Postgres) {
        EXPECT_EQ(db_.ShellQuery("SELECT state FROM pg_stat_activity WHERE pid = " + pid),
                  "idle\n");
    }
}

TEST_P(RealRows, RowsValuesAndColumnLists) {
    ASSERT_TRUE(db_.ok());
    db_.Shell(kTable);
    ComPtr<IConnection> c = Connect();
    ASSERT_TRUE(c);
    VARIANT names;
    ASSERT_EQ(c->QuerySQL(TextVariant(kAllRows), VARIANT_FALSE, &names), S_OK);
    ASSERT_EQ(names.vt, VT_ARRAY | VT_VARIANT);
    EXPECT_EQ(Cell(names, 0) + "," + Cell(names, 1) + "," + Cell(names, 2), "id,name,n");

    // Fields as an array, as one value, and out of range.
    VARIANT rows;
    ASSERT_EQ(c->GetRows(5, LongArray({0, 2}), &rows), S_OK);
    EXPECT_EQ(Extent(rows, 1), 2);
    EXPECT_EQ(Extent(rows, 2), 5);
    EXPECT_EQ(Cell(rows, 0, 0) + " " + Cell(rows, 1, 0) + " " + Cell(rows, 1, 4), "1 2 10");
    ASSERT_EQ(c->GetRows(2, LongVariant(1), &rows), S_OK);
    EXPECT_EQ(Extent(rows, 1), 1);
    EXPECT_EQ(Cell(rows, 0, 0) + " " + Cell(rows, 0, 1), "name6 name7");
    for (const VARIANT& fields : {LongVariant(9), LongArray({0, 3}), LongArray({-1})}) {
        SetErrorInfo(0, nullptr);
        EXPECT_EQ(c->GetRows(5, fields, &rows), web::runtime::kIndexOutOfRange);
        EXPECT_EQ(TakeError(), "none");
    }
    EXPECT_EQ(c->GetRows(5, TextVariant("x"), &rows), MessageHresult(2007));
    EXPECT_EQ(TakeError(), ErrorOf(2007));
    LONG current = Current(c.get());
    EXPECT_EQ(current, 7);

    // Values of the current record.
    VARIANT value;
    ASSERT_EQ(c->get_Value(-1, &value), S_OK);
    ASSERT_EQ(value.vt, VT_ARRAY | VT_VARIANT);
    EXPECT_EQ(Extent(value, 1), 3);
    EXPECT_EQ(Cell(value, 0) + " " + Cell(value, 1) + " " + Cell(value, 2), "8 name8 16");
    ASSERT_EQ(c->get_Value(1, &value), S_OK);
    EXPECT_EQ(value.bstrVal, "name8");
    for (LONG bad : {-2, 3}) {
        EXPECT_EQ(c->get_Value(bad, &value), MessageHresult(2007)) << bad;
        EXPECT_EQ(TakeError(), ErrorOf(2007));
    }
    LONG mode = -1;
    EXPECT_EQ(c->get_EditMode(&mode), S_OK);
    EXPECT_EQ(mode, qorEditNone);

    // Writes into the current record: a VARIANT array's elements as text.
    VARIANT record = LongArray({8, 77, 16});
    ASSERT_EQ(c->put_Value(-1, record), S_OK) << TakeError();
    ASSERT_EQ(c->get_Value(1, &value), S_OK);
    EXPECT_EQ(value.bstrVal, "77");
    ASSERT_EQ(c->put_Value(1, TextVariant("改名")), S_OK);
    ASSERT_EQ(c->get_Value(1, &value), S_OK);
    EXPECT_EQ(value.bstrVal, "改名");
    EXPECT_EQ(c->put_Value(-1, TextVariant("not an array")), MessageHresult(2007));
    // The result set refuses what its number column cannot hold; the
    // refusal reaches the caller and the record keeps its value.
    EXPECT_EQ(c->put_Value(2, TextVariant("12 OR 1=1")), MessageHresult(2007));
    ASSERT_EQ(c->get_Value(2, &value), S_OK);
    EXPECT_EQ(value.bstrVal, "16");
    // A script reaches the indexed put and EOF by name.
    LateBound script{ComPtr<IDispatch>(c.get())};
    ASSERT_EQ(script.Put("Value", TextVariant("by name"), {LongVariant(1)}), S_OK);
    ASSERT_EQ(script.Call("Value", {LongVariant(1)}, &value), S_OK);
    EXPECT_EQ(value.bstrVal, "by name");
    ASSERT_EQ(script.Get("EOF", &value), S_OK);
    EXPECT_EQ(value.iVal, VARIANT_FALSE);
    VARIANT holdsAnArray = LongArray({1, 2, 3});
    VARIANT nested;
    nested.vt = VT_ARRAY | VT_VARIANT;
    nested.parray = SafeArrayCreateVector(VT_VARIANT, 0, 3);
    for (LONG i = 0; i < 3; ++i) SafeArrayPutElement(nested.parray, &i, &holdsAnArray);
    EXPECT_EQ(c->put_Value(-1, nested), MessageHresult(2007));
}

// A result without rows, or a read-ahead that ended before the position,
// leaves no current record: reads are refused, never made outside the rows.
TEST_P(RealRows, NoCurrentRecordIsRefused) {
    ASSERT_TRUE(db_.ok());
    db_.Shell(kTable);
    ComPtr<IConnection> c = Connect();
    ASSERT_TRUE(c);
    VARIANT names, value;
    LONG mode = 0;
    const HRESULT noRecord = MessageHresult(2004);
    ASSERT_EQ(
        c->QuerySQL(TextVariant("SELECT id, name FROM items WHERE id < 0"), VARIANT_FALSE, &names),
        S_OK);
    EXPECT_EQ(c->get_Value(0, &value), noRecord);
    EXPECT_EQ(c->get_Value(-1, &value), noRecord);
    EXPECT_EQ(c->get_EditMode(&mode), noRecord);
    EXPECT_EQ(c->GetRows(-1, Omitted(), &value), noRecord);
    EXPECT_EQ(c->put_Value(0, TextVariant("x")), noRecord);

    ASSERT_EQ(c->QuerySQL(TextVariant(kAllRows), VARIANT_FALSE, &names), S_OK);
    ASSERT_EQ(c->Move(400, qorRecordFirst), S_OK);
    EXPECT_EQ(RecordCount(c.get()), 250);
    EXPECT_EQ(c->get_Value(0, &value), noRecord);
    EXPECT_EQ(TakeError(), std::string(kConnectionProgId) + ": " + web::runtime::MessageText(2004));
}

TEST_P(RealRows, AStatementChangesTheTableAndGivesNoColumns) {
    ASSERT_TRUE(db_.ok());
    db_.Shell(kTable);
    ComPtr<IConnection> c = Connect();
    ASSERT_TRUE(c);
    LONG columns = -1;
    VARIANT sizes, types, scales, names = TextVariant("left over");
    ASSERT_EQ(c->QuerySQL2(TextVariant("UPDATE items SET name = 'changed' WHERE id = 3"),
                           VARIANT_TRUE, &columns, &sizes, &types, &scales, &names),
              S_OK)
        << TakeError();
    EXPECT_EQ(c->CommitTrans(), S_OK) << TakeError();
    EXPECT_EQ(columns, 0);
    EXPECT_EQ(names.vt, VT_EMPTY);
    EXPECT_EQ(db_.ShellQuery("SELECT name FROM items WHERE id = 3"), "changed\n");
    // A failing statement reports the driver's error.
    EXPECT_EQ(c->QuerySQL2(TextVariant("UPDATE no_such_table SET x = 1"), VARIANT_TRUE, &columns,
                           &sizes, &types, &scales, &names),
              MakeHResult(0x8004FFFF));
    EXPECT_NE(TakeError(), "none");
    // With the update flag off it is a query with its column facts.
    ASSERT_EQ(c->QuerySQL2(TextVariant(kAllRows), VARIANT_FALSE, &columns, &sizes, &types, &scales,
                           &names),
              S_OK);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(sizes.vt, VT_ARRAY | VT_I4);
    EXPECT_EQ(Extent(types, 1), 3);
}

// A page's road through the Command: a stored user-SQL command opened,
// connected through the pool, executed, walked and closed.
TEST_P(RealRows, APageRunsAStoredCommandThroughTheCommand) {
    ASSERT_TRUE(db_.ok());
    db_.Shell(kTable);
    const std::string path = (databases_ / "page.kqf").string();
    {
        ComPtr<ICommandFile> file = NewFile(DB_ODBC);
        AddUserSql(file.get(), "rows", kAllRows);
        Save(file.get(), path);
    }
    ComPtr<ICommand> command = NewCommand();
    ASSERT_TRUE(command);
    VARIANT names, value;
    LONG n = -1;
    EXPECT_EQ(command->Execute(&names), MessageHresult(1001));
    // The file brings its own kind and server; the page sets its own after.
    ASSERT_EQ(command->put_CommandFile(BSTR(path)), S_OK) << TakeError();
    ASSERT_EQ(command->put_CommandName(BSTR("rows")), S_OK) << TakeError();
    ASSERT_EQ(command->put_DBKind(DB_ODBC), S_OK);
    ASSERT_EQ(command->put_Server(BSTR(db_.logon().server)), S_OK);
    ASSERT_EQ(command->Open(BSTR(""), BSTR(db_.logon().user), BSTR(db_.logon().password)), S_OK)
        << TakeError();
    command->put_MaxRecords(120);
    ASSERT_EQ(command->Execute(&names), S_OK) << TakeError();
    EXPECT_EQ(Cell(names, 1), "name");
    ASSERT_EQ(command->get_RecordCount(&n), S_OK);
    EXPECT_EQ(n, 0);
    ASSERT_EQ(command->MoveFirst(), S_OK);
    command->get_RecordCount(&n);
    EXPECT_EQ(n, 101);
    ASSERT_EQ(command->MoveNext(), S_OK);
    ASSERT_EQ(command->get_Value(-1, &value), S_OK);
    EXPECT_EQ(Cell(value, 0) + " " + Cell(value, 1), "2 name2");
    // The last of the rows fetched so far; the read-ahead meets the limit,
    // so a second MoveLast ends past the last row, and one back from there
    // is the last row.
    ASSERT_EQ(command->MoveLast(), S_OK);
    command->get_RecordCount(&n);
    EXPECT_EQ(n, 120);
    ASSERT_EQ(command->get_Value(0, &value), S_OK);
    EXPECT_EQ(value.bstrVal, "103");
    ASSERT_EQ(command->MoveLast(), S_OK);
    VARIANT_BOOL eof = 0;
    command->get_Eof(&eof);
    EXPECT_EQ(eof, VARIANT_TRUE);
    ASSERT_EQ(command->Move(-1, qorRecordLast), S_OK);
    ASSERT_EQ(command->get_Value(0, &value), S_OK);
    EXPECT_EQ(value.bstrVal, "120");
    // Values change only in the edit modes.
    EXPECT_EQ(command->put_Value(1, TextVariant("x")), MessageHresult(2008));
    EXPECT_EQ(command->Close(), S_OK);
    EXPECT_EQ(command->get_RecordCount(&n), MessageHresult(1001));
}

// A page's own statement through Query2, and another command of the file
// run for its rows beside the page's result, which stays where it was.
TEST_P(RealRows, AStatementAndAnotherCommandsRowsThroughTheCommand) {
    ASSERT_TRUE(db_.ok());
    db_.Shell(kTable);
    const std::string path = (databases_ / "rows.kqf").string();
    {
        ComPtr<ICommandFile> file = NewFile(DB_ODBC);
        AddUserSql(file.get(), "rows", kAllRows);
        AddUserSql(file.get(), "few", "SELECT name, id FROM items WHERE id <= 3 ORDER BY id");
        Save(file.get(), path);
    }
    ComPtr<ICommand> command = NewCommand();
    ASSERT_TRUE(command);
    LONG columns = -1, count = 77;
    VARIANT sizes, types, scales, names, rows, value;
    EXPECT_EQ(command->Query2(BSTR("SELECT 1"), &columns, &sizes, &types, &scales, &names),
              MessageHresult(1001));
    EXPECT_EQ(command->Find(BSTR("id = 3"), 0, 1, 0), MessageHresult(1001));
    // Not connected: S_OK, and the out arguments as they were.
    names = TextVariant("kept");
    EXPECT_EQ(command->GetResultRows(BSTR("few"), BSTR(""), 0, &names, &rows, &count), S_OK);
    EXPECT_EQ(count, 77);
    EXPECT_EQ(names.vt, VT_BSTR);

    ASSERT_EQ(command->put_CommandFile(BSTR(path)), S_OK) << TakeError();
    ASSERT_EQ(command->put_CommandName(BSTR("rows")), S_OK) << TakeError();
    ASSERT_EQ(command->put_DBKind(DB_ODBC), S_OK);
    ASSERT_EQ(command->put_Server(BSTR(db_.logon().server)), S_OK);
    ASSERT_EQ(command->Open(BSTR(""), BSTR(db_.logon().user), BSTR(db_.logon().password)), S_OK)
        << TakeError();
    ASSERT_EQ(command->Query2(BSTR("SELECT id, name FROM items WHERE id < 5 ORDER BY id"), &columns,
                              &sizes, &types, &scales, &names),
              S_OK)
        << TakeError();
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(Cell(names, 0) + "," + Cell(names, 1), "id,name");
    EXPECT_EQ(Extent(types, 1), 2);
    ASSERT_EQ(command->MoveFirst(), S_OK);
    ASSERT_EQ(command->MoveNext(), S_OK);

    struct Case {
        const char* command;
        LONG maxRows;
        LONG count;
        const char* firstRow;
    };
    const Case cases[] = {
        {"few", 0, 3, "name1,1"},
        {"few", 2, 2, "name1,1"},
        {"rows", 0, 250, "1,name1"},
        {"nothing such", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.maxRows));
        VARIANT rowNames, found;
        count = -1;
        ASSERT_EQ(
            command->GetResultRows(BSTR(c.command), BSTR(""), c.maxRows, &rowNames, &found, &count),
            S_OK);
        EXPECT_EQ(count, c.count);
        if (c.count == 0) continue;
        ASSERT_EQ(found.vt, VT_ARRAY | VT_VARIANT);
        EXPECT_EQ(Extent(found, 2), c.count);
        EXPECT_EQ(Cell(found, 0, 0) + "," + Cell(found, 1, 0), c.firstRow);
        EXPECT_EQ(Cell(rowNames, 0), std::string(c.firstRow).find("name") == 0 ? "name" : "id");
    }
    // The page's result is untouched by those runs.
    ASSERT_EQ(command->get_Value(-1, &value), S_OK);
    EXPECT_EQ(Cell(value, 0) + " " + Cell(value, 1), "2 name2");

    // Searching is not offered, and says so; the position stays.
    EXPECT_EQ(command->Find(BSTR("id = 3"), 0, 1, 0), E_NOTIMPL);
    ASSERT_EQ(command->get_Value(0, &value), S_OK);
    EXPECT_EQ(value.bstrVal, "2");

    // A statement that fails keeps the last one: Requery runs the earlier.
    EXPECT_TRUE(FAILED(command->Query2(BSTR("SELECT nothing FROM nowhere"), &columns, &sizes,
                                       &types, &scales, &names)));
    ASSERT_EQ(command->Requery(), S_OK) << TakeError();
    VARIANT all;
    ASSERT_EQ(command->GetRows(-1, Omitted(), &all), S_OK) << TakeError();
    EXPECT_EQ(Extent(all, 1), 2);
    EXPECT_EQ(Extent(all, 2), 4);
    EXPECT_EQ(command->Close(), S_OK);
}

// The events around connecting, running and moving, on the real road: what
// a sink hears (each event with its reason or status) and what its cancel
// stops.
// Edits stay in the result set: they are counted, compared and undone there,
// and the table does not change until statements write them.
TEST_P(RealRows, EditsAreKeptCountedAndUndoneInTheResultSet) {
    ASSERT_TRUE(db_.ok());
    db_.Shell(kTable);
    ComPtr<IConnection> c = Connect();
    ASSERT_TRUE(c);
    LONG inserted = -1, deleted = -1, updated = -1, modified = -1;
    // Before any query there is nothing to edit.
    EXPECT_EQ(c->DeleteRecord(), MessageHresult(2005));
    EXPECT_EQ(c->GetUpdateRecordCount(&inserted, &deleted, &updated), MessageHresult(2005));
    VARIANT names;
    ASSERT_EQ(c->QuerySQL(TextVariant("SELECT id, name, n FROM items WHERE id <= 3 ORDER BY id"),
                          VARIANT_TRUE, &names),
              S_OK)
        << TakeError();
    ASSERT_EQ(c->Move(1, qorRecordFirst), S_OK);

    // Unchanged values, then one that differs; case counts.
    EXPECT_EQ(c->IsModifiedRecord(LongArray({1, 2}), TextArray({"name2", "4"}), &modified), S_OK);
    EXPECT_EQ(modified, 0);
    EXPECT_EQ(c->IsModifiedRecord(LongArray({1}), TextArray({"Name2"}), &modified), S_OK);
    EXPECT_EQ(modified, 1);

    // A value the number column refuses stops the writing after the first.
    EXPECT_EQ(c->UpdateRecord(LongArray({1, 2, 1}), TextArray({"first", "12 OR 1=1", "third"})),
              S_OK)
        << TakeError();
    VARIANT value;
    ASSERT_EQ(c->get_Value(1, &value), S_OK);
    EXPECT_EQ(std::string(value.bstrVal.view()), "first");
    ASSERT_EQ(c->get_Value(2, &value), S_OK);
    EXPECT_EQ(std::string(value.bstrVal.view()), "4");

    // Argument errors: values not an array, a column outside the result.
    EXPECT_EQ(c->UpdateRecord(LongArray({1}), TextVariant("x")), MessageHresult(2007));
    EXPECT_EQ(c->UpdateRecord(LongArray({5}), TextArray({"x"})), MakeHResult(0x800A0009));

    ASSERT_EQ(c->Move(1, qorRecordCurrent), S_OK);
    EXPECT_EQ(c->DeleteRecord(), S_OK);
    EXPECT_EQ(Current(c.get()), 2);

    // The appended record becomes current even when its column list is wrong.
    EXPECT_EQ(c->AddRecord(LongArray({7}), Omitted()), MakeHResult(0x800A0009));
    EXPECT_EQ(Current(c.get()), 2);
    EXPECT_EQ(c->AddRecord(Omitted(), Omitted()), S_OK);
    EXPECT_EQ(Current(c.get()), 4);
    LONG mode = -1;
    EXPECT_EQ(c->get_EditMode(&mode), S_OK);
    EXPECT_EQ(mode, qorEditAdd);

    // Appended records count as inserted once a value is written.
    ASSERT_EQ(c->UpdateRecord(LongArray({1}), TextArray({"added"})), S_OK);
    ASSERT_EQ(c->GetUpdateRecordCount(&inserted, &deleted, &updated), S_OK);
    EXPECT_EQ((std::vector<LONG>{inserted, deleted, updated}), (std::vector<LONG>{1, 1, 1}));
    EXPECT_EQ(c->CancelUpdate(), S_OK);
    ASSERT_EQ(c->GetUpdateRecordCount(&inserted, &deleted, &updated), S_OK);
    EXPECT_EQ((std::vector<LONG>{inserted, deleted, updated}), (std::vector<LONG>{0, 0, 0}));
    EXPECT_EQ(c->RollbackTrans(), S_OK);
    EXPECT_EQ(db_.ShellQuery("SELECT name, n FROM items WHERE id = 2"), "name2|4\n");
    EXPECT_EQ(db_.ShellQuery("SELECT COUNT(*) FROM items"), "250\n");
}

// A command file over the items table: "items" with id as its update key,
// "nokey" the same columns without one.
std::string ItemsCommandFile(const std::string& folder, const std::string& schema, DBMS_KIND dbms) {
    const std::string path = folder + "/items.kqf";
    ComPtr<ICommandFile> file = NewFile(DB_ODBC, dbms);
    struct Col {
        const char* name;
        DATA_TYPE type;
        SHORT sqlType;
    };
    const Col cols[] = {{"id", TYPE_NUM, 4}, {"name", TYPE_SBCS, 12}, {"n", TYPE_NUM, 4}};
    for (const bool keyed : {true, false}) {
        ComPtr<IDispatch> made;
        file->NewCommand(made.put());
        ComPtr<ICommandInfo> command = QueryAs<ICommandInfo>(made.get());
        command->put_CommandName(BSTR(keyed ? "items" : "nokey"));
        command->put_QuoteChar(BSTR("\""));
        auto table = coretest::Create<ITableInfo>(CLSID_TableInfo);
        table->put_OwnerName(BSTR(schema));
        table->put_TableName(BSTR("items"));
        table->put_TableOrgName(BSTR("items"));
        LONG ok = 0, index = 0;
        auto describe = [&](IColumnInfo* column, const Col& c) {
            column->put_OwnerName(BSTR(schema));
            column->put_TableName(BSTR("items"));
            column->put_ColumnName(BSTR(c.name));
            column->put_DataType(c.type);
            column->put_Type(c.sqlType);
            column->put_Length(20);
            column->put_Null(1);
        };
        for (const Col& c : cols) {
            auto column = coretest::Create<IColumnInfo>(CLSID_ColumnInfo);
            describe(column.get(), c);
            table->AddColumn(column.get(), &ok);
        }
        command->AddTable(0, table.get(), &index);
        for (const Col& c : cols) {
            ComPtr<IDispatch> d;
            command->CreateColumn(d.put());
            ComPtr<IColumnInfo> item = QueryAs<IColumnInfo>(d.get());
            describe(item.get(), c);
            item->put_Display(1);
            if (keyed && std::string(c.name) == "id") item->put_UpdateKey(1);
            LONG count = 0;
            command->GetColumnNum(0, &count);
            command->AddColumn(count, item.get(), 1, &index);
        }
        file->AddCommand(command.get(), &ok);
    }
    Save(file.get(), path);
    return path;
}

class RecordEdits : public RealConnection {
  protected:
    ComPtr<ICommand> OpenItems(const char* name = "items") {
        ComPtr<ICommand> command = NewCommand();
        EXPECT_TRUE(command);
        if (!command) return command;
        EXPECT_EQ(command->put_CommandFile(BSTR(path_)), S_OK) << TakeError();
        EXPECT_EQ(command->put_CommandName(BSTR(name)), S_OK) << TakeError();
        command->put_DBKind(DB_ODBC);
        command->put_Server(BSTR(db_.logon().server));
        EXPECT_EQ(command->Open(BSTR(""), BSTR(db_.logon().user), BSTR(db_.logon().password)), S_OK)
            << TakeError();
        return command;
    }
    // Appends a record in insert mode with the texts of id, name and n.
    void Add(ICommand* command, const std::vector<std::string>& values) {
        ASSERT_EQ(command->AddRecord(Omitted(), Omitted()), S_OK) << TakeError();
        for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
            EXPECT_EQ(command->put_Value(i, TextVariant(values[static_cast<std::size_t>(i)])), S_OK)
                << TakeError();
        }
    }
    void Run(ICommand* command) {
        VARIANT names;
        ASSERT_EQ(command->Execute(&names), S_OK) << TakeError();
    }
    // Moves to the record with the id.
    void Find(ICommand* command, const std::string& id) {
        VARIANT value;
        ASSERT_EQ(command->MoveFirst(), S_OK) << TakeError();
        for (int i = 0; i < 400; ++i) {
            ASSERT_EQ(command->get_Value(0, &value), S_OK) << TakeError();
            if (std::string(value.bstrVal.view()) == id) return;
            ASSERT_EQ(command->MoveNext(), S_OK);
        }
        FAIL() << "no record " << id;
    }
    LONG Submit(ICommand* command, HRESULT expected = S_OK) {
        LONG count = -1;
        EXPECT_EQ(command->SubmitChanges(&count), expected) << TakeError();
        return count;
    }
    // The names of the ids as the database's own shell reads them back, in
    // hexadecimal UTF-8 (CR LF and NULL stay visible).
    std::string Names(const std::string& where) {
        const std::string hex = db_.kind() == Kind::Postgres
                                    ? "encode(convert_to(name, 'UTF8'), 'hex')"
                                    : "lower(hex(name))";
        return db_.ShellQuery("SELECT id, " + hex + ", n IS NULL FROM items WHERE " + where +
                              " ORDER BY id");
    }
    static std::string Hex(std::string_view text) {
        static const char* digits = "0123456789abcdef";
        std::string out;
        for (unsigned char ch : text) {
            out += digits[ch >> 4];
            out += digits[ch & 15];
        }
        return out;
    }
    // psql prints booleans as t/f, sqlite3 as 1/0.
    std::string True() const { return db_.kind() == Kind::Postgres ? "t" : "1"; }
    std::string False() const { return db_.kind() == Kind::Postgres ? "f" : "0"; }

    std::string path_;
};

// Inserted, updated and deleted records written by the Command's statements
// and read back with the database's own shell.
TEST_P(RecordEdits, StatementsWriteExactlyTheEditedRecords) {
    ASSERT_TRUE(db_.ok());
    db_.Shell(kTable);
    path_ = ItemsCommandFile(databases_.path().string(), db_.schema(), Dbms());
    ComPtr<ICommand> command = OpenItems();
    ASSERT_TRUE(command);

    // Inserts: texts a statement must not take as its own syntax, Japanese
    // and a character CP932 lacks, empty texts as NULL.
    const std::string tricky = "a'b;c--d\r\ne";
    const std::string japanese = "日本語\xF0\x9F\x98\x80";
    ASSERT_EQ(command->put_CommandType(qorCmdInsert), S_OK) << TakeError();
    Add(command.get(), {"1001", tricky, "5"});
    Add(command.get(), {"1002", japanese, ""});
    Add(command.get(), {"1003", "", "7"});
    // A number column refuses a text that is no number: nothing is kept.
    EXPECT_NE(command->put_Value(2, TextVariant("12 OR 1=1")), S_OK);
    EXPECT_EQ(Submit(command.get()), 3);
    ASSERT_EQ(command->CommitTrans(), S_OK) << TakeError();
    EXPECT_EQ(Names("id > 1000"), "1001|" + Hex(tricky) + "|" + False() + "\n1002|" +
                                      Hex(japanese) + "|" + True() + "\n1003||" + False() + "\n");

    // Two records with different keys change exactly those rows.
    ASSERT_EQ(command->put_CommandType(qorCmdUpdate), S_OK);
    Run(command.get());
    Find(command.get(), "2");
    ASSERT_EQ(command->UpdateRecord(LongArray({1}), TextArray({"two'"})), S_OK) << TakeError();
    Find(command.get(), "1001");
    LONG modified = -1;
    EXPECT_EQ(command->IsModifiedRecord(LongArray({1}), TextArray({tricky}), &modified), S_OK);
    EXPECT_EQ(modified, 0);
    ASSERT_EQ(command->UpdateRecord(LongArray({2}), TextArray({"9"})), S_OK) << TakeError();
    EXPECT_EQ(Submit(command.get()), 2);
    ASSERT_EQ(command->CommitTrans(), S_OK);
    EXPECT_EQ(db_.ShellQuery("SELECT id, name, n FROM items WHERE id IN (1, 2, 3) ORDER BY id"),
              "1|name1|2\n2|two'|4\n3|name3|6\n");
    EXPECT_EQ(Names("id = 1001"), "1001|" + Hex(tricky) + "|" + False() + "\n");
    EXPECT_EQ(db_.ShellQuery("SELECT n FROM items WHERE id = 1001"), "9\n");
    EXPECT_EQ(db_.ShellQuery("SELECT COUNT(*) FROM items WHERE name = 'name' || id"), "249\n");

    // Delete by key.
    ASSERT_EQ(command->put_CommandType(qorCmdDelete), S_OK);
    Run(command.get());
    Find(command.get(), "3");
    ASSERT_EQ(command->DeleteRecord(), S_OK) << TakeError();
    EXPECT_EQ(Submit(command.get()), 1);
    ASSERT_EQ(command->CommitTrans(), S_OK);
    EXPECT_EQ(db_.ShellQuery("SELECT COUNT(*), SUM(id) FROM items WHERE id IN (2, 3, 4)"), "2|6\n");

    // A failing second insert: the first one ran, is counted, and goes with
    // the rollback.
    ASSERT_EQ(command->put_CommandType(qorCmdInsert), S_OK);
    Add(command.get(), {"2000", "x", "1"});
    Add(command.get(), {"1001", "again", "1"});
    EXPECT_EQ(Submit(command.get(), E_UNEXPECTED), 1);
    ASSERT_EQ(command->RollbackTrans(), S_OK) << TakeError();
    EXPECT_EQ(db_.ShellQuery("SELECT COUNT(*) FROM items WHERE id = 2000"), "0\n");

    // Close after a failed statement rolls the unit back, never commits the
    // half that ran.
    ASSERT_EQ(command->put_CommandType(qorCmdInsert), S_OK);
    Add(command.get(), {"2001", "y", "1"});
    Add(command.get(), {"1002", "again", "1"});
    Submit(command.get(), E_UNEXPECTED);
    EXPECT_EQ(command->Close(), S_OK);
    EXPECT_EQ(db_.ShellQuery("SELECT COUNT(*) FROM items"), "252\n");

    // Without an update key no record can be named: refused, nothing runs.
    command = OpenItems("nokey");
    ASSERT_EQ(command->put_CommandType(qorCmdUpdate), S_OK);
    Run(command.get());
    Find(command.get(), "1");
    ASSERT_EQ(command->UpdateRecord(LongArray({1}), TextArray({"everyone"})), S_OK);
    Submit(command.get(), MessageHresult(1018));
    EXPECT_EQ(command->Close(), S_OK);
    EXPECT_EQ(db_.ShellQuery("SELECT COUNT(*) FROM items WHERE name = 'everyone'"), "0\n");
}

INSTANTIATE_TEST_SUITE_P(Both, RecordEdits, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) { return db2test::KindName(info.param); });

// A recording sink on a Command: each event as "id:status[:first
// argument]"; the event `cancel_` names is answered with a cancel.
class PageEvents : public RealConnection {
  protected:
    void Listen(ICommand* command) {
        sink_ = MakeComObject<coretest::Listener>(
            DIID__ICommandEvents, [this](DISPID id, LCID, WORD, DISPPARAMS* params, VARIANT*) {
                // Arguments last first: the Command, the Status, then the
                // event's own.
                const LONG status = *params->rgvarg[1].plVal;
                std::string text = std::to_string(id) + ":" + std::to_string(status);
                if (params->cArgs > 2 && params->rgvarg[params->cArgs - 1].vt == VT_I4) {
                    text += ":" + std::to_string(params->rgvarg[params->cArgs - 1].lVal);
                }
                heard_.push_back(text);
                if (id == cancel_) *params->rgvarg[1].plVal = qorStatusCancel;
                return S_OK;
            });
        QueryAs<IConnectionPointContainer>(command)->FindConnectionPoint(DIID__ICommandEvents,
                                                                         point_.put());
        ASSERT_EQ(point_->Advise(sink_.get(), &cookie_), S_OK);
    }
    ~PageEvents() override {
        if (point_) point_->Unadvise(cookie_);
    }

    std::vector<std::string> heard_;
    DISPID cancel_ = 0;
    ComPtr<coretest::Listener> sink_;
    ComPtr<IConnectionPoint> point_;
    DWORD cookie_ = 0;
};

TEST_P(PageEvents, AroundConnectingRunningAndMoving) {
    ASSERT_TRUE(db_.ok());
    db_.Shell(kTable);
    const std::string path = (databases_ / "events.kqf").string();
    {
        ComPtr<ICommandFile> file = NewFile(DB_ODBC);
        AddUserSql(file.get(), "rows", kAllRows);
        Save(file.get(), path);
    }
    std::vector<std::string>& heard = heard_;
    DISPID& cancel = cancel_;
    ComPtr<ICommand> command = NewCommand();
    Listen(command.get());
    command->put_CommandFile(BSTR(path));
    command->put_CommandName(BSTR("rows"));
    command->put_DBKind(DB_ODBC);
    LONG n = 0;
    VARIANT names;
    auto open = [&] {
        return command->Open(BSTR(""), BSTR(db_.logon().user), BSTR(db_.logon().password));
    };

    // A refused logon completes with status 2; a cancelled one does nothing.
    command->put_Server(BSTR("DRIVER={no such driver}"));
    EXPECT_NE(open(), S_OK);
    cancel = kEvWillConnect;
    EXPECT_EQ(open(), S_OK);
    EXPECT_EQ(command->get_RecordCount(&n), MessageHresult(1001));
    EXPECT_EQ(heard, (std::vector<std::string>{"1:1", "2:2", "1:1"}));
    heard.clear();

    command->put_Server(BSTR(db_.logon().server));
    cancel = kEvWillExecute;
    ASSERT_EQ(open(), S_OK);
    EXPECT_EQ(command->Execute(&names), S_OK);
    EXPECT_EQ(command->get_RecordCount(&n), MessageHresult(2005));
    cancel = kEvWillMove;
    ASSERT_EQ(command->Execute(&names), S_OK);
    EXPECT_EQ(command->MoveFirst(), S_OK);
    command->get_RecordCount(&n);
    EXPECT_EQ(n, 0);
    cancel = 0;
    EXPECT_EQ(command->MoveNext(), S_OK);
    EXPECT_EQ(command->MovePrevious(), S_OK);
    EXPECT_EQ(command->MovePrevious(), S_OK);  // to BOF
    EXPECT_NE(command->MovePrevious(), S_OK);  // refused there
    EXPECT_EQ(command->Move(3, qorRecordFirst), S_OK);
    EXPECT_EQ(command->MoveLast(), S_OK);
    EXPECT_EQ(command->Close(), S_OK);
    EXPECT_EQ(heard, (std::vector<std::string>{"1:1", "2:1",            // connected
                                               "11:1", "11:1", "12:1",  // cancelled, then run
                                               "6:1:9",                 // MoveFirst cancelled
                                               "6:1:10", "7:1:10", "6:1:11", "7:1:11", "6:1:11",
                                               "7:1:11", "6:1:11", "7:2:11", "6:1:7", "7:1:7",
                                               "6:1:12", "7:1:12", "3:1"}));
}

// The events around value changes and submitting edits: cancels of
// WillChangeColumn and WillUpdate stop the change, and SubmitChanges in
// query mode fails between its two events.
TEST_P(PageEvents, AroundEditsAndSubmitting) {
    ASSERT_TRUE(db_.ok());
    db_.Shell(kTable);
    const std::string path = ItemsCommandFile(databases_.path().string(), db_.schema(), Dbms());
    ComPtr<ICommand> command = NewCommand();
    Listen(command.get());
    command->put_CommandFile(BSTR(path));
    command->put_CommandName(BSTR("items"));
    command->put_DBKind(DB_ODBC);
    command->put_Server(BSTR(db_.logon().server));
    ASSERT_EQ(command->Open(BSTR(""), BSTR(db_.logon().user), BSTR(db_.logon().password)), S_OK)
        << TakeError();
    LONG count = -1;
    VARIANT value;
    VARIANT names;
    ASSERT_EQ(command->Execute(&names), S_OK) << TakeError();
    EXPECT_EQ(command->SubmitChanges(&count), MessageHresult(2008));
    ASSERT_EQ(command->put_CommandType(qorCmdInsert), S_OK) << TakeError();
    ASSERT_EQ(command->AddRecord(Omitted(), Omitted()), S_OK) << TakeError();
    LONG added = -1;
    ASSERT_EQ(command->GetCurrentRecordIndex(&added), S_OK);
    const std::string column0 = ":" + std::to_string(added);
    cancel_ = kEvWillChangeColumn;
    EXPECT_EQ(command->put_Value(0, TextVariant("500")), S_OK);
    cancel_ = 0;
    ASSERT_EQ(command->get_Value(0, &value), S_OK);
    EXPECT_EQ(std::string(value.bstrVal.view()), "");
    EXPECT_EQ(command->put_Value(0, TextVariant("500")), S_OK);
    cancel_ = kEvWillUpdate;
    EXPECT_EQ(command->SubmitChanges(&count), S_OK);
    cancel_ = 0;
    EXPECT_EQ(db_.ShellQuery("SELECT COUNT(*) FROM items WHERE id = 500"), "0\n");
    EXPECT_EQ(command->SubmitChanges(&count), S_OK) << TakeError();
    EXPECT_EQ(count, 1);
    EXPECT_EQ(command->Close(), S_OK);
    EXPECT_EQ(db_.ShellQuery("SELECT COUNT(*) FROM items WHERE id = 500"), "1\n");
    // Connected and run; in query mode WillUpdate with the counts, then the
    // refusal completes with status 2; in insert mode a cancelled column
    // change and one done, a cancelled submit and one done with its count.
    EXPECT_EQ(heard_, (std::vector<std::string>{"1:1", "2:1", "11:1", "12:1",  //
                                                "13:1:0", "14:2:0",            //
                                                "9:1" + column0, "9:1" + column0,
                                                "10:1" + column0,              //
                                                "13:1:1", "13:1:1", "14:1:1",  //
                                                "3:1"}));
}

INSTANTIATE_TEST_SUITE_P(File, PageEvents, ::testing::Values(Kind::Sqlite),
                         [](const auto& info) { return db2test::KindName(info.param); });

INSTANTIATE_TEST_SUITE_P(Both, RealRows, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) { return db2test::KindName(info.param); });

class PostgresConnection : public RealConnection {};

// The PostgreSQL ODBC driver calls its text columns national; pages get
// plain text for one column and for all.
TEST_P(PostgresConnection, NationalTextIsPlainTextOverOdbc) {
    ASSERT_TRUE(db_.ok());
    db_.Shell("CREATE TABLE t (a varchar(10), b integer); INSERT INTO t VALUES ('x', 1)");
    ComPtr<IConnection> c = Connect();
    ASSERT_TRUE(c);
    VARIANT names, type, all;
    ASSERT_EQ(c->QuerySQL(TextVariant("SELECT a, b FROM t"), VARIANT_FALSE, &names), S_OK);
    ASSERT_EQ(c->get_ColumnType(0, &type), S_OK);
    EXPECT_EQ(type.vt, VT_I2);
    EXPECT_EQ(type.iVal, TYPE_SBCS);
    ASSERT_EQ(c->get_ColumnType(-1, &all), S_OK);
    EXPECT_EQ(Cell(all, 0), "2:1");
    EXPECT_EQ(c->get_ColumnType(2, &type), MessageHresult(2007));
    EXPECT_EQ(TakeError(), std::string(kConnectionProgId) + ": " + web::runtime::MessageText(2007));
}

// A refused password: the report carries the driver's text, not the password.
TEST_P(PostgresConnection, AWrongPasswordIsNotRepeated) {
    ASSERT_TRUE(db_.ok());
    const std::string wrong = "not-the-password-" + db_.logon().password;
    ComPtr<IConnection> c = Connect(wrong);
    ASSERT_TRUE(c);
    const std::string report = TakeError();
    EXPECT_NE(report, "none");
    EXPECT_EQ(report.find(wrong), std::string::npos) << report;
    VARIANT_BOOL claimed = 7;
    c->get_Using(&claimed);
    EXPECT_EQ(claimed, VARIANT_FALSE);
}

INSTANTIATE_TEST_SUITE_P(Cluster, PostgresConnection, ::testing::Values(Kind::Postgres),
                         [](const auto& info) { return db2test::KindName(info.param); });

// Page threads sharing one pool: each takes a connection (reused or made
// within the limit), reads through it and gives it back. No connection is
// ever held by two threads, and the pool never outgrows the limit.
class SharedPool : public RealConnection {};

TEST_P(SharedPool, PageThreadsNeverShareAConnection) {
    ASSERT_TRUE(db_.ok());
    db_.Shell("CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1), (2), (3)");
    constexpr LONG kLimit = 3;
    web::runtime::ConnectionPool pool;
    web::runtime::PoolLogon logon;
    logon.dbKind = DB_ODBC;
    logon.server = BSTR(db_.logon().server);
    logon.connectionString = BSTR("");
    logon.user = BSTR(db_.logon().user);
    logon.password = BSTR(db_.logon().password);
    std::mutex heldMutex;
    std::set<IConnection*> held;
    std::atomic<int> twice{0}, oversized{0}, failed{0}, done{0};
    auto page = [&] {
        for (int i = 0; i < 15; ++i) {
            ComPtr<IConnection> c = pool.Reuse(logon, 5, web::runtime::RuntimeNow());
            if (!c) {
                if (!pool.Reserve(kLimit)) {
                    std::this_thread::yield();
                    continue;
                }
                CoCreateInstance(CLSID_Connection, &c);
                c->put_DBKind(DB_ODBC);
                c->put_Server(logon.server);
                if (!c || FAILED(c->Connect(logon.connectionString, logon.user, logon.password))) {
                    pool.Abandon();
                    ++failed;
                    continue;
                }
                pool.Add(c);
            }
            {
                std::lock_guard lock(heldMutex);
                if (!held.insert(c.get()).second) ++twice;
            }
            if (pool.Size() > static_cast<std::size_t>(kLimit)) ++oversized;
            VARIANT names, rows, fields;
            fields.vt = VT_ERROR;
            if (FAILED(c->QuerySQL(TextVariant("SELECT a FROM t"), VARIANT_FALSE, &names)) ||
                FAILED(c->GetRows(-1, fields, &rows))) {
                ++failed;
            }
            {
                std::lock_guard lock(heldMutex);
                held.erase(c.get());
            }
            pool.GiveBack(c.get(), false);
            ++done;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) threads.emplace_back(page);
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(twice, 0);
    EXPECT_EQ(oversized, 0);
    EXPECT_EQ(failed, 0);
    EXPECT_GT(done, 0);
    EXPECT_LE(pool.Size(), static_cast<std::size_t>(kLimit));
    pool.Empty();
}

// A request's deadline cancels from its own thread while the page's thread
// queries and fetches on the same connection: each cancel either interrupts
// a wait on the database or closes the query between two calls, never
// working on the connection beside a call, and the connection goes on.
class CancelFromAnotherThread : public RealConnection {};

TEST_P(CancelFromAnotherThread, NeverWorksBesideThePagesCall) {
    ASSERT_TRUE(db_.ok());
    db_.Shell(kTable);
    ComPtr<IConnection> c = Connect();
    ASSERT_TRUE(c);
    std::atomic<bool> running{true};
    std::atomic<int> cancels{0};
    std::thread deadline([&] {
        while (running) {
            c->CancelQuery();
            ++cancels;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    int answered = 0;
    for (int i = 0; i < 40; ++i) {
        VARIANT names, rows;
        // Fetched in steps of a read-ahead, so that a cancel can fall
        // between the driver's calls as well as into one.
        if (SUCCEEDED(c->QuerySQL(TextVariant(kAllRows), VARIANT_FALSE, &names)) &&
            SUCCEEDED(c->Move(0, qorRecordLast))) {
            c->GetRows(-1, Omitted(), &rows);
        }
        ++answered;
    }
    running = false;
    deadline.join();
    EXPECT_EQ(answered, 40);
    EXPECT_GT(cancels, 0);
    // Undisturbed, the connection answers whole.
    VARIANT names;
    VARIANT rows;
    ASSERT_EQ(c->QuerySQL(TextVariant(kAllRows), VARIANT_FALSE, &names), S_OK) << TakeError();
    ASSERT_EQ(c->GetRows(-1, Omitted(), &rows), S_OK) << TakeError();
    EXPECT_EQ(Extent(rows, 2), 250);
}

INSTANTIATE_TEST_SUITE_P(File, CancelFromAnotherThread, ::testing::Values(Kind::Sqlite),
                         [](const auto& info) { return db2test::KindName(info.param); });

INSTANTIATE_TEST_SUITE_P(File, SharedPool, ::testing::Values(Kind::Sqlite),
                         [](const auto& info) { return db2test::KindName(info.param); });

}  // namespace
