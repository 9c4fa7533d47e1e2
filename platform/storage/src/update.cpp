// Committing into the file itself. What changed (new and changed streams,
// the allocation tables, the mini allocation table and the directory) goes
// to sectors the committed file does not use, so that until the header is
// written the file still holds its old content whole; the header, written
// last, switches to the new. Unchanged streams are neither read nor copied,
// and of the tables and the directory only the sectors that differ are
// written, so a small change costs a small write whatever the file's size.
// The tables are changed where they lie, each first change of an entry noted
// so that a commit that gives up puts them back: nothing is copied whole.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "internal.h"

namespace storage_detail {

namespace {

constexpr std::uint32_t kSector = 512;
constexpr std::uint32_t kPerSector = kSector / 4;
constexpr std::uint32_t kEntriesPerSector = kSector / kDirEntrySize;
constexpr std::uint32_t kMiniPerSector = kSector / kMiniSectorSize;

std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) {
    return (a + b - 1) / b;
}

std::uint64_t SectorOffset(std::uint32_t s) {
    return (std::uint64_t(s) + 1) * kSector;
}

// One stream to place: its node and where its bytes go.
struct Placed {
    Node* node;
    std::uint32_t start;
};

// The first value each changed entry of a table had, and which blocks of
// the table changed, so that the table can be put back or written in part.
template <class T>
class Changes {
  public:
    explicit Changes(std::vector<T>& v, std::size_t perBlock)
        : v_(v), size_(v.size()), perBlock_(perBlock) {}
    std::size_t oldSize() const { return size_; }
    // The entry as the committed file has it.
    T Old(std::size_t i, const T& none) const {
        if (i >= size_) return none;
        auto it = old_.find(i);
        return it == old_.end() ? v_[i] : it->second;
    }
    void Set(std::size_t i, const T& value) {
        if (i < size_) old_.try_emplace(i, v_[i]);
        v_[i] = value;
        const std::size_t b = i / perBlock_;
        if (b >= dirty_.size()) dirty_.resize(b + 1, false);
        dirty_[b] = true;
    }
    // True when block b differs from the committed file's, or is new.
    bool BlockChanged(std::size_t b) const {
        return (b + 1) * perBlock_ > size_ || (b < dirty_.size() && dirty_[b]);
    }
    void Undo() {
        v_.resize(size_);
        for (const auto& [i, value] : old_) v_[i] = value;
    }

  private:
    std::vector<T>& v_;
    std::size_t size_;
    std::size_t perBlock_;
    std::unordered_map<std::size_t, T> old_;
    std::vector<bool> dirty_;
};

bool operator==(const EntryRecord& a, const EntryRecord& b) {
    return a.type == b.type && a.start == b.start && a.size == b.size;
}

class Update {
  public:
    Update(int fd, const std::shared_ptr<Image>& image, Node& root, const Journal& journal)
        : fd_(fd),
          image_(image),
          l_(image->MutableLayout()),
          root_(root),
          journal_(journal),
          fat_(l_.fat, kPerSector),
          miniFat_(l_.miniFat, kPerSector),
          entries_(l_.entries, kEntriesPerSector),
          oldSectorCount_(l_.sectorCount),
          oldFileSize_(l_.fileSize),
          oldMiniStreamSize_(l_.miniStreamSize),
          oldMiniStreamSectors_(l_.miniStreamSectors.size()),
          oldRoot_(l_.entries.empty() ? EntryRecord{} : l_.entries[0]),
          oldFatLocs_(l_.fatLocs),
          oldDifatLocs_(l_.difatLocs),
          oldDirChain_(l_.dirChain),
          oldMiniFatChain_(l_.miniFatChain) {
        base_ = static_cast<std::uint32_t>(std::max<std::uint64_t>(l_.sectorCount, l_.fat.size()));
        next_ = base_;
        cursor_ = lowFreed_ = l_.fatInUseBelow;
        miniCursor_ = lowMiniFreed_ = l_.miniInUseBelow;
    }

