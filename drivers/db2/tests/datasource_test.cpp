// The driver end to end on both data sources: SQLite through the SQLite ODBC
// driver, and PostgreSQL through its ODBC driver on the private test cluster.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "datasource.h"
#include "db2driver.h"
#include "testsupport/tempfolder.h"

namespace db2test {
namespace {

// Text CP932 holds, with 0x5C as the trail byte of 表 and ソ, and text it
// cannot hold.
const std::string kJapanese = "表示ソフト\\円";
const std::string kBeyondCp932 = "한국어 😀 é";

// Each test gets a new TempFolder and a fresh Database of the parameter's kind. It also gets its
// own driver over the plain driver manager functions, so no state passes from one test to the
// next.
class DataSourceTest : public ::testing::TestWithParam<Kind> {
  protected:
    // folder_ is declared before db_, so it is built first and the database can be made in it.
    // Members are destroyed in reverse order, so the database goes before its folder.
    DataSourceTest() : db_(GetParam(), folder_) {}

    // A database that could not be made stops the test here, so no test body runs against a
    // missing file or schema.
    void SetUp() override { ASSERT_TRUE(db_.ok()); }

    // The table most tests use, written by the data source's own shell.
    void MakeItems() {
        // Row 1 fills every column with CP932 text. Row 2 has text CP932 cannot hold, with amount
        // and day NULL. Row 3 has a NULL name. Tests read these back as "1|…", "2|…||" and "3||…".
        db_.Shell(
            "CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(40), amount NUMERIC(10,2), "
            "day DATE);"
            "INSERT INTO items VALUES (1, '" +
            kJapanese +
            "', 12.50, '2024-02-29');"
            "INSERT INTO items VALUES (2, '" +
            kBeyondCp932 +
            "', NULL, NULL);"
            "INSERT INTO items VALUES (3, NULL, -0.25, '1999-12-31');");
    }

