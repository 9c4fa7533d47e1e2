#pragma once
#include <sys/types.h>

// The registry's storage: one tree of keys per file, cached in the process and
// re-read whenever the file changed.
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"

namespace settings_detail {

struct RegValue {
    std::string name;
    DWORD type = 0;
    std::string data;  // raw bytes; REG_SZ without its terminating NUL
};

struct RegNode {
    std::string name;              // case as first written
    std::string folded;            // upper-case ASCII form, the identity
    std::vector<RegValue> values;  // in the order first set
    std::vector<RegNode> subkeys;  // sorted by folded name

    RegNode* Find(std::string_view name);
    const RegNode* Find(std::string_view name) const;
    // Finds or creates a sub key; sets created when it was made.
    RegNode& Child(std::string_view name, bool& created);
    bool RemoveChild(std::string_view name);
    RegValue* FindValue(std::string_view name);
    const RegValue* FindValue(std::string_view name) const;
    bool RemoveValue(std::string_view name);
};

std::string FoldName(std::string_view name);

// Text form of a tree: a header line, then one line per key ("K", tab, path)
// followed by its values ("V", tab, type, tab, name, tab, data). Bytes below
// 0x20, 0x7F and '%' in names and text data are written as %XX, so any byte
// survives; DWORDs are decimal, other data hexadecimal.
std::string SerializeTree(const RegNode& root);
// False when the text is not a store (wrong header) or holds malformed lines;
// the good lines are still loaded.
bool ParseTree(std::string_view text, RegNode& root);

// The file of one root. Operations run under the process-wide registry mutex,
// which the caller holds.
class RegStore {
  public:
    // mode: permission bits of a new file.
    RegStore(std::filesystem::path file, mode_t mode) : file_(std::move(file)), mode_(mode) {}

    // The current tree, re-read if the file changed. Returns ERROR_SUCCESS or
    // an error; root is empty for a missing file.
    LONG Load(const RegNode*& root);

    // Read-modify-write under the store's inter-process lock: re-reads the
    // file, runs change on a copy of the tree and writes the result when it
    // returns ERROR_SUCCESS with `changed` set.
    LONG Modify(const std::function<LONG(RegNode& root, bool& changed)>& change);

  private:
    struct FileId {
        bool exists = false;
        unsigned long long dev = 0, ino = 0, size = 0;
        long long mtimeSec = 0, mtimeNsec = 0, ctimeSec = 0, ctimeNsec = 0;
        bool operator==(const FileId&) const = default;
    };
    static FileId Identify(const std::filesystem::path& file);
    LONG Refresh();

    std::filesystem::path file_;
    mode_t mode_;
    RegNode tree_;
    FileId id_;
    bool loaded_ = false;
    bool damaged_ = false;  // the file held lines we could not read
    std::string rawText_;   // kept while damaged_, to back it up before rewriting
};

// Every registry operation runs under this mutex: stores and handles are
// shared by all threads.
std::mutex& RegistryMutex();

// The store for a file, created on first use; lives for the process. The
// caller holds RegistryMutex().
RegStore& StoreFor(const std::filesystem::path& file, mode_t mode);

// Forgets every cached tree, as a new process would start (for tests).
void ForgetStoresForTesting();

}  // namespace settings_detail
