#pragma once
// The VARIANT shapes the Command hands to scripts: booleans, and arrays of
// VARIANTs with lower bounds 0, fields first and rows second.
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

}  // namespace web::runtime
