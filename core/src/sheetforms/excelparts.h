#pragma once
// What the spreadsheet-form classes share: their owned parts (objects they
// create once and only ever load or copy into) and their lists of borders.
#include <string>

#include "core/excelstyle.h"
#include "frame/children.h"

namespace excel {

// The version an object assumes until its owner hands it the file's: the
// newest layout.
inline constexpr SHORT kStartVersion = 0x1200;

// Every border list a style or an output option keeps holds this many.
inline constexpr LONG kBorderCount = 8;

// A new reference to p as IDispatch in *pp (null when p is).
template <class I>
HRESULT HandOut(I* p, IDispatch** pp) {
    if (!pp) return E_POINTER;
    *pp = nullptr;
    if (p) {
        *pp = p;
        p->AddRef();
    }
    return S_OK;
}

// Has the owned part copy the object the source hands out; a missing part
// or source leaves the part as it is.
template <class I>
void DuplicatePart(I* part, const ComPtr<IDispatch>& source) {
    if (!part) return;
    LONG ret = 0;
    part->Duplicate(source.get(), &ret);
}

// Loads an owned part from the owner's stream, after giving it the version
// where it has one. A missing part cannot skip its bytes: that is a failure.
template <class I>
HRESULT LoadPart(I* part, SHORT version, IStream* stm) {
    if (!part) return E_UNEXPECTED;
    frame::PassVersion(part, version);
    ComPtr<IPersistStream> persist;
    HRESULT hr = ComPtr<I>(part).As(&persist);
    if (FAILED(hr)) return hr;
    return persist->Load(stm);
}

template <class I>
HRESULT SavePart(I* part, IStream* stm, BOOL clearDirty) {
    if (!part) return E_UNEXPECTED;
    return frame::SaveChildToStream(part, stm, clearDirty);
}

// Loads an owned part from the sub-storage name of parent; no version is
// handed down in the storage form.
template <class I>
HRESULT LoadPart(I* part, IStorage* parent, const std::string& name) {
    if (!part) return E_UNEXPECTED;
    ComPtr<IStorage> stg;
    HRESULT hr =
        parent->OpenStorage(name.c_str(), nullptr, frame::kOpenRead, nullptr, 0, stg.put());
    if (FAILED(hr)) return hr;
    ComPtr<IPersistStorage> persist;
    hr = ComPtr<I>(part).As(&persist);
    if (FAILED(hr)) return hr;
    return persist->Load(stg.get());
}

template <class I>
HRESULT SavePart(I* part, IStorage* parent, const std::string& name, BOOL sameAsLoad) {
    if (!part) return E_UNEXPECTED;
    return frame::SaveChildToStorage(part, parent, name, sameAsLoad);
}

// A list of new borders.
void CreateBorders(CComPtrArray<IExcelBorders>& list, LONG count);

// Replaces the list by new borders that copy the source's borders 0 to
// kBorderCount-1, fetched by get(i). New objects: references to the old
// borders no longer belong to the owner. The list keeps kBorderCount borders
// whatever the source holds, as the stored forms carry exactly that many.
template <class Get>
void DuplicateBorders(CComPtrArray<IExcelBorders>& list, Get get) {
    list.RemoveAll();
    for (LONG i = 0; i < kBorderCount; ++i) {
        ComPtr<IExcelBorders> border;
        if (FAILED(frame::CreateChild(CLSID_ExcelBorders, &border)) || !border) continue;
        DuplicatePart(border.get(), get(i));
        list.Add(border.get());
    }
}

// Borders 0 to kBorderCount-1 of the list in the owner's stream.
HRESULT LoadBorders(CComPtrArray<IExcelBorders>& list, SHORT version, IStream* stm);
HRESULT SaveBorders(CComPtrArray<IExcelBorders>& list, IStream* stm, BOOL clearDirty);

// Borders in sub-storages named kind1 to kind8. Loading goes on past a
// border that cannot be read (each has its own storage); saving stops at the
// first failure.
void LoadBorders(CComPtrArray<IExcelBorders>& list, IStorage* parent, const char* kind);
HRESULT SaveBorders(CComPtrArray<IExcelBorders>& list, IStorage* parent, const char* kind,
                    BOOL sameAsLoad);

// The border at i as IDispatch, or null outside the list.
HRESULT BorderAt(const CComPtrArray<IExcelBorders>& list, LONG i, IDispatch** pp);

}  // namespace excel
