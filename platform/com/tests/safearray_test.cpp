/*
 * Tests the SAFEARRAY functions: creating vectors and multi-dimensional arrays with bounds,
 * querying bounds, getting and putting elements with index checks, locking data through
 * SafeArrayAccessData and SafeArrayUnaccessData, and how copies treat BSTR, interface and VARIANT
 * elements. SafeArrayPtr owns an array and destroys it at scope exit. CValueObject and
 * g_liveObjects let tests count references and confirm that every reference an element holds is
 * released.
 */
#include <gtest/gtest.h>

#include "com/safearray.h"
#include "test_objects.h"

namespace {

using com_test::CValueObject;
using com_test::g_liveObjects;

TEST(SafeArray, VectorHasItsBoundsAndChecksIndexes) {
    // The vector has lower bound 5 and 3 elements, so its upper bound is 5 + 3 − 1 = 7.
    SafeArrayPtr psa(SafeArrayCreateVector(VT_I4, 5, 3));
    ASSERT_TRUE(psa);
    LONG lb = 0, ub = 0;
    EXPECT_EQ(SafeArrayGetDim(psa.get()), 1u);
    ASSERT_EQ(SafeArrayGetLBound(psa.get(), 1, &lb), S_OK);
    ASSERT_EQ(SafeArrayGetUBound(psa.get(), 1, &ub), S_OK);
    EXPECT_EQ(lb, 5);
    EXPECT_EQ(ub, 7);
    // Dimensions are numbered from 1, so both 0 and 2 are outside a one-dimensional array.
    EXPECT_EQ(SafeArrayGetUBound(psa.get(), 2, &ub), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetUBound(psa.get(), 0, &ub), DISP_E_BADINDEX);
    VARTYPE vt = 0;
    ASSERT_EQ(SafeArrayGetVartype(psa.get(), &vt), S_OK);
    EXPECT_EQ(vt, VT_I4);
    EXPECT_EQ(SafeArrayGetElemsize(psa.get()), 4u);

    for (LONG i = 5; i <= 7; ++i) {
        LONG v = i * 10;
        // Stores 50, 60 and 70 at indexes 5, 6 and 7.
        ASSERT_EQ(SafeArrayPutElement(psa.get(), &i, &v), S_OK);
    }
    // 4 and 8 lie just outside the bounds 5..7, on either side.
    for (LONG bad : {4, 8}) {
        LONG v = 0;
        EXPECT_EQ(SafeArrayGetElement(psa.get(), &bad, &v), DISP_E_BADINDEX);
        EXPECT_EQ(SafeArrayPutElement(psa.get(), &bad, &v), DISP_E_BADINDEX);
    }
    LONG* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(psa.get(), reinterpret_cast<void**>(&data)), S_OK);
    // The data pointer starts at the lower bound, so data[0] is index 5.
    EXPECT_EQ(data[0], 50);
    EXPECT_EQ(data[2], 70);
    // Destroy is refused while the data is accessed, so psa still owns the array afterwards.
    EXPECT_EQ(SafeArrayDestroy(psa.get()), DISP_E_ARRAYISLOCKED);
    ASSERT_EQ(SafeArrayUnaccessData(psa.get()), S_OK);
    // A second Unaccess without a matching Access gives E_UNEXPECTED.
    EXPECT_EQ(SafeArrayUnaccessData(psa.get()), E_UNEXPECTED);
}

TEST(SafeArray, EmptyVectorHasUpperBoundBelowLowerBound) {
    SafeArrayPtr psa(SafeArrayCreateVector(VT_BSTR, 0, 0));
    ASSERT_TRUE(psa);
    LONG ub = 0;
    ASSERT_EQ(SafeArrayGetUBound(psa.get(), 1, &ub), S_OK);
    // No elements from lower bound 0 gives an upper bound of 0 + 0 − 1 = −1.
    EXPECT_EQ(ub, -1);
}

TEST(SafeArray, RefusesUnsupportedTypesAndSizes) {
    // VT_EMPTY and VT_NULL are refused as element types.
    EXPECT_EQ(SafeArrayCreateVector(VT_EMPTY, 0, 1), nullptr);
    EXPECT_EQ(SafeArrayCreateVector(VT_NULL, 0, 1), nullptr);
    // 0x7FFFFFFF + 2 − 1 does not fit in a LONG.
    EXPECT_EQ(SafeArrayCreateVector(VT_I4, 0x7FFFFFFF, 2), nullptr);  // upper bound overflows
    SAFEARRAYBOUND huge[2] = {{0x10000, 0}, {0x10000, 0}};
    // 0x10000 × 0x10000 = 2^32 elements is too large a total.
    EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 2, huge), nullptr);
    // An array with zero dimensions is refused.
    EXPECT_EQ(SafeArrayCreate(VT_I4, 0, huge), nullptr);
}

