// The driver over a double of the call level interface: DB2's own types,
// values without a known total, rare failures and bounded diagnostics.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "clidouble.h"
#include "db2driver.h"
#include "text/encoding.h"

namespace db2test {
namespace {

using Column = CliDouble::Column;

// Fixture over one CliDouble, whose public fields script what the data source returns and record
// what the driver asked of it. driver_ holds cli_, and because members are built in declaration
// order, cli_ already exists when driver_ is built. Each test gets a fresh fixture, so the double
// starts with its defaults: for example, no autocommit, and a scripted failure of HY000,-99 with
// the text "scripted failure".
class DoubleTest : public ::testing::Test {
  protected:
    // Connects to "SAMPLE" and hands the driver the full 64-byte array as the server buffer.
    // EXPECT_EQ rather than ASSERT_EQ lets a failed connect be recorded while the test goes on. h
    // starts at 0, so a connect that never writes a handle returns 0.
    std::int32_t Connect() {
        char server[64] = "SAMPLE";
        std::int32_t h = 0;
        EXPECT_EQ(driver_.Connect(server, sizeof server, "db2inst1", "secret", &h), ZAN_OK);
        return h;
    }
    // Uses the driver's two-call protocol. The first call, with a null buffer, only reports the
    // length, which counts a closing NUL. The second call fills a string of exactly that size. For
    // a 10-character message the driver reports 11, and resizing to length - 1 drops the NUL. A
    // reported length of 0 gives an empty string rather than wrapping to SIZE_MAX.
    std::string Error(std::int32_t h) {
        std::size_t length = 0;
        driver_.Error(h, ZAN_ERR_GET, nullptr, &length);
        std::string text(length, '\0');
        driver_.Error(h, ZAN_ERR_GET, text.data(), &length);
        text.resize(length ? length - 1 : 0);
        return text;
    }
    // Opens SQL text with description arrays of `entries` entries.
    std::int32_t Open(std::int32_t h, const char* sql, std::int32_t trctl = ZAN_TRCTL_AUTO,
                      std::uint32_t entries = 8) {
        // Sizes and widths start at -1 so that entries the driver does not write stay visible. The
        // check that sizes_[1] is still -1 after a one-column open depends on this fill.
        sizes_.assign(entries, -1);
        types_.assign(entries, 0);
        scales_.assign(entries, 0);
        widths_.assign(entries, -1);
        // Value-initializing clears the fields not set below, such as titles and nameCapacity, so
        // nothing from an earlier Open carries over.
        columns_ = ZanColumns{};
        columns_.entries = entries;
        columns_.sizes = sizes_.data();
        columns_.types = types_.data();
        columns_.scales = scales_.data();
        // The rows-processed pointer is null, so the text runs as a query that leaves a result
        // open, not as a statement that only counts rows.
        return driver_.QuerySql(h, trctl, sql, &columns_, widths_.data(), nullptr);
    }

