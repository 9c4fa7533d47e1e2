/*
 * Tests the variant layer: VariantChangeType between text and each persisted type, VariantCopy,
 * VariantClear, VariantInit and VariantEqual, and reference counting across VARIANT's constructors
 * and assignments. Str and Num build source and expected variants. Show turns a variant into text
 * carrying its type number and payload, so each comparison checks type and value together and
 * prints both on failure. Other tests follow one object's count through CValueObject's RefCount
 * and the live-object counter of test_objects.h.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "com/safearray.h"
#include "com/variant.h"
#include "test_objects.h"

namespace {

using com_test::CValueObject;
using com_test::g_liveObjects;

// Str(nullptr) gives a null string, which Show prints as null rather than as an empty quoted text.
VARIANT Str(const char* s) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = BSTR(s);
    return v;
}

// A numeric variant of type vt holding x (exact for every integer type).
VARIANT Num(VARTYPE vt, long double x) {
    // Only the member of vt's own type is written, by a plain cast of x. A vt without a case, such
    // as VT_NULL, gets no payload, so Num(VT_NULL, 0) is just a null variant.
    VARIANT v;
    v.vt = vt;
    switch (vt) {
        case VT_I1:
            v.cVal = static_cast<signed char>(x);
            break;
        case VT_UI1:
            v.bVal = static_cast<BYTE>(x);
            break;
        case VT_I2:
            v.iVal = static_cast<SHORT>(x);
            break;
        case VT_UI2:
            v.uiVal = static_cast<USHORT>(x);
            break;
        case VT_I4:
            v.lVal = static_cast<LONG>(x);
            break;
        case VT_UI4:
            v.ulVal = static_cast<ULONG>(x);
            break;
        case VT_INT:
            v.intVal = static_cast<INT>(x);
            break;
        case VT_UINT:
            v.uintVal = static_cast<UINT>(x);
            break;
        case VT_I8:
            v.llVal = static_cast<LONGLONG>(x);
            break;
        case VT_UI8:
            v.ullVal = static_cast<ULONGLONG>(x);
            break;
        case VT_R4:
            v.fltVal = static_cast<float>(x);
            break;
        case VT_R8:
            v.dblVal = static_cast<double>(x);
            break;
        case VT_DATE:
            v.date = static_cast<double>(x);
            break;
        case VT_CY:
            v.cyVal.int64 = static_cast<LONGLONG>(x);
            break;  // raw units of 1/10000
        case VT_BOOL:
            // Any nonzero x stores VARIANT_TRUE, so Num(VT_BOOL, 1) builds a true value; the
            // tables then expect -1 when it becomes an I4.
            v.boolVal = x != 0 ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        case VT_ERROR:
            v.scode = static_cast<SCODE>(x);
            break;
        default:
            break;
    }
    return v;
}

// A readable form for messages and comparisons.
std::string Show(const VARIANT& v) {
    // The type-number prefix makes variants with equal payloads but different types, such as an I2
    // of 1 and an I4 of 1, compare unequal as strings.
    std::string s = "vt" + std::to_string(v.vt) + ":";
    switch (v.vt) {
        case VT_I1:
            return s + std::to_string(v.cVal);
        case VT_UI1:
            return s + std::to_string(v.bVal);
        case VT_I2:
            return s + std::to_string(v.iVal);
        case VT_UI2:
            return s + std::to_string(v.uiVal);
        case VT_I4:
        case VT_INT:
            return s + std::to_string(v.lVal);
        case VT_UI4:
        case VT_UINT:
            return s + std::to_string(v.ulVal);
        case VT_I8:
            return s + std::to_string(v.llVal);
        case VT_UI8:
            return s + std::to_string(v.ullVal);
        case VT_R4: {
            char buf[64];
            // Nine significant digits for a float and seventeen for a double tell any two values
            // apart, so a result that is off in its last bit shows as a difference.
            std::snprintf(buf, sizeof buf, "%.9g", v.fltVal);
            return s + buf;
        }
        case VT_R8:
        case VT_DATE: {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.17g", v.dblVal);
            return s + buf;
        }
        case VT_CY:
            return s + std::to_string(v.cyVal.int64);
        case VT_BOOL:
            return s + std::to_string(v.boolVal);
        case VT_ERROR:
            return s + std::to_string(v.scode);
        case VT_BSTR:
            // A null BSTR prints as null and an empty one as two quotes, so the two stay distinct
            // in comparisons.
            return s + (v.bstrVal.is_null() ? "null" : "\"" + v.bstrVal.str() + "\"");
        default:
            return s;
    }
}

constexpr HRESULT kOverflow = DISP_E_OVERFLOW;
constexpr HRESULT kMismatch = DISP_E_TYPEMISMATCH;

// One row of the conversion table: converting src to vt must return hr and, on success, must equal
// expected by Show.
struct ConvCase {
    VARIANT src;
    VARTYPE vt;
    HRESULT hr;
    VARIANT expected;  // ignored on failure
};

TEST(VariantChangeType, ConvertsBetweenTextAndEveryPersistedType) {
    // The largest I8 has no exact double. This literal rounds to the same double, 2 to the 63rd,
    // that the I8-to-R8 row expects.
    const double maxI8AsDouble = 9223372036854775807.0;
    // Integer targets round half to even, so 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Currency
    // holds units of 1/10000, so 123.45678 becomes 1234568 and 25000 becomes the I4 2. A date
    // counts days from 1899/12/30 with the time of day as a fraction; for a negative date the size
    // of the fraction still gives the time, so 1899/12/29 06:00 is -1.25. Dates past 9999/12/31,
    // day 2958465, overflow.
    ConvCase cases[] = {
        // text to integers
        {Str("42"), VT_I4, S_OK, Num(VT_I4, 42)},
        {Str(" -7 "), VT_I2, S_OK, Num(VT_I2, -7)},
        {Str("+5"), VT_UI1, S_OK, Num(VT_UI1, 5)},
        {Str("40000"), VT_I2, kOverflow, {}},
        {Str("65535"), VT_UI2, S_OK, Num(VT_UI2, 65535)},
        {Str("-1"), VT_UI4, kOverflow, {}},
        {Str("4294967295"), VT_UINT, S_OK, Num(VT_UINT, 4294967295.0L)},
        {Str("127"), VT_I1, S_OK, Num(VT_I1, 127)},
        {Str("128"), VT_I1, kOverflow, {}},
        {Str("256"), VT_UI1, kOverflow, {}},
        {Str("9223372036854775807"), VT_I8, S_OK, Num(VT_I8, 9223372036854775807.0L)},
        {Str("-9223372036854775808"), VT_I8, S_OK, Num(VT_I8, -9223372036854775808.0L)},
        {Str("9223372036854775808"), VT_I8, kOverflow, {}},
        {Str("18446744073709551615"), VT_UI8, S_OK, Num(VT_UI8, 18446744073709551615.0L)},
        {Str("99999999999999999999999999999999999999999"), VT_I8, kOverflow, {}},
        {Str("2.5"), VT_I4, S_OK, Num(VT_I4, 2)},  // half to even
        {Str("3.5"), VT_I4, S_OK, Num(VT_I4, 4)},
        {Str("-2.5"), VT_I4, S_OK, Num(VT_I4, -2)},
        {Str("1e3"), VT_INT, S_OK, Num(VT_INT, 1000)},
        {Str("abc"), VT_I4, kMismatch, {}},
        {Str("12abc"), VT_I4, kMismatch, {}},
        {Str("1e"), VT_I4, kMismatch, {}},
        {Str(""), VT_I4, kMismatch, {}},
        {Str(nullptr), VT_I4, kMismatch, {}},
        // text to booleans
        {Str("True"), VT_BOOL, S_OK, Num(VT_BOOL, 1)},
        {Str("false"), VT_BOOL, S_OK, Num(VT_BOOL, 0)},
        {Str("-1"), VT_BOOL, S_OK, Num(VT_BOOL, 1)},
        {Str("0"), VT_BOOL, S_OK, Num(VT_BOOL, 0)},
        {Str("yes"), VT_BOOL, kMismatch, {}},
        // text to currency, reals and dates
        {Str("123.45678"), VT_CY, S_OK, Num(VT_CY, 1234568)},
        {Str("-0.00005"), VT_CY, S_OK, Num(VT_CY, 0)},
        {Str("922337203685477.5807"), VT_CY, S_OK, Num(VT_CY, 9223372036854775807.0L)},
        {Str("922337203685477.5808"), VT_CY, kOverflow, {}},
        {Str("0.1"), VT_R8, S_OK, Num(VT_R8, 0.1L)},
        {Str("-.5"), VT_R8, S_OK, Num(VT_R8, -0.5L)},
        {Str("1e400"), VT_R8, kOverflow, {}},
        {Str("1e-400"), VT_R8, S_OK, Num(VT_R8, 0)},
        {Str("3.5e38"), VT_R4, kOverflow, {}},
        {Str("2024/02/29"), VT_DATE, S_OK, Num(VT_DATE, 45351)},
        {Str("2024-02-29 06:00:00"), VT_DATE, S_OK, Num(VT_DATE, 45351.25L)},
        {Str("1899/12/29 06:00"), VT_DATE, S_OK, Num(VT_DATE, -1.25L)},
        {Str("12:00:00"), VT_DATE, S_OK, Num(VT_DATE, 0.5L)},
        {Str("2023/02/29"), VT_DATE, kMismatch, {}},
        {Str("2024/13/01"), VT_DATE, kMismatch, {}},
        {Str("2024/01/01 24:00"), VT_DATE, kMismatch, {}},
        {Str("45351"), VT_DATE, kMismatch, {}},
        // text to empty and null
        {Str("x"), VT_EMPTY, S_OK, {}},
        {Str("1"), VT_NULL, kMismatch, {}},
        // values to text
        {Num(VT_BOOL, 1), VT_BSTR, S_OK, Str("True")},
        {Num(VT_BOOL, 0), VT_BSTR, S_OK, Str("False")},
        {Num(VT_I1, -128), VT_BSTR, S_OK, Str("-128")},
        {Num(VT_I4, -5), VT_BSTR, S_OK, Str("-5")},
        {Num(VT_UI8, 18446744073709551615.0L), VT_BSTR, S_OK, Str("18446744073709551615")},
        {Num(VT_R8, 0.1L), VT_BSTR, S_OK, Str("0.1")},
        {Num(VT_R8, 1e20L), VT_BSTR, S_OK, Str("1E+20")},
        {Num(VT_R8, -1.5L), VT_BSTR, S_OK, Str("-1.5")},
        {Num(VT_R4, 0.1L), VT_BSTR, S_OK, Str("0.1")},
        {Num(VT_CY, 12345), VT_BSTR, S_OK, Str("1.2345")},
        {Num(VT_CY, -5), VT_BSTR, S_OK, Str("-0.0005")},
        {Num(VT_CY, 1230000), VT_BSTR, S_OK, Str("123.0000")},
        {Num(VT_CY, -9223372036854775808.0L), VT_BSTR, S_OK, Str("-922337203685477.5808")},
        {Num(VT_DATE, 45351), VT_BSTR, S_OK, Str("2024/02/29")},
        {Num(VT_DATE, 45351.25L), VT_BSTR, S_OK, Str("2024/02/29 06:00:00")},
        {Num(VT_DATE, -1.25L), VT_BSTR, S_OK, Str("1899/12/29 06:00:00")},
        {Num(VT_DATE, 0), VT_BSTR, S_OK, Str("1899/12/30")},
        {Num(VT_DATE, 2958465.0L + 86399.0L / 86400), VT_BSTR, S_OK, Str("9999/12/31 23:59:59")},
        {Num(VT_DATE, 3e6), VT_BSTR, kOverflow, {}},
        {VARIANT{}, VT_BSTR, S_OK, Str("")},
        {Num(VT_NULL, 0), VT_BSTR, kMismatch, {}},
        {Num(VT_ERROR, DISP_E_PARAMNOTFOUND), VT_BSTR, kMismatch, {}},
        // between numbers
        {Num(VT_I4, 70000), VT_I2, kOverflow, {}},
        {Num(VT_UI4, 4294967295.0L), VT_I4, kOverflow, {}},
        {Num(VT_R8, 2.5L), VT_I4, S_OK, Num(VT_I4, 2)},
        {Num(VT_R8, -0.5L), VT_I4, S_OK, Num(VT_I4, 0)},
        {Num(VT_R8, 1e10L), VT_I4, kOverflow, {}},
        {Num(VT_R8, std::numeric_limits<double>::quiet_NaN()), VT_I4, kOverflow, {}},
        {Num(VT_R8, 1e300L), VT_R4, kOverflow, {}},
        {Num(VT_CY, 25000), VT_I4, S_OK, Num(VT_I4, 2)},
        {Num(VT_CY, 35000), VT_I4, S_OK, Num(VT_I4, 4)},
        {Num(VT_I4, 5), VT_CY, S_OK, Num(VT_CY, 50000)},
        {Num(VT_R8, 1.23456L), VT_CY, S_OK, Num(VT_CY, 12346)},
        {Num(VT_R8, 1e15L), VT_CY, kOverflow, {}},
        {Num(VT_BOOL, 1), VT_I4, S_OK, Num(VT_I4, -1)},
        {Num(VT_I4, 2), VT_BOOL, S_OK, Num(VT_BOOL, 1)},
        {Num(VT_R8, 0), VT_BOOL, S_OK, Num(VT_BOOL, 0)},
        {VARIANT{}, VT_I4, S_OK, Num(VT_I4, 0)},
        {Num(VT_I8, 9223372036854775807.0L), VT_R8, S_OK, Num(VT_R8, maxI8AsDouble)},
        {Num(VT_DATE, 1.5L), VT_R8, S_OK, Num(VT_R8, 1.5L)},
        {Num(VT_R8, 3e6L), VT_DATE, kOverflow, {}},
        {Num(VT_I4, 1), VT_ERROR, kMismatch, {}},
        {Num(VT_I4, 1), VT_UNKNOWN, kMismatch, {}},
        {Num(VT_I4, 1), 15, DISP_E_BADVARTYPE, {}},
        {Num(VT_I4, 1), VT_I4 | VT_BYREF, DISP_E_BADVARTYPE, {}},
    };
    // Each row converts into a fresh variant. A failure must leave it VT_EMPTY, and a success is
    // compared through Show, so type and payload both count. VARIANT_NOVALUEPROP changes no
    // outcome here, since no row holds an object.
    for (const ConvCase& c : cases) {
        VARIANT out;
        HRESULT hr = VariantChangeType(&out, &c.src, VARIANT_NOVALUEPROP, c.vt);
        EXPECT_EQ(hr, c.hr) << Show(c.src) << " -> vt" << c.vt;
        if (c.hr == S_OK) {
            EXPECT_EQ(Show(out), Show(c.expected)) << Show(c.src) << " -> vt" << c.vt;
        } else {
            EXPECT_EQ(out.vt, VT_EMPTY) << Show(c.src);
        }
    }
}

TEST(VariantChangeType, TextFormRoundTripsEveryPersistedType) {
    const double secs = 1.0 / 86400.0;
    // These are edge values of each type: integer minima and maxima, the largest float, the
    // smallest positive double, the currency extremes, and dates at year 100, at its noon, at
    // 9999/12/31 23:59:59 and one second before day -1.
    VARIANT values[] = {
        Num(VT_I1, -128),
        Num(VT_UI1, 255),
        Num(VT_I2, -32768),
        Num(VT_UI2, 65535),
        Num(VT_I4, -2147483648.0L),
        Num(VT_UI4, 4294967295.0L),
        Num(VT_INT, 7),
        Num(VT_UINT, 8),
        Num(VT_I8, -9223372036854775808.0L),
        Num(VT_UI8, 18446744073709551615.0L),
        Num(VT_R4, 0.1L),
        Num(VT_R4, 3.4028235e38L),
        Num(VT_R8, 0.1L),
        Num(VT_R8, 1.0L / 3),
        Num(VT_R8, -1.7976931348623157e308L),
        Num(VT_R8, 4.9e-324L),
        Num(VT_CY, 9223372036854775807.0L),
        Num(VT_CY, -1),
        Num(VT_BOOL, 1),
        Num(VT_BOOL, 0),
        Num(VT_DATE, 45351 + (13 * 3600 + 45 * 60 + 30) * secs),
        Num(VT_DATE, -657434),                 // 0100/01/01
        Num(VT_DATE, -657434 - 43200 * secs),  // its noon
        Num(VT_DATE, 2958465 + 86399 * secs),  // 9999/12/31 23:59:59
        Num(VT_DATE, -1 - 1 * secs),
        Str("日本語"),
        Str(""),
        Str(nullptr),
        VARIANT{},
    };
    // Each value goes to text and then back to its own type. ASSERT stops at the first value that
    // fails either step, since the second step needs the text from the first.
    for (const VARIANT& v : values) {
        VARIANT text, back;
        ASSERT_EQ(VariantChangeType(&text, &v, VARIANT_NOVALUEPROP, VT_BSTR), S_OK) << Show(v);
        ASSERT_EQ(VariantChangeType(&back, &text, VARIANT_NOVALUEPROP, v.vt), S_OK)
            << Show(v) << " via " << Show(text);
        // Dates are compared within 1e-9 days, about 86 microseconds, because the text keeps whole
        // seconds and a second, 1/86400 of a day, has no exact binary form.
        if (v.vt == VT_DATE) {
            EXPECT_NEAR(back.date, v.date, 1e-9) << Show(text);
        } else {
            EXPECT_EQ(Show(back), Show(v)) << "via " << Show(text);
        }
    }
}

TEST(VariantChangeType, FailureLeavesDestinationAndConvertsInPlace) {
    VARIANT v = Str("12");
    VARIANT dest = Num(VT_I2, 9);
    // An unknown target type and an unparsable text both fail without touching dest, which keeps
    // its I2 of 9.
    EXPECT_EQ(VariantChangeType(&dest, &v, 0, VT_UI1 + 100), DISP_E_BADVARTYPE);
    EXPECT_EQ(Show(dest), Show(Num(VT_I2, 9)));
    VARIANT bad = Str("x");
    EXPECT_EQ(VariantChangeType(&dest, &bad, 0, VT_I4), kMismatch);
    EXPECT_EQ(Show(dest), Show(Num(VT_I2, 9)));

    // Source and destination may be the same variant: the text 12 becomes the I4 12 in place.
    EXPECT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
    EXPECT_EQ(Show(v), Show(Num(VT_I4, 12)));
    EXPECT_TRUE(v.bstrVal.is_null());  // the string member is cleared with the type
}

TEST(VariantChangeType, FollowsReferences) {
    LONG n = 7;
    VARIANT byref;
    byref.vt = VT_I4 | VT_BYREF;
    byref.plVal = &n;
    VARIANT out;
    // A VT_BYREF source is read through its pointer, so the result is the text of n.
    ASSERT_EQ(VariantChangeType(&out, &byref, 0, VT_BSTR), S_OK);
    EXPECT_EQ(out.bstrVal, "7");

    VARIANT inner = Str("12");
    VARIANT refVar;
    refVar.vt = VT_VARIANT | VT_BYREF;
    refVar.pvarVal = &inner;
    // A reference to a variant is followed to the BSTR inside, and that text is parsed.
    ASSERT_EQ(VariantChangeType(&out, &refVar, 0, VT_I4), S_OK);
    EXPECT_EQ(out.lVal, 12);

    // A reference to a reference to a variant is refused rather than followed forever.
    VARIANT loop;
    loop.vt = VT_VARIANT | VT_BYREF;
    loop.pvarVal = &loop;
    EXPECT_EQ(VariantChangeType(&out, &loop, 0, VT_I4), DISP_E_BADVARTYPE);
    // The self-reference is replaced by VT_EMPTY before loop goes out of scope, so its destructor
    // sees a plain empty variant.
    loop.vt = VT_EMPTY;
}

TEST(VariantChangeType, ObjectsGiveTheirValueUnlessAskedNotTo) {
    {
        auto obj = MakeComObject<CValueObject>(Num(VT_I4, 42));
        VARIANT v;
        v.vt = VT_DISPATCH;
        v.pdispVal = obj.get();
        obj->AddRef();  // the variant's reference

        VARIANT out;
        // With VARIANT_NOVALUEPROP the object is not asked for its value, so the conversion to
        // text fails and Invoke is never called. Without the flag, CValueObject's DISPID_VALUE get
        // answers the I4 42, which becomes the text 42.
        EXPECT_EQ(VariantChangeType(&out, &v, VARIANT_NOVALUEPROP, VT_BSTR), kMismatch);
        EXPECT_EQ(obj->calls, 0);
        ASSERT_EQ(VariantChangeType(&out, &v, 0, VT_BSTR), S_OK);
        EXPECT_EQ(out.bstrVal, "42");

        // A VT_UNKNOWN target keeps the object itself rather than its value and adds one
        // reference, so obj, v and out make 3.
        ASSERT_EQ(VariantChangeType(&out, &v, 0, VT_UNKNOWN), S_OK);
        EXPECT_EQ(out.vt, VT_UNKNOWN);
        EXPECT_TRUE(IsSameObject(out.punkVal, obj.get()));
        EXPECT_EQ(obj->RefCount(), 3u);
        VariantClear(&out);
        EXPECT_EQ(obj->RefCount(), 2u);
    }
    // No live object left means the destructors of obj, v and out released every reference,
    // including the one added by hand for v.
    EXPECT_EQ(g_liveObjects, 0);
}

TEST(Variant, InterfaceReferencesAreCountedOnEveryPath) {
    {
        auto obj = MakeComObject<CValueObject>();
        VARIANT a;
        a.vt = VT_DISPATCH;
        a.pdispVal = obj.get();
        obj->AddRef();
        EXPECT_EQ(obj->RefCount(), 2u);
        {
            // Copy construction adds a reference, moving transfers it and leaves the source
            // VT_EMPTY, and copy assignment adds another.
            VARIANT copy(a);
            EXPECT_EQ(obj->RefCount(), 3u);
            VARIANT moved(std::move(copy));
            EXPECT_EQ(copy.vt, VT_EMPTY);
            EXPECT_EQ(obj->RefCount(), 3u);
            VARIANT assigned;
            assigned = moved;
            EXPECT_EQ(obj->RefCount(), 4u);
            assigned = Num(VT_I4, 1);  // replacing the value releases the object
            EXPECT_EQ(obj->RefCount(), 3u);
        }
        // Leaving the block destroys copy, moved and assigned. Of these, only moved still held the
        // object, so the count returns to 2.
        EXPECT_EQ(obj->RefCount(), 2u);
        VARIANT c;
        ASSERT_EQ(VariantCopy(&c, &a), S_OK);
        // Copying c onto itself neither releases nor adds a reference, so the count stays at 3.
        ASSERT_EQ(VariantCopy(&c, &c), S_OK);
        EXPECT_EQ(obj->RefCount(), 3u);
        EXPECT_EQ(VariantClear(&c), S_OK);
        EXPECT_EQ(c.vt, VT_EMPTY);
        EXPECT_EQ(obj->RefCount(), 2u);
        // VariantInit on a releases the object a held, which leaves only obj's reference.
        VariantInit(&a);
        EXPECT_EQ(obj->RefCount(), 1u);
    }
    EXPECT_EQ(g_liveObjects, 0);
}

TEST(Variant, FailedCopyLeavesErrorWithTheFailure) {
    auto obj = MakeComObject<CValueObject>();
    VARIANT dest;
    dest.vt = VT_UNKNOWN;
    dest.punkVal = obj.get();
    obj->AddRef();

    VARIANT bad;
    bad.vt = 0x0FFF;
    // The failed copy releases dest's old object, then sets dest to VT_ERROR with the failure code
    // as its scode.
    EXPECT_EQ(VariantCopy(&dest, &bad), DISP_E_BADVARTYPE);
    EXPECT_EQ(dest.vt, VT_ERROR);
    EXPECT_EQ(dest.scode, DISP_E_BADVARTYPE);
    EXPECT_EQ(obj->RefCount(), 1u);  // the old value was released
    // Resetting the invalid type leaves the destructor of bad a plain empty variant.
    bad.vt = VT_EMPTY;
}

TEST(Variant, ByReferenceValuesAreNotOwned) {
    BSTR s("owned elsewhere");
    VARIANT ref;
    ref.vt = VT_BSTR | VT_BYREF;
    ref.pbstrVal = &s;
    {
        // A VT_BYREF copy shares the pointer to s rather than copying the string. Neither the
        // copy's destruction nor VariantClear on ref frees s.
        VARIANT copy(ref);
        EXPECT_EQ(copy.pbstrVal, &s);
    }
    VariantClear(&ref);
    EXPECT_EQ(s, "owned elsewhere");
}

TEST(Variant, ArraysAreCopiedDeeplyAndLockedArraysAreNotCleared) {
    VARIANT a;
    a.vt = VT_ARRAY | VT_BSTR;
    a.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
    ASSERT_NE(a.parray, nullptr);
    LONG i = 1;
    BSTR text("x");
    ASSERT_EQ(SafeArrayPutElement(a.parray, &i, &text), S_OK);

    // Copying a variant copies its array deeply: b gets its own array, so writing element 1 of b
    // leaves element 1 of a as x.
    VARIANT b(a);
    ASSERT_NE(b.parray, a.parray);
    BSTR other("y");
    ASSERT_EQ(SafeArrayPutElement(b.parray, &i, &other), S_OK);
    BSTR got;
    ASSERT_EQ(SafeArrayGetElement(a.parray, &i, &got), S_OK);
    EXPECT_EQ(got, "x");

    void* data = nullptr;
    // SafeArrayAccessData locks the array until SafeArrayUnaccessData. In between, VariantClear
    // fails with DISP_E_ARRAYISLOCKED and a keeps its type and its array.
    ASSERT_EQ(SafeArrayAccessData(a.parray, &data), S_OK);
    EXPECT_EQ(VariantClear(&a), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(a.vt, VT_ARRAY | VT_BSTR);
    ASSERT_EQ(SafeArrayUnaccessData(a.parray), S_OK);
    EXPECT_EQ(VariantClear(&a), S_OK);

    // Text conversion has no form for arrays.
    VARIANT out;
    EXPECT_EQ(VariantChangeType(&out, &b, 0, VT_BSTR), kMismatch);
}

TEST(Variant, EqualityWantsTheSameTypeAndValue) {
    VARIANT i2 = Num(VT_I2, 1);
    VARIANT nullText;
    nullText.vt = VT_BSTR;
    VARIANT minusZero = DoubleVariant(-0.0);
    // Types must match, so the long 1 differs from the I2 1 and an empty variant differs from 0.
    // Doubles compare by value, so 0.0 equals -0.0, but 0.5 and 0.50001 differ. Texts compare
    // exactly, so Arial and arial differ, and a null text differs from an empty one.
    struct Case {
        const char* name;
        VARIANT a, b;
        bool equal;
    } cases[] = {
        {"two empty", VARIANT(), VARIANT(), true},
        {"empty and 0", VARIANT(), LongVariant(0), false},
        {"same long", LongVariant(-4142), LongVariant(-4142), true},
        {"other long", LongVariant(-4142), LongVariant(-4105), false},
        {"same number, other type", LongVariant(1), i2, false},
        {"doubles by value", DoubleVariant(0.0), minusZero, true},
        {"close doubles", DoubleVariant(0.5), DoubleVariant(0.50001), false},
        {"same text", TextVariant("ＭＳ Ｐゴシック"), TextVariant("ＭＳ Ｐゴシック"), true},
        {"case of a text", TextVariant("Arial"), TextVariant("arial"), false},
        {"null and empty text", nullText, TextVariant(""), false},
    };
    // Each pair is checked in both orders, so VariantEqual must give the same answer whichever
    // side comes first.
    for (const Case& c : cases) {
        EXPECT_EQ(VariantEqual(c.a, c.b), c.equal) << c.name;
        EXPECT_EQ(VariantEqual(c.b, c.a), c.equal) << c.name;
    }
}

}  // namespace
