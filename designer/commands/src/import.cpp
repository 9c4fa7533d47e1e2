// Importing commands from another command file, or from the command file a
// menu-macro file holds, into the open one; clashing names get a number.
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "com/classtable.h"
#include "com/errorinfo.h"
#include "designer/commands/commands.h"
#include "designer/commands/manager.h"
#include "designer/files/commandfiles.h"
#include "designer/strings.h"
#include "frame/persist.h"
#include "text/ascii.h"

namespace designer::commands {

namespace {

std::string Replace(std::string text, const std::string& marker, const std::string& with) {
    // Only the first occurrence of marker is replaced; text without it comes back unchanged.
    if (auto at = text.find(marker); at != std::string::npos) text.replace(at, marker.size(), with);
    return text;
}

// Maps a database kind to the message naming that kind of file, or to 0 for any other kind, which
// the caller treats as no message.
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
    // The base is used as it is when free; otherwise counters 1, 2, … are tried until NumberedName
    // gives an unused name. The caller must add the result to names, or the next clash would get
    // the same name.
    if (!names.count(base)) return base;
    for (int counter = 1;; ++counter) {
        std::string name = NumberedName(base, counter);
        if (!names.count(name)) return name;
    }
}

}  // namespace

// Fills the import dialog with the source's command names and runs it, then adds each chosen
// command to the open file under a free name. Returns FALSE with no open file, no dialog host or
// no OK, and TRUE otherwise, even when nothing was chosen.
BOOL CommandManager::ChooseAndImport(ICommandFile* source) {
    ComPtr<ICommandFile> file;
    if (!File(&file)) return FALSE;
    // The source gets the control's data before its names are read.
    source->put_VantorData(data());
    CImportCommandDlg dlg;
    LONG count = 0;
    source->GetCommandNum(&count);
    for (LONG i = 0; i < count; ++i) {
        BSTR name;
        source->GetCommandName(i, &name);
        dlg.offered.push_back(name.str());
    }
    dlg.OnInitDialog();
    if (!hosts().dialogs) return FALSE;
    DialogRequest request;
    request.templateId = kIddImportCommand;
    request.model = &dlg;
    if (hosts().dialogs->DoModal(request).result != IDOK) return FALSE;
    // The open file's names are read once, after the dialog, and grow as each import is named.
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
        // Recording the new name makes two imports with the same base in one run get different
        // numbers.
        names.insert(name);
        // The rename comes before AddCommand, so the file receives the free name.
        command->put_CommandName(BSTR(name));
        LONG added = FALSE;
        file->AddCommand(command.get(), &added);
        COMMAND_KIND kind = ZAN_COM_AUTO;
        command->get_CommandKind(&kind);
        // Only commands of kind ZAN_COM_AUTO get an entry in the command table pane.
        if (kind == ZAN_COM_AUTO && hosts().panes) hosts().panes->AddCommandTableItem(name);
    }
    return TRUE;
}

// Opens the command file held inside the macro document into a fresh command file object. A failed
// call or a nonzero result stops before the dialog.
BOOL CommandManager::ImportFromMacroFile(WebFile& document, const std::string& path) {
    if (!context_->IsConnected() || !document) return FALSE;
    ComPtr<ICommandFile> source;
    if (FAILED(CoCreateInstance(CLSID_CommandFile, &source)) || !source) return FALSE;
    LONG result = -1;
    if (FAILED(document.OpenInnerCommandFile(BSTR(path), source.get(), TRUE, &result)) ||
        result != 0) {
        return FALSE;
    }
    return ChooseAndImport(source.get());
}

