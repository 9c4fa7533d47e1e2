// Values in and out of the hosted controls' calls.
#include "designer/hosted.h"

#include <string>
#include <utility>

namespace designer {

// The frame's conversions make the arguments; a null text travels as "".
VARIANT ArgShort(SHORT v) {
    VARIANT out;
    frame::ToVariant(v, &out);
    return out;
}

VARIANT ArgLong(LONG v) {
    VARIANT out;
    frame::ToVariant(v, &out);
    return out;
}

VARIANT ArgColor(OLE_COLOR v) {
    VARIANT out;
    frame::ToVariant(v, &out);
    return out;
}

VARIANT ArgText(const BSTR& v) {
    VARIANT out;
    // A null text is sent as an empty one, so the hosted control never receives a null string.
    frame::ToVariant(v.is_null() ? BSTR("") : v, &out);
    return out;
}

VARIANT ArgObject(IDispatch* v) {
    VARIANT out;
    // The extra reference is the one ToVariantOwned takes over, so the caller keeps its own
    // reference.
    if (v) v->AddRef();
    frame::ToVariantOwned(v, &out);
    return out;
}

VARIANT ArgLongRef(LONG* v) {
    VARIANT out;
    // The variant points at the caller's LONG so the called control can write back into it. That
    // LONG must stay alive until the call returns.
    out.vt = VT_BYREF | VT_I4;
    out.plVal = v;
    return out;
}

namespace {

template <class T>
HRESULT Convert(const VARIANT& v, VARTYPE vt, T* out, T (*take)(VARIANT&)) {
    if (!out) return E_POINTER;
    // An empty variant, such as an absent value, reads as T{} and returns S_OK.
    if (v.vt == VT_EMPTY) {
        *out = T{};
        return S_OK;
    }
    VARIANT converted;
    // Other types are coerced by VariantChangeType. A failure, such as 70000 into VT_I2, returns
    // its code and leaves *out untouched.
    HRESULT hr = VariantChangeType(&converted, &v, 0, vt);
    if (FAILED(hr)) return hr;
    *out = take(converted);
    return S_OK;
}

}  // namespace

HRESULT FromVariant(const VARIANT& v, SHORT* out) {
    return Convert<SHORT>(v, VT_I2, out, [](VARIANT& c) { return c.iVal; });
}

HRESULT FromVariant(const VARIANT& v, LONG* out) {
    return Convert<LONG>(v, VT_I4, out, [](VARIANT& c) { return c.lVal; });
}

HRESULT FromVariant(const VARIANT& v, ULONG* out) {
    return Convert<ULONG>(v, VT_UI4, out, [](VARIANT& c) { return c.ulVal; });
}

HRESULT FromVariant(const VARIANT& v, BSTR* out) {
    HRESULT hr = Convert<BSTR>(v, VT_BSTR, out, [](VARIANT& c) { return std::move(c.bstrVal); });
    // A null text, including the T{} that an empty variant gives, becomes "".
    if (SUCCEEDED(hr) && out->is_null()) *out = BSTR("");
    return hr;
}

HRESULT FromVariant(const VARIANT& v, IDispatch** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Empty and null variants give a null object with S_OK. Only dispatch and unknown variants are
    // queried for IDispatch; anything else is a type mismatch.
    if (v.vt == VT_EMPTY || v.vt == VT_NULL) return S_OK;
    if (v.vt != VT_DISPATCH && v.vt != VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
    IUnknown* unknown = v.vt == VT_DISPATCH ? v.pdispVal : v.punkVal;
    if (!unknown) return S_OK;
    return unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
}

HRESULT FormControl::GetSetting(bool pair, std::string_view member, VARIANT* out) {
    if (!pair) return Get(member, out);
    // A pair setting goes through methods named from the member: member Foo is read by calling
    // GetFoo with no arguments and written by calling SetFoo(value).
    return Invoke("Get" + std::string(member), {}, out);
}

HRESULT FormControl::PutSetting(bool pair, std::string_view member, const VARIANT& value) {
    if (!pair) return Put(member, value);
    return Invoke("Set" + std::string(member), {value});
}

void SheetControl::PutColours(const GridColours& colours) {
    // The eight colours are pushed in order without checking results; the remove field feeds
    // DeleteModeColor.
    put_SelectModeColor(colours.select);
    put_InsertModeColor(colours.insert);
    put_DeleteModeColor(colours.remove);
    put_UpdateModeColor(colours.update);
    put_SelectRecordColor(colours.selectRecord);
    put_InsertRecordColor(colours.insertRecord);
    put_DeleteRecordColor(colours.deleteRecord);
    put_UpdateRecordColor(colours.updateRecord);
}

}  // namespace designer
