// Web-service mode: the requests of the API object carried by an outside
// web-service client, and the rows of its answers delivered a page at a time.
#include "api/webservice.h"

#include <climits>

#include "api/arrays.h"
#include "api/qorapi.h"
#include "api/webrows.h"
#include "com/classtable.h"
#include "com/errorinfo.h"
#include "core/datatypes.h"

namespace qorapi {

namespace {

// The client's time-out, in milliseconds.
constexpr LONG kWebTimeout = 60000;
// Both the failed result code and the row count an answer starts with, so a count the client never
// wrote fails the rows < 0 checks.
constexpr LONG kWebFailed = -1;

// Answers of the service that cannot be used.
constexpr char kTextBadColumns[] = "Webサービスの応答の列数が正しくありません。";
constexpr char kTextEmptyPage[] = "Webサービスの応答に行がなく、終わりも示されていません。";
constexpr char kTextTooManyRows[] = "Webサービスの応答の行数が正しくありません。";

// One answer of a query or of a page.
struct Answer {
    LONG rows = kWebFailed;
    LONG columns = 0;
    BSTR names, rows_text, sizes, types, scales;
    LONG end = 0;
};

// The text of a COM failure: the error information the client left, else
// the code.
std::string FailureText(HRESULT hr) {
    // GetErrorInfo answers S_OK only when the client left error information; an empty description
    // falls back to the code, e.g. E_FAIL gives "0x80004005".
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) == S_OK && info) {
        BSTR text;
        info->GetDescription(&text);
        if (!text.empty()) return text.str();
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    return code;
}

// Always writes n numbers: with n = 3 and two items the array is [first, second, 0]. A null
// VARIANT is skipped, since the caller may not want that column list.
void PutNumbers(VARIANT* out, const std::vector<std::string>& items, std::size_t n) {
    if (!out) return;
    PutVector<LONG>(out, VT_I4, n,
                    [&](std::size_t i) { return i < items.size() ? DecimalOf(items[i]) : 0; });
}

}  // namespace

// The client is created once from the ProgID and cached in webClient_; each call hands out one
// added reference the caller owns. A failed creation clears the cache, so the next request tries
// again, and a success with no object reports E_FAIL.
HRESULT CQorApi::WebClient(IQorApiSvc** client) {
    if (!webClient_) {
        CLSID clsid{};
        HRESULT hr = CLSIDFromProgID(kQorApiSvcProgId, &clsid);
        if (SUCCEEDED(hr)) hr = CoCreateInstance(clsid, &webClient_);
        if (FAILED(hr) || !webClient_) {
            webClient_ = nullptr;
            return FAILED(hr) ? hr : E_FAIL;
        }
    }
    *client = webClient_.get();
    (*client)->AddRef();
    return S_OK;
}

HRESULT CQorApi::WebPrepare(IQorApiSvc** client) {
    const HRESULT hr = WebClient(client);
    if (FAILED(hr)) return hr;
    (*client)->put_DBKind(static_cast<SHORT>(kind_));
    if (!targetUrl_.empty()) (*client)->put_URL(targetUrl_);
    (*client)->put_Timeout(kWebTimeout);
    return S_OK;
}

// The text lands in connectionMessage_, which GetError answers in web-service mode.
void CQorApi::WebFailed(std::string text, LONG* plRet) {
    *plRet = kWebFailed;
    connectionMessage_ = BSTR(std::move(text));
}

// -- connecting --

namespace {

// "address;server" names the service and the server behind it.
std::string SplitServer(const BSTR& text, std::optional<std::string>* address) {
    // Splits at the first ';': "svc;DB1" sets address to "svc" and answers "DB1"; without ';'
    // address stays unset and the whole text is the server.
    const std::string server = text.str();
    const std::size_t separator = server.find(';');
    if (separator == std::string::npos) return server;
    *address = server.substr(0, separator);
    return server.substr(separator + 1);
}

}  // namespace

HRESULT CQorApi::WebConnectAs(IQorApiSvc* client, const BSTR& server, const BSTR& user,
                              const BSTR& password, const BSTR& option, LONG* plRet) {
    // A COM failure returns its HRESULT and leaves plRet at the -1 the callers preset; connected_
    // is set only on ZAN_OK, and the service's message goes to connectionMessage_.
    LONG result = kWebFailed;
    const HRESULT hr =
        client->Connect(server, user, password, option, &connectionMessage_, &result);
    if (FAILED(hr)) return hr;
    *plRet = result;
    log_->ConnectEvent("Connecting");
    if (result == ZAN_OK) {
        connected_ = 1;
    } else {
        log_->ErrorEvent();
    }
    return S_OK;
}

