/*
 * Implements Win32-style registry calls (open, create, close, query, set, delete, enumerate) over
 * two stores, a per-user one and a machine-wide one, plus typed string and DWORD helpers built on
 * those calls. Handles are HKEY__ objects: three static roots plus heap OpenKey objects tracked in
 * a live set, and each call first resolves its handle to a root kind and a path of key names.
 * Locations maps that pair to one store, or for the classes root to the user's Software\Classes
 * first and the machine's second; reads merge both, writes go to the first. Public entries take
 * RegistryMutex before touching handles or stores, and store trees change only inside
 * RegStore::Modify callbacks.
 */
#include "settings/registry.h"

#include <cstring>
#include <set>
#include <vector>

#include "registry_store.h"
#include "settings/paths.h"

using settings_detail::FoldName;
using settings_detail::RegistryMutex;
using settings_detail::RegNode;
using settings_detail::RegStore;
using settings_detail::RegValue;

namespace {

// Values of HKEY__::kind; the three roots use 1 to 3 and every handle made by NewHandle uses
// kOpenKey.
enum RootKind { kClassesRoot = 1, kCurrentUser = 2, kLocalMachine = 3, kOpenKey = 4 };

// Limit on one component of a key path, checked per component by ParsePath; a whole path may be
// longer.
constexpr std::size_t kMaxKeyNameLength = 255;
// Limit on a value name, checked by ValidValueName before any write.
constexpr std::size_t kMaxValueNameLength = 16383;

}  // namespace

// A handle is the address of one of these. The roots are constant-initialised
// so that they are usable from any static initialiser.
struct HKEY__ {
    // One of the RootKind values; for a root handle Resolve copies it as the root kind.
    int kind;
};

HKEY__ vantorHkeyClassesRoot{kClassesRoot};
HKEY__ vantorHkeyCurrentUser{kCurrentUser};
HKEY__ vantorHkeyLocalMachine{kLocalMachine};

