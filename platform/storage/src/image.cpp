// Reading a compound file. Opening reads the header, the allocation tables and
// the directory only; stream bytes are read when a stream is read, straight
// into the caller's buffer, and kept nowhere. Every
// number taken from the file is checked before use, so a damaged file gives
// STG_E_INVALIDHEADER or STG_E_DOCFILECORRUPT and never a loop or a large
// allocation beyond the size of the file.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "internal.h"

namespace storage_detail {

std::atomic<std::uint64_t> g_fileReads{0};

namespace {

constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// Storages nested deeper than this are not plausible and would only cost stack.
constexpr int kMaxDepth = 256;

std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
std::uint64_t U64(const std::uint8_t* p) {
    return U32(p) | (std::uint64_t(U32(p + 4)) << 32);
}

// True when a sector appears twice: one bit per sector of the table, or for
// a chain short beside the table (a stream's among thousands) its sectors
// sorted, so that each stream read costs its own length only.
bool HasDuplicates(const std::vector<std::uint32_t>& v, std::uint64_t limit) {
    if (v.size() * 64 < limit) {
        std::vector<std::uint32_t> sorted(v);
        std::sort(sorted.begin(), sorted.end());
        return (!sorted.empty() && sorted.back() >= limit) ||
               std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
    }
    std::vector<bool> seen(static_cast<std::size_t>(limit));
    for (std::uint32_t x : v) {
        if (x >= limit || seen[x]) return true;
        seen[x] = true;
    }
    return false;
}

struct Entry {
    std::u16string name;
    std::uint8_t type = 0;
    bool red = false;
    std::uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
    CLSID clsid;
    DWORD stateBits = 0;
    FILETIME ctime, mtime;
    std::uint32_t start = 0;
    std::uint64_t size = 0;
};

}  // namespace

Image::Image(int fd, Layout layout) : fd_(fd), layout_(std::move(layout)) {}

Image::~Image() {
    if (fd_ >= 0) ::close(fd_);
}

HRESULT Image::ReadAt(std::uint64_t offset, void* buf, std::size_t len) {
    ++g_fileReads;
    auto* p = static_cast<std::uint8_t*>(buf);
    std::size_t done = 0;
    while (done < len) {
        ssize_t r = ::pread(fd_, p + done, len - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            return STG_E_READFAULT;
        }
        if (r == 0) break;
        done += static_cast<std::size_t>(r);
    }
    // The last sector of a file may be short; what is missing reads as zeros.
    if (done < len) std::memset(p + done, 0, len - done);
    return S_OK;
}

// Reads `total` bytes from the listed sectors (each sectorBytes long at file
// offset (n + 1) * sectorSize_), one read per run of adjacent sectors.
HRESULT Image::ReadSectors(const std::vector<std::uint32_t>& sectors, std::size_t sectorBytes,
                           std::uint64_t total, std::uint8_t* out) {
    std::uint64_t done = 0;
    std::size_t i = 0;
    while (i < sectors.size() && done < total) {
        std::size_t j = i + 1;
        while (j < sectors.size() && sectors[j] == sectors[j - 1] + 1) ++j;
        std::uint64_t bytes =
            std::min<std::uint64_t>(std::uint64_t(j - i) * sectorBytes, total - done);
        HRESULT hr =
            ReadAt((std::uint64_t(sectors[i]) + 1) * layout_.sectorSize, out + done, bytes);
        if (FAILED(hr)) return hr;
        done += bytes;
        i = j;
    }
    return done == total ? S_OK : STG_E_DOCFILECORRUPT;
}

HRESULT FollowChain(std::uint32_t start, std::uint64_t count, std::vector<std::uint32_t>* out,
                    const std::vector<std::uint32_t>& table, std::uint64_t limit) {
    out->clear();
    limit = std::min<std::uint64_t>(limit, table.size());
    std::uint32_t cur = start;
    if (count == 0) {
        std::vector<bool> seen(static_cast<std::size_t>(limit));
        while (cur != kEndOfChain) {
            if (cur >= limit || seen[cur]) return STG_E_DOCFILECORRUPT;
            seen[cur] = true;
            out->push_back(cur);
            cur = table[cur];
        }
        return S_OK;
    }
    if (count > limit) return STG_E_DOCFILECORRUPT;
    out->reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        if (cur >= limit) return STG_E_DOCFILECORRUPT;
        out->push_back(cur);
        cur = table[cur];
    }
    return HasDuplicates(*out, limit) ? STG_E_DOCFILECORRUPT : S_OK;
}

