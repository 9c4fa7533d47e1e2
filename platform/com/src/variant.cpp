/*
 * Implements VARIANT ownership and conversion. Clearing, copying and moving go through ClearImpl
 * and CopyInto, which release or take references on strings, interfaces and arrays; by-reference
 * values never own their target. VariantChangeType calls Convert, which dereferences by-reference
 * sources, reads an object's value property, turns values into text with ToText or parses text
 * with FromText, and otherwise reads a number into Num and stores it with StoreNum. Num keeps
 * integers and decimal text exact, so rounding and range checks happen once, against the target
 * type. Results are built in a separate VARIANT and moved into the destination only on success.
 */
#include "com/variant.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "com/dispatch.h"
#include "com/safearray.h"
#include "com/unknown.h"
#include "text/ascii.h"

namespace {

using i128 = __int128;

// The element types that a SAFEARRAY or a by-reference VARIANT may carry.
bool IsArrayElementType(VARTYPE t) {
    switch (t) {
        case VT_I1:
        case VT_UI1:
        case VT_I2:
        case VT_UI2:
        case VT_I4:
        case VT_UI4:
        case VT_I8:
        case VT_UI8:
        case VT_INT:
        case VT_UINT:
        case VT_R4:
        case VT_R8:
        case VT_CY:
        case VT_DATE:
        case VT_BOOL:
        case VT_ERROR:
        case VT_BSTR:
        case VT_VARIANT:
        case VT_UNKNOWN:
        case VT_DISPATCH:
            return true;
        default:
            return false;
    }
}

bool IsValidType(VARTYPE vt) {
    VARTYPE base = vt & VT_TYPEMASK;
    // Any bit outside the base type, VT_ARRAY and VT_BYREF is rejected. VT_VARIANT is valid only
    // with VT_ARRAY or VT_BYREF, and VT_EMPTY and VT_NULL only plain: VT_BYREF | VT_VARIANT
    // passes, while VT_VARIANT alone fails.
    if (vt & ~(VT_TYPEMASK | VT_ARRAY | VT_BYREF)) return false;
    if (vt & VT_ARRAY) return IsArrayElementType(base);
    if (vt & VT_BYREF) return IsArrayElementType(base);
    return base == VT_EMPTY || base == VT_NULL || (base != VT_VARIANT && IsArrayElementType(base));
}

void CopyUnion(VARIANT& to, const VARIANT& from) {
    // Copies sizeof(LONGLONG) bytes of the value storage starting at llVal, which is enough for
    // every scalar that VarTypeScalarSize sizes. bstrVal is not touched and is handled separately.
    std::memcpy(&to.llVal, &from.llVal, sizeof(LONGLONG));
}

// Releases what v owns. With force, an array whose data is still accessed is
// unlocked and freed (a destructor cannot leave it behind).
HRESULT ClearImpl(VARIANT& v, bool force) {
    // A by-reference value owns nothing, so only its fields are reset.
    if (!(v.vt & VT_BYREF)) {
        if (v.vt & VT_ARRAY) {
            if (v.parray) {
                if (force) {
                    // Unlock fails once the lock count reaches 0, which ends the loop.
                    while (SUCCEEDED(SafeArrayUnlock(v.parray))) {
                    }
                }
                HRESULT hr = SafeArrayDestroy(v.parray);
                // Without force, a locked array makes the clear fail and leaves v as it was, array
                // and type included.
                if (FAILED(hr)) return hr;
            }
        } else if (v.vt == VT_UNKNOWN) {
            if (v.punkVal) v.punkVal->Release();
        } else if (v.vt == VT_DISPATCH) {
            if (v.pdispVal) v.pdispVal->Release();
        }
    }
    v.bstrVal.reset();
    v.vt = VT_EMPTY;
    v.llVal = 0;
    return S_OK;
}

// Copies src into out, which is empty.
HRESULT CopyInto(VARIANT& out, const VARIANT& src) {
    if (!IsValidType(src.vt)) return DISP_E_BADVARTYPE;
    if (src.vt & VT_BYREF) {
        // The reference is shared, not copied: both VARIANTs point at the same storage.
        out.byref = src.byref;
    } else if (src.vt & VT_ARRAY) {
        SAFEARRAY* copy = nullptr;
        HRESULT hr = SafeArrayCopy(src.parray, &copy);
        if (FAILED(hr)) return hr;
        out.parray = copy;
    } else if (src.vt == VT_BSTR) {
        out.bstrVal = src.bstrVal;
    } else if (src.vt == VT_UNKNOWN) {
        out.punkVal = src.punkVal;
        if (out.punkVal) out.punkVal->AddRef();
    } else if (src.vt == VT_DISPATCH) {
        out.pdispVal = src.pdispVal;
        if (out.pdispVal) out.pdispVal->AddRef();
    } else {
        CopyUnion(out, src);
    }
    // vt is set last, so a failed array copy leaves out empty.
    out.vt = src.vt;
    return S_OK;
}

// ---- numbers ---------------------------------------------------------------

// A numeric value: an exact integer, a decimal mant * 10^exp (with r its
// nearest double), or a double.
struct Num {
    // Int uses i. Dec uses i as the mantissa together with exp and r. Real uses only r.
    enum Kind { Int, Dec, Real } kind = Int;
    i128 i = 0;
    int exp = 0;
    double r = 0;
};

// The largest i128 value: every bit set except the sign bit.
constexpr i128 kI128Max = ~(i128(1) << 127);

// Callers keep n at most 37, so the result fits in an i128.
i128 Pow10(int n) {
    i128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// mant * 10^exp rounded half to even to a multiple of 10^target, expressed in
// units of 10^target. |mant| stays below 10^37 on every path that divides.
HRESULT ScaleDec(i128 mant, int exp, int target, i128* out) {
    // Examples with target 0: 12345e-4 gives 1. 25e-1 gives 2 and 35e-1 gives 4, because halves go
    // to the even neighbour. -25e-1 gives -2.
    int shift = exp - target;
    if (shift >= 0) {
        for (int k = 0; k < shift && mant != 0; ++k) {
            // When scaling up, each multiplication by 10 is checked for i128 overflow. A zero
            // mantissa stops early, so any exponent on 0 is accepted.
            if (mant > kI128Max / 10 || mant < -(kI128Max / 10)) return DISP_E_OVERFLOW;
            mant *= 10;
        }
    } else {
        int s = -shift;
        // Since |mant| is below 10^37, dividing by 10^38 or more always rounds to 0.
        if (s > 37) {
            *out = 0;
            return S_OK;
        }
        i128 p = Pow10(s);
        i128 q = mant / p, rem = mant % p;
        i128 twice = 2 * (rem < 0 ? -rem : rem);
        if (twice > p || (twice == p && q % 2 != 0)) q += mant < 0 ? -1 : 1;
        mant = q;
    }
    *out = mant;
    return S_OK;
}

HRESULT ToInteger(const Num& n, i128 lo, i128 hi, i128* out) {
    i128 v = 0;
    if (n.kind == Num::Int) {
        v = n.i;
    } else if (n.kind == Num::Dec) {
        HRESULT hr = ScaleDec(n.i, n.exp, 0, &v);
        if (FAILED(hr)) return hr;
    } else {
        // Infinity and NaN cannot be rounded to an integer, so they count as overflow.
        if (!std::isfinite(n.r)) return DISP_E_OVERFLOW;
        double r = std::nearbyint(n.r);  // half to even in the default rounding mode
        // The 1e30 bound keeps the cast to i128 within range; a value that large is past every
        // target's limits anyway.
        if (std::fabs(r) > 1e30) return DISP_E_OVERFLOW;
        v = static_cast<i128>(r);
    }
    // lo and hi are inclusive. For example, 255.5 rounds to 256 and overflows VT_UI1, while 254.5
    // rounds to 254 and fits.
    if (v < lo || v > hi) return DISP_E_OVERFLOW;
    *out = v;
    return S_OK;
}

double ToDouble(const Num& n) {
    if (n.kind == Num::Int) return static_cast<double>(n.i);
    // Dec values use r, the nearest double found at parse time, rather than mant * 10^exp.
    return n.r;
}

// Currency is a count of ten-thousandths. Integers and decimals scale exactly: 1.23456, read as
// 123456e-5, becomes 12346, that is 1.2346. Doubles are multiplied by 10000 and rounded half to
// even.
HRESULT ToCy(const Num& n, LONGLONG* out) {
    i128 v = 0;
    if (n.kind == Num::Real) {
        if (!std::isfinite(n.r)) return DISP_E_OVERFLOW;
        double r = std::nearbyint(n.r * 10000.0);
        if (std::fabs(r) > 1e30) return DISP_E_OVERFLOW;
        v = static_cast<i128>(r);
    } else {
        HRESULT hr = ScaleDec(n.i, n.kind == Num::Dec ? n.exp : 0, -4, &v);
        if (FAILED(hr)) return hr;
    }
    // The result must fit the 64-bit currency field.
    if (v < INT64_MIN || v > INT64_MAX) return DISP_E_OVERFLOW;
    *out = static_cast<LONGLONG>(v);
    return S_OK;
}

// Reads the numeric types exactly. VT_EMPTY reads as 0 and a true VT_BOOL as -1. Strings, objects,
// VT_NULL and VT_ERROR are not numbers here.
bool ReadNum(const VARIANT& v, Num* n) {
    *n = Num{};
    switch (v.vt) {
        case VT_EMPTY:
            n->i = 0;
            return true;
        case VT_I1:
            n->i = v.cVal;
            return true;
        case VT_UI1:
            n->i = v.bVal;
            return true;
        case VT_I2:
            n->i = v.iVal;
            return true;
        case VT_UI2:
            n->i = v.uiVal;
            return true;
        case VT_I4:
            n->i = v.lVal;
            return true;
        case VT_UI4:
            n->i = v.ulVal;
            return true;
        case VT_INT:
            n->i = v.intVal;
            return true;
        case VT_UINT:
            n->i = v.uintVal;
            return true;
        case VT_I8:
            n->i = v.llVal;
            return true;
        case VT_UI8:
            n->i = v.ullVal;
            return true;
        case VT_BOOL:
            n->i = v.boolVal ? -1 : 0;
            return true;
        case VT_R4:
            n->kind = Num::Real;
            n->r = v.fltVal;
            return true;
        case VT_R8:
            n->kind = Num::Real;
            n->r = v.dblVal;
            return true;
        case VT_DATE:
            n->kind = Num::Real;
            n->r = v.date;
            return true;
        case VT_CY:
            n->kind = Num::Dec;
            n->i = v.cyVal.int64;
            n->exp = -4;
            // r keeps the value as a double for conversions to R4, R8 and DATE.
            n->r = static_cast<double>(v.cyVal.int64) / 10000.0;
            return true;
        default:
            return false;
    }
}

// Only space and tab count as blanks.
bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Decimal text: optional sign, digits with an optional '.', optional
// exponent. Spaces around are allowed.
bool ParseNumber(std::string_view text, Num* n) {
    std::string_view s = Trim(text);
    std::size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    std::size_t body = i;
    // Up to 36 significant digits are kept; leading zeros are not counted toward them.
    constexpr int kMaxDigits = 36;
    i128 mant = 0;
    int kept = 0, exp = 0, digits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!IsDigit(c)) break;
        ++digits;
        // Leading zeros add nothing to mant, but after the point they still lower exp: "0.0125"
        // ends with mant 125 and exp -4.
        if (kept == 0 && c == '0') {
            if (point) --exp;
            continue;
        }
        if (kept < kMaxDigits) {
            mant = mant * 10 + (c - '0');
            ++kept;
            if (point) --exp;
        } else if (!point) {
            ++exp;  // digits past the precision kept still scale the value
        }
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool eneg = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) eneg = s[i++] == '-';
        if (i >= s.size() || !IsDigit(s[i])) return false;
        int e = 0;
        for (; i < s.size() && IsDigit(s[i]); ++i) {
            // The exponent stops growing near 100000. This keeps int arithmetic in range while
            // still overflowing or underflowing every target.
            if (e < 100000) e = e * 10 + (s[i] - '0');
        }
        exp += eneg ? -e : e;
    }
    // Any trailing text, as in "12abc", rejects the whole string.
    if (i != s.size()) return false;

    double r = 0;
    std::string_view unsignedPart = s.substr(body);
    // from_chars does not accept a leading '+', so the double is read from the unsigned part and
    // the sign is applied afterwards.
    auto res = std::from_chars(unsignedPart.data(), unsignedPart.data() + unsignedPart.size(), r,
                               std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // An out-of-range double becomes infinity when the digits reach at least the units (kept +
        // exp > 0), and 0 otherwise: "1e400" gives HUGE_VAL, while "1e-400" gives 0.
        r = (mant != 0 && kept + exp > 0) ? HUGE_VAL : 0.0;
    } else if (res.ec != std::errc() || res.ptr != unsignedPart.data() + unsignedPart.size()) {
        return false;
    }
    n->kind = Num::Dec;
    n->i = neg ? -mant : mant;
    // A zero mantissa gets exponent 0 whatever the text, so "0e99999" and "0" read the same.
    n->exp = mant == 0 ? 0 : exp;
    n->r = neg ? -r : r;
    return true;
}

