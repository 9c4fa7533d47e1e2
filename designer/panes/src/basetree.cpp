/*
 * Holds the tree control that the panes' trees share. Each item stores its kind constant (root,
 * owner, public synonym, table, column, command owner, command table) in its item data, and the
 * Is* tests read that value back. Images follow the kind, and the table image also marks whether a
 * table is part of the command. The three target pane pointers come from SetTargetWindows, and
 * TablePane picks between the table and join windows by the control's view style.
 */
#include "designer/panes/basetree.h"

#include "designer/routines.h"
#include "designer/strings.h"
#include "designer/vantorctrl.h"
#include "ui/msgbox.h"
#include "ui/system.h"

namespace designer::panes {

void CBaseTreeCtrl::SetTargetWindows(TablePaneTarget* tableWnd, SettingPaneTarget* queryWnd,
                                     TablePaneTarget* joinWnd) {
    tableWnd_ = tableWnd;
    queryWnd_ = queryWnd;
    joinWnd_ = joinWnd;
}

// With no control attached the style stays 1, which picks the table window; only a view style of 0
// picks the join window.
TablePaneTarget* CBaseTreeCtrl::TablePane() const {
    SHORT style = 1;
    if (ctrl_) ctrl_->get_ViewStyle(&style);
    return style != 0 ? tableWnd_ : joinWnd_;
}

std::string CBaseTreeCtrl::GetItemName(HTREEITEM item) const {
    // For Oracle the public-synonym owner's label comes from a resource string, so its name is
    // reported as empty, matching the empty owner it was made from.
    if (dbKind_ == kDbKindOracle && GetItemData(item) == kItemPublicSynonym) return {};
    return GetItemText(item);
}

CPoint CBaseTreeCtrl::CursorPoint() const {
    CPoint p;
    GetCursorPos(&p);
    ScreenToClient(&p);
    return p;
}

// Shows one message box per refused name. The first "%s" in the resource text is replaced by the
// name, and a text without one is shown unchanged.
void CBaseTreeCtrl::ReportRefusedNames(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        std::string text = ControlString(kIdsDragNameRefused);
        if (const std::size_t at = text.find("%s"); at != std::string::npos) {
            text.replace(at, 2, name);
        }
        ControlModule().MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
}

// The item data records the item's kind, which IsTableItem and IsColumnItem later test. If
// insertion fails, the result is nullptr and no data is set.
HTREEITEM CBaseTreeCtrl::Append(HTREEITEM parent, std::string_view text, int image,
                                int selectedImage, std::uintptr_t data, bool hasChildren) {
    HTREEITEM item = InsertItem(text, image, selectedImage, parent);
    if (!item) return nullptr;
    SetItemData(item, data);
    // Owners show their button before their tables are loaded.
    SetItemHasChildren(item, hasChildren ? TRUE : FALSE);
    return item;
}

HTREEITEM CBaseTreeCtrl::InsertRootItem(std::string_view text) {
    // The selected image is always the index right after the normal one, for the root and for
    // owners alike.
    return Append(nullptr, text, kImageRoot, kImageRoot + 1, kItemRoot, true);
}

HTREEITEM CBaseTreeCtrl::InsertOwnerItem(HTREEITEM parent, std::string_view owner) {
    if (owner.empty() && dbKind_ == kDbKindOracle) {
        return Append(parent, ControlString(kIdsPublicSynonym), kImageOwner, kImageOwner + 1,
                      kItemPublicSynonym, true);
    }
    return Append(parent, owner, kImageOwner, kImageOwner + 1, kItemOwner, true);
}

HTREEITEM CBaseTreeCtrl::InsertTableItem(HTREEITEM parent, std::string_view name, BOOL inCommand) {
    const int image = inCommand ? kImageTableMarked : kImageTable;
    return Append(parent, name, image, image, kItemTable, false);
}

HTREEITEM CBaseTreeCtrl::InsertColumnItem(HTREEITEM parent, std::string_view text, int dataKind,
                                          BOOL second) {
    const int image = GetColumnImageIndex(dataKind, second);
    return Append(parent, text, image, image, kItemColumn, false);
}

HTREEITEM CBaseTreeCtrl::InsertCommandOwnerItem(HTREEITEM parent, std::string_view owner) {
    // With kDbKindNec no command owner node is made, and FindOrInsertCommandTableItem returns
    // nullptr as well.
    if (dbKind_ == kDbKindNec) return nullptr;
    return Append(parent, owner, kImageCommandOwner, kImageCommandOwner + 1, kItemCommandOwner,
                  true);
}

// The first argument is ignored. The search takes the first child of the root whose data is
// kItemCommandOwner. A table already under it with the same name is returned as it is, without
// changing its mark; otherwise a new command table item is appended.
HTREEITEM CBaseTreeCtrl::FindOrInsertCommandTableItem(HTREEITEM, std::string_view name,
                                                      BOOL inCommand) {
    if (dbKind_ == kDbKindNec) return nullptr;
    HTREEITEM owner = GetChildItem(GetRootItem());
    while (owner && GetItemData(owner) != kItemCommandOwner) owner = GetNextSiblingItem(owner);
    if (!owner) return nullptr;
    for (HTREEITEM i = GetChildItem(owner); i; i = GetNextSiblingItem(i)) {
        if (GetItemName(i) == name) return i;
    }
    const int image = inCommand ? kImageTableMarked : kImageTable;
    return Append(owner, name, image, image, kItemCommandTable, false);
}

void CBaseTreeCtrl::SetTableMark(HTREEITEM item, BOOL inCommand) {
    const int image = inCommand ? kImageTableMarked : kImageTable;
    SetItemImage(item, image, image);
}

BOOL CBaseTreeCtrl::IsTableMarked(HTREEITEM item) const {
    int image = 0, selected = 0;
    // Only the normal image is compared; if GetItemImage fails, the table counts as unmarked.
    return GetItemImage(item, image, selected) && image == kImageTableMarked;
}

BOOL CBaseTreeCtrl::IsTableItem(HTREEITEM item) const {
    const std::uintptr_t data = GetItemData(item);
    // Both plain tables and command tables count as table items.
    return item && (data == kItemTable || data == kItemCommandTable);
}

BOOL CBaseTreeCtrl::IsColumnItem(HTREEITEM item) const {
    return item && GetItemData(item) == kItemColumn;
}

}  // namespace designer::panes
