// Connecting and disconnecting: the logon loop behind Connect and Connect2,
// its dialog step, what a successful connection keeps, the remembered-logon
// file, Disconnect, and the small methods around them.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "com/classtable.h"
#include "designer/logon/dialogs.h"
#include "designer/logon/password.h"
#include "designer/routines.h"
#include "designer/strings.h"
#include "designer/vantorctrl.h"
#include "frame/persist.h"

namespace designer {

namespace {

std::string Text(const BSTR& value) {
    return value.str();
}

}  // namespace

// The lists of one call of the logon loop: retries reuse them.
struct CVantorCtrl::LogonLists {
    std::vector<std::string> names;
    std::vector<std::string> second;  // the drivers of ODBC data sources
};

// -- the methods --

HRESULT CVantorCtrl::Connect(LONG bUseMemory, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    connect2_ = false;
    *pfRet = RunLogon(bUseMemory, false);
    return S_OK;
}

HRESULT CVantorCtrl::Connect2(LONG bUseMemory, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    connect2_ = true;
    *pfRet = RunLogon(bUseMemory, true);
    return S_OK;
}

HRESULT CVantorCtrl::IsConnected(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = connected_ ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::IsIgnoreMemoryConnect(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = ignoreMemoryConnect_ ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::EncodePassword(const BSTR& bstrPassword, VARIANT* pvaPassword, LONG* plCode) {
    return ScramblePassword(bstrPassword.view(), pvaPassword, plCode);
}

HRESULT CVantorCtrl::RegisterServerName(const BSTR& pszServerName, const BSTR& pszUserName) {
    serverNames_.push_back(Text(pszServerName));
    serverUsers_.push_back(Text(pszUserName));
    return S_OK;
}

HRESULT CVantorCtrl::DeleteServerName() {
    serverNames_.clear();
    serverUsers_.clear();
    return S_OK;
}

// -- the logon loop --

BOOL CVantorCtrl::RunLogon(BOOL useRemembered, bool connectOnly) {
    if (!data_) return FALSE;
    const ComPtr<IQorApi> api = ComPtr<IVantorData>(data_).As<IQorApi>();
    DB_KIND bound = DB_NONE;
    if (!api || FAILED(api->get_DBKind(&bound)) || bound == DB_NONE) return FALSE;

    rememberedTables_.clear();
    const bool localOdbc = m_DBKind == DB_ODBC && m_WebService.empty();
    if (m_DBKind == DB_ODBC || m_DBKind == DB_SQLSERVER) ApplyTimeouts();

    LogonLists lists;
    INT_PTR outcome = IDOK;
    CLoginAttributes logon;
    if (ignoreMemoryConnect_) {
        m_MemorySet = FALSE;
        m_ShowMemorySet = FALSE;
        commandFileServer_.clear();
        if (!m_FixConnect) memoryLogin_.userId = BSTR("");
        useRemembered = FALSE;
    }
    data_->put_WebService(m_WebService);

    bool fixed = false;
    if (m_FixConnect) {
        logon = memoryLogin_;
        if (!m_ShowMemorySet) {
            ComPtr<ICommandFile> file;
            BSTR option;
            if (SUCCEEDED(GetCommandFilePtr(&file)) && file &&
                SUCCEEDED(file->get_ConnectOption(&option))) {
                logon.connectOption = option;
            }
        }
        std::string password;
        fixed = UnscramblePassword(passwordBlock_, m_Memory, &password);
        // A refused code logs on with no password, never with a stale one.
        logon.password = BSTR(password);
    }
    if (!fixed) {
        if (!autoLogin_.server.empty()) {
            logon = autoLogin_;
            if (passwordBlock_[0] != 0) {
                std::string password;
                UnscramblePassword(passwordBlock_, m_Memory, &password);
                logon.password = BSTR(password);
            }
        } else {
            if (useRemembered) ReadRememberedLogon(logon);
            outcome = LogonDialogStep(logon, useRemembered, false, lists);
        }
    }

    for (;;) {
        commandFileServer_.clear();
        if (outcome != IDOK) return FALSE;

        ComPtr<ILogonInfo> info;
        if (FAILED(CoCreateInstance(CLSID_LogonInfo, &info)) || !info) return FALSE;
        if (localOdbc) info->put_hWnd(ownerWindow_);
        if (m_FixConnect || m_DBKind == DB_NEC) {
            logon.WriteFull(info.get());
        } else {
            logon.WriteBasic(info.get());
        }
        if (localOdbc) info->put_hWnd(ownerWindow_);

        LONG result = ZAN_UNKNOWN;
        LONG ok = FALSE;
        const HRESULT hr = connectOnly ? data_->ConnectOnly(info.get(), &result, &ok)
                                       : data_->Connect(info.get(), &result, &ok);
        if (SUCCEEDED(hr) && ok) {
            KeepConnection(logon, connectOnly);
            return TRUE;
        }
        LONG done = FALSE;
        data_->Disconnect(&done);
        if (result == ZAN_CANCEL) return FALSE;
        m_FixConnect = FALSE;
        if (m_ConnectNoRetry) return FALSE;
        if (localOdbc) {
            logon.server = BSTR("");
            logon.userId = BSTR("");
        }
        outcome = LogonDialogStep(logon, useRemembered, true, lists);
    }
}

INT_PTR CVantorCtrl::LogonDialogStep(CLoginAttributes& logon, BOOL useRemembered, bool afterFailure,
                                     LogonLists& lists) {
    if (m_DBKind == DB_NONE) return IDCANCEL;
    if (ignoreMemoryConnect_) logon.userId = BSTR("");

    if (!m_PolicyFile.empty()) {
        if (lists.names.empty()) {
            VARIANT sources;
            LONG ret = 0;
            if (SUCCEEDED(data_->GetDataSourceList(&sources, &ret))) {
                SplitTabbedList(sources, lists.names, lists.second);
            }
        }
        CConnectPolicyDlg dlg;
        const std::string server =
            commandFileServer_.empty() ? Text(logon.server) : commandFileServer_;
        const std::string fallback =
            commandFileServer_.empty() ? Text(memoryLogin_.server) : commandFileServer_;
        return RunComboDialog(dlg, logon, lists.names, {}, useRemembered, server, fallback);
    }

    if (lists.names.empty() && (m_DBKind == DB_FUJITSU || m_DBKind == DB_ODBC)) {
        if (auto api = ComPtr<IVantorData>(data_).As<IQorApi>()) {
            VARIANT servers;
            LONG ret = ZAN_UNKNOWN;
            if (SUCCEEDED(api->DBInfo(ZAN_INFO_SERVER, BSTR(""), &servers, &ret)) &&
                ret == ZAN_OK) {
                SplitTabbedList(servers, lists.names, lists.second);
            }
        }
    }
    return ShowLogonDialog(logon, useRemembered, afterFailure, lists);
}

INT_PTR CVantorCtrl::ShowLogonDialog(CLoginAttributes& logon, BOOL useRemembered, bool afterFailure,
                                     LogonLists& lists) {
    LogonDialogRunner* runner = neighbours_.logonDialogs;

    // An empty server is filled first: from the command file being opened,
    // by the data-source choice, or from the remembered logon.
    if (logon.server.empty()) {
        if (!commandFileServer_.empty()) {
            CLoginAttributes remembered = memoryLogin_;
            if (m_DBKind == DB_ODBC) remembered.userId = BSTR("");
            logon.CopyWithoutPassword(remembered);
            logon.server = BSTR(commandFileServer_);
        } else if (m_DBKind == DB_ODBC && useRemembered && !afterFailure &&
                   !memoryLogin_.server.empty()) {
            // The remembered source may be a whole connection text, which no
            // data-source list holds: picking from the list would lose it.
            logon.server = memoryLogin_.server;
        } else if (m_DBKind == DB_ODBC) {
            CConnectODBCDlg dlg;
            dlg.names = lists.names;
            dlg.drivers = lists.second;
            dlg.chosenName = Text(logon.server);
            dlg.lastIndex = m_LastServer;
            dlg.remember = m_MemorySet;
            dlg.showRemember = m_ShowMemorySet;
            const INT_PTR result = dlg.DoModal(runner);
            if (result != IDOK) return result;
            logon.server = BSTR(dlg.chosenName);
            m_MemorySet = dlg.remember;
            m_LastServer = dlg.lastIndex;
        } else if (m_DBKind == DB_NEC) {
            logon.CopyWithoutPassword(memoryLogin_);
        } else {
            logon.server = memoryLogin_.server;
            logon.userId = memoryLogin_.userId;
            if (m_DBKind == DB_SQLSERVER) logon.connectOption = memoryLogin_.connectOption;
        }
    }

    // The general dialog for one server: ODBC through a web service, and a
    // local ODBC logon that failed (no driver prompt asks for the user here).
    auto oneServer = [&]() {
        CConnectDlg dlg;
        dlg.dbKind = m_DBKind;
        return RunComboDialog(dlg, logon, {Text(logon.server)}, {}, useRemembered);
    };

    switch (m_DBKind) {
        case DB_ORACLE:
        case DB_DB2: {
            CConnectDlg dlg;
            dlg.dbKind = m_DBKind;
            return RunComboDialog(dlg, logon, serverNames_, serverUsers_, useRemembered);
        }
        case DB_NEC: {
            CConnectNECDlg dlg;
            dlg.rdbKind = logon.rdbKind;
            dlg.accountName = Text(logon.accountName);
            dlg.connectionId = Text(logon.connectionId);
            dlg.rdbDir = Text(logon.rdbDir);
            dlg.rdbWorkFile = Text(logon.rdbWorkFile);
            dlg.schema = Text(logon.rdbSchema);
            const INT_PTR result =
                RunComboDialog(dlg, logon, serverNames_, serverUsers_, useRemembered);
            if (result == IDOK) {
                logon.rdbKind = dlg.rdbKind;
                logon.accountName = BSTR(dlg.accountName);
                logon.connectionId = BSTR(dlg.connectionId);
                logon.rdbDir = BSTR(dlg.rdbDir);
                logon.rdbWorkFile = BSTR(dlg.rdbWorkFile);
                logon.rdbSchema = BSTR(dlg.schema);
            }
            return result;
        }
        case DB_FUJITSU: {
            CConnectFujitsuDlg dlg;
            return RunComboDialog(dlg, logon, lists.names, {}, useRemembered);
        }
        case DB_ODBC:
            if (!m_WebService.empty() || afterFailure) return oneServer();
            return IDOK;
        case DB_SQLSERVER: {
            CConnectSQLServerDlg dlg;
            dlg.server = Text(logon.server);
            dlg.user = Text(logon.userId);
            dlg.password = Text(logon.password);
            dlg.FillFromOption(logon.connectOption.view());
            dlg.databaseText = memoryLogin_.Database();
            dlg.remember = m_MemorySet;
            dlg.showRemember = m_ShowMemorySet;
            dlg.serverList = serverNames_;
            // The list's request (0x8064) is answered by the control itself.
            dlg.fetchServers = [this](std::vector<std::string>& list) {
                OnGetDataSourceList(&list, nullptr);
            };
            const INT_PTR result = dlg.DoModal(runner);
            if (result == IDOK) {
                logon.server = BSTR(dlg.server);
                logon.userId = BSTR(dlg.user);
                logon.password = BSTR(dlg.password);
                logon.connectOption = BSTR(dlg.connectOption);
                m_MemorySet = dlg.remember;
                ComPtr<ICommandFile> file;
                if (SUCCEEDED(GetCommandFilePtr(&file)) && file) {
                    file->put_ConnectOption(logon.connectOption);
                }
            }
            if (serverNames_.empty()) {
                serverNames_.insert(serverNames_.end(), dlg.serverList.begin(),
                                    dlg.serverList.end());
            }
            return result;
        }
        default:
            return IDCANCEL;
    }
}

INT_PTR CVantorCtrl::RunComboDialog(CComboLogonDialog& dlg, CLoginAttributes& logon,
                                    std::vector<std::string> servers,
                                    std::vector<std::string> users, BOOL useRemembered,
                                    std::optional<std::string> server,
                                    std::optional<std::string> fallback) {
    dlg.server = server ? *server : Text(logon.server);
    dlg.user = Text(logon.userId);
    dlg.password = Text(logon.password);
    dlg.serverList = std::move(servers);
    dlg.userList = std::move(users);
    dlg.lastIndex = m_LastServer;
    dlg.useRemembered = useRemembered != FALSE;
    dlg.fallbackServer = fallback ? *fallback : Text(logon.server);
    dlg.remember = m_MemorySet;
    dlg.showRemember = m_ShowMemorySet;
    const INT_PTR result = dlg.DoModal(neighbours_.logonDialogs);
    if (result == IDOK) {
        logon.server = BSTR(dlg.server);
        logon.userId = BSTR(dlg.user);
        logon.password = BSTR(dlg.password);
        m_MemorySet = dlg.remember;
        m_LastServer = dlg.lastIndex;
    }
    return result;
}

void CVantorCtrl::KeepConnection(const CLoginAttributes& logon, bool connectOnly) {
    memoryLogin_ = logon;
    m_RDBKind = logon.rdbKind;
    if (neighbours_.panes) neighbours_.panes->UpdateSettingItemLimit();
    if (connectOnly) data_->put_NoCheckTable(TRUE);
    connected_ = true;

    const bool serverAlone =
        m_PolicyFile.empty() && m_WebService.empty() &&
        (m_DBKind == DB_ODBC || (m_DBKind == DB_SQLSERVER && logon.IsTrustedConnection()));
    // A connection text shows without its password.
    std::string root = ServerWithoutPassword(logon.server.view());
    if (!serverAlone) {
        // Appended apart: GCC 12 misreads "-" + std::string as an
        // overlapping copy (-Wrestrict) in optimised builds.
        root += '-';
        root += Text(logon.userId);
    }
    if (neighbours_.panes) neighbours_.panes->FillTreesUnderRoot(root);

    // A password the block cannot carry is not remembered at all.
    if (FAILED(ScramblePassword(logon.password.view(), passwordBlock_, &m_Memory))) {
        std::memset(passwordBlock_, 0, sizeof passwordBlock_);
        m_Memory = 0;
    }
}

// -- the remembered-logon file --

void CVantorCtrl::ReportFileError(const std::string& path, const std::string& what) const {
    if (!m_DispMessage) return;
    ControlModule().MessageBox(path + " を読み込めません。\n" + what, MB_OK | MB_ICONEXCLAMATION);
}

void CVantorCtrl::ReadRememberedLogon(CLoginAttributes& logon) {
    const std::string path = RememberedLogonPath(m_DBKind);
    if (path.empty()) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (errno != ENOENT) ReportFileError(path, std::strerror(errno));
        return;
    }
    // Far more than any remembered logon needs: a larger file is read up to
    // the limit and told as damaged.
    constexpr std::streamoff kMaxBytes = 16 << 20;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size <= 0) return;
    const bool oversized = size > kMaxBytes;
    std::string bytes(static_cast<std::size_t>(oversized ? kMaxBytes : size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    RememberedLogon read;
    MemFileEnd end = DecodeRememberedLogon(bytes, m_DBKind == DB_NEC, &read);
    if (oversized) end = MemFileEnd::kDamaged;
    if (read.server) logon.server = BSTR(*read.server);
    if (read.userId) logon.userId = BSTR(*read.userId);
    if (read.connectOption) logon.connectOption = BSTR(*read.connectOption);
    if (read.rdbKind) logon.rdbKind = *read.rdbKind;
    if (read.accountName) logon.accountName = BSTR(*read.accountName);
    if (read.connectionId) logon.connectionId = BSTR(*read.connectionId);
    rememberedTables_.insert(rememberedTables_.end(), read.tables.begin(), read.tables.end());
    if (end == MemFileEnd::kDamaged) ReportFileError(path, "ファイルの形式が正しくありません。");
}

void CVantorCtrl::WriteRememberedLogon() {
    const std::string path = RememberedLogonPath(m_DBKind);
    if (path.empty()) return;
    RememberedLogon logon;
    logon.server = Text(memoryLogin_.server);
    logon.userId = Text(memoryLogin_.userId);
    logon.connectOption = Text(memoryLogin_.connectOption);
    logon.rdbKind = memoryLogin_.rdbKind;
    logon.accountName = Text(memoryLogin_.accountName);
    logon.connectionId = Text(memoryLogin_.connectionId);
    logon.tables = rememberedTables_;
    const int error =
        WriteRememberedLogonFile(path, EncodeRememberedLogon(logon, m_DBKind == DB_NEC));
    if (error != 0 && m_DispMessage) {
        ControlModule().MessageBox(path + " に書き込めません。\n" + std::strerror(error),
                                   MB_OK | MB_ICONEXCLAMATION);
    }
}

// -- disconnecting --

HRESULT CVantorCtrl::Disconnect(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    if (data_) data_->Disconnect(pfRet);

    if (m_MemorySet && m_ShowMemorySet && !rememberedTables_.empty()) WriteRememberedLogon();

    DesignerPanes* panes = neighbours_.panes;
    if (panes) {
        panes->DeleteAllTreeItems();
        panes->RemoveAllTables();
        panes->DeleteAllSettingItems();
        panes->RemoveAllJoinTables();
    }
    if (displayMode_ != kDisplayDesigner) {
        auto leave = [](HostedObject& control) {
            if (!control) return;
            control.Invoke("Show", {ArgLong(FALSE)});
            control.ShowWindow(FALSE);
        };
        leave(neighbours_.grid);
        leave(neighbours_.form);
        leave(neighbours_.excel);
        displayMode_ = kDisplayDesigner;
        if (panes) panes->ShowDesignerPanes();
    }

    ComPtr<ICommandFile> file;
    if (SUCCEEDED(GetCommandFilePtr(&file)) && file) {
        if (auto persist = ComPtr<ICommandFile>(file).As<IPersistStorage>()) {
            persist->InitNew(nullptr);
        }
    }
    // The open command file's storage goes, and with it a downloaded copy.
    files_.Forget();
    command_.reset();
    if (data_) data_->ClearQueryData();
    // The menu-macro file goes with the connection it was opened for.
    macro_.Drop();

    if (!m_FixConnect) std::memset(passwordBlock_, 0, sizeof passwordBlock_);
    connect2_ = false;
    connected_ = false;
    return S_OK;
}

}  // namespace designer
