// Tables and setting items of a command. A table's position in the list is
// its table number, which join records use; adding or deleting a table
// renumbers them. Items are kept in display order, as copies.
#include <cstdint>
#include <numeric>

#include "command/base.h"
#include "command/commandinfo.h"
#include "command/tables.h"
#include "core/columncondition.h"
#include "core/formobject.h"
#include "core/vantordata.h"
#include "frame/children.h"
#include "settings/paths.h"
#include "settings/profile.h"
#include "settings/registry.h"

using tables::SameName;

namespace {

// The ID of form elements bound to nothing, and of a variable not yet numbered.
constexpr ULONG kNoFormItem = 0xFFFFFFFF;

// The settings that may turn the automatic join off, and its length limit.
struct AutomaticJoinSettings {
    // Both settings keep these defaults when the registry key cannot be opened or a value is
    // absent or is not a four-byte DWORD.
    bool enabled = true;
    // Compared with a column's declared length; numeric columns are exempt from it in
    // AddAutomaticJoin.
    DWORD maxLength = 10;
};

// The registry is checked first: a nonzero NoAutomaticJoin turns the join off and returns at once,
// so the ini file is never read. Otherwise a nonzero IgnoreMemoryConnect in the Connect section of
// the ini file beside the module turns it off too. maxLength comes only from the registry.
AutomaticJoinSettings ReadAutomaticJoinSettings() {
    AutomaticJoinSettings s;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
        // Answers the stored value only when the query succeeds, the type is REG_DWORD and exactly
        // four bytes came back; anything else yields the fallback, so a string
        // MaxLengthOfAutomaticJoin still gives 10.
        auto read = [&](const char* name, DWORD fallback) {
            DWORD value = 0, type = 0, size = sizeof(value);
            if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                &size) == ERROR_SUCCESS &&
                type == REG_DWORD && size == sizeof(value)) {
                return value;
            }
            return fallback;
        };
        DWORD off = read("NoAutomaticJoin", 0);
        // Both values are read before RegCloseKey, and the length is stored even when the join
        // then turns out to be disabled.
        s.maxLength = read("MaxLengthOfAutomaticJoin", 10);
        RegCloseKey(key);
        if (off != 0) {
            s.enabled = false;
            return s;
        }
    }
    // GetModuleFolder is passed the address of this static object, which lies inside this module.
    static const int kInModule = 0;
    const std::filesystem::path ini = GetModuleFolder(&kInModule) / "AliasInfo.ini";
    // Any nonzero value disables the join; a missing file, section or key gives the default 0,
    // which leaves it on.
    if (GetPrivateProfileInt("Connect", "IgnoreMemoryConnect", 0, ini.c_str()) != 0) {
        s.enabled = false;
    }
    return s;
}

// The column properties that automatic joining compares.
struct ColumnTraits {
    BSTR name;
    DATA_TYPE type = TYPE_UNKNOWN;
    LONG length = 0;
    SHORT null = 0;
};

// Answers false only when the column object is missing or does not expose IColumnInfo; the four
// getter results are not checked, so a field may keep its default.
bool ReadColumn(ITableInfo* table, LONG index, ColumnTraits* out) {
    ComPtr<IDispatch> disp;
    table->GetColumnIndex(index, disp.put());
    ComPtr<IColumnInfo> column;
    if (!disp || FAILED(disp.As(&column)) || !column) return false;
    column->get_ColumnName(&out->name);
    column->get_DataType(&out->type);
    column->get_Length(&out->length);
    column->get_Null(&out->null);
    return true;
}

// Answers 0 for a null table, so callers can loop over the result without a null check of their
// own.
LONG ColumnCount(ITableInfo* table) {
    LONG n = 0;
    if (table) table->GetColumnNum(&n);
    return n;
}

}  // namespace

// ---- tables ----

