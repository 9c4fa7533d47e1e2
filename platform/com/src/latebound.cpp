// Calls by member name.
#include "com/latebound.h"

#include <vector>

// DISPIDs are cached by name after the first successful GetIDsOfNames. A failed lookup is not
// cached and is asked again next time.
HRESULT LateBound::IdOf(std::string_view name, DISPID* id) {
    if (auto it = ids_.find(name); it != ids_.end()) {
        *id = it->second;
        return S_OK;
    }
    const std::string key(name);
    const char* names[] = {key.c_str()};
    // The string copy gives GetIDsOfNames a null-terminated name, which a string_view does not
    // promise.
    HRESULT hr = object_->GetIDsOfNames(IID_NULL, names, 1, 0, id);
    if (FAILED(hr)) return hr;
    ids_.emplace(key, *id);
    return S_OK;
}

HRESULT LateBound::Invoke(std::string_view name, WORD flags, std::initializer_list<VARIANT> args,
                          const VARIANT* value, VARIANT* result) {
    if (!object_) return E_POINTER;
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = IdOf(name, &id);
    if (FAILED(hr)) return hr;
    // DISPPARAMS carries the arguments last first, the put value at the front.
    std::vector<VARIANT> reversed;
    reversed.reserve(args.size() + 1);
    // Put("Item", v, {a, b}) yields rgvarg [v, b, a] with one named argument, DISPID_PROPERTYPUT.
    if (value) reversed.push_back(*value);
    for (auto it = std::rbegin(args); it != std::rend(args); ++it) reversed.push_back(*it);
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params;
    params.rgvarg = reversed.data();
    params.cArgs = static_cast<UINT>(reversed.size());
    if (value) {
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }
    // scratch receives the result when the caller passes none. The argument error position is not
    // returned.
    VARIANT scratch;
    UINT argErr = 0;
    return object_->Invoke(id, IID_NULL, 0, flags, &params, result ? result : &scratch, nullptr,
                           &argErr);
}

HRESULT LateBound::Get(std::string_view name, VARIANT* result) {
    if (!result) return E_POINTER;
    return Invoke(name, DISPATCH_PROPERTYGET, {}, nullptr, result);
}

HRESULT LateBound::Put(std::string_view name, const VARIANT& value,
                       std::initializer_list<VARIANT> args) {
    return Invoke(name, DISPATCH_PROPERTYPUT, args, &value, nullptr);
}

HRESULT LateBound::Call(std::string_view name, std::initializer_list<VARIANT> args,
                        VARIANT* result) {
    // Both flags are set, so a name that is a property rather than a method can still be called.
    return Invoke(name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, nullptr, result);
}
