// Member kinds of a member list: a write-only property is put late but never
// read, a member for early-bound callers only keeps its vtable place but
// cannot be reached by name, and an indexed property takes its index before
// its value. Creation for the class table runs a class's FinalConstruct.
#include <gtest/gtest.h>

#include <vector>

#include "frame/object.h"

inline constexpr IID IID_ITestVault = MakeGuid("8C3F6A52-0B7D-4E61-9D2A-5F1C7E3B9A11");

#define ITESTVAULT_MEMBERS(X)               \
    X(PROPPUT, 1, FileVersion, SHORT)       \
    X(VTBL, 2, GetBytes, BYTE* pb, LONG cb) \
    X(PROPGET, 3, Version, SHORT)

FRAME_DUAL_INTERFACE(ITestVault, ITESTVAULT_MEMBERS);
FRAME_DISPATCH_TABLE(ITestVault, ITESTVAULT_MEMBERS)

inline constexpr IID IID_ITestCells = MakeGuid("1E0B7C94-58A3-4D2F-8B61-C0A9E3F47D25");

// The indexed get and put share dispid 1 and differ only by invoke flags; the index is the first
// parameter of both.
#define ITESTCELLS_MEMBERS(X)                                  \
    X(PROPGETARG, 1, Cell, LONG lIndex, VARIANT* pVal)         \
    X(PROPPUTARG, 1, Cell, LONG lIndex, const VARIANT& newVal) \
    X(METHOD, 2, Fill, LONG lIndex, const VARIANT& value)

FRAME_DUAL_INTERFACE(ITestCells, ITESTCELLS_MEMBERS);
FRAME_DISPATCH_TABLE(ITestCells, ITESTCELLS_MEMBERS)

inline constexpr IID IID_ITestRange = MakeGuid("5D2E9A71-3C4B-4F08-A6E1-9B7D0C2F8E43");

using LastIndex = frame::Defaulted<LONG, -1>;
using Offset = frame::Defaulted<LONG, 7>;
// An omitted lLast becomes -1 and an omitted lBy becomes 7, as the Span and Shifted cases below
// show through 199 and 43.
#define ITESTRANGE_MEMBERS(X)                                    \
    X(METHOD, 1, Span, LONG lFirst, LastIndex lLast, LONG* pVal) \
    X(PROPGETARG, 2, Shifted, Offset lBy, LONG* pVal)            \
    X(PROPPUTARG, 2, Shifted, Offset lBy, LONG newVal)

FRAME_DUAL_INTERFACE(ITestRange, ITESTRANGE_MEMBERS);
FRAME_DISPATCH_TABLE(ITestRange, ITESTRANGE_MEMBERS)

namespace {

class CTestVault final : public frame::Object<CTestVault, ITestVault> {
  public:
// The late-bound put of FileVersion lands in m_FileVersion, which get_Version reads back
// early-bound.
#define TESTVAULT_FIELDS(F) F(FileVersion, SHORT, 0, PutOnly, NoCopy)
    FRAME_FIELDS(ITestVault, TESTVAULT_FIELDS)
    HRESULT GetBytes(BYTE* pb, LONG cb) override {
        // cb is checked before pb[0] is written.
        if (cb < 1) return E_INVALIDARG;
        pb[0] = 0x5A;
        return S_OK;
    }
    HRESULT get_Version(SHORT* p) override {
        return frame::CopyOut(m_FileVersion, p);
    }
};

// Any failed lookup gives DISPID_UNKNOWN, so an unknown name and a failed call look the same here.
DISPID IdOf(IDispatch* d, const char* name) {
    DISPID id = DISPID_UNKNOWN;
    return d->GetIDsOfNames(IID_NULL, &name, 1, 0, &id) == S_OK ? id : DISPID_UNKNOWN;
}

TEST(Members, WriteOnlyAndEarlyBoundOnlyMembers) {
    auto vault = MakeComObject<CTestVault>();
    ITestVault* v = vault.get();
    // Only FileVersion is looked up by name; GetBytes, kept for vtable callers, must not be found.
    EXPECT_EQ(IdOf(v, "FileVersion"), 1);
    EXPECT_EQ(IdOf(v, "GetBytes"), DISPID_UNKNOWN);

    VARIANT arg;
    arg.vt = VT_I2;
    arg.iVal = 260;
    DISPID named = DISPID_PROPERTYPUT;
    // The value travels as the single named argument DISPID_PROPERTYPUT, as a late-bound put
    // passes it. The fields are arguments, named ids, argument count and named count.
    DISPPARAMS put{&arg, &named, 1, 1};
    EXPECT_EQ(v->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr),
              S_OK);
    SHORT version = 0;
    v->get_Version(&version);
    EXPECT_EQ(version, 260);

