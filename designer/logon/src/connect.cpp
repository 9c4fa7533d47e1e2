// Connecting and disconnecting: the logon loop behind Connect and Connect2,
// its dialog step, what a successful connection keeps, the remembered-logon
// file, Disconnect, and the small methods around them.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "com/classtable.h"
#include "designer/logon/dialogs.h"
#include "designer/logon/logon.h"
#include "designer/logon/memfile.h"
#include "designer/logon/password.h"
#include "designer/routines.h"
#include "designer/strings.h"
#include "frame/persist.h"

namespace designer::logon {

namespace {

// Runs the logon loop behind Connect and Connect2. RunLogon takes a logon record from the fixed
// remembered logon, the automatic logon or a dialog, writes it into a new ILogonInfo and connects,
// asking again through LogonDialogStep after each failure until it connects, is cancelled or
// retrying is switched off. LogonDialogStep fetches server or data-source lists once per call into
// LogonLists; ShowLogonDialog first fills an empty server, then picks the dialog by database kind,
// and RunComboDialog carries the record into a combo dialog and back on OK. KeepConnection keeps
// the record as the remembered logon, fills the trees under a root name and scrambles the password
// into the block. Disconnect writes the remembered-logon file, empties the panes and command-file
// state, and clears both connected flags.
std::string Text(const BSTR& value) {
    return value.str();
}

}  // namespace

// The lists of one call of the logon loop: retries reuse them.
struct Logon::LogonLists {
    // The first column of a split tab list: server names, or data-source names under a policy
    // file. The fetch runs only while this is empty, so the retries of one call reuse it and a
    // failed fetch is tried again at the next step.
    std::vector<std::string> names;
    std::vector<std::string> second;  // the drivers of ODBC data sources
};

// -- the methods --

HRESULT Logon::Connect(LONG bUseMemory, LONG* pfRet) {
    // Cleared before the loop runs, so IsConnectOnly is false even when this call fails.
    if (!pfRet) return E_POINTER;
    connect2_ = false;
    *pfRet = RunLogon(bUseMemory, false);
    return S_OK;
}

HRESULT Logon::Connect2(LONG bUseMemory, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    // Set before the loop, so it stays true even when the logon fails, until the next Connect or
    // Disconnect.
    connect2_ = true;
    *pfRet = RunLogon(bUseMemory, true);
    return S_OK;
}

// Appends server and user as a pair, so both lists keep one index per entry; a server registered
// twice is listed twice.
HRESULT Logon::RegisterServerName(const BSTR& pszServerName, const BSTR& pszUserName) {
    serverNames_.push_back(Text(pszServerName));
    serverUsers_.push_back(Text(pszUserName));
    return S_OK;
}

// Both lists are cleared together so their indexes stay paired.
HRESULT Logon::DeleteServerName() {
    serverNames_.clear();
    serverUsers_.clear();
    return S_OK;
}

// -- the logon loop --

BOOL Logon::RunLogon(BOOL useRemembered, bool connectOnly) {
    // The control's DBKind picks the dialogs and the file; the data object must also report a
    // bound kind other than DB_NONE, or the call fails without showing anything.
    const SHORT kind = context_->DBKind();
    if (!data()) return FALSE;
    const ComPtr<IQorApi> api = ComPtr<IVantorData>(data()).As<IQorApi>();
    DB_KIND bound = DB_NONE;
    if (!api || FAILED(api->get_DBKind(&bound)) || bound == DB_NONE) return FALSE;

    // Emptied so that only the remembered-logon file read by this call fills the table list.
    rememberedTables_.clear();
    const bool localOdbc = kind == DB_ODBC && context_->WebService().empty();
    if (kind == DB_ODBC || kind == DB_SQLSERVER) context_->ApplyTimeouts();

    LogonLists lists;
    INT_PTR outcome = IDOK;
    CLoginAttributes logon;
    // With IgnoreMemoryConnect nothing is offered: the remember box is unchecked and hidden, the
    // command file's server is dropped, the remembered user is blanked unless the connection is
    // fixed, and the file is not read.
    if (context_->IgnoresMemoryConnect()) {
        props_.memorySet = FALSE;
        props_.showMemorySet = FALSE;
        commandFileServer_.clear();
        if (!props_.fixConnect) props_.memoryLogin.userId = BSTR("");
        useRemembered = FALSE;
    }
    data()->put_WebService(context_->WebService());

    bool fixed = false;
    // A fixed connection reuses the remembered logon, taking the connect option from the command
    // file when the remember box is not shown.
    if (props_.fixConnect) {
        logon = props_.memoryLogin;
        if (!props_.showMemorySet) {
            const ComPtr<ICommandFile> file = context_->CommandFile();
            BSTR option;
            if (file && SUCCEEDED(file->get_ConnectOption(&option))) {
                logon.connectOption = option;
            }
        }
        std::string password;
        // When the code is refused, fixed stays false and the automatic-logon or dialog path below
        // runs, starting from the remembered record already copied into logon.
        fixed = UnscramblePassword(props_.passwordBlock, props_.memory, &password);
        // A refused code logs on with no password, never with a stale one.
        logon.password = BSTR(password);
    }
    if (!fixed) {
        if (!props_.autoLogin.server.empty()) {
            logon = props_.autoLogin;
            // A first byte of zero marks an empty block (Disconnect zeroes it); a block that does
            // not decode gives an empty password.
            if (props_.passwordBlock[0] != 0) {
                std::string password;
                UnscramblePassword(props_.passwordBlock, props_.memory, &password);
                logon.password = BSTR(password);
            }
        } else {
            if (useRemembered) ReadRememberedLogon(logon);
            outcome = LogonDialogStep(logon, useRemembered, false, lists);
        }
    }

    for (;;) {
        // The command file's server is offered to the first dialog only; every later pass starts
        // without it.
        commandFileServer_.clear();
        if (outcome != IDOK) return FALSE;

        ComPtr<ILogonInfo> info;
        if (FAILED(CoCreateInstance(CLSID_LogonInfo, &info)) || !info) return FALSE;
        if (localOdbc) info->put_hWnd(ownerWindow_);
        // Only fixed and NEC logons write the RDB fields; all others write the four basic fields.
        if (props_.fixConnect || kind == DB_NEC) {
            logon.WriteFull(info.get());
        } else {
            logon.WriteBasic(info.get());
        }
        if (localOdbc) info->put_hWnd(ownerWindow_);

        LONG result = ZAN_UNKNOWN;
        LONG ok = FALSE;
        const HRESULT hr = connectOnly ? data()->ConnectOnly(info.get(), &result, &ok)
                                       : data()->Connect(info.get(), &result, &ok);
        // Success needs both a succeeded HRESULT and a true flag; either failure leads to a retry.
        if (SUCCEEDED(hr) && ok) {
            KeepConnection(logon, connectOnly);
            return TRUE;
        }
        LONG done = FALSE;
        // The failed attempt is disconnected before anything else, so each new attempt starts with
        // no connection.
        data()->Disconnect(&done);
        // A cancel reported by the data object ends the loop without showing a dialog again.
        if (result == ZAN_CANCEL) return FALSE;
        // A fixed connection is tried once; after it fails the dialogs take over.
        props_.fixConnect = FALSE;
        if (props_.connectNoRetry) return FALSE;
        if (localOdbc) {
            // Blanking the server sends the next step to the data-source dialog, because
            // afterFailure is true; after a choice there the general one-server dialog follows,
            // since afterFailure is set.
            logon.server = BSTR("");
            logon.userId = BSTR("");
        }
        outcome = LogonDialogStep(logon, useRemembered, true, lists);
    }
}

INT_PTR Logon::LogonDialogStep(CLoginAttributes& logon, BOOL useRemembered, bool afterFailure,
                               LogonLists& lists) {
    const SHORT kind = context_->DBKind();
    // DB_NONE ends the loop as if the user cancelled.
    if (kind == DB_NONE) return IDCANCEL;
    if (context_->IgnoresMemoryConnect()) logon.userId = BSTR("");

    // A policy file replaces every kind's dialog with the policy dialog over the data-source list.
    // The command file's server, when set, is both the offered and the fallback server; otherwise
    // the record's server is offered and the remembered one is the fallback.
    if (!!context_->HasPolicyFile()) {
        if (lists.names.empty()) {
            VARIANT sources;
            LONG ret = 0;
            if (SUCCEEDED(data()->GetDataSourceList(&sources, &ret))) {
                SplitTabbedList(sources, lists.names, lists.second);
            }
        }
        CConnectPolicyDlg dlg;
        const std::string server =
            commandFileServer_.empty() ? Text(logon.server) : commandFileServer_;
        const std::string fallback =
            commandFileServer_.empty() ? Text(props_.memoryLogin.server) : commandFileServer_;
        return RunComboDialog(dlg, logon, lists.names, {}, useRemembered, server, fallback);
    }

    // Only Fujitsu and ODBC fetch a server list; anything other than ZAN_OK leaves the list empty.
    if (lists.names.empty() && (kind == DB_FUJITSU || kind == DB_ODBC)) {
        if (auto api = ComPtr<IVantorData>(data()).As<IQorApi>()) {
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

INT_PTR Logon::ShowLogonDialog(CLoginAttributes& logon, BOOL useRemembered, bool afterFailure,
                               LogonLists& lists) {
    const SHORT kind = context_->DBKind();
    LogonDialogRunner* runner = hosts().logonDialogs;

    // An empty server is filled first: from the command file being opened,
    // by the data-source choice, or from the remembered logon.
    if (logon.server.empty()) {
        // From the command file: the remembered logon without its password (and, for ODBC, without
        // its user), with the command file's server in place of the remembered one.
        if (!commandFileServer_.empty()) {
            CLoginAttributes remembered = props_.memoryLogin;
            if (kind == DB_ODBC) remembered.userId = BSTR("");
            logon.CopyWithoutPassword(remembered);
            logon.server = BSTR(commandFileServer_);
        } else if (kind == DB_ODBC && useRemembered && !afterFailure &&
                   !props_.memoryLogin.server.empty()) {
            // The remembered source may be a whole connection text, which no
            // data-source list holds: picking from the list would lose it.
            logon.server = props_.memoryLogin.server;
        } else if (kind == DB_ODBC) {
            // A cancelled choice is returned at once and leaves the server empty; on OK the chosen
            // name, remember box and last index are kept.
            CConnectODBCDlg dlg;
            dlg.names = lists.names;
            dlg.drivers = lists.second;
            dlg.chosenName = Text(logon.server);
            dlg.lastIndex = props_.lastServer;
            dlg.remember = props_.memorySet;
            dlg.showRemember = props_.showMemorySet;
            const INT_PTR result = dlg.DoModal(runner);
            if (result != IDOK) return result;
            logon.server = BSTR(dlg.chosenName);
            props_.memorySet = dlg.remember;
            props_.lastServer = dlg.lastIndex;
        } else if (kind == DB_NEC) {
            // NEC takes every remembered field but the password, RDB fields included.
            logon.CopyWithoutPassword(props_.memoryLogin);
        } else {
            logon.server = props_.memoryLogin.server;
            logon.userId = props_.memoryLogin.userId;
            if (kind == DB_SQLSERVER) logon.connectOption = props_.memoryLogin.connectOption;
        }
    }

    // The general dialog for one server: ODBC through a web service, and a
    // local ODBC logon that failed (no driver prompt asks for the user here).
    auto oneServer = [&]() {
        CConnectDlg dlg;
        dlg.dbKind = kind;
        return RunComboDialog(dlg, logon, {Text(logon.server)}, {}, useRemembered);
    };

    switch (kind) {
        // Oracle and DB2 offer the registered servers with their paired users.
        case DB_ORACLE:
        case DB_DB2: {
            CConnectDlg dlg;
            dlg.dbKind = kind;
            return RunComboDialog(dlg, logon, serverNames_, serverUsers_, useRemembered);
        }
        // The RDB fields go into the dialog before it opens and come back into the record only on
        // OK.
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
            // The first local ODBC attempt returns IDOK without a dialog and connects with the
            // server chosen above.
            if (!context_->WebService().empty() || afterFailure) return oneServer();
            return IDOK;
        case DB_SQLSERVER: {
            CConnectSQLServerDlg dlg;
            dlg.server = Text(logon.server);
            dlg.user = Text(logon.userId);
            dlg.password = Text(logon.password);
            dlg.FillFromOption(logon.connectOption.view());
            // Set after FillFromOption, so the database shown is the remembered logon's rather
            // than the one in the record's option.
            dlg.databaseText = props_.memoryLogin.Database();
            dlg.remember = props_.memorySet;
            dlg.showRemember = props_.showMemorySet;
            dlg.serverList = serverNames_;
            // The list's request (0x8064) is answered by the control itself.
            dlg.fetchServers = [this](std::vector<std::string>& list) {
                context_->DataSourceList(list);
            };
            const INT_PTR result = dlg.DoModal(runner);
            if (result == IDOK) {
                logon.server = BSTR(dlg.server);
                logon.userId = BSTR(dlg.user);
                logon.password = BSTR(dlg.password);
                logon.connectOption = BSTR(dlg.connectOption);
                props_.memorySet = dlg.remember;
                // On OK the command file also takes the connect option the dialog built.
                if (const ComPtr<ICommandFile> file = context_->CommandFile()) {
                    file->put_ConnectOption(logon.connectOption);
                }
            }
            // A server list the dialog fetched is kept as the registered list, only when that list
            // was empty, and whether or not the user pressed OK.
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

INT_PTR Logon::RunComboDialog(CComboLogonDialog& dlg, CLoginAttributes& logon,
                              std::vector<std::string> servers, std::vector<std::string> users,
                              BOOL useRemembered, std::optional<std::string> server,
                              std::optional<std::string> fallback) {
    // An unset server or fallback means the record's own server; e.g. a record for "srv" with
    // neither one given shows "srv" and falls back to "srv".
    dlg.server = server ? *server : Text(logon.server);
    dlg.user = Text(logon.userId);
    dlg.password = Text(logon.password);
    dlg.serverList = std::move(servers);
    dlg.userList = std::move(users);
    dlg.lastIndex = props_.lastServer;
    dlg.useRemembered = useRemembered != FALSE;
    dlg.fallbackServer = fallback ? *fallback : Text(logon.server);
    dlg.remember = props_.memorySet;
    dlg.showRemember = props_.showMemorySet;
    const INT_PTR result = dlg.DoModal(hosts().logonDialogs);
    // Record fields, the remember box and the last server index come back only on OK; cancel
    // leaves record and properties as they were.
    if (result == IDOK) {
        logon.server = BSTR(dlg.server);
        logon.userId = BSTR(dlg.user);
        logon.password = BSTR(dlg.password);
        props_.memorySet = dlg.remember;
        props_.lastServer = dlg.lastIndex;
    }
    return result;
}

void Logon::KeepConnection(const CLoginAttributes& logon, bool connectOnly) {
    const SHORT kind = context_->DBKind();
    // The remembered logon becomes this record, password included, and its RDB kind goes to the
    // control.
    props_.memoryLogin = logon;
    context_->SetRDBKind(logon.rdbKind);
    if (hosts().panes) hosts().panes->UpdateSettingItemLimit();
    if (connectOnly) data()->put_NoCheckTable(TRUE);
    connected_ = true;

    // The root is the server alone for ODBC, and for SQL Server with a trusted connection, when
    // there is neither policy file nor web service; otherwise server and user, e.g. "srv" and
    // "scott" give "srv-scott".
    const bool serverAlone =
        !context_->HasPolicyFile() && context_->WebService().empty() &&
        (kind == DB_ODBC || (kind == DB_SQLSERVER && logon.IsTrustedConnection()));
    // A connection text shows without its password.
    std::string root = ServerWithoutPassword(logon.server.view());
    if (!serverAlone) {
        // Appended apart: GCC 12 misreads "-" + std::string as an
        // overlapping copy (-Wrestrict) in optimised builds.
        root += '-';
        root += Text(logon.userId);
    }
    if (hosts().panes) hosts().panes->FillTreesUnderRoot(root);

    // A password the block cannot carry is not remembered at all.
    if (FAILED(ScramblePassword(logon.password.view(), props_.passwordBlock, &props_.memory))) {
        // ScramblePassword leaves block and code alone on failure, so they are zeroed here;
        // otherwise the previous connection's password would stay remembered.
        std::memset(props_.passwordBlock, 0, sizeof props_.passwordBlock);
        props_.memory = 0;
    }
}

// -- the remembered-logon file --

void Logon::ReportFileError(const std::string& path, const std::string& what) const {
    // Nothing is shown when the control does not show messages; the error is then dropped.
    if (!context_->ShowsMessages()) return;
    ControlModule().MessageBox(path + " を読み込めません。\n" + what, MB_OK | MB_ICONEXCLAMATION);
}

void Logon::ReadRememberedLogon(CLoginAttributes& logon) {
    // Kinds without a file get an empty path, and nothing is read.
    const SHORT kind = context_->DBKind();
    const std::string path = RememberedLogonPath(kind);
    if (path.empty()) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // A missing file is the normal first run and is not reported; any other open error is.
        if (errno != ENOENT) ReportFileError(path, std::strerror(errno));
        return;
    }
    // Far more than any remembered logon needs: a larger file is read up to
    // the limit and told as damaged.
    constexpr std::streamoff kMaxBytes = 16 << 20;
    in.seekg(0, std::ios::end);
    // The size bounds the buffer; an empty file, or one whose size cannot be told, leaves the
    // record unchanged.
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size <= 0) return;
    const bool oversized = size > kMaxBytes;
    std::string bytes(static_cast<std::size_t>(oversized ? kMaxBytes : size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Trimmed to what was actually read, so a short read never passes trailing zero bytes to the
    // decoder.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    RememberedLogon read;
    MemFileEnd end = DecodeRememberedLogon(bytes, kind == DB_NEC, &read);
    if (oversized) end = MemFileEnd::kDamaged;
    // Only the fields the decoder reached replace the record's; the rest keep what the caller
    // gave.
    if (read.server) logon.server = BSTR(*read.server);
    if (read.userId) logon.userId = BSTR(*read.userId);
    if (read.connectOption) logon.connectOption = BSTR(*read.connectOption);
    if (read.rdbKind) logon.rdbKind = *read.rdbKind;
    if (read.accountName) logon.accountName = BSTR(*read.accountName);
    if (read.connectionId) logon.connectionId = BSTR(*read.connectionId);
    rememberedTables_.insert(rememberedTables_.end(), read.tables.begin(), read.tables.end());
    // A damaged file is reported after its readable fields have been taken over.
    if (end == MemFileEnd::kDamaged) ReportFileError(path, "ファイルの形式が正しくありません。");
}

void Logon::WriteRememberedLogon() {
    const SHORT kind = context_->DBKind();
    const std::string path = RememberedLogonPath(kind);
    if (path.empty()) return;
    RememberedLogon logon;
    // Every field comes from the remembered logon; the password is never written.
    logon.server = Text(props_.memoryLogin.server);
    logon.userId = Text(props_.memoryLogin.userId);
    logon.connectOption = Text(props_.memoryLogin.connectOption);
    logon.rdbKind = props_.memoryLogin.rdbKind;
    logon.accountName = Text(props_.memoryLogin.accountName);
    logon.connectionId = Text(props_.memoryLogin.connectionId);
    logon.tables = rememberedTables_;
    const int error = WriteRememberedLogonFile(path, EncodeRememberedLogon(logon, kind == DB_NEC));
    // A failed write is reported only when the control shows messages, with the errno text.
    if (error != 0 && context_->ShowsMessages()) {
        ControlModule().MessageBox(path + " に書き込めません。\n" + std::strerror(error),
                                   MB_OK | MB_ICONEXCLAMATION);
    }
}

// -- disconnecting --

HRESULT Logon::Disconnect(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    if (data()) data()->Disconnect(pfRet);

    // The file is written only when remembering is on and shown and there are tables to keep.
    if (props_.memorySet && props_.showMemorySet && !rememberedTables_.empty())
        WriteRememberedLogon();

    DesignerPanes* panes = hosts().panes;
    if (panes) {
        panes->DeleteAllTreeItems();
        panes->RemoveAllTables();
        panes->DeleteAllSettingItems();
        panes->RemoveAllJoinTables();
    }
    // Outside designer mode, the grid, form and Excel objects are hidden, and the designer mode
    // and its panes come back.
    if (context_->DisplayMode() != kDisplayDesigner) {
        auto leave = [](HostedObject& control) {
            if (!control) return;
            control.Invoke("Show", {ArgLong(FALSE)});
            control.ShowWindow(FALSE);
        };
        leave(hosts().grid);
        leave(hosts().form);
        leave(hosts().excel);
        context_->SetDisplayMode(kDisplayDesigner);
        if (panes) panes->ShowDesignerPanes();
    }

    if (const ComPtr<ICommandFile> file = context_->CommandFile()) {
        if (auto persist = ComPtr<ICommandFile>(file).As<IPersistStorage>()) {
            // The command file is reset to a new, empty storage before the control forgets it.
            persist->InitNew(nullptr);
        }
    }
    // The open command file's storage goes, and with it a downloaded copy.
    context_->ForgetCommandFile();
    context_->SetCurrentCommand(nullptr);
    if (data()) data()->ClearQueryData();
    // The menu-macro file goes with the connection it was opened for.
    context_->DropMacro();

    // A fixed connection keeps its password block for its next Connect; otherwise the block is
    // zeroed, so the next automatic logon carries no password.
    if (!props_.fixConnect) std::memset(props_.passwordBlock, 0, sizeof props_.passwordBlock);
    connect2_ = false;
    connected_ = false;
    return S_OK;
}

}  // namespace designer::logon
