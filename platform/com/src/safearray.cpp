/*
 * Implements SAFEARRAY as a heap object holding its element type, bounds, element count and size,
 * a lock count and one flat block of elements. The element type's Kind decides how that block is
 * allocated, copied and freed: BSTR and VARIANT elements as C++ arrays, interface pointers as
 * arrays whose entries each own a reference, and other scalars as raw bytes. Indices pass through
 * Offset, which checks each dimension and gives the flat position. SafeArrayLock and
 * SafeArrayAccessData raise the lock count, their counterparts lower it, and SafeArrayDestroy
 * refuses while it is above zero.
 */
#include "com/safearray.h"

#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "com/dispatch.h"
#include "com/unknown.h"

// locks counts both SafeArrayLock and SafeArrayAccessData holds. count is the product of the
// cElements of all dimensions.
struct SAFEARRAY {
    VARTYPE vt = VT_EMPTY;
    std::vector<SAFEARRAYBOUND> bounds;
    ULONG count = 0;
    ULONG elemSize = 0;
    ULONG locks = 0;
    void* data = nullptr;
};

namespace {

// How an element type is stored and whether its elements own anything.
enum class Kind { Bytes, String, Variant, Interface };

Kind KindOf(VARTYPE vt) {
    switch (vt) {
        case VT_BSTR:
            return Kind::String;
        case VT_VARIANT:
            return Kind::Variant;
        case VT_UNKNOWN:
        case VT_DISPATCH:
            return Kind::Interface;
        default:
            return Kind::Bytes;
    }
}

// 0 for a type arrays do not hold.
ULONG ElemSize(VARTYPE vt) {
    switch (vt) {
        case VT_BSTR:
            return sizeof(BSTR);
        case VT_VARIANT:
            return sizeof(VARIANT);
        case VT_UNKNOWN:
            return sizeof(IUnknown*);
        case VT_DISPATCH:
            return sizeof(IDispatch*);
        default:
            return VarTypeScalarSize(vt);
    }
}

IUnknown* InterfaceAt(const SAFEARRAY* psa, ULONG i) {
    // Elements of a VT_DISPATCH array are stored as IDispatch*, so they are read as that type and
    // converted to IUnknown*.
    if (psa->vt == VT_DISPATCH) return static_cast<IDispatch* const*>(psa->data)[i];
    return static_cast<IUnknown* const*>(psa->data)[i];
}

void SetInterfaceAt(SAFEARRAY* psa, ULONG i, IUnknown* p) {
    if (psa->vt == VT_DISPATCH) {
        static_cast<IDispatch**>(psa->data)[i] = static_cast<IDispatch*>(p);
    } else {
        static_cast<IUnknown**>(psa->data)[i] = p;
    }
}

void FreeData(SAFEARRAY* psa) {
    switch (KindOf(psa->vt)) {
        case Kind::String:
            delete[] static_cast<BSTR*>(psa->data);
            break;
        case Kind::Variant:
            delete[] static_cast<VARIANT*>(psa->data);
            break;
        case Kind::Interface:
            // Every non-null entry owns one reference, which is released before the pointer array
            // itself is freed.
            for (ULONG i = 0; i < psa->count; ++i) {
                if (IUnknown* p = InterfaceAt(psa, i)) p->Release();
            }
            if (psa->vt == VT_DISPATCH) {
                delete[] static_cast<IDispatch**>(psa->data);
            } else {
                delete[] static_cast<IUnknown**>(psa->data);
            }
            break;
        case Kind::Bytes:
            delete[] static_cast<BYTE*>(psa->data);
            break;
    }
    psa->data = nullptr;
}

// Linear position of an element, or false outside the bounds.
bool Offset(const SAFEARRAY* psa, const LONG* idx, ULONG* out) {
    // The first dimension varies fastest. With bounds of 3 elements from 0 and 4 elements from 1,
    // indices {2, 3} give 2 * 1 + (3 - 1) * 3 = 8.
    ULONG pos = 0, stride = 1;
    for (std::size_t d = 0; d < psa->bounds.size(); ++d) {
        const SAFEARRAYBOUND& b = psa->bounds[d];
        // Computed in 64 bits, so a very low lower bound cannot make the subtraction overflow.
        LONGLONG rel = LONGLONG(idx[d]) - b.lLbound;
        if (rel < 0 || rel >= LONGLONG(b.cElements)) return false;
        pos += ULONG(rel) * stride;
        stride *= b.cElements;
    }
    *out = pos;
    return true;
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* rgsabound) {
    ULONG size = ElemSize(vt);
    // Types that ElemSize gives 0 for, zero dimensions, or missing bounds give no array.
    if (size == 0 || cDims == 0 || !rgsabound) return nullptr;
    ULONGLONG total = 1;
    for (UINT d = 0; d < cDims; ++d) {
        const SAFEARRAYBOUND& b = rgsabound[d];
        // The upper bound must be representable.
        if (b.cElements > 0 &&
            LONGLONG(b.lLbound) + LONGLONG(b.cElements) - 1 > std::numeric_limits<LONG>::max()) {
            return nullptr;
        }
        total *= b.cElements;
        // The total byte size must fit a LONG. With VT_I4, 600,000,000 elements need 2,400,000,000
        // bytes, which is past 2,147,483,647, so creation fails. Because the check runs after each
        // dimension, the 64-bit running product cannot overflow first.
        if (total * size > std::numeric_limits<LONG>::max()) return nullptr;
    }
    auto* psa = new (std::nothrow) SAFEARRAY;
    if (!psa) return nullptr;
    psa->vt = vt;
    psa->bounds.assign(rgsabound, rgsabound + cDims);
    psa->count = ULONG(total);
    psa->elemSize = size;
    switch (KindOf(vt)) {
        case Kind::String:
            psa->data = new (std::nothrow) BSTR[total];
            break;
        case Kind::Variant:
            psa->data = new (std::nothrow) VARIANT[total];
            break;
        case Kind::Interface:
            if (vt == VT_DISPATCH) {
                // Interface entries start null, so FreeData and SafeArrayPutElement never release
                // an uninitialised pointer. Byte data likewise starts zeroed.
                psa->data = new (std::nothrow) IDispatch* [total] {};
            } else {
                psa->data = new (std::nothrow) IUnknown* [total] {};
            }
            break;
        case Kind::Bytes:
            psa->data = new (std::nothrow) BYTE[total * size]{};
            break;
    }
    if (!psa->data) {
        delete psa;
        return nullptr;
    }
    return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
    SAFEARRAYBOUND b{cElements, lLbound};
    return SafeArrayCreate(vt, 1, &b);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
    if (!psa) return S_OK;
    // A locked or accessed array is left intact and the call fails.
    if (psa->locks > 0) return DISP_E_ARRAYISLOCKED;
    FreeData(psa);
    delete psa;
    return S_OK;
}

HRESULT SafeArrayCopy(const SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
    if (!ppsaOut) return E_POINTER;
    *ppsaOut = nullptr;
    if (!psa) return S_OK;
    // The copy has the same type and bounds. It stays in SafeArrayPtr until every element is
    // copied, and only then is ownership handed to the caller.
    SafeArrayPtr copy(SafeArrayCreate(psa->vt, UINT(psa->bounds.size()), psa->bounds.data()));
    if (!copy) return E_OUTOFMEMORY;
    switch (KindOf(psa->vt)) {
        case Kind::String:
            for (ULONG i = 0; i < psa->count; ++i) {
                static_cast<BSTR*>(copy->data)[i] = static_cast<const BSTR*>(psa->data)[i];
            }
            break;
        case Kind::Variant:
            for (ULONG i = 0; i < psa->count; ++i) {
                HRESULT hr = VariantCopy(&static_cast<VARIANT*>(copy->data)[i],
                                         &static_cast<const VARIANT*>(psa->data)[i]);
                // A failing VARIANT element stops the copy and returns its code, with *ppsaOut
                // still null.
                if (FAILED(hr)) return hr;
            }
            break;
        case Kind::Interface:
            for (ULONG i = 0; i < psa->count; ++i) {
                IUnknown* p = InterfaceAt(psa, i);
                // Each copied interface gets its own reference, so the two arrays can be destroyed
                // independently.
                if (p) p->AddRef();
                SetInterfaceAt(copy.get(), i, p);
            }
            break;
        case Kind::Bytes:
            if (psa->count) std::memcpy(copy->data, psa->data, psa->count * psa->elemSize);
            break;
    }
    *ppsaOut = copy.release();
    return S_OK;
}

UINT SafeArrayGetDim(const SAFEARRAY* psa) {
    return psa ? UINT(psa->bounds.size()) : 0;
}

UINT SafeArrayGetElemsize(const SAFEARRAY* psa) {
    return psa ? psa->elemSize : 0;
}

HRESULT SafeArrayGetVartype(const SAFEARRAY* psa, VARTYPE* pvt) {
    if (!psa || !pvt) return E_INVALIDARG;
    *pvt = psa->vt;
    return S_OK;
}

HRESULT SafeArrayGetLBound(const SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
    if (!psa || !plLbound) return E_INVALIDARG;
    // Dimensions are numbered from 1.
    if (nDim < 1 || nDim > psa->bounds.size()) return DISP_E_BADINDEX;
    *plLbound = psa->bounds[nDim - 1].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(const SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
    if (!psa || !plUbound) return E_INVALIDARG;
    if (nDim < 1 || nDim > psa->bounds.size()) return DISP_E_BADINDEX;
    // Computed in 64 bits. An empty dimension reports lLbound - 1; for example, lower bound 5 with
    // 0 elements gives 4.
    const SAFEARRAYBOUND& b = psa->bounds[nDim - 1];
    *plUbound = LONG(LONGLONG(b.lLbound) + LONGLONG(b.cElements) - 1);
    return S_OK;
}

HRESULT SafeArrayGetElement(const SAFEARRAY* psa, const LONG* rgIndices, void* pv) {
    if (!psa || !rgIndices || !pv) return E_INVALIDARG;
    ULONG i;
    if (!Offset(psa, rgIndices, &i)) return DISP_E_BADINDEX;
    switch (KindOf(psa->vt)) {
        case Kind::String:
            *static_cast<BSTR*>(pv) = static_cast<const BSTR*>(psa->data)[i];
            break;
        case Kind::Variant:
            // VariantCopy clears *pv first, so *pv must hold a valid VARIANT.
            return VariantCopy(static_cast<VARIANT*>(pv),
                               &static_cast<const VARIANT*>(psa->data)[i]);
        case Kind::Interface: {
            IUnknown* p = InterfaceAt(psa, i);
            // The caller receives its own reference and must release it.
            if (p) p->AddRef();
            if (psa->vt == VT_DISPATCH) {
                *static_cast<IDispatch**>(pv) = static_cast<IDispatch*>(p);
            } else {
                *static_cast<IUnknown**>(pv) = p;
            }
            break;
        }
        case Kind::Bytes:
            std::memcpy(pv, static_cast<const BYTE*>(psa->data) + ULONGLONG(i) * psa->elemSize,
                        psa->elemSize);
            break;
    }
    return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, const void* pv) {
    if (!psa || !rgIndices) return E_INVALIDARG;
    ULONG i;
    if (!Offset(psa, rgIndices, &i)) return DISP_E_BADINDEX;
    switch (KindOf(psa->vt)) {
        case Kind::String:
            // A null pv stores an empty BSTR. VARIANT and byte arrays require pv.
            static_cast<BSTR*>(psa->data)[i] = pv ? *static_cast<const BSTR*>(pv) : BSTR();
            break;
        case Kind::Variant:
            if (!pv) return E_INVALIDARG;
            return VariantCopy(&static_cast<VARIANT*>(psa->data)[i],
                               static_cast<const VARIANT*>(pv));
        case Kind::Interface: {
            IUnknown* p = nullptr;
            if (pv) {
                p = psa->vt == VT_DISPATCH ? *static_cast<IDispatch* const*>(pv)
                                           : *static_cast<IUnknown* const*>(pv);
            }
            // The new pointer is AddRef'd before the old one is released, so putting an element's
            // own pointer back does not drop its last reference.
            if (p) p->AddRef();
            if (IUnknown* old = InterfaceAt(psa, i)) old->Release();
            SetInterfaceAt(psa, i, p);
            break;
        }
        case Kind::Bytes:
            if (!pv) return E_INVALIDARG;
            std::memcpy(static_cast<BYTE*>(psa->data) + ULONGLONG(i) * psa->elemSize, pv,
                        psa->elemSize);
            break;
    }
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
    if (!psa) return E_INVALIDARG;
    // Locks nest, and each SafeArrayLock needs one SafeArrayUnlock.
    ++psa->locks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
    if (!psa) return E_INVALIDARG;
    // Unlocking an unlocked array fails rather than wrapping the count.
    if (psa->locks == 0) return E_UNEXPECTED;
    --psa->locks;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
    if (!psa || !ppvData) return E_INVALIDARG;
    // Access counts as a lock, so the returned pointer stays valid until SafeArrayUnaccessData,
    // and a destroy fails in between.
    ++psa->locks;
    *ppvData = psa->data;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) {
    return SafeArrayUnlock(psa);
}
