/*
 * Checks DoubleSqlQuotes on a table of inputs: each single quote becomes two, text without quotes
 * (multibyte or empty) comes back unchanged, and a null string stays null instead of turning
 * empty.
 */
#include "core/sqlquote.h"

#include <gtest/gtest.h>

namespace {

TEST(DoubleSqlQuotes, DoublesEveryQuoteAndLeavesOtherTextsAlone) {
    struct Case {
        BSTR in;
        BSTR out;
    } cases[] = {
        {"It's", "It''s"},
        {"'", "''"},
        {"''", "''''"},
        {"O'Brien's 'x'", "O''Brien''s ''x''"},
        {"社員の'名前'", "社員の''名前''"},
        {"plain", "plain"},
        {"", ""},
        {BSTR(), BSTR()},  // null stays null
    };
    for (auto& c : cases) {
        BSTR text = c.in;
        DoubleSqlQuotes(text);
        EXPECT_EQ(text, c.out) << c.in.str();
        EXPECT_EQ(text.is_null(), c.out.is_null()) << c.in.str();
    }
}

}  // namespace
