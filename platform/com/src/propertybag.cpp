// The property bag in memory.
#include "com/propertybag.h"

#include "text/ascii.h"

const VARIANT* MemoryPropertyBag::Find(std::string_view name) const {
    for (const auto& [key, value] : values_) {
        // Names match ignoring ASCII case, and the first matching entry is used.
        if (EqualsAsciiNoCase(key, name)) return &value;
    }
    return nullptr;
}

HRESULT MemoryPropertyBag::Read(const char* pszPropName, VARIANT* pVar) {
    if (!pszPropName || !pVar) return E_POINTER;
    const VARIANT* found = Find(pszPropName);
    if (!found) return E_INVALIDARG;
    // The caller's vt picks the type: VT_EMPTY returns the stored value as it is, and any other
    // type converts it.
    if (pVar->vt == VT_EMPTY) return VariantCopy(pVar, found);
    return VariantChangeType(pVar, found, 0, pVar->vt);
}

HRESULT MemoryPropertyBag::Write(const char* pszPropName, const VARIANT* pVar) {
    if (!pszPropName || !pVar) return E_POINTER;
    // An existing name, in any case, is overwritten and keeps its first spelling. A new name is
    // appended only after its copy succeeds.
    for (auto& [key, value] : values_) {
        if (EqualsAsciiNoCase(key, pszPropName)) return VariantCopy(&value, pVar);
    }
    VARIANT copy;
    HRESULT hr = VariantCopy(&copy, pVar);
    if (FAILED(hr)) return hr;
    values_.emplace_back(pszPropName, std::move(copy));
    return S_OK;
}
