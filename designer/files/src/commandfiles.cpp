// The control's command files: new, open (local or downloaded), save, the
// file dialog, and the questions about files on disk (kind, server,
// password, properties, changing the server name).
#include <cerrno>
#include <cstdio>

#include "com/classtable.h"
#include "com/errorinfo.h"
#include "designer/files/files.h"
#include "designer/routines.h"
#include "designer/strings.h"
#include "frame/persist.h"
#include "text/ascii.h"

namespace designer::files {

namespace {

// The oldest flat-file version that a save need not warn about.
constexpr USHORT kCurrentFlatVersion = 6;

// Open shows this when the file's database kind differs from the control's while connected and
// this is not the second open. The box goes through ControlModule directly, not through
// ShowsMessages.
constexpr const char* kOtherKindText =
    "接続データベースが違う場合、データベースを切断してからファイルを開いてください。";

// Returns an empty pointer when there is no file, and every caller checks the result before use.
// The file is wrapped in a temporary so As can be called through the const reference.
ComPtr<IPersistStorage> PersistOf(const ComPtr<ICommandFile>& file) {
    return file ? ComPtr<ICommandFile>(file).As<IPersistStorage>() : ComPtr<IPersistStorage>();
}

// Makes a command file object of its own, tied to the given data, not the control's file. The
// header questions use it so that reading another file never disturbs the open one. The result is
// empty when creation fails.
ComPtr<ICommandFile> FreshCommandFile(IVantorData* data) {
    ComPtr<ICommandFile> file;
    if (FAILED(CoCreateInstance(CLSID_CommandFile, &file)) || !file) return {};
    file->put_VantorData(data);
    return file;
}

// A flat file that cannot be opened, as the storage layer would say it.
HRESULT HeaderFailure(int error) {
    // Maps the errno of a failed flat-header read to the storage codes that ReportHeaderError
    // tells apart, so flat and compound files get the same messages. For example, ENOENT becomes
    // STG_E_FILENOTFOUND and so kIdpFailedInvalidPath, while any unlisted errno becomes E_FAIL and
    // so kIdpFailedToOpenDoc.
    switch (error) {
        case ENOENT:
            return STG_E_FILENOTFOUND;
        case ENOTDIR:
            return STG_E_PATHNOTFOUND;
        case EACCES:
        case EPERM:
            return STG_E_ACCESSDENIED;
        default:
            return E_FAIL;
    }
}

// Lock and share violations both mean another process holds the file, and Load and SetServer treat
// them alike.
bool IsInUse(HRESULT hr) {
    return hr == STG_E_LOCKVIOLATION || hr == STG_E_SHAREVIOLATION;
}

// The description the thread's error information holds, if any.
std::string TakeErrorDescription() {
    // GetErrorInfo also clears the thread's error information, so a later report cannot pick up
    // this description again.
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) != S_OK || !info) return {};
    BSTR text;
    info->GetDescription(&text);
    return text.str();
}

// The system's text of a failure code.
std::string SystemText(HRESULT hr) {
    // Supplies the text shown when the command model set no description. Unlisted codes show their
    // value in hex: E_FAIL, for example, gives "0x80004005" inside the message.
    switch (hr) {
        case STG_E_FILENOTFOUND:
        case STG_E_PATHNOTFOUND:
            return "ファイルが見つかりません。";
        case STG_E_ACCESSDENIED:
            return "アクセスが拒否されました。";
        case STG_E_SHAREVIOLATION:
        case STG_E_LOCKVIOLATION:
            return "ファイルは他のプロセスが使用中です。";
        case STG_E_MEDIUMFULL:
            return "ディスクに十分な空き領域がありません。";
        case STG_E_INVALIDHEADER:
        case STG_E_DOCFILECORRUPT:
            return "ファイルの形式が正しくありません。";
        default: {
            char code[32];
            std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
            return std::string("エラーが発生しました (") + code + ")。";
        }
    }
}

}  // namespace

// -- shared pieces --

int CommandFiles::Box(UINT id, UINT type) {
    // Both box helpers hand the control's ShowsMessages setting to the shared routines rather than
    // deciding here.
    return ControlMessageBox(context_->ShowsMessages(), id, type);
}

