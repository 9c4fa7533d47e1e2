// The command file's properties and its list of commands.
#include "commandfile/commandfile.h"

#include <algorithm>
#include <cstdio>

#include "command/base.h"
#include "data/datacontext.h"
#include "frame/registry.h"

namespace {

// Answers the IDispatch side of p, or an empty pointer when p is null or does not give one; every
// method here that hands a command or the data object back to a caller goes through it.
ComPtr<IDispatch> DispatchOf(IUnknown* p) {
    ComPtr<IDispatch> d;
    if (p) p->QueryInterface(IDispatch::kIid, d.put_void());
    return d;
}

// The command behind a caller's object, null when it is none of ours.
CCommandInfo* CommandOf(IDispatch* p, ComPtr<ICommandInfo>* itf) {
    // itf keeps a reference to the command, so the implementation pointer returned below stays
    // valid for as long as the caller holds itf.
    if (!p || FAILED(p->QueryInterface(ICommandInfo::kIid, itf->put_void())) || !*itf) {
        return nullptr;
    }
    return CCommandInfo::FromInterface(itf->get());
}

}  // namespace

namespace commandfile {

std::string StorageName(LONG id) {
    // Identifiers start at 0 but the child names are numbered from 1: the command with identifier
    // 0 lives in the sub-storage numbered 1.
    return frame::ChildName("Command", id + 1);
}

}  // namespace commandfile

CCommandFile::~CCommandFile() = default;

// ---- properties ------------------------------------------------------------

HRESULT CCommandFile::get_RDBKind(RDB_KIND* pVal) {
    return frame::CopyOut(m_RDBKind, pVal);
}
// The kPushed bit lets commands made later by MakeCommand take the value too. The already-made
// commands and the backup get it at once, so a CancelUpdate that copies the backup back does not
// bring the old value with it.
HRESULT CCommandFile::put_RDBKind(RDB_KIND newVal) {
    m_RDBKind = newVal;
    m_Pushed |= kPushedRDBKind;
    for (CommandSlot& slot : m_Slots) {
        if (slot.command) slot.command->put_RDBKind(newVal);
    }
    if (m_Backup) m_Backup->put_RDBKind(newVal);
    return S_OK;
}
HRESULT CCommandFile::get_ServerOS(SERVEROS_KIND* pVal) {
    return frame::CopyOut(m_ServerOS, pVal);
}
// Works like put_RDBKind: stores the value, sets its pushed bit, and passes it to each made
// command and to the backup.
HRESULT CCommandFile::put_ServerOS(SERVEROS_KIND newVal) {
    m_ServerOS = newVal;
    m_Pushed |= kPushedServerOS;
    for (CommandSlot& slot : m_Slots) {
        if (slot.command) slot.command->put_ServerOS(newVal);
    }
    if (m_Backup) m_Backup->put_ServerOS(newVal);
    return S_OK;
}
HRESULT CCommandFile::get_ServerRDB(RDB_KIND* pVal) {
    return frame::CopyOut(m_ServerRDB, pVal);
}
// Works like put_RDBKind: stores the value, sets its pushed bit, and passes it to each made
// command and to the backup.
HRESULT CCommandFile::put_ServerRDB(RDB_KIND newVal) {
    m_ServerRDB = newVal;
    m_Pushed |= kPushedServerRDB;
    for (CommandSlot& slot : m_Slots) {
        if (slot.command) slot.command->put_ServerRDB(newVal);
    }
    if (m_Backup) m_Backup->put_ServerRDB(newVal);
    return S_OK;
}

// Generates the get/put pair for each timeout. Each put stores the value, sets the matching
// kPushed bit and passes the value to every command already made.
#define COMMANDFILE_TIMEOUT(name)                               \
    HRESULT CCommandFile::get_##name(SHORT* pVal) {             \
        return frame::CopyOut(m_##name, pVal);                  \
    }                                                           \
    HRESULT CCommandFile::put_##name(SHORT newVal) {            \
        m_##name = newVal;                                      \
        m_Pushed |= kPushed##name;                              \
        for (CommandSlot & slot : m_Slots) {                    \
            if (slot.command) slot.command->put_##name(newVal); \
        }                                                       \
        return S_OK;                                            \
    }
COMMANDFILE_TIMEOUT(ConnectTimeOut)
COMMANDFILE_TIMEOUT(QueryTimeOut)
COMMANDFILE_TIMEOUT(UpdateTimeOut)
#undef COMMANDFILE_TIMEOUT