HRESULT CCommandInfo::CreateTable(IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    ComPtr<ITableInfo> table;
    // A failed creation is not reported as an error: the call answers S_OK with *ppDispatch null,
    // so callers must test the pointer.
    if (FAILED(frame::CreateChild(CLSID_TableInfo, &table)) || !table) return S_OK;
    // The new table takes the command's database kind.
    table->put_DBKind(m_DBKind);
    *ppDispatch = table.detach();
    return S_OK;
}

HRESULT CCommandInfo::AddTable(LONG lInsIndex, IDispatch* pDispatch, LONG* plIndex) {
    if (!plIndex) return E_POINTER;
    *plIndex = -1;
    ComPtr<ITableInfo> table;
    // An object that is not a table is ignored, with S_OK and *plIndex left at -1.
    if (!pDispatch || FAILED(pDispatch->QueryInterface(ITableInfo::kIid, table.put_void())) ||
        !table) {
        return S_OK;
    }
    const LONG count = m_Tables.GetSize();
    // A table without columns is always appended, whatever lInsIndex says, and does not set
    // m_fDirty; the automatic join afterwards finds no column to join.
    if (ColumnCount(table.get()) < 1) {
        *plIndex = m_Tables.Add(table.get());
        if (*plIndex < 0) return S_OK;
    } else if (lInsIndex >= 0 && lInsIndex < count) {
        if (!m_Tables.InsertAt(lInsIndex, table.get())) return S_OK;
        // Inserting moves every later table up by one, so the join records must follow: with count
        // 3 and lInsIndex 1 the map is {0,2,3}, turning old table 1 into 2 and old table 2 into 3.
        std::vector<LONG> renumber(static_cast<size_t>(count));
        for (LONG t = 0; t < count; ++t)
            renumber[static_cast<size_t>(t)] = t < lInsIndex ? t : t + 1;
        RenumberJoinTables(renumber);
        *plIndex = lInsIndex;
        m_fDirty = TRUE;
    } else {
        *plIndex = m_Tables.Add(table.get());
        if (*plIndex < 0) return S_OK;
        m_fDirty = TRUE;
    }
    // Runs only once the table's number is final, so the new joins carry that number.
    AddAutomaticJoin(*plIndex);
    return S_OK;
}

// Joins columns of the table at tableNo to equal columns of the other tables, and answers the last
// value AddTableJoin wrote, or 0 when the feature is off, the table is missing or nothing matched.
LONG CCommandInfo::AddAutomaticJoin(LONG tableNo) {
    // Settings are read again on every call, so a registry or ini change takes effect at the next
    // added table.
    const AutomaticJoinSettings settings = ReadAutomaticJoinSettings();
    if (!settings.enabled) return 0;
    // Without a context only the stored settings decide.
    if (ComPtr<CommandContext> context = Context()) {
        if (!context->AutomaticJoin()) return 0;
    }
    ITableInfo* added = TableAt(tableNo);
    if (!added) return 0;
    LONG result = 0;
    const LONG count = ColumnCount(added);
    for (LONG i = 0; i < count; ++i) {
        ColumnTraits mine;
        if (!ReadColumn(added, i, &mine)) continue;
        // Only columns whose Null flag is 0 take part.
        if (mine.null != 0) continue;
        if (mine.type != TYPE_SBCS && mine.type != TYPE_DBCS && mine.type != TYPE_NUM) continue;
        // Numbers join at any length, text only up to maxLength: with the default 10, a text
        // column of length 12 is skipped. Both sides widen to 64 bits so the signed length and the
        // unsigned limit compare as plain numbers.
        if (mine.type != TYPE_NUM && std::int64_t(mine.length) > std::int64_t(settings.maxLength)) {
            continue;
        }
        bool joined = false;
        // Tables are searched in list order and the first matching column wins; joined ends the
        // search, so each column of the new table joins at most one other column.
        for (LONG t = 0; t < m_Tables.GetSize() && !joined; ++t) {
            ITableInfo* other = TableAt(t);
            if (t == tableNo || !other) continue;
            const LONG otherCount = ColumnCount(other);
            for (LONG c = 0; c < otherCount; ++c) {
                ColumnTraits theirs;
                if (!ReadColumn(other, c, &theirs)) continue;
                // A match needs the same name by SameName, the same type and the same declared
                // length.
                if (!SameName(theirs.name, mine.name) || theirs.type != mine.type ||
                    theirs.length != mine.length) {
                    continue;
                }
                AddTableJoin(tableNo, i, t, c, 0, &result);
                joined = true;
                break;
            }
        }
    }
    return result;
}

