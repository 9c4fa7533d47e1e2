#pragma once
// A data-entry form or variable form of a command, with its elements.
#include "core/frame/dual.h"
#include "core/guids.h"

#define IFORMINFO_MEMBERS(X)

FRAME_DUAL_INTERFACE(IFormInfo, IFORMINFO_MEMBERS);