HRESULT CCommandFile::get_VantorData(IDispatch** pVal) {
    // With no data object, DispatchOf gets null, so *pVal comes back null with S_OK.
    if (!pVal) return E_POINTER;
    *pVal = DispatchOf(VantorData().get()).detach();
    return S_OK;
}

HRESULT CCommandFile::put_VantorData(IDispatch* newVal) {
    m_VantorData.Set(newVal);
    return S_OK;
}

// The order of choice is: a context given through SetContext first, then the data object itself
// when it is a CommandContext, then a wrapper over the data object's interface. The answer is null
// only when there is neither a set context nor a data object.
ComPtr<CommandContext> CCommandFile::Context() {
    if (m_Context) return m_Context;
    const ComPtr<IVantorData> data = VantorData();
    if (!data) return nullptr;
    if (ComPtr<CommandContext> own = data.As<CommandContext>()) return own;
    // A data object of another library answers through its interface.
    return vdata::DataObjectContext::Over(data.get());
}

// Passing nullptr makes Context fall back to the data object again.
void CCommandFile::SetContext(CommandContext* context) {
    m_Context = context;
}

// ---- helpers -----------------------------------------------------------------

LONG CCommandFile::FindCommand(const BSTR& name) {
    // The name index learns of each change to m_Slots through Appended, Made or Invalidate. Every
    // code path here that edits the list calls one of them, so FindCommand answers current
    // positions.
    return m_NameIndex.Find(name.view(), m_Slots);
}

// The smallest identifier not in use. A table of the identifiers in use
// makes adding a command cost the same whatever the file's size: searching
// the list for each candidate made building a file cost the square of it.
LONG CCommandFile::FreeIdentifier() {
    // FreeIdentifier does not mark the identifier it returns. AppendCommand does, so two calls
    // with no append in between answer the same number. Example: three commands with ids 0, 1 and
    // 3 give a table of max(old size, 2*3+16) = 22 entries with 0, 1 and 3 marked, and the answer
    // is 2.
    for (;;) {
        if (!m_IdUsedValid) {
            // Twice the identifiers there are: the table covers the smallest
            // free one and room to add as many again before it is rebuilt.
            m_IdUsed.assign(std::max(m_IdUsed.size(), 2 * m_Slots.size() + 16), false);
            // Negative identifiers, and identifiers past the end of the table, are not recorded.
            for (const CommandSlot& slot : m_Slots) {
                const LONG id = slot.id;
                if (id >= 0 && static_cast<std::size_t>(id) < m_IdUsed.size()) m_IdUsed[id] = true;
            }
            // The hint starts again at 0 because the rebuilt table can have free entries below the
            // old hint. Between rebuilds, entries only go from free to used (AppendCommand), so
            // the hint only has to move forward.
            m_FreeHint = 0;
            m_IdUsedValid = true;
        }
        while (m_FreeHint < m_IdUsed.size() && m_IdUsed[m_FreeHint]) ++m_FreeHint;
        // When every entry is in use, the table doubles and is rebuilt. Example: 22 entries all in
        // use become 44 entries, and the next pass answers 22.
        if (m_FreeHint < m_IdUsed.size()) return static_cast<LONG>(m_FreeHint);
        m_IdUsed.resize(2 * m_IdUsed.size());
        m_IdUsedValid = false;
    }
}

void CCommandFile::AppendCommand(ICommandInfo* command, LONG id) {
    // The slot reference is used only before anything else is added, so a reallocation by
    // emplace_back cannot leave it dangling.
    CommandSlot& slot = m_Slots.emplace_back();
    slot.command = command;
    slot.id = id;
    m_NameIndex.Appended(slot, static_cast<LONG>(m_Slots.size() - 1));
    // A stale table is left alone, because the next FreeIdentifier rebuilds it from the list, this
    // slot included.
    if (m_IdUsedValid && id >= 0 && static_cast<std::size_t>(id) < m_IdUsed.size()) {
        m_IdUsed[id] = true;
    }
}

void CCommandFile::ListChanged() {
    // Positions may have shifted and identifiers may have gone, so both the name index and the
    // identifier table are rebuilt on their next use.
    m_NameIndex.Invalidate();
    m_IdUsedValid = false;
}

