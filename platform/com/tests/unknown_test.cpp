/*
 * Tests ComImpl's QueryInterface and reference counting, and the GUID helpers. CFooBar implements
 * IFoo2 and IBar, and g_live counts its instances so that each test can tell the object was
 * destroyed once every ComPtr let go. The GUID test parses, formats and rejects malformed text.
 */
#include <gtest/gtest.h>

#include "com/unknown.h"

namespace {

struct IFoo : IUnknown {
    static constexpr IID kIid = MakeGuid("6f0e6c1a-3a57-4b7e-9d41-0b4c3b9f0a01");
    virtual int Foo() = 0;
};
struct IFoo2 : IFoo {
    static constexpr IID kIid = MakeGuid("6f0e6c1a-3a57-4b7e-9d41-0b4c3b9f0a02");
    using Base = IFoo;
    virtual int Foo2() = 0;
};
struct IBar : IUnknown {
    static constexpr IID kIid = MakeGuid("6f0e6c1a-3a57-4b7e-9d41-0b4c3b9f0a03");
    virtual int Bar() = 0;
};

struct INone : IUnknown {
    static constexpr IID kIid = MakeGuid("6f0e6c1a-3a57-4b7e-9d41-0b4c3b9f0aff");
};

int g_live = 0;

class CFooBar final : public ComImpl<IFoo2, IBar> {
  public:
    CFooBar() { ++g_live; }
    ~CFooBar() override { --g_live; }
    int Foo() override { return 1; }
    int Foo2() override { return 2; }
    int Bar() override { return 3; }
};

TEST(Unknown, QueryInterfaceAnswersListedAndBaseInterfacesWithOneIdentity) {
    {
        auto obj = MakeComObject<CFooBar>();
        // As<IFoo> must succeed even though only IFoo2, whose Base is IFoo, is listed in CFooBar's
        // ComImpl.
        ComPtr<IFoo> foo = obj.As<IFoo>();
        ComPtr<IBar> bar = obj.As<IBar>();
        ASSERT_TRUE(foo);
        ASSERT_TRUE(bar);
        EXPECT_EQ(foo->Foo(), 1);
        EXPECT_EQ(bar->Bar(), 3);
        EXPECT_TRUE(IsSameObject(foo.get(), bar.get()));

        ComPtr<INone> none;
        // An interface the object lacks returns E_NOINTERFACE and leaves the out pointer empty.
        EXPECT_EQ(obj.As(&none), E_NOINTERFACE);
        EXPECT_FALSE(none);
        EXPECT_EQ(g_live, 1);
    }
    EXPECT_EQ(g_live, 0);
}

TEST(Unknown, ComPtrCountsReferencesOnEveryPath) {
    auto obj = MakeComObject<CFooBar>();
    CFooBar* raw = obj.get();
    {
        ComPtr<CFooBar> copy = obj;               // 2
        ComPtr<CFooBar> moved = std::move(copy);  // still 2
        EXPECT_FALSE(copy);
        CFooBar* out = nullptr;
        moved.CopyTo(&out);  // 3
        ComPtr<CFooBar> owner;
        owner.attach(out);  // owns the out reference
    }
    // Only obj's reference is left here: copy was moved from, and moved and owner released theirs
    // at the end of the block, so AddRef gives 2 and Release gives 1.
    EXPECT_EQ(raw->AddRef(), 2u);
    EXPECT_EQ(raw->Release(), 1u);
    obj = nullptr;
    EXPECT_EQ(g_live, 0);
}

TEST(Guid, ParsesAndFormats) {
    constexpr GUID g = MakeGuid("{01234567-89ab-cdef-0123-456789ABCDEF}");
    // Formatting gives braces and upper-case hex digits, whatever the case of the parsed text.
    EXPECT_EQ(GuidToString(g), "{01234567-89AB-CDEF-0123-456789ABCDEF}");
    EXPECT_EQ(ParseGuid(GuidToString(g)), g);
    // The rejected texts are an empty text, a missing closing brace, a wrong separator and a
    // non-hex digit.
    for (const char* bad :
         {"", "{01234567-89ab-cdef-0123-456789ABCDEF", "01234567x89ab-cdef-0123-456789ABCDEF",
          "0123456g-89ab-cdef-0123-456789ABCDEF"}) {
        EXPECT_FALSE(ParseGuid(bad)) << bad;
    }
}

}  // namespace
