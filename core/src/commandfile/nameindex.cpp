#include "commandfile/nameindex.h"

#include <algorithm>

CommandNameIndex::~CommandNameIndex() {
    DetachAll();
}

void CommandNameIndex::Attach(CCommandInfo* command) {
    // A command listed by another file too: that file's index can no longer
    // follow its renames.
    if (command->m_NameListener && command->m_NameListener != this) {
        command->m_NameListener->CommandGone(command);
    }
    command->m_NameListener = this;
}

void CommandNameIndex::DetachAll() {
    for (auto& [command, position] : positionOf_) {
        if (command->m_NameListener == this) command->m_NameListener = nullptr;
    }
    positionOf_.clear();
    byName_.clear();
}

void CommandNameIndex::Insert(std::vector<LONG>& positions, LONG position) {
    positions.insert(std::lower_bound(positions.begin(), positions.end(), position), position);
}

void CommandNameIndex::Rebuild(const CComPtrArray<ICommandInfo>& list) {
    DetachAll();
    exact_ = true;
    byName_.reserve(static_cast<std::size_t>(list.GetSize()));
    positionOf_.reserve(static_cast<std::size_t>(list.GetSize()));
    for (LONG i = 0; i < list.GetSize(); ++i) {
        CCommandInfo* command = CCommandInfo::FromInterface(list.Peek(i));
        if (!command) continue;
        if (!positionOf_.emplace(command, i).second) exact_ = false;
        Attach(command);
        byName_[std::string(command->m_CommandName.view())].push_back(i);
    }
    valid_ = true;
}

LONG CommandNameIndex::Find(std::string_view name, const CComPtrArray<ICommandInfo>& list) {
    if (!valid_ || !exact_) Rebuild(list);
    if (!exact_) {
        for (LONG i = 0; i < list.GetSize(); ++i) {
            CCommandInfo* command = CCommandInfo::FromInterface(list.Peek(i));
            if (command && command->m_CommandName.view() == name) return i;
        }
        return -1;
    }
    auto it = byName_.find(std::string(name));
    return it == byName_.end() || it->second.empty() ? -1 : it->second.front();
}

void CommandNameIndex::Appended(ICommandInfo* item, LONG position) {
    CCommandInfo* command = CCommandInfo::FromInterface(item);
    if (!valid_ || !command) return;
    if (!positionOf_.emplace(command, position).second) {
        exact_ = false;
        return;
    }
    Attach(command);
    Insert(byName_[std::string(command->m_CommandName.view())], position);
}

void CommandNameIndex::CommandRenamed(CCommandInfo* command, std::string_view oldName) {
    if (!valid_) return;
    auto at = positionOf_.find(command);
    if (at == positionOf_.end()) return;
    auto old = byName_.find(std::string(oldName));
    if (old != byName_.end()) {
        auto& positions = old->second;
        positions.erase(std::remove(positions.begin(), positions.end(), at->second),
                        positions.end());
        if (positions.empty()) byName_.erase(old);
    }
    Insert(byName_[std::string(command->m_CommandName.view())], at->second);
}

void CommandNameIndex::CommandGone(CCommandInfo* command) {
    if (positionOf_.erase(command)) valid_ = false;
    if (command->m_NameListener == this) command->m_NameListener = nullptr;
}
