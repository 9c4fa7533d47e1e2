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
// Editing: a value is checked against its column before it is stored;
// records are inserted, marked for deletion and removed; three counts say
// how many records an update will insert, delete and change. They are kept
// from the kinds of the records, so they always agree with them.
//
// Undo: changes made while a group is open are kept as entries of that
// group. An entry names its record by its place in the store and by its
// identity, so that records moved by other changes are found again and an
// entry whose record is gone changes nothing. A run of record removals in
// one group (a set removed by RemoveRecords) is taken back or repeated in
// one pass at its first step; its other steps only answer their indexes.
//
// Sorting: an order of all records by one column; while it is active every
// record index a member receives is a place in it. It follows every insert
// and removal (an inserted record keeps the place it was inserted at);
// records appended while sorted follow the sorted ones.
//
// Threads: AddRecord may run on a fetch thread while the thread that
// created the result set reads the records below the count it has seen;
// FetchEnd may be set from the fetch thread. Every other member runs on the
// creating thread.
#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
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

// Records an update will turn into statements.
struct EditCounts {
    LONG inserted = 0;  // insert records holding an accepted value
    LONG deleted = 0;   // records marked for deletion
    LONG updated = 0;   // changed records without the mark
};

enum class UndoKind : SHORT {
    Input = 1,
    Added = 2,
    Marked = 3,
    Unmarked = 4,
    Removed = 5,
};

struct UndoEntry {
    bool joined = true;  // taken back together with the entry below it
    UndoKind kind = UndoKind::Input;
    // The record's place in the store; -1 while it is gone. For an entry
    // whose record is out of the store (absent), where it comes back.
    LONG record = -1;
    std::uint32_t id = 0;
    bool absent = false;
    LONG position = 0;  // the index the caller saw, where a record comes back while sorted
    LONG column = -1;
    bool setsUpdate = false;       // this input gave the record RECORD_UPDATE
    std::string text;              // Input: the value the cell does not hold now
    std::vector<std::byte> image;  // Added, Removed: the record's slot
    // Undone or redone already, with others of its group in one pass: the
    // next step on it only answers the index it stood at.
    bool settled = false;
    LONG settledAt = -1;
};

