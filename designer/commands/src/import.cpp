// Importing commands from another command file, or from the command file a
// menu-macro file holds, into the open one; clashing names get a number.
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "com/classtable.h"
#include "com/errorinfo.h"
#include "designer/commands/commands.h"
#include "designer/files/commandfiles.h"
#include "designer/strings.h"
#include "designer/vantorctrl.h"
#include "frame/persist.h"
#include "text/ascii.h"

namespace designer {

namespace {

std::string Replace(std::string text, const std::string& marker, const std::string& with) {
    if (auto at = text.find(marker); at != std::string::npos) text.replace(at, marker.size(), with);
    return text;
}

UINT OtherKindMessage(SHORT kind) {
    switch (kind) {
        case DB_ORACLE:
            return kIdsOracleFile;
        case DB_NEC:
            return kIdsNecFile;
        case DB_FUJITSU:
            return kIdsFujitsuFile;
        case DB_DB2:
            return kIdsDb2File;
        case DB_ODBC:
            return kIdsOdbcFile;
        case DB_SQLSERVER:
            return kIdsSqlServerFile;
        default:
            return 0;
    }
}

// The name with the first free number: base_1, base_2, ... The names of the
// file are kept in a set for the whole import, so that a large file costs
// one pass over its names rather than one per clash.
std::string FreeName(const std::set<std::string>& names, const std::string& base) {
    if (!names.count(base)) return base;
    for (int counter = 1;; ++counter) {
        std::string name = NumberedName(base, counter);
        if (!names.count(name)) return name;
    }
}

}  // namespace

BOOL CVantorCtrl::ChooseAndImport(ICommandFile* source) {
    ComPtr<ICommandFile> file;
    if (FAILED(GetCommandFilePtr(&file)) || !file) return FALSE;
    source->put_VantorData(data_.get());
    CImportCommandDlg dlg;
    LONG count = 0;
    source->GetCommandNum(&count);
    for (LONG i = 0; i < count; ++i) {
        BSTR name;
        source->GetCommandName(i, &name);
        dlg.offered.push_back(name.str());
    }
    dlg.OnInitDialog();
    if (!neighbours_.dialogs) return FALSE;
    DialogRequest request;
    request.templateId = kIddImportCommand;
    request.model = &dlg;
    if (neighbours_.dialogs->DoModal(request).result != IDOK) return FALSE;
    std::set<std::string> names;
    LONG present = 0;
    file->GetCommandNum(&present);
    for (LONG i = 0; i < present; ++i) {
        BSTR name;
        file->GetCommandName(i, &name);
        names.insert(name.str());
    }
    // Every chosen command is fetched before any is renamed: a rename makes
    // the source look its names up afresh.
    std::vector<ComPtr<ICommandInfo>> commands;
    for (const std::string& chosen : dlg.chosen) {
        ComPtr<IDispatch> made;
        source->GetCommand(BSTR(chosen), made.put());
        ComPtr<ICommandInfo> command;
        if (made) made->QueryInterface(ICommandInfo::kIid, command.put_void());
        // A name the source holds twice reaches its first command only.
        if (command && std::find(commands.begin(), commands.end(), command) == commands.end()) {
            commands.push_back(std::move(command));
        }
    }
    for (const ComPtr<ICommandInfo>& command : commands) {
        BSTR base;
        command->get_CommandName(&base);
        const std::string name = FreeName(names, base.str());
        names.insert(name);
        command->put_CommandName(BSTR(name));
        LONG added = FALSE;
        file->AddCommand(command.get(), &added);
        COMMAND_KIND kind = ZAN_COM_AUTO;
        command->get_CommandKind(&kind);
        if (kind == ZAN_COM_AUTO && neighbours_.panes) neighbours_.panes->AddCommandTableItem(name);
    }
    return TRUE;
}

BOOL CVantorCtrl::ImportFromMacroFile(const std::string& path) {
    if (!logon_.IsConnected() || !macro_.document()) return FALSE;
    ComPtr<ICommandFile> source;
    if (FAILED(CoCreateInstance(CLSID_CommandFile, &source)) || !source) return FALSE;
    LONG result = -1;
    if (FAILED(macro_.document().OpenInnerCommandFile(BSTR(path), source.get(), TRUE, &result)) ||
        result != 0) {
        return FALSE;
    }
    return ChooseAndImport(source.get());
}

BOOL CVantorCtrl::ImportFromCommandFile(const std::string& path) {
    SHORT kind = 0;
    GetFileDBKind(BSTR(path), &kind);
    if (kind != m_DBKind) {
        if (kind != 0 && m_DispMessage) {
            if (const UINT id = OtherKindMessage(kind)) {
                FormatBox(id, path, "", MB_OK | MB_ICONEXCLAMATION);
            }
        }
        return FALSE;
    }
    std::string server;
    if (GetFileServerAndPassword(path, &server) && AskFilePassword(path) == IDCANCEL) {
        return FALSE;
    }
    if (!logon_.IsConnected()) return FALSE;
    if (!::EqualsAsciiNoCase(server, logon_.properties().memoryLogin.server.str()) &&
        m_DispMessage && MessageBox(kIdsOtherServer, MB_YESNO | MB_ICONQUESTION) == IDNO) {
        return FALSE;
    }
    ComPtr<ICommandFile> source;
    if (FAILED(CoCreateInstance(CLSID_CommandFile, &source)) || !source) return FALSE;
    source->put_DBKind(static_cast<DB_KIND>(m_DBKind));
    source->put_RDBKind(static_cast<RDB_KIND>(m_RDBKind));
    auto persist = ComPtr<ICommandFile>(source).As<IPersistStorage>();
    if (persist) persist->InitNew(nullptr);
    if (IsCompoundFile(path)) {
        ComPtr<IStorage> storage;
        HRESULT hr = StgOpenStorage(path.c_str(), nullptr, STGM_TRANSACTED | STGM_SHARE_DENY_WRITE,
                                    nullptr, 0, storage.put());
        const bool inUse = hr == STG_E_LOCKVIOLATION || hr == STG_E_SHAREVIOLATION;
        if (hr == STG_E_ACCESSDENIED || inUse) {
            if (m_ConfirmReadOnly && inUse &&
                FormatBox(kIdsOpenReadOnly, path, "", MB_YESNO | MB_ICONQUESTION) == IDNO) {
                return FALSE;
            }
            const DWORD share =
                hr == STG_E_ACCESSDENIED || !m_ConfirmReadOnly ? STGM_SHARE_DENY_WRITE : 0;
            hr = StgOpenStorage(path.c_str(), nullptr, STGM_TRANSACTED | share, nullptr, 0,
                                storage.put());
        }
        if (FAILED(hr) || !storage || !persist || FAILED(persist->Load(storage.get()))) {
            return FALSE;
        }
        ChooseAndImport(source.get());
        return TRUE;
    }
    source->put_VantorData(data_.get());
    SHORT read = -1;
    source->OpenOldFile(BSTR(path), &read);
    if (read == -2) {
        MessageBox(kIdsTableNotFound, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (read != 0) return FALSE;
    ChooseAndImport(source.get());
    return TRUE;
}

HRESULT CVantorCtrl::ImportCommand(const BSTR& pszCommandFile, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    const std::string path = pszCommandFile.str();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // The standard file-not-found report, shown whatever DispMessage says.
        ControlModule().MessageBox(Replace(ControlString(kIdpFailedInvalidPath), "%1", path),
                                   MB_OK | MB_ICONEXCLAMATION);
        return S_OK;
    }
    if (!macro_.EnsureDocument()) return S_OK;
    // Only an error raised during this import is reported at its end.
    SetErrorInfo(0, nullptr);
    LONG macro = FALSE;
    macro_.document().IsVantorMacro(BSTR(path), &macro);
    if (macro) {
        LONG inner = FALSE;
        macro_.document().IsIncludeCommandFile(BSTR(path), &inner);
        if (inner) {
            *pfRet = ImportFromMacroFile(path);
        } else {
            MessageBox(kIdsNoMacroCommands, MB_OK | MB_ICONEXCLAMATION);
        }
        macro_.Close();
        return S_OK;
    }
    *pfRet = ImportFromCommandFile(path);
    if (!*pfRet && m_DispMessage) {
        ComPtr<IErrorInfo> info;
        if (GetErrorInfo(0, info.put()) == S_OK && info) {
            BSTR text;
            info->GetDescription(&text);
            if (!text.empty()) ControlModule().MessageBox(text.str(), MB_OK);
        }
    }
    return S_OK;
}

HRESULT CVantorCtrl::CanImportCommand(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = logon_.IsConnected() ? TRUE : FALSE;
    return S_OK;
}

}  // namespace designer
