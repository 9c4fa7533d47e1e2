#pragma once
// The result set and its columns as the items use them: the data-access
// half's own interfaces.
#include "core/querydata.h"

using ResultSet = IQueryData;
using ResultColumn = IQueryColumn;
