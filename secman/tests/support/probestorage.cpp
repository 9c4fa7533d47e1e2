/*
 * Wraps a storage, and every stream or sub-storage reached through it, so that all of them share
 * one Probe. Each wrapper forwards to its inner object. The calls that change the file (stream
 * Write, CreateStream, CreateStorage, DestroyElement, RenameElement) first call Probe::Fails,
 * which counts them, and the failing call returns an error without reaching the inner object.
 * OpenStream records a path built from the prefix that each sub-storage wrapper carries. Reads,
 * seeks, commits and enumeration pass straight through without being counted.
 */
#include "probestorage.h"

namespace secmantest {

namespace {

// Only Write is counted or can fail; every other member forwards unchanged.
class WatchedStream final : public ComImpl<IStream> {
  public:
    WatchedStream(ComPtr<IStream> inner, std::shared_ptr<Probe> probe)
        : inner_(std::move(inner)), probe_(std::move(probe)) {}
    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
        return inner_->Read(pv, cb, pcbRead);
    }
    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
        // A failed write never reaches the inner stream, so that stream keeps its earlier bytes
        // and pcbWritten is left untouched.
        if (probe_->Fails()) return STG_E_WRITEFAULT;
        return inner_->Write(pv, cb, pcbWritten);
    }
    HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* pos) override {
        return inner_->Seek(move, origin, pos);
    }
    HRESULT SetSize(ULONGLONG size) override { return inner_->SetSize(size); }
    HRESULT CopyTo(IStream* to, ULONGLONG cb, ULONGLONG* read, ULONGLONG* written) override {
        return inner_->CopyTo(to, cb, read, written);
    }
    HRESULT Commit(DWORD flags) override { return inner_->Commit(flags); }
    HRESULT Revert() override { return inner_->Revert(); }
    HRESULT LockRegion(ULONGLONG offset, ULONGLONG cb, DWORD type) override {
        return inner_->LockRegion(offset, cb, type);
    }
    HRESULT UnlockRegion(ULONGLONG offset, ULONGLONG cb, DWORD type) override {
        return inner_->UnlockRegion(offset, cb, type);
    }
    HRESULT Stat(STATSTG* st, DWORD flag) override { return inner_->Stat(st, flag); }
    // The clone is the inner stream's own and is not wrapped, so writes through it are not
    // counted.
    HRESULT Clone(IStream** out) override { return inner_->Clone(out); }

  private:
    ComPtr<IStream> inner_;
    std::shared_ptr<Probe> probe_;
};

class WatchedStorage final : public ComImpl<IStorage> {
  public:
    WatchedStorage(ComPtr<IStorage> inner, std::shared_ptr<Probe> probe, std::string prefix)
        : inner_(std::move(inner)), probe_(std::move(probe)), prefix_(std::move(prefix)) {}

    HRESULT CreateStream(const char* name, DWORD mode, DWORD r1, DWORD r2, IStream** out) override {
        // The count is taken before the inner call, so a failing create leaves no element behind.
        if (probe_->Fails()) return STG_E_MEDIUMFULL;
        ComPtr<IStream> stm;
        HRESULT hr = inner_->CreateStream(name, mode, r1, r2, stm.put());
        return Wrap(hr, stm, out);
    }
    HRESULT OpenStream(const char* name, void* r1, DWORD mode, DWORD r2, IStream** out) override {
        // The path is recorded before the inner call, so a failed open is noted too.
        probe_->opened.push_back(prefix_ + name);
        ComPtr<IStream> stm;
        HRESULT hr = inner_->OpenStream(name, r1, mode, r2, stm.put());
        return Wrap(hr, stm, out);
    }
    HRESULT CreateStorage(const char* name, DWORD mode, DWORD r1, DWORD r2,
                          IStorage** out) override {
        if (probe_->Fails()) return STG_E_MEDIUMFULL;
        ComPtr<IStorage> stg;
        HRESULT hr = inner_->CreateStorage(name, mode, r1, r2, stg.put());
        return Wrap(hr, stg, name, out);
    }
    // Opening a storage is neither counted nor recorded, but the result is wrapped so that the
    // streams inside it are watched.
    HRESULT OpenStorage(const char* name, IStorage* priority, DWORD mode, SNB exclude, DWORD r,
                        IStorage** out) override {
        ComPtr<IStorage> stg;
        HRESULT hr = inner_->OpenStorage(name, priority, mode, exclude, r, stg.put());
        return Wrap(hr, stg, name, out);
    }
    HRESULT CopyTo(DWORD n, const IID* exclude, SNB names, IStorage* to) override {
        return inner_->CopyTo(n, exclude, names, to);
    }
    HRESULT MoveElementTo(const char* name, IStorage* to, const char* newName,
                          DWORD flags) override {
        return inner_->MoveElementTo(name, to, newName, flags);
    }
    HRESULT Commit(DWORD flags) override { return inner_->Commit(flags); }
    HRESULT Revert() override { return inner_->Revert(); }
    // The enumerator is the inner storage's own, not wrapped.
    HRESULT EnumElements(DWORD r1, void* r2, DWORD r3, IEnumSTATSTG** out) override {
        return inner_->EnumElements(r1, r2, r3, out);
    }
    HRESULT DestroyElement(const char* name) override {
        if (probe_->Fails()) return STG_E_ACCESSDENIED;
        return inner_->DestroyElement(name);
    }
    HRESULT RenameElement(const char* from, const char* to) override {
        if (probe_->Fails()) return STG_E_ACCESSDENIED;
        return inner_->RenameElement(from, to);
    }
    HRESULT SetElementTimes(const char* name, const FILETIME* c, const FILETIME* a,
                            const FILETIME* m) override {
        return inner_->SetElementTimes(name, c, a, m);
    }
    HRESULT SetClass(REFCLSID clsid) override { return inner_->SetClass(clsid); }
    HRESULT SetStateBits(DWORD bits, DWORD mask) override {
        return inner_->SetStateBits(bits, mask);
    }
    HRESULT Stat(STATSTG* st, DWORD flag) override { return inner_->Stat(st, flag); }

  private:
    // A null out gives E_POINTER; otherwise out is cleared first, so a failed call leaves it null.
    HRESULT Wrap(HRESULT hr, ComPtr<IStream>& stm, IStream** out) {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (FAILED(hr)) return hr;
        return MakeComObject<WatchedStream>(stm, probe_)
            ->QueryInterface(IStream::kIid, reinterpret_cast<void**>(out));
    }
    HRESULT Wrap(HRESULT hr, ComPtr<IStorage>& stg, const char* name, IStorage** out) {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (FAILED(hr)) return hr;
        // The sub-storage's prefix extends this one's: inside "AliasList", opening stream "x"
        // records "AliasList/x".
        return Watch(stg.get(), probe_, prefix_ + name + "/")
            ->QueryInterface(IStorage::kIid, reinterpret_cast<void**>(out));
    }

    ComPtr<IStorage> inner_;
    std::shared_ptr<Probe> probe_;
    std::string prefix_;
};

}  // namespace

// The prefix is empty by default, so streams at the root are recorded under their bare names.
ComPtr<IStorage> Watch(IStorage* inner, std::shared_ptr<Probe> probe, std::string prefix) {
    ComPtr<IStorage> out;
    MakeComObject<WatchedStorage>(ComPtr<IStorage>(inner), std::move(probe), std::move(prefix))
        ->QueryInterface(IStorage::kIid, out.put_void());
    return out;
}

}  // namespace secmantest
