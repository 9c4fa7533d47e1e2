#pragma once
// Text work of the WHERE builders that needs nothing of the command: the
// tidy-up of condition tokens, the checks of values typed in for run-time
// variables, and the rewriting of reference conditions.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace conditions {

// Check codes of a generation, beside those of CheckSQL.
inline constexpr short kCheckVariableValue = -20;  // an entered value is no literal of its place
inline constexpr short kCheckCommandCycle = -21;   // a command reaches itself again
inline constexpr short kCheckUnionMember = -22;    // a union member names no command

// The two connectors of condition tokens.
inline constexpr std::string_view kAnd = " AND ";
inline constexpr std::string_view kOr = " OR ";
bool IsConnector(std::string_view token);

// Cleans a WHERE token list (empty tokens, connectors before ")" or after
// "(", empty pairs of parentheses) and joins what is left, without leading,
// trailing or doubled connectors. Answers the joined text; when it is empty
// the list is emptied too.
std::string JoinConditionTokens(std::vector<std::string>& tokens);

// Values typed in for run-time variables come from dialogs, DDE and web pages.
// Inside a quoted literal their quotes are doubled like every other value;
// where the SQL takes a value bare, only a literal of that place is accepted:
// a number, or one complete string literal (inner quotes doubled, N prefix
// allowed). In IN lists each comma-separated item must be such a literal.
bool IsBareLiteral(std::string_view value);
bool IsInListOfLiterals(std::string_view value);

// Every single quote doubled.
std::string DoubledQuotes(std::string_view text);

// A number as the SQL builders read it: digits with at most one decimal point
// and an optional exponent. Answers its length at the start of text, 0 when
// none.
std::size_t NumberLength(std::string_view text);

// What the table lookup of a reference answers: the physical column name and
// the text that follows the matched column (or, without a rest, the owner and
// table joined). Both missing when the table or column is unknown.
struct ColumnMatch {
    std::optional<std::string> column;
    std::optional<std::string> remainder;
};

// What the reference rewriting needs of its command and statement.
struct ReferenceContext {
    std::string quote;            // the command's identifier quote (first character used)
    bool ownerQualified = false;  // names carry an owner
    bool ownerNames = false;      // names are split as owner.table.column (NEC RIQS1 too)
    // Entries of the statement's alias map, in the order they were added:
    // quoted qualified table name, alias.
    std::vector<std::pair<std::string, std::string>> aliases;
    // The table and column lookup (owner, table, rest or none).
    std::function<ColumnMatch(const std::string&, const std::string&,
                              const std::optional<std::string>&)>
        split;
};

// Rewrites the column names of a reference text to the statement's aliases
// and physical names; literals, numbers, operators and function names pass.
std::string ResolveReference(std::string_view text, const ReferenceContext& ctx);

// The longest name of names that is a prefix of rest (first on equal
// length); -1 when none.
int LongestPrefix(const std::vector<std::string>& names, std::string_view rest);

// The column of a table that rest begins with: by name, or by explanation when
// that match is longer; the physical name and what follows it. Nothing when
// no column matches.
ColumnMatch MatchColumn(const std::vector<std::string>& names,
                        const std::vector<std::string>& explanations, std::string_view rest);

}  // namespace conditions

#include "command/commandinfo.h"
#include "core/columncondition.h"
#include "core/columnsetting.h"

// What the condition builder reads of a setting item.
struct CCommandInfo::ConditionColumn {
    DATA_TYPE dataType = TYPE_UNKNOWN;
    std::string ownerName;
    std::string columnItem;
    std::vector<ComPtr<IColumnCondition>> conditions;
    ComPtr<IColumnSetting> setting;  // may be missing
};
