// What follows FROM in a SELECT statement: the WHERE text made of the
// conditions' tokens and the condition history, GROUP BY, HAVING, ORDER BY and
// the lock clause; and the small pieces the condition builder writes with.
#include <array>

#include "command/commandinfo.h"
#include "command/conditions.h"

namespace conditions {

bool IsConnector(std::string_view token) {
    return token == kAnd || token == kOr;
}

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
            if (!tidy.empty() && tidy.back() == "(") {
                tidy.pop_back();
                continue;
            }
        } else if (IsConnector(t) && !tidy.empty() && tidy.back() == "(") {
            continue;
        }
        tidy.push_back(std::move(t));
    }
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
            if (k + 1 == n) break;
            if (IsConnector(tokens[k + 1]) || !written) continue;
        }
        text += t;
        written = true;
    }
    if (!written) tokens.clear();
    return text;
}

}  // namespace conditions

using namespace conditions;

bool CCommandInfo::AssembleConditionTokens(std::string& out, std::vector<std::string>& tokens) {
    if (tokens.empty()) return false;
    std::string text = JoinConditionTokens(tokens);
    if (!text.empty()) {
        out += text;
        if (m_UseConditionHistory) m_ConditionHistory.emplace_back(" (" + text + " ) ");
    }
    return true;
}

void CCommandInfo::AppendWhereConditions(std::string& where, std::vector<std::string>& tokens) {
    auto append = [&where](const std::string& part) {
        if (part.empty()) return;
        if (!where.empty()) where += kAnd;
        where += part;
    };
    const std::size_t entriesBefore = m_ConditionHistory.size();
    if (!tokens.empty()) {
        std::string text;
        AssembleConditionTokens(text, tokens);
        append(text);
    }
    // The entry this statement has just added holds the conditions written
    // above; only the earlier ones are added.
    const std::size_t earlier = std::min(entriesBefore, m_ConditionHistory.size());
    std::string history;
    for (std::size_t i = 0; i < earlier; ++i) {
        if (i) history += kAnd;
        history += m_ConditionHistory[i].str();
    }
    append(history);
}

size_t CCommandInfo::JoinTexts(std::string& out, const std::vector<std::string>& items,
                               std::string_view separator) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += separator;
        out += items[i];
    }
    return items.size();
}

size_t CCommandInfo::BuildGroupByClause(std::string& out, const std::vector<std::string>& items) {
    if (items.empty()) return 0;
    out += " GROUP BY ";
    return JoinTexts(out, items, ", ");
}

size_t CCommandInfo::BuildHavingClause(std::string& out, const std::vector<std::string>& terms) {
    if (terms.empty()) return 0;
    out += " HAVING ";
    return JoinTexts(out, terms, kAnd);
}

size_t CCommandInfo::BuildOrderByClause(std::string& out, const std::vector<std::string>& items) {
    if (items.empty()) return 0;
    out += " ORDER BY ";
    return JoinTexts(out, items, ", ");
}

void CCommandInfo::AppendLockClause(std::string& out, LONG fUpdate,
                                    const std::string& lockColumn) const {
    switch (m_DBKind) {
        case DB_ODBC:
            if (fUpdate && m_AutoCommit == 0) {
                if (m_DBMSKind == DBMS_ORACLE) {
                    out += " FOR UPDATE";
                    if (m_QueryTimeOut != 0) out += " NOWAIT";
                } else if (m_DBMSKind == DBMS_INGRES) {
                    out += " FOR UPDATE OF " + lockColumn;
                } else if (m_DBMSKind == DBMS_HIRDB) {
                    out += " WITH EXCLUSIVE LOCK";
                }
            } else if (m_DBMSKind == DBMS_HIRDB) {
                out += " WITHOUT LOCK NOWAIT";
            }
            break;
        case DB_FUJITSU:
            if (fUpdate) out += " FOR UPDATE";
            break;
        case DB_ORACLE:
            if (fUpdate) out += " FOR UPDATE NOWAIT";
            break;
        default:
            break;  // SQL Server locks through the table hints; NEC and DB2 take none
    }
}

std::string_view CCommandInfo::TableLockHint() const {
    if ((m_DBKind != DB_ODBC && m_DBKind != DB_SQLSERVER) || m_AutoCommit != 0) return {};
    if (m_DBKind == DB_SQLSERVER || m_DBMSKind == DBMS_SQLSERVER1) return " (UPDLOCK)";
    if (m_DBMSKind == DBMS_SQLSERVER2) return " HOLDLOCK";
    return {};
}

bool CCommandInfo::GetOperatorText(std::string& out, SHORT code) {
    // Codes 0 to 5 and 6 to 11 share their words; the value after them is
    // written bare or quoted.
    static constexpr std::array<const char*, 18> kTexts = {
        "=",        "<>",           ">=",  ">",      "<=", "<",     "=",
        "<>",       ">=",           ">",   "<=",     "<",  " LIKE", " NOT LIKE",
        " IS NULL", " IS NOT NULL", " IN", " NOT IN"};
    if (code < 0 || code >= static_cast<SHORT>(kTexts.size())) return false;
    out = kTexts[code];
    return true;
}

bool CCommandInfo::UseNationalLiteral(DATA_TYPE type) const {
    if (type != TYPE_UNKNOWN && type != TYPE_DBCS) return false;
    return !(m_DBKind == DB_ODBC &&
             (m_DBMSKind == DBMS_POSTGRESQL || m_DBMSKind == DBMS_SALESFORCE));
}

void CCommandInfo::AppendParentheses(std::vector<std::string>& tokens, LONG n, bool opening) {
    for (LONG i = 0; i < n; ++i) tokens.emplace_back(opening ? "(" : ")");
}