HRESULT Image::Chain(std::uint32_t start, std::uint64_t count, std::vector<std::uint32_t>* out,
                     const std::vector<std::uint32_t>& table, std::uint64_t limit) {
    return FollowChain(start, count, out, table, limit);
}

HRESULT Image::StreamOffsets(std::uint32_t start, std::uint64_t size,
                             std::vector<std::uint64_t>* out) const {
    out->clear();
    if (size == 0) return S_OK;
    const Layout& l = layout_;
    std::vector<std::uint32_t> chain;
    if (size >= kMiniStreamCutoff) {
        std::uint64_t count = (size + l.sectorSize - 1) / l.sectorSize;
        if (HRESULT hr = FollowChain(start, count, &chain, l.fat, l.sectorCount); FAILED(hr)) {
            return hr;
        }
        out->reserve(chain.size());
        for (std::uint32_t s : chain) out->push_back((std::uint64_t(s) + 1) * l.sectorSize);
        return S_OK;
    }
    std::uint64_t count = (size + kMiniSectorSize - 1) / kMiniSectorSize;
    std::uint64_t miniSectors = (l.miniStreamSize + kMiniSectorSize - 1) / kMiniSectorSize;
    if (HRESULT hr = FollowChain(start, count, &chain, l.miniFat, miniSectors); FAILED(hr)) {
        return hr;
    }
    // Mini sectors lie in the mini stream, itself a chain of sectors.
    const std::uint32_t perSector = l.sectorSize / kMiniSectorSize;
    out->reserve(chain.size());
    for (std::uint32_t m : chain) {
        if (m / perSector >= l.miniStreamSectors.size()) return STG_E_DOCFILECORRUPT;
        std::uint32_t s = l.miniStreamSectors[m / perSector];
        out->push_back((std::uint64_t(s) + 1) * l.sectorSize +
                       std::uint64_t(m % perSector) * kMiniSectorSize);
    }
    return S_OK;
}

HRESULT Image::ReadStreamAt(const std::vector<std::uint64_t>& offsets, std::uint64_t size,
                            std::uint64_t offset, void* buf, std::size_t len) {
    if (offset >= size || len == 0) return S_OK;
    len = static_cast<std::size_t>(std::min<std::uint64_t>(len, size - offset));
    const std::uint64_t unit = size >= kMiniStreamCutoff ? layout_.sectorSize : kMiniSectorSize;
    auto* out = static_cast<std::uint8_t*>(buf);
    std::size_t i = static_cast<std::size_t>(offset / unit);
    std::uint64_t skip = offset % unit;
    std::size_t done = 0;
    while (done < len) {
        if (i >= offsets.size()) return STG_E_DOCFILECORRUPT;
        // A run of sectors adjacent in the file is read at once.
        std::size_t j = i + 1;
        while (j < offsets.size() && offsets[j] == offsets[j - 1] + unit) ++j;
        std::uint64_t bytes = std::min<std::uint64_t>((j - i) * unit - skip, len - done);
        const std::uint64_t at = offsets[i] + skip;
        if (unit == kMiniSectorSize && bytes < kAheadBytes) {
            // Small streams lie side by side in the mini stream: the bytes
            // after these are read with them, for the small reads that come
            // next (reading each command's head reads them all in turn).
            if (at < aheadAt_ || at + bytes > aheadAt_ + ahead_.size()) {
                const std::uint64_t end = std::max(layout_.fileSize, at + bytes);
                ahead_.resize(
                    static_cast<std::size_t>(std::min<std::uint64_t>(kAheadBytes, end - at)));
                aheadAt_ = at;
                if (HRESULT hr = ReadAt(at, ahead_.data(), ahead_.size()); FAILED(hr)) {
                    ahead_.clear();
                    return hr;
                }
            }
            std::memcpy(out + done, ahead_.data() + (at - aheadAt_),
                        static_cast<std::size_t>(bytes));
        } else if (HRESULT hr = ReadAt(at, out + done, static_cast<std::size_t>(bytes));
                   FAILED(hr)) {
            return hr;
        }
        done += static_cast<std::size_t>(bytes);
        skip = 0;
        i = j;
    }
    return S_OK;
}

