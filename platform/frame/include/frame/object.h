#pragma once
// The frame every model object of a command file is built on. A class is
//
//   class CFoo final : public frame::Object<CFoo, IFoo,
//                                            frame::ErrorInfo<IFoo>,
//                                            frame::PersistStorageOf<CFoo>,
//                                            frame::PersistStreamOf<CFoo>,
//                                            frame::Events<CFoo, DIID__IFooEvents>> {
//   public:
//       static constexpr const CLSID& kClsid = CLSID_Foo;
//       static constexpr const char* kProgId = "TOLQ.Foo.1";
//   #define FOO_FIELDS(F)
//       F(Name, BSTR, {}, Modify, Copy)
//       F(FileVersion, SHORT, 0x0800, Plain, NoCopy)
//       FRAME_FIELDS(IFoo, FOO_FIELDS)
//       static std::span<const frame::Item<CFoo>> StreamRecord();   // layouts
//   };
//
// Object implements IUnknown (through ComImpl), IDispatch from the
// interface's DISPID table, SetDirty and Duplicate; the mixins add the
// persistence interfaces, error-information support and the Modify event.
// FRAME_FIELDS declares each field (m_<Name>) with its initial value and
// generates its get_/put_ pair by rule:
//   Plain   get and put, nothing else
//   Dirty   put also sets the dirty flag
//   Modify  put sets the dirty flag, then fires Modify (even for an equal value)
//   GetOnly only the getter (the interface has no put)
//   PutOnly only the put, nothing else (a write-only property)
//   Custom  the class writes both members itself
//   None    no property (a field the interface does not show)
// and, for the fields marked Copy, Duplicate's copy through the source's getters.
//
// Hooks a class may define to replace the defaults (all public):
//   LONG DuplicateFrom(IFoo* src)              default: DuplicateFields(src), 1
//   static std::span<const Item<CFoo>> StreamRecord()   stream form
//   static std::span<const Item<CFoo>> StorageRecord()  "Contents" of the storage
//       form (default: StreamRecord())
//   HRESULT LoadFromStream(IStream*) / SaveToStream(IStream*, BOOL clearDirty)
//   HRESULT LoadFromStorage(IStorage*) / SaveToStorage(IStorage*, BOOL sameAsLoad)
//   HRESULT LoadChildren(IStorage*, SHORT version)   after "Contents" is read
//   HRESULT SaveChildren(IStorage*, BOOL sameAsLoad) after "Contents" is written
//   bool ChildrenDirty()                       containers: a child is dirty
//   HRESULT InitNewStorage(IStorage*)          default E_FAIL
//   static constexpr bool kStorageReadOnly     storage Save writes nothing
//   SHORT LoadVersion()                        the version gates compare with;
//       default m_FileVersion, or kNewest for a class without one
//
// Results: a Save answers the first failing storage or stream call and then
// leaves the dirty flag set; a stream Load answers the failure that stopped
// it (fields read before it keep their new values) so that an owner reading
// inline children stops; a storage Load answers S_OK, keeping what it read,
// as older files need. Each class's source file ends with
// FRAME_REGISTER_CLASS(CFoo, "Foo") (frame/registry.h).
#include <atomic>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "com/bstr.h"
#include "com/connection.h"
#include "com/dispatch.h"
#include "com/errorinfo.h"
#include "com/unknown.h"
#include "com/variant.h"
#include "frame/dual.h"
#include "frame/parent.h"
#include "frame/persist.h"
#include "frame/record.h"
#include "storage/storage.h"

namespace frame {

// Modes of the "Contents" stream and of child elements.
inline constexpr DWORD kOpenRead = STGM_READ | STGM_SHARE_EXCLUSIVE;  // 0x10
inline constexpr DWORD kCreateWrite =
    STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;  // 0x1012
inline constexpr const char* kContents = "Contents";

// Field values in and out of members.
template <class T>
HRESULT CopyOut(const T& field, T* out) {
    if (!out) return E_POINTER;
    *out = field;
    return S_OK;
}
HRESULT CopyOut(const VARIANT& field, VARIANT* out);
template <class T>
void Assign(T& field, const T& value) {
    field = value;
}
// A VARIANT that cannot be copied is stored as VT_ERROR with the failure.
void Assign(VARIANT& field, const VARIANT& value);

// Objects of the library alive and locks held on its class factories: the
// library may be unloaded only when both are 0 (DllCanUnloadNow).
std::atomic<long>& LiveObjects();
std::atomic<long>& ServerLocks();
class LiveObject {
  public:
    LiveObject() { ++LiveObjects(); }
    LiveObject(const LiveObject&) : LiveObject() {}
    LiveObject& operator=(const LiveObject&) = default;
    ~LiveObject() { --LiveObjects(); }
};

template <class D, class IDual, class... Mixins>
class Object : public ComImpl<IDual, Mixins..., ParentLifetime> {
  public:
    using Interface = IDual;

