/*
 * Table tests of the Zan text helpers: decimal parsing by driver kind and integer width, rewriting
 * number text into plain decimal notation, and taking the column part out of a described column
 * name. Each row runs under SCOPED_TRACE with its input, so a failure names the row. Number
 * normalization and column-name extraction are each checked in both forms, the one returning a
 * string and the one writing into a buffer, against the same expected text.
 */
#include "zan/texthelpers.h"

#include <gtest/gtest.h>

#include <string>

#include "zan/driver.h"

namespace {

using zan::DecimalKind;

// An empty optional means the text is rejected. Values past the kind's range wrap instead of
// failing: 65537 as Unsigned16 gives 65537 − 65536 = 1, 32768 as Signed16 gives −32768, and twenty
// nines give 10^20 − 1 modulo 2^32 = 1661992959. Only Oracle accepts a fraction, and it keeps the
// integer part.
TEST(ParseDecimalText, KindsPointsAndWrapping) {
    struct Case {
        const char* text;
        DecimalKind kind;
        const zan::DriverTraits* driver;
        std::optional<std::int64_t> number;
    };
    const Case cases[] = {
        {"-12", DecimalKind::Signed16, &zan::kNec, -12},
        {"-12", DecimalKind::Unsigned16, &zan::kNec, std::nullopt},
        {"12-", DecimalKind::Signed16, &zan::kNec, std::nullopt},  // "-" only first
        {"12.5", DecimalKind::Unsigned32, &zan::kOracle, 12},      // the integer part
        {"12.5", DecimalKind::Unsigned32, &zan::kNec, std::nullopt},
        {"12.5", DecimalKind::Unsigned32, &zan::kDb2, std::nullopt},
        {"", DecimalKind::Unsigned32, &zan::kDb2, 0},
        {"-", DecimalKind::Signed16, &zan::kDb2, 0},
        {"4294967295", DecimalKind::Unsigned32, &zan::kDb2, 4294967295},
        {"4294967296", DecimalKind::Unsigned32, &zan::kDb2, 0},  // wraps
        {"65537", DecimalKind::Unsigned16, &zan::kDb2, 1},
        {"32768", DecimalKind::Signed16, &zan::kDb2, -32768},
        {"99999999999999999999", DecimalKind::Unsigned32, &zan::kDb2, 1661992959},
        {" 12", DecimalKind::Unsigned32, &zan::kDb2, std::nullopt},
        {"\x82\xa0", DecimalKind::Unsigned32, &zan::kDb2, std::nullopt},
    };
    for (const Case& c : cases) {
        // The driver's name goes into the trace with the text because the same text runs under
        // several drivers and gets different answers.
        SCOPED_TRACE(std::string(c.text) + " / " + std::string(c.driver->name));
        EXPECT_EQ(zan::ParseDecimalText(c.text, c.kind, *c.driver), c.number);
    }
}

TEST(NormalizeNumberText, PlainDecimalNotation) {
    struct Case {
        std::string value;
        std::string normalized;
    };
    const Case cases[] = {
        {"+0012.500", "12.5"},
        {"-0.50", "-0.5"},
        {"1.25E2", "125"},
        {"1.5E3", "1500"},
        {"1.5E+3", "1500"},
        {"-1.25E-3", "-0.00125"},
        {"125E-4", "0.0125"},
        {"-2.5E-2", "-0.025"},
        {"0.0", "0"},
        {"100", "100"},
        {"0012.50", "12.5"},
        {"000", "0"},
        {"1.0e0", "1"},
        {"1E9", "1E9"},  // the plain form would be longer: kept
        {"0E-5", "0"},   // the zero of the mantissa stays
        {"-00E2", "-0"},
        // Hostile values: nothing is read or built beyond the value.
        {"", ""},
        {"-", "-"},
        {"\x81", "\x81"},  // a lone lead byte
        {"1E999999999", "1E999999999"},
        {"1E-999999999", "1E-999999999"},
        {"1E99999999999999999999999999", "1E99999999999999999999999999"},
        {"-0.5E-999999999", "-0.5E-999999999"},
        {"1.2.3E1", "1.2.3E1"},
        {"E5", "E5"},
    };
    // No expected result is longer than its input, so the in-place form can write into the value's
    // own buffer. Reading it back through c_str stops at the terminator it writes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(zan::NormalizedNumberText(c.value), c.normalized);
        std::string buffer = c.value;
        zan::NormalizeNumberText(buffer.data());
        EXPECT_EQ(std::string(buffer.c_str()), c.normalized);
    }
    // A null buffer must be taken without any effect.
    zan::NormalizeNumberText(nullptr);
}

// The expected name drops the table part and the surrounding quotes. The count is in CP932 bytes:
// 列 counts 2, though it takes 3 bytes in the test's UTF-8 text.
TEST(ExtractDescribedColumnName, ColumnPartWithoutQuotes) {
    struct Case {
        std::string described;
        std::string name;
        std::size_t length;  // CP932 bytes
    };
    const Case cases[] = {
        {"T.\"COL\"", "COL", 3},
        {"T.COL", "COL", 3},
        {"COL", "COL", 3},
        {"\"COL\"", "COL", 3},
        {"表.\"列\"", "列", 2},
        {"T.\"COL", "\"COL", 4},  // no closing quote: taken as it is
        {"", "", 0},
        {"T.", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.described);
        EXPECT_EQ(zan::DescribedColumnName(c.described), c.name);
        char name[64];
        // The slot starts non-empty so that each row shows it gets replaced, even by an empty
        // name.
        std::string slot = "old";
        EXPECT_EQ(zan::ExtractDescribedColumnName(c.described, name, sizeof name, &slot), c.length);
        EXPECT_EQ(std::string(name), c.name);
        EXPECT_EQ(slot, c.name);
    }
}

TEST(ExtractDescribedColumnName, NeverWritesPastTheSlots) {
    // 20 kanji: 40 CP932 bytes, 60 UTF-8 bytes.
    std::string long_name;
    for (int i = 0; i < 20; ++i) long_name += "列";
    std::string slot;
    char name[10];
    // The count is the whole name's 40 CP932 bytes even though both outputs are cut, and each cut
    // keeps whole characters only.
    EXPECT_EQ(zan::ExtractDescribedColumnName("T." + long_name, name, sizeof name, &slot), 40u);
    EXPECT_EQ(std::string(name), "列列列");        // 9 bytes and the terminator
    EXPECT_EQ(slot, long_name.substr(0, 15 * 3));  // 30 of the slot's 31 CP932 bytes
    // The keep flag: the connection's slot stays as it was.
    EXPECT_EQ(zan::ExtractDescribedColumnName("T.A", nullptr, 0, nullptr), 1u);
}

}  // namespace