HRESULT Image::ReadStream(std::uint32_t start, std::uint64_t size, ByteVec* out) {
    out->clear();
    if (size == 0) return S_OK;
    std::vector<std::uint64_t> offsets;
    if (HRESULT hr = StreamOffsets(start, size, &offsets); FAILED(hr)) return hr;
    out->resize(static_cast<std::size_t>(size));
    return ReadStreamAt(offsets, size, 0, out->data(), out->size());
}

namespace {

HRESULT ParseEntry(const std::uint8_t* p, std::uint16_t major, Entry* e) {
    std::uint16_t nameLen = U16(p + 64);
    if (nameLen % 2 != 0 || nameLen < 2 || nameLen > 64) return STG_E_DOCFILECORRUPT;
    e->name.clear();
    for (std::uint16_t i = 0; i + 1 < nameLen / 2; ++i) e->name.push_back(U16(p + 2 * i));
    e->type = p[66];
    e->red = p[67] == 0;
    e->left = U32(p + 68);
    e->right = U32(p + 72);
    e->child = U32(p + 76);
    e->clsid.Data1 = U32(p + 80);
    e->clsid.Data2 = U16(p + 84);
    e->clsid.Data3 = U16(p + 86);
    std::memcpy(e->clsid.Data4.data(), p + 88, 8);
    e->stateBits = U32(p + 96);
    e->ctime = FILETIME{U32(p + 100), U32(p + 104)};
    e->mtime = FILETIME{U32(p + 108), U32(p + 112)};
    e->start = U32(p + 116);
    // Version 3 files may leave junk in the high half of the size.
    e->size = major == 3 ? U32(p + 120) : U64(p + 120);
    return S_OK;
}

// A node as its entry in the file has it: nothing to write again.
void SettleNode(Node& n, std::uint32_t id, const Entry& e) {
    n.dirId = id;
    n.links = {e.left, e.right, e.type == 2 ? kNoStream : e.child, e.red};
    n.entryDirty = false;
    n.childrenChanged = false;
}

// The node of a storage or stream entry below the root; a storage's own
// children are read when it is opened.
// A storage or stream entry below the root that can be taken as it is.
HRESULT CheckEntry(const Entry& e, std::uint64_t fileSize) {
    if (!IsValidName(e.name) || (e.type != 1 && e.type != 2)) return STG_E_DOCFILECORRUPT;
    if (e.type == 2 && (e.size > kMaxStreamSize || e.size > fileSize)) {
        return STG_E_DOCFILECORRUPT;
    }
    return S_OK;
}

HRESULT NodeOfEntry(const Entry& e, std::uint32_t id, std::uint64_t fileSize, NodePtr* out) {
    if (HRESULT hr = CheckEntry(e, fileSize); FAILED(hr)) return hr;
    NodePtr n;
    if (e.type == 1) {
        n = Node::MakeStorage(e.name);
        n->ctime = e.ctime;
        n->mtime = e.mtime;
        n->expanded = false;
    } else if (e.type == 2) {
        if (e.size > kMaxStreamSize || e.size > fileSize) return STG_E_DOCFILECORRUPT;
        n = Node::MakeStream(e.name);
        n->size = e.size;
        if (e.size > 0) {
            n->loaded = false;
            n->start = e.start;
        }
    } else {
        return STG_E_DOCFILECORRUPT;
    }
    n->clsid = e.clsid;
    n->stateBits = e.stateBits;
    SettleNode(*n, id, e);
    *out = std::move(n);
    return S_OK;
}

}  // namespace

struct ImageParser {
    Image& im;
    const std::shared_ptr<Image>& self;
    std::uint16_t major = 3;

