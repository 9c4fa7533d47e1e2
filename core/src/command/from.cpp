// The FROM clause and the joins of a generated statement: table aliases,
// the plain FROM list, outer joins in SQL-92 form, and the join conditions
// with the outer-join operators of the older syntaxes.
#include <map>

#include "command/conditions.h"
#include "command/select.h"
#include "command/tables.h"
#include "core/commandfile.h"
#include "core/vantordata.h"

namespace {

BSTR OwnerOf(IColumnInfo* item) {
    BSTR v;
    if (item) item->get_OwnerName(&v);
    return v;
}

}  // namespace

// Answers true when the data object refuses either the table or the column. A missing item or data
// object means the column is not hidden.
bool CCommandInfo::IsPolicyHidden(IColumnInfo* item, IDispatch* dataObject) {
    ComPtr<IVantorData> data = ComPtr<IDispatch>(dataObject).As<IVantorData>();
    if (!item || !data) return false;
    BSTR owner = OwnerOf(item);
    BSTR commandOwner;
    data->get_CommandOwnerName(&commandOwner);
    // Commands offered as tables are the user's own; the policy has no say.
    if (owner.view() == commandOwner.view()) return false;
    BSTR tableName, columnName;
    item->get_TableName(&tableName);
    item->get_ColumnName(&columnName);
    // The policy knows tables by their names in the database.
    BSTR orgName = tableName;
    // The name shown to the user is swapped for TableOrgName only when the table is found and has
    // a non-empty original name.
    if (ComPtr<IDispatch> found = FindTable(owner, tableName)) {
        if (auto table = found.As<ITableInfo>()) {
            BSTR name;
            table->get_TableOrgName(&name);
            if (!name.empty()) orgName = name;
        }
    }
    // allowed starts at 1 before each call, so a call that leaves it untouched counts as allowed.
    // The column is checked only after the table has passed.
    LONG allowed = 1;
    data->IsUseable(owner, orgName, &allowed);
    if (!allowed) return true;
    allowed = 1;
    data->IsUseableColumn(owner, orgName, columnName, &allowed);
    return !allowed;
}

// hidden is resized to one entry per column and marks the columns the policy refuses. The table of
// every other non-null column is added to aliases under its qualified name. Null items are neither
// marked nor added. The answer is the size of the map, not the number of columns.
LONG CCommandInfo::BuildTableAliases(TableAliasMap& aliases, std::vector<bool>& hidden) {
    ComPtr<IDispatch> data = sqlgen::VantorDataOf(m_CommandFilePtr.Get().get());
    const LONG count = m_Columns.GetSize();
    hidden.assign(static_cast<std::size_t>(count), false);
    for (LONG i = 0; i < count; ++i) {
        IColumnInfo* item = m_Columns.Peek(i);
        if (!item) continue;
        if (IsPolicyHidden(item, data.get())) {
            hidden[static_cast<std::size_t>(i)] = true;
            continue;
        }
        BSTR owner, table;
        item->get_OwnerName(&owner);
        item->get_TableName(&table);
        std::string key;
        QualifiedTableName(key, owner.view(), table.view());
        aliases.Add(std::move(key));
    }
    return static_cast<LONG>(aliases.size());
}

LONG CCommandInfo::JoinGroupTableNames(std::vector<std::string>& names, const JoinGroup* group) {
    // Groups with fewer than two entries add nothing and answer 0. Otherwise one name is appended
    // per entry, repeats included.
    if (!group || group->size() < 2) return 0;
    for (const JoinColumn& entry : *group) {
        BSTR owner, table;
        GetOwnerName(entry.TableNo, &owner);
        GetTableName(entry.TableNo, &table);
        std::string name;
        QualifiedTableName(name, owner.view(), table.view());
        names.push_back(std::move(name));
    }
    return static_cast<LONG>(group->size());
}

// A group is selected only if one of its tables is already aliased, and then all its tables are
// added. The pass is single and in list order. Example: with aliases {A} and groups [B–C, A–B],
// B–C is skipped because neither table is known yet; A–B is taken and adds B. B–C stays out even
// though B is now aliased.
LONG CCommandInfo::AliasJoinedTables(TableAliasMap& aliases,
                                     std::vector<const JoinGroup*>& selected) {
    for (const auto& slot : m_JoinGroups) {
        std::vector<std::string> names;
        if (JoinGroupTableNames(names, slot.get()) < 2) continue;
        bool linked = false;
        for (const std::string& name : names) linked = linked || aliases.Contains(name);
        if (!linked) continue;
        selected.push_back(slot.get());
        for (std::string& name : names) aliases.Add(std::move(name));
    }
    return static_cast<LONG>(selected.size());
}

