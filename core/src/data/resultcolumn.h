#pragma once
// Result columns made from a command's columns, by a query and by a
// data-entry result set alike.
#include "core/columninfo.h"
#include "core/querydata.h"

namespace vdata {

// Copies what a result column takes from the command's column (a copy that
// holds its dynamic select values too): identity, names, display length,
// null flag, keys and index when present, update and input settings,
// default, width and every select value. Length, type and scale are the
// caller's.
void FillFromCommandColumn(IQueryColumn* target, IColumnInfo* column);

}  // namespace vdata
