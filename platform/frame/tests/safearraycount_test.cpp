/*
 * Checks that GetSafeArrayCount gives the element count only for a one-dimensional array whose
 * lower bound is 0. A null pointer, a shifted lower bound or a second dimension all count as 0.
 */
#include "frame/safearraycount.h"

#include <gtest/gtest.h>

namespace {

TEST(GetSafeArrayCount, CountsZeroBasedVectors) {
    for (ULONG n : {0u, 1u, 3u}) {
        SafeArrayPtr psa(SafeArrayCreateVector(VT_BSTR, 0, n));
        ASSERT_TRUE(psa);
        EXPECT_EQ(GetSafeArrayCount(psa.get()), static_cast<LONG>(n)) << n << " elements";
    }
}

TEST(GetSafeArrayCount, ArraysThatCannotBeWalkedFromZeroCountNothing) {
    EXPECT_EQ(GetSafeArrayCount(nullptr), 0);

    // Upper bound 4 would claim 5 rows of which index 0 does not exist.
    SafeArrayPtr shifted(SafeArrayCreateVector(VT_BSTR, 2, 3));
    ASSERT_TRUE(shifted);
    EXPECT_EQ(GetSafeArrayCount(shifted.get()), 0);

    // Two dimensions of 2 and 3 elements, both starting at 0. The lower bound is fine here, but a
    // second dimension still counts as 0.
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {3, 0}};
    SafeArrayPtr table(SafeArrayCreate(VT_BSTR, 2, bounds));
    ASSERT_TRUE(table);
    EXPECT_EQ(GetSafeArrayCount(table.get()), 0);
}

}  // namespace
