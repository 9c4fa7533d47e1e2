// Writing a compound file, version 3 (512-byte sectors; version 4 for tests
// of the reader), in one pass:
// allocation tables, directory, mini allocation table, mini stream, then the
// large streams, each laid out in one run of sectors. Streams not changed
// since they were read are copied from their file in the kernel.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "internal.h"

namespace storage_detail {

// Counter for the test hook. When it is set to n > 0, the n-th following call of WriteAll or
// CopyRange fails with STG_E_MEDIUMFULL; zero turns the hook off.
std::atomic<long> g_writesBeforeFault{0};
// When set, SyncData and the write-behind in Out both skip their kernel calls.
std::atomic<bool> g_skipSync{false};

int SyncData(int fd) {
    // Returns 0 without touching the disk when g_skipSync is set; otherwise returns the fdatasync
    // result.
    return g_skipSync ? 0 : ::fdatasync(fd);
}

namespace {

std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) {
    // Rounds up: CeilDiv(513, 512) is 2, CeilDiv(512, 512) is 1 and CeilDiv(0, 512) is 0.
    return (a + b - 1) / b;
}

// Counts a write down for the test hook; true when this one is to fail.
bool FaultNow() {
    long left = g_writesBeforeFault.load();
    // The loop retries until it sees zero or takes one off the value it read; a failed exchange
    // reloads left. Only the call that moves 1 to 0 reports true, so with 3 set the third write
    // fails and later ones pass.
    while (left > 0 && !g_writesBeforeFault.compare_exchange_weak(left, left - 1)) {
    }
    return left == 1;
}

// Little-endian, low byte first, as the format stores every field.
void PutU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void PutU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

// Maps a write errno to a storage result: out-of-space and file-too-large give STG_E_MEDIUMFULL,
// permission and read-only errors give STG_E_ACCESSDENIED, and anything else gives
// STG_E_WRITEFAULT.
HRESULT WriteErrno(int err) {
    switch (err) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return STG_E_MEDIUMFULL;
        case EACCES:
        case EPERM:
        case EROFS:
            return STG_E_ACCESSDENIED;
        default:
            return STG_E_WRITEFAULT;
    }
}

namespace {

// Writes all len bytes, looping over short writes. A negative offset writes at the file's current
// position; otherwise pwrite puts each piece at offset plus the bytes already done and leaves the
// position unchanged.
HRESULT PutAll(int fd, const void* buf, std::size_t len, long long offset) {
    auto* p = static_cast<const std::uint8_t*>(buf);
    std::size_t done = 0;
    while (done < len) {
        ssize_t r = offset < 0
                        ? ::write(fd, p + done, len - done)
                        : ::pwrite(fd, p + done, len - done,
                                   static_cast<off_t>(offset + static_cast<long long>(done)));
        if (r < 0) {
            if (errno == EINTR) continue;
            return WriteErrno(errno);
        }
        // A write that makes no progress would loop forever, so it is reported as a write fault.
        if (r == 0) return STG_E_WRITEFAULT;
        done += static_cast<std::size_t>(r);
    }
    return S_OK;
}

// Copies through memory, where the kernel cannot copy between the files.
HRESULT CopyThroughMemory(int src, std::uint64_t srcOffset, int dst, std::uint64_t dstOffset,
                          std::uint64_t len) {
    // The buffer is at most 1 MiB, or smaller for a short copy, so a long range moves in 1 MiB
    // pieces.
    ByteVec buf(static_cast<std::size_t>(std::min<std::uint64_t>(len, 1 << 20)));
    while (len > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(len, buf.size()));
        std::size_t got = 0;
        while (got < n) {
            ssize_t r =
                ::pread(src, buf.data() + got, n - got, static_cast<off_t>(srcOffset + got));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) return STG_E_READFAULT;
            // End of the source file: the rest of the piece is zero-filled below, and later pieces
            // also read past the end, so dst always receives exactly len bytes.
            if (r == 0) break;
            got += static_cast<std::size_t>(r);
        }
        if (got < n) std::memset(buf.data() + got, 0, n - got);
        if (HRESULT hr = PutAll(dst, buf.data(), n, static_cast<long long>(dstOffset));
            FAILED(hr)) {
            return hr;
        }
        srcOffset += n;
        dstOffset += n;
        len -= n;
    }
    return S_OK;
}

}  // namespace