HRESULT CCommandInfo::DeleteTable(LONG lIndex, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    const LONG count = m_Tables.GetSize();
    // Answers 1 only when lIndex names a table; an out-of-range index changes nothing.
    if (lIndex < 0 || lIndex >= count) return S_OK;
    m_Tables.RemoveAt(lIndex);
    LONG ignored = 0;
    // Runs before the renumbering, while join records still carry the removed table's old number.
    CancelTableJoin(-1, lIndex, 0, &ignored);
    std::vector<LONG> renumber(static_cast<size_t>(count));
    // Later tables move down by one: with count 4 and lIndex 1 the map is {0,1,1,2}, so old table
    // 2 becomes 1 and old table 3 becomes 2.
    for (LONG t = 0; t < count; ++t) renumber[static_cast<size_t>(t)] = t > lIndex ? t - 1 : t;
    RenumberJoinTables(renumber);
    m_fDirty = TRUE;
    *pfRet = 1;
    return S_OK;
}

HRESULT CCommandInfo::DeleteAllTables() {
    // Union parameters are left alone here; RemoveUnionQuery clears them itself.
    m_Tables.RemoveAll();
    // Without tables no join record can name one.
    ClearJoins();
    ClearOuterJoins();
    m_fDirty = TRUE;
    return S_OK;
}

HRESULT CCommandInfo::GetTableNum(LONG* plTableNum) {
    if (!plTableNum) return E_POINTER;
    *plTableNum = m_Tables.GetSize();
    return S_OK;
}

HRESULT CCommandInfo::GetOwnerName(LONG lIndex, BSTR* pbstrOwnerName) {
    if (!pbstrOwnerName) return E_POINTER;
    *pbstrOwnerName = BSTR();
    // An index without a table leaves the empty string and still answers S_OK.
    if (ITableInfo* table = TableAt(lIndex)) table->get_OwnerName(pbstrOwnerName);
    return S_OK;
}

HRESULT CCommandInfo::GetTableName(LONG lIndex, BSTR* pbstrTableName) {
    if (!pbstrTableName) return E_POINTER;
    *pbstrTableName = BSTR();
    if (ITableInfo* table = TableAt(lIndex)) table->get_TableName(pbstrTableName);
    return S_OK;
}

HRESULT CCommandInfo::GetTable(const BSTR& bstrOwnerName, const BSTR& bstrTableName,
                               IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    for (ITableInfo* table : m_Tables) {
        if (!table) continue;
        BSTR owner, name;
        table->get_OwnerName(&owner);
        table->get_TableName(&name);
        // Both owner and name must match ordinally, so case counts; the first such table wins, and
        // no match leaves *ppDispatch null with S_OK.
        if (BstrCmpOrdinal(owner, bstrOwnerName) == 0 && BstrCmpOrdinal(name, bstrTableName) == 0) {
            table->QueryInterface(IDispatch::kIid, reinterpret_cast<void**>(ppDispatch));
            return S_OK;
        }
    }
    return S_OK;
}

ComPtr<IDispatch> CCommandInfo::FindTable(const BSTR& owner, const BSTR& table) {
    ComPtr<IDispatch> found;
    // Dialects without owners compare table names only, ignoring owner and taking the first table
    // of that name; otherwise GetTable needs both to match.
    if (MakeDialect().ownerless) {
        for (ITableInfo* t : m_Tables) {
            if (!t) continue;
            BSTR name;
            t->get_TableName(&name);
            if (BstrCmpOrdinal(name, table) == 0) {
                t->QueryInterface(IDispatch::kIid, found.put_void());
                break;
            }
        }
        return found;
    }
    GetTable(owner, table, found.put());
    return found;
}

