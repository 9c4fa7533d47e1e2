#pragma once
// The API object: one interface to every database kind. Setting its database
// kind binds the service that carries out its requests: a driver module for
// the kinds 1 to 5, the SQL Server bridge object for 7; in web-service mode
// the kind is only kept. Every request that reaches the database runs in the
// request frame (api/requestframe.h).
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "adonet/qorado.h"
#include "api/activitylog.h"
#include "api/binding.h"
#include "api/eventlog.h"
#include "api/fetchstate.h"
#include "api/messages.h"
#include "api/requestframe.h"
#include "core/guids.h"
#include "core/vantordata.h"
#include "frame/object.h"

// The web-service client (api/webclient.h).
struct IQorApiSvc;

namespace qorapi {

// The description arrays of a query (api/queries.cpp).
class Description;
// The query a web-service client answers (api/webservice.h).
struct WebQuery;

class CQorApi final : public frame::Object<CQorApi, IQorApi, frame::ErrorInfo<IQorApi>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_QorApi;
    static constexpr const char* kProgId = kApiProgId;

    CQorApi();
    ~CQorApi() override;

    FRAME_OVERRIDES(IQORAPI_MEMBERS)

    // Where the requests write their events; by default the object's own
    // activity log (api/eventlog.h).
    void SetActivityLog(std::shared_ptr<ActivityLog> log);
    const EventWriter& eventWriter() const { return *writer_; }

  private:
    // How the frame let a request through.
    enum class Route {
        Ended,       // the frame answered: return `hr`
        WebUnknown,  // web-service mode answered ZAN_UNKNOWN
        Web,         // the request's web path (or nothing to send)
        SqlServer,   // the SQL Server object
        Driver,      // the driver module, whose entry is there
    };
    struct Admission {
        Route route;
        HRESULT hr = S_OK;
    };

    // Runs the checks of the request's rule in order: busy, web-service mode,
    // kind, entry. A request that goes on holds `mark` when it checked busy.
    Admission Admit(Request request, LONG* plRet, BusyMark& mark);
    // Marks the call a request is about to make into a driver or the SQL
    // Server object (a shared-use request adds its mark only now).
    void MarkCall(BusyMark& mark);
    bool HasEntry(Entry entry) const;

    void Unbind();
    HRESULT Bind(DB_KIND kind, std::string* error);

    // -- queries and fetching --
    // How a query's sizes reach the caller: long columns at the size the
    // API object reports for them, or every size as the driver gave it.
    enum class Sizes { Reported, AsDriver };
    // The column buffers of a query a driver described, and the sizes, types
    // and scales for the caller. The row counter is the caller's to reset.
    // ZAN_OK, or ZAN_NO_MEMORY with the query cancelled.
    LONG StartFetch(Description& d, VARIANT* pvaBuffSize, VARIANT* pvaType, VARIANT* pvaScale,
                    Sizes given = Sizes::Reported);
    // A query with MaxRecord rows delivered ends here: cancelled, its result
    // set dropped, ZAN_END without a row.
    bool EndAtLimit(LONG* plRet);
    // The value through the held result set's replacement of column `column`.
    static std::string Replaced(IQueryData* data, LONG column, std::string_view value);
    LONG FetchDriverSjis(char* pData, ULONG cbData);
    LONG FetchSqlServerSjis(char* pData, ULONG cbData);

    // -- the activity log --
    // The text of the failure an error event records.
    std::string ErrorTextForLog();
    // The driver's error text of the kind into the last driver error text.
    LONG ReadDriverError(ERROR_KIND kind);

