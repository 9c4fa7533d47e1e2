#pragma once
// The command model of a driver: one stored command as ZanQueryCommand runs
// it, in plain containers. It is built from a flat file through the one
// parser, or from what QorApi2 answers for a compound file, and is rebuilt
// for every ZanQueryCommand. Text in it is UTF-8; lengths the drivers limit
// are counted in CP932 bytes.
//
// The SELECT builder (zan/selectbuilder.h) reads the model and never writes
// it; zan/storedquery.h runs the whole preparation of a stored command.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbcommon/flatfile.h"
#include "zan/compound.h"
#include "zan/driver.h"
#include "zan/output.h"

namespace zan {

// Condition operators of a condition line.
enum ConditionOperator : std::uint8_t {
    kBareEqual = 0,    // 0 to 5: "=", "<>", ">=", ">", "<=", "<", the value written bare
    kQuotedEqual = 6,  // 6 to 11: the same, the value a quoted literal
    kLike = 12,
    kNotLike = 13,
    kIsNull = 14,
    kIsNotNull = 15,
};

struct ConditionLine {
    std::uint8_t connector = 0;    // before a line other than the first: 0 AND, 1 OR
    std::uint8_t parentheses = 0;  // high nibble "(" before, low nibble ")" after
    std::uint8_t op = 0;           // ConditionOperator
    std::uint8_t runtime = 0;      // 1: the value is given when the command runs
    std::string value;
};

// A setting slot. An empty slot has use 0 and no references.
struct SettingSlot {
    std::uint16_t table = 0;   // index into the model's tables
    std::uint16_t column = 0;  // 1-based column number within the table
    std::uint16_t type = 0;    // the column's type code, as the driver numbers it
    std::uint16_t length = 0;  // NEC only
    std::uint16_t scale = 0;   // NEC only
    // 0 empty; 1 in the statement when displayed or conditioned; 2 always.
    std::uint8_t use = 0;
    std::uint8_t display = 0;
    std::uint8_t group = 0;  // 0 none, 1 group by, 2 AVG, 3 COUNT(*), 4 COUNT(DISTINCT), 5 MAX...
    std::uint8_t groupOperator = 0;  // 0 none, 1 "=" ... 6 "<"
    std::uint8_t distinct = 0;
    std::uint8_t orConnector = 0;  // the slot's conditions follow the others with OR
    std::uint8_t sort = 0;         // 0 none, 1 ascending, 2 descending
    std::uint8_t function = 0;     // 0 none, 1 to 4 arithmetic, 5 AVG ... 10 SUM
    std::string groupExpression;
    std::string groupValue;
    std::string functionOperand;
    std::string heading;
    // Pair 0 belongs to the group expression, 1 to the function operand, 2 + k
    // to condition line k: the column whose qualified name begins the text.
    std::array<legacy::FlatReference, legacy::kReferencePairs> references{};
    std::vector<ConditionLine> lines;  // 0 to 8

    // Whether the slot takes part in the statement.
    bool TakesPart() const { return display == 1 || use == 2 || (use == 1 && !lines.empty()); }
};

struct ModelColumn {
    std::string name;       // empty for a column the file's column list does not name
    std::uint8_t join = 0;  // join group in the loaded command, 0 none
};

struct ModelTable {
    std::string name;
    std::uint16_t owner = 0;  // index into the owners
    bool hasJoins = false;    // a column of the table carries a join group
    // Entry 0 is unused, so that a column number indexes the vector.
    std::vector<ModelColumn> columns;
};

struct CommandModel {
    bool userSql = false;
    std::string name;
    std::string note;     // CP932, as stored
    std::string sqlText;  // a user-SQL command's text, its lines as stored

    // Owner names without the blanks files pad them with; a file made where
    // there are no schemas has none, and its tables belong to the empty owner.
    std::vector<std::string> owners;
    std::vector<ModelTable> tables;
    std::vector<legacy::FlatJoin> joins;
    // The driver's slot count, or more for a compound command with more
    // result columns than that.
    std::vector<SettingSlot> slots;
    // 1-based number of the last displayed slot; 0 when none.
    std::size_t lastDisplayed = 0;