// The checks run in this order, each able to stop the import: matching database kind, the file's
// password, the connection, and confirmation of a different server. Only then is the file opened.
BOOL CommandManager::ImportFromCommandFile(const std::string& path) {
    const SHORT kind = context_->FileDBKind(path);
    if (kind != context_->DBKind()) {
        // A kind of 0 fails without a message; other kinds get one only when messages are shown
        // and the kind has a message id.
        if (kind != 0 && context_->ShowsMessages()) {
            if (const UINT id = OtherKindMessage(kind)) {
                FormatBox(id, path, "", MB_OK | MB_ICONEXCLAMATION);
            }
        }
        return FALSE;
    }
    std::string server;
    if (context_->FileServerAndPassword(path, &server) &&
        context_->AskFilePassword(path) == IDCANCEL) {
        return FALSE;
    }
    if (!context_->IsConnected()) return FALSE;
    // The comparison ignores ASCII case. When FileServerAndPassword returns false, server stays
    // empty and is compared as it is.
    if (!::EqualsAsciiNoCase(server, context_->RememberedServer()) && context_->ShowsMessages() &&
        MessageBox(kIdsOtherServer, MB_YESNO | MB_ICONQUESTION) == IDNO) {
        return FALSE;
    }
    ComPtr<ICommandFile> source;
    if (FAILED(CoCreateInstance(CLSID_CommandFile, &source)) || !source) return FALSE;
    source->put_DBKind(static_cast<DB_KIND>(context_->DBKind()));
    source->put_RDBKind(static_cast<RDB_KIND>(context_->RDBKind()));
    auto persist = ComPtr<ICommandFile>(source).As<IPersistStorage>();
    // The object is initialised as new before it loads from storage or from an old-format file.
    if (persist) persist->InitNew(nullptr);
    // Compound files are loaded through structured storage; other files go through OpenOldFile.
    if (IsCompoundFile(path)) {
        ComPtr<IStorage> storage;
        HRESULT hr = StgOpenStorage(path.c_str(), nullptr, STGM_TRANSACTED | STGM_SHARE_DENY_WRITE,
                                    nullptr, 0, storage.put());
        const bool inUse = hr == STG_E_LOCKVIOLATION || hr == STG_E_SHAREVIOLATION;
        // A locked or denied file is opened a second time. When the file is only in use and
        // read-only opening is confirmed, the user can decline first.
        if (hr == STG_E_ACCESSDENIED || inUse) {
            if (context_->ConfirmsReadOnly() && inUse &&
                FormatBox(kIdsOpenReadOnly, path, "", MB_YESNO | MB_ICONQUESTION) == IDNO) {
                return FALSE;
            }
            // The retry denies writers after an access denial or when read-only opening is not
            // confirmed. Otherwise it uses no share-deny flag.
            const DWORD share = hr == STG_E_ACCESSDENIED || !context_->ConfirmsReadOnly()
                                    ? STGM_SHARE_DENY_WRITE
                                    : 0;
            hr = StgOpenStorage(path.c_str(), nullptr, STGM_TRANSACTED | share, nullptr, 0,
                                storage.put());
        }
        if (FAILED(hr) || !storage || !persist || FAILED(persist->Load(storage.get()))) {
            return FALSE;
        }
        ChooseAndImport(source.get());
        return TRUE;
    }
    source->put_VantorData(data());
    SHORT read = -1;
    source->OpenOldFile(BSTR(path), &read);
    // A result of -2 is reported as a missing table; any other nonzero result fails silently.
    if (read == -2) {
        MessageBox(kIdsTableNotFound, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (read != 0) return FALSE;
    ChooseAndImport(source.get());
    return TRUE;
}

HRESULT CommandManager::ImportCommand(const BSTR& pszCommandFile, LONG* pfRet) {
    // Apart from a null pfRet, the call returns S_OK, and the outcome is in *pfRet.
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    const std::string path = pszCommandFile.str();
    struct stat st {};
    // A path that stat cannot reach stops here.
    if (::stat(path.c_str(), &st) != 0) {
        // The standard file-not-found report, shown whatever DispMessage says.
        ControlModule().MessageBox(Replace(ControlString(kIdpFailedInvalidPath), "%1", path),
                                   MB_OK | MB_ICONEXCLAMATION);
        return S_OK;
    }
    WebFile* document = context_->MacroDocument();
    if (!document) return S_OK;
    // Only an error raised during this import is reported at its end.
    SetErrorInfo(0, nullptr);
    LONG macro = FALSE;
    document->IsVantorMacro(BSTR(path), &macro);
    if (macro) {
        LONG inner = FALSE;
        document->IsIncludeCommandFile(BSTR(path), &inner);
        if (inner) {
            *pfRet = ImportFromMacroFile(*document, path);
        } else {
            MessageBox(kIdsNoMacroCommands, MB_OK | MB_ICONEXCLAMATION);
        }
        // The macro document is closed after a macro file whether or not its commands were
        // imported.
        context_->CloseMacro();
        return S_OK;
    }
    *pfRet = ImportFromCommandFile(path);
    // A failed import from a command file shows the pending error description, if one is set and
    // not empty.
    if (!*pfRet && context_->ShowsMessages()) {
        ComPtr<IErrorInfo> info;
        if (GetErrorInfo(0, info.put()) == S_OK && info) {
            BSTR text;
            info->GetDescription(&text);
            if (!text.empty()) ControlModule().MessageBox(text.str(), MB_OK);
        }
    }
    return S_OK;
}

}  // namespace designer::commands
