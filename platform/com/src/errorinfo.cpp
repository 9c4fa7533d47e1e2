/*
 * CErrorInfo keeps the fields written through ICreateErrorInfo and returns them through
 * IErrorInfo. SetErrorInfo stores such an object in a per-thread slot from com_runtime, and
 * GetErrorInfo takes it out again. ReportError builds, fills and stores one in a single call.
 */
#include "com/errorinfo.h"

#include "runtime.h"

namespace {

class CErrorInfo final : public ComImpl<IErrorInfo, ICreateErrorInfo> {
  public:
    HRESULT GetGUID(GUID* pGUID) override {
        if (!pGUID) return E_POINTER;
        *pGUID = guid_;
        return S_OK;
    }
    HRESULT GetSource(BSTR* p) override { return Get(source_, p); }
    HRESULT GetDescription(BSTR* p) override { return Get(description_, p); }
    HRESULT GetHelpFile(BSTR* p) override { return Get(helpFile_, p); }
    HRESULT GetHelpContext(DWORD* p) override {
        if (!p) return E_POINTER;
        *p = helpContext_;
        return S_OK;
    }

    HRESULT SetGUID(REFGUID g) override {
        guid_ = g;
        return S_OK;
    }
    HRESULT SetSource(const char* s) override { return Set(source_, s); }
    HRESULT SetDescription(const char* s) override { return Set(description_, s); }
    HRESULT SetHelpFile(const char* s) override { return Set(helpFile_, s); }
    HRESULT SetHelpContext(DWORD c) override {
        helpContext_ = c;
        return S_OK;
    }

  private:
    static HRESULT Get(const BSTR& from, BSTR* to) {
        if (!to) return E_POINTER;
        *to = from;
        return S_OK;
    }
    static HRESULT Set(BSTR& to, const char* from) {
        to = BSTR(from);
        return S_OK;
    }

    GUID guid_;
    BSTR source_, description_, helpFile_;
    DWORD helpContext_ = 0;
};

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo) {
    if (!pperrinfo) return E_POINTER;
    *pperrinfo = MakeComObject<CErrorInfo>().detach();
    return S_OK;
}

HRESULT SetErrorInfo(DWORD, IErrorInfo* perrinfo) {
    // Replaces whatever the calling thread's slot held; the reserved DWORD is ignored.
    com_runtime::ThreadErrorInfo() = perrinfo;
    return S_OK;
}

// detach leaves the slot empty, so a second call without a new SetErrorInfo returns S_FALSE with
// *pperrinfo null.
HRESULT GetErrorInfo(DWORD, IErrorInfo** pperrinfo) {
    if (!pperrinfo) return E_POINTER;
    *pperrinfo = com_runtime::ThreadErrorInfo().detach();
    return *pperrinfo ? S_OK : S_FALSE;
}

// Returns hr unchanged, so a caller can write return ReportError(...); a failure to build the
// error object is not reported.
HRESULT ReportError(REFIID iid, const char* source, const char* description, HRESULT hr) {
    ComPtr<ICreateErrorInfo> create;
    if (SUCCEEDED(CreateErrorInfo(create.put()))) {
        create->SetGUID(iid);
        create->SetSource(source);
        create->SetDescription(description);
        if (auto info = create.As<IErrorInfo>()) SetErrorInfo(0, info.get());
    }
    return hr;
}
