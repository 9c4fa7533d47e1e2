// The database tree (slot 1000) and the column tree (slot 1008) as the
// control calls them.
#include "core/commandinfo.h"
#include "core/tableinfo.h"
#include "designer/window/panes.h"

namespace designer::window {

namespace {

// TreeItem carries the HTREEITEM bits unchanged, so TreeItem 0 and a null handle convert into each
// other.
HTREEITEM AsItem(TreeItem item) {
    return reinterpret_cast<HTREEITEM>(item);
}

TreeItem AsTreeItem(HTREEITEM item) {
    return reinterpret_cast<TreeItem>(item);
}

// Lists only direct children, in sibling order; a missing tree or item 0 gives an empty list.
std::vector<TreeItem> ChildrenOf(const CTreeCtrl* tree, TreeItem item) {
    std::vector<TreeItem> out;
    if (!tree || !item) return out;
    for (HTREEITEM i = tree->GetChildItem(AsItem(item)); i; i = tree->GetNextSiblingItem(i)) {
        out.push_back(AsTreeItem(i));
    }
    return out;
}

// Collects the multi-selection in the order the control's first/next selected walk returns it.
std::vector<TreeItem> SelectionOf(const panes::CTreeCtrlEx* tree) {
    std::vector<TreeItem> out;
    if (!tree) return out;
    for (HTREEITEM i = tree->GetFirstSelectedItem(); i; i = tree->GetNextSelectedItem(i)) {
        out.push_back(AsTreeItem(i));
    }
    return out;
}

// Searches only the root's direct children; the first item whose data equals kItemCommandOwner
// wins, and null comes back when none matches.
HTREEITEM CommandOwnerOf(const CTreeCtrl& tree) {
    for (HTREEITEM i = tree.GetChildItem(tree.GetRootItem()); i; i = tree.GetNextSiblingItem(i)) {
        if (tree.GetItemData(i) == panes::kItemCommandOwner) return i;
    }
    return nullptr;
}

}  // namespace

int PaneSlots::TreeTargets::AddTable(CPoint point, const TableDragRecord& record,
                                     BOOL fromDatabase) {
    // Only tables dragged from the database go to the join diagram, and only in view style 0;
    // everything else goes to the table window, with -1 when that pane is missing.
    if (fromDatabase && slots_.JoinDiagramShowsTables()) {
        return slots_.JoinDiagram()->AddTable(&point, &record, fromDatabase);
    }
    CTableWnd* table = slots_.TableWindow();
    return table ? table->AddTable(&point, &record, fromDatabase) : -1;
}

void PaneSlots::TreeTargets::StopScrollTimer() {
    if (CQueryWnd* setting = slots_.Setting()) setting->StopScrollTimer();
}

panes::CDbTreeCtrl* PaneSlots::DbTree() const {
    return dynamic_cast<panes::CDbTreeCtrl*>(Pane(kDbTreeId));
}

panes::CColumnTreeCtrl* PaneSlots::ColumnTree() const {
    return dynamic_cast<panes::CColumnTreeCtrl*>(Pane(kColumnTreeId));
}

// The three trees and the join diagram share one image list, and any missing pane is skipped.
void PaneSlots::SetTreeImages(const CImageList* images) {
    if (auto* tree = DbTree()) tree->SetImageList(images);
    if (auto* tree = ColumnTree()) tree->SetImageList(images);
    if (auto* tree = CommandTree()) tree->SetImageList(images);
    if (CJoinWnd* join = JoinDiagram()) join->SetImageList(images);
}

void PaneSlots::SetDBKind(SHORT kind) {
    if (auto* tree = DbTree()) tree->SetDBKind(kind);
    if (auto* tree = ColumnTree()) tree->SetDBKind(kind);
}

void PaneSlots::SetCommandOwnerText(const std::string& text) {
    auto* tree = DbTree();
    // Does nothing when the database tree or its command owner item is missing.
    if (HTREEITEM owner = tree ? CommandOwnerOf(*tree) : nullptr) tree->SetItemText(owner, text);
}

bool PaneSlots::DatabaseTreeHasOnlyRoot() {
    auto* tree = DbTree();
    // True only when a root exists and has no children; a missing tree or a missing root gives
    // false.
    return tree && tree->GetRootItem() && !tree->GetChildItem(tree->GetRootItem());
}

void PaneSlots::FillDatabaseTree() {
    if (auto* tree = DbTree()) tree->RefreshOwnerItems();
}

void PaneSlots::FillTreesUnderRoot(const std::string& rootText) {
    if (auto* tree = DbTree()) tree->FillOwnerTree(rootText);
    if (auto* tree = ColumnTree()) tree->InsertRootItem(rootText);
}

void PaneSlots::DeleteAllTreeItems() {
    if (auto* tree = DbTree()) tree->DeleteAllItems();
}

// Walks two levels, owners under the root and then their items, and clears only the items that are
// marked. The column tree is emptied afterwards even when there is no database tree.
void PaneSlots::ClearCommandMarks() {
    if (auto* tree = DbTree()) {
        for (HTREEITEM owner = tree->GetChildItem(tree->GetRootItem()); owner;
             owner = tree->GetNextSiblingItem(owner)) {
            for (HTREEITEM i = tree->GetChildItem(owner); i; i = tree->GetNextSiblingItem(i)) {
                if (tree->IsTableMarked(i)) tree->SetTableMark(i, FALSE);
            }
        }
    }
    EmptyColumnTree();
}

void PaneSlots::ResetColumnTree(const std::string& commandName) {
    auto* tree = ColumnTree();
    if (!tree) return;
    // The column tree is cleared and then left with a single root named after the command.
    tree->DeleteAllItems();
    tree->InsertRootItem(commandName);
}

void PaneSlots::ResetCommandTablesNode() {
    auto* tree = DbTree();
    HTREEITEM owner = tree ? CommandOwnerOf(*tree) : nullptr;
    if (!owner) return;
    // The owner is collapsed before its table items are deleted.
    tree->Expand(owner, TVE_COLLAPSE);
    tree->DeleteCommandTableItem("");
    // Filled again from the new file when next expanded.
    tree->SetItemState(owner, 0, TVIS_EXPANDEDONCE);
    // The has-children flag keeps the expand button even though no children remain, so the user
    // can expand it again.
    tree->SetItemHasChildren(owner, TRUE);
}

TreeItem PaneSlots::TreeRoot() {
    auto* tree = DbTree();
    // 0 stands for no item here and in the other TreeItem-returning methods.
    return tree ? AsTreeItem(tree->GetRootItem()) : 0;
}

std::vector<TreeItem> PaneSlots::TreeChildren(TreeItem item) {
    return ChildrenOf(DbTree(), item);
}

std::string PaneSlots::TreeItemText(TreeItem item) {
    auto* tree = DbTree();
    return tree && item ? tree->GetItemText(AsItem(item)) : std::string();
}

LONG PaneSlots::TreeItemData(TreeItem item) {
    auto* tree = DbTree();
    return tree && item ? static_cast<LONG>(tree->GetItemData(AsItem(item))) : 0;
}

// Reports whether an owner node was already filled; FillOwnerNode sets this state so callers can
// avoid filling it twice.
bool PaneSlots::IsExpandedOnce(TreeItem item) {
    auto* tree = DbTree();
    return tree && item && tree->GetItemState(AsItem(item), TVIS_EXPANDEDONCE);
}

void PaneSlots::FillOwnerNode(TreeItem item) {
    auto* tree = DbTree();
    if (!tree || !item) return;
    tree->FillOwner(AsItem(item));
    // Sets the flag after filling, which makes IsExpandedOnce true for this item from now on.
    tree->SetItemState(AsItem(item), TVIS_EXPANDEDONCE, TVIS_EXPANDEDONCE);
}

void PaneSlots::ExpandTreeItem(TreeItem item) {
    if (auto* tree = DbTree(); tree && item) tree->Expand(AsItem(item), TVE_EXPAND);
}

bool PaneSlots::IsTableMarked(TreeItem item) {
    auto* tree = DbTree();
    return tree && item && tree->IsTableMarked(AsItem(item));
}

void PaneSlots::SetTableMark(TreeItem item, bool marked) {
    if (auto* tree = DbTree(); tree && item) tree->SetTableMark(AsItem(item), marked);
}

void PaneSlots::AddCommandTableItem(const std::string& name) {
    if (auto* tree = DbTree()) tree->AddCommandTableItem(name);
}

void PaneSlots::DeleteCommandTableItem(const std::string& name) {
    if (auto* tree = DbTree()) tree->DeleteCommandTableItem(name);
}

TreeItem PaneSlots::TreeParent(TreeItem item) {
    auto* tree = DbTree();
    return tree && item ? AsTreeItem(tree->GetParentItem(AsItem(item))) : 0;
}

std::vector<TreeItem> PaneSlots::SelectedTreeItems() {
    return SelectionOf(DbTree());
}

TreeItem PaneSlots::TreeCaret() {
    auto* tree = DbTree();
    return tree ? AsTreeItem(tree->GetSelectedItem()) : 0;
}

TreeItem PaneSlots::TreeItemAtScreen(CPoint screen) {
    auto* tree = DbTree();
    if (!tree) return 0;
    // The screen point is converted to tree client coordinates before hit testing, and 0 is
    // returned when no item is hit.
    tree->ScreenToClient(&screen);
    return AsTreeItem(tree->HitTest(screen));
}

bool PaneSlots::IsTreeItemSelected(TreeItem item) {
    auto* tree = DbTree();
    return tree && item && tree->GetItemState(AsItem(item), TVIS_SELECTED);
}

void PaneSlots::SelectTreeItem(TreeItem item) {
    // Unlike its neighbours, this does not check for item 0; it passes it on as a null handle.
    if (auto* tree = DbTree()) tree->SelectItem(AsItem(item));
}

void PaneSlots::EmptyColumnTree() {
    if (auto* tree = ColumnTree()) tree->DeleteAllItems();
}

void PaneSlots::AddTableToColumnTree(const std::string& owner, const std::string& table,
                                     const std::string& text) {
    auto* tree = ColumnTree();
    ComPtr<ICommandInfo> command = host_.Ctrl().GetCommandInfoPtr();
    if (!tree || !command) return;
    ComPtr<IDispatch> found;
    // The table is looked up in the current command by owner and name, and the returned status is
    // ignored. Nothing is added when the column tree or command is missing, the table is not
    // found, or it lacks ITableInfo.
    command->GetTable(BSTR(owner), BSTR(table), found.put());
    if (auto info = found ? found.As<ITableInfo>() : ComPtr<ITableInfo>()) {
        tree->AddTable(info.get(), text);
    }
}

void PaneSlots::RemoveColumnTreeItem(const std::string& text) {
    if (auto* tree = ColumnTree()) tree->DeleteTable(text);
}

void PaneSlots::ExpandColumnTreeRoot() {
    if (auto* tree = ColumnTree()) tree->Expand(tree->GetRootItem(), TVE_EXPAND);
}

TreeItem PaneSlots::ColumnTreeRoot() {
    auto* tree = ColumnTree();
    return tree ? AsTreeItem(tree->GetRootItem()) : 0;
}

std::vector<TreeItem> PaneSlots::ColumnTreeChildren(TreeItem item) {
    return ChildrenOf(ColumnTree(), item);
}

std::string PaneSlots::ColumnTreeText(TreeItem item) {
    auto* tree = ColumnTree();
    return tree && item ? tree->GetItemText(AsItem(item)) : std::string();
}

int PaneSlots::ColumnTreeImage(TreeItem item) {
    auto* tree = ColumnTree();
    int image = 0, selected = 0;
    // Gives 0 when the tree or item is missing; the selected-state image is read but discarded.
    if (tree && item) tree->GetItemImage(AsItem(item), image, selected);
    return image;
}

void PaneSlots::SetColumnTreeImage(TreeItem item, int image) {
    // The same image is used for both the normal and the selected state.
    if (auto* tree = ColumnTree(); tree && item) tree->SetItemImage(AsItem(item), image, image);
}

std::vector<TreeItem> PaneSlots::SelectedColumnTreeItems() {
    return SelectionOf(ColumnTree());
}

}  // namespace designer::window
