// Editing values and records: the input checks, inserting, marking and
// removing records, and the counts an update reads.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "com/safearray.h"
#include "core/datatypes.h"
#include "result/inputrules.h"
#include "result/querydata.h"
#include "text/encoding.h"

namespace {

// True when kind shares any bit with bit; if bit holds several bits, one match is enough.
bool Has(LONG kind, LONG bit) {
    return (kind & bit) != 0;
}

}  // namespace

// What a record adds to the counts: an insert record once it holds a value,
// a marked record, a changed record without the mark.
void CQueryData::Tally(LONG kind, LONG edits, LONG sign) {
    // The tests run insert, then delete, then update, so a record with several bits counts once,
    // under the first that matches. An insert record that is also marked counts only as inserted,
    // and only once it has edits.
    if (Has(kind, RECORD_INSERT)) {
        if (edits > 0) m_Counts.inserted += sign;
    } else if (Has(kind, RECORD_DELETE)) {
        m_Counts.deleted += sign;
    } else if (Has(kind, RECORD_UPDATE)) {
        m_Counts.updated += sign;
    }
}

// Takes the record's old contribution out of the counts before the change and adds the new one
// after, so the counts follow every change of kind or edits. For example, marking an updated
// record moves one from updated to deleted.
void CQueryData::SetState(result::RecordRef record, LONG kind, LONG edits) {
    Tally(record.Kind(), record.Edits(), -1);
    record.SetKind(kind);
    record.SetEdits(edits);
    Tally(kind, edits, +1);
}

// Sets the warning bit when any column's last error is INPUT_INCORRECT_DATA and clears it
// otherwise. It reads the columns' last errors rather than this record's cells, so the bit
// reflects the latest input on each column.
void CQueryData::UpdateWarning(result::RecordRef record) {
    bool doubtful = false;
    for (IQueryColumn* column : m_Columns) {
        INT last = 0;
        column->get_LastError(&last);
        if (last == INPUT_INCORRECT_DATA) doubtful = true;
    }
    const LONG kind = record.Kind();
    record.SetKind(doubtful ? (kind | RECORD_WARNING) : (kind & ~LONG{RECORD_WARNING}));
}

void CQueryData::AddEntry(result::UndoEntry entry) {
    try {
        m_OpenGroup.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        // The change stands; only its history is lost.
    }
}

