// The command file in its compound-file form: "Contents" with the header and
// the command identifiers, and a sub-storage "Command%d" per command. Load
// reads each command's header part only; Save in place writes only the
// commands that need it.
#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "com/errorinfo.h"
#include "command/base.h"
#include "commandfile/commandfile.h"
#include "frame/io.h"

namespace {

using frame::ReadInt;
using frame::ReadString;
using frame::WriteInt;
using frame::WriteString;

// Versions that added header fields.
constexpr SHORT kIdentifierVersion = 0x0701;
constexpr SHORT kConnectOptionVersion = 0x1000;

constexpr DWORD kOpenReadWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;  // 0x12

// String 20004.
constexpr const char* kNewerFileText =
    "このファイルは、新しいバージョンのコマンドファイルです。\n"
    "リリースアップまたはバージョンアップを行ってください。";

struct KindCode {
    DB_KIND kind;
    USHORT code;
};
constexpr KindCode kKindCodes[] = {
    {DB_ORACLE, 0x3010}, {DB_NEC, 0x4010},  {DB_FUJITSU, 0x1010},
    {DB_DB2, 0x6010},    {DB_ODBC, 0x5010}, {DB_SQLSERVER, 0x7010},
};

// Fields 4 to 8 of "Contents" after the header record.
struct Settings {
    BSTR author;
    BSTR comment;
    BSTR password;
    BSTR connectOption;
    LONG hideTree = 0;
};

// Reads fields 4 to 6, field 7 from its version, and with hideTree field 8.
HRESULT ReadSettings(IStream* stm, SHORT version, Settings* s, bool hideTree) {
    HRESULT hr;
    if (FAILED(hr = ReadString(stm, &s->author)) || FAILED(hr = ReadString(stm, &s->comment)) ||
        FAILED(hr = ReadString(stm, &s->password))) {
        return hr;
    }
    if (!hideTree) return S_OK;
    if (version >= kConnectOptionVersion && FAILED(hr = ReadString(stm, &s->connectOption))) {
        return hr;
    }
    return ReadInt(stm, &s->hideTree);
}

// Opens the file at path as the path queries do (read-only, deny none,
// transacted) and answers its "Contents" stream.
HRESULT OpenContents(const BSTR& path, ComPtr<IStream>* out) {
    ComPtr<IStorage> root;
    HRESULT hr =
        StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_NONE | STGM_TRANSACTED,
                       nullptr, 0, root.put());
    if (FAILED(hr)) return hr;
    return root->OpenStream(frame::kContents, nullptr, frame::kOpenRead, 0, out->put());
}

}  // namespace

namespace commandfile {

DB_KIND KindOfCode(USHORT code) {
    for (const KindCode& k : kKindCodes) {
        if (k.code == code) return k.kind;
    }
    return DB_NONE;
}

USHORT CodeOfKind(DB_KIND kind) {
    for (const KindCode& k : kKindCodes) {
        if (k.kind == kind) return k.code;
    }
    return 0;
}

HRESULT ReadHeader(IStream* stm, Header* header) {
    USHORT code = 0;
    HRESULT hr;
    if (FAILED(hr = ReadInt(stm, &code)) || FAILED(hr = ReadInt(stm, &header->version)) ||
        FAILED(hr = ReadString(stm, &header->server))) {
        return hr;
    }
    header->kind = KindOfCode(code);
    return S_OK;
}

}  // namespace commandfile

// ---- IPersistStorage ---------------------------------------------------------

HRESULT CCommandFile::InitNewStorage(IStorage*) {
    m_Author = BSTR("");
    m_Comment = BSTR("");
    m_Password = BSTR("");
    m_HideTree = 0;
    ReleaseCommands();
    m_Root = nullptr;
    m_NextNumber = 1;
    m_fDirty = FALSE;
    m_Older = 0;
    return S_OK;
}

bool CCommandFile::ChildrenDirty() {
    // Commands are kept as storages only, so the frame's check of the stream
    // form does not see them; their own deep state is asked instead.
    return std::any_of(m_Slots.begin(), m_Slots.end(), [](const CommandSlot& slot) {
        CCommandInfo* command = CCommandInfo::FromInterface(slot.command.get());
        return command && command->IsDirtyDeep();
    });
}

