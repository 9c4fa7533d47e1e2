// The intrinsic objects as IDispatch objects: the interpreter and the
// components reach them alike, by member name.
#include <array>
#include <span>

#include "com/classtable.h"
#include "com/errorinfo.h"
#include "com/safearray.h"
#include "names.h"
#include "text/ascii.h"
#include "text/encoding.h"
#include "text/markup.h"
#include "web/runtime/asp.h"
#include "webhost/asp.h"

namespace webhost {

namespace {

// Exposes the page's Request, Response, Server, Session and Application objects through IDispatch,
// so script and components reach them by member name. Each object derives from HostObject, which
// maps names to DISPIDs, unpacks DISPPARAMS into forward-ordered arguments plus an optional put
// value, and forwards them to the object's Call. All five objects hold a reference to one AspPage
// and read or write its request, response, session and application state. AspPage builds the
// objects, hands a scripting context to each component it creates, and tells every recorded
// component when the page is cancelled or ended. Text arguments go through TextArg: a BSTR is
// taken as it is, Empty and Null become empty text, other types are converted with
// VARIANT_ALPHABOOL so booleans read as words, and a failed conversion also yields empty text.
std::string TextArg(const VARIANT& v) {
    if (v.vt == VT_BSTR) return v.bstrVal.str();
    if (v.vt == VT_EMPTY || v.vt == VT_NULL) return {};
    VARIANT out;
    if (FAILED(VariantChangeType(&out, &v, VARIANT_ALPHABOOL, VT_BSTR))) return {};
    return out.bstrVal.str();
}

// Linear scan with ASCII case-insensitive matching, so "host" finds "HOST". With duplicate names
// the first pair wins, and a missing name gives nullptr.
const std::string* FindPair(const Pairs& pairs, std::string_view name) {
    for (const auto& [k, v] : pairs) {
        if (EqualsAsciiNoCase(k, name)) return &v;
    }
    return nullptr;
}

// A collection read by name: the value, or Empty when it is absent.
VARIANT Lookup(const Pairs& pairs, std::string_view name) {
    const std::string* v = FindPair(pairs, name);
    return v ? TextVariant(*v) : VARIANT();
}

// Members by index in a name table; DISPID i + 1, and DISPID_VALUE the
// object's default member. Failures carry their text as EXCEPINFO.
template <class I>
class HostObject : public ComImpl<I> {
  public:
    // The name is matched against Names() without regard to case, and the index becomes a DISPID
    // one higher, so the first name is DISPID 1. That is why each subclass enum starts at 1 and
    // must follow its name table in the same order.
    HRESULT GetIDsOfNames(REFIID, const char* const* names, UINT count, LCID,
                          DISPID* ids) override {
        if (!names || !ids || count == 0) return E_INVALIDARG;
        std::span<const char* const> table = Names();
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (EqualsAsciiNoCase(table[i], names[0])) {
                ids[0] = static_cast<DISPID>(i + 1);
                return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
            }
        }
        ids[0] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    // Per IDispatch convention, rgvarg holds arguments last to first, and a property put's new
    // value sits at rgvarg[0]. For example, with cArgs 3 on a put, the value is rgvarg[0],
    // positional is 2, args[0] is rgvarg[2] and args[1] is rgvarg[1].
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* info, UINT*) override {
        if (!params) return E_INVALIDARG;
        const VARIANT* put = nullptr;
        UINT positional = params->cArgs;
        if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
            if (params->cArgs == 0) return DISP_E_PARAMNOTFOUND;
            put = &params->rgvarg[0];
            positional = params->cArgs - 1;
        }
        std::vector<VARIANT> args;
        args.reserve(positional);
        for (UINT i = 0; i < positional; ++i) {
            const VARIANT& a = params->rgvarg[params->cArgs - 1 - i];
            // A by-reference Variant is read through its pointer, so Call sees the caller's
            // current value rather than the reference wrapper.
            args.push_back(a.vt == (VT_BYREF | VT_VARIANT) && a.pvarVal ? *a.pvarVal : a);
        }
        // The caller may pass a null result; scratch absorbs anything Call writes in that case.
        VARIANT scratch;
        std::string failure;
        // DISPID_VALUE is redirected to the default member. For objects whose default is
        // DISPID_UNKNOWN, no case in Call matches that id.
        HRESULT hr = Call(id == DISPID_VALUE ? DefaultMember() : id, flags, args, put,
                          result ? *result : scratch, &failure);
        // Only failures that set a text become exceptions. Plain HRESULTs such as
        // DISP_E_BADPARAMCOUNT pass straight through. With an EXCEPINFO, the text and source go
        // there and DISP_E_EXCEPTION is returned; without one, ReportError carries them.
        if (FAILED(hr) && !failure.empty()) {
            if (info) {
                info->scode = hr;
                info->bstrDescription = BSTR(failure);
                info->bstrSource = BSTR(Source());
                return DISP_E_EXCEPTION;
            }
            return ReportError(IID_IDispatch, Source(), failure.c_str(), hr);
        }
        return hr;
    }

