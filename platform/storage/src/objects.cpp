// The storage, stream and enumerator objects handed to callers. They work on
// the element tree of their root; the root alone talks to the file.
#include <algorithm>
#include <cstring>

#include "internal.h"

namespace storage_detail {

namespace {

// Hands a new object's first reference to an out argument of interface type.
template <class I, class T>
HRESULT Hand(ComPtr<T> obj, I** out) {
    *out = static_cast<I*>(obj.detach());
    // Ownership of the reference passes to *out through detach, so the ComPtr going out of scope
    // does not release it.
    return S_OK;
}

// The low two bits hold the access: read, write or read-write. A value of 3 in them is refused by
// CheckChildMode as an invalid flag.
constexpr DWORD kAccessMask = 0x3;
// The share-mode bits. A child must carry exactly STGM_SHARE_EXCLUSIVE in them.
constexpr DWORD kShareMask = 0x70;

// Every access except write-only allows reading, so both STGM_READ and STGM_READWRITE pass.
bool CanRead(DWORD mode) {
    return (mode & kAccessMask) != STGM_WRITE;
}
// Every access except read-only allows writing.
bool CanWrite(DWORD mode) {
    return (mode & kAccessMask) != STGM_READ;
}

// Children of a storage are always opened exclusively, as the format's
// readers expect; streams cannot be transacted.
HRESULT CheckChildMode(DWORD mode, bool isStream, DWORD parentMode) {
    // The order of the checks decides which error a bad mode gets: a malformed flag first, then an
    // unsupported feature, then a write request under a read-only parent.
    if ((mode & kAccessMask) == kAccessMask) return STG_E_INVALIDFLAG;
    if ((mode & kShareMask) != STGM_SHARE_EXCLUSIVE) return STG_E_INVALIDFLAG;
    if (mode & (STGM_DELETEONRELEASE | STGM_PRIORITY | STGM_CONVERT | STGM_SIMPLE)) {
        return STG_E_INVALIDFUNCTION;
    }
    if (isStream && (mode & STGM_TRANSACTED)) return STG_E_INVALIDFUNCTION;
    // A read-only child may sit under a writable parent, but a writable child may never sit under
    // a read-only one.
    if (CanWrite(mode) && !CanWrite(parentMode)) return STG_E_ACCESSDENIED;
    return S_OK;
}

// The whole struct is zeroed first, so fields not set here read as zero. The name is converted to
// UTF-8 unless STATFLAG_NONAME is given.
void FillStat(const Node& n, DWORD mode, DWORD flags, STATSTG* st) {
    *st = STATSTG{};
    if (!(flags & STATFLAG_NONAME)) st->pwcsName = Utf16ToUtf8(n.name);
    st->type = n.type;
    // Storages always report a size of zero.
    st->cbSize = n.type == STGTY_STREAM ? n.size : 0;
    st->ctime = n.ctime;
    st->mtime = n.mtime;
    st->grfMode = mode;
    st->clsid = n.clsid;
    st->grfStateBits = n.stateBits;
}

// Walks a null-terminated list of UTF-8 names and compares each one without regard to case.
// Entries that are not valid UTF-8 never match, and a null list matches nothing.
bool InSnb(SNB snb, const std::u16string& name) {
    if (!snb) return false;
    for (auto p = snb; *p; ++p) {
        auto u = Utf8ToUtf16(*p);
        if (u && CompareNames(*u, name) == 0) return true;
    }
    return false;
}

class StreamObject;

// Enumerates a snapshot of STATSTG records. Clones share the same immutable vector and copy only
// the position, so each clone advances on its own.
class EnumObject final : public ComImpl<IEnumSTATSTG> {
  public:
    EnumObject(std::shared_ptr<const std::vector<STATSTG>> items, std::size_t pos)
        : items_(std::move(items)), pos_(pos) {}

    HRESULT Next(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched) override {
        // Asking for more or fewer than one element needs pceltFetched, because there is no other
        // way to say how many were filled.
        if (!rgelt || (!pceltFetched && celt != 1)) return STG_E_INVALIDPOINTER;
        ULONG n = 0;
        while (n < celt && pos_ < items_->size()) rgelt[n++] = (*items_)[pos_++];
        if (pceltFetched) *pceltFetched = n;
        // With 1 item left, Next(2) copies that one item and returns S_FALSE. At the end, Next
        // copies nothing and also returns S_FALSE.
        return n == celt ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG celt) override {
        // pos_ never passes the end, because Next and Skip both stop there, so this subtraction
        // cannot wrap.
        std::size_t left = items_->size() - pos_;
        // Skipping past the end leaves the position at the end. For example, with 2 items left,
        // Skip(5) moves to the end and returns S_FALSE.
        if (celt > left) {
            pos_ = items_->size();
            return S_FALSE;
        }
        pos_ += celt;
        return S_OK;
    }
    HRESULT Reset() override {
        pos_ = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumSTATSTG** ppenum) override {
        if (!ppenum) return STG_E_INVALIDPOINTER;
        return Hand(MakeComObject<EnumObject>(items_, pos_), ppenum);
    }