HRESULT WriteAll(int fd, const void* buf, std::size_t len, long long offset) {
    // Each call counts as one write for the test hook, whatever its length.
    if (FaultNow()) return STG_E_MEDIUMFULL;
    return PutAll(fd, buf, len, offset);
}

HRESULT CopyRange(int src, std::uint64_t srcOffset, int dst, std::uint64_t dstOffset,
                  std::uint64_t len) {
    // copy_file_range may copy less than asked, so the loop advances both offsets by what it
    // copied. The whole call counts as a single write for the test hook.
    if (FaultNow()) return STG_E_MEDIUMFULL;
    while (len > 0) {
        // The offsets are passed by pointer, so neither file's position moves; they are rebuilt
        // from the running offsets each round.
        loff_t in = static_cast<loff_t>(srcOffset), out = static_cast<loff_t>(dstOffset);
        ssize_t r = ::copy_file_range(src, &in, dst, &out, static_cast<std::size_t>(len), 0);
        if (r < 0 && errno == EINTR) continue;
        // Space and I/O errors end the copy. EIO has no case in WriteErrno and becomes
        // STG_E_WRITEFAULT.
        if (r < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG || errno == EIO)) {
            return WriteErrno(errno);
        }
        // Not between these files, or the source ends early: through memory.
        if (r <= 0) return CopyThroughMemory(src, srcOffset, dst, dstOffset, len);
        srcOffset += static_cast<std::uint64_t>(r);
        dstOffset += static_cast<std::uint64_t>(r);
        len -= static_cast<std::uint64_t>(r);
    }
    return S_OK;
}

void EncodeEntry(const Node& n, bool isRoot, const EntryLinks& links, std::uint32_t start,
                 std::uint64_t size, std::uint8_t* p) {
    // Fills one directory entry: name in UTF-16 at 0, its byte length with terminator at 64 (22
    // for the root's ten characters), type at 66 (5 root, 1 storage, 2 stream), colour at 67 (0
    // red, 1 black), left/right/child ids at 68/72/76, class id at 80, state bits at 96, times at
    // 100 and 108, start at 116, size at 120.
    std::memset(p, 0, kDirEntrySize);
    const std::u16string& name = isRoot ? std::u16string(u"Root Entry") : n.name;
    for (std::size_t i = 0; i < name.size(); ++i) PutU16(p + 2 * i, name[i]);
    PutU16(p + 64, static_cast<std::uint16_t>(2 * (name.size() + 1)));
    p[66] = isRoot ? 5 : (n.type == STGTY_STORAGE ? 1 : 2);
    p[67] = links.red ? 0 : 1;
    PutU32(p + 68, isRoot ? kNoStream : links.left);
    PutU32(p + 72, isRoot ? kNoStream : links.right);
    // Only storages, the root among them, carry a child id.
    PutU32(p + 76, n.type == STGTY_STORAGE ? links.child : kNoStream);
    PutU32(p + 80, n.clsid.Data1);
    PutU16(p + 84, n.clsid.Data2);
    PutU16(p + 86, n.clsid.Data3);
    std::memcpy(p + 88, n.clsid.Data4.data(), 8);
    PutU32(p + 96, n.stateBits);
    // Streams carry no times; the root no creation time.
    if (n.type == STGTY_STORAGE) {
        if (!isRoot) {
            PutU32(p + 100, n.ctime.dwLowDateTime);
            PutU32(p + 104, n.ctime.dwHighDateTime);
        }
        PutU32(p + 108, n.mtime.dwLowDateTime);
        PutU32(p + 112, n.mtime.dwHighDateTime);
    }
    // Storages other than the root store start 0; the root's start is that of the mini stream.
    PutU32(p + 116, isRoot || n.type == STGTY_STREAM ? start : 0);
    // Only the low 32 bits of the size are stored.
    PutU32(p + 120, static_cast<std::uint32_t>(size));
}

