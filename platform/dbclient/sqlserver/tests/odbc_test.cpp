// The provider over unixODBC: its connection text, and its readers,
// statements, transactions and failures against the SQLite ODBC driver and
// FreeTDS's, both named by path in the build folder's odbcinst.ini.
#include <gmock/gmock.h>
#include <stdlib.h>

#include <chrono>

#include "responder.h"
#include "sqlserver/odbcprovider.h"
#include "testsupport/sqlite.h"
#include "testsupport/tempfolder.h"

namespace sqlservertest {
namespace {

using sqlserver::Logon;
using sqlserver::OdbcProvider;
using sqlserver::ProviderError;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Each case builds the connection text for the driver name FreeTDS from a Logon and compares it
// whole; the Logon fields here are server, user, password, connect time-out and an option string
// that is appended after ClientCharset.
TEST(OdbcConnectionTextTest, PairsAreTheDriversKeywordsWithBracedValues) {
    // The second case shows that a value containing ";" or "=" stays inside its braces and that a
    // closing brace inside a value is doubled, so "p}w;x" becomes "{p}}w;x}".
    struct Case {
        const char* what;
        Logon logon;
        const char* text;
    } cases[] = {
        {"plain",
         {"db1\\SQLEXPRESS", "sa", "pw", 15, ""},
         "DRIVER={FreeTDS};SERVER={db1\\SQLEXPRESS};UID={sa};PWD={pw};ClientCharset=UTF-8"},
        {"values that would end their pair",
         {"host;PORT=1", "a=b", "p}w;x", 15, ""},
         "DRIVER={FreeTDS};SERVER={host;PORT=1};UID={a=b};PWD={p}}w;x};ClientCharset=UTF-8"},
        {"option appended unchanged",
         {"db1", "", "", 15, "Port=1444;TDS_Version=7.4"},
         "DRIVER={FreeTDS};SERVER={db1};UID={};PWD={};ClientCharset=UTF-8;Port=1444;"
         "TDS_Version=7.4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sqlserver::OdbcConnectionText("FreeTDS", c.logon), c.text) << c.what;
    }
}

// Each test gets a fresh temporary folder holding a SQLite file with two rows: row 1 has every
// column filled and row 2 has every column except id NULL.
class OdbcTest : public ::testing::Test {
  protected:
    OdbcTest() {
        ::setenv("ODBCSYSINI", VANTOR_SQLSERVER_ODBC_SYSINI, 1);
        // The rows are written directly through SqliteDb, without ODBC, so every read in the tests
        // comes from data the provider did not write.
        testsupport::SqliteDb db(folder_ / "data.db");
        db.Exec(
            "CREATE TABLE items (id int NOT NULL PRIMARY KEY, name nvarchar(20), price real, "
            "amount decimal(10,2), made datetime);"
            "INSERT INTO items VALUES (1, 'ペン', 1.5, 12.25, '2024-01-31 12:34:56');"
            "INSERT INTO items VALUES (2, NULL, NULL, NULL, NULL);");
    }
    // The server, user and password are empty, and the database path reaches the SQLite driver
    // only through the option string; 5 is the connect time-out.
    std::unique_ptr<sqlserver::Connection> Open() {
        OdbcProvider provider({"Vantor SQLite"});
        return provider.Open({"", "", "", 5, "Database=" + (folder_ / "data.db").string()});
    }
    // Joins each row's column texts with "|" and writes NULL for a missing value, so a row (1,
    // NULL) becomes "1|NULL".
    std::vector<std::string> Rows(sqlserver::Connection& c, const std::string& sql) {
        auto reader = c.ExecuteReader(sql, 10);
        std::vector<std::string> rows;
        while (reader->Read()) {
            std::string joined;
            for (std::size_t i = 0; i < reader->Row().size(); ++i) {
                joined += (i ? "|" : "") + reader->Row()[i].value_or("NULL");
            }
            rows.push_back(joined);
        }
        return rows;
    }

    testsupport::TempFolder folder_;
};

// Columns are read before the first Read. Row values come back as text: the real 1.5 and the
// decimal 12.25 become "1.5" and "12.25", the datetime keeps its stored form, and SQL NULL is an
// empty optional rather than an empty string.
TEST_F(OdbcTest, AReaderDescribesItsColumnsAndGivesTheirTexts) {
    auto c = Open();
    auto reader =
        c->ExecuteReader("SELECT id, name, price, amount, made FROM items ORDER BY id", 10);
    const auto& columns = reader->Columns();
    ASSERT_EQ(columns.size(), 5u);
    EXPECT_EQ(columns[0].name, "id");
    EXPECT_EQ(columns[0].typeName, "int");
    EXPECT_EQ(columns[1].typeName, "nvarchar");
    EXPECT_EQ(columns[1].columnSize, 20);
    EXPECT_EQ(columns[2].typeName, "real");
    ASSERT_TRUE(reader->Read());
    EXPECT_THAT(reader->Row(), ElementsAre("1", "ペン", "1.5", "12.25", "2024-01-31 12:34:56"));
    ASSERT_TRUE(reader->Read());
    EXPECT_THAT(reader->Row(),
                ElementsAre("2", std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    // After the last row, Read keeps answering false on every further call instead of failing.
    EXPECT_FALSE(reader->Read());
    EXPECT_FALSE(reader->Read());
}

TEST_F(OdbcTest, StatementsCountTheirRowsAndTransactionsEndAsAsked) {
    auto c = Open();
    // The UPDATE touches both rows, so the count is 2; a DELETE that matches nothing gives 0.
    EXPECT_EQ(c->ExecuteNonQuery("UPDATE items SET price = 2", 10), 2);
    EXPECT_EQ(c->ExecuteNonQuery("DELETE FROM items WHERE id = 99", 10), 0);

    c->BeginTransaction();
    EXPECT_EQ(c->ExecuteNonQuery("DELETE FROM items WHERE id = 2", 10), 1);
    // Inside the open transaction, the same connection already sees its own delete.
    EXPECT_THAT(Rows(*c, "SELECT id FROM items"), ElementsAre("1"));
    c->Rollback();
    EXPECT_THAT(Rows(*c, "SELECT id FROM items ORDER BY id"), ElementsAre("1", "2"));

    c->BeginTransaction();
    c->ExecuteNonQuery("DELETE FROM items WHERE id = 2", 10);
    c->Commit();
    // Automatic commit is back: this one stays without a commit.
    c->ExecuteNonQuery("DELETE FROM items WHERE id = 1", 10);
    // The connection is destroyed before the file is opened directly, so the check sees only what
    // the provider left in the file: both the committed delete and the later automatic one.
    c.reset();
    testsupport::SqliteDb db(folder_ / "data.db");
    EXPECT_TRUE(db.Query("SELECT id FROM items").empty());
}

TEST_F(OdbcTest, FailuresThrowTheDriversText) {
    auto c = Open();
    try {
        c->ExecuteReader("SELECT x FROM nowhere", 10);
        ADD_FAILURE() << "no failure";
    } catch (const ProviderError& e) {
        EXPECT_THAT(e.what(), HasSubstr("no such table: nowhere"));
    }
    // id is the primary key and 1 already exists, so this insert fails.
    EXPECT_THROW(c->ExecuteNonQuery("INSERT INTO items (id) VALUES (1)", 10), ProviderError);
    // The data source has no catalog procedures.
    EXPECT_THROW(c->CallProcedure("sp_tables", {std::nullopt, "dbo"}, 10), ProviderError);

    // A driver name that odbcinst.ini does not define fails at Open, not when the provider is
    // constructed.
    OdbcProvider missing({"No Such Driver"});
    EXPECT_THROW(missing.Open({"", "", "", 5, ""}), ProviderError);
}

// ClosedPort gives a port that nothing listens on, so the connect is refused; the error must carry
// the driver's tag and must not echo the password from the connection text.
TEST_F(OdbcTest, AConnectToAClosedPortFailsWithFreeTdsTextAndNoPassword) {
    OdbcProvider provider({"Vantor FreeTDS"});
    const Logon logon{"127.0.0.1", "sa", "Pa55word", 2,
                      "Port=" + std::to_string(ClosedPort()) + ";TDS_Version=7.4"};
    try {
        provider.Open(logon);
        ADD_FAILURE() << "connected";
    } catch (const ProviderError& e) {
        EXPECT_THAT(e.what(), HasSubstr("[FreeTDS]"));
        EXPECT_THAT(e.what(), Not(HasSubstr("Pa55word")));
    }
}

// An option that would load a library is refused before the driver manager
// sees it, whatever its case and spacing.
TEST_F(OdbcTest, AnOptionThatLoadsALibraryIsRefused) {
    OdbcProvider provider({"Vantor SQLite"});
    const std::string db = "Database=" + (folder_ / "data.db").string();
    // The three forms are the key in its plain spelling, the key in lower case with spaces around
    // it, and a DRIVER keyword that names a library path ahead of the database.
    for (const std::string& option : {db + ";LoadExt=" + (folder_ / "x.so").string(),
                                      db + "; loadext =/tmp/x.so", "DRIVER=/tmp/x.so;" + db}) {
        SCOPED_TRACE(option);
        try {
            provider.Open({"", "", "", 5, option});
            ADD_FAILURE() << "connected";
        } catch (const ProviderError& e) {
            // Every form must fail with the provider's own refusal text rather than with an error
            // from the driver.
            EXPECT_THAT(e.what(), HasSubstr("ライブラリを読み込むため使えません。"));
        }
    }
}

// A server that takes the connection and never answers: the login waits out
// the connect time-out, in seconds.
TEST_F(OdbcTest, ALoginPastTheConnectTimeOutFails) {
    SilentServer server;
    OdbcProvider provider({"Vantor FreeTDS"});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(provider.Open({"127.0.0.1", "sa", "pw", 1,
                                "Port=" + std::to_string(server.port()) + ";TDS_Version=7.4"}),
                 ProviderError);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The wait must reach roughly the 1-second time-out (900 ms leaves some slack) and must end
    // well before 10 s, so it is bounded by the time-out.
    EXPECT_GE(waited, std::chrono::milliseconds(900));
    EXPECT_LT(waited, std::chrono::seconds(10));
}

}  // namespace
}  // namespace sqlservertest