// Treats name as another command of the same command file and answers its generated SQL in
// parentheses. The answer is empty when there is no file, no such command, or the command is this
// one. It is also empty when that command is mid-generation, in which case the cycle check code is
// recorded too.
std::string CCommandInfo::CommandTableReference(std::string_view name) {
    ComPtr<ICommandFile> file = m_CommandFilePtr.Get().As<ICommandFile>();
    if (!file) return {};
    ComPtr<IDispatch> found;
    file->GetCommand(BSTR(name), found.put());
    ComPtr<ICommandInfo> other = found.As<ICommandInfo>();
    if (!other) return {};
    BSTR otherName;
    other->get_CommandName(&otherName);
    if (otherName.view() == m_CommandName.view()) return {};
    // A command that is being generated already would start its own
    // generation again without end.
    if (sqlgen::IsGenerating(other.get())) {
        m_ConditionCheck = conditions::kCheckCommandCycle;
        return {};
    }
    BSTR sql;
    // The other command is generated with flag 0, no update, and this command's own command file.
    other->GetSQL2(0, 0, m_CommandFilePtr.Get().get(), &sql);
    return " ( " + sql.str() + " ) ";
}

// The alias is looked up under the qualified name built from the owner and table name as shown.
// Only afterwards is out.table replaced by TableOrgName, on the path where the owner is not the
// command owner. For the command owner the table is a command, and the reference is its
// parenthesized statement.
bool CCommandInfo::ResolveTableColumn(LONG tableNo, LONG columnNo, const TableAliasMap& aliases,
                                      ResolvedColumn& out) {
    ITableInfo* table = TableAt(tableNo);
    if (!table) return false;
    BSTR owner, name, column;
    table->get_OwnerName(&owner);
    table->get_TableName(&name);
    table->GetColumnName(columnNo, &column);
    out.owner = owner.str();
    out.table = name.str();
    out.quotedColumn.clear();
    AppendQuoted(out.quotedColumn, column.view());
    std::string key;
    QualifiedTableName(key, out.owner, out.table);
    out.alias = aliases.Lookup(key);
    if (owner.view() == m_CommandOwnerName.view()) {
        out.reference = CommandTableReference(out.table);
    } else {
        BSTR orgName;
        table->get_TableOrgName(&orgName);
        out.table = orgName.str();
        QualifiedTableName(out.reference, out.owner, out.table);
    }
    return true;
}

std::string CCommandInfo::QualifiedNameOfTable(LONG tableNo) {
    BSTR owner, table;
    GetOwnerName(tableNo, &owner);
    GetTableName(tableNo, &table);
    std::string text;
    QualifiedTableName(text, owner.view(), table.view());
    return text;
}

// Each unquoted dot moves the text gathered so far into owner. Quote characters are dropped, and a
// doubled quote inside a quoted run is kept as one quote. Example with the quote ": "o"."t""x"
// gives owner o and table t"x. For a.b.c the owner is b and a is lost. With an empty m_QuoteChar
// nothing counts as quoted.
bool CCommandInfo::SplitQualifiedName(std::string_view name, std::string& owner,
                                      std::string& table) const {
    owner.clear();
    table.clear();
    const std::string_view quote = m_QuoteChar.view();
    const char q = quote.empty() ? '\0' : quote.front();
    bool dotted = false;
    bool quoted = false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (q && c == q) {
            // A doubled quote inside a quoted run is the quote itself.
            if (quoted && i + 1 < name.size() && name[i + 1] == q) {
                table += c;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == '.' && !quoted) {
            owner = std::move(table);
            table.clear();
            dotted = true;
        } else {
            table += c;
        }
    }
    return dotted;
}

// Writes the tables in alias order, separated by commas, each as reference, alias, an optional
// lock hint and a trailing space. For NEC RIQS1 the owner is dropped both for the lookup and in
// the text. Command tables get their alias conditions with an empty owner and table.
LONG CCommandInfo::BuildFromList(std::string& out, const TableAliasMap& map,
                                 std::vector<std::string>& tokens, bool lock) {
    bool first = true;
    for (const auto& [key, alias] : map.SortedByAlias()) {
        if (!first) out += ',';
        first = false;
        std::string owner, table;
        SplitQualifiedName(key, owner, table);
        if (m_DBKind == DB_NEC && m_RDBKind == RDB_RIQS1) owner.clear();
        if (ComPtr<IDispatch> found = FindTable(BSTR(owner), BSTR(table))) {
            if (auto info = found.As<ITableInfo>()) {
                BSTR orgName;
                info->get_TableOrgName(&orgName);
                table = orgName.str();
            }
        }
        std::string reference;
        if (owner == m_CommandOwnerName.view()) {
            reference = CommandTableReference(table);
            AppendAliasConditions("", "", alias, tokens);
        } else {
            if (!owner.empty()) {
                AppendQuoted(reference, owner);
                reference += '.';
            }
            AppendQuoted(reference, table);
            AppendAliasConditions(owner, table, alias, tokens);
        }
        out += reference;
        out += ' ';
        out += alias;
        if (lock) out += TableLockHint();
        out += ' ';
    }
    return static_cast<LONG>(map.size());
}

