#pragma once
// Shared pieces of the storage layer: the element tree every root works on,
// the reader of an opened compound file and the writer of a new one.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
// The name with the letters the format folds in upper case: two names are
// the same element exactly when their folded forms are equal.
std::u16string FoldName(std::u16string_view name);
// Order of names in a compound file: shorter first, then by upper-case
// UTF-16 code unit.
int CompareNames(std::u16string_view a, std::u16string_view b);
// The same order on names already folded.
int CompareKeys(std::u16string_view a, std::u16string_view b);
FILETIME NowFileTime();

// Bytes whose growth leaves the new room as it is: every byte is written
// before it is read, so zero-filling it first would only cost time.
template <class T>
struct DefaultInitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    DefaultInitAllocator() = default;
    template <class U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using ByteVec = std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>>;

// Test hook: while above zero, each write to a compound file counts it down,
// and the write that brings it to zero fails as on a full disk.
extern std::atomic<long> g_writesBeforeFault;
// Test hook: skips flushing to the disk, for tests of saves killed part way,
// which a process's end cannot undo once written.
extern std::atomic<bool> g_skipSync;
// Flushes a file's data to the disk (fdatasync) unless told not to.
int SyncData(int fd);
// Writes len bytes at offset, or appends them when offset is negative;
// answers the storage code of a failure.
HRESULT WriteAll(int fd, const void* buf, std::size_t len, long long offset);
HRESULT WriteErrno(int err);

// What a directory entry held in the committed file, by entry number: enough
// to free a stream's sectors once nothing refers to them any more.
struct EntryRecord {
    std::uint8_t type = 0;  // 0: unused
    std::uint32_t start = kEndOfChain;
    std::uint32_t size = 0;
};

// Where everything of a committed file lies: the allocation tables with the
// sectors that hold them, the directory chain and the mini stream.
struct Layout {
    std::uint16_t major = 3;
    std::uint32_t sectorSize = 512;
    std::uint64_t fileSize = 0;
    std::uint32_t sectorCount = 0;  // sectors the file holds after its header
    std::vector<std::uint32_t> fat;
    std::vector<std::uint32_t> fatLocs;    // the FAT's own sectors, in order
    std::vector<std::uint32_t> difatLocs;  // sectors listing FAT sectors beyond the header's
    std::vector<std::uint32_t> dirChain;
    std::vector<std::uint32_t> miniFat;
    std::vector<std::uint32_t> miniFatChain;
    std::vector<std::uint32_t> miniStreamSectors;
    std::uint64_t miniStreamSize = 0;
    std::vector<EntryRecord> entries;
    // Every sector (mini sector) below these is in use, as far as known:
    // where a commit starts looking for free ones.
    std::uint32_t fatInUseBelow = 0;
    std::uint32_t miniInUseBelow = 0;
};

// ---- an opened compound file ---------------------------------------------
struct Node;

class Image {
  public:
    Image(int fd, Layout layout);
    ~Image();
    // Reads the header, the allocation tables and the directory; no stream
    // data. Takes ownership of fd on success and on failure.
    static HRESULT Open(int fd, std::shared_ptr<Image>* out, struct DirTree* tree);

    // The file offsets of a stream's bytes, one per sector (mini sector below
    // the cut-off); size was checked against the file when opened.
    HRESULT StreamOffsets(std::uint32_t start, std::uint64_t size,
                          std::vector<std::uint64_t>* out) const;
    // Reads len bytes at offset of a stream whose sector offsets are given,
    // straight into buf, one read per run of adjacent sectors.
    HRESULT ReadStreamAt(const std::vector<std::uint64_t>& offsets, std::uint64_t size,
                         std::uint64_t offset, void* buf, std::size_t len);
    // Reads len bytes of the file at offset.
    HRESULT ReadRaw(std::uint64_t offset, void* buf, std::size_t len) {
        return ReadAt(offset, buf, len);
    }
    // Reads a whole stream's bytes.
    HRESULT ReadStream(std::uint32_t start, std::uint64_t size, ByteVec* out);
    int fd() const { return fd_; }
    const Layout& layout() const { return layout_; }
    // The layout, for a commit into this same file to change where it lies;
    // LayoutChanged once the file holds what it says.
    Layout& MutableLayout() { return layout_; }
    void LayoutChanged() {
        ++generation_;
        ahead_.clear();
        dirAhead_.clear();
    }
    // Makes the nodes of a storage's children from the directory, the
    // storage's child link leading to them.
    HRESULT ReadChildren(Node& storage);
    // Changes whenever the layout does, so that cached sector lists are redone.
    std::uint64_t generation() const { return generation_; }
    std::uint32_t sectorSize() const { return layout_.sectorSize; }