  protected:
    virtual std::span<const char* const> Names() const = 0;
    virtual DISPID DefaultMember() const = 0;
    virtual const char* Source() const = 0;
    virtual HRESULT Call(DISPID id, WORD flags, std::vector<VARIANT>& args, const VARIANT* put,
                         VARIANT& result, std::string* failure) = 0;

    // Both a put value and a put flag are required, so a plain get or method call that happens to
    // carry arguments never counts as a write.
    static bool IsPut(WORD flags, const VARIANT* put) {
        return put && (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF));
    }
};

// An ASP object's own failure: facility control code, as ASP reports them.
constexpr HRESULT kAspFailure = MakeHResult(0x800A0005);

class RequestObject final : public HostObject<IDispatch> {
  public:
    explicit RequestObject(AspPage& page) : page_(page) {}

  protected:
    enum : DISPID { kItem = 1, kForm, kQueryString, kServerVariables, kCookies, kTotalBytes };
    std::span<const char* const> Names() const override {
        static const char* const kNames[] = {
            "Item", "Form", "QueryString", "ServerVariables", "Cookies", "TotalBytes"};
        return kNames;
    }
    DISPID DefaultMember() const override { return kItem; }
    const char* Source() const override { return "Request"; }
    HRESULT Call(DISPID id, WORD flags, std::vector<VARIANT>& args, const VARIANT* put,
                 VARIANT& result, std::string* failure) override {
        // Every Request member is read-only; any put is refused before the request is touched.
        if (put) return DISP_E_MEMBERNOTFOUND;
        const AspRequest& r = page_.request();
        if (id == kTotalBytes) {
            // TotalBytes always reads 0, whatever arguments are given.
            result = LongVariant(0);
            return S_OK;
        }
        if (args.size() > 1) return DISP_E_BADPARAMCOUNT;
        const Pairs* source = nullptr;
        switch (id) {
            case kForm:
                source = &r.form;
                break;
            case kQueryString:
                source = &r.query;
                break;
            case kServerVariables:
                source = &r.serverVariables;
                break;
            case kCookies:
                source = &r.cookies;
                break;
            case kItem:
                break;
            default:
                return DISP_E_MEMBERNOTFOUND;
        }
        // With no argument, only QueryString has a value: the raw query string, for example
        // "a=1&b=2". Form, ServerVariables, Cookies and the default Item fail with the ASP failure
        // code.
        if (args.empty()) {
            // The collection alone reads as its whole text.
            if (id == kQueryString) {
                result = TextVariant(r.queryString);
                return S_OK;
            }
            *failure = "引数がありません。";
            return kAspFailure;
        }
        std::string name = TextArg(args[0]);
        if (source) {
            // A named collection answers only from itself; an absent name reads as Empty, not as a
            // failure.
            result = Lookup(*source, name);
            return S_OK;
        }
        // Item, the default member, searches the collections in this order: query, form, cookies,
        // then server variables. The first match wins, so a query value hides a form field of the
        // same name.
        for (const Pairs* p : {&r.query, &r.form, &r.cookies, &r.serverVariables}) {
            if (const std::string* v = FindPair(*p, name)) {
                result = TextVariant(*v);
                return S_OK;
            }
        }
        result = VARIANT();
        return S_OK;
    }

  private:
    AspPage& page_;
};

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// Same-origin or relative: no scheme, no "//" host, no backslash tricks.
bool IsLocalAddress(std::string_view url, const AspRequest& request) {
    // Empty text and any CR or LF are refused first, so the address can never split a Location
    // header.
    if (url.empty() || HasLineBreak(url)) return false;
    std::string lower = AsciiLower(url);
    const std::string* host = FindPair(request.serverVariables, "HTTP_HOST");
    if (host) {
        std::string origin = "http://" + AsciiLower(*host);
        if (lower == origin || lower.rfind(origin + "/", 0) == 0) return true;
    }
    if (lower.rfind("//", 0) == 0 || lower.rfind("\\\\", 0) == 0 || lower.rfind("/\\", 0) == 0 ||
        lower.rfind("\\/", 0) == 0)
        return false;
    // A scheme before any "/", "?" or "#".
    std::size_t colon = lower.find(':');
    std::size_t stop = lower.find_first_of("/?#");
    // Example: "javascript:x" has a colon and no "/", "?" or "#", so it is refused.
    // "page.asp?t=1:2" has "?" before its colon, so it is accepted as relative.
    return colon == std::string::npos || (stop != std::string::npos && stop < colon);
}