namespace {

// Heap object behind every non-root handle; the handle is the object's address, so Resolve and
// RegCloseKey cast back only after finding it in LiveHandles.
struct OpenKey : HKEY__ {
    // Root kind the path starts from; never kOpenKey, since Resolve always reduces a handle to a
    // root plus a path.
    int root = 0;
    // Key names from the root down; empty means the root itself.
    std::vector<std::string> path;
    // Access mask checked by each call, with MAXIMUM_ALLOWED already widened to KEY_ALL_ACCESS.
    REGSAM access = 0;
};

// Set of handles that are open and not yet closed; it is allocated once and never destroyed, so
// closes run late in shutdown still find it.
std::set<const HKEY__*>& LiveHandles() {
    static auto* handles = new std::set<const HKEY__*>;
    return *handles;
}

// What a handle names, copied out so that callers can extend the path with a sub key without
// touching the handle.
struct KeyRef {
    int root = 0;
    std::vector<std::string> path;
    REGSAM access = 0;
    bool predefined = false;
};

// Root handles are matched by address first, so they need not be in the live set and always get
// full access; any other pointer is dereferenced only after it is found there, so a closed or
// foreign handle yields ERROR_INVALID_HANDLE.
LONG Resolve(HKEY h, KeyRef& ref) {
    if (h == HKEY_CLASSES_ROOT || h == HKEY_CURRENT_USER || h == HKEY_LOCAL_MACHINE) {
        ref.root = h->kind;
        ref.path.clear();
        ref.access = KEY_ALL_ACCESS;
        ref.predefined = true;
        return ERROR_SUCCESS;
    }
    if (!h || !LiveHandles().count(h)) return ERROR_INVALID_HANDLE;
    const auto* key = static_cast<const OpenKey*>(h);
    ref.root = key->root;
    ref.path = key->path;
    ref.access = key->access;
    ref.predefined = false;
    return ERROR_SUCCESS;
}

// Appends the components of a sub key path such as "Software\TOLQ\Vantor".
LONG ParsePath(const char* subKey, std::vector<std::string>& path) {
    // A null sub key adds nothing, so the call acts on the handle's own key.
    if (!subKey) return ERROR_SUCCESS;
    std::string_view s(subKey);
    // Only one trailing backslash is dropped: "A\B\" gives {"A","B"}, while "A\B\\" ends in an
    // empty part and fails.
    if (!s.empty() && s.back() == '\\') s.remove_suffix(1);
    if (s.empty()) return ERROR_SUCCESS;
    std::size_t start = 0;
    for (;;) {
        const std::size_t sep = s.find('\\', start);
        const auto part = s.substr(start, sep == std::string_view::npos ? s.npos : sep - start);
        // A leading or doubled backslash gives an empty part, e.g. "A\\B" or "\A"; components
        // already appended stay in path, and callers stop on any error.
        if (part.empty()) return ERROR_BAD_PATHNAME;
        if (part.size() > kMaxKeyNameLength) return ERROR_INVALID_PARAMETER;
        path.emplace_back(part);
        if (sep == std::string_view::npos) return ERROR_SUCCESS;
        start = sep + 1;
    }
}

struct Location {
    RegStore* store;
    std::vector<std::string> path;
};

// Both stores come from StoreFor, keyed by a file path under the config folder and given a mode
// number; the user file gets 0600, the machine file 0644.
RegStore& UserStore() {
    return settings_detail::StoreFor(UserConfigFolder() / "registry" / "user.reg", 0600);
}

RegStore& MachineStore() {
    return settings_detail::StoreFor(MachineConfigFolder() / "registry" / "machine.reg", 0644);
}

// Where a key lives: one place, or for the classes view the user's classes
// first and the machine's second. Writes go to the first.
std::vector<Location> Locations(int root, const std::vector<std::string>& path) {
    std::vector<Location> out;
    // Example: classes-root path {"x"} becomes {"Software","Classes","x"} in the user store, then
    // the same path in the machine store.
    if (root == kClassesRoot) {
        std::vector<std::string> full = {"Software", "Classes"};
        full.insert(full.end(), path.begin(), path.end());
        out.push_back({&UserStore(), full});
        out.push_back({&MachineStore(), full});
    } else {
        // Any root other than the current user, in practice the local machine, maps to the machine
        // store.
        out.push_back({root == kCurrentUser ? &UserStore() : &MachineStore(), path});
    }
    return out;
}

// An empty path returns root itself, so a root key always counts as found.
const RegNode* FindNode(const RegNode& root, const std::vector<std::string>& path) {
    const RegNode* node = &root;
    for (const auto& part : path) {
        node = node->Find(part);
        if (!node) return nullptr;
    }
    return node;
}

// Walks down the path creating any missing component through Child, which reports creation through
// created; intermediate keys are therefore made too.
RegNode& CreateNode(RegNode& root, const std::vector<std::string>& path, bool& created) {
    RegNode* node = &root;
    for (const auto& part : path) node = &node->Child(part, created);
    return *node;
}

// The nodes of a key in each of its locations (null where it is missing). The
// machine's classes behind the user's count as empty when they cannot be read,
// so that they never hide the user's.
LONG LoadNodes(const std::vector<Location>& locs, std::vector<const RegNode*>& nodes) {
    nodes.clear();
    for (std::size_t i = 0; i < locs.size(); ++i) {
        const RegNode* root = nullptr;
        if (const LONG rc = locs[i].store->Load(root); rc != ERROR_SUCCESS) {
            // A read failure in the first location fails the call; in the second it only leaves a
            // null entry, as the comment above explains.
            if (i == 0) return rc;
            nodes.push_back(nullptr);
            continue;
        }
        nodes.push_back(FindNode(*root, locs[i].path));
    }
    return ERROR_SUCCESS;
}

// ERROR_SUCCESS when the key exists in some location (a root always does).
LONG KeyExists(int root, const std::vector<std::string>& path) {
    // Roots exist by definition; no store is loaded for them, so a root is reported present even
    // when its store cannot be read.
    if (path.empty()) return ERROR_SUCCESS;
    std::vector<const RegNode*> nodes;
    if (const LONG rc = LoadNodes(Locations(root, path), nodes); rc != ERROR_SUCCESS) return rc;
    for (const auto* n : nodes) {
        if (n) return ERROR_SUCCESS;
    }
    return ERROR_FILE_NOT_FOUND;
}

// What an existing handle may do to its key: gone keys answer ERROR_KEY_DELETED.
LONG CheckHandleKey(const KeyRef& ref) {
    const LONG rc = KeyExists(ref.root, ref.path);
    // Used on keys a handle already names, so absence means the key was deleted after the handle
    // was opened.
    return rc == ERROR_FILE_NOT_FOUND ? ERROR_KEY_DELETED : rc;
}

HKEY NewHandle(int root, std::vector<std::string> path, REGSAM access) {
    auto* key = new OpenKey;
    key->kind = kOpenKey;
    key->root = root;
    key->path = std::move(path);
    // MAXIMUM_ALLOWED is granted as full access; other masks are kept as given and checked bit by
    // bit later.
    key->access = (access & MAXIMUM_ALLOWED) ? KEY_ALL_ACCESS : access;
    LiveHandles().insert(key);
    return key;
}

std::string StoredData(DWORD type, const BYTE* data, DWORD cb) {
    // Null data stores nothing whatever cb says, so (null, 0) stores an empty value.
    std::string bytes(reinterpret_cast<const char*>(data), data ? cb : 0);
    // Example: REG_SZ bytes "ab\0\0" with cb 4 are stored as the two bytes "ab".
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        // Text ends at its first NUL, so that it always reads back terminated.
        const auto nul = bytes.find('\0');
        if (nul != std::string::npos) bytes.resize(nul);
    }
    return bytes;
}

