/*
 * Keeps the columns and the state bits of each row of a list control in memory, and paints rows
 * through a device context, leaving the row contents to DrawItemContents. Row indices address
 * states_ directly, so inserting or deleting a row shifts the state of every later row; indices
 * out of range are clamped or ignored.
 */
#include "dialogs/qorlistctrl.h"

#include <algorithm>

#include "ui/system.h"

CQorListCtrl::~CQorListCtrl() = default;

int CQorListCtrl::InsertColumn(int index, std::string text, int width) {
    // A negative or too-large index appends the column. The returned index is where the column
    // went: index 7 with 2 columns inserts at 2.
    if (index < 0 || index > static_cast<int>(columns_.size()))
        index = static_cast<int>(columns_.size());
    columns_.insert(columns_.begin() + index, ListColumn{std::move(text), width});
    return index;
}

void CQorListCtrl::SetColumnWidth(int column, int width) {
    if (column >= 0 && column < static_cast<int>(columns_.size()))
        columns_[static_cast<std::size_t>(column)].width = width;
}

void CQorListCtrl::SetItemCount(int count) {
    // A negative count empties the list. New rows start with no bits set, and existing rows keep
    // theirs.
    states_.resize(static_cast<std::size_t>(std::max(0, count)), 0);
}

void CQorListCtrl::InsertItem(int item) {
    item = std::clamp(item, 0, GetItemCount());
    states_.insert(states_.begin() + item, 0u);
}

void CQorListCtrl::DeleteItem(int item) {
    if (item < 0 || item >= GetItemCount()) return;
    states_.erase(states_.begin() + item);
}

UINT CQorListCtrl::GetItemState(int item, UINT mask) const {
    if (item < 0 || item >= GetItemCount()) return 0;
    return states_[static_cast<std::size_t>(item)] & mask;
}

void CQorListCtrl::SetItemState(int item, UINT state, UINT mask) {
    if (item < 0 || item >= GetItemCount()) return;
    UINT& s = states_[static_cast<std::size_t>(item)];
    // One row has the focus at a time.
    if (mask & state & LVIS_FOCUSED) {
        for (UINT& other : states_) other &= ~LVIS_FOCUSED;
    }
    // Bits outside the mask are kept: with s = SELECTED|FOCUSED, mask SELECTED and state 0, s
    // becomes FOCUSED.
    s = (s & ~mask) | (state & mask);
}

void CQorListCtrl::DrawItem(CDC* dc, int item, const CRect& row) {
    const UINT state = GetItemState(item);
    // A selected row is highlighted only while the list has focus, unless LVS_SHOWSELALWAYS is
    // set.
    const bool selected = (state & LVIS_SELECTED) && (focus_ || (style_ & LVS_SHOWSELALWAYS) != 0);
    dc->FillSolidRect(&row, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawItemContents(dc, item, row, selected);
    if ((state & LVIS_FOCUSED) && focus_) dc->DrawFocusRect(&row);
}

LRESULT CQorListCtrl::NotifyColumnClick(int column) {
    OnColumnClick(column);
    return 0;
}

CRect CQorListCtrl::GetCellRect(int column, const CRect& row) const {
    // The left edge adds up the widths of the earlier columns. With widths 100 and 80 and a row
    // starting at x 10, column 1 spans 110 to 190; a column past the end gets zero width after the
    // last column.
    int left = row.left;
    for (int i = 0; i < column && i < static_cast<int>(columns_.size()); ++i)
        left += columns_[static_cast<std::size_t>(i)].width;
    const int width =
        column >= 0 && column < static_cast<int>(columns_.size()) ? columns_[column].width : 0;
    return CRect(left, row.top, left + width, row.bottom);
}

int CQorListCtrl::GetSelectedIndex() const {
    // Returns the first selected row, or -1 when none is selected.
    for (int i = 0; i < GetItemCount(); ++i) {
        if (states_[static_cast<std::size_t>(i)] & LVIS_SELECTED) return i;
    }
    return -1;
}

void CQorListCtrl::SelectItem(int item) {
    SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
}
