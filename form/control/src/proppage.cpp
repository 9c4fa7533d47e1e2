// The property page's exchange with the control by property name.
#include "formctl/proppage.h"

#include <iterator>

namespace formctl {

namespace {

// The list index of a property's value; -1 outside the list.
HRESULT ReadIndex(LateBound& control, const char* name, int items, int* out) {
    VARIANT v;
    HRESULT hr = control.Get(name, &v);
    if (FAILED(hr)) return hr;
    const LONG value = v.vt == VT_I2 ? v.iVal : v.vt == VT_I4 ? v.lVal : -1;
    *out = value >= 0 && value < items ? static_cast<int>(value) : -1;
    return S_OK;
}

HRESULT WriteIndex(LateBound& control, const char* name, int index) {
    if (index < 0) return S_OK;
    VARIANT v;
    v.vt = VT_I2;
    v.iVal = static_cast<SHORT>(index);
    return control.Put(name, v);
}

}  // namespace

HRESULT CFormPropPage::Load() {
    HRESULT hr = ReadIndex(control_, "Mode", static_cast<int>(std::size(kRunModes)), &runMode);
    if (FAILED(hr)) return hr;
    return ReadIndex(control_, "SQLMode", static_cast<int>(std::size(kSqlModes)), &sqlMode);
}

HRESULT CFormPropPage::Apply() {
    HRESULT hr = WriteIndex(control_, "Mode", runMode);
    if (FAILED(hr)) return hr;
    return WriteIndex(control_, "SQLMode", sqlMode);
}

}  // namespace formctl