// index must be inside m_Slots; CompleteCommand checks this before calling. If CreateChild fails,
// the slot keeps no command and the caller gets none.
void CCommandFile::MakeCommand(LONG index) {
    CommandSlot& slot = m_Slots[static_cast<std::size_t>(index)];
    ComPtr<ICommandInfo> command;
    if (FAILED(frame::CreateChild(CLSID_CommandInfo, &command)) || !command) return;
    CCommandInfo* impl = CCommandInfo::FromInterface(command.get());
    // The version and owner name are set before Load, so the command is read at the file's
    // version.
    impl->m_FileVersion = m_FileVersion;
    if (ComPtr<IVantorData> data = VantorData()) {
        data->get_CommandOwnerName(&impl->m_CommandOwnerName);
    }
    ComPtr<IStorage> sub;
    ComPtr<IPersistStorage> persist;
    if (m_Root &&
        SUCCEEDED(m_Root->OpenStorage(commandfile::StorageName(slot.id).c_str(), nullptr,
                                      frame::kOpenRead, nullptr, 0, sub.put())) &&
        SUCCEEDED(command.As(&persist))) {
        persist->Load(sub.get());
        ApplyAliasSettings(command.get());
    } else {
        // What the list knows: a later use tries to read the rest again, and
        // a save never writes the command as if this were all of it.
        impl->m_AllRead = 0;
        impl->m_CommandName = slot.name;
        impl->m_CommandKind = slot.kind;
    }
    // Links the command back to this file.
    impl->m_CommandFilePtr.Set(static_cast<ICommandFile*>(this));
    // Clears the dirty state left by loading. The pushes below may mark the command changed again,
    // as the comment below says.
    command->SetDirty(0);
    // What was put on the file since it was read reaches this command too,
    // as it reached the commands made before (a stored kind marks it changed).
    if (m_Pushed & kPushedRDBKind) command->put_RDBKind(m_RDBKind);
    if (m_Pushed & kPushedServerOS) command->put_ServerOS(m_ServerOS);
    if (m_Pushed & kPushedServerRDB) command->put_ServerRDB(m_ServerRDB);
    if (m_Pushed & kPushedConnectTimeOut) command->put_ConnectTimeOut(m_ConnectTimeOut);
    if (m_Pushed & kPushedQueryTimeOut) command->put_QueryTimeOut(m_QueryTimeOut);
    if (m_Pushed & kPushedUpdateTimeOut) command->put_UpdateTimeOut(m_UpdateTimeOut);
    // Once the command exists, its name comes from the command itself (see GetCommandName), so the
    // copy kept in the list is dropped.
    slot.command = command;
    slot.name.reset();
    m_NameIndex.Made(slot, index);
}

// Returns null for an index outside the list. A command that is new, or already read in full,
// comes back as it is. Otherwise its storage is read now.
ComPtr<ICommandInfo> CCommandFile::CompleteCommand(LONG index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_Slots.size()) return nullptr;
    if (!m_Slots[static_cast<std::size_t>(index)].command) MakeCommand(index);
    const CommandSlot& slot = m_Slots[static_cast<std::size_t>(index)];
    ComPtr<ICommandInfo> command = slot.command;
    CCommandInfo* impl = CCommandInfo::FromInterface(command.get());
    if (!impl || impl->m_New || impl->m_AllRead) return command;

    // The flag is set before loading. It is set back to 0 below when the storage or
    // IPersistStorage is unavailable, so a later call tries the read again.
    impl->m_AllRead = 1;
    ComPtr<IStorage> sub;
    ComPtr<IPersistStorage> persist;
    if (!m_Root ||
        FAILED(m_Root->OpenStorage(commandfile::StorageName(slot.id).c_str(), nullptr,
                                   frame::kOpenRead, nullptr, 0, sub.put())) ||
        FAILED(command.As(&persist))) {
        impl->m_AllRead = 0;
        return command;
    }
    persist->Load(sub.get());
    ApplyAliasSettings(command.get());
    return command;
}

// The old backup is dropped first. If CreateChild fails, there is no backup at all, and
// CancelUpdate then answers -1. The HRESULT and the result flag of Duplicate are not checked.
void CCommandFile::RefreshBackup(ICommandInfo* command) {
    m_Backup = nullptr;
    ComPtr<ICommandInfo> backup;
    if (FAILED(frame::CreateChild(CLSID_CommandInfo, &backup)) || !backup) return;
    LONG fRet = 0;
    backup->Duplicate(DispatchOf(command).get(), &fRet);
    m_Backup = backup;
}