    HRESULT Run() {
        HRESULT hr = Steps();
        if (hr != S_OK) Undo();
        return hr;
    }

  private:
    // The layout as the committed file has it again.
    void Undo() {
        fat_.Undo();
        miniFat_.Undo();
        entries_.Undo();
        l_.sectorCount = oldSectorCount_;
        l_.fileSize = oldFileSize_;
        l_.miniStreamSize = oldMiniStreamSize_;
        l_.miniStreamSectors.resize(oldMiniStreamSectors_);
        l_.fatLocs = oldFatLocs_;
        l_.difatLocs = oldDifatLocs_;
        l_.dirChain = oldDirChain_;
        l_.miniFatChain = oldMiniFatChain_;
    }

    void SetFat(std::uint32_t s, std::uint32_t v) {
        if (l_.fat[s] == v) return;
        fat_.Set(s, v);
        if (v == kFreeSect) lowFreed_ = std::min(lowFreed_, s);
    }
    void SetMini(std::uint32_t m, std::uint32_t v) {
        if (l_.miniFat[m] == v) return;
        miniFat_.Set(m, v);
        if (v == kFreeSect) lowMiniFreed_ = std::min(lowMiniFreed_, m);
    }
    void SetEntry(std::uint32_t id, const EntryRecord& e) {
        if (!(l_.entries[id] == e)) entries_.Set(id, e);
    }

    HRESULT Steps() {
        if (l_.major != 3 || l_.sectorSize != kSector) return S_FALSE;
        if (TooMuchFree()) return S_FALSE;
        if (HRESULT hr = Collect(); hr != S_OK) return hr;
        if (HRESULT hr = FreeDropped(); hr != S_OK) return hr;
        AssignIds();
        Relink();
        // From here on the file is written: a failure leaves it as it was
        // to a reader, but what reached the disk is not known.
        if (HRESULT hr = PlaceStreams(); FAILED(hr)) return hr;
        if (HRESULT hr = WriteDirectory(); FAILED(hr)) return hr;
        if (HRESULT hr = WriteMiniFat(); FAILED(hr)) return hr;
        if (HRESULT hr = WriteFat(); FAILED(hr)) return hr;
        if (HRESULT hr = Finish(); FAILED(hr)) return hr;
        Settle();
        return S_OK;
    }

    // Free sectors that outweigh the live data make the file worth writing
    // compact, so that it never grows without bound.
    bool TooMuchFree() const {
        std::uint64_t free = 0;
        const std::size_t n = std::min<std::size_t>(l_.sectorCount, l_.fat.size());
        for (std::size_t s = 0; s < n; ++s) free += l_.fat[s] == kFreeSect;
        return free > l_.sectorCount - free;
    }

    // The entries in use are the committed file's less those destroyed
    // since; the nodes to visit are the root and those the journal lists.
    HRESULT Collect() {
        used_.resize(l_.entries.size());
        for (std::size_t id = 0; id < l_.entries.size(); ++id) {
            used_[id] = l_.entries[id].type != 0;
        }
        gone_.assign(l_.entries.size(), false);
        for (std::uint32_t id : journal_.dropped) {
            if (id == 0 || id >= used_.size() || !used_[id]) return S_FALSE;
            used_[id] = false;
            gone_[id] = true;
        }
        if (root_.dirId != 0) return S_FALSE;
        nodes_.push_back(&root_);
        for (const NodePtr& p : journal_.changed) {
            Node* n = p.get();
            if (n == &root_ || n->reverted) continue;
            if (n->dirId != kNoStream) {
                // An entry of the committed file of the same kind, still in use.
                if (n->dirId >= used_.size() || !used_[n->dirId] || gone_[n->dirId] ||
                    l_.entries[n->dirId].type != (n->type == STGTY_STREAM ? 2 : 1)) {
                    return S_FALSE;
                }
            }
            nodes_.push_back(n);
        }
        return S_OK;
    }