// A file newer than this reader, or one whose header cannot be read, is
// refused before anything changes. After the header every failing read ends
// Load with what was read so far, as older and damaged files need.
HRESULT CCommandFile::LoadFromStorage(IStorage* stg) {
    ComPtr<IStream> contents;
    HRESULT hr = stg->OpenStream(frame::kContents, nullptr, frame::kOpenRead, 0, contents.put());
    if (FAILED(hr)) return hr;
    IStream* stm = contents.get();
    commandfile::Header header;
    if (FAILED(hr = commandfile::ReadHeader(stm, &header))) return hr;
    if (header.version > kCommandFileVersion) {
        return ReportError(ICommandFile::kIid, kProgId, kNewerFileText, E_FAIL);
    }

    m_Root = stg;
    ReleaseCommands();
    m_NextNumber = 1;
    m_Older = header.version < kCommandFileVersion ? 1 : 0;
    m_FileVersion = header.version;
    m_Pushed = 0;
    m_DBKind = header.kind;
    m_Server = header.server;

    Settings s;
    if (FAILED(ReadSettings(stm, header.version, &s, true))) return S_OK;
    m_Author = s.author;
    m_Comment = s.comment;
    m_Password = s.password;
    if (header.version >= kConnectOptionVersion) m_ConnectOption = s.connectOption;
    m_HideTree = s.hideTree;
    LONG count = 0;
    if (FAILED(ReadInt(stm, &m_DBKind)) || FAILED(ReadInt(stm, &m_RDBKind)) ||
        FAILED(ReadInt(stm, &m_DBMSKind)) || FAILED(ReadInt(stm, &m_ServerOS)) ||
        FAILED(ReadInt(stm, &m_ServerRDB)) ||
        FAILED(frame::ReadCount(stm, header.version >= kIdentifierVersion ? 4 : 0, &count))) {
        return S_OK;
    }
    // Without an identifier list the count is bounded by nothing in
    // "Contents": the commands are Command1, Command2, ... up to the first
    // sub-storage missing, so nothing is set aside per counted entry.
    const bool listed = header.version >= kIdentifierVersion;
    std::vector<LONG> ids;
    if (listed) {
        std::unordered_set<LONG> seen;
        m_NextNumber = static_cast<SHORT>(count + 1);
        for (LONG i = 0; i < count; ++i) {
            LONG id = 0;
            if (FAILED(ReadInt(stm, &id))) return S_OK;
            // Identifiers name sub-storages: a negative or repeated one is damage.
            if (id < 0 || id == INT32_MAX || !seen.insert(id).second) return S_OK;
            ids.push_back(id);
        }
    }

    // Each command's name and kind come from the head of its "Contents";
    // the command itself is made on first use.
    for (LONG i = 0; i < count; ++i) {
        const LONG id = listed ? ids[static_cast<std::size_t>(i)] : i;
        ComPtr<IStorage> sub;
        if (FAILED(stg->OpenStorage(commandfile::StorageName(id).c_str(), nullptr, frame::kOpenRead,
                                    nullptr, 0, sub.put()))) {
            break;
        }
        CommandSlot slot;
        slot.id = id;
        command::ReadCommandHead(sub.get(), &slot.name, &slot.kind);
        m_Slots.push_back(std::move(slot));
        if (VantorData()) PublishHeadTable(sub.get());
    }
    if (!listed) m_NextNumber = static_cast<SHORT>(m_Slots.size() + 1);
    return S_OK;
}