std::string FormatInt(i128 v) {
    // Every Int that ToText formats comes from a type of at most 64 bits, so it fits long long
    // when negative and unsigned long long otherwise.
    return v < 0 ? std::to_string(static_cast<long long>(v))
                 : std::to_string(static_cast<unsigned long long>(v));
}

template <class F>
std::string FormatReal(F v) {
    char buf[64];
    // to_chars gives the shortest text that reads back as the same value. Letters are raised to
    // upper case, so 1e20 prints as "1E+20" and infinity as "INF".
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, res.ptr);
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

std::string FormatCy(LONGLONG v) {
    // The magnitude is taken in unsigned arithmetic so that INT64_MIN does not overflow. -12345
    // prints as "-1.2345" and 50000 as "5.0000".
    unsigned long long a =
        v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%llu.%04llu", v < 0 ? "-" : "", a / 10000, a % 10000);
    return buf;
}

// ---- dates -----------------------------------------------------------------

constexpr double kMinDate = -657435.0;    // exclusive: 0100-01-01 and its times
constexpr double kMaxDate = 2958466.0;    // exclusive: up to 9999-12-31 23:59:59
constexpr long long kDateEpoch = -25569;  // 1899-12-30 in days from 1970-01-01

// Counts days from 1970-01-01 to a proleptic Gregorian date, using 400-year eras of 146097 days
// and years that start in March so the leap day falls last. 1970-01-01 gives 0.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, long long* y, unsigned* m, unsigned* d) {
    // The inverse of DaysFromCivil, taking days since 1970-01-01.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = static_cast<long long>(yoe) + era * 400 + (*m <= 2);
}

