/*
 * Adds small helpers to the list control shared by the panes' lists. Creation hands over to the
 * subclass's OnInitControl and fails when that refuses. View switches change only the view-type
 * bits, and the text, number and resource-heading helpers wrap the plain setters.
 */
#include "designer/panes/baselist.h"

#include <string>

#include "designer/strings.h"

namespace designer::panes {

int CBaseListCtrl::OnCreate(CREATESTRUCT* cs) {
    if (CListCtrl::OnCreate(cs) == -1) return -1;
    return OnInitControl() ? 0 : -1;
}

void CBaseListCtrl::SetViewStyle(int style) {
    // Masking the given value keeps every other style bit, so passing LVS_REPORT changes only the
    // view type.
    ModifyStyle(LVS_TYPEMASK, static_cast<DWORD>(style) & LVS_TYPEMASK);
}

int CBaseListCtrl::GetViewStyle() const {
    return static_cast<int>(GetStyle() & LVS_TYPEMASK);
}

int CBaseListCtrl::GetFirstSelectedItem() const {
    // Starting from -1 searches from the first item; the result is -1 when nothing is selected.
    return GetNextItem(-1, LVNI_SELECTED);
}

BOOL CBaseListCtrl::IsItemSelected(int item) const {
    return GetItemState(item, LVIS_SELECTED) != 0;
}

void CBaseListCtrl::SetItemNumber(int item, int subItem, long value) {
    SetItemText(item, subItem, std::to_string(value));
}

void CBaseListCtrl::SetItemTextImage(int item, int subItem, std::string_view text, int image) {
    SetItemText(item, subItem, text);
    SetItemImage(item, subItem, image);
}

int CBaseListCtrl::InsertColumnFromResource(int column, UINT stringId, int format, int width,
                                            int subItem) {
    return InsertColumn(column, ControlString(stringId), format, width, subItem);
}

}  // namespace designer::panes
