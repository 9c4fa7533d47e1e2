// What follows FROM in a SELECT statement: the WHERE text made of the
// conditions' tokens and the condition history, GROUP BY, HAVING, ORDER BY and
// the lock clause.
#include "sql/clauses.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "sql/build.h"
#include "sql/texts.h"
#include "sql/variables.h"

namespace sql {

// Works in two passes. The first pass drops empty tokens, any connector right after "(" or right
// before ")", and each "()" pair as it forms. The second pass joins what is left and skips stray
// connectors. Example: ["(", " AND ", "a=1", ")", " OR ", "(", ")"] tidies to ["(", "a=1", ")", "
// OR "], and the join stops at the trailing " OR ", giving "(a=1)".
std::string JoinConditionTokens(std::vector<std::string>& tokens) {
    // Tidy until nothing changes: connectors next to a parenthesis and empty
    // pairs of parentheses go. Each token meets what is left before it, so
    // that one pass does it: a stored count of parentheses can run into the
    // tens of thousands, and rescanning the list after each removal took
    // minutes.
    std::vector<std::string> tidy;
    tidy.reserve(tokens.size());
    for (std::string& t : tokens) {
        if (t.empty()) continue;
        if (t == ")") {
            while (!tidy.empty() && IsConnector(tidy.back())) tidy.pop_back();
            // A ")" that meets its own "(" once the connectors are popped closes an empty group,
            // so both are dropped and the "(" before it may in turn become removable.
            if (!tidy.empty() && tidy.back() == "(") {
                tidy.pop_back();
                continue;
            }
        } else if (IsConnector(t) && !tidy.empty() && tidy.back() == "(") {
            continue;
        }
        tidy.push_back(std::move(t));
    }
    // The caller's list is replaced by the tidied one, so later readers of the tokens see the
    // cleaned form.
    tokens = std::move(tidy);

    std::string text;
    bool written = false;
    const std::size_t n = tokens.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::string& t = tokens[k];
        if (t == "(" && k + 1 < n && tokens[k + 1] == ")") {
            ++k;
            continue;
        }
        if (IsConnector(t)) {
            if (k + 2 < n && tokens[k + 1] == "(" && tokens[k + 2] == ")") {
                k += 2;
                continue;
            }
            // A connector that ends the list is dropped together with everything after it, which
            // is nothing.
            if (k + 1 == n) break;
            // Of a run of connectors only the last is written, and a connector before any written
            // term is never written.
            if (IsConnector(tokens[k + 1]) || !written) continue;
        }
        text += t;
        written = true;
    }
    // When no term was written, the list is emptied as well, so callers can test the tokens
    // instead of the text.
    if (!written) tokens.clear();
    return text;
}

namespace {

bool IsNamePart(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '$' || c == '#' || u >= 0x80;
}

}  // namespace

bool HasTopLevelOr(std::string_view text) {
    // Most conditions hold no "or" at all; only those need the scan of
    // literals, quoted names and comments.
    bool candidate = false;
    // This is a cheap test for the letters "or" anywhere, including inside names and literals;
    // only a hit pays for the character-by-character scan below.
    for (std::size_t i = 0; i + 1 < text.size() && !candidate; ++i)
        candidate =
            (text[i] == 'O' || text[i] == 'o') && (text[i + 1] == 'R' || text[i + 1] == 'r');
    if (!candidate) return false;
    variables::SqlScanner scanner;
    long depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The scanner is fed one character at a time, and parentheses and OR count only while its
        // place is Bare.
        scanner.Feed(text.substr(i, 1));
        if (scanner.Place() != variables::ValuePlace::Bare) continue;
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (depth == 0 && (c == 'O' || c == 'o') && i + 1 < text.size() &&
                   (text[i + 1] == 'R' || text[i + 1] == 'r') &&
                   (i == 0 || !IsNamePart(text[i - 1])) &&
                   (i + 2 == text.size() || !IsNamePart(text[i + 2]))) {
            return true;
        }
    }
    return false;
}

