#include "com/bstr.h"

#include <utility>

#include "text/encoding.h"

namespace {

// Text is counted and compared leniently: a byte that is not valid UTF-8
// stands for one U+FFFD.
char32_t NextChar(std::string_view s, std::size_t& i) {
    char32_t c = 0;
    return NextUtf8(s, i, c) ? c : 0xFFFD;
}

}  // namespace

const std::string& BSTR::Empty() {
    static const std::string empty;
    return empty;
}

std::size_t Utf16Length(std::string_view utf8) {
    // Names are counted for every item of every statement: the well-formed
    // one-unit forms (ASCII, two bytes, three bytes outside the ranges with
    // special second bytes) are counted here, the rest by the decoder.
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    auto follows = [&](std::size_t k) { return k < n && (p[k] & 0xC0) == 0x80; };
    std::size_t units = 0;
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
        } else if (c >= 0xC2 && c <= 0xDF && follows(i + 1)) {
            i += 2;
        } else if (((c >= 0xE1 && c <= 0xEC) || (c >= 0xEE && c <= 0xEF)) && follows(i + 1) &&
                   follows(i + 2)) {
            i += 3;
        } else {
            units += NextChar(utf8, i) >= 0x10000 ? 2 : 1;
            continue;
        }
        ++units;
    }
    return units;
}

int BstrCmpOrdinal(std::string_view left, std::string_view right) {
    std::size_t a = 0, b = 0;
    // Walk UTF-16 code units lazily: a supplementary character is two units.
    char16_t pendingA = 0, pendingB = 0;
    auto unit = [](std::string_view s, std::size_t& i, char16_t& pending) -> int {
        if (pending) return std::exchange(pending, char16_t{0});
        if (i >= s.size()) return -1;
        char32_t c = NextChar(s, i);
        if (c < 0x10000) return static_cast<int>(c);
        c -= 0x10000;
        pending = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        return static_cast<int>(0xD800 + (c >> 10));
    };
    for (;;) {
        int ua = unit(left, a, pendingA);
        int ub = unit(right, b, pendingB);
        if (ua != ub) return ua < ub ? -1 : 1;
        if (ua < 0) return 0;
    }
}

HRESULT VarBstrCmp(const BSTR& left, const BSTR& right, LCID, ULONG flags) {
    if (flags != 0) return E_INVALIDARG;
    int c = BstrCmpOrdinal(left, right);
    return c < 0 ? VARCMP_LT : c > 0 ? VARCMP_GT : VARCMP_EQ;
}
