// The conditions of one setting item as WHERE tokens, HAVING terms and the
// fixed conditions of the security policy.
#include "sql/conditions.h"

#include <algorithm>
#include <iterator>

#include "dbcommon/literals.h"
#include "sql/build.h"
#include "sql/clauses.h"
#include "sql/datemarkers.h"
#include "sql/reference.h"
#include "sql/variables.h"

namespace sql {

namespace {

std::string_view Connector(SHORT andOr) {
    // A stored value other than OR joins with AND, the narrower of the two.
    return andOr == 1 ? kOr : kAnd;
}

// The term written in place of a condition whose entered value was refused:
// it matches no row, so the statement never reads or changes more rows than
// the condition would have let through.
constexpr const char* kRefusedTerm = "1=0";

// Condition codes: 0 to 5 compare with a bare value, 6 to 11 with a quoted
// one, 12 and 13 are LIKE, 14 and 15 the NULL tests, 16 and 17 IN lists.
constexpr SHORT kFirstQuoted = 6;
constexpr SHORT kLastQuoted = 11;
constexpr SHORT kLike = 12;
constexpr SHORT kLastLike = 13;
constexpr SHORT kIsNull = 14;
constexpr SHORT kIsNotNull = 15;
constexpr SHORT kIn = 16;
constexpr SHORT kNotIn = 17;

bool IsInList(SHORT code) {
    return code == kIn || code == kNotIn;
}

// The typed prefix of a date literal where the dialect writes one.
std::string_view DatePrefix(const Dialect& dialect, DATA_TYPE type) {
    if (!dialect.typedDateLiterals) return {};
    if (type == TYPE_DATE) return "DATE";
    if (type == TYPE_TIME) return "TIME";
    if (type == TYPE_TIMESTAMP) return "TIMESTAMP";
    return {};
}

// The statement of another command of the file, for a sub-query: none
// without a command file, when the name is no command, or when that command
// gives no statement; empty when no command has the name. A refusal of the
// other command's statement is this statement's refusal too.
std::optional<std::string> SubQueryStatement(Build& b, const std::string& name) {
    if (!b.resolver.HasCommandFile()) return std::nullopt;
    const CommandRef other = b.resolver.FindCommand(name);
    if (other.kind == CommandRef::kNone) return std::string();  // an empty statement
    if (other.kind != CommandRef::kCommand) return std::nullopt;
    OtherStatement statement = b.resolver.Statement(other, b.guard);
    if (IsSharedRefusal(statement.check)) b.result.SetCheck(statement.check);
    if (View(statement.sql).empty()) return std::nullopt;
    return std::move(statement.sql);
}

}  // namespace

bool GetOperatorText(std::string& out, SHORT code) {
    if (code < 0 || code >= static_cast<SHORT>(OperatorWords.size())) return false;
    out = OperatorWords[static_cast<std::size_t>(code)];
    return true;
}

void AppendParentheses(std::vector<std::string>& tokens, LONG n, bool opening) {
    for (LONG i = 0; i < n; ++i) tokens.emplace_back(opening ? "(" : ")");
}

ConditionColumn ConditionColumnOf(const Command& command, std::size_t index) {
    const Item& item = command.items[index];
    ConditionColumn c;
    c.item = index;
    c.dataType = item.dataType;
    c.ownerName = item.owner;
    c.columnItem = item.columnItem;
    c.conditions = &item.conditions;
    c.setting = item.setting ? &*item.setting : nullptr;
    return c;
}

void BuildConditionTokens(Build& b, const ConditionColumn& column, const std::string& columnText,
                          bool hasTokens, bool resolveReferences, const AliasMap& aliases,
                          LONG& variableCount, std::vector<std::string>& tokens, bool markerForm) {
    const Dialect& dialect = b.dialect;
    const bool useDefault = b.resolver.UseDefaultValue();
    const std::string& q = columnText;
    std::vector<std::string> local;
    int texts = 0;
    static const std::vector<Condition> kNone;
    const std::vector<Condition>& conditions = column.conditions ? *column.conditions : kNone;

    for (const Condition& cond : conditions) {
        std::string m;
        const SHORT code = cond.code;
        const CONDITION_KIND kind = cond.kind;
        const std::string& raw = cond.param;

        // The value between quotes has its quotes doubled; bare values,
        // IN lists and rewritten references are written as they stand.
        const bool quoted =
            (code >= kFirstQuoted && code <= kLastQuoted && kind == CONDITION_NORMAL) ||
            code == kLike || code == kLastLike;
        const bool resolved = cond.reference && resolveReferences;
        const std::string value =
            resolved
                ? ResolveReferenceText(b, raw, QualifiesOwner(dialect, column.ownerName), aliases)
                : raw;
        const std::string p = quoted && !resolved ? DoubledQuotes(value) : value;
        if (cond.variable) PadVariableItems(b, variableCount);

        std::string o;
        GetOperatorText(o, code);
        std::string v;
        bool produced = true;
        bool entered = false;
        if (kind == CONDITION_SUBQUERY && !raw.empty()) {
            // The sub-query is looked up by the command's name as written.
            if (std::optional<std::string> sql = SubQueryStatement(b, raw)) {
                // An IN list brackets the statement itself: a second pair
                // would make it a scalar sub-query, of which only the first
                // row counts. An empty list reads as no value at all, which
                // NOT IN lets every row through.
                if (!IsInList(code)) {
                    v = (cond.subQueryAny ? " ANY(" : " ALL(") + *sql + ")";
                } else if (!sql->empty()) {
                    v = *sql;
                } else {
                    m = kRefusedTerm;
                    produced = false;
                }
            } else {
                // Left out, the condition would let every row through.
                m = kRefusedTerm;
                produced = false;
            }
        } else if (cond.variable) {
            if (markerForm) {
                AppendVariableMarker(v, column.columnItem, o, p);
            } else {
                // The default as written, so that its display text is too.
                produced = VariableValueText(b, v, variableCount, value, useDefault, &entered);
                if (produced && !entered && quoted && !resolved) v = DoubledQuotes(v);
                ++variableCount;
            }
        } else {
            v = FormatParameter(p);
        }

        if (produced && entered && !v.empty() && code != kIsNull && code != kIsNotNull) {
            // An entered value is outside input: doubled inside quotes,
            // otherwise taken only when it is a literal of its place.
            bool accepted = true;
            if (quoted) {
                accepted = variables::PlaceInStringLiteral(dialect, v, &v);
            } else if (IsInList(code)) {
                accepted = IsInListOfLiterals(v) && variables::StaysBare(dialect, v);
            } else {
                accepted = IsBareLiteral(v);
            }
            if (!accepted) {
                b.result.SetCheck(kCheckVariableValue);
                m = kRefusedTerm;
                produced = false;
            }
        }

        if (produced) {
            if (code < kFirstQuoted) {
                if (!v.empty()) m = q + o + v;
            } else if (code <= kLastQuoted) {
                if (!v.empty()) {
                    m = q + o;
                    if (kind == CONDITION_NORMAL) {
                        if (UsesNationalLiteral(dialect, column.dataType)) {
                            m += " N'";
                        } else {
                            m += DatePrefix(dialect, column.dataType);
                            m += " '";
                        }
                    }
                    m += v;
                    if (kind == CONDITION_NORMAL) m += "'";
                }
            } else if (code <= kLastLike) {
                if (!v.empty())
                    m = q + o + (UsesNationalLiteral(dialect, column.dataType) ? " N'" : " '") + v +
                        "'";
            } else if (code <= kIsNotNull) {
                m = q + o;
            } else if (code <= kNotIn) {
                if (!v.empty()) m = q + o + "(" + v + ")";
            } else if (!v.empty()) {
                m = q + v;  // an unknown operator: a bare comparison
            }
        }
        if (!m.empty()) ++texts;

        if (!local.empty() && !m.empty() && local.back() != "(")
            local.emplace_back(Connector(cond.andOr));
        AppendParentheses(local, cond.open, true);
        b.result.lastConditions.push_back({column.item, cond.position, m});
        if (!m.empty()) local.push_back(std::move(m));
        AppendParentheses(local, cond.close, false);
    }

    SHORT andOr = 0, open = 0, close = 0;
    if (column.setting) {
        andOr = column.setting->andOr;
        open = column.setting->open;
        close = column.setting->close;
    }
    if (hasTokens && !tokens.empty() && (!conditions.empty() || open != 0) && tokens.back() != "(")
        tokens.emplace_back(Connector(andOr));
    AppendParentheses(tokens, open, true);
    if (!local.empty()) {
        const bool group = local.size() > 1 && texts > 1;
        if (group) tokens.emplace_back("(");
        tokens.insert(tokens.end(), std::make_move_iterator(local.begin()),
                      std::make_move_iterator(local.end()));
        if (group) tokens.emplace_back(")");
    }
    AppendParentheses(tokens, close, false);
}

bool BuildHavingTerm(std::string& out, const Setting* setting, SHORT groupFunction,
                     const std::string& item) {
    if (!setting) return false;
    const std::string_view format = TextAt(GroupFunctionFormats, groupFunction);
    if (format.empty()) return false;
    // A group function compared with nothing is no condition: most
    // databases refuse it, and others would read its value as true or false.
    const std::string_view op = TextAt(HavingOperatorTexts, setting->groupOperator);
    if (op.empty()) return false;
    out = FormatText(format, {item});
    out += op;
    out += setting->groupOperatorParam;
    return true;
}

void AppendAliasConditions(Build& b, const std::string& owner, const std::string& table,
                           const std::string& prefix, std::vector<std::string>& tokens) {
    if (!b.resolver.HasDataObject()) return;
    if (table.empty()) return;
    const std::vector<PolicyCondition> conditions = b.resolver.AliasConditions(owner, table);
    const std::string& quote = b.dialect.quote;
    const std::size_t first = tokens.size() + 1;  // after the " AND " that joins the table's
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        const PolicyCondition& c = conditions[i];
        tokens.emplace_back(i == 0 ? kAnd : Connector(c.andOr));
        if (!c.valid) continue;
        const std::string& v = c.param;  // as the policy gives it
        const SHORT code = c.code;
        std::string t(std::max<SHORT>(c.open, 0), '(');
        if (!prefix.empty()) t += prefix + ".";
        t += quote + c.column + quote + " ";
        if (code <= 5) {
            t += std::string(TextAt(ConditionOperatorTexts, code)) + " " + v;
        } else if (code <= kLastQuoted) {
            t += TextAt(ConditionOperatorTexts, code - kFirstQuoted);
            if (UsesNationalLiteral(b.dialect, c.type)) {
                t += "N'";
            } else {
                t += DatePrefix(b.dialect, c.type);
                t += "'";
            }
            t += v + "'";
        } else if (code <= kLastLike) {
            if (code == kLastLike) t += " NOT";
            t += UsesNationalLiteral(b.dialect, c.type) ? " LIKE N'" : " LIKE '";
            t += v + "'";
        } else if (code == kIsNull) {
            t += " IS NULL";
        } else if (code == kIsNotNull) {
            t += " IS NOT NULL";
        } else {
            if (code == kNotIn) t += " NOT ";
            t += " IN(" + v + " )";
        }
        t += std::string(std::max<SHORT>(c.close, 0), ')');
        tokens.push_back(std::move(t));
    }
    // The table's conditions apply together, also when the policy joins
    // them by OR.
    if (first < tokens.size()) BracketTopLevelOr(tokens, first, tokens.size());
}

}  // namespace sql
