#pragma once
// The command file's commands by name, found at once: a hash of the names to
// their positions in the list. Commands tell the index they belong to when
// they are renamed, so it stays true between changes of the list; a change
// of the list's order marks it stale, and the next look-up builds it again.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "command/commandinfo.h"
#include "frame/ptrarray.h"

class CommandNameIndex final : public CommandNameListener {
  public:
    CommandNameIndex() = default;
    CommandNameIndex(const CommandNameIndex&) = delete;
    CommandNameIndex& operator=(const CommandNameIndex&) = delete;
    ~CommandNameIndex();

    // Position of the first command of list named name (equal texts, null
    // equal to empty), -1 when none.
    LONG Find(std::string_view name, const CComPtrArray<ICommandInfo>& list);
    // The command just added at the end of the list.
    void Appended(ICommandInfo* command, LONG position);
    // The list changed otherwise: built again at the next look-up.
    void Invalidate() { valid_ = false; }

    void CommandRenamed(CCommandInfo* command, std::string_view oldName) override;
    void CommandGone(CCommandInfo* command) override;

  private:
    void Rebuild(const CComPtrArray<ICommandInfo>& list);
    void Attach(CCommandInfo* command);
    void DetachAll();
    static void Insert(std::vector<LONG>& positions, LONG position);

    std::unordered_map<std::string, std::vector<LONG>> byName_;
    std::unordered_map<CCommandInfo*, LONG> positionOf_;
    bool valid_ = false;
    // A command object in the list twice: its renames cannot be followed.
    bool exact_ = true;
};