  private:
    HRESULT ReadAt(std::uint64_t offset, void* buf, std::size_t len);
    HRESULT ReadSectors(const std::vector<std::uint32_t>& sectors, std::size_t sectorBytes,
                        std::uint64_t total, std::uint8_t* out);
    static HRESULT Chain(std::uint32_t start, std::uint64_t count, std::vector<std::uint32_t>* out,
                         const std::vector<std::uint32_t>& table, std::uint64_t limit);

    int fd_ = -1;
    Layout layout_;
    std::uint64_t generation_ = 0;
    // Bytes of the file read ahead of small reads in the mini stream, kept
    // until the layout changes.
    static constexpr std::uint64_t kAheadBytes = 32768;
    ByteVec ahead_;
    std::uint64_t aheadAt_ = 0;
    // The same for directory entries read when storages are opened.
    HRESULT ReadEntry(std::uint32_t id, std::uint8_t* out);
    ByteVec dirAhead_;
    std::uint64_t dirAt_ = 0;
    friend struct ImageParser;
};

// Follows count links of a chain (to its end when count is 0), every sector
// below limit; a chain that loops or leaves the table is corrupt.
HRESULT FollowChain(std::uint32_t start, std::uint64_t count, std::vector<std::uint32_t>* out,
                    const std::vector<std::uint32_t>& table, std::uint64_t limit);

// An entry's links to its siblings and first child, and its colour.
struct EntryLinks {
    std::uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
    bool red = false;
};

// Copies len bytes from one file to another in the kernel (through memory
// where the kernel cannot); a source shorter than asked gives zeros. Counts as
// one write for the test hook.
HRESULT CopyRange(int src, std::uint64_t srcOffset, int dst, std::uint64_t dstOffset,
                  std::uint64_t len);

// ---- bytes of changed streams ----------------------------------------------
// An unnamed file of the root's own that holds the bytes of changed streams
// until a commit writes them into the compound file, so that writing a large
// tree keeps no more than a chunk of each stream in memory. It is handed out in
// chunks; chunks freed are reused, and the file is emptied when none is used.
class Scratch {
  public:
    static constexpr std::uint64_t kChunk = 65536;
    // A scratch file in the folder of path (the same file system, so that
    // the kernel copies between them cheaply), else in the temporary folder.
    static std::shared_ptr<Scratch> Create(const std::string& path);
    explicit Scratch(int fd) : fd_(fd) {}
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    int fd() const { return fd_; }
    std::uint64_t Take();
    void Give(std::uint64_t chunk);

  private:
    int fd_;
    std::uint64_t end_ = 0;
    std::uint64_t used_ = 0;
    std::vector<std::uint64_t> free_;
};

// The bytes of a stream changed since it was read or committed: the first
// part in chunks of a scratch file once the stream outgrows a small stream,
// the rest in memory.
class Pending {
  public:
    Pending() = default;
    ~Pending();
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    std::uint64_t size() const { return spilled_ + tail_.size(); }
    // The scratch file large streams move to; null keeps them in memory.
    void Attach(std::shared_ptr<Scratch> scratch) { scratch_ = std::move(scratch); }
    bool attached() const { return scratch_ != nullptr; }
    // Bytes at pos, all within size().
    HRESULT Read(std::uint64_t pos, void* buf, std::size_t n) const;
    // Writes at pos, past the end too; a gap left before pos reads as zeros.
    HRESULT Write(std::uint64_t pos, const void* buf, std::size_t n);
    HRESULT Resize(std::uint64_t size);
    // Moves the bytes held in memory to the scratch file, if attached.
    HRESULT Spill();
    // Writes len bytes from pos to the file fd at offset.
    HRESULT WriteTo(int fd, std::uint64_t offset, std::uint64_t pos, std::uint64_t len) const;
    // All bytes, when all are in memory; else null.
    const std::uint8_t* memory() const { return spilled_ == 0 ? tail_.data() : nullptr; }

