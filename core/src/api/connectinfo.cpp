// The requests a connect asks after it: catalog answers, driver options, the
// auto-commit mode, the identifier quote and whether the server describes a
// SELECT itself.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "api/qorapi.h"
#include "com/safearray.h"

namespace qorapi {

namespace {

// The catalog buffer's first size; a longer answer is asked for again with
// the size the driver reported.
constexpr std::size_t kCatalogBuffer = 65535;
// The buffer of the quote character.
constexpr std::size_t kQuoteBuffer = 16;

// The answer's lines, empty ones left out; lines end with CR LF, a last line
// may end without.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

HRESULT LinesToVariant(std::string_view text, VARIANT* out) {
    const std::vector<std::string_view> lines = Lines(text);
    SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(lines.size()));
    if (!psa) return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(lines.size()); ++i) {
        BSTR line{std::string(lines[static_cast<std::size_t>(i)])};
        SafeArrayPutElement(psa, &i, &line);
    }
    VariantClear(out);
    out->vt = VT_ARRAY | VT_BSTR;
    out->parray = psa;
    return S_OK;
}

}  // namespace

HRESULT CQorApi::DBInfo(INFO_KIND Info, const BSTR& bstrName, VARIANT* pvaInfo, LONG* plRet) {
    if (!pvaInfo || !plRet) return E_POINTER;
    BusyMark mark;
    const Admission a = Admit(Request::DBInfo, plRet, mark);
    if (a.route == Route::Ended) return a.hr;
    if (a.route == Route::Web) return E_NOTIMPL;
    MarkCall(mark);
    if (a.route == Route::SqlServer) {
        LONG result = ZAN_ERROR;
        sqlServer_->DBInfo(Info, bstrName, pvaInfo, &result);
        *plRet = result;
        return S_OK;
    }
    const ZanDBInfoFn info = entries_.dbInfoEx ? entries_.dbInfoEx : entries_.dbInfo;
    const char* name = bstrName.is_null() ? nullptr : bstrName.c_str();
    std::string buffer(kCatalogBuffer, '\0');
    std::size_t length = buffer.size();
    std::int32_t result = info(handle_, Info, name, buffer.data(), &length);
    if (result == ZAN_AREA_OVER && length > buffer.size()) {
        buffer.assign(length, '\0');
        length = buffer.size();
        result = info(handle_, Info, name, buffer.data(), &length);
    }
    mark.Release();
    *plRet = result;
    if (result == ZAN_OK) {
        const std::size_t used = strnlen(buffer.data(), buffer.size());
        if (FAILED(LinesToVariant(std::string_view(buffer.data(), used), pvaInfo))) {
            *plRet = ZAN_NO_MEMORY;
        }
    }
    return S_OK;
}

HRESULT CQorApi::SetOption(OPTION_KIND Option, const char* pszText, LONG lNumber, LONG* plRet) {
    if (!plRet) return E_POINTER;
    BusyMark mark;
    const Admission a = Admit(Request::SetOption, plRet, mark);
    if (a.route == Route::Ended) return a.hr;
    if (a.route == Route::Web) return E_NOTIMPL;
    MarkCall(mark);
    *plRet = entries_.setOption(handle_, Option, pszText, lNumber);
    return S_OK;
}

// Without the driver's function a connection is in auto-commit off.
HRESULT CQorApi::GetAutoCommit(LONG* pfAutoCommit, LONG* plRet) {
    if (!pfAutoCommit || !plRet) return E_POINTER;
    if (!entries_.getAutoCommit) {
        *pfAutoCommit = 0;
        *plRet = ZAN_OK;
        return S_OK;
    }
    std::int32_t flag = 0;
    *plRet = entries_.getAutoCommit(handle_, &flag);
    *pfAutoCommit = flag;
    return S_OK;
}

// Without the driver's function the double quote, Fujitsu none.
HRESULT CQorApi::GetQuoteChar(BSTR* pbstrQuoteChar, LONG* plRet) {
    if (!pbstrQuoteChar || !plRet) return E_POINTER;
    if (kind_ == DB_SQLSERVER && sqlServer_) {
        LONG result = ZAN_ERROR;
        sqlServer_->GetQuoteChar(pbstrQuoteChar, &result);
        *plRet = result;
        return S_OK;
    }
    if (!entries_.getQuoteChar) {
        *pbstrQuoteChar = BSTR(kind_ == DB_FUJITSU ? "" : "\"");
        *plRet = ZAN_OK;
        return S_OK;
    }
    char buffer[kQuoteBuffer] = {};
    *plRet = entries_.getQuoteChar(handle_, buffer, sizeof buffer);
    if (*plRet == ZAN_OK)
        *pbstrQuoteChar = BSTR(std::string(buffer, strnlen(buffer, sizeof buffer)));
    return S_OK;
}

// Without the driver's function every server describes a SELECT.
HRESULT CQorApi::CanUseSelect(LONG* pfSelect, LONG* plRet) {
    if (!pfSelect || !plRet) return E_POINTER;
    if (!entries_.canUseSelect) {
        *pfSelect = 1;
        *plRet = ZAN_OK;
        return S_OK;
    }
    std::int32_t flag = 1;
    *plRet = entries_.canUseSelect(handle_, &flag);
    *pfSelect = flag;
    return S_OK;
}

}  // namespace qorapi
