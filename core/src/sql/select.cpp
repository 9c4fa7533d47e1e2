// SELECT generation: the select list and the frame of the statement.
#include "sql/select.h"

#include <algorithm>
#include <functional>
#include <set>

#include "dbcommon/literals.h"
#include "sql/build.h"
#include "sql/clauses.h"
#include "sql/conditions.h"
#include "sql/datemarkers.h"
#include "sql/from.h"
#include "sql/reference.h"
#include "sql/texts.h"
#include "sql/variables.h"

namespace sql {

namespace {

constexpr std::string_view kCountHead = "SELECT COUNT(*)";

// The working state of one select.
struct SelectParts {
    SHORT form = kRunForm;
    LONG forUpdate = 0;
    bool outerJoinCondition = false;
    bool sql92 = false;
    AliasMap aliases;
    std::vector<bool> hidden;                    // items the policy forbids
    std::vector<std::string> itemAliases;        // the alias of each item's table
    std::vector<const JoinEntries*> joinGroups;  // groups that take part
    std::string head = "SELECT ";
    std::string list;  // the displayed items
    bool anyDisplayed = false;
    bool lastDisplayedDistinct = false;
    std::vector<std::string> where;  // WHERE tokens
    std::vector<std::string> groupBy, having, orderBy;
    std::string lockColumn;
    LONG variableCount = 0;
};

// The AS name of a computed item: its display name where the database
// takes it as a name, otherwise the column's own name.
std::string AsNameOf(Build& b, const Item& item) {
    if (!b.resolver.HasDataObject()) return item.column;
    const bool accepted = b.resolver.AcceptsColumnName(item.columnItem);
    const std::size_t limit = b.dialect.columnAliasLimit;
    if (accepted && (limit == 0 || item.columnItemUnits <= limit)) return item.columnItem;
    return item.column;
}

void BuildSelectItem(Build& b, std::size_t index, SelectParts& parts) {
    const Item& item = b.command.items[index];
    if (!item.present || parts.hidden[index]) return;
    const Dialect& dialect = b.dialect;
    const bool count = parts.form == kCountForm;

    // 1. Names, alias and setting.
    const bool displayed = item.display != 0;
    Setting scratch;
    const Setting& setting = SettingInRange(item, scratch);
    const std::string& alias = parts.itemAliases[index];
    const bool qualify = QualifiesOwner(dialect, item.owner);

    // 2. DISTINCT, once per displayed item that asks for it.
    if (displayed && setting.distinct) parts.head += count ? "COUNT(DISTINCT " : "DISTINCT ";

    // 3. The expression of the item.
    const std::string column = ColumnReference(dialect, alias, item.column);
    std::string expression = column;
    std::string orderExpression = expression;
    std::string groupExpression;
    std::string conditionExpression;

    // 4. The column a statement that names it locks.
    if (parts.forUpdate && dialect.updateLockNamesColumn && b.command.autoCommit == 0 &&
        parts.lockColumn.empty())
        parts.lockColumn = expression;  // the column is quoted in it already

    // 5. An expression the policy puts in place of the column.
    if (!item.columnSetting.empty())
        expression = ResolveReferenceText(b, item.columnSetting, qualify, parts.aliases);

    // 6. Operator, then function.
    const bool hasOperator = setting.op != 0;
    if (hasOperator) {
        std::string param;
        if (setting.reference) {
            param = ResolveReferenceText(b, setting.operatorParam, qualify, parts.aliases);
        } else {
            // Appended piece by piece: GCC 12 misreads "'" + std::string as
            // an overlapping copy (-Wrestrict) in optimised builds.
            param = "'";
            param += DoubledQuotes(setting.operatorParam);
            param += "'";
        }
        if (setting.op == kParameterAlone)
            expression = param;
        else
            expression = FormatText(OperatorFormats[static_cast<std::size_t>(setting.op)],
                                    {expression, param});
        conditionExpression = expression;
        if (setting.function) {
            expression = FormatText(FunctionFormats[static_cast<std::size_t>(setting.function)],
                                    {expression});
            b.result.groupFlag = 1;
        }
        orderExpression = expression;
        groupExpression = expression;
    } else if (setting.function) {
        // 7. Function alone.
        expression =
            FormatText(FunctionFormats[static_cast<std::size_t>(setting.function)], {expression});
        orderExpression = expression;
        b.result.groupFlag = 1;
    }

    // 8. The select list.
    const bool computed = setting.function || hasOperator;
    if (displayed) {
        if (parts.anyDisplayed) parts.list += ", ";
        parts.list += expression;
        parts.anyDisplayed = true;
        parts.lastDisplayedDistinct = setting.distinct != 0;
        if (computed && dialect.columnAliases) {
            // Inside COUNT(DISTINCT ...) an AS name is a syntax error.
            if (!item.owner.empty() && !count) {
                parts.list += " AS ";
                AppendQuoted(dialect, parts.list, AsNameOf(b, item));
                parts.list += ' ';
            }
            groupExpression = expression;
        }
    }

    // 9. Back to the bare column.
    expression = column;

    // 10. Grouping and its condition.
    if (setting.group) {
        parts.groupBy.push_back(groupExpression.empty() ? expression : groupExpression);
        b.result.groupFlag = 1;
        if (setting.groupFunction) {
            const std::string groupItem =
                ResolveReferenceText(b, setting.groupItem, qualify, parts.aliases);
            std::string term;
            if (BuildHavingTerm(term, item.setting ? &*item.setting : nullptr,
                                setting.groupFunction, groupItem))
                parts.having.push_back(std::move(term));
        }
    }

    // 11. Sorting, displayed or not.
    if (setting.sort)
        parts.orderBy.push_back(orderExpression +
                                std::string(TextAt(SortSuffixTexts, setting.sort)));

    // 12. What the item's conditions apply to.
    if (!hasOperator) {
        conditionExpression = expression;
        const bool aliased = setting.function && displayed && dialect.columnAliases;
        if (!aliased && !parts.sql92 && dialect.marksOptionalConditions &&
            parts.outerJoinCondition && IsOuterOptionalTable(b.command, item.owner, item.table))
            conditionExpression += "(+)";
    }

    // 13. The conditions.
    if (!(parts.form == kDisplayForm && !b.command.conditionHistory.empty())) {
        BuildConditionTokens(b, ConditionColumnOf(b.command, index), conditionExpression,
                             !parts.where.empty(), true, parts.aliases, parts.variableCount,
                             parts.where, parts.form == kMarkerForm);
    }
}

std::string BuildSelect(Build& b, SHORT form, LONG forUpdate) {
    const Command& command = b.command;
    if (command.items.empty()) return {};
    SelectParts parts;
    parts.form = form;
    parts.forUpdate = forUpdate;
    parts.aliases = AliasMap(b.unionCounter);

    // 1. Options of the data object.
    if (b.resolver.HasDataObject()) {
        parts.outerJoinCondition = b.resolver.OuterJoinCondition();
        // Kinds without an outer-join syntax of their own take the SQL-92
        // form whenever the command has outer joins.
        parts.sql92 = b.resolver.OuterJoinSql92() ||
                      (!b.dialect.nativeOuterJoins && !command.outerJoins.empty());
    }

    // 2. Aliases of the items' tables, then of the tables joined to them.
    BuildTableAliases(b, parts.aliases, parts.hidden, &parts.itemAliases);
    AliasJoinedTables(b, parts.aliases, parts.joinGroups);

    // 3. The select list and what the items give the clauses.
    for (std::size_t i = 0; i < command.items.size(); ++i) BuildSelectItem(b, i, parts);
    const std::size_t itemConditionsEnd = parts.where.size();  // the policy's follow

    // 4. The head of the count form, which counts rows even when the
    // policy hides every item.
    const bool count = form == kCountForm;
    if (!parts.anyDisplayed) return count ? std::string(kCountHead) : parts.head;
    const bool display = form == kDisplayForm;
    std::string sql;
    if (count)
        sql = parts.lastDisplayedDistinct ? parts.head + parts.list + ")" : std::string(kCountHead);
    else
        sql = parts.head + parts.list;

    // 5. The clauses.
    const std::string_view separator = display ? "\r\n " : " ";
    const bool lock = forUpdate != 0 && !count;
    sql += separator;
    sql += "FROM ";
    if (parts.sql92 && !command.outerJoins.empty())
        BuildOuterJoinFromText(b, sql, parts.aliases, parts.where, lock);
    else
        BuildFromList(b, sql, parts.aliases, parts.where, lock);

    std::string where;
    if (!parts.joinGroups.empty())
        BuildJoinConditions(b, where, parts.joinGroups, parts.aliases, parts.sql92);
    AppendWhereConditions(command, b.result, where, parts.where, itemConditionsEnd,
                          form != kMarkerForm);
    if (!where.empty()) {
        sql += separator;
        sql += " WHERE ";
        sql += where;
    }

    std::string clause;
    if (BuildGroupByClause(clause, parts.groupBy)) {
        if (display) sql += "\r\n  ";
        sql += clause;
    }
    clause.clear();
    if (BuildHavingClause(clause, parts.having)) {
        if (display) sql += "\r\n  ";
        sql += clause;
    }
    clause.clear();
    if (!count && BuildOrderByClause(clause, parts.orderBy)) {
        if (display) sql += "\r\n  ";
        sql += clause;
    }
    AppendLockClause(sql, b.dialect, {command.autoCommit, command.queryTimeOut}, forUpdate != 0,
                     parts.lockColumn);
    return sql;
}

NullableText UserSqlText(Build& b, SHORT form) {
    if (form != kRunForm) return b.command.userSql;
    const std::string_view text = View(b.command.userSql);
    if (variables::MarkerPositions(text).empty()) return FormatParameter(text);

    // Each variable marker takes the entered value of its own number,
    // written as its place in the text allows. A value that fits nowhere
    // gives no statement at all rather than a changed one.
    std::string out;
    if (!ReplaceVariableMarkers(b, &out)) {
        b.result.SetCheck(kCheckVariableValue);
        return std::string();
    }
    return out;
}

}  // namespace

void GenerateSelect(const Dialect& dialect, const Command& command, Resolver& resolver,
                    CycleGuard& guard, SHORT form, LONG forUpdate, Result& result,
                    std::optional<LONG> unionCounter) {
    // Reached again through the commands it uses: the statement cannot hold
    // itself (CheckSQL reports the cycle).
    if (guard.MetAgain(command.identity, CycleGuard::Stage::Select, result)) return;
    CycleGuard::Entry entry(guard, command.identity, CycleGuard::Stage::Select, &result);
    result.SetCheck(kCheckOk);
    result.groupFlag = 0;
    result.savedVariableItems.emplace();
    Build b(dialect, command, resolver, guard, result);
    b.unionCounter = unionCounter.value_or(command.unionCounter);
    b.commandOwner = command.commandOwnerName.empty() ? std::string(kDefaultCommandOwner)
                                                      : command.commandOwnerName;
    if (command.IsUserSql())
        result.sql = UserSqlText(b, form);
    else
        result.sql = BuildSelect(b, form, forUpdate);
    if (b.variableItems.size() > command.variableItems.size())
        result.variableItemCount = b.variableItems.size();
}

}  // namespace sql