  private:
    HRESULT WriteScratch(std::uint64_t pos, const std::uint8_t* p, std::uint64_t n);
    std::shared_ptr<Scratch> scratch_;
    std::vector<std::uint64_t> chunks_;  // scratch offsets of bytes [0, spilled_)
    std::uint64_t spilled_ = 0;
    ByteVec tail_;  // bytes [spilled_, size())
};

// ---- the element tree -----------------------------------------------------
struct Node;
struct RootState;
using NodePtr = std::shared_ptr<Node>;

// A storage's children in the format's name order (length, then upper
// case), one vector searched by halves.
class Children {
  public:
    using iterator = std::vector<NodePtr>::iterator;
    using const_iterator = std::vector<NodePtr>::const_iterator;
    iterator begin() { return v_.begin(); }
    iterator end() { return v_.end(); }
    const_iterator begin() const { return v_.begin(); }
    const_iterator end() const { return v_.end(); }
    std::size_t size() const { return v_.size(); }
    bool empty() const { return v_.empty(); }
    // The child of that name, or end().
    iterator find(std::u16string_view name);
    // Adds n in its place; false when a child has its name.
    bool insert(NodePtr n);
    void erase(iterator it) { v_.erase(it); }
    // A directory lists children in its own order: they are added as they
    // come and put in order once; false when two have the same name.
    void append(NodePtr n) { v_.push_back(std::move(n)); }
    bool SortAppended();

  private:
    std::vector<NodePtr> v_;
};

struct Node {
    std::u16string name;
    // The name with case folded, made once: siblings are ordered and found
    // by it without folding at each comparison.
    std::u16string key;
    void SetName(std::u16string n);
    DWORD type = STGTY_STREAM;
    CLSID clsid;
    DWORD stateBits = 0;
    FILETIME ctime;
    FILETIME mtime;

    // Storages: children by name in file order (case-insensitive). A
    // storage of a file that nobody has open and that holds no change keeps
    // none (expanded false): they are read from the directory when needed.
    Children children;
    bool expanded = true;

    // Streams: the bytes pending a commit once changed (loaded); until then
    // where they lie in the root's file, read from there at each use.
    std::uint64_t size = 0;
    bool loaded = true;
    std::unique_ptr<Pending> pending;  // null while loaded and empty
    std::uint32_t start = kEndOfChain;

    // The entry in the committed file: its number, its links and colour.
    // entryDirty: the entry must be written again; childrenChanged: a
    // storage's children must be linked anew.
    std::uint32_t dirId = kNoStream;
    EntryLinks links;
    bool entryDirty = true;
    bool childrenChanged = true;

    // Open element objects on this node (exclusive opens) and whether the
    // node was destroyed or dropped by a revert.
    int opens = 0;
    bool reverted = false;
    // Listed in its root's journal of changes since the last commit.
    bool journaled = false;

    // Makes a stream's bytes pending, to change them.
    HRESULT Load(RootState& root);
    // The stream's bytes are these, held in memory.
    void SetBytes(const void* p, std::size_t n);
    static NodePtr MakeStorage(std::u16string name);
    static NodePtr MakeStream(std::u16string name);
};
// Marks n and everything under it gone; adds their entry numbers to entries
// when given.
void MarkReverted(Node& n, std::vector<std::uint32_t>* entries = nullptr);

// What changed in a file's tree since its last commit, so that a commit
// into the file visits the changes and not the whole tree: the nodes whose
// entry, bytes or children changed (new ones included) and the entry
// numbers of the elements destroyed.
struct Journal {
    std::vector<NodePtr> changed;
    std::vector<std::uint32_t> dropped;
    void Clear() {
        for (const NodePtr& n : changed) n->journaled = false;
        changed.clear();
        dropped.clear();
    }
};

// Directory as read from a file, turned into a tree.
struct DirTree {
    NodePtr root;
};