// Runs its checks in a fixed order: bounds, a marked record, a NUL, the numeric type, the length,
// the not-null rule, an unchanged value, then the list or input rule. Only after all of them does
// it touch the store, the read image and the undo group. It returns 0 when the value is stored, 1
// when the cell already holds the text, INPUT_INCORRECT_DATA when a value not in the list is
// stored anyway, and a refusal code otherwise.
SHORT CQueryData::StoreValue(LONG physical, LONG lColumn, std::string_view text, bool recording) {
    // Cleared first so that a message from an earlier call never outlives it; only the NUL, list
    // and rule checks set a new one.
    m_LastInputError.clear();
    result::RecordRef record = m_Records.At(physical);
    if (!record || lColumn < 0 || lColumn >= RecordColumns()) return INPUT_INDEX_ERROR;
    const auto column = static_cast<std::size_t>(lColumn);
    IQueryColumn* info = ColumnAt(lColumn);
    const std::size_t length = Cp932ByteCount(text);
    // Looked at only for an empty text. The not-null check below refuses an empty value only while
    // another cell of the record holds text, so a record left wholly empty passes.
    bool othersHoldText = false;
    if (text.empty()) {
        for (std::size_t i = 0; i < m_Records.Columns(); ++i)
            if (i != column && !record.Cell(i).empty()) othersHoldText = true;
    }
    // A record marked for deletion takes no values, but its warning bit is still refreshed.
    if (Has(record.Kind(), RECORD_DELETE)) {
        UpdateWarning(record);
        return INPUT_NOT_EDITRECORD;
    }
    // Refused before any other check, so that the message names the NUL.
    if (std::optional<std::string> message = result::NulMessage(text)) {
        m_LastInputError = std::move(*message);
        info->put_LastError(INPUT_INCORRECT_DATA);
        return INPUT_INCORRECT_DATA;
    }
    DATA_TYPE dataType = TYPE_UNKNOWN;
    info->get_DataType(&dataType);
    // An empty text skips this test, so clearing a numeric cell passes. A non-number gets
    // INPUT_WRONG_TYPE with no message, and no last error is set on the column.
    if (dataType == TYPE_NUM && !text.empty() && !result::IsDecimalNumber(text))
        return INPUT_WRONG_TYPE;

    SHORT type = 0;
    LONG declared = 0;
    info->get_Type(&type);
    info->get_Length(&declared);
    const CProviderDataTypes* traits = GetProviderDataTypes(m_DBKind);
    // Date-format columns are measured against a fixed text size. Others leave one byte of the
    // declared length, so a column declared as 11 takes at most 10 bytes as counted by
    // Cp932ByteCount, and one declared as 0 takes no text at all.
    const long long limit = traits && traits->IsDateFormatType(type)
                                ? static_cast<long long>(result::kDateTextBytes)
                                : static_cast<long long>(declared) - 1;
    // Nor may a value pass its cell: user input is never cut.
    if (length > 0 && (static_cast<long long>(length) > limit || length > m_Records.Limit(column)))
        return INPUT_OVER_LENGTH;

    SHORT nullable = 1;
    info->get_Null(&nullable);
    // All five conditions must hold, so with m_CheckNull at zero, or a DB_NEC database, an empty
    // value passes this check.
    if (text.empty() && othersHoldText && nullable == 0 && m_CheckNull != 0 && m_DBKind != DB_NEC)
        return INPUT_NOT_NULL;
    // An unchanged value returns 1 before the rule checks, so it adds no edit, no undo entry and
    // no change of state.
    if (record.Cell(column) == text) return 1;

    INPUT_DATA_KIND kind = INPUT_KIND_ALL;
    info->get_InputKind(&kind);
    bool notInList = false;
    if (kind == INPUT_KIND_SELECTLIST) {
        BSTR value;
        LONG inList = 0;
        // A value missing from the list is not refused. Its message is kept, and notInList makes
        // the answer INPUT_INCORRECT_DATA after the value is stored.
        info->GetReplaceTextExist(BSTR(text), &value, &inList);
        if (!inList) {
            m_LastInputError = result::NotInListMessage(text);
            notInList = true;
        }
    } else {
        INPUT_DATA_RULE rule = INPUT_RULE_BETWEEN;
        LONG min = 0;
        LONG max = 0;
        info->get_InputRule(&rule);
        info->get_InputMin(&min);
        info->get_InputMax(&max);
        // Unlike the list check, a broken input rule refuses the value outright and leaves the
        // cell as it was.
        if (std::optional<std::string> message = result::RuleMessage(kind, rule, min, max, text)) {
            m_LastInputError = std::move(*message);
            info->put_LastError(INPUT_INCORRECT_DATA);
            return INPUT_INCORRECT_DATA;
        }
    }

    const LONG recordKind = record.Kind();
    const bool insertRecord = Has(recordKind, RECORD_INSERT);
    result::UndoEntry entry;
    if (recording) {
        entry.kind = result::UndoKind::Input;
        entry.record = physical;
        entry.id = record.Id();
        entry.position = Position(physical);
        entry.column = lColumn;
        // setsUpdate is true only when this edit is the one that adds RECORD_UPDATE to a fetched
        // record. The text is the cell's value before SetCell replaces it.
        entry.setsUpdate = !insertRecord && !Has(recordKind, RECORD_UPDATE);
        entry.text = std::string(record.Cell(column));
    }
    // A fetched record is found again by the values it was read with, so
    // they are kept before its first change; without memory for them the
    // change is refused.
    if (!insertRecord && !m_ReadImages.count(record.Id())) {
        try {
            m_ReadImages.emplace(
                record.Id(),
                std::vector<std::byte>(record.Slot(), record.Slot() + m_Records.SlotSize()));
        } catch (const std::bad_alloc&) {
            return INPUT_INDEX_ERROR;
        }
    }
    // A failure here leaves the read image in place but changes neither state nor counts.
    if (!m_Records.SetCell(physical, column, text)) return INPUT_INDEX_ERROR;
    // Insert records keep their kind and only gain an edit, which brings them into the inserted
    // count with their first value. A fetched record gains RECORD_UPDATE.
    SetState(record, insertRecord ? recordKind : (recordKind | RECORD_UPDATE), record.Edits() + 1);
    // Cell edits and per-column counts grow only for fetched records, and IsRecordModified reads
    // the cell edits.
    if (!insertRecord) {
        record.SetCellEdits(column, record.CellEdits(column) + 1);
        ++m_ColumnEdits[column];
    }
    if (recording) AddEntry(std::move(entry));

    const SHORT answer = notInList ? SHORT{INPUT_INCORRECT_DATA} : SHORT{0};
    // Setting the answer as the column's last error lets UpdateWarning raise the warning bit when
    // a value was kept but not found in the list.
    info->put_LastError(answer);
    UpdateWarning(record);
    return answer;
}

