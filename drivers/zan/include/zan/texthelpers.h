#pragma once
// Small text routines of the drivers' execution and catalog layers: numbers
// that arrive as text, number values in plain decimal notation, and the column
// part of a described result column name.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zan/driver.h"

namespace zan {

enum class DecimalKind {
    Unsigned16 = 0,
    Unsigned32 = 1,
    Signed16 = 2,  // may start with "-"
};

// A number of a catalog text: decimal digits, wrapping to 16 or 32 bits as
// the kind says (overflow is not refused). The empty text is 0. A point makes
// the text no number, unless the driver keeps the integer part of decimals.
std::optional<std::int64_t> ParseDecimalText(std::string_view text, DecimalKind kind,
                                             const DriverTraits& driver);

// A number value in plain decimal notation: no "+" and no leading zeros, the
// exponent of E notation worked in, no trailing zeros after the point and no
// point without digits after it ("+0012.500" is 12.5, "-1.25E-3" is
// -0.00125). A form longer than the value was is not taken: the value then
// only loses its sign and leading zeros ("1E9" stays).
std::string NormalizedNumberText(std::string_view value);
// The same in place, in a NUL-terminated buffer; the value never grows.
void NormalizeNumberText(char* value);

// The column name of a described result column name: the part after its first
// ".", without the quotes when it starts with a quoted name.
std::string DescribedColumnName(std::string_view described);

// The name slot a connection keeps per result column, terminator included.
inline constexpr std::size_t kDescribedNameSlot = 32;

// Takes the column name of a described name into `name` (a buffer of
// `capacity` bytes; may be null) and into the connection's name slot `slot`
// (null when the caller keeps its slot), cut on a character boundary to fit
// each. Answers the name's length in CP932 bytes.
std::size_t ExtractDescribedColumnName(std::string_view described, char* name, std::size_t capacity,
                                       std::string* slot);

}  // namespace zan
