// Finding and replacing text in a rectangle of cells, and sorting the
// records by one column.
#include <algorithm>
#include <new>

#include "result/inputrules.h"
#include "result/querydata.h"
#include "text/fold.h"

namespace {

// One key per record for SortRecord: text and length point into the record's run, which never
// moves; number holds a numeric column's leading number; start holds a text column's collation
// prefix.
struct SortKey {
    LONG record;
    const char* text;
    std::uint32_t length;
    double number;
    std::uint64_t start;  // text keys: the first characters, compared before the text
};

}  // namespace

// ---- search ----

void CQueryData::StartSearch(const BSTR& text, LONG fCase, LONG fWidth, LONG fDirection,
                             LONG lStartRecord, LONG lEndRecord, LONG lStartColumn, LONG lEndColumn,
                             LONG record, LONG column) {
    result::SearchState& s = m_Search;
    // A zero fCase or fWidth asks for folding; the search text is folded once here with the same
    // flags Matches uses on each cell.
    s.flags = kFoldNone;
    if (!fCase) s.flags |= kFoldCase;
    if (!fWidth) s.flags |= kFoldWidth;
    FoldText(text.view(), s.flags, s.text);
    s.rowWise = fDirection != 0;
    const LONG lastRecord = m_Records.Count() - 1;
    const LONG lastColumn = RecordColumns() - 1;
    // -1 means the whole range, and other values are cut to fit it: with 100 records, start -1 and
    // end 500 give records 0 to 99.
    s.startRecord = lStartRecord == -1 ? 0 : std::max<LONG>(lStartRecord, 0);
    s.endRecord = lEndRecord == -1 ? lastRecord : std::min(lEndRecord, lastRecord);
    s.startColumn = lStartColumn == -1 ? 0 : std::max<LONG>(lStartColumn, 0);
    s.endColumn = lEndColumn == -1 ? lastColumn : std::min(lEndColumn, lastColumn);
    s.found = false;
    // An empty rectangle, such as a store with no records, leaves the search inactive, and
    // FindString then answers not found.
    s.active = s.startRecord <= s.endRecord && s.startColumn <= s.endColumn;
    if (!s.active) return;
    // A start outside the rectangle begins at its nearest cell.
    s.record = std::clamp(record, s.startRecord, s.endRecord);
    s.column = std::clamp(column, s.startColumn, s.endColumn);
    // Step ends the walk when it lands on the stop cell, which is taken one column back (row-wise)
    // or one record back (column-wise) from the start.
    s.stopRecord = s.record;
    s.stopColumn = s.column;
    if (s.rowWise) {
        s.stopColumn = std::max<LONG>(s.column - 1, 0);
    } else {
        s.stopRecord = std::max<LONG>(s.record - 1, 0);
    }
    // left counts the cells still to examine: 10 records by 3 columns give 30, so one full wrap
    // examines each cell at most once.
    s.left = static_cast<long long>(s.endRecord - s.startRecord + 1) *
             static_cast<long long>(s.endColumn - s.startColumn + 1);
}

bool CQueryData::Step() {
    result::SearchState& s = m_Search;
    if (s.left <= 0) return false;
    // Row-wise, the walk crosses the columns of a record, then moves to the next record and wraps
    // from the last to the first; column-wise swaps the two roles.
    if (s.rowWise) {
        if (s.column + 1 <= s.endColumn) {
            ++s.column;
        } else {
            s.column = s.startColumn;
            s.record = s.record >= s.endRecord ? s.startRecord : s.record + 1;
        }
    } else {
        if (s.record + 1 <= s.endRecord) {
            ++s.record;
        } else {
            s.record = s.startRecord;
            s.column = s.column >= s.endColumn ? s.startColumn : s.column + 1;
        }
    }
    return !(s.record == s.stopRecord && s.column == s.stopColumn);
}

bool CQueryData::Matches() {
    result::RecordRef record = RecordAt(m_Search.record);
    if (!record || m_Search.column < 0 || m_Search.column >= RecordColumns()) return false;
    const std::string_view cell = record.Cell(static_cast<std::size_t>(m_Search.column));
    if (cell.empty()) return false;
    // Without folding the stored text is searched as it is; otherwise the cell is first folded
    // into the m_Folded scratch.
    if (m_Search.flags == kFoldNone) return cell.find(m_Search.text) != std::string_view::npos;
    FoldText(cell, m_Search.flags, m_Folded);
    return m_Folded.find(m_Search.text) != std::string::npos;
}

