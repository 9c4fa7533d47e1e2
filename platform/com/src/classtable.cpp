/*
 * Finds class objects, first among the factories registered in this process and then through the
 * settings store, where a class's InprocServer32 value names a library that is loaded with dlopen
 * and asked through its entry point. Also maps ProgIDs to CLSIDs and back, and writes and removes
 * class and type library registrations under HKEY_CLASSES_ROOT. The process-wide class table holds
 * registered factories by cookie and loaded entry points by library path, all guarded by its
 * mutex. Loading a library, querying a factory and releasing a revoked one all happen with that
 * mutex released. The registration that takes details writes everything in one store rewrite, and
 * writes nothing when the stored registration already matches.
 */
#include "com/classtable.h"

#include <dlfcn.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "runtime.h"
#include "settings/registry.h"

namespace {

// Builds the class's key under the classes view: "CLSID\" followed by the GUID as GuidToString
// formats it.
std::string ClsidKey(REFCLSID clsid) {
    return "CLSID\\" + GuidToString(clsid);
}

// Accepts 1 to 39 characters of ASCII letters, digits, '.', '_' and '-'. "Prefix.Name.1" passes,
// while "a b" and "a\b" fail, so a ProgID can never name a subkey path.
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
    // "/usr/lib/x.so" and "x.so" pass; "lib/x.so" and the empty string fail.
    return !path.empty() && (path.front() == '/' || path.find('/') == std::string_view::npos);
}

// found tells the caller whether the clsid is registered at all. A registered factory that lacks
// riid returns its QueryInterface failure, and no store lookup follows.
HRESULT FromProcessTable(REFCLSID clsid, REFIID riid, void** ppv, bool* found) {
    // Holding this reference keeps the factory alive after the lock is dropped, even if another
    // thread revokes it meanwhile.
    ComPtr<IUnknown> factory;
    {
        auto& table = com_runtime::Classes();
        std::lock_guard lock(table.mutex);
        // Cookies grow with each registration.
        for (auto it = table.classes.rbegin(); it != table.classes.rend(); ++it) {
            if (it->second.clsid == clsid) {
                factory = it->second.factory;
                break;
            }
        }
    }
    *found = static_cast<bool>(factory);
    if (!factory) return REGDB_E_CLASSNOTREG;
    // Runs outside the lock, so the factory may use the class table.
    return factory->QueryInterface(riid, ppv);
}

// The entry point of a serving library, loading it on first use. No lock is
// held while the library loads: its initialisation may use the class table.
HRESULT EntryPointOf(const std::string& path, DllGetClassObjectFunc* fn) {
    auto& table = com_runtime::Classes();
    {
        std::lock_guard lock(table.mutex);
        auto it = table.libraries.find(path);
        // A library already loaded answers its cached entry point without touching the loader.
        if (it != table.libraries.end()) {
            *fn = reinterpret_cast<DllGetClassObjectFunc>(it->second);
            return S_OK;
        }
    }
    if (!IsLoadablePath(path)) return CO_E_DLLNOTFOUND;
    // RTLD_NOW resolves every symbol at load, so unresolved dependencies fail here as
    // CO_E_DLLNOTFOUND. RTLD_LOCAL keeps the library's symbols out of the global scope.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return CO_E_DLLNOTFOUND;
    void* sym = dlsym(handle, kDllGetClassObjectName);
    if (!sym) {
        // Nothing is cached on this failure, so the next request tries the load again.
        dlclose(handle);
        return CO_E_ERRORINDLL;
    }
    {
        std::lock_guard lock(table.mutex);
        // emplace keeps an entry another thread stored first. The handle stays open on success, so
        // the cached pointer remains valid.
        table.libraries.emplace(path, sym);
    }
    *fn = reinterpret_cast<DllGetClassObjectFunc>(sym);
    return S_OK;
}

HRESULT FromStore(REFCLSID clsid, REFIID riid, void** ppv) {
    // The default value of InprocServer32 holds the library path.
    auto path = RegGetString(HKEY_CLASSES_ROOT, ClsidKey(clsid) + "\\InprocServer32", "");
    if (!path) return REGDB_E_CLASSNOTREG;
    DllGetClassObjectFunc fn = nullptr;
    HRESULT hr = EntryPointOf(*path, &fn);
    if (FAILED(hr)) return hr;
    void* p = nullptr;
    hr = fn(clsid, riid, &p);
    if (FAILED(hr)) return hr;  // whatever it left in p is not trusted
    // A success that hands back no pointer counts as a fault of the library.
    if (!p) return CO_E_ERRORINDLL;
    *ppv = p;
    return hr;
}

}  // namespace