class ResponseObject final : public HostObject<IResponse> {
  public:
    explicit ResponseObject(AspPage& page) : page_(page) {}

    // The early-bound members of IResponse.
    HRESULT put_Buffer(VARIANT_BOOL v) override {
        // Any value other than VARIANT_FALSE turns buffering on.
        page_.response().buffer = v != VARIANT_FALSE;
        return S_OK;
    }
    HRESULT put_ContentType(const BSTR& v) override {
        return SetHeaderField(&page_.response().contentType, v.str());
    }
    HRESULT put_CharSet(const BSTR& v) override {
        return SetHeaderField(&page_.response().charset, v.str());
    }
    HRESULT AddHeader(const BSTR& name, const BSTR& value) override {
        if (HasLineBreak(name.view()) || HasLineBreak(value.view()) || name.empty())
            return ReportError(IID_IDispatch, "Response", "ヘッダーに改行は使えません。",
                               E_INVALIDARG);
        page_.response().headers.emplace_back(name.str(), value.str());
        return S_OK;
    }
    HRESULT Write(const VARIANT& text) override {
        // AspPage::Write drops the text once the response has ended.
        page_.Write(TextArg(text));
        return S_OK;
    }
    HRESULT Clear() override {
        page_.response().body.clear();
        // Clearing also resets the binary flag, so later text output is not marked as binary.
        page_.response().binary = false;
        return S_OK;
    }
    HRESULT Flush() override { return S_OK; }
    // The bytes of a VT_UI1 array, sent as they are.
    HRESULT BinaryWrite(const VARIANT& data) override {
        if (data.vt != (VT_ARRAY | VT_UI1) || !data.parray) return DISP_E_TYPEMISMATCH;
        LONG upper = -1;
        // Only the first dimension's upper bound is read, and the byte count is upper + 1. If the
        // bound cannot be read, upper stays -1 and nothing is appended.
        SafeArrayGetUBound(data.parray, 1, &upper);
        void* bytes = nullptr;
        if (FAILED(SafeArrayAccessData(data.parray, &bytes))) return E_UNEXPECTED;
        // Bytes after End are dropped, but the array is still unaccessed below, so the lock taken
        // by SafeArrayAccessData is always released.
        if (!page_.response().ended) {
            page_.response().body.append(static_cast<const char*>(bytes),
                                         static_cast<std::size_t>(upper + 1));
            page_.response().binary = true;
        }
        SafeArrayUnaccessData(data.parray);
        return S_OK;
    }
    HRESULT End() override {
        page_.response().ended = true;
        return S_OK;
    }

  protected:
    enum : DISPID {
        kWrite = 1,
        kBuffer,
        kContentType,
        kCharSet,
        kAddHeader,
        kClear,
        kFlush,
        kEnd,
        kRedirect,
        kCookies,
        kStatus,
        kExpires,
        kCacheControl,
        kCodePage,
        kBinaryWrite,
    };
    std::span<const char* const> Names() const override {
        static const char* const kNames[] = {"Write",        "Buffer",   "ContentType", "CharSet",
                                             "AddHeader",    "Clear",    "Flush",       "End",
                                             "Redirect",     "Cookies",  "Status",      "Expires",
                                             "CacheControl", "CodePage", "BinaryWrite"};
        return kNames;
    }
    DISPID DefaultMember() const override { return DISPID_UNKNOWN; }
    const char* Source() const override { return "Response"; }

    // One check for every header-bound property: a CR or LF anywhere in the value is refused
    // before the field changes.
    HRESULT SetHeaderField(std::string* field, std::string value) {
        if (HasLineBreak(value))
            return ReportError(IID_IDispatch, "Response", "ヘッダーに改行は使えません。",
                               E_INVALIDARG);
        *field = std::move(value);
        return S_OK;
    }