// The output pointers are not tested; both are reset first, so a missing table or column reads as
// an empty name and TYPE_UNKNOWN.
void CCommandInfo::GetJoinColumnInfo(LONG t, LONG c, BSTR* name, DATA_TYPE* type) {
    *name = BSTR();
    *type = TYPE_UNKNOWN;
    ITableInfo* table = TableAt(t);
    if (!table) return;
    ColumnTraits traits;
    if (!ReadColumn(table, c, &traits)) return;
    *name = traits.name;
    *type = traits.type;
}

// ---- setting items ----

namespace tables {

// With onlyShow, index counts only non-null items whose Display is nonzero: for Display values
// {1,0,1}, index 1 gives the third item. The range check still uses the whole list, so an index at
// or past the total size gives null in either mode.
ComPtr<IColumnInfo> ItemAt(const CComPtrArray<IColumnInfo>& columns, LONG index, LONG onlyShow) {
    if (index < 0 || index >= columns.GetSize()) return nullptr;
    if (!onlyShow) return columns.GetAt(index);
    LONG seen = 0;
    for (IColumnInfo* column : columns) {
        if (!column) continue;
        LONG display = 0;
        column->get_Display(&display);
        // The post-increment compares before counting, so the first shown item is index 0.
        if (display != 0 && seen++ == index) return ComPtr<IColumnInfo>(column);
    }
    return nullptr;
}

}  // namespace tables

using tables::ItemAt;

HRESULT CCommandInfo::CreateColumn(IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    ComPtr<IColumnInfo> column;
    // Same contract as CreateTable: a failed creation answers S_OK with null.
    if (FAILED(frame::CreateChild(CLSID_ColumnInfo, &column)) || !column) return S_OK;
    *ppDispatch = column.detach();
    return S_OK;
}

HRESULT CCommandInfo::AddColumn(LONG lInsIndex, IDispatch* pDispatch, LONG fNewID, LONG* plIndex) {
    if (!plIndex) return E_POINTER;
    *plIndex = -1;
    if (!pDispatch) return S_OK;
    ComPtr<IColumnInfo> copy;
    if (FAILED(frame::CreateChild(CLSID_ColumnInfo, &copy)) || !copy) return S_OK;
    LONG copied = 0;
    // Duplicate reports success in copied; on failure the new object is dropped and *plIndex stays
    // -1.
    copy->Duplicate(pDispatch, &copied);
    // m_ColumnID is taken and advanced before copied is checked, so a failed copy still uses up a
    // number.
    if (fNewID) copy->put_ID(m_ColumnID++);
    if (!copied) return S_OK;
    // The copy is tied back to this command.
    copy->put_CommandInfo(static_cast<ICommandInfo*>(this));
    const LONG count = m_Columns.GetSize();
    if (lInsIndex >= 0 && lInsIndex < count) {
        if (!m_Columns.InsertAt(lInsIndex, copy.get())) return S_OK;
        *plIndex = lInsIndex;
    } else {
        *plIndex = m_Columns.Add(copy.get());
        if (*plIndex < 0) return S_OK;
    }
    m_fDirty = TRUE;
    return S_OK;
}