bool IsLeap(long long y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned DaysInMonth(long long y, unsigned m) {
    static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// The integer part of a DATE is the day; the fraction, whatever the sign, is
// the time of day. Times are rounded to the second.
HRESULT FormatDate(double date, std::string* out) {
    if (!(date > kMinDate && date < kMaxDate)) return DISP_E_OVERFLOW;
    double dayPart = std::trunc(date);
    auto day = static_cast<long long>(dayPart);
    // The magnitude of the fraction is the time of day, so -1.25 is the day before day 0 at 06:00,
    // printed as "1899/12/29 06:00:00".
    long long secs = std::llround(std::fabs(date - dayPart) * 86400.0);
    // Rounding can reach a full day: 0.999999 gives 86400 seconds, which becomes the next day at
    // 00:00:00, printed as "1899/12/31".
    if (secs >= 86400) {
        secs -= 86400;
        day += 1;
    }
    long long y;
    unsigned m, d;
    CivilFromDays(day + kDateEpoch, &y, &m, &d);
    // Checked again after the carry, because 2958465.999999 rounds into a day in year 10000.
    if (y > 9999) return DISP_E_OVERFLOW;
    // Room for any value of the fields, as GCC counts them.
    char buf[128];
    // Midnight prints the date alone.
    if (secs == 0) {
        std::snprintf(buf, sizeof buf, "%04lld/%02u/%02u", y, m, d);
    } else {
        std::snprintf(buf, sizeof buf, "%04lld/%02u/%02u %02lld:%02lld:%02lld", y, m, d,
                      secs / 3600, secs / 60 % 60, secs % 60);
    }
    *out = buf;
    return S_OK;
}

class Scanner {
  public:
    explicit Scanner(std::string_view s) : s_(s) {}
    // Reads at most maxDigits digits. It fails if fewer than minDigits were read or if another
    // digit follows, so Number(1, 2) on "123" fails instead of splitting it.
    bool Number(int minDigits, int maxDigits, long long* v) {
        int n = 0;
        long long x = 0;
        while (i_ < s_.size() && IsDigit(s_[i_]) && n < maxDigits) {
            x = x * 10 + (s_[i_++] - '0');
            ++n;
        }
        *v = x;
        return n >= minDigits && !(i_ < s_.size() && IsDigit(s_[i_]));
    }
    bool Char(char c) {
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    char Peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
    bool Spaces() {
        std::size_t start = i_;
        while (i_ < s_.size() && IsSpace(s_[i_])) ++i_;
        return i_ > start;
    }
    bool AtEnd() const { return i_ == s_.size(); }

  private:
    std::string_view s_;
    std::size_t i_ = 0;
};

bool ParseTime(Scanner& sc, long long* secs) {
    long long h, mi, se = 0;
    // Hours take 1 or 2 digits, and minutes and seconds exactly 2; the seconds are optional.
    if (!sc.Number(1, 2, &h) || !sc.Char(':') || !sc.Number(2, 2, &mi)) return false;
    if (sc.Char(':') && !sc.Number(2, 2, &se)) return false;
    if (h > 23 || mi > 59 || se > 59) return false;
    *secs = h * 3600 + mi * 60 + se;
    return true;
}

// "Y/M/D", "Y-M-D", either followed by a time "H:MM[:SS]", or a time alone
// (the day 1899/12/30).
bool ParseDate(std::string_view text, double* out) {
    std::string_view t = Trim(text);
    Scanner sc(t);
    long long first;
    if (!sc.Number(1, 4, &first)) return false;
    long long day = 0, secs = 0;
    // A leading number followed by ':' means a time alone, which is read again from the start with
    // day 0.
    if (sc.Peek() == ':') {
        Scanner again(t);
        if (!ParseTime(again, &secs) || !again.AtEnd()) return false;
    } else {
        char sep = sc.Peek();
        long long m, d;
        if ((sep != '/' && sep != '-') || !sc.Char(sep) || !sc.Number(1, 2, &m) || !sc.Char(sep) ||
            !sc.Number(1, 2, &d)) {
            return false;
        }
        // Years below 100 are refused, so two-digit years are never guessed. The day is checked
        // against the month, allowing 29 February only in leap years.
        if (first < 100 || m < 1 || m > 12 || d < 1 ||
            d > DaysInMonth(first, static_cast<unsigned>(m))) {
            return false;
        }
        if (!sc.AtEnd()) {
            // A time must be separated from the date by at least one blank.
            if (!sc.Spaces() || !ParseTime(sc, &secs) || !sc.AtEnd()) return false;
        }
        day = DaysFromCivil(first, static_cast<unsigned>(m), static_cast<unsigned>(d)) - kDateEpoch;
    }
    // Negative days subtract the time, to match FormatDate: "1899/12/29 06:00" is day -1 and gives
    // -1.25.
    double time = static_cast<double>(secs) / 86400.0;
    *out = day >= 0 ? static_cast<double>(day) + time : static_cast<double>(day) - time;
    return true;
}

// ---- conversion ------------------------------------------------------------

HRESULT StoreNum(const Num& n, VARTYPE vt, VARIANT* out) {
    // Each target checks its own range. vt is written only on success, and any non-numeric target
    // gives a type mismatch.
    i128 v = 0;
    HRESULT hr = S_OK;
    switch (vt) {
        case VT_I1:
            hr = ToInteger(n, -128, 127, &v);
            out->cVal = static_cast<signed char>(v);
            break;
        case VT_UI1:
            hr = ToInteger(n, 0, 255, &v);
            out->bVal = static_cast<BYTE>(v);
            break;
        case VT_I2:
            hr = ToInteger(n, INT16_MIN, INT16_MAX, &v);
            out->iVal = static_cast<SHORT>(v);
            break;
        case VT_UI2:
            hr = ToInteger(n, 0, UINT16_MAX, &v);
            out->uiVal = static_cast<USHORT>(v);
            break;
        case VT_I4:
        // VT_INT and VT_UINT share the 32-bit ranges and fields of VT_I4 and VT_UI4.
        case VT_INT:
            hr = ToInteger(n, INT32_MIN, INT32_MAX, &v);
            out->lVal = static_cast<LONG>(v);
            break;
        case VT_UI4:
        case VT_UINT:
            hr = ToInteger(n, 0, UINT32_MAX, &v);
            out->ulVal = static_cast<ULONG>(v);
            break;
        case VT_I8:
            hr = ToInteger(n, INT64_MIN, INT64_MAX, &v);
            out->llVal = static_cast<LONGLONG>(v);
            break;
        case VT_UI8:
            hr = ToInteger(n, 0, UINT64_MAX, &v);
            out->ullVal = static_cast<ULONGLONG>(v);
            break;
        case VT_BOOL: {
            // A decimal's mantissa is nonzero exactly when its value is, so any nonzero number,
            // 0.5 included, is true.
            bool nonzero = n.kind == Num::Real ? n.r != 0 : n.i != 0;
            out->boolVal = nonzero ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        }
        case VT_R4: {
            double d = ToDouble(n);
            // Values up to half a unit past the largest float still round to it.
            const double limit = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
            // Infinity and NaN pass through as float; only finite values past the limit overflow.
            if (std::isfinite(d) && std::fabs(d) >= limit) return DISP_E_OVERFLOW;
            out->fltVal = static_cast<float>(d);
            break;
        }
        case VT_R8: {
            double d = ToDouble(n);
            // Only infinities from out-of-range text count as overflow; a double source keeps its
            // infinity or NaN.
            if (n.kind != Num::Real && !std::isfinite(d)) return DISP_E_OVERFLOW;
            out->dblVal = d;
            break;
        }
        case VT_DATE: {
            double d = ToDouble(n);
            // The same exclusive range that FormatDate accepts.
            if (!(d > kMinDate && d < kMaxDate)) return DISP_E_OVERFLOW;
            out->date = d;
            break;
        }
        case VT_CY:
            hr = ToCy(n, &out->cyVal.int64);
            break;
        default:
            return DISP_E_TYPEMISMATCH;
    }
    if (FAILED(hr)) return hr;
    out->vt = vt;
    return S_OK;
}

HRESULT ToText(const VARIANT& s, std::string* text) {
    switch (s.vt) {
        case VT_EMPTY:
            text->clear();
            return S_OK;
        case VT_BOOL:
            *text = s.boolVal ? "True" : "False";
            return S_OK;
        case VT_DATE:
            return FormatDate(s.date, text);
        case VT_CY:
            *text = FormatCy(s.cyVal.int64);
            return S_OK;
        case VT_R4:
            *text = FormatReal(s.fltVal);
            return S_OK;
        case VT_R8:
            *text = FormatReal(s.dblVal);
            return S_OK;
        default: {
            Num n;
            // Every remaining numeric type reads as Int; anything ReadNum refuses is a type
            // mismatch.
            if (!ReadNum(s, &n) || n.kind != Num::Int) return DISP_E_TYPEMISMATCH;
            *text = FormatInt(n.i);
            return S_OK;
        }
    }
}

HRESULT FromText(std::string_view text, VARTYPE vt, VARIANT* out) {
    if (vt == VT_DATE) {
        double d;
        if (!ParseDate(text, &d)) return DISP_E_TYPEMISMATCH;
        out->date = d;
        out->vt = VT_DATE;
        return S_OK;
    }
    if (vt == VT_BOOL) {
        std::string_view t = Trim(text);
        // Only "true" or "false", trimmed and in any case, are read as words. Other text falls
        // through to the number path, where "0" is false and "2.5" is true.
        if (EqualsAsciiNoCase(t, "true") || EqualsAsciiNoCase(t, "false")) {
            out->boolVal = EqualsAsciiNoCase(t, "true") ? VARIANT_TRUE : VARIANT_FALSE;
            out->vt = VT_BOOL;
            return S_OK;
        }
    }
    Num n;
    if (!ParseNumber(text, &n)) return DISP_E_TYPEMISMATCH;
    return StoreNum(n, vt, out);
}

HRESULT Convert(const VARIANT& s, USHORT flags, VARTYPE vt, VARIANT* out, int depth);

// The value of an object is its DISPID_VALUE property.
HRESULT ObjectValue(IDispatch* disp, USHORT flags, VARTYPE vt, VARIANT* out, int depth) {
    // Only one level is followed: an object whose value is another object, or a call with
    // VARIANT_NOVALUEPROP, gives a type mismatch.
    if (!disp || (flags & VARIANT_NOVALUEPROP) || depth > 0) return DISP_E_TYPEMISMATCH;
    DISPPARAMS none;
    VARIANT value;
    HRESULT hr = disp->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET,
                              &none, &value, nullptr, nullptr);
    // Any failure of the property read is reported as a type mismatch.
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    return Convert(value, flags, vt, out, depth + 1);
}

HRESULT Deref(const VARIANT& v, VARIANT* out) {
    VARTYPE base = v.vt & ~VT_BYREF;
    // A null reference pointer is refused before anything is read.
    if (!v.byref) return E_INVALIDARG;
    if (base & VT_ARRAY) {
        SAFEARRAY* copy = nullptr;
        // A by-reference array is copied, so the result owns its own array.
        HRESULT hr = SafeArrayCopy(*v.pparray, &copy);
        if (FAILED(hr)) return hr;
        out->parray = copy;
        out->vt = base;
        return S_OK;
    }
    switch (base) {
        case VT_VARIANT:
            // One level only: a variant reached by reference may not itself
            // be a reference to a variant.
            if (v.pvarVal->vt == (VT_VARIANT | VT_BYREF)) return DISP_E_BADVARTYPE;
            // Any other by-reference value inside the variant is followed one step more.
            if (v.pvarVal->vt & VT_BYREF) return Deref(*v.pvarVal, out);
            return VariantCopy(out, v.pvarVal);
        case VT_BSTR:
            out->bstrVal = *v.pbstrVal;
            break;
        case VT_UNKNOWN:
            out->punkVal = *v.ppunkVal;
            if (out->punkVal) out->punkVal->AddRef();
            break;
        case VT_DISPATCH:
            out->pdispVal = *v.ppdispVal;
            if (out->pdispVal) out->pdispVal->AddRef();
            break;
        default: {
            const ULONG size = VarTypeScalarSize(base);
            if (size == 0) return DISP_E_BADVARTYPE;
            // Scalars are copied by their size, for example 2 bytes for VT_BOOL.
            std::memcpy(&out->llVal, v.byref, size);
            break;
        }
    }
    out->vt = base;
    return S_OK;
}

HRESULT Convert(const VARIANT& s, USHORT flags, VARTYPE vt, VARIANT* out, int depth) {
    if (!IsValidType(vt) || (vt & VT_BYREF)) return DISP_E_BADVARTYPE;
    if (!IsValidType(s.vt)) return DISP_E_BADVARTYPE;
    // The dereferenced value keeps the same depth, so a reference to an object may still have its
    // value property read.
    if (s.vt & VT_BYREF) {
        VARIANT plain;
        HRESULT hr = Deref(s, &plain);
        if (FAILED(hr)) return hr;
        return Convert(plain, flags, vt, out, depth);
    }
    // This is checked after dereferencing, so converting a VT_BYREF | VT_I4 to VT_I4 copies the
    // value, not the reference.
    if (vt == s.vt) return VariantCopy(out, &s);
    // out stays empty, so any value converts to VT_EMPTY.
    if (vt == VT_EMPTY) return S_OK;
    // Arrays convert only to their own exact type, which is handled above.
    if ((vt & VT_ARRAY) || (s.vt & VT_ARRAY)) return DISP_E_TYPEMISMATCH;
    if (s.vt == VT_NULL || vt == VT_NULL || s.vt == VT_ERROR || vt == VT_ERROR) {
        return DISP_E_TYPEMISMATCH;
    }
    if (s.vt == VT_UNKNOWN || s.vt == VT_DISPATCH) {
        if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
            IUnknown* from = s.vt == VT_UNKNOWN ? s.punkVal : s.pdispVal;
            void* p = nullptr;
            // A null interface converts to a null one of the target type. A non-null one must
            // answer QueryInterface, which supplies the reference that out owns.
            if (from &&
                FAILED(from->QueryInterface(vt == VT_UNKNOWN ? IID_IUnknown : IID_IDispatch, &p))) {
                return DISP_E_TYPEMISMATCH;
            }
            if (vt == VT_UNKNOWN) {
                out->punkVal = static_cast<IUnknown*>(p);
            } else {
                out->pdispVal = static_cast<IDispatch*>(p);
            }
            out->vt = vt;
            return S_OK;
        }
        // An IUnknown has no value property to read, so only IDispatch sources go on.
        if (s.vt == VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
        return ObjectValue(s.pdispVal, flags, vt, out, depth);
    }
    if (vt == VT_UNKNOWN || vt == VT_DISPATCH) return DISP_E_TYPEMISMATCH;
    if (vt == VT_BSTR) {
        std::string text;
        HRESULT hr = ToText(s, &text);
        if (FAILED(hr)) return hr;
        out->bstrVal = BSTR(std::move(text));
        out->vt = VT_BSTR;
        return S_OK;
    }
    // Text is parsed for the target: as a date, then as the words true or false for VT_BOOL, then
    // as a number.
    if (s.vt == VT_BSTR) return FromText(s.bstrVal.view(), vt, out);
    Num n;
    if (!ReadNum(s, &n)) return DISP_E_TYPEMISMATCH;
    return StoreNum(n, vt, out);
}

}  // namespace

void VARIANT::ReleaseHeld() {
    // Forced, so an array that is still locked is unlocked and freed too.
    ClearImpl(*this, true);
}

void VARIANT::CopyHeld(const VARIANT& other) {
    // The result is dropped; on failure this VARIANT is left as VT_ERROR holding the code.
    VariantCopy(this, &other);
}

// Ownership of the held string, interface or array moves over without new references. other is
// left empty, so it releases nothing.
VARIANT::VARIANT(VARIANT&& other) noexcept : vt(other.vt), bstrVal(std::move(other.bstrVal)) {
    CopyUnion(*this, other);
    other.bstrVal.reset();
    other.vt = VT_EMPTY;
    other.llVal = 0;
}

VARIANT& VARIANT::operator=(VARIANT&& other) noexcept {
    if (this != &other) {
        // The forced clear frees an array even if it is locked, because a noexcept assignment
        // cannot report failure.
        ClearImpl(*this, true);
        vt = other.vt;
        CopyUnion(*this, other);
        bstrVal = std::move(other.bstrVal);
        other.bstrVal.reset();
        other.vt = VT_EMPTY;
        other.llVal = 0;
    }
    return *this;
}

bool VariantEqual(const VARIANT& a, const VARIANT& b) {
    if (a.vt != b.vt) return false;
    // Arrays and references compare by pointer, not by content, so two separate copies of one
    // array differ.
    if (a.vt & (VT_ARRAY | VT_BYREF)) return a.byref == b.byref;
    switch (a.vt) {
        case VT_EMPTY:
        case VT_NULL:
            return true;
        case VT_BSTR:
            return a.bstrVal == b.bstrVal;
        // Interfaces compare by the stored pointer, not by object identity.
        case VT_UNKNOWN:
        case VT_DISPATCH:
            return a.punkVal == b.punkVal;
        // Floating values compare by value, so NaN never equals itself and 0.0 equals -0.0.
        case VT_R4:
            return a.fltVal == b.fltVal;
        case VT_R8:
        case VT_DATE:
            return a.dblVal == b.dblVal;
        default: {
            const ULONG size = VarTypeScalarSize(a.vt);
            // A type without a scalar size falls back to comparing the full 8 bytes.
            if (size == 0) return a.llVal == b.llVal;
            return std::memcmp(&a.llVal, &b.llVal, size) == 0;
        }
    }
}

VARIANT LongVariant(LONG value) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

VARIANT DoubleVariant(double value) {
    VARIANT v;
    v.vt = VT_R8;
    v.dblVal = value;
    return v;
}

VARIANT TextVariant(std::string_view text) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = BSTR(text);
    return v;
}

