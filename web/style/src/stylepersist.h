#pragma once
// What every style object of QorWeb shares in its storage: the format
// version every save writes, and a Load that answers the first failing
// storage call, keeps what it read before it and clears the dirty flag only
// after a complete load.
#include <span>

#include "frame/object.h"

namespace web::style {

// The one layout written: loaded objects of older layouts take it too, so
// that a save never heads fields with a version whose load would skip them.
inline constexpr SHORT kWebVersion = 0x0400;

// Version gates compare unsigned: no stored version is refused.
inline bool Reaches(SHORT version, USHORT gate) {
    return static_cast<USHORT>(version) >= gate;
}

// Loads the "Contents" record of obj (D::StorageRecord()), then its children
// (HRESULT D::LoadChildren(IStorage*, SHORT)).
template <class D>
HRESULT LoadStorage(D& obj, IStorage* stg) {
    ComPtr<IStream> stm;
    HRESULT hr = stg->OpenStream(frame::kContents, nullptr, frame::kOpenRead, 0, stm.put());
    if (FAILED(hr)) return hr;
    frame::IoContext ctx{stm.get(), frame::kNewest, FALSE};
    hr = frame::LoadRecord<D>(obj, D::StorageRecord(), ctx);
    if (FAILED(hr)) return hr;
    stm.reset();
    hr = obj.LoadChildren(stg, frame::kNewest);
    if (FAILED(hr)) return hr;
    obj.m_fDirty = FALSE;
    return S_OK;
}

// Any of the objects answers IsDirty of its storage form with S_OK.
template <class Range>
bool AnyStorageDirty(const Range& objects) {
    for (const auto& object : objects) {
        ComPtr<IPersistStorage> persist;
        if (object &&
            SUCCEEDED(object->QueryInterface(IPersistStorage::kIid, persist.put_void())) &&
            persist->IsDirty() == S_OK) {
            return true;
        }
    }
    return false;
}

// A copy goes to an object of the same interface only.
template <class I>
HRESULT CopyTarget(IDispatch* pDispatch, ComPtr<I>* target) {
    if (!pDispatch) return E_POINTER;
    if (FAILED(pDispatch->QueryInterface(I::kIid, target->put_void())) || !*target) {
        return E_NOINTERFACE;
    }
    return S_OK;
}

// The path by which a page in the site folder `referrer` reaches the file
// `name` in the site folder `folder`.
std::string SitePath(std::string_view folder, std::string_view name, std::string_view referrer);

}  // namespace web::style
