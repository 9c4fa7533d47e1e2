// Commands used as tables of other commands, and the renaming of an owner
// throughout a command.
#include "com/safearray.h"
#include "command/commandinfo.h"
#include "core/columnsetting.h"
#include "frame/children.h"

HRESULT CCommandInfo::get_CommandOwnerName(BSTR* pVal) {
    return frame::CopyOut(m_CommandOwnerName, pVal);
}

// CreateCommandTable stamps the owner stored here on the table and its columns, and
// CommandTableNames matches owners against it.
HRESULT CCommandInfo::put_CommandOwnerName(const BSTR& newVal) {
    m_CommandOwnerName = newVal;
    return S_OK;
}

// Builds a table that presents this command to other commands. Its table name, original name and
// explanation are the command name, its owner is m_CommandOwnerName, and its columns are copies of
// the displayed columns.
HRESULT CCommandInfo::CreateCommandTable(IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    ComPtr<ITableInfo> table;
    // When the table can't be created, this returns S_OK with *ppDispatch still null, so callers
    // must check the pointer, not just the result.
    if (FAILED(frame::CreateChild(CLSID_TableInfo, &table)) || !table) return S_OK;
    table->put_DBKind(m_DBKind);
    table->put_RDBKind(m_RDBKind);
    table->put_CommandTable(1);
    table->put_Explanation(m_CommandName);
    table->put_ForeignKeyNum(0);
    table->put_IndexNum(0);
    table->put_KeyNum(0);
    table->put_OwnerName(m_CommandOwnerName);
    table->put_TableName(m_CommandName);
    table->put_TableOrgName(m_CommandName);
    ComPtr<IDispatch> self = ComPtr<ICommandInfo>(this).As<IDispatch>();
    for (IColumnInfo* column : m_Columns) {
        if (!column) continue;
        LONG display = 0;
        column->get_Display(&display);
        // Columns with Display 0 are skipped, so the table offers only what the command's result
        // shows.
        if (display == 0) continue;
        ComPtr<IColumnInfo> copy;
        if (FAILED(frame::CreateChild(CLSID_ColumnInfo, &copy)) || !copy) continue;
        LONG ok = 0;
        // The copy starts as a duplicate of the column. It is then stripped of its conditions and
        // setting and pointed at this command, the command's owner and the command name as its
        // table.
        copy->Duplicate(ComPtr<IColumnInfo>(column).As<IDispatch>().get(), &ok);
        BSTR item;
        copy->get_ColumnItem(&item);
        // A computed column is delivered under its item where the statement
        // names computed columns.
        ComPtr<IDispatch> settingItem;
        column->GetSetting(settingItem.put());
        if (auto setting = settingItem.As<IColumnSetting>()) {
            SHORT op = 0, function = 0;
            setting->get_Operator(&op);
            setting->get_Function(&function);
            if ((op != 0 || function != 0) && MakeDialect().columnAliases)
                copy->put_ColumnName(item);
        }
        // The explanation is always the item, even when the column name keeps its duplicated
        // value.
        copy->put_Explanation(item);
        copy->DeleteAllConditions();
        copy->DeleteSetting();
        copy->put_CommandInfo(self.get());
        copy->put_OwnerName(m_CommandOwnerName);
        copy->put_TableName(m_CommandName);
        table->AddColumn(copy.As<IDispatch>().get(), &ok);
    }
    // This hands out the table through QueryInterface; on failure *ppDispatch stays null from the
    // start.
    return table->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(ppDispatch));
}

// Only items whose owner equals m_CommandOwnerName count. Duplicates are dropped by ordinal
// comparison, so each name keeps its first place. For example, columns on tables with original
// names X and Y, then own tables X and Z, give X, Y, Z.
std::vector<BSTR> CCommandInfo::CommandTableNames() {
    std::vector<BSTR> names;
    if (IsUserSQL()) return names;
    auto add = [&names](const BSTR& name) {
        for (const BSTR& known : names)
            if (BstrCmpOrdinal(known, name) == 0) return;
        names.push_back(name);
    };
    for (IColumnInfo* column : m_Columns) {
        if (!column) continue;
        BSTR owner, tableName;
        column->get_OwnerName(&owner);
        if (BstrCmpOrdinal(owner, m_CommandOwnerName) != 0) continue;
        column->get_TableName(&tableName);
        ComPtr<IDispatch> found;
        // When GetTable finds no table for the column's owner and table name, the column adds
        // nothing.
        GetTable(owner, tableName, found.put());
        if (auto table = found.As<ITableInfo>()) {
            BSTR orgName;
            table->get_TableOrgName(&orgName);
            add(orgName);
        }
    }
    for (ITableInfo* table : m_Tables) {
        if (!table) continue;
        BSTR owner, tableName;
        table->get_OwnerName(&owner);
        if (BstrCmpOrdinal(owner, m_CommandOwnerName) != 0) continue;
        table->get_TableName(&tableName);
        add(tableName);
    }
    return names;
}

HRESULT CCommandInfo::GetCommandTables(VARIANT* pvValue, LONG* plNum) {
    if (!pvValue || !plNum) return E_POINTER;
    *plNum = 0;
    VariantClear(pvValue);
    if (IsUserSQL()) return S_OK;
    std::vector<BSTR> names = CommandTableNames();
    // The array has one element per name and a lower bound of 0; with no names it is an empty
    // array, not VT_EMPTY.
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(names.size()));
    if (!array) return E_OUTOFMEMORY;
    // For a VT_BSTR array, SafeArrayPutElement stores a copy of each string, so the array owns its
    // own strings.
    for (LONG i = 0; i < static_cast<LONG>(names.size()); ++i)
        SafeArrayPutElement(array, &i, &names[i]);
    pvValue->vt = VT_ARRAY | VT_BSTR;
    pvValue->parray = array;
    *plNum = static_cast<LONG>(names.size());
    return S_OK;
}

// Columns are renamed here directly, and each table renames itself. The table loop ends at the
// first table that reports 0, and *pfRet is 1 in every case.
HRESULT CCommandInfo::RenameSchema(const BSTR& bstrOldName, const BSTR& bstrNewName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    for (IColumnInfo* column : m_Columns) {
        if (!column) continue;
        BSTR owner;
        column->get_OwnerName(&owner);
        if (BstrCmpOrdinal(owner, bstrOldName) != 0) continue;
        column->put_OwnerName(bstrNewName);
        // Only a changed column sets the dirty flag; table renames don't set m_fDirty here.
        m_fDirty = TRUE;
    }
    for (ITableInfo* table : m_Tables) {
        if (!table) continue;
        LONG ok = 0;
        table->RenameSchema(bstrOldName, bstrNewName, &ok);
        if (ok == 0) break;
    }
    *pfRet = 1;
    return S_OK;
}
