// The command panes of view style 0 in their slots: the command tree (1010),
// the command list (1011) and the command information pane (227), and what
// the control asks of them.
#include "core/commandinfo.h"
#include "core/tableinfo.h"
#include "designer/window/panes.h"

namespace designer::window {

// Builds the pane for one of the three command slot ids, each given the control; any other id
// yields null.
std::unique_ptr<CWnd> PaneSlots::MakeCommandPane(UINT id) {
    CVantorCtrl* ctrl = &host_.Ctrl();
    switch (id) {
        case kCommandTreeId:
            return std::make_unique<panes::CCommandTreeCtrl>(ctrl);
        case kCommandListId:
            return std::make_unique<panes::CCommandListCtrl>(ctrl);
        case kCommandInfoTemplate:
            return std::make_unique<panes::CCommandInfoWnd>(ctrl);
        default:
            return nullptr;
    }
}

// Wires the list to the tree and both to the query target. Either pane may be absent, and a
// missing tree reaches the list as a null tree.
void PaneSlots::LinkCommandPanes() {
    panes::CCommandTreeCtrl* tree = CommandTree();
    if (tree) tree->SetQueryWnd(&targets_);
    if (panes::CCommandListCtrl* list = CommandList()) {
        list->SetCommandTree(tree);
        list->SetQueryWnd(&targets_);
    }
}

// Each accessor casts the slot's window down to its pane type, so an empty slot or one holding
// another type gives null.
panes::CCommandTreeCtrl* PaneSlots::CommandTree() const {
    return dynamic_cast<panes::CCommandTreeCtrl*>(Pane(kCommandTreeId));
}

panes::CCommandListCtrl* PaneSlots::CommandList() const {
    return dynamic_cast<panes::CCommandListCtrl*>(Pane(kCommandListId));
}

panes::CCommandInfoWnd* PaneSlots::CommandInfoPane() const {
    return dynamic_cast<panes::CCommandInfoWnd*>(Pane(kCommandInfoTemplate));
}

void PaneSlots::ShowCommandTree() {
    if (panes::CCommandTreeCtrl* tree = CommandTree()) tree->ShowCommand();
}

// Item data of the tree's caret item, or 0 with no tree or no selection; the control's window
// splits it into a kind (low word) and an index (high word).
LONG PaneSlots::CommandTreeCaretData() {
    panes::CCommandTreeCtrl* tree = CommandTree();
    HTREEITEM caret = tree ? tree->GetSelectedItem() : nullptr;
    return caret ? static_cast<LONG>(tree->GetItemData(caret)) : 0;
}

// Fills the list or info pane for a chosen node. Folders get the whole command. A table node looks
// its table up by index, e.g. index 2 goes to GetTableFromIndex as SHORT 2, and asks the result
// for ITableInfo.
void PaneSlots::ShowCommandNode(int kind, int index) {
    CVantorCtrl& ctrl = host_.Ctrl();
    ComPtr<ICommandInfo> command = ctrl.GetCommandInfoPtr();
    panes::CCommandListCtrl* list = CommandList();
    switch (kind) {
        case panes::kTablesFolder:
            if (list) list->ShowTables(command.get());
            break;
        case panes::kTableNode: {
            ComPtr<IDispatch> found;
            if (command) command->GetTableFromIndex(static_cast<SHORT>(index), found.put());
            // With no command or a failed lookup, ShowTable is still called, with a null table.
            auto table = found ? found.As<ITableInfo>() : ComPtr<ITableInfo>();
            ComPtr<IVantorData> data;
            // The data object is fetched and passed whether or not a table was found.
            ctrl.GetVantorDataPtr(&data);
            if (list) list->ShowTable(index, table.get(), data.get());
            break;
        }
        case panes::kFormsFolder:
            if (list) list->ShowForms(command.get());
            break;
        case panes::kExcelFormsFolder:
            if (list) list->ShowExcelForms(command.get());
            break;
        case panes::kPropertiesNode:
            if (panes::CCommandInfoWnd* info = CommandInfoPane()) info->ShowComment();
            break;
        default:
            break;
    }
}

// Column 0 text of the row, or an empty string when there is no list.
std::string PaneSlots::CommandListRowName(int row) {
    panes::CCommandListCtrl* list = CommandList();
    return list ? list->GetItemText(row, 0) : std::string();
}

}  // namespace designer::window
