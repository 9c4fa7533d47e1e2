/*
 * Gives page values the behaviour of VBScript on top of VARIANT. Conversions to text, number,
 * truth and date come first; Unary, Binary and CallBuiltin build on them to carry out the tree's
 * operators and built-ins. Compare decides mixed comparisons, and its result depends on whether a
 * side was a literal. Dates are serial day numbers with the time as a fraction; Civil and Serial
 * convert between those numbers and year, month and day. Failures never come back as return codes:
 * Raise throws a RunError that carries a VBScript error number and its message.
 */
#include "values.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include "com/safearray.h"
#include "text/encoding.h"

namespace webhost {

// Each known error number gets its own message. Any other number, including HRESULT-derived ones
// from ErrNumberOf, falls back to the generic run-time error text.
std::string ErrorText(long number) {
    switch (number) {
        case kErrInvalidCall:
            return "プロシージャの呼び出し、または引数が不正です。";
        case kErrOverflow:
            return "オーバーフローしました。";
        case kErrOutOfRange:
            return "インデックスが有効範囲にありません。";
        case kErrDivisionByZero:
            return "0 で除算しました。";
        case kErrTypeMismatch:
            return "型が一致しません。";
        case kErrInvalidNull:
            return "Null の使い方が不正です。";
        case kErrObjectRequired:
            return "オブジェクトがありません。";
        case kErrNoSuchMember:
            return "オブジェクトでサポートされていないプロパティまたはメソッドです。";
        case kErrWrongArguments:
            return "引数の数が一致していません。または不正なプロパティを指定しています。";
        case kErrNotCollection:
            return "オブジェクトはコレクションではありません。";
        default:
            return "実行時エラーです。";
    }
}

// Raise never returns. Functions below call it at the end of value-returning paths and on every
// failed conversion, and depend on that.
void Raise(long number) {
    throw RunError{number, ErrorText(number), "Microsoft VBScript 実行時エラー"};
}

// Takes the low 16 bits when the upper 16 bits are 0x800A, so 0x800A000D becomes 13. Any other
// HRESULT comes back as the signed value of its 32 bits.
long ErrNumberOf(HRESULT hr) {
    auto code = static_cast<ULONG>(hr);
    if ((code & 0xFFFF0000u) == 0x800A0000u) return static_cast<long>(code & 0xFFFF);
    return static_cast<LONG>(code);
}

namespace {

// Unwraps one level of by-reference VARIANT, so callers can test vt directly. A by-reference value
// with a null pointer comes back unchanged.
const VARIANT& Deref(const VARIANT& v) {
    if (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal) return *v.pvarVal;
    return v;
}

// Types whose arithmetic stays exact in 64-bit integers; Empty counts here as 0. VT_I8 and the
// unsigned 32-bit types are not listed, so mixed arithmetic with them takes the Double path.
bool IsIntegral(VARTYPE vt) {
    switch (vt) {
        case VT_EMPTY:
        case VT_BOOL:
        case VT_I1:
        case VT_UI1:
        case VT_I2:
        case VT_UI2:
        case VT_I4:
        case VT_INT:
            return true;
        default:
            return false;
    }
}

// Widens instead of overflowing. For example, 2147483647 + 1 gives the Double 2147483648 rather
// than raising an error.
VARIANT Long(long long v) {
    if (v >= std::numeric_limits<LONG>::min() && v <= std::numeric_limits<LONG>::max())
        return LongVariant(static_cast<LONG>(v));
    return DoubleVariant(static_cast<double>(v));
}

VARIANT Bool(bool b) {
    VARIANT v;
    v.vt = VT_BOOL;
    v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

VARIANT Null() {
    VARIANT v;
    v.vt = VT_NULL;
    return v;
}

// Any conversion failure, including values too large for 64 bits, is reported as an overflow
// rather than a type mismatch.
long long IntegerOf(const VARIANT& n) {
    VARIANT out;
    if (FAILED(VariantChangeType(&out, &n, 0, VT_I8))) Raise(kErrOverflow);
    return out.llVal;
}

// Rounds half to even, as VBScript's integer conversions do.
long long RoundToLong(const VARIANT& v, long long lo, long long hi) {
    VARIANT n = NumberOf(v);
    double d = DoubleOf(n);
    double r = std::nearbyint(d);
    if (!(r >= static_cast<double>(lo) && r <= static_cast<double>(hi))) Raise(kErrOverflow);
    return static_cast<long long>(r);
}

// Lengths and positions are counted in UTF-16 units. Text that does not convert becomes empty
// rather than raising an error.
std::u16string Utf16Of(const VARIANT& v) {
    return Utf8ToUtf16(TextOf(v)).value_or(std::u16string());
}

VARIANT TextFrom16(std::u16string_view s) {
    return TextVariant(Utf16ToUtf8(s).value_or(std::string()));
}

// Counts and positions passed to built-ins are rounded half to even into the LONG range, so
// Left(s, 2.5) takes 2 characters.
long long CountArg(const VARIANT& v) {
    long long n =
        RoundToLong(v, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max());
    return n;
}

// Splits a serial date into a civil date and whole seconds of the day. floor keeps negative
// serials consistent: -1.25 gives day -2 with 0.75 of a day. A fraction that rounds up to 86400
// seconds rolls over to the next day at second 0.
void Civil(double date, long long* y, unsigned* m, unsigned* d, long long* secs) {
    double dayPart = std::floor(date);
    auto day = static_cast<long long>(dayPart);
    *secs = std::llround((date - dayPart) * 86400.0);
    if (*secs >= 86400) {
        *secs -= 86400;
        ++day;
    }
    long long z = day - 25569 + 719468;  // days from 0000-03-01
    // Floor division for negative day counts, so each 400-year era starts on a March 1st.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Counting months from March puts the leap day at the end of the year. Month index 10 and 11
    // are January and February, which belong to the following civil year.
    const unsigned mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = static_cast<long long>(yoe) + era * 400 + (*m <= 2);
}

// Inverse of Civil's date part. January and February are counted as the last months of the
// previous year, so Serial(y, m, d) and Civil round-trip for whole days.
double Serial(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<double>(era * 146097 + static_cast<long long>(doe) - 719468 + 25569);
}

VARIANT DateValue(double d) {
    VARIANT v;
    v.vt = VT_DATE;
    v.date = d;
    return v;
}

// Dates pass straight through. Text and numbers go through VariantChangeType, and anything it
// rejects is a type mismatch.
double DateOf(const VARIANT& v) {
    const VARIANT& s = Deref(v);
    if (s.vt == VT_DATE) return s.date;
    VARIANT out;
    if (FAILED(VariantChangeType(&out, &s, 0, VT_DATE))) Raise(kErrTypeMismatch);
    return out.date;
}

// n is truncated toward zero, so 1.9 adds 1 unit and -1.5 subtracts 1. The interval is matched
// without regard to case; an unknown one raises an invalid call. The time of day is kept at
// whole-second resolution.
VARIANT DateAdd(const std::string& interval, double n, double date) {
    long long y, secs;
    unsigned m, d;
    Civil(date, &y, &m, &d, &secs);
    auto whole = static_cast<long long>(std::trunc(n));
    std::string iv;
    for (char c : interval) iv += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    long long months = 0;
    if (iv == "yyyy")
        months = whole * 12;
    else if (iv == "q")
        months = whole * 3;
    else if (iv == "m")
        months = whole;
    // Month units add to a month count and then clamp the day to the end of the new month.
    // Example: 2023-01-31 plus 1 "m" gives total 2023*12+1, so ny 2023 and nm 2; 2023 is not a
    // leap year, so the day becomes 28. Results outside years 100 to 9999 are rejected.
    if (iv == "yyyy" || iv == "q" || iv == "m") {
        long long total = y * 12 + (m - 1) + months;
        long long ny = total >= 0 ? total / 12 : (total - 11) / 12;
        auto nm = static_cast<unsigned>(total - ny * 12 + 1);
        static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        bool leap = (ny % 4 == 0 && ny % 100 != 0) || ny % 400 == 0;
        unsigned last = nm == 2 && leap ? 29 : kDays[nm - 1];
        if (ny < 100 || ny > 9999) Raise(kErrInvalidCall);
        return DateValue(Serial(ny, nm, std::min(d, last)) + static_cast<double>(secs) / 86400.0);
    }
    double days;
    // "d", "y" and "w" all add whole days. "ww" adds weeks, and h, n and s add fractions of a day.
    if (iv == "d" || iv == "y" || iv == "w")
        days = static_cast<double>(whole);
    else if (iv == "ww")
        days = static_cast<double>(whole) * 7;
    else if (iv == "h")
        days = static_cast<double>(whole) / 24.0;
    else if (iv == "n")
        days = static_cast<double>(whole) / 1440.0;
    else if (iv == "s")
        days = static_cast<double>(whole) / 86400.0;
    else
        Raise(kErrInvalidCall);
    // The base is rebuilt from the day and the rounded seconds, so the time keeps the same seconds
    // that Civil produced.
    double base = std::floor(date) + static_cast<double>(secs) / 86400.0;
    return DateValue(base + days);
}

}  // namespace

// Empty, Boolean, Currency and Date count as numeric here. IsNumeric below excludes Date
// separately.
bool IsNumericType(VARTYPE vt) {
    switch (vt) {
        case VT_EMPTY:
        case VT_BOOL:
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
            return true;
        default:
            return false;
    }
}

// Empty and Null become "". VARIANT_ALPHABOOL makes Booleans come out as words rather than -1 and
// 0. Arrays, and any type VariantChangeType cannot turn into text, raise a type mismatch.
std::string TextOf(const VARIANT& value) {
    const VARIANT& v = Deref(value);
    if (v.vt == VT_BSTR) return v.bstrVal.str();
    if (v.vt == VT_EMPTY || v.vt == VT_NULL) return {};
    if (v.vt & VT_ARRAY) Raise(kErrTypeMismatch);
    VARIANT out;
    if (FAILED(VariantChangeType(&out, &v, VARIANT_ALPHABOOL, VT_BSTR))) Raise(kErrTypeMismatch);
    return out.bstrVal.str();
}

// Empty becomes Long 0, and a Boolean becomes -1 or 0. Text is parsed as a Double, so "12" becomes
// the Double 12. Numeric types come back unchanged, and any other type is a type mismatch.
VARIANT NumberOf(const VARIANT& value) {
    const VARIANT& v = Deref(value);
    switch (v.vt) {
        case VT_EMPTY:
            return LongVariant(0);
        case VT_BOOL:
            return LongVariant(v.boolVal ? -1 : 0);
        case VT_BSTR: {
            VARIANT out;
            if (FAILED(VariantChangeType(&out, &v, 0, VT_R8))) Raise(kErrTypeMismatch);
            return out;
        }
        default:
            if (IsNumericType(v.vt) || v.vt == VT_I8) return v;
            Raise(kErrTypeMismatch);
    }
}

double DoubleOf(const VARIANT& value) {
    VARIANT n = NumberOf(value);
    if (n.vt == VT_R8) return n.dblVal;
    VARIANT out;
    if (FAILED(VariantChangeType(&out, &n, 0, VT_R8))) Raise(kErrTypeMismatch);
    return out.dblVal;
}

// Null counts as false. Text goes through VariantChangeType to Boolean. Every other value is true
// exactly when it is a nonzero number.
bool TruthOf(const VARIANT& value) {
    const VARIANT& v = Deref(value);
    if (v.vt == VT_NULL) return false;
    if (v.vt == VT_BOOL) return v.boolVal != VARIANT_FALSE;
    if (v.vt == VT_BSTR) {
        VARIANT out;
        if (FAILED(VariantChangeType(&out, &v, 0, VT_BOOL))) Raise(kErrTypeMismatch);
        return out.boolVal != VARIANT_FALSE;
    }
    return DoubleOf(v) != 0;
}

// Null passes through both operators. Not on a Boolean is logical; on anything else it is the
// bitwise complement of the integer value, so Not 0 is -1 and Not 5 is -6. Negation stays integral
// where it can, and through Long, -(-2147483648) becomes a Double.
VARIANT Unary(Op op, const VARIANT& value) {
    const VARIANT& v = Deref(value);
    if (v.vt == VT_NULL) return Null();
    VARIANT n = NumberOf(v);
    if (op == Op::Not) {
        if (v.vt == VT_BOOL) return Bool(v.boolVal == VARIANT_FALSE);
        return Long(~IntegerOf(n));
    }
    if (IsIntegral(n.vt)) return Long(-IntegerOf(n));
    return DoubleVariant(-DoubleOf(n));
}

namespace {

// The classes Compare distinguishes. Other covers objects, arrays and every remaining type, and
// any comparison involving it is a type mismatch.
enum class Kind { Empty, Null, Text, Number, Other };

Kind KindOf(const VARIANT& v) {
    if (v.vt == VT_EMPTY) return Kind::Empty;
    if (v.vt == VT_NULL) return Kind::Null;
    if (v.vt == VT_BSTR) return Kind::Text;
    if (IsNumericType(v.vt)) return Kind::Number;
    return Kind::Other;
}

// -1, 0 or 1.
int CompareNumbers(const VARIANT& a, const VARIANT& b) {
    if (IsIntegral(a.vt) && IsIntegral(b.vt)) {
        long long x = IntegerOf(NumberOf(a)), y = IntegerOf(NumberOf(b));
        return x < y ? -1 : x > y ? 1 : 0;
    }
    double x = DoubleOf(a), y = DoubleOf(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

// A literal text compared with a number takes the number's type: "True"
// against a Boolean is True.
VARIANT LiteralAs(const VARIANT& text, const VARIANT& like) {
    VARIANT out;
    VARTYPE vt = like.vt == VT_BOOL ? VT_BOOL : like.vt == VT_DATE ? VT_DATE : VT_R8;
    if (FAILED(VariantChangeType(&out, &text, 0, vt))) Raise(kErrTypeMismatch);
    return out;
}

// Empty compares as "" against text and as 0 against numbers. Two texts compare ordinally.
// Example: a variable holding 5 against a variable holding "3" finds the number smaller, so 5 <
// "3" is True. If either side is a literal, the text is converted instead, so a variable holding
// "5" equals the literal 5.
int Compare(const VARIANT& l, const VARIANT& r, bool leftLiteral, bool rightLiteral) {
    Kind kl = KindOf(l), kr = KindOf(r);
    if (kl == Kind::Other || kr == Kind::Other) Raise(kErrTypeMismatch);
    if (kl == Kind::Empty && kr == Kind::Empty) return 0;
    if (kl == Kind::Text && kr == Kind::Text) return BstrCmpOrdinal(l.bstrVal, r.bstrVal);
    if (kl == Kind::Empty) {
        return kr == Kind::Text ? BstrCmpOrdinal(std::string_view(), r.bstrVal.view())
                                : CompareNumbers(LongVariant(0), r);
    }
    if (kr == Kind::Empty) {
        return kl == Kind::Text ? BstrCmpOrdinal(l.bstrVal.view(), std::string_view())
                                : CompareNumbers(l, LongVariant(0));
    }
    if (kl == Kind::Number && kr == Kind::Number) return CompareNumbers(l, r);
    // A number against a text: a literal on either side converts the text;
    // between two run-time values the number is the smaller.
    if (kl == Kind::Text) {
        if (leftLiteral || rightLiteral) return CompareNumbers(LiteralAs(l, r), r);
        return 1;
    }
    if (leftLiteral || rightLiteral) return CompareNumbers(l, LiteralAs(r, l));
    return -1;
}

// Used by And, Or and Xor. Text is parsed, then the value must fit in 64 bits or an overflow is
// raised.
long long CheckedInteger(const VARIANT& v) {
    return IntegerOf(NumberOf(v));
}

}  // namespace

// leftLiteral and rightLiteral only affect comparisons, through Compare. Every branch reads the
// dereferenced values, so by-reference arguments behave like the values they point at.
VARIANT Binary(Op op, const VARIANT& left, const VARIANT& right, bool leftLiteral,
               bool rightLiteral) {
    const VARIANT& l = Deref(left);
    const VARIANT& r = Deref(right);
    if (op == Op::Concat) {
        // Only two Nulls give Null. A single Null contributes "", so "a" & Null is "a".
        if (l.vt == VT_NULL && r.vt == VT_NULL) return Null();
        return TextVariant(TextOf(l) + TextOf(r));
    }
    if (op == Op::Is) {
        // Empty counts as Nothing, so Empty Is Nothing is True. Different pointers are still
        // checked with IsSameObject before the result is False. Non-object operands raise object
        // required.
        auto objectOf = [](const VARIANT& v) -> IUnknown* {
            if (v.vt == VT_DISPATCH) return v.pdispVal;
            if (v.vt == VT_UNKNOWN) return v.punkVal;
            if (v.vt == VT_EMPTY) return nullptr;
            Raise(kErrObjectRequired);
        };
        IUnknown* a = objectOf(l);
        IUnknown* b = objectOf(r);
        return Bool(a == b || (a && b && IsSameObject(a, b)));
    }
    bool isCompare = op == Op::Eq || op == Op::Ne || op == Op::Lt || op == Op::Le || op == Op::Gt ||
                     op == Op::Ge;
    if (isCompare) {
        // Any comparison with Null yields Null rather than False, and the Null reaches TruthOf
        // when it is used as a condition.
        if (l.vt == VT_NULL || r.vt == VT_NULL) return Null();
        int c = Compare(l, r, leftLiteral, rightLiteral);
        switch (op) {
            case Op::Eq:
                return Bool(c == 0);
            case Op::Ne:
                return Bool(c != 0);
            case Op::Lt:
                return Bool(c < 0);
            case Op::Le:
                return Bool(c <= 0);
            case Op::Gt:
                return Bool(c > 0);
            default:
                return Bool(c >= 0);
        }
    }
    // These operators evaluate both sides and return Null if either side is Null. Two Booleans
    // stay Boolean; otherwise they work bitwise on integers, so 6 And 3 is 2.
    if (op == Op::And || op == Op::Or || op == Op::Xor) {
        if (l.vt == VT_NULL || r.vt == VT_NULL) return Null();
        if (l.vt == VT_BOOL && r.vt == VT_BOOL) {
            bool a = l.boolVal != VARIANT_FALSE, b = r.boolVal != VARIANT_FALSE;
            return Bool(op == Op::And ? a && b : op == Op::Or ? a || b : a != b);
        }
        long long a = CheckedInteger(l), b = CheckedInteger(r);
        return Long(op == Op::And ? (a & b) : op == Op::Or ? (a | b) : (a ^ b));
    }
    if (l.vt == VT_NULL || r.vt == VT_NULL) return Null();
    // `+` joins two texts, and Empty with a text.
    if (op == Op::Add) {
        // Only text + text and text + Empty concatenate. "1" + 2 parses the text and gives the
        // Double 3.
        bool lt = l.vt == VT_BSTR, rt = r.vt == VT_BSTR;
        if ((lt && rt) || (lt && r.vt == VT_EMPTY) || (rt && l.vt == VT_EMPTY))
            return TextVariant(TextOf(l) + TextOf(r));
    }
    VARIANT a = NumberOf(l), b = NumberOf(r);
    bool integral = IsIntegral(a.vt) && IsIntegral(b.vt);
    // A Date operand in + or - keeps the result a Date. A Date in *, or on both sides of any
    // operator, still turns the result into a plain number.
    bool date = (a.vt == VT_DATE || b.vt == VT_DATE) && (op == Op::Add || op == Op::Sub);
    switch (op) {
        case Op::Add:
        case Op::Sub:
        case Op::Mul: {
            // Integral operands are computed in 64 bits and then narrowed through Long. A
            // LONG-by-LONG product always fits in 64 bits.
            if (integral) {
                long long x = IntegerOf(a), y = IntegerOf(b);
                return Long(op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y);
            }
            double x = DoubleOf(a), y = DoubleOf(b);
            double res = op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y;
            if (!std::isfinite(res)) Raise(kErrOverflow);
            return date ? DateValue(res) : DoubleVariant(res);
        }
        // / always yields a Double, even for 6 / 3. A zero divisor raises division by zero before
        // the division is done.
        case Op::Div: {
            double y = DoubleOf(b);
            if (y == 0) Raise(kErrDivisionByZero);
            double res = DoubleOf(a) / y;
            if (!std::isfinite(res)) Raise(kErrOverflow);
            return DoubleVariant(res);
        }
        case Op::IntDiv:
        case Op::Mod: {
            long long x =
                RoundToLong(a, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max());
            long long y =
                RoundToLong(b, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max());
            if (y == 0) Raise(kErrDivisionByZero);
            return Long(op == Op::IntDiv ? x / y : x % y);
        }
        // Any non-finite result raises overflow, including 0 ^ -1, which std::pow gives as
        // infinity.
        case Op::Pow: {
            double res = std::pow(DoubleOf(a), DoubleOf(b));
            if (!std::isfinite(res)) Raise(kErrOverflow);
            return DoubleVariant(res);
        }
        // Reached by operators that have no binary meaning, such as Neg or Not passed here.
        default:
            Raise(kErrTypeMismatch);
    }
}

// The index needs one entry per dimension, in SafeArray order. VARIANT elements are copied out,
// and text elements become fresh text values. Other scalar types are read into the VARIANT's value
// storage and then tagged with the array's element type.
VARIANT ArrayElement(SAFEARRAY* psa, const std::vector<LONG>& index) {
    if (index.size() != SafeArrayGetDim(psa)) Raise(kErrOutOfRange);
    VARTYPE vt = VT_EMPTY;
    SafeArrayGetVartype(psa, &vt);
    VARIANT out;
    HRESULT hr;
    if (vt == VT_VARIANT) {
        hr = SafeArrayGetElement(psa, index.data(), &out);
    } else if (vt == VT_BSTR) {
        BSTR s;
        hr = SafeArrayGetElement(psa, index.data(), &s);
        if (SUCCEEDED(hr)) out = TextVariant(s.view());
    } else if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
        IUnknown* p = nullptr;
        hr = SafeArrayGetElement(psa, index.data(), &p);
        if (SUCCEEDED(hr)) {
            out.vt = vt;
            out.punkVal = p;  // the element's new reference moves into out
        }
    } else {
        VARIANT raw;
        hr = SafeArrayGetElement(psa, index.data(), &raw.llVal);
        if (SUCCEEDED(hr)) {
            raw.vt = vt;
            out = raw;
        }
    }
    // A bad index raises out of range; every other failure is reported as a type mismatch.
    if (hr == DISP_E_BADINDEX) Raise(kErrOutOfRange);
    if (FAILED(hr)) Raise(kErrTypeMismatch);
    return out;
}

// VARIANT arrays store the value as given, and text arrays store its text. Any other element type
// first converts the value to that type, so "12" stored into a VT_I4 array stores 12.
void PutArrayElement(SAFEARRAY* psa, const std::vector<LONG>& index, const VARIANT& value) {
    if (index.size() != SafeArrayGetDim(psa)) Raise(kErrOutOfRange);
    VARTYPE vt = VT_EMPTY;
    SafeArrayGetVartype(psa, &vt);
    HRESULT hr;
    if (vt == VT_VARIANT) {
        hr = SafeArrayPutElement(psa, index.data(), &value);
    } else if (vt == VT_BSTR) {
        BSTR s(TextOf(value));
        hr = SafeArrayPutElement(psa, index.data(), &s);
    } else {
        VARIANT conv;
        if (FAILED(VariantChangeType(&conv, &value, 0, vt))) Raise(kErrTypeMismatch);
        hr = SafeArrayPutElement(psa, index.data(), &conv.llVal);
    }
    if (hr == DISP_E_BADINDEX) Raise(kErrOutOfRange);
    if (FAILED(hr)) Raise(kErrTypeMismatch);
}

// Lists every element with the first dimension changing fastest. With bounds 0..1 in two
// dimensions, the order is (0,0), (1,0), (0,1), (1,1). Any empty dimension gives an empty list.
std::vector<VARIANT> ArrayElements(SAFEARRAY* psa) {
    UINT dims = SafeArrayGetDim(psa);
    std::vector<LONG> lo(dims), hi(dims);
    for (UINT d = 0; d < dims; ++d) {
        SafeArrayGetLBound(psa, d + 1, &lo[d]);
        SafeArrayGetUBound(psa, d + 1, &hi[d]);
        if (hi[d] < lo[d]) return {};
    }
    std::vector<VARIANT> out;
    std::vector<LONG> index = lo;
    while (true) {
        out.push_back(ArrayElement(psa, index));
        // Works like an odometer: a dimension at its upper bound resets to its lower bound and
        // carries into the next. Carrying past the last dimension means every element has been
        // visited.
        UINT d = 0;
        for (; d < dims; ++d) {
            if (index[d] < hi[d]) {
                ++index[d];
                break;
            }
            index[d] = lo[d];
        }
        if (d == dims) return out;
    }
}

// Local wall-clock time at whole-second resolution, built through Serial so it matches the dates
// Civil decodes.
DATE LocalNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return Serial(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1),
                  static_cast<unsigned>(tm.tm_mday)) +
           (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) / 86400.0;
}

// Each case reads the argument positions it needs from args after dereferencing them. Conversions
// with C in their name reject Null, while most string and math built-ins pass Null through.
VARIANT CallBuiltin(Builtin id, std::vector<VARIANT>& args) {
    auto arg = [&](std::size_t i) -> const VARIANT& { return Deref(args[i]); };
    auto nullIn = [&](std::size_t i) { return arg(i).vt == VT_NULL; };
    switch (id) {
        case Builtin::CLng:
        case Builtin::CInt: {
            // CLng("") is a type mismatch, not 0.
            if (nullIn(0)) Raise(kErrInvalidNull);
            // CLng(2.5) is 2 and CLng(3.5) is 4. CInt rounds the same way but raises overflow
            // outside -32768 to 32767.
            if (id == Builtin::CLng)
                return LongVariant(static_cast<LONG>(RoundToLong(
                    arg(0), std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max())));
            VARIANT v;
            v.vt = VT_I2;
            v.iVal = static_cast<SHORT>(RoundToLong(arg(0), -32768, 32767));
            return v;
        }
        case Builtin::CDbl:
            if (nullIn(0)) Raise(kErrInvalidNull);
            return DoubleVariant(DoubleOf(arg(0)));
        case Builtin::CStr:
            if (nullIn(0)) Raise(kErrInvalidNull);
            return TextVariant(TextOf(arg(0)));
        case Builtin::CBool:
            if (nullIn(0)) Raise(kErrInvalidNull);
            return Bool(TruthOf(arg(0)));
        case Builtin::CDate:
            if (nullIn(0)) Raise(kErrInvalidNull);
            return DateValue(DateOf(arg(0)));
        case Builtin::Int:
        case Builtin::Fix: {
            // Int rounds down and Fix rounds toward zero: Int(-2.5) is -3 and Fix(-2.5) is -2.
            // Integral inputs, and Empty as 0, come back as Long.
            if (nullIn(0)) return Null();
            VARIANT n = NumberOf(arg(0));
            if (IsIntegral(n.vt)) return n.vt == VT_EMPTY ? LongVariant(0) : Long(IntegerOf(n));
            double d = DoubleOf(n);
            return DoubleVariant(id == Builtin::Int ? std::floor(d) : std::trunc(d));
        }
        case Builtin::Abs: {
            if (nullIn(0)) return Null();
            VARIANT n = NumberOf(arg(0));
            // Going through Long means Abs(-2147483648) comes back as a Double rather than
            // overflowing.
            if (IsIntegral(n.vt)) return Long(std::llabs(IntegerOf(n)));
            return DoubleVariant(std::fabs(DoubleOf(n)));
        }
        case Builtin::UBound:
        case Builtin::LBound: {
            const VARIANT& a = arg(0);
            if (!(a.vt & VT_ARRAY) || !a.parray) Raise(kErrTypeMismatch);
            // Dimensions are numbered from 1 and default to 1. A dimension below 1 or beyond the
            // array's dimension count is out of range.
            long long dim = args.size() > 1 ? CountArg(arg(1)) : 1;
            if (dim < 1 || dim > SafeArrayGetDim(a.parray)) Raise(kErrOutOfRange);
            LONG bound = 0;
            if (id == Builtin::UBound)
                SafeArrayGetUBound(a.parray, static_cast<UINT>(dim), &bound);
            else
                SafeArrayGetLBound(a.parray, static_cast<UINT>(dim), &bound);
            return LongVariant(bound);
        }
        case Builtin::IsEmpty:
            return Bool(arg(0).vt == VT_EMPTY);
        case Builtin::IsNull:
            return Bool(arg(0).vt == VT_NULL);
        case Builtin::IsArray:
            return Bool((arg(0).vt & VT_ARRAY) != 0);
        case Builtin::IsObject:
            return Bool(arg(0).vt == VT_DISPATCH || arg(0).vt == VT_UNKNOWN);
        // Text counts as numeric when VariantChangeType can turn it into a Double. Dates are
        // excluded even though IsNumericType lists them, while Empty and Boolean are numeric.
        case Builtin::IsNumeric: {
            const VARIANT& v = arg(0);
            if (v.vt == VT_BSTR) {
                VARIANT out;
                return Bool(SUCCEEDED(VariantChangeType(&out, &v, 0, VT_R8)));
            }
            return Bool(IsNumericType(v.vt) && v.vt != VT_DATE);
        }
        case Builtin::Len:
            if (nullIn(0)) return Null();
            // Counts UTF-16 units, so a character outside the Basic Multilingual Plane counts as
            // 2.
            return LongVariant(static_cast<LONG>(Utf16Of(arg(0)).size()));
        case Builtin::Left:
        case Builtin::Right: {
            if (nullIn(0)) return Null();
            std::u16string s = Utf16Of(arg(0));
            long long n = CountArg(arg(1));
            if (n < 0) Raise(kErrInvalidCall);
            // The count is clamped to the length, so Left("ab", 5) is "ab"; a negative count is an
            // invalid call.
            auto k =
                static_cast<std::size_t>(std::min<long long>(n, static_cast<long long>(s.size())));
            return TextFrom16(id == Builtin::Left ? s.substr(0, k) : s.substr(s.size() - k));
        }
        case Builtin::Mid: {
            if (nullIn(0)) return Null();
            std::u16string s = Utf16Of(arg(0));
            long long start = CountArg(arg(1));
            // start is 1-based. A start past the end gives "", and substr clamps the length, so
            // Mid("abcdef", 2, 3) is "bcd" and Mid("abc", 2, 9) is "bc".
            if (start < 1) Raise(kErrInvalidCall);
            long long n = args.size() > 2 ? CountArg(arg(2)) : static_cast<long long>(s.size());
            if (n < 0) Raise(kErrInvalidCall);
            if (static_cast<std::size_t>(start) > s.size()) return TextVariant("");
            return TextFrom16(
                s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(n)));
        }
        case Builtin::Trim:
        case Builtin::LTrim:
        case Builtin::RTrim: {
            if (nullIn(0)) return Null();
            std::string s = TextOf(arg(0));
            std::size_t b = 0, e = s.size();
            // Only the ASCII space is trimmed; tabs and line breaks stay.
            if (id != Builtin::RTrim)
                while (b < e && s[b] == ' ') ++b;
            if (id != Builtin::LTrim)
                while (e > b && s[e - 1] == ' ') --e;
            return TextVariant(std::string_view(s).substr(b, e - b));
        }
        case Builtin::UCase:
        case Builtin::LCase: {
            if (nullIn(0)) return Null();
            std::string s = TextOf(arg(0));
            // Only ASCII letters change case; every other byte of the UTF-8 text is left as it is.
            for (char& c : s) {
                if (id == Builtin::UCase && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
                if (id == Builtin::LCase && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
            }
            return TextVariant(s);
        }
        case Builtin::InStr: {
            // With three arguments, the first is the 1-based start. An empty search text finds the
            // start itself: InStr("abc", "") is 1, InStr(4, "abc", "") is 4 and InStr(5, "abc",
            // "") is 0.
            std::size_t first = args.size() == 3 ? 1 : 0;
            long long start = args.size() == 3 ? CountArg(arg(0)) : 1;
            if (start < 1) Raise(kErrInvalidCall);
            if (nullIn(first) || nullIn(first + 1)) return Null();
            std::u16string s = Utf16Of(arg(first)), f = Utf16Of(arg(first + 1));
            if (static_cast<std::size_t>(start) > s.size() + (f.empty() ? 1 : 0))
                return LongVariant(0);
            std::size_t at = s.find(f, static_cast<std::size_t>(start - 1));
            return LongVariant(at == std::u16string::npos ? 0 : static_cast<LONG>(at + 1));
        }
        case Builtin::InStrRev: {
            if (nullIn(0) || nullIn(1)) return Null();
            std::u16string s = Utf16Of(arg(0)), f = Utf16Of(arg(1));
            long long start = args.size() > 2 ? CountArg(arg(2)) : -1;
            // -1 means search from the end of the text. Example: InStrRev("abcabc", "bc") searches
            // from index 4 and returns 5, while a start of 4 limits rfind to index 2 and returns
            // 2.
            if (start == 0 || start < -1) Raise(kErrInvalidCall);
            if (start == -1) start = static_cast<long long>(s.size());
            if (start > static_cast<long long>(s.size())) return LongVariant(0);
            if (f.empty()) return LongVariant(static_cast<LONG>(start));
            // The match must end at or before `start`.
            if (static_cast<std::size_t>(start) < f.size()) return LongVariant(0);
            std::size_t at = s.rfind(f, static_cast<std::size_t>(start) - f.size());
            return LongVariant(at == std::u16string::npos ? 0 : static_cast<LONG>(at + 1));
        }
        case Builtin::Replace: {
            if (nullIn(0)) return Null();
            std::string s = TextOf(arg(0)), f = TextOf(arg(1)), r = TextOf(arg(2));
            // An empty search text returns the input unchanged. Matches are replaced left to right
            // without overlap, and replacements are not searched again, so Replace("aaa", "aa",
            // "b") is "ba".
            if (f.empty()) return TextVariant(s);
            std::string out;
            std::size_t pos = 0;
            while (true) {
                std::size_t at = s.find(f, pos);
                if (at == std::string::npos) break;
                out.append(s, pos, at - pos);
                out += r;
                pos = at + f.size();
            }
            out.append(s, pos);
            return TextVariant(out);
        }
        case Builtin::Split: {
            std::string s = TextOf(arg(0));
            std::string d = args.size() > 1 ? TextOf(arg(1)) : " ";
            std::vector<std::string> parts;
            // Empty input gives a zero-element array whose UBound is -1. An empty delimiter gives
            // one element holding the whole text, and Split("a,,b", ",") keeps the empty middle
            // part.
            if (!s.empty()) {
                std::size_t pos = 0;
                while (true) {
                    std::size_t at = d.empty() ? std::string::npos : s.find(d, pos);
                    if (at == std::string::npos) {
                        parts.push_back(s.substr(pos));
                        break;
                    }
                    parts.push_back(s.substr(pos, at - pos));
                    pos = at + d.size();
                }
            }
            // Split always returns a zero-based VARIANT array of texts. If the array cannot be
            // created, the result is overflow.
            SAFEARRAYBOUND bound{static_cast<ULONG>(parts.size()), 0};
            SafeArrayPtr psa(SafeArrayCreate(VT_VARIANT, 1, &bound));
            if (!psa) Raise(kErrOverflow);
            for (LONG i = 0; i < static_cast<LONG>(parts.size()); ++i) {
                VARIANT v = TextVariant(parts[static_cast<std::size_t>(i)]);
                SafeArrayPutElement(psa.get(), &i, &v);
            }
            VARIANT out;
            out.vt = VT_ARRAY | VT_VARIANT;
            out.parray = psa.release();
            return out;
        }
        case Builtin::Join: {
            const VARIANT& a = arg(0);
            if (!(a.vt & VT_ARRAY) || !a.parray) Raise(kErrTypeMismatch);
            // Elements are joined in ArrayElements order, with a space as the default delimiter.
            // TextOf raises a type mismatch for an element that cannot become text.
            std::string d = args.size() > 1 ? TextOf(arg(1)) : " ";
            std::string out;
            bool first = true;
            for (const VARIANT& e : ArrayElements(a.parray)) {
                if (!first) out += d;
                first = false;
                out += TextOf(e);
            }
            return TextVariant(out);
        }
        case Builtin::Chr: {
            long long c = CountArg(arg(0));
            if (c < 0 || c > 0xFFFF) Raise(kErrInvalidCall);
            std::string bytes;
            // Codes above 0xFF are taken as a two-byte CP932 pair with the high byte first. Any
            // code CP932 does not define raises an invalid call, so Chr(65) is "A" but an
            // undefined pair fails.
            if (c > 0xFF) bytes += static_cast<char>(c >> 8);
            bytes += static_cast<char>(c & 0xFF);
            std::optional<std::string> text = Cp932ToUtf8(bytes);
            if (!text) Raise(kErrInvalidCall);
            return TextVariant(*text);
        }
        case Builtin::Asc: {
            std::string s = TextOf(arg(0));
            if (s.empty()) Raise(kErrInvalidCall);
            std::string bytes = Utf8ToCp932Lossy(FirstUtf8Character(s));
            long v = static_cast<unsigned char>(bytes[0]);
            // A two-byte CP932 result is returned as a signed 16-bit value. Example: bytes 0x82
            // 0xA0 give 0x82A0 - 0x10000 = -32096, while single bytes stay 0 to 255.
            if (bytes.size() > 1) v = (v << 8 | static_cast<unsigned char>(bytes[1])) - 0x10000;
            return LongVariant(static_cast<LONG>(v));
        }
        case Builtin::Space: {
            long long n = CountArg(arg(0));
            // Limited to 1 << 20 = 1048576 spaces; a larger or negative count is an invalid call.
            if (n < 0 || n > (1 << 20)) Raise(kErrInvalidCall);
            return TextVariant(std::string(static_cast<std::size_t>(n), ' '));
        }
        case Builtin::Now:
            return DateValue(LocalNow());
        case Builtin::Date:
            // floor drops the fraction, which leaves today's date at midnight.
            return DateValue(std::floor(LocalNow()));
        case Builtin::Year:
        case Builtin::Month:
        case Builtin::Day:
        case Builtin::Hour:
        case Builtin::Minute:
        case Builtin::Second: {
            if (nullIn(0)) return Null();
            long long y, secs;
            unsigned m, d;
            Civil(DateOf(arg(0)), &y, &m, &d, &secs);
            // These parts come from the seconds of the day. For example, 45296 seconds give hour
            // 12, minute 754 % 60 = 34 and second 56.
            long long v = id == Builtin::Year     ? y
                          : id == Builtin::Month  ? m
                          : id == Builtin::Day    ? d
                          : id == Builtin::Hour   ? secs / 3600
                          : id == Builtin::Minute ? secs / 60 % 60
                                                  : secs % 60;
            return Long(v);
        }
        case Builtin::DateAdd:
            // The arguments are taken in the order interval, number, date.
            return DateAdd(TextOf(arg(0)), DoubleOf(arg(1)), DateOf(arg(2)));
        case Builtin::Array: {
            // A zero-based VARIANT array of the argument values, so Array() has no elements and a
            // UBound of -1.
            SAFEARRAYBOUND bound{static_cast<ULONG>(args.size()), 0};
            SafeArrayPtr psa(SafeArrayCreate(VT_VARIANT, 1, &bound));
            if (!psa) Raise(kErrOverflow);
            for (LONG i = 0; i < static_cast<LONG>(args.size()); ++i)
                SafeArrayPutElement(psa.get(), &i, &args[static_cast<std::size_t>(i)]);
            VARIANT out;
            out.vt = VT_ARRAY | VT_VARIANT;
            out.parray = psa.release();
            return out;
        }
    }
    // Reached only by an id that no case handles. Raise throws, so the function never returns past
    // this point.
    Raise(kErrInvalidCall);
}

}  // namespace webhost