  private:
    std::shared_ptr<const std::vector<STATSTG>> items_;
    std::size_t pos_;
};

// Holds the root's recursive mutex until the method returns, then refuses any element that was
// reverted or dropped underneath the handle. The mutex is recursive because a copy within one root
// calls back into objects of the same root while the lock is held.
#define STG_GUARD()                                    \
    std::lock_guard<std::recursive_mutex> g_(rs_->mu); \
    if (node_->reverted) return STG_E_REVERTED

// A cursor over one stream node. Until a write loads the node, reads come from the file image
// through cached sector offsets. After that, reads and writes go through the node's Pending bytes,
// which may be backed by the scratch file.
class StreamObject final : public ComImpl<IStream> {
  public:
    StreamObject(RootPtr rs, NodePtr node, DWORD mode, ULONGLONG pos = 0)
        : rs_(std::move(rs)), node_(std::move(node)), mode_(mode), pos_(pos) {
        // While opens is above zero, OpenStream, RenameElement, MoveElementTo and CreateStream or
        // CreateStorage with STGM_CREATE all refuse this node.
        ++node_->opens;
    }
    ~StreamObject() override {
        std::lock_guard<std::recursive_mutex> g(rs_->mu);
        // Large streams written and let go stay in memory up to a budget;
        // beyond it their bytes move to the scratch file (if they cannot,
        // they stay where they are).
        Pending* p = node_->pending.get();
        // Only the last release of a stream that holds Pending data and is at least
        // kMiniStreamCutoff bytes long is considered here.
        if (--node_->opens == 0 && p && node_->size >= kMiniStreamCutoff) {
            // Memory-held streams are counted against RootState::kHeldInMemory. Once adding this
            // stream's size would pass that budget, it is spilled instead.
            if (p->memory() && rs_->heldBytes + node_->size <= RootState::kHeldInMemory) {
                rs_->heldBytes += node_->size;
            } else {
                // A stream that never reached the cutoff while being written may still lack a
                // scratch file, so one is attached before spilling.
                if (!p->attached()) p->Attach(rs_->GetScratch());
                p->Spill();
            }
        }
    }

    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
        if (pcbRead) *pcbRead = 0;
        // A null buffer is accepted only for a read of zero bytes.
        if (!pv && cb) return STG_E_INVALIDPOINTER;
        STG_GUARD();
        if (!CanRead(mode_)) return STG_E_ACCESSDENIED;
        ULONG n = 0;
        // Reading at or past the end gives 0 bytes and S_OK. For example, with size 10, pos 7 and
        // cb 8, n is 3. Because n never exceeds cb, it fits a ULONG.
        if (pos_ < node_->size) n = static_cast<ULONG>(std::min<ULONGLONG>(cb, node_->size - pos_));
        if (n) {
            if (HRESULT hr = ReadBytes(pos_, pv, n); FAILED(hr)) return hr;
        }
        // The position moves only after the bytes were read successfully.
        pos_ += n;
        if (pcbRead) *pcbRead = n;
        return S_OK;
    }

    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
        if (pcbWritten) *pcbWritten = 0;
        if (!pv && cb) return STG_E_INVALIDPOINTER;
        STG_GUARD();
        if (!CanWrite(mode_)) return STG_E_ACCESSDENIED;
        // A zero-byte write succeeds without loading the stream or marking anything dirty.
        if (cb == 0) return S_OK;
        // The check is written as cb > max - pos, so pos + cb is never computed when it could
        // overflow.
        if (pos_ > kMaxStreamSize || cb > kMaxStreamSize - pos_) return STG_E_MEDIUMFULL;
        // The first write copies the stream's whole current contents into Pending, so later writes
        // patch a full copy.
        if (HRESULT hr = node_->Load(*rs_); FAILED(hr)) return hr;
        const ULONGLONG end = pos_ + cb;
        Pending& p = *node_->pending;
        // A stream that grows to kMiniStreamCutoff or beyond gets the scratch file behind its
        // Pending bytes.
        if (!p.attached() && end >= kMiniStreamCutoff) p.Attach(rs_->GetScratch());
        HRESULT hr = p.Write(pos_, pv, cb);
        // The size is taken from Pending before the result is checked, so even after a failed
        // write the node's size matches the bytes Pending holds.
        node_->size = p.size();
        node_->entryDirty = true;
        rs_->Changed(node_);
        rs_->dirty = true;
        if (FAILED(hr)) return hr;
        // The position moves only when the write succeeded.
        pos_ = end;
        rs_->Changed(node_);
        rs_->dirty = true;
        if (pcbWritten) *pcbWritten = cb;
        return S_OK;
    }

