#pragma once
// Shared pieces of the storage layer: the element tree every root works on,
// the reader of an opened compound file and the writer of a new one.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/storage.h"

namespace storage_detail {

// Sector numbers with a meaning of their own.
inline constexpr std::uint32_t kMaxRegSect = 0xFFFFFFFA;
inline constexpr std::uint32_t kDifSect = 0xFFFFFFFC;
inline constexpr std::uint32_t kFatSect = 0xFFFFFFFD;
inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr std::uint32_t kFreeSect = 0xFFFFFFFF;
inline constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
inline constexpr std::uint32_t kMiniStreamCutoff = 4096;
inline constexpr std::uint32_t kMiniSectorSize = 64;
inline constexpr std::uint64_t kMaxStreamSize = 0x7FFFFFFF;
inline constexpr std::size_t kMaxNameUnits = 31;

// Number of pread calls made on compound files, for tests that show which
// data a given operation reads.
extern std::atomic<std::uint64_t> g_fileReads;

// ---- names ----------------------------------------------------------------
std::optional<std::u16string> Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
// Checks a UTF-8 element name and answers it in UTF-16 (STG_E_INVALIDNAME).
HRESULT CheckName(const char* name, std::u16string* out);
// True when the UTF-16 name may name an element (length, no '/', '\', ':', '!').
bool IsValidName(std::u16string_view name);
// Order of names in a compound file: shorter first, then by upper-case
// UTF-16 code unit.
int CompareNames(std::u16string_view a, std::u16string_view b);
struct NameLess {
    bool operator()(const std::u16string& a, const std::u16string& b) const {
        return CompareNames(a, b) < 0;
    }
};
FILETIME NowFileTime();

// ---- an opened compound file ---------------------------------------------
class Image {
  public:
    ~Image();
    // Reads the header, the allocation tables and the directory; no stream
    // data. Takes ownership of fd on success and on failure.
    static HRESULT Open(int fd, std::shared_ptr<Image>* out, struct DirTree* tree);

    // Reads a stream's bytes; size was checked against the file when opened.
    HRESULT ReadStream(std::uint32_t start, std::uint64_t size, std::vector<std::uint8_t>* out);
    int fd() const { return fd_; }

  private:
    HRESULT ReadAt(std::uint64_t offset, void* buf, std::size_t len);
    HRESULT ReadSectors(const std::vector<std::uint32_t>& sectors, std::size_t sectorBytes,
                        std::uint64_t total, std::uint8_t* out);
    HRESULT Chain(std::uint32_t start, std::uint64_t count, std::vector<std::uint32_t>* out,
                  const std::vector<std::uint32_t>& table, std::uint64_t limit);

    int fd_ = -1;
    std::uint64_t fileSize_ = 0;
    std::uint32_t sectorSize_ = 512;
    std::uint32_t sectorCount_ = 0;
    std::vector<std::uint32_t> fat_;
    std::vector<std::uint32_t> miniFat_;
    std::vector<std::uint32_t> miniStreamSectors_;
    std::uint64_t miniStreamSize_ = 0;
    friend struct ImageParser;
};

// ---- the element tree -----------------------------------------------------
struct Node;
using NodePtr = std::shared_ptr<Node>;

struct Node {
    std::u16string name;
    DWORD type = STGTY_STREAM;
    CLSID clsid;
    DWORD stateBits = 0;
    FILETIME ctime;
    FILETIME mtime;

    // Storages: children by name in file order (case-insensitive).
    std::map<std::u16string, NodePtr, NameLess> children;

    // Streams: the bytes once loaded; until then where they lie in a file.
    std::uint64_t size = 0;
    bool loaded = true;
    std::vector<std::uint8_t> data;
    std::shared_ptr<Image> image;
    std::uint32_t start = kEndOfChain;

    // Open element objects on this node (exclusive opens) and whether the
    // node was destroyed or dropped by a revert.
    int opens = 0;
    bool reverted = false;

    HRESULT Load();  // brings a stream's bytes into memory
    static NodePtr MakeStorage(std::u16string name);
    static NodePtr MakeStream(std::u16string name);
};
void MarkReverted(Node& n);

// Directory as read from a file, turned into a tree.
struct DirTree {
    NodePtr root;
};

// ---- writing --------------------------------------------------------------
// Where the writer put one stream: its first sector (mini sector when the
// stream is below the cut-off).
struct Placement {
    Node* node;
    std::uint32_t start;
};
// Writes the tree as a compound file to fd (from its current position, which
// must be 0) and lists where each stream went. Files are saved in version 3;
// version 4 (4096-byte sectors) serves the reader's tests.
HRESULT WriteCompoundFile(int fd, Node& root, std::vector<Placement>* placed, int version = 3);

// ---- files ----------------------------------------------------------------
// Lock bytes of files, far beyond any real data: the share modes of the opens
// of a document, and the mark of a save's temporary still being written.
inline constexpr long long kLockBase = 0x7FFF000000000000LL;
inline constexpr int kTempInUse = 4;  // offset from kLockBase

// ---- roots ----------------------------------------------------------------
class FileBacking;

struct RootState {
    std::recursive_mutex mu;
    NodePtr root;
    bool writable = true;
    bool transacted = false;
    bool dirty = false;
    std::unique_ptr<FileBacking> file;  // null for a storage in memory
    std::string name;                   // what Stat answers for the root: the path as given

    RootState();
    ~RootState();
    HRESULT Commit(DWORD flags);
    HRESULT Revert();
};
using RootPtr = std::shared_ptr<RootState>;

HRESULT MakeStorageObject(RootPtr root, NodePtr node, DWORD mode, bool isRoot, IStorage** out);

}  // namespace storage_detail
