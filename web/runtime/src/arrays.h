#pragma once
// The VARIANT shapes the Command hands to scripts: booleans, and arrays of
// VARIANTs with lower bounds 0, fields first and rows second.
#include <vector>

#include "com/safearray.h"
#include "com/variant.h"

namespace web::runtime {

inline VARIANT BoolVariant(bool value) {
    VARIANT v;
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

inline VARIANT ShortVariant(SHORT value) {
    VARIANT v;
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

// A two-dimensional array of VARIANTs (fields, rows).
inline SafeArrayPtr VariantTable(ULONG fields, ULONG rows) {
    SAFEARRAYBOUND bounds[2] = {{fields, 0}, {rows, 0}};
    return SafeArrayPtr(SafeArrayCreate(VT_VARIANT, 2, bounds));
}

inline void PutCell(SAFEARRAY* array, LONG field, LONG row, const VARIANT& value) {
    LONG at[2] = {field, row};
    SafeArrayPutElement(array, at, &value);
}

// Hands the array to out, which lets go of what it held.
inline void GiveArray(SafeArrayPtr array, VARTYPE elementType, VARIANT* out) {
    VariantClear(out);
    out->vt = VT_ARRAY | elementType;
    out->parray = array.release();
}

// A one-dimensional array of VARIANTs holding the texts, lower bound 0.
inline HRESULT NameList(const std::vector<BSTR>& names, VARIANT* out) {
    SafeArrayPtr array(SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(names.size())));
    if (!array) return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(names.size()); ++i) {
        VARIANT v = TextVariant(names[i].view());
        HRESULT hr = SafeArrayPutElement(array.get(), &i, &v);
        if (FAILED(hr)) return hr;
    }
    GiveArray(std::move(array), VT_VARIANT, out);
    return S_OK;
}

}  // namespace web::runtime
