// Tables and setting items of a command. A table's position in the list is
// its table number, which join records use; adding or deleting a table
// renumbers them. Items are kept in display order, as copies.
#include <cstdint>
#include <numeric>

#include "command/commandinfo.h"
#include "command/tables.h"
#include "core/columncondition.h"
#include "core/formobject.h"
#include "core/frame/children.h"
#include "settings/paths.h"
#include "settings/profile.h"
#include "settings/registry.h"

using tables::SameName;

namespace {

// The ID of form elements bound to nothing, and of a variable not yet numbered.
constexpr ULONG kNoFormItem = 0xFFFFFFFF;

}  // namespace

// ---- tables ----

HRESULT CCommandInfo::CreateTable(IDispatch** ppDispatch) {
    return E_NOTIMPL;  // until the table and column classes land
}

HRESULT CCommandInfo::AddTable(LONG lInsIndex, IDispatch* pDispatch, LONG* plIndex) {
    return E_NOTIMPL;  // until the table and column classes land
}

LONG CCommandInfo::AddAutomaticJoin(LONG tableNo) {
    return 0;  // until the table and column classes land
}

HRESULT CCommandInfo::DeleteTable(LONG lIndex, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    const LONG count = m_Tables.GetSize();
    if (lIndex < 0 || lIndex >= count) return S_OK;
    m_Tables.RemoveAt(lIndex);
    LONG ignored = 0;
    CancelTableJoin(-1, lIndex, 0, &ignored);
    std::vector<LONG> renumber(static_cast<size_t>(count));
    for (LONG t = 0; t < count; ++t) renumber[static_cast<size_t>(t)] = t > lIndex ? t - 1 : t;
    RenumberJoinTables(renumber);
    m_fDirty = TRUE;
    *pfRet = 1;
    return S_OK;
}

HRESULT CCommandInfo::DeleteAllTables() {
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
    return E_NOTIMPL;  // until the table and column classes land
}

HRESULT CCommandInfo::GetTableName(LONG lIndex, BSTR* pbstrTableName) {
    return E_NOTIMPL;  // until the table and column classes land
}

HRESULT CCommandInfo::GetTable(const BSTR& bstrOwnerName, const BSTR& bstrTableName,
                               IDispatch** ppDispatch) {
    return E_NOTIMPL;  // until the table and column classes land
}

ComPtr<IDispatch> CCommandInfo::FindTable(const BSTR& owner, const BSTR& table) {
    return nullptr;  // until the table and column classes land
}

void CCommandInfo::GetJoinColumnInfo(LONG t, LONG c, BSTR* name, DATA_TYPE* type) {
    *name = BSTR();
    *type = TYPE_UNKNOWN;  // until the table and column classes land
}

// ---- setting items ----

namespace tables {

ComPtr<IColumnInfo> ItemAt(const CComPtrArray<IColumnInfo>& columns, LONG index, LONG onlyShow) {
    return nullptr;  // until the table and column classes land
}

}  // namespace tables

using tables::ItemAt;

HRESULT CCommandInfo::CreateColumn(IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    ComPtr<IColumnInfo> column;
    if (FAILED(frame::CreateChild(CLSID_ColumnInfo, &column)) || !column) return S_OK;
    *ppDispatch = column.detach();
    return S_OK;
}

HRESULT CCommandInfo::AddColumn(LONG lInsIndex, IDispatch* pDispatch, LONG fNewID, LONG* plIndex) {
    return E_NOTIMPL;  // until the table and column classes land
}

HRESULT CCommandInfo::MoveColumn(LONG lOldIndex, LONG lNewIndex, LONG* plIndex) {
    if (!plIndex) return E_POINTER;
    *plIndex = -1;
    const LONG count = m_Columns.GetSize();
    if (lOldIndex < 0 || lOldIndex >= count) return S_OK;
    ComPtr<IColumnInfo> item = m_Columns.GetAt(lOldIndex);
    LONG at = count;
    if (lNewIndex >= 0 && lNewIndex < count) at = lNewIndex + (lOldIndex < lNewIndex ? 1 : 0);
    if (!m_Columns.InsertAt(at, item.get())) return S_OK;
    *plIndex = at;
    m_Columns.RemoveAt(at < lOldIndex ? lOldIndex + 1 : lOldIndex);
    m_fDirty = TRUE;
    return S_OK;
}

HRESULT CCommandInfo::DeleteColumn(LONG lIndex, LONG fCheckForm, LONG* pfRet) {
    return E_NOTIMPL;  // until the table and column classes land
}

void CCommandInfo::DeleteFormObjectsByID(ULONG id, LONG formType, bool linked) {
    // Unbound elements carry this value; it names no item or variable.
    if (id == kNoFormItem) return;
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
            element->get_Name(&name);
            LONG ignored = 0;
            form->DeleteObject(i, &ignored);
            deleted = true;
            break;
        }
        if (!deleted || !linked) continue;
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
    m_Columns.RemoveAll();
    m_fDirty = TRUE;
    return S_OK;
}

HRESULT CCommandInfo::GetColumnNum(LONG fOnlyShow, LONG* plColumnNum) {
    return E_NOTIMPL;  // until the table and column classes land
}

HRESULT CCommandInfo::GetColumnItem(LONG lIndex, LONG fOnlyShow, BSTR* pbstrColumnItem) {
    return E_NOTIMPL;  // until the table and column classes land
}

HRESULT CCommandInfo::GetColumnName(LONG lIndex, LONG fOnlyShow, BSTR* pbstrColumnName) {
    return E_NOTIMPL;  // until the table and column classes land
}

HRESULT CCommandInfo::GetColumn(LONG lIndex, LONG fOnlyShow, IDispatch** ppDispatch) {
    return E_NOTIMPL;  // until the table and column classes land
}

HRESULT CCommandInfo::CanColumnAppend(LONG lTableNo, LONG* pfRet) {
    return E_NOTIMPL;  // until the table and column classes land
}

HRESULT CCommandInfo::GetMaxColumnConditionNum(LONG* plMax) {
    return E_NOTIMPL;  // until the table and column classes land
}
