#pragma once
// Row count of the zero-based vectors that catalog requests and the table,
// owner and data objects pass each other.
#include "com/safearray.h"
#include "com/types.h"

// The number of elements of a one-dimensional array with lower bound 0. An
// array the callers could not walk from index 0 (null, another number of
// dimensions, another lower bound) counts 0.
LONG GetSafeArrayCount(const SAFEARRAY* psa);