// counted tells whether the current cell was already taken off left; stepFirst moves off the
// current cell before examining, so a continued search does not find the same cell again.
bool CQueryData::Seek(bool stepFirst, bool counted) {
    if (stepFirst) {
        if (!Step()) return false;
        counted = false;
    }
    for (;;) {
        if (!counted) --m_Search.left;
        if (Matches()) return true;
        if (!Step()) return false;
        counted = false;
    }
}

HRESULT CQueryData::FindString(const BSTR& bstrFind, LONG fCase, LONG fWidth, LONG fDirection,
                               LONG lStartRecord, LONG lEndRecord, LONG lStartColumn,
                               LONG lEndColumn, LONG* plRecord, LONG* plColumn, LONG* pfRet) {
    if (!plRecord || !plColumn || !pfRet) return E_POINTER;
    *pfRet = 0;
    // An empty find text continues the last search from the cell after its last find, keeping its
    // rectangle and flags.
    const bool start = !bstrFind.empty();
    if (start) {
        StartSearch(bstrFind, fCase, fWidth, fDirection, lStartRecord, lEndRecord, lStartColumn,
                    lEndColumn, *plRecord, *plColumn);
    }
    m_Search.found = false;
    if (!m_Search.active || !Seek(!start, false)) return S_OK;
    m_Search.found = true;
    *plRecord = m_Search.record;
    *plColumn = m_Search.column;
    *pfRet = 1;
    return S_OK;
}

HRESULT CQueryData::ReplaceString(const BSTR& bstrFind, const BSTR& bstrReplace, LONG fCase,
                                  LONG fWidth, LONG fDirection, LONG lStartRecord, LONG lEndRecord,
                                  LONG lStartColumn, LONG lEndColumn, LONG* plRecord,
                                  LONG* plColumn, SHORT* pnRet) {
    if (!plRecord || !plColumn || !pnRet) return E_POINTER;
    *pnRet = 0;
    m_Search.replacement = bstrReplace.str();
    const bool start = !bstrFind.empty();
    if (start) {
        StartSearch(bstrFind, fCase, fWidth, fDirection, lStartRecord, lEndRecord, lStartColumn,
                    lEndColumn, *plRecord, *plColumn);
    }
    // The cell FindString found is replaced, not passed over.
    const bool again = !start && m_Search.found;
    m_Search.found = false;
    // After a find, the found cell is examined again without being counted twice; a fresh start
    // examines the start cell, and a plain continuation steps first.
    if (!m_Search.active || !Seek(!start && !again, again)) return S_OK;

    // Every occurrence in the cell, left to right, each search resuming
    // after the one replaced; under folding the matches in the folded text
    // name the stored characters they came from.
    const std::string cell(
        RecordAt(m_Search.record).Cell(static_cast<std::size_t>(m_Search.column)));
    // m_Origin gives, for a folded offset, the stored offset it came from; it is read here at a
    // match's start and just past its end.
    FoldText(cell, m_Search.flags, m_Folded, &m_Origin);
    std::string replaced;
    std::size_t kept = 0;
    // kept is the first stored byte not yet copied: a match mapped to stored bytes 2 up to 5 with
    // kept 0 copies bytes 0 and 1, appends the replacement and sets kept to 5.
    for (std::size_t at = m_Folded.find(m_Search.text); at != std::string::npos;
         at = m_Folded.find(m_Search.text, at + m_Search.text.size())) {
        const std::size_t from = m_Origin[at];
        const std::size_t to = m_Origin[at + m_Search.text.size()];
        replaced.append(cell, kept, from - kept);
        replaced += m_Search.replacement;
        kept = to;
    }
    replaced.append(cell, kept, std::string::npos);

    SHORT result = 0;
    SetRecordColumnIndex(m_Search.record, m_Search.column, BSTR(std::move(replaced)), &result);
    *pnRet = result == 0 ? 1 : result;
    *plRecord = m_Search.record;
    *plColumn = m_Search.column;
    return S_OK;
}

// ---- sort ----

void CQueryData::IndexOrder() {
    // m_PositionOf inverts m_Order: the order 2, 0, 1 gives positions 1, 2, 0.
    m_PositionOf.assign(m_Order.size(), 0);
    for (std::size_t i = 0; i < m_Order.size(); ++i)
        m_PositionOf[static_cast<std::size_t>(m_Order[i])] = static_cast<LONG>(i);
}