// Example: [a=1, " OR ", b=2, " AND "] with range [0, 4] becomes ["(", a=1, " OR ", b=2, ")", "
// AND "], and 6 is returned.
std::size_t BracketTopLevelOr(std::vector<std::string>& tokens, std::size_t begin,
                              std::size_t end) {
    std::string text;
    for (std::size_t i = begin; i < end; ++i) text += tokens[i];
    if (!HasTopLevelOr(text)) return end;
    std::size_t close = end;
    while (close > begin && IsConnector(tokens[close - 1])) --close;
    const auto at = [&tokens](std::size_t i) {
        return tokens.begin() + static_cast<std::ptrdiff_t>(i);
    };
    // The ")" is inserted before the "(" so that the index close still points where it did.
    tokens.insert(at(close), ")");
    tokens.insert(at(begin), "(");
    return end + 2;
}

bool AssembleConditionTokens(const Command& command, Result& result, std::string& out,
                             std::vector<std::string>& tokens) {
    if (tokens.empty()) return false;
    std::string text = JoinConditionTokens(tokens);
    if (!text.empty()) {
        out += text;
        // The history entry is set only when some text resulted.
        if (command.useConditionHistory) result.historyEntry = " (" + text + " ) ";
    }
    return true;
}

void AppendWhereConditions(const Command& command, Result& result, std::string& where,
                           std::vector<std::string>& tokens, std::size_t itemsEnd,
                           bool keepHistory) {
    auto append = [&where](const std::string& part) {
        if (part.empty()) return;
        if (!where.empty()) where += kAnd;
        where += part;
    };
    itemsEnd = std::min(itemsEnd, tokens.size());
    // Bracketing is needed only when something else will be joined to the items' conditions by
    // AND: join conditions already in where, policy tokens after itemsEnd, or a condition history.
    if (!where.empty() || itemsEnd < tokens.size() || !command.conditionHistory.empty())
        BracketTopLevelOr(tokens, 0, itemsEnd);
    if (!tokens.empty()) {
        std::string text;
        // The entry in place before the call is restored afterwards when keepHistory is false,
        // undoing what AssembleConditionTokens wrote.
        std::optional<std::string> history = result.historyEntry;
        AssembleConditionTokens(command, result, text, tokens);
        if (!keepHistory) result.historyEntry = std::move(history);
        append(text);
    }
    // The entry this statement adds holds the conditions written above; the
    // earlier ones narrow it further.
    std::string history;
    // Earlier history entries are joined by AND after the new conditions.
    for (std::size_t i = 0; i < command.conditionHistory.size(); ++i) {
        if (i) history += kAnd;
        history += command.conditionHistory[i];
    }
    append(history);
}

std::size_t JoinTexts(std::string& out, const std::vector<std::string>& items,
                      std::string_view separator) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += separator;
        out += items[i];
    }
    // The count is the number of items, not the number of characters appended.
    return items.size();
}

std::size_t BuildGroupByClause(std::string& out, const std::vector<std::string>& items) {
    if (items.empty()) return 0;
    out += " GROUP BY ";
    return JoinTexts(out, items, ", ");
}

std::size_t BuildHavingClause(std::string& out, const std::vector<std::string>& terms) {
    if (terms.empty()) return 0;
    out += " HAVING ";
    return JoinTexts(out, terms, kAnd);
}

std::size_t BuildOrderByClause(std::string& out, const std::vector<std::string>& items) {
    if (items.empty()) return 0;
    out += " ORDER BY ";
    return JoinTexts(out, items, ", ");
}

void AppendLockClause(std::string& out, const Dialect& dialect, const LockSettings& settings,
                      bool forUpdate, const std::string& lockColumn) {
    // A statement read for update gets the update lock only when the dialect does not need manual
    // commit, or when autoCommit is 0. Otherwise it falls back to the read lock.
    const bool locking =
        forUpdate && (!dialect.updateLockNeedsManualCommit || settings.autoCommit == 0);
    if (!locking) {
        out += dialect.readLock;
        return;
    }
    out += dialect.updateLock;
    // NOWAIT is added only when the dialect waits on the timeout and a query timeout is set.
    if (dialect.updateLockWaitsOnTimeout && settings.queryTimeOut != 0) out += " NOWAIT";
    if (dialect.updateLockNamesColumn) out += lockColumn;
}

std::string_view TableLockHint(const Dialect& dialect, const LockSettings& settings) {
    // The hint is given only when autoCommit is 0.
    return settings.autoCommit == 0 ? dialect.tableLockHint : std::string_view();
}

}  // namespace sql
