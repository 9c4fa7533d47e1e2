#pragma once
// Calls the command makes on the objects it owns (tables, columns, forms,
// spreadsheet forms, output settings), shared by its base, storage and form
// members.
#include "command/commandinfo.h"
#include "frame/children.h"

namespace command {

// Passes fDirty to every element of a list.
template <class I>
void SetDirtyOf(const CComPtrArray<I>& list, LONG fDirty) {
    for (I* item : list) {
        if (item) item->SetDirty(fDirty);
    }
}

// A new object of class clsid made a copy of source through its Duplicate;
// answers the copy's result flag (0 when the copy could not be made).
template <class I>
LONG DuplicateOf(REFCLSID clsid, I* source, ComPtr<I>* copy) {
    *copy = nullptr;
    ComPtr<I> created;
    if (FAILED(frame::CreateChild(clsid, &created)) || !created) return 0;
    *copy = created;
    LONG fRet = 0;
    ComPtr<IDispatch> from;
    if (source) source->QueryInterface(IDispatch::kIid, from.put_void());
    created->Duplicate(from.get(), &fRet);
    return fRet;
}

// The DATA_TYPE of the column at columnNo of a table, TYPE_UNKNOWN when the
// table has no such column.
inline DATA_TYPE ColumnTypeOf(ITableInfo* table, LONG columnNo) {
    DATA_TYPE type = TYPE_UNKNOWN;
    BSTR name;
    table->GetColumnName(columnNo, &name);
    if (name.empty()) return type;
    ComPtr<IDispatch> found;
    table->GetColumn(name, found.put());
    ComPtr<IColumnInfo> column;
    if (found && SUCCEEDED(found->QueryInterface(IColumnInfo::kIid, column.put_void()))) {
        column->get_DataType(&type);
    }
    return type;
}

inline SHORT FormType(IFormInfo* form) {
    SHORT type = 0;
    form->get_Type(&type);
    return type;
}
inline BSTR FormName(IFormInfo* form) {
    BSTR name;
    form->get_Name(&name);
    return name;
}

// Any element of the list answers S_OK to IsDirty of the given persistence.
template <class P, class I>
bool AnyDirtyAs(const CComPtrArray<I>& list) {
    for (I* item : list) {
        ComPtr<P> persist;
        if (item && SUCCEEDED(item->QueryInterface(P::kIid, persist.put_void())) &&
            persist->IsDirty() == S_OK) {
            return true;
        }
    }
    return false;
}

}  // namespace command
