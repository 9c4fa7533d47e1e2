#include "zan/texthelpers.h"

#include <cstring>

#include "text/encoding.h"
#include "zan/output.h"

namespace zan {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Exponents beyond this give forms far longer than any value text; reading
// stops growing there so that the arithmetic stays exact.
constexpr std::int64_t kExponentCap = 1'000'000'000'000;

// The exponent after E: leading blanks, a sign, then digits up to the first
// non-digit; no digits read as 0.
std::int64_t ReadExponent(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t x = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        if (x < kExponentCap) x = x * 10 + (text[i] - '0');
    }
    return negative ? -x : x;
}

// Trailing zeros after a point go, and the point with them when nothing else
// follows it.
void TrimFraction(std::string& s) {
    if (s.find('.') == std::string::npos) return;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
}

// The value with its exponent worked in, or nullopt when that form would be
// longer than `limit` or the mantissa is not digits with at most one point.
std::optional<std::string> WorkInExponent(std::string_view sign, std::string_view mantissa,
                                          std::int64_t x, std::size_t limit) {
    std::string digits;
    std::int64_t d = -1;
    for (char c : mantissa) {
        if (IsDigit(c)) {
            digits += c;
        } else if (c == '.' && d < 0) {
            d = static_cast<std::int64_t>(digits.size());
        } else {
            return std::nullopt;
        }
    }
    if (digits.empty()) return std::nullopt;
    if (d < 0) d = static_cast<std::int64_t>(digits.size());
    std::string out(sign);
    // Nothing but zeros is zero, wherever the point goes.
    if (digits.find_first_not_of('0') == std::string::npos) return out + "0";

    const std::int64_t q = d + x;
    const auto n = static_cast<std::int64_t>(digits.size());
    const auto room = static_cast<std::int64_t>(limit - sign.size());
    if (q > 0) {
        if (q >= n) {
            // Zeros fill up to the point, which then has no digits after it.
            if (q > room) return std::nullopt;
            out += digits;
            out.append(static_cast<std::size_t>(q - n), '0');
            return out;
        }
        out.append(digits, 0, static_cast<std::size_t>(q));
        out += '.';
        out.append(digits, static_cast<std::size_t>(q));
        TrimFraction(out);
        return out.size() <= limit ? std::optional(out) : std::nullopt;
    }
    // "0.", -q zeros, the digits without the zeros at their end.
    digits.resize(digits.find_last_not_of('0') + 1);
    if (2 - q + static_cast<std::int64_t>(digits.size()) > room) return std::nullopt;
    out += "0.";
    out.append(static_cast<std::size_t>(-q), '0');
    out += digits;
    return out;
}

}  // namespace

std::optional<std::int64_t> ParseDecimalText(std::string_view text, DecimalKind kind,
                                             const DriverTraits& driver) {
    std::uint32_t number = 0;
    std::uint32_t place = 1;
    bool negative = false;
    for (std::size_t i = text.size(); i-- > 0;) {
        const char c = text[i];
        if (IsDigit(c)) {
            number += static_cast<std::uint32_t>(c - '0') * place;
            place *= 10;
        } else if (c == '-' && i == 0 && kind == DecimalKind::Signed16) {
            negative = true;
        } else if (c == '.' && driver.decimalsKeepIntegerPart) {
            number = 0;
            place = 1;
        } else {
            return std::nullopt;
        }
    }
    switch (kind) {
        case DecimalKind::Unsigned16:
            return static_cast<std::uint16_t>(number);
        case DecimalKind::Unsigned32:
            return number;
        case DecimalKind::Signed16: {
            const auto n = static_cast<std::uint16_t>(number);
            return static_cast<std::int16_t>(negative ? static_cast<std::uint16_t>(-n) : n);
        }
    }
    return std::nullopt;
}

std::string NormalizedNumberText(std::string_view value) {
    // A first "-" stays; "+" signs and zeros after it go, except a zero that
    // ends the mantissa: before the point, the exponent or the end.
    const std::string_view sign = value.starts_with('-') ? "-" : "";
    std::size_t i = sign.size();
    while (i < value.size() && (value[i] == '+' || value[i] == '0')) {
        if (value[i] == '0' &&
            (i + 1 == value.size() ||
             std::string_view(".Ee").find(value[i + 1]) != std::string_view::npos)) {
            break;
        }
        ++i;
    }
    std::string plain(sign);
    plain += value.substr(i);

    const std::size_t e = plain.find_first_of("Ee");
    if (e == std::string::npos) {
        TrimFraction(plain);
        return plain;
    }
    const std::string_view body(plain);
    std::optional<std::string> worked =
        WorkInExponent(sign, body.substr(sign.size(), e - sign.size()),
                       ReadExponent(body.substr(e + 1)), value.size());
    return worked ? std::move(*worked) : plain;
}

void NormalizeNumberText(char* value) {
    if (!value) return;
    const std::string normalized = NormalizedNumberText(value);
    std::memcpy(value, normalized.c_str(), normalized.size() + 1);
}

std::string DescribedColumnName(std::string_view described) {
    // Bytes of multi-byte characters are never "." or '"' in UTF-8, so a plain
    // search steps over them.
    const std::size_t dot = described.find('.');
    const std::string_view part =
        dot == std::string_view::npos ? described : described.substr(dot + 1);
    if (part.starts_with('"')) {
        const std::size_t close = part.find('"', 1);
        if (close != std::string_view::npos) {
            std::string name(part.substr(1, close - 1));
            name += part.substr(close + 1);
            return name;
        }
    }
    return std::string(part);
}

std::size_t ExtractDescribedColumnName(std::string_view described, char* name, std::size_t capacity,
                                       std::string* slot) {
    const std::string taken = DescribedColumnName(described);
    PutCut(taken, name, capacity);
    if (slot) *slot = Cp932Truncate(taken, kDescribedNameSlot - 1);
    return Cp932ByteCount(taken);
}

}  // namespace zan
