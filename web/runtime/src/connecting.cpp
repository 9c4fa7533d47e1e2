// The Command's connection: its properties, Open through the process's pool,
// Close, and taking over the connection of an earlier page of the same ASP
// session.
#include <cstdlib>
#include <string>
#include <string_view>

#include "com/classtable.h"
#include "com/latebound.h"
#include "command.h"
#include "modulestate.h"

namespace web::runtime {

namespace {

// The value of the key=value segment that begins with key (matched exactly,
// "DBKind=" included); null when no segment begins with it. A key inside a
// longer key ("DBKind=" in "RDBKind=") is not found.
BSTR SegmentValue(std::string_view text, std::string_view key) {
    // Each pass takes the text from at up to the next ';' or the end, and at moves past that ';'.
    // Example: text "DBKind=2;NumExp=1", key "NumExp=": the segment "DBKind=2" fails, at becomes
    // 9, the segment "NumExp=1" matches and "1" comes back.
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find(';', at), text.size());
        const std::string_view segment = text.substr(at, end - at);
        // Only the segment's head is compared, and case-sensitively, so a search for "DBKind="
        // never matches a segment that begins "RDBKind=".
        if (segment.substr(0, key.size()) == key) return BSTR(segment.substr(key.size()));
        at = end + 1;
    }
    return BSTR();
}

// Leading sign and digits; 0 when there are none or the key is missing.
LONG SegmentInt(std::string_view text, std::string_view key) {
    // strtol stops at the first non-digit, so "DBKind=2x" gives 2, and an empty value gives 0,
    // which Open treats as no kind.
    const BSTR value = SegmentValue(text, key);
    return static_cast<LONG>(std::strtol(value.c_str(), nullptr, 10));
}

// put_DBKind and put_RDBKind accept only these sets; the kinds Open reads from a connection string
// do not pass through these checks.
bool IsValidDBKind(LONG kind) {
    return (kind >= 1 && kind <= 5) || kind == 7;
}

bool IsValidRDBKind(LONG kind) {
    return (kind >= 0 && kind <= 4) || kind == 99 || kind == 100;
}

}  // namespace

// Queries connection_ on each call instead of keeping an IConnection, so every member works from
// whatever Open or SetRecordset set; null while not connected.
ComPtr<IConnection> CCommand::HeldConnection() const {
    ComPtr<IConnection> held;
    if (connection_) connection_->QueryInterface(IConnection::kIid, held.put_void());
    return held;
}

// Idle connections are swept at Close when pooling is off (connectionPool 0), when the settings
// ask to disconnect on close, or when this Command's LifeTime is 0.
bool CCommand::SweepOnClose() const {
    const ModuleSettings& settings = ModuleState::Get().EnsureSettings();
    return settings.connectionPool == 0 || settings.disconnectClose != 0 || lifeTime_ == 0;
}

void CCommand::GiveBackConnection(bool sweep) {
    ComPtr<IConnection> held = HeldConnection();
    // connection_ is cleared before the pool call, so the Command already counts as not connected
    // while the pool works.
    connection_ = nullptr;
    // With no connection and no sweep asked for, the pool is not called at all.
    if (held || sweep) ModuleState::Get().Pool().GiveBack(held.get(), sweep);
}

// -- properties --

HRESULT CCommand::put_DBKind(LONG newVal) {
    // The kind is checked before the connection state, so an invalid kind on a connected Command
    // reports a bad argument, not not-while-connected.
    if (!IsValidDBKind(newVal)) return Report(kMsgBadArgument);
    if (Connected()) return Report(kMsgNotWhileConnected);
    dbKind_ = newVal;
    return S_OK;
}

HRESULT CCommand::put_RDBKind(LONG newVal) {
    if (!IsValidRDBKind(newVal)) return Report(kMsgBadArgument);
    if (Connected()) return Report(kMsgNotWhileConnected);
    rdbKind_ = newVal;
    return S_OK;
}

