// The Connection component's life, its settings, connecting with a
// connection string, the state the Command's pool relies on, and the ends of
// transactions.
#include "connection.h"

#include "com/classtable.h"
#include "core/guids.h"
#include "core/logoninfo.h"
#include "frame/registry.h"

namespace web::runtime {

namespace {

// Tells a null BSTR, an argument left out, from an empty one: Connect takes an argument only when
// non-null and non-empty, IsConnectionSame takes any non-null one.
bool Given(const BSTR& text) {
    return !text.is_null();
}

}  // namespace

// lastAccess_ starts at construction, so a connection that never connected still has an age.
CConnection::CConnection() : lastAccess_(RuntimeNow()) {}

CConnection::~CConnection() {
    if (data_) {
        LONG done = 0;
        // Whatever the pool or Command did, the data object's connection ends with this object.
        data_->Disconnect(&done);
    }
}

HRESULT CConnection::FinalConstruct() {
    HRESULT hr = CoCreateInstance(CLSID_VantorData, &data_);
    // A failure here fails construction; the members below still check data_ before each use.
    if (FAILED(hr)) return hr;
    if (!data_) return E_NOINTERFACE;
    // The web server has no one to answer a message box.
    data_->put_DispMessage(FALSE);
    // Without the API interface this step is skipped without a report.
    if (ComPtr<IQorApi> api = Api()) api->put_UseQorWeb(TRUE);
    return S_OK;
}

ComPtr<IQorApi> CConnection::Api() const {
    ComPtr<IQorApi> api;
    if (data_) data_->QueryInterface(IQorApi::kIid, api.put_void());
    return api;
}

void CConnection::Touch() {
    lastAccess_ = RuntimeNow();
}

HRESULT CConnection::ReportLastError() {
    if (!data_) return E_NOINTERFACE;
    BSTR text;
    LONG code = 0;
    HRESULT hr = data_->GetLastError(&text, &code);
    if (FAILED(hr)) return hr;
    // Code -1 means the driver gave no code: its text is reported as is.
    if (code == -1) return ReportError(IID_NULL, kProgId, text.c_str(), kDriverErrorWithoutCode);
    LONG message = -1;
    const HRESULT mapped = MapZanErrorToHresult(code, &message);
    // A code MapZanErrorToHresult can name is reported as that message with the mapped HRESULT;
    // otherwise the driver's text, or the unidentified message when there is none, goes out under
    // kUnmappedDriverError.
    if (message >= 0) return ReportMessage(static_cast<UINT>(message), mapped, kProgId);
    if (text.empty()) return ReportMessage(kMsgUnidentified, kUnmappedDriverError, kProgId);
    return ReportError(IID_NULL, kProgId, text.c_str(), kUnmappedDriverError);
}

// -- plain properties --

HRESULT CConnection::get_DBKind(LONG* pVal) {
    return frame::CopyOut(dbKind_, pVal);
}
HRESULT CConnection::put_DBKind(LONG newVal) {
    // The plain setters only store; Connect reads these values into the logon and the data object.
    dbKind_ = newVal;
    return S_OK;
}
HRESULT CConnection::get_RDBKind(LONG* pVal) {
    return frame::CopyOut(rdbKind_, pVal);
}
HRESULT CConnection::put_RDBKind(LONG newVal) {
    rdbKind_ = newVal;
    return S_OK;
}
HRESULT CConnection::get_Server(BSTR* pVal) {
    return frame::CopyOut(server_, pVal);
}
HRESULT CConnection::put_Server(const BSTR& newVal) {
    server_ = newVal;
    return S_OK;
}
HRESULT CConnection::get_OptimizeNumber(VARIANT_BOOL* pVal) {
    return frame::CopyOut(optimizeNumber_, pVal);
}
HRESULT CConnection::put_OptimizeNumber(VARIANT_BOOL newVal) {
    optimizeNumber_ = newVal;
    return S_OK;
}
HRESULT CConnection::get_ConnectionTimeout(LONG* pVal) {
    return frame::CopyOut(connectionTimeout_, pVal);
}
HRESULT CConnection::put_ConnectionTimeout(LONG newVal) {
    connectionTimeout_ = newVal;
    return S_OK;
}
HRESULT CConnection::get_CommandTimeout(LONG* pVal) {
    return frame::CopyOut(commandTimeout_, pVal);
}
HRESULT CConnection::put_CommandTimeout(LONG newVal) {
    commandTimeout_ = newVal;
    return S_OK;
}
HRESULT CConnection::get_FetchOptions(LONG* pVal) {
    return frame::CopyOut(fetchOptions_, pVal);
}
HRESULT CConnection::put_FetchOptions(LONG newVal) {
    fetchOptions_ = newVal;
    return S_OK;
}
HRESULT CConnection::get_SessionID(BSTR* pVal) {
    return frame::CopyOut(sessionId_, pVal);
}
HRESULT CConnection::put_SessionID(const BSTR& newVal) {
    sessionId_ = newVal;
    return S_OK;
}
HRESULT CConnection::get_LastAccess(DATE* pVal) {
    return frame::CopyOut(lastAccess_, pVal);
}

// -- properties with an effect --

HRESULT CConnection::get_Using(VARIANT_BOOL* pVal) {
    return frame::CopyOut(using_ ? VARIANT_TRUE : VARIANT_FALSE, pVal);
}
HRESULT CConnection::put_Using(VARIANT_BOOL newVal) {
    // A claim is given back only by Free and Disconnect.
    if (!using_) using_ = newVal != 0;
    return S_OK;
}
HRESULT CConnection::get_DateFormat(BSTR* pVal) {
    return frame::CopyOut(dateFormat_, pVal);
}
HRESULT CConnection::put_DateFormat(const BSTR& newVal) {
    dateFormat_ = newVal;
    // Only for DB_ORACLE does the format reach the data object at once; for other kinds it is only
    // stored.
    if (dbKind_ == DB_ORACLE && data_) return data_->put_DateFormat(dateFormat_);
    return S_OK;
}
HRESULT CConnection::get_MaxRecords(LONG* pVal) {
    return frame::CopyOut(maxRecords_, pVal);
}
HRESULT CConnection::put_MaxRecords(LONG newVal) {
    maxRecords_ = newVal;
    // Without the API interface the value is stored but does not limit anything.
    if (ComPtr<IQorApi> api = Api()) return api->put_MaxRecord(newVal);
    return S_OK;
}
HRESULT CConnection::get_OuterJoinCondition(LONG* pVal) {
    return frame::CopyOut(outerJoinCondition_, pVal);
}
HRESULT CConnection::put_OuterJoinCondition(LONG newVal) {
    outerJoinCondition_ = newVal;
    // Unlike the plain settings, the outer-join values reach the data object at once, connected or
    // not.
    if (data_) return data_->put_OuterJoinCondition(newVal);
    return S_OK;
}
HRESULT CConnection::get_OuterJoinSQL92(LONG* pVal) {
    return frame::CopyOut(outerJoinSQL92_, pVal);
}
HRESULT CConnection::put_OuterJoinSQL92(LONG newVal) {
    outerJoinSQL92_ = newVal;
    if (data_) return data_->put_OuterJoinSQL92(newVal);
    return S_OK;
}

// -- connecting --

HRESULT CConnection::Connect(const BSTR& ConnectionString, const BSTR& UserID,
                             const BSTR& Password) {
    const ConnectionFields fields = ParseConnectionString(ConnectionString.view());
    // Every logon field is overwritten: a second Connect keeps nothing of the
    // first one's account or schema.
    if (!fields.server.empty()) server_ = BSTR(fields.server);
    if (fields.rdb != -1) rdbKind_ = fields.rdb;
    // An argument counts only when given and non-empty; otherwise the string's user field is used,
    // even when that is empty.
    userId_ = Given(UserID) && !UserID.empty() ? UserID.str() : fields.userId;
    password_ = Given(Password) && !Password.empty() ? Password.str() : fields.password;
    account_ = fields.account;
    connectionId_ = fields.connectionId;
    rdbDir_ = fields.rdbDir;
    rdbWorkFile_ = fields.rdbWorkFile;
    schema_ = fields.schema;
    // The fields are stored before this check, so a failed Connect still changes what
    // IsConnectionSame compares.
    if (!data_) return E_NOINTERFACE;

    ComPtr<ILogonInfo> logon;
    HRESULT hr = CoCreateInstance(CLSID_LogonInfo, &logon);
    if (FAILED(hr)) return hr;
    if (!logon) return E_NOINTERFACE;
    logon->put_Server(server_);
    logon->put_UserID(BSTR(userId_));
    BSTR policy;
    if (hr = data_->get_PolicyFile(&policy); FAILED(hr)) return hr;
    // Example: no trust and no database field give "Trusted_Connection=No;"; trust "Yes" with
    // database "sales" gives "Trusted_Connection=Yes;database=sales;".
    if (dbKind_ == DB_SQLSERVER && policy.empty()) {
        // Without a policy the server's own logon is chosen here: trust and
        // database come from the string like every other field.
        std::string option =
            "Trusted_Connection=" +
            (fields.trustedConnection.empty() ? std::string("No") : fields.trustedConnection) + ";";
        if (!fields.database.empty()) option += "database=" + fields.database + ";";
        logon->put_ConnectOption(BSTR(option));
    }
    logon->put_Password(BSTR(password_));
    // Only DB_NEC sends the RDB fields; other kinds connect without account, schema or the rest.
    if (dbKind_ == DB_NEC) {
        logon->put_RDBKind(static_cast<RDB_KIND>(rdbKind_));
        logon->put_AccountName(BSTR(account_));
        logon->put_ConnectionID(BSTR(connectionId_));
        logon->put_RDBDir(BSTR(rdbDir_));
        logon->put_RDBWorkFile(BSTR(rdbWorkFile_));
        logon->put_RDBSchema(BSTR(schema_));
    }
    // The kind goes to the data object before the settings that depend on it, and a failure of
    // either stops before connecting.
    if (hr = data_->put_DBKind(static_cast<DB_KIND>(dbKind_)); FAILED(hr)) return hr;
    switch (dbKind_) {
        case DB_ORACLE:
            hr = data_->put_DateFormat(dateFormat_);
            break;
        case DB_NEC:
            hr = data_->put_OptimizeNumber(optimizeNumber_ == VARIANT_TRUE ? 1 : 0);
            break;
        case DB_ODBC:
            if (ComPtr<IQorApi> api = Api()) {
                LONG ret = 0;
                // The second and third time-outs both take commandTimeout_.
                hr = api->SetTimeoutOption(static_cast<ULONG>(connectionTimeout_),
                                           static_cast<ULONG>(commandTimeout_),
                                           static_cast<ULONG>(commandTimeout_), &ret);
            } else {
                hr = E_NOINTERFACE;
            }
            break;
        default:
            break;
    }
    if (FAILED(hr)) return hr;
    LONG result = 0, ok = 0;
    if (hr = data_->ConnectOnly(logon.get(), &result, &ok); FAILED(hr)) return hr;
    // A successful call with ok 0 means the connect itself failed, told through the data object's
    // last error.
    if (!ok) return ReportLastError();
    // Only a successful Connect claims the connection and stamps its last access.
    using_ = true;
    Touch();
    return S_OK;
}

void CConnection::ResetLogon() {
    // Only logon values are cleared; dbKind_, dateFormat_, the time-outs and the other settings
    // survive for the next Connect.
    server_ = BSTR("");
    userId_.clear();
    password_.clear();
    account_.clear();
    connectionId_.clear();
    rdbDir_.clear();
    rdbWorkFile_.clear();
    schema_.clear();
    rdbKind_ = -1;
}

HRESULT CConnection::Disconnect() {
    if (data_) {
        LONG done = 0;
        data_->Disconnect(&done);
        // The result set goes with the connection, so no stale rows stay readable.
        data_->ClearQueryData();
    }
    using_ = false;
    ResetLogon();
    return S_OK;
}

HRESULT CConnection::Free() {
    // Free drops the claim and the result set but keeps the database session and logon, so
    // IsConnectionSame can still match this connection; Disconnect drops both.
    using_ = false;
    if (data_) data_->ClearQueryData();
    return S_OK;
}

HRESULT CConnection::IsConnectionSame(LONG DBKind, LONG RDBKind, const BSTR& ConnectionString,
                                      const BSTR& Server, const BSTR& UserID, const BSTR& Password,
                                      VARIANT_BOOL* Ret) {
    if (!Ret) return E_POINTER;
    ConnectionFields f = ParseConnectionString(ConnectionString.view());
    // RDBKind -1 keeps the string's value.
    if (RDBKind != -1) f.rdb = RDBKind;
    // Here the string's server wins over the argument.
    if (f.server.empty()) f.server = Server.str();
    // A null UserID or Password keeps the string's value; an empty but given one replaces it,
    // unlike in Connect.
    if (Given(UserID)) f.userId = UserID.str();
    if (Given(Password)) f.password = Password.str();
    // DBKind comes only from the argument, and date format, time-outs and other settings are not
    // compared. Example: same server and user with another password gives VARIANT_FALSE.
    const bool same = DBKind == dbKind_ && f.server == server_.str() && f.userId == userId_ &&
                      f.password == password_ && f.rdb == rdbKind_ && f.account == account_ &&
                      f.connectionId == connectionId_ && f.rdbDir == rdbDir_ &&
                      f.rdbWorkFile == rdbWorkFile_ && f.schema == schema_;
    *Ret = same ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// -- policy, servers, options --

HRESULT CConnection::SetUserPolicyFile(const BSTR& bstrUserMgrFile) {
    // Without a data object the call succeeds without effect.
    if (!data_) return S_OK;
    return data_->put_PolicyFile(bstrUserMgrFile);
}

HRESULT CConnection::SetManagingServer(const BSTR& bstrServer, BSTR* pbstrFileName, LONG* plRet) {
    if (plRet) *plRet = 0;
    // plRet stays 0 on every path, and with an empty server or no data object *pbstrFileName is
    // left untouched.
    if (bstrServer.empty() || !data_) return S_OK;
    BSTR file;
    HRESULT hr = data_->SetManagingServer(bstrServer, &file);
    if (FAILED(hr)) return hr;
    // The file name is given out only when the data object's call succeeded.
    if (pbstrFileName) *pbstrFileName = file;
    return S_OK;
}

HRESULT CConnection::SetLogServer(const BSTR& bstrServer, VARIANT_BOOL* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    if (bstrServer.empty() || !data_) return S_OK;
    LONG logs = 0;
    HRESULT hr = data_->SetLogServer(bstrServer, &logs);
    *pfRet = static_cast<VARIANT_BOOL>(logs);
    return hr;
}

HRESULT CConnection::SetOption(LONG lOption, LONG lParam, LONG* plRet) {
    ComPtr<IQorApi> api = Api();
    if (!api) return E_NOINTERFACE;
    LONG ret = 0;
    HRESULT hr = api->SetOption(static_cast<OPTION_KIND>(lOption), nullptr, lParam, &ret);
    if (plRet) *plRet = ret;
    return hr;
}

HRESULT CConnection::SetCommandFilePtr(IDispatch* pDispatch, LONG* pfRet) {
    // pfRet 1 tells only that a data object exists, not that the call below worked.
    if (pfRet) *pfRet = data_ ? 1 : 0;
    if (!data_) return S_OK;
    return data_->put_CommandFilePtr(pDispatch);
}

HRESULT CConnection::GetCommandFilePtr(IDispatch** ppDispatch, LONG* pfRet) {
    if (pfRet) *pfRet = data_ ? 1 : 0;
    if (!data_ || !ppDispatch) return S_OK;
    return data_->get_CommandFilePtr(ppDispatch);
}

HRESULT CConnection::GetQueryData(IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    if (!data_) return S_OK;
    // When there is no data object, *ppDispatch is left as the caller set it.
    return data_->QueryInterface(IDispatch::kIid, reinterpret_cast<void**>(ppDispatch));
}

// -- transactions --

namespace {

HRESULT Transact(IQorApi* api, TRANSACT_KIND kind, const char* progId) {
    if (!api) return E_NOINTERFACE;
    LONG ret = 0;
    HRESULT hr = api->Transact(kind, &ret);
    if (FAILED(hr)) return hr;
    // A nonzero driver answer becomes this component's message when MapZanErrorToHresult names one
    // (the mapped HRESULT itself is not used); otherwise E_UNEXPECTED.
    if (ret == ZAN_OK) return S_OK;
    LONG message = -1;
    MapZanErrorToHresult(ret, &message);
    if (message >= 0) return ReportMessage(static_cast<UINT>(message), progId);
    return E_UNEXPECTED;
}

}  // namespace

HRESULT CConnection::CommitTrans() {
    // Commit and rollback share Transact; without the API interface both return E_NOINTERFACE.
    return Transact(Api().get(), ZAN_TRANSACT_COMMIT, kProgId);
}

HRESULT CConnection::RollbackTrans() {
    return Transact(Api().get(), ZAN_TRANSACT_ROLLBACK, kProgId);
}

}  // namespace web::runtime

using web::runtime::CConnection;
FRAME_REGISTER_CLASS(CConnection, "Connection");
