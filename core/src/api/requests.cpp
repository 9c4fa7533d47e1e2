// The request frame of the API object, and the requests that open and close
// connections, end transactions, cancel and fetch error texts.
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "api/qorapi.h"
#include "core/datatypes.h"
#include "text/encoding.h"

namespace qorapi {

namespace {

// A lock taken with a time limit. Not std::timed_mutex: its timed wait is
// pthread_mutex_clocklock, which the compiler's thread checker does not see,
// so it reports every later unlock as a fault and the threaded tests cannot
// run under it.
class TimedLock {
  public:
    bool try_lock_for(std::chrono::milliseconds wait) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!free_.wait_for(lock, wait, [this] { return !held_; })) return false;
        held_ = true;
        return true;
    }
    void unlock() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            held_ = false;
        }
        free_.notify_one();
    }

  private:
    std::mutex mutex_;
    std::condition_variable free_;
    bool held_ = false;
};

// Shared-use connects of every API object wait for each other here. It lives
// with the library, so that objects may come and go on any thread.
TimedLock sharedConnect;
std::atomic<std::chrono::milliseconds::rep> sharedConnectWait{10000};

bool Accepts(Kinds kinds, DB_KIND kind) {
    switch (kinds) {
        case Kinds::Drivers:
            return kind >= DB_ORACLE && kind <= DB_ODBC;
        case Kinds::DriversOrSqlServer:
            return (kind >= DB_ORACLE && kind <= DB_ODBC) || kind == DB_SQLSERVER;
        case Kinds::Any:
            return true;
    }
    return false;
}

// The text a driver left in a buffer, up to its terminator.
std::string BufferText(const std::string& buffer) {
    return std::string(buffer.c_str(), strnlen(buffer.data(), buffer.size()));
}

}  // namespace

void SetSharedConnectWait(std::chrono::milliseconds wait) {
    sharedConnectWait = wait.count();
}

// -- the frame --

CQorApi::Admission CQorApi::Admit(Request request, LONG* plRet, BusyMark& mark) {
    const RequestRule& rule = RuleOf(request);
    if (rule.busyCheck && !useQorWeb_ && !mark.TryTake()) {
        if (dispMessage_) ShowMessage(kBusyText, MessageIcon::Warning);
        if (plRet) *plRet = ZAN_UNKNOWN;
        return {Route::Ended, S_OK};
    }
    // Web paths send to the web-service client, never into a driver: they
    // hold no mark.
    auto web = [&]() -> Admission {
        mark.Release();
        switch (rule.web) {
            case WebPath::Unknown:
                if (plRet) *plRet = ZAN_UNKNOWN;
                return {Route::WebUnknown};
            case WebPath::Own:
            case WebPath::NothingSent:
                return {Route::Web};
            case WebPath::None:
                break;
        }
        return {Route::Driver};  // not reached: None takes no web path
    };
    const bool webPath = webMode_ && rule.web != WebPath::None;
    if (webPath && rule.webBeforeKind) return web();
    if (rule.initialResult && plRet) *plRet = *rule.initialResult;
    if (!Accepts(rule.kinds, kind_)) {
        const HRESULT hr = ReportApiError(kMsgKindNotSet);
        if (!rule.kindFailureInResult) return {Route::Ended, hr};
        if (plRet) *plRet = hr;
        return {Route::Ended, S_OK};
    }
    if (webPath) return web();
    if (kind_ == DB_SQLSERVER) return {Route::SqlServer};
    if (!HasEntry(rule.entry)) return {Route::Ended, ReportApiError(kMsgNotSupported)};
    return {Route::Driver};
}

void CQorApi::MarkCall(BusyMark& mark) {
    mark.Add();
}

bool CQorApi::HasEntry(Entry entry) const {
    const ZanEntries& e = entries_;
    switch (entry) {
        case Entry::None:
            return true;
        case Entry::Connect:
            return e.connect;
        case Entry::NecConnect:
            return e.necConnect;
        case Entry::Disconnect:
            return e.disconnect;
        case Entry::QueryCommand:
            return e.queryCommand;
        case Entry::QuerySQL:
            return e.querySql;
        case Entry::QuerySQL2:
            return e.querySql2;
        case Entry::Fetch:
            return e.fetch;
        case Entry::PrepareExecute:
            return e.prepareExecute;
        case Entry::SetParam:
            return e.setParam;
        case Entry::Transact:
            return e.transact;
        case Entry::DBInfo:
            return e.dbInfo || e.dbInfoEx;
        case Entry::FileInfo:
            return e.fileInfo;
        case Entry::SetOption:
            return e.setOption;
        case Entry::Cancel:
            return e.cancel;
        case Entry::Error:
            return e.error;
    }
    return false;
}

