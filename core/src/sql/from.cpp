// The FROM clause and the joins of a generated statement: table aliases,
// the plain FROM list, outer joins in SQL-92 form, and the join conditions
// with the outer-join operators of the older syntaxes.
#include "sql/from.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "sql/build.h"
#include "sql/clauses.h"
#include "sql/conditions.h"

namespace sql {

namespace {

// A table column as a join writes it.
struct ResolvedColumn {
    // Owner of the table as the command stores it.
    std::string owner;
    // The table's name in the command, replaced by its database name (orgName) when the owner is
    // not the command owner.
    std::string table;
    // The column name quoted for the dialect; it is the quoted empty name when the column number
    // is outside the table's column list.
    std::string quotedColumn;
    std::string reference;  // the table as FROM names it
    // Looked up under the item's own qualified table name, before the table field is switched to
    // orgName.
    std::string alias;
};

// The outer joins of a statement, the lower table number first, grouped by
// their first table in ascending order (each group in list order).
struct OuterJoinGroups {
    // A copy of the command's outer joins, normalized so that TableNo1 is never above TableNo2.
    std::vector<OuterJoin> joins;
    // Indexes into joins keyed by TableNo1; the ordered map makes the chains come out by ascending
    // first table.
    std::map<LONG, std::vector<std::size_t>> byFirstTable;
};

// Returns an empty list for a group of fewer than two entries so that callers skip it. Otherwise
// it returns one name per entry, repeats included. An unknown table number gives the qualified
// form of an empty owner and table.
std::vector<std::string> JoinGroupTableNames(const Build& b, const JoinEntries& group) {
    std::vector<std::string> names;
    if (group.size() < 2) return names;
    for (const JoinEntry& entry : group) {
        const Table* table = b.command.TableAt(entry.TableNo);
        names.push_back(table ? QualifiedTableName(b.dialect, table->owner, table->name)
                              : QualifiedTableName(b.dialect, "", ""));
    }
    return names;
}

// An unknown table number gives the qualified form of an empty owner and table, matching
// JoinGroupTableNames.
std::string QualifiedNameOfTable(const Build& b, LONG tableNo) {
    const Table* table = b.command.TableAt(tableNo);
    if (!table) return QualifiedTableName(b.dialect, "", "");
    return QualifiedTableName(b.dialect, table->owner, table->name);
}

// A table written inside an outer join. The policy's fixed conditions of the
// table cannot go to the WHERE clause (on the optional side they would drop
// the rows the join keeps) nor to ON (on the kept side they filter
// nothing): the table is read as the sub-select of the rows the policy
// allows, which holds on either side of every kind of join.
std::string JoinedTableReference(Build& b, const std::string& owner, const std::string& table,
                                 const std::string& alias) {
    const std::string reference = QualifiedTableName(b.dialect, owner, table);
    std::vector<std::string> tokens;
    AppendAliasConditions(b, owner, table, alias, tokens);
    // The policy conditions of the alias, joined into one condition text; empty when the policy
    // sets none for this table.
    const std::string allowed = JoinConditionTokens(tokens);
    if (allowed.empty()) return reference;
    // The sub-select reuses the outer alias, so the conditions, which name that alias, resolve
    // inside it.
    return "(SELECT * FROM " + reference + " " + alias + " WHERE " + allowed + ")";
}

// Fails only when the table number is unknown; a bad column number still succeeds with an empty
// quoted column. withReference false skips the sub-select, which join conditions never write.
bool ResolveTableColumn(Build& b, LONG tableNo, LONG columnNo, const AliasMap& aliases,
                        ResolvedColumn& out, bool withReference = true) {
    const Table* table = b.command.TableAt(tableNo);
    if (!table) return false;
    const std::string column = [&] {
        const TableColumns& columns = b.resolver.ColumnsOf(tableNo);
        if (columnNo < 0 || static_cast<std::size_t>(columnNo) >= columns.names.size())
            return std::string();
        return columns.names[static_cast<std::size_t>(columnNo)];
    }();
    out.owner = table->owner;
    out.table = table->name;
    out.quotedColumn.clear();
    AppendQuoted(b.dialect, out.quotedColumn, column);
    out.alias = aliases.Lookup(QualifiedTableName(b.dialect, out.owner, out.table));
    // Tables of the command owner are other commands, so their reference is that command's
    // generated statement.
    if (table->owner == b.commandOwner) {
        out.reference = CommandTableReference(b, out.table);
    } else {
        out.table = table->orgName;
        if (withReference) out.reference = JoinedTableReference(b, out.owner, out.table, out.alias);
    }
    return true;
}

// Writes the outer joins whose first table is firstTable, recursing into each second table's own
// joins. After normalization the second table is never lower than the first, and visited is set
// before recursing, so each join is written once and the recursion ends. Returns false when out
// stays empty, which includes the case of no group for this table.
bool BuildOuterJoinChain(Build& b, std::string& out, LONG firstTable, std::vector<bool>& visited,
                         const OuterJoinGroups& groups, const AliasMap& aliases) {
    auto group = groups.byFirstTable.find(firstTable);
    if (group == groups.byFirstTable.end()) return !out.empty();
    LONG lastFirst = -1;
    LONG lastSecond = -1;
    LONG lastKind = 0;
    for (std::size_t index : group->second) {
        // A join already written from a lower table's chain, or earlier in this loop, is not
        // written again.
        if (visited[index]) continue;
        visited[index] = true;
        const OuterJoin& join = groups.joins[index];
        const LONG kind = join.OuterKind;
        // An OUTER_LEFT join is written as RIGHT and every other kind as LEFT, with the first
        // table on the left of the keyword.
        const std::string_view word = kind == OUTER_LEFT ? "RIGHT" : "LEFT";
        // Within one call TableNo1 always equals firstTable, so only the first join starts a
        // chain, unless a join repeats the last second table with another kind. For example,
        // (1,2,LEFT) then (1,2,LEFT) on other columns gives an AND pair. (1,2,LEFT) then
        // (1,3,RIGHT) continues the chain with another OUTER JOIN.
        const bool newChain =
            join.TableNo1 != lastFirst || (join.TableNo2 == lastSecond && kind != lastKind);
        ResolvedColumn second, first;
        if (!ResolveTableColumn(b, join.TableNo2, join.ColumnNo2, aliases, second) ||
            !ResolveTableColumn(b, join.TableNo1, join.ColumnNo1, aliases, first)) {
            // One unresolvable table drops the whole chain built so far; the caller then writes no
            // chain for this table.
            out.clear();
            return false;
        }
        std::string piece;
        if (!newChain && join.TableNo2 == lastSecond) {
            // One more column pair of the tables just joined.
            piece = FormatText(" %S %S.%S = %S.%S ", {"AND", first.alias, first.quotedColumn,
                                                      second.alias, second.quotedColumn});
        } else {
            std::string nested;
            std::string right;
            // When the second table heads joins of its own, that whole chain, in parentheses,
            // stands in for the table.
            if (BuildOuterJoinChain(b, nested, join.TableNo2, visited, groups, aliases) &&
                !nested.empty()) {
                right = "(" + nested + ")";
            } else {
                right = second.reference + " " + second.alias;
            }
            if (newChain) {
                piece = FormatText("%S %S %S OUTER JOIN %S ON %S.%S = %S.%S",
                                   {first.reference, first.alias, word, right, first.alias,
                                    first.quotedColumn, second.alias, second.quotedColumn});
            } else {
                piece = FormatText(" %S OUTER JOIN %S ON %S.%S = %S.%S",
                                   {word, right, first.alias, first.quotedColumn, second.alias,
                                    second.quotedColumn});
            }
            // Updated only for a joined table, not for an AND pair, so later pairs compare against
            // the table last joined.
            lastSecond = join.TableNo2;
            lastKind = kind;
            if (!out.empty()) out += ' ';
        }
        lastFirst = join.TableNo1;
        out += piece;
    }
    return !out.empty();
}

}  // namespace

// False when the item is absent or no data object is loaded, since then no policy applies.
bool IsPolicyHidden(Build& b, const Item& item) {
    if (!item.present || !b.resolver.HasDataObject()) return false;
    // Commands offered as tables are the user's own; the policy has no say.
    if (item.owner == b.resolver.DataCommandOwnerName()) return false;
    // The policy knows tables by their names in the database.
    std::string orgName = item.table;
    if (const Table* table = b.FindTable(item.owner, item.table))
        if (!table->orgName.empty()) orgName = table->orgName;
    // A forbidden table hides every column of it; only a usable table goes on to the column check.
    if (!b.resolver.IsUseable(item.owner, orgName)) return true;
    return !b.resolver.IsUseableColumn(item.owner, orgName, item.column);
}

// Each distinct owner and table pair of a present, visible item gets one alias, in item order. The
// return value counts every alias in the map, including any it held on entry.
LONG BuildTableAliases(Build& b, AliasMap& aliases, std::vector<bool>& hidden,
                       std::vector<std::string>* itemAliases) {
    const std::vector<Item>& items = b.command.items;
    // Every item starts visible, so flags from an earlier call never carry over.
    hidden.assign(items.size(), false);
    if (itemAliases) itemAliases->assign(items.size(), std::string());
    std::string key;  // one buffer for every item's table name
    // Many items share a table: its quoted name is built and looked up once.
    struct TableHash {
        // The hash mixes the owner and table hashes so that pairs with swapped parts hash
        // differently.
        std::size_t operator()(const std::pair<std::string_view, std::string_view>& t) const {
            const std::hash<std::string_view> h;
            return h(t.first) * 31 + h(t.second);
        }
    };
    // The keys view the strings of items, which stay unchanged for the whole loop.
    std::unordered_map<std::pair<std::string_view, std::string_view>, std::string, TableHash> seen;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (!item.present) continue;
        if (IsPolicyHidden(b, item)) {
            hidden[i] = true;
            continue;
        }
        // Only the first item of a table builds its quoted name and alias; later items of the same
        // table reuse the alias stored here.
        auto [it, added] = seen.try_emplace({item.owner, item.table});
        if (added) {
            key.clear();
            AppendQualifiedTableName(b.dialect, key, item.owner, item.table);
            it->second = aliases.Add(key);
        }
        if (itemAliases) (*itemAliases)[i] = it->second;
    }
    return static_cast<LONG>(aliases.size());
}