    // The scripted data source. Tests set columns, rows, failures and similar fields before the
    // driver call that should see them.
    CliDouble cli_;
    db2::Driver driver_{cli_};
    // Description arrays that Open points at sizes_, types_ and scales_. They are rebuilt on every
    // Open, so the pointers stay valid only until the next call.
    ZanColumns columns_;
    std::vector<std::int32_t> sizes_, types_, scales_, widths_;
};

// Opens each column type at data-type level 1 and at level 3, and compares the size, width, scale
// and type the driver reports. A CHAR of 5 gets size 6 and width 5. A GRAPHIC of 5 keeps width 5
// but takes size 11. DECIMAL(10,2) gets size 13, width 10 and scale 2. A scale of -1 marks a type
// without one.
TEST_F(DoubleTest, ColumnTypesAreSizedAndAdmittedByTheDataTypeLevel) {
    struct Case {
        Column column;
        std::int32_t size, width, scale;
        bool onlyAtLevel3;
    };
    const Case cases[] = {
        {{"C", db2::kChar, 5}, 6, 5, -1, false},
        {{"N", db2::kDecimal, 10, 2}, 13, 10, 2, false},
        {{"I", db2::kInteger, 10}, 12, 11, -1, false},
        {{"S", db2::kSmallInt, 5}, 7, 6, -1, false},
        {{"F", db2::kDouble, 15}, 23, 22, -1, false},
        {{"D", db2::kDate, 10}, 11, 10, -1, false},
        {{"T", db2::kTime, 8}, 9, 8, -1, false},
        {{"TS0", db2::kTimestamp, 19, 0}, 20, 19, 0, false},
        {{"TS6", db2::kTimestamp, 26, 6}, 27, 26, 6, false},
        {{"B", db2::kBigInt, 19}, 21, 20, -1, false},
        {{"G", db2::kGraphic, 5}, 11, 5, -1, false},
        {{"VG", db2::kVarGraphic, 5}, 11, 5, -1, false},
        {{"W", db2::kWVarChar, 5}, 11, 10, -1, false},
        {{"BIN", db2::kVarBinary, 6}, 10, 10, -1, true},
        {{"CL", db2::kClob, 1000000}, 8, 8, -1, true},
        {{"DBCL", db2::kDbClob, 1000}, 8, 8, -1, true},
        {{"BL", db2::kBlob, 1000}, 8, 8, -1, true},
        {{"LVG", db2::kLongVarGraphic, 1000}, 8, 8, -1, true},
    };
    const std::int32_t h = Connect();
    // The double serves only the single column of the current case, so index 0 of each array
    // describes it.
    for (const Case& c : cases) {
        cli_.columns = {c.column};
        for (std::int32_t level : {ZAN_OPTION_DATATYPE_LEVEL1, ZAN_OPTION_DATATYPE_LEVEL3}) {
            ASSERT_EQ(driver_.SetOption(h, ZAN_OPTION_DATATYPE, nullptr, level), ZAN_OK);
            const std::int32_t r = Open(h, "SELECT X FROM T");
            // Types marked onlyAtLevel3 (VARBINARY and the large-object types) are refused with
            // ZAN_COL_ERROR at level 1. Nothing else is checked for them at that level.
            if (c.onlyAtLevel3 && level != ZAN_OPTION_DATATYPE_LEVEL3) {
                EXPECT_EQ(r, ZAN_COL_ERROR) << c.column.name;
                continue;
            }
            ASSERT_EQ(r, ZAN_OK) << c.column.name;
            EXPECT_EQ(sizes_[0], c.size) << c.column.name;
            EXPECT_EQ(widths_[0], c.width) << c.column.name;
            EXPECT_EQ(scales_[0], c.scale) << c.column.name;
            EXPECT_EQ(types_[0], c.column.type) << c.column.name;
            EXPECT_EQ(sizes_[1], -1);
            // Cancel closes the open query, so the next Open in the loop starts from an idle
            // connection.
            EXPECT_EQ(driver_.Cancel(h), ZAN_OK);
        }
    }
    // The loop leaves the connection at level 3, so type -7 is refused even at the highest level.
    // The statementsOpen check shows that a refused open leaves no statement behind.
    cli_.columns = {{"BIT", -7, 1}};
    EXPECT_EQ(Open(h, "SELECT X FROM T"), ZAN_COL_ERROR);
    EXPECT_EQ(cli_.statementsOpen, 0);
}

// One limit applies to the result itself and another to the caller's arrays. 1001 columns are
// refused even when 1001 entries are supplied, and 3 columns are refused when only 2 entries are
// supplied. In both cases no statement stays open.
TEST_F(DoubleTest, TooManyColumnsAreRefused) {
    const std::int32_t h = Connect();
    cli_.columns.assign(1001, Column{"C", db2::kInteger, 10});
    EXPECT_EQ(Open(h, "SELECT * FROM WIDE", ZAN_TRCTL_AUTO, 1001), ZAN_COL_OVER);
    cli_.columns.resize(3);
    EXPECT_EQ(Open(h, "SELECT * FROM WIDE", ZAN_TRCTL_AUTO, 2), ZAN_COL_OVER);
    EXPECT_EQ(cli_.statementsOpen, 0);
}

// Runs twice: once with the double reporting each value's total length, and once reporting no
// total. The requests and results must match in both runs. The CLOB and BLOB columns announce 1 <<
// 30 bytes, so the driver cannot size a block from the column description.
TEST_F(DoubleTest, ALongValueGrowsItsBlockInStepsWhetherOrNotItsTotalIsKnown) {
    const std::string text(25000, 'x');
    const std::string bytes(20500, '\x5c');
    for (bool noTotal : {false, true}) {
        cli_.noTotal = noTotal;
        cli_.columns = {
            {"ID", db2::kInteger, 10}, {"CL", db2::kClob, 1 << 30}, {"BL", db2::kBlob, 1 << 30}};
        // The second row holds NULL in both long columns, to check that a block kept from the
        // first row reports length 0.
        cli_.rows = {{"7", text, bytes}, {"8", std::nullopt, std::nullopt}};
        cli_.getDataRequests.clear();
        const std::int32_t h = Connect();
        ASSERT_EQ(driver_.SetOption(h, ZAN_OPTION_DATATYPE, nullptr, ZAN_OPTION_DATATYPE_LEVEL3),
                  ZAN_OK);
        ASSERT_EQ(Open(h, "SELECT ID, CL, BL FROM T"), ZAN_OK);
        char id[40];
        // The text slot starts with a null block and capacity 0, so the driver must allocate it.
        // The test releases both blocks with std::free, so these blocks come from the C allocator.
        ZanValue slots[3] = {{id, sizeof id, 0}, {}, {}};
        // The caller hands in a small block of its own for the binary value.
        slots[2].data = static_cast<char*>(std::malloc(100));
        slots[2].capacity = 100;
        ASSERT_EQ(driver_.Fetch(h, slots, 3), ZAN_CONTINUE) << Error(h);
        EXPECT_STREQ(id, "7");
        EXPECT_EQ(std::string(slots[1].data, slots[1].length), text);
        // The text block holds one byte beyond the value, for a terminating NUL.
        EXPECT_EQ(slots[1].data[slots[1].length], '\0');
        EXPECT_EQ(std::string(slots[2].data, slots[2].length), bytes);
        // The ID (bound no more: the row is read piece by piece), then the text
        // in 10240-byte requests, then the bytes from the caller's 100.
        EXPECT_EQ(cli_.getDataRequests,
                  (std::vector<SQLLEN>{34, 10240, 10240, 10240, 100, 10240, 10240}))
            << noTotal;
        // 25000 bytes of text plus the terminator.
        EXPECT_GE(slots[1].capacity, 25001u);
        ASSERT_EQ(driver_.Fetch(h, slots, 3), ZAN_CONTINUE);
        EXPECT_STREQ(id, "8");
        // NULL arrives as length 0, while the blocks from the first row are kept for reuse.
        EXPECT_EQ(slots[1].length, 0u);
        EXPECT_EQ(slots[2].length, 0u);
        // ZAN_END follows the last row. Both blocks are still the caller's to free.
        EXPECT_EQ(driver_.Fetch(h, slots, 3), ZAN_END);
        std::free(slots[1].data);
        std::free(slots[2].data);
        driver_.Disconnect(h);
    }
}

// The first half cuts an over-long text value to the buffer the column description sized, and
// reports a binary value's full length. The second half shows that a DECIMAL value that does not
// fit fails the fetch and ends the query.
TEST_F(DoubleTest, ValuesLongerThanTheirBufferAreCutAsTextAndRefusedAsNumbers) {
    const std::int32_t h = Connect();
    driver_.SetOption(h, ZAN_OPTION_DATATYPE, nullptr, ZAN_OPTION_DATATYPE_LEVEL3);
    // The data source announces 2 characters but keeps more; the octet length
    // it reports sizes the buffer.
    cli_.columns = {{"V", db2::kVarChar, 2, 0, 12}, {"B", db2::kVarBinary, 2}};
    // The row holds eight characters in a column that announces 2, and ten bytes in a VARBINARY of
    // 2.
    cli_.rows = {{"表表表表表表表表", std::string(10, '\1')}};
    ASSERT_EQ(Open(h, "SELECT V, B FROM T"), ZAN_OK);
    // The reported octet length of 12, plus 1 for the terminator, gives 13.
    EXPECT_EQ(sizes_[0], 13);
    char v[64];
    char b[64];
    ZanValue slots[2] = {{v, sizeof v, 0}, {b, sizeof b, 0}};
    ASSERT_EQ(driver_.Fetch(h, slots, 2), ZAN_CONTINUE);
    // Cut on a character boundary, never inside one.
    EXPECT_EQ(std::string(v), "表表表表");
    // A cut binary value reports its full length; only what its buffer held
    // was copied.
    EXPECT_EQ(slots[1].length, 10u);
    // Closes the first query so the same connection can open the next one.
    driver_.Cancel(h);

    // A number is never cut: the fetch fails and says why.
    cli_.columns = {{"AMOUNT", db2::kDecimal, 3, 1}};
    cli_.rows = {{std::string(40, '9')}};
    ASSERT_EQ(Open(h, "SELECT AMOUNT FROM T"), ZAN_OK);
    char n[64];
    ZanValue number{n, sizeof n, 0};
    EXPECT_EQ(driver_.Fetch(h, &number, 1), ZAN_ERROR);
    EXPECT_EQ(Error(h),
              "SQLFetch でエラーになりました。\r\n1 列目（AMOUNT）の値がバッファに収まらないため、"
              "受け取れません。数値と日時は切り詰めません。");
    // The failed fetch already ended the query, so a further fetch finds nothing to read.
    EXPECT_EQ(driver_.Fetch(h, &number, 1), ZAN_NO_DATA);
    // Nor into a caller's buffer that is too small for it.
    cli_.rows = {{"12345.5"}};
    ASSERT_EQ(Open(h, "SELECT AMOUNT FROM T"), ZAN_OK);
    // "12345.5" needs 7 characters but the caller's buffer holds only 4 bytes, so the fetch fails
    // even though the column description would allow the value.
    ZanValue small{n, 4, 0};
    EXPECT_EQ(driver_.Fetch(h, &small, 1), ZAN_ERROR);
    EXPECT_EQ(cli_.statementsOpen, 0);
}

// With no rows, the first Fetch reaches the end of the result, where the driver commits and drops
// the statement. Cancel goes through the same commit and drop. Each case scripts one of those
// steps, or the fetch itself, to fail. The error text is the step's own message, then
// "state,code", then the data source's text, joined by CRLF.
TEST_F(DoubleTest, FailingCommitsAndDropsEndTheQueryWithTheirMessages) {
    struct Case {
        const char* failing;
        bool byCancel;
        const char* message;
    };
    const Case cases[] = {
        {"Commit", false, "SQLTransact でエラーになりました。"},
        {"FreeStmt", false, "SQLFreeStmt でエラーになりました。"},
        {"Commit", true, "SQLTransact でエラーになりました。"},
        {"FreeStmt", true, "SQLFreeStmt でエラーになりました。"},
        {"Fetch", false, "SQLFetch でエラーになりました。"},
    };
    // Each case connects anew so that transacts and failures from one case do not carry into the
    // next.
    for (const Case& c : cases) {
        const std::int32_t h = Connect();
        cli_.columns = {{"ID", db2::kInteger, 10}};
        cli_.rows = {};
        ASSERT_EQ(Open(h, "SELECT ID FROM T"), ZAN_OK);
        // Armed after Open, so only the steps that end the query meet the failure.
        cli_.failures[c.failing] = 1;
        char id[40];
        ZanValue slot{id, sizeof id, 0};
        EXPECT_EQ(c.byCancel ? driver_.Cancel(h) : driver_.Fetch(h, &slot, 1), ZAN_ERROR)
            << c.failing;
        EXPECT_EQ(Error(h), std::string(c.message) + "\r\nHY000,-99\r\nscripted failure")
            << c.failing;
        // After the error the query is gone, so a further fetch gives ZAN_NO_DATA and no statement
        // stays open.
        EXPECT_EQ(driver_.Fetch(h, &slot, 1), ZAN_NO_DATA);
        EXPECT_EQ(cli_.statementsOpen, 0);
        // A failing fetch rolls back, whatever the transaction control.
        if (std::string(c.failing) == "Fetch") {
            EXPECT_EQ(cli_.transacts.back(), SQL_ROLLBACK);
        }
        driver_.Disconnect(h);
    }
}

// A step that fails because the connection went or the database has no
// room left says so, ahead of the data source's own words; a statement
// the database refuses still asks for the SQL to be checked, and a connect
// that cannot be made keeps its own message.
TEST_F(DoubleTest, ALostConnectionOrAFullDatabaseIsToldAsTheCause) {
    struct Case {
        const char* failing;
        const char* state;
        const char* message;
    };
    const Case cases[] = {
        {"ExecDirect", "57P01", "データベースとの接続が切れました。"},
        {"ExecDirect", "08S01", "データベースとの接続が切れました。"},
        {"Execute", "08003", "データベースとの接続が切れました。"},
        {"Commit", "57P02", "データベースとの接続が切れました。"},
        {"Execute", "53100", "データベースの領域が足りないため、書き込めませんでした。"},
        {"ExecDirect", "42601", "SQLExecDirect でエラーになりました。SQL文を確認してください。"},
        {"Execute", "HY000", "SQLExecute でエラーになりました。"},
        {"Connect", "08001", "SQLConnect でエラーになりました。"},
        // A general state from a connection that says it is lost.
        {"ExecDirect", "S1000 dead", "データベースとの接続が切れました。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.failing) + " " + c.state);
        // A state longer than five characters marks a case where the double also reports the
        // connection as dead. Only the first five characters go into the failure record, so "S1000
        // dead" becomes state S1000 with connectionDead set.
        const std::string state = std::string(c.state).substr(0, 5);
        cli_.connectionDead = std::string(c.state).size() > 5 ? 1 : 0;
        // Code 7 and a fixed text let the expected message be built the same way for every case.
        cli_.failureRecords = {{state, 7, "the data source's own words"}};
        const std::string failing = c.failing;
        std::int32_t h = 0;
        std::int32_t rows = 0;
        // Each branch drives a different CLI call into the scripted failure: connect, a direct
        // statement, an execute of a prepared statement, or a commit.
        if (failing == "Connect") {
            cli_.failures["Connect"] = 1;
            char server[16] = "SAMPLE";
            ASSERT_EQ(driver_.Connect(server, sizeof server, "u", "p", &h), ZAN_ERROR);
        } else {
            h = Connect();
            if (failing == "ExecDirect") {
                cli_.failures["ExecDirect"] = 1;
                EXPECT_EQ(driver_.QuerySql(h, ZAN_TRCTL_USER, "UPDATE T SET A = 1", nullptr,
                                           nullptr, &rows),
                          ZAN_ERROR);
            } else if (failing == "Execute") {
                // Prepare and parameter binding happen before the failure is armed, so only
                // SQLExecute fails.
                ASSERT_EQ(driver_.PrepareExecute(h, ZAN_SQL_PREPARE, ZAN_TRCTL_USER,
                                                 "UPDATE T SET A = ?", nullptr, 0, nullptr),
                          ZAN_OK);
                const std::int32_t types[] = {db2::kInteger};
                const std::int32_t lengths[] = {10};
                const std::int32_t scales[] = {0};
                ASSERT_EQ(driver_.SetParam(h, 1, types, lengths, scales), ZAN_OK);
                std::string one = "1";
                // Capacity 0 and length 1: the value is passed in, not written back.
                ZanValue v{one.data(), 0, one.size()};
                cli_.failures["Execute"] = 1;
                EXPECT_EQ(driver_.PrepareExecute(h, ZAN_SQL_EXECUTE, 0, nullptr, &v, 1, &rows),
                          ZAN_ERROR);
            } else {
                cli_.failures["Commit"] = 1;
                EXPECT_EQ(driver_.Transact(h, ZAN_TRANSACT_COMMIT), ZAN_ERROR);
            }
        }
        // The cause the driver chose comes first, then "state,7", then the data source's text.
        EXPECT_EQ(Error(h),
                  std::string(c.message) + "\r\n" + state + ",7\r\nthe data source's own words");
        // Cleared so the failure armed in this case cannot affect the next case's Connect.
        cli_.failures.clear();
        driver_.Disconnect(h);
    }
}

// Twenty diagnostic records of 150 letters each would far exceed 1024 bytes, so the driver must
// stop early. The states run 42S00 to 42S09 and the codes -204 to -223.
TEST_F(DoubleTest, DiagnosticsStopBeforeTheTextOutgrowsItsSize) {
    cli_.failureRecords.clear();
    for (int i = 0; i < 20; ++i) {
        cli_.failureRecords.push_back({"42S0" + std::to_string(i % 10), -204 - i,
                                       std::string(150, static_cast<char>('a' + i))});
    }
    cli_.failures["Connect"] = 1;
    char server[16] = "SAMPLE";
    std::int32_t h = 0;
    ASSERT_EQ(driver_.Connect(server, sizeof server, "u", "p", &h), ZAN_ERROR);
    const std::string text = Error(h);
    // The limit is counted in CP932 bytes, not in the bytes of the std::string.
    EXPECT_LT(Cp932ByteCount(text), 1024u);
    // rfind at position 0 is a starts-with check: the heading, then the first record whole.
    EXPECT_EQ(text.rfind(
                  "SQLConnect でエラーになりました。\r\n42S00,-204\r\n" + std::string(150, 'a'), 0),
              0u);
    // Whole records only: the last one ends the text.
    const std::size_t last = text.rfind("\r\n");
    EXPECT_EQ(text.size() - last - 2, 150u);
    // Each record costs about 165 bytes: 150 of text, two line breaks and the state line. Under
    // 1024 bytes that leaves room for 5 or 6 whole records after the heading.
    const std::size_t records = (text.size() - text.find("\r\n")) / (150 + 2 + 2 + 11);
    EXPECT_GE(records, 5u);
    EXPECT_LE(records, 6u);
}

TEST_F(DoubleTest, APasswordNeverReachesTheErrorText) {
    // The data source's own text quotes the password, and the driver must mask it with ***.
    cli_.failureRecords = {{"28000", -30082, "logon of db2inst1 with s3cret-pw refused"}};
    cli_.failures["Connect"] = 1;
    char server[16] = "SAMPLE";
    std::int32_t h = 0;
    ASSERT_EQ(driver_.Connect(server, sizeof server, "db2inst1", "s3cret-pw", &h), ZAN_ERROR);
    EXPECT_EQ(Error(h),
              "SQLConnect でエラーになりました。\r\n28000,-30082\r\nlogon of db2inst1 "
              "with *** refused");
}

// Connect fails when reading a connection option fails. Disconnect then reports ZAN_NOT_CONNECT,
// so no connection slot was kept.
TEST_F(DoubleTest, AConnectThatCannotLearnItsTraitsSaysSo) {
    cli_.failures["GetConnectOption"] = 1;
    char server[16] = "SAMPLE";
    std::int32_t h = 0;
    ASSERT_EQ(driver_.Connect(server, sizeof server, "u", "p", &h), ZAN_ERROR);
    EXPECT_EQ(Error(h), "オプションの設定でエラーになりました。\r\nHY000,-99\r\nscripted failure");
    EXPECT_EQ(driver_.Disconnect(h), ZAN_NOT_CONNECT);
}

TEST_F(DoubleTest, TheStatementIsolationFallsBackToTheConnectionsWhereItIsUnknown) {
    const std::int32_t h = Connect();
    cli_.columns = {{"ID", db2::kInteger, 10}};
    // DB2 takes it: serializable only under user control with the lock flag.
    driver_.SetLockFlag(1);
    ASSERT_EQ(Open(h, "SELECT ID FROM T", ZAN_TRCTL_USER), ZAN_OK);
    driver_.Cancel(h);
    driver_.SetLockFlag(0);
    ASSERT_EQ(Open(h, "SELECT ID FROM T", ZAN_TRCTL_USER), ZAN_OK);
    driver_.Cancel(h);
    EXPECT_NE(std::find(cli_.calls.begin(), cli_.calls.end(), "SetStmtOption 8"), cli_.calls.end());
    EXPECT_NE(std::find(cli_.calls.begin(), cli_.calls.end(), "SetStmtOption 2"), cli_.calls.end());
    driver_.Disconnect(h);

    // Another data source does not know the option: it is asked once, and the
    // connection's isolation follows each query as far as it can.
    cli_.stmtOptionState = "HYC00";
    cli_.calls.clear();
    const std::int32_t other = Connect();
    driver_.SetLockFlag(1);
    ASSERT_EQ(Open(other, "SELECT ID FROM T", ZAN_TRCTL_USER), ZAN_OK) << Error(other);
    driver_.Cancel(other);
    driver_.SetLockFlag(0);
    ASSERT_EQ(Open(other, "SELECT ID FROM T", ZAN_TRCTL_USER), ZAN_OK);
    driver_.Cancel(other);
    // One attempt in total across both opens, which shows the answer is remembered for the
    // connection.
    EXPECT_EQ(std::count_if(cli_.calls.begin(), cli_.calls.end(),
                            [](const std::string& s) { return s.starts_with("SetStmtOption"); }),
              1);
    EXPECT_EQ(cli_.connectionIsolation,
              (std::vector<SQLULEN>{SQL_TXN_SERIALIZABLE, SQL_TXN_READ_COMMITTED}));
    driver_.Disconnect(other);

    // Any other failure of the option is reported.
    cli_.stmtOptionState = "HY000";
    const std::int32_t third = Connect();
    EXPECT_EQ(Open(third, "SELECT ID FROM T"), ZAN_ERROR);
    EXPECT_EQ(Error(third).rfind("SQLSetStmtOption でエラーになりました。", 0), 0u);
    EXPECT_EQ(cli_.statementsOpen, 0);
}

// At level 3, DB2 types are bound as their standard SQL counterparts. GRAPHIC becomes SQL_CHAR,
// VARGRAPHIC becomes SQL_VARCHAR, CLOB becomes SQL_LONGVARCHAR and BLOB becomes SQL_LONGVARBINARY.
// Only the BLOB travels as SQL_C_BINARY; the rest go as character data.
TEST_F(DoubleTest, ParametersOfDb2TypesGoAsTheirCounterpartsAndLongValuesAtExecution) {
    const std::int32_t h = Connect();
    ASSERT_EQ(driver_.SetOption(h, ZAN_OPTION_DATATYPE, nullptr, ZAN_OPTION_DATATYPE_LEVEL3),
              ZAN_OK);
    ASSERT_EQ(driver_.PrepareExecute(h, ZAN_SQL_PREPARE, ZAN_TRCTL_AUTO,
                                     "INSERT INTO T VALUES (?, ?, ?, ?, ?)", nullptr, 0, nullptr),
              ZAN_OK);
    const std::int32_t types[] = {db2::kGraphic, db2::kVarGraphic, db2::kClob, db2::kBlob,
                                  db2::kDecimal};
    // Length 0 for the CLOB and the BLOB: their values are sent at execution rather than from a
    // bound buffer.
    const std::int32_t lengths[] = {4, 4, 0, 0, 5};
    const std::int32_t scales[] = {0, 0, 0, 0, 2};
    ASSERT_EQ(driver_.SetParam(h, 5, types, lengths, scales), ZAN_OK);
    EXPECT_EQ(cli_.boundParameterTypes,
              (std::vector<SQLSMALLINT>{SQL_CHAR, SQL_VARCHAR, SQL_LONGVARCHAR, SQL_LONGVARBINARY,
                                        SQL_DECIMAL}));
    EXPECT_EQ(
        cli_.boundParameterCTypes,
        (std::vector<SQLSMALLINT>{SQL_C_CHAR, SQL_C_CHAR, SQL_C_CHAR, SQL_C_BINARY, SQL_C_CHAR}));
    std::string g = "表ソ表ソ", clob(100000, 'c'), blob(3000, '\0'), amount = "-123.45";
    // The second value is value-initialized, with a null pointer and length 0.
    std::vector<ZanValue> values = {{g.data(), 0, g.size()},
                                    {},
                                    {clob.data(), 0, clob.size()},
                                    {blob.data(), 0, blob.size()},
                                    {amount.data(), 0, amount.size()}};
    std::int32_t rows = 0;
    ASSERT_EQ(driver_.PrepareExecute(h, ZAN_SQL_EXECUTE, 0, nullptr, values.data(), 5, &rows),
              ZAN_OK)
        << Error(h);
    EXPECT_EQ(rows, 1);
    // Only the two long values pass through PutData, each in one piece of its full length: 100000
    // and 3000.
    EXPECT_EQ(cli_.putDataLengths, (std::vector<SQLLEN>{100000, 3000}));
    EXPECT_EQ(cli_.transacts.back(), SQL_COMMIT);

    // One character more than the graphic buffer holds: refused, nothing sent.
    std::string longer = "表ソ表ソ表";
    values[0] = {longer.data(), 0, longer.size()};
    const auto calls = cli_.calls.size();
    EXPECT_EQ(driver_.PrepareExecute(h, ZAN_SQL_EXECUTE, 0, nullptr, values.data(), 5, nullptr),
              ZAN_LENGTH_OVER);
    EXPECT_EQ(cli_.calls.size(), calls);

    // A failing execute rolls back and leaves the connection idle.
    values[0] = {g.data(), 0, g.size()};
    // A failing PutData surfaces as an SQLParamData error. The driver rolls back and drops the
    // prepared statement, so a further execute is out of sequence.
    cli_.failures["PutData"] = 1;
    EXPECT_EQ(driver_.PrepareExecute(h, ZAN_SQL_EXECUTE, 0, nullptr, values.data(), 5, nullptr),
              ZAN_ERROR);
    EXPECT_EQ(Error(h).rfind("SQLParamData でエラーになりました。", 0), 0u);
    EXPECT_EQ(cli_.transacts.back(), SQL_ROLLBACK);
    EXPECT_EQ(driver_.PrepareExecute(h, ZAN_SQL_EXECUTE, 0, nullptr, values.data(), 5, nullptr),
              ZAN_SEQUENCE_INCORRECT);
    EXPECT_EQ(cli_.statementsOpen, 0);
}

// A new fixture stays at the default level, where even a CLOB parameter is bound as SQL_C_CHAR.
// Despite the declared 100000, 26 bytes pass and 27 are refused, and nothing goes through PutData.
TEST_F(DoubleTest, BelowTheThirdLevelEveryParameterIsTextInASizedBuffer) {
    const std::int32_t h = Connect();
    ASSERT_EQ(driver_.PrepareExecute(h, ZAN_SQL_PREPARE, ZAN_TRCTL_AUTO, "UPDATE T SET C = ?",
                                     nullptr, 0, nullptr),
              ZAN_OK);
    const std::int32_t types[] = {db2::kClob};
    const std::int32_t lengths[] = {100000};
    const std::int32_t scales[] = {0};
    ASSERT_EQ(driver_.SetParam(h, 1, types, lengths, scales), ZAN_OK);
    EXPECT_EQ(cli_.boundParameterCTypes, std::vector<SQLSMALLINT>{SQL_C_CHAR});
    std::string fits(26, 'x'), over(27, 'x');
    ZanValue v{fits.data(), 0, fits.size()};
    EXPECT_EQ(driver_.PrepareExecute(h, ZAN_SQL_EXECUTE, 0, nullptr, &v, 1, nullptr), ZAN_OK);
    v = {over.data(), 0, over.size()};
    EXPECT_EQ(driver_.PrepareExecute(h, ZAN_SQL_EXECUTE, 0, nullptr, &v, 1, nullptr),
              ZAN_LENGTH_OVER);
    EXPECT_TRUE(cli_.putDataLengths.empty());
}

// Ending a prepared statement when its FreeStmt fails reports the error and rolls back. A second
// end is then out of sequence, and a new prepare works. Operation code 3 is not one of the
// accepted codes.
TEST_F(DoubleTest, AFailingDropAtTheEndLeavesTheConnectionIdle) {
    const std::int32_t h = Connect();
    ASSERT_EQ(driver_.PrepareExecute(h, ZAN_SQL_PREPARE, ZAN_TRCTL_AUTO, "DELETE FROM T", nullptr,
                                     0, nullptr),
              ZAN_OK);
    cli_.failures["FreeStmt"] = 1;
    EXPECT_EQ(driver_.PrepareExecute(h, ZAN_SQL_ENDEXEC, 0, nullptr, nullptr, 0, nullptr),
              ZAN_ERROR);
    EXPECT_EQ(Error(h).rfind("SQLFreeStmt でエラーになりました。", 0), 0u);
    EXPECT_EQ(cli_.transacts.back(), SQL_ROLLBACK);
    EXPECT_EQ(driver_.PrepareExecute(h, ZAN_SQL_ENDEXEC, 0, nullptr, nullptr, 0, nullptr),
              ZAN_SEQUENCE_INCORRECT);
    EXPECT_EQ(driver_.PrepareExecute(h, ZAN_SQL_PREPARE, ZAN_TRCTL_AUTO, "DELETE FROM T", nullptr,
                                     0, nullptr),
              ZAN_OK);
    EXPECT_EQ(driver_.PrepareExecute(h, 3, 0, nullptr, nullptr, 0, nullptr), ZAN_INVALID_PARAM);
}

TEST_F(DoubleTest, PrepareAdmitsOnlyChangesWithinTheLimit) {
    const std::int32_t h = Connect();
    // Ends each successful prepare, so the next prepare in the list starts from an idle
    // connection.
    auto prepare = [&](const std::string& sql) {
        const std::int32_t r = driver_.PrepareExecute(h, ZAN_SQL_PREPARE, ZAN_TRCTL_AUTO,
                                                      sql.c_str(), nullptr, 0, nullptr);
        if (r == ZAN_OK)
            driver_.PrepareExecute(h, ZAN_SQL_ENDEXEC, 0, nullptr, nullptr, 0, nullptr);
        return r;
    };
    // Leading spaces and lower case are accepted. Partial keywords such as UPDAT and INSER, and
    // SELECT, are refused by prepare.
    EXPECT_EQ(prepare("  delete from T"), ZAN_OK);
    EXPECT_EQ(prepare("UPDAT"), ZAN_NOTALLOW_SQL);
    EXPECT_EQ(prepare("     INSER"), ZAN_NOTALLOW_SQL);
    EXPECT_EQ(prepare("SELECT * FROM T"), ZAN_NOTALLOW_SQL);
    EXPECT_EQ(prepare(""), ZAN_INVALID_PARAM);
    // The fixed parts of the statement take 25 bytes: "INSERT INTO T VALUES ('" is 23 and "')" is
    // 2. So the first text is 20479 bytes and passes, and the second is 20480 and gets
    // ZAN_LONGER_SQL.
    EXPECT_EQ(prepare("INSERT INTO T VALUES ('" + std::string(20479 - 25, 'x') + "')"), ZAN_OK);
    EXPECT_EQ(prepare("INSERT INTO T VALUES ('" + std::string(20480 - 25, 'x') + "')"),
              ZAN_LONGER_SQL);
    // Transaction control 2 is not accepted, and handle 99 was never connected.
    EXPECT_EQ(driver_.PrepareExecute(h, ZAN_SQL_PREPARE, 2, "DELETE FROM T", nullptr, 0, nullptr),
              ZAN_INVALID_PARAM);
    EXPECT_EQ(driver_.PrepareExecute(99, ZAN_SQL_PREPARE, 0, "DELETE FROM T", nullptr, 0, nullptr),
              ZAN_NOT_CONNECT);
}

TEST_F(DoubleTest, StatementsRunAtOnceAndCommitUnderAutoControl) {
    const std::int32_t h = Connect();
    // The double reports 3 rows changed, which reaches the caller through the rows pointer.
    cli_.rowCount = 3;
    std::int32_t rows = 0;
    EXPECT_EQ(driver_.QuerySql(h, ZAN_TRCTL_AUTO, "  update T set A = 1", nullptr, nullptr, &rows),
              ZAN_OK);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(cli_.transacts.back(), SQL_COMMIT);
    // Under AUTO control a failing direct statement rolls back and asks for the SQL to be checked.
    cli_.failures["ExecDirect"] = 1;
    EXPECT_EQ(driver_.QuerySql(h, ZAN_TRCTL_AUTO, "DROPX TABLE T", nullptr, nullptr, &rows),
              ZAN_ERROR);
    EXPECT_EQ(Error(h).rfind("SQLExecDirect でエラーになりました。SQL文を確認してください。", 0),
              0u);
    EXPECT_EQ(cli_.transacts.back(), SQL_ROLLBACK);
    // A first word that is no keyword runs only with option 0: as a
    // statement when the caller asks for rows processed, else as a query.
    EXPECT_EQ(driver_.QuerySql(h, ZAN_TRCTL_AUTO, "WITH X AS (SELECT 1) SELECT * FROM X", nullptr,
                               nullptr, &rows),
              ZAN_NOTALLOW_SQL);
    // Option 1 lets a text whose first word is no known keyword run. Opened without a rows
    // pointer, it runs as a query with an integer column sized 12.
    ASSERT_EQ(driver_.SetOption(h, ZAN_OPTION_ANY_STATEMENT, nullptr, 1), ZAN_OK);
    // The date format option refuses the text "YYYY".
    EXPECT_EQ(driver_.SetOption(h, ZAN_OPTION_DATEFORMAT, "YYYY", 0), ZAN_INVALID_PARAM);
    cli_.columns = {{"A", db2::kInteger, 10}};
    EXPECT_EQ(Open(h, "WITH X AS (SELECT 1) SELECT * FROM X"), ZAN_OK);
    EXPECT_EQ(sizes_[0], 12);
    driver_.Cancel(h);
    // A connection whose data source starts in autocommit refuses user transaction control with
    // ZAN_ONLY_AUTO.
    cli_.autoCommit = 1;
    const std::int32_t autoOn = Connect();
    EXPECT_EQ(driver_.QuerySql(autoOn, ZAN_TRCTL_USER, "DELETE FROM T", nullptr, nullptr, &rows),
              ZAN_ONLY_AUTO);
    EXPECT_EQ(cli_.statementsOpen, 0);
}

// Catalog column rows become one line each: table, column, type, length, digits and nullable.
// GRAPHIC(5) reports length 10, and BLOB(100) reports 200 at level 1 but 100 at level 3.
// DECIMAL(10,2) reports 12. Type -7 reports 0. Empty digits become -1, and nullable 2 becomes -1.
TEST_F(DoubleTest, CatalogLinesFollowTheTypeTableAndTheBufferProtocol) {
    const std::int32_t h = Connect();
    // SQLColumns: catalog, schema, table, column, type, type name, size,
    // buffer length, digits, radix, nullable.
    cli_.columns = {{"TABLE_CAT", SQL_VARCHAR, 128},     {"TABLE_SCHEM", SQL_VARCHAR, 128},
                    {"TABLE_NAME", SQL_VARCHAR, 128},    {"COLUMN_NAME", SQL_VARCHAR, 128},
                    {"DATA_TYPE", SQL_SMALLINT, 5},      {"TYPE_NAME", SQL_VARCHAR, 128},
                    {"COLUMN_SIZE", SQL_INTEGER, 10},    {"BUFFER_LENGTH", SQL_INTEGER, 10},
                    {"DECIMAL_DIGITS", SQL_SMALLINT, 5}, {"NUM_PREC_RADIX", SQL_SMALLINT, 5},
                    {"NULLABLE", SQL_SMALLINT, 5},       {"REMARKS", SQL_LONGVARCHAR, 254}};
    auto row = [](const char* column, const char* type, const char* size, const char* digits,
                  const char* nullable) {
        // Twelve fields in SQLColumns order, with a null catalog and null remarks.
        return std::vector<std::optional<std::string>>{std::nullopt, "S",  "表",     column,
                                                       type,         "T",  size,     "0",
                                                       digits,       "10", nullable, std::nullopt};
    };
    cli_.rows = {row("G", "-95", "5", "", "1"),   row("BL", "-98", "100", "", "0"),
                 row("TS", "11", "26", "6", "1"), row("AMOUNT", "3", "10", "2", "2"),
                 row("X", "-7", "1", "", "1"),    row("C", "12", "30", "", "1")};
    std::size_t length = 0;
    // A null buffer asks only for the size. ZAN_AREA_OVER returns it in length, which counts a
    // closing NUL.
    ASSERT_EQ(driver_.DBInfo(h, ZAN_INFO_COL, "S.表", nullptr, &length), ZAN_AREA_OVER);
    const std::string expected =
        "表\tG\t-95\t10\t-1\t1\r\n"
        "表\tBL\t-98\t200\t-1\t0\r\n"
        "表\tTS\t11\t26\t6\t1\r\n"
        "表\tAMOUNT\t3\t12\t2\t-1\r\n"
        "表\tX\t-7\t0\t-1\t1\r\n"
        "表\tC\t12\t30\t-1\t1\r\n";
    EXPECT_EQ(length, expected.size() + 1);
    std::string text(length, '\0');
    ASSERT_EQ(driver_.DBInfo(h, ZAN_INFO_COL, "S.表", text.data(), &length), ZAN_OK);
    EXPECT_EQ(text.c_str(), expected);
    // One byte short: as much as fits of whole pieces, and the size again.
    std::string shorter(expected.size(), '\0');
    length = shorter.size();
    EXPECT_EQ(driver_.DBInfo(h, ZAN_INFO_COL, "S.表", shorter.data(), &length), ZAN_AREA_OVER);
    EXPECT_EQ(length, expected.size() + 1);
    EXPECT_EQ(cli_.transacts.back(), SQL_ROLLBACK);
    // Binary lengths are the column size at the third level.
    driver_.SetOption(h, ZAN_OPTION_DATATYPE, nullptr, ZAN_OPTION_DATATYPE_LEVEL3);
    length = text.size();
    ASSERT_EQ(driver_.DBInfo(h, ZAN_INFO_COL, "S.表", text.data(), &length), ZAN_OK);
    EXPECT_NE(std::string(text.c_str()).find("表\tBL\t-98\t100\t-1\t0\r\n"), std::string::npos);
    EXPECT_EQ(cli_.statementsOpen, 0);
}

// Catalog names are checked before any query runs. Each part may be 30 CP932 bytes, and 31 is
// refused. An empty part around the point is refused. With a null buffer, ZAN_AREA_OVER means the
// name was accepted and the request ran.
TEST_F(DoubleTest, CatalogRequestsCheckTheirNamesAndAnOpenQuery) {
    const std::int32_t h = Connect();
    const std::string o30(30, 'o'), o31(31, 'o');
    std::size_t length = 0;
    struct Case {
        std::int32_t kind;
        std::string name;
        std::int32_t result;
    };
    const Case cases[] = {
        {ZAN_INFO_TABLE, o31, ZAN_INVALID_PARAM},
        // The owner of a data source without schemas.
        {ZAN_INFO_TABLE, "", ZAN_AREA_OVER},
        // A table of that owner, named without it.
        {ZAN_INFO_COL, "NOPOINT", ZAN_AREA_OVER},
        {ZAN_INFO_COL, ".T", ZAN_INVALID_PARAM},
        {ZAN_INFO_COL, "S.", ZAN_INVALID_PARAM},
        {ZAN_INFO_COL, o31 + ".T", ZAN_INVALID_PARAM},
        {ZAN_INFO_KEY, "S." + o31, ZAN_INVALID_PARAM},
        {ZAN_INFO_FKEY, o30 + "." + o30 + "x", ZAN_INVALID_PARAM},
        {ZAN_INFO_SERVER, "", ZAN_INVALID_PARAM},
        {ZAN_INFO_EXTCOL, "", ZAN_INVALID_PARAM},
        // 15 kanji are 30 CP932 bytes (45 UTF-8 bytes).
        {ZAN_INFO_INDEX, o30 + "." + std::string("表表表表表表表表表表表表表表表"), ZAN_AREA_OVER},
        {ZAN_INFO_INDEX, o30 + "." + std::string("表表表表表表表表表表表表表表表表"),
         ZAN_INVALID_PARAM},
    };
    cli_.columns = {{"X", SQL_VARCHAR, 10}};
    for (const Case& c : cases) {
        length = 0;
        EXPECT_EQ(driver_.DBInfo(h, c.kind, c.name.c_str(), nullptr, &length), c.result)
            << c.kind << " " << c.name;
    }
    // The owner request needs a length pointer and a connected handle. While a query is open,
    // catalog requests are refused with ZAN_IN_QUERY.
    EXPECT_EQ(driver_.DBInfo(h, ZAN_INFO_OWNER, nullptr, nullptr, nullptr), ZAN_INVALID_PARAM);
    EXPECT_EQ(driver_.DBInfo(99, ZAN_INFO_OWNER, nullptr, nullptr, &length), ZAN_NOT_CONNECT);
    ASSERT_EQ(Open(h, "SELECT X FROM T"), ZAN_OK);
    EXPECT_EQ(driver_.DBInfo(h, ZAN_INFO_OWNER, nullptr, nullptr, &length), ZAN_IN_QUERY);
    // The open query is not disturbed.
    cli_.rows = {};
    char x[32];
    ZanValue slot{x, sizeof x, 0};
    // The refused request left the open query intact: it still reaches its end normally.
    EXPECT_EQ(driver_.Fetch(h, &slot, 1), ZAN_END);
}

// Index rows whose TYPE is 0 are skipped. NON_UNIQUE is inverted into a unique flag: "0" gives 1
// and "1" gives 0. A null qualifier prints as an empty field.
TEST_F(DoubleTest, IndexAndForeignKeyLinesSkipTheTableRowAndMarkMissingRules) {
    const std::int32_t h = Connect();
    cli_.columns.assign(13, Column{"C", SQL_VARCHAR, 128});
    cli_.rows = {
        {std::nullopt, "S", "T", std::nullopt, std::nullopt, std::nullopt, "0", std::nullopt,
         std::nullopt, std::nullopt, "3", std::nullopt, std::nullopt},
        {std::nullopt, "S", "T", "0", std::nullopt, "T_PK", "3", "1", "ID", "A", "3", std::nullopt,
         std::nullopt},
        {std::nullopt, "S", "T", "1", "S", "T_NAME", "3", "1", "NAME", "A", "3", std::nullopt,
         std::nullopt},
    };
    char buffer[512];
    std::size_t length = sizeof buffer;
    ASSERT_EQ(driver_.DBInfo(h, ZAN_INFO_INDEX, "S.T", buffer, &length), ZAN_OK);
    EXPECT_STREQ(buffer, "S\tT\t\tT_PK\tID\t1\t1\r\nS\tT\tS\tT_NAME\tNAME\t1\t0\r\n");

    // A foreign-key row prints the referencing table and key first and the referenced one after
    // it. The null delete rule prints as -1, while update rule 0 stays 0.
    cli_.columns.assign(14, Column{"C", SQL_VARCHAR, 128});
    cli_.rows = {{std::nullopt, "S", "P", "ID", std::nullopt, "S", "T", "P_ID", "1", "0",
                  std::nullopt, "T_P_FK", "P_PK", "7"}};
    length = sizeof buffer;
    ASSERT_EQ(driver_.DBInfo(h, ZAN_INFO_FKEY, "S.T", buffer, &length), ZAN_OK);
    EXPECT_STREQ(buffer, "S\tT\tT_P_FK\tP_ID\t1\tS\tP\tP_PK\tID\t0\t-1\r\n");
}

TEST_F(DoubleTest, StoredCommandsEnterThroughTheirReader) {
    const std::int32_t h = Connect();
    std::int32_t sizes[8];
    ZanColumns columns;
    columns.entries = 8;
    columns.sizes = sizes;
    // A 25-character command name, query kind 3 and an empty file name are all refused as
    // parameters.
    EXPECT_EQ(driver_.QueryCommand(h, ZAN_QUERY_DATA, "/x.kqf", std::string(25, 'c').c_str(),
                                   nullptr, &columns, nullptr),
              ZAN_INVALID_PARAM);
    EXPECT_EQ(driver_.QueryCommand(h, 3, "/x.kqf", "C", nullptr, &columns, nullptr),
              ZAN_INVALID_PARAM);
    EXPECT_EQ(driver_.QueryCommand(h, ZAN_QUERY_DATA, "", "C", nullptr, &columns, nullptr),
              ZAN_INVALID_PARAM);
    // Without a reader a command cannot run.
    EXPECT_EQ(driver_.QueryCommand(h, ZAN_QUERY_DATA, "/x.kqf", "C", nullptr, &columns, nullptr),
              ZAN_ERROR);
    EXPECT_EQ(Error(h), "コマンドファイルのコマンドは、このドライバでは実行できません。");

    // A table command: a setting not in use has an entry of size 0, a used
    // one that is not displayed has none; names come from the command.
    db2::StoredCommand command;
    command.sql = "SELECT A, B FROM S.T";
    // The four settings are: used and displayed, not in use, used but not displayed, and used and
    // displayed. Sizes get an entry for each setting except the hidden one: A 12, unused 0, B 5.
    // Titles follow the same indexes.
    command.columns = {{true, true, "S", "T", "A", "エー"},
                       {false, false, "", "", "", ""},
                       {true, false, "S", "T", "Z", ""},
                       {true, true, "S", "T", "B", "ビー"}};
    std::int32_t kind = 0;
    // The reader captures the request's query kind and hands back the command prepared above.
    driver_.SetCommandReader(
        [&](const db2::CommandRequest& request, db2::StoredCommand& out, zan::ErrorText&) {
            kind = request.queryKind;
            out = command;
            return std::int32_t{ZAN_OK};
        });
    cli_.columns = {{"A", db2::kInteger, 10}, {"B", db2::kVarChar, 4}};
    cli_.rows = {{"1", "ab"}, {"2", std::nullopt}};
    std::vector<char> titleStore(8 * 32, '\0');
    char* titles[8];
    for (int i = 0; i < 8; ++i) titles[i] = titleStore.data() + 32 * i;
    columns.titles = titles;
    columns.nameCapacity = 32;
    std::int32_t widths[8];
    ASSERT_EQ(
        driver_.QueryCommand(h, ZAN_QUERY_DATA_LOCK, "/x.kqf", "C", nullptr, &columns, widths),
        ZAN_OK);
    EXPECT_EQ(kind, ZAN_QUERY_DATA_LOCK);
    EXPECT_EQ(std::vector<std::int32_t>(sizes, sizes + 3), (std::vector<std::int32_t>{12, 0, 5}));
    // Widths follow the size entries: 11 for the integer, 0 for the unused setting, 4 for
    // VARCHAR(4).
    EXPECT_EQ(std::vector<std::int32_t>(widths, widths + 4),
              (std::vector<std::int32_t>{11, 0, 4, 0}));
    EXPECT_STREQ(titles[0], "エー");
    EXPECT_STREQ(titles[2], "ビー");
    // Serializable: a table command under user control (the lock query).
    EXPECT_NE(std::find(cli_.calls.begin(), cli_.calls.end(), "SetStmtOption 8"), cli_.calls.end());
    char a[40], b[40], untouched[4] = "u";
    // Slots follow the size entries, so the unused setting's slot is left unwritten and keeps "u".
    ZanValue slots[3] = {{a, sizeof a, 0}, {untouched, sizeof untouched, 0}, {b, sizeof b, 0}};
    ASSERT_EQ(driver_.Fetch(h, slots, 3), ZAN_CONTINUE);
    EXPECT_STREQ(a, "1");
    EXPECT_STREQ(untouched, "u");
    EXPECT_STREQ(b, "ab");
    driver_.Cancel(h);

    // Counts: the database's count, or the rows counted by the driver.
    command.columns.clear();
    command.count = db2::StoredCommand::Count::Database;
    cli_.columns = {{"N", db2::kInteger, 10}};
    cli_.rows = {{"42"}};
    ASSERT_EQ(driver_.QueryCommand(h, ZAN_QUERY_COUNT, "/x.kqf", "C", nullptr, &columns, nullptr),
              ZAN_OK);
    ZanValue count{a, sizeof a, 0};
    EXPECT_EQ(driver_.Fetch(h, &count, 1), ZAN_END);
    EXPECT_STREQ(a, "42");
    EXPECT_EQ(driver_.Fetch(h, &count, 1), ZAN_NO_DATA);
    // With a row count, the driver counts the three rows itself, the NULL one included, and
    // returns "3".
    command.count = db2::StoredCommand::Count::Rows;
    cli_.columns = {{"G", db2::kVarChar, 4}};
    cli_.rows = {{"x"}, {"y"}, {std::nullopt}};
    ASSERT_EQ(driver_.QueryCommand(h, ZAN_QUERY_COUNT, "/x.kqf", "C", nullptr, &columns, nullptr),
              ZAN_OK);
    EXPECT_EQ(driver_.Fetch(h, &count, 1), ZAN_END);
    EXPECT_STREQ(a, "3");

    // A column the reader's command cannot describe: not a query to make.
    command.count = db2::StoredCommand::Count::None;
    command.columns = {{true, true, "S", "T", "A", ""}};
    cli_.columns = {{"A", db2::kClob, 100}};
    EXPECT_EQ(driver_.QueryCommand(h, ZAN_QUERY_DATA, "/x.kqf", "C", nullptr, &columns, nullptr),
              ZAN_NOTABLE_QUERY);
    EXPECT_EQ(cli_.statementsOpen, 0);
}

TEST_F(DoubleTest, RowsComeInBlocksAndAFailingRowEndsTheFetchAfterTheRowsBeforeIt) {
    // More rows than two blocks hold, NULLs among them; the same rows with a
    // data source that gives one row per call, and with a row that fails
    // in the middle of a block.
    cli_.columns = {{"ID", db2::kInteger, 10}, {"NAME", SQL_VARCHAR, 20}};
    std::vector<std::string> expected;
    // Every seventh row, starting with row 0, has a NULL name, which the expected list writes as
    // an empty field after "|".
    for (int i = 0; i < 1300; ++i) {
        const bool null = i % 7 == 0;
        const std::string name = "名前" + std::to_string(i);
        cli_.rows.push_back({std::to_string(i), null ? std::nullopt : std::optional(name)});
        expected.push_back(std::to_string(i) + "|" + (null ? "" : name));
    }
    struct Case {
        bool arrays;
        std::size_t errorRow;
    };
    // Four cases: the double returns row arrays or one row per call, each with no failure or with
    // a failure at row 700. rowArraySize shows which kind of fetch the driver chose.
    for (const Case& k :
         {Case{true, SIZE_MAX}, Case{false, SIZE_MAX}, Case{true, 700}, Case{false, 700}}) {
        SCOPED_TRACE(std::to_string(k.arrays) + " " + std::to_string(k.errorRow));
        cli_.rowArrays = k.arrays;
        cli_.errorRow = k.errorRow;
        const std::int32_t h = Connect();
        ASSERT_EQ(Open(h, "SELECT ID, NAME FROM T"), ZAN_OK);
        EXPECT_EQ(cli_.rowArraySize > 1, k.arrays);
        // Cleared after Open, so only the transactions from fetching are compared.
        cli_.transacts.clear();
        char id[16];
        char name[64];
        ZanValue values[2] = {{id, sizeof id, 0}, {name, sizeof name, 0}};
        std::vector<std::string> got;
        std::int32_t r;
        while ((r = driver_.Fetch(h, values, 2)) == ZAN_CONTINUE) {
            got.push_back(std::string(id, values[0].length) + "|" +
                          std::string(name, values[1].length));
        }
        // SIZE_MAX never matches a row index, so in those cases every row arrives and ZAN_END
        // follows.
        if (k.errorRow == SIZE_MAX) {
            EXPECT_EQ(r, ZAN_END);
            EXPECT_EQ(got, expected);
        } else {
            // Rows 0 to 699 arrive whole, even though row 700 fails inside a block. The query then
            // ends with exactly one rollback.
            EXPECT_EQ(r, ZAN_ERROR);
            EXPECT_EQ(got, std::vector<std::string>(expected.begin(), expected.begin() + 700));
            EXPECT_EQ(Error(h).rfind("SQLFetch でエラーになりました。\r\nHY000,-99", 0), 0u)
                << Error(h);
            EXPECT_EQ(cli_.transacts, std::vector<SQLUSMALLINT>{SQL_ROLLBACK});
        }
        EXPECT_EQ(cli_.statementsOpen, 0);
        driver_.Disconnect(h);
    }
}

// After connecting, the driver learns the DBMS. For SQLite and PostgreSQL it connects again with a
// streaming key added, unless the text already names that key in any case or spacing. A trailing
// ';' is dropped. connectionTexts records each text used, in order.
TEST_F(DoubleTest, ADataSourceThatHoldsWholeResultsIsAskedToStreamUnlessTheTextSaysHow) {
    struct Case {
        const char* dbms;
        const char* server;
        const char* refused;  // a key the data source refuses
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"SQLite",
         "DRIVER=x;Database=d",
         "",
         {"DRIVER=x;Database=d", "DRIVER=x;Database=d;StepAPI=1"}},
        {"SQLite", "DRIVER=x;stepapi =0;", "", {"DRIVER=x;stepapi =0"}},
        {"PostgreSQL", "DRIVER=p;", "", {"DRIVER=p", "DRIVER=p;UseDeclareFetch=1;Fetch=2048"}},
        {"PostgreSQL", "DRIVER=p;UseDeclareFetch=0", "", {"DRIVER=p;UseDeclareFetch=0"}},
        {"DB2/LINUX", "DRIVER=d", "", {"DRIVER=d"}},
        // Keys the data source refuses: the text as given serves.
        {"SQLite", "DRIVER=x", "StepAPI", {"DRIVER=x", "DRIVER=x;StepAPI=1", "DRIVER=x"}},
    };
    cli_.drivers = {"x", "p", "d"};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.server);
        cli_.dbms = k.dbms;
        cli_.connectionTexts.clear();
        // The buffer is copied with its NUL and padded to 256 bytes.
        std::vector<char> server(k.server, k.server + std::strlen(k.server) + 1);
        server.resize(256);
        cli_.refusedKey = k.refused;
        std::int32_t h = 0;
        ASSERT_EQ(driver_.Connect(server.data(), server.size(), "", "", &h), ZAN_OK);
        EXPECT_EQ(cli_.connectionTexts, k.texts);
        driver_.Disconnect(h);
    }
}

