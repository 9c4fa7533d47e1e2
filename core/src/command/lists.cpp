// The other lists and switches of a command: spreadsheet forms, the outer-join
// list, the order of the tables, forms of every type, per-item type, length
// and scale, column widths and grouping, and a few plain properties.
#include "command/commandinfo.h"
#include "command/tables.h"
#include "core/columnsetting.h"
#include "frame/children.h"

using tables::SameName;

namespace {

// The output is nulled first, so a null object or a failed QueryInterface hands out null.
template <class I>
void HandOut(I* object, IDispatch** ppDispatch) {
    *ppDispatch = nullptr;
    if (object) object->QueryInterface(IDispatch::kIid, reinterpret_cast<void**>(ppDispatch));
}

}  // namespace

// ---- spreadsheet forms ----

HRESULT CCommandInfo::CreateExcelForm(IDispatch** ppDispatch) {
    // The new form is not put in the list. The caller passes it to AddExcelForm. A failed creation
    // still returns S_OK, with a null output.
    if (!ppDispatch) return E_POINTER;
    ComPtr<IExcelFormInfo> form;
    frame::CreateChild(CLSID_ExcelFormInfo, &form);
    HandOut(form.get(), ppDispatch);
    return S_OK;
}

HRESULT CCommandInfo::AddExcelForm(IDispatch* pDispatch, LONG* pnIndex) {
    if (!pnIndex) return E_POINTER;
    *pnIndex = -1;
    ComPtr<IExcelFormInfo> form;
    // A null argument or an object without IExcelFormInfo leaves the index at -1.
    if (!pDispatch || FAILED(pDispatch->QueryInterface(IExcelFormInfo::kIid, form.put_void())) ||
        !form) {
        return S_OK;
    }
    *pnIndex = m_ExcelForms.Add(form.get());
    return S_OK;
}

HRESULT CCommandInfo::DeleteAllExcelForms() {
    m_ExcelForms.RemoveAll();
    // Clearing the whole list marks the command dirty.
    m_fDirty = TRUE;
    return S_OK;
}

HRESULT CCommandInfo::DeleteExcelForm(LONG nIndex, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    // Indexes run from 0 to GetSize()-1. Anything else leaves pfRet at 0.
    if (nIndex < 0 || nIndex >= m_ExcelForms.GetSize()) return S_OK;
    m_ExcelForms.RemoveAt(nIndex);
    *pfRet = 1;
    return S_OK;
}

HRESULT CCommandInfo::GetExcelForm(LONG nIndex, IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    HandOut(m_ExcelForms.Peek(nIndex), ppDispatch);
    return S_OK;
}

HRESULT CCommandInfo::GetExcelFormNum(LONG* pnFormNum) {
    if (!pnFormNum) return E_POINTER;
    *pnFormNum = m_ExcelForms.GetSize();
    return S_OK;
}

namespace {

// Returns the first form whose name SameName accepts, skipping empty entries, or -1.
LONG FindExcelForm(const CComPtrArray<IExcelFormInfo>& forms, const BSTR& name) {
    for (LONG i = 0; i < forms.GetSize(); ++i) {
        IExcelFormInfo* form = forms.Peek(i);
        if (!form) continue;
        BSTR formName;
        form->get_Name(&formName);
        if (SameName(formName, name)) return i;
    }
    return -1;
}

}  // namespace

HRESULT CCommandInfo::GetExcelFormFromName(const BSTR& strFormName, IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    // With no match, the index -1 goes to Peek.
    HandOut(m_ExcelForms.Peek(FindExcelForm(m_ExcelForms, strFormName)), ppDispatch);
    return S_OK;
}

HRESULT CCommandInfo::DeleteExcelFormFromName(const BSTR& bstrName, LONG* pfnRet) {
    const LONG index = FindExcelForm(m_ExcelForms, bstrName);
    // The name is looked up before the pointer is checked, so an unknown name returns S_OK even
    // with a null pfnRet, and pfnRet stays untouched.
    if (index < 0) return S_OK;
    if (!pfnRet) return E_POINTER;
    return DeleteExcelForm(index, pfnRet);
}