    // IDispatch
    HRESULT GetIDsOfNames(REFIID riid, const char* const* rgszNames, UINT cNames, LCID,
                          DISPID* rgDispId) override {
        return DispTableGetIDsOfNames<IDual>(DispatchTable<IDual>(), riid, rgszNames, cNames,
                                             rgDispId);
    }
    HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, UINT* argErr) override {
        return DispTableInvoke<IDual>(DispatchTable<IDual>(), *static_cast<IDual*>(this), id, riid,
                                      flags, params, result, excepInfo, argErr);
    }

    // The members every interface of the frame shares; they implement the
    // interface's where it declares them.
    HRESULT SetDirty(LONG fDirty) {
        m_fDirty = fDirty;
        return S_OK;
    }
    HRESULT Duplicate(IDispatch* pDispatch, LONG* pfRet) {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        ComPtr<IDual> source;
        if (!pDispatch || FAILED(pDispatch->QueryInterface(IDual::kIid, source.put_void())) ||
            !source) {
            return S_OK;
        }
        // A copy empties what it fills before it reads the source: onto
        // itself it would lose everything.
        if (IsSameObject(source.get(), static_cast<IDual*>(this))) {
            *pfRet = 1;
            return S_OK;
        }
        *pfRet = Self().DuplicateFrom(source.get());
        return S_OK;
    }
    LONG DuplicateFrom(IDual* source) {
        Self().DuplicateFields(source);
        return 1;
    }

    // Persistence defaults (see the hooks above).
    SHORT LoadVersion() {
        if constexpr (requires(D & d) { d.m_FileVersion; }) {
            return Self().m_FileVersion;
        } else {
            return kNewest;
        }
    }
    bool ChildrenDirty() { return false; }
    bool IsDirtyDeep() { return m_fDirty != 0 || Self().ChildrenDirty(); }

    HRESULT LoadFromStream(IStream* stm) {
        IoContext ctx{stm, Self().LoadVersion(), FALSE};
        return LoadRecord<D>(Self(), D::StreamRecord(), ctx);
    }
    HRESULT SaveToStream(IStream* stm, BOOL clearDirty) {
        IoContext ctx{stm, kNewest, clearDirty};
        return SaveRecord<D>(Self(), D::StreamRecord(), ctx);
    }
    static std::span<const Item<D>> StorageRecord() { return D::StreamRecord(); }
    HRESULT LoadChildren(IStorage*, SHORT) { return S_OK; }
    HRESULT SaveChildren(IStorage*, BOOL) { return S_OK; }
    HRESULT InitNewStorage(IStorage*) { return E_FAIL; }

    // Storage Load keeps what older files need: no "Contents" changes
    // nothing, and what was read before a failure stays.
    HRESULT LoadFromStorage(IStorage* stg) {
        ComPtr<IStream> stm;
        if (FAILED(stg->OpenStream(kContents, nullptr, kOpenRead, 0, stm.put()))) return S_OK;
        SHORT version = Self().LoadVersion();
        IoContext ctx{stm.get(), version, FALSE};
        if (FAILED(LoadRecord<D>(Self(), D::StorageRecord(), ctx))) return S_OK;
        Self().LoadChildren(stg, version);
        return S_OK;
    }
    // Storage Save reports the first failing call; the caller keeps the
    // object dirty then.
    HRESULT SaveToStorage(IStorage* stg, BOOL sameAsLoad) {
        ComPtr<IStream> stm;
        HRESULT hr = stg->CreateStream(kContents, kCreateWrite, 0, 0, stm.put());
        if (FAILED(hr)) return hr;
        IoContext ctx{stm.get(), kNewest, TRUE};
        hr = SaveRecord<D>(Self(), D::StorageRecord(), ctx);
        if (FAILED(hr)) return hr;
        return Self().SaveChildren(stg, sameAsLoad);
    }

    LONG m_fDirty = FALSE;

  protected:
    Object() = default;
    LiveObject m_live;
    D& Self() { return static_cast<D&>(*this); }
};

// ISupportErrorInfo: S_OK for the class's own interface only.
template <class IDual>
using ErrorInfo = SupportErrorInfoImpl<IDual>;

template <class D>
class PersistStreamOf : public IPersistStream {
  public:
    HRESULT GetClassID(CLSID* pClassID) override {
        if (!pClassID) return E_POINTER;
        *pClassID = D::kClsid;
        return S_OK;
    }
    HRESULT IsDirty() override { return Self().IsDirtyDeep() ? S_OK : S_FALSE; }
    HRESULT Load(IStream* pStm) override {
        if (!pStm) return E_POINTER;
        return Self().LoadFromStream(pStm);
    }
    HRESULT Save(IStream* pStm, BOOL fClearDirty) override {
        if (!pStm) return E_POINTER;
        HRESULT hr = Self().SaveToStream(pStm, fClearDirty);
        if (SUCCEEDED(hr) && fClearDirty) Self().m_fDirty = FALSE;
        return hr;
    }
    HRESULT GetSizeMax(ULONGLONG*) override { return E_NOTIMPL; }

