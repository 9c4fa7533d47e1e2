#pragma once
// Reference texts: names of the command's columns inside an expression,
// rewritten to the statement's aliases and physical column names.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sql/texts.h"

namespace sql {

struct Build;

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
    bool ownerNames = false;      // names are split as owner.table.column (ownerless RDBs too)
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

// A reference text of the statement being built, against the command's
// tables and the statement's aliases.
std::string ResolveReferenceText(Build& b, std::string_view text, bool ownerQualified,
                                 const AliasMap& aliases);
// The column that rest starts with in the command's table owner.table.
// Without rest, only the remainder: the owner and table joined.
ColumnMatch SplitColumnReference(Build& b, const std::string& owner, const std::string& table,
                                 const std::optional<std::string>& rest);

}  // namespace sql
