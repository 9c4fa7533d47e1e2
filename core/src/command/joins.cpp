// Join groups and outer joins of a command. A group's position is its join
// number; its entries name columns by (table number, column number). The
// group members address a group by number, the pair members a join by its
// two columns, as the join diagram draws neighbouring entries as links.
#include "command/tables.h"

#include <algorithm>
#include <set>

using tables::kMaxJoinSlots;

JoinGroup* CCommandInfo::JoinGroupAt(LONG joinNo) const {
    if (joinNo < 0 || static_cast<size_t>(joinNo) >= m_JoinGroups.size()) return nullptr;
    return m_JoinGroups[static_cast<size_t>(joinNo)].get();
}

void CCommandInfo::ClearJoins() {
    m_JoinGroups.clear();
}

void CCommandInfo::ClearOuterJoins() {
    m_OuterJoins.clear();
}

// newNumber is indexed by old table number and holds the new one. Table numbers outside its range,
// including negative ones, keep their value. With newNumber {1,0,2}, entries of table 0 become
// table 1 and entries of table 1 become table 0. Empty slots are skipped.
void CCommandInfo::RenumberJoinTables(const std::vector<LONG>& newNumber) {
    auto map = [&](LONG& t) {
        if (t >= 0 && static_cast<size_t>(t) < newNumber.size())
            t = newNumber[static_cast<size_t>(t)];
    };
    for (auto& group : m_JoinGroups) {
        if (!group) continue;
        for (JoinColumn& entry : *group) map(entry.TableNo);
    }
    for (OuterJoin& o : m_OuterJoins) {
        map(o.TableNo1);
        map(o.TableNo2);
    }
}

// ---- group members ----

HRESULT CCommandInfo::IsColumnJoined(LONG lTableNo, LONG lColumnNo, LONG* plJoinNo) {
    // The search follows list order, so a column held by several groups reports the lowest join
    // number. Empty slots are skipped. Both the found and the not-found case (-1) return S_OK.
    if (!plJoinNo) return E_POINTER;
    *plJoinNo = -1;
    for (size_t g = 0; g < m_JoinGroups.size(); ++g) {
        const JoinGroup* group = m_JoinGroups[g].get();
        if (!group) continue;
        for (const JoinColumn& entry : *group) {
            if (tables::Matches(entry, lTableNo, lColumnNo)) {
                *plJoinNo = static_cast<LONG>(g);
                return S_OK;
            }
        }
    }
    return S_OK;
}

// Counts slots, including empty ones, so this is the highest usable join number plus one rather
// than the number of live groups.
HRESULT CCommandInfo::GetJoinKindNum(LONG* plJoinKindNum) {
    if (!plJoinKindNum) return E_POINTER;
    *plJoinKindNum = static_cast<LONG>(m_JoinGroups.size());
    return S_OK;
}

// An empty slot and an out-of-range number both report 0 entries.
HRESULT CCommandInfo::GetJoinNum(LONG lJoinNo, LONG* plJoinNum) {
    if (!plJoinNum) return E_POINTER;
    const JoinGroup* group = JoinGroupAt(lJoinNo);
    *plJoinNum = group ? static_cast<LONG>(group->size()) : 0;
    return S_OK;
}

HRESULT CCommandInfo::GetJoinInfo(LONG lJoinNo, LONG lIndex, LONG* plTableNo, LONG* plColumnNo,
                                  BSTR* pbstrColumnName, DATA_TYPE* pDataType) {
    const JoinGroup* group = JoinGroupAt(lJoinNo);
    // An empty slot, a missing group or entry: nothing is written.
    if (!group || lIndex < 0 || static_cast<size_t>(lIndex) >= group->size()) return S_OK;
    const JoinColumn& entry = (*group)[static_cast<size_t>(lIndex)];
    if (plTableNo) *plTableNo = entry.TableNo;
    if (plColumnNo) *plColumnNo = entry.ColumnNo;
    if (pbstrColumnName) *pbstrColumnName = entry.ColumnName;
    if (pDataType) *pDataType = entry.DataType;
    return S_OK;
}

