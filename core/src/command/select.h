#pragma once
// What the SQL builders of a command share: the fixed texts of the select
// list and the clauses, the filling of their formats, and the map of table
// aliases of one statement.
#include <array>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command/commandinfo.h"

namespace sqlgen {

// Arithmetic of a select-list item with its parameter, by the setting's
// Operator: item and parameter, or (5) the parameter alone.
inline constexpr std::array<std::string_view, 6> OperatorFormats = {"",      "%s*%s", "%s/%s",
                                                                    "%s+%s", "%s-%s", "%s"};

// Aggregates by the setting's Function and GroupFunction.
inline constexpr std::array<std::string_view, 7> FunctionFormats = {
    "", "AVG(%s)", "COUNT(*)", "COUNT(DISTINCT %s)", "MAX(%s)", "MIN(%s)", "SUM(%s)"};
inline constexpr std::array<std::string_view, 7> GroupFunctionFormats = FunctionFormats;

// Connectors by AndOr.
inline constexpr std::array<std::string_view, 2> AndOrTexts = {" AND ", " OR "};

inline constexpr std::array<std::string_view, 10> ConditionOperatorTexts = {
    "=", "<>", ">=", ">", "<=", "<", "=%", "<>%", " IS NULL", " IS NOT NULL"};

// Update operators 1 to 6; 0 means none.
inline constexpr std::array<std::string_view, 7> UpdateOperatorTexts = {"",  "=", "*",   "/",
                                                                        "+", "-", "NULL"};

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

// The data object of a command file (null without either).
ComPtr<IDispatch> VantorDataOf(IDispatch* commandFile);

// Marks a command as being generated on this thread while it lives. Commands
// that use each other as tables would otherwise generate each other without
// end.
class GenerationScope {
  public:
    explicit GenerationScope(ICommandInfo* command);
    ~GenerationScope();
    GenerationScope(const GenerationScope&) = delete;
    GenerationScope& operator=(const GenerationScope&) = delete;
    // The command was being generated already when the scope began.
    bool Reentered() const { return reentered_; }

  private:
    IUnknown* identity_ = nullptr;
    bool reentered_ = false;
};
bool IsGenerating(ICommandInfo* command);

}  // namespace sqlgen

// Table aliases of one statement: qualified table names (as
// QualifiedTableName writes them) with their aliases, in the order they were
// added. Keys are unique and compared exactly.
class CCommandInfo::TableAliasMap {
  public:
    using Entry = std::pair<std::string, std::string>;  // qualified name, alias

    explicit TableAliasMap(LONG unionCounter = 0) : unionCounter_(unionCounter) {}

    // The alias of a key; empty when the key has none.
    std::string Lookup(std::string_view key) const;
    bool Contains(std::string_view key) const;
    // Gives a key without an alias the next one (numbered by the map's size
    // plus one); answers the key's alias.
    std::string Add(std::string key);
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
    LONG unionCounter_;
    std::vector<Entry> entries_;
};

// A table column as a join writes it.
struct CCommandInfo::ResolvedColumn {
    std::string owner;
    std::string table;
    std::string quotedColumn;
    std::string reference;  // the table as FROM names it
    std::string alias;
};

// The outer joins of a statement, the lower table number first, grouped by
// their first table in ascending order (each group in list order).
struct CCommandInfo::OuterJoinGroups {
    std::vector<OuterJoin> joins;
    std::map<LONG, std::vector<std::size_t>> byFirstTable;
};

// The working state of one generation.
struct CCommandInfo::SelectParts {
    SHORT form = 0;
    LONG fUpdate = 0;
    ComPtr<IDispatch> data;  // the data object, when there is one
    bool outerJoinCondition = false;
    bool sql92 = false;
    TableAliasMap aliases;
    std::vector<bool> hidden;                  // items the policy forbids
    std::vector<const JoinGroup*> joinGroups;  // groups that take part
    std::string head = "SELECT ";
    std::string list;  // the displayed items
    bool anyDisplayed = false;
    bool lastDisplayedDistinct = false;
    std::vector<std::string> where;  // WHERE tokens
    std::vector<std::string> groupBy, having, orderBy;
    std::string lockColumn;
    LONG variableCount = 0;
};
