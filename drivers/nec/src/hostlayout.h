#pragma once
// How a result column's host variable is laid out: from the server's
// description of the cursor, or from a stored column type when the server
// cannot describe a SELECT. Pure rules, apart from any connection.
#include <cstdint>
#include <optional>

namespace nec {

// NEC type codes the rules name.
enum TypeCode : std::int16_t {
    kChar = 0,
    kVchr = 1,
    kNihn = 2,
    kVnih = 3,
    kUdec = 5,
    kPdec = 6,
    kBin1 = 7,
    kBin2 = 8,
    kNudc = 9,
    kNpdc = 10,
    kFb04 = 11,
    kFb08 = 12,
    kTisp = 15,
    kSrl = 18,
    kMny = 19,
};

// Whether a type reports its scale (the decimal and floating types).
bool IsScaledType(std::int32_t type);
// Character columns: types 0 to 3 and 15.
bool IsCharacterType(std::int32_t type);

// The length limits of the connected RDB kind; RDB kind 99 has none of its
// own, and then each column's own length is its limit.
struct Limits {
    bool own = false;
    int numeric = 0;
    int character = 0;
    int national = 0;
};
Limits LimitsOf(std::int32_t rdbKind);

struct HostLayout {
    std::uint8_t kind = 0;
    int length = 0;  // characters for national text
    int scale = 0;
    bool count = false;  // laid out as a count (type 5)
};

// Why a value's scale is kept: the select function (1 to 4 arithmetic,
// 5 AVG, 6 COUNT(*), 7 COUNT(DISTINCT), 8 MAX, 9 MIN, 10 SUM) of a stored
// column, or the operator (1 to 4) and aggregate (2 COUNT(*),
// 3 COUNT(DISTINCT), 6 SUM) codes of a caller's column description.
struct Use {
    bool countMode = false;    // only a count is fetched
    bool asCount = false;      // a character column counted
    bool keepScale = false;    // the scale is kept, at the numeric limit
    bool keepInteger = false;  // binary integers keep a scale, at the numeric limit
};
Use UseOfFunction(std::int32_t function, bool countMode);
Use UseOfDescription(std::int32_t op, std::int32_t aggregate, std::int32_t type, std::int32_t scale,
                     bool countMode);

// The layout of a stored type, length and scale; nullopt for a type the
// rules do not lay out (ZAN_COL_ERROR).
std::optional<HostLayout> StoredLayout(std::int32_t type, int length, int scale, const Use& use,
                                       std::int32_t rdbKind);

// Whether a described kind and length fit the connected RDB kind.
bool DescribedFits(std::uint8_t kind, int length, std::int32_t rdbKind);

// The NEC type code a described kind is reported as.
std::int32_t TypeOfKind(std::uint8_t kind);

}  // namespace nec