HRESULT CCommandInfo::GetExcelFormName(LONG nIndex, BSTR* pbstrFormName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    IExcelFormInfo* form = m_ExcelForms.Peek(nIndex);
    if (!form) return S_OK;
    // The name output is optional. pfRet alone tells whether a form was there.
    if (pbstrFormName) form->get_Name(pbstrFormName);
    *pfRet = 1;
    return S_OK;
}

// ---- outer joins ----

HRESULT CCommandInfo::SetOuterJoin(LONG lTableNo1, LONG lColumnNo1, LONG lTableNo2, LONG lColumnNo2,
                                   OUTERJOIN_KIND OuterKind) {
    const LONG k = FindOuterJoin(lTableNo1, lColumnNo1, lTableNo2, lColumnNo2);
    // A new pair is appended with whatever kind is given, OUTER_EQUAL included. For an existing
    // record, OUTER_EQUAL removes it and any other kind overwrites only the kind.
    if (k < 0) {
        m_OuterJoins.push_back(OuterJoin{lTableNo1, lColumnNo1, lTableNo2, lColumnNo2, OuterKind});
    } else if (OuterKind != OUTER_EQUAL) {
        // The kind is stored as given, whichever order the caller named the pair in. The record
        // keeps its own order.
        m_OuterJoins[static_cast<size_t>(k)].OuterKind = OuterKind;
    } else {
        m_OuterJoins.erase(m_OuterJoins.begin() + k);
    }
    m_fDirty = TRUE;
    return S_OK;
}

HRESULT CCommandInfo::IsColumnOuterJoined(LONG lTableNo1, LONG lColumnNo1, LONG lTableNo2,
                                          LONG lColumnNo2, OUTERJOIN_KIND* pOuterKind) {
    if (!pOuterKind) return E_POINTER;
    *pOuterKind = OUTER_EQUAL;
    const LONG k = FindOuterJoin(lTableNo1, lColumnNo1, lTableNo2, lColumnNo2);
    if (k < 0) return S_OK;
    const OuterJoin& o = m_OuterJoins[static_cast<size_t>(k)];
    // The kind is relative to the record's order of the pair; asked the other
    // way round it reads mirrored.
    const bool sameOrder = o.TableNo1 == lTableNo1 && o.ColumnNo1 == lColumnNo1;
    *pOuterKind = sameOrder ? o.OuterKind : tables::Mirror(o.OuterKind);
    return S_OK;
}

HRESULT CCommandInfo::GetOuterJoinNum(LONG* plOuterJoinNum) {
    if (!plOuterJoinNum) return E_POINTER;
    *plOuterJoinNum = static_cast<LONG>(m_OuterJoins.size());
    return S_OK;
}

HRESULT CCommandInfo::GetOuterJoinInfo(LONG lIndex, LONG* plTableNo1, LONG* plColumnNo1,
                                       LONG* plTableNo2, LONG* plColumnNo2,
                                       OUTERJOIN_KIND* pOuterKind, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    // Indexes run from 0 to size-1. Other indexes leave pfRet 0 and write no outputs.
    if (lIndex < 0 || static_cast<size_t>(lIndex) >= m_OuterJoins.size()) return S_OK;
    const OuterJoin& o = m_OuterJoins[static_cast<size_t>(lIndex)];
    if (plTableNo1) *plTableNo1 = o.TableNo1;
    if (plColumnNo1) *plColumnNo1 = o.ColumnNo1;
    if (plTableNo2) *plTableNo2 = o.TableNo2;
    if (plColumnNo2) *plColumnNo2 = o.ColumnNo2;
    if (pOuterKind) *pOuterKind = o.OuterKind;
    *pfRet = 1;
    return S_OK;
}

// ---- table order ----