    testsupport::TempFolder folder_;
    Database db_;
    // cli_ is declared before driver_ because driver_ is built from cli_ in its initializer; the
    // other order would hand the driver an object not yet constructed.
    db2::UnixOdbcCli cli_;
    db2::Driver driver_{cli_};
};

TEST_P(DataSourceTest, TextWrittenByTheShellReadsBackUnchangedAndNullsAreEmpty) {
    MakeItems();
    const std::int32_t h = ConnectTo(driver_, db_.logon());
    ASSERT_NE(h, 0);
    // Uses the default transaction control, ZAN_TRCTL_AUTO, so nothing waits for a commit
    // afterwards.
    const Result r = Query(driver_, h, "SELECT id, name, amount, day FROM items ORDER BY id");
    ASSERT_EQ(r.code, ZAN_OK) << ErrorText(driver_, h);
    EXPECT_EQ(r.fetchEnd, ZAN_END);
    // SQLite keeps a NUMERIC(10,2) as a REAL.
    const std::string amount = GetParam() == Kind::Sqlite ? "12.5" : "12.50";
    // NULL comes out as an empty field. Row 2 ends in "||" because amount and day are both NULL,
    // and row 3 has nothing between its first two separators.
    EXPECT_EQ(r.rows,
              (std::vector<std::string>{"1|" + kJapanese + "|" + amount + "|2024-02-29",
                                        "2|" + kBeyondCp932 + "||", "3||-0.25|1999-12-31"}));
    ASSERT_EQ(r.types.size(), 4u);
    EXPECT_EQ(r.types[0], db2::kInteger);
    EXPECT_EQ(r.types[1], db2::kVarChar);
    EXPECT_EQ(r.types[3], db2::kDate);  // date and time keep their ODBC 2 codes
    EXPECT_EQ(r.names, (std::vector<std::string>{"id", "name", "amount", "day"}));
    // A buffer holds the longest value the column may have.
    EXPECT_GE(r.sizes[1], 41);
    // The result is already used up, yet a fetch with no slots still reports ZAN_INVALID_PARAM.
    // The arguments are checked before the statement's state.
    EXPECT_EQ(driver_.Fetch(h, nullptr, 0), ZAN_INVALID_PARAM);
    ZanValue none[4];
    // A fetch after the end reports ZAN_NO_DATA rather than ZAN_END again. The uninitialised slots
    // receive no row.
    EXPECT_EQ(driver_.Fetch(h, none, 4), ZAN_NO_DATA);
    EXPECT_EQ(driver_.Disconnect(h), ZAN_OK);
}

TEST_P(DataSourceTest, TextTheDriverWritesReadsBackUnchangedInTheShell) {
    MakeItems();
    const std::int32_t h = ConnectTo(driver_, db_.logon());
    ASSERT_NE(h, 0);
    std::int32_t rows = 0;
    // One value holds both strings, so text CP932 can and cannot hold travels in a single
    // statement.
    ASSERT_EQ(Execute(driver_, h,
                      "INSERT INTO items (id, name) VALUES (4, '" + kJapanese + kBeyondCp932 + "')",
                      ZAN_TRCTL_AUTO, &rows),
              ZAN_OK)
        << ErrorText(driver_, h);
    EXPECT_EQ(rows, 1);
    // ShellQuery returns each row on its own line, so a single value ends with "\n".
    EXPECT_EQ(db_.ShellQuery("SELECT name FROM items WHERE id = 4"),
              kJapanese + kBeyondCp932 + "\n");
    driver_.Disconnect(h);
}

// The driver manager's functions, counting the calls that fetch.
class CountingCli : public db2::UnixOdbcCli {
  public:
    // Only the driver's own SQLFetch calls pass through here. The count is the number of round
    // trips the driver made, however many rows each brought.
    SQLRETURN Fetch(SQLHSTMT stmt) override {
        ++fetches;
        return UnixOdbcCli::Fetch(stmt);
    }
    int fetches = 0;
};

TEST_P(DataSourceTest, StreamedRowsInBlocksAreTheRowsOfABufferedFetchOneByOne) {
    // Enough rows for several blocks, of every kind of value the road
    // carries; the data source holding the whole result and handing it over
    // one row per call (its own default before) gives the same bytes.
    const bool sqlite = GetParam() == Kind::Sqlite;
    // Builds 3000 rows with a recursive query. The date step is spelled in each dialect: date()
    // with a modifier for SQLite, date plus integer for PostgreSQL. Every fifth row (i % 5 = 0)
    // gets a NULL note. Row 5 gets price (5 % 100000) / 100.0 = 0.05.
    db_.Shell(
        "CREATE TABLE big (id INTEGER, code VARCHAR(12), name VARCHAR(40), price NUMERIC(10,2), "
        "ratio DOUBLE PRECISION, day DATE, note VARCHAR(60));"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO big SELECT i, 'C' || i, '" +
        kJapanese + "' || i, (i % 100000) / 100.0, CAST(i AS DOUBLE PRECISION) / 7, " +
        (sqlite ? std::string("date('2000-01-01', '+' || (i % 9000) || ' days')")
                : std::string("DATE '2000-01-01' + i % 9000")) +
        ", CASE WHEN i % 5 = 0 THEN NULL ELSE '" + kBeyondCp932 + "' || (i * 7) END FROM n;");
    const std::string sql = "SELECT id, code, name, price, ratio, day, note FROM big ORDER BY id";

    CountingCli counting;
    db2::Driver now(counting);
    const std::int32_t h = ConnectTo(now, db_.logon());
    ASSERT_NE(h, 0);
    // Under user control, so the read may stream its result in blocks instead of being read whole.
    const Result streamed = Query(now, h, sql, ZAN_TRCTL_USER);
    ASSERT_EQ(streamed.code, ZAN_OK) << ErrorText(now, h);
    now.Disconnect(h);
    // The rows came a block per call.
    EXPECT_LE(counting.fetches, 3000 / 100);

    // This CLI refuses row arrays, so the driver falls back to one row per SQLFetch.
    OneRowAtATimeCli oneByOne;
    db2::Driver before(oneByOne);
    Logon buffered = db_.logon();
    // The option goes onto the connection text so that, as the test's opening comment says, the
    // data source holds the whole result. Each driver gets the option it knows.
    buffered.server += sqlite ? ";StepAPI=0" : ";UseDeclareFetch=0";
    const std::int32_t b = ConnectTo(before, buffered);
    ASSERT_NE(b, 0);
    const Result whole = Query(before, b, sql, ZAN_TRCTL_USER);
    ASSERT_EQ(whole.code, ZAN_OK) << ErrorText(before, b);
    before.Disconnect(b);

    // Exactly one row per generated id, and both runs must give the same bytes for each of them.
    ASSERT_EQ(streamed.rows.size(), 3000u);
    EXPECT_EQ(streamed.fetchEnd, ZAN_END);
    EXPECT_EQ(streamed.rows, whole.rows);
    // Index 4 is id 5, so the row starts "5|C5|", then the CP932 text with "5" after it, then the
    // price 0.05. rfind with position 0 tests for a prefix.
    EXPECT_EQ(streamed.rows[4].rfind("5|C5|" + kJapanese + "5|0.05|", 0), 0u) << streamed.rows[4];
}

TEST_P(DataSourceTest, AReadSeesWorkWaitingForItsCommitAndLeavesItToTheRollback) {
    // A read outside a transaction would commit what waits: a read after
    // such work stays inside it.
    MakeItems();
    const std::int32_t h = ConnectTo(driver_, db_.logon());
    ASSERT_NE(h, 0);
    const std::string sql = "SELECT id FROM items WHERE id >= 9 ORDER BY id";
    // Nothing at id 9 or above exists yet, so the first read finds nothing.
    EXPECT_EQ(Query(driver_, h, sql, ZAN_TRCTL_USER).rows, std::vector<std::string>{});
    ASSERT_EQ(Execute(driver_, h, "INSERT INTO items (id) VALUES (9)", ZAN_TRCTL_USER), ZAN_OK)
        << ErrorText(driver_, h);
    // The read sees the uncommitted row 9. It runs inside the waiting work instead of committing
    // it.
    EXPECT_EQ(Query(driver_, h, sql, ZAN_TRCTL_USER).rows, std::vector<std::string>{"9"});
    ASSERT_EQ(driver_.Transact(h, ZAN_TRANSACT_ROLLBACK), ZAN_OK);
    // Row 9 is gone after the rollback. This shows that the read at the step before did not commit
    // it.
    EXPECT_EQ(Query(driver_, h, sql, ZAN_TRCTL_USER).rows, std::vector<std::string>{});
    // After a commit the next read may stream again; work after it still
    // waits for its own end.
    ASSERT_EQ(Execute(driver_, h, "INSERT INTO items (id) VALUES (10)", ZAN_TRCTL_USER), ZAN_OK);
    // After this commit the next read starts with no work waiting, so it is free to stream.
    ASSERT_EQ(driver_.Transact(h, ZAN_TRANSACT_COMMIT), ZAN_OK);
    EXPECT_EQ(Query(driver_, h, sql, ZAN_TRCTL_USER).rows, std::vector<std::string>{"10"});
    ASSERT_EQ(Execute(driver_, h, "INSERT INTO items (id) VALUES (11)", ZAN_TRCTL_USER), ZAN_OK);
    // Row 11 was written after the commit. The read sees it alongside the committed row 10.
    EXPECT_EQ(Query(driver_, h, sql, ZAN_TRCTL_USER).rows, (std::vector<std::string>{"10", "11"}));
    ASSERT_EQ(driver_.Transact(h, ZAN_TRANSACT_ROLLBACK), ZAN_OK);
    // The shell uses its own connection and sees only committed data: 10 survives, and 11 left
    // with the rollback.
    EXPECT_EQ(db_.ShellQuery("SELECT id FROM items WHERE id >= 9 ORDER BY id"), "10\n");
    driver_.Disconnect(h);
}

TEST_P(DataSourceTest, APreparedStatementBesideAnOpenReadWaitsForTheRollback) {
    // A query read only in part, then rows written through a prepared
    // statement under the caller's control: the rollback takes them back.
    MakeItems();
    const std::int32_t h = ConnectTo(driver_, db_.logon());
    ASSERT_NE(h, 0);
    // Eight entries, though the query has one column, so the call must cope with unused entries. A
    // size of -1 marks a value the call has not written.
    std::vector<std::int32_t> sizes(8, -1), types(8, 0), scales(8, 0);
    // Each column name gets its own 64-byte buffer, matching the nameCapacity given below.
    std::vector<std::vector<char>> nameStore(8, std::vector<char>(64, '\0'));
    std::vector<char*> names;
    for (auto& n : nameStore) names.push_back(n.data());
    ZanColumns columns;
    columns.entries = 8;
    columns.sizes = sizes.data();
    columns.names = names.data();
    columns.nameCapacity = 64;
    columns.types = types.data();
    columns.scales = scales.data();
    // The query is opened but never fetched, so its read stays open beside the prepared statement.
    ASSERT_EQ(driver_.QuerySql(h, ZAN_TRCTL_USER, "SELECT id FROM items ORDER BY id", &columns,
                               nullptr, nullptr),
              ZAN_OK)
        << ErrorText(driver_, h);
    // The insert is prepared on the same handle while the read is still open.
    ASSERT_EQ(driver_.PrepareExecute(h, ZAN_SQL_PREPARE, ZAN_TRCTL_USER,
                                     "INSERT INTO items (id) VALUES (?)", nullptr, 0, nullptr),
              ZAN_OK)
        << ErrorText(driver_, h);
    // Declares one integer parameter of length 10 and scale 0, which the one placeholder needs
    // before execution.
    const std::int32_t type[] = {db2::kInteger}, length[] = {10}, scale[] = {0};
    ASSERT_EQ(driver_.SetParam(h, 1, type, length, scale), ZAN_OK) << ErrorText(driver_, h);
    std::string id = "9";
    // For an input value the text goes in the first field and its length in the third, with 0 in
    // the second. Fetch slots further down put the buffer size in the second field instead.
    ZanValue value{id.data(), 0, id.size()};
    EXPECT_EQ(
        driver_.PrepareExecute(h, ZAN_SQL_EXECUTE, ZAN_TRCTL_USER, nullptr, &value, 1, nullptr),
        ZAN_OK)
        << ErrorText(driver_, h);
    // ENDEXEC closes the prepared statement. The inserted row still waits for the caller's
    // decision.
    EXPECT_EQ(driver_.PrepareExecute(h, ZAN_SQL_ENDEXEC, 0, nullptr, nullptr, 0, nullptr), ZAN_OK);
    ASSERT_EQ(driver_.Transact(h, ZAN_TRANSACT_ROLLBACK), ZAN_OK);
    // The shell counts no row 9. The rollback removed what the prepared statement wrote beside the
    // open read.
    EXPECT_EQ(db_.ShellQuery("SELECT count(*) FROM items WHERE id = 9"), "0\n");
    driver_.Disconnect(h);
}

using SqliteTest = DataSourceTest;

TEST_P(SqliteTest, ALongerValueIsCutOnACharacterBoundary) {
    // SQLite keeps any length in a VARCHAR(4) (PostgreSQL refuses such a
    // value); it is cut to what the buffer holds, never inside a character.
    db_.Shell("CREATE TABLE t (v VARCHAR(4)); INSERT INTO t VALUES ('" +
              std::string("表表表表表表表表表表表表表表表表") + "');");
    const std::int32_t h = ConnectTo(driver_, db_.logon());
    ASSERT_NE(h, 0);
    const Result r = Query(driver_, h, "SELECT v FROM t");
    ASSERT_EQ(r.code, ZAN_OK) << ErrorText(driver_, h);
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_FALSE(r.rows[0].empty());
    // A length that is a multiple of 3 shows no 表 was cut part way through.
    EXPECT_EQ(r.rows[0].size() % 3, 0u) << r.rows[0];
    // find_first_not_of treats its argument as a set of bytes. This checks that every byte is one
    // of 表's three bytes, which together with the length check means whole 表 only.
    EXPECT_EQ(r.rows[0].find_first_not_of("表"), std::string::npos);
    driver_.Disconnect(h);
}

TEST_P(DataSourceTest, AWrongLogonFailsWithTheDataSourcesRecordsAndFreesTheSlotOnce) {
    Logon wrong = db_.logon();
    if (GetParam() == Kind::Sqlite) {
        // SQLite has no passwords: a database that may not be created fails
        // the same way.
        wrong.server = "DRIVER={Vantor SQLite};Database={" + (folder_ / "none" / "x.db").string() +
                       "};NoCreat=1";
    } else {
        wrong.password = "not-the-password-" + wrong.password;
    }
    // The server text goes into a writable 1024-byte buffer, because Connect writes the completed
    // connection text back into it.
    std::vector<char> server(wrong.server.begin(), wrong.server.end());
    server.resize(1024, '\0');
    std::int32_t handle = 0;
    EXPECT_EQ(driver_.Connect(server.data(), server.size(), wrong.user.c_str(),
                              wrong.password.c_str(), &handle),
              ZAN_ERROR);
    // A failed connect still hands out slot 1, so its error records can be read through that
    // handle.
    ASSERT_EQ(handle, 1);
    const std::string text = ErrorText(driver_, handle);
    // The text opens with a line naming SQLConnect, ended by "\r\n". The records follow.
    EXPECT_EQ(text.rfind("SQLConnect でエラーになりました。\r\n", 0), 0u) << text;
    // A record: its SQLSTATE, a comma and the native code.
    EXPECT_NE(text.find(",", text.find("\r\n") + 2), std::string::npos) << text;
    // The test skips an empty password: find("") would match at position 0 and fail the check for
    // no reason.
    if (!wrong.password.empty()) {
        EXPECT_EQ(text.find(wrong.password), std::string::npos) << text;
    }
    EXPECT_EQ(text.find("DRIVER="), std::string::npos) << text;
    std::size_t length = 64;
    char buffer[64];
    // Once ErrorText has read the records, the slot is gone: both Error and Disconnect report
    // ZAN_NOT_CONNECT.
    EXPECT_EQ(driver_.Error(handle, ZAN_ERR_GET, buffer, &length), ZAN_NOT_CONNECT);
    EXPECT_EQ(driver_.Disconnect(handle), ZAN_NOT_CONNECT);
}

TEST_P(DataSourceTest, TheCompletedConnectionTextComesBackWithoutItsPassword) {
    const Logon& logon = db_.logon();
    std::vector<char> server(logon.server.begin(), logon.server.end());
    // 2048 bytes leaves room for the completed connection text the data source returns.
    server.resize(2048, '\0');
    std::int32_t h = 0;
    ASSERT_EQ(driver_.Connect(server.data(), server.size(), logon.user.c_str(),
                              logon.password.c_str(), &h),
              ZAN_OK)
        << ErrorText(driver_, h);
    const std::string back = server.data();
    std::string lower = back;
    // The keyword's case differs between drivers, so the search for "database=" runs on a
    // lowercased copy.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_NE(lower.find("database="), std::string::npos) << back;
    EXPECT_EQ(back.find("PWD="), std::string::npos) << back;
    if (!logon.password.empty()) {
        EXPECT_EQ(back.find(logon.password), std::string::npos);
    }
    driver_.Disconnect(h);

    // Within a small capacity it is cut after a whole pair.
    server.assign(logon.server.begin(), logon.server.end());
    // The buffer is at least 48 bytes and one longer than the text, so the input stays terminated,
    // but the capacity passed is 48. A 100-character text gets a 101-byte buffer and a reply
    // shorter than 48.
    server.resize(std::max<std::size_t>(server.size() + 1, 48), '\0');
    ASSERT_EQ(driver_.Connect(server.data(), 48, logon.user.c_str(), logon.password.c_str(), &h),
              ZAN_OK);
    const std::string cut = server.data();
    EXPECT_LT(cut.size(), 48u);
    // The cut is a prefix of the full reply, and the full reply has ';' right after it. So the cut
    // ends at a pair boundary.
    EXPECT_EQ(back.rfind(cut, 0), 0u) << cut;
    EXPECT_EQ(back[cut.size()], ';') << cut;
    driver_.Disconnect(h);
}

TEST_P(DataSourceTest, AnUpdateUnderUserControlIsRolledBack) {
    MakeItems();
    const std::int32_t h = ConnectTo(driver_, db_.logon());
    ASSERT_NE(h, 0);
    std::int32_t rows = 0;
    ASSERT_EQ(
        Execute(driver_, h, "UPDATE items SET amount = 99 WHERE id = 1", ZAN_TRCTL_USER, &rows),
        ZAN_OK)
        << ErrorText(driver_, h);
    // The driver reports one row processed for the update.
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(Query(driver_, h, "SELECT amount FROM items WHERE id = 1", ZAN_TRCTL_USER).rows,
              std::vector<std::string>{GetParam() == Kind::Sqlite ? "99" : "99.00"});
    EXPECT_EQ(driver_.Transact(h, ZAN_TRANSACT_ROLLBACK), ZAN_OK);
    // 2 is expected to be neither commit nor rollback, so it is refused before anything reaches
    // the data source.
    EXPECT_EQ(driver_.Transact(h, 2), ZAN_INVALID_PARAM);
    // The shell shows the original amount, so the rollback reached the data source.
    EXPECT_EQ(db_.ShellQuery("SELECT amount FROM items WHERE id = 1"),
              GetParam() == Kind::Sqlite ? "12.5\n" : "12.50\n");
    EXPECT_EQ(Query(driver_, h, "SELECT amount FROM items WHERE id = 1").rows,
              std::vector<std::string>{GetParam() == Kind::Sqlite ? "12.5" : "12.50"});
    driver_.Disconnect(h);
}

TEST_P(DataSourceTest, CancelCommitsTheWorkDoneBeforeIt) {
    MakeItems();
    const std::int32_t h = ConnectTo(driver_, db_.logon());
    ASSERT_NE(h, 0);
    // The update waits under user control when the query is opened.
    ASSERT_EQ(Execute(driver_, h, "UPDATE items SET name = 'x' WHERE id = 3", ZAN_TRCTL_USER),
              ZAN_OK);
    // Only sizes is filled in. The query asks for nothing but the column sizes.
    std::int32_t sizes[4];
    ZanColumns columns;
    columns.entries = 4;
    columns.sizes = sizes;
    ASSERT_EQ(
        driver_.QuerySql(h, ZAN_TRCTL_USER, "SELECT id FROM items", &columns, nullptr, nullptr),
        ZAN_OK);
    // The first Cancel ends the open query. The second finds nothing to cancel and reports
    // ZAN_NO_DATA.
    EXPECT_EQ(driver_.Cancel(h), ZAN_OK);
    EXPECT_EQ(driver_.Cancel(h), ZAN_NO_DATA);
    // The shell, on another connection, sees 'x'. The work done before the cancel was committed.
    EXPECT_EQ(db_.ShellQuery("SELECT name FROM items WHERE id = 3"), "x\n");
    driver_.Disconnect(h);
}

// A stored command runs what the reader set on the driver gives: a table
// command fills the caller's entries by the command's settings, a lock query
// leaves its transaction to the caller, and a count by rows counts them.
TEST_P(DataSourceTest, AStoredCommandRunsWhatItsReaderGives) {
    MakeItems();
    // Three entries: the first and third name the id and name columns with titles. The middle one
    // has both flags false and no names; it gets size 0, and Fetch leaves its slot alone.
    db2::StoredCommand command;
    command.sql = "SELECT id, name FROM items ORDER BY id";
    command.columns = {{true, true, db_.schema(), "items", "id", "番号"},
                       {false, false, "", "", "", ""},
                       {true, true, db_.schema(), "items", "name", "名前"}};
    // The reader ignores the request and copies `command`, which is captured by reference. The
    // changes made to it before the second QueryCommand take effect.
    driver_.SetCommandReader(
        [&](const db2::CommandRequest&, db2::StoredCommand& out, zan::ErrorText&) {
            out = command;
            return std::int32_t{ZAN_OK};
        });
    const std::int32_t h = ConnectTo(driver_, db_.logon());
    ASSERT_NE(h, 0);
    // A pending change under user control before the lock query, to see whether that query commits
    // it.
    ASSERT_EQ(Execute(driver_, h, "UPDATE items SET name = 'x' WHERE id = 3", ZAN_TRCTL_USER),
              ZAN_OK);

    std::int32_t sizes[3] = {-1, -1, -1};
    std::vector<char> titleStore(3 * 64, '\0');
    char* titles[3] = {&titleStore[0], &titleStore[64], &titleStore[128]};
    ZanColumns columns;
    columns.entries = 3;
    columns.sizes = sizes;
    columns.titles = titles;
    columns.nameCapacity = 64;
    // The path and name are passed on to the reader, which ignores them here. Titles come from the
    // command's entries.
    ASSERT_EQ(
        driver_.QueryCommand(h, ZAN_QUERY_DATA_LOCK, "/c.kqf", "items", nullptr, &columns, nullptr),
        ZAN_OK)
        << ErrorText(driver_, h);
    EXPECT_EQ(sizes[1], 0);
    EXPECT_STREQ(titles[2], "名前");
    // Each buffer holds three bytes per unit of the reported size plus one for the terminator,
    // room for the UTF-8 text.
    std::vector<char> id(static_cast<std::size_t>(sizes[0]) * 3 + 1);
    std::vector<char> name(static_cast<std::size_t>(sizes[2]) * 3 + 1);
    char untouched[2] = "u";
    ZanValue slots[3] = {
        {id.data(), id.size(), 0}, {untouched, sizeof untouched, 0}, {name.data(), name.size(), 0}};
    std::vector<std::string> rows;
    std::int32_t r;
    // Each ZAN_CONTINUE delivers one row into the slots. The loop stops at the first other code,
    // which must be ZAN_END.
    while ((r = driver_.Fetch(h, slots, 3)) == ZAN_CONTINUE) {
        rows.push_back(std::string(id.data()) + "|" + name.data());
    }
    EXPECT_EQ(r, ZAN_END);
    // Row 3 shows 'x', so the lock query reads the uncommitted update.
    EXPECT_EQ(rows, (std::vector<std::string>{"1|" + kJapanese, "2|" + kBeyondCp932, "3|x"}));
    EXPECT_STREQ(untouched, "u");
    // The shell still sees NULL, printed as an empty line. The lock query left the transaction
    // open for the caller.
    EXPECT_EQ(db_.ShellQuery("SELECT name FROM items WHERE id = 3"), "\n");
    EXPECT_EQ(driver_.Transact(h, ZAN_TRANSACT_COMMIT), ZAN_OK);
    EXPECT_EQ(db_.ShellQuery("SELECT name FROM items WHERE id = 3"), "x\n");

    // Second run: no column entries and a count by rows, so the result is one number, not the
    // rows.
    command.columns.clear();
    command.sql = "SELECT name FROM items";
    command.count = db2::StoredCommand::Count::Rows;
    ASSERT_EQ(
        driver_.QueryCommand(h, ZAN_QUERY_COUNT, "/c.kqf", "items", nullptr, &columns, nullptr),
        ZAN_OK)
        << ErrorText(driver_, h);
    // With one slot, the count arrives together with ZAN_END. The first slot's buffer receives
    // "3", one for each row of items.
    EXPECT_EQ(driver_.Fetch(h, slots, 1), ZAN_END);
    EXPECT_STREQ(id.data(), "3");
    driver_.Disconnect(h);
}

// A data source that keeps auto-commit on, whatever the driver asks: the
// driver manager's own functions, with that one changed.
class AutoCommitCli : public db2::UnixOdbcCli {
  public:
    SQLRETURN SetConnectOption(SQLHDBC dbc, SQLUSMALLINT option, SQLULEN value) override {
        // Any request to set auto-commit becomes a request to turn it on, so the driver's attempt
        // to turn it off has no effect.
        if (option == SQL_AUTOCOMMIT) value = SQL_AUTOCOMMIT_ON;
        return UnixOdbcCli::SetConnectOption(dbc, option, value);
    }
};

TEST_P(DataSourceTest, WithAutoCommitOnOnlyDriverControlledChangesRun) {
    MakeItems();
    AutoCommitCli cli;
    db2::Driver driver(cli);
    const std::int32_t h = ConnectTo(driver, db_.logon());
    ASSERT_NE(h, 0);
    std::int32_t autoCommit = 0;
    EXPECT_EQ(driver.GetAutoCommit(h, &autoCommit), ZAN_OK);
    // The driver reports the auto-commit state it finds on the connection, not the one it asked
    // for.
    EXPECT_EQ(autoCommit, 1);
    // With auto-commit on, a change under user control cannot wait for a rollback. Both the direct
    // statement and the prepare are refused with ZAN_ONLY_AUTO.
    EXPECT_EQ(Execute(driver, h, "UPDATE items SET amount = 1", ZAN_TRCTL_USER), ZAN_ONLY_AUTO);
    EXPECT_EQ(driver.PrepareExecute(h, ZAN_SQL_PREPARE, ZAN_TRCTL_USER,
                                    "UPDATE items SET amount = ?", nullptr, 0, nullptr),
              ZAN_ONLY_AUTO);
    // A read under user control changes nothing, so it still runs.
    EXPECT_EQ(Query(driver, h, "SELECT id FROM items WHERE id = 1", ZAN_TRCTL_USER).rows,
              std::vector<std::string>{"1"});
    // A change under driver control commits at once anyway, so it runs.
    EXPECT_EQ(Execute(driver, h, "UPDATE items SET amount = 1 WHERE id = 2", ZAN_TRCTL_AUTO),
              ZAN_OK);
    driver.Disconnect(h);

    // The driver's own connection runs with auto-commit off.
    const std::int32_t own = ConnectTo(driver_, db_.logon());
    // driver_ uses the plain CLI, so its connection reports auto-commit off.
    EXPECT_EQ(driver_.GetAutoCommit(own, &autoCommit), ZAN_OK);
    EXPECT_EQ(autoCommit, 0);
    driver_.Disconnect(own);
}

TEST_P(DataSourceTest, QueriesRunWhereTheStatementIsolationOptionIsUnknown) {
    // Neither data source knows DB2's statement isolation: a query under user
    // control with the lock flag set (serializable) still runs.
    MakeItems();
    const std::int32_t h = ConnectTo(driver_, db_.logon());
    ASSERT_NE(h, 0);
    // The lock flag is set on the driver, not on a handle. It is cleared right after the one
    // query, so the read of id 3 further down runs without it.
    driver_.SetLockFlag(1);
    const Result locked = Query(driver_, h, "SELECT id FROM items WHERE id = 2", ZAN_TRCTL_USER);
    driver_.SetLockFlag(0);
    EXPECT_EQ(locked.code, ZAN_OK) << ErrorText(driver_, h);
    EXPECT_EQ(locked.rows, std::vector<std::string>{"2"});
    // The commit ends the user transaction the locked read opened before the next read under
    // driver control.
    EXPECT_EQ(driver_.Transact(h, ZAN_TRANSACT_COMMIT), ZAN_OK);
    EXPECT_EQ(Query(driver_, h, "SELECT id FROM items WHERE id = 3").rows,
              std::vector<std::string>{"3"});
    driver_.Disconnect(h);
}

TEST_P(DataSourceTest, LongTextNeedsTheThirdDataTypeLevelAndArrivesWhole) {
    // 30000 ASCII bytes plus the CP932 text make a value longer than an ordinary column buffer.
    const std::string big(30000, 'x');
    db_.Shell("CREATE TABLE notes (id INTEGER, body TEXT); INSERT INTO notes VALUES (1, '" + big +
              kJapanese + "');");
    const std::int32_t h = ConnectTo(driver_, db_.logon());
    ASSERT_NE(h, 0);
    // Without the third data type level, the long column is refused with ZAN_COL_ERROR.
    EXPECT_EQ(Query(driver_, h, "SELECT body FROM notes").code, ZAN_COL_ERROR);
    // The plain number 3 is refused. Only the named level constant is accepted as the level.
    EXPECT_EQ(driver_.SetOption(h, ZAN_OPTION_DATATYPE, nullptr, 3), ZAN_INVALID_PARAM);
    ASSERT_EQ(driver_.SetOption(h, ZAN_OPTION_DATATYPE, nullptr, ZAN_OPTION_DATATYPE_LEVEL3),
              ZAN_OK);
    const Result r = Query(driver_, h, "SELECT id, body FROM notes");
    ASSERT_EQ(r.code, ZAN_OK) << ErrorText(driver_, h);
    EXPECT_EQ(r.types[1], db2::kLongVarChar);
    // The column's size is 8, not the value's length, yet the next check gets all 30000 bytes and
    // the CP932 text.
    EXPECT_EQ(r.sizes[1], 8);
    EXPECT_EQ(r.rows, std::vector<std::string>{"1|" + big + kJapanese});
    driver_.Disconnect(h);
}

TEST_P(DataSourceTest, TheDbmsBehindTheDataSourceIsNamedWithItsVersion) {
    const std::int32_t h = ConnectTo(driver_, db_.logon());
    ASSERT_NE(h, 0);
    std::size_t length = 0;
    // A null buffer only measures. ZAN_AREA_OVER comes back, and length holds the size needed with
    // the terminator.
    ASSERT_EQ(driver_.DBInfo(h, ZAN_INFO_DBMS, "", nullptr, &length), ZAN_AREA_OVER);
    std::string text(length, '\0');
    ASSERT_EQ(driver_.DBInfo(h, ZAN_INFO_DBMS, "", text.data(), &length), ZAN_OK);
    // Drops the terminating zero that the reported length counted.
    text.resize(length - 1);
    const std::string name = GetParam() == Kind::Sqlite ? "SQLite\t" : "PostgreSQL\t";
    EXPECT_EQ(text.rfind(name, 0), 0u) << text;
    EXPECT_TRUE(text.ends_with("\r\n")) << text;
    // The text is name, tab, version and "\r\n". Being longer than the name plus 3 means a version
    // of at least two characters.
    EXPECT_GT(text.size(), name.size() + 3);
    char quote[4];
    EXPECT_EQ(driver_.GetQuoteChar(h, quote, sizeof quote), ZAN_OK);
    // Both data sources quote names with a double quote, and the reply ends with a terminator
    // inside the 4-byte buffer.
    EXPECT_STREQ(quote, "\"");
    driver_.Disconnect(h);
}

TEST_P(DataSourceTest, PreparedStatementsFollowTheirStateTable) {
    db_.Shell("CREATE TABLE p (id INTEGER, name VARCHAR(10), doc TEXT);");
    const std::int32_t h = ConnectTo(driver_, db_.logon());
    ASSERT_NE(h, 0);
    ASSERT_EQ(driver_.SetOption(h, ZAN_OPTION_DATATYPE, nullptr, ZAN_OPTION_DATATYPE_LEVEL3),
              ZAN_OK);
    // Helpers for the three steps. Values are passed by copy, and the count of values is given as
    // the slot count.
    auto prepare = [&](const char* sql, std::int32_t trctl = ZAN_TRCTL_AUTO) {
        return driver_.PrepareExecute(h, ZAN_SQL_PREPARE, trctl, sql, nullptr, 0, nullptr);
    };
    auto execute = [&](std::vector<ZanValue> values, std::int32_t* rows = nullptr) {
        return driver_.PrepareExecute(h, ZAN_SQL_EXECUTE, ZAN_TRCTL_AUTO, nullptr, values.data(),
                                      static_cast<std::uint32_t>(values.size()), rows);
    };
    auto end = [&] {
        return driver_.PrepareExecute(h, ZAN_SQL_ENDEXEC, 0, nullptr, nullptr, 0, nullptr);
    };
    // Integer, VARCHAR(10) and a CLOB of up to 200000 for the three placeholders.
    const std::int32_t types[] = {db2::kInteger, db2::kVarChar, db2::kClob};
    const std::int32_t lengths[] = {10, 10, 200000};
    const std::int32_t scales[] = {0, 0, 0};

    // With nothing prepared, ENDEXEC is out of sequence.
    EXPECT_EQ(end(), ZAN_SEQUENCE_INCORRECT);
    // Prepare accepts only statements that change data, so a SELECT is refused.
    EXPECT_EQ(prepare("SELECT * FROM p"), ZAN_NOTALLOW_SQL);
    // Leading spaces and a lowercase keyword still count as an insert.
    EXPECT_EQ(prepare("  insert INTO p VALUES (?, ?, ?)"), ZAN_OK) << ErrorText(driver_, h);
    // A second prepare while one is open is out of sequence, as is an execute before SetParam.
    EXPECT_EQ(prepare("INSERT INTO p VALUES (?, ?, ?)"), ZAN_SEQUENCE_INCORRECT);
    EXPECT_EQ(execute({{}, {}, {}}), ZAN_SEQUENCE_INCORRECT);
    // Scales are required. A null array is refused even though every scale would be 0.
    EXPECT_EQ(driver_.SetParam(h, 3, types, lengths, nullptr), ZAN_INVALID_PARAM);
    ASSERT_EQ(driver_.SetParam(h, 3, types, lengths, scales), ZAN_OK) << ErrorText(driver_, h);

    // A long value by data at execution; an empty text is NULL; a value
    // longer than its buffer is refused with nothing sent.
    std::string clob(100000 - kJapanese.size(), 'c');
    clob += kJapanese;
    std::string id = "1", name = kJapanese.substr(0, 9);  // 表示ソ: 6 CP932 bytes
    std::int32_t rows = 0;
    EXPECT_EQ(execute({{id.data(), 0, id.size()},
                       {name.data(), 0, name.size()},
                       {clob.data(), 0, clob.size()}},
                      &rows),
              ZAN_OK)
        << ErrorText(driver_, h);
    EXPECT_EQ(rows, 1);
    std::string id2 = "2", tooLong = "表表表表表表";  // 12 CP932 bytes
    // Six 表 make 12 CP932 bytes against the declared 10, so the row is refused and nothing is
    // sent.
    EXPECT_EQ(execute({{id2.data(), 0, id2.size()}, {tooLong.data(), 0, tooLong.size()}, {}}),
              ZAN_LENGTH_OVER);
    // Empty values go as NULL, so row 2 has only its id.
    EXPECT_EQ(execute({{id2.data(), 0, id2.size()}, {}, {}}), ZAN_OK) << ErrorText(driver_, h);
    EXPECT_EQ(end(), ZAN_OK);
    // After ENDEXEC the statement is idle, so a second ENDEXEC is out of sequence.
    EXPECT_EQ(end(), ZAN_SEQUENCE_INCORRECT);

    // length counts characters: 99981 + 7 = 99988. Row 2's NULL name and doc print as empty
    // fields.
    EXPECT_EQ(db_.ShellQuery("SELECT id, name, length(doc) FROM p ORDER BY id"),
              "1|表示ソ|" + std::to_string(100000 - kJapanese.size() + 7) + "\n2||\n");
    EXPECT_EQ(db_.ShellQuery("SELECT count(*) FROM p WHERE name IS NULL AND doc IS NULL"), "1\n");

    // A failing execute leaves the statement idle. (A data source may find
    // the missing table when it prepares, or only when it executes.)
    if (prepare("INSERT INTO nowhere VALUES (?)") == ZAN_OK) {
        ASSERT_EQ(driver_.SetParam(h, 1, types, lengths, scales), ZAN_OK);
        EXPECT_EQ(execute({{id.data(), 0, id.size()}}), ZAN_ERROR);
        EXPECT_EQ(ErrorText(driver_, h).rfind("SQLExecute でエラーになりました。", 0), 0u);
    } else {
        EXPECT_EQ(ErrorText(driver_, h).rfind("SQLPrepare でエラーになりました。", 0), 0u);
    }
    // Whichever step failed, the statement is idle afterwards, so execute is out of sequence.
    EXPECT_EQ(execute({{id.data(), 0, id.size()}}), ZAN_SEQUENCE_INCORRECT);
    EXPECT_EQ(prepare("UPDATE p SET name = ? WHERE id = ?", ZAN_TRCTL_USER), ZAN_OK);
    // A graphic parameter of length 5 with an integer, for the update's name and id.
    const std::int32_t t2[] = {db2::kGraphic, db2::kInteger};
    const std::int32_t l2[] = {5, 10};
    ASSERT_EQ(driver_.SetParam(h, 2, t2, l2, scales), ZAN_OK) << ErrorText(driver_, h);
    std::string graphic = "ソ表";
    EXPECT_EQ(execute({{graphic.data(), 0, graphic.size()}, {id.data(), 0, id.size()}}), ZAN_OK)
        << ErrorText(driver_, h);
    EXPECT_EQ(end(), ZAN_OK);
    EXPECT_EQ(driver_.Transact(h, ZAN_TRANSACT_ROLLBACK), ZAN_OK);
    // The rollback undid the update, so id 1 keeps the name inserted earlier.
    EXPECT_EQ(db_.ShellQuery("SELECT name FROM p WHERE id = 1"), "表示ソ\n");
    driver_.Disconnect(h);
}

TEST_P(SqliteTest, ADataSourceNameConnectsWithItsOwnSettings) {
    const auto file = folder_ / "named.db";
    // An odbc.ini in the test's folder defines the data source. The connect below uses only its
    // name, with empty user and password.
    std::ofstream(folder_ / "odbc.ini")
        << "[vantor test]\nDriver=Vantor SQLite\nDatabase=" << file.string() << "\n";
    db2::UnixOdbcCli cli;
    db2::Driver driver(cli);
    const std::int32_t h = ConnectTo(driver, {"vantor test", "", ""});
    ASSERT_NE(h, 0);
    ASSERT_EQ(Execute(driver, h, "CREATE TABLE n (v INTEGER)"), ZAN_OK) << ErrorText(driver, h);
    driver.Disconnect(h);
    // The file named by the entry's Database setting now exists, so the connection used the
    // entry's own settings.
    EXPECT_TRUE(std::filesystem::exists(file));

    // The ODBC kind's form asks for the completed text back.
    std::vector<char> server(256, '\0');
    // Name followed by three semicolons, in a 256-byte buffer the completed text is written back
    // into.
    std::strcpy(server.data(), "vantor test;;;");
    std::int32_t h2 = 0;
    ASSERT_EQ(driver.Connect(server.data(), server.size(), nullptr, nullptr, &h2), ZAN_OK)
        << ErrorText(driver, h2);
    // The reply begins with the DSN pair for that name.
    EXPECT_EQ(std::string(server.data()).rfind("DSN=vantor test;", 0), 0u) << server.data();
    driver.Disconnect(h2);
}

using PostgresTest = DataSourceTest;

// A cancel from another thread stops the statement running on the server: the
// running call fails at once with its work rolled back, and the connection
// goes on.
TEST_P(PostgresTest, CancelFromAnotherThreadStopsTheRunningStatement) {
    MakeItems();
    struct Case {
        const char* sql;
        bool query;
    };
    // A query and an update that each sleep 30 seconds on the server. Each carries a marker text
    // so pg_stat_activity can find it.
    const Case cases[] = {
        {"SELECT pg_sleep(30), 'vantor-cancel' AS mark", true},
        {"UPDATE items SET name = 'vantor-cancel' FROM (SELECT pg_sleep(30)) s WHERE id = 1",
         false},
    };
    const std::int32_t h = ConnectTo(driver_, db_.logon());
    ASSERT_NE(h, 0);
    // pid <> pg_backend_pid() leaves out the shell's own session, whose query text contains the
    // marker too.
    const std::string sleeping =
        "SELECT count(*) FROM pg_stat_activity WHERE query LIKE '%vantor-cancel%' AND "
        "state = 'active' AND pid <> pg_backend_pid()";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const auto start = std::chrono::steady_clock::now();
        // The statement runs on another thread on the same handle, so Cancel below can reach it
        // while it runs.
        auto running = std::async(std::launch::async, [&] {
            return c.query ? Query(driver_, h, c.sql).code
                           : Execute(driver_, h, c.sql, ZAN_TRCTL_AUTO);
        });
        // Polls every 50 ms, for up to 10 seconds, until the statement is active on the server.
        // Then the cancel hits a running statement.
        while (db_.ShellQuery(sleeping) != "1\n" &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(driver_.Cancel(h), ZAN_OK);
        EXPECT_EQ(running.get(), ZAN_ERROR);
        // Well under the 30-second sleep, so the statement was stopped rather than left to finish.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_EQ(db_.ShellQuery(sleeping), "0\n");
        // Nothing is running after the cancel, so a second Cancel reports ZAN_NO_DATA.
        EXPECT_EQ(driver_.Cancel(h), ZAN_NO_DATA);
    }
    // The name is unchanged: the cancelled update was rolled back.
    EXPECT_EQ(db_.ShellQuery("SELECT name FROM items WHERE id = 1"), kJapanese + "\n");
    // The same handle still runs queries after both cancels.
    EXPECT_EQ(Query(driver_, h, "SELECT id FROM items WHERE id = 3").rows,
              std::vector<std::string>{"3"});
    driver_.Disconnect(h);
}

// The catalog of a client/server data source with keys, indexes and foreign
// keys.

TEST_P(PostgresTest, CatalogLinesDescribeTablesColumnsKeysIndexesAndForeignKeys) {
    db_.Shell(
        "CREATE TABLE parent (id INTEGER PRIMARY KEY, code VARCHAR(10) NOT NULL);"
        "CREATE UNIQUE INDEX parent_code ON parent (code);"
        "CREATE TABLE child (id INTEGER, parent_id INTEGER, amount NUMERIC(10,2), "
        "at TIMESTAMP, note TEXT, CONSTRAINT child_pk PRIMARY KEY (id), "
        "CONSTRAINT child_parent FOREIGN KEY (parent_id) REFERENCES parent (id) "
        "ON DELETE CASCADE);"
        "CREATE INDEX child_amount ON child (amount);");
    const std::int32_t h = ConnectTo(driver_, db_.logon());
    ASSERT_NE(h, 0);
    const std::string s = db_.schema();
    // Measured first, then asked with exactly the size that was measured.
    // The owners are every schema of the shared cluster, where tests running
    // beside this one add and drop theirs: measured again when it grew.
    auto ask = [&](std::int32_t kind, const std::string& name) {
        std::size_t length = 0;
        std::string text;
        std::size_t measured = 0;
        for (int attempt = 0;; ++attempt) {
            length = 0;
            EXPECT_EQ(driver_.DBInfo(h, kind, name.c_str(), nullptr, &length), ZAN_AREA_OVER);
            // Filled with 0xff, so a missing terminator would show up as a wrong last byte.
            text.assign(length, '\xff');
            measured = length;
            const std::int32_t rc = driver_.DBInfo(h, kind, name.c_str(), text.data(), &length);
            // Only the owner list may grow between measuring and asking. That case is measured
            // again, up to five more times.
            if (rc == ZAN_AREA_OVER && kind == ZAN_INFO_OWNER && attempt < 5) continue;
            EXPECT_EQ(rc, ZAN_OK) << ErrorText(driver_, h);
            break;
        }
        // The asking call reports the same length the measuring call did.
        EXPECT_EQ(length, measured);
        EXPECT_EQ(text.back(), '\0');
        text.pop_back();
        EXPECT_EQ(text.size(), measured - 1);
        return text;
    };
    EXPECT_NE(ask(ZAN_INFO_OWNER, "").find(s + "\r\n"), std::string::npos);
    EXPECT_EQ(ask(ZAN_INFO_TABLE, s), "child\tTABLE\r\nparent\tTABLE\r\n");
    // Per column: table, name, type code, size, scale or -1, then a flag that is 0 only for the
    // key column id.
    EXPECT_EQ(ask(ZAN_INFO_COL, s + ".child"),
              "child\tid\t4\t11\t-1\t0\r\n"
              "child\tparent_id\t4\t11\t-1\t1\r\n"
              "child\tamount\t2\t12\t2\t1\r\n"
              "child\tat\t11\t26\t6\t1\r\n"
              "child\tnote\t-1\t8190\t-1\t1\r\n");
    // The primary key line: schema, table, constraint name, column and position 1.
    EXPECT_EQ(ask(ZAN_INFO_KEY, s + ".child"), s + "\tchild\tchild_pk\tid\t1\t0\r\n");
    // The index qualifier is the schema; unique indexes are marked 1.
    EXPECT_EQ(ask(ZAN_INFO_INDEX, s + ".parent"),
              s + "\tparent\t" + s + "\tparent_pkey\tid\t1\t1\r\n" + s + "\tparent\t" + s +
                  "\tparent_code\tcode\t1\t1\r\n");
    EXPECT_EQ(ask(ZAN_INFO_INDEX, s + ".child"), s + "\tchild\t" + s + "\tchild_pk\tid\t1\t1\r\n" +
                                                     s + "\tchild\t" + s +
                                                     "\tchild_amount\tamount\t1\t0\r\n");
    // The foreign key line names the child column, then the parent's schema, table, key and
    // column.
    EXPECT_EQ(ask(ZAN_INFO_FKEY, s + ".child"), s + "\tchild\tchild_parent\tparent_id\t1\t" + s +
                                                    "\tparent\tparent_pkey\tid\t3\t0\r\n");
    driver_.Disconnect(h);
}

// Every DataSourceTest runs once per kind, and the test names carry the kind's name.
INSTANTIATE_TEST_SUITE_P(Kinds, DataSourceTest, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) { return KindName(info.param); });
// PostgresTest cases run only on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Kinds, PostgresTest, ::testing::Values(Kind::Postgres),
                         [](const auto& info) { return KindName(info.param); });
// What only one data source shows.
INSTANTIATE_TEST_SUITE_P(Kinds, SqliteTest, ::testing::Values(Kind::Sqlite),
                         [](const auto& info) { return KindName(info.param); });

}  // namespace
}  // namespace db2test
