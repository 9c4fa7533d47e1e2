/*
 * Helps an IDispatch::Invoke implementation. DispCall maps argument positions, as the caller wrote
 * them, onto the reversed rgvarg array, sets aside a put's value and converts arguments, recording
 * failures. DispCheckCall rejects unsupported parameters before any argument is read, and
 * DispFinish turns a member's failure into DISP_E_EXCEPTION filled from the thread's error
 * information.
 */
#include "com/dispatch.h"

#include "com/errorinfo.h"

DispCall::DispCall(WORD flags, DISPPARAMS* params, VARIANT* result, UINT* argErr)
    : flags_(flags), params_(params), result_(result), argErr_(argErr) {
    if (!params_) return;
    positional_ = params_->cArgs - params_->cNamedArgs;
    // A put's value comes first in rgvarg: named DISPID_PROPERTYPUT, or the
    // last argument when the caller names nothing.
    bool put = flags_ == DISPATCH_PROPERTYPUT || flags_ == DISPATCH_PROPERTYPUTREF;
    // Only flags equal to one put flag alone count as a put. With cArgs 3 the value is rgvarg[0]
    // and two positional arguments remain.
    if (put && params_->cArgs > 0) {
        putValue_ = &params_->rgvarg[0];
        positional_ = params_->cArgs - 1;
    }
}

const VARIANT* DispCall::Arg(UINT i) const {
    if (i >= positional_) return nullptr;
    // rgvarg holds the last argument first: with cArgs 3, Arg(0) is rgvarg[2] and Arg(2) is
    // rgvarg[0].
    return &params_->rgvarg[params_->cArgs - 1 - i];
}

HRESULT DispCall::Convert(const VARIANT* arg, UINT position, VARTYPE vt, VARIANT* out) {
    // A missing argument yields DISP_E_BADPARAMCOUNT without touching *argErr_. Any conversion
    // failure other than overflow is reported as a type mismatch.
    HRESULT hr = DISP_E_BADPARAMCOUNT;
    if (arg) {
        hr = VariantChangeType(out, arg, 0, vt);
        if (SUCCEEDED(hr)) return hr;
        if (hr != DISP_E_OVERFLOW) hr = DISP_E_TYPEMISMATCH;
        if (argErr_) *argErr_ = position;
    }
    // Marks the call so that DispFinish passes this code through instead of wrapping it in an
    // exception.
    argumentFailed_ = true;
    return hr;
}

HRESULT DispCall::ArgAs(UINT i, VARTYPE vt, VARIANT* out) {
    const VARIANT* arg = Arg(i);
    // The reported position is the rgvarg index, which is what puArgErr expects.
    return Convert(arg, arg ? params_->cArgs - 1 - i : 0, vt, out);
}

HRESULT DispCall::PutValueAs(VARTYPE vt, VARIANT* out) {
    return Convert(putValue_, 0, vt, out);
}

namespace com_detail {

HRESULT DispCheckCall(REFIID riid, WORD flags, DISPPARAMS* params) {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (!params) return S_OK;
    if (params->cNamedArgs > params->cArgs) return E_INVALIDARG;
    if (params->cArgs > 0 && !params->rgvarg) return E_INVALIDARG;
    if (params->cNamedArgs > 0) {
        if (!params->rgdispidNamedArgs) return E_INVALIDARG;
        bool putValue = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) &&
                        params->cNamedArgs == 1 &&
                        params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
        if (!putValue) return DISP_E_NONAMEDARGS;
    }
    return S_OK;
}

HRESULT DispFinish(HRESULT hr, const DispCall& call, EXCEPINFO* pExcepInfo) {
    if (SUCCEEDED(hr) || call.argumentFailed() || !pExcepInfo) return hr;
    *pExcepInfo = EXCEPINFO{};
    pExcepInfo->scode = hr;
    ComPtr<IErrorInfo> info;
    // GetErrorInfo takes the information out of the thread's slot, so it is used only once.
    if (GetErrorInfo(0, info.put()) == S_OK && info) {
        info->GetSource(&pExcepInfo->bstrSource);
        info->GetDescription(&pExcepInfo->bstrDescription);
        info->GetHelpFile(&pExcepInfo->bstrHelpFile);
        info->GetHelpContext(&pExcepInfo->dwHelpContext);
    }
    return DISP_E_EXCEPTION;
}

}  // namespace com_detail
