// The bridge object's connection, queries, fetches and transactions over the
// SQLite provider.
#include <gmock/gmock.h>

#include "bridge.h"
#include "testsupport/sqlite.h"
#include "text/encoding.h"

namespace adonettest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The user "sa\CORP" reaches the server as "sa": suser_sname() answers the name the session logged
// on with, so everything from the backslash on is dropped before the logon.
TEST_F(BridgeTest, ConnectSendsTheUserUpToItsBackslashAndAppendsTheOption) {
    ASSERT_EQ(Connect("sa\\CORP", ""), ZAN_OK) << Error();
    EXPECT_THAT(Rows("SELECT suser_sname()"), ElementsAre("sa"));

    // The option comes after the rendered pairs, so it overrides them: here
    // the server, to a folder holding only a table "other".
    testsupport::TempFolder other;
    testsupport::SqliteDb(other / "dbo.db")
        .Exec("CREATE TABLE other (v int); INSERT INTO other VALUES (7);");
    // ret starts at 99 so the check shows that Disconnect writes it; a connected object answers 1.
    // The Disconnect is needed because Connect refuses while a connection is open.
    LONG ret = 99;
    ado_->Disconnect(&ret);
    EXPECT_EQ(ret, 1);
    // The rendered Data Source points at the fixture's folder, and the option's Data Source,
    // coming later, points at the new one. The row "7" can only come from the folder made above.
    ASSERT_EQ(Connect("sa", "Application Name=vantor; Data Source=" + other.path().string()),
              ZAN_OK)
        << Error();
    EXPECT_THAT(Rows("SELECT v FROM other"), ElementsAre("7"));
}

// Connect is refused on an object that is already connected. The refusal leaves the first
// connection working, since table T is still read there afterwards.
TEST_F(BridgeTest, ConnectRefusesASecondConnectAndAnotherKind) {
    ASSERT_EQ(Connect(), ZAN_OK);
    // Even toward a server that does not exist: the second call goes nowhere.
    EXPECT_EQ(Connect(ado_.get(), "/nonexistent", "sa", "", ""), ZAN_ERROR);
    EXPECT_THAT(Rows("SELECT name FROM T ORDER BY id"), ElementsAre("a", "b"));

    // A second object from NewObject, switched to kind 1, cannot connect even to the real server
    // folder.
    ComPtr<IQorAdo> oracle = NewObject();
    oracle->put_DBKind(1);
    EXPECT_EQ(Connect(oracle.get(), server_.path().string(), "sa", "", ""), ZAN_ERROR);
}

