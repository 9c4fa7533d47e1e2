/*
 * Test doubles for a page's intrinsic objects, which record what a Command writes so tests can
 * inspect it afterwards. RecordingResponse appends written text and bytes to one body string and
 * keeps headers, content type, charset and flags in public fields. RecordingSession only stores a
 * code page. Page hands out the response and session it was built with and null for Request,
 * Server and Application. The IDispatch entry points of all three return E_NOTIMPL, so callers
 * must use the typed interface methods.
 */
#pragma once
// A page's intrinsic objects for the Command's outputs in tests and
// benchmarks: a Response that records what is written and set, a Session
// that keeps its code page, and the scripting context handing them over.
#include <map>
#include <string>

#include "com/safearray.h"
#include "web/runtime/asp.h"

namespace runtimetest {

class RecordingResponse final : public ComImpl<IResponse> {
  public:
    HRESULT GetIDsOfNames(REFIID, const char* const*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    HRESULT put_Buffer(VARIANT_BOOL v) override {
        // Any nonzero value counts as buffered, not only VARIANT_TRUE.
        buffer = v != VARIANT_FALSE;
        return S_OK;
    }
    HRESULT put_ContentType(const BSTR& v) override {
        contentType = v.str();
        return S_OK;
    }
    HRESULT put_CharSet(const BSTR& v) override {
        charset = v.str();
        return S_OK;
    }
    HRESULT AddHeader(const BSTR& name, const BSTR& value) override {
        // A repeated header name replaces the earlier value.
        headers[name.str()] = value.str();
        return S_OK;
    }
    HRESULT Write(const VARIANT& text) override {
        // Only BSTR text is accepted; any other type is refused and the body is left as it was.
        if (text.vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
        body += text.bstrVal.str();
        return S_OK;
    }
    HRESULT BinaryWrite(const VARIANT& data) override {
        if (data.vt != (VT_ARRAY | VT_UI1)) return DISP_E_TYPEMISMATCH;
        LONG upper = -1;
        SafeArrayGetUBound(data.parray, 1, &upper);
        void* bytes = nullptr;
        SafeArrayAccessData(data.parray, &bytes);
        // The byte count is the upper bound plus one, taking the array to start at index 0: an
        // upper bound of 3 appends 4 bytes.
        body.append(static_cast<const char*>(bytes), static_cast<std::size_t>(upper + 1));
        SafeArrayUnaccessData(data.parray);
        binary = true;
        return S_OK;
    }
    HRESULT Clear() override {
        body.clear();
        // The count of calls lets a test see that a Clear happened even when the body was already
        // empty.
        ++clears;
        return S_OK;
    }
    HRESULT Flush() override { return S_OK; }
    HRESULT End() override {
        ended = true;
        return S_OK;
    }

    bool buffer = false, binary = false, ended = false;
    int clears = 0;
    std::string contentType, charset, body;
    std::map<std::string, std::string> headers;
};

class RecordingSession final : public ComImpl<ISessionObject> {
  public:
    HRESULT GetIDsOfNames(REFIID, const char* const*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    HRESULT get_CodePage(LONG* v) override {
        *v = codePage;
        return S_OK;
    }
    HRESULT put_CodePage(LONG v) override {
        codePage = v;
        return S_OK;
    }
    LONG codePage = 0;
};

class Page final : public ComImpl<IScriptingContext> {
  public:
    Page(IDispatch* response, IDispatch* session) : response_(response), session_(session) {}
    HRESULT GetIDsOfNames(REFIID, const char* const*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    HRESULT get_Request(IDispatch** pp) override { return Give(nullptr, pp); }
    HRESULT get_Response(IDispatch** pp) override { return Give(response_.get(), pp); }
    HRESULT get_Server(IDispatch** pp) override { return Give(nullptr, pp); }
    HRESULT get_Session(IDispatch** pp) override { return Give(session_.get(), pp); }
    HRESULT get_Application(IDispatch** pp) override { return Give(nullptr, pp); }

  private:
    // The caller gets its own reference, hence the AddRef; a null object is handed out as null and
    // still reports S_OK.
    static HRESULT Give(IDispatch* p, IDispatch** pp) {
        *pp = p;
        if (p) p->AddRef();
        return S_OK;
    }
    ComPtr<IDispatch> response_, session_;
};

}  // namespace runtimetest