    // Frees the sectors of the streams the new tree no longer refers to: those
    // destroyed and those whose bytes changed.
    HRESULT FreeDropped() {
        std::vector<std::uint32_t> ids;
        for (std::uint32_t id = 0; id < gone_.size(); ++id) {
            if (gone_[id]) ids.push_back(id);
        }
        for (Node* n : nodes_) {
            if (n->type == STGTY_STREAM && n->loaded && n->dirId != kNoStream) {
                ids.push_back(n->dirId);
            }
        }
        const std::uint64_t miniLimit = CeilDiv(l_.miniStreamSize, kMiniSectorSize);
        std::vector<std::uint32_t> chain;
        for (std::uint32_t id : ids) {
            const EntryRecord e = l_.entries[id];
            if (e.type != 2 || e.size == 0) continue;
            if (e.size >= kMiniStreamCutoff) {
                if (FAILED(FollowChain(e.start, CeilDiv(e.size, kSector), &chain, l_.fat,
                                       l_.sectorCount))) {
                    return S_FALSE;
                }
                for (std::uint32_t s : chain) SetFat(s, kFreeSect);
            } else {
                if (FAILED(FollowChain(e.start, CeilDiv(e.size, kMiniSectorSize), &chain,
                                       l_.miniFat, miniLimit))) {
                    return S_FALSE;
                }
                for (std::uint32_t m : chain) SetMini(m, kFreeSect);
            }
        }
        return S_OK;
    }

    // New elements take the lowest entry numbers nothing uses.
    void AssignIds() {
        std::size_t id = 1;
        for (Node* n : nodes_) {
            if (n->dirId != kNoStream) continue;
            while (id < used_.size() && used_[id]) ++id;
            if (id >= used_.size()) used_.resize(id + 1, false);
            used_[id] = true;
            n->dirId = static_cast<std::uint32_t>(id);
            n->entryDirty = true;
        }
        byId_.reserve(nodes_.size());
        for (Node* n : nodes_) byId_[n->dirId] = n;
    }

    // Storages whose children changed link them anew; only the entries whose
    // links come out different are written again.
    void Relink() {
        const std::size_t listed = nodes_.size();
        for (std::size_t i = 0; i < listed; ++i) {
            Node* n = nodes_[i];
            if (n->type != STGTY_STORAGE || !n->childrenChanged) continue;
            std::vector<std::pair<Node*, EntryLinks>> before;
            before.reserve(n->children.size());
            for (auto& child : n->children) before.push_back({child.get(), child->links});
            const std::uint32_t firstChild = n->links.child;
            LinkChildren(*n);
            if (n->links.child != firstChild) n->entryDirty = true;
            for (auto& [child, links] : before) {
                const EntryLinks& now = child->links;
                if (now.left != links.left || now.right != links.right || now.red != links.red) {
                    child->entryDirty = true;
                    if (byId_.try_emplace(child->dirId, child).second) nodes_.push_back(child);
                }
            }
        }
    }

    // The first entry of the table from `from` on, below end, that is free
    // (entries past the table's end are); end when there is none.
    static std::uint64_t FirstFree(const std::vector<std::uint32_t>& t, std::uint64_t from,
                                   std::uint64_t end) {
        const std::uint64_t stop = std::min<std::uint64_t>(end, t.size());
        if (from >= stop) return std::min(from, end);
        return static_cast<std::uint64_t>(std::find(t.begin() + static_cast<std::ptrdiff_t>(from),
                                                    t.begin() + static_cast<std::ptrdiff_t>(stop),
                                                    kFreeSect) -
                                          t.begin());
    }

