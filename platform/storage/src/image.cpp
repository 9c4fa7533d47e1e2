// Reading a compound file. Opening reads the header, the allocation tables and
// the directory only; stream bytes are read when a stream is first used. Every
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
constexpr std::uint32_t kDirEntrySize = 128;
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

bool HasDuplicates(std::vector<std::uint32_t> v) {
    std::sort(v.begin(), v.end());
    return std::adjacent_find(v.begin(), v.end()) != v.end();
}

struct Entry {
    std::u16string name;
    std::uint8_t type = 0;
    std::uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
    CLSID clsid;
    DWORD stateBits = 0;
    FILETIME ctime, mtime;
    std::uint32_t start = 0;
    std::uint64_t size = 0;
};

}  // namespace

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
        HRESULT hr = ReadAt((std::uint64_t(sectors[i]) + 1) * sectorSize_, out + done, bytes);
        if (FAILED(hr)) return hr;
        done += bytes;
        i = j;
    }
    return done == total ? S_OK : STG_E_DOCFILECORRUPT;
}

// Follows `count` links of a chain (to its end when count is 0), every sector
// below `limit`. A chain that loops or leaves the table is corrupt.
HRESULT Image::Chain(std::uint32_t start, std::uint64_t count, std::vector<std::uint32_t>* out,
                     const std::vector<std::uint32_t>& table, std::uint64_t limit) {
    out->clear();
    limit = std::min<std::uint64_t>(limit, table.size());
    std::uint32_t cur = start;
    if (count == 0) {
        while (cur != kEndOfChain) {
            if (cur >= limit || out->size() >= limit) return STG_E_DOCFILECORRUPT;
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
    return HasDuplicates(*out) ? STG_E_DOCFILECORRUPT : S_OK;
}

HRESULT Image::ReadStream(std::uint32_t start, std::uint64_t size, std::vector<std::uint8_t>* out) {
    out->clear();
    if (size == 0) return S_OK;
    std::vector<std::uint32_t> chain;
    if (size >= kMiniStreamCutoff) {
        std::uint64_t count = (size + sectorSize_ - 1) / sectorSize_;
        if (HRESULT hr = Chain(start, count, &chain, fat_, sectorCount_); FAILED(hr)) return hr;
        out->resize(static_cast<std::size_t>(size));
        return ReadSectors(chain, sectorSize_, size, out->data());
    }
    std::uint64_t count = (size + kMiniSectorSize - 1) / kMiniSectorSize;
    std::uint64_t miniSectors = (miniStreamSize_ + kMiniSectorSize - 1) / kMiniSectorSize;
    if (HRESULT hr = Chain(start, count, &chain, miniFat_, miniSectors); FAILED(hr)) return hr;
    const std::uint32_t perSector = sectorSize_ / kMiniSectorSize;
    for (std::uint32_t m : chain) {
        if (m / perSector >= miniStreamSectors_.size()) return STG_E_DOCFILECORRUPT;
    }
    out->resize(static_cast<std::size_t>(size));
    // Mini sectors lie in the mini stream, itself a chain of sectors; read
    // runs that are adjacent in the file at once.
    std::uint64_t done = 0;
    std::size_t i = 0;
    auto fileOffset = [&](std::uint32_t m) {
        std::uint32_t s = miniStreamSectors_[m / perSector];
        return (std::uint64_t(s) + 1) * sectorSize_ +
               std::uint64_t(m % perSector) * kMiniSectorSize;
    };
    while (i < chain.size() && done < size) {
        std::uint64_t off = fileOffset(chain[i]);
        std::size_t j = i + 1;
        while (j < chain.size() &&
               fileOffset(chain[j]) == off + std::uint64_t(j - i) * kMiniSectorSize) {
            ++j;
        }
        std::uint64_t bytes = std::min<std::uint64_t>((j - i) * kMiniSectorSize, size - done);
        if (HRESULT hr = ReadAt(off, out->data() + done, bytes); FAILED(hr)) return hr;
        done += bytes;
        i = j;
    }
    return S_OK;
}

struct ImageParser {
    Image& im;
    const std::shared_ptr<Image>& self;
    std::uint16_t major = 3;

    HRESULT Parse(DirTree* tree) {
        struct stat st;
        if (::fstat(im.fd_, &st) != 0) return STG_E_READFAULT;
        im.fileSize_ = static_cast<std::uint64_t>(st.st_size);
        std::uint8_t h[512];
        if (im.fileSize_ < sizeof h) return STG_E_FILEALREADYEXISTS;
        if (HRESULT hr = im.ReadAt(0, h, sizeof h); FAILED(hr)) return hr;
        if (std::memcmp(h, kSignature, 8) != 0) return STG_E_FILEALREADYEXISTS;

        major = U16(h + 26);
        std::uint16_t shift = U16(h + 30);
        if (U16(h + 28) != 0xFFFE) return STG_E_INVALIDHEADER;
        if (!((major == 3 && shift == 9) || (major == 4 && shift == 12))) {
            return STG_E_INVALIDHEADER;
        }
        if (U16(h + 32) != 6 || U32(h + 56) != kMiniStreamCutoff) return STG_E_INVALIDHEADER;
        im.sectorSize_ = 1u << shift;
        std::uint64_t sectors =
            im.fileSize_ > im.sectorSize_
                ? (im.fileSize_ - im.sectorSize_ + im.sectorSize_ - 1) / im.sectorSize_
                : 0;
        im.sectorCount_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(sectors, kMaxRegSect));

        if (HRESULT hr = ReadFat(h); FAILED(hr)) return hr;

        std::vector<std::uint32_t> dirChain;
        if (HRESULT hr = im.Chain(U32(h + 48), 0, &dirChain, im.fat_, im.sectorCount_);
            FAILED(hr)) {
            return hr;
        }
        if (dirChain.empty()) return STG_E_DOCFILECORRUPT;
        std::vector<std::uint8_t> dir(dirChain.size() * std::size_t(im.sectorSize_));
        if (HRESULT hr = im.ReadSectors(dirChain, im.sectorSize_, dir.size(), dir.data());
            FAILED(hr)) {
            return hr;
        }

        std::uint32_t miniFatStart = U32(h + 60);
        if (miniFatStart != kEndOfChain && miniFatStart != kFreeSect) {
            std::vector<std::uint32_t> chain;
            if (HRESULT hr = im.Chain(miniFatStart, 0, &chain, im.fat_, im.sectorCount_);
                FAILED(hr)) {
                return hr;
            }
            im.miniFat_.resize(chain.size() * (im.sectorSize_ / 4));
            std::vector<std::uint8_t> raw(chain.size() * std::size_t(im.sectorSize_));
            if (HRESULT hr = im.ReadSectors(chain, im.sectorSize_, raw.size(), raw.data());
                FAILED(hr)) {
                return hr;
            }
            for (std::size_t i = 0; i < im.miniFat_.size(); ++i) im.miniFat_[i] = U32(&raw[i * 4]);
        }
        return ReadDirectory(dir, tree);
    }

    HRESULT ReadFat(const std::uint8_t* h) {
        const std::uint32_t perSector = im.sectorSize_ / 4;
        std::uint32_t numFat = U32(h + 44);
        if (numFat > im.sectorCount_) return STG_E_DOCFILECORRUPT;
        std::vector<std::uint32_t> fatSectors;
        fatSectors.reserve(numFat);
        for (std::uint32_t i = 0; i < 109 && fatSectors.size() < numFat; ++i) {
            fatSectors.push_back(U32(h + 76 + 4 * i));
        }
        // The rest of the list lives in a chain of DIFAT sectors, each ending
        // with the number of the next.
        std::uint32_t difat = U32(h + 68);
        std::uint32_t visited = 0;
        std::vector<std::uint8_t> buf(im.sectorSize_);
        while (fatSectors.size() < numFat) {
            if (difat >= im.sectorCount_ || ++visited > im.sectorCount_) {
                return STG_E_DOCFILECORRUPT;
            }
            if (HRESULT hr =
                    im.ReadAt((std::uint64_t(difat) + 1) * im.sectorSize_, buf.data(), buf.size());
                FAILED(hr)) {
                return hr;
            }
            for (std::uint32_t i = 0; i + 1 < perSector && fatSectors.size() < numFat; ++i) {
                fatSectors.push_back(U32(&buf[4 * i]));
            }
            difat = U32(&buf[4 * (perSector - 1)]);
        }
        for (std::uint32_t s : fatSectors) {
            if (s >= im.sectorCount_) return STG_E_DOCFILECORRUPT;
        }
        if (HasDuplicates(fatSectors)) return STG_E_DOCFILECORRUPT;
        std::vector<std::uint8_t> raw(std::size_t(numFat) * im.sectorSize_);
        if (HRESULT hr = im.ReadSectors(fatSectors, im.sectorSize_, raw.size(), raw.data());
            FAILED(hr)) {
            return hr;
        }
        im.fat_.resize(std::size_t(numFat) * perSector);
        for (std::size_t i = 0; i < im.fat_.size(); ++i) im.fat_[i] = U32(&raw[i * 4]);
        return S_OK;
    }

    HRESULT ParseEntry(const std::vector<std::uint8_t>& dir, std::uint32_t id, Entry* e) {
        const std::uint8_t* p = &dir[std::size_t(id) * kDirEntrySize];
        std::uint16_t nameLen = U16(p + 64);
        if (nameLen % 2 != 0 || nameLen < 2 || nameLen > 64) return STG_E_DOCFILECORRUPT;
        e->name.clear();
        for (std::uint16_t i = 0; i + 1 < nameLen / 2; ++i) e->name.push_back(U16(p + 2 * i));
        e->type = p[66];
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

    HRESULT ReadDirectory(const std::vector<std::uint8_t>& dir, DirTree* tree) {
        const std::uint32_t count = static_cast<std::uint32_t>(dir.size() / kDirEntrySize);
        Entry e;
        if (HRESULT hr = ParseEntry(dir, 0, &e); FAILED(hr)) return hr;
        if (e.type != 5) return STG_E_DOCFILECORRUPT;

        // The mini stream: its sectors are resolved now, its bytes read later.
        im.miniStreamSize_ = e.size;
        if (e.size > 0) {
            std::uint64_t needed = (e.size + im.sectorSize_ - 1) / im.sectorSize_;
            if (HRESULT hr =
                    im.Chain(e.start, needed, &im.miniStreamSectors_, im.fat_, im.sectorCount_);
                FAILED(hr)) {
                return hr;
            }
        }

        NodePtr root = Node::MakeStorage(u"Root Entry");
        root->clsid = e.clsid;
        root->stateBits = e.stateBits;
        root->ctime = e.ctime;
        root->mtime = e.mtime;

        std::vector<char> seen(count, 0);
        seen[0] = 1;
        struct Work {
            std::uint32_t child;
            Node* node;
            int depth;
        };
        std::vector<Work> work{{e.child, root.get(), 0}};
        std::vector<std::uint32_t> stack;
        while (!work.empty()) {
            Work w = work.back();
            work.pop_back();
            stack.assign(1, w.child);
            // Each storage's children form a binary tree through left and
            // right links; every entry may be reached once only.
            while (!stack.empty()) {
                std::uint32_t id = stack.back();
                stack.pop_back();
                if (id == kNoStream) continue;
                if (id >= count || seen[id]) return STG_E_DOCFILECORRUPT;
                seen[id] = 1;
                if (HRESULT hr = ParseEntry(dir, id, &e); FAILED(hr)) return hr;
                if (!IsValidName(e.name)) return STG_E_DOCFILECORRUPT;
                NodePtr n;
                if (e.type == 1) {
                    if (w.depth + 1 > kMaxDepth) return STG_E_DOCFILECORRUPT;
                    n = Node::MakeStorage(e.name);
                    n->ctime = e.ctime;
                    n->mtime = e.mtime;
                    work.push_back({e.child, n.get(), w.depth + 1});
                } else if (e.type == 2) {
                    if (e.size > kMaxStreamSize || e.size > im.fileSize_) {
                        return STG_E_DOCFILECORRUPT;
                    }
                    n = Node::MakeStream(e.name);
                    n->size = e.size;
                    if (e.size > 0) {
                        n->loaded = false;
                        n->image = self;
                        n->start = e.start;
                    }
                } else {
                    return STG_E_DOCFILECORRUPT;
                }
                n->clsid = e.clsid;
                n->stateBits = e.stateBits;
                if (!w.node->children.emplace(n->name, n).second) return STG_E_DOCFILECORRUPT;
                stack.push_back(e.left);
                stack.push_back(e.right);
            }
        }
        tree->root = std::move(root);
        return S_OK;
    }
};

HRESULT Image::Open(int fd, std::shared_ptr<Image>* out, DirTree* tree) {
    auto im = std::make_shared<Image>();
    im->fd_ = fd;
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
