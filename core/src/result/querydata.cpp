// The result set's properties, its columns and their layout.
#include "result/querydata.h"

#include <algorithm>

#include "core/datatypes.h"
#include "frame/children.h"
#include "frame/registry.h"

namespace result {

// The checks run in order and the first match wins, so a type the traits call a date format type
// gets 75 bytes even if it is also a large object type. Without traits, only the select-list rule
// and the length apply.
std::size_t CellLimit(SHORT type, LONG length, LONG selectValues,
                      const CProviderDataTypes* traits) {
    if (traits && traits->IsDateFormatType(type)) return kDateTextBytes;
    if (traits && traits->IsLargeObjectType(type)) return kLongTextBytes;
    // The select-list rule only raises a limit. Length 20 with three select values gives 128,
    // while length 200 keeps 200. A length of zero or below with no select values gives a limit of
    // 0.
    if (selectValues > 0 && length < static_cast<LONG>(kSelectListBytes)) return kSelectListBytes;
    return length > 0 ? static_cast<std::size_t>(length) : 0;
}

}  // namespace result

namespace {

// Reads a column property through getter into out; out holds outside when
// there is no column at the index.
template <class T>
HRESULT ColumnValue(IQueryColumn* column, HRESULT (IQueryColumn::*getter)(T*), T* out, T outside) {
    // The getter's own HRESULT is not passed on: with a non-null out the answer is always S_OK,
    // and the caller tells a missing column only by the outside value.
    if (!out) return E_POINTER;
    *out = outside;
    // out already holds outside here, so a getter that writes nothing leaves that value in place.
    if (column) (column->*getter)(out);
    return S_OK;
}

}  // namespace

// ---- properties ----

HRESULT CQueryData::get_FetchEnd(LONG* pVal) {
    // The acquire load pairs with the release store in put_FetchEnd. Once the creating thread sees
    // the value the fetch thread stored, it also sees the writes that thread made before the
    // store.
    if (!pVal) return E_POINTER;
    *pVal = m_FetchEnd.load(std::memory_order_acquire);
    return S_OK;
}
HRESULT CQueryData::put_FetchEnd(LONG newVal) {
    m_FetchEnd.store(newVal, std::memory_order_release);
    return S_OK;
}

// ---- columns and layout ----

HRESULT CQueryData::AddColumn(IDispatch* pDispatch, LONG* plIndex) {
    // *plIndex stays -1 when the column is refused: after the records' layout is ready, or when
    // memory for its edit count runs out.
    if (!plIndex) return E_POINTER;
    *plIndex = -1;
    // The records' layout is fixed by Init.
    if (m_Records.Ready()) return S_OK;
    // Reserving before ListAdd means the push_back below cannot throw after the column is in the
    // list. This keeps exactly one edit count per column.
    try {
        m_ColumnEdits.reserve(m_ColumnEdits.size() + 1);
    } catch (const std::bad_alloc&) {
        return S_OK;
    }
    // An edit count is added only when ListAdd reports success, so a refused column leaves
    // m_ColumnEdits unchanged.
    if (frame::ListAdd(m_Columns, pDispatch, plIndex)) m_ColumnEdits.push_back(0);
    return S_OK;
}

// Init lays out the records once from the columns, then clears every structure that named records
// of the old store. Once records exist, a later call changes nothing.
HRESULT CQueryData::Init() {
    // Records that exist keep the layout they were stored with.
    if (m_Records.Count() > 0) return S_OK;
    const CProviderDataTypes* traits = GetProviderDataTypes(m_DBKind);
    std::vector<std::size_t> limits;
    try {
        limits.reserve(static_cast<std::size_t>(m_Columns.GetSize()));
    } catch (const std::bad_alloc&) {
        return S_OK;
    }
    // The limits follow the column order, so limits[i] is the byte limit of column i in every
    // record.
    for (IQueryColumn* column : m_Columns) {
        SHORT type = 0;
        LONG length = 0;
        LONG selectValues = 0;
        column->get_Type(&type);
        column->get_Length(&length);
        column->GetSelectValueNum(&selectValues);
        limits.push_back(result::CellLimit(type, length, selectValues, traits));
    }
    // Without memory for the layout no record can be stored: AddRecord then
    // answers -1, which ends a fetch for lack of memory.
    m_Records.Reset(limits);
    // The history and the order named records of the store just emptied.
    m_OpenGroup.clear();
    // Undo entries name records by place and identity in the store just emptied, so they are
    // dropped rather than applied to the new records.
    m_UndoStack.clear();
    m_RedoStack.clear();
    m_Undone.clear();
    m_ReadImages.clear();
    // With m_Sorted false, Physical and Position return the index they are given until a new order
    // is built.
    m_Sorted = false;
    m_Order.clear();
    m_PositionOf.clear();
    m_Search.active = false;
    return S_OK;
}

