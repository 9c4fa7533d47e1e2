// The one place where database kinds are compared.
#include "sql/dialect.h"

#include <utility>

namespace sql {

Dialect::Dialect(DB_KIND db, RDB_KIND rdb, DBMS_KIND dbms, RDB_KIND serverRdb, std::string q)
    : quote(std::move(q)) {
    const bool odbc = db == DB_ODBC;
    const bool nec = db == DB_NEC;
    const bool necOracle = nec && serverRdb == RDB_ORACLE;
    const bool necSqlServer = nec && serverRdb == RDB_SQLSERVER;

    ownerless = nec && rdb == RDB_RIQS1;
    columnAliases =
        db == DB_ORACLE || db == DB_DB2 || odbc || db == DB_SQLSERVER || (nec && rdb == RDB_ORACLE);
    // Oracle names hold at most 30 bytes of UTF-16, also reached through
    // ODBC or NEC.
    const bool oracleNames =
        db == DB_ORACLE || (odbc && dbms == DBMS_ORACLE) || (nec && rdb == RDB_ORACLE);
    columnAliasLimit = oracleNames ? 15 : 0;

    nativeOuterJoins =
        db == DB_ORACLE || db == DB_SQLSERVER ||
        (odbc && (dbms == DBMS_SQLSERVER1 || dbms == DBMS_SQLSERVER2 || dbms == DBMS_ORACLE)) ||
        necOracle || necSqlServer;
    const bool oracleSyntax = db == DB_ORACLE || (odbc && dbms == DBMS_ORACLE) || necOracle;
    if (nec && !necOracle && !necSqlServer)
        outerJoinOperator = OuterJoinOperator::None;
    else
        outerJoinOperator =
            oracleSyntax ? OuterJoinOperator::OraclePlus : OuterJoinOperator::StarEqual;
    marksOptionalConditions = db == DB_ORACLE;

    switch (db) {
        case DB_ODBC:
            updateLockNeedsManualCommit = true;
            if (dbms == DBMS_ORACLE) {
                updateLock = " FOR UPDATE";
                updateLockWaitsOnTimeout = true;
            } else if (dbms == DBMS_INGRES) {
                updateLock = " FOR UPDATE OF ";
                updateLockNamesColumn = true;
            } else if (dbms == DBMS_HIRDB) {
                updateLock = " WITH EXCLUSIVE LOCK";
                readLock = " WITHOUT LOCK NOWAIT";
            }
            if (dbms == DBMS_SQLSERVER1)
                tableLockHint = " (UPDLOCK)";
            else if (dbms == DBMS_SQLSERVER2)
                tableLockHint = " HOLDLOCK";
            break;
        case DB_FUJITSU:
            updateLock = " FOR UPDATE";
            break;
        case DB_ORACLE:
            updateLock = " FOR UPDATE NOWAIT";
            break;
        case DB_SQLSERVER:
            tableLockHint = " (UPDLOCK)";  // SQL Server locks through the table hints
            break;
        default:
            break;  // NEC and DB2 take no lock clause
    }

    // Through ODBC only a database known to read N'...' as the text entered
    // gets it: PostgreSQL reads it as blank-padded character and drops
    // trailing blanks, and others (SQLite) refuse it.
    // SQL Server reads [names]; SQLite, the usual database behind an unnamed
    // ODBC source, reads `names` and [names] alike.
    const bool sqlServer = db == DB_SQLSERVER ||
                           (odbc && (dbms == DBMS_SQLSERVER1 || dbms == DBMS_SQLSERVER2)) ||
                           necSqlServer;
    const bool otherOdbc = odbc && (dbms == DBMS_OTHER || dbms == DBMS_NONE);
    QuotingForms names;
    names.backticks = names.brackets = true;
    QuotingForms widest = names;
    widest.backslashEscapes = widest.dollarQuotes = true;
    if (sqlServer || otherOdbc)
        quotingReadings = {names};
    else
        quotingReadings = {QuotingForms{}, widest};

    nationalLiterals = !(odbc && (dbms == DBMS_POSTGRESQL || dbms == DBMS_SALESFORCE ||
                                  dbms == DBMS_OTHER || dbms == DBMS_NONE));
    typedDateLiterals = db == DB_FUJITSU;
    parameterMarkers = db == DB_FUJITSU || db == DB_DB2 || odbc;
    largeObjectsNeedLiterals = odbc;
}

}  // namespace sql