HRESULT CCommand::put_Server(const BSTR& newVal) {
    if (Connected()) return Report(kMsgNotWhileConnected);
    server_ = newVal;
    return S_OK;
}

HRESULT CCommand::put_LifeTime(LONG newVal) {
    // LifeTime may change while connected: Open passes it to the pool's Reuse, and Close reads it
    // through SweepOnClose.
    lifeTime_ = newVal;
    return S_OK;
}

HRESULT CCommand::get_ConnectionString(BSTR* pVal) {
    return frame::CopyOut(connectionString_, pVal);
}

HRESULT CCommand::put_ConnectionString(const BSTR& newVal) {
    if (Connected()) return Report(kMsgNotWhileConnected);
    connectionString_ = newVal;
    return S_OK;
}

HRESULT CCommand::put_DateFormat(const BSTR& newVal) {
    dateFormat_ = newVal;
    // The value is kept for later connections even when the held one refuses it; that refusal is
    // this member's result.
    if (ComPtr<IConnection> held = HeldConnection()) return held->put_DateFormat(newVal);
    return S_OK;
}

HRESULT CCommand::put_OptimizeNumber(VARIANT_BOOL newVal) {
    optimizeNumber_ = newVal;
    if (ComPtr<IConnection> held = HeldConnection()) return held->put_OptimizeNumber(newVal);
    return S_OK;
}

HRESULT CCommand::get_ConnectionTimeout(LONG* pVal) {
    return frame::CopyOut(connectionTimeout_, pVal);
}

HRESULT CCommand::put_ConnectionTimeout(LONG newVal) {
    connectionTimeout_ = newVal;
    ComPtr<IConnection> held = HeldConnection();
    // Zero or a negative value is stored but not sent, so the held connection keeps its own
    // time-out; MakeConnection keeps the same rule for a new one.
    if (held && newVal > 0) return held->put_ConnectionTimeout(newVal);
    return S_OK;
}

HRESULT CCommand::get_CommandTimeout(LONG* pVal) {
    return frame::CopyOut(commandTimeout_, pVal);
}

HRESULT CCommand::put_CommandTimeout(LONG newVal) {
    commandTimeout_ = newVal;
    ComPtr<IConnection> held = HeldConnection();
    if (held && newVal > 0) return held->put_CommandTimeout(newVal);
    return S_OK;
}

HRESULT CCommand::get_OuterJoinCondition(LONG* pVal) {
    return frame::CopyOut(outerJoinCondition_, pVal);
}

HRESULT CCommand::put_OuterJoinCondition(LONG newVal) {
    outerJoinCondition_ = newVal;
    if (ComPtr<IConnection> held = HeldConnection()) return held->put_OuterJoinCondition(newVal);
    return S_OK;
}

HRESULT CCommand::SetUserPolicyFile(const BSTR& bstrFile) {
    // Only stored; ApplyServers hands it to each connection Open takes.
    userPolicyFile_ = BSTR(bstrFile.str());
    return S_OK;
}

HRESULT CCommand::SetManagingServer(const BSTR& bstrServer, VARIANT_BOOL* pfRet) {
    managingServer_ = BSTR(bstrServer.str());
    // pfRet is always 1 here; the managing server is asked only when ApplyServers runs at Open.
    if (pfRet) *pfRet = 1;
    return S_OK;
}

HRESULT CCommand::SetLogServer(const BSTR& bstrServer, VARIANT_BOOL* pfRet) {
    logServer_ = BSTR(bstrServer.str());
    if (pfRet) *pfRet = 1;
    return S_OK;
}

// -- Open and Close --

void CCommand::ApplyServers(IConnection* connection) {
    // The policy file is set before the managing server is asked, and the server's answer only
    // updates userPolicyFile_, not the connection set here.
    connection->SetUserPolicyFile(userPolicyFile_);
    BSTR file;
    LONG ignored = 0;
    connection->SetManagingServer(managingServer_, &file, &ignored);
    // The managing server answers with the user's policy file; the server
    // name stays what the page set.
    if (!file.empty()) userPolicyFile_ = file;
    // An empty log server is not sent, and whether the connection logs is not looked at.
    if (!logServer_.empty()) {
        VARIANT_BOOL logs = 0;
        connection->SetLogServer(logServer_, &logs);
    }
}