// Example: with table A aliased, groups G0 {C,D} and G1 {A,C} are checked. The first pass skips G0
// and admits G1, which adds C. The second pass admits G0. The third pass admits nothing and ends
// the loop.
LONG AliasJoinedTables(Build& b, AliasMap& aliases, std::vector<const JoinEntries*>& selected) {
    // A group may be linked only through a table that a later group brings
    // in: passes in the stored order go on until one admits nothing, so
    // that no group of tables in the statement loses its condition.
    const std::vector<JoinEntries>& groups = b.command.joinGroups;
    std::vector<bool> admitted(groups.size(), false);
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            if (admitted[g]) continue;
            std::vector<std::string> names = JoinGroupTableNames(b, groups[g]);
            if (names.size() < 2) continue;
            bool linked = false;
            for (const std::string& name : names) linked = linked || aliases.Contains(name);
            if (!linked) continue;
            admitted[g] = grew = true;
            // Adding every table of an admitted group can link groups that were skipped earlier in
            // this pass or in earlier passes.
            for (const std::string& name : names) aliases.Add(name);
        }
    }
    // Groups are appended in their stored order, not in the order they were admitted. The count
    // returned includes entries selected held before the call.
    for (std::size_t g = 0; g < groups.size(); ++g)
        if (admitted[g]) selected.push_back(&groups[g]);
    return static_cast<LONG>(selected.size());
}

