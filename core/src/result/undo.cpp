// Undo and redo: groups of entries taken back from the last to the first
// and repeated from the first to the last.
#include <algorithm>
#include <iterator>

#include "result/querydata.h"

namespace {

using result::UndoEntry;
using result::UndoKind;

struct MenuText {
    UndoKind kind;
    const char* undo;
    const char* redo;
};
constexpr MenuText kMenuTexts[] = {
    {UndoKind::Input, "入力を元に戻す", "入力をやり直す"},
    {UndoKind::Added, "レコードの追加を元に戻す", "レコードの追加をやり直す"},
    {UndoKind::Marked, "削除レコードの指定を元に戻す", "削除レコードの指定をやり直す"},
    {UndoKind::Unmarked, "削除レコードの指定の取り消しを元に戻す",
     "削除レコードの指定の取り消しをやり直す"},
    {UndoKind::Removed, "レコード削除を元に戻す", "レコード削除をやり直す"},
};
constexpr const char kNothingToUndo[] = "元に戻せません";
constexpr const char kNothingToRedo[] = "やり直しできません";

const char* MenuFor(UndoKind kind, bool undo) {
    for (const MenuText& m : kMenuTexts)
        if (m.kind == kind) return undo ? m.undo : m.redo;
    return "";
}

// Moves a finished group onto a stack, its first entry marked as the start.
void PushGroup(std::vector<UndoEntry>& group, std::vector<UndoEntry>& stack) {
    for (std::size_t i = 0; i < group.size(); ++i) group[i].joined = i != 0;
    stack.insert(stack.end(), std::make_move_iterator(group.begin()),
                 std::make_move_iterator(group.end()));
    group.clear();
}

template <class F>
void ForEachEntry(std::vector<UndoEntry>* const (&lists)[4], F f) {
    for (std::vector<UndoEntry>* list : lists)
        for (UndoEntry& entry : *list) f(entry);
}

}  // namespace

void CQueryData::EntriesAfterInsert(LONG physical, std::uint32_t id) {
    std::vector<UndoEntry>* const lists[] = {&m_OpenGroup, &m_UndoStack, &m_RedoStack, &m_Undone};
    ForEachEntry(lists, [&](UndoEntry& e) {
        if (e.record < 0) {
            if (!e.absent && e.id == id) e.record = physical;  // its record is back
        } else if (e.record >= physical) {
            ++e.record;
        }
    });
}

void CQueryData::EntriesAfterRemove(LONG physical) {
    std::vector<UndoEntry>* const lists[] = {&m_OpenGroup, &m_UndoStack, &m_RedoStack, &m_Undone};
    ForEachEntry(lists, [&](UndoEntry& e) {
        if (e.record > physical) {
            --e.record;
        } else if (e.record == physical && !e.absent) {
            e.record = -1;
        }
    });
}

void CQueryData::EntriesAfterRemoveSet(const std::vector<LONG>& places) {
    std::vector<UndoEntry>* const lists[] = {&m_OpenGroup, &m_UndoStack, &m_RedoStack, &m_Undone};
    ForEachEntry(lists, [&](UndoEntry& e) {
        if (e.record < 0) return;
        const auto at = std::lower_bound(places.begin(), places.end(), e.record);
        if (!e.absent && at != places.end() && *at == e.record) {
            e.record = -1;
        } else {
            e.record -= static_cast<LONG>(at - places.begin());
        }
    });
}

void CQueryData::EntriesAfterInsertSet(const std::vector<LONG>& gaps,
                                       const std::vector<std::pair<std::uint32_t, LONG>>& back) {
    std::vector<UndoEntry>* const lists[] = {&m_OpenGroup, &m_UndoStack, &m_RedoStack, &m_Undone};
    ForEachEntry(lists, [&](UndoEntry& e) {
        if (e.record >= 0) {
            e.record += static_cast<LONG>(std::upper_bound(gaps.begin(), gaps.end(), e.record) -
                                          gaps.begin());
        } else if (!e.absent) {
            const auto at = std::lower_bound(back.begin(), back.end(), std::pair(e.id, LONG{-1}));
            if (at != back.end() && at->first == e.id) e.record = at->second;
        }
    });
}

// The index each record answers when they are removed one at a time,
// highest place first: its index in the order less the records before it
// in the order that went earlier.
std::vector<LONG> CQueryData::IndexesBeforeRemoval(const std::vector<LONG>& places) const {
    const std::size_t n = places.size();
    std::vector<LONG> before(n), ranks(n), answers(n);
    for (std::size_t k = 0; k < n; ++k) before[k] = Position(places[n - 1 - k]);
    std::vector<LONG> sorted(before);
    std::sort(sorted.begin(), sorted.end());
    std::vector<LONG> gone(n + 1, 0);  // counts by rank, as a Fenwick tree
    for (std::size_t k = 0; k < n; ++k) {
        const auto rank = static_cast<std::size_t>(
            std::lower_bound(sorted.begin(), sorted.end(), before[k]) - sorted.begin());
        LONG earlier = 0;
        for (std::size_t i = rank; i > 0; i -= i & (~i + 1)) earlier += gone[i];
        for (std::size_t i = rank + 1; i <= n; i += i & (~i + 1)) ++gone[i];
        // Pop order k is stack order n - 1 - k.
        answers[n - 1 - k] = before[k] - earlier;
    }
    return answers;
}

