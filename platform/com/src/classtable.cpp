#include "com/classtable.h"

#include <dlfcn.h>

#include <string>
#include <string_view>

#include "runtime.h"
#include "settings/registry.h"

namespace {

std::string ClsidKey(REFCLSID clsid) {
    return "CLSID\\" + GuidToString(clsid);
}

bool IsValidProgId(std::string_view id) {
    if (id.empty() || id.size() > 39) return false;
    for (char c : id) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// An absolute path, or a bare name the loader looks up in its own places. A
// relative path with a folder would depend on the current directory.
bool IsLoadablePath(std::string_view path) {
    return !path.empty() && (path.front() == '/' || path.find('/') == std::string_view::npos);
}

HRESULT FromProcessTable(REFCLSID clsid, REFIID riid, void** ppv, bool* found) {
    ComPtr<IUnknown> factory;
    {
        auto& table = com_runtime::Classes();
        std::lock_guard lock(table.mutex);
        for (auto& [cookie, entry] : table.classes) {
            if (entry.clsid == clsid) {
                factory = entry.factory;
                break;
            }
        }
    }
    *found = static_cast<bool>(factory);
    if (!factory) return REGDB_E_CLASSNOTREG;
    return factory->QueryInterface(riid, ppv);
}

// The entry point of a serving library, loading it on first use. No lock is
// held while the library loads: its initialisation may use the class table.
HRESULT EntryPointOf(const std::string& path, DllGetClassObjectFunc* fn) {
    auto& table = com_runtime::Classes();
    {
        std::lock_guard lock(table.mutex);
        auto it = table.libraries.find(path);
        if (it != table.libraries.end()) {
            *fn = reinterpret_cast<DllGetClassObjectFunc>(it->second);
            return S_OK;
        }
    }
    if (!IsLoadablePath(path)) return CO_E_DLLNOTFOUND;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return CO_E_DLLNOTFOUND;
    void* sym = dlsym(handle, kDllGetClassObjectName);
    if (!sym) {
        dlclose(handle);
        return CO_E_ERRORINDLL;
    }
    {
        std::lock_guard lock(table.mutex);
        table.libraries.emplace(path, sym);
    }
    *fn = reinterpret_cast<DllGetClassObjectFunc>(sym);
    return S_OK;
}

HRESULT FromStore(REFCLSID clsid, REFIID riid, void** ppv) {
    auto path = RegGetString(HKEY_CLASSES_ROOT, ClsidKey(clsid) + "\\InprocServer32", "");
    if (!path) return REGDB_E_CLASSNOTREG;
    DllGetClassObjectFunc fn = nullptr;
    HRESULT hr = EntryPointOf(*path, &fn);
    if (FAILED(hr)) return hr;
    void* p = nullptr;
    hr = fn(clsid, riid, &p);
    if (FAILED(hr)) return hr;  // whatever it left in p is not trusted
    if (!p) return CO_E_ERRORINDLL;
    *ppv = p;
    return hr;
}

}  // namespace

HRESULT CoRegisterClassObject(REFCLSID rclsid, IUnknown* pUnk, DWORD, DWORD, DWORD* lpdwRegister) {
    if (!pUnk || !lpdwRegister) return E_INVALIDARG;
    auto& table = com_runtime::Classes();
    std::lock_guard lock(table.mutex);
    DWORD cookie = table.nextCookie++;
    table.classes.emplace(cookie, com_runtime::ClassEntry{rclsid, ComPtr<IUnknown>(pUnk)});
    *lpdwRegister = cookie;
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD dwRegister) {
    ComPtr<IUnknown> released;  // released after the lock, the factory may call back
    auto& table = com_runtime::Classes();
    std::lock_guard lock(table.mutex);
    auto it = table.classes.find(dwRegister);
    if (it == table.classes.end()) return E_INVALIDARG;
    released = std::move(it->second.factory);
    table.classes.erase(it);
    return S_OK;
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, void*, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    bool found = false;
    HRESULT hr = FromProcessTable(rclsid, riid, ppv, &found);
    if (found) return hr;
    if (!(dwClsContext & CLSCTX_INPROC)) return REGDB_E_CLASSNOTREG;
    return FromStore(rclsid, riid, ppv);
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid,
                         void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    ComPtr<IClassFactory> factory;
    HRESULT hr =
        CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, factory.put_void());
    if (FAILED(hr)) return hr;
    if (!factory) return CO_E_ERRORINDLL;
    return factory->CreateInstance(nullptr, riid, ppv);
}

HRESULT CLSIDFromProgID(const char* progId, CLSID* pclsid) {
    if (!progId || !pclsid) return E_INVALIDARG;
    *pclsid = CLSID_NULL;
    if (!IsValidProgId(progId)) return CO_E_CLASSSTRING;
    auto text = RegGetString(HKEY_CLASSES_ROOT, std::string(progId) + "\\CLSID", "");
    if (!text) return CO_E_CLASSSTRING;
    auto clsid = ParseGuid(*text);
    if (!clsid) return CO_E_CLASSSTRING;
    *pclsid = *clsid;
    return S_OK;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, BSTR* progId) {
    if (!progId) return E_INVALIDARG;
    *progId = BSTR();
    auto text = RegGetString(HKEY_CLASSES_ROOT, ClsidKey(clsid) + "\\ProgID", "");
    if (!text || !IsValidProgId(*text)) return REGDB_E_CLASSNOTREG;
    *progId = BSTR(std::move(*text));
    return S_OK;
}

HRESULT RegisterServerClass(REFCLSID clsid, const char* progId, const char* libraryPath) {
    if (!libraryPath || !IsLoadablePath(libraryPath)) return E_INVALIDARG;
    if (progId && !IsValidProgId(progId)) return E_INVALIDARG;
    std::string key = ClsidKey(clsid);
    if (!RegSetString(HKEY_CLASSES_ROOT, key + "\\InprocServer32", "", libraryPath)) {
        return SELFREG_E_CLASS;
    }
    if (progId) {
        if (!RegSetString(HKEY_CLASSES_ROOT, key + "\\ProgID", "", progId) ||
            !RegSetString(HKEY_CLASSES_ROOT, std::string(progId) + "\\CLSID", "",
                          GuidToString(clsid))) {
            return SELFREG_E_CLASS;
        }
    }
    return S_OK;
}

HRESULT UnregisterServerClass(REFCLSID clsid) {
    std::string key = ClsidKey(clsid);
    auto progId = RegGetString(HKEY_CLASSES_ROOT, key + "\\ProgID", "");
    if (progId && IsValidProgId(*progId)) {
        auto back = RegGetString(HKEY_CLASSES_ROOT, *progId + "\\CLSID", "");
        if (back && ParseGuid(*back) == clsid) RegDeleteTree(HKEY_CLASSES_ROOT, *progId);
    }
    RegDeleteTree(HKEY_CLASSES_ROOT, key);
    return S_OK;
}
