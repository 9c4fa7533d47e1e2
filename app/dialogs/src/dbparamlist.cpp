/*
 * A two-column list of name and user pairs. rows_ holds the texts, and every insert or delete of a
 * row calls the base list's InsertItem or DeleteItem at the same index. This keeps the selection
 * and focus states lined up with the texts. Each drawn row writes its two texts into the cells of
 * the base list's columns.
 */
#include "dialogs/dbparamlist.h"

void CDbParamListCtrl::InsertColumns() {
    for (int i = 0; i < 2; ++i) InsertColumn(i, kColumns[i].title, kColumns[i].width);
}

int CDbParamListCtrl::AddRow(const std::string& name, const std::string& user) {
    return InsertRow(GetRowCount(), name, user);
}

int CDbParamListCtrl::InsertRow(int index, const std::string& name, const std::string& user) {
    // An index equal to the row count appends, which is how AddRow works. Any other out-of-range
    // index returns -1 and changes nothing.
    if (index < 0 || index > GetRowCount()) return -1;
    rows_.insert(rows_.begin() + index, {name, user});
    InsertItem(index);
    return index;
}

BOOL CDbParamListCtrl::SetRow(int index, const std::string& name, const std::string& user) {
    // Only the texts change; the row keeps its selection state.
    if (index < 0 || index >= GetRowCount()) return FALSE;
    rows_[static_cast<std::size_t>(index)] = {name, user};
    return TRUE;
}

BOOL CDbParamListCtrl::GetRow(int index, std::string& name, std::string& user) const {
    if (index < 0 || index >= GetRowCount()) return FALSE;
    name = rows_[static_cast<std::size_t>(index)].first;
    user = rows_[static_cast<std::size_t>(index)].second;
    return TRUE;
}

BOOL CDbParamListCtrl::DeleteRow(int index) {
    if (index < 0 || index >= GetRowCount()) return FALSE;
    rows_.erase(rows_.begin() + index);
    DeleteItem(index);
    return TRUE;
}

void CDbParamListCtrl::DrawItemContents(CDC* dc, int item, const CRect& row, bool) {
    // A row index with no text pair draws nothing.
    if (item < 0 || item >= GetRowCount()) return;
    const auto& texts = rows_[static_cast<std::size_t>(item)];
    for (int column = 0; column < 2; ++column) {
        CRect cell = GetCellRect(column, row);
        dc->DrawText(column == 0 ? texts.first : texts.second, &cell,
                     DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
}