void EncodeHeader(const Layout& l, std::uint8_t* p) {
    static constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    // Shifts 9 or 12 at offset 30 give 512- or 4096-byte sectors, shift 6 at 32 gives 64-byte mini
    // sectors, and 0xFFFE at 28 marks little-endian order.
    const bool v4 = l.major == 4;
    std::memset(p, 0, 512);
    std::memcpy(p, kSignature, 8);
    PutU16(p + 24, 0x003E);
    PutU16(p + 26, v4 ? 4 : 3);
    PutU16(p + 28, 0xFFFE);
    PutU16(p + 30, v4 ? 12 : 9);
    PutU16(p + 32, 6);
    // The directory sector count is stored only for version 4; version 3 writes zero there.
    PutU32(p + 40, v4 ? static_cast<std::uint32_t>(l.dirChain.size()) : 0);
    PutU32(p + 44, static_cast<std::uint32_t>(l.fatLocs.size()));
    PutU32(p + 48, l.dirChain.empty() ? kEndOfChain : l.dirChain[0]);
    PutU32(p + 56, kMiniStreamCutoff);
    PutU32(p + 60, l.miniFatChain.empty() ? kEndOfChain : l.miniFatChain[0]);
    PutU32(p + 64, static_cast<std::uint32_t>(l.miniFatChain.size()));
    PutU32(p + 68, l.difatLocs.empty() ? kEndOfChain : l.difatLocs[0]);
    PutU32(p + 72, static_cast<std::uint32_t>(l.difatLocs.size()));
    // Header slots past the last FAT sector are marked free; FAT sectors beyond kHeaderDifat are
    // listed in DIFAT sectors instead.
    for (std::uint32_t k = 0; k < kHeaderDifat; ++k) {
        PutU32(p + 76 + 4 * k, k < l.fatLocs.size() ? l.fatLocs[k] : kFreeSect);
    }
}

namespace {

// Builds a balanced binary tree over the ids[lo..hi] and colours it as a
// valid red-black tree: every level black but a partial last one.
std::uint32_t BuildTree(std::vector<Node*>& kids, std::size_t lo, std::size_t hi, int depth,
                        int maxDepth) {
    // Taking the middle keeps the two halves within one node of each other in size, so every leaf
    // lies at depth maxDepth or maxDepth - 1. Nodes at maxDepth are red and the rest black, giving
    // every path equal black counts; a single child has maxDepth 0 and stays black.
    std::size_t mid = lo + (hi - lo) / 2;
    Node& n = *kids[mid];
    n.links.red = depth == maxDepth && maxDepth > 0;
    n.links.left = mid > lo ? BuildTree(kids, lo, mid - 1, depth + 1, maxDepth) : kNoStream;
    n.links.right = mid < hi ? BuildTree(kids, mid + 1, hi, depth + 1, maxDepth) : kNoStream;
    return n.dirId;
}

}  // namespace

// Points the storage's child link at the root of a tree over its children, in the order they are
// held; their dirId values must already be set. With no children the link is kNoStream.
void LinkChildren(Node& storage) {
    storage.links.child = kNoStream;
    if (storage.children.empty()) return;
    std::vector<Node*> kids;
    kids.reserve(storage.children.size());
    for (auto& child : storage.children) kids.push_back(child.get());
    int maxDepth = 0;
    while ((std::uint64_t(2) << maxDepth) <= kids.size()) ++maxDepth;
    storage.links.child = BuildTree(kids, 0, kids.size() - 1, 0, maxDepth);
}

namespace {

// Sequential writer that buffers up to 1 MiB and writes with pwrite at flushed_. The first failure
// sticks in hr_: later writes are skipped but offsets still advance, so written() keeps matching
// the planned layout, and the caller checks status() or Finish().
class Out {
  public:
    explicit Out(int fd) : fd_(fd) { buf_.reserve(kChunk); }