    // The position may be set past the end. A read there gives nothing, and a write there extends
    // the stream.
    HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* newPos) override {
        STG_GUARD();
        LONGLONG base;
        switch (origin) {
            case STREAM_SEEK_SET:
                base = 0;
                break;
            case STREAM_SEEK_CUR:
                base = static_cast<LONGLONG>(pos_);
                break;
            case STREAM_SEEK_END:
                base = static_cast<LONGLONG>(node_->size);
                break;
            default:
                return STG_E_INVALIDFUNCTION;
        }
        LONGLONG target;
        // An overflowing or negative target leaves the position unchanged. For example, with size
        // 100, STREAM_SEEK_END and a move of -150, the target is -50 and is refused.
        if (__builtin_add_overflow(base, move, &target) || target < 0) {
            return STG_E_INVALIDFUNCTION;
        }
        pos_ = static_cast<ULONGLONG>(target);
        if (newPos) *newPos = pos_;
        return S_OK;
    }

    HRESULT SetSize(ULONGLONG size) override {
        STG_GUARD();
        if (!CanWrite(mode_)) return STG_E_ACCESSDENIED;
        if (size > kMaxStreamSize) return STG_E_MEDIUMFULL;
        // Keeping the same size needs no load.
        if (size == node_->size) return S_OK;
        // The stream is loaded before resizing, so truncation or growth applies to a full copy.
        // The position is not clamped, so a position beyond the new size then reads nothing.
        if (HRESULT hr = node_->Load(*rs_); FAILED(hr)) return hr;
        if (HRESULT hr = node_->pending->Resize(size); FAILED(hr)) return hr;
        node_->size = size;
        node_->entryDirty = true;
        rs_->Changed(node_);
        rs_->dirty = true;
        return S_OK;
    }

    // Reads up to cb bytes from the position into one buffer, then hands them to the target in a
    // single Write. pcbRead counts the bytes read even when the target's write fails.
    HRESULT CopyTo(IStream* pstm, ULONGLONG cb, ULONGLONG* pcbRead,
                   ULONGLONG* pcbWritten) override {
        if (pcbRead) *pcbRead = 0;
        if (pcbWritten) *pcbWritten = 0;
        if (!pstm) return STG_E_INVALIDPOINTER;
        STG_GUARD();
        if (!CanRead(mode_)) return STG_E_ACCESSDENIED;
        // Nothing is available once the position is at or past the end.
        ULONGLONG avail = pos_ < node_->size ? node_->size - pos_ : 0;
        ULONGLONG n = std::min(cb, avail);
        // Copy out first: the target may be this very stream.
        ByteVec chunk(static_cast<std::size_t>(n));
        if (n) {
            if (HRESULT hr = ReadBytes(pos_, chunk.data(), chunk.size()); FAILED(hr)) return hr;
        }
        // The position moves by the bytes read, whatever the target does with them.
        pos_ += n;
        if (pcbRead) *pcbRead = n;
        ULONG written = 0;
        // A zero-length copy never calls the target.
        HRESULT hr = n ? pstm->Write(chunk.data(), static_cast<ULONG>(n), &written) : S_OK;
        if (pcbWritten) *pcbWritten = written;
        return hr;
    }

    // A stream has nothing of its own to commit or revert. Both calls only check that the element
    // has not been reverted.
    HRESULT Commit(DWORD) override {
        STG_GUARD();
        return S_OK;
    }
    HRESULT Revert() override {
        STG_GUARD();
        return S_OK;
    }
    // Region locks are not supported.
    HRESULT LockRegion(ULONGLONG, ULONGLONG, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULONGLONG, ULONGLONG, DWORD) override { return STG_E_INVALIDFUNCTION; }

    HRESULT Stat(STATSTG* st, DWORD flags) override {
        if (!st) return STG_E_INVALIDPOINTER;
        STG_GUARD();
        FillStat(*node_, mode_, flags, st);
        return S_OK;
    }

    // The clone shares the node and the mode and starts at the same position. It counts in opens
    // again, so the node stays held until both are released. Its cursor and read-ahead window are
    // its own.
    HRESULT Clone(IStream** ppstm) override {
        if (!ppstm) return STG_E_INVALIDPOINTER;
        *ppstm = nullptr;
        STG_GUARD();
        return Hand(MakeComObject<StreamObject>(rs_, node_, mode_, pos_), ppstm);
    }

    // Reads bytes at pos from memory when the stream was changed, else
    // straight from its file into buf.
    HRESULT ReadBytes(ULONGLONG pos, void* buf, std::size_t n) {
        // Once loaded, Pending holds the current bytes, including unsaved changes.
        if (node_->loaded) return node_->pending->Read(pos, buf, n);
        Image* im = rs_->image();
        if (!im) return E_UNEXPECTED;
        // Where the stream's sectors lie is worked out once for this object.
        if (offImage_ != im || offGeneration_ != im->generation() || offStart_ != node_->start) {
            // The window's bytes belong to the old layout, so they are dropped.
            window_.clear();
            if (HRESULT hr = im->StreamOffsets(node_->start, node_->size, &offsets_); FAILED(hr)) {
                // Clearing offImage_ forces the table to be worked out again on the next read.
                offImage_ = nullptr;
                return hr;
            }
            offImage_ = im;
            offGeneration_ = im->generation();
            offStart_ = node_->start;
        }
        // Reads of kWindow bytes or more bypass the window.
        if (n >= kWindow) return im->ReadStreamAt(offsets_, node_->size, pos, buf, n);
        // Small reads (a record's fields one by one) are served from a window
        // read ahead, so that each costs no system call.
        if (pos < windowPos_ || pos + n > windowPos_ + window_.size()) {
            // The window is capped at the bytes left in the stream. Callers never ask past the
            // end, so the window still covers all n bytes.
            std::size_t len =
                static_cast<std::size_t>(std::min<ULONGLONG>(kWindow, node_->size - pos));
            window_.resize(len);
            if (HRESULT hr = im->ReadStreamAt(offsets_, node_->size, pos, window_.data(), len);
                FAILED(hr)) {
                window_.clear();
                return hr;
            }
            windowPos_ = pos;
        }
        std::memcpy(buf, window_.data() + (pos - windowPos_), n);
        return S_OK;
    }

  private:
    RootPtr rs_;
    NodePtr node_;
    DWORD mode_;
    ULONGLONG pos_;
    static constexpr std::size_t kWindow = 4096;
    // File offsets of the stream's data, valid only for the image, generation and start recorded
    // below.
    std::vector<std::uint64_t> offsets_;
    ByteVec window_;
    ULONGLONG windowPos_ = 0;
    Image* offImage_ = nullptr;
    std::uint64_t offGeneration_ = 0;
    std::uint32_t offStart_ = kEndOfChain;
};

