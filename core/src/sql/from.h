#pragma once
// The FROM clause and the joins of a statement: table aliases, the plain FROM
// list, outer joins in SQL-92 form, and the join conditions with the
// outer-join operators of the older syntaxes.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sql/clauses.h"
#include "sql/snapshot.h"
#include "sql/texts.h"

namespace sql {

struct Build;

// The user policy forbids the item's table or column; such items are left
// out of the statement (the command itself keeps them).
bool IsPolicyHidden(Build& b, const Item& item);

// Aliases of the items' tables; hidden gets one flag per item, itemAliases
// (when given) the alias of each item's table, empty for items left out.
LONG BuildTableAliases(Build& b, AliasMap& aliases, std::vector<bool>& hidden,
                       std::vector<std::string>* itemAliases = nullptr);
// Aliases of the tables joined to those; selected gets the join groups that
// take part.
LONG AliasJoinedTables(Build& b, AliasMap& aliases, std::vector<const JoinEntries*>& selected);

// " ( " the statement of the command of that name " ) "; empty when the
// command is missing, is this one, or is being generated already.
std::string CommandTableReference(Build& b, std::string_view name);

// The FROM items of the map, in alias order, each with its policy
// conditions appended to tokens.
LONG BuildFromList(Build& b, std::string& out, const AliasMap& map,
                   std::vector<std::string>& tokens, bool lock);
// FROM in SQL-92 form: outer-join chains, then the other tables.
LONG BuildOuterJoinFromText(Build& b, std::string& out, const AliasMap& aliases,
                            std::vector<std::string>& tokens, bool lock);
// The join conditions of the selected groups (" AND " between them), with
// the dialect's outer-join operators unless sql92.
bool BuildJoinConditions(Build& b, std::string& out,
                         const std::vector<const JoinEntries*>& selected, const AliasMap& aliases,
                         bool sql92);
// The table owner.table is the optional side of one of the outer joins.
bool IsOuterOptionalTable(const Command& command, std::string_view owner, std::string_view table);

// Outer joins in a normal order. mode 0: the lower table number first;
// mode 1: the higher first; other modes leave the join as it is.
void SwapOuterJoin(OuterJoin& outer);
void NormalizeOuterJoin(OuterJoin& outer, LONG mode);
// The join of two columns is the outer join, in either order.
bool IsOuterJoinPair(LONG t1, LONG c1, LONG t2, LONG c2, const OuterJoin& outer);
bool IsOuterJoinGroup(const JoinEntries& group, const OuterJoin& outer);
// 0 when every join group is linked to the others through shared tables,
// kCheckJoinsApart when not, kCheckTooManyJoins when there are more join
// slots than a command allows. Empty groups stand for empty slots.
LONG CheckJoinConnection(const std::vector<JoinEntries>& groups);

}  // namespace sql