std::string CommandTableReference(Build& b, std::string_view name) {
    // Empty when no command file is loaded or the name is not a command, so the caller writes no
    // sub-statement.
    if (!b.resolver.HasCommandFile()) return {};
    const CommandRef other = b.resolver.FindCommand(std::string(name));
    if (other.kind != CommandRef::kCommand) return {};
    // A command that is its own table, or whose select is being built
    // already, would start its own generation again without end.
    if (other.name == b.command.name || b.guard.Active(other.identity, CycleGuard::Stage::Select)) {
        b.result.SetCheck(kCheckCommandCycle);
        return {};
    }
    const OtherStatement statement = b.resolver.Statement(other, b.guard);
    // Only shared refusals of the other statement are passed on to this result; its other checks
    // stay with it.
    if (IsSharedRefusal(statement.check)) b.result.SetCheck(statement.check);
    return " ( " + std::string(View(statement.sql)) + " ) ";
}

// The tables are written comma-separated in alias order, each as reference, alias and optional
// lock hint. The policy conditions of each table are added to tokens for the WHERE clause. Returns
// the number of map entries.
LONG BuildFromList(Build& b, std::string& out, const AliasMap& map,
                   std::vector<std::string>& tokens, bool lock) {
    const LockSettings locks{b.command.autoCommit, b.command.queryTimeOut};
    bool first = true;
    for (const auto& [key, alias] : map.SortedByAlias()) {
        if (!first) out += ',';
        first = false;
        std::string owner, table;
        SplitQualifiedName(b.dialect, key, owner, table);
        // Ownerless dialects drop the owner before the table lookup and before the name is
        // written.
        if (b.dialect.ownerless) owner.clear();
        // A table known to the command is written under its database name.
        if (const Table* found = b.FindTable(owner, table)) table = found->orgName;
        std::string reference;
        if (owner == b.commandOwner) {
            reference = CommandTableReference(b, table);
            // Commands as tables take the conditions of their alias only, with no owner or table
            // for the policy.
            AppendAliasConditions(b, "", "", alias, tokens);
        } else {
            if (!owner.empty()) {
                AppendQuoted(b.dialect, reference, owner);
                reference += '.';
            }
            AppendQuoted(b.dialect, reference, table);
            AppendAliasConditions(b, owner, table, alias, tokens);
        }
        out += reference;
        out += ' ';
        out += alias;
        if (lock) out += TableLockHint(b.dialect, locks);
        out += ' ';
    }
    return static_cast<LONG>(map.size());
}

