#pragma once
// The registry: a tree of keys holding named values, under three roots.
//
// Where it is kept:
// - HKEY_CURRENT_USER: the file "registry/user.reg" in UserConfigFolder().
// - HKEY_LOCAL_MACHINE: the file "registry/machine.reg" in MachineConfigFolder().
//   Writes fail with ERROR_ACCESS_DENIED where that folder is not writable.
// - HKEY_CLASSES_ROOT is a view of "Software\Classes" of both: reads look in the
//   user's classes first, then in the machine's (keys and values merged, the
//   user's winning); writes (values set, keys created) always go to the user's
//   classes. To write machine-wide classes, open HKEY_LOCAL_MACHINE
//   "Software\Classes" instead. Deleting a key or value through the view
//   deletes it from both, so that it is really gone from the view.
//
// Behaviour as on Windows: key and value names are case-insensitive (ASCII
// letters) and keep the case they were first written with; sub keys enumerate
// in case-insensitive alphabetical order, values in the order they were first
// set; a handle is refused operations its access mask does not allow.
// Differences, chosen for safety: a REG_SZ value is stored up to its first NUL
// and always read back with exactly one terminating NUL (counted in the size);
// a REG_DWORD value must be 4 bytes. No write times or class strings are kept.
//
// Every change rewrites the store file atomically under a lock shared with
// other processes, after re-reading it, so concurrent writers never lose each
// other's values. Functions are safe to call from any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"

struct HKEY__;
using HKEY = HKEY__*;
using REGSAM = DWORD;
struct SECURITY_ATTRIBUTES;
struct FILETIME;

extern HKEY__ vantorHkeyClassesRoot;
extern HKEY__ vantorHkeyCurrentUser;
extern HKEY__ vantorHkeyLocalMachine;
inline constexpr HKEY HKEY_CLASSES_ROOT = &vantorHkeyClassesRoot;
inline constexpr HKEY HKEY_CURRENT_USER = &vantorHkeyCurrentUser;
inline constexpr HKEY HKEY_LOCAL_MACHINE = &vantorHkeyLocalMachine;

// Results.
inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_BAD_PATHNAME = 161;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
inline constexpr LONG ERROR_REGISTRY_CORRUPT = 1015;
inline constexpr LONG ERROR_REGISTRY_IO_FAILED = 1016;
inline constexpr LONG ERROR_KEY_DELETED = 1018;

// Value types.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;

// Access rights.
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_EXECUTE = 0x20019;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
inline constexpr REGSAM MAXIMUM_ALLOWED = 0x02000000;

// Options and dispositions of RegCreateKeyEx. Volatile keys are kept like
// others.
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_OPTION_VOLATILE = 1;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Names are UTF-8; a null or empty value name is the key's default value.
// Buffer sizes of names count bytes including the terminating NUL on input and
// excluding it on output.
LONG RegOpenKeyEx(HKEY hKey, const char* lpSubKey, DWORD ulOptions, REGSAM samDesired,
                  HKEY* phkResult);
// lpClass and lpSecurityAttributes are accepted and ignored.
LONG RegCreateKeyEx(HKEY hKey, const char* lpSubKey, DWORD Reserved, const char* lpClass,
                    DWORD dwOptions, REGSAM samDesired,
                    const SECURITY_ATTRIBUTES* lpSecurityAttributes, HKEY* phkResult,
                    DWORD* lpdwDisposition);
LONG RegCloseKey(HKEY hKey);
// With lpData null, only the type and size are returned. When the buffer is too
// small: ERROR_MORE_DATA and *lpcbData set to the size needed.
LONG RegQueryValueEx(HKEY hKey, const char* lpValueName, DWORD* lpReserved, DWORD* lpType,
                     BYTE* lpData, DWORD* lpcbData);
LONG RegSetValueEx(HKEY hKey, const char* lpValueName, DWORD Reserved, DWORD dwType,
                   const BYTE* lpData, DWORD cbData);
// lpClass receives an empty string; lpftLastWriteTime is left untouched.
LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, char* lpName, DWORD* lpcchName, DWORD* lpReserved,
                  char* lpClass, DWORD* lpcchClass, FILETIME* lpftLastWriteTime);
LONG RegEnumValue(HKEY hKey, DWORD dwIndex, char* lpValueName, DWORD* lpcchValueName,
                  DWORD* lpReserved, DWORD* lpType, BYTE* lpData, DWORD* lpcbData);
// Deletes a key without sub keys (ERROR_ACCESS_DENIED when it has some). An
// empty lpSubKey deletes the key hKey refers to; the roots cannot be deleted.
LONG RegDeleteKey(HKEY hKey, const char* lpSubKey);
LONG RegDeleteValue(HKEY hKey, const char* lpValueName);

// C++ helpers; each opens and closes the key itself.
// A REG_SZ or REG_EXPAND_SZ value; nullopt when the key or value is missing or
// of another type.
std::optional<std::string> RegGetString(HKEY root, std::string_view subKey, std::string_view name);
// Creates missing keys. False for a value holding a NUL byte.
bool RegSetString(HKEY root, std::string_view subKey, std::string_view name,
                  std::string_view value);
// A REG_DWORD value, or a REG_BINARY value of exactly 4 bytes (little-endian).
std::optional<DWORD> RegGetDword(HKEY root, std::string_view subKey, std::string_view name);
bool RegSetDword(HKEY root, std::string_view subKey, std::string_view name, DWORD value);
// One value of a batch: the key below the root, the value's name, its type
// and its bytes as RegSetValueEx takes them.
struct RegValueWrite {
    std::string subKey;
    std::string name;
    DWORD type = REG_SZ;
    std::string data;
};
// Writes every value of the batch in one rewrite of the root's store (not
// HKEY_CLASSES_ROOT), creating missing keys: all are written or none, so a
// program that saves many settings at once never leaves half of them.
bool RegSetValues(HKEY root, const std::vector<RegValueWrite>& writes);
// Deletes the key with all keys and values below it; false when it did not
// exist or could not be deleted.
bool RegDeleteTree(HKEY root, std::string_view subKey);
