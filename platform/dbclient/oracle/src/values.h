#pragma once
// What the SQLite client makes of SQLite's declared types and values: the
// Oracle type a declared type stands for, numbers written by their declared
// precision and scale, and dates in the session's date format.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dbclient::oracle {

// A column's Oracle type, from the type it was declared with.
struct OracleType {
    std::int32_t code = 1;       // TypeCode
    std::string name;            // the dictionary's DATA_TYPE
    std::int32_t size = 0;       // described size, and DATA_LENGTH
    std::int32_t precision = 0;  // 0: none given
    std::int32_t scale = 0;
    bool hasPrecision = false;
    bool hasScale = false;
};

// VARCHAR2(n), CHAR(n), NUMBER(p,s), DATE, LONG, LONG RAW, RAW(n), ROWID...;
// SQLite's own names map to their nearest type; an unknown or missing one is
// a VARCHAR2 of 4000.
OracleType MapDeclaredType(std::string_view declared);

// A number as text: rounded to `scale` places when the column has a scale
// (so that 0.1 + 0.2 in a NUMBER(10,2) reads 0.3), else to fifteen digits;
// plain decimal notation without trailing zeros.
std::string FormatNumber(double value, std::optional<std::int32_t> scale);

// A date stored as ISO text ("YYYY-MM-DD", optionally " HH:MM:SS") written in
// an Oracle date format (YYYY, RR, MM, MON, MONTH, DD, DY, DAY, HH, HH12,
// HH24, MI, SS, AM, PM, quoted literals); nullopt when the stored text is no
// such date.
std::optional<std::string> FormatDate(std::string_view iso, std::string_view format);

// Oracle's default date format.
inline constexpr std::string_view kDefaultDateFormat = "DD-MON-RR";

}  // namespace dbclient::oracle