HRESULT CCommandInfo::SetTableJoin(LONG lJoinNo, LONG lTableNo, LONG lColumnNo,
                                   const BSTR& bstrColumnName, DATA_TYPE DataType,
                                   LONG* plCancelColumn, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    // Outputs are reset first, so every early return reports "not set" and "nothing cancelled".
    if (plCancelColumn) *plCancelColumn = -1;
    *pfRet = 0;
    // Join numbers are slots of the list: a number the list does not hold is
    // refused when it lies beyond what a command can join.
    if (lJoinNo < 0 ||
        (lJoinNo >= kMaxJoinSlots && static_cast<size_t>(lJoinNo) >= m_JoinGroups.size())) {
        return S_OK;
    }
    // current is the first group that holds the column, or -1.
    LONG current = -1;
    IsColumnJoined(lTableNo, lColumnNo, &current);
    // A column already in the requested group counts as success with no change, and m_fDirty is
    // not touched.
    if (current == lJoinNo) {
        *pfRet = 1;
        return S_OK;
    }
    // A number below kMaxJoinSlots but past the end grows the list. Asking for join 2 with one
    // group gives three slots, and slots 1 and 2 start empty.
    if (m_JoinGroups.size() <= static_cast<size_t>(lJoinNo)) {
        m_JoinGroups.resize(static_cast<size_t>(lJoinNo) + 1);
    }
    auto& slot = m_JoinGroups[static_cast<size_t>(lJoinNo)];
    if (!slot) slot = std::make_unique<JoinGroup>();
    // All entries of a group share the first entry's data type. On a mismatch pfRet stays 0, but
    // any slots added above remain in the list.
    if (!slot->empty() && slot->front().DataType != DataType) return S_OK;

    // Another column of the same table leaves the group; its partners stay.
    LONG replaced = -1;
    // Picks the smallest column number of the same table whose first group is this one. With
    // entries (2,5),(2,3),(4,1), setting (2,7) replaces (2,3). Only one column leaves per call.
    for (const JoinColumn& entry : *slot) {
        if (entry.TableNo != lTableNo || entry.ColumnNo < 0) continue;
        LONG first = -1;
        IsColumnJoined(lTableNo, entry.ColumnNo, &first);
        if (first == lJoinNo && (replaced < 0 || entry.ColumnNo < replaced)) {
            replaced = entry.ColumnNo;
        }
    }
    if (replaced >= 0) {
        auto it = std::find_if(slot->begin(), slot->end(), [&](const JoinColumn& e) {
            return tables::Matches(e, lTableNo, replaced);
        });
        // The iterator is found, because replaced was taken from an entry of this slot.
        slot->erase(it);
        // Outer joins naming the replaced column go with it, whoever the partner is.
        std::erase_if(m_OuterJoins, [&](const OuterJoin& o) {
            return (o.TableNo1 == lTableNo && o.ColumnNo1 == replaced) ||
                   (o.TableNo2 == lTableNo && o.ColumnNo2 == replaced);
        });
        if (plCancelColumn) *plCancelColumn = replaced;
    }

    // If the column sits in another group, cancelling it there also drops that group when one
    // entry or fewer remains. It also drops every outer join naming the column.
    IsColumnJoined(lTableNo, lColumnNo, &current);
    if (current != -1) {
        LONG ignored = 0;
        CancelTableJoin(current, lTableNo, lColumnNo, &ignored);
    }
    // The cancel above never touches this slot: the column was not in it.
    m_JoinGroups[static_cast<size_t>(lJoinNo)]->push_back(
        JoinColumn{lTableNo, lColumnNo, bstrColumnName, DataType});
    m_fDirty = TRUE;
    *pfRet = 1;
    return S_OK;
}

