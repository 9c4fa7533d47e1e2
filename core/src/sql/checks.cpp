// The checks that tell the editors whether a command's statement can be
// built (CheckSQL) and whether its rows can be written back (CanUpdate).
#include "sql/checks.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/usedcommands.h"
#include "dbcommon/literals.h"
#include "sql/build.h"
#include "sql/from.h"
#include "sql/texts.h"

namespace sql {

namespace {

// DISTINCT takes at most this many displayed items.
constexpr long kMaxDistinctItems = 8;

}  // namespace

bool HasCommandCycle(const Command& command, Resolver& resolver) {
    if (!resolver.HasCommandFile()) return false;
    const std::string owner = command.commandOwnerName.empty() ? std::string(kDefaultCommandOwner)
                                                               : command.commandOwnerName;

    std::vector<std::shared_ptr<const Command>> keep;  // snapshots stay valid while walking
    auto commandNamed = [&](const std::string& name) -> const Command* {
        const CommandRef ref = resolver.FindCommand(name);
        if (ref.kind != CommandRef::kCommand) return nullptr;
        std::shared_ptr<const Command> snapshot = resolver.SnapshotOf(ref);
        if (!snapshot) return nullptr;
        keep.push_back(std::move(snapshot));
        return keep.back().get();
    };
    // The commands reached through command tables and sub-query conditions;
    // meeting a command of the current path again is a cycle, and so is a
    // command naming itself (its stored copy may not be this snapshot).
    auto uses = [&](const Command* c, auto next) {
        for (const Table& table : c->tables) {
            const std::string& tableOwner = table.present ? table.owner : std::string();
            const std::string& tableName = table.present ? table.name : std::string();
            if (tableOwner != owner) continue;
            if (tableName == c->name) return false;
            if (const Command* used = commandNamed(tableName); used && !next(used)) return false;
        }
        return c->ForEachCondition([&](const Item&, const Condition& condition) {
            if (condition.kind != CONDITION_SUBQUERY || condition.param.empty()) return true;
            if (condition.param == c->name) return false;
            const Command* used = commandNamed(condition.param);
            return !used || next(used);
        });
    };
    return WalkUsedCommands(
        &command, UsedCommandRules{UsedCommandCycle::kEnds, true},
        [](const Command* c) { return c->identity; }, uses);
}

SHORT CheckCommand(const Dialect& dialect, const Command& command, Resolver& resolver, SHORT form) {
    if (command.kind != ZAN_COM_AUTO) return kCheckOk;

    struct Entry {
        const Item* item = nullptr;
        Setting scratch;  // a corrected copy, when the item's own codes are out of range
        const Setting* setting = nullptr;
        bool displayed = false;
    };
    std::vector<Entry> items;
    items.reserve(command.items.size());  // the entries point into themselves: no moves
    for (const Item& item : command.items) {
        if (!item.present) continue;
        Entry& entry = items.emplace_back();
        entry.item = &item;
        entry.setting = &SettingInRange(item, entry.scratch);
        entry.displayed = item.display != 0;
    }
    auto any = [&](auto pred) { return std::any_of(items.begin(), items.end(), pred); };
    auto count = [&](auto pred) { return std::count_if(items.begin(), items.end(), pred); };

    LONG open = 0, close = 0;
    for (const Entry& it : items) {
        open += it.setting->open;
        close += it.setting->close;
    }
    if (open != close) return kCheckParentheses;

    const bool grouped = any([](const Entry& it) { return it.setting->group != 0; });
    if (grouped && any([](const Entry& it) {
            return it.displayed && !it.setting->group && !it.setting->function &&
                   it.setting->op != kParameterAlone;
        }))
        return kCheckGroupedBesidePlain;

    // The policy is asked whenever there is a data object; without a policy
    // it allows everything.
    Result unused;
    CycleGuard noGuard;
    Build b(dialect, command, resolver, noGuard, unused);
    for (const Entry& it : items)
        if (IsPolicyHidden(b, *it.item)) return kCheckPolicy;
    if (!grouped && any([](const Entry& it) { return it.displayed && it.setting->function; }) &&
        any([](const Entry& it) { return it.displayed && !it.setting->function; }))
        return kCheckAggregateBesidePlain;

    const bool distinct = any([](const Entry& it) { return it.setting->distinct != 0; });
    const auto displayed = count([](const Entry& it) { return it.displayed; });
    if (distinct && displayed > kMaxDistinctItems) return kCheckTooManyDistinct;
    if (form == kCountForm && distinct && displayed > 1) return kCheckCountDistinct;
    if (form == kCountForm && any([](const Entry& it) {
            return it.setting->group && it.setting->groupFunction == kCountDistinct;
        }))
        return kCheckCountGroupDistinct;
    const auto distinctUses =
        count([](const Entry& it) { return it.setting->distinct != 0; }) +
        count([](const Entry& it) {
            return it.displayed && it.setting->function == kCountDistinct;
        }) +
        count([](const Entry& it) {
            return it.setting->group && it.setting->groupFunction == kCountDistinct;
        });
    if (distinctUses > 1) return kCheckDistinctTwice;

    if (LONG joins = CheckJoinConnection(command.joinGroups)) return static_cast<SHORT>(joins);
    if (HasCommandCycle(command, resolver)) return kCheckCommandCycle;
    return kCheckOk;
}

namespace {

// A reference condition of the item names a column of another table: only a
// column of the item's own table can be compared while the rows of that one
// table are written.
bool ReferencesAnotherTable(const Item& item) {
    for (const Condition& cond : item.conditions) {
        if (!cond.reference) continue;
        const std::string param = DoubledQuotes(cond.param);
        // "owner.table.column", or ".table.column" without an owner.
        const std::string_view text = param;
        const std::size_t dot = text.find('.');
        std::string_view owner, table;
        if (dot == 0) {
            const std::string_view rest = text.substr(1);
            table = rest.substr(0, rest.find('.'));
        } else {
            owner = text.substr(0, dot);
            if (dot != std::string_view::npos) {
                const std::string_view rest = text.substr(dot + 1);
                table = rest.substr(0, rest.find('.'));
            }
        }
        if (owner != item.owner || table != item.table) return true;
    }
    return false;
}

}  // namespace

SHORT UpdateCheck(const Command& command) {
    if (command.kind == ZAN_COM_USER_WORK) return kUpdatable;
    // User SQL, and kinds of no meaning here: the command model cannot tell
    // which rows such a statement reads.
    if (command.kind != ZAN_COM_AUTO) return kUpdateUserSql;
    // A join group of two or more entries joins tables: such rows cannot be
    // written back to one table. Without one, every item is examined, also
    // when empty or single-entry groups are left over.
    for (const JoinEntries& group : command.joinGroups)
        if (group.size() > 1) return kUpdateJoinedOrCommandTable;
    for (const Item& item : command.items) {
        if (!item.present) continue;
        if (item.setting) {
            if (item.setting->op != 0) return kUpdateComputed;
            if (item.setting->function != 0) return kUpdateAggregated;
            if (item.setting->group != 0) return kUpdateGrouped;
        }
        if (ReferencesAnotherTable(item)) return kUpdateForeignReference;
    }
    for (const Item& item : command.items)
        if (item.present && item.owner == command.commandOwnerName)
            return kUpdateJoinedOrCommandTable;
    return kUpdatable;
}

}  // namespace sql
