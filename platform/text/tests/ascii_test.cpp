#include "text/ascii.h"

#include <gtest/gtest.h>

namespace {

TEST(Ascii, EqualsAsciiNoCaseFoldsOnlyAsciiLetters) {
    struct Case {
        std::string_view a, b;
        bool equal;
    } cases[] = {
        {"Caption", "cAPTION", true},
        {"", "", true},
        {"Caption", "Captio", false},
        {"a_1", "A_1", true},
        // '@' and '`' sit next to the letters and do not fold to them.
        {"@", "`", false},
        {"[", "{", false},
        // Bytes of other scripts compare exactly; full-width letters keep case.
        {"表", "表", true},
        {"\xEF\xBC\xA1", "\xEF\xBD\x81", false},  // Ａ and ａ
        {std::string_view("a\0b", 3), std::string_view("A\0B", 3), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EqualsAsciiNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(EqualsAsciiNoCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
}

}  // namespace
