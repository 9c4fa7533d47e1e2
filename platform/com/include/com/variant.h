#pragma once
// VARIANT: a tagged value of the automation types. The tag `vt` says which
// member holds the value; the type codes are those persisted in files.
//
// VARIANT owns what it holds: a BSTR, a counted reference to an interface, an
// array. Copies duplicate them (a copy of an interface adds a reference) and
// destruction releases them, so no path needs VariantClear to avoid a leak;
// VariantClear empties a variant early. Values reached by reference
// (VT_BYREF) belong to someone else and are never freed.
//
// The string member `bstrVal` lives outside the union (it is a value type);
// it is null whenever vt is not VT_BSTR.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "com/bstr.h"
#include "com/hresult.h"
#include "com/types.h"

struct IUnknown;
struct IDispatch;
struct SAFEARRAY;

using VARTYPE = USHORT;
using SCODE = LONG;
using DATE = double;  // days since 1899-12-30; the fraction is the time of day

// Currency: a fixed-point number scaled by 10000.
struct CY {
    LONGLONG int64;
    friend constexpr bool operator==(const CY&, const CY&) = default;
};

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

// VariantChangeType flags.
inline constexpr USHORT VARIANT_NOVALUEPROP = 0x01;  // do not ask an object for its value
inline constexpr USHORT VARIANT_ALPHABOOL = 0x02;    // booleans are always "True"/"False" here

struct VARIANT {
    VARTYPE vt = VT_EMPTY;
    union {
        LONGLONG llVal;
        ULONGLONG ullVal;
        LONG lVal;
        ULONG ulVal;
        INT intVal;
        UINT uintVal;
        SHORT iVal;
        USHORT uiVal;
        signed char cVal;
        BYTE bVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        CY cyVal;
        DATE date;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        // VT_BYREF forms: the value lives elsewhere.
        LONGLONG* pllVal;
        ULONGLONG* pullVal;
        LONG* plVal;
        ULONG* pulVal;
        INT* pintVal;
        UINT* puintVal;
        SHORT* piVal;
        USHORT* puiVal;
        signed char* pcVal;
        BYTE* pbVal;
        float* pfltVal;
        double* pdblVal;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        CY* pcyVal;
        DATE* pdate;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        SAFEARRAY** pparray;
        VARIANT* pvarVal;
        void* byref;
    };
    BSTR bstrVal;

    VARIANT() : llVal(0) {}
    ~VARIANT() {
        if ((vt & VT_ARRAY) || vt == VT_UNKNOWN || vt == VT_DISPATCH) ReleaseHeld();
    }
    // A copy that cannot be made leaves VT_ERROR holding the failure.
    VARIANT(const VARIANT& other) : llVal(0) {
        if (IsPlainType(other.vt)) {
            vt = other.vt;
            std::memcpy(&llVal, &other.llVal, sizeof llVal);
        } else {
            CopyHeld(other);
        }
    }
    VARIANT(VARIANT&& other) noexcept;
    VARIANT& operator=(const VARIANT& other) {
        if (IsPlainType(vt) && IsPlainType(other.vt)) {
            vt = other.vt;
            std::memcpy(&llVal, &other.llVal, sizeof llVal);
        } else {
            CopyHeld(other);
        }
        return *this;
    }
    VARIANT& operator=(VARIANT&& other) noexcept;

  private:
    // A value the union holds alone (no text, object, array or reference):
    // copying it copies its bits and nothing is released with it. Styles
    // copy dozens of these at a time, so these paths stay inline.
    static constexpr bool IsPlainType(VARTYPE t) {
        switch (t) {
            case VT_EMPTY:
            case VT_NULL:
            case VT_I1:
            case VT_UI1:
            case VT_I2:
            case VT_UI2:
            case VT_I4:
            case VT_UI4:
            case VT_I8:
            case VT_UI8:
            case VT_INT:
            case VT_UINT:
            case VT_R4:
            case VT_R8:
            case VT_CY:
            case VT_DATE:
            case VT_BOOL:
            case VT_ERROR:
                return true;
            default:
                return false;
        }
    }
    void ReleaseHeld();
    void CopyHeld(const VARIANT& other);
};
using VARIANTARG = VARIANT;

// Empties the variant, releasing what it holds (a constructed VARIANT is
// already empty; this is the same as VariantClear).
void VariantInit(VARIANT* v);
// Releases what the variant holds and makes it VT_EMPTY. DISP_E_ARRAYISLOCKED
// (and nothing changes) when it holds an array whose data is accessed.
HRESULT VariantClear(VARIANT* v);
// Makes dest a copy of src: strings and arrays are duplicated, interfaces get
// a new reference, VT_BYREF values are copied as references. On failure dest
// holds VT_ERROR with the failure code, which is also returned.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// Converts src (followed through VT_BYREF) to type vt into dest; dest may be
// src. On failure dest is unchanged. Text forms are fixed and
// locale-independent: numbers with '.', booleans "True"/"False" (read back
// also from "-1"/"0" or any number), currency with 4 decimals, dates
// "YYYY/MM/DD" or "YYYY/MM/DD HH:MM:SS". DISP_E_OVERFLOW when the value does
// not fit vt, DISP_E_TYPEMISMATCH when it has no form in vt (unreadable text,
// VT_NULL, arrays, errors), DISP_E_BADVARTYPE for a type code not supported.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt);

// Same type and same value: two empty variants are equal, texts compare
// exactly (a null text differs from an empty one), numbers by value of their
// own type (1 as VT_I4 differs from 1 as VT_I2). Interfaces, arrays and
// values held by reference are equal when they are the same object.
bool VariantEqual(const VARIANT& a, const VARIANT& b);

// Variants of one value, for setting properties.
VARIANT LongVariant(LONG value);
VARIANT DoubleVariant(double value);
VARIANT TextVariant(std::string_view text);

// Bytes a value of a fixed-size scalar type occupies (1 for VT_I1, 8 for
// VT_DATE...); 0 for every other type: strings, variants, interfaces, VT_EMPTY,
// VT_NULL, and codes that are not types. Arrays, references and stored forms
// all lay scalars out at this width.
ULONG VarTypeScalarSize(VARTYPE vt);