// Copies one stream's bytes into a new stream of another storage, through a
// reader of its own so that an unchanged source is read from its file.
HRESULT CopyStreamNode(const RootPtr& rs, const NodePtr& src, IStorage* dest, const char* name) {
    // STGM_CREATE makes this replace any element of that name in dest.
    ComPtr<IStream> out;
    HRESULT hr = dest->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                    out.put());
    if (FAILED(hr)) return hr;
    // A separate read-only reader, so an unloaded source is read from its file without being
    // loaded into memory. It counts in opens while the copy runs.
    auto in = MakeComObject<StreamObject>(rs, src, STGM_READ | STGM_SHARE_EXCLUSIVE);
    ULONGLONG read = 0, written = 0;
    hr = in->CopyTo(out.get(), src->size, &read, &written);
    if (FAILED(hr)) return hr;
    // A target that accepted fewer bytes than the source holds is reported as a write fault.
    return written == src->size ? S_OK : STG_E_WRITEFAULT;
}

// A handle on one storage node. Child handles count in opens and, on their last release, let
// Collapse drop an unchanged subtree from memory. Changes to the children go through Touch. Only
// the root handle's Commit and Revert reach the root state.
class StorageObject final : public ComImpl<IStorage> {
  public:
    StorageObject(RootPtr rs, NodePtr node, DWORD mode, bool isRoot)
        : rs_(std::move(rs)), node_(std::move(node)), mode_(mode), isRoot_(isRoot) {
        // The root handle does not count in opens.
        if (!isRoot_) ++node_->opens;
    }
    ~StorageObject() override {
        std::lock_guard<std::recursive_mutex> g(rs_->mu);
        // Collapse gives up the in-memory children of an unchanged subtree, so they are read again
        // from the file on the next Expand.
        if (!isRoot_ && --node_->opens == 0) rs_->Collapse(*node_);
        // A direct root keeps its changes: they reach the file when it is let go.
        if (isRoot_ && !rs_->transacted && rs_->writable && rs_->dirty) rs_->Commit(STGC_DEFAULT);
    }

    const RootPtr& root() const { return rs_; }
    const NodePtr& node() const { return node_; }

    HRESULT CreateStream(const char* name, DWORD mode, DWORD, DWORD, IStream** ppstm) override {
        if (!ppstm) return STG_E_INVALIDPOINTER;
        *ppstm = nullptr;
        STG_GUARD();
        std::u16string u;
        if (HRESULT hr = CheckName(name, &u); FAILED(hr)) return hr;
        if (HRESULT hr = CheckChildMode(mode, true, mode_); FAILED(hr)) return hr;
        // The parent must be writable even when the new child is only opened for reading.
        if (!CanWrite(mode_)) return STG_E_ACCESSDENIED;
        // A stream replaced by a stream keeps its place among its siblings:
        // emptied, it is the new one, and the storage's links stay as they are.
        if (auto it = node_->children.find(u); (mode & STGM_CREATE) &&
                                               it != node_->children.end() &&
                                               (*it)->type == STGTY_STREAM && (*it)->opens == 0) {
            // An existing stream is reused in place. SetName takes the new spelling, so creating
            // DATA over Data keeps the node and shows DATA.
            NodePtr n = (*it);
            n->SetName(u);
            n->clsid = CLSID{};
            n->stateBits = 0;
            n->size = 0;
            n->pending.reset();
            // The node is marked loaded without Pending, so the next Load creates an empty Pending
            // instead of reading the old bytes from the file.
            n->loaded = true;
            n->entryDirty = true;
            rs_->Changed(n);
            node_->mtime = NowFileTime();
            node_->entryDirty = true;
            rs_->Changed(node_);
            rs_->dirty = true;
            // STGM_CREATE is dropped from the mode the object keeps.
            return Hand(MakeComObject<StreamObject>(rs_, n, mode & ~STGM_CREATE), ppstm);
        }
        // Any other same-named element, whether a storage or an open stream, goes through
        // MakeRoom. It fails without STGM_CREATE and is replaced with it.
        if (HRESULT hr = MakeRoom(u, mode); FAILED(hr)) return hr;
        NodePtr n = Node::MakeStream(u);
        // Inserting cannot meet a duplicate here, because MakeRoom removed any child with the same
        // key.
        node_->children.insert(n);
        rs_->Changed(n);
        Touch();
        return Hand(MakeComObject<StreamObject>(rs_, n, mode & ~STGM_CREATE), ppstm);
    }