void CCommandFile::ReleaseCommands() {
    // Clearing the slots releases the commands. ListChanged then makes the name index and the
    // identifier table stale.
    m_Slots.clear();
    ListChanged();
    m_Backup = nullptr;
    if (ComPtr<IVantorData> data = VantorData()) {
        LONG fRet = 0;
        data->RemoveTableCommand(BSTR(""), &fRet);
    }
}

void CCommandFile::PublishCommandTable(ICommandInfo* command) {
    ComPtr<IVantorData> data = VantorData();
    // The stored table of that name is removed even when CreateCommandTable gives nothing, so no
    // outdated table is left. A new one is added only when one was made.
    if (!data || !command) return;
    ComPtr<IDispatch> table;
    command->CreateCommandTable(table.put());
    BSTR name;
    command->get_CommandName(&name);
    LONG fRet = 0;
    data->RemoveTableCommand(name, &fRet);
    if (table) data->AddTableCommand(table.get(), &fRet);
}

// The command is read from sub with m_AllRead 0 and is published as a table. Nothing keeps it, so
// it is released when the method returns.
void CCommandFile::PublishHeadTable(IStorage* sub) {
    ComPtr<ICommandInfo> command;
    ComPtr<IPersistStorage> persist;
    if (FAILED(frame::CreateChild(CLSID_CommandInfo, &command)) || !command ||
        FAILED(command.As(&persist))) {
        return;
    }
    CCommandInfo* impl = CCommandInfo::FromInterface(command.get());
    impl->m_FileVersion = m_FileVersion;
    impl->m_AllRead = 0;
    if (ComPtr<IVantorData> data = VantorData()) {
        data->get_CommandOwnerName(&impl->m_CommandOwnerName);
    }
    persist->Load(sub);
    PublishCommandTable(command.get());
}

// Only columns that are shown and read without error are handled. A column whose table is not an
// alias table in the data object is skipped. An empty setting leaves the column's own setting in
// place.
void CCommandFile::ApplyAliasSettings(ICommandInfo* command) {
    CCommandInfo* impl = CCommandInfo::FromInterface(command);
    ComPtr<IVantorData> data = VantorData();
    if (!data || !impl) return;
    for (IColumnInfo* column : impl->m_Columns) {
        LONG shown = 0;
        if (!column || FAILED(column->get_Display(&shown)) || !shown) continue;
        BSTR owner, table, name;
        column->get_OwnerName(&owner);
        column->get_TableName(&table);
        column->get_ColumnName(&name);
        // The policy knows the table by its name in the database.
        ComPtr<IDispatch> found;
        ComPtr<ITableInfo> commandTable;
        if (SUCCEEDED(command->GetTable(owner, table, found.put())) && found &&
            SUCCEEDED(found->QueryInterface(ITableInfo::kIid, commandTable.put_void()))) {
            // This overwrites table, so the alias lookup below uses the table's database name and
            // not the name the command gives it.
            commandTable->get_TableOrgName(&table);
        }
        LONG alias = 0;
        data->IsAliasTable(owner, table, &alias);
        if (!alias) continue;
        BSTR setting;
        data->GetAliasColumnSetting(owner, table, name, &setting);
        if (!setting.empty()) column->put_ColumnSetting(setting);
    }
}

// ---- the command list ---------------------------------------------------------

HRESULT CCommandFile::GetCommandNum(LONG* plCommandNum) {
    // The count includes slots whose commands have not been made yet.
    if (!plCommandNum) return E_POINTER;
    *plCommandNum = static_cast<LONG>(m_Slots.size());
    return S_OK;
}

HRESULT CCommandFile::GetCommandName(LONG lIndex, BSTR* pbstrCommandName) {
    if (!pbstrCommandName) return E_POINTER;
    *pbstrCommandName = BSTR();
    // An index outside the list still answers S_OK, with the empty BSTR set above.
    if (lIndex < 0 || static_cast<std::size_t>(lIndex) >= m_Slots.size()) return S_OK;
    const CommandSlot& slot = m_Slots[static_cast<std::size_t>(lIndex)];
    // A slot whose command was never made answers the name stored in the list, without making the
    // command.
    if (slot.command) {
        slot.command->get_CommandName(pbstrCommandName);
    } else {
        *pbstrCommandName = slot.name;
    }
    return S_OK;
}

HRESULT CCommandFile::GetCommand(const BSTR& bstrCommandName, IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    // An unknown name answers a null dispatch with S_OK. A known one makes the command and reads
    // it in full first.
    LONG index = FindCommand(bstrCommandName);
    if (index < 0) return S_OK;
    ComPtr<ICommandInfo> command = CompleteCommand(index);
    *ppDispatch = DispatchOf(command.get()).detach();
    return S_OK;
}