    // A sector neither the committed file nor this commit uses; the file
    // grows when there is none.
    std::uint32_t Take() {
        std::uint32_t s = kFreeSect;
        while (cursor_ < base_) {
            const auto c = static_cast<std::uint32_t>(FirstFree(l_.fat, cursor_, base_));
            cursor_ = c + 1;
            if (c < base_ && fat_.Old(c, kFreeSect) == kFreeSect) {
                s = c;
                break;
            }
        }
        if (s == kFreeSect) s = next_++;
        end_ = std::max(end_, s + 1);
        if (s >= l_.fat.size()) {
            l_.fat.resize(
                static_cast<std::size_t>(CeilDiv(std::uint64_t(s) + 1, kPerSector) * kPerSector),
                kFreeSect);
        }
        if (s >= fresh_.size()) fresh_.resize(std::max<std::size_t>(s + 1, fresh_.size() * 2));
        fresh_[s] = true;
        SetFat(s, kEndOfChain);
        return s;
    }

    bool Fresh(std::uint32_t s) const { return s < fresh_.size() && fresh_[s]; }

    // A mini sector free in the committed file and in this commit; the mini
    // stream grows by a sector when there is none.
    std::uint32_t TakeMini() {
        for (;;) {
            const std::uint64_t capacity = l_.miniStreamSectors.size() * kMiniPerSector;
            while (miniCursor_ < capacity) {
                const auto m =
                    static_cast<std::uint32_t>(FirstFree(l_.miniFat, miniCursor_, capacity));
                miniCursor_ = m + 1;
                if (m < capacity && miniFat_.Old(m, kFreeSect) == kFreeSect) {
                    if (m >= l_.miniFat.size()) {
                        l_.miniFat.resize(
                            static_cast<std::size_t>(CeilDiv(std::uint64_t(m) + 1, kPerSector) *
                                                     kPerSector),
                            kFreeSect);
                    }
                    SetMini(m, kEndOfChain);
                    l_.miniStreamSize =
                        std::max<std::uint64_t>(l_.miniStreamSize, (m + 1ull) * kMiniSectorSize);
                    return m;
                }
            }
            std::uint32_t s = Take();
            if (!l_.miniStreamSectors.empty()) SetFat(l_.miniStreamSectors.back(), s);
            l_.miniStreamSectors.push_back(s);
            root_.entryDirty = true;
        }
    }

    std::uint64_t MiniOffset(std::uint32_t m) const {
        return SectorOffset(l_.miniStreamSectors[m / kMiniPerSector]) +
               std::uint64_t(m % kMiniPerSector) * kMiniSectorSize;
    }

    // Writes bytes whose units (sectors or mini sectors) lie at the given
    // offsets, one write per run of adjacent units.
    HRESULT WriteUnits(const std::vector<std::uint64_t>& offsets, std::uint64_t unit,
                       const Pending& data, std::uint64_t size) {
        std::uint64_t done = 0;
        for (std::size_t i = 0; i < offsets.size() && done < size;) {
            std::size_t j = i + 1;
            while (j < offsets.size() && offsets[j] == offsets[j - 1] + unit) ++j;
            std::uint64_t bytes = std::min<std::uint64_t>((j - i) * unit, size - done);
            if (HRESULT hr = data.WriteTo(fd_, offsets[i], done, bytes); FAILED(hr)) {
                return hr;
            }
            done += bytes;
            i = j;
        }
        return S_OK;
    }

    // New and changed streams go to free sectors, each a chain of its own.
    HRESULT PlaceStreams() {
        std::vector<std::uint64_t> offsets;
        for (Node* n : nodes_) {
            if (n->type != STGTY_STREAM || !n->loaded || !n->entryDirty) continue;
            if (n->size == 0) {
                placed_.push_back({n, kEndOfChain});
                continue;
            }
            offsets.clear();
            std::uint32_t first = kEndOfChain, prev = kEndOfChain;
            if (n->size >= kMiniStreamCutoff) {
                for (std::uint64_t k = 0; k < CeilDiv(n->size, kSector); ++k) {
                    std::uint32_t s = Take();
                    if (prev == kEndOfChain)
                        first = s;
                    else
                        SetFat(prev, s);
                    prev = s;
                    offsets.push_back(SectorOffset(s));
                }
                if (HRESULT hr = WriteUnits(offsets, kSector, *n->pending, n->size); FAILED(hr))
                    return hr;
            } else {
                for (std::uint64_t k = 0; k < CeilDiv(n->size, kMiniSectorSize); ++k) {
                    std::uint32_t m = TakeMini();
                    if (prev == kEndOfChain)
                        first = m;
                    else
                        SetMini(prev, m);
                    prev = m;
                    offsets.push_back(MiniOffset(m));
                }
                if (HRESULT hr = WriteUnits(offsets, kMiniSectorSize, *n->pending, n->size);
                    FAILED(hr))
                    return hr;
            }
            placed_.push_back({n, first});
        }
        return S_OK;
    }

