#pragma once
// What a database kind does differently in the statements we write, as data.
// One value is made from the command's kinds; the builders read its fields
// and never compare kinds themselves.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dbcommon/enums.h"

namespace sql {

// How the older join syntaxes mark the optional side of an outer join.
enum class OuterJoinOperator {
    None,        // no operator: outer joins are plain equalities
    OraclePlus,  // "a(+) = b" / "a = b(+)"
    StarEqual,   // "a =* b" / "a *= b"
};

// Quoting forms a database may read besides '...' strings, "..." names and
// comments.
struct QuotingForms {
    bool backticks = false;         // `name`
    bool brackets = false;          // [name]
    bool backslashEscapes = false;  // \' inside a string literal
    bool dollarQuotes = false;      // $$text$$, $tag$text$tag$
};

struct Dialect {
    Dialect() = default;
    Dialect(DB_KIND db, RDB_KIND rdb, DBMS_KIND dbms, RDB_KIND serverRdb, std::string quote);

    // Identifiers are written between this (one character doubled inside).
    std::string quote = "\"";
    // The RDB has no owners: names are written and found without them, and a
    // reference text is still split as owner.table.column.
    bool ownerless = false;
    // Computed select-list items are named with AS.
    bool columnAliases = false;
    // An AS name may hold at most this many UTF-16 units (0: no limit).
    std::size_t columnAliasLimit = 0;
    // Outer joins are written with the kind's own operators unless the data
    // object asks for the SQL-92 form; otherwise SQL-92 is written whenever
    // the command has outer joins.
    bool nativeOuterJoins = false;
    OuterJoinOperator outerJoinOperator = OuterJoinOperator::None;
    // Conditions on the optional table of an outer join carry "(+)" when the
    // data object asks for it.
    bool marksOptionalConditions = false;

    // Reading for update: the clause at the end of the statement, whether it
    // is written only without auto-commit, whether NOWAIT follows it when the
    // command has a query time-out, and whether it names the first column.
    std::string_view updateLock;
    bool updateLockNeedsManualCommit = false;
    bool updateLockWaitsOnTimeout = false;
    bool updateLockNamesColumn = false;
    // The clause written whenever no update lock is.
    std::string_view readLock;
    // Written after each FROM item when reading for update without
    // auto-commit.
    std::string_view tableLockHint;

    // The ways user SQL may be read. A kind that reads one set of quoting
    // forms has one; where the kind does not tell (PostgreSQL, which also
    // stands for MySQL, and the kinds that read neither backticks nor
    // brackets), the plain reading and the widest one, and an entered value
    // must land in the same place under both.
    std::vector<QuotingForms> quotingReadings{QuotingForms{}};

    // String literals of national types take the N prefix.
    bool nationalLiterals = false;
    // Date, time and timestamp literals are typed ("DATE '…'").
    bool typedDateLiterals = false;
    // INSERT, UPDATE and DELETE take "?" markers bound by the driver.
    bool parameterMarkers = false;
    // A large object among the columns makes the driver take literal
    // statements instead of markers.
    bool largeObjectsNeedLiterals = false;
};

}  // namespace sql