// Recursive. It writes the joins whose first table is firstTable, and visited lets each join be
// used once, which ends the recursion when joins form a loop. OUTER_LEFT is written as RIGHT and
// every other kind as LEFT. When the group is missing, the answer reflects only what out already
// holds.
bool CCommandInfo::BuildOuterJoinChain(std::string& out, LONG firstTable,
                                       std::vector<bool>& visited, const OuterJoinGroups& groups,
                                       const TableAliasMap& aliases) {
    auto group = groups.byFirstTable.find(firstTable);
    if (group == groups.byFirstTable.end()) return !out.empty();
    LONG lastFirst = -1;
    LONG lastSecond = -1;
    LONG lastKind = 0;
    for (std::size_t index : group->second) {
        if (visited[index]) continue;
        visited[index] = true;
        const OuterJoin& join = groups.joins[index];
        const LONG kind = join.OuterKind;
        const std::string_view word = kind == OUTER_LEFT ? "RIGHT" : "LEFT";
        // Example: two LEFT joins from T1 to T2 on columns a=b and c=d. The first opens the chain
        // as "T1 a1 RIGHT OUTER JOIN T2 a2 ON a1.a = a2.b". The second has the same tables and
        // kind, so it only adds " AND a1.c = a2.d ".
        const bool newChain =
            join.TableNo1 != lastFirst || (join.TableNo2 == lastSecond && kind != lastKind);
        ResolvedColumn second, first;
        if (!ResolveTableColumn(join.TableNo2, join.ColumnNo2, aliases, second) ||
            !ResolveTableColumn(join.TableNo1, join.ColumnNo1, aliases, first)) {
            // On a failure out is cleared. In a nested call this makes the caller fall back to
            // writing the plain reference and alias of the second table.
            out.clear();
            return false;
        }
        std::string piece;
        if (!newChain && join.TableNo2 == lastSecond) {
            // One more column pair of the tables just joined.
            piece = sqlgen::FormatText(
                " %S %S.%S = %S.%S ",
                {"AND", first.alias, first.quotedColumn, second.alias, second.quotedColumn});
        } else {
            std::string nested;
            std::string right;
            // When the second table heads joins of its own, that chain is nested in parentheses in
            // place of its reference.
            if (BuildOuterJoinChain(nested, join.TableNo2, visited, groups, aliases) &&
                !nested.empty()) {
                right = "(" + nested + ")";
            } else {
                right = second.reference + " " + second.alias;
            }
            if (newChain) {
                piece = sqlgen::FormatText("%S %S %S OUTER JOIN %S ON %S.%S = %S.%S",
                                           {first.reference, first.alias, word, right, first.alias,
                                            first.quotedColumn, second.alias, second.quotedColumn});
            } else {
                piece = sqlgen::FormatText(" %S OUTER JOIN %S ON %S.%S = %S.%S",
                                           {word, right, first.alias, first.quotedColumn,
                                            second.alias, second.quotedColumn});
            }
            lastSecond = join.TableNo2;
            lastKind = kind;
            if (!out.empty()) out += ' ';
        }
        lastFirst = join.TableNo1;
        out += piece;
    }
    return !out.empty();
}

// Works on copies of the joins and of the alias map. Each join is normalized and filed under its
// first table. The chains are separated by ", ", and a group already used inside a nested chain
// yields nothing. Every table that takes part in an outer join is then removed, and the rest
// follow as a plain FROM list. The answer is the size of the full alias map.
LONG CCommandInfo::BuildOuterJoinFromText(std::string& out, const TableAliasMap& aliases,
                                          std::vector<std::string>& tokens, bool lock) {
    TableAliasMap remaining = aliases;
    OuterJoinGroups groups;
    groups.joins = m_OuterJoins;
    for (std::size_t i = 0; i < groups.joins.size(); ++i) {
        NormalizeOuterJoin(groups.joins[i], 0);
        groups.byFirstTable[groups.joins[i].TableNo1].push_back(i);
    }
    std::vector<bool> visited(groups.joins.size(), false);
    std::string result;
    for (const auto& [firstTable, indexes] : groups.byFirstTable) {
        std::string chain;
        if (BuildOuterJoinChain(chain, firstTable, visited, groups, aliases) && !chain.empty()) {
            if (!result.empty()) result += ", ";
            result += chain;
        }
    }
    for (const OuterJoin& join : groups.joins) {
        remaining.Remove(QualifiedNameOfTable(join.TableNo1));
        remaining.Remove(QualifiedNameOfTable(join.TableNo2));
    }
    if (!remaining.empty()) {
        if (!result.empty()) result += ',';
        BuildFromList(result, remaining, tokens, lock);
    }
    out += result;
    return static_cast<LONG>(aliases.size());
}