HRESULT CQueryData::GetColumnNum(LONG* plColumnNum) {
    return frame::ListCount(m_Columns, plColumnNum);
}

HRESULT CQueryData::GetColumn(LONG lIndex, IDispatch** ppDispatch) {
    return frame::ListGet(m_Columns, lIndex, ppDispatch);
}

HRESULT CQueryData::GetColumnID(LONG lIndex, ULONG* pdwID) {
    // For an index with no column, the answers are: ID 0xFFFFFFFF, names a null BSTR, lengths,
    // type, scale and null -1, data type TYPE_UNKNOWN.
    return ColumnValue(ColumnAt(lIndex), &IQueryColumn::get_ID, pdwID, ULONG{0xFFFFFFFF});
}
HRESULT CQueryData::GetOwnerName(LONG lIndex, BSTR* pbstrOwnerName) {
    return ColumnValue(ColumnAt(lIndex), &IQueryColumn::get_OwnerName, pbstrOwnerName, BSTR());
}
HRESULT CQueryData::GetTableName(LONG lIndex, BSTR* pbstrTableName) {
    return ColumnValue(ColumnAt(lIndex), &IQueryColumn::get_TableName, pbstrTableName, BSTR());
}
HRESULT CQueryData::GetColumnName(LONG lIndex, BSTR* pbstrColumnName) {
    return ColumnValue(ColumnAt(lIndex), &IQueryColumn::get_ColumnName, pbstrColumnName, BSTR());
}
HRESULT CQueryData::GetColumnItem(LONG lIndex, BSTR* pbstrColumnItem) {
    return ColumnValue(ColumnAt(lIndex), &IQueryColumn::get_ColumnItem, pbstrColumnItem, BSTR());
}
HRESULT CQueryData::GetColumnLength(LONG lIndex, LONG* plLength) {
    return ColumnValue(ColumnAt(lIndex), &IQueryColumn::get_Length, plLength, LONG{-1});
}
HRESULT CQueryData::GetColumnDispLength(LONG lIndex, LONG* plDispLength) {
    return ColumnValue(ColumnAt(lIndex), &IQueryColumn::get_DispLength, plDispLength, LONG{-1});
}
HRESULT CQueryData::GetColumnType(LONG lIndex, SHORT* pnType) {
    return ColumnValue(ColumnAt(lIndex), &IQueryColumn::get_Type, pnType, SHORT{-1});
}
HRESULT CQueryData::GetColumnDataType(LONG lIndex, DATA_TYPE* pDataType) {
    return ColumnValue(ColumnAt(lIndex), &IQueryColumn::get_DataType, pDataType, TYPE_UNKNOWN);
}
HRESULT CQueryData::GetColumnScale(LONG lIndex, SHORT* pnScale) {
    return ColumnValue(ColumnAt(lIndex), &IQueryColumn::get_Scale, pnScale, SHORT{-1});
}
HRESULT CQueryData::GetColumnNull(LONG lIndex, SHORT* pnNull) {
    return ColumnValue(ColumnAt(lIndex), &IQueryColumn::get_Null, pnNull, SHORT{-1});
}
HRESULT CQueryData::GetColumnIME(LONG lIndex, SHORT* pnIME) {
    // Unlike the other numeric getters, a missing column answers IME 0 here, not -1.
    return ColumnValue(ColumnAt(lIndex), &IQueryColumn::get_IME, pnIME, SHORT{0});
}
HRESULT CQueryData::SetColumnIME(LONG lIndex, SHORT nIME) {
    // An index with no column is ignored and the call still answers S_OK.
    if (IQueryColumn* column = ColumnAt(lIndex)) column->put_IME(nIME);
    return S_OK;
}

// The column hands out its object with a reference for the caller.
HRESULT CQueryData::GetColumnIndex(LONG lIndex, IDispatch** ppDispatch) {
    // The template argument is written out because nullptr alone would not deduce T as IDispatch*.
    return ColumnValue<IDispatch*>(ColumnAt(lIndex), &IQueryColumn::get_Index, ppDispatch, nullptr);
}
HRESULT CQueryData::GetColumnKey(LONG lIndex, IDispatch** ppDispatch) {
    return ColumnValue<IDispatch*>(ColumnAt(lIndex), &IQueryColumn::get_Key, ppDispatch, nullptr);
}
HRESULT CQueryData::GetColumnForeignKey(LONG lIndex, IDispatch** ppDispatch) {
    return ColumnValue<IDispatch*>(ColumnAt(lIndex), &IQueryColumn::get_ForeignKey, ppDispatch,
                                   nullptr);
}

