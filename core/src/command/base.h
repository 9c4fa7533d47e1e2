#pragma once
// Calls the command makes on the objects it owns (tables, columns, forms,
// spreadsheet forms, output settings), shared by its base, storage and form
// members.
#include "command/commandinfo.h"
#include "core/columncondition.h"
#include "frame/children.h"

namespace command {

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

// Calls f(item, condition, position) for every condition of the items of
// columns, in item order and, within an item, in condition order, until f
// answers false; items and conditions that are missing are passed over.
// position is the condition's index within its item. False when f stopped
// the walk.
template <class F>
bool ForEachCondition(IColumnInfo* item, F&& f) {
    if (!item) return true;
    LONG count = 0;
    item->GetConditionNum(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IDispatch> d;
        item->GetCondition(i, d.put());
        ComPtr<IColumnCondition> condition = d.As<IColumnCondition>();
        if (condition && !f(item, condition.get(), i)) return false;
    }
    return true;
}
template <class F>
bool ForEachCondition(const CComPtrArray<IColumnInfo>& columns, F&& f) {
    for (IColumnInfo* item : columns)
        if (!ForEachCondition(item, f)) return false;
    return true;
}

// The VariableIDs of the item's variable conditions, in condition order.
inline std::vector<ULONG> VariableIdsOf(IColumnInfo* item) {
    std::vector<ULONG> ids;
    ForEachCondition(item, [&](IColumnInfo*, IColumnCondition* condition, LONG) {
        LONG variable = 0;
        condition->get_Variable(&variable);
        if (!variable) return true;
        ULONG id = 0;
        condition->get_VariableID(&id);
        ids.push_back(id);
        return true;
    });
    return ids;
}

// The first fields of a command's "Contents", up to its name: what a
// command file lists of a command before it is made. Fields a short stream
// lacks keep what they hold.
struct CommandHead {
    DB_KIND dbKind = DB_NONE;
    RDB_KIND rdbKind = RDB_NONE;
    DBMS_KIND dbmsKind = DBMS_NONE;
    LONG autoCommit = 0;
    BSTR quoteChar;
    COMMAND_KIND kind = ZAN_COM_AUTO;
    BSTR name;
};
HRESULT ReadCommandHead(IStream* contents, CommandHead* head);
// The name and kind of the command stored in stg.
void ReadCommandHead(IStorage* stg, BSTR* name, COMMAND_KIND* kind);

}  // namespace command
