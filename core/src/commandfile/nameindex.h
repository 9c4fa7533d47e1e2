#pragma once
// The command file's list of commands and its index by name. A command of a
// file read from disk is made on first use: until then its place in the list
// holds only its identifier, its name and its kind, which is what the list
// answers without it.
//
// The index finds names at once: a hash of the names to their positions in
// the list. Made commands tell the index they belong to when they are
// renamed, so it stays true between changes of the list; a change of the
// list's order marks it stale, and the next look-up builds it again.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "command/commandinfo.h"

struct CommandSlot {
    ComPtr<ICommandInfo> command;  // null until first use
    LONG id = 0;                   // its sub-storage is "Command%d" (id + 1)
    BSTR name;                     // while command is null
    COMMAND_KIND kind = ZAN_COM_AUTO;

    // The command's name, from the command once made.
    std::string_view Name() const;
};
using CommandSlots = std::vector<CommandSlot>;

class CommandNameIndex final : public CommandNameListener {
  public:
    CommandNameIndex() = default;
    CommandNameIndex(const CommandNameIndex&) = delete;
    CommandNameIndex& operator=(const CommandNameIndex&) = delete;
    ~CommandNameIndex();

    // Position of the first command of the list named name (equal texts,
    // null equal to empty), -1 when none.
    LONG Find(std::string_view name, const CommandSlots& list);
    // The slot just added at the end of the list.
    void Appended(const CommandSlot& slot, LONG position);
    // The command of the slot at position was just made.
    void Made(const CommandSlot& slot, LONG position);
    // The list changed otherwise: built again at the next look-up.
    void Invalidate() { valid_ = false; }

    void CommandRenamed(CCommandInfo* command, std::string_view oldName) override;
    void CommandGone(CCommandInfo* command) override;

  private:
    void Rebuild(const CommandSlots& list);
    // Follows the renames of the slot's command, if made; false when that
    // command is in the list twice.
    bool Attach(const CommandSlot& slot, LONG position);
    void DetachAll();
    static void Insert(std::vector<LONG>& positions, LONG position);

    std::unordered_map<std::string, std::vector<LONG>> byName_;
    std::unordered_map<CCommandInfo*, LONG> positionOf_;
    bool valid_ = false;
    // A command object in the list twice: its renames cannot be followed.
    bool exact_ = true;
};
