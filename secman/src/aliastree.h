#pragma once
// What the classes of an alias set share: the smallest stored size of each
// record (to refuse counts a damaged stream cannot hold), making a missing
// child on the way down, and copying a child into a list.
#include "frame/children.h"
#include "names.h"
#include "secman/aliasset.h"

namespace secman {

// A table: its two names and its column count.
inline constexpr ULONG kMinAliasTableBytes = 12;
// A column: its two names, its data type and its condition count.
inline constexpr ULONG kMinAliasColumnBytes = 14;

inline void NameAliasChild(IAliasOwnerData* owner, const BSTR& name) {
    owner->put_OwnerName(name);
    owner->put_AliasName(name);
}
inline void NameAliasChild(IAliasTableInfo* table, const BSTR& name) {
    table->put_TableName(name);
    table->put_AliasName(name);
}
inline void NameAliasChild(IAliasColumnInfo* column, const BSTR& name) {
    column->put_ColumnName(name);
    column->put_AliasName(name);
}

// A new owner, table or column whose name and alias are both name; null
// when it cannot be made.
template <class I>
ComPtr<I> NewAliasChild(REFCLSID clsid, const BSTR& name) {
    ComPtr<I> child;
    if (FAILED(frame::CreateChild(clsid, &child)) || !child) return nullptr;
    NameAliasChild(child.get(), name);
    return child;
}

// Appends to list a new object of clsid that copies from. False, changing
// nothing, when there is no source, the object cannot be made or its copy
// fails.
template <class I>
bool AppendCopy(REFCLSID clsid, IDispatch* from, CComPtrArray<I>& list) {
    if (!from) return false;
    ComPtr<I> copy;
    if (FAILED(frame::CreateChild(clsid, &copy)) || !copy) return false;
    LONG ok = 0;
    copy->Copy(from, &ok);
    return ok && list.Add(copy.get()) >= 0;
}

}  // namespace secman
