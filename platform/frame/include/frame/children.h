#pragma once
// Children of model objects: creating them through the class table, handing
// them the file's version, loading them from the parent's stream or from a
// sub-storage, and saving them back.
#include <cstdint>
#include <string>

#include "com/classtable.h"
#include "frame/object.h"
#include "frame/ptrarray.h"

namespace frame {

// "SelectValue" and 3 give "SelectValue3".
std::string ChildName(const char* kind, LONG number);

template <class I>
HRESULT CreateChild(REFCLSID clsid, ComPtr<I>* out) {
    return CoCreateInstance(clsid, nullptr, CLSCTX_ALL, I::kIid, out->put_void());
}

// Puts FileVersion on children whose interface has one.
template <class I>
void PassVersion(I* child, SHORT version) {
    if constexpr (requires { child->put_FileVersion(version); }) child->put_FileVersion(version);
}

// Creates a child, gives it the version and loads it from the stream.
template <class I>
HRESULT LoadChildFromStream(REFCLSID clsid, SHORT version, IStream* stm, ComPtr<I>* out) {
    ComPtr<I> child;
    HRESULT hr = CreateChild(clsid, &child);
    if (FAILED(hr)) return hr;
    PassVersion(child.get(), version);
    ComPtr<IPersistStream> persist;
    hr = child.As(&persist);
    if (FAILED(hr)) return hr;
    hr = persist->Load(stm);
    if (FAILED(hr)) return hr;
    *out = std::move(child);
    return S_OK;
}

// Creates a child, gives it the version and loads it from the sub-storage
// name of parent. A missing sub-storage is a failure.
template <class I>
HRESULT LoadChildFromStorage(REFCLSID clsid, SHORT version, IStorage* parent,
                             const std::string& name, ComPtr<I>* out) {
    ComPtr<IStorage> stg;
    HRESULT hr = parent->OpenStorage(name.c_str(), nullptr, kOpenRead, nullptr, 0, stg.put());
    if (FAILED(hr)) return hr;
    ComPtr<I> child;
    hr = CreateChild(clsid, &child);
    if (FAILED(hr)) return hr;
    PassVersion(child.get(), version);
    ComPtr<IPersistStorage> persist;
    hr = child.As(&persist);
    if (FAILED(hr)) return hr;
    hr = persist->Load(stg.get());
    if (FAILED(hr)) return hr;
    *out = std::move(child);
    return S_OK;
}

template <class I>
HRESULT SaveChildToStream(I* child, IStream* stm, BOOL clearDirty) {
    ComPtr<IPersistStream> persist;
    HRESULT hr = ComPtr<I>(child).As(&persist);
    if (FAILED(hr)) return hr;
    return persist->Save(stm, clearDirty);
}

// Creates (replacing) the sub-storage name of parent and saves the child in it.
template <class I>
HRESULT SaveChildToStorage(I* child, IStorage* parent, const std::string& name, BOOL sameAsLoad) {
    ComPtr<IPersistStorage> persist;
    HRESULT hr = ComPtr<I>(child).As(&persist);
    if (FAILED(hr)) return hr;
    ComPtr<IStorage> stg;
    hr = parent->CreateStorage(name.c_str(), kCreateWrite, 0, 0, stg.put());
    if (FAILED(hr)) return hr;
    return persist->Save(stg.get(), sameAsLoad);
}

// A stored element count: negative counts, and with minBytes > 0 counts
// beyond what the rest of the stream can hold (each element takes at least
// minBytes), are refused.
HRESULT ReadCount(IStream* stm, ULONG minBytes, LONG* count);

// Loads count children from the stream into list.
template <class I>
HRESULT LoadChildrenFromStream(REFCLSID clsid, SHORT version, IStream* stm, LONG count,
                               CComPtrArray<I>& list) {
    for (LONG i = 0; i < count; ++i) {
        ComPtr<I> child;
        HRESULT hr = LoadChildFromStream(clsid, version, stm, &child);
        if (FAILED(hr)) return hr;
        list.Add(child.get());
    }
    return S_OK;
}

template <class I>
HRESULT SaveChildrenToStream(const CComPtrArray<I>& list, IStream* stm, BOOL clearDirty) {
    for (I* child : list) {
        if (!child) return E_POINTER;
        HRESULT hr = SaveChildToStream(child, stm, clearDirty);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// A stored count, then that many children loaded from the stream into list
// (each takes at least minBytes; see ReadCount).
template <class I>
HRESULT LoadCountedChildren(REFCLSID clsid, SHORT version, IStream* stm, ULONG minBytes,
                            CComPtrArray<I>& list) {
    LONG count = 0;
    HRESULT hr = ReadCount(stm, minBytes, &count);
    if (FAILED(hr)) return hr;
    return LoadChildrenFromStream(clsid, version, stm, count, list);
}

// The count of list, then each child.
template <class I>
HRESULT SaveCountedChildren(const CComPtrArray<I>& list, IStream* stm, BOOL clearDirty) {
    HRESULT hr = WriteInt(stm, list.GetSize());
    if (FAILED(hr)) return hr;
    return SaveChildrenToStream(list, stm, clearDirty);
}

// Any child whose stream form answers IsDirty with S_OK.
template <class I>
bool AnyDirty(const CComPtrArray<I>& list) {
    for (I* child : list) {
        ComPtr<IPersistStream> persist;
        if (child && SUCCEEDED(ComPtr<I>(child).As(&persist)) && persist->IsDirty() == S_OK) {
            return true;
        }
    }
    return false;
}

// Appends to list a new copy of each of count source elements, which at(i,
// IDispatch**) hands out, after the elements the list holds, while it holds
// fewer than limit. Each copy is a new object of clsid that copies its source
// through its own Duplicate; one that cannot be created is left out.
template <class I, class At>
void AppendCopies(REFCLSID clsid, LONG count, At at, CComPtrArray<I>& list,
                  LONG limit = INT32_MAX) {
    for (LONG i = 0; i < count && list.GetSize() < limit; ++i) {
        ComPtr<IDispatch> from;
        at(i, from.put());
        ComPtr<I> copy;
        if (FAILED(CreateChild(clsid, &copy)) || !copy) continue;
        LONG ok = 0;
        copy->Duplicate(from.get(), &ok);
        list.Add(copy.get());
    }
}

// Calls SetDirty(fDirty) on every child.
template <class I>
void SetDirtyAll(const CComPtrArray<I>& list, LONG fDirty) {
    for (I* child : list) {
        if (child) child->SetDirty(fDirty);
    }
}

// The list members containers share (AddX, DeleteX, GetXNum, GetX). Each
// answers S_OK; wrong arguments are answered through the out values.

// Appends p when it has interface I: its index, else -1. True when added.
template <class I>
bool ListAdd(CComPtrArray<I>& list, IDispatch* p, LONG* plIndex) {
    if (plIndex) *plIndex = -1;
    ComPtr<I> item;
    if (!p || FAILED(p->QueryInterface(I::kIid, item.put_void())) || !item) return false;
    LONG index = list.Add(item.get());
    if (plIndex) *plIndex = index;
    return index >= 0;
}

// Removes entry i: 1 in pfRet, else 0. True when removed.
template <class I>
bool ListDelete(CComPtrArray<I>& list, LONG i, LONG* pfRet) {
    bool ok = i >= 0 && i < list.GetSize();
    if (ok) list.RemoveAt(i);
    if (pfRet) *pfRet = ok ? 1 : 0;
    return ok;
}

// Hands out object as IDispatch with one reference for the caller; null when
// there is none.
inline HRESULT GiveOut(IUnknown* object, IDispatch** pp) {
    if (!pp) return E_POINTER;
    *pp = nullptr;
    if (object) object->QueryInterface(IDispatch::kIid, reinterpret_cast<void**>(pp));
    return S_OK;
}

// Object properties that keep their own copy of what they are given; a null
// value leaves none. TakeCopy makes a fresh object of class clsid for every
// value and copies the value into it through its Duplicate; CopyInto keeps
// the object it holds (creating one when it holds none), so that references
// handed out earlier see the new values. An object that cannot be created
// leaves none.
template <class I>
void TakeCopy(REFCLSID clsid, IDispatch* value, ComPtr<I>& field) {
    field.reset();
    if (!value) return;
    ComPtr<I> copy;
    if (FAILED(CreateChild(clsid, &copy))) return;
    LONG ok = 0;
    copy->Duplicate(value, &ok);
    field = std::move(copy);
}
template <class I>
void CopyInto(REFCLSID clsid, IDispatch* value, ComPtr<I>& field) {
    if (!value) {
        field.reset();
        return;
    }
    if (!field && FAILED(CreateChild(clsid, &field))) return;
    LONG ok = 0;
    if (field) field->Duplicate(value, &ok);
}

// Inside a class: the object property name (m_<name>, an Iface) that stores
// what it is given with store (TakeCopy or CopyInto, with clsid) and hands
// its object out with a reference for the caller.
#define FRAME_HELD_COPY(name, Iface, clsid, store)     \
    ComPtr<Iface> m_##name;                            \
    HRESULT get_##name(IDispatch** pVal) override {    \
        return ::frame::GiveOut(m_##name.get(), pVal); \
    }                                                  \
    HRESULT put_##name(IDispatch* newVal) override {   \
        ::frame::store(clsid, newVal, m_##name);       \
        return S_OK;                                   \
    }

// Entry i as IDispatch, null outside the list.
template <class I>
HRESULT ListGet(const CComPtrArray<I>& list, LONG i, IDispatch** pp) {
    return GiveOut(list.Peek(i), pp);
}

template <class I>
HRESULT ListCount(const CComPtrArray<I>& list, LONG* pn) {
    if (!pn) return E_POINTER;
    *pn = list.GetSize();
    return S_OK;
}

}  // namespace frame