    HRESULT Call(DISPID id, WORD flags, std::vector<VARIANT>& args, const VARIANT* put,
                 VARIANT& result, std::string* failure) override {
        AspResponse& r = page_.response();
        // Sets the failure text so Invoke raises it as an exception carrying the ASP failure code.
        auto fail = [&](const char* text) {
            *failure = text;
            return kAspFailure;
        };
        bool isPut = IsPut(flags, put);
        switch (id) {
            case kWrite:
                if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
                page_.Write(TextArg(args[0]));
                return S_OK;
            case kBuffer:
                if (isPut) {
                    VARIANT b;
                    if (FAILED(VariantChangeType(&b, put, 0, VT_BOOL))) return DISP_E_TYPEMISMATCH;
                    r.buffer = b.boolVal != VARIANT_FALSE;
                } else {
                    result.vt = VT_BOOL;
                    result.boolVal = r.buffer ? VARIANT_TRUE : VARIANT_FALSE;
                }
                return S_OK;
            case kContentType:
            case kCharSet:
            case kCacheControl: {
                // CacheControl shares this case but does not use field: it is write-only, reads
                // back as empty text, and each put appends a new Cache-Control header rather than
                // replacing the last one.
                std::string* field = id == kContentType ? &r.contentType : &r.charset;
                if (!isPut) {
                    result = TextVariant(id == kCacheControl ? "" : *field);
                    return S_OK;
                }
                std::string v = TextArg(*put);
                if (HasLineBreak(v)) return fail("ヘッダーに改行は使えません。");
                if (id == kCacheControl) {
                    r.headers.emplace_back("Cache-Control", v);
                } else {
                    *field = v;
                }
                return S_OK;
            }
            case kAddHeader: {
                if (args.size() != 2) return DISP_E_BADPARAMCOUNT;
                std::string name = TextArg(args[0]), value = TextArg(args[1]);
                // An empty header name is refused with the same text as a line break.
                if (name.empty() || HasLineBreak(name) || HasLineBreak(value))
                    return fail("ヘッダーに改行は使えません。");
                r.headers.emplace_back(std::move(name), std::move(value));
                return S_OK;
            }
            case kClear:
                r.body.clear();
                r.binary = false;
                return S_OK;
            case kBinaryWrite:
                if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
                // Routed to the early-bound BinaryWrite, so both paths share one type check and
                // one append.
                return BinaryWrite(args[0]);
            case kFlush:
                return S_OK;
            case kEnd:
                r.ended = true;
                return S_OK;
            case kRedirect: {
                if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
                std::string url = TextArg(args[0]);
                // Only addresses accepted by IsLocalAddress are followed. A refused address leaves
                // the response unchanged.
                if (!IsLocalAddress(url, page_.request()))
                    return fail("この転送先には転送できません。");
                // A redirect replaces the page: the status becomes 302, the body written so far is
                // discarded, and the response is ended so later writes are ignored.
                r.redirect = url;
                r.status = 302;
                r.body.clear();
                r.ended = true;
                return S_OK;
            }
            case kCookies: {
                // Cookies can only be assigned, as Cookies(name) = value; a read or a missing name
                // reports a bad argument count.
                if (!isPut || args.size() != 1) return DISP_E_BADPARAMCOUNT;
                std::string name = TextArg(args[0]);
                std::string value = TextArg(*put);
                // The name may hold none of "=", ";", ",", space, tab, CR or LF. The value is only
                // checked for line breaks.
                if (name.empty() || name.find_first_of("=;, \t\r\n") != std::string::npos ||
                    HasLineBreak(value))
                    return fail("クッキーの名前または値が正しくありません。");
                r.cookies.push_back({name, value});
                return S_OK;
            }
            case kStatus: {
                if (!isPut) {
                    result = TextVariant(std::to_string(r.status) + " " + r.statusText);
                    return S_OK;
                }
                std::string v = TextArg(*put);
                // atoi reads the leading number. For example, "404 Not Found" gives 404 with
                // status text "Not Found", and "404" gives empty text. Text with no leading digits
                // gives 0 and is refused by the range check.
                int code = std::atoi(v.c_str());
                if (code < 100 || code > 599 || HasLineBreak(v))
                    return fail("状態が正しくありません。");
                r.status = code;
                std::size_t space = v.find(' ');
                r.statusText = space == std::string::npos ? "" : v.substr(space + 1);
                return S_OK;
            }
            case kExpires:
                if (isPut) {
                    VARIANT minutes;
                    if (FAILED(VariantChangeType(&minutes, put, 0, VT_I4)))
                        return DISP_E_TYPEMISMATCH;
                    // Minutes are converted to seconds for max-age, so 5 becomes "max-age=300".
                    // Zero or a negative number means no caching. Reads return nothing, and each
                    // put appends another header.
                    if (minutes.lVal <= 0)
                        r.headers.emplace_back("Cache-Control", "no-cache");
                    else
                        r.headers.emplace_back("Cache-Control",
                                               "max-age=" + std::to_string(minutes.lVal * 60));
                }
                return S_OK;
            case kCodePage:
                if (isPut) {
                    VARIANT cp;
                    if (FAILED(VariantChangeType(&cp, put, 0, VT_I4))) return DISP_E_TYPEMISMATCH;
                    // Only 932 and 65001 are accepted. The code page is stored on the session, so
                    // URLEncode and Session.CodePage see the same value.
                    if (cp.lVal != 932 && cp.lVal != 65001)
                        return fail("このコードページは使えません。");
                    page_.session().codePage = cp.lVal;
                } else {
                    result = LongVariant(page_.session().codePage);
                }
                return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

  private:
    AspPage& page_;
};

class ServerObject final : public HostObject<IDispatch> {
  public:
    explicit ServerObject(AspPage& page) : page_(page) {}

  protected:
    enum : DISPID { kCreateObject = 1, kMapPath, kURLEncode, kHTMLEncode, kScriptTimeout };
    std::span<const char* const> Names() const override {
        static const char* const kNames[] = {"CreateObject", "MapPath", "URLEncode", "HTMLEncode",
                                             "ScriptTimeout"};
        return kNames;
    }
    DISPID DefaultMember() const override { return DISPID_UNKNOWN; }
    const char* Source() const override { return "Server"; }
    HRESULT Call(DISPID id, WORD flags, std::vector<VARIANT>& args, const VARIANT* put,
                 VARIANT& result, std::string* failure) override {
        if (id == kScriptTimeout) {
            // ScriptTimeout reads as a fixed 90, and puts are accepted but have no effect.
            if (!IsPut(flags, put)) result = LongVariant(90);
            return S_OK;
        }
        if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
        std::string text = TextArg(args[0]);
        switch (id) {
            case kCreateObject: {
                HRESULT hr = page_.CreateObject(text, &result);
                // The ProgID is HTML-encoded before it goes into the failure text, since the text
                // can come from script.
                if (FAILED(hr)) *failure = "オブジェクトを作成できません: " + HtmlEncode(text);
                return hr;
            }
            case kMapPath: {
                // The page's directory is everything up to and including its last "/". For
                // example, "/a/b/page.asp" gives "/a/b/", and a path without "/" gives empty text
                // because npos + 1 wraps to 0.
                std::string dir = page_.request().path;
                dir = dir.substr(0, dir.rfind('/') + 1);
                // Relative paths resolve against the page's directory; anything ResolveInSite
                // refuses becomes an ASP failure rather than a path.
                std::optional<std::filesystem::path> p = ResolveInSite(page_.siteRoot(), dir, text);
                if (!p) {
                    *failure = "サイトの外のパスです。";
                    return kAspFailure;
                }
                result = TextVariant(p->string());
                return S_OK;
            }
            case kURLEncode:
                // Encoding follows the session's code page, so the same text can give different
                // bytes for 932 and 65001.
                result = TextVariant(UrlEncode(text, page_.session().codePage));
                return S_OK;
            case kHTMLEncode:
                result = TextVariant(HtmlEncode(text));
                return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

  private:
    AspPage& page_;
};

class SessionObject final : public HostObject<ISessionObject> {
  public:
    explicit SessionObject(AspPage& page) : page_(page) {}

    HRESULT get_CodePage(LONG* v) override {
        if (!v) return E_POINTER;
        *v = page_.session().codePage;
        return S_OK;
    }
    HRESULT put_CodePage(LONG v) override {
        // Same two code pages as Response.CodePage. The dispatch path below relies on this check
        // too, by turning its E_INVALIDARG into an ASP failure.
        if (v != 932 && v != 65001) return E_INVALIDARG;
        page_.session().codePage = v;
        return S_OK;
    }

  protected:
    enum : DISPID { kValue = 1, kContents, kSessionID, kCodePage, kTimeout, kAbandon };
    std::span<const char* const> Names() const override {
        static const char* const kNames[] = {"Value",    "Contents", "SessionID",
                                             "CodePage", "Timeout",  "Abandon"};
        return kNames;
    }
    DISPID DefaultMember() const override { return kValue; }
    const char* Source() const override { return "Session"; }
    HRESULT Call(DISPID id, WORD flags, std::vector<VARIANT>& args, const VARIANT* put,
                 VARIANT& result, std::string* failure) override {
        AspSession& s = page_.session();
        bool isPut = IsPut(flags, put);
        switch (id) {
            case kValue:
            case kContents: {
                // Value and Contents are the same keyed store. Session("k") = v writes it,
                // Session("k") reads it, and an unknown key reads as Empty.
                if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
                std::string key = TextArg(args[0]);
                if (isPut) {
                    // ItemStore lowercases keys, so "Name" and "name" are one entry.
                    s.items.Put(key, *put);
                } else {
                    result = s.items.Get(key);
                }
                return S_OK;
            }
            case kSessionID:
                result = TextVariant(s.id);
                return S_OK;
            case kCodePage:
                if (isPut) {
                    VARIANT cp;
                    if (FAILED(VariantChangeType(&cp, put, 0, VT_I4))) return DISP_E_TYPEMISMATCH;
                    if (FAILED(put_CodePage(cp.lVal))) {
                        *failure = "このコードページは使えません。";
                        return kAspFailure;
                    }
                } else {
                    result = LongVariant(s.codePage);
                }
                return S_OK;
            case kTimeout:
                if (isPut) {
                    VARIANT t;
                    if (FAILED(VariantChangeType(&t, put, 0, VT_I4))) return DISP_E_TYPEMISMATCH;
                    // The timeout is in minutes and must be between 1 and 1440, which is one day.
                    if (t.lVal < 1 || t.lVal > 24 * 60) {
                        *failure = "時間切れの値が正しくありません。";
                        return kAspFailure;
                    }
                    s.timeoutMinutes = t.lVal;
                } else {
                    result = LongVariant(s.timeoutMinutes);
                }
                return S_OK;
            case kAbandon:
                // Abandon only sets a flag on the session; the items stay in place.
                s.abandoned = true;
                return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

  private:
    AspPage& page_;
};

class ApplicationObject final : public HostObject<IDispatch> {
  public:
    explicit ApplicationObject(AspPage& page) : page_(page) {}

  protected:
    enum : DISPID { kValue = 1, kContents, kLock, kUnlock };
    std::span<const char* const> Names() const override {
        static const char* const kNames[] = {"Value", "Contents", "Lock", "Unlock"};
        return kNames;
    }
    DISPID DefaultMember() const override { return kValue; }
    const char* Source() const override { return "Application"; }
    HRESULT Call(DISPID id, WORD flags, std::vector<VARIANT>& args, const VARIANT* put,
                 VARIANT& result, std::string*) override {
        // Lock and Unlock succeed without doing anything. ItemStore takes its mutex for each Get
        // and Put, so only single reads or writes are atomic, not a sequence of them.
        if (id == kLock || id == kUnlock) return S_OK;  // every put is atomic already
        if (id != kValue && id != kContents) return DISP_E_MEMBERNOTFOUND;
        if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
        std::string key = TextArg(args[0]);
        if (IsPut(flags, put)) {
            // The store is shared across pages, and keys are lowercased as in Session.
            page_.application().Put(key, *put);
        } else {
            result = page_.application().Get(key);
        }
        return S_OK;
    }

  private:
    AspPage& page_;
};

// What OnStartPage receives.
class ScriptingContext final : public ComImpl<IScriptingContext> {
  public:
    // The array order must match AspPage's objects_: Request, Response, Server, Session,
    // Application. The getters below use these same five indexes.
    explicit ScriptingContext(ComPtr<IDispatch> (&objects)[5]) {
        for (int i = 0; i < 5; ++i) objects_[i] = objects[i];
    }
    HRESULT GetIDsOfNames(REFIID riid, const char* const* names, UINT count, LCID,
                          DISPID* ids) override {
        // Unlike the host objects, this context dispatches through a generated table for
        // IScriptingContext rather than through a name table.
        return DispTableGetIDsOfNames<IScriptingContext>(frame::DispatchTable<IScriptingContext>(),
                                                         riid, names, count, ids);
    }
    HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* info, UINT* argErr) override {
        IScriptingContext& self = *this;
        return DispTableInvoke<IScriptingContext>(frame::DispatchTable<IScriptingContext>(), self,
                                                  id, riid, flags, params, result, info, argErr);
    }
    HRESULT get_Request(IDispatch** p) override { return objects_[0].CopyTo(p); }
    HRESULT get_Response(IDispatch** p) override { return objects_[1].CopyTo(p); }
    HRESULT get_Server(IDispatch** p) override { return objects_[2].CopyTo(p); }
    HRESULT get_Session(IDispatch** p) override { return objects_[3].CopyTo(p); }
    HRESULT get_Application(IDispatch** p) override { return objects_[4].CopyTo(p); }

  private:
    ComPtr<IDispatch> objects_[5];
};

// Same order as objects_ in AspPage, so an index here picks the matching object in Intrinsic.
constexpr std::array<const char*, 5> kIntrinsicNames = {"Request", "Response", "Server", "Session",
                                                        "Application"};

// Only the QorWeb components, by their ProgIDs.
bool IsComponentProgId(std::string_view progId) {
    constexpr std::string_view kPrefix = "QorWeb.";
    // The ProgID must be longer than the prefix, so the bare prefix alone is refused. The case of
    // the prefix does not matter.
    return progId.size() > kPrefix.size() &&
           EqualsAsciiNoCase(progId.substr(0, kPrefix.size()), kPrefix);
}

HRESULT CallByName(IDispatch* object, const char* name, VARIANT* arg) {
    DISPID id = DISPID_UNKNOWN;
    const char* names[] = {name};
    // A component without the member returns S_FALSE, not an error. Optional callbacks such as
    // OnEndPage can therefore be missing.
    if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id))) return S_FALSE;
    DISPPARAMS params;
    params.rgvarg = arg;
    params.cArgs = arg ? 1 : 0;
    VARIANT result;
    // The call is made as a method with at most one argument, and its return value is discarded.
    return object->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
}

}  // namespace

VARIANT ItemStore::Get(std::string_view key) const {
    std::lock_guard lock(mutex_);
    // Lowercasing the key makes every lookup case-insensitive. The value is returned by copy, and
    // a missing key gives Empty.
    auto it = items_.find(AsciiLower(key));
    return it == items_.end() ? VARIANT() : it->second;
}

void ItemStore::Put(std::string_view key, const VARIANT& value) {
    std::lock_guard lock(mutex_);
    items_[AsciiLower(key)] = value;
}

void ItemStore::Clear() {
    std::lock_guard lock(mutex_);
    items_.clear();
}

AspPage::AspPage(std::filesystem::path siteRoot, AspRequest request, AspResponse& response,
                 std::shared_ptr<AspSession> session, std::shared_ptr<ItemStore> application)
    : siteRoot_(std::move(siteRoot)),
      request_(std::move(request)),
      response_(response),
      session_(std::move(session)),
      application_(std::move(application)) {
    // Each object keeps a reference to this page. The page must therefore outlive any script or
    // component still holding them.
    objects_[0] = MakeComObject<RequestObject>(*this);
    objects_[1] = MakeComObject<ResponseObject>(*this);
    objects_[2] = MakeComObject<ServerObject>(*this);
    objects_[3] = MakeComObject<SessionObject>(*this);
    objects_[4] = MakeComObject<ApplicationObject>(*this);
    // The context is built from the finished objects_, so this line must come after the five
    // above.
    context_ = ComPtr<IUnknown>(MakeComObject<ScriptingContext>(objects_).get());
}

AspPage::~AspPage() {
    // Ending in the destructor means components still get OnEndPage when the host never calls
    // EndPage; the ended_ check makes a second call do nothing.
    EndPage();
}

void AspPage::Write(std::string_view text) {
    if (!response_.ended) response_.body.append(text);
}

IDispatch* AspPage::Intrinsic(std::string_view name) {
    for (std::size_t i = 0; i < kIntrinsicNames.size(); ++i) {
        if (EqualsAsciiNoCase(kIntrinsicNames[i], name)) return objects_[i].get();
    }
    return nullptr;
}

bool AspPage::Stopped() const {
    // The relaxed load is enough for a stop flag that Cancel sets from another thread; it orders
    // no other data.
    return response_.ended || cancelled_.load(std::memory_order_relaxed);
}

void AspPage::Cancel() {
    cancelled_ = true;
    std::vector<ComPtr<IDispatch>> made;
    {
        std::lock_guard lock(madeMutex_);
        // The list is copied under the lock and the calls are made after releasing it, so a
        // component calling back into the page cannot block on madeMutex_. Cancel keeps the list,
        // so EndPage still reaches the same components.
        made = made_;
    }
    for (const ComPtr<IDispatch>& object : made) CallByName(object.get(), "CancelQuery", nullptr);
}

void AspPage::EndPage() {
    if (ended_) return;
    ended_ = true;
    std::vector<ComPtr<IDispatch>> made;
    {
        std::lock_guard lock(madeMutex_);
        // Swapping empties made_, so each component gets OnEndPage once and the page drops its
        // references afterward.
        made.swap(made_);
    }
    for (const ComPtr<IDispatch>& object : made) CallByName(object.get(), "OnEndPage", nullptr);
}

HRESULT AspPage::CreateObject(std::string_view progId, VARIANT* out) {
    // ProgIDs outside the component prefix are refused before any class lookup, with the same code
    // as an unknown ProgID.
    if (!IsComponentProgId(progId)) return CO_E_CLASSSTRING;
    CLSID clsid;
    std::string id(progId);
    HRESULT hr = CLSIDFromProgID(id.c_str(), &clsid);
    if (FAILED(hr)) return hr;
    ComPtr<IDispatch> object;
    // Only in-process servers are created.
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, object.put_void());
    if (FAILED(hr)) return hr;
    if (!object) return E_NOINTERFACE;
    VARIANT context;
    context.vt = VT_UNKNOWN;
    context.punkVal = context_.get();
    context_->AddRef();
    hr = CallByName(object.get(), "OnStartPage", &context);
    // A component whose OnStartPage fails is released here and never recorded, so it gets no
    // OnEndPage or CancelQuery.
    if (FAILED(hr)) return hr;
    {
        std::lock_guard lock(madeMutex_);
        made_.push_back(object);
    }
    // The out Variant is cleared before being overwritten, so whatever it held is released.
    // Ownership of the new reference passes to it through detach.
    VariantClear(out);
    out->vt = VT_DISPATCH;
    out->pdispVal = object.detach();
    return S_OK;
}

