// Items loaded from the data object's result set and from a command, and the
// settings and choices written back to them.
#include <algorithm>

#include "core/columninfo.h"
#include "core/commandinfo.h"
#include "core/keyinfo.h"
#include "core/selectvalue.h"
#include "core/vantordata.h"
#include "shared/comcall.h"
#include "shared/iteminfo.h"

inline namespace SHARED_ITEMS_NS {

namespace {

// The interface I of an object, or null when it has none.
template <class I>
ComPtr<I> AsInterface(IDispatch* p) {
    // When the object is null or lacks the interface, the returned pointer stays empty.
    ComPtr<I> out;
    if (p) p->QueryInterface(I::kIid, out.put_void());
    return out;
}

// Answers the data object's current query result as IQueryData; null data, or a result without
// that interface, gives null.
ComPtr<IQueryData> CurrentResult(IVantorData* data) {
    if (!data) return nullptr;
    ComPtr<IDispatch> d;
    SHARED_CALL(IVantorData, data->GetQueryData(d.put()));
    return AsInterface<IQueryData>(d.get());
}

LONG ColumnCount(IQueryData* q) {
    LONG n = 0;
    SHARED_CALL(IQueryData, q->GetColumnNum(&n));
    // A negative count from the source is treated as no columns.
    return std::max<LONG>(n, 0);
}

// Passes TRUE as ShownColumn does, so counts and indices refer to the same column list.
LONG ShownColumnCount(ICommandInfo* command) {
    LONG n = 0;
    SHARED_CALL(ICommandInfo, command->GetColumnNum(TRUE, &n));
    return std::max<LONG>(n, 0);
}

ComPtr<IColumnInfo> ShownColumn(ICommandInfo* command, LONG i) {
    ComPtr<IDispatch> d;
    SHARED_CALL(ICommandInfo, command->GetColumn(i, TRUE, d.put()));
    return AsInterface<IColumnInfo>(d.get());
}

bool IsUserSQLCommand(ICommandInfo* command) {
    COMMAND_KIND kind = ZAN_COM_AUTO;
    SHARED_CALL(ICommandInfo, command->get_CommandKind(&kind));
    return kind == ZAN_COM_USER;
}

// The kind of a key object; none for null or an object that is no key.
int KeyKindOf(IDispatch* key) {
    ComPtr<IKeyInfo> k = AsInterface<IKeyInfo>(key);
    if (!k) return ITEM_KEY_NONE;
    KEY_KIND kind = KEY_PRIMARY;
    SHARED_CALL(IKeyInfo, k->get_Kind(&kind));
    // The key's KEY_KIND value is stored unchanged as the item's key kind, which FormatKeyKind
    // then range-checks.
    return kind;
}

// The category and name of a type code; without a data object they stay unknown.
void SetTypeOf(CItemInfo& item, IVantorData* data, SHORT type) {
    if (!data) return;
    DATA_TYPE category = TYPE_UNKNOWN;
    BSTR name;
    SHARED_CALL(IVantorData, data->GetDataType(type, &category));
    SHARED_CALL(IVantorData, data->GetTypeName(type, &name));
    item.SetDataType(static_cast<SHORT>(category));
    item.SetTypeName(name.str());
}

// Reads every field of result column i into a new item. The column item text fills both the item
// name and the column name, and the update key, IME mode and update value come from the result's
// own settings.
std::unique_ptr<CItemInfo> ItemFromResult(IVantorData* data, IQueryData* q, LONG i) {
    auto item = std::make_unique<CItemInfo>();
    ULONG id = 0;
    BSTR text;
    LONG value = 0, ok = 0;
    SHORT shortValue = 0;
    SHARED_CALL(IQueryData, q->GetColumnID(i, &id));
    item->SetID(static_cast<LONG>(id));
    SHARED_CALL(IQueryData, q->GetColumnItem(i, &text));
    item->SetItemName(text.str());
    SHARED_CALL(IQueryData, q->GetColumnType(i, &shortValue));
    SetTypeOf(*item, data, shortValue);
    SHARED_CALL(IQueryData, q->GetColumnDispLength(i, &value));
    item->SetDispLength(value);
    // The result set counts the terminator in the length.
    SHARED_CALL(IQueryData, q->GetColumnLength(i, &value));
    // For example, a reported length of 11 becomes 10.
    item->SetLength(value - 1);
    SHARED_CALL(IQueryData, q->GetColumnScale(i, &shortValue));
    item->SetScale(shortValue);
    SHARED_CALL(IQueryData, q->GetColumnNull(i, &shortValue));
    item->SetNull(shortValue != 0);
    SHARED_CALL(IQueryData, q->GetOwnerName(i, &text));
    item->SetOwnerName(text.str());
    SHARED_CALL(IQueryData, q->GetTableName(i, &text));
    item->SetTableName(text.str());
    SHARED_CALL(IQueryData, q->GetColumnItem(i, &text));
    item->SetColumnName(text.str());
    ComPtr<IDispatch> key;
    SHARED_CALL(IQueryData, q->GetColumnKey(i, key.put()));
    item->SetKeyKind(KeyKindOf(key.get()));
    SHARED_CALL(IQueryData, q->GetColumnUpdateKey(i, &value, &ok));
    item->SetUpdateKey(value != 0);
    SHARED_CALL(IQueryData, q->GetColumnIME(i, &shortValue));
    item->SetIMEMode(shortValue);
    SHARED_CALL(IQueryData, q->GetColumnUpdateValue(i, &shortValue, &text, &ok));
    item->SetUpdateValue(shortValue, text.str());
    return item;
}

// Works like ItemFromResult but reads a command column: the length is taken as is, without
// subtracting one, and no update value is read.
std::unique_ptr<CItemInfo> ItemFromColumn(IVantorData* data, IColumnInfo* col) {
    auto item = std::make_unique<CItemInfo>();
    ULONG id = 0;
    BSTR text;
    LONG value = 0;
    SHORT shortValue = 0;
    SHARED_CALL(IColumnInfo, col->get_ID(&id));
    item->SetID(static_cast<LONG>(id));
    SHARED_CALL(IColumnInfo, col->get_ColumnItem(&text));
    item->SetItemName(text.str());
    item->SetColumnName(text.str());
    SHARED_CALL(IColumnInfo, col->get_Type(&shortValue));
    SetTypeOf(*item, data, shortValue);
    SHARED_CALL(IColumnInfo, col->get_DispLength(&value));
    item->SetDispLength(value);
    SHARED_CALL(IColumnInfo, col->get_Length(&value));
    item->SetLength(value);
    SHARED_CALL(IColumnInfo, col->get_Scale(&shortValue));
    item->SetScale(shortValue);
    SHARED_CALL(IColumnInfo, col->get_Null(&shortValue));
    item->SetNull(shortValue != 0);
    SHARED_CALL(IColumnInfo, col->get_OwnerName(&text));
    item->SetOwnerName(text.str());
    SHARED_CALL(IColumnInfo, col->get_TableName(&text));
    item->SetTableName(text.str());
    ComPtr<IDispatch> key;
    SHARED_CALL(IColumnInfo, col->get_Key(key.put()));
    item->SetKeyKind(KeyKindOf(key.get()));
    SHARED_CALL(IColumnInfo, col->get_UpdateKey(&value));
    item->SetUpdateKey(value != 0);
    SHARED_CALL(IColumnInfo, col->get_IME(&shortValue));
    item->SetIMEMode(shortValue);
#ifndef SHARED_SHEET_ITEMS
    SHARED_CALL(IColumnInfo, col->get_DynamicCommand(&text));
    item->SetDynamicCommand(text.str());
#endif
    return item;
}

// Appends the select values of a command column or a result column to
// target; answers how many the source has.
template <class Source>
LONG AppendChoices(Source* source, CSelectValueArray* target) {
    // Appends without clearing target. Entries that lack ISelectValue are skipped but still
    // counted, so the answer can exceed the number appended.
    LONG count = 0;
    SHARED_CALL(Source, source->GetSelectValueNum(&count));
    for (LONG j = 0; j < count; ++j) {
        ComPtr<IDispatch> d;
        SHARED_CALL(Source, source->GetSelectValue(j, d.put()));
        ComPtr<ISelectValue> v = AsInterface<ISelectValue>(d.get());
        if (!v) continue;
        auto value = std::make_unique<CSelectValue>();
        value->LoadFrom(v.get());
        target->Add(std::move(value));
    }
    return std::max<LONG>(count, 0);
}

bool UsesUpdateKeys(int sqlMode) {
    return sqlMode == SQL_MODE_KEY_DELETE || sqlMode == SQL_MODE_KEY_UPDATE;
}

}  // namespace

// Appends to the items already held; first marks where the new ones start. Only when a command is
// given does it set the shared user-SQL flag and load choices.
void CItemInfoArray::LoadFromQuery(IVantorData* data, ICommandInfo* command) {
    const int first = GetSize();
    if (ComPtr<IQueryData> q = CurrentResult(data)) {
        const LONG n = ColumnCount(q.get());
        for (LONG i = 0; i < n; ++i) Add(ItemFromResult(data, q.get(), i));
    }
    if (!command) return;
    CItemInfo::SetUserSQL(IsUserSQLCommand(command));
    // LoadSelectValues pairs command columns with items from index 0, not from first, so choices
    // reach the new items only when the array started empty.
    LoadSelectValues(command);
#ifdef SHARED_SHEET_ITEMS
    const LONG shown = ShownColumnCount(command);
    // The grid build pairs shown column i - first with new item i; with two older items, item 2
    // takes column 0.
    for (int i = first; i < GetSize() && i - first < shown; ++i) {
        CItemInfo* item = GetAt(i);
        ComPtr<IColumnInfo> col = ShownColumn(command, i - first);
        if (!item || !col) continue;
        LONG grouping = 0;
        SHARED_CALL(IColumnInfo, col->get_Ketakugiri(&grouping));
        item->SetKetakugiri(grouping != 0);
    }
#else
    (void)first;
#endif
}

// Builds one item per shown command column, skipping columns without IColumnInfo, then loads their
// choices and dynamic commands.
void CItemInfoArray::LoadFromCommand(IVantorData* data, ICommandInfo* command) {
    if (!command) return;
    CItemInfo::SetUserSQL(IsUserSQLCommand(command));
    const LONG n = ShownColumnCount(command);
    for (LONG i = 0; i < n; ++i) {
        if (ComPtr<IColumnInfo> col = ShownColumn(command, i)) {
            Add(ItemFromColumn(data, col.get()));
        }
    }
    LoadSelectValues(command);
}

// Replaces each paired item's choices, clearing them first so repeated loads do not duplicate
// them. Pairs run up to the shorter of the shown columns and the items.
void CItemInfoArray::LoadSelectValues(ICommandInfo* command) {
    if (!command) return;
#ifdef SHARED_SHEET_ITEMS
    // The grid offers choices of built commands only.
    COMMAND_KIND kind = ZAN_COM_AUTO;
    SHARED_CALL(ICommandInfo, command->get_CommandKind(&kind));
    if (kind != ZAN_COM_AUTO) return;
#endif
    const LONG n = std::min<LONG>(ShownColumnCount(command), GetSize());
    for (LONG i = 0; i < n; ++i) {
        CItemInfo* item = GetAt(i);
        ComPtr<IColumnInfo> col = ShownColumn(command, i);
        if (!item || !col) continue;
        item->GetSelectValues()->RemoveAll();
        AppendChoices(col.get(), item->GetSelectValues());
#ifndef SHARED_SHEET_ITEMS
        BSTR dynamic;
        SHARED_CALL(IColumnInfo, col->get_DynamicCommand(&dynamic));
        item->SetDynamicCommand(dynamic.str());
#endif
    }
}

// For each paired column, the stored choices are deleted and recreated from the item's list, with
// one new select value object per choice created through the command.
void CItemInfoArray::SaveSelectValues(ICommandInfo* command) {
    if (!command) return;
    const LONG n = std::min<LONG>(ShownColumnCount(command), GetSize());
    for (LONG i = 0; i < n; ++i) {
        CItemInfo* item = GetAt(i);
        ComPtr<IColumnInfo> col = ShownColumn(command, i);
        if (!item || !col) continue;
        SHARED_CALL(IColumnInfo, col->DeleteAllSelectValues());
        for (const CSelectValue* value : *item->GetSelectValues()) {
            if (!value) continue;
            ComPtr<IDispatch> d;
            SHARED_CALL(ICommandInfo, command->CreateSelectValue(d.put()));
            ComPtr<ISelectValue> v = AsInterface<ISelectValue>(d.get());
            // A created object without ISelectValue is reported through CheckCall with
            // E_NOINTERFACE.
            if (!v) CheckCall(E_NOINTERFACE, ISelectValue::kIid);
            value->SaveTo(v.get());
            LONG index = -1;
            SHARED_CALL(IColumnInfo, col->AddSelectValue(d.get(), &index));
        }
#ifndef SHARED_SHEET_ITEMS
        SHARED_CALL(IColumnInfo, col->put_DynamicCommand(BSTR(item->GetDynamicCommand())));
#endif
    }
}

// Reads the per-column settings the SQL mode uses: update keys in the key modes, the update value
// in bulk update, and the IME mode in every other mode. Bulk delete first clears every item's key.
void CItemInfoArray::LoadColumnSettings(IQueryData* q, int sqlMode) {
    if (!q) return;
    if (sqlMode == SQL_MODE_BULK_DELETE) ClearUpdateKeys();
    const LONG n = std::min<LONG>(ColumnCount(q), GetSize());
    for (LONG i = 0; i < n; ++i) {
        CItemInfo* item = GetAt(i);
        if (!item) continue;
        LONG ok = 0;
        if (UsesUpdateKeys(sqlMode)) {
            LONG key = 0;
            SHARED_CALL(IQueryData, q->GetColumnUpdateKey(i, &key, &ok));
            item->SetUpdateKey(key != 0);
        }
        if (sqlMode == SQL_MODE_BULK_UPDATE) {
            SHORT kind = 0;
            BSTR text;
            SHARED_CALL(IQueryData, q->GetColumnUpdateValue(i, &kind, &text, &ok));
            item->SetUpdateValue(kind, text.str());
        } else {
            SHORT mode = 0;
            SHARED_CALL(IQueryData, q->GetColumnIME(i, &mode));
            item->SetIMEMode(mode);
        }
    }
}

// Writes back the same settings LoadColumnSettings reads, pairing columns and items by index up to
// the shorter count.
void CItemInfoArray::SaveColumnSettings(IQueryData* q, int sqlMode) {
    if (!q) return;
    const LONG n = std::min<LONG>(ColumnCount(q), GetSize());
    for (LONG i = 0; i < n; ++i) {
        const CItemInfo* item = GetAt(i);
        if (!item) continue;
        LONG ok = 0;
        if (UsesUpdateKeys(sqlMode)) {
            SHARED_CALL(IQueryData, q->SetColumnUpdateKey(i, item->GetUpdateKey(), &ok));
        }
        if (sqlMode == SQL_MODE_BULK_UPDATE) {
            SHARED_CALL(IQueryData,
                        q->SetColumnUpdateValue(i, static_cast<SHORT>(item->GetUpdateValueKind()),
                                                BSTR(item->GetUpdateValueText()), &ok));
        } else {
            SHARED_CALL(IQueryData, q->SetColumnIME(i, static_cast<SHORT>(item->GetIMEMode())));
        }
    }
}

#ifndef SHARED_SHEET_ITEMS
// Choices come from the current result's column whose id equals this item's. Without a dynamic
// command, a data object or a result, it answers 0. Target is appended to, not cleared, and the
// answer is the count of the last matching column.
int CItemInfo::LoadDynamicSelectValues(IVantorData* data, CSelectValueArray* target) const {
    if (m_strDynamicCommand.empty() || !data) return 0;
    ComPtr<IQueryData> q = CurrentResult(data);
    if (!q) return 0;
    int count = 0;
    const LONG n = ColumnCount(q.get());
    for (LONG i = 0; i < n; ++i) {
        ULONG id = 0;
        SHARED_CALL(IQueryData, q->GetColumnID(i, &id));
        if (id != static_cast<ULONG>(m_nID)) continue;
        ComPtr<IDispatch> d;
        SHARED_CALL(IQueryData, q->GetColumn(i, d.put()));
        ComPtr<IQueryColumn> column = AsInterface<IQueryColumn>(d.get());
        if (!column) continue;
        count = static_cast<int>(AppendChoices(column.get(), target));
    }
    return count;
}
#endif

}  // namespace SHARED_ITEMS_NS
