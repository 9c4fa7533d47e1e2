#pragma once
// The fixed texts of the select list and the clauses, the filling of their
// formats, and the map of table aliases of one statement.
#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dbcommon/enums.h"

namespace sql {

// Arithmetic of a select-list item with its parameter, by the setting's
// Operator: item and parameter, or (5) the parameter alone.
inline constexpr std::array<std::string_view, 6> OperatorFormats = {"",      "%s*%s", "%s/%s",
                                                                    "%s+%s", "%s-%s", "%s"};
inline constexpr SHORT kParameterAlone = 5;

// Aggregates by the setting's Function and GroupFunction.
inline constexpr std::array<std::string_view, 7> FunctionFormats = {
    "", "AVG(%s)", "COUNT(*)", "COUNT(DISTINCT %s)", "MAX(%s)", "MIN(%s)", "SUM(%s)"};
inline constexpr std::array<std::string_view, 7> GroupFunctionFormats = FunctionFormats;
inline constexpr SHORT kCountDistinct = 3;

// The two connectors of condition tokens, by AndOr.
inline constexpr std::string_view kAnd = " AND ";
inline constexpr std::string_view kOr = " OR ";
inline constexpr std::array<std::string_view, 2> AndOrTexts = {kAnd, kOr};
bool IsConnector(std::string_view token);

// Condition operators 0 to 9 as the policy's conditions and the variable
// lists name them.
inline constexpr std::array<std::string_view, 10> ConditionOperatorTexts = {
    "=", "<>", ">=", ">", "<=", "<", "=%", "<>%", " IS NULL", " IS NOT NULL"};

// The operator words of condition codes 0 to 17: codes 0 to 5 and 6 to 11
// share their words; the value after them is written bare or quoted.
inline constexpr std::array<std::string_view, 18> OperatorWords = {
    "=", "<>",    ">=",        ">",        "<=",           "<",   "=",      "<>", ">=", ">", "<=",
    "<", " LIKE", " NOT LIKE", " IS NULL", " IS NOT NULL", " IN", " NOT IN"};

// Update operators 1 to 6; 0 means none.
inline constexpr std::array<std::string_view, 7> UpdateOperatorTexts = {"",  "=", "*",   "/",
                                                                        "+", "-", "NULL"};
inline constexpr SHORT kUpdateToNull = 6;

// By the setting's Sort: 0 and 1 ascending, 2 descending.
inline constexpr std::array<std::string_view, 3> SortSuffixTexts = {"", "", " DESC"};

// By GroupOperator.
inline constexpr std::array<std::string_view, 7> HavingOperatorTexts = {
    "", "=", "<>", ">=", ">", "<=", "<"};

// The entry of a text table at a code read from a command; codes come from
// files and callers, so one outside the table reads as the empty text.
template <std::size_t N>
std::string_view TextAt(const std::array<std::string_view, N>& table, long code) {
    if (code < 0 || static_cast<std::size_t>(code) >= N) return {};
    return table[static_cast<std::size_t>(code)];
}

// Fills a format of the tables above: each %s (or %S) takes the next
// argument; a format with fewer places ignores the rest. Nothing is cut,
// however long the pieces are.
std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args);

// The alias of the n-th table of a statement (from 1): "WOW", the command's
// union counter, n.
std::string TableAlias(LONG unionCounter, std::size_t n);

// Table aliases of one statement: qualified table names (as
// QualifiedTableName writes them) with their aliases, in the order they were
// added. Keys are unique and compared exactly.
class AliasMap {
  public:
    using Entry = std::pair<std::string, std::string>;  // qualified name, alias

    explicit AliasMap(LONG unionCounter = 0) : unionCounter_(unionCounter) {}

    // The alias of a key; empty when the key has none.
    std::string Lookup(std::string_view key) const;
    bool Contains(std::string_view key) const;
    // Gives a key without an alias the next one (numbered by the map's size
    // plus one); answers the key's alias, valid until the map next changes.
    const std::string& Add(std::string_view key);
    bool Remove(std::string_view key);
    // The first entry whose alias is the given one; null when none.
    const Entry* FindByAlias(std::string_view alias) const;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::vector<Entry>& Entries() const { return entries_; }
    // The entries in the order of their aliases compared code unit by code
    // unit: WOW01, WOW010, WOW011, WOW02 ...
    std::vector<Entry> SortedByAlias() const;

  private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };
    void Reindex();

    LONG unionCounter_;
    std::vector<Entry> entries_;
    // Place of each key in entries_: a statement looks up the alias of
    // every item and join column.
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;
};

}  // namespace sql