// On SQLite a read turns autocommit on for its duration and off at its end, under either control.
// This does not happen while uncommitted work waits, or when the lock flag is set.
TEST_F(DoubleTest, AReadStreamsWithAutoCommitOnlyWhenNoWorkWaitsAndTheReadIsNotLocked) {
    cli_.dbms = "SQLite";
    cli_.columns = {{"ID", db2::kInteger, 10}};
    cli_.rows = {{"1"}};
    const std::int32_t h = Connect();
    // Opens, drains every row, and returns the autocommit changes made during that one read.
    auto read = [&](std::int32_t trctl) {
        cli_.autoCommitChanges.clear();
        EXPECT_EQ(Open(h, "SELECT ID FROM T", trctl), ZAN_OK);
        char v[16];
        ZanValue value{v, sizeof v, 0};
        while (driver_.Fetch(h, &value, 1) == ZAN_CONTINUE) {
        }
        return cli_.autoCommitChanges;
    };
    const std::vector<SQLULEN> streamed = {SQL_AUTOCOMMIT_ON, SQL_AUTOCOMMIT_OFF};
    EXPECT_EQ(read(ZAN_TRCTL_USER), streamed);
    EXPECT_EQ(read(ZAN_TRCTL_AUTO), streamed);
    // Work waiting for its commit stays in its transaction, reads included.
    std::int32_t rows = 0;
    // The update under user control leaves work uncommitted, so the next read stays in its
    // transaction until the commit.
    ASSERT_EQ(driver_.QuerySql(h, ZAN_TRCTL_USER, "UPDATE T SET ID = 2", nullptr, nullptr, &rows),
              ZAN_OK);
    EXPECT_EQ(read(ZAN_TRCTL_USER), std::vector<SQLULEN>{});
    EXPECT_EQ(driver_.Transact(h, ZAN_TRANSACT_COMMIT), ZAN_OK);
    EXPECT_EQ(read(ZAN_TRCTL_USER), streamed);
    // A locked read keeps its transaction.
    driver_.SetLockFlag(1);
    EXPECT_EQ(read(ZAN_TRCTL_USER), std::vector<SQLULEN>{});
    EXPECT_EQ(driver_.Transact(h, ZAN_TRANSACT_ROLLBACK), ZAN_OK);
    driver_.SetLockFlag(0);
    // Cancelled or failing, the read ends with auto-commit off again.
    cli_.autoCommitChanges.clear();
    ASSERT_EQ(Open(h, "SELECT ID FROM T", ZAN_TRCTL_USER), ZAN_OK);
    EXPECT_EQ(driver_.Cancel(h), ZAN_OK);
    EXPECT_EQ(cli_.autoCommitChanges, streamed);
    cli_.autoCommitChanges.clear();
    cli_.failures["ExecDirect"] = 1;
    EXPECT_EQ(Open(h, "SELECT ID FROM T", ZAN_TRCTL_USER), ZAN_ERROR);
    EXPECT_EQ(cli_.autoCommitChanges, streamed);
    driver_.Disconnect(h);
}

