#pragma once
// IDispatch: members reached late, by DISPID, with arguments in VARIANTs, and
// the table that implements it for a class: a list of (DISPID, name, flags,
// handler) entries.
#include <span>
#include <string_view>

#include "com/bstr.h"
#include "com/unknown.h"
#include "com/variant.h"
#include "text/ascii.h"

// Arguments of Invoke, in reverse order: rgvarg[cArgs - 1] is the first.
// The first cNamedArgs entries of rgvarg are the named ones.
struct DISPPARAMS {
    VARIANT* rgvarg = nullptr;
    DISPID* rgdispidNamedArgs = nullptr;
    UINT cArgs = 0;
    UINT cNamedArgs = 0;
};

struct EXCEPINFO {
    WORD wCode = 0;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext = 0;
    SCODE scode = 0;
};

inline constexpr WORD DISPATCH_METHOD = 0x1;
inline constexpr WORD DISPATCH_PROPERTYGET = 0x2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;

struct IDispatch : IUnknown {
    static constexpr IID kIid = MakeGuid("00020400-0000-0000-C000-000000000046");
    // Names are UTF-8 and matched without regard to ASCII case. The first name
    // is the member; any further names are its parameters.
    virtual HRESULT GetIDsOfNames(REFIID riid, const char* const* rgszNames, UINT cNames, LCID lcid,
                                  DISPID* rgDispId) = 0;
    virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                           DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                           UINT* puArgErr) = 0;
};
inline constexpr const IID& IID_IDispatch = IDispatch::kIid;

inline constexpr HRESULT DISP_E_NONAMEDARGS = MakeHResult(0x80020007);

// One call of a table entry: its arguments in call order and its result.
class DispCall {
  public:
    DispCall(WORD flags, DISPPARAMS* params, VARIANT* result, UINT* argErr);

    WORD flags() const { return flags_; }
    // Positional arguments (a property put's value is not one of them).
    UINT ArgCount() const { return positional_; }
    // The i-th positional argument, the first being 0; null when missing.
    const VARIANT* Arg(UINT i) const;
    // Converts the i-th argument (followed through VT_BYREF) to vt:
    // DISP_E_BADPARAMCOUNT when missing, DISP_E_TYPEMISMATCH or
    // DISP_E_OVERFLOW when it does not convert (the argument's position is
    // given back to the caller).
    HRESULT ArgAs(UINT i, VARTYPE vt, VARIANT* out);
    // The value of a property put (or put by reference); null for other calls.
    const VARIANT* PutValue() const { return putValue_; }
    HRESULT PutValueAs(VARTYPE vt, VARIANT* out);
    // Where a get or a method stores its result (a scratch variant when the
    // caller wants none).
    VARIANT& Result() { return result_ ? *result_ : scratch_; }

    // Whether a failure came from the arguments rather than the member.
    bool argumentFailed() const { return argumentFailed_; }

  private:
    HRESULT Convert(const VARIANT* arg, UINT position, VARTYPE vt, VARIANT* out);

    WORD flags_;
    DISPPARAMS* params_;
    VARIANT* result_;
    UINT* argErr_;
    UINT positional_ = 0;
    const VARIANT* putValue_ = nullptr;
    VARIANT scratch_;
    bool argumentFailed_ = false;
};

template <class T>
struct DispEntry {
    DISPID id;
    const char* name;
    WORD flags;  // the DISPATCH_* kinds of call this entry answers
    HRESULT (*invoke)(T& self, DispCall& call);
};

namespace com_detail {
HRESULT DispCheckCall(REFIID riid, WORD flags, DISPPARAMS* params);
HRESULT DispFinish(HRESULT hr, const DispCall& call, EXCEPINFO* pExcepInfo);
}  // namespace com_detail

// Names are matched without regard to ASCII case; names past the first
// (parameter names) are not known and give DISP_E_UNKNOWNNAME.
template <class T>
HRESULT DispTableGetIDsOfNames(std::span<const DispEntry<T>> table, REFIID riid,
                               const char* const* rgszNames, UINT cNames, DISPID* rgDispId) {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (!rgszNames || !rgDispId || cNames == 0) return E_INVALIDARG;
    for (UINT i = 0; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
    if (!rgszNames[0]) return DISP_E_UNKNOWNNAME;
    for (const DispEntry<T>& e : table) {
        if (EqualsAsciiNoCase(e.name, rgszNames[0])) {
            rgDispId[0] = e.id;
            return cNames == 1 ? S_OK : DISP_E_UNKNOWNNAME;
        }
    }
    return DISP_E_UNKNOWNNAME;
}

// Calls the first entry with the DISPID that answers one of the kinds in
// wFlags (DISP_E_MEMBERNOTFOUND when none does). A property put takes its
// value as the named argument DISPID_PROPERTYPUT (or, without named
// arguments, as the last argument); other named arguments are refused.
// When the member fails and the caller gives pExcepInfo, the failure and the
// thread's error information are moved into it and the answer is
// DISP_E_EXCEPTION; without pExcepInfo the member's answer is returned and
// the error information stays for the caller. Argument errors are returned
// as they are.
template <class T>
HRESULT DispTableInvoke(std::span<const DispEntry<T>> table, T& self, DISPID dispIdMember,
                        REFIID riid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                        EXCEPINFO* pExcepInfo, UINT* puArgErr) {
    HRESULT hr = com_detail::DispCheckCall(riid, wFlags, pDispParams);
    if (FAILED(hr)) return hr;
    for (const DispEntry<T>& e : table) {
        if (e.id != dispIdMember || !(e.flags & wFlags)) continue;
        // A get or method that is also asked for as the other kind is called
        // as the kind the entry answers.
        constexpr WORD kPuts = DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF;
        WORD matched = e.flags & wFlags;
        WORD kind = (matched & DISPATCH_PROPERTYPUT)      ? DISPATCH_PROPERTYPUT
                    : (matched & DISPATCH_PROPERTYPUTREF) ? DISPATCH_PROPERTYPUTREF
                    : (matched & DISPATCH_PROPERTYGET)    ? DISPATCH_PROPERTYGET
                                                          : DISPATCH_METHOD;
        bool put = (kind & kPuts) != 0;
        DispCall call(kind, pDispParams, put ? nullptr : pVarResult, puArgErr);
        if (put && !call.PutValue()) return DISP_E_PARAMNOTFOUND;
        return com_detail::DispFinish(e.invoke(self, call), call, pExcepInfo);
    }
    return DISP_E_MEMBERNOTFOUND;
}

// Implements IDispatch (or a dual interface I) for class Derived from its
// table, which Derived gives as
//     static std::span<const DispEntry<Derived>> DispTable();
// List it among the interfaces of ComImpl in place of I:
//     class CFoo : public ComImpl<DispatchImpl<CFoo, IFoo>, ...> { ... };
template <class Derived, class I>
class DispatchImpl : public I {
  public:
    HRESULT GetIDsOfNames(REFIID riid, const char* const* rgszNames, UINT cNames, LCID,
                          DISPID* rgDispId) override {
        return DispTableGetIDsOfNames<Derived>(Derived::DispTable(), riid, rgszNames, cNames,
                                               rgDispId);
    }
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
        return DispTableInvoke<Derived>(Derived::DispTable(), static_cast<Derived&>(*this),
                                        dispIdMember, riid, wFlags, pDispParams, pVarResult,
                                        pExcepInfo, puArgErr);
    }
};