int CommandFiles::FormatBox(UINT id, const std::string& one, const std::string& two, UINT type) {
    return ControlFormatBox(context_->ShowsMessages(), id, one, two, type);
}

void CommandFiles::ReportLoadError(HRESULT hr) {
    // The description is taken before the ShowsMessages check so it is cleared even when nothing
    // is shown. The system text is used only when no description was left.
    std::string text = TakeErrorDescription();
    if (!context_->ShowsMessages()) return;
    if (text.empty()) text = SystemText(hr);
    ControlModule().MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

void CommandFiles::ReportHeaderError(const std::string& path, HRESULT hr) {
    // Not-found and path-not-found share the invalid-path message, and access denied gets the read
    // message. Anything else, including E_FAIL from HeaderFailure, gets the generic open message.
    const UINT id = hr == STG_E_FILENOTFOUND || hr == STG_E_PATHNOTFOUND ? kIdpFailedInvalidPath
                    : hr == STG_E_ACCESSDENIED                           ? kIdpFailedAccessRead
                                                                         : kIdpFailedToOpenDoc;
    FormatBox(id, path, "", MB_OK | MB_ICONEXCLAMATION);
}

void CommandFiles::DeleteDownloaded() {
    // Only a copy this object has adopted is deleted. The flag and path are cleared, so a second
    // call, for example the destructor after Forget, does nothing.
    if (downloaded_) {
        std::remove(downloadedPath_.c_str());
        downloaded_ = false;
        downloadedPath_.clear();
    }
}

void CommandFiles::ReleaseStorage() {
    // The storage goes first so the downloaded copy it was opened on is no longer held when it is
    // removed.
    storage_.reset();
    DeleteDownloaded();
}

void CommandFiles::Forget() {
    ReleaseStorage();
    // With the path cleared, Save no longer treats the old path as the open file and writes a new
    // file there.
    path_.clear();
}

void CommandFiles::ClearPanes() {
    // The panes are an optional host part; without them there is nothing to clear.
    if (auto* panes = context_->Hosts().panes) {
        panes->ClearCommandMarks();
        panes->RemoveAllTables();
        panes->DeleteAllSettingItems();
    }
}

// Returns the path to read. Anything but an http URL comes back unchanged. A URL gives a new
// temporary file holding the download, with *downloaded set so the caller owns that copy and
// deletes it. Without a temp folder or name, or when the download fails, the URL itself is
// returned, and Open then fails its FileExists check.
std::string CommandFiles::LocalPath(const std::string& path, bool* downloaded) {
    *downloaded = false;
    if (!IsHttpUrl(path)) return path;
    const std::string folder = GetTempFolder();
    const std::string copy = folder.empty() ? std::string() : MakeTempFileName(folder);
    if (copy.empty()) return path;
    // A host-supplied fetcher takes precedence; otherwise the libcurl one is made with default
    // limits.
    std::shared_ptr<UrlFetcher> fetcher = context_->Hosts().fetcher;
    if (!fetcher) fetcher = MakeCurlFetcher();
    if (!fetcher->Fetch(path, copy)) {
        // A failed download names no file: the URL itself is then missing.
        std::remove(copy.c_str());
        return path;
    }
    *downloaded = true;
    return copy;
}

// -- header questions --

SHORT CommandFiles::FileDBKind(const std::string& path) {
    // When no command file object can be made, the answer is DB_NONE and no message is shown.
    ComPtr<ICommandFile> file = FreshCommandFile(context_->Data());
    if (!file) return DB_NONE;
    // S_FALSE means the file exists but is not compound: it is a flat file, whose kind is read
    // from its header directly. A failure code means the file could not be checked at all.
    const HRESULT hr = StgIsStorageFile(path.c_str());
    if (hr == S_FALSE) {
        if (auto head = ReadFlatHead(path)) return DBKindFromFileCode(head->code);
        // The reason is taken from errno right after the failed header read.
        ReportHeaderError(path, HeaderFailure(errno));
        return DB_NONE;
    }
    if (FAILED(hr)) {
        ReportHeaderError(path, hr);
        return DB_NONE;
    }
    DB_KIND kind = DB_NONE;
    // The call's result is not checked; on failure kind stays DB_NONE.
    file->GetFileDBKind(BSTR(path), &kind);
    return static_cast<SHORT>(kind);
}

// Uses the same three-way test as FileDBKind. A flat file reports its server but answers FALSE,
// since it carries no password.
BOOL CommandFiles::ServerAndPassword(const std::string& path, std::string* server) {
    server->clear();
    ComPtr<ICommandFile> file = FreshCommandFile(context_->Data());
    if (!file) return FALSE;
    const HRESULT hr = StgIsStorageFile(path.c_str());
    if (hr == S_FALSE) {
        if (auto head = ReadFlatHead(path)) {
            *server = head->server;
        } else {
            ReportHeaderError(path, HeaderFailure(errno));
        }
        return FALSE;
    }
    if (FAILED(hr)) {
        ReportHeaderError(path, hr);
        return FALSE;
    }
    BSTR name;
    LONG has = FALSE;
    // The answer is TRUE only when the compound file has a password, and callers then go on to
    // AskPassword.
    file->IsExistFilePassword(BSTR(path), &name, &has);
    *server = name.str();
    return has ? TRUE : FALSE;
}

bool CommandFiles::CheckPassword(const std::string& path, const std::string& password) {
    // right stays FALSE when no object can be made or the check does not set it, so any failure
    // counts as a wrong password.
    LONG right = FALSE;
    ComPtr<ICommandFile> file = FreshCommandFile(context_->Data());
    if (file) file->CheckFilePassword(BSTR(path), BSTR(password), &right);
    return right != FALSE;
}

INT_PTR CommandFiles::AskPassword(const std::string& path) {
    CPasswordDlg dlg;
    for (;;) {
        // The field is emptied before each showing so a wrong entry is not offered again. A wrong
        // entry shows a message and loops; any answer but IDOK ends the loop with that answer.
        dlg.password.clear();
        const INT_PTR answer = dlg.DoModal(context_->Hosts().dialogs);
        if (answer != IDOK) return answer;
        if (CheckPassword(path, dlg.password)) return IDOK;
        Box(kIdsWrongPassword, MB_OK | MB_ICONEXCLAMATION);
    }
}

bool CommandFiles::IsModified() {
    // Only S_OK from IsDirty counts as modified. S_FALSE, or a missing persist interface, means
    // unmodified.
    auto persist = PersistOf(context_->CommandFile());
    return persist && persist->IsDirty() == S_OK;
}

ComPtr<IDispatch> CommandFiles::Properties(const std::string& path) {
    std::string server;
    // A file with a password must pass AskPassword first. It is then loaded into a fresh object
    // from a storage opened without READWRITE, and handed back as IDispatch, leaving the control's
    // own file untouched.
    if (ServerAndPassword(path, &server) && AskPassword(path) == IDCANCEL) return {};
    ComPtr<ICommandFile> file = FreshCommandFile(context_->Data());
    if (!file) return {};
    ComPtr<IStorage> storage;
    if (FAILED(StgOpenStorage(path.c_str(), nullptr, STGM_TRANSACTED, nullptr, 0, storage.put()))) {
        return {};
    }
    auto persist = PersistOf(file);
    if (!persist || FAILED(persist->Load(storage.get()))) return {};
    return ComPtr<ICommandFile>(file).As<IDispatch>();
}

bool CommandFiles::SetServer(const std::string& path, const BSTR& newServer) {
    // For the open file, the change goes through the FileDBName setter so the control's state and
    // the file stay in step.
    if (path == path_) return SUCCEEDED(context_->SetFileServer(newServer));
    // Another file is changed at once: its password is asked first, as
    // opening it would.
    std::string server;
    if (ServerAndPassword(path, &server) && AskPassword(path) == IDCANCEL) return false;
    ComPtr<ICommandFile> file = FreshCommandFile(context_->Data());
    if (!file) return false;
    ComPtr<IStorage> storage;
    // The storage is opened read-write with writers denied, so a read-only file, or one another
    // process holds, fails here.
    HRESULT hr = StgOpenStorage(path.c_str(), nullptr,
                                STGM_TRANSACTED | STGM_SHARE_DENY_WRITE | STGM_READWRITE, nullptr,
                                0, storage.put());
    if (FAILED(hr)) {
        // The item names what this database kind calls its server, for example DB_NEC gives
        // kIdsItemStation. Other kinds leave the name empty.
        const SHORT m_DBKind = context_->DBKind();
        const UINT item = m_DBKind == DB_ORACLE || m_DBKind == DB_DB2       ? kIdsItemDatabase
                          : m_DBKind == DB_NEC                              ? kIdsItemStation
                          : m_DBKind == DB_FUJITSU                          ? kIdsItemServer
                          : m_DBKind == DB_ODBC || m_DBKind == DB_SQLSERVER ? kIdsItemDataSource
                                                                            : 0;
        const std::string name = item ? ControlString(item) : std::string();
        // Only access-denied and in-use failures are told; any other open failure returns false
        // without a message.
        if (hr == STG_E_ACCESSDENIED) {
            FormatBox(kIdsReadOnlyNoChange, path, name, MB_OK | MB_ICONEXCLAMATION);
        } else if (IsInUse(hr)) {
            FormatBox(kIdsInUseNoChange, path, name, MB_OK | MB_ICONEXCLAMATION);
        }
        return false;
    }
    auto persist = PersistOf(file);
    if (!persist || FAILED(persist->Load(storage.get()))) return false;
    // StoredServer removes the password before the name is written into the file.
    file->put_Server(BSTR(context_->StoredServer(newServer.str())));
    // The change counts as written only when both the in-place save and the commit succeed.
    const bool written = SUCCEEDED(persist->Save(storage.get(), TRUE)) &&
                         SUCCEEDED(storage->Commit(STGC_ONLYIFCURRENT));
    persist->InitNew(nullptr);
    return written;
}

// The reader follows the file's format: compound files get CCommandFileReader, others the old flat
// reader. A reader that fails to open is dropped and null is returned.
std::unique_ptr<CBaseCommandFileReader> CommandFiles::CreateReader(const std::string& path) {
    std::unique_ptr<CBaseCommandFileReader> reader;
    if (IsCompoundFile(path)) {
        reader = std::make_unique<CCommandFileReader>();
    } else {
        reader = std::make_unique<COldCommandFileReader>();
    }
    if (!reader->Open(path, context_->Data())) reader.reset();
    return reader;
}

// -- opening --

SHORT CommandFiles::Open(const std::string& path, LONG* readOnly, bool second) {
    FilesContext& c = *context_;
    ui::WaitCursorScope wait(c.Hosts().busy);
    bool downloaded = false;
    // From here on, every return must delete a download made by this call, which is what drop
    // does.
    const std::string local = LocalPath(path, &downloaded);
    // The copy of this call's download, deleted on every early return.
    auto drop = [&](SHORT result) {
        if (downloaded) std::remove(local.c_str());
        return result;
    };
    // A downloaded copy is always opened read-only, since it is only a temporary file.
    if (downloaded) *readOnly = TRUE;

    // The check is made on the local path, but the message names the path as given, URL included.
    if (!FileExists(local)) {
        // Told whatever DispMessage says.
        ControlModule().MessageBox(FormatControlString(kIdpFailedInvalidPath, {path}),
                                   MB_OK | MB_ICONEXCLAMATION);
        return kNoFile;
    }

    // A file of unknown kind is refused. Another kind is taken over when not connected, or in the
    // second open while connected. For example, a control connected for DB_ORACLE opening a
    // DB_ODBC file gets the message and kNoFile on the first open, but SetDBKind(DB_ODBC) on the
    // second.
    const SHORT kind = FileDBKind(local);
    if (kind != c.DBKind()) {
        if (kind == DB_NONE) return drop(kUnknownKind);
        if (c.IsConnected() && !second) {
            ControlModule().MessageBox(kOtherKindText, MB_OK | MB_ICONEXCLAMATION);
            return drop(kNoFile);
        }
        c.SetDBKind(kind);
    }

    std::string server;
    // The password is checked against the local copy, not the URL.
    if (ServerAndPassword(local, &server) && AskPassword(local) == IDCANCEL) {
        return drop(kPasswordCancelled);
    }

    // Declines only when the servers differ, compared case-insensitively as ASCII, and the user
    // answers No. A matching server never asks.
    auto otherServer = [&] {
        return !::EqualsAsciiNoCase(server, c.RememberedServer()) &&
               Box(kIdsOtherServer, MB_YESNO | MB_ICONQUESTION) == IDNO;
    };
    bool madeConnection = false;
    // When connected, the server is checked at once and the panes are emptied. Otherwise the file
    // is read first, so its server, tree setting and connect option shape the connection.
    if (c.IsConnected()) {
        if (otherServer()) return drop(kOtherServerDeclined);
        ClearPanes();
    } else {
        std::unique_ptr<CBaseCommandFileReader> reader = CreateReader(local);
        if (!reader) {
            // Only a failure the command model described is told here.
            const std::string text = TakeErrorDescription();
            if (c.ShowsMessages() && !text.empty()) {
                ControlModule().MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
            }
            return drop(kUnreadable);
        }
        c.SetCommandFileServer(server);
        // A hidden tree, or a connection made only through Connect2, means tables are not checked
        // while connecting.
        LONG hide = reader->IsHideTree();
        if (c.IsConnectOnly()) hide = TRUE;
        if (IVantorData* data = c.Data()) data->put_NoCheckTable(hide);
        // For SQL Server on the first open, the file's connect option is remembered before
        // connecting.
        if (c.DBKind() == DB_SQLSERVER && !second) {
            BSTR option;
            reader->file()->get_ConnectOption(&option);
            c.SetRememberedConnectOption(option);
        }
        // The reader is dropped before connecting; nothing after this needs it.
        reader.reset();
        if (!c.ConnectForFile(hide != FALSE)) return drop(kNotConnected);
        // After connecting, a declined server question undoes the connection made for this file.
        if (otherServer()) {
            c.Disconnect();
            return drop(kOtherServerDeclined);
        }
        // madeConnection lets Load disconnect again if loading fails.
        madeConnection = true;
    }

    const SHORT result = Load(local, readOnly, second, madeConnection);
    // A successful download is adopted only when a storage is open on it, so ReleaseStorage or the
    // destructor deletes it later.
    if (result == kOpened && downloaded) {
        if (storage_) {
            // The copy lives as long as the storage on it.
            downloaded_ = true;
            downloadedPath_ = local;
        } else {
            // A flat file is read once: nothing holds its copy.
            std::remove(local.c_str());
        }
        return result;
    }
    // Any failure deletes this call's copy through drop.
    return result == kOpened ? result : drop(result);
}

SHORT CommandFiles::Load(const std::string& local, LONG* readOnly, bool second,
                         bool madeConnection) {
    FilesContext& c = *context_;
    ComPtr<ICommandFile> file = c.CommandFile();
    auto persist = PersistOf(file);
    // Every load failure reports, undoes a connection this open made, and answers kUnreadable.
    auto fail = [&](HRESULT hr) {
        ReportLoadError(hr);
        if (madeConnection) c.Disconnect();
        return kUnreadable;
    };
    if (!persist) return fail(E_NOINTERFACE);
    // The object is emptied and the old storage, its downloaded copy and the current command are
    // dropped before anything is read, so a failure leaves no file open. The copy released here is
    // an earlier one, because this call's copy is adopted only after Load returns.
    persist->InitNew(nullptr);
    ReleaseStorage();
    c.SetCurrentCommand(nullptr);
    if (second) c.DropMacro();
    file->put_VantorData(c.Data());

    if (!IsCompoundFile(local)) {
        // For a flat file, 0 in read means it was read. -2 with success means a table was not
        // found and gets its own message. Any other value or a failure goes through fail, with
        // E_FAIL when the call itself succeeded. read starts at -1, so an unset value counts as
        // failure.
        SHORT read = -1;
        HRESULT hr = file->OpenOldFile(BSTR(local), &read);
        if (SUCCEEDED(hr) && read == -2) {
            Box(kIdsTableNotFound, MB_OK | MB_ICONEXCLAMATION);
            if (madeConnection) c.Disconnect();
            return kUnreadable;
        }
        if (FAILED(hr) || read != 0) return fail(FAILED(hr) ? hr : E_FAIL);
        return kOpened;
    }

    // The file opens read-write unless the caller asked for read-only, and writers are denied
    // either way.
    DWORD mode = STGM_TRANSACTED | STGM_SHARE_DENY_WRITE | (*readOnly ? 0 : STGM_READWRITE);
    ComPtr<IStorage> storage;
    HRESULT hr = StgOpenStorage(local.c_str(), nullptr, mode, nullptr, 0, storage.put());
    // The request is recorded here; the retry below may raise it to read-only.
    readOnly_ = *readOnly != FALSE;
    // On access denied or in use, the file is opened read-only instead. Only an in-use file with
    // ConfirmsReadOnly on asks first; denied access goes straight to read-only.
    if (hr == STG_E_ACCESSDENIED || IsInUse(hr)) {
        const bool inUse = IsInUse(hr);
        int answer = IDYES;
        if (c.ConfirmsReadOnly() && inUse) {
            answer = FormatBox(kIdsOpenReadOnly, local, "", MB_YESNO | MB_ICONQUESTION);
        }
        if (answer == IDNO) {
            if (madeConnection) c.Disconnect();
            return kReadOnlyDeclined;
        }
        // Another user holds it for writing: share everything with them.
        mode = STGM_TRANSACTED | (!inUse || !c.ConfirmsReadOnly() ? STGM_SHARE_DENY_WRITE : 0);
        hr = StgOpenStorage(local.c_str(), nullptr, mode, nullptr, 0, storage.put());
        *readOnly = TRUE;
        readOnly_ = true;
    }
    // This check also covers the result of the read-only retry.
    if (FAILED(hr)) return fail(hr);

    // For SQL Server on the first open, the connect option already set is read before the load and
    // restored after it.
    BSTR keptOption;
    const bool keepOption = c.DBKind() == DB_SQLSERVER && !second;
    if (keepOption) file->get_ConnectOption(&keptOption);
    if (FAILED(hr = persist->Load(storage.get()))) return fail(hr);
    // The storage and path are adopted only after a successful load.
    storage_ = storage;
    path_ = local;
    if (keepOption) file->put_ConnectOption(keptOption);
    // The control's timeouts replace whatever the file holds.
    file->put_QueryTimeOut(c.QueryTimeOut());
    file->put_UpdateTimeOut(c.UpdateTimeOut());
    LONG hide = FALSE;
    file->get_HideTree(&hide);
    // With ViewStyle 0 on the first open, the tree is hidden whatever the file says.
    if (!second && c.ViewStyle() == 0) hide = TRUE;
    c.SetHideTree(hide);
    return kOpened;
}

// -- new and save --

bool CommandFiles::New() {
    FilesContext& c = *context_;
    ComPtr<ICommandFile> file = c.CommandFile();
    if (!file) return false;
    file->put_VantorData(c.Data());
    ClearPanes();
    // Any open storage and its downloaded copy go, and the menu-macro file is dropped, before the
    // object is emptied.
    ReleaseStorage();
    c.DropMacro();
    auto persist = PersistOf(file);
    if (persist) persist->InitNew(nullptr);

    // The current command is cleared, then set to the new one. That is null if NewCommand or the
    // query failed, and each step after this guards on command.
    c.SetCurrentCommand(nullptr);
    ComPtr<IDispatch> made;
    file->NewCommand(made.put());
    ComPtr<ICommandInfo> command = made.As<ICommandInfo>();
    c.SetCurrentCommand(command.get());
    if (command) command->put_UseConditionHistory(c.ExtractsConditions() ? TRUE : FALSE);
    // name stays empty when there is no command, so the column tree is reset with an empty name.
    BSTR name;
    if (command) command->get_CommandName(&name);
    DesignerPanes* panes = c.Hosts().panes;
    if (panes) panes->ResetColumnTree(name.str());

    ComPtr<IOutputInfo> output = c.TempOutput();
    if (command && output) command->put_OutputInfo(output.get());
    file->put_QueryTimeOut(c.QueryTimeOut());
    file->put_UpdateTimeOut(c.UpdateTimeOut());
    readOnly_ = false;
    // The remembered tables are added after the output settings. Then both file and command are
    // marked clean, so a new file holding only these tables does not count as modified.
    for (const auto& [owner, table] : c.RememberedTables()) c.AddTableToCommand(owner, table);
    file->SetDirty(FALSE);
    if (command) command->SetDirty(FALSE);
    // An empty path marks the file as never saved, so Save always creates a new file for it.
    path_.clear();

    // With ViewStyle 0, the data object's tree setting is kept without the setter, before
    // SetHideTree(FALSE) below.
    if (c.ViewStyle() == 0) {
        LONG hides = FALSE;
        if (IVantorData* data = c.Data()) data->IsHideDBTree(&hides);
        c.KeepHideTree(hides ? TRUE : FALSE);
        if (panes) panes->ShowNewCommandCompact(command.get());
    }
    c.SetHideTree(FALSE);
    if (panes) {
        panes->ResetCommandTablesNode();
        panes->RepaintTableAndSetting();
    }
    return true;
}

bool CommandFiles::Save(const std::string& path) {
    // Saving back to a path opened read-only is refused. Saving elsewhere is allowed and clears
    // the read-only flag.
    if (readOnly_ && path == path_) {
        FormatBox(kIdsReadOnlyNoChange, path, "ファイル", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Asks before overwriting a flat file only when its header is readable, its code is not SQL
    // Server's, its kind is known and its version is below 6. For example, a version 5 file of
    // another known kind asks; version 6, or a SQL Server file, does not.
    if (FileExists(path) && !IsCompoundFile(path)) {
        const std::optional<FlatHead> head = ReadFlatHead(path);
        if (head && head->code != FileCodeFromDBKind(DB_SQLSERVER) &&
            DBKindFromFileCode(head->code) != DB_NONE && head->version < kCurrentFlatVersion &&
            FormatBox(kIdsOverwriteOlder, path, "", MB_YESNO | MB_ICONQUESTION) == IDNO) {
            return false;
        }
    }
    ui::WaitCursorScope wait(context_->Hosts().busy);
    auto persist = PersistOf(context_->CommandFile());
    if (!persist) return false;

    // With no storage open (a flat file was loaded after a compound one)
    // the same path is written as a new file.
    if (storage_ && path == path_) {
        // TRUE tells the object this is the storage it was loaded from, so it is saved in place
        // and committed.
        HRESULT hr = persist->Save(storage_.get(), TRUE);
        if (SUCCEEDED(hr)) hr = storage_->Commit(STGC_ONLYIFCURRENT);
        if (FAILED(hr)) {
            ReportLoadError(hr);
            return false;
        }
        return true;
    }

    ComPtr<IStorage> storage;
    // Any other case creates a new compound file, replacing whatever is at the path.
    HRESULT hr = StgCreateDocfile(
        path.c_str(), STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_DENY_WRITE | STGM_READWRITE, 0,
        storage.put());
    if (FAILED(hr)) {
        ReportLoadError(hr);
        return false;
    }
    // The open storage's contents are copied into the new file before the object saves over them,
    // so a save under a new name carries them along.
    if (storage_ && FAILED(hr = storage_->CopyTo(0, nullptr, nullptr, storage.get()))) {
        ReportLoadError(hr);
        return false;
    }
    // FALSE because this is not the storage the object was loaded from.
    hr = persist->Save(storage.get(), FALSE);
    if (SUCCEEDED(hr)) hr = storage->Commit(STGC_ONLYIFCURRENT);
    if (FAILED(hr)) {
        ReportLoadError(hr);
        return false;
    }
    // Only after a committed save does the new file replace the open one. This also deletes a
    // downloaded copy, since the data now lives at the new path.
    ReleaseStorage();
    storage_ = storage;
    path_ = path;
    readOnly_ = false;
    return true;
}

// -- the file dialog --

std::string CommandFiles::AskFileName(bool readOnlyBox, bool open, const std::string& name) {
    // The flags, mode, filter and suggested name are packed into the dialog request as strings.
    // The read-only box is hidden unless readOnlyBox asks for it.
    DWORD flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    if (!readOnlyBox) flags |= OFN_HIDEREADONLY;
    DialogProvider* dialogs = context_->Hosts().dialogs;
    if (!dialogs) return {};
    const DialogAnswer answer = dialogs->DoModal(
        {kIddFileDialog,
         {open ? "open" : "save", ControlString(open ? kIdsOpenFilter : kIdsSaveFilter), "kqf",
          name, std::to_string(flags)}});
    // Only the first output is taken as the path. No provider, a cancel, or empty output all give
    // "".
    if (answer.result == IDOK && !answer.out.empty()) return answer.out[0];
    return {};
}

}  // namespace designer::files