TEST(SafeArray, FirstDimensionVariesFastest) {
    // Two columns by three rows, as lists of rows are handed out.
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {3, 1}};
    SafeArrayPtr psa(SafeArrayCreate(VT_VARIANT, 2, bounds));
    ASSERT_TRUE(psa);
    for (LONG row = 1; row <= 3; ++row) {
        for (LONG col = 0; col < 2; ++col) {
            LONG idx[2] = {col, row};
            VARIANT v;
            v.vt = VT_I4;
            v.lVal = row * 10 + col;
            ASSERT_EQ(SafeArrayPutElement(psa.get(), idx, &v), S_OK);
        }
    }
    LONG ub2 = 0;
    ASSERT_EQ(SafeArrayGetUBound(psa.get(), 2, &ub2), S_OK);
    EXPECT_EQ(ub2, 3);
    VARIANT* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(psa.get(), reinterpret_cast<void**>(&data)), S_OK);
    // The offset is col + 2 × (row − 1): (0,1) is 0 holding 10, (1,1) is 1 holding 11, (0,2) is 2
    // holding 20, and (1,3) is 5 holding 31.
    EXPECT_EQ(data[0].lVal, 10);
    EXPECT_EQ(data[1].lVal, 11);
    EXPECT_EQ(data[2].lVal, 20);
    EXPECT_EQ(data[5].lVal, 31);
    ASSERT_EQ(SafeArrayUnaccessData(psa.get()), S_OK);
    // Column 2 lies outside dimension 1's range of 0..1.
    LONG outside[2] = {2, 1};
    VARIANT v;
    EXPECT_EQ(SafeArrayGetElement(psa.get(), outside, &v), DISP_E_BADINDEX);
}

TEST(SafeArray, StringElementsKeepNullAndCopiesAreIndependent) {
    SafeArrayPtr psa(SafeArrayCreateVector(VT_BSTR, 0, 3));
    ASSERT_TRUE(psa);
    LONG i0 = 0, i1 = 1;
    // An empty string that is not null, distinct from the never-written element 0.
    BSTR empty("");
    ASSERT_EQ(SafeArrayPutElement(psa.get(), &i1, &empty), S_OK);
    BSTR* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(psa.get(), reinterpret_cast<void**>(&data)), S_OK);
    // Writes element 2 directly through the accessed data rather than through SafeArrayPutElement.
    data[2] = BSTR("直接");
    ASSERT_EQ(SafeArrayUnaccessData(psa.get()), S_OK);

    SAFEARRAY* raw = nullptr;
    ASSERT_EQ(SafeArrayCopy(psa.get(), &raw), S_OK);
    SafeArrayPtr copy(raw);
    // The original is destroyed before the copy is read, so the copy must hold its own strings.
    psa.reset();

    // Preset to a non-null value to show that the never-written element 0 comes back null.
    BSTR got("unchanged");
    ASSERT_EQ(SafeArrayGetElement(copy.get(), &i0, &got), S_OK);
    EXPECT_TRUE(got.is_null());
    ASSERT_EQ(SafeArrayGetElement(copy.get(), &i1, &got), S_OK);
    EXPECT_FALSE(got.is_null());
    EXPECT_EQ(got, "");
    LONG i2 = 2;
    ASSERT_EQ(SafeArrayGetElement(copy.get(), &i2, &got), S_OK);
    EXPECT_EQ(got, "直接");
}

TEST(SafeArray, InterfaceElementsHoldReferences) {
    {
        auto obj = MakeComObject<CValueObject>();
        SafeArrayPtr psa(SafeArrayCreateVector(VT_DISPATCH, 0, 2));
        ASSERT_TRUE(psa);
        LONG i = 0;
        IDispatch* p = obj.get();
        ASSERT_EQ(SafeArrayPutElement(psa.get(), &i, &p), S_OK);
        // Two references: obj and the array element.
        EXPECT_EQ(obj->RefCount(), 2u);
        ASSERT_EQ(SafeArrayPutElement(psa.get(), &i, &p), S_OK);  // replacing releases the old
        EXPECT_EQ(obj->RefCount(), 2u);

        SAFEARRAY* raw = nullptr;
        ASSERT_EQ(SafeArrayCopy(psa.get(), &raw), S_OK);
        SafeArrayPtr copy(raw);
        // Copying the array adds the copy's own reference.
        EXPECT_EQ(obj->RefCount(), 3u);

        ComPtr<IDispatch> got;
        ASSERT_EQ(SafeArrayGetElement(copy.get(), &i, got.put()), S_OK);
        EXPECT_EQ(got.get(), obj.get());
        // GetElement hands out a new reference, held by got.
        EXPECT_EQ(obj->RefCount(), 4u);

        IDispatch* none = nullptr;
        // Putting null releases the element's reference.
        ASSERT_EQ(SafeArrayPutElement(copy.get(), &i, &none), S_OK);
        EXPECT_EQ(obj->RefCount(), 3u);
    }
    // Every reference was released when the scope ended.
    EXPECT_EQ(g_liveObjects, 0);
}

TEST(SafeArray, VariantElementsOwnTheirObjects) {
    {
        auto obj = MakeComObject<CValueObject>();
        VARIANT holder;
        holder.vt = VT_ARRAY | VT_VARIANT;
        holder.parray = SafeArrayCreateVector(VT_VARIANT, 0, 1);
        VARIANT element;
        element.vt = VT_UNKNOWN;
        element.punkVal = obj.get();
        // This is element's own reference, because a VARIANT holding an object owns it.
        obj->AddRef();
        LONG i = 0;
        ASSERT_EQ(SafeArrayPutElement(holder.parray, &i, &element), S_OK);
        // Three references: obj, element, and the array's copy of element.
        EXPECT_EQ(obj->RefCount(), 3u);
        VARIANT copy(holder);
        // Copying the VARIANT copies the array and its element, which adds a reference.
        EXPECT_EQ(obj->RefCount(), 4u);
    }
    // Destroying the VARIANTs released every element and array.
    EXPECT_EQ(g_liveObjects, 0);
}

}  // namespace
