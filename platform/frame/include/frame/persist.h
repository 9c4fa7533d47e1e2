#pragma once
// The persistence interfaces through which the objects of a command file save
// themselves into a storage of their own or into a stream their owner hands
// them.
#include "com/unknown.h"
#include "storage/storage.h"

struct IPersist : IUnknown {
    static constexpr IID kIid = MakeGuid("0000010c-0000-0000-C000-000000000046");
    virtual HRESULT GetClassID(CLSID* pClassID) = 0;
};

struct IPersistStream : IPersist {
    static constexpr IID kIid = MakeGuid("00000109-0000-0000-C000-000000000046");
    using Base = IPersist;
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* pStm) = 0;
    virtual HRESULT Save(IStream* pStm, BOOL fClearDirty) = 0;
    virtual HRESULT GetSizeMax(ULONGLONG* pcbSize) = 0;
};

struct IPersistStorage : IPersist {
    static constexpr IID kIid = MakeGuid("0000010a-0000-0000-C000-000000000046");
    using Base = IPersist;
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT InitNew(IStorage* pStg) = 0;
    virtual HRESULT Load(IStorage* pStg) = 0;
    virtual HRESULT Save(IStorage* pStgSave, BOOL fSameAsLoad) = 0;
    virtual HRESULT SaveCompleted(IStorage* pStgNew) = 0;
    virtual HRESULT HandsOffStorage() = 0;
};