HRESULT CQorApi::WebConnect(const BSTR& bstrServer, const BSTR& bstrUserID,
                            const BSTR& bstrPassword, const BSTR& bstrOption, LONG* plRet) {
    *plRet = kWebFailed;
    std::optional<std::string> address;
    const BSTR server(SplitServer(bstrServer, &address));
    // The address becomes the target URL before the client exists; the client then gets targetUrl_
    // whether or not an address was given.
    if (address) put_TargetURL(BSTR(*address));
    ComPtr<IQorApiSvc> client;
    const HRESULT hr = WebClient(client.put());
    if (FAILED(hr)) return hr;
    client->put_URL(targetUrl_);
    client->put_Timeout(kWebTimeout);
    client->put_DBKind(static_cast<SHORT>(kind_));
    client->put_Server(server);
    client->put_UserID(bstrUserID);
    client->put_Password(bstrPassword);
    client->put_ManagingFile(BSTR(writer_->managingFile()));
    return WebConnectAs(client.get(), server, bstrUserID, bstrPassword, bstrOption, plRet);
}

HRESULT CQorApi::WebConnectNEC(const BSTR& bstrServer, const BSTR& bstrUserID,
                               const BSTR& bstrPassword, const BSTR& bstrAcntName,
                               const BSTR& bstrConnectionID, const BSTR& bstrRDBDir,
                               const BSTR& bstrRDBWorkFile, const BSTR& bstrRDBSchema,
                               RDB_KIND RDBKind, LONG* plRet) {
    *plRet = kWebFailed;
    std::optional<std::string> address;
    const BSTR server(SplitServer(bstrServer, &address));
    ComPtr<IQorApiSvc> client;
    const HRESULT hr = WebClient(client.put());
    if (FAILED(hr)) return hr;
    if (address) {
        put_TargetURL(BSTR(*address));
        client->put_URL(targetUrl_);
    }
    client->put_URL(targetUrl_);
    client->put_Timeout(kWebTimeout);
    client->put_DBKind(static_cast<SHORT>(kind_));
    client->put_RDBKind(static_cast<SHORT>(RDBKind));
    client->put_Server(server);
    client->put_UserID(bstrUserID);
    client->put_Password(bstrPassword);
    client->put_AcntName(bstrAcntName);
    client->put_ConnectionID(bstrConnectionID);
    client->put_RDBDir(bstrRDBDir);
    client->put_RDBWorkFile(bstrRDBWorkFile);
    client->put_RDBSchema(bstrRDBSchema);
    client->put_ManagingFile(BSTR(writer_->managingFile()));
    // The NEC connect sends its details as properties, and no option text.
    return WebConnectAs(client.get(), server, bstrUserID, bstrPassword, BSTR(""), plRet);
}

// -- queries --

namespace {

// The service's column count must fit the result arrays of the kind.
bool ColumnsAccepted(LONG columns, DB_KIND kind) {
    // An unknown kind has no traits and refuses every count; otherwise the count must lie between
    // 0 and the kind's most result columns.
    const CProviderDataTypes* traits = GetProviderDataTypes(kind);
    return columns >= 0 && traits && columns <= traits->GetMaxResultColumns();
}

}  // namespace