// -- connecting --

HRESULT CQorApi::Connect(const BSTR& bstrServer, const BSTR& bstrUserID, const BSTR& bstrPassword,
                         const BSTR& bstrOption, LONG* plRet) {
    if (!plRet) return E_POINTER;
    connectionString_ = BSTR();
    BusyMark mark;
    const Admission a = Admit(Request::Connect, plRet, mark);
    if (a.route == Route::Ended) return a.hr;
    if (a.route == Route::Web) {
        return WebConnect(bstrServer, bstrUserID, bstrPassword, bstrOption, plRet);
    }

    std::unique_lock<TimedLock> shared(sharedConnect, std::defer_lock);
    if (useQorWeb_ && !shared.try_lock_for(std::chrono::milliseconds(sharedConnectWait.load()))) {
        *plRet = ZAN_NOT_CONNECT;
        return S_OK;
    }

    bool takeTextBack = false;
    std::string server;
    if (a.route == Route::SqlServer) {
        MarkCall(mark);
        sqlServer_->put_DBKind(static_cast<SHORT>(DB_SQLSERVER));
        sqlServer_->put_QueryTimeout(kRequestTimeoutSeconds);
        LONG result = ZAN_ERROR;
        sqlServer_->Connect(bstrServer, bstrUserID, bstrPassword, bstrOption, &connectionMessage_,
                            &result);
        *plRet = result;
    } else {
        // The driver may write a longer text back (the ODBC kind's completed
        // connection text), within the buffer's capacity. A server text
        // longer than the buffer holds is refused, never cut.
        if (Cp932ByteCount(bstrServer.view()) > kMaxServerText) {
            *plRet = ZAN_INVALID_PARAM;
            return S_OK;
        }
        server.assign(Utf8CapacityForCp932(kMaxServerText + 1), '\0');
        std::memcpy(server.data(), bstrServer.str().data(), bstrServer.size());
        // An ODBC connect without a user asks the data source for the rest
        // and answers the completed connection text.
        takeTextBack = kind_ == DB_ODBC && bstrUserID.empty();
        // The password is text for every kind: no window handle travels
        // inside it, since the ODBC module completes a connection without
        // prompting.
        MarkCall(mark);
        *plRet = entries_.connect(server.data(), server.size(), TextOrNull(bstrUserID),
                                  bstrPassword.c_str(), &handle_);
    }
    log_->ConnectEvent("Connecting");
    mark.Release();
    if (*plRet == ZAN_OK) {
        connected_ = 1;
        if (takeTextBack) connectionString_ = BSTR(BufferText(server));
    } else {
        log_->ErrorEvent();
    }
    return S_OK;
}

HRESULT CQorApi::ConnectNEC(const BSTR& bstrServer, const BSTR& bstrUserID,
                            const BSTR& bstrPassword, const BSTR& bstrAcntName,
                            const BSTR& bstrConnectionID, const BSTR& bstrRDBDir,
                            const BSTR& bstrRDBWorkFile, const BSTR& bstrRDBSchema,
                            RDB_KIND RDBKind, LONG* plRet) {
    if (!plRet) return E_POINTER;
    BusyMark mark;
    const Admission a = Admit(Request::ConnectNEC, plRet, mark);
    if (a.route == Route::Ended) return a.hr;
    if (a.route == Route::Web) {
        return WebConnectNEC(bstrServer, bstrUserID, bstrPassword, bstrAcntName, bstrConnectionID,
                             bstrRDBDir, bstrRDBWorkFile, bstrRDBSchema, RDBKind, plRet);
    }
    MarkCall(mark);
    *plRet = entries_.necConnect(
        TextOrNull(bstrServer), TextOrNull(bstrUserID), TextOrNull(bstrPassword),
        TextOrNull(bstrAcntName), TextOrNull(bstrConnectionID), TextOrNull(bstrRDBDir),
        TextOrNull(bstrRDBWorkFile), TextOrNull(bstrRDBSchema), RDBKind, &handle_);
    log_->ConnectEvent("Connecting");
    mark.Release();
    if (*plRet == ZAN_OK) {
        connected_ = 1;
    } else {
        log_->ErrorEvent();
    }
    return S_OK;
}

