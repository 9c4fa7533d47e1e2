#pragma once
// The class table: objects are created by class identifier (CLSID) or by
// ProgID. A class is found
// 1. among the class factories registered in this process
//    (CoRegisterClassObject), or else
// 2. in the settings store, HKEY_CLASSES_ROOT: "CLSID\{clsid}\InprocServer32"
//    names the serving library (its default value), which is loaded with
//    dlopen and asked for the factory through its exported entry point
//    DllGetClassObject. Libraries stay loaded until the process ends.
// ProgIDs map to CLSIDs through "<ProgID>\CLSID" and back through
// "CLSID\{clsid}\ProgID" (default values); RegisterServerClass writes all
// three.
#include "com/bstr.h"
#include "com/unknown.h"

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
inline constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
inline constexpr DWORD CLSCTX_SERVER =
    CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
inline constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

inline constexpr DWORD REGCLS_SINGLEUSE = 0;
inline constexpr DWORD REGCLS_MULTIPLEUSE = 1;

inline constexpr HRESULT SELFREG_E_CLASS = MakeHResult(0x80040201);

struct IClassFactory : IUnknown {
    static constexpr IID kIid = MakeGuid("00000001-0000-0000-C000-000000000046");
    virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
    virtual HRESULT LockServer(BOOL fLock) = 0;
};
inline constexpr const IID& IID_IClassFactory = IClassFactory::kIid;

// The entry point every serving library exports, with C linkage:
//     VANTOR_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
// It answers the class factory of rclsid asked for as riid (normally
// IClassFactory) with one reference, or CLASS_E_CLASSNOTAVAILABLE for a class
// it does not serve.
using DllGetClassObjectFunc = HRESULT (*)(REFCLSID rclsid, REFIID riid, void** ppv);
inline constexpr const char kDllGetClassObjectName[] = "DllGetClassObject";
#define VANTOR_COM_EXPORT extern "C" __attribute__((visibility("default")))

// Registers a class factory for this process. Any context finds it; the
// latest registration of a class stands in for earlier ones until revoked.
HRESULT CoRegisterClassObject(REFCLSID rclsid, IUnknown* pUnk, DWORD dwClsContext, DWORD flags,
                              DWORD* lpdwRegister);
HRESULT CoRevokeClassObject(DWORD dwRegister);

// The class factory of rclsid. REGDB_E_CLASSNOTREG when the class is neither
// in the process nor in the store (or the store is asked without an
// in-process context), CO_E_DLLNOTFOUND when its library cannot be loaded,
// CO_E_ERRORINDLL when the library lacks the entry point or the entry point
// misbehaves, or the entry point's own failure.
HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, void* pvReserved, REFIID riid,
                         void** ppv);
// Creates an object of class rclsid and answers riid. Aggregation is not
// supported: a non-null pUnkOuter gives CLASS_E_NOAGGREGATION.
HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid,
                         void** ppv);
template <class I>
HRESULT CoCreateInstance(REFCLSID rclsid, ComPtr<I>* out) {
    if (!out) return E_POINTER;
    return CoCreateInstance(rclsid, nullptr, CLSCTX_ALL, I::kIid, out->put_void());
}

// CO_E_CLASSSTRING for a malformed or unregistered ProgID. A ProgID is 1 to
// 39 characters: ASCII letters, digits, '.', '_' and '-'.
HRESULT CLSIDFromProgID(const char* progId, CLSID* pclsid);
// REGDB_E_CLASSNOTREG when the class has no ProgID in the store.
HRESULT ProgIDFromCLSID(REFCLSID clsid, BSTR* progId);

// Writes the class into the settings store: its serving library (an absolute
// path, or a bare file name found the way the loader finds libraries) and,
// when progId is not null, its ProgID both ways. E_INVALIDARG for a malformed
// ProgID or an empty path, SELFREG_E_CLASS when the store cannot be written.
HRESULT RegisterServerClass(REFCLSID clsid, const char* progId, const char* libraryPath);
// What a self-registering server writes for each class besides the above.
struct ServerClassDetails {
    const char* description = nullptr;     // the text of the class's keys
    const char* threadingModel = nullptr;  // "Apartment", "Both"...
    const GUID* typeLib = nullptr;         // the type library it is declared in
};
// The whole registration of a class: the CLSID key replaced whole, holding
// the description, ProgID, VersionIndependentProgID, an empty Programmable
// key, InprocServer32 (the library, with its ThreadingModel) and TypeLib;
// the ProgID key ("Prefix.Name.1") and the version-independent one (the
// ProgID without its trailing version, with CurVer naming the ProgID), each
// holding the description and CLSID. Errors as RegisterServerClass.
HRESULT RegisterServerClass(REFCLSID clsid, const char* progId, const char* libraryPath,
                            const ServerClassDetails& details);
// Removes what RegisterServerClass wrote (each ProgID key only when it still
// names this class).
HRESULT UnregisterServerClass(REFCLSID clsid);

// A type library: "TypeLib\{libid}\<major>.<minor>" holds its name, with
// the library that serves it under "0\linux" and FLAGS "0".
HRESULT RegisterTypeLibrary(REFGUID libid, WORD major, WORD minor, const char* name,
                            const char* libraryPath);
HRESULT UnregisterTypeLibrary(REFGUID libid, WORD major, WORD minor);

// A class factory for class T, created with MakeComObject<T>().
template <class T>
class ClassFactory final : public ComImpl<IClassFactory> {
  public:
    HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override {
        if (!ppvObject) return E_POINTER;
        *ppvObject = nullptr;
        if (pUnkOuter) return CLASS_E_NOAGGREGATION;
        return MakeComObject<T>()->QueryInterface(riid, ppvObject);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};