HRESULT CCommandInfo::CancelTableJoin(LONG lJoinNo, LONG lTableNo, LONG lColumnNo, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    // -1 is accepted here and means "every group". Any other number must address an existing slot.
    if (lJoinNo < -1 || (lJoinNo >= 0 && static_cast<size_t>(lJoinNo) >= m_JoinGroups.size())) {
        return S_OK;
    }
    // All three set to -1 compacts the list by erasing empty slots, which renumbers later groups.
    // For example, [A, empty, B] becomes [A, B], and B moves from 2 to 1. m_fDirty is not set.
    if (lJoinNo == -1 && lTableNo == -1 && lColumnNo == -1) {
        std::erase_if(m_JoinGroups, [](const std::unique_ptr<JoinGroup>& g) { return !g; });
        *pfRet = 1;
        return S_OK;
    }
    if (lJoinNo == -1) {
        // The table leaves every join. Every entry of it goes, so that no
        // record is left naming a table that is gone.
        for (auto& group : m_JoinGroups) {
            if (!group) continue;
            if (std::erase_if(*group, [&](const JoinColumn& e) { return e.TableNo == lTableNo; })) {
                m_fDirty = TRUE;
            }
            // A group with one entry or none is no longer a join. Its slot is emptied rather than
            // erased, so other join numbers stay.
            if (group->size() <= 1) group.reset();
        }
        if (std::erase_if(m_OuterJoins, [&](const OuterJoin& o) {
                return o.TableNo1 == lTableNo || o.TableNo2 == lTableNo;
            })) {
            m_fDirty = TRUE;
        }
        *pfRet = 1;
        return S_OK;
    }
    auto& slot = m_JoinGroups[static_cast<size_t>(lJoinNo)];
    // An empty slot leaves pfRet at 0.
    if (!slot) return S_OK;
    auto it = std::find_if(slot->begin(), slot->end(), [&](const JoinColumn& e) {
        return tables::Matches(e, lTableNo, lColumnNo);
    });
    if (it != slot->end()) {
        slot->erase(it);
        m_fDirty = TRUE;
    }
    // The reset also happens when the column was not found but the group already had one entry or
    // none.
    if (slot->size() <= 1) slot.reset();
    // Outer joins of the column are removed even when the column was not in this group.
    if (std::erase_if(m_OuterJoins, [&](const OuterJoin& o) {
            return (o.TableNo1 == lTableNo && o.ColumnNo1 == lColumnNo) ||
                   (o.TableNo2 == lTableNo && o.ColumnNo2 == lColumnNo);
        })) {
        m_fDirty = TRUE;
    }
    *pfRet = 1;
    return S_OK;
}

// ---- pair members ----

void CCommandInfo::FindJoinColumns(const JoinGroup& group, LONG t1, LONG c1, LONG t2, LONG c2,
                                   LONG* pos1, LONG* pos2) {
    *pos1 = -1;
    *pos2 = -1;
    // The last matching position wins. When both column pairs are the same, both positions point
    // at the same entry.
    for (size_t i = 0; i < group.size(); ++i) {
        if (tables::Matches(group[i], t1, c1)) *pos1 = static_cast<LONG>(i);
        if (tables::Matches(group[i], t2, c2)) *pos2 = static_cast<LONG>(i);
    }
}

// Returns the first group that holds both columns at any positions, adjacent or not, or -1 with
// both positions left at -1.
LONG CCommandInfo::FindJoinGroup(LONG t1, LONG c1, LONG t2, LONG c2, LONG* pos1, LONG* pos2) const {
    *pos1 = -1;
    *pos2 = -1;
    for (size_t g = 0; g < m_JoinGroups.size(); ++g) {
        const JoinGroup* group = m_JoinGroups[g].get();
        if (!group) continue;
        LONG p1 = -1, p2 = -1;
        FindJoinColumns(*group, t1, c1, t2, c2, &p1, &p2);
        if (p1 >= 0 && p2 >= 0) {
            *pos1 = p1;
            *pos2 = p2;
            return static_cast<LONG>(g);
        }
    }
    return -1;
}

