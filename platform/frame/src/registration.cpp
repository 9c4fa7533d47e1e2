// The library's classes in the process's class table, its entry point for
// the class table of other processes' loaders, and its entries in the
// settings store.
#include <dlfcn.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "com/classtable.h"
#include "frame/registration.h"
#include "frame/registry.h"

namespace frame {

namespace {

std::vector<ClassInfo>& Table() {
    static std::vector<ClassInfo> table;
    return table;
}

class Factory final : public ComImpl<IClassFactory> {
  public:
    explicit Factory(HRESULT (*create)(REFIID, void**)) : create_(create) {}
    HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override {
        if (!ppvObject) return E_POINTER;
        *ppvObject = nullptr;
        if (pUnkOuter) return CLASS_E_NOAGGREGATION;
        return create_(riid, ppvObject);
    }
    HRESULT LockServer(BOOL fLock) override {
        if (fLock) {
            ++ServerLocks();
        } else if (ServerLocks() > 0) {
            --ServerLocks();
        }
        return S_OK;
    }

  private:
    HRESULT (*create_)(REFIID, void**);
};

std::optional<TypeLibraryInfo>& TypeLibrary() {
    static std::optional<TypeLibraryInfo> info;
    return info;
}

// Registrations in the process's class table, revoked when the library goes
// so that no factory outlives its code.
struct Registrations {
    std::vector<DWORD> cookies;
    ~Registrations() {
        for (DWORD cookie : cookies) CoRevokeClassObject(cookie);
    }
};
Registrations& Cookies() {
    static Registrations r;
    return r;
}

// The absolute path of this library, as the settings store names the server.
std::string LibraryPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LibraryPath), &info) == 0 || !info.dli_fname) return {};
    char* real = ::realpath(info.dli_fname, nullptr);
    if (!real) return {};
    std::string path = real;
    std::free(real);
    return path;
}

const ClassInfo* Find(REFCLSID clsid) {
    for (const ClassInfo& c : Table()) {
        if (*c.clsid == clsid) return &c;
    }
    return nullptr;
}

}  // namespace

const std::vector<ClassInfo>& Classes() {
    return Table();
}

TypeLibraryRegistrar::TypeLibraryRegistrar(const TypeLibraryInfo& info) {
    TypeLibrary() = info;
}

ClassRegistrar::ClassRegistrar(const ClassInfo& info) {
    Cookies();  // constructed first, destroyed after the table's users
    Table().push_back(info);
    ComPtr<IClassFactory> factory(MakeComObject<Factory>(info.create).get());
    DWORD cookie = 0;
    if (SUCCEEDED(CoRegisterClassObject(*info.clsid, factory.get(), CLSCTX_INPROC_SERVER,
                                        REGCLS_MULTIPLEUSE, &cookie))) {
        Cookies().cookies.push_back(cookie);
    }
}

HRESULT RegisterLibraryOf(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return E_UNEXPECTED;
    void* library = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (!library) return E_UNEXPECTED;
    // The library's own entry, not the first of that name in the process.
    using RegisterFunc = HRESULT (*)();
    auto registerServer = reinterpret_cast<RegisterFunc>(dlsym(library, "DllRegisterServer"));
    const HRESULT hr = registerServer ? registerServer() : E_UNEXPECTED;
    dlclose(library);
    return hr;
}

}  // namespace frame

VANTOR_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    const frame::ClassInfo* c = frame::Find(rclsid);
    if (!c) return CLASS_E_CLASSNOTAVAILABLE;
    return MakeComObject<frame::Factory>(c->create)->QueryInterface(riid, ppv);
}

VANTOR_COM_EXPORT HRESULT DllCanUnloadNow() {
    return frame::LiveObjects() == 0 && frame::ServerLocks() == 0 ? S_OK : S_FALSE;
}

// Writes the type library and every class (its library by absolute path, its
// ProgIDs, description, threading model and type library) into the settings
// store.
VANTOR_COM_EXPORT HRESULT DllRegisterServer() {
    std::string path = frame::LibraryPath();
    if (path.empty()) return SELFREG_E_CLASS;
    const auto& typeLib = frame::TypeLibrary();
    if (typeLib) {
        HRESULT hr = RegisterTypeLibrary(*typeLib->libid, typeLib->major, typeLib->minor,
                                         typeLib->name, path.c_str());
        if (FAILED(hr)) return hr;
    }
    for (const frame::ClassInfo& c : frame::Classes()) {
        const std::string description = std::string(c.name) + " Class";
        ServerClassDetails details{description.c_str(), c.threadingModel,
                                   typeLib ? typeLib->libid : nullptr};
        HRESULT hr = RegisterServerClass(*c.clsid, c.progId, path.c_str(), details);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

VANTOR_COM_EXPORT HRESULT DllUnregisterServer() {
    HRESULT result = S_OK;
    for (const frame::ClassInfo& c : frame::Classes()) {
        HRESULT hr = UnregisterServerClass(*c.clsid);
        if (FAILED(hr)) result = hr;
    }
    if (const auto& typeLib = frame::TypeLibrary()) {
        HRESULT hr = UnregisterTypeLibrary(*typeLib->libid, typeLib->major, typeLib->minor);
        if (FAILED(hr)) result = hr;
    }
    return result;
}