TEST_F(BridgeTest, AFailedConnectKeepsItsTextWithoutThePasswordUntilDisconnect) {
    struct Case {
        const char* what;
        std::string server;
        std::string option;
        const char* text;
    } cases[] = {
        {"missing server", "/nonexistent/folder", "", "was not found"},
        {"unknown keyword", server_.path().string(), "Colour=blue",
         "Keyword not supported: 'Colour'"},
        {"unparsable option", server_.path().string(), "Data Source",
         "Format of the initialization"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<IQorAdo> ado = NewObject();
        // Error and Query act on ado_, so each case points the fixture at its own object before
        // using them.
        ado_ = ado;
        // The password is distinctive so that the check below can show it never appears in the
        // stored error text.
        EXPECT_EQ(Connect(ado.get(), c.server, "sa", "Pa55word", c.option), ZAN_ERROR);
        LONG result = 0;
        const std::string text = Error(&result);
        EXPECT_THAT(text, HasSubstr(c.text));
        EXPECT_THAT(text, Not(HasSubstr("Pa55word")));
        EXPECT_EQ(result, ZAN_ERROR);
        // No request reaches a server, and Connect waits for Disconnect.
        EXPECT_EQ(Query("SELECT 1").ret, ZAN_NOT_CONNECT);
        // A failed Connect still blocks the next Connect. Only after Disconnect does a Connect to
        // the real folder succeed on the same object.
        EXPECT_EQ(Connect(ado.get(), server_.path().string(), "sa", "", ""), ZAN_ERROR);
        ado->Disconnect(nullptr);
        EXPECT_EQ(Connect(ado.get(), server_.path().string(), "sa", "", ""), ZAN_OK);
    }
}

// Every one of these members, GetError included, answers ZAN_NOT_CONNECT before Connect. The
// instance list in the catalog tests is the member that does not need a connection.
TEST_F(BridgeTest, MembersThatNeedAConnectionAnswerNotConnectBeforeIt) {
    VARIANT v;
    BSTR text;
    LONG ret = 99;
    EXPECT_EQ(Query("SELECT 1").ret, ZAN_NOT_CONNECT);
    ado_->DirectSQL(BSTR("SELECT 1"), &ret);
    EXPECT_EQ(ret, ZAN_NOT_CONNECT);
    ado_->Fetch(&v, &ret);
    EXPECT_EQ(ret, ZAN_NOT_CONNECT);
    ado_->Cancel(&ret);
    EXPECT_EQ(ret, ZAN_NOT_CONNECT);
    ado_->Transact(ZAN_TRANSACT_COMMIT, &ret);
    EXPECT_EQ(ret, ZAN_NOT_CONNECT);
    ado_->GetQuoteChar(&text, &ret);
    EXPECT_EQ(ret, ZAN_NOT_CONNECT);
    ado_->GetError(ZAN_ERR_GET, &text, &ret);
    EXPECT_EQ(ret, ZAN_NOT_CONNECT);
    ado_->DBInfo(ZAN_INFO_OWNER, BSTR(""), &v, &ret);
    EXPECT_EQ(ret, ZAN_NOT_CONNECT);
}

TEST_F(BridgeTest, MaxStringLengthBelongsToTheConnection) {
    // The table is written through a separate SQLite handle on the dbo file before the bridge
    // connects.
    testsupport::SqliteDb(server_ / "dbo.db").Exec("CREATE TABLE notes (n varchar(2147483647))");
    LONG length = 0;
    // A value put before Connect is not kept: get answers -1 until there is a connection.
    ado_->put_MaxStringLength(50);
    ado_->get_MaxStringLength(&length);
    EXPECT_EQ(length, -1);

    ASSERT_EQ(Connect(), ZAN_OK);
    ado_->get_MaxStringLength(&length);
    // After Connect the length is 10240. It is also the described size of a varchar(2147483647)
    // column, so the limit caps the sizes that Query reports.
    EXPECT_EQ(length, 10240);
    EXPECT_EQ(Query("SELECT n FROM notes").sizes, std::vector<LONG>{10240});

    ado_->put_MaxStringLength(30);
    ado_->get_MaxStringLength(&length);
    EXPECT_EQ(length, 30);
    // Sizes are cut; values are not.
    Exec("UPDATE T SET label = 'abcdefghijklmnopqrstuvwxyz0123456789' WHERE id = 1");
    const Described d = Query("SELECT label FROM T WHERE id = 1");
    EXPECT_EQ(d.sizes, std::vector<LONG>{30});
    EXPECT_THAT(FetchAll(), ElementsAre("abcdefghijklmnopqrstuvwxyz0123456789"));
}

// Leading spaces, tabs and line breaks are skipped, and SELECT matches in any case. A WITH query
// or a parenthesized SELECT returns rows in SQLite, but it is still run as a statement.
TEST_F(BridgeTest, OnlyATextStartingWithSelectOpensAReader) {
    ASSERT_EQ(Connect(), ZAN_OK);
    struct Case {
        const char* sql;
        bool reader;
    } cases[] = {
        {"SELECT id FROM T", true},     {"  \t\r\n select id FROM T", true},
        {"sElEcT id FROM T  \n", true}, {"WITH c AS (SELECT id FROM T) SELECT id FROM c", false},
        {"(SELECT id FROM T)", false},  {"UPDATE T SET name = name", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const Described d = Query(c.sql);
        // A statement runs and answers empty lists; the text given to SQLite
        // as a statement may fail (a parenthesis), which is its own matter.
        if (c.reader) {
            ASSERT_EQ(d.ret, ZAN_OK) << Error();
            EXPECT_EQ(d.count, 1);
            EXPECT_THAT(d.names, ElementsAre("id"));
            EXPECT_THAT(FetchAll(), ElementsAre("1", "2"));
        } else {
            // A statement leaves no reader open, so the described lists stay empty and Fetch
            // answers ZAN_NO_DATA.
            EXPECT_TRUE(d.names.empty());
            EXPECT_TRUE(d.sizes.empty());
            VARIANT row;
            LONG ret = 99;
            ado_->Fetch(&row, &ret);
            EXPECT_EQ(ret, ZAN_NO_DATA);
        }
    }
}

// Every size holds the longest text the bridge gives for its type, with the
// terminator; the texts are the fixed forms.
TEST_F(BridgeTest, SizesTypesAndTextsOfEachType) {
    // Each case gives a column type, a SQL literal, the expected described size, the provider type
    // and the fetched text. Sizes for nvarchar and nchar are twice the declared length:
    // nvarchar(100) gives 200, nchar(10) gives 20 and nvarchar(5) gives 10. A NULL value is
    // fetched as an empty text.
    struct Case {
        const char* type;
        const char* value;
        LONG size;
        LONG providerType;
        const char* text;
    } cases[] = {
        {"nvarchar(100)", "'ラベル'", 200, 12, "ラベル"},
        {"nchar(10)", "'abc'", 20, 10, "abc"},
        {"varchar(2147483647)", "'x'", 10240, 22, "x"},
        {"text", "'long'", 10240, 18, "long"},
        {"int", "-2147483648", 12, 8, "-2147483648"},
        {"smallint", "-32768", 7, 16, "-32768"},
        {"bigint", "-9223372036854775808", 21, 0, "-9223372036854775808"},
        {"tinyint", "255", 5, 20, "255"},
        {"bit", "1", 5, 2, "1"},
        {"bit", "0", 5, 2, "0"},
        {"decimal(10,2)", "-12345678.9", 13, 5, "-12345678.90"},
        {"decimal(4,4)", "-0.1234", 8, 5, "-0.1234"},
        {"money", "-1234.5", 22, 9, "-1234.5000"},
        {"real", "-3.4028235e38", 16, 13, "-3.4028235e+38"},
        {"float", "-2.2250738585072014e-308", 25, 6, "-2.2250738585072014e-308"},
        {"datetime", "'2024-01-31 12:34:56.789'", 24, 4, "2024-01-31 12:34:56.789"},
        {"smalldatetime", "'2024-01-31 12:34:00'", 20, 15, "2024-01-31 12:34:00"},
        {"date", "'2024-01-31'", 20, 31, "2024-01-31"},
        {"time", "'12:34:56.1234567'", 17, 32, "12:34:56.1234567"},
        {"datetime2", "'2024-01-31 12:34:56.1234567'", 28, 33, "2024-01-31 12:34:56.1234567"},
        {"datetimeoffset", "'2024-01-31 12:34:56.1234567 +09:00'", 35, 34,
         "2024-01-31 12:34:56.1234567 +09:00"},
        {"uniqueidentifier", "'6F9619FF-8B86-D011-B42D-00C04FC964FF'", 37, 14,
         "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
        {"varbinary(4)", "x'DEADBEEF'", 9, 21, "DEADBEEF"},
        {"nvarchar(5)", "NULL", 10, 12, ""},
    };
    // Builds one table with a column per case and a single row holding every literal in case
    // order, so column i belongs to case i. Case 0 gives "c0 nvarchar(100)", and case 1 appends ",
    // c1 nchar(10)".
    std::string create = "CREATE TABLE kinds (";
    std::string insert = "INSERT INTO kinds VALUES (";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        create += (i ? ", c" : "c") + std::to_string(i) + " " + cases[i].type;
        insert += (i ? ", " : "") + std::string(cases[i].value);
    }
    testsupport::SqliteDb(server_ / "dbo.db").Exec(create + "); " + insert + ");");

    ASSERT_EQ(Connect(), ZAN_OK);
    const Described d = Query("SELECT * FROM kinds");
    ASSERT_EQ(d.ret, ZAN_OK) << Error();
    VARIANT row;
    LONG ret = 0;
    // One Fetch returns the whole single row as ZAN_CONTINUE. Texts(row).value() needs the VARIANT
    // to hold an array.
    ado_->Fetch(&row, &ret);
    ASSERT_EQ(ret, ZAN_CONTINUE);
    const auto values = Texts(row).value();
    ASSERT_EQ(values.size(), std::size(cases));
    // For int, "-2147483648" is 11 bytes; adding the terminator gives 12, exactly the described
    // size. The other cases may have room to spare.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].type);
        EXPECT_EQ(d.sizes[i], cases[i].size);
        EXPECT_EQ(d.types[i], cases[i].providerType);
        EXPECT_EQ(values[i], cases[i].text);
        // Sizes count CP932 bytes with the terminator.
        EXPECT_LE(static_cast<LONG>(Cp932ByteCount(cases[i].text) + 1), d.sizes[i]);
    }
    // Index 10 is the decimal(10,2) column, with scale 2. Index 4 is the int column, which has no
    // scale and answers -1.
    EXPECT_EQ(d.scales[10], 2);
    EXPECT_EQ(d.scales[4], -1);
}

// Row 1 has a NULL phone, so its joined text ends in an empty field: "1|". The last fetch answers
// ZAN_END, and any fetch after that answers ZAN_NO_DATA.
TEST_F(BridgeTest, FetchEndsThenHasNoData) {
    ASSERT_EQ(Connect(), ZAN_OK);
    ASSERT_EQ(Query("SELECT id, phone FROM T ORDER BY id").ret, ZAN_OK);
    LONG last = 0;
    EXPECT_THAT(FetchAll(&last), ElementsAre("1|", "2|03-1234"));
    EXPECT_EQ(last, ZAN_END);
    VARIANT row;
    LONG ret = 0;
    ado_->Fetch(&row, &ret);
    EXPECT_EQ(ret, ZAN_NO_DATA);

    // Cancel closes an open reader once.
    ASSERT_EQ(Query("SELECT id FROM T").ret, ZAN_OK);
    // The first Cancel closes the open reader and answers ZAN_OK. A second Cancel, or a Fetch,
    // finds nothing open and answers ZAN_NO_DATA.
    ado_->Cancel(&ret);
    EXPECT_EQ(ret, ZAN_OK);
    ado_->Cancel(&ret);
    EXPECT_EQ(ret, ZAN_NO_DATA);
    ado_->Fetch(&row, &ret);
    EXPECT_EQ(ret, ZAN_NO_DATA);
}

// Exec answers 1 for each of these one-row statements.
TEST_F(BridgeTest, AUserTransactionHoldsEveryStatementAndSelectUntilItEnds) {
    ASSERT_EQ(Connect(), ZAN_OK);
    EXPECT_EQ(Exec("UPDATE T SET name = 'changed' WHERE id = 1", ZAN_TRCTL_USER), 1);
    // A later statement without user control joins the open transaction, and
    // a SELECT sees what the transaction changed.
    EXPECT_EQ(Exec("DELETE FROM T WHERE id = 2"), 1);
    EXPECT_THAT(Rows("SELECT name FROM T"), ElementsAre("changed"));
    // Nothing is committed yet.
    testsupport::SqliteDb outside(server_ / "dbo.db");
    // A separate SQLite handle still sees both original rows, so neither change has been
    // committed.
    EXPECT_THAT(outside.Query("SELECT name FROM T ORDER BY id"), ElementsAre("a", "b"));

    LONG ret = 99;
    ado_->Transact(ZAN_TRANSACT_ROLLBACK, &ret);
    EXPECT_EQ(ret, ZAN_OK);
    EXPECT_THAT(Rows("SELECT name FROM T ORDER BY id"), ElementsAre("a", "b"));
    // A rollback with no open transaction answers ZAN_ERROR but leaves no error text.
    ado_->Transact(ZAN_TRANSACT_ROLLBACK, &ret);
    EXPECT_EQ(ret, ZAN_ERROR);
    EXPECT_EQ(Error(), "");

    EXPECT_EQ(Exec("UPDATE T SET name = 'kept' WHERE id = 1", ZAN_TRCTL_USER), 1);
    ado_->Transact(ZAN_TRANSACT_COMMIT, &ret);
    EXPECT_EQ(ret, ZAN_OK);
    EXPECT_THAT(outside.Query("SELECT name FROM T ORDER BY id"), ElementsAre("kept", "b"));

    // Disconnect rolls back what is still open.
    EXPECT_EQ(Exec("UPDATE T SET name = 'lost' WHERE id = 1", ZAN_TRCTL_USER), 1);
    // Disconnect is called with 'lost' still uncommitted. The outside handle then shows 'kept', so
    // the open transaction was rolled back.
    ado_->Disconnect(&ret);
    EXPECT_THAT(outside.Query("SELECT name FROM T ORDER BY id"), ElementsAre("kept", "b"));
}

// The foreign key is deferred, so SQLite checks it only at commit. The insert of customer 99
// succeeds, and the failure arrives at the commit.
TEST_F(BridgeTest, ACommitTheServerRefusesGivesErrorAndEndsTheTransaction) {
    testsupport::SqliteDb(server_ / "sales.db")
        .Exec(
            "CREATE TABLE notes (id int, customer_id int REFERENCES customers(id) "
            "DEFERRABLE INITIALLY DEFERRED)");
    ASSERT_EQ(Connect(), ZAN_OK);
    EXPECT_EQ(Exec("INSERT INTO sales.notes VALUES (1, 99)", ZAN_TRCTL_USER), 1);
    LONG ret = 99;
    ado_->Transact(ZAN_TRANSACT_COMMIT, &ret);
    EXPECT_EQ(ret, ZAN_ERROR);
    EXPECT_THAT(Error(), HasSubstr("FOREIGN KEY constraint failed"));
    // The refused commit also ends the transaction: the inserted note is gone, and a second commit
    // finds nothing open.
    EXPECT_THAT(Rows("SELECT count(*) FROM sales.notes"), ElementsAre("0"));
    ado_->Transact(ZAN_TRANSACT_COMMIT, &ret);
    EXPECT_EQ(ret, ZAN_ERROR);
}

TEST_F(BridgeTest, FailuresGiveErrorWithTheProviderTextAndTheNextRequestClearsIt) {
    ASSERT_EQ(Connect(), ZAN_OK);
    EXPECT_EQ(Query("SELECT x FROM nowhere").ret, ZAN_ERROR);
    LONG result = 0;
    EXPECT_THAT(Error(&result), HasSubstr("no such table: nowhere"));
    EXPECT_EQ(result, ZAN_ERROR);

    LONG ret = 0;
    // Id 1 already exists in T and is its key, so the insert fails on the unique constraint.
    ado_->DirectSQL(BSTR("INSERT INTO T (id) VALUES (1)"), &ret);
    EXPECT_EQ(ret, ZAN_ERROR);
    EXPECT_THAT(Error(), HasSubstr("UNIQUE"));
    // Asked without the text, GetError answers the result alone.
    BSTR text("unchanged");
    // text is preset to show that GetError with ZAN_ERR_NOTGET empties it while still answering
    // the stored result.
    ado_->GetError(ZAN_ERR_NOTGET, &text, &ret);
    EXPECT_EQ(ret, ZAN_ERROR);
    EXPECT_TRUE(text.empty());

    BSTR quote;
    // A request that succeeds clears the stored error: afterwards GetError gives an empty text and
    // ZAN_OK.
    ado_->GetQuoteChar(&quote, &ret);
    EXPECT_EQ(ret, ZAN_OK);
    EXPECT_EQ(quote, "\"");
    EXPECT_EQ(Error(&result), "");
    EXPECT_EQ(result, ZAN_OK);
}

TEST_F(BridgeTest, AQueryPastItsTimeOutFailsWithItsText) {
    ASSERT_EQ(Connect(), ZAN_OK);
    // The recursive query below has no stopping condition, so it can only end by the one-second
    // time-out.
    ado_->put_QueryTimeout(1);
    const Described d = Query(
        "SELECT count(*) FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
        "SELECT x FROM c)");
    EXPECT_EQ(d.ret, ZAN_ERROR);
    EXPECT_THAT(Error(), HasSubstr("Timeout Expired"));
    // Each fetch has the time-out too: the first row comes at once, the
    // second never.
    ASSERT_EQ(Query("SELECT x FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                    "FROM c) SELECT x FROM c) WHERE x = 1 OR x < 0")
                  .ret,
              ZAN_OK);
    // x = 1 matches at once. No x is ever below 0, so the scan for a second row never ends, and
    // that Fetch runs into the time-out. After the failure the reader is closed, and the next
    // Fetch answers ZAN_NO_DATA.
    VARIANT row;
    LONG ret = 0;
    ado_->Fetch(&row, &ret);
    EXPECT_EQ(ret, ZAN_CONTINUE);
    ado_->Fetch(&row, &ret);
    EXPECT_EQ(ret, ZAN_ERROR);
    EXPECT_THAT(Error(), HasSubstr("Timeout Expired"));
    ado_->Fetch(&row, &ret);
    EXPECT_EQ(ret, ZAN_NO_DATA);
    // Statements have their own time-out.
    ado_->put_UpdateTimeout(1);
    EXPECT_EQ(Query("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                    "UPDATE T SET name = (SELECT max(x) FROM c)")
                  .ret,
              ZAN_ERROR);
    EXPECT_THAT(Error(), HasSubstr("Timeout Expired"));
    EXPECT_THAT(Rows("SELECT name FROM T ORDER BY id"), ElementsAre("a", "b"));
}

}  // namespace
}  // namespace adonettest
