#include "com/bstr.h"

#include <utility>

#include "utf8.h"

const std::string& BSTR::Empty() {
    static const std::string empty;
    return empty;
}

std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    com_detail::Utf8Reader r(utf8);
    while (!r.done()) units += r.next() >= 0x10000 ? 2 : 1;
    return units;
}

int BstrCmpOrdinal(std::string_view left, std::string_view right) {
    com_detail::Utf8Reader a(left), b(right);
    // Walk UTF-16 code units lazily: a supplementary character is two units.
    char16_t pendingA = 0, pendingB = 0;
    auto unit = [](com_detail::Utf8Reader& r, char16_t& pending) -> int {
        if (pending) return std::exchange(pending, char16_t{0});
        if (r.done()) return -1;
        char32_t c = r.next();
        if (c < 0x10000) return static_cast<int>(c);
        c -= 0x10000;
        pending = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        return static_cast<int>(0xD800 + (c >> 10));
    };
    for (;;) {
        int ua = unit(a, pendingA);
        int ub = unit(b, pendingB);
        if (ua != ub) return ua < ub ? -1 : 1;
        if (ua < 0) return 0;
    }
}

HRESULT VarBstrCmp(const BSTR& left, const BSTR& right, LCID, ULONG flags) {
    if (flags != 0) return E_INVALIDARG;
    int c = BstrCmpOrdinal(left, right);
    return c < 0 ? VARCMP_LT : c > 0 ? VARCMP_GT : VARCMP_EQ;
}
