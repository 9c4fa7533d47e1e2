#pragma once
// What sets the three drivers apart in the parts they share: sizes and limits,
// the keywords their SQL text may start with, their message tables, the
// options they take and how their connect meets another one. The frame reads
// these values instead of asking which driver it serves.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "dbcommon/enums.h"

namespace zan {

// What a leading keyword makes of SQL text.
enum class Statement {
    Query,       // SELECT: a query is opened
    Change,      // INSERT, DELETE, UPDATE, BEGIN: rows processed, committed under auto
    Definition,  // CREATE, DROP, GRANT, REVOKE, ALTER
    Other,       // no keyword; runs only with option 0 set
};

struct Keyword {
    std::string_view word;
    Statement statement;
};

// What the type code of a setting block makes of a value compared with the
// column: the literal it is written in, and the operators a condition may use.
enum class TypeClass : std::uint8_t {
    Character = 0,
    National = 1,
    DateTime = 2,
    Numeric = 3,
};

// Type codes first..last (unsigned) are of this class.
struct TypeClassRange {
    std::uint16_t first;
    std::uint16_t last;
    TypeClass typeClass;
};

// One text of a driver's message table.
struct Message {
    std::int32_t id;
    std::string_view text;
};

struct DriverTraits {
    std::string_view name;
    // The kind of the command files the driver reads, and the first version of
    // their flat form it reads.
    DB_KIND kind;
    std::uint16_t firstFlatVersion;
    // The driver's code for the reader of compound command files.
    std::int32_t compoundCode;
    // The last error text, CP932 bytes with the terminator, and the most a
    // message of the table takes of it.
    std::size_t errorTextBytes;
    std::size_t messageBytes;
    // The longest SQL text, in CP932 bytes.
    std::size_t sqlLimit;
    // The most result columns a query may have.
    std::uint32_t maxResultColumns;
    // Keywords in the order they are tried.
    std::span<const Keyword> keywords;
    std::span<const Message> messages;
    // Stands in for a message the table lacks; empty: nothing stands in.
    std::string_view missingMessage;
    // The option kinds the driver takes beside option 0.
    std::span<const std::int32_t> options;
    // Numbers read from catalog texts keep their integer part when they have
    // a point; otherwise a point makes the text no number.
    bool decimalsKeepIntegerPart;
    // The connect clears the busy flag while it searches for a free slot, so
    // that a connect starting meanwhile answers ZAN_IN_PROCESS.
    bool searchClearsBusy;
    // ZanCommand and ZanDirectSQL hand out a heading row (the column titles)
    // before the first row of data.
    bool headingRow;

    // -- stored commands --
    // The longest statement the SELECT builder writes (and its condition
    // list), which is also the longest SQL text the modify export stores in a
    // user-SQL command, in CP932 bytes.
    std::size_t statementLimit;
    // Whether the driver makes locking queries (ZAN_QUERY_DATA_LOCK) at all,
    // and what the SELECT builder appends for one; empty where the execution
    // layer locks through its cursor.
    bool lockQueries;
    std::string_view lockClause;
    // The classes of the type codes of setting blocks; a code in no range is
    // numeric.
    std::span<const TypeClassRange> typeClasses;
    // The lines of a user-SQL command read from a compound file are joined by
    // removing every CR and every LF; otherwise, as for flat files, only CR LF
    // pairs are removed.
    bool compoundSqlDropsEveryBreak;
};

extern const DriverTraits kOracle;
extern const DriverTraits kNec;
extern const DriverTraits kDb2;

// The driver whose compound-file code (1 Oracle, 2 NEC RDB, 4 DB2) is given;
// null for any other code.
const DriverTraits* DriverByCode(std::int32_t code);

// The class of a setting block's type code.
TypeClass ClassOfType(const DriverTraits& driver, std::uint16_t code);

// The text of a message, or the text that stands in for a missing one.
std::string_view MessageText(const DriverTraits& driver, std::int32_t id);

// Whether the driver takes the option with that value: option 0 and the
// numeric options take the numbers they list, the date format a text of 1 to
// 50 CP932 bytes. ZAN_OK or ZAN_INVALID_PARAM.
std::int32_t CheckOption(const DriverTraits& driver, std::int32_t kind, const char* text,
                         std::int32_t number);

}  // namespace zan