void CQueryData::CompleteOrder() {
    const auto count = static_cast<std::size_t>(m_Records.Count());
    // Records appended after a sort go at the end of the order under their own index: an order of
    // 3 with a count of 5 adds 3 and 4.
    if (m_Order.size() >= count) return;
    m_Order.reserve(count);
    m_PositionOf.reserve(count);
    for (std::size_t i = m_Order.size(); i < count; ++i) {
        m_Order.push_back(static_cast<LONG>(i));
        m_PositionOf.push_back(static_cast<LONG>(i));
    }
}

void CQueryData::OrderAfterInsert(LONG physical, LONG position) {
    // Physical indexes at or above the new record first shift up one: the order 1, 0 with record 0
    // inserted at position 1 becomes 2, 1 and then 2, 0, 1.
    for (LONG& p : m_Order)
        if (p >= physical) ++p;
    position = std::clamp<LONG>(position, 0, static_cast<LONG>(m_Order.size()));
    m_Order.insert(m_Order.begin() + position, physical);
    IndexOrder();
}

void CQueryData::OrderAfterRemove(LONG physical) {
    try {
        CompleteOrder();
    } catch (const std::bad_alloc&) {
        // Without room for the order the records fall back to their own.
        m_Sorted = false;
        m_Order.clear();
        m_PositionOf.clear();
        return;
    }
    // The order must cover every record before the position lookup: removing record 0 from 2, 0, 1
    // erases position 1 and leaves 1, 0.
    const LONG position = m_PositionOf[static_cast<std::size_t>(physical)];
    m_Order.erase(m_Order.begin() + position);
    for (LONG& p : m_Order)
        if (p > physical) --p;
    IndexOrder();
}

HRESULT CQueryData::SortRecord(LONG lColumnPos, SHORT nDirection, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    // Any earlier order is dropped together with its memory; direction 0 leaves the records in
    // store order and reports success.
    m_Sorted = false;
    std::vector<LONG>().swap(m_Order);
    std::vector<LONG>().swap(m_PositionOf);
    *pfRet = 1;
    if (nDirection == 0) return S_OK;
    IQueryColumn* column = ColumnAt(lColumnPos);
    if (!column || lColumnPos >= RecordColumns()) {
        *pfRet = 0;
        return S_OK;
    }
    DATA_TYPE dataType = TYPE_UNKNOWN;
    column->get_DataType(&dataType);
    const bool numeric = dataType == TYPE_NUM;
    const auto c = static_cast<std::size_t>(lColumnPos);
    const LONG count = m_Records.Count();
    std::vector<SortKey> keys;
    try {
        // Every vector is reserved up front, so once these calls succeed the push_backs below
        // cannot throw.
        keys.reserve(static_cast<std::size_t>(count));
        m_Order.reserve(static_cast<std::size_t>(count));
        m_PositionOf.reserve(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        *pfRet = 0;
        return S_OK;
    }
    for (LONG i = 0; i < count; ++i) {
        result::RecordRef record = m_Records.At(i);
        const std::string_view cell = record.Cell(c);
        keys.push_back({i, cell.data(), static_cast<std::uint32_t>(cell.size()),
                        numeric ? result::LeadingNumber(cell) : 0.0,
                        numeric ? 0 : CollateKey(cell)});
    }
    // Equal keys keep the order of the store, so that the order is total.
    const int direction = nDirection > 0 ? 1 : -1;
    if (numeric) {
        std::sort(keys.begin(), keys.end(), [direction](const SortKey& a, const SortKey& b) {
            if (a.number != b.number)
                return direction > 0 ? a.number < b.number : a.number > b.number;
            return a.record < b.record;
        });
    } else {
        std::sort(keys.begin(), keys.end(), [direction](const SortKey& a, const SortKey& b) {
            // The prefix decides most comparisons, and the full collation runs only on a tie;
            // direction flips the key order but not the tie-break, so equal keys stay in store
            // order when descending too.
            int order = a.start < b.start ? -1 : a.start > b.start ? 1 : 0;
            if (order == 0) order = CollateCompare({a.text, a.length}, {b.text, b.length});
            order *= direction;
            return order != 0 ? order < 0 : a.record < b.record;
        });
    }
    for (const SortKey& key : keys) m_Order.push_back(key.record);
    IndexOrder();
    m_Sorted = true;
    return S_OK;
}
