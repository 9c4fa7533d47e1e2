#pragma once
// Logging on, as one object: the logon loop behind Connect and Connect2 with
// its dialogs, what a connection keeps (the remembered logon, its password
// block, the tree's root), the remembered-logon file, the registered server
// list and Disconnect. The control reaches it through Logon, and it reaches
// the control through LogonContext; the control's property set reads and
// writes the logon's persisted values through it.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/commandfile.h"
#include "designer/context.h"
#include "designer/logon/dialogs.h"
#include "designer/logon/memfile.h"
#include "designer/logon/records.h"

namespace designer::logon {

// What the logon asks of the control beyond the common context.
class LogonContext : public virtual ControlContext {
  public:
    // The DBKind property.
    virtual SHORT DBKind() = 0;
    // RDBKind, set as a connection takes its record's kind.
    virtual void SetRDBKind(SHORT kind) = 0;
    // WebService and PolicyFile.
    virtual BSTR WebService() = 0;
    virtual bool HasPolicyFile() = 0;
    // The control's time-outs handed to the driver before a logon.
    virtual void ApplyTimeouts() = 0;
    // "AliasInfo.ini" [Connect] IgnoreMemoryConnect: nothing is remembered.
    virtual bool IgnoresMemoryConnect() = 0;
    // The data object's command file, or none.
    virtual ComPtr<ICommandFile> CommandFile() = 0;
    // The data-source names the SQL Server dialog's list asks for.
    virtual void DataSourceList(std::vector<std::string>& names) = 0;
    // The display mode (kDisplayDesigner...), set without side effects.
    virtual int DisplayMode() = 0;
    virtual void SetDisplayMode(int mode) = 0;
    // What goes with a connection: the open command file and its storage
    // (a downloaded copy too), the current command, the menu-macro file.
    virtual void ForgetCommandFile() = 0;
    virtual void SetCurrentCommand(ICommandInfo* command) = 0;
    virtual void DropMacro() = 0;
};

// The persisted values of logging on, which the control's property set
// reads and writes.
struct LogonProperties {
    // The automatic logon and the remembered one.
    CLoginAttributes autoLogin;
    CLoginAttributes memoryLogin;
    // The remembered password block: 34 bytes of scrambled password and one
    // spare byte; Memory is its code.
    BYTE passwordBlock[35] = {};
    LONG memory = 0;
    LONG fixConnect = 0;
    LONG memorySet = 0;
    LONG showMemorySet = 0;
    SHORT lastServer = 0;
    LONG connectNoRetry = 0;
};

class Logon {
  public:
    explicit Logon(LogonContext* context) : context_(context) {}
    Logon(const Logon&) = delete;
    Logon& operator=(const Logon&) = delete;

    LogonProperties& properties() { return props_; }
    const LogonProperties& properties() const { return props_; }

    // Connected through Connect or Connect2, until Disconnect.
    bool IsConnected() const { return connected_; }
    // Set by Connect2 from its start until the next Connect or Disconnect.
    bool IsConnectOnly() const { return connect2_; }
    void SetConnectedState(bool connected, bool throughConnect2) {
        connected_ = connected;
        connect2_ = connected && throughConnect2;
    }
    // The server of a command file being opened, set before it connects; the
    // logon loop offers it and empties it.
    void SetCommandFileServer(std::string server) { commandFileServer_ = std::move(server); }
    const std::string& commandFileServer() const { return commandFileServer_; }
    // The remembered tables: read from the remembered-logon file by
    // Connect(TRUE), written to it by Disconnect.
    std::vector<TableName>& rememberedTables() { return rememberedTables_; }
    // The registered server list: servers and, at the same index, users.
    const std::vector<std::string>& registeredServers() const { return serverNames_; }
    const std::vector<std::string>& registeredUsers() const { return serverUsers_; }
    // The owner window the ODBC kind's logon carries (the control's window).
    void SetOwnerWindow(LONG window) { ownerWindow_ = window; }
    LONG ownerWindow() const { return ownerWindow_; }

    // -- the control's logon members (same meaning as the _DVantor members) --
    HRESULT Connect(LONG bUseMemory, LONG* pfRet);
    HRESULT Connect2(LONG bUseMemory, LONG* pfRet);
    HRESULT RegisterServerName(const BSTR& pszServerName, const BSTR& pszUserName);
    HRESULT DeleteServerName();
    HRESULT Disconnect(LONG* pfRet);

  private:
    // The lists of one call of the logon loop: retries reuse them.
    struct LogonLists;

    IVantorData* data() const { return context_->Data(); }
    Neighbours& hosts() const { return context_->Hosts(); }

    BOOL RunLogon(BOOL useRemembered, bool connectOnly);
    INT_PTR LogonDialogStep(CLoginAttributes& logon, BOOL useRemembered, bool afterFailure,
                            LogonLists& lists);
    INT_PTR ShowLogonDialog(CLoginAttributes& logon, BOOL useRemembered, bool afterFailure,
                            LogonLists& lists);
    // Fills a combo-box logon dialog from the logon record (its server and
    // fallback server unless given), shows it and takes its answer back.
    INT_PTR RunComboDialog(CComboLogonDialog& dlg, CLoginAttributes& logon,
                           std::vector<std::string> servers, std::vector<std::string> users,
                           BOOL useRemembered, std::optional<std::string> server = std::nullopt,
                           std::optional<std::string> fallback = std::nullopt);
    void KeepConnection(const CLoginAttributes& logon, bool connectOnly);
    void ReadRememberedLogon(CLoginAttributes& logon);
    void WriteRememberedLogon();
    void ReportFileError(const std::string& path, const std::string& what) const;

    LogonContext* context_;
    LogonProperties props_;
    bool connected_ = false;
    bool connect2_ = false;
    std::string commandFileServer_;
    std::vector<TableName> rememberedTables_;
    std::vector<std::string> serverNames_;
    std::vector<std::string> serverUsers_;
    LONG ownerWindow_ = 0;
};

}  // namespace designer::logon