    HRESULT OpenStream(const char* name, void*, DWORD mode, DWORD, IStream** ppstm) override {
        if (!ppstm) return STG_E_INVALIDPOINTER;
        *ppstm = nullptr;
        STG_GUARD();
        std::u16string u;
        if (HRESULT hr = CheckName(name, &u); FAILED(hr)) return hr;
        // STGM_CREATE has no meaning when opening.
        if (mode & STGM_CREATE) return STG_E_INVALIDFLAG;
        if (HRESULT hr = CheckChildMode(mode, true, mode_); FAILED(hr)) return hr;
        auto it = node_->children.find(u);
        if (it == node_->children.end() || (*it)->type != STGTY_STREAM) {
            return STG_E_FILENOTFOUND;
        }
        // An open stream cannot be opened a second time; Clone gives a second cursor.
        if ((*it)->opens > 0) return STG_E_ACCESSDENIED;
        return Hand(MakeComObject<StreamObject>(rs_, (*it), mode), ppstm);
    }

    HRESULT CreateStorage(const char* name, DWORD mode, DWORD, DWORD, IStorage** ppstg) override {
        if (!ppstg) return STG_E_INVALIDPOINTER;
        *ppstg = nullptr;
        STG_GUARD();
        std::u16string u;
        if (HRESULT hr = CheckName(name, &u); FAILED(hr)) return hr;
        if (HRESULT hr = CheckChildMode(mode, false, mode_); FAILED(hr)) return hr;
        if (!CanWrite(mode_)) return STG_E_ACCESSDENIED;
        if (HRESULT hr = MakeRoom(u, mode); FAILED(hr)) return hr;
        NodePtr n = Node::MakeStorage(u);
        // Inserting cannot meet a duplicate here, because MakeRoom removed any child with the same
        // key.
        node_->children.insert(n);
        rs_->Changed(n);
        Touch();
        return Hand(MakeComObject<StorageObject>(rs_, n, mode & ~STGM_CREATE, false), ppstg);
    }

    HRESULT OpenStorage(const char* name, IStorage* priority, DWORD mode, SNB exclude, DWORD,
                        IStorage** ppstg) override {
        if (!ppstg) return STG_E_INVALIDPOINTER;
        *ppstg = nullptr;
        STG_GUARD();
        // Priority storages and exclusion lists are not supported when opening.
        if (priority || exclude) return STG_E_INVALIDFUNCTION;
        std::u16string u;
        if (HRESULT hr = CheckName(name, &u); FAILED(hr)) return hr;
        if (mode & STGM_CREATE) return STG_E_INVALIDFLAG;
        if (HRESULT hr = CheckChildMode(mode, false, mode_); FAILED(hr)) return hr;
        auto it = node_->children.find(u);
        if (it == node_->children.end() || (*it)->type != STGTY_STORAGE) {
            return STG_E_FILENOTFOUND;
        }
        if ((*it)->opens > 0) return STG_E_ACCESSDENIED;
        // Children are read from the file before the handle exists, so a failure leaves nothing
        // open.
        if (HRESULT hr = rs_->Expand(**it); FAILED(hr)) return hr;
        return Hand(MakeComObject<StorageObject>(rs_, (*it), mode, false), ppstg);
    }

    HRESULT CopyTo(DWORD ciidExclude, const IID* rgiidExclude, SNB exclude,
                   IStorage* dest) override {
        if (!dest) return STG_E_INVALIDPOINTER;
        STG_GUARD();
        bool skipStreams = false, skipStorages = false;
        // Excluding IStream or IStorage skips every child of that kind at every level of this
        // copy.
        for (DWORD i = 0; rgiidExclude && i < ciidExclude; ++i) {
            if (rgiidExclude[i] == IStream::kIid) skipStreams = true;
            if (rgiidExclude[i] == IStorage::kIid) skipStorages = true;
        }
        // The containment check applies only when the destination belongs to the same root and
        // storages are copied.
        if (auto* d = dynamic_cast<StorageObject*>(dest); d && d->rs_ == rs_) {
            // Copying into itself or into one of its own descendants never ends.
            if (!skipStorages && Contains(*node_, *d->node_)) return STG_E_ACCESSDENIED;
        }
        // withClass passes this storage's class to the destination.
        return CopyChildren(*node_, dest, exclude, skipStreams, skipStorages, true);
    }

