#pragma once
// One element placed on a data-entry form.
#include "core/frame/dual.h"
#include "core/guids.h"

#define IFORMOBJECT_MEMBERS(X)

FRAME_DUAL_INTERFACE(IFormObject, IFORMOBJECT_MEMBERS);