    // Read through QorApi2: the statement came finished, and only the first
    // compoundColumns slots stand for its result columns.
    bool compound = false;
    std::uint32_t compoundColumns = 0;
    std::string compoundSql;
    bool compoundCountByRows = false;

    // The owner name of a table, empty when the table names none.
    const std::string& OwnerOf(std::uint16_t table) const;
    // The name of a slot's column; empty when the model does not name it.
    const std::string& ColumnName(const SettingSlot& slot) const;
};

// The model of one command of a flat file's bytes, or of the file at path
// (read under a shared lock): parsed, its lists filled, its setting blocks
// placed in their slots and its join columns marked. ZAN_OK, or
// ZAN_FILE_ERROR (also for a used slot or a join naming a column the file's
// column list does not name), ZAN_NOT_COMFILE, ZAN_COM_NOTFOUND.
std::int32_t LoadFlatCommand(const DriverTraits& driver, std::string_view bytes,
                             std::string_view name, CommandModel* out);
std::int32_t ReadFlatCommandModel(const DriverTraits& driver, const char* path,
                                  std::string_view name, CommandModel* out);

// The model of a command QorApi2 read: its kind and text, and for a command
// built from tables one used and displayed slot per result column, with the
// NEC column descriptions when given (the lengths of the decimal types 5, 6,
// 9, 10 and 19 two wider, as the host variables need them).
CommandModel CompoundModel(const DriverTraits& driver, const ZanStoredCommand& command,
                           const ZanNecColumn* nec = nullptr);

// Puts the run-time condition values into the condition lines whose value is
// given when the command runs: the values are TAB-separated, one per such
// line of the used slots in slot and line order. An empty value between two
// TABs, and every line after the text's last value, keep the stored value;
// values beyond the lines are ignored; a null text changes nothing.
//
// A value is outside input: one for a bare operator (0 to 5) must be one
// numeric literal, and no value may be longer than its line (the condition
// line less its terminator, in CP932 bytes). Such a value refuses the whole
// command (false), and the model must then not be built.
bool ApplyConditionValues(const DriverTraits& driver, const char* values, CommandModel* model);

// Whether a query of that kind may be made of the command: a count is refused
// for user SQL and for a COUNT(DISTINCT) group condition.
bool CheckCountQuery(const CommandModel& model, std::int32_t queryKind);
// Whether a locking query may be made: one table only, not joined, no
// function, grouping or distinct on an always-used slot, and no reference to
// another table.
bool CheckLockQuery(const CommandModel& model);

// A user-SQL text on one line: CR LF pairs removed (with everyBreak every CR
// and every LF), so that the stored lines touch and carry their own spacing.
std::string JoinSqlLines(std::string_view text, bool everyBreak);

// The description entries of a command built from tables, for the execution
// layer: one per slot up to the last displayed one that is not in use (it
// takes no result column) or is displayed (it takes the next one); a used
// slot that is not displayed has none.
struct ModelEntry {
    std::size_t slot;
    bool result;
};
std::vector<ModelEntry> ModelEntries(const CommandModel& model);

// What a result column of a command built from tables is called: its owner,
// table and column name and its title; empty where the model names none.
struct SlotNames {
    std::string_view owner, table, name, title;
};
SlotNames NamesOf(const CommandModel& model, const SettingSlot& slot);

// The names of a command built from tables into the caller's arrays, entry by
// entry as ModelEntries gives them: for each result column its owner (when
// withOwners; the NEC RDB driver writes none for RIQS1 and AVX servers), its
// table, its column name and its title. Entries without a result column and
// the sizes, types and scales are the execution layer's.
void DescribeModelNames(const CommandModel& model, const ColumnArrays& arrays, bool withOwners);

}  // namespace zan
