// The result rows an output reads: from the fetched result set, or in direct
// fetch one row at a time from the driver through the API object.
#include <algorithm>
#include <cstring>

#include "com/safearray.h"
#include "comcalls.h"
#include "text/encoding.h"

using sheetdoc::Check;
using sheetdoc::Get;
using sheetdoc::ObjectOf;

namespace {

// The record count of a direct fetch, open until the rows end.
constexpr LONG kOpenRecordCount = 0x7FFFFFFF;
// Room the buffer keeps beyond the columns.
constexpr std::size_t kFetchBufferSlack = 16;

// Null when there is no data object. Otherwise it returns the data object's current result set,
// which each reader here asks for again on every call.
ComPtr<IQueryData> ResultSet(IVantorData* data) {
    if (!data) return nullptr;
    return ObjectOf<IQueryData>(data, &IVantorData::GetQueryData);
}

}  // namespace

// Turning direct fetch on resets the end flag and the row count, then sizes the row buffer from
// the result set's columns. With no result set the buffer stays empty, so FetchRow returns FALSE
// at once. Turning it off frees the buffer and cancels the query unless the rows ran to their end.
int CSheetDoc::SetDirectFetch(BOOL bDirect) {
    if (bDirect) {
        m_bDirectFetch = TRUE;
        m_bFetchEnd = FALSE;
        m_nFetchedCount = 0;
        m_pFetchBuffer.clear();
        ComPtr<IQueryData> result = ResultSet(m_pVantorData.get());
        if (!result) return 0;
        // The API object writes UTF-8 values of at most the columns'
        // CP932 lengths, each with its terminator.
        const LONG columns = Get(result.get(), &IQueryData::GetColumnNum);
        // Starts at the slack, then adds for each column the UTF-8 room for its CP932 length plus
        // one terminator byte. A zero or negative length counts as 0.
        std::size_t capacity = kFetchBufferSlack;
        for (LONG i = 0; i < columns; ++i) {
            LONG length = 0;
            Check(result->GetColumnLength(i, &length));
            capacity += Utf8CapacityForCp932(length > 0 ? static_cast<std::size_t>(length) : 0);
            capacity += 1;
        }
        m_pFetchBuffer.assign(capacity, '\0');
        return 0;
    }
    m_bDirectFetch = FALSE;
    m_pFetchBuffer.clear();
    // shrink_to_fit lets the buffer's memory go, not just its contents.
    m_pFetchBuffer.shrink_to_fit();
    // A fetch that reached ZAN_END has already committed and set m_bFetchEnd, so only an
    // unfinished fetch is cancelled.
    if (!m_bFetchEnd && m_pVantorData) {
        LONG ok = 0;
        Check(m_pVantorData->CancelQuery(&ok));
    }
    return 0;
}

LONG CSheetDoc::GetRecordCount() const {
    // The total is not known while rows come one at a time, so readers get the open count and must
    // stop when GetRecordStrings returns FALSE.
    if (m_bDirectFetch) return kOpenRecordCount;
    ComPtr<IQueryData> result = ResultSet(m_pVantorData.get());
    if (!result) return 0;
    return Get(result.get(), &IQueryData::GetRecordNum);
}

BOOL CSheetDoc::GetColumnItems(std::vector<std::string>& items) const {
    items.clear();
    ComPtr<IQueryData> result = ResultSet(m_pVantorData.get());
    if (!result) return FALSE;
    const LONG columns = Get(result.get(), &IQueryData::GetColumnNum);
    for (LONG i = 0; i < columns; ++i) {
        BSTR item;
        Check(result->GetColumnItem(i, &item));
        items.push_back(item.str());
    }
    return TRUE;
}

