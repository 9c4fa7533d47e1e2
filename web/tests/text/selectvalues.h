#pragma once
// Select values as the Command component hands them over: a VARIANT holding
// a two-dimensional array of variants, field first (0 selected flag,
// 1 display text, 2 value), row second.
#include <vector>

#include "com/safearray.h"
#include "com/variant.h"

namespace webtest {

inline VARIANT SelectValues(const std::vector<std::vector<VARIANT>>& rows) {
    SAFEARRAYBOUND bounds[2] = {{3, 0}, {static_cast<ULONG>(rows.size()), 0}};
    VARIANT v;
    v.vt = VT_ARRAY | VT_VARIANT;
    v.parray = SafeArrayCreate(VT_VARIANT, 2, bounds);
    for (LONG r = 0; r < static_cast<LONG>(rows.size()); ++r) {
        for (LONG f = 0; f < 3 && f < static_cast<LONG>(rows[r].size()); ++f) {
            const LONG at[2] = {f, r};
            SafeArrayPutElement(v.parray, at, &rows[r][f]);
        }
    }
    return v;
}

inline VARIANT Text(const char* s) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = BSTR(s);
    return v;
}

inline VARIANT Short(SHORT n) {
    VARIANT v;
    v.vt = VT_I2;
    v.iVal = n;
    return v;
}

inline VARIANT Long(LONG n) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = n;
    return v;
}

inline VARIANT Null() {
    VARIANT v;
    v.vt = VT_NULL;
    return v;
}

}  // namespace webtest