// ---- writing --------------------------------------------------------------
inline constexpr std::uint32_t kDirEntrySize = 128;
inline constexpr std::uint32_t kHeaderDifat = 109;

// One directory entry as the file holds it.
void EncodeEntry(const Node& n, bool isRoot, const EntryLinks& links, std::uint32_t start,
                 std::uint64_t size, std::uint8_t* out);
// The header of a version 3 file with this layout.
void EncodeHeader(const Layout& l, std::uint8_t* out);
// Links a storage's children, in name order, as a balanced red-black tree
// over the entry numbers they have; sets their left, right and red and the
// storage's child.
void LinkChildren(Node& storage);

// What a whole-file write produced: the new file's layout, and per node its
// entry number and, for streams, the first sector.
struct Written {
    Layout layout;
    struct Place {
        Node* node;
        std::uint32_t id;
        EntryLinks links;
        std::uint32_t start;
    };
    std::vector<Place> places;
};
// Writes the tree as a compound file to fd (from its current position, which
// must be 0). Files are saved in version 3; version 4 (4096-byte sectors)
// serves the reader's tests.
// Unchanged streams are copied from source, the file the tree was read from.
HRESULT WriteCompoundFile(int fd, Node& root, Image* source, Written* out, int version = 3);

// Writes the changes of the tree into the free sectors of the file its
// image was read from, the header last; the file holds the old content or
// the new whatever stops the write. Answers S_FALSE, having written nothing,
// when the file is better written whole (a damaged chain, too much free
// space). On success the image holds the new layout.
HRESULT CommitInPlace(int fd, const std::shared_ptr<Image>& image, Node& root,
                      const Journal& journal);

// ---- files ----------------------------------------------------------------
// Lock bytes of files, far beyond any real data: the share modes of the opens
// of a document, and the mark of a save's temporary still being written.
inline constexpr long long kLockBase = 0x7FFF000000000000LL;
inline constexpr int kTempInUse = 4;  // offset from kLockBase
// The folder of a file's path.
std::string DirOf(const std::string& path);

// ---- roots ----------------------------------------------------------------
class FileBacking;

struct RootState {
    std::recursive_mutex mu;
    NodePtr root;
    bool writable = true;
    bool transacted = false;
    bool dirty = false;
    // A commit into the file's free sectors failed part way: the next one
    // writes the file whole, since what reached the disk is not known.
    bool writeWhole = false;
    std::unique_ptr<FileBacking> file;  // null for a storage in memory
    std::shared_ptr<Scratch> scratch;   // made on first use, for roots on files
    bool noScratch = false;             // none could be made
    // Bytes of large changed streams let go but kept in memory since the
    // last commit, up to kHeldInMemory: a save of a few changed streams then
    // writes them once, into the compound file only.
    std::uint64_t heldBytes = 0;
    static constexpr std::uint64_t kHeldInMemory = 8 << 20;
    std::string name;  // what Stat answers for the root: the path as given

    Journal journal;  // kept for roots on files only

    RootState();
    ~RootState();
    // Notes a change of n for the next commit.
    void Changed(const NodePtr& n) {
        if (!file || n->journaled) return;
        n->journaled = true;
        journal.changed.push_back(n);
    }
    // Marks the element n and everything under it gone, noting their
    // entries for the next commit.
    void Drop(Node& n);
    // Reads the children of a storage, or of every storage under n.
    HRESULT Expand(Node& n);
    HRESULT ExpandAll(Node& n);
    // Lets go of the nodes under a storage nobody has open any more when
    // nothing under it changed since the last commit.
    void Collapse(Node& n);
    HRESULT Commit(DWORD flags);
    HRESULT Revert();
    // The file the unchanged streams are read from; null in memory.
    Image* image() const;
    // The scratch file for large changed streams; null in memory, or when
    // none can be made (they then stay in memory).
    const std::shared_ptr<Scratch>& GetScratch();
};
using RootPtr = std::shared_ptr<RootState>;

HRESULT MakeStorageObject(RootPtr root, NodePtr node, DWORD mode, bool isRoot, IStorage** out);

}  // namespace storage_detail
