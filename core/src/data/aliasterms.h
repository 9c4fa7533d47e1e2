#pragma once
// The condition terms of an alias set, read in the set's stored order:
// owners, their tables, each table's columns, each column's terms. The walk
// the data object's alias rows and its named alias sets share.
#include <functional>

#include "com/bstr.h"
#include "secman/aliasset.h"

namespace vdata {

struct AliasTerm {
    BSTR owner, table, column;
    LONG index = 0;  // among the column's terms
    SHORT andOr = 0, open = 0, close = 0, op = 0;
    BSTR param;
};

// Calls visit for every term of the set; objects the set does not hand out
// are passed over.
void ForEachAliasTerm(IAliasOwnerArrayInfo* set,
                      const std::function<void(const AliasTerm&)>& visit);

}  // namespace vdata
