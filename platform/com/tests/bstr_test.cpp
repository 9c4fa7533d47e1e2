#include <gtest/gtest.h>

#include "com/bstr.h"
#include "text/encoding.h"

namespace {

TEST(Bstr, NullAndEmptyStayApart) {
    BSTR null;
    BSTR empty("");
    BSTR fromNullPtr(static_cast<const char*>(nullptr));
    EXPECT_TRUE(null.is_null());
    EXPECT_TRUE(fromNullPtr.is_null());
    EXPECT_FALSE(empty.is_null());
    EXPECT_TRUE(null.empty());
    EXPECT_TRUE(empty.empty());
    EXPECT_FALSE(null == empty);
    EXPECT_FALSE(null == "");
    EXPECT_TRUE(empty == "");
    EXPECT_STREQ(null.c_str(), "");

    // Copies and moves keep the state.
    BSTR copy = null;
    EXPECT_TRUE(copy.is_null());
    BSTR moved = std::move(empty);
    EXPECT_FALSE(moved.is_null());
    EXPECT_EQ(moved, "");
}

TEST(Bstr, LengthCountsUtf16CodeUnits) {
    struct Case {
        const char* text;
        UINT units;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"日本語", 3},             // 3 bytes each in UTF-8, one unit each
        {"a\xF0\x9F\x98\x80", 3},  // U+1F600 is a surrogate pair
        {"\xFF\xFE", 2},           // stray bytes count one unit each
        {"\xE6\x97", 2},           // truncated sequence
        {"ｱé\xEF\xBF\xBF", 3},     // half-width kana, two bytes, U+FFFF
        {"\xED\xA0\x80", 3},       // an encoded surrogate is three stray bytes
        {"\xE0\x80\x80", 3},       // so is an overlong form
        {"\xC0\xAF\xC3", 3},       // overlong, then a lead byte at the end
        {"\xE3\x81\xF0\x9F\x98", 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SysStringLen(BSTR(c.text)), c.units) << c.text;
        EXPECT_EQ(SysStringByteLen(BSTR(c.text)), 2 * c.units) << c.text;
        // The count agrees with the decoder's, character by character.
        const std::string_view text(c.text);
        std::size_t units = 0;
        for (std::size_t i = 0; i < text.size();) {
            char32_t cp = 0;
            units += NextUtf8(text, i, cp) && cp >= 0x10000 ? 2 : 1;
        }
        EXPECT_EQ(units, c.units) << c.text;
    }
    EXPECT_EQ(SysStringLen(BSTR()), 0u);
}

TEST(Bstr, ComparisonsAreCaseSensitiveAndNullEqualsEmpty) {
    struct Case {
        BSTR a, b;
        HRESULT cmp;
    } cases[] = {
        {BSTR(), BSTR(""), VARCMP_EQ},         {BSTR(""), BSTR(), VARCMP_EQ},
        {BSTR(), BSTR(), VARCMP_EQ},           {BSTR("abc"), BSTR("abc"), VARCMP_EQ},
        {BSTR("abc"), BSTR("ABC"), VARCMP_GT}, {BSTR("ab"), BSTR("abc"), VARCMP_LT},
        {BSTR(), BSTR("a"), VARCMP_LT},        {BSTR("表"), BSTR("表"), VARCMP_EQ},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VarBstrCmp(c.a, c.b, LOCALE_USER_DEFAULT, 0), c.cmp)
            << c.a.str() << " / " << c.b.str();
        int ord = BstrCmpOrdinal(c.a, c.b);
        EXPECT_EQ(ord < 0 ? VARCMP_LT : ord > 0 ? VARCMP_GT : VARCMP_EQ, c.cmp);
    }
    EXPECT_EQ(VarBstrCmp(BSTR("a"), BSTR("A"), LOCALE_USER_DEFAULT, 1), E_INVALIDARG);
}

TEST(Bstr, OrdinalComparisonFollowsUtf16CodeUnits) {
    // U+1F600 is encoded as D83D DE00, which sorts below U+FF61 in UTF-16
    // although its code point is higher.
    EXPECT_LT(BstrCmpOrdinal(BSTR("\xF0\x9F\x98\x80"), BSTR("\xEF\xBD\xA1")), 0);
    EXPECT_GT(BstrCmpOrdinal(BSTR("\xEF\xBD\xA1"), BSTR("\xF0\x9F\x98\x80")), 0);
    EXPECT_LT(BstrCmpOrdinal(BSTR("\xF0\x9F\x98\x80"), BSTR("\xF0\x9F\x98\x81")), 0);
}

}  // namespace