    HRESULT MoveElementTo(const char* name, IStorage* dest, const char* newName,
                          DWORD flags) override {
        if (!dest) return STG_E_INVALIDPOINTER;
        STG_GUARD();
        if (flags != STGMOVE_MOVE && flags != STGMOVE_COPY) return STG_E_INVALIDFLAG;
        std::u16string u, nu;
        if (HRESULT hr = CheckName(name, &u); FAILED(hr)) return hr;
        if (HRESULT hr = CheckName(newName, &nu); FAILED(hr)) return hr;
        auto it = node_->children.find(u);
        if (it == node_->children.end()) return STG_E_FILENOTFOUND;
        NodePtr src = (*it);
        if (src->opens > 0) return STG_E_ACCESSDENIED;
        // Copying is allowed from a read-only storage; moving needs write access.
        if (flags == STGMOVE_MOVE && !CanWrite(mode_)) return STG_E_ACCESSDENIED;
        if (auto* d = dynamic_cast<StorageObject*>(dest); d && d->rs_ == rs_) {
            // Onto itself: replacing it by a copy of itself would empty it first.
            if (d->node_ == node_ && CompareNames(u, nu) == 0) return S_OK;
            // Moving a storage into itself or one of its descendants is refused, for example
            // moving A into A/B.
            if (Contains(*src, *d->node_)) return STG_E_ACCESSDENIED;
        }
        HRESULT hr = CopyElement(src, dest, newName);
        if (FAILED(hr)) return hr;
        if (flags == STGMOVE_MOVE) {
            // The name is looked up again, because the copy may have changed this storage's
            // children, as when the destination is this storage under another name. The source is
            // erased only if the same node is still there.
            auto again = node_->children.find(u);
            if (again != node_->children.end() && (*again) == src) {
                rs_->Drop(*src);
                node_->children.erase(again);
                Touch();
            }
        }
        return S_OK;
    }

    // A child storage commits nothing itself; its changes reach the file through the root's
    // commit.
    HRESULT Commit(DWORD flags) override {
        STG_GUARD();
        return isRoot_ ? rs_->Commit(flags) : S_OK;
    }

    HRESULT Revert() override {
        STG_GUARD();
        return isRoot_ ? rs_->Revert() : S_OK;
    }

