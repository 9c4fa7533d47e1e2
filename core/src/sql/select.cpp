// SELECT generation: the select list and the frame of the statement, union
// statements, and the checks that tell the editors whether a statement can be
// built.
#include "sql/select.h"

#include <algorithm>
#include <functional>
#include <set>

#include "sql/build.h"
#include "sql/clauses.h"
#include "sql/conditions.h"
#include "sql/datemarkers.h"
#include "sql/from.h"
#include "sql/literals.h"
#include "sql/reference.h"
#include "sql/texts.h"
#include "sql/variables.h"

namespace sql {

namespace {

// A setting as the select list reads it: codes outside their tables count
// as none.
Setting SelectSetting(const Item& item) {
    Setting s = item.setting.value_or(Setting{});
    if (s.op < 0 || s.op >= static_cast<SHORT>(OperatorFormats.size())) s.op = 0;
    if (s.function < 0 || s.function >= static_cast<SHORT>(FunctionFormats.size())) s.function = 0;
    if (s.groupFunction < 0 || s.groupFunction >= static_cast<SHORT>(GroupFunctionFormats.size()))
        s.groupFunction = 0;
    if (s.sort < 0 || s.sort >= static_cast<SHORT>(SortSuffixTexts.size())) s.sort = 0;
    return s;
}

// The working state of one select.
struct SelectParts {
    SHORT form = kRunForm;
    LONG forUpdate = 0;
    bool outerJoinCondition = false;
    bool sql92 = false;
    AliasMap aliases;
    std::vector<bool> hidden;                    // items the policy forbids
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
    const Setting setting = SelectSetting(item);
    const std::string alias =
        parts.aliases.Lookup(QualifiedTableName(dialect, item.owner, item.table));
    const bool qualify = QualifiesOwner(dialect, item.owner);

    // 2. DISTINCT, once per displayed item that asks for it.
    if (displayed && setting.distinct) parts.head += count ? "COUNT(DISTINCT " : "DISTINCT ";

    // 3. The expression of the item.
    std::string expression = ColumnReference(dialect, alias, item.column);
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
        if (setting.reference)
            param = ResolveReferenceText(b, setting.operatorParam, qualify, parts.aliases);
        else
            param = "'" + DoubledQuotes(setting.operatorParam) + "'";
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
            if (!item.owner.empty()) {
                parts.list += " AS ";
                AppendQuoted(dialect, parts.list, AsNameOf(b, item));
                parts.list += ' ';
            }
            groupExpression = expression;
        }
    }

    // 9. Back to the bare column.
    expression = ColumnReference(dialect, alias, item.column);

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
    BuildTableAliases(b, parts.aliases, parts.hidden);
    AliasJoinedTables(b, parts.aliases, parts.joinGroups);

    // 3. The select list and what the items give the clauses.
    for (std::size_t i = 0; i < command.items.size(); ++i) BuildSelectItem(b, i, parts);

