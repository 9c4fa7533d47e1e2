#pragma once
// Helpers of the tables, items and joins of a command.
#include "command/commandinfo.h"
#include "sql/from.h"

namespace tables {

using sql::kMaxJoinSlots;

inline bool Matches(const JoinColumn& entry, LONG t, LONG c) {
    return entry.TableNo == t && entry.ColumnNo == c;
}

// Two entries stand for the same column.
inline bool SameColumn(const JoinColumn& a, const JoinColumn& b) {
    return a.TableNo == b.TableNo && a.ColumnNo == b.ColumnNo;
}

// The record joins the two columns, in either order.
inline bool Matches(const OuterJoin& o, LONG t1, LONG c1, LONG t2, LONG c2) {
    return sql::IsOuterJoinPair(t1, c1, t2, c2, o);
}

// The mirror of an outer-join kind: left becomes right and back.
inline OUTERJOIN_KIND Mirror(OUTERJOIN_KIND kind) {
    if (kind == OUTER_EQUAL) return kind;
    return kind == OUTER_LEFT ? OUTER_RIGHT : OUTER_LEFT;
}

// Names as the command compares them: case-sensitive, null equal to empty.
inline bool SameName(const BSTR& a, const BSTR& b) {
    return VarBstrCmp(a, b, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
}

// The item at index, counting all items or only the shown ones; null when
// index lies outside all items or too few items are shown.
ComPtr<IColumnInfo> ItemAt(const CComPtrArray<IColumnInfo>& columns, LONG index, LONG onlyShow);

}  // namespace tables
