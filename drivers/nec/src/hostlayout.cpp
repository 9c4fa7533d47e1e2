/*
 * Lays out the host variable of a result column. StoredLayout builds a layout from a stored type,
 * length and scale under the RDB kind's limits from LimitsOf, steered by a Use. That Use comes
 * from a stored column's select function via UseOfFunction, or from a caller's operator and
 * aggregate codes via UseOfDescription. DescribedFits checks a server-described kind and length
 * against the same limits, and TypeOfKind maps that kind to a type code. No state is kept; every
 * result follows from the arguments alone.
 */
#include "hostlayout.h"

#include <algorithm>

#include "dbclient/necrdb.h"
#include "dbcommon/enums.h"

namespace nec {

namespace {

// Select functions of stored columns.
constexpr std::int32_t kCountAll = 6;
// Select-function codes and aggregate codes are numbered differently: SUM is 10 as a function but
// 6 as an aggregate.
constexpr std::int32_t kCountDistinct = 7;
constexpr std::int32_t kSum = 10;
// Aggregate codes of a caller's column description.
constexpr std::int32_t kAggCountAll = 2;
constexpr std::int32_t kAggCountDistinct = 3;
constexpr std::int32_t kAggSum = 6;

bool IsDecimalType(std::int32_t t) {
    return t == kUdec || t == kPdec || t == kNudc || t == kNpdc || t == kMny;
}

// SUM is grouped with the counts here, so it keeps both scale and integer layouts.
bool CountAggregate(std::int32_t agg) {
    return agg == kAggCountAll || agg == kAggCountDistinct || agg == kAggSum;
}

}  // namespace

bool IsScaledType(std::int32_t type) {
    return IsDecimalType(type) || type == kFb04 || type == kFb08;
}

bool IsCharacterType(std::int32_t type) {
    return (type >= kChar && type <= kVnih) || type == kTisp;
}

Limits LimitsOf(std::int32_t rdbKind) {
    switch (rdbKind) {
        case RDB_RIQS1:
        case RDB_RIQS2:
            return {false, 33, 255, 127};
        case RDB_AVX:
            return {false, 17, 99, 40};
        case RDB_ORACLE:
        case RDB_INFORMIX:
            return {false, 18, 255, 127};
        default:
            return {true, 0, 0, 0};
    }
}

Use UseOfFunction(std::int32_t f, bool countMode) {
    Use u;
    u.countMode = countMode;
    u.asCount = f == kCountAll || f == kCountDistinct;
    // Arithmetic functions 1 to 4 keep scale, but only 1 and 3 keep binary integers at the numeric
    // limit.
    u.keepScale = (f >= 1 && f <= 4) || u.asCount || f == kSum;
    u.keepInteger = f == 1 || f == 3 || u.asCount || f == kSum;
    return u;
}

Use UseOfDescription(std::int32_t op, std::int32_t agg, std::int32_t, std::int32_t scale,
                     bool countMode) {
    Use u;
    u.countMode = countMode;
    u.asCount = agg == kAggCountAll || agg == kAggCountDistinct;
    // Unlike a select function, an operator keeps the scale only when the column has a nonzero
    // scale.
    u.keepScale = (op >= 1 && op <= 4 && scale != 0) || CountAggregate(agg);
    u.keepInteger = op == 1 || op == 3 || CountAggregate(agg);
    return u;
}

std::optional<HostLayout> StoredLayout(std::int32_t type, int length, int scale, const Use& use,
                                       std::int32_t rdbKind) {
    const Limits limits = LimitsOf(rdbKind);
    // With limits of its own, the column's length is its limit, and a national column's byte
    // length is halved into characters.
    const int n = limits.own ? length : limits.numeric;
    const int characters = limits.own ? length : limits.character;
    const int national = limits.own ? length / 2 : limits.national;
    // A count is a decimal one digit below the numeric limit with no scale: 16 digits on AVX, 32
    // on RIQS.
    const HostLayout count{necrdb::kKindDecimal, n - 1, 0, true};
    const auto kept = [&] {
        return scale != 0 ? HostLayout{necrdb::kKindDecimal, n, scale}
                          : HostLayout{necrdb::kKindDecimal, n - 1, 0};
    };
    if (use.countMode) return count;
    if (type == kChar || type == kVchr || type == kTisp) {
        if (use.asCount) return count;
        // Character lengths are clipped to the kind's limit: a 120-character column on AVX is laid
        // out as 99.
        return HostLayout{necrdb::kKindChar, std::min(length, characters), 0};
    }
    if (type == kNihn || type == kVnih) {
        if (use.asCount) return count;
        // National lengths are bytes halved into characters and then capped: 100 bytes gives 50
        // characters, which AVX caps at 40.
        return HostLayout{necrdb::kKindNational, std::min(length / 2, national), 0};
    }
    if (IsDecimalType(type)) {
        if (use.keepScale) return kept();
        // A decimal within the limit is kept as is. A longer one with a scale loses fractional
        // digits so that its integer digits still fit: on AVX, length 20 with scale 5 gives 20-5-1
        // = 14 < 16, so the layout is length 17 with scale 5+17-20 = 2. Otherwise it drops to n-1
        // digits with no scale.
        if (length <= n) return HostLayout{necrdb::kKindDecimal, length, scale};
        if (scale != 0 && length - scale - 1 < n - 1) {
            return HostLayout{necrdb::kKindDecimal, n, scale + n - length};
        }
        return HostLayout{necrdb::kKindDecimal, n - 1, 0};
    }
    if (type == kBin1 || type == kBin2 || type == kSrl) {
        if (use.keepInteger) return kept();
        // Unscaled binary integers take 6 digits for BIN1, and 11 digits for BIN2 and SRL.
        return HostLayout{necrdb::kKindDecimal, type == kBin1 ? 6 : 11, 0};
    }
    if (type == kFb04 || type == kFb08) return HostLayout{necrdb::kKindFloat, length, scale};
    // Types the rules do not cover give nullopt, which callers turn into ZAN_COL_ERROR.
    return std::nullopt;
}

bool DescribedFits(std::uint8_t kind, int length, std::int32_t rdbKind) {
    const Limits limits = LimitsOf(rdbKind);
    // With limits of its own every length fits; float and unlisted kinds fit under any RDB kind.
    if (limits.own) return true;
    switch (kind) {
        case necrdb::kKindInteger:
        case necrdb::kKindDecimal:
            return length <= limits.numeric;
        case necrdb::kKindChar:
            return length <= limits.character;
        case necrdb::kKindNational:
            return length <= limits.national;
        default:
            return true;
    }
}

std::int32_t TypeOfKind(std::uint8_t kind) {
    switch (kind) {
        case necrdb::kKindInteger:
            return kBin2;
        case necrdb::kKindDecimal:
            return kUdec;
        case necrdb::kKindNational:
            return kNihn;
        case necrdb::kKindFloat:
            return kFb08;
        default:
            // Any unlisted kind, character data included, is reported as kChar.
            return kChar;
    }
}

}  // namespace nec
