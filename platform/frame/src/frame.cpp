/*
 * Process-wide counters of live objects and server locks, plus helpers the library's objects
 * share. These helpers turn scalars into late-bound results, copy a VARIANT field out or into
 * place, name numbered children, and read an element count from a stream after checking it against
 * the bytes left.
 */
#include <algorithm>

#include "frame/children.h"
#include "frame/object.h"

namespace frame {

// ---- the library's objects -------------------------------------------------

// Kept apart from the registration entries, so that a program whose own
// objects count here does not take in a second set of those entries.
std::atomic<long>& LiveObjects() {
    // A function-local static is built on first use, so code that runs during static
    // initialization of other source files finds it already built and at zero.
    static std::atomic<long> count{0};
    return count;
}

std::atomic<long>& ServerLocks() {
    static std::atomic<long> count{0};
    return count;
}

// ---- late binding ----------------------------------------------------------

HRESULT ToVariant(SHORT v, VARIANT* out) {
    // Clearing first releases whatever out held before, such as a string, rather than overwriting
    // it.
    VariantClear(out);
    out->vt = VT_I2;
    out->iVal = v;
    return S_OK;
}
HRESULT ToVariant(LONG v, VARIANT* out) {
    VariantClear(out);
    out->vt = VT_I4;
    out->lVal = v;
    return S_OK;
}
HRESULT ToVariant(ULONG v, VARIANT* out) {
    VariantClear(out);
    out->vt = VT_UI4;
    out->ulVal = v;
    return S_OK;
}
HRESULT ToVariant(double v, VARIANT* out) {
    VariantClear(out);
    out->vt = VT_R8;
    out->dblVal = v;
    return S_OK;
}
HRESULT ToVariant(CY v, VARIANT* out) {
    VariantClear(out);
    out->vt = VT_CY;
    out->cyVal = v;
    return S_OK;
}
HRESULT ToVariant(BSTR v, VARIANT* out) {
    VariantClear(out);
    out->vt = VT_BSTR;
    out->bstrVal = std::move(v);
    return S_OK;
}
HRESULT ToVariant(const VARIANT& v, VARIANT* out) {
    return VariantCopy(out, &v);
}
// There is no AddRef here: the caller's reference to p passes to out, and the next clear of out
// releases it.
HRESULT ToVariantOwned(IDispatch* p, VARIANT* out) {
    VariantClear(out);
    out->vt = VT_DISPATCH;
    out->pdispVal = p;
    return S_OK;
}

// ---- field values ----------------------------------------------------------

HRESULT CopyOut(const VARIANT& field, VARIANT* out) {
    if (!out) return E_POINTER;
    VariantClear(out);
    return VariantCopy(out, &field);
}

void Assign(VARIANT& field, const VARIANT& value) {
    // Without this guard, clearing field would also destroy value before it is copied.
    if (&field == &value) return;
    VARIANT copy;
    HRESULT hr = VariantCopy(&copy, &value);
    VariantClear(&field);
    // A failed copy, say with E_OUTOFMEMORY, has already cleared field and leaves it VT_ERROR with
    // scode E_OUTOFMEMORY, so the old value never survives.
    if (FAILED(hr)) {
        field.vt = VT_ERROR;
        field.scode = hr;
        return;
    }
    field = std::move(copy);
}

// ---- children --------------------------------------------------------------

std::string ChildName(const char* kind, LONG number) {
    // ChildName("Sheet", 3) gives "Sheet3".
    return std::string(kind) + std::to_string(number);
}

HRESULT ReadCount(IStream* stm, ULONG minBytes, LONG* count) {
    *count = 0;
    LONG n = 0;
    HRESULT hr = ReadInt(stm, &n);
    if (FAILED(hr)) return hr;
    if (n < 0) return E_FAIL;
    ULONGLONG pos = 0;
    STATSTG st;
    // Each element takes at least minBytes, so a count the rest of the stream cannot hold is
    // refused: 3 elements of 4 bytes with 10 bytes left fails. With minBytes 0, or when position
    // or size is unknown, the count is taken as read. The 64-bit product cannot overflow.
    if (minBytes > 0 && SUCCEEDED(Tell(stm, &pos)) && SUCCEEDED(stm->Stat(&st, STATFLAG_NONAME))) {
        ULONGLONG left = st.cbSize > pos ? st.cbSize - pos : 0;
        if (static_cast<ULONGLONG>(n) * minBytes > left) return E_FAIL;
    }
    *count = n;
    return S_OK;
}

}  // namespace frame
