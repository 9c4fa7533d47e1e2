/*
 * Reads the arrays of VARIANTs the API object is given, held by value or by reference. ArrayOf
 * finds the SAFEARRAY and ElementType strips the array and reference flags to leave the element's
 * VT_ code, and TextsOf, ElementCount and LongAt build on both. DecimalOf parses the number a text
 * starts with.
 */
#include "api/arrays.h"

#include <charconv>

#include "frame/safearraycount.h"

namespace qorapi {

namespace {

// Null both for a VARIANT without an array and for a by-reference one whose pointer is null, so
// callers treat the two alike.
const SAFEARRAY* ArrayOf(const VARIANT& v) {
    if (!(v.vt & VT_ARRAY)) return nullptr;
    if (v.vt & VT_BYREF) return v.pparray ? *v.pparray : nullptr;
    return v.parray;
}

// For VT_ARRAY | VT_BYREF | VT_BSTR this gives VT_BSTR.
VARTYPE ElementType(const VARIANT& v) {
    return static_cast<VARTYPE>(v.vt & ~(VT_ARRAY | VT_BYREF));
}

}  // namespace

std::optional<std::vector<std::string>> TextsOf(const VARIANT& v) {
    const SAFEARRAY* array = ArrayOf(v);
    if (!array || ElementType(v) != VT_BSTR) return std::nullopt;
    const LONG count = GetSafeArrayCount(array);
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(count));
    for (LONG i = 0; i < count; ++i) {
        BSTR text;
        // One unreadable element drops the whole list; no partial list is returned.
        if (FAILED(SafeArrayGetElement(array, &i, &text))) return std::nullopt;
        texts.push_back(text.str());
    }
    return texts;
}

std::size_t ElementCount(const VARIANT& v) {
    return static_cast<std::size_t>(GetSafeArrayCount(ArrayOf(v)));
}

LONG LongAt(const VARIANT& v, LONG i) {
    const SAFEARRAY* array = ArrayOf(v);
    // An index out of range reads as 0, like an unreadable element, so 0 alone does not tell a
    // caller that the read failed.
    if (!array || i < 0 || i >= GetSafeArrayCount(array)) return 0;
    VARIANT element;
    const VARTYPE vt = ElementType(v);
    if (vt == VT_VARIANT) {
        if (FAILED(SafeArrayGetElement(array, &i, &element))) return 0;
    } else if (vt == VT_BSTR) {
        BSTR text;
        if (FAILED(SafeArrayGetElement(array, &i, &text))) return 0;
        element.vt = VT_BSTR;
        element.bstrVal = std::move(text);
    } else {
        // Only a type VarTypeScalarSize gives a size for is copied into the storage of llVal.
        if (VarTypeScalarSize(vt) == 0) return 0;
        if (FAILED(SafeArrayGetElement(array, &i, &element.llVal))) return 0;
        element.vt = vt;
    }
    // Converted in place, so a BSTR element "42" gives 42, while text that is not a number fails
    // and gives 0.
    if (FAILED(VariantChangeType(&element, &element, 0, VT_I4))) return 0;
    return element.lVal;
}

LONG DecimalOf(std::string_view text) {
    LONG value = 0;
    // Parsing stops at the first character that is not a digit, and value keeps 0 when there are
    // no digits or the number overflows: "12abc" gives 12, and "x" gives 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace qorapi