// The connection ends whatever the driver answers.
HRESULT CQorApi::Disconnect(LONG* plRet) {
    if (!plRet) return E_POINTER;
    BusyMark mark;
    const Admission a = Admit(Request::Disconnect, plRet, mark);
    if (a.route == Route::Ended) return a.hr;
    queryData_.Clear();
    if (a.route == Route::Web) {
        *plRet = ZAN_OK;
    } else if (a.route == Route::SqlServer) {
        MarkCall(mark);
        LONG result = ZAN_ERROR;
        sqlServer_->Disconnect(&result);
        *plRet = result;
    } else {
        MarkCall(mark);
        *plRet = entries_.disconnect(handle_);
    }
    handle_ = 0;
    connected_ = 0;
    columns_.Clear();
    mark.Release();
    log_->Disconnected();
    return S_OK;
}

// -- transactions, cancel, error texts --

HRESULT CQorApi::Transact(TRANSACT_KIND Transact, LONG* plRet) {
    if (!plRet) return E_POINTER;
    BusyMark mark;
    const Admission a = Admit(Request::Transact, plRet, mark);
    if (a.route == Route::Ended) return a.hr;
    if (a.route == Route::WebUnknown) return S_OK;
    MarkCall(mark);
    if (a.route == Route::SqlServer) {
        LONG result = ZAN_ERROR;
        sqlServer_->Transact(Transact, &result);
        *plRet = result;
    } else {
        *plRet = entries_.transact(handle_, Transact);
    }
    mark.Release();
    if (*plRet != ZAN_OK) log_->ErrorEvent();
    return S_OK;
}

HRESULT CQorApi::Cancel(LONG* plRet) {
    if (!plRet) return E_POINTER;
    BusyMark mark;
    const Admission a = Admit(Request::Cancel, plRet, mark);
    if (a.route == Route::Ended) return a.hr;
    if (a.route == Route::SqlServer) {
        MarkCall(mark);
        LONG result = ZAN_ERROR;
        sqlServer_->Cancel(&result);
        *plRet = result;
    } else if (a.route == Route::Driver) {
        MarkCall(mark);
        *plRet = entries_.cancel(handle_);
    }
    mark.Release();
    queryData_.Clear();
    return S_OK;
}

HRESULT CQorApi::GetError(ERROR_KIND ErrorInfo, BSTR* pbstrError, LONG* plRet) {
    if (!pbstrError || !plRet) return E_POINTER;
    BusyMark mark;
    const Admission a = Admit(Request::GetError, plRet, mark);
    if (a.route == Route::Ended) return a.hr;
    if (a.route == Route::Web) {
        *pbstrError = BSTR(connectionMessage_.str());
        *plRet = ZAN_OK;
        return S_OK;
    }
    MarkCall(mark);
    if (a.route == Route::SqlServer) {
        LONG result = ZAN_ERROR;
        sqlServer_->GetError(ErrorInfo, pbstrError, &result);
        *plRet = result;
        return S_OK;
    }
    if (!GetProviderDataTypes(kind_)) return ReportApiError(kMsgInvalidProperty);
    *plRet = ReadDriverError(ErrorInfo);
    *pbstrError = BSTR(lastErrorText_.str());
    return S_OK;
}

LONG CQorApi::ReadDriverError(ERROR_KIND kind) {
    const CProviderDataTypes* traits = GetProviderDataTypes(kind_);
    if (!traits || !entries_.error) return ZAN_ERROR;
    // The driver's whole text fits: its size counts CP932 bytes, the buffer
    // holds their UTF-8 form.
    std::string buffer(Utf8CapacityForCp932(traits->GetErrorTextSize()), '\0');
    std::size_t length = buffer.size();
    const LONG ret = entries_.error(handle_, kind, buffer.data(), &length);
    if (ret == ZAN_OK) lastErrorText_ = BSTR(BufferText(buffer));
    return ret;
}

}  // namespace qorapi
