/*
 * Expands a small printf-style format into a std::string from a typed argument list. AppendPrintf
 * walks the format once, copying literal text and handling each % directive: it parses flags,
 * width and length letters, then takes the next FormatArg in order. Numeric conversions go through
 * AppendNumber for digits, sign and padding. Any malformed directive, kind mismatch or count
 * mismatch rolls out back to its size on entry, and FormatPrintf turns that into an empty string.
 */
#include "web/format.h"

#include <charconv>

namespace web {

namespace {

// Writes a number in base 10 or 16 with the conversion's width and fill.
void AppendNumber(std::string& out, bool negative, std::uint64_t magnitude, int base, bool upper,
                  std::size_t width, bool zeroFill, bool leftAlign) {
    // 32 bytes hold any uint64 in base 10 (at most 20 digits) or base 16 (at most 16).
    char digits[32];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, magnitude, base);
    std::string_view body(digits, static_cast<std::size_t>(end - digits));
    std::string text;
    if (negative) text += '-';
    const std::size_t length = body.size() + text.size();
    // Zeros go after the sign and the sign counts toward the width: -42 with width 6 gives "-",
    // then three zeros, then "42", so "-00042". Left alignment ignores the zero flag.
    if (zeroFill && !leftAlign && width > length) text.append(width - length, '0');
    // to_chars writes lowercase hex letters, and only those are raised for %X. Digits sort below
    // 'a' and pass through unchanged.
    for (char c : body) text += upper && c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c;
    if (!leftAlign && width > text.size()) out.append(width - text.size(), ' ');
    out += text;
    if (leftAlign && width > text.size()) out.append(width - text.size(), ' ');
}

}  // namespace

bool AppendPrintf(std::string& out, std::string_view format,
                  std::initializer_list<FormatArg> args) {
    // fail truncates back to this size, so a failed call leaves out as it found it.
    const std::size_t start = out.size();
    auto next = args.begin();
    auto fail = [&] {
        out.resize(start);
        return false;
    };
    for (std::size_t i = 0; i < format.size();) {
        const std::size_t percent = format.find('%', i);
        if (percent == std::string_view::npos) {
            out.append(format.substr(i));
            break;
        }
        out.append(format.substr(i, percent - i));
        i = percent + 1;
        // %% emits one percent sign and consumes no argument.
        if (i < format.size() && format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        bool zeroFill = false, leftAlign = false;
        for (; i < format.size() && (format[i] == '0' || format[i] == '-'); ++i) {
            (format[i] == '0' ? zeroFill : leftAlign) = true;
        }
        std::size_t width = 0;
        for (; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i) {
            width = width * 10 + static_cast<std::size_t>(format[i] - '0');
            // Caps the width at 64, which also keeps the accumulation from overflowing on long
            // digit runs.
            if (width > 64) return fail();
        }
        while (i < format.size() && (format[i] == 'l' || format[i] == 'h')) ++i;
        // A trailing % fails, and so does a directive with no argument left for it.
        if (i >= format.size() || next == args.end()) return fail();
        const char conversion = format[i++];
        const FormatArg& arg = *next++;
        switch (conversion) {
            case 's':
                if (arg.kind() != FormatArg::Kind::kText) return fail();
                // Strings pad with spaces only; the zero flag has no effect here.
                if (!leftAlign && width > arg.text().size()) {
                    out.append(width - arg.text().size(), ' ');
                }
                out.append(arg.text());
                if (leftAlign && width > arg.text().size()) {
                    out.append(width - arg.text().size(), ' ');
                }
                break;
            case 'd':
            case 'i':
                if (arg.kind() == FormatArg::Kind::kSigned) {
                    const std::int64_t v = arg.signedValue();
                    const std::uint64_t magnitude =
                        v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
                    AppendNumber(out, v < 0, magnitude, 10, false, width, zeroFill, leftAlign);
                } else if (arg.kind() == FormatArg::Kind::kUnsigned) {
                    AppendNumber(out, false, arg.unsignedValue(), 10, false, width, zeroFill,
                                 leftAlign);
                } else {
                    return fail();
                }
                break;
            case 'u':
            case 'x':
            case 'X': {
                std::uint64_t v = 0;
                if (arg.kind() == FormatArg::Kind::kUnsigned) {
                    v = arg.unsignedValue();
                } else if (arg.kind() == FormatArg::Kind::kSigned && arg.signedValue() >= 0) {
                    v = static_cast<std::uint64_t>(arg.signedValue());
                } else {
                    return fail();
                }
                AppendNumber(out, false, v, conversion == 'u' ? 10 : 16, conversion == 'X', width,
                             zeroFill, leftAlign);
                break;
            }
            default:
                // Any other conversion letter fails, including a precision such as %.2f, whose '.'
                // lands here.
                return fail();
        }
    }
    // Leftover arguments also fail: the number of directives must match the number of arguments
    // exactly.
    if (next != args.end()) return fail();
    return true;
}

std::string FormatPrintf(std::string_view format, std::initializer_list<FormatArg> args) {
    std::string out;
    // The result is ignored. On failure out is empty, since fail resizes it to zero.
    AppendPrintf(out, format, args);
    return out;
}

}  // namespace web
