#pragma once
// Calls into the command model and the data object: a failing call raises
// CSheetComError; an object handed out as IDispatch is asked for the
// interface the caller works with.
#include "spreadsheet/sheetdoc.h"

namespace sheetdoc {

inline void Check(HRESULT hr) {
    if (FAILED(hr)) throw CSheetComError(hr);
}

// The object a member hands out as IDispatch (after the given arguments),
// as interface I; null when it hands out none or one without I.
template <class I, class O, class... P, class... A>
ComPtr<I> ObjectOf(O* owner, HRESULT (O::*member)(P...), A&&... args) {
    ComPtr<IDispatch> d;
    Check((owner->*member)(std::forward<A>(args)..., d.put()));
    return d.template As<I>();
}

// A property's value.
template <class O, class T>
T Get(O* owner, HRESULT (O::*getter)(T*)) {
    T value{};
    Check((owner->*getter)(&value));
    return value;
}

}  // namespace sheetdoc
