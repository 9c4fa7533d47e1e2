/*
 * Storage helpers shared by the page and the Format: a per-thread count of nested page loads kept
 * by PageDepth objects, counted string lists, and bounded list lookups.
 */
#include "docstore.h"

namespace web::document {

namespace {
thread_local int t_pageDepth = 0;
}  // namespace

// entered_ is fixed before the increment, and the increment happens even when entry is refused, so
// the destructor always balances it; the 1001st nested page sees 1000 and is refused.
PageDepth::PageDepth() : entered_(t_pageDepth < kMaxPageDepth) {
    ++t_pageDepth;
}

PageDepth::~PageDepth() {
    --t_pageDepth;
}

HRESULT ReadStrings(IStream* stm, std::vector<BSTR>* list) {
    LONG count = 0;
    HRESULT hr = frame::ReadCount(stm, kMinStringBytes, &count);
    if (FAILED(hr)) return hr;
    for (LONG i = 0; i < count; ++i) {
        BSTR text;
        if (FAILED(hr = frame::ReadString(stm, &text))) return hr;
        list->push_back(std::move(text));
    }
    return S_OK;
}

HRESULT WriteStrings(IStream* stm, const std::vector<BSTR>& list) {
    HRESULT hr = frame::WriteInt(stm, static_cast<LONG>(list.size()));
    for (const BSTR& text : list) {
        if (FAILED(hr)) return hr;
        hr = frame::WriteString(stm, text);
    }
    return hr;
}

// Only S_OK from IsDirty counts as dirty; S_FALSE, a failure, a null object or a missing
// IPersistStorage all read as clean.
bool StorageDirty(IUnknown* object) {
    ComPtr<IPersistStorage> persist;
    return object && SUCCEEDED(object->QueryInterface(IPersistStorage::kIid, persist.put_void())) &&
           persist->IsDirty() == S_OK;
}

HRESULT ListString(const std::vector<BSTR>& list, LONG i, BSTR* out) {
    if (!out) return E_POINTER;
    *out = BSTR();
    if (list.empty()) return S_OK;
    if (!InRange(i, list.size())) return E_INVALIDARG;
    *out = list[static_cast<std::size_t>(i)];
    return S_OK;
}

}  // namespace web::document
