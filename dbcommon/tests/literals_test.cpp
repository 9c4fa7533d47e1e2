// Literals and names: the one number grammar, quote doubling and identifier
// quoting.
#include <gtest/gtest.h>

#include <string>

#include "dbcommon/literals.h"

namespace {

TEST(NumberGrammar, OneGrammarForPrefixesWholeValuesAndEnteredValues) {
    struct Case {
        const char* text;
        std::size_t length;        // NumberLength: the number at the start
        std::size_t signedLength;  // SignedNumberLength
        bool number;               // IsNumber: the whole text
        bool bare;                 // IsBareLiteral: blanks around allowed
        bool bareNumber;           // IsBareNumber: an entered number
    } cases[] = {
        {"42", 2, 2, true, true, true},
        {"1.5", 3, 3, true, true, true},
        {".5", 2, 2, true, true, true},
        {"1.", 2, 2, true, true, true},
        {"+1", 0, 2, true, true, true},
        {"-.5", 0, 3, true, true, true},
        {"1e5", 3, 3, true, true, true},
        {"1E+5", 4, 4, true, true, true},
        {"2.5e-3", 6, 6, true, true, true},
        {"1e", 1, 1, false, false, false},  // the exponent needs digits: "1" and a rest
        {"1e+", 1, 1, false, false, false},
        {"1.e5", 4, 4, true, true, true},
        {"1.2.3", 3, 3, false, false, false},
        {"-", 0, 0, false, false, false},
        {"+-1", 0, 0, false, false, false},
        {".", 0, 0, false, false, false},
        {"e5", 0, 0, false, false, false},
        {"", 0, 0, false, false, false},
        {"１２", 0, 0, false, false, false},  // full-width digits are no digits
        {"一", 0, 0, false, false, false},
        {" 1", 0, 0, false, true, true},
        {"1 ", 1, 1, false, true, true},
        {"1 2", 1, 1, false, false, false},
        {"0x10", 1, 1, false, false, false},
        // Blank-padded: not a number as a whole, but taken where a value is
        // entered, by the statement builders and the drivers alike.
        {" 1 ", 0, 0, false, true, true},
        {" -1.5E+3 ", 0, 0, false, true, true},
        {" ", 0, 0, false, false, false},
        {"1 OR 1=1", 1, 1, false, false, false},
        {"1,5", 1, 1, false, false, false},
        {"1..2", 2, 2, false, false, false},
        {"'1'", 0, 0, false, true, false},  // a string literal is no number
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sql::NumberLength(c.text), c.length) << c.text;
        EXPECT_EQ(sql::SignedNumberLength(c.text), c.signedLength) << c.text;
        EXPECT_EQ(sql::IsNumber(c.text), c.number) << c.text;
        EXPECT_EQ(sql::IsBareLiteral(c.text), c.bare) << c.text;
        EXPECT_EQ(sql::IsBareNumber(c.text), c.bareNumber) << c.text;
    }
}

TEST(Literals, StringLiteralsAndLists) {
    EXPECT_EQ(sql::LiteralLength("'a''b' rest"), 6u);
    EXPECT_EQ(sql::LiteralLength("N'東京',"), 9u);
    EXPECT_EQ(sql::LiteralLength("n'x'"), 4u);
    EXPECT_EQ(sql::LiteralLength("N"), 0u);
    EXPECT_EQ(sql::LiteralLength("'open"), 0u);
    EXPECT_TRUE(sql::IsInListOfLiterals("1, -2.5 ,'a,b', N'c'"));
    EXPECT_FALSE(sql::IsInListOfLiterals("1,,2"));
    EXPECT_FALSE(sql::IsInListOfLiterals("1e, 2"));
}

TEST(Literals, QuoteDoubling) {
    EXPECT_EQ(sql::DoubledQuotes("O'Brien's 'x'"), "O''Brien''s ''x''");
    EXPECT_EQ(sql::DoubledQuotes(""), "");
    EXPECT_EQ(sql::DoubledChar("a\"b", '"'), "a\"\"b");
    EXPECT_EQ(sql::Doubled("a``b`", "``"), "a````b`");
    EXPECT_EQ(sql::StringLiteral("O'Brien"), "'O''Brien'");
    EXPECT_EQ(sql::StringLiteral(""), "''");
    struct {
        const char* text;
        bool doubled;
    } cases[] = {{"plain", true}, {"a''b", true}, {"''''", true},
                 {"a'b", false},  {"'''", false}, {"x''y'", false}};
    for (const auto& c : cases) EXPECT_EQ(sql::QuotesAreDoubled(c.text), c.doubled) << c.text;
}

TEST(Literals, IdentifierQuoting) {
    struct {
        const char* name;
        const char* quote;
        const char* expected;
    } cases[] = {
        {"EMP", "\"", "\"EMP\""},
        {"A\"B", "\"", "\"A\"\"B\""},  // the quote inside is doubled
        {"社員", "\"", "\"社員\""},
        {"A`B", "`", "`A``B`"},
        {"A\"B", "", "A\"B"},      // no quote: the name bare
        {"A]B", "[]", "[]A]B[]"},  // a longer quote is doubled whole
        {"A[]B", "[]", "[]A[][]B[]"},
        // quotes at both ends and side by side, and the empty name
        {"\"A\"\"", "\"", "\"\"\"A\"\"\"\"\""},
        {"", "\"", "\"\""},
    };
    for (const auto& c : cases) {
        std::string out = "x.";
        sql::AppendQuotedName(out, c.name, c.quote);
        EXPECT_EQ(out, std::string("x.") + c.expected) << c.name << " " << c.quote;
    }
}

}  // namespace