// Returns the index of the first record that tables::Matches accepts for the two columns, or -1.
LONG CCommandInfo::FindOuterJoin(LONG t1, LONG c1, LONG t2, LONG c2) const {
    for (size_t i = 0; i < m_OuterJoins.size(); ++i) {
        if (tables::Matches(m_OuterJoins[i], t1, c1, t2, c2)) return static_cast<LONG>(i);
    }
    return -1;
}

HRESULT CCommandInfo::IsExistTableJoin(LONG lTableNo1, LONG lColumnNo1, LONG lTableNo2,
                                       LONG lColumnNo2, LONG nKind, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    // Kind 0 asks the group list. Any other kind asks the outer list only, and the kind value
    // itself is not compared.
    if (nKind == 0) {
        LONG p1, p2;
        *pfRet = FindJoinGroup(lTableNo1, lColumnNo1, lTableNo2, lColumnNo2, &p1, &p2) >= 0;
    } else {
        *pfRet = FindOuterJoin(lTableNo1, lColumnNo1, lTableNo2, lColumnNo2) >= 0;
    }
    return S_OK;
}

// Two tables count as joined when any of their columns share a group. A table is never joined with
// itself here.
HRESULT CCommandInfo::IsTableJoined(LONG lTableNo1, LONG lTableNo2, LONG* plJoinNo) {
    if (!plJoinNo) return E_POINTER;
    *plJoinNo = -1;
    if (lTableNo1 == lTableNo2) return S_OK;
    for (size_t g = 0; g < m_JoinGroups.size(); ++g) {
        const JoinGroup* group = m_JoinGroups[g].get();
        if (!group) continue;
        bool has1 = false, has2 = false;
        for (const JoinColumn& entry : *group) {
            has1 = has1 || entry.TableNo == lTableNo1;
            has2 = has2 || entry.TableNo == lTableNo2;
        }
        if (has1 && has2) {
            *plJoinNo = static_cast<LONG>(g);
            return S_OK;
        }
    }
    return S_OK;
}

HRESULT CCommandInfo::AddTableJoin(LONG lTableNo1, LONG lColumnNo1, LONG lTableNo2, LONG lColumnNo2,
                                   LONG nKind, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    LONG exists = 0;
    IsExistTableJoin(lTableNo1, lColumnNo1, lTableNo2, lColumnNo2, nKind, &exists);
    if (exists) return S_OK;
    // The limit counts every slot, empty ones included.
    if (static_cast<LONG>(m_JoinGroups.size()) >= kMaxJoinSlots) return S_OK;
    // The pair always becomes a new two-entry group at the end of the list. Columns already in
    // other groups stay there.
    auto group = std::make_unique<JoinGroup>(2);
    JoinColumn& first = (*group)[0];
    JoinColumn& second = (*group)[1];
    first.TableNo = lTableNo1;
    first.ColumnNo = lColumnNo1;
    GetJoinColumnInfo(lTableNo1, lColumnNo1, &first.ColumnName, &first.DataType);
    second.TableNo = lTableNo2;
    second.ColumnNo = lColumnNo2;
    GetJoinColumnInfo(lTableNo2, lColumnNo2, &second.ColumnName, &second.DataType);
    m_JoinGroups.push_back(std::move(group));
    // An outer kind also records the pair in the outer list, with the pair in the order given.
    if (nKind != 0) {
        m_OuterJoins.push_back(OuterJoin{lTableNo1, lColumnNo1, lTableNo2, lColumnNo2,
                                         static_cast<OUTERJOIN_KIND>(nKind)});
    }
    m_fDirty = TRUE;
    *pfRet = 1;
    return S_OK;
}