std::string ReturnedData(const RegValue& v) {
    std::string bytes = v.data;
    // Stored text has no terminator, so one NUL is added back: stored "abc" is returned as 4
    // bytes.
    if (v.type == REG_SZ || v.type == REG_EXPAND_SZ) bytes.push_back('\0');
    return bytes;
}

// Copies a value out as RegQueryValueEx does.
LONG CopyValueOut(const RegValue& v, DWORD* lpType, BYTE* lpData, DWORD* lpcbData) {
    const std::string bytes = ReturnedData(v);
    if (lpType) *lpType = v.type;
    // With no size pointer only the type is reported; a null lpData with a size pointer is a size
    // query that stores the needed size.
    if (!lpcbData) return ERROR_SUCCESS;
    const auto size = static_cast<DWORD>(bytes.size());
    if (lpData) {
        // Too small a buffer leaves lpData untouched and reports the needed size, e.g. 4 for "abc"
        // as REG_SZ, so the caller can retry.
        if (*lpcbData < size) {
            *lpcbData = size;
            return ERROR_MORE_DATA;
        }
        if (size) std::memcpy(lpData, bytes.data(), size);
    }
    *lpcbData = size;
    return ERROR_SUCCESS;
}

// *cch is read as the buffer size in chars including the terminator and set to the length without
// it: "Foo" needs at least 4 and reports 3. On ERROR_MORE_DATA *cch is left unchanged.
LONG CopyNameOut(const std::string& name, char* buf, DWORD* cch) {
    if (name.size() + 1 > *cch) return ERROR_MORE_DATA;
    std::memcpy(buf, name.c_str(), name.size() + 1);
    *cch = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

bool ValidValueName(const char* name) {
    // A null name means the default value and is always accepted.
    return !name || std::strlen(name) <= kMaxValueNameLength;
}

// Removes the key at path (and everything below it) from one location.
LONG RemoveKey(const Location& loc) {
    // Precondition: loc.path is not empty, since the last component is removed from its parent;
    // DeleteKeyLocked refuses root paths before calling this.
    return loc.store->Modify([&](RegNode& root, bool& changed) {
        std::vector<std::string> parentPath(loc.path.begin(), loc.path.end() - 1);
        auto* parent = const_cast<RegNode*>(FindNode(root, parentPath));
        // A parent already missing in the freshly loaded tree counts as no change, not as an
        // error.
        changed = parent && parent->RemoveChild(loc.path.back());
        return ERROR_SUCCESS;
    });
}

// Deletes a key; with tree false only when it has no sub keys.
LONG DeleteKeyLocked(HKEY hKey, const char* lpSubKey, bool tree) {
    KeyRef ref;
    if (const LONG rc = Resolve(hKey, ref); rc != ERROR_SUCCESS) return rc;
    if (const LONG rc = ParsePath(lpSubKey, ref.path); rc != ERROR_SUCCESS) return rc;
    // A handle's own root cannot be deleted.
    if (ref.path.empty()) return ERROR_ACCESS_DENIED;
    const auto locs = Locations(ref.root, ref.path);
    std::vector<const RegNode*> nodes;
    if (const LONG rc = LoadNodes(locs, nodes); rc != ERROR_SUCCESS) return rc;
    bool found = false;
    for (const auto* n : nodes) {
        if (!n) continue;
        found = true;
        if (!tree && !n->subkeys.empty()) return ERROR_ACCESS_DENIED;
    }
    if (!found) return ERROR_FILE_NOT_FOUND;
    std::vector<bool> present;
    // Which locations held the key is recorded before the first Modify, and only those are
    // written.
    for (const auto* n : nodes) present.push_back(n != nullptr);
    LONG result = ERROR_SUCCESS;
    for (std::size_t i = 0; i < locs.size(); ++i) {
        if (!present[i]) continue;
        // A failure in one location does not stop removal from the others; the last failing code
        // is returned.
        if (const LONG rc = RemoveKey(locs[i]); rc != ERROR_SUCCESS) result = rc;
    }
    return result;
}

}  // namespace

