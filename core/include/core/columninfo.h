#pragma once
// A column of a table, or a setting item of a command.
#include "core/frame/dual.h"
#include "core/guids.h"

#define ICOLUMNINFO_MEMBERS(X)

FRAME_DUAL_INTERFACE(IColumnInfo, ICOLUMNINFO_MEMBERS);