LONG BuildOuterJoinFromText(Build& b, std::string& out, const AliasMap& aliases,
                            std::vector<std::string>& tokens, bool lock) {
    // Tables not covered by an outer join stay in this copy and are written as a plain list after
    // the chains.
    AliasMap remaining = aliases;
    OuterJoinGroups groups;
    groups.joins = b.command.outerJoins;
    for (std::size_t i = 0; i < groups.joins.size(); ++i) {
        // Mode 0 puts the lower table number first, which the grouping and the recursion of
        // BuildOuterJoinChain rely on.
        NormalizeOuterJoin(groups.joins[i], 0);
        groups.byFirstTable[groups.joins[i].TableNo1].push_back(i);
    }
    std::vector<bool> visited(groups.joins.size(), false);
    std::string result;
    for (const auto& [firstTable, indexes] : groups.byFirstTable) {
        std::string chain;
        // A first table whose joins were all written inside an earlier chain yields an empty chain
        // and is skipped.
        if (BuildOuterJoinChain(b, chain, firstTable, visited, groups, aliases) && !chain.empty()) {
            if (!result.empty()) result += ", ";
            result += chain;
        }
    }
    // Every table named by an outer join leaves the plain list, even when its chain failed to
    // resolve.
    for (const OuterJoin& join : groups.joins) {
        remaining.Remove(QualifiedNameOfTable(b, join.TableNo1));
        remaining.Remove(QualifiedNameOfTable(b, join.TableNo2));
    }
    if (!remaining.empty()) {
        if (!result.empty()) result += ',';
        BuildFromList(b, result, remaining, tokens, lock);
    }
    out += result;
    // The count is that of all aliases, not of the FROM items written.
    return static_cast<LONG>(aliases.size());
}

bool IsOuterOptionalTable(const Command& command, std::string_view owner, std::string_view table) {
    for (const OuterJoin& join : command.outerJoins) {
        // The raw, unnormalized join is read: OUTER_RIGHT makes TableNo2 optional, and any other
        // kind makes TableNo1 optional.
        const Table* optional =
            command.TableAt(join.OuterKind == OUTER_RIGHT ? join.TableNo2 : join.TableNo1);
        if (!optional) continue;
        if (optional->owner == owner && optional->name == table) return true;
    }
    return false;
}

// Each entry after the first in a group is equated with the first, so {a,b,c} gives a = b AND a =
// c. The conditions are appended to any text out already holds. Returns true if at least one
// condition was written.
bool BuildJoinConditions(Build& b, std::string& out,
                         const std::vector<const JoinEntries*>& selected, const AliasMap& aliases,
                         bool sql92) {
    const OuterJoinOperator marks = sql92 ? OuterJoinOperator::None : b.dialect.outerJoinOperator;
    bool written = false;
    for (const JoinEntries* group : selected) {
        if (!group || group->size() < 2) continue;
        if (sql92 &&
            std::any_of(b.command.outerJoins.begin(), b.command.outerJoins.end(),
                        [&](const OuterJoin& join) { return IsOuterJoinGroup(*group, join); }))
            continue;  // written in FROM
        const JoinEntry& head = group->front();
        // A join condition names alias and column only.
        ResolvedColumn left;
        // An unresolvable head drops the whole group; an unresolvable later entry drops only its
        // own condition.
        if (!ResolveTableColumn(b, head.TableNo, head.ColumnNo, aliases, left, false)) continue;
        const std::string leftText = left.alias + "." + left.quotedColumn;
        for (std::size_t k = 1; k < group->size(); ++k) {
            const JoinEntry& entry = (*group)[k];
            ResolvedColumn right;
            if (!ResolveTableColumn(b, entry.TableNo, entry.ColumnNo, aliases, right, false))
                continue;
            const std::string rightText = right.alias + "." + right.quotedColumn;
            std::string condition = leftText + " = " + rightText;
            // The first outer join matching the column pair rewrites the condition. For example,
            // with the head as the join's first side and OUTER_LEFT, the Oracle form gives "A.x(+)
            // = B.y" and the other form "A.x =* B.y".
            if (marks != OuterJoinOperator::None) {
                for (const OuterJoin& join : b.command.outerJoins) {
                    if (!IsOuterJoinPair(head.TableNo, head.ColumnNo, entry.TableNo, entry.ColumnNo,
                                         join))
                        continue;
                    // The texts in the outer join's own order, its first side left.
                    const bool same =
                        join.TableNo1 == head.TableNo && join.ColumnNo1 == head.ColumnNo;
                    const std::string& l = same ? leftText : rightText;
                    const std::string& r = same ? rightText : leftText;
                    const bool oracle = marks == OuterJoinOperator::OraclePlus;
                    if (join.OuterKind == OUTER_LEFT)
                        condition = oracle ? l + "(+) = " + r : l + " =* " + r;
                    else if (join.OuterKind == OUTER_RIGHT)
                        condition = oracle ? l + " = " + r + "(+)" : l + " *= " + r;
                    else
                        condition = l + " = " + r;
                    break;
                }
            }
            if (!out.empty()) out += " AND ";
            out += condition;
            written = true;
        }
    }
    return written;
}

