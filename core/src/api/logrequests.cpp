// The requests of the managing server and the activity log.
#include "api/qorapi.h"
#include "api/webservice.h"

namespace qorapi {

HRESULT CQorApi::SetManagingServer(const BSTR& bstrServer, BSTR* pbstrManagingFile,
                                   BSTR* pbstrAliasName, LONG* plRet) {
    if (!pbstrManagingFile || !pbstrAliasName || !plRet) return E_POINTER;
    const ManagingAnswer answer = writer_->AskManagingServer(bstrServer.view());
    *plRet = answer.ret;
    *pbstrManagingFile = BSTR(answer.file);
    *pbstrAliasName = BSTR(answer.alias);
    // A later web-service connect passes the managing file on as well.
    ComPtr<IQorApiSvc> client;
    if (webMode_ && SUCCEEDED(WebClient(client.put()))) {
        client->put_DBKind(static_cast<SHORT>(kind_));
        client->put_ManagingFile(BSTR(writer_->managingFile()));
    }
    // The caller must not go on as if no policy applied.
    return answer.failed ? S_FALSE : S_OK;
}

HRESULT CQorApi::SetConnectInfo(const BSTR& bstrServer, const BSTR& bstrUserID) {
    writer_->SetConnectInfo(bstrServer.view(), bstrUserID.view());
    return S_OK;
}

HRESULT CQorApi::SetLogServer(const BSTR& bstrServer, LONG* plRet) {
    if (!plRet) return E_POINTER;
    *plRet = writer_->ChooseLogServer(bstrServer.view());
    return S_OK;
}

// The text GetError with ZAN_ERR_GET gives: the driver's (kept as the last
// driver error text, since the driver lets go of a failed connection once
// its text was read), the SQL Server object's, or in web-service mode the
// connection message text.
std::string CQorApi::ErrorTextForLog() {
    if (webMode_) return connectionMessage_.str();
    if (kind_ == DB_SQLSERVER && sqlServer_) {
        BSTR text;
        LONG result = ZAN_ERROR;
        sqlServer_->GetError(ZAN_ERR_GET, &text, &result);
        return text.str();
    }
    ReadDriverError(ZAN_ERR_GET);
    return lastErrorText_.str();
}

}  // namespace qorapi
