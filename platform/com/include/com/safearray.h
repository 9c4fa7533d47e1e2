#pragma once
// SAFEARRAY: an array of automation values with a lower bound per dimension.
// Elements of several dimensions are stored with the first dimension varying
// fastest. Element types: the integer and real types, VT_CY, VT_DATE,
// VT_BOOL, VT_ERROR, VT_BSTR, VT_VARIANT, VT_UNKNOWN and VT_DISPATCH (which
// hold counted references).
//
// SafeArrayAccessData exposes the elements as a C array of the element type:
// BSTR*, VARIANT*, LONG*, IUnknown**, ... Assigning through it keeps
// ownership right for BSTR and VARIANT; interface slots are raw pointers that
// own one reference each.
#include <memory>

#include "com/hresult.h"
#include "com/types.h"
#include "com/variant.h"

struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};

inline constexpr HRESULT DISP_E_ARRAYISLOCKED = MakeHResult(0x8002000D);

// Null when the type, the bounds or the size is not supported or memory runs
// out. Elements start as 0, null strings, empty variants or null pointers.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* rgsabound);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
// Releases every element and the array. S_OK for null;
// DISP_E_ARRAYISLOCKED (and nothing is freed) while the data is accessed.
HRESULT SafeArrayDestroy(SAFEARRAY* psa);
HRESULT SafeArrayCopy(const SAFEARRAY* psa, SAFEARRAY** ppsaOut);

UINT SafeArrayGetDim(const SAFEARRAY* psa);
UINT SafeArrayGetElemsize(const SAFEARRAY* psa);
HRESULT SafeArrayGetVartype(const SAFEARRAY* psa, VARTYPE* pvt);
// nDim counts from 1. DISP_E_BADINDEX for a dimension the array lacks.
HRESULT SafeArrayGetLBound(const SAFEARRAY* psa, UINT nDim, LONG* plLbound);
HRESULT SafeArrayGetUBound(const SAFEARRAY* psa, UINT nDim, LONG* plUbound);

// rgIndices holds one index per dimension, the first dimension first. pv
// points to a value of the element type (BSTR*, VARIANT*, LONG*, IUnknown**,
// IDispatch**, ...): GetElement copies the element into it (an interface
// with a new reference), PutElement copies it into the element (a null pv
// stores a null string or pointer). DISP_E_BADINDEX outside the bounds.
HRESULT SafeArrayGetElement(const SAFEARRAY* psa, const LONG* rgIndices, void* pv);
HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, const void* pv);

HRESULT SafeArrayLock(SAFEARRAY* psa);
HRESULT SafeArrayUnlock(SAFEARRAY* psa);
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);

// Owns an array that no VARIANT holds yet.
struct SafeArrayDeleter {
    void operator()(SAFEARRAY* psa) const { SafeArrayDestroy(psa); }
};
using SafeArrayPtr = std::unique_ptr<SAFEARRAY, SafeArrayDeleter>;