// Disconnect goes on past a failing commit to the disconnect and the environment release. It
// reports the error, yet frees the slot, so the next Connect gets the same handle back.
TEST_F(DoubleTest, DisconnectRunsEveryStepAndFreesTheSlotAnyway) {
    const std::int32_t h = Connect();
    cli_.failures["Commit"] = 1;
    cli_.failures["FreeEnv"] = 1;
    EXPECT_EQ(driver_.Disconnect(h), ZAN_ERROR);
    EXPECT_NE(std::find(cli_.calls.begin(), cli_.calls.end(), "Disconnect"), cli_.calls.end());
    EXPECT_NE(std::find(cli_.calls.begin(), cli_.calls.end(), "FreeEnv"), cli_.calls.end());
    EXPECT_EQ(driver_.Disconnect(h), ZAN_NOT_CONNECT);
    EXPECT_EQ(Connect(), h);
}

TEST_F(DoubleTest, QuoteCharacterAutoCommitAndTheDbmsComeFromTheConnection) {
    const std::int32_t h = Connect();
    char quote[2];
    // The quote character needs two bytes, one for the character and one for its NUL. A one-byte
    // buffer gives ZAN_AREA_OVER.
    EXPECT_EQ(driver_.GetQuoteChar(h, quote, sizeof quote), ZAN_OK);
    EXPECT_STREQ(quote, "\"");
    EXPECT_EQ(driver_.GetQuoteChar(h, quote, 1), ZAN_AREA_OVER);
    std::int32_t autoCommit = -1;
    EXPECT_EQ(driver_.GetAutoCommit(h, &autoCommit), ZAN_OK);
    EXPECT_EQ(autoCommit, 0);
    // Handle 0 is never a connected handle.
    EXPECT_EQ(driver_.GetAutoCommit(0, &autoCommit), ZAN_NOT_CONNECT);
    char text[64];
    std::size_t length = sizeof text;
    // The DBMS name and its version, separated by a tab and ended by CRLF.
    ASSERT_EQ(driver_.DBInfo(h, ZAN_INFO_DBMS, nullptr, text, &length), ZAN_OK);
    EXPECT_STREQ(text, "DB2/LINUX\t11.05\r\n");
}

}  // namespace
}  // namespace db2test
