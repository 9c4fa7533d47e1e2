// The control's command files: new, open (local or downloaded), save, the
// file dialog, and the questions about files on disk (kind, server,
// password, properties, changing the server name).
#include <cerrno>
#include <cstdio>

#include "com/classtable.h"
#include "com/errorinfo.h"
#include "designer/files/commandfiles.h"
#include "designer/logon/memfile.h"
#include "designer/routines.h"
#include "designer/strings.h"
#include "designer/vantorctrl.h"
#include "frame/persist.h"
#include "text/ascii.h"

namespace designer {

namespace {

// The open results.
constexpr SHORT kOpened = 0;
constexpr SHORT kPasswordCancelled = 1;
constexpr SHORT kOtherServerDeclined = 2;
constexpr SHORT kNotConnected = 3;
constexpr SHORT kReadOnlyDeclined = 4;
constexpr SHORT kNoFile = -1;
constexpr SHORT kUnknownKind = -2;
constexpr SHORT kUnreadable = -3;

// The oldest flat-file version that a save need not warn about.
constexpr USHORT kCurrentFlatVersion = 6;

constexpr const char* kOtherKindText =
    "接続データベースが違う場合、データベースを切断してからファイルを開いてください。";

std::string Replace(std::string text, const std::string& marker, const std::string& with) {
    if (auto at = text.find(marker); at != std::string::npos) text.replace(at, marker.size(), with);
    return text;
}

ComPtr<IPersistStorage> PersistOf(const ComPtr<ICommandFile>& file) {
    return file ? ComPtr<ICommandFile>(file).As<IPersistStorage>() : ComPtr<IPersistStorage>();
}

ComPtr<ICommandFile> FreshCommandFile(IVantorData* data) {
    ComPtr<ICommandFile> file;
    if (FAILED(CoCreateInstance(CLSID_CommandFile, &file)) || !file) return {};
    file->put_VantorData(data);
    return file;
}

// A flat file that cannot be opened, as the storage layer would say it.
HRESULT HeaderFailure(int error) {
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

bool IsInUse(HRESULT hr) {
    return hr == STG_E_LOCKVIOLATION || hr == STG_E_SHAREVIOLATION;
}

// The description the thread's error information holds, if any.
std::string TakeErrorDescription() {
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) != S_OK || !info) return {};
    BSTR text;
    info->GetDescription(&text);
    return text.str();
}

// The system's text of a failure code.
std::string SystemText(HRESULT hr) {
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

int CVantorCtrl::FormatBox(UINT id, const std::string& one, const std::string& two,
                           UINT type) const {
    if (!m_DispMessage) return MessageBox(id, type);
    std::string text = Replace(ControlString(id), "%1", one);
    text = Replace(std::move(text), "%2", two);
    return ControlModule().MessageBox(text, type);
}

void CVantorCtrl::ReportLoadError(HRESULT hr) const {
    std::string text = TakeErrorDescription();
    if (!m_DispMessage) return;
    if (text.empty()) text = SystemText(hr);
    ControlModule().MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

void CVantorCtrl::ReportHeaderError(const std::string& path, HRESULT hr) const {
    const UINT id = hr == STG_E_FILENOTFOUND || hr == STG_E_PATHNOTFOUND ? kIdpFailedInvalidPath
                    : hr == STG_E_ACCESSDENIED                           ? kIdpFailedAccessRead
                                                                         : kIdpFailedToOpenDoc;
    FormatBox(id, path, "", MB_OK | MB_ICONEXCLAMATION);
}

BOOL CVantorCtrl::DeleteDownloadedFile() {
    if (downloaded_) {
        std::remove(downloadedPath_.c_str());
        downloaded_ = false;
        downloadedPath_.clear();
    }
    return TRUE;
}

void CVantorCtrl::ReleaseOpenStorage() {
    openStorage_.reset();
    DeleteDownloadedFile();
}

void CVantorCtrl::ClearPanesForLoad() {
    if (auto* panes = neighbours_.panes) {
        panes->ClearCommandMarks();
        panes->RemoveAllTables();
        panes->DeleteAllSettingItems();
    }
}

std::string CVantorCtrl::GetLocalFilePath(const std::string& path, bool* downloaded) {
    *downloaded = false;
    if (!IsHttpUrl(path)) return path;
    const std::string folder = GetTempFolder();
    const std::string copy = folder.empty() ? std::string() : MakeTempFileName(folder);
    if (copy.empty()) return path;
    std::shared_ptr<UrlFetcher> fetcher = neighbours_.fetcher;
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

HRESULT CVantorCtrl::GetFileDBKind(const BSTR& bstrFileName, SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = DB_NONE;
    const std::string path = bstrFileName.str();
    ComPtr<ICommandFile> file = FreshCommandFile(data_.get());
    if (!file) return S_OK;
    const HRESULT hr = StgIsStorageFile(path.c_str());
    if (hr == S_FALSE) {
        if (auto head = ReadFlatHead(path)) {
            *pnRet = DBKindFromFileCode(head->code);
        } else {
            ReportHeaderError(path, HeaderFailure(errno));
        }
        return S_OK;
    }
    if (FAILED(hr)) {
        ReportHeaderError(path, hr);
        return S_OK;
    }
    DB_KIND kind = DB_NONE;
    file->GetFileDBKind(bstrFileName, &kind);
    *pnRet = static_cast<SHORT>(kind);
    return S_OK;
}

BOOL CVantorCtrl::GetFileServerAndPassword(const std::string& path, std::string* server) {
    server->clear();
    ComPtr<ICommandFile> file = FreshCommandFile(data_.get());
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
    file->IsExistFilePassword(BSTR(path), &name, &has);
    *server = name.str();
    return has ? TRUE : FALSE;
}

HRESULT CVantorCtrl::IsExistPassword(const BSTR& bstrFileName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    std::string server;
    *pfRet = GetFileServerAndPassword(bstrFileName.str(), &server);
    return S_OK;
}

HRESULT CVantorCtrl::CheckPassword(const BSTR& bstrFileName, const BSTR& bstrPassword,
                                   LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    ComPtr<ICommandFile> file = FreshCommandFile(data_.get());
    if (file) file->CheckFilePassword(bstrFileName, bstrPassword, pfRet);
    return S_OK;
}

INT_PTR CVantorCtrl::AskFilePassword(const std::string& path) {
    CPasswordDlg dlg;
    for (;;) {
        dlg.password.clear();
        const INT_PTR answer = dlg.DoModal(neighbours_.dialogs);
        if (answer != IDOK) return answer;
        LONG right = FALSE;
        CheckPassword(BSTR(path), BSTR(dlg.password), &right);
        if (right) return IDOK;
        MessageBox(kIdsWrongPassword, MB_OK | MB_ICONEXCLAMATION);
    }
}

HRESULT CVantorCtrl::IsFileModified(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    ComPtr<ICommandFile> file;
    if (FAILED(GetCommandFilePtr(&file)) || !file) return S_OK;
    if (auto persist = PersistOf(file)) *pfRet = persist->IsDirty() == S_OK ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::GetFileProperty(const BSTR& bstrFileName, IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    const std::string path = bstrFileName.str();
    std::string server;
    if (GetFileServerAndPassword(path, &server) && AskFilePassword(path) == IDCANCEL) return S_OK;
    ComPtr<ICommandFile> file = FreshCommandFile(data_.get());
    if (!file) return S_OK;
    ComPtr<IStorage> storage;
    if (FAILED(StgOpenStorage(path.c_str(), nullptr, STGM_TRANSACTED, nullptr, 0, storage.put()))) {
        return S_OK;
    }
    auto persist = PersistOf(file);
    if (!persist || FAILED(persist->Load(storage.get()))) return S_OK;
    return file->QueryInterface(IDispatch::kIid, reinterpret_cast<void**>(ppDispatch));
}

HRESULT CVantorCtrl::SetFileDBName2(const BSTR& bstrFileName, const BSTR& bstrServer, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    const std::string path = bstrFileName.str();
    if (path == commandFilePath_) {
        *pfRet = SUCCEEDED(put_FileDBName(bstrServer)) ? TRUE : FALSE;
        return S_OK;
    }
    // Another file is changed at once: its password is asked first, as
    // opening it would.
    std::string server;
    if (GetFileServerAndPassword(path, &server) && AskFilePassword(path) == IDCANCEL) return S_OK;
    ComPtr<ICommandFile> file = FreshCommandFile(data_.get());
    if (!file) return S_OK;
    ComPtr<IStorage> storage;
    HRESULT hr = StgOpenStorage(path.c_str(), nullptr,
                                STGM_TRANSACTED | STGM_SHARE_DENY_WRITE | STGM_READWRITE, nullptr,
                                0, storage.put());
    if (FAILED(hr)) {
        const UINT item = m_DBKind == DB_ORACLE || m_DBKind == DB_DB2       ? kIdsItemDatabase
                          : m_DBKind == DB_NEC                              ? kIdsItemStation
                          : m_DBKind == DB_FUJITSU                          ? kIdsItemServer
                          : m_DBKind == DB_ODBC || m_DBKind == DB_SQLSERVER ? kIdsItemDataSource
                                                                            : 0;
        const std::string name = item ? ControlString(item) : std::string();
        if (hr == STG_E_ACCESSDENIED) {
            FormatBox(kIdsReadOnlyNoChange, path, name, MB_OK | MB_ICONEXCLAMATION);
        } else if (IsInUse(hr)) {
            FormatBox(kIdsInUseNoChange, path, name, MB_OK | MB_ICONEXCLAMATION);
        }
        return S_OK;
    }
    auto persist = PersistOf(file);
    if (!persist || FAILED(persist->Load(storage.get()))) return S_OK;
    file->put_Server(BSTR(ServerWithoutPassword(bstrServer.view())));
    if (SUCCEEDED(persist->Save(storage.get(), TRUE)) &&
        SUCCEEDED(storage->Commit(STGC_ONLYIFCURRENT))) {
        *pfRet = TRUE;
    }
    persist->InitNew(nullptr);
    return S_OK;
}

std::unique_ptr<CBaseCommandFileReader> CVantorCtrl::CreateCommandFileReader(
    const std::string& path) {
    std::unique_ptr<CBaseCommandFileReader> reader;
    if (IsCompoundFile(path)) {
        reader = std::make_unique<CCommandFileReader>();
    } else {
        reader = std::make_unique<COldCommandFileReader>();
    }
    if (!reader->Open(path, data_.get())) reader.reset();
    return reader;
}

// -- opening --

HRESULT CVantorCtrl::OpenCommandFile(const BSTR& bstrFileName, LONG* pfReadOnly, SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    LONG readOnly = pfReadOnly ? *pfReadOnly : FALSE;
    *pnRet = OpenFile(bstrFileName.str(), &readOnly, false);
    if (pfReadOnly) *pfReadOnly = readOnly;
    return S_OK;
}

HRESULT CVantorCtrl::OpenCommandFile2(const BSTR& bstrFileName, LONG fReadOnly, SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    LONG readOnly = fReadOnly;
    *pnRet = OpenFile(bstrFileName.str(), &readOnly, true);
    return S_OK;
}

SHORT CVantorCtrl::OpenFile(const std::string& path, LONG* readOnly, bool second) {
    ui::WaitCursorScope wait(neighbours_.busy);
    bool downloaded = false;
    const std::string local = GetLocalFilePath(path, &downloaded);
    // The copy of this call's download, deleted on every early return.
    auto drop = [&](SHORT result) {
        if (downloaded) std::remove(local.c_str());
        return result;
    };
    if (downloaded) *readOnly = TRUE;

    if (!FileExists(local)) {
        // Told whatever DispMessage says.
        ControlModule().MessageBox(Replace(ControlString(kIdpFailedInvalidPath), "%1", path),
                                   MB_OK | MB_ICONEXCLAMATION);
        return kNoFile;
    }

    SHORT kind = DB_NONE;
    GetFileDBKind(BSTR(local), &kind);
    if (kind != m_DBKind) {
        if (kind == DB_NONE) return drop(kUnknownKind);
        if (connected_ && !second) {
            ControlModule().MessageBox(kOtherKindText, MB_OK | MB_ICONEXCLAMATION);
            return drop(kNoFile);
        }
        put_DBKind(kind);
    }

    std::string server;
    if (GetFileServerAndPassword(local, &server) && AskFilePassword(local) == IDCANCEL) {
        return drop(kPasswordCancelled);
    }

    auto otherServer = [&] {
        return !::EqualsAsciiNoCase(server, memoryLogin_.server.str()) &&
               MessageBox(kIdsOtherServer, MB_YESNO | MB_ICONQUESTION) == IDNO;
    };
    bool madeConnection = false;
    if (connected_) {
        if (otherServer()) return drop(kOtherServerDeclined);
        ClearPanesForLoad();
    } else {
        std::unique_ptr<CBaseCommandFileReader> reader = CreateCommandFileReader(local);
        if (!reader) {
            // Only a failure the command model described is told here.
            const std::string text = TakeErrorDescription();
            if (m_DispMessage && !text.empty()) {
                ControlModule().MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
            }
            return drop(kUnreadable);
        }
        commandFileServer_ = server;
        LONG hide = reader->IsHideTree();
        if (connect2_) hide = TRUE;
        if (data_) data_->put_NoCheckTable(hide);
        if (m_DBKind == DB_SQLSERVER && !second) {
            BSTR option;
            reader->file()->get_ConnectOption(&option);
            memoryLogin_.connectOption = option;
        }
        reader.reset();
        const LONG showMemorySet = m_ShowMemorySet;
        m_ShowMemorySet = FALSE;
        LONG done = FALSE;
        if (hide) {
            Connect2(FALSE, &done);
        } else {
            Connect(FALSE, &done);
        }
        m_ShowMemorySet = showMemorySet;
        if (!connected_) return drop(kNotConnected);
        if (otherServer()) {
            Disconnect(&done);
            return drop(kOtherServerDeclined);
        }
        madeConnection = true;
    }

    const SHORT result = LoadFile(local, readOnly, second, madeConnection);
    if (result == kOpened && downloaded) {
        if (openStorage_) {
            // The copy lives as long as the storage on it.
            downloaded_ = true;
            downloadedPath_ = local;
        } else {
            // A flat file is read once: nothing holds its copy.
            std::remove(local.c_str());
        }
        return result;
    }
    return result == kOpened ? result : drop(result);
}

SHORT CVantorCtrl::LoadFile(const std::string& local, LONG* readOnly, bool second,
                            bool madeConnection) {
    ComPtr<ICommandFile> file;
    GetCommandFilePtr(&file);
    auto persist = PersistOf(file);
    auto fail = [&](HRESULT hr) {
        ReportLoadError(hr);
        if (madeConnection) {
            LONG done = FALSE;
            Disconnect(&done);
        }
        return kUnreadable;
    };
    if (!persist) return fail(E_NOINTERFACE);
    persist->InitNew(nullptr);
    ReleaseOpenStorage();
    command_.reset();
    if (second) {
        // The macro file gives way to the command file, without a Close.
        macro_.Drop();
    }
    file->put_VantorData(data_.get());

    if (!IsCompoundFile(local)) {
        SHORT read = -1;
        HRESULT hr = file->OpenOldFile(BSTR(local), &read);
        if (SUCCEEDED(hr) && read == -2) {
            MessageBox(kIdsTableNotFound, MB_OK | MB_ICONEXCLAMATION);
            if (madeConnection) {
                LONG done = FALSE;
                Disconnect(&done);
            }
            return kUnreadable;
        }
        if (FAILED(hr) || read != 0) return fail(FAILED(hr) ? hr : E_FAIL);
        return kOpened;
    }

    DWORD mode = STGM_TRANSACTED | STGM_SHARE_DENY_WRITE | (*readOnly ? 0 : STGM_READWRITE);
    ComPtr<IStorage> storage;
    HRESULT hr = StgOpenStorage(local.c_str(), nullptr, mode, nullptr, 0, storage.put());
    readOnly_ = *readOnly != FALSE;
    if (hr == STG_E_ACCESSDENIED || IsInUse(hr)) {
        const bool inUse = IsInUse(hr);
        int answer = IDYES;
        if (m_ConfirmReadOnly && inUse) {
            answer = FormatBox(kIdsOpenReadOnly, local, "", MB_YESNO | MB_ICONQUESTION);
        }
        if (answer == IDNO) {
            if (madeConnection) {
                LONG done = FALSE;
                Disconnect(&done);
            }
            return kReadOnlyDeclined;
        }
        // Another user holds it for writing: share everything with them.
        mode = STGM_TRANSACTED | (!inUse || !m_ConfirmReadOnly ? STGM_SHARE_DENY_WRITE : 0);
        hr = StgOpenStorage(local.c_str(), nullptr, mode, nullptr, 0, storage.put());
        *readOnly = TRUE;
        readOnly_ = true;
    }
    if (FAILED(hr)) return fail(hr);

    BSTR keptOption;
    const bool keepOption = m_DBKind == DB_SQLSERVER && !second;
    if (keepOption) file->get_ConnectOption(&keptOption);
    if (FAILED(hr = persist->Load(storage.get()))) return fail(hr);
    openStorage_ = storage;
    commandFilePath_ = local;
    if (keepOption) file->put_ConnectOption(keptOption);
    file->put_QueryTimeOut(m_QueryTimeOut);
    file->put_UpdateTimeOut(m_UpdateTimeOut);
    LONG hide = FALSE;
    file->get_HideTree(&hide);
    if (!second && m_ViewStyle == 0) hide = TRUE;
    put_HideTree(hide);
    return kOpened;
}

// -- new and save --

HRESULT CVantorCtrl::NewCommandFile(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    ComPtr<ICommandFile> file;
    if (FAILED(GetCommandFilePtr(&file)) || !file) return S_OK;
    file->put_VantorData(data_.get());
    ClearPanesForLoad();
    ReleaseOpenStorage();
    macro_.Drop();
    auto persist = PersistOf(file);
    if (persist) persist->InitNew(nullptr);

    command_.reset();
    ComPtr<IDispatch> made;
    file->NewCommand(made.put());
    if (made) made->QueryInterface(ICommandInfo::kIid, command_.put_void());
    if (command_) command_->put_UseConditionHistory(m_ExtractCondition);
    BSTR name;
    if (command_) command_->get_CommandName(&name);
    DesignerPanes* panes = neighbours_.panes;
    if (panes) panes->ResetColumnTree(name.str());

    if (command_ && tempOutput_) command_->put_OutputInfo(tempOutput_.get());
    file->put_QueryTimeOut(m_QueryTimeOut);
    file->put_UpdateTimeOut(m_UpdateTimeOut);
    readOnly_ = false;
    const std::vector<TableName> remembered = rememberedTables_;
    for (const TableName& table : remembered) AddTableToCommand(table.first, table.second);
    file->SetDirty(FALSE);
    if (command_) command_->SetDirty(FALSE);
    commandFilePath_.clear();

    if (m_ViewStyle == 0) {
        LONG hides = FALSE;
        if (data_) data_->IsHideDBTree(&hides);
        m_HideTree = hides ? TRUE : FALSE;
        if (panes) panes->ShowNewCommandCompact(command_.get());
    }
    put_HideTree(FALSE);
    if (panes) {
        panes->ResetCommandTablesNode();
        panes->RepaintTableAndSetting();
    }
    *pfRet = TRUE;
    return S_OK;
}

HRESULT CVantorCtrl::SaveCommandFile(const BSTR& bstrFileName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    const std::string path = bstrFileName.str();
    if (readOnly_ && path == commandFilePath_) {
        FormatBox(kIdsReadOnlyNoChange, path, "ファイル", MB_OK | MB_ICONEXCLAMATION);
        return S_OK;
    }
    if (FileExists(path) && !IsCompoundFile(path)) {
        const std::optional<FlatHead> head = ReadFlatHead(path);
        if (head && head->code != FileCodeFromDBKind(DB_SQLSERVER) &&
            DBKindFromFileCode(head->code) != DB_NONE && head->version < kCurrentFlatVersion &&
            FormatBox(kIdsOverwriteOlder, path, "", MB_YESNO | MB_ICONQUESTION) == IDNO) {
            return S_OK;
        }
    }
    ui::WaitCursorScope wait(neighbours_.busy);
    ComPtr<ICommandFile> file;
    GetCommandFilePtr(&file);
    auto persist = PersistOf(file);
    if (!persist) return S_OK;

    // With no storage open (a flat file was loaded after a compound one)
    // the same path is written as a new file.
    if (openStorage_ && path == commandFilePath_) {
        HRESULT hr = persist->Save(openStorage_.get(), TRUE);
        if (SUCCEEDED(hr)) hr = openStorage_->Commit(STGC_ONLYIFCURRENT);
        if (FAILED(hr)) {
            ReportLoadError(hr);
            return S_OK;
        }
        *pfRet = TRUE;
        return S_OK;
    }

    ComPtr<IStorage> storage;
    HRESULT hr = StgCreateDocfile(
        path.c_str(), STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_DENY_WRITE | STGM_READWRITE, 0,
        storage.put());
    if (FAILED(hr)) {
        ReportLoadError(hr);
        return S_OK;
    }
    if (openStorage_ && FAILED(hr = openStorage_->CopyTo(0, nullptr, nullptr, storage.get()))) {
        ReportLoadError(hr);
        return S_OK;
    }
    hr = persist->Save(storage.get(), FALSE);
    if (SUCCEEDED(hr)) hr = storage->Commit(STGC_ONLYIFCURRENT);
    if (FAILED(hr)) {
        ReportLoadError(hr);
        return S_OK;
    }
    ReleaseOpenStorage();
    openStorage_ = storage;
    commandFilePath_ = path;
    readOnly_ = false;
    *pfRet = TRUE;
    return S_OK;
}

// -- the file dialog --

HRESULT CVantorCtrl::GetOpenFileName(LONG fReadOnlyBox, LONG fOpen, const BSTR& bstrFileName,
                                     BSTR* pbstrRet) {
    if (!pbstrRet) return E_POINTER;
    *pbstrRet = BSTR("");
    DWORD flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    if (!fReadOnlyBox) flags |= OFN_HIDEREADONLY;
    if (!neighbours_.dialogs) return S_OK;
    const DialogAnswer answer = neighbours_.dialogs->DoModal(
        {kIddFileDialog,
         {fOpen ? "open" : "save", ControlString(fOpen ? kIdsOpenFilter : kIdsSaveFilter), "kqf",
          bstrFileName.str(), std::to_string(flags)}});
    if (answer.result == IDOK && !answer.out.empty()) *pbstrRet = BSTR(answer.out[0]);
    return S_OK;
}

}  // namespace designer