    // Gives the changed blocks of a chain new sectors and links it again;
    // answers the blocks to write. Blocks past the old chain's end are new.
    std::vector<std::size_t> Cow(std::vector<std::uint32_t>& chain, std::size_t length,
                                 const std::vector<bool>& changed) {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < length; ++i) {
            if (i < chain.size() && !changed[i]) continue;
            if (i < chain.size()) {
                SetFat(chain[i], kFreeSect);
                chain[i] = Take();
            } else {
                chain.push_back(Take());
            }
            out.push_back(i);
        }
        for (std::size_t i = 0; i < chain.size(); ++i) {
            SetFat(chain[i], i + 1 < chain.size() ? chain[i + 1] : kEndOfChain);
        }
        return out;
    }

    HRESULT WriteDirectory() {
        for (const Placed& p : placed_) p.node->start = p.start;
        const std::size_t count = used_.size();
        const std::size_t sectors = std::max<std::size_t>(
            l_.dirChain.size(), static_cast<std::size_t>(CeilDiv(count, kEntriesPerSector)));
        l_.entries.resize(sectors * kEntriesPerSector);
        std::vector<bool> changed(sectors, false);
        const std::uint32_t rootStart =
            l_.miniStreamSectors.empty() ? kEndOfChain : l_.miniStreamSectors[0];
        if (rootStart != oldRoot_.start || l_.miniStreamSize != oldRoot_.size) {
            root_.entryDirty = true;
        }
        for (Node* n : nodes_) {
            if (!n->entryDirty) continue;
            const std::uint32_t id = n->dirId;
            changed[id / kEntriesPerSector] = true;
            if (id == 0) {
                SetEntry(0, {5, rootStart, static_cast<std::uint32_t>(l_.miniStreamSize)});
            } else {
                bool stream = n->type == STGTY_STREAM;
                SetEntry(id, {static_cast<std::uint8_t>(stream ? 2 : 1), stream ? n->start : 0,
                              static_cast<std::uint32_t>(stream ? n->size : 0)});
            }
        }
        for (std::uint32_t id = 0; id < gone_.size(); ++id) {
            if (!gone_[id] || byId_.count(id)) continue;
            changed[id / kEntriesPerSector] = true;
            SetEntry(id, EntryRecord{});
        }
        const std::vector<std::uint32_t>& oldChain = oldDirChain_;
        std::vector<std::uint8_t> raw(kSector);
        for (std::size_t i : Cow(l_.dirChain, sectors, changed)) {
            // Entries this commit leaves as they were keep the bytes they have.
            if (i < oldChain.size()) {
                if (HRESULT hr = image_->ReadRaw(SectorOffset(oldChain[i]), raw.data(), kSector);
                    FAILED(hr)) {
                    return hr;
                }
            }
            for (std::uint32_t k = 0; k < kEntriesPerSector; ++k) {
                const std::size_t id = i * kEntriesPerSector + k;
                std::uint8_t* p = raw.data() + k * kDirEntrySize;
                if (auto it = byId_.find(static_cast<std::uint32_t>(id)); it != byId_.end()) {
                    Node* n = it->second;
                    const EntryRecord& e = l_.entries[id];
                    EncodeEntry(*n, id == 0, n->links, e.start, e.size, p);
                } else if (i >= oldChain.size() || (id < gone_.size() && gone_[id]) ||
                           id >= entries_.oldSize()) {
                    std::memset(p, 0, kDirEntrySize);
                    std::memset(p + 68, 0xFF, 12);
                }
            }
            if (HRESULT hr = WriteAll(fd_, raw.data(), raw.size(),
                                      static_cast<long long>(SectorOffset(l_.dirChain[i])));
                FAILED(hr)) {
                return hr;
            }
        }
        return S_OK;
    }

