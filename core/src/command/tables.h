#pragma once
// Helpers of the tables, items and joins of a command.
#include "command/commandinfo.h"

namespace tables {

// A command holds at most this many join slots; more cannot be written as SQL.
inline constexpr LONG kMaxJoinSlots = 64;

inline bool Matches(const JoinColumn& entry, LONG t, LONG c) {
    return entry.TableNo == t && entry.ColumnNo == c;
}

// Two entries stand for the same column.
inline bool SameColumn(const JoinColumn& a, const JoinColumn& b) {
    return a.TableNo == b.TableNo && a.ColumnNo == b.ColumnNo;
}

// The record joins the two columns, in either order.
inline bool Matches(const OuterJoin& o, LONG t1, LONG c1, LONG t2, LONG c2) {
    return (o.TableNo1 == t1 && o.ColumnNo1 == c1 && o.TableNo2 == t2 && o.ColumnNo2 == c2) ||
           (o.TableNo1 == t2 && o.ColumnNo1 == c2 && o.TableNo2 == t1 && o.ColumnNo2 == c1);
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
