// What each database kind does differently, as the dialect holds it.
#include <gtest/gtest.h>

#include <string>

#include "sql/dialect.h"

namespace {

// The traits of a dialect in one line: what is not set is left out.
std::string Traits(const sql::Dialect& d) {
    std::string s;
    auto add = [&s](bool on, const std::string& text) {
        if (on) s += (s.empty() ? "" : " ") + text;
    };
    add(d.ownerless, "ownerless");
    add(d.columnAliases, "AS");
    add(d.columnAliasLimit != 0, "AS<=" + std::to_string(d.columnAliasLimit));
    add(d.nativeOuterJoins, "native-outer");
    add(d.outerJoinOperator == sql::OuterJoinOperator::OraclePlus, "(+)");
    add(d.outerJoinOperator == sql::OuterJoinOperator::StarEqual, "*=");
    add(d.marksOptionalConditions, "marks-optional");
    add(!d.updateLock.empty(), "lock[" + std::string(d.updateLock) + "]");
    add(d.updateLockNeedsManualCommit, "manual-commit");
    add(d.updateLockWaitsOnTimeout, "nowait-on-timeout");
    add(d.updateLockNamesColumn, "lock-column");
    add(!d.readLock.empty(), "read[" + std::string(d.readLock) + "]");
    add(!d.tableLockHint.empty(), "hint[" + std::string(d.tableLockHint) + "]");
    add(d.nationalLiterals, "N''");
    add(d.typedDateLiterals, "DATE''");
    add(d.parameterMarkers, "?");
    add(d.largeObjectsNeedLiterals, "lob-literals");
    const auto& readings = d.quotingReadings;
    add(readings.size() == 1 && readings[0].backticks && readings[0].brackets, "`[names]");
    add(readings.size() > 1, "readings=" + std::to_string(readings.size()));
    return s;
}

TEST(Dialect, TraitsOfEachKind) {
    struct Case {
        DB_KIND db;
        RDB_KIND rdb;
        DBMS_KIND dbms;
        RDB_KIND server;
        const char* traits;
    } cases[] = {
        {DB_ORACLE, RDB_NONE, DBMS_NONE, RDB_NONE,
         "AS AS<=15 native-outer (+) marks-optional lock[ FOR UPDATE NOWAIT] N'' readings=2"},
        {DB_SQLSERVER, RDB_NONE, DBMS_NONE, RDB_NONE,
         "AS native-outer *= hint[ (UPDLOCK)] N'' `[names]"},
        {DB_DB2, RDB_NONE, DBMS_NONE, RDB_NONE, "AS *= N'' ? readings=2"},
        {DB_FUJITSU, RDB_NONE, DBMS_NONE, RDB_NONE, "*= lock[ FOR UPDATE] N'' DATE'' ? readings=2"},
        {DB_NEC, RDB_RIQS1, DBMS_NONE, RDB_NONE, "ownerless N'' readings=2"},
        {DB_NEC, RDB_RIQS2, DBMS_NONE, RDB_NONE, "N'' readings=2"},
        {DB_NEC, RDB_ORACLE, DBMS_NONE, RDB_ORACLE, "AS AS<=15 native-outer (+) N'' readings=2"},
        {DB_NEC, RDB_RIQS2, DBMS_NONE, RDB_SQLSERVER, "native-outer *= N'' `[names]"},
        {DB_ODBC, RDB_NONE, DBMS_ORACLE, RDB_NONE,
         "AS AS<=15 native-outer (+) lock[ FOR UPDATE] manual-commit nowait-on-timeout N'' ? "
         "lob-literals readings=2"},
        {DB_ODBC, RDB_NONE, DBMS_SQLSERVER1, RDB_NONE,
         "AS native-outer *= manual-commit hint[ (UPDLOCK)] N'' ? lob-literals `[names]"},
        {DB_ODBC, RDB_NONE, DBMS_SQLSERVER2, RDB_NONE,
         "AS native-outer *= manual-commit hint[ HOLDLOCK] N'' ? lob-literals `[names]"},
        {DB_ODBC, RDB_NONE, DBMS_INGRES, RDB_NONE,
         "AS *= lock[ FOR UPDATE OF ] manual-commit lock-column N'' ? lob-literals readings=2"},
        {DB_ODBC, RDB_NONE, DBMS_HIRDB, RDB_NONE,
         "AS *= lock[ WITH EXCLUSIVE LOCK] manual-commit read[ WITHOUT LOCK NOWAIT] N'' ? "
         "lob-literals readings=2"},
        {DB_ODBC, RDB_NONE, DBMS_POSTGRESQL, RDB_NONE,
         "AS *= manual-commit ? lob-literals readings=2"},
        {DB_ODBC, RDB_NONE, DBMS_SALESFORCE, RDB_NONE,
         "AS *= manual-commit ? lob-literals readings=2"},
        {DB_NONE, RDB_NONE, DBMS_NONE, RDB_NONE, "*= N'' readings=2"},
        {DB_ODBC, RDB_NONE, DBMS_OTHER, RDB_NONE, "AS *= manual-commit ? lob-literals `[names]"},
    };
    for (const Case& c : cases) {
        const sql::Dialect dialect(c.db, c.rdb, c.dbms, c.server, "\"");
        EXPECT_EQ(Traits(dialect), c.traits)
            << c.db << "/" << c.rdb << "/" << c.dbms << "/" << c.server;
    }
}

TEST(Dialect, KeepsTheQuoteItIsGiven) {
    EXPECT_EQ(sql::Dialect(DB_ORACLE, RDB_NONE, DBMS_NONE, RDB_NONE, "`").quote, "`");
    EXPECT_EQ(sql::Dialect(DB_ORACLE, RDB_NONE, DBMS_NONE, RDB_NONE, "").quote, "");
}

}  // namespace