// The reserved options argument is ignored, and samDesired is not checked against the parent
// handle's rights; a null or empty sub key gives a new handle on the same key.
LONG RegOpenKeyEx(HKEY hKey, const char* lpSubKey, DWORD, REGSAM samDesired, HKEY* phkResult) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    std::lock_guard lock(RegistryMutex());
    KeyRef ref;
    if (const LONG rc = Resolve(hKey, ref); rc != ERROR_SUCCESS) return rc;
    if (const LONG rc = ParsePath(lpSubKey, ref.path); rc != ERROR_SUCCESS) return rc;
    if (const LONG rc = KeyExists(ref.root, ref.path); rc != ERROR_SUCCESS) return rc;
    *phkResult = NewHandle(ref.root, std::move(ref.path), samDesired);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY hKey, const char* lpSubKey, DWORD, const char*, DWORD, REGSAM samDesired,
                    const SECURITY_ATTRIBUTES*, HKEY* phkResult, DWORD* lpdwDisposition) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    std::lock_guard lock(RegistryMutex());
    KeyRef ref;
    if (const LONG rc = Resolve(hKey, ref); rc != ERROR_SUCCESS) return rc;
    // Depth of the handle's own key, used below to tell its path apart from the sub key being
    // created.
    const std::size_t parentDepth = ref.path.size();
    if (const LONG rc = ParsePath(lpSubKey, ref.path); rc != ERROR_SUCCESS) return rc;

    const LONG exists = KeyExists(ref.root, ref.path);
    if (exists != ERROR_SUCCESS && exists != ERROR_FILE_NOT_FOUND) return exists;
    DWORD disposition = REG_OPENED_EXISTING_KEY;
    if (exists == ERROR_FILE_NOT_FOUND) {
        // The create right is needed only when something must be created; opening an existing key
        // through this call needs none.
        if (!(ref.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
        const std::vector<std::string> parent(ref.path.begin(), ref.path.begin() + parentDepth);
        if (const LONG rc = KeyExists(ref.root, parent); rc != ERROR_SUCCESS) {
            // The handle's own key vanished since it was opened, so creating beneath it is
            // refused.
            return rc == ERROR_FILE_NOT_FOUND ? ERROR_KEY_DELETED : rc;
        }
        // New keys, with any missing intermediates, go only to the first location; for the classes
        // root that is the user's classes.
        const Location loc = Locations(ref.root, ref.path).front();
        const LONG rc = loc.store->Modify([&](RegNode& root, bool& changed) {
            CreateNode(root, loc.path, changed);
            return ERROR_SUCCESS;
        });
        if (rc != ERROR_SUCCESS) return rc;
        disposition = REG_CREATED_NEW_KEY;
    }
    if (lpdwDisposition) *lpdwDisposition = disposition;
    *phkResult = NewHandle(ref.root, std::move(ref.path), samDesired);
    return ERROR_SUCCESS;
}

// Roots are never freed, so closing them always succeeds without the lock.
LONG RegCloseKey(HKEY hKey) {
    if (hKey == HKEY_CLASSES_ROOT || hKey == HKEY_CURRENT_USER || hKey == HKEY_LOCAL_MACHINE) {
        return ERROR_SUCCESS;
    }
    std::lock_guard lock(RegistryMutex());
    // The handle leaves the live set before it is freed, so closing it twice gives
    // ERROR_INVALID_HANDLE the second time.
    if (!hKey || !LiveHandles().erase(hKey)) return ERROR_INVALID_HANDLE;
    delete static_cast<OpenKey*>(hKey);
    return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY hKey, const char* lpValueName, DWORD*, DWORD* lpType, BYTE* lpData,
                     DWORD* lpcbData) {
    // A buffer without a size cannot be bounds-checked, so it is rejected up front.
    if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(RegistryMutex());
    KeyRef ref;
    if (const LONG rc = Resolve(hKey, ref); rc != ERROR_SUCCESS) return rc;
    if (!(ref.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    std::vector<const RegNode*> nodes;
    if (const LONG rc = LoadNodes(Locations(ref.root, ref.path), nodes); rc != ERROR_SUCCESS) {
        return rc;
    }
    const std::string_view name = lpValueName ? lpValueName : "";
    // A root path counts as present even when no location holds it, so a missing value there
    // answers ERROR_FILE_NOT_FOUND.
    bool keyFound = ref.path.empty();
    for (const auto* n : nodes) {
        if (!n) continue;
        keyFound = true;
        // The first location holding the value wins, so a user classes value hides a machine one
        // of the same name.
        if (const RegValue* v = n->FindValue(name))
            return CopyValueOut(*v, lpType, lpData, lpcbData);
    }
    return keyFound ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
}

LONG RegSetValueEx(HKEY hKey, const char* lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                   DWORD cbData) {
    // REG_DWORD must be exactly 4 bytes; other types accept any length, including zero.
    if (!lpData && cbData != 0) return ERROR_INVALID_PARAMETER;
    if (dwType == REG_DWORD && cbData != 4) return ERROR_INVALID_PARAMETER;
    if (!ValidValueName(lpValueName)) return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(RegistryMutex());
    KeyRef ref;
    if (const LONG rc = Resolve(hKey, ref); rc != ERROR_SUCCESS) return rc;
    if (!(ref.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    // Checked up front so that a deleted key answers ERROR_KEY_DELETED; the callback checks again
    // against the tree it is handed.
    if (const LONG rc = CheckHandleKey(ref); rc != ERROR_SUCCESS) return rc;
    const std::string name = lpValueName ? lpValueName : "";
    const std::string data = StoredData(dwType, lpData, cbData);
    const Location loc = Locations(ref.root, ref.path).front();
    return loc.store->Modify([&](RegNode& root, bool& changed) {
        // The key may exist only in the machine's classes; it is then made in
        // the user's. Another process may have deleted it meanwhile.
        if (!FindNode(root, loc.path) && ref.root != kClassesRoot && !ref.path.empty()) {
            return ERROR_KEY_DELETED;
        }
        RegNode& node = CreateNode(root, loc.path, changed);
        if (RegValue* v = node.FindValue(name)) {
            // Setting an equal type and data reports no change.
            if (v->type != dwType || v->data != data) {
                v->type = dwType;
                v->data = data;
                changed = true;
            }
        } else {
            node.values.push_back(RegValue{name, dwType, data});
            changed = true;
        }
        return ERROR_SUCCESS;
    });
}

// A value present in both classes locations is removed from both, so it does not reappear from the
// machine side.
LONG RegDeleteValue(HKEY hKey, const char* lpValueName) {
    std::lock_guard lock(RegistryMutex());
    KeyRef ref;
    if (const LONG rc = Resolve(hKey, ref); rc != ERROR_SUCCESS) return rc;
    if (!(ref.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    if (const LONG rc = CheckHandleKey(ref); rc != ERROR_SUCCESS) return rc;
    const std::string name = lpValueName ? lpValueName : "";
    const auto locs = Locations(ref.root, ref.path);
    std::vector<const RegNode*> nodes;
    if (const LONG rc = LoadNodes(locs, nodes); rc != ERROR_SUCCESS) return rc;
    std::vector<bool> holds;
    for (const auto* n : nodes) holds.push_back(n && n->FindValue(name));
    bool found = false;
    LONG result = ERROR_SUCCESS;
    for (std::size_t i = 0; i < locs.size(); ++i) {
        if (!holds[i]) continue;
        const Location& loc = locs[i];
        found = true;
        const LONG rc = loc.store->Modify([&](RegNode& r, bool& changed) {
            auto* n = const_cast<RegNode*>(FindNode(r, loc.path));
            changed = n && n->RemoveValue(name);
            return ERROR_SUCCESS;
        });
        // Later locations are still tried after a failure; the last failing code is returned.
        if (rc != ERROR_SUCCESS) result = rc;
    }
    return found ? result : ERROR_FILE_NOT_FOUND;
}

LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, char* lpName, DWORD* lpcchName, DWORD*, char* lpClass,
                  DWORD* lpcchClass, FILETIME*) {
    if (!lpName || !lpcchName) return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(RegistryMutex());
    KeyRef ref;
    if (const LONG rc = Resolve(hKey, ref); rc != ERROR_SUCCESS) return rc;
    if (!(ref.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
    if (const LONG rc = CheckHandleKey(ref); rc != ERROR_SUCCESS) return rc;
    std::vector<const RegNode*> nodes;
    if (const LONG rc = LoadNodes(Locations(ref.root, ref.path), nodes); rc != ERROR_SUCCESS) {
        return rc;
    }
    // Merge the sorted lists; the first location's spelling wins.
    std::vector<const RegNode*> merged;
    // Each call rebuilds the list, so indexes stay consistent only while no key is added or
    // removed between calls.
    for (const auto* n : nodes) {
        if (!n) continue;
        for (const auto& child : n->subkeys) {
            bool dup = false;
            // Duplicates are found by folded name, so two spellings differing only in what
            // FoldName folds count as one key.
            for (const auto* m : merged) dup = dup || m->folded == child.folded;
            if (!dup) merged.push_back(&child);
        }
    }
    // After deduplication folded names are unique, so the order by folded name is total and index
    // N always names the same key.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const RegNode* a, const RegNode* b) { return a->folded < b->folded; });
    if (dwIndex >= merged.size()) return ERROR_NO_MORE_ITEMS;
    if (const LONG rc = CopyNameOut(merged[dwIndex]->name, lpName, lpcchName);
        rc != ERROR_SUCCESS) {
        return rc;
    }
    // Keys here have no class, so the class is returned as empty when a buffer is given.
    if (lpClass && lpcchClass && *lpcchClass > 0) lpClass[0] = '\0';
    if (lpcchClass) *lpcchClass = 0;
    return ERROR_SUCCESS;
}

LONG RegEnumValue(HKEY hKey, DWORD dwIndex, char* lpValueName, DWORD* lpcchValueName, DWORD*,
                  DWORD* lpType, BYTE* lpData, DWORD* lpcbData) {
    if (!lpValueName || !lpcchValueName || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(RegistryMutex());
    KeyRef ref;
    if (const LONG rc = Resolve(hKey, ref); rc != ERROR_SUCCESS) return rc;
    if (!(ref.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    if (const LONG rc = CheckHandleKey(ref); rc != ERROR_SUCCESS) return rc;
    std::vector<const RegNode*> nodes;
    if (const LONG rc = LoadNodes(Locations(ref.root, ref.path), nodes); rc != ERROR_SUCCESS) {
        return rc;
    }
    std::vector<const RegValue*> merged;
    // Values keep their stored order with no sort: the first location's values, then the second's
    // not already seen.
    for (const auto* n : nodes) {
        if (!n) continue;
        for (const auto& v : n->values) {
            bool dup = false;
            for (const auto* m : merged) dup = dup || FoldName(m->name) == FoldName(v.name);
            if (!dup) merged.push_back(&v);
        }
    }
    if (dwIndex >= merged.size()) return ERROR_NO_MORE_ITEMS;
    const RegValue& v = *merged[dwIndex];
    if (const LONG rc = CopyNameOut(v.name, lpValueName, lpcchValueName); rc != ERROR_SUCCESS) {
        return rc;
    }
    // A name that fits but data that does not returns ERROR_MORE_DATA after the name has been
    // copied.
    return CopyValueOut(v, lpType, lpData, lpcbData);
}

LONG RegDeleteKey(HKEY hKey, const char* lpSubKey) {
    std::lock_guard lock(RegistryMutex());
    // The non-tree form refuses a key that has sub keys in any location.
    return DeleteKeyLocked(hKey, lpSubKey, false);
}

// Removes the key with everything below it; every failure, including a missing key, collapses to
// false.
bool RegDeleteTree(HKEY root, std::string_view subKey) {
    const std::string sub(subKey);
    std::lock_guard lock(RegistryMutex());
    return DeleteKeyLocked(root, sub.c_str(), true) == ERROR_SUCCESS;
}

namespace {

std::optional<std::string> QueryRaw(HKEY root, std::string_view subKey, std::string_view name,
                                    DWORD& type) {
    const std::string sub(subKey), valueName(name);
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, sub.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    std::optional<std::string> result;
    // The value may change between asking its size and reading it.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = 0;
        if (RegQueryValueEx(key, valueName.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS) {
            break;
        }
        std::string data(size, '\0');
        const LONG rc = RegQueryValueEx(key, valueName.c_str(), nullptr, &type,
                                        reinterpret_cast<BYTE*>(data.data()), &size);
        if (rc == ERROR_MORE_DATA) continue;
        if (rc == ERROR_SUCCESS) {
            // The read reports the size actually copied, which may be below the first answer if
            // the value shrank.
            data.resize(size);
            result = std::move(data);
        }
        break;
    }
    RegCloseKey(key);
    return result;
}

// Creates the key and any missing parents first, then sets the value, each under its own lock.
bool SetRaw(HKEY root, std::string_view subKey, std::string_view name, DWORD type,
            std::string_view data) {
    const std::string sub(subKey), valueName(name);
    HKEY key = nullptr;
    if (RegCreateKeyEx(root, sub.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                       &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const LONG rc =
        RegSetValueEx(key, valueName.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                      static_cast<DWORD>(data.size()));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

}  // namespace

std::optional<std::string> RegGetString(HKEY root, std::string_view subKey, std::string_view name) {
    DWORD type = 0;
    auto data = QueryRaw(root, subKey, name, type);
    if (!data || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
    // Strips the NUL that ReturnedData appends; REG_EXPAND_SZ text is returned unexpanded.
    if (!data->empty() && data->back() == '\0') data->pop_back();
    return data;
}

bool RegSetString(HKEY root, std::string_view subKey, std::string_view name,
                  std::string_view value) {
    // An embedded NUL would be cut at by StoredData, so such strings are refused instead of stored
    // truncated.
    if (value.find('\0') != std::string_view::npos) return false;
    std::string data(value);
    // The terminator is trimmed again by StoredData, so the stored bytes are exactly value.
    data.push_back('\0');
    return SetRaw(root, subKey, name, REG_SZ, data);
}

std::optional<DWORD> RegGetDword(HKEY root, std::string_view subKey, std::string_view name) {
    DWORD type = 0;
    auto data = QueryRaw(root, subKey, name, type);
    // A 4-byte REG_BINARY is accepted as well as REG_DWORD.
    if (!data || data->size() != 4 || (type != REG_DWORD && type != REG_BINARY)) {
        return std::nullopt;
    }
    DWORD v = 0;
    // Little-endian decode: bytes 78 56 34 12 give 0x12345678.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>((*data)[i]);
    return v;
}

bool RegSetDword(HKEY root, std::string_view subKey, std::string_view name, DWORD value) {
    char bytes[4];
    // Little-endian encode, matching RegGetDword: 0x12345678 becomes 78 56 34 12.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return SetRaw(root, subKey, name, REG_DWORD, std::string_view(bytes, 4));
}

bool RegSetValues(HKEY root, const std::vector<RegValueWrite>& writes) {
    // Only the two single-location roots are allowed, so all writes land in one store through one
    // Modify call.
    if (root != HKEY_CURRENT_USER && root != HKEY_LOCAL_MACHINE) return false;
    struct Prepared {
        std::vector<std::string> path;
        const RegValueWrite* write;
        std::string data;
    };
    std::vector<Prepared> prepared;
    prepared.reserve(writes.size());
    // Every write is validated and its stored form built before the lock, so one bad write means
    // nothing is written; an empty sub key is refused.
    for (const auto& w : writes) {
        if (w.type == REG_DWORD && w.data.size() != 4) return false;
        if (!ValidValueName(w.name.c_str())) return false;
        Prepared p{{},
                   &w,
                   StoredData(w.type, reinterpret_cast<const BYTE*>(w.data.data()),
                              static_cast<DWORD>(w.data.size()))};
        if (ParsePath(w.subKey.c_str(), p.path) != ERROR_SUCCESS || p.path.empty()) return false;
        prepared.push_back(std::move(p));
    }
    if (prepared.empty()) return true;
    std::lock_guard lock(RegistryMutex());
    // With these roots Locations always yields one location, and an empty path keeps each prepared
    // path relative to that store's root.
    const Location loc = Locations(root->kind, {}).front();
    return loc.store->Modify([&](RegNode& tree, bool& changed) {
        for (const auto& p : prepared) {
            // Unlike RegSetValueEx, missing keys are created here rather than reported as deleted.
            RegNode& node = CreateNode(tree, p.path, changed);
            if (RegValue* v = node.FindValue(p.write->name)) {
                if (v->type != p.write->type || v->data != p.data) {
                    v->type = p.write->type;
                    v->data = p.data;
                    changed = true;
                }
            } else {
                node.values.push_back(RegValue{p.write->name, p.write->type, p.data});
                changed = true;
            }
        }
        return ERROR_SUCCESS;
    }) == ERROR_SUCCESS;
}
