#pragma once
// What follows FROM: the WHERE text of the condition tokens and the
// condition history, GROUP BY, HAVING, ORDER BY and the locks.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/dbprofile.h"
#include "sql/generation.h"
#include "sql/snapshot.h"

namespace sql {

// WHERE tokens are "(", ")", the connectors " AND " and " OR ", and
// condition terms, in the order the condition builder appends them.

// Cleans a WHERE token list (empty tokens, connectors before ")" or after
// "(", empty pairs of parentheses) and joins what is left, without leading,
// trailing or doubled connectors. Answers the joined text; when it is empty
// the list is emptied too.
std::string JoinConditionTokens(std::vector<std::string>& tokens);

// Whether OR joins terms of the text outside any parentheses, literal,
// quoted name or comment: AND joined to such a text binds tighter than its
// OR and would take only its last term.
bool HasTopLevelOr(std::string_view text);
// Brackets the tokens [begin, end) when they hold OR at the top level, the
// ")" before any connectors they end with, so that what is joined to them by
// AND applies to all of them; otherwise leaves them as they are. Answers the
// new end of the range.
std::size_t BracketTopLevelOr(std::vector<std::string>& tokens, std::size_t begin, std::size_t end);

// Cleans and joins the WHERE tokens into out (appended); the text becomes
// the statement's condition history entry when the command keeps a
// history. True when the list held tokens on entry, also when nothing was
// written (the list is then emptied).
bool AssembleConditionTokens(const Command& command, Result& result, std::string& out,
                             std::vector<std::string>& tokens);
// The column conditions and the condition history, appended to a WHERE
// text that may already hold the join conditions (" AND " between parts).
// The tokens before itemsEnd are the items' conditions, those after it the
// policy's; the items' are bracketed when they hold OR at the top level and
// anything else is joined to them. A history entry is kept unless the
// statement shows variable markers, which no statement can run.
void AppendWhereConditions(const Command& command, Result& result, std::string& where,
                           std::vector<std::string>& tokens,
                           std::size_t itemsEnd = std::string::npos, bool keepHistory = true);

// Appends the items with the separator between them; answers their number.
std::size_t JoinTexts(std::string& out, const std::vector<std::string>& items,
                      std::string_view separator);
// " GROUP BY ", " HAVING ", " ORDER BY " and the items, when there are any.
std::size_t BuildGroupByClause(std::string& out, const std::vector<std::string>& items);
std::size_t BuildHavingClause(std::string& out, const std::vector<std::string>& terms);
std::size_t BuildOrderByClause(std::string& out, const std::vector<std::string>& items);

// What the locks depend on besides the dialect.
struct LockSettings {
    LONG autoCommit = 0;
    SHORT queryTimeOut = 0;
};
// The lock clause at the end of a statement read for update (or read
// without a lock).
void AppendLockClause(std::string& out, const Dialect& dialect, const LockSettings& settings,
                      bool forUpdate, const std::string& lockColumn);
// The hint written after each FROM item of a statement read for update
// (not the count form); empty where the database takes none.
std::string_view TableLockHint(const Dialect& dialect, const LockSettings& settings);

}  // namespace sql