HRESULT CCommand::MakeConnection(const BSTR& text, const BSTR& user, const BSTR& password,
                                 ComPtr<IConnection>* made) {
    ComPtr<IConnection> c;
    HRESULT hr = CoCreateInstance(CLSID_Connection, &c);
    if (FAILED(hr)) return hr;
    // A successful create that still yields no interface counts as E_NOINTERFACE.
    if (!c) return E_NOINTERFACE;
    c->put_DBKind(dbKind_);
    c->put_Server(server_);
    ApplyServers(c.get());
    // A policy file the managing server named takes effect at this connect.
    if (!userPolicyFile_.empty()) c->SetUserPolicyFile(userPolicyFile_);
    // Kind-specific settings are sent only for kinds 1, 2 and 5; time-outs of 0 or less are not
    // sent, leaving the Connection's own defaults.
    switch (dbKind_) {
        case 1:
            c->put_DateFormat(dateFormat_);
            break;
        case 2:
            c->put_RDBKind(rdbKind_);
            c->put_OptimizeNumber(optimizeNumber_);
            break;
        case 5:
            if (connectionTimeout_ > 0) c->put_ConnectionTimeout(connectionTimeout_);
            if (commandTimeout_ > 0) c->put_CommandTimeout(commandTimeout_);
            break;
        default:
            break;
    }
    c->put_OuterJoinSQL92(outerJoinSQL92_);
    hr = c->Connect(text, user, password);
    // On a failed Connect the new connection is dropped and *made is left as it was; Open then
    // abandons its pool reservation.
    if (FAILED(hr)) return hr;
    *made = std::move(c);
    return S_OK;
}

