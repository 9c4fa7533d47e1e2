/*
 * Keeps the rows of a two-column list, holding a database name and a user, as pairs in rows_. Each
 * row is drawn as two left-aligned, single-line, vertically centred cells whose widths come from
 * kColumns. Out-of-range indices make the calls answer -1 or FALSE, or draw nothing, without
 * touching rows_.
 */
#include "app/settings/dbparamlist.h"

namespace app {

int CDbParamListCtrl::AddRow(const std::string& name, const std::string& user) {
    rows_.emplace_back(name, user);
    return GetRowCount() - 1;
}

// The index may equal the row count, which appends: with 3 rows, index 3 inserts at the end and
// returns 3.
int CDbParamListCtrl::InsertRow(int index, const std::string& name, const std::string& user) {
    if (index < 0 || index > GetRowCount()) return -1;
    rows_.insert(rows_.begin() + index, {name, user});
    return index;
}

BOOL CDbParamListCtrl::SetRow(int index, const std::string& name, const std::string& user) {
    if (index < 0 || index >= GetRowCount()) return FALSE;
    rows_[index] = {name, user};
    return TRUE;
}

BOOL CDbParamListCtrl::GetRow(int index, std::string& name, std::string& user) const {
    if (index < 0 || index >= GetRowCount()) return FALSE;
    name = rows_[index].first;
    user = rows_[index].second;
    return TRUE;
}

BOOL CDbParamListCtrl::DeleteRow(int index) {
    if (index < 0 || index >= GetRowCount()) return FALSE;
    rows_.erase(rows_.begin() + index);
    return TRUE;
}

void CDbParamListCtrl::DrawRow(CDC& dc, int index, const CRect& rowRect) const {
    if (index < 0 || index >= GetRowCount()) return;
    const std::string* texts[] = {&rows_[index].first, &rows_[index].second};
    int left = rowRect.left;
    for (int column = 0; column < 2; ++column) {
        CRect cell(left, rowRect.top, left + kColumns[column].width, rowRect.bottom);
        // DT_NOPREFIX keeps an ampersand in a name from being drawn as an underline.
        dc.DrawText(*texts[column], &cell, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        left += kColumns[column].width;
    }
}

}  // namespace app