// The context and flags are ignored. Registrations of one clsid coexist, and lookups prefer the
// one with the highest cookie. The table's ComPtr adds the reference it holds until revoked.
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
    // The lock_guard is declared after released, so it unlocks before the factory's reference is
    // dropped.
    std::lock_guard lock(table.mutex);
    auto it = table.classes.find(dwRegister);
    // An unknown or already revoked cookie changes nothing.
    if (it == table.classes.end()) return E_INVALIDARG;
    released = std::move(it->second.factory);
    table.classes.erase(it);
    return S_OK;
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, void*, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    bool found = false;
    // A factory registered in the process wins whatever context was asked for.
    HRESULT hr = FromProcessTable(rclsid, riid, ppv, &found);
    if (found) return hr;
    // The settings store is consulted only for in-process requests.
    if (!(dwClsContext & CLSCTX_INPROC)) return REGDB_E_CLASSNOTREG;
    return FromStore(rclsid, riid, ppv);
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid,
                         void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Aggregation is not supported.
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    ComPtr<IClassFactory> factory;
    HRESULT hr =
        CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, factory.put_void());
    if (FAILED(hr)) return hr;
    // Guards against a class object that reports success but hands back no pointer.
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
    // A stored ProgID that fails validation is reported as no registration.
    if (!text || !IsValidProgId(*text)) return REGDB_E_CLASSNOTREG;
    *progId = BSTR(std::move(*text));
    return S_OK;
}

// Each value is a separate store write. The two ProgID mappings are written only when progId is
// given.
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

namespace {

// "Prefix.Name.1" without ".1"; empty when the ProgID carries no version.
std::string VersionIndependent(std::string_view progId) {
    // "A.B.12" gives "A.B"; "A.B", "A.B." and "12" give the empty string.
    auto dot = progId.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == progId.size()) return {};
    for (char c : progId.substr(dot + 1)) {
        if (c < '0' || c > '9') return {};
    }
    return std::string(progId.substr(0, dot));
}

// Creates a key with no values and closes it at once; it is used for the Programmable marker.
bool CreateEmptyKey(std::string_view subKey) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CLASSES_ROOT, std::string(subKey).c_str(), 0, nullptr,
                       REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                       nullptr) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

// Deletes the ProgID key when it still names clsid.
void DeleteProgIdOf(REFCLSID clsid, const std::string& progId) {
    if (progId.empty() || !IsValidProgId(progId)) return;
    auto back = RegGetString(HKEY_CLASSES_ROOT, progId + "\\CLSID", "");
    // Comparing the back-reference leaves alone a ProgID that now names another class.
    if (back && ParseGuid(*back) == clsid) RegDeleteTree(HKEY_CLASSES_ROOT, progId);
}

// One text value a registration writes under the classes view.
struct ClassEntry {
    std::string subKey, name, value;
};

// Every value must be present and equal byte for byte; an empty list answers true.
bool AllStored(const std::vector<ClassEntry>& entries) {
    for (const ClassEntry& e : entries) {
        const auto stored = RegGetString(HKEY_CLASSES_ROOT, e.subKey, e.name);
        if (!stored || *stored != e.value) return false;
    }
    return true;
}

std::vector<std::string> SubKeysOf(const std::string& subKey) {
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return names;
    }
    for (DWORD i = 0;; ++i) {
        char name[256];
        // The size is reset on each pass because RegEnumKeyEx overwrites it with the length of the
        // name it returns.
        DWORD size = sizeof name;
        if (RegEnumKeyEx(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            // Ends at the last subkey or at any failure; a key that cannot be opened yields no
            // names.
            break;
        }
        names.emplace_back(name, size);
    }
    RegCloseKey(key);
    return names;
}

// Every entry in one rewrite of the settings store: the classes view writes
// to the user's classes, as a single write does. Each write replaces the
// whole store and waits for the disk, and a program registers its classes
// at every start.
bool StoreAll(const std::vector<ClassEntry>& entries) {
    std::vector<RegValueWrite> writes;
    writes.reserve(entries.size());
    for (const ClassEntry& e : entries) {
        std::string data = e.value;
        // REG_SZ data carries its terminating NUL.
        data.push_back('\0');
        writes.push_back({"Software\\Classes\\" + e.subKey, e.name, REG_SZ, std::move(data)});
    }
    return RegSetValues(HKEY_CURRENT_USER, writes);
}

}  // namespace