    // Takes a snapshot at call time, so later changes are not seen. The entries carry a grfMode of
    // 0.
    HRESULT EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** ppenum) override {
        if (!ppenum) return STG_E_INVALIDPOINTER;
        *ppenum = nullptr;
        STG_GUARD();
        auto items = std::make_shared<std::vector<STATSTG>>();
        items->reserve(node_->children.size());
        // Children come in stored order: shorter names first, then by upper-cased units.
        for (auto& child : node_->children) {
            items->emplace_back();
            FillStat(*child, 0, STATFLAG_DEFAULT, &items->back());
        }
        return Hand(MakeComObject<EnumObject>(std::move(items), 0), ppenum);
    }

    HRESULT DestroyElement(const char* name) override {
        STG_GUARD();
        std::u16string u;
        if (HRESULT hr = CheckName(name, &u); FAILED(hr)) return hr;
        if (!CanWrite(mode_)) return STG_E_ACCESSDENIED;
        auto it = node_->children.find(u);
        if (it == node_->children.end()) return STG_E_FILENOTFOUND;
        // Drop marks the whole subtree reverted, so any handle still open under it answers
        // STG_E_REVERTED from then on.
        rs_->Drop(*(*it));
        node_->children.erase(it);
        Touch();
        return S_OK;
    }

    HRESULT RenameElement(const char* oldName, const char* newName) override {
        STG_GUARD();
        std::u16string from, to;
        if (HRESULT hr = CheckName(oldName, &from); FAILED(hr)) return hr;
        if (HRESULT hr = CheckName(newName, &to); FAILED(hr)) return hr;
        if (!CanWrite(mode_)) return STG_E_ACCESSDENIED;
        auto it = node_->children.find(from);
        if (it == node_->children.end()) return STG_E_FILENOTFOUND;
        auto clash = node_->children.find(to);
        // A clash with the element itself lets a rename change only case, for example from data to
        // Data.
        if (clash != node_->children.end() && clash != it) return STG_E_FILEALREADYEXISTS;
        NodePtr n = (*it);
        if (n->opens > 0) return STG_E_ACCESSDENIED;
        // The child is taken out and put back, because its new key may sort elsewhere. Inserting
        // cannot fail after the clash check.
        node_->children.erase(it);
        n->SetName(to);
        n->entryDirty = true;
        rs_->Changed(n);
        node_->children.insert(n);
        Touch();
        return S_OK;
    }

    HRESULT SetElementTimes(const char* name, const FILETIME* pctime, const FILETIME*,
                            const FILETIME* pmtime) override {
        STG_GUARD();
        if (!CanWrite(mode_)) return STG_E_ACCESSDENIED;
        // A null name sets the times of this storage itself. Access times are ignored, and for a
        // stream the call succeeds without changing anything.
        NodePtr target = node_;
        if (name) {
            std::u16string u;
            if (HRESULT hr = CheckName(name, &u); FAILED(hr)) return hr;
            auto it = node_->children.find(u);
            if (it == node_->children.end()) return STG_E_FILENOTFOUND;
            target = (*it);
        }
        // The format keeps no times for streams.
        if (target->type == STGTY_STORAGE) {
            if (pctime) target->ctime = *pctime;
            if (pmtime) target->mtime = *pmtime;
            target->entryDirty = true;
            rs_->Changed(target);
            rs_->dirty = true;
        }
        return S_OK;
    }

    HRESULT SetClass(REFCLSID clsid) override {
        STG_GUARD();
        if (!CanWrite(mode_)) return STG_E_ACCESSDENIED;
        node_->clsid = clsid;
        node_->entryDirty = true;
        rs_->Changed(node_);
        rs_->dirty = true;
        return S_OK;
    }

    HRESULT SetStateBits(DWORD bits, DWORD mask) override {
        STG_GUARD();
        if (!CanWrite(mode_)) return STG_E_ACCESSDENIED;
        // Only the mask bits are replaced. For example, with state 1010, bits 0101 and mask 0011,
        // the result is 1001.
        node_->stateBits = (bits & mask) | (node_->stateBits & ~mask);
        node_->entryDirty = true;
        rs_->Changed(node_);
        rs_->dirty = true;
        return S_OK;
    }

    HRESULT Stat(STATSTG* st, DWORD flags) override {
        if (!st) return STG_E_INVALIDPOINTER;
        STG_GUARD();
        FillStat(*node_, mode_, flags, st);
        // The root reports the root's name rather than its node's name.
        if (isRoot_ && !(flags & STATFLAG_NONAME)) st->pwcsName = rs_->name;
        return S_OK;
    }

  private:
    // Clears the way for a new element of that name (STGM_CREATE replaces).
    HRESULT MakeRoom(const std::u16string& u, DWORD mode) {
        // A name that is not present needs no room made.
        auto it = node_->children.find(u);
        if (it == node_->children.end()) return S_OK;
        if (!(mode & STGM_CREATE)) return STG_E_FILEALREADYEXISTS;
        // An open element is never replaced.
        if ((*it)->opens > 0) return STG_E_ACCESSDENIED;
        rs_->Drop(*(*it));
        node_->children.erase(it);
        return S_OK;
    }

    // The storage's children changed: its entry and their links are written
    // again at the next commit.
    void Touch() {
        // Marks this storage's entry and its child links to be written again, and stamps its
        // modification time.
        node_->mtime = NowFileTime();
        node_->entryDirty = true;
        node_->childrenChanged = true;
        rs_->Changed(node_);
        rs_->dirty = true;
    }

    static bool Contains(const Node& outer, const Node& inner) {
        // Compares node identity, walking storage children held in memory.
        if (&outer == &inner) return true;
        for (auto& child : outer.children) {
            if (child->type == STGTY_STORAGE && Contains(*child, inner)) return true;
        }
        return false;
    }

    HRESULT CopyElement(const NodePtr& src, IStorage* dest, const char* name) {
        if (src->type == STGTY_STREAM) return CopyStreamNode(rs_, src, dest, name);
        ComPtr<IStorage> sub;
        // STGM_CREATE replaces any same-named element in dest. CopyChildren instead merges into an
        // existing storage.
        HRESULT hr = dest->CreateStorage(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                         0, 0, sub.put());
        if (FAILED(hr)) return hr;
        return CopyChildren(*src, sub.get(), nullptr, false, false, true);
    }

    // Merges the children of src into dest: streams replace streams of the
    // same name, storages are merged into storages of the same name.
    HRESULT CopyChildren(Node& src, IStorage* dest, SNB exclude, bool skipStreams,
                         bool skipStorages, bool withClass) {
        // Children must be in memory before they can be listed.
        if (HRESULT hr = rs_->Expand(src); FAILED(hr)) return hr;
        if (withClass && src.clsid != CLSID{}) {
            if (HRESULT hr = dest->SetClass(src.clsid); FAILED(hr)) return hr;
        }
        // All state bits are copied, with a mask of all ones.
        if (src.stateBits) dest->SetStateBits(src.stateBits, 0xFFFFFFFF);
        // Copy the list first: dest may share this tree.
        std::vector<NodePtr> kids;
        for (auto& child : src.children) kids.push_back(child);
        for (auto& child : kids) {
            // Exclusions apply only at the top level; nested calls pass null.
            if (InSnb(exclude, child->name)) continue;
            std::string name = Utf16ToUtf8(child->name);
            if (child->type == STGTY_STREAM) {
                if (skipStreams) continue;
                if (HRESULT hr = CopyStreamNode(rs_, child, dest, name.c_str()); FAILED(hr)) {
                    return hr;
                }
            } else {
                if (skipStorages) continue;
                ComPtr<IStorage> sub;
                HRESULT hr =
                    dest->OpenStorage(name.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                      nullptr, 0, sub.put());
                // A missing storage is created; an existing one is merged into.
                if (hr == STG_E_FILENOTFOUND) {
                    hr = dest->CreateStorage(name.c_str(),
                                             STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                             0, sub.put());
                }
                if (FAILED(hr)) return hr;
                hr = CopyChildren(*child, sub.get(), nullptr, false, false, true);
                if (FAILED(hr)) return hr;
            }
        }
        return S_OK;
    }

    RootPtr rs_;
    NodePtr node_;
    DWORD mode_;
    bool isRoot_;
};

}  // namespace

HRESULT MakeStorageObject(RootPtr root, NodePtr node, DWORD mode, bool isRoot, IStorage** out) {
    // isRoot decides whether the handle counts in opens and whether it commits the root on
    // release.
    return Hand(MakeComObject<StorageObject>(std::move(root), std::move(node), mode, isRoot), out);
}

// ---- nodes ------------------------------------------------------------------

void Node::SetName(std::u16string n) {
    // The key is taken from the new name so find and insert order it correctly. RenameElement
    // takes the node out of its parent's list before calling this.
    key = FoldName(n);
    name = std::move(n);
}

