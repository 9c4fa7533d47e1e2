/*
 * Turns numbers, bytes and quoted values into text; the number forms go through std::to_chars,
 * which ignores locale and uses '.' as the point.
 */
#include "values.h"

#include <charconv>

namespace sqlserver {

namespace {

template <class T, class... Format>
std::string CharsOf(T value, Format... format) {
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, format...);
    // A result that overflows the 400-char buffer yields an empty string, never a partial one.
    if (ec != std::errc()) return {};
    return std::string(buffer, end);
}

}  // namespace

std::string RealText(double value) {
    return CharsOf(value);
}

std::string RealText(float value) {
    return CharsOf(value);
}

std::string FixedText(double value, int scale) {
    return CharsOf(value, std::chars_format::fixed, scale);
}

std::string Enclosed(std::string_view value, char open, char close) {
    std::string out(1, open);
    for (char c : value) {
        // Only the closing mark is doubled: Enclosed("a]b", '[', ']') gives "[a]]b]".
        if (c == close) out += close;
        out += c;
    }
    out += close;
    return out;
}

std::string HexText(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        // High nibble first.
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
    return out;
}

}  // namespace sqlserver
