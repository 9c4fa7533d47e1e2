/*
 * Keeps two maps over the command list: names to their ascending positions, and made command
 * objects to their position. Each made command points to one index through m_NameListener, so a
 * rename moves its position between name entries without a rescan. Attaching a command to this
 * index tells any previous index through CommandGone, which marks that index stale. Find rebuilds
 * a stale index, and scans the list linearly while one command object sits at two places.
 */
#include "commandfile/nameindex.h"

#include <algorithm>

// An unmade slot answers the name read with it; a made one answers its command's name, or empty
// when the interface is not a CCommandInfo.
std::string_view CommandSlot::Name() const {
    if (!command) return name.view();
    CCommandInfo* made = CCommandInfo::FromInterface(command.get());
    return made ? made->m_CommandName.view() : std::string_view();
}

CommandNameIndex::~CommandNameIndex() {
    DetachAll();
}

bool CommandNameIndex::Attach(const CommandSlot& slot, LONG position) {
    CCommandInfo* command = CCommandInfo::FromInterface(slot.command.get());
    // Nothing made means no renames to follow, so this counts as success.
    if (!command) return true;
    // A second position for the same object fails before the listener is changed.
    if (!positionOf_.emplace(command, position).second) return false;
    // A command listed by another file too: that file's index can no longer
    // follow its renames.
    if (command->m_NameListener && command->m_NameListener != this) {
        command->m_NameListener->CommandGone(command);
    }
    command->m_NameListener = this;
    return true;
}

void CommandNameIndex::DetachAll() {
    // Only pointers still naming this index are cleared; a command taken over by another index
    // keeps that one.
    for (auto& [command, position] : positionOf_) {
        if (command->m_NameListener == this) command->m_NameListener = nullptr;
    }
    positionOf_.clear();
    byName_.clear();
}

void CommandNameIndex::Insert(std::vector<LONG>& positions, LONG position) {
    // lower_bound keeps each list ascending, so front() is the lowest position and Made can use
    // binary_search.
    positions.insert(std::lower_bound(positions.begin(), positions.end(), position), position);
}

void CommandNameIndex::Rebuild(const CommandSlots& list) {
    DetachAll();
    exact_ = true;
    byName_.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const LONG position = static_cast<LONG>(i);
        if (!Attach(list[i], position)) exact_ = false;
        // Every slot is indexed by name, including ones whose object could not be attached.
        byName_[std::string(list[i].Name())].push_back(position);
    }
    valid_ = true;
}

LONG CommandNameIndex::Find(std::string_view name, const CommandSlots& list) {
    // A non-exact index is rebuilt on every look-up, so it becomes exact again once the duplicate
    // object is gone.
    if (!valid_ || !exact_) Rebuild(list);
    if (!exact_) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].Name() == name) return static_cast<LONG>(i);
        }
        return -1;
    }
    auto it = byName_.find(std::string(name));
    return it == byName_.end() || it->second.empty() ? -1 : it->second.front();
}

void CommandNameIndex::Appended(const CommandSlot& slot, LONG position) {
    if (!valid_) return;
    if (!Attach(slot, position)) {
        exact_ = false;
        return;
    }
    Insert(byName_[std::string(slot.Name())], position);
}

void CommandNameIndex::Made(const CommandSlot& slot, LONG position) {
    if (!valid_) return;
    auto it = byName_.find(std::string(slot.Name()));
    // A command read under another name than its place listed: the places
    // are listed again.
    if (it == byName_.end() ||
        !std::binary_search(it->second.begin(), it->second.end(), position)) {
        valid_ = false;
        return;
    }
    if (!Attach(slot, position)) exact_ = false;
}

void CommandNameIndex::CommandRenamed(CCommandInfo* command, std::string_view oldName) {
    if (!valid_) return;
    auto at = positionOf_.find(command);
    if (at == positionOf_.end()) return;
    auto old = byName_.find(std::string(oldName));
    if (old != byName_.end()) {
        auto& positions = old->second;
        // Only this command's position leaves the old name; an emptied entry is dropped.
        positions.erase(std::remove(positions.begin(), positions.end(), at->second),
                        positions.end());
        if (positions.empty()) byName_.erase(old);
    }
    Insert(byName_[std::string(command->m_CommandName.view())], at->second);
}

void CommandNameIndex::CommandGone(CCommandInfo* command) {
    // Only a command this index listed makes it stale, as that position no longer follows renames.
    if (positionOf_.erase(command)) valid_ = false;
    if (command->m_NameListener == this) command->m_NameListener = nullptr;
}
