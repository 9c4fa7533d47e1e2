#include "frame/safearraycount.h"

#include <limits>

LONG GetSafeArrayCount(const SAFEARRAY* psa) {
    if (psa == nullptr || SafeArrayGetDim(psa) != 1) return 0;
    LONG lower = 0;
    LONG upper = 0;
    if (FAILED(SafeArrayGetLBound(psa, 1, &lower)) || FAILED(SafeArrayGetUBound(psa, 1, &upper)))
        return 0;
    // Callers index from 0; with any other lower bound they would read
    // outside the array, so such an array gives them nothing to read.
    if (lower != 0) return 0;
    const LONGLONG count = static_cast<LONGLONG>(upper) + 1;
    if (count < 0 || count > std::numeric_limits<LONG>::max()) return 0;
    return static_cast<LONG>(count);
}