HRESULT CCommandInfo::MoveColumn(LONG lOldIndex, LONG lNewIndex, LONG* plIndex) {
    if (!plIndex) return E_POINTER;
    *plIndex = -1;
    const LONG count = m_Columns.GetSize();
    if (lOldIndex < 0 || lOldIndex >= count) return S_OK;
    // The ComPtr keeps the object referenced while it sits in the list twice and one slot is
    // removed.
    ComPtr<IColumnInfo> item = m_Columns.GetAt(lOldIndex);
    LONG at = count;
    // Inserting after the target when moving down makes the item end at lNewIndex once the old
    // slot goes; an out-of-range lNewIndex moves the item to the end.
    if (lNewIndex >= 0 && lNewIndex < count) at = lNewIndex + (lOldIndex < lNewIndex ? 1 : 0);
    if (!m_Columns.InsertAt(at, item.get())) return S_OK;
    *plIndex = at;
    // An insert before the old slot pushes it up one. With 5 items, old 1 to new 3 inserts at 4
    // and removes 1, leaving the item at 3; old 3 to new 1 inserts at 1 and removes 4.
    m_Columns.RemoveAt(at < lOldIndex ? lOldIndex + 1 : lOldIndex);
    m_fDirty = TRUE;
    return S_OK;
}

HRESULT CCommandInfo::DeleteColumn(LONG lIndex, LONG fCheckForm, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    ComPtr<IColumnInfo> item = m_Columns.GetAt(lIndex);
    if (!item) return S_OK;
    // The variable IDs and the item ID are read from the held item; its form elements are removed
    // after it leaves the list.
    const std::vector<ULONG> variables = command::VariableIdsOf(item.get());
    ULONG id = 0;
    item->get_ID(&id);
    m_Columns.RemoveAt(lIndex);
    // With fCheckForm, elements bound to the item on type-0 forms, Excel cells holding it, and
    // elements bound to each of its variables on type-1 forms are deleted too.
    if (fCheckForm) {
        DeleteFormObjectsByID(id, 0, true);
        DeleteExcelItemsByID(id);
        for (ULONG variable : variables) DeleteFormObjectsByID(variable, 1, true);
    }
    m_fDirty = TRUE;
    *pfRet = 1;
    return S_OK;
}

void CCommandInfo::DeleteFormObjectsByID(ULONG id, LONG formType, bool linked) {
    // Unbound elements carry this value; it names no item or variable.
    if (id == kNoFormItem) return;
    // Within each form of type formType only the first element with that ID is deleted; with
    // linked, so is the first element whose link name equals the deleted element's name.
    for (IFormInfo* form : m_Forms) {
        if (!form) continue;
        SHORT type = 0;
        form->get_Type(&type);
        if (type != formType) continue;
        LONG count = 0;
        form->GetObjectNum(&count);
        BSTR name;
        bool deleted = false;
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IDispatch> disp;
            form->GetObject(i, disp.put());
            ComPtr<IFormObject> element;
            if (!disp || FAILED(disp.As(&element)) || !element) continue;
            ULONG elementId = 0;
            element->get_ID(&elementId);
            if (elementId != id) continue;
            // The name is read before the element is deleted, for the linked search below.
            element->get_Name(&name);
            LONG ignored = 0;
            form->DeleteObject(i, &ignored);
            deleted = true;
            break;
        }
        if (!deleted || !linked) continue;
        // Counted again because the deletion moved the later elements down by one.
        form->GetObjectNum(&count);
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IDispatch> disp;
            form->GetObject(i, disp.put());
            ComPtr<IFormObject> element;
            if (!disp || FAILED(disp.As(&element)) || !element) continue;
            BSTR link;
            element->get_LinkObjectName(&link);
            if (!SameName(link, name)) continue;
            LONG ignored = 0;
            form->DeleteObject(i, &ignored);
            break;
        }
    }
}

void CCommandInfo::DeleteExcelItemsByID(ULONG id) {
    if (id == kExcelNoItem) return;
    // In each Excel form, once a cell holding the item is found, the form removes it by id rather
    // than by cell index, then the walk moves to the next form.
    for (IExcelFormInfo* form : m_ExcelForms) {
        if (!form) continue;
        LONG count = 0;
        form->GetCellNum(&count);
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IDispatch> disp;
            form->GetCellItem(i, disp.put());
            ComPtr<IExcelCell> cell;
            if (!disp || FAILED(disp.As(&cell)) || !cell) continue;
            ULONG item = 0;
            cell->get_Item(&item);
            if (item != id) continue;
            LONG ignored = 0;
            form->RemoveItem(id, &ignored);
            break;
        }
    }
}