HRESULT CCommandFile::NewCommand(IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    ComPtr<ICommandInfo> command;
    if (FAILED(frame::CreateChild(CLSID_CommandInfo, &command)) || !command) return S_OK;
    CCommandInfo* impl = CCommandInfo::FromInterface(command.get());
    impl->m_New = 1;
    impl->m_DBKind = m_DBKind;
    impl->m_RDBKind = m_RDBKind;
    impl->m_DBMSKind = m_DBMSKind;
    impl->m_ServerOS = m_ServerOS;
    impl->m_ServerRDB = m_ServerRDB;

    // The counter moves on with every try, so names already in use are skipped for good. Example:
    // with m_NextNumber at 1 and names numbered 1 and 2 taken, the loop tries 1, 2 and 3, names
    // the command 3, and leaves the counter at 4.
    BSTR name;
    do {
        char text[64];
        std::snprintf(text, sizeof text, "新規コマンド%d", static_cast<int>(m_NextNumber));
        m_NextNumber = static_cast<SHORT>(m_NextNumber + 1);
        name = BSTR(text);
    } while (FindCommand(name) >= 0);
    impl->m_CommandName = name;

    // Together with m_New, this keeps CompleteCommand from ever reading this command from storage.
    impl->m_AllRead = 1;
    if (ComPtr<IVantorData> data = VantorData()) {
        data->get_AutoCommit(&impl->m_AutoCommit);
        data->get_QuoteChar(&impl->m_QuoteChar);
        data->get_CommandOwnerName(&impl->m_CommandOwnerName);
    } else if (m_DBKind == DB_FUJITSU) {
        impl->m_QuoteChar = BSTR("");  // Fujitsu names are not quoted
    }
    impl->m_CommandFilePtr.Set(static_cast<ICommandFile*>(this));
    command->SetDirty(0);
    RefreshBackup(command.get());

    // Appending marks the identifier in the table, so the next FreeIdentifier moves past it.
    AppendCommand(command.get(), FreeIdentifier());
    m_fDirty = TRUE;
    *ppDispatch = DispatchOf(command.get()).detach();
    return S_OK;
}

HRESULT CCommandFile::AddCommand(IDispatch* pDispatch, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    ComPtr<ICommandInfo> command;
    CCommandInfo* impl = CommandOf(pDispatch, &command);
    if (!impl) return S_OK;
    // A command whose name is already in the list replaces that slot in place, keeping its
    // position and identifier. Any other command is appended with the smallest free identifier.
    impl->m_New = 0;
    if (ComPtr<IVantorData> data = VantorData())
        data->get_CommandOwnerName(&impl->m_CommandOwnerName);

    BSTR name;
    command->get_CommandName(&name);
    LONG index = FindCommand(name);
    if (index >= 0) {
        // Keeps its identifier, so its sub-storage.
        m_Slots[static_cast<std::size_t>(index)].command = command;
        m_Slots[static_cast<std::size_t>(index)].name.reset();
        // Needed because the slot changed somewhere other than at the end of the list.
        ListChanged();
    } else {
        AppendCommand(command.get(), FreeIdentifier());
    }
    command->SetDirty(0);
    impl->m_SaveFlag = 1;
    m_fDirty = TRUE;
    *pfRet = 1;
    // The table published is made from the new backup copy, not from the caller's object.
    RefreshBackup(command.get());
    PublishCommandTable(m_Backup.get());
    return S_OK;
}

HRESULT CCommandFile::DeleteCommand(const BSTR& bstrCommandName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    LONG index = FindCommand(bstrCommandName);
    if (index < 0) return S_OK;
    // The sub-storage is destroyed before the slot is erased, because its name comes from the
    // slot's identifier. The result of DestroyElement is not checked.
    if (m_Root) {
        m_Root->DestroyElement(commandfile::StorageName(m_Slots[index].id).c_str());
    }
    m_Slots.erase(m_Slots.begin() + index);
    // Erasing shifts every later position down by one, so the name index and the identifier table
    // must be rebuilt.
    ListChanged();
    m_fDirty = TRUE;
    *pfRet = 1;
    if (ComPtr<IVantorData> data = VantorData()) {
        LONG fRet = 0;
        data->RemoveTableCommand(bstrCommandName, &fRet);
    }
    return S_OK;
}

