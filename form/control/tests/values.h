#pragma once
// The values a container passes to the control reached late.
#include <string>

#include "com/dispatch.h"
#include "com/variant.h"

namespace formctltest {

inline VARIANT Long(LONG v) {
    VARIANT x;
    x.vt = VT_I4;
    x.lVal = v;
    return x;
}
inline VARIANT Text(const std::string& v) {
    VARIANT x;
    x.vt = VT_BSTR;
    x.bstrVal = BSTR(v);
    return x;
}
// The variant owns a reference.
inline VARIANT Object(IDispatch* p) {
    VARIANT x;
    if (p) p->AddRef();
    x.vt = VT_DISPATCH;
    x.pdispVal = p;
    return x;
}

}  // namespace formctltest