// Swapping the sides and mirroring LEFT and RIGHT keeps the join's meaning; other kinds stay as
// they are.
void SwapOuterJoin(OuterJoin& outer) {
    std::swap(outer.TableNo1, outer.TableNo2);
    std::swap(outer.ColumnNo1, outer.ColumnNo2);
    if (outer.OuterKind == OUTER_LEFT) {
        outer.OuterKind = OUTER_RIGHT;
    } else if (outer.OuterKind == OUTER_RIGHT) {
        outer.OuterKind = OUTER_LEFT;
    }
}

void NormalizeOuterJoin(OuterJoin& outer, LONG mode) {
    // Equal table numbers are never swapped in either mode.
    if ((mode == 0 && outer.TableNo2 < outer.TableNo1) ||
        (mode == 1 && outer.TableNo1 < outer.TableNo2)) {
        SwapOuterJoin(outer);
    }
}

bool IsOuterJoinPair(LONG t1, LONG c1, LONG t2, LONG c2, const OuterJoin& o) {
    return (o.TableNo1 == t1 && o.ColumnNo1 == c1 && o.TableNo2 == t2 && o.ColumnNo2 == c2) ||
           (o.TableNo1 == t2 && o.ColumnNo1 == c2 && o.TableNo2 == t1 && o.ColumnNo2 == c1);
}

bool IsOuterJoinGroup(const JoinEntries& group, const OuterJoin& outer) {
    // Only a group of exactly two entries can stand for one outer join.
    if (group.size() != 2) return false;
    return IsOuterJoinPair(group[0].TableNo, group[0].ColumnNo, group[1].TableNo, group[1].ColumnNo,
                           outer);
}

LONG CheckJoinConnection(const std::vector<JoinEntries>& groups) {
    // The slot count is checked first, before any group is read.
    if (static_cast<LONG>(groups.size()) > kMaxJoinSlots) return kCheckTooManyJoins;
    std::vector<std::set<LONG>> tables;  // of each used group
    for (const JoinEntries& group : groups) {
        if (group.empty()) continue;
        std::set<LONG> set;
        for (const JoinEntry& entry : group) set.insert(entry.TableNo);
        tables.push_back(std::move(set));
    }
    // With no non-empty group there is nothing to link, so the result is kCheckOk.
    if (tables.empty()) return kCheckOk;
    std::vector<bool> reached(tables.size(), false);
    std::set<LONG> reachedTables = tables[0];
    reached[0] = true;
    // Reach spreads from the first used group to any group sharing a table, until a pass adds
    // none. Example: {1,2},{3,4},{2,3}: the first pass reaches {2,3}, the second reaches {3,4}, so
    // the result is kCheckOk.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t g = 0; g < tables.size(); ++g) {
            if (reached[g]) continue;
            const bool shares = std::any_of(tables[g].begin(), tables[g].end(),
                                            [&](LONG t) { return reachedTables.count(t) != 0; });
            if (!shares) continue;
            reached[g] = true;
            reachedTables.insert(tables[g].begin(), tables[g].end());
            grew = true;
        }
    }
    return std::all_of(reached.begin(), reached.end(), [](bool r) { return r; }) ? kCheckOk
                                                                                 : kCheckJoinsApart;
}

}  // namespace sql