bool CCommandInfo::AllowsOuterJoinOperators() const {
    // Outer-join operators are allowed for every database kind except NEC. NEC gets them only with
    // an Oracle or SQL Server server.
    return m_DBKind != DB_NEC || m_ServerRDB == RDB_ORACLE || m_ServerRDB == RDB_SQLSERVER;
}

bool CCommandInfo::IsOuterJoinGroup(const JoinGroup& group) const {
    for (const OuterJoin& join : m_OuterJoins)
        if (IsSameAsOuterJoin(group, join)) return true;
    return false;
}

// The optional side is TableNo2 for right joins and TableNo1 for all other kinds. It is compared
// by owner and table name as shown, not by original name.
bool CCommandInfo::IsOuterOptionalTable(std::string_view owner, std::string_view table) {
    for (const OuterJoin& join : m_OuterJoins) {
        ITableInfo* optional =
            TableAt(join.OuterKind == OUTER_RIGHT ? join.TableNo2 : join.TableNo1);
        if (!optional) continue;
        BSTR o, t;
        optional->get_OwnerName(&o);
        optional->get_TableName(&t);
        if (o.view() == owner && t.view() == table) return true;
    }
    return false;
}

// Each selected group joins its first entry to each of its other entries. Conditions are appended
// with " AND " after anything out already holds, and columns that do not resolve are skipped. The
// answer is whether at least one condition was written.
bool CCommandInfo::BuildJoinConditions(std::string& out,
                                       const std::vector<const JoinGroup*>& selected,
                                       const TableAliasMap& aliases, bool sql92) {
    const bool operators = AllowsOuterJoinOperators() && !sql92;
    const bool oracleSyntax = m_DBKind == DB_ORACLE ||
                              (m_DBKind == DB_ODBC && m_DBMSKind == DBMS_ORACLE) ||
                              (m_DBKind == DB_NEC && m_ServerRDB == RDB_ORACLE);
    bool written = false;
    for (const JoinGroup* group : selected) {
        if (!group || group->size() < 2) continue;
        if (sql92 && IsOuterJoinGroup(*group)) continue;  // written in FROM
        const JoinColumn& head = group->front();
        ResolvedColumn left;
        if (!ResolveTableColumn(head.TableNo, head.ColumnNo, aliases, left)) continue;
        const std::string leftText = left.alias + "." + left.quotedColumn;
        for (std::size_t k = 1; k < group->size(); ++k) {
            const JoinColumn& entry = (*group)[k];
            ResolvedColumn right;
            if (!ResolveTableColumn(entry.TableNo, entry.ColumnNo, aliases, right)) continue;
            const std::string rightText = right.alias + "." + right.quotedColumn;
            std::string condition = leftText + " = " + rightText;
            if (operators) {
                for (const OuterJoin& join : m_OuterJoins) {
                    if (!tables::Matches(join, head.TableNo, head.ColumnNo, entry.TableNo,
                                         entry.ColumnNo))
                        continue;
                    // The texts in the outer join's own order, its first side left.
                    const bool same =
                        join.TableNo1 == head.TableNo && join.ColumnNo1 == head.ColumnNo;
                    const std::string& a = same ? leftText : rightText;
                    const std::string& b = same ? rightText : leftText;
                    // Example: for an OUTER_LEFT join with Oracle syntax this writes "a(+) = b",
                    // and for other databases "a =* b". OUTER_RIGHT gives "a = b(+)" or "a *= b".
                    // Only the first matching outer join is applied.
                    if (join.OuterKind == OUTER_LEFT)
                        condition = oracleSyntax ? a + "(+) = " + b : a + " =* " + b;
                    else if (join.OuterKind == OUTER_RIGHT)
                        condition = oracleSyntax ? a + " = " + b + "(+)" : a + " *= " + b;
                    else
                        condition = a + " = " + b;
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
