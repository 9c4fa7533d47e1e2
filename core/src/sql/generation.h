#pragma once
// The inputs and outputs of one generation besides the dialect and the
// snapshot: the resolver that answers what lies outside the command, the
// guard against commands that lead back to themselves, the codes and forms,
// and the result that the command writes back into itself afterwards.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fixedcondition.h"
#include "core/sqlcodes.h"
#include "sql/snapshot.h"

namespace sql {

struct Result;

// A command holds at most this many join slots; more cannot be written.
inline constexpr LONG kMaxJoinSlots = 64;

// The commands being generated, innermost last: one for each statement
// under way (GetSQL2) and each select built (GetSQL). It travels through every nested
// generation, so that a command met again is known.
class CycleGuard {
  public:
    enum class Stage { Statement, Select };

    class Entry {
      public:
        Entry(CycleGuard& guard, const void* command, Stage stage, Result* result);
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

      private:
        CycleGuard& guard_;
    };

    bool Active(const void* command, Stage stage) const;
    // The command is under way at that stage already: the cycle is reported
    // to every stage of it, the result gets the code and an empty statement.
    bool MetAgain(const void* command, Stage stage, Result& result);
    // Records the cycle on every stage of that command under way.
    void ReportCycle(const void* command);

  private:
    struct Frame {
        const void* command;
        Stage stage;
        Result* result;
    };
    std::vector<Frame> frames_;
};

// A column list of a table, read when a statement first needs it.
struct TableColumns {
    std::vector<std::string> names, explanations;
};

// A condition the security policy fixes on a table.
using PolicyCondition = ::FixedCondition;

// A refusal of a command's statement that every statement using it shares:
// an entered value that was refused, or a command that reaches itself.
inline bool IsSharedRefusal(SHORT check) {
    return check == kCheckVariableValue || check == kCheckCommandCycle;
}

// Another command's statement as a generation gets it: the text, and the
// check code that command's own generation left.
struct OtherStatement {
    NullableText sql;
    SHORT check = kCheckOk;
};

// Another command of the command file, as a name lookup finds it.
struct CommandRef {
    enum Kind { kNone, kNotACommand, kCommand } kind = kNone;
    const void* identity = nullptr;
    std::string name;
};

// Everything a statement needs from outside its command: the command file
// (other commands), its data object (options and the user's policy) and the
// catalog's column lists.
class Resolver {
  public:
    virtual ~Resolver() = default;

    virtual bool HasCommandFile() const = 0;
    virtual bool HasDataObject() const = 0;
    // Options of the data object (false, false, true without one).
    virtual bool OuterJoinCondition() = 0;
    virtual bool OuterJoinSql92() = 0;
    virtual bool UseDefaultValue() = 0;

    // The policy. The data object's command owner; whether it lets the
    // user read a table or a column of it; whether the database takes a
    // name as a column name; the fixed conditions of a table.
    virtual std::string DataCommandOwnerName() = 0;
    virtual bool IsUseable(const std::string& owner, const std::string& table) = 0;
    virtual bool IsUseableColumn(const std::string& owner, const std::string& table,
                                 const std::string& column) = 0;
    virtual bool AcceptsColumnName(const std::string& name) = 0;
    virtual std::vector<PolicyCondition> AliasConditions(const std::string& owner,
                                                         const std::string& table) = 0;

    // The columns of the command's table at tableNo.
    virtual const TableColumns& ColumnsOf(LONG tableNo) = 0;

    // Other commands of the file.
    virtual CommandRef FindCommand(const std::string& name) = 0;
    // A found command's statement (GetSQL2 of the run form), generated with
    // this command file.
    virtual OtherStatement Statement(const CommandRef& command, CycleGuard& guard) = 0;
    // A union member's select (GetSQL) in the given form, generated with
    // this command file.
    virtual OtherStatement MemberSelect(const CommandRef& command, SHORT form, LONG forUpdate,
                                        CycleGuard& guard) = 0;
    // A found command's snapshot; null when it cannot be read.
    virtual std::shared_ptr<const Command> SnapshotOf(const CommandRef& command) = 0;
};

// What a generation leaves for its command; the command writes back the
// parts that are set, in this order of fields.
struct Result {
    NullableText sql;
    SHORT check = kCheckOk;
    bool checkWritten = false;                                    // check replaces the command's
    std::optional<LONG> groupFlag;                                // GroupFlag
    std::optional<std::string> historyEntry;                      // appended to ConditionHistory
    std::optional<std::vector<NullableText>> savedVariableItems;  // the whole new list
    std::size_t variableItemCount = 0;  // VariableItems padded to this many
    struct Display {
        std::size_t index;  // place in VariableDisplays
        std::string text;
    };
    std::vector<Display> displays;  // written in order
    struct LastCondition {
        std::size_t item;       // index in the command's items
        std::size_t condition;  // the condition's position in the item
        std::string text;
    };
    std::vector<LastCondition> lastConditions;
    std::optional<LONG> unionCounter;

    void SetCheck(SHORT code) {
        check = code;
        checkWritten = true;
    }
};

}  // namespace sql
