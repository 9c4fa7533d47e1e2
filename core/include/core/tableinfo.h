#pragma once
// A table of the database tree or of a command, with its columns, keys and indexes.
#include "core/frame/dual.h"
#include "core/guids.h"

#define ITABLEINFO_MEMBERS(X)

FRAME_DUAL_INTERFACE(ITableInfo, ITABLEINFO_MEMBERS);