  private:
    D& Self() { return static_cast<D&>(*this); }
};

template <class D>
class PersistStorageOf : public IPersistStorage {
  public:
    HRESULT GetClassID(CLSID* pClassID) override {
        if (!pClassID) return E_POINTER;
        *pClassID = D::kClsid;
        return S_OK;
    }
    HRESULT IsDirty() override { return Self().IsDirtyDeep() ? S_OK : S_FALSE; }
    HRESULT InitNew(IStorage* pStg) override { return Self().InitNewStorage(pStg); }
    HRESULT Load(IStorage* pStg) override {
        if (!pStg) return E_POINTER;
        return Self().LoadFromStorage(pStg);
    }
    HRESULT Save(IStorage* pStg, BOOL fSameAsLoad) override {
        if constexpr (requires { D::kStorageReadOnly; }) {
            if (D::kStorageReadOnly) return S_OK;
        }
        if (!pStg) return E_POINTER;
        HRESULT hr = Self().SaveToStorage(pStg, fSameAsLoad);
        if (SUCCEEDED(hr)) Self().m_fDirty = FALSE;
        return hr;
    }
    HRESULT SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }

  private:
    D& Self() { return static_cast<D&>(*this); }
};

// IConnectionPointContainer with the one event interface of the class.
template <class D, const IID& DIID>
class Events : public IConnectionPointContainer {
  public:
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override {
        return FindConnectionPointIn({&point_}, riid, ppCP);
    }
    // The Modify event (DISPID 1, no arguments), to every sink in
    // connection order; their answers are ignored.
    void FireModify() { point_.Fire(1); }

  private:
    ConnectionPoint point_{this, DIID};
};

// Creates an object of class D for the class table. A class whose objects
// need other objects to be whole defines HRESULT FinalConstruct(); its
// failure fails the creation.
template <class D>
HRESULT CreateInstance(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    ComPtr<D> obj(new (std::nothrow) D());
    if (!obj) return E_OUTOFMEMORY;
    if constexpr (requires { obj->FinalConstruct(); }) {
        if (HRESULT hr = obj->FinalConstruct(); FAILED(hr)) return hr;
    }
    return static_cast<typename D::Interface*>(obj.get())->QueryInterface(riid, ppv);
}

}  // namespace frame

#define FRAME_FIELD_MEMBER(name, T, init, put, dup) T m_##name = init;
#define FRAME_FIELD_ACCESS(name, T, init, put, dup) FRAME_ACCESS_##put(name, T)
#define FRAME_ACCESS_GET(name, T)                \
    HRESULT get_##name(T* pVal) override {       \
        return ::frame::CopyOut(m_##name, pVal); \
    }
#define FRAME_ACCESS_PUT(name, T)                                 \
    HRESULT put_##name(::frame::In<T> newVal) override {          \
        ::frame::Assign(m_##name, static_cast<const T&>(newVal)); \
        return S_OK;                                              \
    }
#define FRAME_ACCESS_Plain(name, T) \
    FRAME_ACCESS_GET(name, T)       \
    FRAME_ACCESS_PUT(name, T)
#define FRAME_ACCESS_Dirty(name, T)                               \
    FRAME_ACCESS_GET(name, T)                                     \
    HRESULT put_##name(::frame::In<T> newVal) override {          \
        ::frame::Assign(m_##name, static_cast<const T&>(newVal)); \
        m_fDirty = TRUE;                                          \
        return S_OK;                                              \
    }
#define FRAME_ACCESS_Modify(name, T)                              \
    FRAME_ACCESS_GET(name, T)                                     \
    HRESULT put_##name(::frame::In<T> newVal) override {          \
        ::frame::Assign(m_##name, static_cast<const T&>(newVal)); \
        m_fDirty = TRUE;                                          \
        FireModify();                                             \
        return S_OK;                                              \
    }
#define FRAME_ACCESS_GetOnly(name, T) FRAME_ACCESS_GET(name, T)
#define FRAME_ACCESS_PutOnly(name, T) FRAME_ACCESS_PUT(name, T)
#define FRAME_ACCESS_Custom(name, T)
#define FRAME_ACCESS_None(name, T)
#define FRAME_FIELD_COPY(name, T, init, put, dup) FRAME_COPY_##dup(name, T)
#define FRAME_COPY_Copy(name, T)                                                     \
    {                                                                                \
        T value{};                                                                   \
        if (SUCCEEDED(source->get_##name(&value))) ::frame::Assign(m_##name, value); \
    }
#define FRAME_COPY_NoCopy(name, T)

#define FRAME_FIELDS(Iface, LIST)                          \
    LIST(FRAME_FIELD_MEMBER)                               \
    LIST(FRAME_FIELD_ACCESS)                               \
    void DuplicateFields([[maybe_unused]] Iface* source) { \
        LIST(FRAME_FIELD_COPY)                             \
    }
