/*
 * Backs a property page whose fields mirror automation properties of a control. kPageFields gives
 * each field's control id, property name and kind; values_ holds each field's text, and changed_
 * marks fields edited since they were last loaded or applied. Load reads every property by name
 * through IDispatch and turns it into text, SetField records edits, and Apply writes back only the
 * changed fields, converting the text first and clearing each flag once its write succeeds.
 */
#include "sheet/proppage.h"

#include <string_view>

#include "com/variant.h"

namespace sheet {

namespace {
HRESULT GetProperty(IDispatch* d, const char* name, VARIANT* out) {
    DISPID id = DISPID_UNKNOWN;
    // Resolves the property name to its dispatch id, then performs a property get with no
    // arguments.
    HRESULT hr = d->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
    if (FAILED(hr)) return hr;
    DISPPARAMS none;
    return d->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, out, nullptr, nullptr);
}

HRESULT PutProperty(IDispatch* d, const char* name, VARIANT value) {
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = d->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
    if (FAILED(hr)) return hr;
    // A property put must name its single argument DISPID_PROPERTYPUT, or the dispatch call
    // rejects it.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS p{&value, &named, 1, 1};
    return d->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &p, nullptr, nullptr, nullptr);
}

// What a field shows before the properties are read.
std::string_view FieldDefault(FieldKind kind) {
    switch (kind) {
        case FieldKind::Integer:
        case FieldKind::Check:
            return "0";
        case FieldKind::ListIndex:
            return "-1";
        case FieldKind::Text:
            break;
    }
    return {};
}
}  // namespace

CVantorSheetPropPage::CVantorSheetPropPage() {
    // Every field starts from its kind's default and is not marked as changed.
    for (std::size_t i = 0; i < kPageFields.size(); ++i)
        values_[i] = std::string(FieldDefault(kPageFields[i].kind));
}

// A linear search in which -1 means no such field. GetField, SetField and IsChanged then return
// empty, ignore the call, or answer false.
int CVantorSheetPropPage::IndexOf(UINT controlId) const {
    for (std::size_t i = 0; i < kPageFields.size(); ++i)
        if (kPageFields[i].controlId == controlId) return static_cast<int>(i);
    return -1;
}

HRESULT CVantorSheetPropPage::Load(IDispatch* control) {
    if (!control) return E_POINTER;
    for (std::size_t i = 0; i < kPageFields.size(); ++i) {
        VARIANT raw, v;
        HRESULT hr = GetProperty(control, kPageFields[i].property, &raw);
        // The first failure stops Load, and the fields before it keep their new values.
        if (FAILED(hr)) return hr;
        const bool check = kPageFields[i].kind == FieldKind::Check;
        // Check fields are read as VT_BOOL and every other kind, text included, as VT_I4.
        hr = VariantChangeType(&v, &raw, 0, check ? VT_BOOL : VT_I4);
        if (FAILED(hr)) return hr;
        // For example, a true check becomes "1", and an integer 12 becomes "12".
        values_[i] = check ? (v.boolVal ? "1" : "0") : std::to_string(v.lVal);
        changed_[i] = false;
    }
    return S_OK;
}

std::string CVantorSheetPropPage::GetField(UINT controlId) const {
    const int i = IndexOf(controlId);
    return i < 0 ? std::string() : values_[i];
}

void CVantorSheetPropPage::SetField(UINT controlId, const std::string& text) {
    const int i = IndexOf(controlId);
    if (i < 0) return;
    values_[i] = text;
    changed_[i] = true;
}

bool CVantorSheetPropPage::IsChanged(UINT controlId) const {
    const int i = IndexOf(controlId);
    return i >= 0 && changed_[i];
}

HRESULT CVantorSheetPropPage::Apply(IDispatch* control) {
    if (!control) return E_POINTER;
    for (std::size_t i = 0; i < kPageFields.size(); ++i) {
        // Only fields edited since the last Load or Apply are written.
        if (!changed_[i]) continue;
        VARIANT v;
        switch (kPageFields[i].kind) {
            case FieldKind::Check:
                v.vt = VT_BOOL;
                // Only the exact text "1" counts as checked.
                v.boolVal = values_[i] == "1" ? VARIANT_TRUE : VARIANT_FALSE;
                break;
            case FieldKind::Text:
                // The automation layer converts the text to the property's type.
                v.vt = VT_BSTR;
                v.bstrVal = BSTR(values_[i]);
                break;
            default: {
                VARIANT text;
                text.vt = VT_BSTR;
                text.bstrVal = BSTR(values_[i]);
                // Integer and list-index fields are parsed into VT_I4. Text that does not parse
                // stops Apply, and this field and every later one stay marked.
                HRESULT hr = VariantChangeType(&v, &text, 0, VT_I4);
                if (FAILED(hr)) return hr;
                break;
            }
        }
        HRESULT hr = PutProperty(control, kPageFields[i].property, v);
        if (FAILED(hr)) return hr;
        // The flag is cleared only after the write succeeds, so a failed Apply can be retried.
        changed_[i] = false;
    }
    return S_OK;
}

}  // namespace sheet
