#pragma once
// Error information: a member that fails can leave a description of the
// failure for the calling thread; the caller takes it with GetErrorInfo.
// Each thread has its own slot, shared by every module of the process.
#include "com/bstr.h"
#include "com/unknown.h"

struct IErrorInfo : IUnknown {
    static constexpr IID kIid = MakeGuid("1CF2B120-547D-101B-8E65-08002B2BD119");
    virtual HRESULT GetGUID(GUID* pGUID) = 0;
    virtual HRESULT GetSource(BSTR* pBstrSource) = 0;
    virtual HRESULT GetDescription(BSTR* pBstrDescription) = 0;
    virtual HRESULT GetHelpFile(BSTR* pBstrHelpFile) = 0;
    virtual HRESULT GetHelpContext(DWORD* pdwHelpContext) = 0;
};

// Texts are UTF-8; a null pointer stores a null string.
struct ICreateErrorInfo : IUnknown {
    static constexpr IID kIid = MakeGuid("22F03340-547D-101B-8E65-08002B2BD119");
    virtual HRESULT SetGUID(REFGUID rguid) = 0;
    virtual HRESULT SetSource(const char* szSource) = 0;
    virtual HRESULT SetDescription(const char* szDescription) = 0;
    virtual HRESULT SetHelpFile(const char* szHelpFile) = 0;
    virtual HRESULT SetHelpContext(DWORD dwHelpContext) = 0;
};

// Answers S_OK for an interface whose members set error information on
// failure, S_FALSE otherwise.
struct ISupportErrorInfo : IUnknown {
    static constexpr IID kIid = MakeGuid("DF0B3D60-548F-101B-8E65-08002B2BD119");
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID riid) = 0;
};

// A new error object; ask it for IErrorInfo to pass it to SetErrorInfo.
HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo);
// Replaces the calling thread's error information (null clears it).
HRESULT SetErrorInfo(DWORD dwReserved, IErrorInfo* perrinfo);
// Hands over the calling thread's error information and clears it: S_OK with
// the object, S_FALSE with null when there is none.
HRESULT GetErrorInfo(DWORD dwReserved, IErrorInfo** pperrinfo);

// Sets error information (interface, source, description) for the calling
// thread and answers hr, so that a failing member can `return ReportError(...)`.
HRESULT ReportError(REFIID iid, const char* source, const char* description, HRESULT hr);

// Implements ISupportErrorInfo for a class: S_OK for the listed interfaces
// (a class lists its own dual interface), S_FALSE for any other. List it
// among the interfaces of ComImpl:
//     class CFoo : public ComImpl<IFoo, SupportErrorInfoImpl<IFoo>> { ... };
template <class... Is>
class SupportErrorInfoImpl : public ISupportErrorInfo {
  public:
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override {
        return ((riid == Is::kIid) || ...) ? S_OK : S_FALSE;
    }
};