    void Bytes(const void* p, std::size_t n) {
        auto* b = static_cast<const std::uint8_t*>(p);
        buf_.insert(buf_.end(), b, b + n);
        MaybeFlush();
    }
    void Fill(std::uint8_t v, std::size_t n) {
        buf_.insert(buf_.end(), n, v);
        MaybeFlush();
    }
    void U32(std::uint32_t v) {
        std::uint8_t b[4];
        PutU32(b, v);
        Bytes(b, 4);
    }
    // Pads with zeros to the next multiple of `unit` bytes written.
    void Pad(std::uint64_t unit) {
        // With 600 bytes written and a unit of 512, r is 88 and 424 zeros bring the total to 1024.
        std::uint64_t r = written() % unit;
        if (r) Fill(0, static_cast<std::size_t>(unit - r));
    }
    // Appends len bytes of another file from offset, copied by the kernel;
    // bytes past that file's end come out as zeros.
    void CopyFrom(int src, std::uint64_t offset, std::uint64_t len) {
        // Buffered bytes must land first, since the copy goes straight to offset flushed_.
        Flush();
        if (SUCCEEDED(hr_)) hr_ = CopyRange(src, offset, fd_, flushed_, len);
        Advance(len);
    }
    // Appends a changed stream's bytes.
    void Append(const Pending& p) {
        // In-memory bytes go through the buffer; other streams are flushed first and then written
        // by the Pending itself at the current end.
        if (const std::uint8_t* m = p.memory()) return Bytes(m, static_cast<std::size_t>(p.size()));
        Flush();
        if (SUCCEEDED(hr_)) hr_ = p.WriteTo(fd_, flushed_, 0, p.size());
        Advance(p.size());
    }
    // The offset the next appended byte will have, counting buffered bytes.
    std::uint64_t written() const { return flushed_ + buf_.size(); }
    HRESULT Finish() {
        Flush();
        return hr_;
    }
    HRESULT status() const { return hr_; }

  private:
    static constexpr std::size_t kChunk = 1 << 20;
    // The disk starts writing what is written every few megabytes, so that
    // the flush at the end of a large save has little left to wait for.
    static constexpr std::uint64_t kWriteBehind = 8 << 20;
    void MaybeFlush() {
        if (buf_.size() >= kChunk) Flush();
    }
    void Flush() {
        if (SUCCEEDED(hr_) && !buf_.empty()) {
            hr_ = WriteAll(fd_, buf_.data(), buf_.size(), static_cast<long long>(flushed_));
        }
        const std::uint64_t n = buf_.size();
        buf_.clear();
        // Advances even when the write failed or was skipped, so later offsets stay on the layout.
        Advance(n);
    }
    void Advance(std::uint64_t n) {
        flushed_ += n;
        // Once 8 MiB have been appended since the last request, asks the kernel to start writeback
        // of that range without waiting for it.
        if (flushed_ - behind_ >= kWriteBehind && !g_skipSync && SUCCEEDED(hr_)) {
            ::sync_file_range(fd_, static_cast<off64_t>(behind_),
                              static_cast<off64_t>(flushed_ - behind_), SYNC_FILE_RANGE_WRITE);
            behind_ = flushed_;
        }
    }

    int fd_;
    ByteVec buf_;
    // File offset of the first byte in buf_.
    std::uint64_t flushed_ = 0;
    // End of the range last handed to sync_file_range.
    std::uint64_t behind_ = 0;
    HRESULT hr_ = S_OK;
};

// One planned directory slot, whose index in entries is its directory id. start is a sector for
// large streams, a mini sector for small ones, and stays kEndOfChain for empty ones.
struct DirEntry {
    Node* node;
    EntryLinks links;
    std::uint32_t start = kEndOfChain;
    std::uint64_t size = 0;
};

// Builds a balanced binary tree over the sorted ids [lo, hi] and colours it
// as a valid red-black tree: every level black but a partial last one.
std::uint32_t BuildTree(std::vector<DirEntry>& e, std::uint32_t lo, std::uint32_t hi, int depth,
                        int maxDepth) {
    // Same scheme as the Node version, but ids are indices into e, and links with no subtree keep
    // their EntryLinks defaults.
    std::uint32_t mid = lo + (hi - lo) / 2;
    e[mid].links.red = depth == maxDepth && maxDepth > 0;
    if (mid > lo) e[mid].links.left = BuildTree(e, lo, mid - 1, depth + 1, maxDepth);
    if (mid < hi) e[mid].links.right = BuildTree(e, mid + 1, hi, depth + 1, maxDepth);
    return mid;
}

}  // namespace

