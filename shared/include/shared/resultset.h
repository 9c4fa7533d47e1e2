#pragma once
// The result set and its columns as the items use them. The stand-in serves
// until the data-access half declares IQueryData and IQueryColumn; then these
// aliases name those (core/querydata.h) instead.
#include "shared/resultstandin.h"

using ResultSet = resultstandin::IQueryData;
using ResultColumn = resultstandin::IQueryColumn;
