// Appending and reading the records of a result set, and copying them.
#include <algorithm>

#include "com/safearray.h"
#include "core/sqlquote.h"
#include "result/querydata.h"

// Append answers the new count, so *plIndex is the count after this row (1 for the first) or -1
// when the row was refused; the HRESULT is S_OK either way.
HRESULT CQueryData::AddRecord(const char* pRow, ULONG cbRow, LONG* plIndex) {
    if (!plIndex) return E_POINTER;
    *plIndex = m_Records.Append(pRow, cbRow);
    return S_OK;
}

HRESULT CQueryData::GetRecordNum(LONG* plRecordNum) {
    if (!plRecordNum) return E_POINTER;
    *plRecordNum = m_Records.Count();
    return S_OK;
}

// A missing record, or a failed array allocation or access, leaves *pfRet 0 with S_OK; the
// variant, cleared first, stays empty.
HRESULT CQueryData::GetRecord(LONG lIndex, VARIANT* pvaRecord, RECORD_KIND* pRecordKind,
                              LONG* pfRet) {
    if (!pvaRecord || !pfRet) return E_POINTER;
    VariantClear(pvaRecord);
    *pfRet = 0;
    result::RecordRef record = RecordAt(lIndex);
    if (!record) return S_OK;
    const LONG columns = RecordColumns();
    SafeArrayPtr values(SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(columns)));
    if (!values) return S_OK;
    if (columns > 0) {
        BSTR* cells = nullptr;
        if (FAILED(SafeArrayAccessData(values.get(), reinterpret_cast<void**>(&cells)))) {
            return S_OK;
        }
        for (LONG i = 0; i < columns; ++i)
            cells[i] = BSTR(record.Cell(static_cast<std::size_t>(i)));
        SafeArrayUnaccessData(values.get());
    }
    // The variant takes the array only here, once every cell is filled.
    pvaRecord->vt = VT_ARRAY | VT_BSTR;
    pvaRecord->parray = values.release();
    if (pRecordKind) *pRecordKind = static_cast<RECORD_KIND>(record.Kind());
    *pfRet = 1;
    return S_OK;
}

// *pfRet alone tells whether the record exists; pRecordKind may be null.
HRESULT CQueryData::GetRecordKind(LONG lIndex, RECORD_KIND* pRecordKind, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    result::RecordRef record = RecordAt(lIndex);
    *pfRet = record ? 1 : 0;
    if (record && pRecordKind) *pRecordKind = static_cast<RECORD_KIND>(record.Kind());
    return S_OK;
}

HRESULT CQueryData::SetRecordKind(LONG lIndex, RECORD_KIND RecordKind, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    result::RecordRef record = RecordAt(lIndex);
    *pfRet = record ? 1 : 0;
    if (record) record.SetKind(RecordKind);
    return S_OK;
}

HRESULT CQueryData::CellOut(LONG lIndex, LONG lColumn, RECORD_KIND* pRecordKind, BSTR* pbstrData) {
    if (!pbstrData) return E_POINTER;
    *pbstrData = BSTR();
    result::RecordRef record = RecordAt(lIndex);
    // With 3 columns, column -2 reads column 0 and column 7 reads column 2.
    const LONG columns = RecordColumns();
    // Without columns there is no cell to fall back on.
    if (!record || columns == 0) return S_OK;
    // A column past either end reads the nearest one.
    lColumn = std::clamp<LONG>(lColumn, 0, columns - 1);
    *pbstrData = BSTR(record.Cell(static_cast<std::size_t>(lColumn)));
    if (pRecordKind) *pRecordKind = static_cast<RECORD_KIND>(record.Kind());
    return S_OK;
}

HRESULT CQueryData::GetRecordColumnIndex(LONG lIndex, LONG lColumn, RECORD_KIND* pRecordKind,
                                         BSTR* pbstrData) {
    return CellOut(lIndex, lColumn, pRecordKind, pbstrData);
}

HRESULT CQueryData::GetRecordColumnIndex2(LONG lIndex, LONG lColumn, RECORD_KIND* pRecordKind,
                                          BSTR* pbstrData) {
    HRESULT hr = CellOut(lIndex, lColumn, pRecordKind, pbstrData);
    // On a missing record the empty BSTR is passed to DoubleSqlQuotes as well.
    if (SUCCEEDED(hr)) DoubleSqlQuotes(*pbstrData);
    return hr;
}

BSTR CQueryData::ReadCell(LONG lIndex, LONG lColumn) const {
    result::RecordRef record = RecordAt(lIndex);
    if (!record || lColumn < 0 || lColumn >= RecordColumns()) return BSTR();
    // The lookup goes by identity, which survives moves, not by index: when a saved image exists
    // for this record, the cell is read from that image instead of the live slot.
    const auto read = m_ReadImages.find(record.Id());
    if (read != m_ReadImages.end())
        record =
            result::RecordRef(const_cast<std::byte*>(read->second.data()), m_Records.Columns());
    return BSTR(record.Cell(static_cast<std::size_t>(lColumn)));
}

