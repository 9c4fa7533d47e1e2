// Declared types, numbers and dates as the SQLite client gives them.
#include "values.h"

#include <gtest/gtest.h>

namespace {

using namespace dbclient::oracle;

// Each case checks code, size, precision, scale and name; a precision or scale of 0 also stands
// for none given.
TEST(Values, DeclaredTypesMapToOracleTypes) {
    struct Case {
        const char* declared;
        int code, size, precision, scale;
        const char* name;
    };
    // The lower-case declaration with blanks inside the parentheses exercises upper-casing and
    // strtol's blank skipping; LONG  RAW exercises blank collapsing; the empty declaration takes
    // the default.
    for (const Case& c : std::vector<Case>{
             {"VARCHAR2(20)", 1, 20, 0, 0, "VARCHAR2"},
             {"varchar2 ( 7 )", 1, 7, 0, 0, "VARCHAR2"},
             {"CHAR", 96, 1, 0, 0, "CHAR"},
             {"NUMBER(10,2)", 2, 22, 10, 2, "NUMBER"},
             {"NUMBER(4)", 2, 22, 4, 0, "NUMBER"},
             {"NUMBER", 2, 22, 0, 0, "NUMBER"},
             {"INTEGER", 2, 22, 0, 0, "NUMBER"},
             {"DATE", 12, 7, 0, 0, "DATE"},
             {"LONG", 8, 0, 0, 0, "LONG"},
             {"LONG  RAW", 24, 0, 0, 0, "LONG RAW"},
             {"RAW(16)", 23, 16, 0, 0, "RAW"},
             {"ROWID", 11, 10, 0, 0, "ROWID"},
             {"TIMESTAMP(3) WITH TIME ZONE", 188, 13, 0, 3, "TIMESTAMP(3) WITH TIME ZONE"},
             {"TEXT", 1, 4000, 0, 0, "VARCHAR2"},
             {"", 1, 4000, 0, 0, "VARCHAR2"},
         }) {
        SCOPED_TRACE(c.declared);
        const OracleType t = MapDeclaredType(c.declared);
        EXPECT_EQ(t.code, c.code);
        EXPECT_EQ(t.size, c.size);
        EXPECT_EQ(t.precision, c.precision);
        EXPECT_EQ(t.scale, c.scale);
        EXPECT_EQ(t.name, c.name);
    }
}

TEST(Values, NumbersByTheirScale) {
    // With or without a scale, 0.1 + 0.2 first comes back from fifteen digits as 0.3.
    EXPECT_EQ(FormatNumber(0.1 + 0.2, 2), "0.3");
    EXPECT_EQ(FormatNumber(0.1 + 0.2, std::nullopt), "0.3");
    EXPECT_EQ(FormatNumber(1234.5678, 2), "1234.57");
    // Rounding works on the magnitude, so the tie goes away from zero.
    EXPECT_EQ(FormatNumber(-2.5, 0), "-3");
    // Large and small values are written in plain decimals, never with an exponent.
    EXPECT_EQ(FormatNumber(1e20, std::nullopt), "100000000000000000000");
    EXPECT_EQ(FormatNumber(1.25e-7, std::nullopt), "0.000000125");
    // Rounding to 0.00 leaves no sign.
    EXPECT_EQ(FormatNumber(-0.0001, 2), "0");
    // Trailing zeros and the point are dropped even when a scale asks for two places.
    EXPECT_EQ(FormatNumber(12.0, 2), "12");
}

TEST(Values, DatesInTheSessionFormat) {
    struct Case {
        const char* iso;
        const char* format;
        std::optional<std::string> text;
    };
    // The second case has no time, so hours, minutes and seconds print as zeros; in THURSDAY  060
    // one blank is DAY's padding to nine and one comes from the format.
    for (const Case& c : std::vector<Case>{
             {"1981-11-17 00:00:00", "DD-MON-RR", "17-NOV-81"},
             {"1981-11-17", "YYYY/MM/DD HH24:MI:SS", "1981/11/17 00:00:00"},
             {"2024-02-29 13:05:09", "Mon DD, YYYY HH:MI PM", "Feb 29, 2024 01:05 PM"},
             {"2024-02-29 13:05:09", "YYYY\"年\"MM\"月\"DD\"日\"", "2024年02月29日"},
             {"2024-02-29", "DY DAY DDD", "THU THURSDAY  060"},
             {"not a date", "YYYY", std::nullopt},
             {"2024-13-01", "YYYY", std::nullopt},
         }) {
        SCOPED_TRACE(c.iso + std::string(" ") + c.format);
        // Unparsable text and month 13 both give nullopt rather than an empty string.
        EXPECT_EQ(FormatDate(c.iso, c.format), c.text);
    }
}

}  // namespace
