#pragma once
// Item identifiers of spreadsheet-form cells and sums: the rules shared by
// the stored forms and the forms the spreadsheet control edits in memory.
#include <set>

#include "base/types.h"

// An identifier that names no item: the Item of a new cell or sum.
inline constexpr ULONG kExcelNoItem = 0xFFFFFFFF;

// Item identifiers up to this value name result columns; higher ones are
// free identifiers of items tied to no column.
inline constexpr ULONG kExcelLastColumnItem = 0xFFFFF;

namespace excel {

// The identifier for a new item tied to no column, given the identifiers in
// use (visit(f) calls f(id) for each): one above the largest in use, and
// never below kExcelLastColumnItem + 1. Unassigned items (kExcelNoItem) are
// not identifiers: were they counted, the next identifier would wrap to 0, a
// column's.
template <class Visit>
ULONG NextCustomItem(Visit visit) {
    ULONG largest = kExcelLastColumnItem;
    visit([&](ULONG id) {
        if (id != kExcelNoItem && id > largest) largest = id;
    });
    if (largest + 1 != kExcelNoItem) return largest + 1;
    // The top is taken: the smallest free identifier above the columns.
    std::set<ULONG> used;
    visit([&](ULONG id) { used.insert(id); });
    ULONG id = kExcelLastColumnItem + 1;
    while (used.count(id)) ++id;
    return id;
}

}  // namespace excel
