#pragma once
// Wrappers of registry keys and values, the keys of each database kind, and
// the per-user data folders.
#include <string>

#include "settings/registry.h"

namespace designer {

// Kept for the callers that name it; it holds nothing.
class CRegSecurity {
  public:
    virtual ~CRegSecurity() = default;
};

// An opened key; its handle is null when opening failed. Closed on
// destruction.
class CRegOpen {
  public:
    CRegOpen(HKEY root, const char* subKey, REGSAM access);
    virtual ~CRegOpen();
    CRegOpen(const CRegOpen&) = delete;
    CRegOpen& operator=(const CRegOpen&) = delete;
    HKEY handle() const { return key_; }

  private:
    HKEY key_ = nullptr;
};

// A key created or opened for writing; null when that failed.
class CRegCreate {
  public:
    CRegCreate(HKEY root, const char* subKey);
    virtual ~CRegCreate();
    CRegCreate(const CRegCreate&) = delete;
    CRegCreate& operator=(const CRegCreate&) = delete;
    HKEY handle() const { return key_; }

  private:
    HKEY key_ = nullptr;
};

// Values under a key of the caller's root. Writes create missing keys;
// reads leave the caller's buffer and byte count alone when the key or value
// is missing. Neither reports success.
class CRegCtrl {
  public:
    virtual ~CRegCtrl() = default;
    void WriteString(HKEY root, const char* subKey, const char* name, const char* text,
                     DWORD bytes);
    void ReadString(HKEY root, const char* subKey, const char* name, char* buffer, DWORD* bytes);
    void WriteDWord(HKEY root, const char* subKey, const char* name, DWORD value);
    void ReadDWord(HKEY root, const char* subKey, const char* name, DWORD* value);
    void WriteBinary(HKEY root, const char* subKey, const char* name, const BYTE* data,
                     DWORD bytes);
    void ReadBinary(HKEY root, const char* subKey, const char* name, BYTE* buffer, DWORD* bytes);
    void DeleteValue(HKEY root, const char* subKey, const char* name);
    // Deletes the key and every key below it; the result of deleting the key
    // itself.
    LONG DeleteKeyTree(HKEY root, const char* subKey);
    BOOL KeyExists(HKEY root, const char* subKey);
    BOOL ValueExists(HKEY root, const char* subKey, const char* name);
};

// Appends a backslash and the part; answers the path.
std::string& AppendRegistryPath(std::string& path, const char* part);

// The key of one database kind (index 0 Oracle to 4 ODBC) under the user's
// root, with a tail: created for writing, or opened for reading. Its
// operations answer -1 when the key is not open, else the registry's result.
class CDBKindRegKey {
  public:
    CDBKindRegKey(SHORT index, const std::string& tail, BOOL create);
    ~CDBKindRegKey();
    CDBKindRegKey(const CDBKindRegKey&) = delete;
    CDBKindRegKey& operator=(const CDBKindRegKey&) = delete;
    HKEY handle() const { return key_; }

    LONG ReadString(const char* name, std::string& out);
    LONG ReadDWord(const char* name, DWORD* out);
    LONG WriteString(const char* name, const std::string& text);
    LONG WriteDWord(const char* name, DWORD value);

  private:
    HKEY key_ = nullptr;
};

// Folder kinds.
inline constexpr int CSIDL_PERSONAL = 5;         // the user's documents
inline constexpr int CSIDL_APPDATA = 26;         // the user's data folder (XDG)
inline constexpr int CSIDL_COMMON_APPDATA = 35;  // the machine-wide folder

// A per-user (or machine-wide) data folder: the folder of a kind, and for a
// product in the data folders "TOLQ/<product folder>", created (mode 0700)
// when missing.
class CFolderPath {
  public:
    CFolderPath() : CFolderPath(CSIDL_PERSONAL, 0, 0) {}
    CFolderPath(int csidl, int product, int dbKind)
        : csidl_(csidl), product_(product), dbKind_(dbKind) {}
    virtual ~CFolderPath() = default;

    // The folder followed by the sub path when one is given; "" for an
    // unknown folder kind.
    std::string GetPath(const char* subPath = nullptr) const;

  private:
    int csidl_;
    int product_;
    int dbKind_;
};

}  // namespace designer
