#pragma once
// The result set: the rows of one query as text cells, with the column
// objects that describe them. Its creator sets DBKind, adds the columns,
// calls Init once and appends the rows; clients then read (and edit) them.
//
// Cell limits, in CP932 bytes, follow the column: 75 for a date shown
// through the session's date format, 10240 for long text, otherwise the
// column's Length, raised to 128 for a column with a select list. A longer
// value is cut at a character boundary when it is appended. How records
// are stored is described in result/records.h.
//
// Threads: AddRecord may run on a fetch thread while the thread that
// created the result set reads the records below the count it has seen;
// FetchEnd may be set from the fetch thread. Every other member runs on the
// creating thread.
#include <atomic>
#include <vector>

#include "core/querydata.h"
#include "frame/object.h"
#include "frame/ptrarray.h"
#include "result/records.h"

class CProviderDataTypes;

namespace result {

// Limits of a cell in CP932 bytes.
inline constexpr std::size_t kDateTextBytes = 75;
inline constexpr std::size_t kLongTextBytes = 10240;
inline constexpr std::size_t kSelectListBytes = 128;

// The limit of a column's cells, from its type code, length and number of
// select values, under the traits of the result set's database kind (none:
// no type is a date or long text type).
std::size_t CellLimit(SHORT type, LONG length, LONG selectValues, const CProviderDataTypes* traits);

}  // namespace result

class CQueryData : public frame::Object<CQueryData, IQueryData, frame::ErrorInfo<IQueryData>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_QueryData;
    static constexpr const char* kProgId = "TOLQ.QueryData.1";

#define QUERYDATA_FIELDS(F)                           \
    F(DBKind, DB_KIND, DB_NONE, Plain, NoCopy)        \
    F(FetchEnd, std::atomic<LONG>, 0, Custom, NoCopy) \
    F(CurrentRecord, LONG, 0, Plain, NoCopy)          \
    F(CurrentColumn, LONG, 0, Plain, NoCopy)          \
    F(CheckNull, LONG, 0, Plain, NoCopy)
    FRAME_FIELDS(IQueryData, QUERYDATA_FIELDS)
    // Set by a fetch thread when it ends, read by the creating thread.
    HRESULT get_FetchEnd(LONG* pVal) override;
    HRESULT put_FetchEnd(LONG newVal) override;

    FRAME_OVERRIDE_METHODS(IQUERYDATA_MEMBERS)

  protected:
    // The column object at i, or null.
    IQueryColumn* ColumnAt(LONG i) const {
        return m_Columns.Peek(i);
    }
    // The record at index i, or an empty reference. Every member that takes
    // a record index comes here.
    result::RecordRef RecordAt(LONG i) const {
        return m_Records.At(i);
    }
    // Column count of the records (fixed by Init).
    LONG RecordColumns() const {
        return static_cast<LONG>(m_Records.Columns());
    }

    // The answer of GetRecordColumnIndex for a column of an existing record.
    HRESULT CellOut(LONG lIndex, LONG lColumn, RECORD_KIND* pRecordKind, BSTR* pbstrData);
    // The first column whose ColumnName equals name exactly, or -1.
    LONG FindColumn(const BSTR& name) const;

    CComPtrArray<IQueryColumn> m_Columns;
    // Per column: accepted edits of records that are not insert records.
    std::vector<LONG> m_ColumnEdits;
    result::RecordStore m_Records;
};
