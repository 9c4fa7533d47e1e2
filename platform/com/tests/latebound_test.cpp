/*
 * Tests LateBound, which calls an IDispatch by member name, and MemoryPropertyBag. CCalc wraps
 * DispatchImpl's GetIDsOfNames with a counter, so the test can see LateBound caching a DISPID for
 * each exact name string. Sub returns a − b, which makes the argument order visible. Cell is a
 * parameterised put: its index arrives as argument 0 and its value through PutValueAs. The
 * property bag test checks that names match without regard to case, that a rewrite keeps the first
 * write's position and spelling, and that a read converts to the type the caller preset in the
 * VARIANT.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/latebound.h"
#include "com/propertybag.h"

namespace {

VARIANT Long(LONG v) {
    VARIANT out;
    out.vt = VT_I4;
    out.lVal = v;
    return out;
}

VARIANT Text(const char* s) {
    VARIANT out;
    out.vt = VT_BSTR;
    out.bstrVal = BSTR(s);
    return out;
}

// Answers "Sub" (a - b, so argument order shows), the parameterised "Cell"
// and counts how often each name is looked up.
class CCalc final : public ComImpl<DispatchImpl<CCalc, IDispatch>> {
  public:
    int lookups = 0;
    std::vector<std::string> cells;

    // Counts every lookup, then delegates, so the test can tell a cached name from a fresh lookup.
    HRESULT GetIDsOfNames(REFIID riid, const char* const* names, UINT count, LCID lcid,
                          DISPID* ids) override {
        ++lookups;
        return DispatchImpl::GetIDsOfNames(riid, names, count, lcid, ids);
    }

    static std::span<const DispEntry<CCalc>> DispTable() {
        static const DispEntry<CCalc> kTable[] = {
            {1, "Sub", DISPATCH_METHOD,
             [](CCalc&, DispCall& c) {
                 VARIANT a, b;
                 HRESULT hr = c.ArgAs(0, VT_I4, &a);
                 if (SUCCEEDED(hr)) hr = c.ArgAs(1, VT_I4, &b);
                 if (FAILED(hr)) return hr;
                 // ArgAs(0) is the first call argument: Sub(10, 3) gives 10 − 3 = 7.
                 c.Result() = Long(a.lVal - b.lVal);
                 return S_OK;
             }},
            {2, "Cell", DISPATCH_PROPERTYPUT,
             [](CCalc& self, DispCall& c) {
                 VARIANT flag, text;
                 HRESULT hr = c.ArgAs(0, VT_I4, &flag);
                 if (SUCCEEDED(hr)) hr = c.PutValueAs(VT_BSTR, &text);
                 if (FAILED(hr)) return hr;
                 // Put("Cell", "a.png", {1}) records "1:a.png": the extra argument is argument 0
                 // and the value comes from PutValueAs.
                 self.cells.push_back(std::to_string(flag.lVal) + ":" + text.bstrVal.str());
                 return S_OK;
             }},
        };
        return kTable;
    }
};

TEST(LateBoundTest, CallsByNameInOrderAndLooksEachNameUpOnce) {
    auto calc = MakeComObject<CCalc>();
    LateBound late(ComPtr<IDispatch>(calc.get()));
    VARIANT result;
    ASSERT_EQ(late.Call("Sub", {Long(10), Long(3)}, &result), S_OK);
    EXPECT_EQ(result.lVal, 7);
    ASSERT_EQ(late.Call("sub", {Long(1), Long(5)}, &result), S_OK);
    EXPECT_EQ(result.lVal, -4);
    EXPECT_EQ(calc->lookups, 2);  // "Sub" and "sub" are two keys of the cache
    ASSERT_EQ(late.Call("Sub", {Long(2), Long(2)}, &result), S_OK);
    // An exact repeat of "Sub" is served from the cache without another lookup.
    EXPECT_EQ(calc->lookups, 2);

    // A parameterised put: its arguments, then the value.
    ASSERT_EQ(late.Put("Cell", Text("a.png"), {Long(1)}), S_OK);
    EXPECT_EQ(calc->cells, std::vector<std::string>{"1:a.png"});

    // An unknown name passes GetIDsOfNames' DISP_E_UNKNOWNNAME back to the caller.
    EXPECT_EQ(late.Call("Missing"), DISP_E_UNKNOWNNAME);
    // A default LateBound has no object and answers E_POINTER.
    EXPECT_EQ(LateBound().Call("Sub"), E_POINTER);
}

TEST(PropertyBagTest, KeepsFirstWriteOrderAndConvertsOnRead) {
    auto bag = MakeComObject<MemoryPropertyBag>();
    VARIANT a = Long(1), b = Text("x"), c = Long(3);
    bag->Write("A", &a);
    bag->Write("B", &b);
    bag->Write("a", &c);  // replaces A in its place
    ASSERT_EQ(bag->Values().size(), 2u);
    EXPECT_EQ(bag->Values()[0].first, "A");
    // The value is now 3, and the key keeps its first spelling, "A".
    EXPECT_EQ(bag->Values()[0].second.lVal, 3);

    VARIANT asText;
    // Read takes the preset vt as the type wanted.
    asText.vt = VT_BSTR;
    ASSERT_EQ(bag->Read("A", &asText), S_OK);
    // The stored I4 3 is converted to the string "3".
    EXPECT_EQ(asText.bstrVal.str(), "3");
    VARIANT asLong;
    asLong.vt = VT_I4;
    // "x" cannot convert to I4, so Read fails with a type mismatch.
    EXPECT_EQ(bag->Read("B", &asLong), DISP_E_TYPEMISMATCH);
    VARIANT any;
    // A name that was never written is refused with E_INVALIDARG.
    EXPECT_EQ(bag->Read("C", &any), E_INVALIDARG);
}

}  // namespace
