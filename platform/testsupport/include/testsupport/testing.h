#pragma once
// Helpers shared by the tests of the command model.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "com/classtable.h"
#include "com/dispatch.h"
#include "frame/persist.h"
#include "testsupport/memstorage.h"

namespace coretest {

template <class I>
ComPtr<I> Create(REFCLSID clsid) {
    ComPtr<I> p;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, I::kIid, p.put_void()), S_OK);
    return p;
}

// p's interface I; null when p is null or does not offer I.
template <class I>
ComPtr<I> QueryAs(IUnknown* p) {
    ComPtr<I> q;
    if (p) p->QueryInterface(I::kIid, q.put_void());
    return q;
}

// The storage form of an object that must have one.
inline ComPtr<IPersistStorage> Persist(IUnknown* p) {
    ComPtr<IPersistStorage> ps = QueryAs<IPersistStorage>(p);
    EXPECT_TRUE(ps);
    return ps;
}

// A sink of an event interface that hands each call to a function: for
// tests that look at the source while it fires.
class Listener : public ComImpl<IDispatch> {
  public:
    using Call = std::function<HRESULT(DISPID, LCID, WORD, DISPPARAMS*, VARIANT*)>;
    Listener(const IID& events, Call call) : events_(events), call_(std::move(call)) {}
    HRESULT GetIDsOfNames(REFIID, const char* const*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO*, UINT*) override {
        return call_(id, lcid, flags, params, result);
    }

  protected:
    bool QueryExtraInterface(REFIID riid, void** ppv) override {
        if (riid != events_) return false;
        *ppv = static_cast<IDispatch*>(this);
        return true;
    }

  private:
    IID events_;
    Call call_;
};

// A sink of an event interface that notes each call in a shared log.
class Sink final : public Listener {
  public:
    Sink(const IID& events, std::vector<std::string>* log, std::string name)
        : Listener(events, [log, name = std::move(name)](DISPID id, LCID lcid, WORD flags,
                                                         DISPPARAMS* params, VARIANT* result) {
              log->push_back(name + ":" + std::to_string(id) + ":" + std::to_string(flags) + ":" +
                             std::to_string(params ? params->cArgs : 99) + ":" +
                             std::to_string(lcid) + (result ? ":result" : ""));
              return E_FAIL;  // ignored by the source
          }) {}
};

// Connects a sink to obj's connection point for events; answers the cookie.
DWORD Advise(IUnknown* obj, const IID& events, IUnknown* sink);

// Saves obj in its stream form and answers the bytes.
std::string SaveStream(IUnknown* obj, BOOL clearDirty = TRUE);
// Loads obj from bytes in its stream form; answers the result and where the
// stream was left.
HRESULT LoadStream(IUnknown* obj, const std::string& bytes, ULONGLONG* end = nullptr);

// Little-endian pieces of hand-made records.
std::string I16(int v);
std::string I32(long long v);
std::string Str(const char* utf8);  // stored string; nullptr gives count 0

LONG IsDirty(IUnknown* obj);  // 1 when the stream form answers S_OK

}  // namespace coretest