HRESULT CQorApi::WebQuerySQL(TRCTL_KIND Trctl, const BSTR& bstrSQL, VARIANT* pvaBuffSize,
                             VARIANT* pvaColumnName, VARIANT* pvaType, VARIANT* pvaScale,
                             LONG* plResult, LONG* plRet) {
    // Later pages are asked with this text in WebNextRow.
    lastSql_ = bstrSQL;
    log_->StatementEvent(bstrSQL.view());
    webQuery_->Clear();
    ComPtr<IQorApiSvc> client;
    HRESULT hr = WebClient(client.put());
    if (FAILED(hr)) return hr;
    rowCount_ = 0;
    Answer a;
    // With a fetch size the first page starts at row 0; without one the whole result comes at once
    // and end is forced, so WebNextRow never asks for more.
    if (fetchSize_ != 0) {
        hr = client->QueryPage(bstrSQL, 0, fetchSize_, &a.columns, &a.names, &a.rows_text, &a.sizes,
                               &a.types, &a.scales, &a.end, &a.rows);
    } else {
        hr = client->QuerySQL(Trctl, bstrSQL, &a.columns, &a.names, &a.rows_text, &a.sizes,
                              &a.types, &a.scales, &a.rows);
        a.end = 1;
    }
    if (FAILED(hr)) return hr;
    log_->StatementEvent(bstrSQL.view());
    if (plResult) *plResult = 0;
    // A negative count means the service failed, and its row text then carries the failure text.
    if (a.rows < 0 || !ColumnsAccepted(a.columns, kind_)) {
        WebFailed(a.rows < 0 ? a.rows_text.str() : kTextBadColumns, plRet);
        log_->ErrorEvent();
        return S_OK;
    }
    // Every list is cut to the column count, and missing items become 0 or an empty name.
    const auto n = static_cast<std::size_t>(a.columns);
    const std::vector<std::string> sizes = ListItems(a.sizes.view(), n);
    const std::vector<std::string> names = ListItems(a.names.view(), n);
    PutNumbers(pvaBuffSize, sizes, n);
    if (pvaColumnName) {
        PutVector<BSTR>(pvaColumnName, VT_BSTR, n,
                        [&](std::size_t i) { return BSTR(i < names.size() ? names[i] : ""); });
    }
    PutNumbers(pvaType, ListItems(a.types.view(), n), n);
    PutNumbers(pvaScale, ListItems(a.scales.view(), n), n);
    // The sizes the row form is cut to; the client delivers the rows itself.
    std::vector<LONG> limits(n);
    for (std::size_t i = 0; i < n && i < sizes.size(); ++i) limits[i] = DecimalOf(sizes[i]);
    columns_.PrepareSqlServer(limits);

    WebQuery& q = *webQuery_;
    q.columns = a.columns;
    q.end = a.end != 0;
    // received is where the next page starts; with no rows the batch stays empty and the first
    // fetch asks the next page or ends.
    if (a.rows != 0) {
        q.rowsInBatch = a.rows;
        q.received = a.rows;
        if (plResult) *plResult = a.rows;
        q.batch = RowTable(a.rows_text.str(), static_cast<std::size_t>(a.rows), n);
    }
    *plRet = ZAN_OK;
    return S_OK;
}

// MaxRecord holds here as for the drivers: that many rows, then ZAN_END.
HRESULT CQorApi::WebNextRow(std::size_t* row, LONG* ret) {
    WebQuery& q = *webQuery_;
    // Once the row limit is reached the batch is dropped and the query marked ended, so no further
    // page is asked.
    if (AtRowLimit(maxRecord_, rowCount_)) {
        q.batch = RowTable();
        q.rowsInBatch = q.next = 0;
        q.end = true;
        *ret = ZAN_END;
        return S_OK;
    }
    // A page of 0 rows with its end set passes this loop again and answers ZAN_END; an emptied
    // batch without end asks the page starting at received.
    while (q.next >= q.rowsInBatch) {
        q.batch = RowTable();
        q.rowsInBatch = q.next = 0;
        if (q.end) {
            *ret = ZAN_END;
            return S_OK;
        }
        ComPtr<IQorApiSvc> client;
        HRESULT hr = WebClient(client.put());
        Answer a;
        if (SUCCEEDED(hr)) {
            hr = client->QueryPage(lastSql_, q.received, fetchSize_, &a.columns, &a.names,
                                   &a.rows_text, &a.sizes, &a.types, &a.scales, &a.end, &a.rows);
        }
        if (FAILED(hr)) return hr;
        *ret = ZAN_OK;
        if (a.rows < 0) {
            WebFailed(a.rows_text.str(), ret);
        } else if (!ColumnsAccepted(a.columns, kind_)) {
            WebFailed(kTextBadColumns, ret);
        } else if (a.rows == 0 && !a.end) {
            // Asking again would bring the same empty page for ever.
            WebFailed(kTextEmptyPage, ret);
        } else if (a.rows > LONG_MAX - q.received) {
            WebFailed(kTextTooManyRows, ret);
        }
        // After a failure the batch is empty and end unchanged, so the next fetch asks the same
        // page again.
        if (*ret != ZAN_OK) return S_OK;
        q.end = a.end != 0;
        q.rowsInBatch = a.rows;
        q.received += a.rows;
        // The rows keep the query's columns: the caller's memory was made for
        // them.
        q.batch = RowTable(a.rows_text.str(), static_cast<std::size_t>(a.rows),
                           static_cast<std::size_t>(q.columns));
    }
    *row = static_cast<std::size_t>(q.next);
    // next walks the current batch; rowCount_ counts the whole query for the row limit.
    ++q.next;
    ++rowCount_;
    *ret = ZAN_CONTINUE;
    return S_OK;
}

