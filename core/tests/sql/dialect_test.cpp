// What each database kind does differently, as the dialect and the profile
// of a connection hold it.
#include <gtest/gtest.h>

#include <string>

#include "core/dbprofile.h"

namespace {

// The traits of a dialect in one line: what is not set is left out.
std::string Traits(const sql::Dialect& d) {
    // The traits are written in the order of the add calls below, and the expected strings follow
    // that order.
    std::string s;
    // A blank separates traits, and nothing is written before the first one.
    auto add = [&s](bool on, const std::string& text) {
        if (on) s += (s.empty() ? "" : " ") + text;
    };
    add(d.ownerless, "ownerless");
    add(d.columnAliases, "AS");
    // The alias limit shows only when nonzero; "AS" itself comes from columnAliases above.
    add(d.columnAliasLimit != 0, "AS<=" + std::to_string(d.columnAliasLimit));
    add(d.nativeOuterJoins, "native-outer");
    // Either operator adds its own trait, so any other value of outerJoinOperator shows neither.
    add(d.outerJoinOperator == sql::OuterJoinOperator::OraclePlus, "(+)");
    add(d.outerJoinOperator == sql::OuterJoinOperator::StarEqual, "*=");
    add(d.marksOptionalConditions, "marks-optional");
    // The lock texts are shown as stored, with their leading blank, as in "lock[ FOR UPDATE
    // NOWAIT]".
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
    // A single reading shows only when it takes both backticks and brackets. Two or more readings
    // show just their count, so a single reading lacking either form adds nothing.
    add(readings.size() == 1 && readings[0].backticks && readings[0].brackets, "`[names]");
    add(readings.size() > 1, "readings=" + std::to_string(readings.size()));
    return s;
}

// NEC depends on both relational kinds. RIQS1 is ownerless, an Oracle server gives Oracle's joins
// and alias limit but not its lock, and a SQL Server server gives native *= joins without AS.
// DB_NONE still gets *=, N'' and two readings.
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
    // The server kind is passed as the fourth argument, apart from rdb.
    for (const Case& c : cases) {
        const sql::Dialect dialect(c.db, c.rdb, c.dbms, c.server, "\"");
        EXPECT_EQ(Traits(dialect), c.traits)
            << c.db << "/" << c.rdb << "/" << c.dbms << "/" << c.server;
    }
}

// The quote is kept exactly, so an empty one stays empty rather than falling back to a double
// quote.
TEST(Dialect, KeepsTheQuoteItIsGiven) {
    EXPECT_EQ(sql::Dialect(DB_ORACLE, RDB_NONE, DBMS_NONE, RDB_NONE, "`").quote, "`");
    EXPECT_EQ(sql::Dialect(DB_ORACLE, RDB_NONE, DBMS_NONE, RDB_NONE, "").quote, "");
}

// What a profile adds to its dialect, in one line.
std::string ProfileTraits(const sql::Profile& p) {
    // The quote is written first and always, even when empty, as "quote[]" for Fujitsu shows.
    std::string s = "quote[" + p.quote + "]";
    auto add = [&s](bool on, const std::string& text) {
        if (on) s += " " + text;
    };
    // The limit shows the maxName field only when the profile is served; a served profile with no
    // limits would show "limits=" with nothing after it.
    add(p.Served(), "limits=" + (p.limits ? std::to_string(p.limits->maxName) : ""));
    add(p.commitsAfterRead, "read-commit");
    add(!p.forcedNoLock.empty(), "nolock[" + std::string(p.forcedNoLock) + "]");
    add(p.reconnectsDropped, "reconnects");
    add(p.explainsNames, "explains-names");
    add(p.synonyms, "synonyms");
    add(p.commentsExplain, "comments");
    add(p.readsKeys, "keys");
    add(p.ownerTableRows, "owner-table-rows");
    add(p.decimalPointOnlyWithScale, "point-with-scale");
    add(p.alwaysExplicitCommit, "explicit-commit");
    add(!p.typeCategories.empty(), "type-table");
    return s;
}