BOOL CSheetDoc::GetColumnTypes(LONG& nColumns, LONG& nRecords, std::vector<LONG>& types) const {
    types.clear();
    nColumns = 0;
    nRecords = 0;
    ComPtr<IQueryData> result = ResultSet(m_pVantorData.get());
    if (!result) return FALSE;
    nColumns = Get(result.get(), &IQueryData::GetColumnNum);
    // Taken through GetRecordCount, so in direct fetch this is the open count, not a real total.
    nRecords = GetRecordCount();
    for (LONG i = 0; i < nColumns; ++i) {
        SHORT type = 0;
        Check(result->GetColumnType(i, &type));
        DATA_TYPE dataType = TYPE_UNKNOWN;
        // The driver's type code is mapped by the data object into the document's DATA_TYPE.
        Check(m_pVantorData->GetDataType(type, &dataType));
        types.push_back(dataType);
    }
    return TRUE;
}

BOOL CSheetDoc::GetRecordStrings(LONG nRecord, std::vector<std::string>& values) {
    values.clear();
    // In direct fetch nRecord is not used: each call returns the driver's next row.
    if (m_bDirectFetch) return FetchRow(values);
    ComPtr<IQueryData> result = ResultSet(m_pVantorData.get());
    if (!result) return FALSE;
    VARIANT record;
    RECORD_KIND kind{};
    LONG ok = 0;
    Check(result->GetRecord(nRecord, &record, &kind, &ok));
    // FALSE when the record is not found or does not hold an array.
    if (!ok || !(record.vt & VT_ARRAY) || !record.parray) return FALSE;
    LONG lower = 0, upper = -1;
    Check(SafeArrayGetLBound(record.parray, 1, &lower));
    Check(SafeArrayGetUBound(record.parray, 1, &upper));
    // The bounds are inclusive. An empty array has its upper bound below its lower bound and
    // yields no values.
    for (LONG i = lower; i <= upper; ++i) {
        BSTR value;
        Check(SafeArrayGetElement(record.parray, &i, &value));
        values.push_back(value.str());
    }
    return TRUE;
}

BOOL CSheetDoc::FetchRow(std::vector<std::string>& values) {
    LONG finished = 0;
    Check(m_pVantorData->IsFetchFinished(&finished));
    // Both a finished fetch and an empty buffer end the rows; the buffer is left empty when there
    // was no result set.
    if (finished || m_pFetchBuffer.empty()) return FALSE;
    ComPtr<IQorApi> api = ComPtr<IVantorData>(m_pVantorData).As<IQorApi>();
    if (!api) return FALSE;
    LONG code = ZAN_UNKNOWN;
    Check(api->FetchSjis(m_pFetchBuffer.data(), static_cast<ULONG>(m_pFetchBuffer.size()), &code));
    // The end of the rows commits and sets m_bFetchEnd, so switching direct fetch off later skips
    // the cancel.
    if (code == ZAN_END) {
        LONG ret = 0;
        Check(api->Transact(ZAN_TRANSACT_COMMIT, &ret));
        m_bFetchEnd = TRUE;
        return FALSE;
    }
    // A driver error, a row too long for the buffer included, ends the rows
    // without a commit; switching direct fetch off then cancels the query.
    if (code != ZAN_CONTINUE) return FALSE;
    ComPtr<IQueryData> result = ResultSet(m_pVantorData.get());
    const LONG columns = result ? Get(result.get(), &IQueryData::GetColumnNum) : 0;
    const char* buffer = m_pFetchBuffer.data();
    const std::size_t size = m_pFetchBuffer.size();
    std::size_t at = 0;
    // The row holds the column values back to back, each NUL-terminated. With buffer "AB\0C\0" and
    // two columns, the first pass reads "AB" and moves at to 3, and the second reads "C" and moves
    // at to 5. Past the buffer's end n is 0 and an empty value is added, so values gets one entry
    // per column.
    for (LONG i = 0; i < columns; ++i) {
        const std::size_t n = at < size ? ::strnlen(buffer + at, size - at) : 0;
        values.emplace_back(buffer + std::min(at, size), n);
        at += n + 1;
    }
    ++m_nFetchedCount;
    return TRUE;
}
