// The one place where database kinds are compared.
#include "core/dbprofile.h"

#include <utility>

namespace sql {

namespace {

// Type classification of each kind; earlier ranges win.
constexpr TypeCategoryRange kOracleCategories[] = {
    {1, 1, TYPE_SBCS},     {8, 9, TYPE_SBCS},     {94, 94, TYPE_SBCS},
    {96, 96, TYPE_SBCS},   {2, 4, TYPE_NUM},      {12, 12, TYPE_DATE},
    {232, 232, TYPE_DATE}, {184, 190, TYPE_DATE}, {200, 201, TYPE_DBCS},
};
constexpr TypeCategoryRange kNecCategories[] = {
    {0, 1, TYPE_SBCS},
    {2, 3, TYPE_DBCS},
    {15, 15, TYPE_DATE},
    {4, 22, TYPE_NUM},
};
constexpr TypeCategoryRange kFujitsuCategories[] = {
    {1, 1, TYPE_SBCS},   {12, 12, TYPE_SBCS},      {2, 8, TYPE_NUM},    {9, 9, TYPE_DATE},
    {10, 10, TYPE_TIME}, {11, 11, TYPE_TIMESTAMP}, {-1, -1, TYPE_DBCS}, {-12, -12, TYPE_DBCS},
};
// REAL (7) is deliberately no number here, unlike ODBC and Fujitsu.
constexpr TypeCategoryRange kDb2Categories[] = {
    {1, 1, TYPE_SBCS}, {12, 12, TYPE_SBCS}, {-1, -1, TYPE_SBCS}, {2, 6, TYPE_NUM},
    {8, 8, TYPE_NUM},  {-5, -5, TYPE_NUM},  {9, 11, TYPE_DATE},  {-97, -95, TYPE_DBCS},
};
constexpr TypeCategoryRange kOdbcCategories[] = {
    {1, 1, TYPE_SBCS},   {12, 12, TYPE_SBCS},   {-11, -11, TYPE_SBCS},
    {2, 8, TYPE_NUM},    {-6, -5, TYPE_NUM},    {9, 11, TYPE_DATE},
    {-9, -8, TYPE_DBCS}, {-96, -95, TYPE_DBCS}, {-150, -150, TYPE_DBCS},
};

// National types whose parameters are described in bytes.
constexpr SHORT kFujitsuNational[] = {-1, -12};
constexpr SHORT kDb2Graphic[] = {-95, -96};

}  // namespace

std::span<const TypeCategoryRange> TypeCategories(DB_KIND kind) {
    switch (kind) {
        case DB_ORACLE:
            return kOracleCategories;
        case DB_NEC:
            return kNecCategories;
        case DB_FUJITSU:
            return kFujitsuCategories;
        case DB_DB2:
            return kDb2Categories;
        case DB_ODBC:
            return kOdbcCategories;
        default:
            return {};  // SQL Server's type table carries its categories
    }
}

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

Profile::Profile(DB_KIND kind, RDB_KIND rdbKind, DBMS_KIND dbmsKind, RDB_KIND serverRdbKind)
    : Dialect(kind, rdbKind, dbmsKind, serverRdbKind, kind == DB_FUJITSU ? "" : "\""),
      db(kind),
      rdb(rdbKind),
      dbms(dbmsKind),
      serverRdb(serverRdbKind),
      limits(GetDbKindLimits(kind)),
      typeCategories(TypeCategories(kind)) {
    // Through ODBC only the databases known to hold read locks until a
    // commit; NEC and no kind never.
    if (kind == DB_ODBC) {
        commitsAfterRead = dbms == DBMS_SQLSERVER1 || dbms == DBMS_SQLSERVER2 ||
                           dbms == DBMS_ORACLE || dbms == DBMS_INGRES || dbms == DBMS_DB2 ||
                           dbms == DBMS_HIRDB;
    } else {
        commitsAfterRead = kind != DB_NEC && kind != DB_NONE;
    }
    forcedNoLock = kind == DB_FUJITSU ? " WITH OPTION LOCK_MODE(NO LOCK)" : "";
    reconnectsDropped = kind == DB_FUJITSU;
    explainsNames = kind == DB_NEC;
    synonyms = kind == DB_ORACLE;
    commentsExplain = kind == DB_ORACLE;
    readsKeys = kind == DB_ORACLE || kind == DB_DB2 || kind == DB_ODBC;
    ownerTableRows = kind == DB_DB2 || kind == DB_ODBC;
    decimalPointOnlyWithScale = kind == DB_NEC;
    alwaysExplicitCommit = kind == DB_NEC && rdbKind == RDB_AVX;

    switch (kind) {
        case DB_FUJITSU:
            parameterLengths = {true, kFujitsuNational, 0, 0};
            break;
        case DB_DB2:
            parameterLengths = {true, kDb2Graphic, 19, 19};
            break;
        case DB_ODBC:
            parameterLengths = {true, {}, 19, 23};
            break;
        default:
            break;
    }
}

DATA_TYPE Profile::CategoryOf(SHORT code) const {
    for (const TypeCategoryRange& r : typeCategories) {
        if (code >= r.first && code <= r.last) return r.category;
    }
    return TYPE_UNKNOWN;
}

LONG Profile::ParameterLength(int type, int scale, LONG described) const {
    LONG length = described - 1;  // the terminator
    if (!parameterLengths.adjusts) return length;
    if (type == 2 || type == 3) length -= 2;  // sign and decimal point
    for (SHORT halved : parameterLengths.halvedTypes) {
        // Halved as unsigned, as the driver counts: a negative length stays
        // large rather than turning small.
        if (type == halved) length = static_cast<LONG>(static_cast<ULONG>(length) / 2);
    }
    if (type == 11 && parameterLengths.timestamp != 0) {
        length = scale == 0 ? parameterLengths.timestamp : parameterLengths.timestampWithFraction;
    }
    return length;
}

}  // namespace sql