void CQueryData::SettleRemovals(std::vector<UndoEntry>& stack, bool undo) {
    // The run: removals from the top down within one group, each in the
    // state the step expects, in the order one step at a time would meet
    // them (undo: where they come back, never falling; redo: the records,
    // always falling).
    std::size_t start = stack.size();
    while (start > 0) {
        const UndoEntry& e = stack[start - 1];
        if (e.kind != UndoKind::Removed || e.settled || e.absent != undo || e.record < 0) break;
        if (undo) {
            if (e.image.size() != m_Records.SlotSize()) break;
            if (start < stack.size() && e.record < stack[start].record) break;
            // While sorted, their places in the order rise as well.
            if (m_Sorted &&
                (e.position < 0 || (start < stack.size() && e.position <= stack[start].position)))
                break;
        } else {
            const result::RecordRef record = m_Records.At(e.record);
            if (!record || record.Id() != e.id) break;
            if (start < stack.size() && e.record >= stack[start].record) break;
        }
        --start;
        if (!e.joined) break;
    }
    const std::size_t n = stack.size() - start;
    if (n < 2) return;

    if (!undo) {
        // Pop order is highest first, so the run lies ascending in the stack.
        std::vector<LONG> places, answers, order;
        try {
            places.reserve(n);
            for (std::size_t k = 0; k < n; ++k) {
                UndoEntry& e = stack[start + k];
                places.push_back(e.record);
                const std::byte* slot = m_Records.At(e.record).Slot();
                e.image.assign(slot, slot + m_Records.SlotSize());
            }
            if (m_Sorted) {
                CompleteOrder();
                answers = IndexesBeforeRemoval(places);
                // The order without them, the others renumbered.
                order.reserve(m_Order.size() - n);
                for (const LONG v : m_Order) {
                    const auto at = std::lower_bound(places.begin(), places.end(), v);
                    if (at == places.end() || *at != v)
                        order.push_back(v - static_cast<LONG>(at - places.begin()));
                }
            }
        } catch (const std::bad_alloc&) {
            return;
        }
        RemovePlaces(places);
        if (m_Sorted) {
            m_Order.swap(order);
            IndexOrder();
        }
        for (std::size_t k = 0; k < n; ++k) {
            UndoEntry& e = stack[start + k];
            e.settledAt = m_Sorted ? answers[k] : places[k];
            e.record = places[k] - static_cast<LONG>(k);
            e.absent = true;
            e.settled = true;
        }
        return;
    }

    // Undo: entry j in pop order comes back at gaps[j] among the records
    // present now, and stands at gaps[j] + j once all are back.
    const LONG count = m_Records.Count();
    std::vector<LONG> gaps, places;
    std::vector<const std::byte*> images;
    std::vector<std::pair<std::uint32_t, LONG>> back;  // identity, place
    std::vector<LONG> indexes, order;  // while sorted: where each stands, the new order
    try {
        gaps.reserve(n);
        places.reserve(n);
        images.reserve(n);
        back.reserve(n);
        for (std::size_t j = 0; j < n; ++j) {
            const UndoEntry& e = stack[stack.size() - 1 - j];
            gaps.push_back(std::min(e.record, count));
            places.push_back(gaps.back() + static_cast<LONG>(j));
            images.push_back(e.image.data());
            back.emplace_back(e.id, places.back());
            if (m_Sorted) indexes.push_back(std::min(e.position, count + static_cast<LONG>(j)));
        }
        std::sort(back.begin(), back.end());
        if (m_Sorted) {
            // Each comes back at its index (none past the end), the others
            // keep their order around them.
            CompleteOrder();
            order.reserve(m_Order.size() + n);
            m_PositionOf.reserve(m_Order.size() + n);
            std::size_t j = 0;
            for (const LONG v : m_Order) {
                for (; j < n && indexes[j] == static_cast<LONG>(order.size()); ++j)
                    order.push_back(places[j]);
                order.push_back(v +
                                static_cast<LONG>(std::upper_bound(gaps.begin(), gaps.end(), v) -
                                                  gaps.begin()));
            }
            for (; j < n; ++j) order.push_back(places[j]);
        }
        if (!m_Records.InsertSet(places, images)) return;
    } catch (const std::bad_alloc&) {
        return;
    }
    for (const LONG physical : places) {
        const result::RecordRef record = m_Records.At(physical);
        Tally(record.Kind(), record.Edits(), +1);
    }
    EntriesAfterInsertSet(gaps, back);
    if (m_Sorted) {
        m_Order.swap(order);
        IndexOrder();
    }
    for (std::size_t j = 0; j < n; ++j) {
        UndoEntry& e = stack[stack.size() - 1 - j];
        e.record = places[j];
        e.absent = false;
        e.settled = true;
        e.settledAt = m_Sorted ? indexes[j] : places[j];
    }
}