// Removes the link between entries pos and pos+1. Pieces with fewer than two entries are dropped.
// A tail of two or more entries becomes a new group at the list end.
void CCommandInfo::CutJoinChain(LONG joinNo, LONG pos) {
    JoinGroup* group = JoinGroupAt(joinNo);
    // pos must name a link, so the range is 0 to size-2.
    if (!group || pos < 0 || static_cast<size_t>(pos) + 1 >= group->size()) return;
    const size_t i = static_cast<size_t>(pos);
    const size_t n = group->size();
    // At the head, only the first entry is dropped and the rest keeps its join number. For
    // example, with 5 entries and pos 0, 4 remain.
    if (i == 0) {
        group->erase(group->begin());
    } else if (n - 1 - i < 2) {
        group->erase(group->begin() + static_cast<std::ptrdiff_t>(i) + 1);
    } else {
        auto tail = std::make_unique<JoinGroup>(group->begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                                group->end());
        group->resize(i + 1);
        m_JoinGroups.push_back(std::move(tail));
    }
    // A group left with one entry is erased from the list, not emptied, so later groups, including
    // a tail pushed above, move down one number.
    if (group->size() < 2) {
        m_JoinGroups.erase(m_JoinGroups.begin() + joinNo);
    }
    m_fDirty = TRUE;
}

HRESULT CCommandInfo::CancelTableJoin2(LONG lTableNo1, LONG lColumnNo1, LONG lTableNo2,
                                       LONG lColumnNo2, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    // Only the first place where the two columns are neighbours, in either order, is cut. Groups
    // holding both columns apart are left alone.
    for (size_t g = 0; g < m_JoinGroups.size(); ++g) {
        const JoinGroup* group = m_JoinGroups[g].get();
        if (!group) continue;
        bool cut = false;
        for (size_t i = 0; i + 1 < group->size(); ++i) {
            const JoinColumn& a = (*group)[i];
            const JoinColumn& b = (*group)[i + 1];
            if ((tables::Matches(a, lTableNo1, lColumnNo1) &&
                 tables::Matches(b, lTableNo2, lColumnNo2)) ||
                (tables::Matches(a, lTableNo2, lColumnNo2) &&
                 tables::Matches(b, lTableNo1, lColumnNo1))) {
                CutJoinChain(static_cast<LONG>(g), static_cast<LONG>(i));
                cut = true;
                break;
            }
        }
        if (cut) break;
    }
    // The outer record is removed whether or not a group link was found. pfRet is 1 in every case.
    LONG outer = FindOuterJoin(lTableNo1, lColumnNo1, lTableNo2, lColumnNo2);
    if (outer >= 0) {
        m_OuterJoins.erase(m_OuterJoins.begin() + outer);
        m_fDirty = TRUE;
    }
    *pfRet = 1;
    return S_OK;
}

