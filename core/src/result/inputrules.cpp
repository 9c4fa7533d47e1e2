/*
 * Checks typed input against a column's rules and builds the refusal messages. IsDecimalNumber and
 * LeadingNumber read numbers from text, while RuleMessage measures a value and tests it against
 * one input rule: a string kind by its byte count, an integer kind by its leading integer. A
 * decimal kind is tested only for allowed characters. Messages come from fixed printf patterns
 * that Pattern widens to 64-bit arguments, and limits are compared as 64-bit values so that a
 * limit plus one cannot overflow. No function keeps state, so they may be called in any order;
 * CQueryData::StoreValue calls NulMessage before RuleMessage or NotInListMessage.
 */
#include "result/inputrules.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "dbcommon/literals.h"
#include "text/encoding.h"

namespace result {

namespace {

// Message texts of QorCOM's string table.
constexpr const char kMsgBetween[] = "%d%s以上%d%s以下でなくてはいけません。";           // 20005
// The two-limit patterns take a limit, a unit, a limit and a unit in that order, which is how the
// four-argument Format passes them.
constexpr const char kMsgNotBetween[] = "%d%s未満または%d%s以上でなくてはいけません。";  // 20006
constexpr const char kMsgAbove[] = "%d%s以上でなくてはいけません。";                     // 20007
constexpr const char kMsgBelow[] = "%d%s以下でなくてはいけません。";                     // 20008
constexpr const char kMsgOver[] = "%d%s以上でなくてはいけません。";                      // 20009
constexpr const char kMsgUnder[] = "%d%s未満でなくてはいけません。";                     // 20010
// Has no placeholders and is returned as it stands.
constexpr const char kMsgNotNumeric[] = "半角数値以外の文字が入力されいます。";          // 20011
// Filled by NotInListMessage without printf, so a % in the value is inserted literally.
constexpr const char kMsgNotInList[] = "指定された値 %s が選択肢にありません。";         // 20012
// Our own: every reader of a cell takes it as a C string, so such a value
// would be kept cut at its NUL.
constexpr const char kMsgNulCharacter[] = "NUL 文字（文字コード 0）を含む値は設定できません。";

// Follows each limit for the string kind; the numeric kinds pass an empty unit.
constexpr const char kUnitCharacters[] = "文字";

// The same six characters that isspace accepts in the C locale.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view SkipBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    return text.substr(i);
}

// A limit and its unit, formatted whole: limits come as 64-bit values, as
// one of them may be a 32-bit limit plus one.
std::string Format(const char* pattern, std::int64_t a, const char* unit) {
    // The first call, with no buffer, returns the length needed. The second writes that many
    // characters plus the terminating NUL, which std::string leaves room for past size().
    const int n = std::snprintf(nullptr, 0, pattern, static_cast<long long>(a), unit);
    std::string out(static_cast<std::size_t>(n), '\0');
    std::snprintf(out.data(), out.size() + 1, pattern, static_cast<long long>(a), unit);
    return out;
}
std::string Format(const char* pattern, std::int64_t a, const char* unit, std::int64_t b) {
    const int n = std::snprintf(nullptr, 0, pattern, static_cast<long long>(a), unit,
                                static_cast<long long>(b), unit);
    std::string out(static_cast<std::size_t>(n), '\0');
    std::snprintf(out.data(), out.size() + 1, pattern, static_cast<long long>(a), unit,
                  static_cast<long long>(b), unit);
    return out;
}

// %lld in place of the table's %d, as the arguments are 64-bit.
std::string Pattern(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        out += *p;
        // Only %d gains ll; %s and all other text pass unchanged, so %d%s becomes %lld%s.
        if (*p == '%' && p[1] == 'd') out += "ll";
    }
    return out;
}

// The leading integer of a text as the standard conversion reads it
// (blanks, a sign, digits). Values beyond 32 bits are kept apart from every
// 32-bit limit, without overflow: the digits stop counting past 2^40.
std::int64_t LeadingInteger(std::string_view text) {
    text = SkipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Capped at 2^40, which is far above any 32-bit limit plus one. v * 10 + 9 stays well inside
    // 64 bits, so "99999999999999" reads as 1099511627776 without overflow.
    constexpr std::int64_t kBeyond = std::int64_t{1} << 40;
    std::int64_t v = 0;
    for (char c : text) {
        // Reading stops at the first non-digit, so "12abc" gives 12, and an empty text or a lone
        // sign gives 0.
        if (c < '0' || c > '9') break;
        v = std::min(v * 10 + (c - '0'), kBeyond);
    }
    return negative ? -v : v;
}

}  // namespace

