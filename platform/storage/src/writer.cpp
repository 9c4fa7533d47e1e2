// Writing a compound file, version 3 (512-byte sectors; version 4 for tests
// of the reader), in one pass:
// allocation tables, directory, mini allocation table, mini stream, then the
// large streams, each laid out in one run of sectors.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "internal.h"

namespace storage_detail {

namespace {

constexpr std::uint32_t kHeaderDifat = 109;

std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) {
    return (a + b - 1) / b;
}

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

class Out {
  public:
    explicit Out(int fd) : fd_(fd) { buf_.reserve(kChunk); }

    void U8(std::uint8_t v) {
        buf_.push_back(v);
        MaybeFlush();
    }
    void U16(std::uint16_t v) {
        buf_.push_back(static_cast<std::uint8_t>(v));
        buf_.push_back(static_cast<std::uint8_t>(v >> 8));
        MaybeFlush();
    }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) buf_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        MaybeFlush();
    }
    void Bytes(const void* p, std::size_t n) {
        auto* b = static_cast<const std::uint8_t*>(p);
        buf_.insert(buf_.end(), b, b + n);
        MaybeFlush();
    }
    void Fill(std::uint8_t v, std::size_t n) {
        buf_.insert(buf_.end(), n, v);
        MaybeFlush();
    }
    // Pads with zeros to the next multiple of `unit` bytes written.
    void Pad(std::uint64_t unit) {
        std::uint64_t r = written() % unit;
        if (r) Fill(0, static_cast<std::size_t>(unit - r));
    }
    std::uint64_t written() const { return flushed_ + buf_.size(); }
    HRESULT Finish() {
        Flush();
        return hr_;
    }
    HRESULT status() const { return hr_; }

  private:
    static constexpr std::size_t kChunk = 1 << 20;
    void MaybeFlush() {
        if (buf_.size() >= kChunk) Flush();
    }
    void Flush() {
        std::size_t done = 0;
        while (SUCCEEDED(hr_) && done < buf_.size()) {
            ssize_t r = ::write(fd_, buf_.data() + done, buf_.size() - done);
            if (r < 0) {
                if (errno == EINTR) continue;
                hr_ = WriteErrno(errno);
            } else if (r == 0) {
                hr_ = STG_E_WRITEFAULT;
            } else {
                done += static_cast<std::size_t>(r);
            }
        }
        flushed_ += buf_.size();
        buf_.clear();
    }

    int fd_;
    std::vector<std::uint8_t> buf_;
    std::uint64_t flushed_ = 0;
    HRESULT hr_ = S_OK;
};

struct DirEntry {
    Node* node;
    std::uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
    bool red = false;
    std::uint32_t start = kEndOfChain;
    std::uint64_t size = 0;
};

// Builds a balanced binary tree over the sorted ids [lo, hi] and colours it
// as a valid red-black tree: every level black but a partial last one.
std::uint32_t BuildTree(std::vector<DirEntry>& e, std::uint32_t lo, std::uint32_t hi, int depth,
                        int maxDepth) {
    std::uint32_t mid = lo + (hi - lo) / 2;
    e[mid].red = depth == maxDepth && maxDepth > 0;
    if (mid > lo) e[mid].left = BuildTree(e, lo, mid - 1, depth + 1, maxDepth);
    if (mid < hi) e[mid].right = BuildTree(e, mid + 1, hi, depth + 1, maxDepth);
    return mid;
}

void PutFiletime(Out& o, const FILETIME& t) {
    o.U32(t.dwLowDateTime);
    o.U32(t.dwHighDateTime);
}

}  // namespace