    HRESULT Parse(DirTree* tree) {
        struct stat st;
        if (::fstat(im.fd_, &st) != 0) return STG_E_READFAULT;
        im.layout_.fileSize = static_cast<std::uint64_t>(st.st_size);
        std::uint8_t h[512];
        if (im.layout_.fileSize < sizeof h) return STG_E_FILEALREADYEXISTS;
        if (HRESULT hr = im.ReadAt(0, h, sizeof h); FAILED(hr)) return hr;
        if (std::memcmp(h, kSignature, 8) != 0) return STG_E_FILEALREADYEXISTS;

        major = U16(h + 26);
        im.layout_.major = major;
        std::uint16_t shift = U16(h + 30);
        if (U16(h + 28) != 0xFFFE) return STG_E_INVALIDHEADER;
        if (!((major == 3 && shift == 9) || (major == 4 && shift == 12))) {
            return STG_E_INVALIDHEADER;
        }
        if (U16(h + 32) != 6 || U32(h + 56) != kMiniStreamCutoff) return STG_E_INVALIDHEADER;
        im.layout_.sectorSize = 1u << shift;
        std::uint64_t sectors =
            im.layout_.fileSize > im.layout_.sectorSize
                ? (im.layout_.fileSize - im.layout_.sectorSize + im.layout_.sectorSize - 1) /
                      im.layout_.sectorSize
                : 0;
        im.layout_.sectorCount =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(sectors, kMaxRegSect));

        if (HRESULT hr = ReadFat(h); FAILED(hr)) return hr;

        std::vector<std::uint32_t>& dirChain = im.layout_.dirChain;
        if (HRESULT hr =
                im.Chain(U32(h + 48), 0, &dirChain, im.layout_.fat, im.layout_.sectorCount);
            FAILED(hr)) {
            return hr;
        }
        if (dirChain.empty()) return STG_E_DOCFILECORRUPT;
        std::vector<std::uint8_t> dir(dirChain.size() * std::size_t(im.layout_.sectorSize));
        if (HRESULT hr = im.ReadSectors(dirChain, im.layout_.sectorSize, dir.size(), dir.data());
            FAILED(hr)) {
            return hr;
        }

