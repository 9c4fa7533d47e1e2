// Union queries and the lookup of a command's tables.
#include "command/commandinfo.h"
#include "core/commandfile.h"
#include "frame/children.h"

HRESULT CCommandInfo::GetUnionParamNum(LONG* plColumnNum) {
    if (!plColumnNum) return E_POINTER;
    *plColumnNum = static_cast<LONG>(m_UnionParams.size());
    return S_OK;
}

HRESULT CCommandInfo::GetUnionParamName(LONG lIndex, BSTR* pbstrColumnName) {
    if (!pbstrColumnName) return E_POINTER;
    // Out-of-range indexes, negative ones included, give an empty string with S_OK.
    if (lIndex < 0 || static_cast<std::size_t>(lIndex) >= m_UnionParams.size()) {
        *pbstrColumnName = BSTR();
        return S_OK;
    }
    *pbstrColumnName = m_UnionParams[lIndex];
    return S_OK;
}

HRESULT CCommandInfo::get_OrderBy(BSTR* pVal) {
    return frame::CopyOut(m_OrderBy, pVal);
}

HRESULT CCommandInfo::put_OrderBy(const BSTR& newVal) {
    m_OrderBy = newVal;
    return S_OK;
}

HRESULT CCommandInfo::get_UnionQuery(LONG* pVal) {
    return frame::CopyOut(m_UnionQuery, pVal);
}

HRESULT CCommandInfo::put_UnionQuery(LONG newVal) {
    m_UnionQuery = newVal;
    // A union has no joins; they do not come back when the flag goes.
    if (newVal) {
        ClearJoins();
        ClearOuterJoins();
    }
    return S_OK;
}

HRESULT CCommandInfo::AddUnionQuery(LONG lInsIndex, IDispatch* pDispatch,
                                    const BSTR& bstrUnionParam, LONG* plIndex) {
    LONG index = -1;
    // plIndex may be null; a local then receives the index, and what AddTable did is not checked
    // before the parameter is pushed.
    AddTable(lInsIndex, pDispatch, plIndex ? plIndex : &index);
    // The parameter is appended wherever the member went.
    m_UnionParams.push_back(bstrUnionParam);
    return S_OK;
}

HRESULT CCommandInfo::RemoveUnionQuery(LONG lRemoveIndex, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    // -1 empties both the tables and the parameters; any other index removes the table through
    // DeleteTable, whose answer goes to pfRet, and the parameter at the same position, keeping
    // both lists in step.
    if (lRemoveIndex == -1) {
        DeleteAllTables();
        m_UnionParams.clear();
        *pfRet = 1;
        return S_OK;
    }
    DeleteTable(lRemoveIndex, pfRet);
    // The parameter is erased only when one exists at that index, whatever DeleteTable answered.
    if (lRemoveIndex >= 0 && static_cast<std::size_t>(lRemoveIndex) < m_UnionParams.size())
        m_UnionParams.erase(m_UnionParams.begin() + lRemoveIndex);
    return S_OK;
}

HRESULT CCommandInfo::RemoveAllJoin(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    ClearJoins();
    ClearOuterJoins();
    *pfRet = 1;
    return S_OK;
}

HRESULT CCommandInfo::GetTableFromAlias(const BSTR& bstrOwnerName, const BSTR& bstrTableName,
                                        IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    for (ITableInfo* table : m_Tables) {
        if (!table) continue;
        BSTR owner, explanation;
        table->get_OwnerName(&owner);
        table->get_Explanation(&explanation);
        // The table's Explanation must equal bstrTableName ordinally; the first such table whose
        // owner also matches is returned with QueryInterface's own result.
        if (BstrCmpOrdinal(explanation, bstrTableName) != 0) continue;
        // Without an owner on either side the display name alone decides.
        bool ownerMatches =
            (bstrOwnerName.empty() && owner.empty()) || BstrCmpOrdinal(owner, bstrOwnerName) == 0;
        if (ownerMatches)
            return table->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(ppDispatch));
    }
    return S_OK;
}

namespace {

// Copies every column of source into new column objects added to target.
bool CopyColumns(ITableInfo* source, ITableInfo* target) {
    // Answers false when any source column is missing or its copy cannot be created; the results
    // of Duplicate and AddColumn are not counted.
    LONG count = 0;
    source->GetColumnNum(&count);
    bool whole = true;
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IDispatch> column;
        source->GetColumnIndex(i, column.put());
        ComPtr<IColumnInfo> copy;
        LONG ok = 0;
        if (!column || FAILED(frame::CreateChild(CLSID_ColumnInfo, &copy)) || !copy) {
            whole = false;
            continue;
        }
        copy->Duplicate(column.get(), &ok);
        ComPtr<IDispatch> item = copy.As<IDispatch>();
        target->AddColumn(item.get(), &ok);
    }
    return whole;
}

}  // namespace

HRESULT CCommandInfo::ReloadTable(LONG* pfRet) {
    // Answers 1 when every table found its source again, 0 otherwise.
    LONG result = 0;
    ComPtr<ICommandFile> file;
    if (ComPtr<IDispatch> held = m_CommandFilePtr.Get()) file = held.As<ICommandFile>();
    // Without a command file no table is touched and the answer is 0.
    if (file) {
        result = 1;
        const ComPtr<CommandContext> context = Context();
        for (ITableInfo* table : m_Tables) {
            if (!table) continue;
            LONG fRemoved = 0;
            // All columns are removed first, so a table whose source is not found ends up with
            // none.
            table->RemoveColumn(-1, &fRemoved);
            LONG commandTable = 0;
            table->get_CommandTable(&commandTable);
            ComPtr<ITableInfo> source;
            // Command tables are rebuilt from the command of the same name in the file; other
            // tables are looked up in the catalog by owner and Explanation, which needs a context.
            if (commandTable == 1) {
                BSTR name;
                table->get_TableName(&name);
                ComPtr<IDispatch> command;
                file->GetCommand(name, command.put());
                if (auto cmd = command.As<ICommandInfo>()) {
                    ComPtr<IDispatch> made;
                    cmd->CreateCommandTable(made.put());
                    source = made.As<ITableInfo>();
                }
            } else if (context) {
                BSTR ownerName, explanation;
                table->get_OwnerName(&ownerName);
                table->get_Explanation(&explanation);
                source = context->CatalogTable(ownerName.str(), explanation.str());
            }
            // One failure sets the answer to 0, but the loop still reloads the remaining tables.
            if (!source || !CopyColumns(source.get(), table)) result = 0;
        }
    }
    if (pfRet) *pfRet = result;
    return S_OK;
}
