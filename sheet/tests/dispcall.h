#pragma once
// Calls a member of an automation object by name, as a late-bound host does.
#include <algorithm>
#include <vector>

#include "com/dispatch.h"

namespace sheettest {

// args in the order of the member's parameters.
inline HRESULT Call(IDispatch* d, const char* name, WORD flags, std::vector<VARIANT> args,
                    VARIANT* result = nullptr) {
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = d->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
    if (FAILED(hr)) return hr;
    std::reverse(args.begin(), args.end());
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS p{args.data(), flags & DISPATCH_PROPERTYPUT ? &named : nullptr,
                 static_cast<UINT>(args.size()), flags & DISPATCH_PROPERTYPUT ? 1u : 0u};
    VARIANT scratch;
    return d->Invoke(id, IID_NULL, 0, flags, &p, result ? result : &scratch, nullptr, nullptr);
}

inline VARIANT Long(LONG v) {
    VARIANT x;
    x.vt = VT_I4;
    x.lVal = v;
    return x;
}

inline VARIANT Text(const char* t) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = BSTR(t);
    return v;
}

inline VARIANT Flag(bool b) {
    VARIANT v;
    v.vt = VT_BOOL;
    v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

}  // namespace sheettest