    HRESULT WriteMiniFat() {
        const std::size_t blocks = l_.miniFat.size() / kPerSector;
        std::vector<bool> changed(blocks, false);
        for (std::size_t b = 0; b < blocks; ++b) changed[b] = miniFat_.BlockChanged(b);
        for (std::size_t b : Cow(l_.miniFatChain, blocks, changed)) {
            if (HRESULT hr = WriteTable(l_.miniFat, b, l_.miniFatChain[b]); FAILED(hr)) return hr;
        }
        return S_OK;
    }

    HRESULT WriteTable(const std::vector<std::uint32_t>& table, std::size_t block,
                       std::uint32_t sector) {
        std::uint8_t raw[kSector];
        for (std::uint32_t k = 0; k < kPerSector; ++k) {
            std::uint32_t v = table[block * kPerSector + k];
            for (int i = 0; i < 4; ++i) raw[4 * k + i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
        return WriteAll(fd_, raw, sizeof raw, static_cast<long long>(SectorOffset(sector)));
    }

    static std::vector<std::uint32_t>::const_iterator Beyond(const std::vector<std::uint32_t>& v) {
        return v.size() > kHeaderDifat ? v.begin() + kHeaderDifat : v.end();
    }

    bool FatBlockChanged(std::size_t b) const { return fat_.BlockChanged(b); }

    // The FAT describes the sectors that hold it: moving a changed FAT sector
    // changes the FAT again, so this runs until nothing moves. Each block
    // moves once at most, and the list of FAT sectors beyond the header's
    // (the DIFAT) moves whole when it changes.
    HRESULT WriteFat() {
        bool difatMoved = false;
        for (bool again = true; again;) {
            again = false;
            const std::size_t blocks = l_.fat.size() / kPerSector;
            while (l_.fatLocs.size() < blocks) {
                std::uint32_t s = Take();
                SetFat(s, kFatSect);
                l_.fatLocs.push_back(s);
                again = true;
            }
            for (std::size_t b = 0; b < l_.fatLocs.size(); ++b) {
                if (Fresh(l_.fatLocs[b]) || !FatBlockChanged(b)) continue;
                SetFat(l_.fatLocs[b], kFreeSect);
                std::uint32_t s = Take();
                SetFat(s, kFatSect);
                l_.fatLocs[b] = s;
                again = true;
            }
            const std::size_t beyond =
                l_.fatLocs.size() > kHeaderDifat ? l_.fatLocs.size() - kHeaderDifat : 0;
            const std::size_t difat = static_cast<std::size_t>(CeilDiv(beyond, kPerSector - 1));
            bool listChanged = difat != oldDifatLocs_.size() ||
                               !std::equal(Beyond(l_.fatLocs), l_.fatLocs.cend(),
                                           Beyond(oldFatLocs_), oldFatLocs_.cend());
            if (listChanged && !difatMoved) {
                for (std::uint32_t s : l_.difatLocs) SetFat(s, kFreeSect);
                l_.difatLocs.clear();
                difatMoved = true;
                again = true;
            }
            while (difatMoved && l_.difatLocs.size() < difat) {
                std::uint32_t s = Take();
                SetFat(s, kDifSect);
                l_.difatLocs.push_back(s);
                again = true;
            }
        }
        if (l_.fat.size() >= kMaxRegSect) return STG_E_MEDIUMFULL;
        for (std::size_t b = 0; b < l_.fatLocs.size(); ++b) {
            if (!Fresh(l_.fatLocs[b])) continue;
            if (HRESULT hr = WriteTable(l_.fat, b, l_.fatLocs[b]); FAILED(hr)) return hr;
        }
        if (!difatMoved) return S_OK;
        std::vector<std::uint32_t> list(l_.difatLocs.size() * kPerSector, kFreeSect);
        std::size_t listed = kHeaderDifat;
        for (std::size_t k = 0; k < l_.difatLocs.size(); ++k) {
            for (std::uint32_t j = 0; j + 1 < kPerSector; ++j, ++listed) {
                if (listed < l_.fatLocs.size()) list[k * kPerSector + j] = l_.fatLocs[listed];
            }
            list[k * kPerSector + kPerSector - 1] =
                k + 1 < l_.difatLocs.size() ? l_.difatLocs[k + 1] : kEndOfChain;
            if (HRESULT hr = WriteTable(list, k, l_.difatLocs[k]); FAILED(hr)) return hr;
        }
        return S_OK;
    }

    // Makes the new sectors durable, then switches to them with the header.
    HRESULT Finish() {
        l_.sectorCount = std::max<std::uint32_t>(oldSectorCount_, end_);
        const std::uint64_t size = SectorOffset(l_.sectorCount);
        struct stat st;
        if (::fstat(fd_, &st) != 0) return STG_E_WRITEFAULT;
        if (static_cast<std::uint64_t>(st.st_size) < size &&
            ::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
            return WriteErrno(errno);
        }
        l_.fileSize = std::max<std::uint64_t>(size, static_cast<std::uint64_t>(st.st_size));
        if (SyncData(fd_) != 0) return WriteErrno(errno);
        std::uint8_t header[512];
        EncodeHeader(l_, header);
        if (HRESULT hr = WriteAll(fd_, header, sizeof header, 0); FAILED(hr)) return hr;
        if (SyncData(fd_) != 0) return WriteErrno(errno);
        return S_OK;
    }

    // The nodes now match the file; changed streams leave memory.
    void Settle() {
        for (const Placed& p : placed_) {
            Node* n = p.node;
            n->pending.reset();
            n->loaded = n->size == 0;
        }
        for (Node* n : nodes_) n->entryDirty = n->childrenChanged = false;
        // Below where the searches for free sectors stopped, and below what
        // this commit freed, every sector is in use: the next search starts
        // there.
        l_.fatInUseBelow = std::min(cursor_, lowFreed_);
        l_.miniInUseBelow = std::min(miniCursor_, lowMiniFreed_);
        image_->LayoutChanged();
    }

    int fd_;
    std::shared_ptr<Image> image_;
    Layout& l_;  // the image's, changed where it lies
    Node& root_;
    const Journal& journal_;
    Changes<std::uint32_t> fat_;
    Changes<std::uint32_t> miniFat_;
    Changes<EntryRecord> entries_;
    const std::uint32_t oldSectorCount_;
    const std::uint64_t oldFileSize_;
    const std::uint64_t oldMiniStreamSize_;
    const std::size_t oldMiniStreamSectors_;
    const EntryRecord oldRoot_;
    const std::vector<std::uint32_t> oldFatLocs_;
    const std::vector<std::uint32_t> oldDifatLocs_;
    const std::vector<std::uint32_t> oldDirChain_;
    const std::vector<std::uint32_t> oldMiniFatChain_;
    std::vector<Node*> nodes_;
    std::vector<bool> used_;
    std::vector<bool> gone_;  // entries of elements destroyed since the last commit
    std::unordered_map<std::uint32_t, Node*> byId_;
    std::vector<Placed> placed_;
    std::vector<bool> fresh_;
    std::uint32_t base_ = 0, next_ = 0, end_ = 0, cursor_ = 0, miniCursor_ = 0;
    std::uint32_t lowFreed_ = 0, lowMiniFreed_ = 0;
};

}  // namespace

HRESULT CommitInPlace(int fd, const std::shared_ptr<Image>& image, Node& root,
                      const Journal& journal) {
    return Update(fd, image, root, journal).Run();
}

}  // namespace storage_detail
