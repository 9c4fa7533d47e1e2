/*
 * Tests DispatchImpl, where a class supplies a static DispTable of entries (DISPID, name, kind of
 * call, handler) and gets IDispatch from it. GetIDsOfNames maps names to DISPIDs without regard to
 * case, and Invoke runs the entry whose DISPID and call kind match. The handler receives a
 * DispCall through which it reads arguments and the put value, converted to the types it asks for,
 * and writes the result. CWidget implements IWidget through such a table and reports errors with
 * ReportError. Invoker builds DISPPARAMS as a caller would: arguments reversed, and a put value
 * labelled with DISPID_PROPERTYPUT. The tests check name lookup, routing by kind of call,
 * conversion, error codes, and how error information becomes an EXCEPINFO.
 */
#include <gtest/gtest.h>

#include <vector>

#include "com/dispatch.h"
#include "com/errorinfo.h"

namespace {

struct IWidget : IDispatch {
    // This IID serves as the riid of GetIDsOfNames and Invoke only to provoke
    // DISP_E_UNKNOWNINTERFACE, since both accept only IID_NULL.
    static constexpr IID kIid = MakeGuid("0e3f1a52-8b7d-4a1c-9f02-6d5b4c3a2e01");
    using Base = IDispatch;
    virtual HRESULT get_Name(BSTR* pVal) = 0;
    virtual HRESULT put_Name(const BSTR& val) = 0;
    virtual HRESULT Add(LONG a, LONG b, LONG* pResult) = 0;
    virtual HRESULT Fail() = 0;
};

class CWidget final
    : public ComImpl<DispatchImpl<CWidget, IWidget>, SupportErrorInfoImpl<IWidget>> {
  public:
    HRESULT get_Name(BSTR* pVal) override {
        *pVal = name_;
        return S_OK;
    }
    HRESULT put_Name(const BSTR& val) override {
        name_ = val;
        return S_OK;
    }
    HRESULT Add(LONG a, LONG b, LONG* pResult) override {
        *pResult = a + b;
        return S_OK;
    }
    HRESULT Fail() override {
        // Stores error information for the thread and returns E_INVALIDARG; Invoke turns this into
        // DISP_E_EXCEPTION when the caller supplies an EXCEPINFO.
        return ReportError(IWidget::kIid, "TOLQ.Widget.1", "できません", E_INVALIDARG);
    }

    // DISPID 1 appears twice, once per kind of call, because Invoke selects the entry by both
    // DISPID and flags.
    static std::span<const DispEntry<CWidget>> DispTable() {
        static const DispEntry<CWidget> kTable[] = {
            {1, "Name", DISPATCH_PROPERTYGET,
             [](CWidget& self, DispCall& c) {
                 BSTR v;
                 HRESULT hr = self.get_Name(&v);
                 c.Result().vt = VT_BSTR;
                 c.Result().bstrVal = v;
                 return hr;
             }},
            {1, "Name", DISPATCH_PROPERTYPUT,
             [](CWidget& self, DispCall& c) {
                 VARIANT v;
                 // Fetches the put value converted to a BSTR, so a put of I4 12 stores "12".
                 HRESULT hr = c.PutValueAs(VT_BSTR, &v);
                 return FAILED(hr) ? hr : self.put_Name(v.bstrVal);
             }},
            {2, "Add", DISPATCH_METHOD,
             [](CWidget& self, DispCall& c) {
                 VARIANT a, b;
                 // ArgAs counts in call order, while argErr reports rgvarg positions, which run
                 // backwards: with two arguments, call index 1 is rgvarg 0.
                 HRESULT hr = c.ArgAs(0, VT_I4, &a);
                 if (SUCCEEDED(hr)) hr = c.ArgAs(1, VT_I4, &b);
                 if (FAILED(hr)) return hr;
                 // The type is set before Add writes straight into the result's lVal, so the
                 // result variant is valid once Add succeeds.
                 c.Result().vt = VT_I4;
                 return self.Add(a.lVal, b.lVal, &c.Result().lVal);
             }},
            {3, "Fail", DISPATCH_METHOD, [](CWidget& self, DispCall&) { return self.Fail(); }},
            {4, "Target", DISPATCH_PROPERTYPUTREF,
             [](CWidget& self, DispCall& c) {
                 VARIANT v;
                 // The put-by-reference value is taken as IUnknown, and a VT_DISPATCH argument is
                 // accepted for it.
                 HRESULT hr = c.PutValueAs(VT_UNKNOWN, &v);
                 if (SUCCEEDED(hr)) self.target = v.punkVal;
                 return hr;
             }},
        };
        return kTable;
    }

    // Public so that tests can inspect and clear it; the test clears it before the end so that w
    // no longer references the other widget.
    ComPtr<IUnknown> target;

  private:
    BSTR name_;
};

VARIANT Str(const char* s) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = BSTR(s);
    return v;
}

