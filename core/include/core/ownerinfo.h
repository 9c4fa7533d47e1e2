#pragma once
// An owner (schema) of the database tree and its tables.
#include "core/frame/dual.h"
#include "core/guids.h"

#define IOWNERINFO_MEMBERS(X)

FRAME_DUAL_INTERFACE(IOwnerInfo, IOWNERINFO_MEMBERS);
