#pragma once
// Helpers shared by the tests of the command model.
#include <gtest/gtest.h>

#include <string>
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

// A sink of an event interface that notes each call in a shared log.
class Sink final : public ComImpl<IDispatch> {
  public:
    Sink(const IID& events, std::vector<std::string>* log, std::string name)
        : events_(events), log_(log), name_(std::move(name)) {}
    HRESULT GetIDsOfNames(REFIID, const char* const*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO*, UINT*) override {
        log_->push_back(name_ + ":" + std::to_string(id) + ":" + std::to_string(flags) + ":" +
                        std::to_string(params ? params->cArgs : 99) + ":" + std::to_string(lcid) +
                        (result ? ":result" : ""));
        return E_FAIL;  // ignored by the source
    }

  protected:
    bool QueryExtraInterface(REFIID riid, void** ppv) override {
        if (riid != events_) return false;
        *ppv = static_cast<IDispatch*>(this);
        return true;
    }

  private:
    IID events_;
    std::vector<std::string>* log_;
    std::string name_;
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