HRESULT CQueryData::GetRecordColumn(LONG lIndex, const BSTR& bstrColumnName,
                                    RECORD_KIND* pRecordKind, BSTR* pbstrData) {
    if (!pbstrData) return E_POINTER;
    *pbstrData = BSTR();
    if (!RecordAt(lIndex)) return S_OK;
    const LONG column = FindColumn(bstrColumnName);
    // A name that matches no column answers an empty string here, rather than reaching CellOut,
    // which would clamp -1 to column 0.
    if (column < 0) return S_OK;
    return CellOut(lIndex, column, pRecordKind, pbstrData);
}

HRESULT CQueryData::GetRecordColumn2(LONG lIndex, const BSTR& bstrColumnName,
                                     RECORD_KIND* pRecordKind, BSTR* pbstrData) {
    HRESULT hr = GetRecordColumn(lIndex, bstrColumnName, pRecordKind, pbstrData);
    if (SUCCEEDED(hr)) DoubleSqlQuotes(*pbstrData);
    return hr;
}

HRESULT CQueryData::GetRecordSjis(LONG lIndex, RECORD_KIND* pRecordKind, char* pRecordData,
                                  ULONG cbCapacity, ULONG* pcbRecord) {
    if (pcbRecord) *pcbRecord = 0;
    result::RecordRef record = RecordAt(lIndex);
    if (!record) return S_OK;
    const std::string_view run = record.Run();
    // The length tells a caller whose buffer was too small what to allocate.
    if (pcbRecord) *pcbRecord = static_cast<ULONG>(run.size());
    // Nothing is copied when the buffer is too short or null, but the length stays set; with no
    // columns the run is empty and a null buffer is accepted.
    if (run.size() > cbCapacity || (!pRecordData && !run.empty())) return S_OK;
    // The cells go out with their NULs, and nothing is added after the last one.
    if (!run.empty()) std::copy(run.begin(), run.end(), pRecordData);
    if (pRecordKind) *pRecordKind = static_cast<RECORD_KIND>(record.Kind());
    return S_OK;
}

HRESULT CQueryData::GetRecordColumnIndexSjis(LONG lIndex, LONG lColumn, RECORD_KIND* pRecordKind,
                                             const char** ppszData) {
    if (!ppszData) return E_POINTER;
    result::RecordRef record = RecordAt(lIndex);
    if (!record || lColumn < 0 || lColumn >= RecordColumns()) return S_OK;
    *ppszData = record.CellText(static_cast<std::size_t>(lColumn));
    if (pRecordKind) *pRecordKind = static_cast<RECORD_KIND>(record.Kind());
    return S_OK;
}

HRESULT CQueryData::IsRecordColumnModified(LONG lRecord, LONG lColumn, LONG* pfModify) {
    if (!pfModify) return E_POINTER;
    // A cell counts as modified when its own edit count is above zero; a missing record or column
    // answers 0.
    result::RecordRef record = RecordAt(lRecord);
    *pfModify = record && lColumn >= 0 && lColumn < RecordColumns() &&
                        record.CellEdits(static_cast<std::size_t>(lColumn)) > 0
                    ? 1
                    : 0;
    return S_OK;
}

// The target gets the same column objects and a copy of every record, in
// index order, as a fetched record: kinds and edit state stay behind.
// pfRet is 1 when every record arrived.
HRESULT CQueryData::CopyRecordset(IDispatch* pDispatch, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    ComPtr<IQueryData> target;
    if (!pDispatch || FAILED(pDispatch->QueryInterface(IQueryData::kIid, target.put_void())) ||
        !target) {
        return S_OK;
    }
    // The settings go across before the columns, and Init runs only after every column was added
    // and before the first record.
    target->put_DBKind(m_DBKind);
    target->put_CheckNull(m_CheckNull);
    target->put_CurrentColumn(m_CurrentColumn);
    target->put_CurrentRecord(m_CurrentRecord);
    target->put_FetchEnd(m_FetchEnd.load(std::memory_order_acquire));
    for (IQueryColumn* column : m_Columns) {
        LONG index = -1;
        // The index the target assigns is not used.
        target->AddColumn(column, &index);
    }
    target->Init();
    const LONG count = m_Records.Count();
    for (LONG i = 0; i < count; ++i) {
        // A run is the row form AddRecord takes, so each record arrives as an appended row.
        const std::string_view run = RecordAt(i).Run();
        LONG added = -1;
        target->AddRecord(run.data(), static_cast<ULONG>(run.size()), &added);
        // The first refusal stops the copy, leaving *pfRet 0 and the target holding the records
        // before it.
        if (added < 0) return S_OK;
    }
    *pfRet = 1;
    return S_OK;
}