HRESULT CCommand::Open(const BSTR& ConnectionString, const BSTR& UserID, const BSTR& Password) {
    if (Connected()) return Report(kMsgAlreadyConnected);
    const std::string_view given = ConnectionString.view();
    // The connection string is parsed here only when no DBKind was set. Example:
    // "DBKind=2;RDBKind=3;NumExp=1" with dbKind_ 0 and rdbKind_ -1 gives dbKind_ 2,
    // optimizeNumber_ 1 and rdbKind_ 3.
    if (dbKind_ == 0 && !given.empty()) {
        dbKind_ = SegmentInt(given, "DBKind=");
        if (dbKind_ == 1) dateFormat_ = BSTR(SegmentValue(given, "DateFormat=").str());
        if (dbKind_ == 2) optimizeNumber_ = SegmentInt(given, "NumExp=") != 0 ? 1 : 0;
        if (dbKind_ == 5) {
            connectionTimeout_ = SegmentInt(given, "ConnectionTimeout=");
            commandTimeout_ = SegmentInt(given, "QueryTimeout=");
        }
    }
    // RDBKind is read from the string even when the page set DBKind, but only while put_RDBKind
    // has not set it.
    if (dbKind_ == 2 && rdbKind_ == -1 && !given.empty()) {
        rdbKind_ = SegmentInt(given, "RDBKind=");
    }
    // No DBKind set and none in the string (or an empty string) stops here, before any event
    // fires.
    if (dbKind_ == 0) return Report(kMsgInvalidDBKind);
    // An empty argument keeps the ConnectionString property, so Open with an empty string connects
    // with the stored one.
    if (!given.empty()) connectionString_ = ConnectionString;

    BSTR text = connectionString_, user = UserID, password = Password;
    // Handlers may rewrite text, user and password; a cancel returns S_OK without connecting and
    // without ConnectComplete.
    if (events_.WillConnect(&text, &user, &password, this) == qorStatusCancel) return S_OK;

    ModuleState& module = ModuleState::Get();
    ConnectionPool& pool = module.Pool();
    const PoolLogon logon{dbKind_, rdbKind_, text, server_, user, password};
    // The pool is asked first for an idle connection with the same logon, within LifeTime.
    ComPtr<IConnection> taken = pool.Reuse(logon, lifeTime_, RuntimeNow());
    HRESULT hr = S_OK;
    if (taken) {
        ApplyServers(taken.get());
    } else if (!pool.Reserve(module.EnsureSettings().maxConnections)) {
        hr = Report(kMsgTooManyConnections);
    } else {
        hr = MakeConnection(text, user, password, &taken);
        if (SUCCEEDED(hr)) {
            pool.Add(taken);
        } else {
            pool.Abandon();
        }
    }
    // With LifeTime 0 idle connections are swept on every Open, whether it succeeded or not.
    if (lifeTime_ == 0) pool.SweepIdle();
    if (SUCCEEDED(hr)) {
        // connection_ is set only on success, so Connected() stays false after any failure above.
        connection_ = ComPtr<IDispatch>(taken.get());
        taken->put_FetchOptions(fetchOptions_);
        taken->put_OuterJoinCondition(outerJoinCondition_);
        // A reused connection keeps no earlier page's outer-join form.
        taken->put_OuterJoinSQL92(outerJoinSQL92_);
        // A command file loaded before Open reaches the connection only here.
        if (file_) {
            LONG ok = 0;
            taken->SetCommandFilePtr(file_.get(), &ok);
        }
    }
    // Fires on every path past WillConnect, the too-many-connections report included.
    events_.ConnectComplete(FAILED(hr) ? qorStatusErrorsOccurred : qorStatusOK, this);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CCommand::Close() {
    if (ComPtr<IConnection> held = HeldConnection()) {
        // The unit of work ends at Close: rolled back after a failed statement, committed
        // otherwise; Close returns S_OK whatever either returns.
        if (unitFailed_) {
            held->RollbackTrans();
        } else {
            held->CommitTrans();
        }
        unitFailed_ = false;
        LONG ok = 0;
        // The command file is detached before the connection goes back to the pool, so its next
        // user does not see this Command's file.
        held->SetCommandFilePtr(nullptr, &ok);
        GiveBackConnection(SweepOnClose());
    }
    // The current command and its names are cleared even when nothing was connected; file_ and
    // storage_ stay as they are.
    command_ = nullptr;
    commandFile_ = BSTR("");
    commandName_ = BSTR("");
    commandText_ = BSTR("");
    events_.Disconnect(this);
    return S_OK;
}

HRESULT CCommand::SetSessionID(const BSTR& bstrSessionID) {
    if (ComPtr<IConnection> held = HeldConnection()) held->put_SessionID(bstrSessionID);
    return S_OK;
}

HRESULT CCommand::SetRecordset(const BSTR& bstrSessionID, LONG* pfFound) {
    // pfFound stays 0 on every early return below.
    if (pfFound) *pfFound = 0;
    // Only the page's own session may take its earlier connection.
    if (!session_ || bstrSessionID.empty()) return S_OK;
    VARIANT own, text;
    // The session's SessionID is read late bound and turned into text; it must equal the argument
    // exactly, and any failure leaves the Command unchanged.
    if (FAILED(LateBound(session_).Get("SessionID", &own)) ||
        FAILED(VariantChangeType(&text, &own, 0, VT_BSTR)) ||
        text.bstrVal.str() != bstrSessionID.str()) {
        return S_OK;
    }
    // The connection held so far goes back without a sweep before the session's one is looked for;
    // when none is found the Command ends up not connected.
    GiveBackConnection(false);
    ComPtr<IConnection> taken = ModuleState::Get().Pool().TakeSession(bstrSessionID);
    if (!taken) return S_OK;
    connection_ = ComPtr<IDispatch>(taken.get());
    if (pfFound) *pfFound = 1;
    return S_OK;
}

}  // namespace web::runtime