        std::uint32_t miniFatStart = U32(h + 60);
        if (miniFatStart != kEndOfChain && miniFatStart != kFreeSect) {
            std::vector<std::uint32_t>& chain = im.layout_.miniFatChain;
            if (HRESULT hr =
                    im.Chain(miniFatStart, 0, &chain, im.layout_.fat, im.layout_.sectorCount);
                FAILED(hr)) {
                return hr;
            }
            im.layout_.miniFat.resize(chain.size() * (im.layout_.sectorSize / 4));
            std::vector<std::uint8_t> raw(chain.size() * std::size_t(im.layout_.sectorSize));
            if (HRESULT hr = im.ReadSectors(chain, im.layout_.sectorSize, raw.size(), raw.data());
                FAILED(hr)) {
                return hr;
            }
            for (std::size_t i = 0; i < im.layout_.miniFat.size(); ++i)
                im.layout_.miniFat[i] = U32(&raw[i * 4]);
        }
        return ReadDirectory(dir, tree);
    }

    HRESULT ReadFat(const std::uint8_t* h) {
        const std::uint32_t perSector = im.layout_.sectorSize / 4;
        std::uint32_t numFat = U32(h + 44);
        if (numFat > im.layout_.sectorCount) return STG_E_DOCFILECORRUPT;
        std::vector<std::uint32_t> fatSectors;
        fatSectors.reserve(numFat);
        for (std::uint32_t i = 0; i < 109 && fatSectors.size() < numFat; ++i) {
            fatSectors.push_back(U32(h + 76 + 4 * i));
        }
        // The rest of the list lives in a chain of DIFAT sectors, each ending
        // with the number of the next.
        std::uint32_t difat = U32(h + 68);
        std::uint32_t visited = 0;
        std::vector<std::uint8_t> buf(im.layout_.sectorSize);
        while (fatSectors.size() < numFat) {
            if (difat >= im.layout_.sectorCount || ++visited > im.layout_.sectorCount) {
                return STG_E_DOCFILECORRUPT;
            }
            if (HRESULT hr = im.ReadAt((std::uint64_t(difat) + 1) * im.layout_.sectorSize,
                                       buf.data(), buf.size());
                FAILED(hr)) {
                return hr;
            }
            for (std::uint32_t i = 0; i + 1 < perSector && fatSectors.size() < numFat; ++i) {
                fatSectors.push_back(U32(&buf[4 * i]));
            }
            im.layout_.difatLocs.push_back(difat);
            difat = U32(&buf[4 * (perSector - 1)]);
        }
        for (std::uint32_t s : fatSectors) {
            if (s >= im.layout_.sectorCount) return STG_E_DOCFILECORRUPT;
        }
        if (HasDuplicates(fatSectors, im.layout_.sectorCount)) return STG_E_DOCFILECORRUPT;
        std::vector<std::uint8_t> raw(std::size_t(numFat) * im.layout_.sectorSize);
        if (HRESULT hr = im.ReadSectors(fatSectors, im.layout_.sectorSize, raw.size(), raw.data());
            FAILED(hr)) {
            return hr;
        }
        im.layout_.fatLocs = fatSectors;
        im.layout_.fat.resize(std::size_t(numFat) * perSector);
        for (std::size_t i = 0; i < im.layout_.fat.size(); ++i)
            im.layout_.fat[i] = U32(&raw[i * 4]);
        return S_OK;
    }

    HRESULT ReadDirectory(const std::vector<std::uint8_t>& dir, DirTree* tree) {
        const std::uint32_t count = static_cast<std::uint32_t>(dir.size() / kDirEntrySize);
        Entry e;
        if (HRESULT hr = ParseEntry(&dir[0], major, &e); FAILED(hr)) return hr;
        if (e.type != 5) return STG_E_DOCFILECORRUPT;

        // The mini stream: its sectors are resolved now, its bytes read later.
        im.layout_.miniStreamSize = e.size;
        if (e.size > 0) {
            std::uint64_t needed = (e.size + im.layout_.sectorSize - 1) / im.layout_.sectorSize;
            if (HRESULT hr = im.Chain(e.start, needed, &im.layout_.miniStreamSectors,
                                      im.layout_.fat, im.layout_.sectorCount);
                FAILED(hr)) {
                return hr;
            }
        }

        im.layout_.entries.assign(count, EntryRecord{});
        im.layout_.entries[0] = {5, e.start, static_cast<std::uint32_t>(e.size)};
        NodePtr root = Node::MakeStorage(u"Root Entry");
        SettleNode(*root, 0, e);
        root->clsid = e.clsid;
        root->stateBits = e.stateBits;
        root->ctime = e.ctime;
        root->mtime = e.mtime;

        // Every entry is checked now; nodes are made for the root's children
        // only, the rest when their storage is opened.
        std::vector<char> seen(count, 0);
        seen[0] = 1;
        struct Work {
            std::uint32_t child;
            Node* node;  // null below the first level: checked, not made
            int depth;
        };
        std::vector<Work> work{{e.child, root.get(), 0}};
        std::vector<std::uint32_t> stack;
        std::vector<std::u16string> names;
        while (!work.empty()) {
            Work w = work.back();
            work.pop_back();
            stack.assign(1, w.child);
            names.clear();
            // Each storage's children form a binary tree through left and
            // right links; every entry may be reached once only.
            while (!stack.empty()) {
                std::uint32_t id = stack.back();
                stack.pop_back();
                if (id == kNoStream) continue;
                if (id >= count || seen[id]) return STG_E_DOCFILECORRUPT;
                seen[id] = 1;
                if (HRESULT hr = ParseEntry(&dir[std::size_t(id) * kDirEntrySize], major, &e);
                    FAILED(hr)) {
                    return hr;
                }
                if (w.node) {
                    NodePtr n;
                    if (HRESULT hr = NodeOfEntry(e, id, im.layout_.fileSize, &n); FAILED(hr)) {
                        return hr;
                    }
                    w.node->children.append(std::move(n));
                } else {
                    if (HRESULT hr = CheckEntry(e, im.layout_.fileSize); FAILED(hr)) return hr;
                    names.push_back(FoldName(e.name));
                }
                if (e.type == 1) {
                    if (w.depth + 1 > kMaxDepth) return STG_E_DOCFILECORRUPT;
                    work.push_back({e.child, nullptr, w.depth + 1});
                }
                im.layout_.entries[id] = {e.type, e.start,
                                          static_cast<std::uint32_t>(e.type == 2 ? e.size : 0)};
                stack.push_back(e.left);
                stack.push_back(e.right);
            }
            // Two children of one name are damage.
            if (w.node) {
                if (!w.node->children.SortAppended()) return STG_E_DOCFILECORRUPT;
                continue;
            }
            std::sort(names.begin(), names.end(),
                      [](const auto& a, const auto& b) { return CompareKeys(a, b) < 0; });
            if (std::adjacent_find(names.begin(), names.end()) != names.end()) {
                return STG_E_DOCFILECORRUPT;
            }
        }
        tree->root = std::move(root);
        return S_OK;
    }
};