// The state of a search between calls.
struct SearchState {
    bool active = false;
    std::string text;  // folded with flags
    std::string replacement;
    unsigned flags = 0;
    bool rowWise = true;
    LONG startRecord = 0, endRecord = -1, startColumn = 0, endColumn = -1;
    LONG stopRecord = 0, stopColumn = 0;
    LONG record = 0, column = 0;
    long long left = 0;  // cells of the rectangle not yet examined in this pass
    bool found = false;
};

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

    // A cell as its record was read from the database, before the user
    // changed it: the value that finds the record's row again. A new record
    // answers its current cell; null for a record or column that is not.
    BSTR ReadCell(LONG lIndex, LONG lColumn) const;

  protected:
    // The column object at i, or null.
    IQueryColumn* ColumnAt(LONG i) const {
        return m_Columns.Peek(i);
    }
    // The record at index i, or an empty reference. Every member that takes
    // a record index comes here.
    result::RecordRef RecordAt(LONG i) const {
        return m_Records.At(Physical(i));
    }
    // The place in the store of the record at index i, and back.
    LONG Physical(LONG i) const {
        return m_Sorted && i >= 0 && static_cast<std::size_t>(i) < m_Order.size()
                   ? m_Order[static_cast<std::size_t>(i)]
                   : i;
    }
    LONG Position(LONG physical) const {
        return m_Sorted && physical >= 0 && static_cast<std::size_t>(physical) < m_PositionOf.size()
                   ? m_PositionOf[static_cast<std::size_t>(physical)]
                   : physical;
    }
    // Column count of the records (fixed by Init).
    LONG RecordColumns() const {
        return static_cast<LONG>(m_Records.Columns());
    }

    // The answer of GetRecordColumnIndex for a column of an existing record.
    HRESULT CellOut(LONG lIndex, LONG lColumn, RECORD_KIND* pRecordKind, BSTR* pbstrData);
    // The first column whose ColumnName equals name exactly, or -1.
    LONG FindColumn(const BSTR& name) const;

    // -- editing (editing.cpp) --
    // Checks a value for a cell of the record at a place in the store and
    // stores it; the answer of SetRecordColumnIndex.
    SHORT StoreValue(LONG physical, LONG column, std::string_view text, bool recording);
    // Sets RECORD_WARNING while some column's last value is doubtful.
    void UpdateWarning(result::RecordRef record);
    // Changes a record's kind and edit count, keeping the counts.
    void SetState(result::RecordRef record, LONG kind, LONG edits);
    void Tally(LONG kind, LONG edits, LONG sign);
    // A new empty record at a place in the store and an index (where it
    // stands while sorted); false when memory runs out.
    bool InsertAt(LONG physical, LONG position, const std::byte* image);
    void RemoveAt(LONG physical);
    void AddEntry(result::UndoEntry entry);

    // -- undo (undo.cpp) --
    // Entries follow records that move; those of a removed record are gone
    // until a record of the same identity comes back.
    void EntriesAfterInsert(LONG physical, std::uint32_t id);
    void EntriesAfterRemove(LONG physical);
    // The same for many records at once. Removed: the places they had,
    // ascending and distinct. Put back: gaps[j] is where record j goes among
    // the records present before (non-decreasing); back pairs each identity
    // with its place after, in order of identity.
    void EntriesAfterRemoveSet(const std::vector<LONG>& places);
    void EntriesAfterInsertSet(const std::vector<LONG>& gaps,
                               const std::vector<std::pair<std::uint32_t, LONG>>& back);
    // Removes records in one pass (places ascending and distinct; while
    // unsorted), keeping the counts and the entries that follow records.
    void RemovePlaces(const std::vector<LONG>& places);
    // Takes back or repeats, in one pass, the removals on top of a stack
    // that would otherwise put back or remove one record per step, and
    // leaves their entries settled.
    void SettleRemovals(std::vector<result::UndoEntry>& stack, bool undo);
    // While sorted: the index each of these records (places ascending)
    // answers when they go one at a time, highest place first.
    std::vector<LONG> IndexesBeforeRemoval(const std::vector<LONG>& places) const;
    // Takes back (undo) or repeats an entry; answers the record's index.
    LONG Apply(result::UndoEntry& entry, bool undo);
    HRESULT UndoOrRedo(bool undo, LONG* plRecord, LONG* plColumn, SHORT* pnRet);

    // -- sorting (search.cpp) --
    void OrderAfterInsert(LONG physical, LONG position);
    void OrderAfterRemove(LONG physical);
    // The order names every record (records appended while sorted included).
    void CompleteOrder();
    void IndexOrder();
    // -- search --
    void StartSearch(const BSTR& text, LONG fCase, LONG fWidth, LONG fDirection, LONG lStartRecord,
                     LONG lEndRecord, LONG lStartColumn, LONG lEndColumn, LONG record, LONG column);
    // Whether the cell at the search's place holds the text.
    bool Matches();
    // Moves to the next place; false when the pass is over.
    bool Step();
    // The next cell that holds the text: the current one first unless
    // stepFirst; counted says the current cell was examined already.
    bool Seek(bool stepFirst, bool counted);

    CComPtrArray<IQueryColumn> m_Columns;
    // Per column: accepted edits of records that are not insert records.
    std::vector<LONG> m_ColumnEdits;
    result::RecordStore m_Records;

    result::EditCounts m_Counts;
    std::string m_LastInputError;

    bool m_Recording = false;
    std::vector<result::UndoEntry> m_OpenGroup;
    std::vector<result::UndoEntry> m_UndoStack;
    std::vector<result::UndoEntry> m_RedoStack;
    std::vector<result::UndoEntry> m_Undone;
    // A fetched record's slot as it was read, kept by identity from its
    // first change on: its stored texts never move, so the image stays
    // whole while the store lives.
    std::unordered_map<std::uint32_t, std::vector<std::byte>> m_ReadImages;

    result::SearchState m_Search;
    std::string m_Folded;  // scratch of the search
    std::vector<std::uint32_t> m_Origin;

    bool m_Sorted = false;
    std::vector<LONG> m_Order;       // index -> place in the store
    std::vector<LONG> m_PositionOf;  // place in the store -> index
};