std::optional<std::filesystem::path> ResolveInSite(const std::filesystem::path& siteRoot,
                                                   std::string_view pageDir,
                                                   std::string_view path) {
    std::string joined(path);
    for (char& c : joined) {
        if (c == '\\') c = '/';
    }
    // An embedded NUL is refused, since the filesystem would cut the name short there.
    if (joined.find('\0') != std::string::npos) return std::nullopt;
    std::string dir(pageDir);
    for (char& c : dir) {
        if (c == '\\') c = '/';
    }
    // A drive or a scheme is never inside the site.
    if (joined.find(':') != std::string::npos) return std::nullopt;
    // A leading "/" is taken from the site top; anything else is appended to the page directory.
    // Doubled slashes are harmless because empty parts are skipped below.
    std::string inside = !joined.empty() && joined[0] == '/' ? joined : dir + "/" + joined;
    // Resolve "." and ".." on the address before touching the disk: an
    // address that climbs above the site's top is refused outright.
    std::vector<std::string> parts;
    std::size_t pos = 0;
    // Using <= lets the last part, after the final "/", be read. Example: dir "/a/b/" and path
    // "../c.txt" give "/a/b//../c.txt", and parts become a, b, then b is popped, then c.txt, which
    // leaves a/c.txt.
    while (pos <= inside.size()) {
        std::size_t slash = inside.find('/', pos);
        if (slash == std::string::npos) slash = inside.size();
        std::string part = inside.substr(pos, slash - pos);
        pos = slash + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // ".." with nothing left to pop would climb above the site top, so it is refused
            // rather than clamped.
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
            continue;
        }
        parts.push_back(std::move(part));
    }
    std::filesystem::path result = siteRoot;
    for (const std::string& p : parts) result /= p;
    // Links: what exists of the path is resolved and must stay inside.
    std::error_code ec;
    // weakly_canonical resolves links in the part of the path that exists and keeps the rest as
    // written. A link inside the site can still point outside, which the next check catches.
    std::filesystem::path real = std::filesystem::weakly_canonical(result, ec);
    if (ec) return std::nullopt;
    auto rel = real.lexically_relative(siteRoot);
    // After resolution, a path relative to the root that is empty or starts with ".." lies outside
    // the site. The site root itself gives "." and is accepted.
    if (rel.empty() || *rel.begin() == "..") return std::nullopt;
    return real;
}

std::string UrlEncode(std::string_view utf8, LONG codePage) {
    // Code page 65001 keeps the UTF-8 bytes as they are. Any other value converts to code page
    // 932, where characters with no mapping are lost.
    std::string bytes = codePage == 65001 ? std::string(utf8) : Utf8ToCp932Lossy(utf8);
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (unsigned char c : bytes) {
        // Only ASCII letters and digits pass through unchanged; the c < 0x80 test keeps
        // locale-dependent isalnum from letting high bytes through.
        if (std::isalnum(c) && c < 0x80) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            // A space becomes "+" in form-encoding style, and every other byte becomes %XX in
            // upper-case hex. For example, "a b&" becomes "a+b%26".
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string HtmlEncode(std::string_view text) {
    // Escaping is delegated to the markup library's HTML rules.
    return MarkupEscaped(text, MarkupEscape::kHtml);
}

}  // namespace webhost
