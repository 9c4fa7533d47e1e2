// The API object's state, its properties and the binding of a database kind.
#include "api/qorapi.h"

#include <cstdio>

#include "api/webservice.h"
#include "com/classtable.h"
#include "com/errorinfo.h"
#include "frame/registry.h"

namespace qorapi {

namespace {

// Appended to a service address that does not already name the service's
// description.
constexpr std::string_view kServiceHandler = "QorWebSvc.dll?Handler=Default";
constexpr std::string_view kDescriptionMark = "?wsdl";

bool IsBindableKind(LONG kind) {
    return (kind >= DB_ORACLE && kind <= DB_ODBC) || kind == DB_SQLSERVER;
}

}  // namespace

CQorApi::CQorApi()
    : webQuery_(std::make_unique<WebQuery>()),
      writer_(std::make_shared<EventWriter>([this] { return ErrorTextForLog(); })),
      log_(writer_) {}

// A connection still open when the object goes would keep its session, its
// open transaction and its locks on the server for as long as the process
// runs: what was not committed is rolled back and the connection closed.
CQorApi::~CQorApi() {
    if (!connected_ || webMode_) return;
    LONG ignored = ZAN_OK;
    if (sqlServer_) {
        sqlServer_->Transact(ZAN_TRANSACT_ROLLBACK, &ignored);
        sqlServer_->Disconnect(&ignored);
    } else {
        if (entries_.transact) entries_.transact(handle_, ZAN_TRANSACT_ROLLBACK);
        if (entries_.disconnect) entries_.disconnect(handle_);
    }
}

void CQorApi::SetActivityLog(std::shared_ptr<ActivityLog> log) {
    log_ = log ? std::move(log) : writer_;
}

// -- properties --

HRESULT CQorApi::get_Dummy(ZAN_RETURN_VALUE*) {
    return S_OK;
}

HRESULT CQorApi::get_DBKind(DB_KIND* pVal) {
    return frame::CopyOut(kind_, pVal);
}

HRESULT CQorApi::put_DBKind(DB_KIND newVal) {
    if (!IsBindableKind(newVal)) return ReportApiError(kMsgInvalidProperty);
    // In web-service mode the web-service client carries the requests; no
    // module is loaded. A client that cannot be made yet fails the request
    // that needs it.
    if (webMode_) {
        ComPtr<IQorApiSvc> client;
        if (SUCCEEDED(WebClient(client.put()))) client->put_DBKind(static_cast<SHORT>(newVal));
        kind_ = newVal;
        return S_OK;
    }
    if (connected_) return ReportApiError(kMsgKindWhileConnected);
    Unbind();
    std::string error;
    const HRESULT hr = Bind(newVal, &error);
    if (FAILED(hr)) {
        if (dispMessage_) ShowMessage(error, MessageIcon::Error);
        SetErrorInfo(0, nullptr);
        return E_FAIL;
    }
    kind_ = newVal;
    return S_OK;
}

void CQorApi::Unbind() {
    module_.reset();
    entries_ = ZanEntries{};
    sqlServer_ = nullptr;
    kind_ = DB_NONE;
}

HRESULT CQorApi::Bind(DB_KIND kind, std::string* error) {
    if (kind == DB_SQLSERVER) {
        CLSID clsid{};
        HRESULT hr = CLSIDFromProgID(kQorAdoProgId, &clsid);
        if (SUCCEEDED(hr)) hr = CoCreateInstance(clsid, &sqlServer_);
        if (FAILED(hr) || !sqlServer_) {
            sqlServer_ = nullptr;
            char code[16];
            std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
            // Appended piece by piece: GCC 12 misreads a chain of + on
            // std::string as an overlapping copy (-Wrestrict) in optimised
            // builds.
            error->assign(kQorAdoProgId);
            error->append(": ");
            error->append(code);
            return FAILED(hr) ? hr : E_FAIL;
        }
        sqlServer_->put_DBKind(static_cast<SHORT>(DB_SQLSERVER));
        return S_OK;
    }
    module_ = DriverModule::Load(kind, error);
    if (!module_) return E_FAIL;
    entries_ = module_->entries();
    return S_OK;
}

HRESULT CQorApi::IsConnected(LONG* pfConnect) {
    if (!pfConnect) return E_POINTER;
    *pfConnect = connected_;
    return S_OK;
}

HRESULT CQorApi::get_DateFormat(BSTR* pVal) {
    return frame::CopyOut(dateFormat_, pVal);
}

HRESULT CQorApi::put_DateFormat(const BSTR& newVal) {
    dateFormat_ = newVal;
    return S_OK;
}

HRESULT CQorApi::get_DispMessage(LONG* pVal) {
    return frame::CopyOut(dispMessage_, pVal);
}

HRESULT CQorApi::put_DispMessage(LONG newVal) {
    dispMessage_ = newVal;
    return S_OK;
}

HRESULT CQorApi::get_UseQorWeb(LONG* pVal) {
    return frame::CopyOut(useQorWeb_, pVal);
}

HRESULT CQorApi::put_UseQorWeb(LONG newVal) {
    useQorWeb_ = newVal;
    return S_OK;
}

HRESULT CQorApi::get_ConnectionString(BSTR* pVal) {
    return frame::CopyOut(connectionString_, pVal);
}

HRESULT CQorApi::get_WebService(BSTR* pVal) {
    return frame::CopyOut(webService_, pVal);
}

// A non-empty address switches web-service mode on and is the service
// address too; GetQuoteChar answers its default from then on. Switching the
// mode off leaves the binding as it was.
HRESULT CQorApi::put_WebService(const BSTR& newVal) {
    webService_ = newVal;
    if (newVal.empty()) {
        webMode_ = 0;
        return S_OK;
    }
    webMode_ = 1;
    put_TargetURL(newVal);
    entries_.getQuoteChar = nullptr;
    return S_OK;
}

HRESULT CQorApi::get_TargetURL(BSTR* pVal) {
    return frame::CopyOut(targetUrl_, pVal);
}

// The caller gives the service's folder ending with a slash; the handler is
// appended directly.
HRESULT CQorApi::put_TargetURL(const BSTR& newVal) {
    std::string url = newVal.str();
    if (url.find(kDescriptionMark) == std::string::npos) url += kServiceHandler;
    targetUrl_ = BSTR(std::move(url));
    return S_OK;
}

// An object that is no result set replaces nothing.
HRESULT CQorApi::SetQueryData(IDispatch* pDispatch) {
    ComPtr<IQueryData> data;
    if (pDispatch) pDispatch->QueryInterface(IID_IQueryData, data.put_void());
    queryData_.Set(std::move(data));
    return S_OK;
}

FRAME_REGISTER_CLASS(CQorApi, "QorApi");

}  // namespace qorapi