HRESULT RegisterServerClass(REFCLSID clsid, const char* progId, const char* libraryPath,
                            const ServerClassDetails& details) {
    if (!libraryPath || !IsLoadablePath(libraryPath)) return E_INVALIDARG;
    // Unlike the simpler overload, this one requires a ProgID.
    if (!progId || !IsValidProgId(progId)) return E_INVALIDARG;
    const std::string key = ClsidKey(clsid);
    const std::string clsidText = GuidToString(clsid);
    const std::string description = details.description ? details.description : "";
    const std::string independent = VersionIndependent(progId);
    // A null description is stored as an empty string.
    std::vector<ClassEntry> entries = {{key, "", description},
                                       {key + "\\ProgID", "", progId},
                                       {key + "\\InprocServer32", "", libraryPath},
                                       {std::string(progId), "", description},
                                       {std::string(progId) + "\\CLSID", "", clsidText}};
    // These are the subkeys a finished registration has under the class key. Programmable appears
    // only as an empty key, so it has no entry.
    std::vector<std::string> subKeys = {"InprocServer32", "ProgID", "Programmable"};
    if (details.threadingModel) {
        entries.push_back({key + "\\InprocServer32", "ThreadingModel", details.threadingModel});
    }
    if (details.typeLib) {
        entries.push_back({key + "\\TypeLib", "", GuidToString(*details.typeLib)});
        subKeys.push_back("TypeLib");
    }
    if (!independent.empty()) {
        entries.push_back({key + "\\VersionIndependentProgID", "", independent});
        entries.push_back({independent, "", description});
        entries.push_back({independent + "\\CLSID", "", clsidText});
        entries.push_back({independent + "\\CurVer", "", progId});
        subKeys.push_back("VersionIndependentProgID");
    }
    // Registered as before: nothing is written.
    std::vector<std::string> present = SubKeysOf(key);
    std::sort(present.begin(), present.end());
    std::sort(subKeys.begin(), subKeys.end());
    // Set and order both matter. For example, a stray "Extra" subkey, or a ThreadingModel value
    // left when none is asked for, forces a rewrite.
    if (present == subKeys && AllStored(entries) &&
        (details.threadingModel ||
         !RegGetString(HKEY_CLASSES_ROOT, key + "\\InprocServer32", "ThreadingModel"))) {
        return S_OK;
    }
    // The class's key is replaced whole, so nothing of an older registration
    // stays.
    RegDeleteTree(HKEY_CLASSES_ROOT, key);
    // The Programmable key is created only once the store rewrite has succeeded.
    const bool ok = StoreAll(entries) && CreateEmptyKey(key + "\\Programmable");
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterServerClass(REFCLSID clsid) {
    std::string key = ClsidKey(clsid);
    // A ProgID and a version-independent ProgID are each removed only if they still name this
    // class.
    for (const char* name : {"\\ProgID", "\\VersionIndependentProgID"}) {
        if (auto progId = RegGetString(HKEY_CLASSES_ROOT, key + name, "")) {
            DeleteProgIdOf(clsid, *progId);
        }
    }
    // Answers S_OK whether or not anything was registered.
    RegDeleteTree(HKEY_CLASSES_ROOT, key);
    return S_OK;
}

namespace {
std::string TypeLibKey(REFGUID libid, WORD major, WORD minor) {
    // Major 1 and minor 0 give "TypeLib\<libid>\1.0".
    return "TypeLib\\" + GuidToString(libid) + "\\" + std::to_string(major) + "." +
           std::to_string(minor);
}
}  // namespace

HRESULT RegisterTypeLibrary(REFGUID libid, WORD major, WORD minor, const char* name,
                            const char* libraryPath) {
    if (!name || !libraryPath || !IsLoadablePath(libraryPath)) return E_INVALIDARG;
    const std::string key = TypeLibKey(libid, major, minor);
    const std::vector<ClassEntry> entries = {
        {key, "", name}, {key + "\\FLAGS", "", "0"}, {key + "\\0\\linux", "", libraryPath}};
    // A matching registration is not rewritten.
    if (AllStored(entries)) return S_OK;
    return StoreAll(entries) ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterTypeLibrary(REFGUID libid, WORD major, WORD minor) {
    RegDeleteTree(HKEY_CLASSES_ROOT, TypeLibKey(libid, major, minor));
    const std::string libKey = "TypeLib\\" + GuidToString(libid);
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, libKey.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        char name[256];
        DWORD size = sizeof name;
        // Only the first subkey is probed: ERROR_NO_MORE_ITEMS means no version remains, so the
        // library's key is removed too.
        bool empty = RegEnumKeyEx(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) ==
                     ERROR_NO_MORE_ITEMS;
        RegCloseKey(key);
        if (empty) RegDeleteTree(HKEY_CLASSES_ROOT, libKey);
    }
    return S_OK;
}
