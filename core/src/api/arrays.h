#pragma once
// The arrays the API object hands out and takes: zero-based vectors in a
// VARIANT.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/safearray.h"
#include "com/variant.h"

namespace qorapi {

// Puts a vector of n elements of type T (VT_ code vt) into *out, element i
// being fill(i). *out is cleared first; E_OUTOFMEMORY leaves it empty.
template <class T, class F>
HRESULT PutVector(VARIANT* out, VARTYPE vt, std::size_t n, F fill) {
    VariantClear(out);
    SafeArrayPtr array(SafeArrayCreateVector(vt, 0, static_cast<ULONG>(n)));
    if (!array) return E_OUTOFMEMORY;
    if (n) {
        T* data = nullptr;
        if (FAILED(SafeArrayAccessData(array.get(), reinterpret_cast<void**>(&data)))) {
            return E_OUTOFMEMORY;
        }
        for (std::size_t i = 0; i < n; ++i) data[i] = fill(i);
        SafeArrayUnaccessData(array.get());
    }
    out->vt = static_cast<VARTYPE>(VT_ARRAY | vt);
    out->parray = array.release();
    return S_OK;
}

// The texts of a VARIANT holding a vector of BSTR (by value or by
// reference); nullopt for anything else.
std::optional<std::vector<std::string>> TextsOf(const VARIANT& v);

// The element count of a VARIANT holding a vector (by value or by
// reference); 0 for anything else.
std::size_t ElementCount(const VARIANT& v);

// The decimal number a text from a driver or a server starts with; 0 when it
// starts with none.
LONG DecimalOf(std::string_view text);

// Element i of a vector as a LONG (any numeric element type); 0 when it
// cannot be read.
LONG LongAt(const VARIANT& v, LONG i);

}  // namespace qorapi