HRESULT CQueryData::SetRecordColumnIndex(LONG lIndex, LONG lColumn, const BSTR& bstrData,
                                         SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = RecordAt(lIndex) ? StoreValue(Physical(lIndex), lColumn, bstrData.view(), m_Recording)
                              : SHORT{INPUT_INDEX_ERROR};
    // Also covers an index error that StoreValue itself returns, so no message is left behind with
    // that code. The call returns S_OK and puts its outcome in *pnRet.
    if (*pnRet == INPUT_INDEX_ERROR) m_LastInputError.clear();
    return S_OK;
}

HRESULT CQueryData::SetRecordColumn(LONG lIndex, const BSTR& bstrColumnName, const BSTR& bstrData,
                                    SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    const LONG column = FindColumn(bstrColumnName);
    // An unknown column name gives INPUT_INDEX_ERROR, just like a bad record index.
    if (!RecordAt(lIndex) || column < 0) {
        *pnRet = INPUT_INDEX_ERROR;
        return S_OK;
    }
    return SetRecordColumnIndex(lIndex, column, bstrData, pnRet);
}

// Element i goes into column i; the first refusal ends the loop.
HRESULT CQueryData::SetRecord(LONG lIndex, const VARIANT& vaRecord, SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = INPUT_INDEX_ERROR;
    // Anything but a BSTR array, or a null array, leaves INPUT_INDEX_ERROR as the answer.
    if (!RecordAt(lIndex) || vaRecord.vt != (VT_ARRAY | VT_BSTR) || !vaRecord.parray) return S_OK;
    LONG lower = 0;
    LONG upper = -1;
    if (FAILED(SafeArrayGetLBound(vaRecord.parray, 1, &lower)) ||
        FAILED(SafeArrayGetUBound(vaRecord.parray, 1, &upper))) {
        return S_OK;
    }
    *pnRet = 0;
    // Columns start at 0 whatever the array's lower bound, so bounds 1 to 3 fill columns 0 to 2.
    // An empty array, where upper is below lower, answers 0.
    for (LONG i = lower; i <= upper; ++i) {
        BSTR value;
        LONG at = i;
        if (FAILED(SafeArrayGetElement(vaRecord.parray, &at, &value))) break;
        SetRecordColumnIndex(lIndex, i - lower, value, pnRet);
        // Negative answers end the loop while 0 and 1 go on, so *pnRet holds the answer for the
        // last element tried.
        if (*pnRet < 0) break;
    }
    return S_OK;
}

