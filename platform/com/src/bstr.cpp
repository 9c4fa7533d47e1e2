#include "com/bstr.h"

#include <algorithm>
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
    // Most names are ASCII: one unit a byte, without decoding.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; }))
        return utf8.size();
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) units += NextChar(utf8, i) >= 0x10000 ? 2 : 1;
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