HRESULT CCommandInfo::DeleteAllColumns() {
    // Unlike DeleteColumn, no form elements or Excel cells are removed here.
    m_Columns.RemoveAll();
    m_fDirty = TRUE;
    return S_OK;
}

HRESULT CCommandInfo::GetColumnNum(LONG fOnlyShow, LONG* plColumnNum) {
    if (!plColumnNum) return E_POINTER;
    // With fOnlyShow only non-null items with nonzero Display count, the same ones ItemAt indexes.
    if (!fOnlyShow) {
        *plColumnNum = m_Columns.GetSize();
        return S_OK;
    }
    LONG shown = 0;
    for (IColumnInfo* column : m_Columns) {
        if (!column) continue;
        LONG display = 0;
        column->get_Display(&display);
        if (display != 0) ++shown;
    }
    *plColumnNum = shown;
    return S_OK;
}

HRESULT CCommandInfo::GetColumnItem(LONG lIndex, LONG fOnlyShow, BSTR* pbstrColumnItem) {
    if (!pbstrColumnItem) return E_POINTER;
    *pbstrColumnItem = BSTR();
    // A missing item leaves the empty string and S_OK.
    if (auto column = ItemAt(m_Columns, lIndex, fOnlyShow)) column->get_ColumnItem(pbstrColumnItem);
    return S_OK;
}

HRESULT CCommandInfo::GetColumnName(LONG lIndex, LONG fOnlyShow, BSTR* pbstrColumnName) {
    if (!pbstrColumnName) return E_POINTER;
    *pbstrColumnName = BSTR();
    if (auto column = ItemAt(m_Columns, lIndex, fOnlyShow)) column->get_ColumnName(pbstrColumnName);
    return S_OK;
}

HRESULT CCommandInfo::GetColumn(LONG lIndex, LONG fOnlyShow, IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    if (auto column = ItemAt(m_Columns, lIndex, fOnlyShow)) {
        column->QueryInterface(IDispatch::kIid, reinterpret_cast<void**>(ppDispatch));
    }
    return S_OK;
}

HRESULT CCommandInfo::CanColumnAppend(LONG lTableNo, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    bool anyJoin = false;
    bool tableJoined = false;
    // Only join groups of two or more entries count as joins; when any exists, the answer is
    // whether lTableNo appears in one of them.
    for (const auto& group : m_JoinGroups) {
        if (!group || group->size() < 2) continue;
        anyJoin = true;
        for (const JoinColumn& entry : *group)
            tableJoined = tableJoined || entry.TableNo == lTableNo;
    }
    if (anyJoin) {
        *pfRet = tableJoined;
        return S_OK;
    }
    IColumnInfo* first = m_Columns.Peek(0);
    // A null first item lets any table supply it.
    if (!first) {
        *pfRet = 1;
        return S_OK;
    }
    *pfRet = 0;
    ITableInfo* table = TableAt(lTableNo);
    if (!table) return S_OK;
    BSTR tableOwner, tableName, itemOwner, itemTable;
    table->get_OwnerName(&tableOwner);
    table->get_TableName(&tableName);
    first->get_OwnerName(&itemOwner);
    first->get_TableName(&itemTable);
    *pfRet = SameName(tableOwner, itemOwner) && SameName(tableName, itemTable);
    return S_OK;
}

HRESULT CCommandInfo::GetMaxColumnConditionNum(LONG* plMax) {
    if (!plMax) return E_POINTER;
    *plMax = 0;
    for (IColumnInfo* column : m_Columns) {
        if (!column) continue;
        LONG n = 0;
        column->GetConditionNum(&n);
        *plMax = std::max(*plMax, n);
    }
    return S_OK;
}