VARIANT I4(LONG n) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = n;
    return v;
}

// Invokes with the arguments given in call order (reversed into DISPPARAMS).
struct Invoker {
    IDispatch* target;
    // Preset to a value Invoke never writes, so a test can see whether argErr was set.
    UINT argErr = 999;
    EXCEPINFO excep{};

    HRESULT operator()(DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result,
                       bool withExcep = false, bool namedPut = true) {
        // DISPPARAMS holds arguments last-first, so call-order arguments are reversed here.
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPID putId = DISPID_PROPERTYPUT;
        DISPPARAMS dp;
        dp.rgvarg = reversed.data();
        dp.cArgs = static_cast<UINT>(reversed.size());
        // The named DISPID labels rgvarg[0], which after reversal is the last call-order argument,
        // so a put value must be passed last.
        if (flags == DISPATCH_PROPERTYPUT && namedPut) {
            dp.rgdispidNamedArgs = &putId;
            dp.cNamedArgs = 1;
        }
        return target->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &dp, result,
                              withExcep ? &excep : nullptr, &argErr);
    }
};

TEST(Dispatch, NamesMapToDispidsWithoutRegardToCase) {
    auto w = MakeComObject<CWidget>();
    auto disp = w.As<IDispatch>();
    ASSERT_TRUE(disp);
    EXPECT_TRUE(IsSameObject(disp.get(), w.As<IWidget>().get()));

    struct Case {
        const char* name;
        HRESULT hr;
        DISPID id;
    } cases[] = {{"Name", S_OK, 1},
                 {"aDD", S_OK, 2},
                 {"fail", S_OK, 3},
                 {"Missing", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
                 {"", DISP_E_UNKNOWNNAME, -1}};
    for (const Case& c : cases) {
        // Preset to a value no entry uses, so the expectations show that a failed lookup writes
        // DISPID_UNKNOWN.
        DISPID id = 12345;
        EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, &c.name, 1, LOCALE_USER_DEFAULT, &id), c.hr)
            << c.name;
        EXPECT_EQ(id, c.id) << c.name;
    }
    const char* withParam[] = {"Add", "a"};
    DISPID ids[2];
    // Parameter names are not supported, so the call fails, yet it still fills ids[0] with Add's
    // DISPID and marks the parameter DISPID_UNKNOWN.
    EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, withParam, 2, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 2);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
    DISPID id;
    // Any riid other than IID_NULL is refused before the name is looked up.
    EXPECT_EQ(disp->GetIDsOfNames(IWidget::kIid, withParam, 1, 0, &id), DISP_E_UNKNOWNINTERFACE);
}