HRESULT CQorApi::WebFetch(VARIANT* pvaFetchData, LONG* plRet) {
    std::size_t row = 0;
    const HRESULT hr = WebNextRow(&row, plRet);
    // On ZAN_END or a failure the caller's VARIANT is left untouched.
    if (FAILED(hr) || *plRet != ZAN_CONTINUE) return hr;
    // The array always has the query's column count; a field the row lacks is an empty text.
    PutVector<BSTR>(
        pvaFetchData, VT_BSTR, static_cast<std::size_t>(webQuery_->columns),
        [&](std::size_t i) { return BSTR(std::string(webQuery_->batch.field(row, i))); });
    return S_OK;
}

// Each value cut to its column's size, and its NUL.
HRESULT CQorApi::WebFetchSjis(char* pData, ULONG cbData, LONG* plRet) {
    // The buffer is checked before a row is taken, so a buffer too small costs no row.
    if (!pData || cbData < columns_.RowCapacity()) {
        *plRet = ZAN_AREA_OVER;
        return S_OK;
    }
    std::size_t row = 0;
    const HRESULT hr = WebNextRow(&row, plRet);
    if (FAILED(hr) || *plRet != ZAN_CONTINUE) return hr;
    char* out = pData;
    // The limits come from PrepareSqlServer in WebQuerySQL; PutCell answers where the next cell
    // starts.
    for (std::uint32_t i = 0; i < columns_.Count(); ++i) {
        out = PutCell(out, webQuery_->batch.field(row, i), columns_.Limit(i));
    }
    return S_OK;
}

// -- catalog, options --

HRESULT CQorApi::WebDBInfo(INFO_KIND Info, const BSTR& bstrName, VARIANT* pvaInfo, LONG* plRet) {
    ComPtr<IQorApiSvc> client;
    HRESULT hr = WebPrepare(client.put());
    if (FAILED(hr)) return hr;
    // Only the server list may be asked without a connection.
    if (Info != ZAN_INFO_SERVER && !connected_) {
        *plRet = ZAN_NOT_CONNECT;
        return S_OK;
    }
    client->put_URL(targetUrl_);
    client->put_Timeout(kWebTimeout);
    client->put_DBKind(static_cast<SHORT>(kind_));
    BSTR answer;
    LONG code = kWebFailed;
    hr = client->DBInfo(Info, bstrName, &answer, &code);
    // Unlike the query path, a COM failure becomes a failed result with its text, and the call
    // succeeds.
    if (FAILED(hr)) {
        WebFailed(FailureText(hr), plRet);
        return S_OK;
    }
    *plRet = code;
    if (code != ZAN_OK) {
        WebFailed(answer.str(), plRet);
        return S_OK;
    }
    // An empty answer fails without changing the stored message text.
    if (answer.empty()) {
        *plRet = kWebFailed;
        return S_OK;
    }
    // Each non-empty line becomes one array element, with no limit on their number.
    const std::vector<std::string> lines = ListItems(answer.view(), SIZE_MAX);
    PutVector<BSTR>(pvaInfo, VT_BSTR, lines.size(), [&](std::size_t i) { return BSTR(lines[i]); });
    return S_OK;
}

HRESULT CQorApi::WebSetOption(OPTION_KIND Option, const char* pszText, LONG lNumber, LONG* plRet) {
    ComPtr<IQorApiSvc> client;
    const HRESULT hr = WebClient(client.put());
    if (FAILED(hr)) return hr;
    // Only these three options reach the client; any other is answered ZAN_OK with nothing sent.
    switch (Option) {
        case ZAN_OPTION_DATEFORMAT:
            client->put_DateFormat(BSTR(pszText ? pszText : ""));
            break;
        case ZAN_OPTION_NUMEXP:
            client->put_NumericExp(lNumber);
            break;
        case ZAN_OPTION_DATATYPE:
            client->put_DataTypeLevel(lNumber);
            break;
        default:
            break;
    }
    *plRet = ZAN_OK;
    return S_OK;
}

HRESULT CQorApi::WebSetTimeoutOption(ULONG dwConnectTimeout, ULONG dwQueryTimeout,
                                     ULONG dwUpdateTimeout, LONG* plRet) {
    ComPtr<IQorApiSvc> client;
    const HRESULT hr = WebClient(client.put());
    if (FAILED(hr)) return hr;
    // A zero time-out leaves the client's value as it was.
    if (dwConnectTimeout) client->put_ConnectTimeout(static_cast<LONG>(dwConnectTimeout));
    if (dwQueryTimeout) client->put_QueryTimeout(static_cast<LONG>(dwQueryTimeout));
    if (dwUpdateTimeout) client->put_UpdateTimeout(static_cast<LONG>(dwUpdateTimeout));
    *plRet = ZAN_OK;
    return S_OK;
}

}  // namespace qorapi
