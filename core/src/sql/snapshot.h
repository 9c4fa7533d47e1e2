#pragma once
// A plain copy of what statement generation reads of a command, taken once
// from the command objects before a statement is built. Slots of the
// command's lists that hold nothing are kept (present false), so that
// positions stay those of the command.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbcommon/enums.h"

namespace sql {

// A text the command keeps apart as null or empty.
using NullableText = std::optional<std::string>;

inline std::string_view View(const NullableText& text) {
    return text ? std::string_view(*text) : std::string_view();
}

struct Condition {
    std::size_t position = 0;  // the condition's index within its item
    SHORT code = 0;            // Operator
    std::string param;         // OperatorParam
    LONG reference = 0;
    LONG variable = 0;
    ULONG variableId = 0;
    CONDITION_KIND kind = CONDITION_NORMAL;
    LONG subQueryAny = 0;
    SHORT andOr = 0;
    SHORT open = 0;   // Parenthesis1
    SHORT close = 0;  // Parenthesis2
};

// The setting of an item. Codes are kept as stored; the builders read codes
// outside their tables as none.
struct Setting {
    SHORT andOr = 0;
    SHORT sort = 0;
    SHORT open = 0;   // Parenthesis1
    SHORT close = 0;  // Parenthesis2
    SHORT op = 0;     // Operator
    std::string operatorParam;
    LONG reference = 0;
    SHORT function = 0;
    LONG distinct = 0;
    LONG group = 0;
    std::string groupItem;
    SHORT groupFunction = 0;
    SHORT groupOperator = 0;
    std::string groupOperatorParam;
};

// A setting item (a column of the command).
struct Item {
    bool present = false;
    std::string owner, table, column;
    std::string columnItem;           // the item's display name
    std::size_t columnItemUnits = 0;  // its length in UTF-16 units
    std::string columnSetting;        // the policy's expression, or empty
    LONG display = 0;
    DATA_TYPE dataType = TYPE_UNKNOWN;
    std::optional<Setting> setting;
    std::vector<Condition> conditions;
};

struct Table {
    bool present = false;
    std::string owner, name, orgName;
    std::vector<std::string> columnNames, columnExplanations;

    // The name of column n; empty for a number outside the table.
    std::string ColumnName(LONG n) const {
        if (n < 0 || static_cast<std::size_t>(n) >= columnNames.size()) return {};
        return columnNames[static_cast<std::size_t>(n)];
    }
};

struct JoinEntry {
    LONG TableNo = 0;
    LONG ColumnNo = 0;
};
// A join group; an empty slot of the command reads as an empty group.
using JoinEntries = std::vector<JoinEntry>;

// An outer join between two table columns, its kind relative to the order
// held. The command keeps its outer joins in this form.
struct OuterJoin {
    LONG TableNo1 = 0;
    LONG ColumnNo1 = 0;
    LONG TableNo2 = 0;
    LONG ColumnNo2 = 0;
    OUTERJOIN_KIND OuterKind = OUTER_EQUAL;
};

struct Command {
    const void* identity = nullptr;  // the command object, for cycle checks
    std::string name;
    COMMAND_KIND kind = ZAN_COM_AUTO;
    NullableText userSql;
    LONG autoCommit = 0;
    SHORT queryTimeOut = 0;
    std::vector<Item> items;
    std::vector<Table> tables;
    std::vector<JoinEntries> joinGroups;
    std::vector<OuterJoin> outerJoins;
    std::string commandOwnerName;
    LONG unionCounter = 0;
    LONG unionQuery = 0;
    std::vector<NullableText> unionParams;
    NullableText orderBy;
    std::vector<std::string> conditionHistory;
    LONG useConditionHistory = 0;
    std::vector<NullableText> variableItems;
    std::vector<NullableText> savedVariableItems;

    bool IsUserSql() const { return kind != ZAN_COM_AUTO; }
    // The table at a table number; null outside the list or for an empty slot.
    const Table* TableAt(LONG tableNo) const {
        if (tableNo < 0 || static_cast<std::size_t>(tableNo) >= tables.size()) return nullptr;
        const Table& t = tables[static_cast<std::size_t>(tableNo)];
        return t.present ? &t : nullptr;
    }
    // The first table of that owner and name (by name alone where names have
    // no owners); null when none.
    const Table* FindTable(std::string_view owner, std::string_view table, bool ownerless) const;

    // Calls f(item, condition) for every condition of the present items, in
    // item order and, within an item, in condition order, until f answers
    // false. Answers false when f stopped the walk.
    template <class F>
    bool ForEachCondition(F&& f) const {
        for (const Item& item : items) {
            if (!item.present) continue;
            for (const Condition& condition : item.conditions)
                if (!f(item, condition)) return false;
        }
        return true;
    }
};

// The command owner that generation uses when the command has none.
inline constexpr std::string_view kDefaultCommandOwner = "コマンドリスト";

}  // namespace sql