    // 4. The head of the count form.
    if (!parts.anyDisplayed) return parts.head;
    const bool count = form == kCountForm;
    const bool display = form == kDisplayForm;
    std::string sql;
    if (count)
        sql = parts.lastDisplayedDistinct ? parts.head + parts.list + ")" : "SELECT COUNT(*)";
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
    AppendWhereConditions(command, b.result, where, parts.where);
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

namespace {

// The command is under way at that stage already: the cycle is reported to
// every stage of it and the statement is empty.
bool MetAgain(const Command& command, CycleGuard& guard, CycleGuard::Stage stage, Result& result) {
    if (!guard.Active(command.identity, stage)) return false;
    guard.ReportCycle(command.identity);
    result.SetCheck(kCheckCommandCycle);
    result.sql = std::string();
    return true;
}

void SelectInto(const Dialect& dialect, const Command& command, Resolver& resolver,
                CycleGuard& guard, SHORT form, LONG forUpdate, LONG unionCounter, Result& result) {
    // Reached again through the commands it uses: the statement cannot hold
    // itself (CheckSQL reports the cycle).
    if (MetAgain(command, guard, CycleGuard::Stage::Select, result)) return;
    CycleGuard::Entry entry(guard, command.identity, CycleGuard::Stage::Select, &result);
    result.SetCheck(kCheckOk);
    result.groupFlag = 0;
    result.savedVariableItems.emplace();
    Build b(dialect, command, resolver, guard, result);
    b.unionCounter = unionCounter;
    b.commandOwner = command.commandOwnerName.empty() ? std::string(kDefaultCommandOwner)
                                                      : command.commandOwnerName;
    if (command.IsUserSql())
        result.sql = UserSqlText(b, form);
    else
        result.sql = BuildSelect(b, form, forUpdate);
    if (b.variableItems.size() > command.variableItems.size())
        result.variableItemCount = b.variableItems.size();
}

}  // namespace

void GenerateSelect(const Dialect& dialect, const Command& command, Resolver& resolver,
                    CycleGuard& guard, SHORT form, LONG forUpdate, Result& result) {
    SelectInto(dialect, command, resolver, guard, form, forUpdate, command.unionCounter, result);
}

void GenerateStatement(const Dialect& dialect, const Command& command, Resolver& resolver,
                       CycleGuard& guard, SHORT form, LONG forUpdate, bool fileGiven,
                       bool fileValid, Result& result) {
    // Already being generated further up: the reference that led back here
    // stays empty.
    if (MetAgain(command, guard, CycleGuard::Stage::Statement, result)) return;
    CycleGuard::Entry entry(guard, command.identity, CycleGuard::Stage::Statement, &result);
    result.SetCheck(kCheckOk);
    result.unionCounter = 0;
    if (fileGiven && !fileValid) {
        result.sql.reset();  // not a command file
        return;
    }

    if (!command.unionQuery) {
        // The statement starts the union counter again.
        SelectInto(dialect, command, resolver, guard, form, forUpdate, 0, result);
        // A refused variable value makes the statement fail as a whole.
        if (result.check == kCheckVariableValue) result.sql.reset();
        return;
    }

    if (!fileValid) {
        result.sql.reset();  // a union needs the file of its members
        return;
    }
    std::string s;
    bool first = true;
    std::string pendingParam;
    LONG counter = 0;
    for (std::size_t i = 0; i < command.tables.size(); ++i) {
        const Table& table = command.tables[i];
        CommandRef member;
        if (table.present) member = resolver.FindCommand(table.orgName);
        if (member.kind != CommandRef::kCommand) {
            // A member that names no command is left out and reported.
            result.SetCheck(kCheckUnionMember);
            continue;
        }
        const NullableText sql = resolver.MemberSelect(member, form, forUpdate, guard);
        if (!first) s += pendingParam + " ";
        s += View(sql);
        first = false;
        const std::string_view param =
            i < command.unionParams.size() ? View(command.unionParams[i]) : std::string_view();
        pendingParam = " \r\n" + std::string(param) + " \r\n";
        result.unionCounter = ++counter;
    }
    if (!View(command.orderBy).empty()) s += " ORDER BY " + std::string(View(command.orderBy));
    result.sql = std::move(s);
}

bool HasCommandCycle(const Command& command, Resolver& resolver) {
    if (!resolver.HasCommandFile()) return false;
    const std::string owner = command.commandOwnerName.empty() ? std::string(kDefaultCommandOwner)
                                                               : command.commandOwnerName;

    // Depth-first walk over the commands reached through command tables and
    // sub-query conditions; meeting a command of the current path again is
    // a cycle.
    std::vector<const void*> path;
    std::set<const void*> done;
    std::vector<std::shared_ptr<const Command>> keep;  // snapshots stay valid while walking
    auto commandNamed = [&](const std::string& name) -> const Command* {
        const CommandRef ref = resolver.FindCommand(name);
        if (ref.kind != CommandRef::kCommand) return nullptr;
        std::shared_ptr<const Command> snapshot = resolver.SnapshotOf(ref);
        if (!snapshot) return nullptr;
        keep.push_back(std::move(snapshot));
        return keep.back().get();
    };
    std::function<bool(const Command&)> walk = [&](const Command& c) -> bool {
        if (std::find(path.begin(), path.end(), c.identity) != path.end()) return true;
        if (done.count(c.identity)) return false;
        path.push_back(c.identity);
        for (const Table& table : c.tables) {
            const std::string& tableOwner = table.present ? table.owner : std::string();
            const std::string& tableName = table.present ? table.name : std::string();
            if (tableOwner != owner) continue;
            if (tableName == c.name) return true;  // names itself
            if (const Command* next = commandNamed(tableName); next && walk(*next)) return true;
        }
        const bool stopped = !c.ForEachCondition([&](const Item&, const Condition& condition) {
            if (condition.kind != CONDITION_SUBQUERY || condition.param.empty()) return true;
            if (condition.param == c.name) return false;
            const Command* next = commandNamed(condition.param);
            return !(next && walk(*next));
        });
        if (stopped) return true;
        path.pop_back();
        done.insert(c.identity);
        return false;
    };
    return walk(command);
}

SHORT CheckCommand(const Dialect& dialect, const Command& command, Resolver& resolver, SHORT form) {
    if (command.kind != ZAN_COM_AUTO) return kCheckOk;

    struct Entry {
        const Item* item;
        Setting setting;
        bool displayed;
    };
    std::vector<Entry> items;
    for (const Item& item : command.items) {
        if (!item.present) continue;
        items.push_back({&item, SelectSetting(item), item.display != 0});
    }
    auto any = [&](auto pred) { return std::any_of(items.begin(), items.end(), pred); };
    auto count = [&](auto pred) { return std::count_if(items.begin(), items.end(), pred); };

    LONG open = 0, close = 0;
    for (const Entry& it : items) {
        open += it.setting.open;
        close += it.setting.close;
    }
    if (open != close) return kCheckParentheses;

    const bool grouped = any([](const Entry& it) { return it.setting.group != 0; });
    if (grouped && any([](const Entry& it) {
            return it.displayed && !it.setting.group && !it.setting.function &&
                   it.setting.op != kParameterAlone;
        }))
        return kCheckGroupedBesidePlain;

    // The policy is asked whenever there is a data object; without a policy
    // it allows everything.
    Result unused;
    CycleGuard noGuard;
    Build b(dialect, command, resolver, noGuard, unused);
    for (const Entry& it : items)
        if (IsPolicyHidden(b, *it.item)) return kCheckPolicy;
    if (!grouped && any([](const Entry& it) { return it.displayed && it.setting.function; }) &&
        any([](const Entry& it) { return it.displayed && !it.setting.function; }))
        return kCheckAggregateBesidePlain;

    const bool distinct = any([](const Entry& it) { return it.setting.distinct != 0; });
    const auto displayed = count([](const Entry& it) { return it.displayed; });
    if (distinct && displayed > 8) return kCheckTooManyDistinct;
    if (form == kCountForm && distinct && displayed > 1) return kCheckCountDistinct;
    if (form == kCountForm && any([](const Entry& it) {
            return it.setting.group && it.setting.groupFunction == kCountDistinct;
        }))
        return kCheckCountGroupDistinct;
    const auto distinctUses =
        count([](const Entry& it) { return it.setting.distinct != 0; }) +
        count(
            [](const Entry& it) { return it.displayed && it.setting.function == kCountDistinct; }) +
        count([](const Entry& it) {
            return it.setting.group && it.setting.groupFunction == kCountDistinct;
        });
    if (distinctUses > 1) return kCheckDistinctTwice;

    if (LONG joins = CheckJoinConnection(command.joinGroups)) return static_cast<SHORT>(joins);
    if (HasCommandCycle(command, resolver)) return kCheckCommandCycle;
    return kCheckOk;
}

}  // namespace sql