    DISPPARAMS none{};
    VARIANT result;
    // A property with only a put has no late-bound get, and the VTBL-only member at dispid 2
    // cannot be invoked at all.
    EXPECT_EQ(v->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(v->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);

    BYTE b = 0;
    // The member still works through its vtable place.
    EXPECT_EQ(v->GetBytes(&b, 1), S_OK);
    EXPECT_EQ(b, 0x5A);
}

class CTestCells final : public frame::Object<CTestCells, ITestCells> {
  public:
    // The field is static, so one test can make every creation fail; the test resets it to S_OK
    // afterwards for the creations that follow.
    static inline HRESULT construction = S_OK;
    HRESULT FinalConstruct() { return construction; }
    HRESULT get_Cell(LONG lIndex, VARIANT* pVal) override {
        // Only cells 0 to 2 exist.
        if (lIndex < 0 || lIndex > 2) return E_INVALIDARG;
        return VariantCopy(pVal, &cells[lIndex]);
    }
    HRESULT put_Cell(LONG lIndex, const VARIANT& newVal) override {
        if (lIndex < 0 || lIndex > 2) return E_INVALIDARG;
        return VariantCopy(&cells[lIndex], &newVal);
    }
    HRESULT Fill(LONG lIndex, const VARIANT& value) override { return put_Cell(lIndex, value); }
    VARIANT cells[3];
};

TEST(Members, AnIndexedPutTakesItsIndexBeforeItsValue) {
    auto cells = MakeComObject<CTestCells>();
    ITestCells* c = cells.get();
    // Arguments last first: the value, then the index.
    VARIANT args[2] = {TextVariant("two"), LongVariant(2)};
    DISPID named = DISPID_PROPERTYPUT;
    // Named arguments come first in rgvarg, so args[0] is the value and args[1] the index.
    DISPPARAMS put{args, &named, 2, 1};
    ASSERT_EQ(c->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(cells->cells[2].bstrVal, "two");
    VARIANT index = LongVariant(2);
    // The get passes its index as the only, positional argument.
    DISPPARAMS get{&index, nullptr, 1, 0};
    VARIANT result;
    ASSERT_EQ(c->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYGET, &get, &result, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(result.bstrVal, "two");
}

TEST(Members, AFailedFinalConstructFailsTheCreation) {
    void* made = nullptr;
    CTestCells::construction = E_OUTOFMEMORY;
    // The FinalConstruct result becomes the creation's result, and no object is handed out.
    EXPECT_EQ(frame::CreateInstance<CTestCells>(ITestCells::kIid, &made), E_OUTOFMEMORY);
    EXPECT_EQ(made, nullptr);
    CTestCells::construction = S_OK;
    ASSERT_EQ(frame::CreateInstance<CTestCells>(ITestCells::kIid, &made), S_OK);
    // The successful creation hands out a reference that the caller must release.
    static_cast<ITestCells*>(made)->Release();
}

// A VARIANT left out at the end of a late-bound call arrives as automation
// hands an omitted optional one; other arguments and a put's value cannot be
// left out.
TEST(Members, AVariantLeftOutAtTheEndIsOmitted) {
    auto cells = MakeComObject<CTestCells>();
    ITestCells* c = cells.get();
    VARIANT index = LongVariant(1);
    DISPPARAMS one{&index, nullptr, 1, 0};
    VARIANT result;
    // The one argument given is lIndex; the trailing VARIANT value arrives as VT_ERROR with
    // DISP_E_PARAMNOTFOUND and is stored in cells[1] through put_Cell.
    ASSERT_EQ(c->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &one, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(cells->cells[1].vt, VT_ERROR);
    EXPECT_EQ(cells->cells[1].scode, DISP_E_PARAMNOTFOUND);
    DISPPARAMS none{};
    // Without arguments the LONG index is missing too, and it cannot be left out.
    EXPECT_EQ(c->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
    DISPPARAMS putWithoutValue{&index, nullptr, 1, 0};
    // The index alone, with no named value, must not make a put.
    EXPECT_NE(c->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYPUT, &putWithoutValue, nullptr, nullptr,
                        nullptr),
              S_OK);
}

class CTestRange final : public frame::Object<CTestRange, ITestRange> {
  public:
    HRESULT Span(LONG lFirst, LastIndex lLast, LONG* pVal) override {
        *pVal = lFirst * 100 + lLast;
        return S_OK;
    }
    HRESULT get_Shifted(Offset lBy, LONG* pVal) override {
        *pVal = base + lBy;
        return S_OK;
    }
    HRESULT put_Shifted(Offset lBy, LONG newVal) override {
        // The put stores newVal minus the offset and the get adds it back: a put of 50 with the
        // default 7 leaves base 43, and the get returns 50.
        base = newVal - lBy;
        return S_OK;
    }
    LONG base = 0;
};

// An argument with a default value takes it when a late-bound caller leaves
// it out at the end or passes it as omitted; an argument before it cannot be
// left out, and a given value is converted as any other.
TEST(Members, AnArgumentWithADefaultMayBeLeftOut) {
    auto range = MakeComObject<CTestRange>();
    ITestRange* r = range.get();
    VARIANT omitted;
    omitted.vt = VT_ERROR;
    omitted.scode = DISP_E_PARAMNOTFOUND;
    struct Case {
        const char* name;
        std::vector<VARIANT> args;  // last first, as DISPPARAMS holds them
        HRESULT hr;
        LONG result;
    };
    // In the last case lFirst is the one passed as omitted; it has no default, so the omitted
    // marker fails conversion to LONG. Text "3" converts to 3 and gives 203.
    const Case cases[] = {
        {"both given", {LongVariant(5), LongVariant(2)}, S_OK, 205},
        {"the last left out", {LongVariant(2)}, S_OK, 199},
        {"the last passed as omitted", {omitted, LongVariant(2)}, S_OK, 199},
        {"the last given as text", {TextVariant("3"), LongVariant(2)}, S_OK, 203},
        {"the first left out", {}, DISP_E_BADPARAMCOUNT, 0},
        {"the first passed as omitted", {LongVariant(5), omitted}, DISP_E_TYPEMISMATCH, 0},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        // No named arguments; args already holds them last first.
        DISPPARAMS params{c.args.data(), nullptr, static_cast<UINT>(c.args.size()), 0};
        VARIANT result;
        EXPECT_EQ(r->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
                  c.hr);
        if (c.hr == S_OK) {
            EXPECT_EQ(result.lVal, c.result);
        }
    }

    // An indexed property: the get and the put each without their index.
    VARIANT value = LongVariant(50);
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS put{&value, &named, 1, 1};
    ASSERT_EQ(r->Invoke(2, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(range->base, 43);
    DISPPARAMS none{};
    VARIANT result;
    ASSERT_EQ(r->Invoke(2, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(result.lVal, 50);
    // Early-bound callers pass plain values.
    LONG direct = 0;
    // The 2 converts directly to LastIndex: 1 times 100 plus 2 is 102.
    EXPECT_EQ(r->Span(1, 2, &direct), S_OK);
    EXPECT_EQ(direct, 102);
}

}  // namespace