// Save answers the first failure. The commands not yet written keep their
// marks, the file stays dirty and keeps its root storage, so nothing is
// taken for saved that was not.
HRESULT CCommandFile::SaveToStorage(IStorage* stg, BOOL sameAsLoad) {
    HRESULT hr;
    // A kind put on the file changed every command's stored kind, so each is
    // made, and written.
    if (!sameAsLoad || m_Older || (m_Pushed & kPushedRDBKind)) {
        for (LONG i = 0; i < static_cast<LONG>(m_Slots.size()); ++i) {
            ComPtr<ICommandInfo> command = CompleteCommand(i);
            CCommandInfo* impl = CCommandInfo::FromInterface(command.get());
            if (!impl || (!impl->m_New && !impl->m_AllRead)) return STG_E_READFAULT;
            if (!sameAsLoad || m_Older) command->SetDirty(1);
        }
    }

    ComPtr<IStream> contents;
    if (FAILED(
            hr = stg->CreateStream(frame::kContents, frame::kCreateWrite, 0, 0, contents.put()))) {
        return hr;
    }
    IStream* stm = contents.get();
    if (FAILED(hr = WriteInt(stm, commandfile::CodeOfKind(m_DBKind))) ||
        FAILED(hr = WriteInt(stm, kCommandFileVersion)) ||
        FAILED(hr = WriteString(stm, m_Server)) || FAILED(hr = WriteString(stm, m_Author)) ||
        FAILED(hr = WriteString(stm, m_Comment)) || FAILED(hr = WriteString(stm, m_Password)) ||
        FAILED(hr = WriteString(stm, m_ConnectOption)) || FAILED(hr = WriteInt(stm, m_HideTree)) ||
        FAILED(hr = WriteInt(stm, m_DBKind)) || FAILED(hr = WriteInt(stm, m_RDBKind)) ||
        FAILED(hr = WriteInt(stm, m_DBMSKind)) || FAILED(hr = WriteInt(stm, m_ServerOS)) ||
        FAILED(hr = WriteInt(stm, m_ServerRDB)) ||
        FAILED(hr = WriteInt(stm, static_cast<LONG>(m_Slots.size())))) {
        return hr;
    }
    for (const CommandSlot& slot : m_Slots) {
        if (FAILED(hr = WriteInt(stm, slot.id))) return hr;
    }

    for (LONG i = 0; i < static_cast<LONG>(m_Slots.size()); ++i) {
        // A command never made is unchanged in the storage it was read from.
        ComPtr<ICommandInfo> command = m_Slots[static_cast<std::size_t>(i)].command;
        CCommandInfo* impl = CCommandInfo::FromInterface(command.get());
        if (!impl) continue;
        const std::string name = commandfile::StorageName(m_Slots[static_cast<std::size_t>(i)].id);
        ComPtr<IStorage> sub;
        bool created = false;
        if (impl->m_New || FAILED(stg->OpenStorage(name.c_str(), nullptr, kOpenReadWrite, nullptr,
                                                   0, sub.put()))) {
            if (FAILED(
                    hr = stg->CreateStorage(name.c_str(), frame::kCreateWrite, 0, 0, sub.put()))) {
                return hr;
            }
            created = true;
        }
        if (!created && !impl->NeedsSave()) continue;
        // A command still holding only its header part is read in full
        // first: writing it as it is would drop its body.
        if (!impl->m_New && !impl->m_AllRead) {
            sub = nullptr;
            command = CompleteCommand(i);
            if (!impl->m_AllRead) return STG_E_READFAULT;
            if (FAILED(hr = stg->OpenStorage(name.c_str(), nullptr, kOpenReadWrite, nullptr, 0,
                                             sub.put())) &&
                FAILED(
                    hr = stg->CreateStorage(name.c_str(), frame::kCreateWrite, 0, 0, sub.put()))) {
                return hr;
            }
        }
        ComPtr<IPersistStorage> persist;
        if (FAILED(hr = command.As(&persist)) || FAILED(hr = persist->Save(sub.get(), TRUE))) {
            return hr;
        }
    }

    m_Backup = nullptr;
    m_Root = stg;
    return S_OK;
}

// ---- files on disk -------------------------------------------------------------

HRESULT CCommandFile::GetFileDBKind(const BSTR& bstrFileName, DB_KIND* pDBKind) {
    if (!pDBKind) return E_POINTER;
    *pDBKind = DB_NONE;
    ComPtr<IStream> stm;
    commandfile::Header header;
    if (SUCCEEDED(OpenContents(bstrFileName, &stm)) &&
        SUCCEEDED(commandfile::ReadHeader(stm.get(), &header))) {
        *pDBKind = header.kind;
    }
    return S_OK;
}

HRESULT CCommandFile::IsExistFilePassword(const BSTR& bstrFileName, BSTR* pbstrServer,
                                          LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    if (bstrFileName.empty()) {
        *pfRet = m_Password.empty() ? 0 : 1;
        return S_OK;
    }
    ComPtr<IStream> stm;
    commandfile::Header header;
    Settings s;
    if (FAILED(OpenContents(bstrFileName, &stm)) ||
        FAILED(commandfile::ReadHeader(stm.get(), &header)) ||
        FAILED(ReadSettings(stm.get(), header.version, &s, false))) {
        return S_OK;
    }
    if (pbstrServer) *pbstrServer = header.server;
    *pfRet = s.password.empty() ? 0 : 1;
    return S_OK;
}

HRESULT CCommandFile::CheckFilePassword(const BSTR& bstrFileName, const BSTR& bstrPassword,
                                        LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    BSTR stored;
    if (bstrFileName.empty()) {
        stored = m_Password;
    } else {
        ComPtr<IStream> stm;
        commandfile::Header header;
        Settings s;
        if (FAILED(OpenContents(bstrFileName, &stm)) ||
            FAILED(commandfile::ReadHeader(stm.get(), &header)) ||
            FAILED(ReadSettings(stm.get(), header.version, &s, false))) {
            return S_OK;
        }
        stored = s.password;
    }
    *pfRet = VarBstrCmp(stored, bstrPassword, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ ? 1 : 0;
    return S_OK;
}

HRESULT CCommandFile::IsHideTreeFile(const BSTR& bstrFileName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    ComPtr<IStream> stm;
    commandfile::Header header;
    Settings s;
    if (SUCCEEDED(OpenContents(bstrFileName, &stm)) &&
        SUCCEEDED(commandfile::ReadHeader(stm.get(), &header)) &&
        SUCCEEDED(ReadSettings(stm.get(), header.version, &s, true))) {
        *pfRet = s.hideTree;
    }
    return S_OK;
}
