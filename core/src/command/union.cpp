// Union queries and the lookup of a command's tables.
#include "command/commandinfo.h"

HRESULT CCommandInfo::GetUnionParamNum(LONG* plColumnNum) {
    if (!plColumnNum) return E_POINTER;
    *plColumnNum = static_cast<LONG>(m_UnionParams.size());
    return S_OK;
}

HRESULT CCommandInfo::GetUnionParamName(LONG lIndex, BSTR* pbstrColumnName) {
    if (!pbstrColumnName) return E_POINTER;
    if (lIndex < 0 || static_cast<std::size_t>(lIndex) >= m_UnionParams.size()) {
        *pbstrColumnName = BSTR();
        return S_OK;
    }
    *pbstrColumnName = m_UnionParams[lIndex];
    return S_OK;
}

HRESULT CCommandInfo::get_OrderBy(BSTR* pVal) {
    return frame::CopyOut(m_OrderBy, pVal);
}

HRESULT CCommandInfo::put_OrderBy(const BSTR& newVal) {
    m_OrderBy = newVal;
    return S_OK;
}