NodePtr Node::MakeStorage(std::u16string name) {
    auto n = std::make_shared<Node>();
    n->SetName(std::move(name));
    n->type = STGTY_STORAGE;
    // Storages get creation and modification times; MakeStream sets none, since streams keep no
    // times.
    n->ctime = n->mtime = NowFileTime();
    return n;
}

NodePtr Node::MakeStream(std::u16string name) {
    auto n = std::make_shared<Node>();
    n->SetName(std::move(name));
    n->type = STGTY_STREAM;
    return n;
}

HRESULT Node::Load(RootState& root) {
    // An already-loaded node, such as a replaced stream, only needs a Pending to exist.
    if (loaded) {
        if (!pending) pending = std::make_unique<Pending>();
        return S_OK;
    }
    Image* im = root.image();
    if (!im) return E_UNEXPECTED;
    auto p = std::make_unique<Pending>();
    // A large stream gets the scratch file before its bytes are copied, so they go there rather
    // than into memory.
    if (size >= kMiniStreamCutoff) p->Attach(root.GetScratch());
    std::vector<std::uint64_t> offsets;
    if (HRESULT hr = im->StreamOffsets(start, size, &offsets); FAILED(hr)) return hr;
    // Through a buffer of bounded size: a large stream goes on to the
    // scratch file piece by piece.
    ByteVec buf(static_cast<std::size_t>(std::min<std::uint64_t>(size, Scratch::kChunk)));
    // A stream of two and a half chunks is copied in three passes, the last one half a chunk. An
    // empty stream copies nothing.
    for (std::uint64_t pos = 0; pos < size; pos += buf.size()) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(buf.size(), size - pos));
        if (HRESULT hr = im->ReadStreamAt(offsets, size, pos, buf.data(), n); FAILED(hr)) return hr;
        if (HRESULT hr = p->Write(pos, buf.data(), n); FAILED(hr)) return hr;
    }
    // Pending is installed only on full success. A failure leaves the node unloaded and still read
    // from its file.
    pending = std::move(p);
    loaded = true;
    // Marks the entry to be written again, since its data will be stored anew.
    entryDirty = true;
    return S_OK;
}

void Node::SetBytes(const void* p, std::size_t n) {
    // The stream's contents are replaced by a fresh Pending holding n bytes, and the node is
    // marked loaded so reads come from memory.
    pending = std::make_unique<Pending>();
    pending->Write(0, p, n);
    size = n;
    loaded = true;
}

void RootState::Drop(Node& n) {
    // Every entry under n is noted; entries that cannot be read stay
    // taken in the file until it is next written whole.
    ExpandAll(n);
    // Dropped directory entries are recorded only when the root has a file.
    MarkReverted(n, file ? &journal.dropped : nullptr);
}

HRESULT RootState::Expand(Node& n) {
    // Streams and storages whose children are already in memory need nothing read.
    if (n.type != STGTY_STORAGE || n.expanded) return S_OK;
    Image* im = image();
    if (!im) return E_UNEXPECTED;
    return im->ReadChildren(n);
}

HRESULT RootState::ExpandAll(Node& n) {
    // Depth-first without recursion. A storage that fails to expand has its subtree skipped, the
    // walk goes on, and the last failure is returned.
    std::vector<Node*> todo{&n};
    HRESULT result = S_OK;
    while (!todo.empty()) {
        Node* x = todo.back();
        todo.pop_back();
        if (HRESULT hr = Expand(*x); FAILED(hr)) {
            result = hr;
            continue;
        }
        for (auto& child : x->children) {
            if (child->type == STGTY_STORAGE) todo.push_back(child.get());
        }
    }
    return result;
}

void RootState::Collapse(Node& n) {
    // Only an expanded storage that is unchanged, has a directory entry and has an image to read
    // from again can be collapsed.
    if (n.type != STGTY_STORAGE || !n.expanded || n.childrenChanged || n.dirId == kNoStream ||
        !image()) {
        return;
    }
    // Only what the file holds as it is can be read again from it.
    std::vector<const Node*> todo{&n};
    while (!todo.empty()) {
        const Node* x = todo.back();
        todo.pop_back();
        for (const NodePtr& c : x->children) {
            // Any child that is open, changed, journaled, without a file entry, holding Pending
            // bytes or reverted keeps the whole subtree in memory.
            if (c->opens > 0 || c->journaled || c->entryDirty || c->childrenChanged ||
                c->dirId == kNoStream || c->pending || c->reverted) {
                return;
            }
            if (c->type == STGTY_STORAGE && c->expanded) todo.push_back(c.get());
        }
    }
    // The list is emptied and the node marked unexpanded, so the next Expand reads it again.
    n.children = Children();
    n.expanded = false;
}

void MarkReverted(Node& n, std::vector<std::uint32_t>* entries) {
    // Iterative: a deep tree must not exhaust the call stack.
    std::vector<Node*> todo{&n};
    while (!todo.empty()) {
        Node* x = todo.back();
        todo.pop_back();
        x->reverted = true;
        // Nodes that never had a directory entry are not recorded.
        if (entries && x->dirId != kNoStream) entries->push_back(x->dirId);
        for (auto& child : x->children) todo.push_back(child.get());
    }
}

}  // namespace storage_detail