TEST(Profile, TraitsOfEachConnection) {
    struct Case {
        DB_KIND db;
        RDB_KIND rdb;
        DBMS_KIND dbms;
        const char* traits;
    } cases[] = {
        {DB_ORACLE, RDB_NONE, DBMS_NONE,
         "quote[\"] limits=130 read-commit synonyms comments keys type-table"},
        {DB_NEC, RDB_RIQS2, DBMS_NONE,
         "quote[\"] limits=30 explains-names point-with-scale type-table"},
        {DB_NEC, RDB_AVX, DBMS_NONE,
         "quote[\"] limits=30 explains-names point-with-scale explicit-commit type-table"},
        {DB_FUJITSU, RDB_NONE, DBMS_NONE,
         "quote[] limits=38 read-commit nolock[ WITH OPTION LOCK_MODE(NO LOCK)] reconnects "
         "type-table"},
        {DB_DB2, RDB_NONE, DBMS_NONE,
         "quote[\"] limits=30 read-commit keys owner-table-rows type-table"},
        {DB_ODBC, RDB_NONE, DBMS_ORACLE,
         "quote[\"] limits=100 read-commit keys owner-table-rows type-table"},
        {DB_ODBC, RDB_NONE, DBMS_HIRDB,
         "quote[\"] limits=100 read-commit keys owner-table-rows type-table"},
        // PostgreSQL and unknown databases hold no read locks to give back.
        {DB_ODBC, RDB_NONE, DBMS_POSTGRESQL,
         "quote[\"] limits=100 keys owner-table-rows type-table"},
        {DB_ODBC, RDB_NONE, DBMS_NONE, "quote[\"] limits=100 keys owner-table-rows type-table"},
        {DB_SQLSERVER, RDB_NONE, DBMS_NONE, "quote[\"] limits=100 read-commit"},
        {DB_NONE, RDB_NONE, DBMS_NONE, "quote[\"]"},
        // A kind of no release (6) has no limits, yet commits its reads as
        // every kind but NEC did.
        {static_cast<DB_KIND>(6), RDB_NONE, DBMS_NONE, "quote[\"] read-commit"},
    };
    // Profile is built here from three kinds, with no server kind or quote; the expected lines
    // show a double quote for every kind but Fujitsu.
    for (const Case& c : cases) {
        EXPECT_EQ(ProfileTraits(sql::Profile(c.db, c.rdb, c.dbms)), c.traits)
            << c.db << "/" << c.rdb << "/" << c.dbms;
    }
}

// The profile answers what the dialect of the same kinds answers.
TEST(Profile, ExtendsTheDialectOfItsKinds) {
    // Traits takes a Dialect, so the profile is passed where a Dialect is expected, and the two
    // lines must match trait for trait.
    const sql::Profile profile(DB_ODBC, RDB_NONE, DBMS_SQLSERVER1);
    EXPECT_EQ(Traits(profile),
              Traits(sql::Dialect(DB_ODBC, RDB_NONE, DBMS_SQLSERVER1, RDB_NONE, "\"")));
}