HRESULT Image::ReadEntry(std::uint32_t id, std::uint8_t* out) {
    const std::uint32_t perSector = layout_.sectorSize / kDirEntrySize;
    if (id / perSector >= layout_.dirChain.size()) return STG_E_DOCFILECORRUPT;
    const std::uint64_t at =
        (std::uint64_t(layout_.dirChain[id / perSector]) + 1) * layout_.sectorSize +
        std::uint64_t(id % perSector) * kDirEntrySize;
    // Entries of one storage's children mostly lie together, and the
    // storages opened one after another next to each other.
    if (at < dirAt_ || at + kDirEntrySize > dirAt_ + dirAhead_.size()) {
        const std::uint64_t end = std::max(layout_.fileSize, at + kDirEntrySize);
        dirAhead_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kAheadBytes, end - at)));
        dirAt_ = at;
        if (HRESULT hr = ReadAt(at, dirAhead_.data(), dirAhead_.size()); FAILED(hr)) {
            dirAhead_.clear();
            return hr;
        }
    }
    std::memcpy(out, dirAhead_.data() + (at - dirAt_), kDirEntrySize);
    return S_OK;
}

HRESULT Image::ReadChildren(Node& storage) {
    const std::uint64_t count =
        std::uint64_t(layout_.dirChain.size()) * (layout_.sectorSize / kDirEntrySize);
    std::vector<std::uint32_t> stack{storage.links.child}, ids;
    Children kids;
    std::uint8_t raw[kDirEntrySize];
    Entry e;
    while (!stack.empty()) {
        std::uint32_t id = stack.back();
        stack.pop_back();
        if (id == kNoStream) continue;
        // The file was checked when opened; this guards against the loop
        // anyway, as a tree of entries each reached once.
        if (id == 0 || id >= count || ids.size() >= count) return STG_E_DOCFILECORRUPT;
        ids.push_back(id);
        if (HRESULT hr = ReadEntry(id, raw); FAILED(hr)) return hr;
        if (HRESULT hr = ParseEntry(raw, layout_.major, &e); FAILED(hr)) return hr;
        NodePtr n;
        if (HRESULT hr = NodeOfEntry(e, id, layout_.fileSize, &n); FAILED(hr)) return hr;
        kids.append(std::move(n));
        stack.push_back(e.left);
        stack.push_back(e.right);
    }
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end() || !kids.SortAppended()) {
        return STG_E_DOCFILECORRUPT;
    }
    storage.children = std::move(kids);
    storage.expanded = true;
    return S_OK;
}

HRESULT Image::Open(int fd, std::shared_ptr<Image>* out, DirTree* tree) {
    auto im = std::make_shared<Image>(fd, Layout{});
    ImageParser parser{*im, im};
    HRESULT hr = parser.Parse(tree);
    if (FAILED(hr)) {
        // Nodes made so far point back at the image; drop them before it.
        tree->root.reset();
        return hr;
    }
    *out = std::move(im);
    return S_OK;
}

}  // namespace storage_detail
