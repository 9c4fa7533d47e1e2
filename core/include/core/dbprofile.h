#pragma once
// What a database kind does differently, as data. A dialect, made from a
// command's kinds, is what the statement builders read; a profile, made once
// per connection from the connected database's kinds, adds what the data
// object, the catalog and the designer ask. Nobody else compares kinds.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"
#include "dbcommon/enums.h"
#include "dbcommon/kindlimits.h"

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

// Type codes first..last of a kind are of this category.
struct TypeCategoryRange {
    SHORT first;
    SHORT last;
    DATA_TYPE category;
};

// How the length of a bound parameter follows from the length its column
// was described with (which counts a terminator).
struct ParameterLengthRule {
    // Lengths are adjusted at all; otherwise only the terminator goes.
    bool adjusts = false;
    // National types described in bytes: their length is halved.
    std::span<const SHORT> halvedTypes;
    // Length of a timestamp (type 11), without and with fractional seconds;
    // 0 keeps the described length.
    LONG timestamp = 0;
    LONG timestampWithFraction = 0;
};

struct Profile : Dialect {
    Profile() = default;
    // Identifiers are quoted with the kind's own character.
    explicit Profile(DB_KIND db, RDB_KIND rdb = RDB_NONE, DBMS_KIND dbms = DBMS_NONE,
                     RDB_KIND serverRdb = RDB_NONE);

    DB_KIND db = DB_NONE;
    RDB_KIND rdb = RDB_NONE;
    DBMS_KIND dbms = DBMS_NONE;
    RDB_KIND serverRdb = RDB_NONE;

    // Size limits; none for a kind that is not served (DB_NONE, 6, unknown).
    std::optional<DbKindLimits> limits;
    // A read of the run mode without auto-commit is committed after its
    // fetch, so that the read locks it holds go.
    bool commitsAfterRead = false;
    // Appended to a SELECT that does not update when the machine asks for
    // reads without locks ("ForcedNOLOCK").
    std::string_view forcedNoLock;
    // A connection the server dropped is made again and the request sent
    // once more.
    bool reconnectsDropped = false;
    // The catalog gives tables with their columns' descriptions (names of
    // their own, shown as explanations).
    bool explainsNames = false;
    // Table synonyms are read from the catalog and may stand for tables.
    bool synonyms = false;
    // Table comments may be shown as the tables' explanations.
    bool commentsExplain = false;
    // Keys and indexes are read from the catalog.
    bool readsKeys = false;
    // The catalog answers an owner's tables as name and type, without the
    // owner.
    bool ownerTableRows = false;
    // A described decimal length holds the sign, and the point only with a
    // scale (elsewhere both always).
    bool decimalPointOnlyWithScale = false;
    // The RDB commits only when asked, whatever the auto-commit setting.
    bool alwaysExplicitCommit = false;
    ParameterLengthRule parameterLengths;
    // The kind's type classification, read in order; a code in no range is
    // TYPE_UNKNOWN. Empty where the kind's type table carries the category.
    std::span<const TypeCategoryRange> typeCategories;

    bool Served() const { return limits.has_value(); }
    // Edits bind values to markers: the driver binds, and no large object
    // among the columns makes it take literals.
    bool BindsParameters(bool largeObject) const {
        return parameterMarkers && !(largeObjectsNeedLiterals && largeObject);
    }
    bool NeedsReadCommit(SHORT mode, bool autoCommit) const {
        return mode == 0 && !autoCommit && commitsAfterRead;
    }
    DATA_TYPE CategoryOf(SHORT code) const;
    // The length to bind a parameter of this type with.
    LONG ParameterLength(int type, int scale, LONG described) const;
};

// The type classification of a kind (empty for a kind without one).
std::span<const TypeCategoryRange> TypeCategories(DB_KIND kind);

}  // namespace sql