void VariantInit(VARIANT* v) {
    // Releases whatever v held through the forced clear, then leaves v empty.
    if (v) ClearImpl(*v, true);
}

HRESULT VariantClear(VARIANT* v) {
    if (!v) return E_INVALIDARG;
    // Not forced: a VARIANT holding a locked array makes this fail with DISP_E_ARRAYISLOCKED and
    // stays unchanged.
    return ClearImpl(*v, false);
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
    if (!dest || !src) return E_INVALIDARG;
    if (dest == src) return S_OK;
    VARIANT copy;
    // The copy is made before dest is cleared, so src may be something that dest owns.
    HRESULT hr = CopyInto(copy, *src);
    HRESULT cleared = VariantClear(dest);
    if (FAILED(cleared)) return cleared;
    if (FAILED(hr)) {
        // A failed copy leaves dest as VT_ERROR carrying the code.
        dest->vt = VT_ERROR;
        dest->scode = hr;
        return hr;
    }
    *dest = std::move(copy);
    return S_OK;
}

// Byte sizes of the plain scalar types; every other type gives 0, which callers treat as not a
// scalar.
ULONG VarTypeScalarSize(VARTYPE vt) {
    switch (vt) {
        case VT_I1:
        case VT_UI1:
            return 1;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL:
            return 2;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_R4:
        case VT_ERROR:
            return 4;
        case VT_I8:
        case VT_UI8:
        case VT_R8:
        case VT_CY:
        case VT_DATE:
            return 8;
        default:
            return 0;
    }
}

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt) {
    if (!dest || !src) return E_INVALIDARG;
    VARIANT out;
    // Converting into a separate VARIANT first keeps dest unchanged on failure and allows dest and
    // src to be the same VARIANT.
    HRESULT hr = Convert(*src, flags, vt, &out, 0);
    if (FAILED(hr)) return hr;
    hr = VariantClear(dest);
    if (FAILED(hr)) return hr;
    *dest = std::move(out);
    return S_OK;
}