HRESULT CCommandInfo::ChangeJoin(LONG lOldTableNo1, LONG lOldColumnNo1, LONG lOldTableNo2,
                                 LONG lOldColumnNo2, LONG nOldKind, LONG lNewTableNo1,
                                 LONG lNewColumnNo1, LONG lNewTableNo2, LONG lNewColumnNo2,
                                 LONG nNewKind, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    if (nOldKind == 0 && nNewKind == 0) {
        // The old join is the link between two neighbouring entries; a join
        // that is not one changes nothing.
        LONG p1 = -1, p2 = -1;
        LONG g = FindJoinGroup(lOldTableNo1, lOldColumnNo1, lOldTableNo2, lOldColumnNo2, &p1, &p2);
        // The positions must be adjacent, in either order.
        if (g < 0 || (p1 - p2 != 1 && p2 - p1 != 1)) return S_OK;
        // Cutting a chain in the middle adds a group; with the new group the
        // list must stay within the limit.
        const JoinGroup& group = *JoinGroupAt(g);
        // delta is the change in list size. It is +1 for the new pair, +1 more when the cut splits
        // off a tail of two or more, and -1 when a two-entry group falls to one entry and is
        // erased. For example, with 5 entries cut at 2, delta is 2.
        const LONG cutAt = std::min(p1, p2);
        const LONG n = static_cast<LONG>(group.size());
        LONG delta = 1;
        if (cutAt >= 1 && n - 1 - cutAt >= 2)
            delta += 1;
        else if (n - 1 < 2)
            delta -= 1;
        const LONG slots = static_cast<LONG>(m_JoinGroups.size());
        // The check comes before any change, so a refusal leaves both lists as they were. A delta
        // of zero or less never hits the limit.
        if (delta > 0 && slots + delta > kMaxJoinSlots) return S_OK;
        // The cut may erase or renumber groups. The new pair is then appended at the end.
        CutJoinChain(g, cutAt);
        auto added = std::make_unique<JoinGroup>(2);
        (*added)[0].TableNo = lNewTableNo1;
        (*added)[0].ColumnNo = lNewColumnNo1;
        GetJoinColumnInfo(lNewTableNo1, lNewColumnNo1, &(*added)[0].ColumnName,
                          &(*added)[0].DataType);
        (*added)[1].TableNo = lNewTableNo2;
        (*added)[1].ColumnNo = lNewColumnNo2;
        GetJoinColumnInfo(lNewTableNo2, lNewColumnNo2, &(*added)[1].ColumnName,
                          &(*added)[1].DataType);
        m_JoinGroups.push_back(std::move(added));
    } else if (nOldKind == 0) {
        m_OuterJoins.push_back(OuterJoin{lNewTableNo1, lNewColumnNo1, lNewTableNo2, lNewColumnNo2,
                                         static_cast<OUTERJOIN_KIND>(nNewKind)});
    } else {
        LONG k = FindOuterJoin(lOldTableNo1, lOldColumnNo1, lOldTableNo2, lOldColumnNo2);
        if (k < 0) return S_OK;
        // A new kind of 0 removes the outer record only. No group is added.
        if (nNewKind != 0) {
            m_OuterJoins[static_cast<size_t>(k)] =
                OuterJoin{lNewTableNo1, lNewColumnNo1, lNewTableNo2, lNewColumnNo2,
                          static_cast<OUTERJOIN_KIND>(nNewKind)};
        } else {
            m_OuterJoins.erase(m_OuterJoins.begin() + k);
        }
    }
    m_fDirty = TRUE;
    *pfRet = 1;
    return S_OK;
}

// ---- for the statement builders ----

std::vector<sql::JoinEntries> CCommandInfo::JoinEntriesOfGroups() const {
    // Empty slots give empty lists, so each list's position still equals its join number.
    std::vector<sql::JoinEntries> groups;
    groups.reserve(m_JoinGroups.size());
    for (const auto& group : m_JoinGroups) {
        sql::JoinEntries entries;
        if (group)
            for (const JoinColumn& entry : *group)
                entries.push_back({entry.TableNo, entry.ColumnNo});
        groups.push_back(std::move(entries));
    }
    return groups;
}

LONG CCommandInfo::CheckJoinConnection() const {
    return sql::CheckJoinConnection(JoinEntriesOfGroups());
}

bool CCommandInfo::IsSameAsOuterJoin(const JoinGroup& group, const OuterJoin& outer) {
    // Only two-entry groups can match an outer record.
    if (group.size() != 2) return false;
    return sql::IsOuterJoinPair(group[0].TableNo, group[0].ColumnNo, group[1].TableNo,
                                group[1].ColumnNo, outer);
}

void CCommandInfo::SwapOuterJoin(OuterJoin& outer) {
    sql::SwapOuterJoin(outer);
}

void CCommandInfo::NormalizeOuterJoin(OuterJoin& outer, LONG mode) {
    sql::NormalizeOuterJoin(outer, mode);
}
