#include "drivercontext.h"

#include "core/datatypes.h"
#include "text/encoding.h"

namespace qorapi2 {

namespace {

HRESULT Answer(LONG value, LONG* out) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}

HRESULT Answer(const BSTR& value, BSTR* out) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}

}  // namespace

ComPtr<DriverContext> DriverContext::Make(DB_KIND kind, const std::string& quote) {
    ComPtr<DriverContext> c = MakeComObject<DriverContext>();
    c->m_DBKind = kind;
    c->m_QuoteChar = BSTR(quote);
    return c;
}

HRESULT DriverContext::GetOwner(const BSTR&, IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    return S_OK;
}

HRESULT DriverContext::GetCommandFile(IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    return S_OK;
}

// The types of the driver's kind, as the data object answers them.
HRESULT DriverContext::GetDataType(SHORT nType, DATA_TYPE* pDataType) {
    if (!pDataType) return E_POINTER;
    *pDataType = GetDBTypeDataType(m_DBKind, nType);
    return S_OK;
}

HRESULT DriverContext::GetTypeName(SHORT nType, BSTR* pbstrTypeName) {
    if (!pbstrTypeName) return E_POINTER;
    *pbstrTypeName = BSTR(GetDBTypeName(m_DBKind, nType));
    return S_OK;
}

// A driver reads commands; it holds no result set.
HRESULT DriverContext::GetQueryData(IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    return S_OK;
}

HRESULT DriverContext::QuerySQL(IDispatch*, LONG, LONG, LONG* pfRet) {
    return Answer(0, pfRet);
}

HRESULT DriverContext::QueryCount(IDispatch*, LONG* plRet) {
    return Answer(-1, plRet);
}

HRESULT DriverContext::DBInfo(INFO_KIND, const BSTR&, VARIANT* pvaInfo, LONG* plRet) {
    if (!pvaInfo || !plRet) return E_POINTER;
    VariantClear(pvaInfo);
    *plRet = ZAN_NOT_CONNECT;
    return S_OK;
}

// As the data object: a name of 1 to the kind's longest name in CP932 bytes.
HRESULT DriverContext::CheckRDANameLength(const BSTR& bstrName, LONG* pfRet) {
    const CProviderDataTypes* traits = GetProviderDataTypes(m_DBKind);
    const std::size_t bytes = Cp932ByteCount(bstrName.view());
    return Answer(
        traits && bytes >= 1 && bytes <= static_cast<std::size_t>(traits->GetMaxNameLength()) ? 1
                                                                                              : 0,
        pfRet);
}

HRESULT DriverContext::IsUseable(const BSTR&, const BSTR&, LONG* pfRet) {
    return Answer(1, pfRet);
}

HRESULT DriverContext::IsUseableColumn(const BSTR&, const BSTR&, const BSTR&, LONG* pfRet) {
    return Answer(1, pfRet);
}

HRESULT DriverContext::IsHiddenSchema(const BSTR&, LONG* pfRet) {
    return Answer(0, pfRet);
}

HRESULT DriverContext::AddTableCommand(IDispatch*, LONG* pfRet) {
    return Answer(0, pfRet);
}

HRESULT DriverContext::RemoveTableCommand(const BSTR&, LONG* pfRet) {
    return Answer(0, pfRet);
}

HRESULT DriverContext::RenameCommand(const BSTR&, const BSTR&, LONG* pfRet) {
    return Answer(0, pfRet);
}

HRESULT DriverContext::GetTableAlias(const BSTR&, const BSTR& bstrTable, BSTR* pbstrAliasName) {
    return Answer(bstrTable, pbstrAliasName);
}

HRESULT DriverContext::GetColumnAlias(const BSTR&, const BSTR&, const BSTR& bstrColumn,
                                      BSTR* pbstrAliasName) {
    return Answer(bstrColumn, pbstrAliasName);
}

HRESULT DriverContext::IsAliasTable(const BSTR&, const BSTR&, LONG* pfRet) {
    return Answer(0, pfRet);
}

HRESULT DriverContext::GetAliasConditionNum(const BSTR&, const BSTR&, LONG* plNum) {
    return Answer(0, plNum);
}

HRESULT DriverContext::GetAliasConditionInfo(const BSTR&, const BSTR&, LONG, BSTR*, SHORT*, SHORT*,
                                             SHORT*, BSTR*, SHORT*, SHORT*, LONG* pfRet) {
    return Answer(0, pfRet);
}

HRESULT DriverContext::IsUsedAlias(LONG* pfRet) {
    return Answer(0, pfRet);
}

HRESULT DriverContext::GetAliasColumnSetting(const BSTR&, const BSTR&, const BSTR& bstrColumn,
                                             BSTR* pbstrColumnSetting) {
    return Answer(bstrColumn, pbstrColumnSetting);
}

}  // namespace qorapi2