bool IsDecimalNumber(std::string_view text) {
    text = SkipBlanks(text);
    // The whole text after leading blanks must be one number as sql::SignedNumberLength measures
    // it. Trailing blanks fail, and an all-blank text is false.
    return !text.empty() && sql::SignedNumberLength(text) == text.size();
}

double LeadingNumber(std::string_view text) {
    text = SkipBlanks(text);
    const std::size_t n = sql::SignedNumberLength(text);
    if (n == 0) return 0;
    std::string_view number = text.substr(0, n);
    bool negative = false;
    // The sign is taken off by hand because std::from_chars accepts no leading '+'.
    if (number[0] == '+' || number[0] == '-') {
        negative = number[0] == '-';
        number.remove_prefix(1);
    }
    double v = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), v,
                                              std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // Too small to hold is 0; too large is the largest of its sign.
        const std::size_t e = number.find_first_of("eE");
        const bool tiny =
            e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
        // A negative exponent means the value is too small, so "1e-400" gives 0 and "-1e400" gives
        // -DBL_MAX.
        v = tiny ? 0 : DBL_MAX;
    } else if (error != std::errc()) {
        return 0;
    }
    return negative ? -v : v;
}

std::optional<std::string> RuleMessage(INPUT_DATA_KIND kind, INPUT_DATA_RULE rule, LONG min,
                                       LONG max, std::string_view text) {
    std::int64_t v = 0;
    const char* unit = "";
    if (kind == INPUT_KIND_STRING) {
        // Strings are measured in bytes by Cp932ByteCount, and the message names the unit.
        v = static_cast<std::int64_t>(Cp932ByteCount(text));
        unit = kUnitCharacters;
    } else if (kind == INPUT_KIND_INTEGER || kind == INPUT_KIND_DECIMAL) {
        for (char c : text) {
            // Only the character set is checked, not the order, so "1-2" passes here and
            // LeadingInteger reads 1. An empty text passes and is measured as 0.
            const bool allowed = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'E' ||
                                 (kind == INPUT_KIND_DECIMAL && c == '.');
            if (!allowed) return std::string(kMsgNotNumeric);
        }
        // Decimal values face no range test once their characters pass.
        if (kind == INPUT_KIND_DECIMAL) return std::nullopt;
        v = LeadingInteger(text);
    } else {
        return std::nullopt;
    }
    // Widened so that M + 1 and m + 1 below cannot overflow: a max of 2147483647 shows as
    // 2147483648.
    const std::int64_t m = min;
    const std::int64_t M = max;
    switch (rule) {
        case INPUT_RULE_BETWEEN:
            if (v < m || v > M) return Format(Pattern(kMsgBetween).c_str(), m, unit, M);
            break;
        case INPUT_RULE_NOT_BETWEEN:
            // The message gives M + 1 as the start of the allowed upper range.
            if (m <= v && v <= M) return Format(Pattern(kMsgNotBetween).c_str(), m, unit, M + 1);
            break;
        case INPUT_RULE_ABOVE:
            if (v < m) return Format(Pattern(kMsgAbove).c_str(), m, unit);
            break;
        case INPUT_RULE_BELOW:
            if (v > m) return Format(Pattern(kMsgBelow).c_str(), m, unit);
            break;
        case INPUT_RULE_OVER:
            // v must exceed m, so the message shows the first allowed value: m of 5 shows 6.
            if (v <= m) return Format(Pattern(kMsgOver).c_str(), m + 1, unit);
            break;
        case INPUT_RULE_UNDER:
            if (v >= m) return Format(Pattern(kMsgUnder).c_str(), m, unit);
            break;
        // An unknown rule gives no message.
        default:
            break;
    }
    return std::nullopt;
}

std::string NotInListMessage(std::string_view value) {
    const std::string pattern = kMsgNotInList;
    const std::size_t at = pattern.find("%s");
    // Splices the value in at the pattern's single %s.
    return pattern.substr(0, at) + std::string(value) + pattern.substr(at + 2);
}

std::optional<std::string> NulMessage(std::string_view text) {
    // A NUL anywhere in the text refuses it.
    if (text.find('\0') == std::string_view::npos) return std::nullopt;
    return std::string(kMsgNulCharacter);
}

}  // namespace result