// CategoryOf maps a type code per database kind, and unknown codes fall back to TYPE_UNKNOWN. For
// Oracle, 183 is unknown and 184 to 190 are dates, but 191 is unknown again. Negative codes carry
// meaning for Fujitsu, DB2 and ODBC.
TEST(Profile, TypeClassificationOfEachKind) {
    struct Case {
        DB_KIND db;
        SHORT code;
        DATA_TYPE category;
    } cases[] = {
        {DB_ORACLE, 1, TYPE_SBCS},
        {DB_ORACLE, 2, TYPE_NUM},
        {DB_ORACLE, 12, TYPE_DATE},
        {DB_ORACLE, 183, TYPE_UNKNOWN},
        {DB_ORACLE, 184, TYPE_DATE},
        {DB_ORACLE, 190, TYPE_DATE},
        {DB_ORACLE, 191, TYPE_UNKNOWN},
        {DB_ORACLE, 201, TYPE_DBCS},
        {DB_ORACLE, 232, TYPE_DATE},
        {DB_ORACLE, 113, TYPE_UNKNOWN},
        // NEC's timestamp lies inside its range of numbers: the earlier row wins.
        {DB_NEC, 1, TYPE_SBCS},
        {DB_NEC, 3, TYPE_DBCS},
        {DB_NEC, 4, TYPE_NUM},
        {DB_NEC, 15, TYPE_DATE},
        {DB_NEC, 22, TYPE_NUM},
        {DB_NEC, 23, TYPE_UNKNOWN},
        {DB_NEC, -1, TYPE_UNKNOWN},
        {DB_FUJITSU, 7, TYPE_NUM},
        {DB_FUJITSU, 10, TYPE_TIME},
        {DB_FUJITSU, 11, TYPE_TIMESTAMP},
        {DB_FUJITSU, -12, TYPE_DBCS},
        {DB_FUJITSU, -11, TYPE_UNKNOWN},
        // REAL is no number for DB2 alone.
        {DB_DB2, 7, TYPE_UNKNOWN},
        {DB_DB2, 6, TYPE_NUM},
        {DB_DB2, 8, TYPE_NUM},
        {DB_DB2, 11, TYPE_DATE},
        {DB_DB2, -1, TYPE_SBCS},
        {DB_DB2, -97, TYPE_DBCS},
        {DB_DB2, -98, TYPE_UNKNOWN},
        {DB_DB2, -350, TYPE_UNKNOWN},
        {DB_ODBC, 7, TYPE_NUM},
        {DB_ODBC, -6, TYPE_NUM},
        {DB_ODBC, -7, TYPE_UNKNOWN},
        {DB_ODBC, -8, TYPE_DBCS},
        {DB_ODBC, -10, TYPE_UNKNOWN},
        {DB_ODBC, -11, TYPE_SBCS},
        {DB_ODBC, -150, TYPE_DBCS},
        {DB_ODBC, -97, TYPE_UNKNOWN},
        // SQL Server's categories are in its type table, not in ranges.
        {DB_SQLSERVER, 8, TYPE_UNKNOWN},
        {DB_NONE, 1, TYPE_UNKNOWN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sql::Profile(c.db).CategoryOf(c.code), c.category) << c.db << " " << c.code;
    }
}

// Fujitsu and DB2 bind even with a large object, and ODBC binds only without one. Oracle, SQL
// Server and NEC do not bind in these cases.
TEST(Profile, EditsBindMarkersUnlessALargeObjectNeedsLiterals) {
    struct Case {
        DB_KIND db;
        bool large;
        bool binds;
    } cases[] = {
        {DB_FUJITSU, true, true}, {DB_DB2, true, true},      {DB_ODBC, false, true},
        {DB_ODBC, true, false},   {DB_ORACLE, false, false}, {DB_SQLSERVER, false, false},
        {DB_NEC, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sql::Profile(c.db).BindsParameters(c.large), c.binds) << c.db << " " << c.large;
    }
}

// The expected lengths vary with kind, type and scale. Oracle type 3 gives 10 to 9, and Fujitsu
// type 2 gives 10 to 7. ODBC type 11 gives 19, or 23 with scale 3, while DB2 type 11 gives 19
// whatever the scale. For type -95, DB2 gives 21 to 10 while NEC and ODBC give 20.
TEST(Profile, ParameterLengthsFromTheDescribedLength) {
    struct Case {
        DB_KIND db;
        int type;
        int scale;
        LONG described;
        LONG length;
    } cases[] = {
        {DB_ORACLE, 3, 0, 10, 9},
        {DB_NEC, -95, 0, 21, 20},
        {DB_FUJITSU, 2, 0, 10, 7},
        {DB_FUJITSU, -1, 0, 21, 10},
        {DB_FUJITSU, 11, 3, 26, 25},
        {DB_DB2, -95, 0, 21, 10},
        {DB_DB2, 11, 3, 26, 19},
        {DB_ODBC, 11, 0, 26, 19},
        {DB_ODBC, 11, 3, 26, 23},
        {DB_ODBC, -95, 0, 21, 20},
        {DB_SQLSERVER, 11, 0, 26, 25},
        // A length of nothing halves as the driver does, unsigned.
        {DB_DB2, -96, 0, 0, 2147483647},
    };
    // A Profile is built from the database kind alone for each row.
    for (const Case& c : cases) {
        EXPECT_EQ(sql::Profile(c.db).ParameterLength(c.type, c.scale, c.described), c.length)
            << c.db << " " << c.type << " " << c.scale;
    }
}

}  // namespace