// Restores from m_Backup, the copy made by the last NewCommand, AddCommand or SaveCommand. *pnRet
// stays -1 for an object that is not a command, when there is no backup, and for any mode other
// than 0, 1 or 2.
HRESULT CCommandFile::CancelUpdate(SHORT nMode, IDispatch* pDispatch, SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = -1;
    ComPtr<ICommandInfo> command;
    CCommandInfo* impl = CommandOf(pDispatch, &command);
    CCommandInfo* backup = CCommandInfo::FromInterface(m_Backup.get());
    if (!impl || !backup) return S_OK;
    switch (nMode) {
        case 0:
            // Mode 0 restores the whole command, and only when it or any of its parts has changed.
            if (impl->IsDirtyDeep()) {
                LONG fRet = 0;
                command->Duplicate(DispatchOf(m_Backup.get()).get(), &fRet);
                command->SetDirty(0);
            }
            break;
        // The forms come back as copies: the backup keeps its own, so that a
        // second cancel still restores what was saved.
        case 1:
            command->DeleteAllForms();
            for (IFormInfo* form : backup->m_Forms) {
                ComPtr<IFormInfo> copy;
                command::DuplicateOf(CLSID_FormInfo, form, &copy);
                LONG index = -1;
                if (copy) command->AddForm(DispatchOf(copy.get()).get(), &index);
            }
            break;
        case 2:
            impl->m_ExcelForms.RemoveAll();
            impl->m_fDirty = TRUE;
            for (IExcelFormInfo* form : backup->m_ExcelForms) {
                ComPtr<IExcelFormInfo> copy;
                command::DuplicateOf(CLSID_ExcelFormInfo, form, &copy);
                if (copy) impl->m_ExcelForms.Add(copy.get());
            }
            break;
        default:
            return S_OK;  // nothing restored
    }
    *pnRet = 0;
    return S_OK;
}

// Example: with the list A, B, C, SetCommandPos(0, "C") gives C, A, B. Moving A to 2 erases A
// first (giving B, C) and then inserts at 2, giving B, C, A. lIndex is checked against the size
// before the erase, so the last position stays reachable.
HRESULT CCommandFile::SetCommandPos(LONG lIndex, const BSTR& bstrCommandName) {
    LONG index = FindCommand(bstrCommandName);
    if (index < 0 || lIndex < 0 || static_cast<std::size_t>(lIndex) >= m_Slots.size()) return S_OK;
    CommandSlot slot = std::move(m_Slots[index]);
    m_Slots.erase(m_Slots.begin() + index);
    m_Slots.insert(m_Slots.begin() + lIndex, std::move(slot));
    ListChanged();
    m_fDirty = TRUE;
    return S_OK;
}

HRESULT CCommandFile::SaveCommand(IDispatch* pDispatch) {
    ComPtr<ICommandInfo> command;
    CCommandInfo* impl = CommandOf(pDispatch, &command);
    if (!impl) return S_OK;
    // A later CancelUpdate goes back to the state saved here.
    RefreshBackup(command.get());
    impl->m_SaveFlag = 1;
    command->SetDirty(0);
    return S_OK;
}

// A name no command has answers -1.
HRESULT CCommandFile::GetCommandKind(const BSTR& bstrCommandName, SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = -1;
    // An unmade slot answers the kind stored in the list. If get_CommandKind fails on a made
    // command, that stored kind is kept.
    const LONG index = FindCommand(bstrCommandName);
    if (index < 0) return S_OK;
    const CommandSlot& slot = m_Slots[static_cast<std::size_t>(index)];
    COMMAND_KIND kind = slot.kind;
    if (slot.command) slot.command->get_CommandKind(&kind);
    *pnRet = static_cast<SHORT>(kind);
    return S_OK;
}

// A file without commands has nothing that could refuse: 1.
HRESULT CCommandFile::RenameSchema(const BSTR& bstrOldName, const BSTR& bstrNewName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 1;
    // Each command is made and read in full before it is asked. The loop stops at the first
    // command that sets *pfRet to 0, so the commands after it are not renamed.
    for (LONG i = 0; i < static_cast<LONG>(m_Slots.size()); ++i) {
        ComPtr<ICommandInfo> command = CompleteCommand(i);
        if (!command) continue;
        command->RenameSchema(bstrOldName, bstrNewName, pfRet);
        if (*pfRet == 0) break;
    }
    return S_OK;
}

FRAME_REGISTER_CLASS(CCommandFile, "CommandFile");
