/*
 * Wraps a storage so that a test can make exactly one change fail. Every call is forwarded to the
 * wrapped storage or stream, but four kinds of call first advance a shared FaultCounter: creating
 * an element, opening one with write access, writing to a stream, and committing a storage. The
 * call on which the count reaches failAt returns STG_E_WRITEFAULT without reaching the inner
 * object. Streams and sub-storages obtained through a wrapper are wrapped again with the same
 * counter, so steps are numbered across the whole tree in call order. Reads, seeks, stream
 * commits, enumeration, copies, moves, renames and deletions pass through uncounted.
 */
#pragma once
// A storage that passes every call to the one it wraps and fails the n-th
// change (an element created or opened for writing, a write, a commit) with
// STG_E_WRITEFAULT; the storages and streams it hands out count with it.
#include <memory>

#include "storage/storage.h"

namespace doctest {

// One counter is shared by every wrapper handed out from one root. Step increments before
// comparing, so the first counted change is step 1. With failAt 3 only the third change fails; the
// fourth and later pass again. With failAt 0 the incremented count never matches, so nothing
// fails.
struct FaultCounter {
    long failAt = 0;  // 0: never
    // This counts every counted change so far, including the one that failed. Tests restart the
    // count by assigning a fresh FaultCounter through the shared pointer, which every wrapper
    // keeps seeing.
    long seen = 0;
    HRESULT Step() { return ++seen == failAt ? STG_E_WRITEFAULT : S_OK; }
};

class FaultyStream final : public ComImpl<IStream> {
  public:
    FaultyStream(ComPtr<IStream> inner, std::shared_ptr<FaultCounter> counter)
        : inner_(std::move(inner)), counter_(std::move(counter)) {}
    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
        return inner_->Read(pv, cb, pcbRead);
    }
    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
        // The write is refused before the inner stream sees it, so none of the failing write's
        // bytes are stored and pcbWritten is left as the caller set it.
        if (FAILED(counter_->Step())) return STG_E_WRITEFAULT;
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
    HRESULT LockRegion(ULONGLONG o, ULONGLONG cb, DWORD t) override {
        return inner_->LockRegion(o, cb, t);
    }
    HRESULT UnlockRegion(ULONGLONG o, ULONGLONG cb, DWORD t) override {
        return inner_->UnlockRegion(o, cb, t);
    }
    HRESULT Stat(STATSTG* st, DWORD flag) override { return inner_->Stat(st, flag); }
    HRESULT Clone(IStream** pp) override { return inner_->Clone(pp); }

  private:
    ComPtr<IStream> inner_;
    std::shared_ptr<FaultCounter> counter_;
};

class FaultyStorage final : public ComImpl<IStorage> {
  public:
    FaultyStorage(ComPtr<IStorage> inner, std::shared_ptr<FaultCounter> counter)
        : inner_(std::move(inner)), counter_(std::move(counter)) {}
    HRESULT CreateStream(const char* name, DWORD mode, DWORD r1, DWORD r2, IStream** pp) override {
        // The step is taken before the inner call, so a creation counts even when the inner
        // storage would have refused it.
        if (FAILED(counter_->Step())) return STG_E_WRITEFAULT;
        ComPtr<IStream> s;
        HRESULT hr = inner_->CreateStream(name, mode, r1, r2, s.put());
        return Wrap(hr, s, pp);
    }
    HRESULT OpenStream(const char* name, void* r1, DWORD mode, DWORD r2, IStream** pp) override {
        // Only opens that ask for write access are counted. A read-only open neither fails nor
        // moves the count.
        if ((mode & (STGM_WRITE | STGM_READWRITE)) && FAILED(counter_->Step())) {
            return STG_E_WRITEFAULT;
        }
        ComPtr<IStream> s;
        HRESULT hr = inner_->OpenStream(name, r1, mode, r2, s.put());
        return Wrap(hr, s, pp);
    }
    HRESULT CreateStorage(const char* name, DWORD mode, DWORD r1, DWORD r2,
                          IStorage** pp) override {
        if (FAILED(counter_->Step())) return STG_E_WRITEFAULT;
        ComPtr<IStorage> s;
        HRESULT hr = inner_->CreateStorage(name, mode, r1, r2, s.put());
        return Wrap(hr, s, pp);
    }
    HRESULT OpenStorage(const char* name, IStorage* prio, DWORD mode, SNB ex, DWORD r,
                        IStorage** pp) override {
        if ((mode & (STGM_WRITE | STGM_READWRITE)) && FAILED(counter_->Step())) {
            return STG_E_WRITEFAULT;
        }
        ComPtr<IStorage> s;
        HRESULT hr = inner_->OpenStorage(name, prio, mode, ex, r, s.put());
        return Wrap(hr, s, pp);
    }
    HRESULT CopyTo(DWORD n, const IID* iids, SNB ex, IStorage* dest) override {
        return inner_->CopyTo(n, iids, ex, dest);
    }
    HRESULT MoveElementTo(const char* name, IStorage* dest, const char* newName,
                          DWORD flags) override {
        return inner_->MoveElementTo(name, dest, newName, flags);
    }
    HRESULT Commit(DWORD flags) override {
        // A storage commit is a counted step; FaultyStream::Commit above is not.
        if (FAILED(counter_->Step())) return STG_E_WRITEFAULT;
        return inner_->Commit(flags);
    }
    HRESULT Revert() override { return inner_->Revert(); }
    // The enumerator comes straight from the inner storage: it is neither wrapped nor counted.
    HRESULT EnumElements(DWORD r1, void* r2, DWORD r3, IEnumSTATSTG** pp) override {
        return inner_->EnumElements(r1, r2, r3, pp);
    }
    HRESULT DestroyElement(const char* name) override { return inner_->DestroyElement(name); }
    HRESULT RenameElement(const char* from, const char* to) override {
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
    // Clears *pp before anything else, so a failed inner call leaves a null output. On success it
    // returns the inner HRESULT unchanged and hands out the element wrapped in FaultyStream or
    // FaultyStorage with the same counter, so changes made through children keep counting. If pp
    // is null the inner call has already run and counted.
    template <class I>
    HRESULT Wrap(HRESULT hr, const ComPtr<I>& made, I** pp) {
        if (!pp) return E_POINTER;
        *pp = nullptr;
        if (FAILED(hr) || !made) return hr;
        using W = std::conditional_t<std::is_same_v<I, IStream>, FaultyStream, FaultyStorage>;
        ComPtr<W> wrapped = MakeComObject<W>(made, counter_);
        *pp = wrapped.detach();
        return hr;
    }

    ComPtr<IStorage> inner_;
    std::shared_ptr<FaultCounter> counter_;
};

}  // namespace doctest