// Writes the whole file from offset 0, filling out->layout with the tables as written. Sectors
// count from the one after the header: FAT, DIFAT, directory, mini FAT, mini stream, then each
// large stream in directory order.
HRESULT WriteCompoundFile(int fd, Node& root, Image* source, Written* out, int version) {
    const std::uint32_t kSectorSize = version == 4 ? 4096 : 512;
    // Four-byte table entries per sector: 128 for 512-byte sectors, 1024 for 4096.
    const std::uint32_t kPerSector = kSectorSize / 4;
    // Directory order: the root, then each storage's children together, in
    // name order, so that each storage's tree covers one run of ids.
    std::vector<DirEntry> entries{{&root, {}}};
    // entries grows inside the loop, so it is walked by index; each storage is reached before its
    // children are appended, which gives breadth-first ids.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Node* n = entries[i].node;
        if (n->type != STGTY_STORAGE || n->children.empty()) continue;
        auto first = static_cast<std::uint32_t>(entries.size());
        for (auto& child : n->children) entries.push_back({child.get(), {}});
        auto last = static_cast<std::uint32_t>(entries.size() - 1);
        int maxDepth = 0;
        while ((std::uint64_t(2) << maxDepth) <= std::uint64_t(last - first + 1)) ++maxDepth;
        entries[i].links.child = BuildTree(entries, first, last, 0, maxDepth);
    }
    if (entries.size() >= kMaxRegSect) return STG_E_MEDIUMFULL;

    // Sizes of every part, in sectors.
    std::uint64_t miniSectors = 0, bigSectors = 0;
    for (auto& e : entries) {
        if (e.node->type != STGTY_STREAM || e.node->size == 0) continue;
        e.size = e.node->size;
        // Small streams take consecutive mini sectors: with 64-byte mini sectors, streams of 100
        // and 10 bytes start at 0 and 2 and leave miniSectors at 3.
        if (e.size < kMiniStreamCutoff) {
            e.start = static_cast<std::uint32_t>(miniSectors);
            miniSectors += CeilDiv(e.size, kMiniSectorSize);
        } else {
            bigSectors += CeilDiv(e.size, kSectorSize);
        }
    }
    const std::uint64_t dirSectors = CeilDiv(entries.size(), kSectorSize / kDirEntrySize);
    const std::uint64_t miniFatSectors = CeilDiv(miniSectors * 4, kSectorSize);
    const std::uint64_t miniStreamSectors = CeilDiv(miniSectors * kMiniSectorSize, kSectorSize);
    const std::uint64_t data = dirSectors + miniFatSectors + miniStreamSectors + bigSectors;
    std::uint64_t fatSectors = 1, difatSectors = 0;
    // The FAT must also cover its own sectors and the DIFAT's, each DIFAT sector listing
    // kPerSector - 1 FAT sectors. For version 3 with data 200: one FAT sector gives 201 > 128, two
    // give 202 ≤ 256, so fatSectors is 2.
    while (data + fatSectors + difatSectors > fatSectors * kPerSector) {
        ++fatSectors;
        difatSectors =
            fatSectors > kHeaderDifat ? CeilDiv(fatSectors - kHeaderDifat, kPerSector - 1) : 0;
    }
    const std::uint64_t total = data + fatSectors + difatSectors;
    if (total >= kMaxRegSect) return STG_E_MEDIUMFULL;

    const auto difatStart = static_cast<std::uint32_t>(fatSectors);
    const auto dirStart = static_cast<std::uint32_t>(difatStart + difatSectors);
    const auto miniFatStart = static_cast<std::uint32_t>(dirStart + dirSectors);
    const auto miniStreamStart = static_cast<std::uint32_t>(miniFatStart + miniFatSectors);
    auto next = static_cast<std::uint32_t>(miniStreamStart + miniStreamSectors);

    Layout& l = out->layout;
    l = Layout{};
    l.major = static_cast<std::uint16_t>(version == 4 ? 4 : 3);
    l.sectorSize = kSectorSize;
    l.sectorCount = static_cast<std::uint32_t>(total);
    // One more sector for the header, which is padded to a full sector.
    l.fileSize = (total + 1) * kSectorSize;
    auto run = [](std::vector<std::uint32_t>& v, std::uint32_t start, std::uint64_t count) {
        v.resize(static_cast<std::size_t>(count));
        for (std::uint64_t k = 0; k < count; ++k) v[k] = static_cast<std::uint32_t>(start + k);
    };
    run(l.fatLocs, 0, fatSectors);
    run(l.difatLocs, difatStart, difatSectors);
    run(l.dirChain, dirStart, dirSectors);
    run(l.miniFatChain, miniFatStart, miniFatSectors);
    run(l.miniStreamSectors, miniStreamStart, miniStreamSectors);

    std::vector<std::uint32_t>& fat = l.fat;
    fat.assign(static_cast<std::size_t>(fatSectors * kPerSector), kFreeSect);
    // chain(5, 3) sets fat[5] = 6, fat[6] = 7 and fat[7] to end of chain.
    auto chain = [&](std::uint32_t start, std::uint64_t count) {
        for (std::uint64_t k = 0; k < count; ++k) {
            fat[start + k] =
                k + 1 < count ? static_cast<std::uint32_t>(start + k + 1) : kEndOfChain;
        }
    };
    for (std::uint32_t k = 0; k < fatSectors; ++k) fat[k] = kFatSect;
    for (std::uint32_t k = 0; k < difatSectors; ++k) fat[difatStart + k] = kDifSect;
    chain(dirStart, dirSectors);
    chain(miniFatStart, miniFatSectors);
    chain(miniStreamStart, miniStreamSectors);
    // Large streams get their runs in directory order; the write pass below visits them in that
    // same order, so the bytes land in these runs.
    for (auto& e : entries) {
        if (e.size >= kMiniStreamCutoff) {
            std::uint64_t n = CeilDiv(e.size, kSectorSize);
            e.start = next;
            chain(next, n);
            next = static_cast<std::uint32_t>(next + n);
        }
    }
    // Mini allocation table: each small stream is one run of mini sectors.
    l.miniFat.assign(static_cast<std::size_t>(miniFatSectors * kPerSector), kFreeSect);
    for (auto& e : entries) {
        if (e.size == 0 || e.size >= kMiniStreamCutoff) continue;
        std::uint64_t n = CeilDiv(e.size, kMiniSectorSize);
        for (std::uint64_t k = 0; k < n; ++k) {
            l.miniFat[e.start + k] =
                k + 1 < n ? static_cast<std::uint32_t>(e.start + k + 1) : kEndOfChain;
        }
    }
    // The root's own start and size describe the mini stream.
    entries[0].start = miniSectors ? miniStreamStart : kEndOfChain;
    entries[0].size = miniSectors * kMiniSectorSize;
    l.miniStreamSize = entries[0].size;

    Out o(fd);
    std::uint8_t header[512];
    EncodeHeader(l, header);
    o.Bytes(header, sizeof header);
    // For version 4 this fills the rest of the 4096-byte first sector.
    o.Pad(kSectorSize);

    // fat holds whole sectors, so this writes exactly fatSectors sectors.
    for (std::uint32_t v : fat) o.U32(v);
    // DIFAT: the FAT sectors beyond the header's 109, 127 to a sector.
    std::uint64_t listed = kHeaderDifat;
    for (std::uint32_t k = 0; k < difatSectors; ++k) {
        // Each DIFAT sector continues the header's list of FAT sectors, then ends with the next
        // DIFAT sector or end of chain.
        for (std::uint32_t j = 0; j + 1 < kPerSector; ++j, ++listed) {
            o.U32(listed < fatSectors ? static_cast<std::uint32_t>(listed) : kFreeSect);
        }
        o.U32(k + 1 < difatSectors ? difatStart + k + 1 : kEndOfChain);
    }

    // Directory.
    l.entries.resize(static_cast<std::size_t>(dirSectors * (kSectorSize / kDirEntrySize)));
    std::uint8_t raw[kDirEntrySize];
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const DirEntry& e = entries[i];
        EncodeEntry(*e.node, i == 0, e.links, e.start, e.size, raw);
        o.Bytes(raw, sizeof raw);
        // Records type byte, start and size as written, for out->layout.
        l.entries[i] = {raw[66], e.start, static_cast<std::uint32_t>(e.size)};
    }
    // Unused slots of the last directory sector: 128 bytes each, zero except all-ones in the left,
    // right and child fields at 68 to 79.
    for (std::size_t i = entries.size(); i < l.entries.size(); ++i) {
        o.Fill(0, 68);
        o.Fill(0xFF, 12);
        o.Fill(0, 48);
    }

    for (std::uint32_t v : l.miniFat) o.U32(v);

    // Stream bytes: small streams into the mini stream, then the large ones.
    ByteVec scratch;
    std::vector<std::uint64_t> offsets;
    // Changed streams come from their Pending; unchanged ones need the source image and are found
    // by their old start and size.
    auto put = [&](Node& n, bool small) -> HRESULT {
        if (n.loaded) {
            o.Append(*n.pending);
            return S_OK;
        }
        if (!source) return E_UNEXPECTED;
        if (small) {
            // Small streams are read whole into scratch and go through the buffer.
            HRESULT hr = source->ReadStream(n.start, n.size, &scratch);
            if (SUCCEEDED(hr)) o.Bytes(scratch.data(), scratch.size());
            return hr;
        }
        // Not changed: copied from the file it came from, run by run.
        if (HRESULT hr = source->StreamOffsets(n.start, n.size, &offsets); FAILED(hr)) return hr;
        // The source's own sector size, which can differ from the one being written.
        const std::uint64_t unit = source->sectorSize();
        std::uint64_t left = n.size;
        // Merges sectors at consecutive file offsets into one copy. With unit 512, offsets 1024,
        // 1536, 2048, 4096 and size 1800, the first run copies 1536 bytes and the second the last
        // 264.
        for (std::size_t i = 0; i < offsets.size() && left > 0;) {
            std::size_t j = i + 1;
            while (j < offsets.size() && offsets[j] == offsets[j - 1] + unit) ++j;
            std::uint64_t bytes = std::min<std::uint64_t>((j - i) * unit, left);
            o.CopyFrom(source->fd(), offsets[i], bytes);
            left -= bytes;
            i = j;
        }
        return S_OK;
    };
    // Pass 0 writes small streams, each padded to a mini sector to match its mini FAT run; pass 1
    // writes large ones, each padded to a sector. The root is skipped, as its size is the mini
    // stream's.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto& e : entries) {
            if (e.size == 0 || &e == &entries[0] || (e.size < kMiniStreamCutoff) != (pass == 0)) {
                continue;
            }
            if (HRESULT hr = put(*e.node, pass == 0); FAILED(hr)) return hr;
            o.Pad(pass == 0 ? kMiniSectorSize : kSectorSize);
            if (FAILED(o.status())) return o.status();
        }
        // Closes the mini stream on a sector boundary, matching miniStreamSectors.
        o.Pad(kSectorSize);
    }
    if (HRESULT hr = o.Finish(); FAILED(hr)) return hr;

    // places is filled only after a successful write; storages get kEndOfChain as their start.
    out->places.clear();
    out->places.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const DirEntry& e = entries[i];
        out->places.push_back({e.node, static_cast<std::uint32_t>(i), e.links,
                               e.node->type == STGTY_STREAM ? e.start : kEndOfChain});
    }
    return S_OK;
}

}  // namespace storage_detail