// With lPos -1 the answer is true when any column is a large object type. Without traits for
// m_DBKind, or for an index with no column, it is false.
HRESULT CQueryData::IsLargeObject(LONG lPos, VARIANT_BOOL* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    const CProviderDataTypes* traits = GetProviderDataTypes(m_DBKind);
    if (!traits) return S_OK;
    auto large = [traits](IQueryColumn* column) {
        SHORT type = 0;
        column->get_Type(&type);
        return traits->IsLargeObjectType(type);
    };
    bool answer = false;
    if (lPos == -1) {
        answer = std::any_of(m_Columns.begin(), m_Columns.end(), large);
    } else if (IQueryColumn* column = ColumnAt(lPos)) {
        answer = large(column);
    }
    // True is stored as 1, as callers compare with it.
    *pfRet = answer ? 1 : 0;
    return S_OK;
}

// An index with no column answers the value itself, the same as a column whose select list lacks
// the value.
HRESULT CQueryData::GetReplaceText(LONG lPos, const BSTR& bstrValue, BSTR* pbstrText) {
    if (!pbstrText) return E_POINTER;
    if (IQueryColumn* column = ColumnAt(lPos)) return column->GetReplaceText(bstrValue, pbstrText);
    *pbstrText = bstrValue;
    return S_OK;
}

// The comparison uses the user's default locale with no flags, and the lowest index wins when
// names repeat.
LONG CQueryData::FindColumn(const BSTR& name) const {
    for (LONG i = 0; i < m_Columns.GetSize(); ++i) {
        BSTR columnName;
        m_Columns.Peek(i)->get_ColumnName(&columnName);
        if (VarBstrCmp(columnName, name, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ) return i;
    }
    return -1;
}

// ---- update keys and values, edit state ----

HRESULT CQueryData::SetColumnUpdateKey(LONG lIndex, LONG fUpdateKey, LONG* pfRet) {
    // *pfRet reports only whether a column exists at the index; what put_UpdateKey returns is not
    // looked at.
    if (!pfRet) return E_POINTER;
    IQueryColumn* column = ColumnAt(lIndex);
    *pfRet = column ? 1 : 0;
    if (column) column->put_UpdateKey(fUpdateKey);
    return S_OK;
}

HRESULT CQueryData::GetColumnUpdateKey(LONG lIndex, LONG* pfUpdateKey, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    IQueryColumn* column = ColumnAt(lIndex);
    *pfRet = column ? 1 : 0;
    // pfUpdateKey may be null: the call then only says whether the column exists.
    if (column && pfUpdateKey) column->get_UpdateKey(pfUpdateKey);
    return S_OK;
}

HRESULT CQueryData::SetColumnUpdateValue(LONG lIndex, SHORT nOperator, const BSTR& bstrValue,
                                         LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    IQueryColumn* column = ColumnAt(lIndex);
    *pfRet = column ? 1 : 0;
    if (column) {
        column->put_UpdateOperator(nOperator);
        column->put_UpdateValue(bstrValue);
    }
    return S_OK;
}

HRESULT CQueryData::GetColumnUpdateValue(LONG lIndex, SHORT* pnOperator, BSTR* pbstrValue,
                                         LONG* pfRet) {
    // Either output may be null, and only the ones given are filled.
    if (!pfRet) return E_POINTER;
    IQueryColumn* column = ColumnAt(lIndex);
    *pfRet = column ? 1 : 0;
    if (column) {
        if (pnOperator) column->get_UpdateOperator(pnOperator);
        if (pbstrValue) column->get_UpdateValue(pbstrValue);
    }
    return S_OK;
}

// An index outside m_ColumnEdits answers 0. The count covers accepted edits of records that are
// not insert records, so a column changed only in new records reads as unmodified.
HRESULT CQueryData::IsColumnModified(LONG lColumn, LONG* pfModify) {
    if (!pfModify) return E_POINTER;
    *pfModify = lColumn >= 0 && static_cast<std::size_t>(lColumn) < m_ColumnEdits.size() &&
                        m_ColumnEdits[static_cast<std::size_t>(lColumn)] > 0
                    ? 1
                    : 0;
    return S_OK;
}

FRAME_REGISTER_CLASS(CQueryData, "QueryData");