// Puts a record into the store at physical and, when image is given, restores its bytes; while
// sorted, the order then places it at position. Order memory grows before the store changes, so
// running out returns false with nothing changed.
bool CQueryData::InsertAt(LONG physical, LONG position, const std::byte* image) {
    if (m_Sorted) {
        try {
            CompleteOrder();
            m_Order.reserve(m_Order.size() + 1);
            m_PositionOf.reserve(m_PositionOf.size() + 1);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    if (m_Records.Insert(physical) < 0) return false;
    if (image) m_Records.Restore(physical, image);
    result::RecordRef record = m_Records.At(physical);
    // Counts the kind the record has now, which is how a restored image of a marked or changed
    // record comes back into the counts.
    Tally(record.Kind(), record.Edits(), +1);
    if (m_Sorted) OrderAfterInsert(physical, position);
    EntriesAfterInsert(physical, record.Id());
    return true;
}

// The counts and the order are taken down while the record can still be read; a missing record is
// ignored.
void CQueryData::RemoveAt(LONG physical) {
    result::RecordRef record = m_Records.At(physical);
    if (!record) return;
    Tally(record.Kind(), record.Edits(), -1);
    if (m_Sorted) OrderAfterRemove(physical);
    m_Records.Remove(physical);
    EntriesAfterRemove(physical);
}

HRESULT CQueryData::InsertRecord(LONG lIndex, LONG* plIndex) {
    if (!plIndex) return E_POINTER;
    *plIndex = -1;
    const LONG count = m_Records.Count();
    // -1 appends, and so does an index equal to the count.
    if (lIndex == -1) lIndex = count;
    if (!m_Records.Ready() || lIndex < 0 || lIndex > count) return S_OK;
    // While sorted the record goes into the store before the record now
    // at that index, and keeps the index in the order.
    const LONG physical = lIndex < count ? Physical(lIndex) : count;
    if (!InsertAt(physical, lIndex, nullptr)) return S_OK;
    result::RecordRef record = m_Records.At(physical);
    // Starts as an insert record with no edits, so it stays out of the inserted count until a
    // value is stored.
    SetState(record, RECORD_INSERT, 0);
    for (LONG c = 0; c < RecordColumns(); ++c) {
        BSTR value;
        ColumnAt(c)->get_Default(&value);
        // Defaults go through StoreValue without recording, so they all fall under the one Added
        // entry. Each stored default adds an edit, and the first brings the record into the
        // inserted count. A refused default is skipped without error.
        if (!value.empty()) StoreValue(physical, c, value.view(), false);
    }
    // A default refused by a rule may have left a message; it is dropped so the caller sees none
    // from this call.
    m_LastInputError.clear();
    if (m_Recording) {
        result::UndoEntry entry;
        entry.kind = result::UndoKind::Added;
        entry.record = physical;
        entry.id = record.Id();
        entry.position = lIndex;
        const std::byte* slot = record.Slot();
        // The image is taken after the defaults are stored, so the entry holds the record with
        // them.
        entry.image.assign(slot, slot + m_Records.SlotSize());
        AddEntry(std::move(entry));
    }
    *plIndex = lIndex;
    return S_OK;
}

HRESULT CQueryData::DeleteRecord(LONG lIndex, LONG fMode, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    result::RecordRef record = RecordAt(lIndex);
    if (!record) return S_OK;
    const LONG physical = Physical(lIndex);
    const LONG kind = record.Kind();
    result::UndoEntry entry;
    entry.record = physical;
    entry.id = record.Id();
    entry.position = lIndex;
    if (fMode != 0) {
        // An insert record cannot be marked, only removed.
        if (Has(kind, RECORD_DELETE) || Has(kind, RECORD_INSERT)) return S_OK;
        SetState(record, kind | RECORD_DELETE, record.Edits());
        entry.kind = result::UndoKind::Marked;
    } else {
        // Physical removal is refused while sorted, and *pfRet stays 0.
        if (m_Sorted) return S_OK;
        entry.kind = result::UndoKind::Removed;
        entry.absent = true;
        if (m_Recording) {
            // The image is copied before RemoveAt, while the slot still holds the record.
            const std::byte* slot = record.Slot();
            entry.image.assign(slot, slot + m_Records.SlotSize());
        }
        RemoveAt(physical);
    }
    if (m_Recording) AddEntry(std::move(entry));
    *pfRet = 1;
    return S_OK;
}

// Takes every record out of the counts before the store changes, then adjusts the entries and
// removes the records together. RemoveRecords hands the places in sorted and without duplicates.
void CQueryData::RemovePlaces(const std::vector<LONG>& places) {
    for (const LONG physical : places) {
        result::RecordRef record = m_Records.At(physical);
        Tally(record.Kind(), record.Edits(), -1);
    }
    EntriesAfterRemoveSet(places);
    m_Records.RemoveSet(places);
}

// What removing each record by DeleteRecord, highest first, does, in one
// pass: the same records go, and the group gets the same entries.
HRESULT CQueryData::RemoveRecords(const LONG* plIndexes, ULONG cIndexes, LONG* plRemoved) {
    // A null index list is accepted only with a count of 0.
    if (!plRemoved || (cIndexes && !plIndexes)) return E_POINTER;
    *plRemoved = 0;
    // Refused while sorted, as DeleteRecord refuses removal then.
    if (m_Sorted || !cIndexes) return S_OK;
    const LONG count = m_Records.Count();
    std::vector<LONG> places;
    std::vector<result::UndoEntry> entries;
    try {
        places.reserve(cIndexes);
        for (ULONG i = 0; i < cIndexes; ++i)
            if (plIndexes[i] >= 0 && plIndexes[i] < count) places.push_back(plIndexes[i]);
        if (!std::is_sorted(places.begin(), places.end())) std::sort(places.begin(), places.end());
        places.erase(std::unique(places.begin(), places.end()), places.end());
        // Every allocation happens inside this try block, before any record goes, so E_OUTOFMEMORY
        // leaves the store, the counts and the group as they were. The reservation on m_OpenGroup
        // is for the moves made after RemovePlaces.
        if (m_Recording) {
            entries.reserve(places.size());
            m_OpenGroup.reserve(m_OpenGroup.size() + places.size());
            for (std::size_t k = places.size(); k-- > 0;) {
                result::RecordRef record = m_Records.At(places[k]);
                result::UndoEntry& entry = entries.emplace_back();
                entry.kind = result::UndoKind::Removed;
                // Where it comes back once the records below it are back.
                entry.record = places[k] - static_cast<LONG>(k);
                entry.id = record.Id();
                entry.position = places[k];
                entry.absent = true;
                const std::byte* slot = record.Slot();
                entry.image.assign(slot, slot + m_Records.SlotSize());
            }
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    RemovePlaces(places);
    std::move(entries.begin(), entries.end(), std::back_inserter(m_OpenGroup));
    *plRemoved = static_cast<LONG>(places.size());
    return S_OK;
}

HRESULT CQueryData::CancelDeleteRecord(LONG lIndex, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    result::RecordRef record = RecordAt(lIndex);
    // Only a marked record can be unmarked; anything else answers 0.
    if (!record || !Has(record.Kind(), RECORD_DELETE)) return S_OK;
    // SetState moves the record from the deleted count back to updated, or out of the counts if it
    // holds no RECORD_UPDATE.
    SetState(record, record.Kind() & ~LONG{RECORD_DELETE}, record.Edits());
    if (m_Recording) {
        result::UndoEntry entry;
        entry.kind = result::UndoKind::Unmarked;
        entry.record = Physical(lIndex);
        entry.id = record.Id();
        entry.position = lIndex;
        AddEntry(std::move(entry));
    }
    *pfRet = 1;
    return S_OK;
}

// These read the counts that Tally keeps; nothing is recounted here.
HRESULT CQueryData::GetInsertRecordNum(LONG* plNum) {
    if (!plNum) return E_POINTER;
    *plNum = m_Counts.inserted;
    return S_OK;
}
HRESULT CQueryData::GetDeleteRecordNum(LONG* plNum) {
    if (!plNum) return E_POINTER;
    *plNum = m_Counts.deleted;
    return S_OK;
}
HRESULT CQueryData::GetUpdateRecordNum(LONG* plNum) {
    if (!plNum) return E_POINTER;
    *plNum = m_Counts.updated;
    return S_OK;
}

// Returns the message left by the latest call that set or cleared it, which may be empty.
HRESULT CQueryData::GetLastInputError(BSTR* pbstrError) {
    if (!pbstrError) return E_POINTER;
    *pbstrError = BSTR(m_LastInputError);
    return S_OK;
}

// Reports 1 when any cell has an edit count above 0. StoreValue raises those counts only for
// fetched records.
HRESULT CQueryData::IsRecordModified(LONG lRecord, LONG* pfModify) {
    if (!pfModify) return E_POINTER;
    *pfModify = 0;
    result::RecordRef record = RecordAt(lRecord);
    if (!record) return S_OK;
    for (std::size_t i = 0; i < m_Records.Columns(); ++i)
        if (record.CellEdits(i) > 0) *pfModify = 1;
    return S_OK;
}