    // -- web-service mode (api/webservice.cpp) --
    HRESULT WebClient(IQorApiSvc** client);
    HRESULT WebPrepare(IQorApiSvc** client);
    HRESULT WebConnect(const BSTR& bstrServer, const BSTR& bstrUserID, const BSTR& bstrPassword,
                       const BSTR& bstrOption, LONG* plRet);
    // The client's connect, and its result as a connect's.
    HRESULT WebConnectAs(IQorApiSvc* client, const BSTR& server, const BSTR& user,
                         const BSTR& password, const BSTR& option, LONG* plRet);
    HRESULT WebConnectNEC(const BSTR& bstrServer, const BSTR& bstrUserID, const BSTR& bstrPassword,
                          const BSTR& bstrAcntName, const BSTR& bstrConnectionID,
                          const BSTR& bstrRDBDir, const BSTR& bstrRDBWorkFile,
                          const BSTR& bstrRDBSchema, RDB_KIND RDBKind, LONG* plRet);
    HRESULT WebQuerySQL(TRCTL_KIND Trctl, const BSTR& bstrSQL, VARIANT* pvaBuffSize,
                        VARIANT* pvaColumnName, VARIANT* pvaType, VARIANT* pvaScale, LONG* plResult,
                        LONG* plRet);
    // The next row of the web query: ZAN_CONTINUE with `row` its place in
    // the batch, ZAN_END, or -1 with the failure as the connection message
    // text; a failure of the client itself is the request's.
    HRESULT WebNextRow(std::size_t* row, LONG* ret);
    HRESULT WebFetch(VARIANT* pvaFetchData, LONG* plRet);
    HRESULT WebFetchSjis(char* pData, ULONG cbData, LONG* plRet);
    HRESULT WebDBInfo(INFO_KIND Info, const BSTR& bstrName, VARIANT* pvaInfo, LONG* plRet);
    HRESULT WebSetOption(OPTION_KIND Option, const char* pszText, LONG lNumber, LONG* plRet);
    HRESULT WebSetTimeoutOption(ULONG dwConnectTimeout, ULONG dwQueryTimeout, ULONG dwUpdateTimeout,
                                LONG* plRet);
    // A failed web request: -1, its text kept for GetError, an error event.
    void WebFailed(std::string text, LONG* plRet);

    DB_KIND kind_ = DB_NONE;
    std::unique_ptr<DriverModule> module_;
    ZanEntries entries_;
    ComPtr<IQorAdo> sqlServer_;
    std::int32_t handle_ = 0;
    // Read by IsConnected while a request of another thread may connect.
    std::atomic<LONG> connected_{0};

    LONG webMode_ = 0;
    BSTR webService_;
    BSTR targetUrl_;
    LONG useQorWeb_ = 0;
    LONG dispMessage_ = 1;
    BSTR dateFormat_;
    BSTR connectionString_;
    // What the SQL Server object's or the web-service client's connect
    // answered as its message.
    BSTR connectionMessage_;
    BSTR lastErrorText_;
    // The result set whose select lists replace fetched values. A cancel
    // from another thread lets it go while a fetch may be reading it: a
    // fetch works on its own reference, taken once.
    class SharedQueryData {
      public:
        ComPtr<IQueryData> Get() const {
            std::lock_guard lock(mutex_);
            return data_;
        }
        void Set(ComPtr<IQueryData> data) {
            {
                std::lock_guard lock(mutex_);
                std::swap(data_, data);
            }
            // The old one is let go outside the lock.
        }
        void Clear() { Set(nullptr); }

      private:
        mutable std::mutex mutex_;
        ComPtr<IQueryData> data_;
    };
    SharedQueryData queryData_;

    ColumnBuffers columns_;
    // Rows delivered since the query began.
    LONG rowCount_ = 0;
    LONG maxRecord_ = 0;
    LONG fetchSize_ = 0;
    BSTR lastSql_;

    ComPtr<IQorApiSvc> webClient_;
    std::unique_ptr<WebQuery> webQuery_;

    std::shared_ptr<EventWriter> writer_;
    std::shared_ptr<ActivityLog> log_;
};

// A text for a driver: null stays null.
inline const char* TextOrNull(const BSTR& text) {
    return text.is_null() ? nullptr : text.c_str();
}

// The request time-out: seconds for the SQL Server object's QueryTimeout.
inline constexpr LONG kRequestTimeoutSeconds = 60;

// The longest server text of Connect, in CP932 bytes.
inline constexpr std::size_t kMaxServerText = 255;

// How long a shared-use connect waits for the connects of other objects
// (10 seconds); tests shorten it.
void SetSharedConnectWait(std::chrono::milliseconds wait);

}  // namespace qorapi
