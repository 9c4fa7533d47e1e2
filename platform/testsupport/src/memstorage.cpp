/*
 * Keeps compound storage in memory for tests as a tree of shared Nodes: a storage maps names to
 * child nodes, and a stream reads and writes one node's bytes at its own position. Several objects
 * opened on one name share that node, so writes through one show through the others and through
 * Bytes or NodeOf. A process-wide Faults lets a test make a create of a given name fail, or limit
 * how many bytes writes may still take.
 */
#include "testsupport/memstorage.h"

#include <algorithm>
#include <cstring>

namespace memstg {

// One Faults serves every stream and storage in the process; a test sets it before the call it
// wants to fail, and it stays set until the test changes it.
Faults& faults() {
    static Faults f;
    return f;
}

namespace {

class Stream final : public ComImpl<IStream> {
  public:
    explicit Stream(std::shared_ptr<Node> node) : node_(std::move(node)) {}
    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
        std::string& d = node_->data;
        // Reading at or past the end gives 0 bytes and still S_OK; e.g. 10 bytes of data at
        // position 8 with cb 4 reads 2.
        ULONG n = pos_ >= d.size() ? 0 : static_cast<ULONG>(std::min<size_t>(cb, d.size() - pos_));
        if (n) std::memcpy(pv, d.data() + pos_, n);
        pos_ += n;
        if (pcbRead) *pcbRead = n;
        return S_OK;
    }
    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
        if (pcbWritten) *pcbWritten = 0;
        long& budget = faults().writeBudget;
        // A negative budget means no limit. A write larger than what is left writes nothing, drops
        // the budget to 0 so every later non-empty write fails too, and reports a full medium;
        // e.g. budget 5 with two writes of 3: the first passes and leaves 2, the second fails.
        if (budget >= 0 && static_cast<long>(cb) > budget) {
            budget = 0;
            return STG_E_MEDIUMFULL;
        }
        if (budget >= 0) budget -= static_cast<long>(cb);
        std::string& d = node_->data;
        // Writing past the end grows the data, and any gap left by a seek beyond the end is filled
        // with zero bytes.
        if (d.size() < pos_ + cb) d.resize(pos_ + cb);
        std::memcpy(d.data() + pos_, pv, cb);
        pos_ += cb;
        if (pcbWritten) *pcbWritten = cb;
        return S_OK;
    }
    HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* newPos) override {
        // Any origin other than set or current counts from the end of the data.
        LONGLONG base = origin == STREAM_SEEK_SET   ? 0
                        : origin == STREAM_SEEK_CUR ? static_cast<LONGLONG>(pos_)
                                                    : static_cast<LONGLONG>(node_->data.size());
        // Seeking past the end is allowed; only a negative resulting position is refused.
        if (base + move < 0) return STG_E_INVALIDFUNCTION;
        pos_ = static_cast<size_t>(base + move);
        if (newPos) *newPos = pos_;
        return S_OK;
    }
    HRESULT SetSize(ULONGLONG size) override {
        // The position is left alone, so after shrinking, a read from beyond the new size gets
        // nothing.
        node_->data.resize(size);
        return S_OK;
    }
    HRESULT CopyTo(IStream*, ULONGLONG, ULONGLONG*, ULONGLONG*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULONGLONG, ULONGLONG, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULONGLONG, ULONGLONG, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG* st, DWORD) override {
        *st = STATSTG{};
        st->type = STGTY_STREAM;
        st->cbSize = node_->data.size();
        return S_OK;
    }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }

    std::shared_ptr<Node> node_;
    size_t pos_ = 0;
};

class Storage final : public ComImpl<IStorage> {
  public:
    explicit Storage(std::shared_ptr<Node> node) : node_(std::move(node)) {}
    HRESULT CreateStream(const char* name, DWORD, DWORD, DWORD, IStream** pp) override {
        *pp = nullptr;
        // A name equal to faults().failCreate is refused here and in CreateStorage alike.
        if (faults().failCreate == name) return STG_E_ACCESSDENIED;
        auto n = std::make_shared<Node>();
        // Creating replaces any element of that name with a new empty node; streams already open
        // on the old node keep it, but it is no longer in the tree.
        node_->kids[name] = n;
        *pp = MakeComObject<Stream>(n).detach();
        return S_OK;
    }
    HRESULT OpenStream(const char* name, void*, DWORD, DWORD, IStream** pp) override {
        *pp = nullptr;
        auto it = node_->kids.find(name);
        // A name that holds a storage is not found as a stream, and OpenStorage does the reverse.
        if (it == node_->kids.end() || it->second->isStorage) return STG_E_FILENOTFOUND;
        *pp = MakeComObject<Stream>(it->second).detach();
        return S_OK;
    }
    HRESULT CreateStorage(const char* name, DWORD, DWORD, DWORD, IStorage** pp) override {
        *pp = nullptr;
        if (faults().failCreate == name) return STG_E_ACCESSDENIED;
        auto n = std::make_shared<Node>();
        n->isStorage = true;
        node_->kids[name] = n;
        *pp = MakeComObject<Storage>(n).detach();
        return S_OK;
    }
    HRESULT OpenStorage(const char* name, IStorage*, DWORD, SNB, DWORD, IStorage** pp) override {
        *pp = nullptr;
        auto it = node_->kids.find(name);
        if (it == node_->kids.end() || !it->second->isStorage) return STG_E_FILENOTFOUND;
        *pp = MakeComObject<Storage>(it->second).detach();
        return S_OK;
    }
    HRESULT CopyTo(DWORD, const IID*, SNB, IStorage*) override { return E_NOTIMPL; }
    HRESULT MoveElementTo(const char*, IStorage*, const char*, DWORD) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT EnumElements(DWORD, void*, DWORD, IEnumSTATSTG**) override { return E_NOTIMPL; }
    HRESULT DestroyElement(const char* name) override {
        return node_->kids.erase(name) ? S_OK : STG_E_FILENOTFOUND;
    }
    HRESULT RenameElement(const char*, const char*) override { return E_NOTIMPL; }
    HRESULT SetElementTimes(const char*, const FILETIME*, const FILETIME*,
                            const FILETIME*) override {
        return S_OK;
    }
    HRESULT SetClass(REFCLSID) override { return S_OK; }
    HRESULT SetStateBits(DWORD, DWORD) override { return S_OK; }
    HRESULT Stat(STATSTG* st, DWORD) override {
        *st = STATSTG{};
        st->type = STGTY_STORAGE;
        return S_OK;
    }

    std::shared_ptr<Node> node_;
};

}  // namespace

// Without a root, a new empty storage node is made; passing a node lets a test reopen a tree it
// kept from NodeOf.
ComPtr<IStorage> NewStorage(std::shared_ptr<Node> root) {
    if (!root) {
        root = std::make_shared<Node>();
        root->isStorage = true;
    }
    return ComPtr<IStorage>(MakeComObject<Storage>(root).get());
}

ComPtr<IStream> NewStream(std::string data) {
    auto n = std::make_shared<Node>();
    n->data = std::move(data);
    return ComPtr<IStream>(MakeComObject<Stream>(n).get());
}

// Only valid for streams made here, since the cast assumes the concrete Stream; it answers the
// whole data whatever the stream's position.
std::string Bytes(IStream* stm) {
    return static_cast<Stream*>(stm)->node_->data;
}

// Likewise only for storages made here; the node is shared, so a test can inspect the tree or
// reopen it with NewStorage after releasing the storage.
std::shared_ptr<Node> NodeOf(IStorage* stg) {
    return static_cast<Storage*>(stg)->node_;
}

}  // namespace memstg