LONG CQueryData::Apply(UndoEntry& entry, bool undo) {
    if (entry.settled) {
        entry.settled = false;
        return entry.settledAt;
    }
    const bool putBack = entry.absent;
    if (putBack) {
        // Added taken back, or Removed repeated, left the record out: it
        // returns where its entry says, with everything it held.
        const LONG count = m_Records.Count();
        const LONG physical = std::min(entry.record, count);
        const LONG position = m_Sorted ? std::clamp<LONG>(entry.position, 0, count) : physical;
        if (entry.image.size() != m_Records.SlotSize() ||
            !InsertAt(physical, position, entry.image.data())) {
            return -1;
        }
        entry.record = physical;
        entry.absent = false;
        return Position(physical);
    }
    result::RecordRef record = m_Records.At(entry.record);
    // The record is gone, or is not the one the entry was made for.
    if (!record || record.Id() != entry.id) return -1;
    const LONG position = Position(entry.record);
    const bool remove =
        (entry.kind == UndoKind::Added && undo) || (entry.kind == UndoKind::Removed && !undo);
    if (remove) {
        const std::byte* slot = record.Slot();
        entry.image.assign(slot, slot + m_Records.SlotSize());
        RemoveAt(entry.record);
        entry.absent = true;
        return position;
    }
    const LONG kind = record.Kind();
    switch (entry.kind) {
        case UndoKind::Input: {
            const auto column = static_cast<std::size_t>(entry.column);
            if (entry.column < 0 || column >= m_Records.Columns()) return position;
            std::string now(record.Cell(column));
            if (!m_Records.SetCell(entry.record, column, entry.text)) return position;
            entry.text = std::move(now);
            const LONG step = undo ? -1 : 1;
            LONG newKind = kind;
            if (entry.setsUpdate)
                newKind = undo ? (kind & ~LONG{RECORD_UPDATE}) : (kind | RECORD_UPDATE);
            SetState(record, newKind, record.Edits() + step);
            if (!(kind & RECORD_INSERT)) {
                record.SetCellEdits(column, record.CellEdits(column) + step);
                m_ColumnEdits[column] += step;
            }
            break;
        }
        case UndoKind::Marked:
        case UndoKind::Unmarked: {
            const bool mark = (entry.kind == UndoKind::Marked) != undo;
            SetState(record, mark ? (kind | RECORD_DELETE) : (kind & ~LONG{RECORD_DELETE}),
                     record.Edits());
            break;
        }
        default:
            break;
    }
    return position;
}

HRESULT CQueryData::BeginUndoRecord() {
    m_Recording = true;
    return S_OK;
}

HRESULT CQueryData::EndUndoRecord() {
    m_Recording = false;
    if (m_OpenGroup.empty()) return S_OK;
    PushGroup(m_OpenGroup, m_UndoStack);
    m_RedoStack.clear();
    return S_OK;
}

HRESULT CQueryData::CanUndo(BSTR* pbstrMenu, LONG* pfRet) {
    if (!pbstrMenu || !pfRet) return E_POINTER;
    *pfRet = m_UndoStack.empty() ? 0 : 1;
    *pbstrMenu = m_UndoStack.empty() ? kNothingToUndo : MenuFor(m_UndoStack.back().kind, true);
    return S_OK;
}

HRESULT CQueryData::CanRedo(BSTR* pbstrMenu, LONG* pfRet) {
    if (!pbstrMenu || !pfRet) return E_POINTER;
    *pfRet = m_RedoStack.empty() ? 0 : 1;
    *pbstrMenu = m_RedoStack.empty() ? kNothingToRedo : MenuFor(m_RedoStack.back().kind, false);
    return S_OK;
}

// Takes the top entry of one stack back (undo) or repeats it (redo). The
// entries of a group gather in the other list until the group is complete,
// and then go onto the opposite stack.
HRESULT CQueryData::UndoOrRedo(bool undo, LONG* plRecord, LONG* plColumn, SHORT* pnRet) {
    if (!plRecord || !plColumn || !pnRet) return E_POINTER;
    std::vector<UndoEntry>& from = undo ? m_UndoStack : m_RedoStack;
    std::vector<UndoEntry>& done = undo ? m_Undone : m_OpenGroup;
    std::vector<UndoEntry>& to = undo ? m_RedoStack : m_UndoStack;
    if (from.empty()) {
        *plRecord = *plColumn = *pnRet = -1;
        return S_OK;
    }
    if (!from.back().settled) SettleRemovals(from, undo);
    UndoEntry entry = std::move(from.back());
    from.pop_back();
    *plRecord = Apply(entry, undo);
    *plColumn = entry.column;
    const bool more = entry.joined && !from.empty();
    done.push_back(std::move(entry));
    *pnRet = more ? 1 : 0;
    if (!more) PushGroup(done, to);
    return S_OK;
}

HRESULT CQueryData::Undo(LONG* plRecord, LONG* plColumn, SHORT* pnRet) {
    return UndoOrRedo(true, plRecord, plColumn, pnRet);
}

HRESULT CQueryData::Redo(LONG* plRecord, LONG* plColumn, SHORT* pnRet) {
    return UndoOrRedo(false, plRecord, plColumn, pnRet);
}
