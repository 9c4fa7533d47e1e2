// Registry wrappers and per-user folders.
#include "designer/regkeys.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "dbcommon/enums.h"
#include "settings/paths.h"

namespace designer {

namespace fs = std::filesystem;

// On failure key_ is set to null, so handle() tells callers whether the key opened, and the
// destructor closes only a non-null key.
CRegOpen::CRegOpen(HKEY root, const char* subKey, REGSAM access) {
    if (RegOpenKeyEx(root, subKey, 0, access, &key_) != ERROR_SUCCESS) key_ = nullptr;
}

CRegOpen::~CRegOpen() {
    if (key_) RegCloseKey(key_);
}

// Creates the key when missing or opens it when present, with write access only; a failure leaves
// the handle null.
CRegCreate::CRegCreate(HKEY root, const char* subKey) {
    DWORD disposition = 0;
    if (RegCreateKeyEx(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key_,
                       &disposition) != ERROR_SUCCESS) {
        key_ = nullptr;
    }
}

CRegCreate::~CRegCreate() {
    if (key_) RegCloseKey(key_);
}

namespace {

// Creates or opens the key for each write and closes it at scope end; a failed create or set is
// not reported to the caller.
void WriteValue(HKEY root, const char* subKey, const char* name, DWORD type, const BYTE* data,
                DWORD bytes) {
    CRegCreate key(root, subKey);
    if (key.handle()) RegSetValueEx(key.handle(), name, 0, type, data, bytes);
}

// Opens the key for reading only; a missing key or a null bytes pointer makes this a no-op.
void ReadValue(HKEY root, const char* subKey, const char* name, DWORD type, BYTE* buffer,
               DWORD* bytes) {
    CRegOpen key(root, subKey, KEY_READ);
    if (!key.handle() || !bytes) return;
    // Read into a copy so that a missing value or a short buffer leaves the
    // caller's count as it was.
    DWORD size = *bytes;
    // On success *bytes becomes the size actually stored.
    if (RegQueryValueEx(key.handle(), name, nullptr, &type, buffer, &size) == ERROR_SUCCESS) {
        *bytes = size;
    }
}

}  // namespace

// bytes is passed through as given, so the caller decides whether the terminating zero is stored.
void CRegCtrl::WriteString(HKEY root, const char* subKey, const char* name, const char* text,
                           DWORD bytes) {
    WriteValue(root, subKey, name, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
}

void CRegCtrl::ReadString(HKEY root, const char* subKey, const char* name, char* buffer,
                          DWORD* bytes) {
    ReadValue(root, subKey, name, REG_SZ, reinterpret_cast<BYTE*>(buffer), bytes);
}

void CRegCtrl::WriteDWord(HKEY root, const char* subKey, const char* name, DWORD value) {
    WriteValue(root, subKey, name, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

void CRegCtrl::ReadDWord(HKEY root, const char* subKey, const char* name, DWORD* value) {
    DWORD bytes = sizeof(DWORD);
    ReadValue(root, subKey, name, REG_DWORD, reinterpret_cast<BYTE*>(value), &bytes);
}

void CRegCtrl::WriteBinary(HKEY root, const char* subKey, const char* name, const BYTE* data,
                           DWORD bytes) {
    WriteValue(root, subKey, name, REG_BINARY, data, bytes);
}

void CRegCtrl::ReadBinary(HKEY root, const char* subKey, const char* name, BYTE* buffer,
                          DWORD* bytes) {
    ReadValue(root, subKey, name, REG_BINARY, buffer, bytes);
}

// A missing key or value is ignored, with no result returned.
void CRegCtrl::DeleteValue(HKEY root, const char* subKey, const char* name) {
    CRegOpen key(root, subKey, KEY_WRITE);
    if (key.handle()) RegDeleteValue(key.handle(), name);
}

// Deletes children depth first and then the key itself, since RegDeleteKey removes only a key
// without subkeys. The inner scope closes the enumeration handle before that final delete.
LONG CRegCtrl::DeleteKeyTree(HKEY root, const char* subKey) {
    {
        CRegOpen key(root, subKey, KEY_ENUMERATE_SUB_KEYS);
        if (key.handle()) {
            char name[260];
            for (;;) {
                // Reset each pass because RegEnumKeyEx overwrites it with the name's length. Index
                // 0 is always asked for, since each deleted child moves the rest down.
                DWORD length = sizeof name;
                if (RegEnumKeyEx(key.handle(), 0, name, &length, nullptr, nullptr, nullptr,
                                 nullptr) != ERROR_SUCCESS) {
                    break;
                }
                std::string child = std::string(subKey) + "\\" + name;
                // A child that cannot be deleted would be found again.
                if (DeleteKeyTree(root, child.c_str()) != ERROR_SUCCESS) break;
            }
        }
    }
    // Fails when a child was left behind, and that result goes back to the caller.
    return RegDeleteKey(root, subKey);
}

// Only tests whether the key opens with read access, so a key the user cannot read counts as
// missing.
BOOL CRegCtrl::KeyExists(HKEY root, const char* subKey) {
    CRegOpen key(root, subKey, KEY_READ);
    return key.handle() ? TRUE : FALSE;
}

BOOL CRegCtrl::ValueExists(HKEY root, const char* subKey, const char* name) {
    CRegOpen key(root, subKey, KEY_READ);
    if (!key.handle()) return FALSE;
    // A null buffer asks only for the size, so the value is tested without reading its data.
    DWORD type = 0, size = 0;
    return RegQueryValueEx(key.handle(), name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS
               ? TRUE
               : FALSE;
}

// Adds a backslash and the part, a null part adding only the backslash; returns the same string
// for chaining, e.g. Software with TOLQ gives Software\TOLQ.
std::string& AppendRegistryPath(std::string& path, const char* part) {
    path += '\\';
    path += part ? part : "";
    return path;
}

namespace {

// Indexed 0 to 4 by the CDBKindRegKey constructor; each path ends in a backslash so the tail
// follows directly.
constexpr const char* kDBKindKeys[] = {
    "Software\\TOLQ\\Vantor\\Oracle\\",  "Software\\TOLQ\\Vantor\\NEC\\",
    "Software\\TOLQ\\Vantor\\Fujitsu\\", "Software\\TOLQ\\Vantor\\DB2\\",
    "Software\\TOLQ\\Vantor\\ODBC\\",
};

}  // namespace

// Opens under the current user for reading, or creates the key for writing when create is set; an
// index outside the five entries opens nothing. E.g. index 1 with tail Logon gives
// Software\TOLQ\Vantor\NEC\Logon.
CDBKindRegKey::CDBKindRegKey(SHORT index, const std::string& tail, BOOL create) {
    if (index < 0 || index >= static_cast<SHORT>(std::size(kDBKindKeys))) return;
    const std::string path = kDBKindKeys[index] + tail;
    LONG result = ERROR_SUCCESS;
    if (create) {
        DWORD disposition = 0;
        result = RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr,
                                REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key_, &disposition);
    } else {
        result = RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key_);
    }
    if (result != ERROR_SUCCESS) key_ = nullptr;
}

CDBKindRegKey::~CDBKindRegKey() {
    if (key_) RegCloseKey(key_);
}

// Returns -1 with no key. Asks for the size first, reads into a buffer that large, then strips
// trailing zeros, so a stored abc with its terminator (4 bytes) comes back as abc; out changes
// only on success.
LONG CDBKindRegKey::ReadString(const char* name, std::string& out) {
    if (!key_) return -1;
    DWORD type = 0, size = 0;
    LONG result = RegQueryValueEx(key_, name, nullptr, &type, nullptr, &size);
    if (result != ERROR_SUCCESS) return result;
    std::string buffer(size, '\0');
    result =
        RegQueryValueEx(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
    if (result != ERROR_SUCCESS) return result;
    buffer.resize(size);
    while (!buffer.empty() && buffer.back() == '\0') buffer.pop_back();
    out = std::move(buffer);
    return result;
}

// Returns -1 with no key, else the query result.
LONG CDBKindRegKey::ReadDWord(const char* name, DWORD* out) {
    if (!key_) return -1;
    DWORD type = REG_DWORD, size = sizeof(DWORD);
    return RegQueryValueEx(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(out), &size);
}

// Writes the terminating zero too, hence size() + 1.
LONG CDBKindRegKey::WriteString(const char* name, const std::string& text) {
    if (!key_) return -1;
    return RegSetValueEx(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>(text.size() + 1));
}

LONG CDBKindRegKey::WriteDWord(const char* name, DWORD value) {
    if (!key_) return -1;
    return RegSetValueEx(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                         sizeof value);
}

namespace {

// Product 1 splits by database kind and falls back to Vantor for any other kind; an unknown
// product gives null, so GetPath stops at the TOLQ folder.
const char* ProductFolder(int product, int dbKind) {
    switch (product) {
        case 1:
            switch (dbKind) {
                case DB_ORACLE:
                    return "QorOrcl";
                case DB_NEC:
                    return "QorNec";
                case DB_FUJITSU:
                    return "QorFuji";
                case DB_DB2:
                    return "QorDb2";
                case DB_ODBC:
                    return "QorOdbc";
                case DB_SQLSERVER:
                    return "QorSqlSvr";
                default:
                    return "Vantor";
            }
        case 2:
            return "QorWeb";
        case 3:
            return "QorWebMobile";
        case 4:
            return "QorWebFTP";
        case 5:
            return "QorUserMan";
        default:
            return nullptr;
    }
}

// Makes a folder only its owner may enter, with any missing parents.
void MakePrivateFolder(const fs::path& folder) {
    std::error_code ec;
    // An existing folder is kept as it is, whatever its mode.
    if (fs::is_directory(folder, ec)) return;
    // The root is its own parent, which ends the recursion.
    if (folder.has_parent_path() && folder.parent_path() != folder) {
        MakePrivateFolder(folder.parent_path());
    }
    ::mkdir(folder.c_str(), 0700);
}

}  // namespace

// The base folder comes from csidl_, and any other value gives an empty string. Only the two
// app-data bases get TOLQ and the product folder, each created on the way, and only when product_
// is non-zero; the documents base never does.
std::string CFolderPath::GetPath(const char* subPath) const {
    fs::path folder;
    switch (csidl_) {
        case CSIDL_PERSONAL:
            folder = UserDocumentsFolder();
            break;
        case CSIDL_APPDATA:
            folder = UserDataFolder();
            break;
        case CSIDL_COMMON_APPDATA:
            folder = MachineConfigFolder();
            break;
        default:
            return {};
    }
    if (product_ != 0 && (csidl_ == CSIDL_APPDATA || csidl_ == CSIDL_COMMON_APPDATA)) {
        folder /= "TOLQ";
        MakePrivateFolder(folder);
        if (const char* name = ProductFolder(product_, dbKind_)) {
            folder /= name;
            MakePrivateFolder(folder);
        }
    }
    std::string path = folder.string();
    // Leading slashes or backslashes of subPath are dropped and one '/' joins it, e.g. base
    // /home/u/.data with /cfg.ini gives /home/u/.data/cfg.ini.
    if (subPath && *subPath) {
        std::string_view part(subPath);
        while (!part.empty() && (part.front() == '/' || part.front() == '\\')) {
            part.remove_prefix(1);
        }
        if (!path.empty() && path.back() != '/') path += '/';
        path += part;
    }
    return path;
}

}  // namespace designer
