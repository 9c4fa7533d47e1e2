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

LONG CQueryData::Apply(UndoEntry& entry, bool undo) {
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