TEST(Dispatch, InvokeCallsTheEntryForTheKindOfCall) {
    auto w = MakeComObject<CWidget>();
    Invoker call{w.get()};
    VARIANT result;

    EXPECT_EQ(call(1, DISPATCH_PROPERTYPUT, {Str("表")}, nullptr), S_OK);
    ASSERT_EQ(call(1, DISPATCH_PROPERTYGET, {}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(result.bstrVal, "表");

    // A put without the named argument takes the last argument as the value;
    // a value that needs conversion is converted.
    EXPECT_EQ(call(1, DISPATCH_PROPERTYPUT, {I4(12)}, nullptr, false, false), S_OK);
    // A combined method-or-get call resolves to the property-get entry.
    ASSERT_EQ(call(1, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, &result), S_OK);
    EXPECT_EQ(result.bstrVal, "12");

    // The BSTR "2" is converted to I4 for Add: 40 + 2 = 42.
    ASSERT_EQ(call(2, DISPATCH_METHOD, {I4(40), Str("2")}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 42);
    // No result wanted: the handler writes to a scratch variant.
    EXPECT_EQ(call(2, DISPATCH_METHOD, {I4(1), I4(2)}, nullptr), S_OK);

    // An object put by reference.
    auto other = MakeComObject<CWidget>();
    VARIANT obj;
    obj.vt = VT_DISPATCH;
    obj.pdispVal = other.get();
    other->AddRef();
    EXPECT_EQ(call(4, DISPATCH_PROPERTYPUTREF, {obj}, nullptr), S_OK);
    EXPECT_TRUE(IsSameObject(w->target.get(), other.As<IWidget>().get()));
    // An entry registered only for put-by-reference is not found by a plain put.
    EXPECT_EQ(call(4, DISPATCH_PROPERTYPUT, {obj}, nullptr), DISP_E_MEMBERNOTFOUND);
    w->target = nullptr;
}

TEST(Dispatch, InvokeRefusesWhatTheTableDoesNotAnswer) {
    auto w = MakeComObject<CWidget>();
    Invoker call{w.get()};
    VARIANT result;

    // Unknown DISPID 9, and Add asked for as a property get: both are members not found.
    EXPECT_EQ(call(9, DISPATCH_METHOD, {}, &result), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(call(2, DISPATCH_PROPERTYGET, {}, &result), DISP_E_MEMBERNOTFOUND);
    // A put with neither a named value nor any argument has no value to take; with the named put
    // DISPID but no arguments, E_INVALIDARG.
    EXPECT_EQ(call(1, DISPATCH_PROPERTYPUT, {}, nullptr, false, false), DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(call(1, DISPATCH_PROPERTYPUT, {}, nullptr), E_INVALIDARG);  // named value missing
    EXPECT_EQ(call(2, DISPATCH_METHOD, {I4(1)}, &result), DISP_E_BADPARAMCOUNT);

    call.argErr = 999;
    // "two" cannot become an I4; it is the second call argument, which is rgvarg 0.
    EXPECT_EQ(call(2, DISPATCH_METHOD, {I4(1), Str("two")}, &result, true), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(call.argErr, 0u);  // rgvarg index of the second argument
    // 3000000000 exceeds the LONG range; it is the first call argument, which is rgvarg 1.
    EXPECT_EQ(call(2, DISPATCH_METHOD, {Str("3000000000"), I4(1)}, &result), DISP_E_OVERFLOW);
    EXPECT_EQ(call.argErr, 1u);

    DISPID named = 5;
    VARIANT arg = I4(1);
    // One named argument that is not DISPID_PROPERTYPUT, on a method call, is refused with
    // DISP_E_NONAMEDARGS.
    DISPPARAMS dp{&arg, &named, 1, 1};
    EXPECT_EQ(w->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &dp, &result, nullptr, nullptr),
              DISP_E_NONAMEDARGS);
    DISPPARAMS none;
    EXPECT_EQ(w->Invoke(2, IWidget::kIid, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr),
              DISP_E_UNKNOWNINTERFACE);
}

TEST(Dispatch, FailureWithErrorInformationBecomesAnException) {
    auto w = MakeComObject<CWidget>();
    Invoker call{w.get()};
    VARIANT result;

    // With an EXCEPINFO supplied, the member's failure becomes DISP_E_EXCEPTION, and scode, source
    // and description come from the stored error information.
    ASSERT_EQ(call(3, DISPATCH_METHOD, {}, &result, true), DISP_E_EXCEPTION);
    EXPECT_EQ(call.excep.scode, E_INVALIDARG);
    EXPECT_EQ(call.excep.bstrSource, "TOLQ.Widget.1");
    EXPECT_EQ(call.excep.bstrDescription, "できません");
    ComPtr<IErrorInfo> left;
    EXPECT_EQ(GetErrorInfo(0, left.put()), S_FALSE);  // moved into the exception

    // Without an exception structure the member's answer and the error
    // information stay with the caller.
    EXPECT_EQ(call(3, DISPATCH_METHOD, {}, &result), E_INVALIDARG);
    // Without an EXCEPINFO, the error information is left in the thread's slot for the caller to
    // take.
    EXPECT_EQ(GetErrorInfo(0, left.put()), S_OK);
}

}  // namespace