HRESULT WriteCompoundFile(int fd, Node& root, std::vector<Placement>* placed, int version) {
    const std::uint32_t kSectorSize = version == 4 ? 4096 : 512;
    const std::uint32_t kPerSector = kSectorSize / 4;
    // Directory order: the root, then each storage's children together, in
    // name order, so that each storage's tree covers one run of ids.
    std::vector<DirEntry> entries{{&root}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Node* n = entries[i].node;
        if (n->type != STGTY_STORAGE || n->children.empty()) continue;
        auto first = static_cast<std::uint32_t>(entries.size());
        for (auto& [name, child] : n->children) entries.push_back({child.get()});
        auto last = static_cast<std::uint32_t>(entries.size() - 1);
        int maxDepth = 0;
        while ((std::uint64_t(2) << maxDepth) <= std::uint64_t(last - first + 1)) ++maxDepth;
        entries[i].child = BuildTree(entries, first, last, 0, maxDepth);
    }
    if (entries.size() >= kMaxRegSect) return STG_E_MEDIUMFULL;

    // Sizes of every part, in sectors.
    std::uint64_t miniSectors = 0, bigSectors = 0;
    for (auto& e : entries) {
        if (e.node->type != STGTY_STREAM || e.node->size == 0) continue;
        e.size = e.node->size;
        if (e.size < kMiniStreamCutoff) {
            e.start = static_cast<std::uint32_t>(miniSectors);
            miniSectors += CeilDiv(e.size, kMiniSectorSize);
        } else {
            bigSectors += CeilDiv(e.size, kSectorSize);
        }
    }
    const std::uint64_t dirSectors = CeilDiv(entries.size(), kSectorSize / 128);
    const std::uint64_t miniFatSectors = CeilDiv(miniSectors * 4, kSectorSize);
    const std::uint64_t miniStreamSectors = CeilDiv(miniSectors * kMiniSectorSize, kSectorSize);
    const std::uint64_t data = dirSectors + miniFatSectors + miniStreamSectors + bigSectors;
    std::uint64_t fatSectors = 1, difatSectors = 0;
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

    std::vector<std::uint32_t> fat(static_cast<std::size_t>(fatSectors * kPerSector), kFreeSect);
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
    for (auto& e : entries) {
        if (e.size >= kMiniStreamCutoff) {
            std::uint64_t n = CeilDiv(e.size, kSectorSize);
            e.start = next;
            chain(next, n);
            next = static_cast<std::uint32_t>(next + n);
        }
    }
    // The root's own start and size describe the mini stream.
    const std::uint32_t rootStart = miniSectors ? miniStreamStart : kEndOfChain;
    const std::uint64_t rootSize = miniSectors * kMiniSectorSize;

    Out o(fd);
    // Header.
    static constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    o.Bytes(kSignature, 8);
    o.Fill(0, 16);
    o.U16(0x003E);
    o.U16(static_cast<std::uint16_t>(version == 4 ? 4 : 3));
    o.U16(0xFFFE);
    o.U16(version == 4 ? 12 : 9);
    o.U16(6);
    o.Fill(0, 6);
    o.U32(version == 4 ? static_cast<std::uint32_t>(dirSectors) : 0);
    o.U32(static_cast<std::uint32_t>(fatSectors));
    o.U32(dirStart);
    o.U32(0);
    o.U32(kMiniStreamCutoff);
    o.U32(miniFatSectors ? miniFatStart : kEndOfChain);
    o.U32(static_cast<std::uint32_t>(miniFatSectors));
    o.U32(difatSectors ? difatStart : kEndOfChain);
    o.U32(static_cast<std::uint32_t>(difatSectors));
    for (std::uint32_t k = 0; k < kHeaderDifat; ++k) o.U32(k < fatSectors ? k : kFreeSect);
    o.Pad(kSectorSize);

    for (std::uint32_t v : fat) o.U32(v);
    // DIFAT: the FAT sectors beyond the header's 109, 127 to a sector.
    std::uint64_t listed = kHeaderDifat;
    for (std::uint32_t k = 0; k < difatSectors; ++k) {
        for (std::uint32_t j = 0; j + 1 < kPerSector; ++j, ++listed) {
            o.U32(listed < fatSectors ? static_cast<std::uint32_t>(listed) : kFreeSect);
        }
        o.U32(k + 1 < difatSectors ? difatStart + k + 1 : kEndOfChain);
    }

    // Directory.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const DirEntry& e = entries[i];
        const Node& n = *e.node;
        const std::u16string& name = i == 0 ? u"Root Entry" : n.name;
        for (char16_t c : name) o.U16(c);
        o.Fill(0, 64 - 2 * name.size());
        o.U16(static_cast<std::uint16_t>(2 * (name.size() + 1)));
        o.U8(i == 0 ? 5 : (n.type == STGTY_STORAGE ? 1 : 2));
        o.U8(e.red ? 0 : 1);
        o.U32(e.left);
        o.U32(e.right);
        o.U32(e.child);
        o.U32(n.clsid.Data1);
        o.U16(n.clsid.Data2);
        o.U16(n.clsid.Data3);
        o.Bytes(n.clsid.Data4.data(), 8);
        o.U32(n.stateBits);
        // Streams carry no times; the root no creation time.
        bool timed = n.type == STGTY_STORAGE;
        PutFiletime(o, timed && i != 0 ? n.ctime : FILETIME{});
        PutFiletime(o, timed ? n.mtime : FILETIME{});
        if (i == 0) {
            o.U32(rootStart);
            o.U32(static_cast<std::uint32_t>(rootSize));
        } else {
            o.U32(n.type == STGTY_STORAGE ? 0 : e.start);
            o.U32(static_cast<std::uint32_t>(e.size));
        }
        o.U32(0);
    }
    for (std::size_t i = entries.size(); i < dirSectors * (kSectorSize / 128); ++i) {
        o.Fill(0, 68);
        o.Fill(0xFF, 12);
        o.Fill(0, 48);
    }

    // Mini allocation table: each small stream is one run of mini sectors.
    for (auto& e : entries) {
        if (e.size == 0 || e.size >= kMiniStreamCutoff) continue;
        std::uint64_t n = CeilDiv(e.size, kMiniSectorSize);
        for (std::uint64_t k = 0; k < n; ++k) {
            o.U32(k + 1 < n ? static_cast<std::uint32_t>(e.start + k + 1) : kEndOfChain);
        }
    }
    for (std::uint64_t k = miniSectors; k < miniFatSectors * kPerSector; ++k) o.U32(kFreeSect);

    // Stream bytes: small streams into the mini stream, then the large ones.
    std::vector<std::uint8_t> scratch;
    auto put = [&](Node& n) -> HRESULT {
        if (n.loaded) {
            o.Bytes(n.data.data(), n.data.size());
            return S_OK;
        }
        // Not read yet: copy it from the file it came from.
        HRESULT hr = n.image->ReadStream(n.start, n.size, &scratch);
        if (SUCCEEDED(hr)) o.Bytes(scratch.data(), scratch.size());
        return hr;
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (auto& e : entries) {
            if (e.size == 0 || (e.size < kMiniStreamCutoff) != (pass == 0)) continue;
            if (HRESULT hr = put(*e.node); FAILED(hr)) return hr;
            o.Pad(pass == 0 ? kMiniSectorSize : kSectorSize);
            if (FAILED(o.status())) return o.status();
        }
        o.Pad(kSectorSize);
    }
    if (HRESULT hr = o.Finish(); FAILED(hr)) return hr;

    placed->clear();
    for (auto& e : entries) {
        if (e.node->type == STGTY_STREAM) placed->push_back({e.node, e.start});
    }
    return S_OK;
}

}  // namespace storage_detail