HRESULT CCommandInfo::ChangeTableOrder(const BSTR& bstrOwnerName, const BSTR& bstrTableName,
                                       SHORT nNewOrder, SHORT* pnOrder) {
    if (!pnOrder) return E_POINTER;
    const LONG n = m_Tables.GetSize();
    LONG k = -1;
    // Owner and table name must both match exactly by ordinal comparison. A table that is not
    // found leaves pnOrder untouched.
    for (LONG i = 0; i < n && k < 0; ++i) {
        ITableInfo* table = m_Tables.Peek(i);
        if (!table) continue;
        BSTR owner, name;
        table->get_OwnerName(&owner);
        table->get_TableName(&name);
        if (BstrCmpOrdinal(owner, bstrOwnerName) == 0 && BstrCmpOrdinal(name, bstrTableName) == 0) {
            k = i;
        }
    }
    if (k < 0) return S_OK;
    // Negative orders become 0, and an order at or past the end inserts at the end. Asking for the
    // table's current place reports -1 and changes nothing.
    const LONG wanted = std::max<LONG>(nNewOrder, 0);
    if (wanted == k) {
        *pnOrder = -1;
        return S_OK;
    }
    // The same moves on the list of old numbers give every table's new one.
    std::vector<LONG> order(static_cast<size_t>(n));
    for (LONG i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
    ComPtr<ITableInfo> moving = m_Tables.GetAt(k);
    LONG at = n;
    if (wanted < n) at = wanted;
    // The table is inserted before its old place is removed. A failed insert returns with both the
    // list and pnOrder untouched.
    if (!m_Tables.InsertAt(at, moving.get())) return S_OK;
    order.insert(order.begin() + at, k);
    // Inserting before the old place shifts it up by one. With n=4, k=3 and wanted 1, insert at 1
    // gives [0,3,1,2,3], and removing index 4 gives [0,3,1,2].
    const LONG old = at < k ? k + 1 : k;
    m_Tables.RemoveAt(old);
    order.erase(order.begin() + old);
    std::vector<LONG> renumber(static_cast<size_t>(n));
    // Inverting order gives each old number its new one. [0,3,1,2] gives renumber {0,2,3,1}, so
    // joins keep naming the same tables.
    for (LONG i = 0; i < n; ++i) renumber[static_cast<size_t>(order[static_cast<size_t>(i)])] = i;
    RenumberJoinTables(renumber);
    *pnOrder = static_cast<SHORT>(at);
    return S_OK;
}

HRESULT CCommandInfo::GetTableFromIndex(SHORT nIndex, IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    HandOut(TableAt(nIndex), ppDispatch);
    return S_OK;
}

// ---- plain properties ----

HRESULT CCommandInfo::get_ColumnID(ULONG* pVal) {
    return frame::CopyOut(m_ColumnID, pVal);
}

HRESULT CCommandInfo::put_ColumnID(ULONG newVal) {
    // Setting this does not mark the command dirty or fire the modify event.
    m_ColumnID = newVal;
    return S_OK;
}

HRESULT CCommandInfo::get_AllRead(LONG* pVal) {
    return frame::CopyOut(m_AllRead, pVal);
}

HRESULT CCommandInfo::put_AllRead(LONG newVal) {
    m_AllRead = newVal;
    return S_OK;
}

HRESULT CCommandInfo::SetSaveFlag(LONG fSave) {
    m_SaveFlag = fSave;
    return S_OK;
}

HRESULT CCommandInfo::GetSaveFlag(LONG* pfSave) {
    if (!pfSave) return E_POINTER;
    *pfSave = m_SaveFlag | (IsDirtyDeep() ? 1 : 0);
    return S_OK;
}

HRESULT CCommandInfo::get_CommandFilePtr(IDispatch** pVal) {
    if (!pVal) return E_POINTER;
    *pVal = m_CommandFilePtr.Get().detach();
    return S_OK;
}

HRESULT CCommandInfo::put_CommandFilePtr(IDispatch* newVal) {
    ComPtr<IDispatch> file;
    // A null argument, or an object without IDispatch, stores an empty pointer.
    if (newVal) newVal->QueryInterface(IDispatch::kIid, file.put_void());
    m_CommandFilePtr.Set(file.get());
    return S_OK;
}

HRESULT CCommandInfo::get_Comment(BSTR* pVal) {
    return frame::CopyOut(m_Comment, pVal);
}

HRESULT CCommandInfo::put_Comment(const BSTR& newVal) {
    m_Comment = newVal;
    // Marking dirty and firing both happen, so the comment counts as a saved change.
    m_fDirty = TRUE;
    FireModify();
    return S_OK;
}

HRESULT CCommandInfo::get_FixedCellCount(SHORT* pVal) {
    return frame::CopyOut(m_FixedCellCount, pVal);
}

HRESULT CCommandInfo::put_FixedCellCount(SHORT newVal) {
    // This fires the modify event but does not mark the command dirty.
    m_FixedCellCount = newVal;
    FireModify();
    return S_OK;
}

// ---- forms of every type ----

HRESULT CCommandInfo::GetAllFormNum(LONG* plFormNum) {
    if (!plFormNum) return E_POINTER;
    *plFormNum = m_Forms.GetSize();
    return S_OK;
}

HRESULT CCommandInfo::GetFormNameInAll(LONG lIndex, BSTR* pbstrFormName) {
    if (!pbstrFormName) return E_POINTER;
    *pbstrFormName = BSTR();
    if (IFormInfo* form = m_Forms.Peek(lIndex)) form->get_Name(pbstrFormName);
    return S_OK;
}

HRESULT CCommandInfo::GetFormInAll(const BSTR& bstrFormName, IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    // The first form whose name SameName accepts is handed out. Otherwise the output stays null.
    for (IFormInfo* form : m_Forms) {
        if (!form) continue;
        BSTR name;
        form->get_Name(&name);
        if (SameName(name, bstrFormName)) {
            HandOut(form, ppDispatch);
            break;
        }
    }
    return S_OK;
}

// ---- per-item values ----

namespace {

// The item for the type, length and scale members; outOfRange is set when
// lIndex lies outside all items (also when only shown items are counted).
ComPtr<IColumnInfo> ValueItem(const CComPtrArray<IColumnInfo>& columns, LONG index, LONG onlyShow,
                              bool* outOfRange) {
    *outOfRange = index < 0 || index >= columns.GetSize();
    return tables::ItemAt(columns, index, onlyShow);
}

}  // namespace

HRESULT CCommandInfo::GetColumnType(LONG lIndex, LONG fOnlyShow, SHORT* pnType) {
    if (!pnType) return E_POINTER;
    bool outOfRange = false;
    auto column = ValueItem(m_Columns, lIndex, fOnlyShow, &outOfRange);
    // -1 is written only for indexes outside all items. An in-range index that yields no item
    // leaves the output untouched.
    if (outOfRange) *pnType = -1;
    if (column) column->get_Type(pnType);
    return S_OK;
}

HRESULT CCommandInfo::GetColumnLength(LONG lIndex, LONG fOnlyShow, LONG* plLength) {
    if (!plLength) return E_POINTER;
    bool outOfRange = false;
    auto column = ValueItem(m_Columns, lIndex, fOnlyShow, &outOfRange);
    if (outOfRange) *plLength = -1;
    if (column) column->get_Length(plLength);
    return S_OK;
}

HRESULT CCommandInfo::GetColumnScale(LONG lIndex, LONG fOnlyShow, SHORT* pnScale) {
    if (!pnScale) return E_POINTER;
    bool outOfRange = false;
    auto column = ValueItem(m_Columns, lIndex, fOnlyShow, &outOfRange);
    if (outOfRange) *pnScale = -1;
    if (column) column->get_Scale(pnScale);
    return S_OK;
}

HRESULT CCommandInfo::SetGroup(LONG fNewValue) {
    // Only displayed columns whose setting has function 0 get the new group value. Columns without
    // a usable setting are skipped. m_fDirty is not set.
    for (IColumnInfo* column : m_Columns) {
        if (!column) continue;
        LONG display = 0;
        column->get_Display(&display);
        if (display == 0) continue;
        ComPtr<IDispatch> disp;
        column->GetSetting(disp.put());
        ComPtr<IColumnSetting> setting;
        if (!disp || FAILED(disp.As(&setting)) || !setting) continue;
        SHORT function = 0;
        setting->get_Function(&function);
        if (function == 0) setting->put_Group(fNewValue);
    }
    return S_OK;
}

HRESULT CCommandInfo::ClearDisplayColumnWidth() {
    for (IColumnInfo* column : m_Columns) {
        if (!column) continue;
        SHORT width = -1;
        column->get_ColumnWidth(&width);
        // -1 is the width written back. Columns already at -1 are not written.
        if (width != -1) column->put_ColumnWidth(-1);
    }
    return S_OK;
}
