/*
 * Shows the database's owners and their tables in a tree, filling each owner's tables only when it
 * is first expanded, and lets the user copy tables into the current command by dragging or
 * double-clicking. Each node's item data is its kind. Table nodes also keep a physical name, held
 * by the control under the node handle, apart from the explanation shown as text. The owner that
 * stands for commands lists table-kind commands instead of tables. After a copy, nodes are marked
 * and the control's column tree is updated, so marks show which tables the command already has.
 */
#include "designer/panes/dbtree.h"

#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/ownerinfo.h"
#include "core/tableinfo.h"
#include "core/vantordata.h"
#include "designer/commands/records.h"
#include "designer/dragdrop/blocks.h"
#include "designer/dragdrop/dropsources.h"
#include "designer/strings.h"
#include "designer/vantorctrl.h"
#include "ui/msgbox.h"
#include "ui/system.h"

namespace designer::panes {

namespace {

// Passes tree handles to the control as its TreeItem type by reinterpreting the handle value, so
// the same handle works as the key for set, lookup and remove.
TreeItem AsTreeItem(HTREEITEM item) {
    return reinterpret_cast<TreeItem>(item);
}

// Compares ASCII letters without case and leaves other bytes as they are; strings of different
// lengths never match, so "Emp" and "EMP" match but "Emp" and "Emp " do not.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// A NEC A-VX database names its one owner so.
constexpr char kAvxOwner[] = "A-VX";
constexpr SHORT kRdbKindAvx = 2;

}  // namespace

// Reports the data source's dummy-owner setting, or false when the control or its data is
// unavailable. With a dummy owner, table records and owner lookups use an empty owner name.
bool CDbTreeCtrl::DummyOwner() const {
    ComPtr<IVantorData> data;
    LONG dummy = FALSE;
    if (Ctrl() && Ctrl()->GetVantorDataPtr(&data) == S_OK && data) data->get_DummyOwner(&dummy);
    return dummy != FALSE;
}

// Returns the current command's name, or an empty string with no command; callers use it to keep a
// command from being added to itself.
std::string CDbTreeCtrl::CurrentCommandName() const {
    ComPtr<ICommandInfo> command = Ctrl() ? Ctrl()->GetCommandInfoPtr() : nullptr;
    if (!command) return {};
    BSTR name;
    command->get_CommandName(&name);
    return name.str();
}

// The name starts empty and stays so when the control is absent.
std::string CDbTreeCtrl::PhysicalName(HTREEITEM item) const {
    std::string name;
    if (Ctrl()) Ctrl()->LookupTreeItemName(AsTreeItem(item), &name);
    return name;
}

// Gives the owner for a drag record: a table node under a dummy owner gets an empty name, and any
// other node gets its parent's name.
std::string CDbTreeCtrl::RecordOwner(HTREEITEM item) const {
    if (GetItemData(item) == kItemTable && DummyOwner()) return {};
    return GetItemName(GetParentItem(item));
}

// Builds the first owner level under a new root and, when the database kind is not kDbKindNec,
// calls AddTableCommand first.
void CDbTreeCtrl::FillOwnerTree(const std::string& rootText) {
    HTREEITEM root = InsertRootItem(rootText);
    BuildOwnerLevel(root, true);
}

// Rebuilds the owner level only when the root exists and has no children, so calling it on a
// filled tree does nothing; it never calls AddTableCommand.
void CDbTreeCtrl::RefreshOwnerItems() {
    HTREEITEM root = GetRootItem();
    if (!root || GetChildItem(root)) return;
    BuildOwnerLevel(root, false);
}

void CDbTreeCtrl::BuildOwnerLevel(HTREEITEM root, bool addCommandOwner) {
    ComPtr<IVantorData> data;
    if (!Ctrl() || Ctrl()->GetVantorDataPtr(&data) != S_OK || !data) return;
    // This runs before the owners are read, so anything it adds to the data appears in the loop
    // below.
    if (addCommandOwner && GetDBKind() != kDbKindNec) {
        LONG ok = 0;
        data->AddTableCommand(nullptr, &ok);
    }
    BSTR commandOwner;
    data->get_CommandOwnerName(&commandOwner);
    RDB_KIND rdbKind{};
    data->get_RDBKind(&rdbKind);
    LONG n = 0;
    data->GetOwnerNum(&n);
    for (LONG i = 0; i < n; ++i) {
        BSTR name;
        data->GetOwnerName(i, &name);
        std::string owner = name.str();
        // An empty owner name is shown as kAvxOwner only for this database and RDB kind pair;
        // other empty names stay empty.
        if (owner.empty() && GetDBKind() == kDbKindNec && rdbKind == kRdbKindAvx) {
            owner = kAvxOwner;
        }
        // Outside kDbKindNec, the owner whose name equals the command owner name gets the
        // command-owner node; the comparison is case sensitive.
        if (GetDBKind() != kDbKindNec && owner == commandOwner.str()) {
            InsertCommandOwnerItem(root, owner);
        } else {
            InsertOwnerItem(root, owner);
        }
    }
    LONG sort = 0;
    Ctrl()->get_SortTree(&sort);
    // Sorting happens after all owners are inserted, and only when the control's SortTree setting
    // is nonzero.
    if (sort) SortChildren(root);
    // Flagging the root as expanded once makes FillOwner treat it as already filled whenever it is
    // expanded later.
    SetItemState(root, TVIS_EXPANDEDONCE, TVIS_EXPANDEDONCE);
    Expand(root, TVE_EXPAND);
}

// Fills an owner node's children on its first expansion; the TVIS_EXPANDEDONCE check makes later
// expansions do nothing.
void CDbTreeCtrl::FillOwner(HTREEITEM item) {
    if (!item || GetItemState(item, TVIS_EXPANDEDONCE)) return;
    ui::WaitCursorScope wait(Ctrl() ? Ctrl()->neighbours().busy : nullptr);
    ComPtr<IVantorData> data;
    if (!Ctrl() || Ctrl()->GetVantorDataPtr(&data) != S_OK || !data) return;
    const bool commandOwner = GetItemData(item) == kItemCommandOwner;
    // Under a dummy owner every ordinary owner is looked up by the empty name, while the command
    // owner keeps its own name.
    const std::string name = DummyOwner() && !commandOwner ? std::string() : GetItemName(item);
    ComPtr<IDispatch> found;
    data->GetOwner(BSTR(name), found.put());
    auto owner = found ? found.As<IOwnerInfo>() : ComPtr<IOwnerInfo>();
    if (!owner) return;
    LONG isCommandOwner = FALSE;
    owner->get_CommandOwner(&isCommandOwner);
    // The owner object, not the node kind, decides whether commands or tables are listed.
    if (isCommandOwner) {
        FillCommandTables(item, owner.get());
    } else {
        FillTables(item, owner.get());
    }
}

// Adds one table node per owner table. Each is shown by its explanation when the table object can
// be read, and by name otherwise. The physical name is registered with the control so drags and
// double-clicks can recover it. An owner with no tables loses its expand button.
void CDbTreeCtrl::FillTables(HTREEITEM item, IOwnerInfo* owner) {
    LONG n = 0;
    owner->GetTableNum(&n);
    if (n < 1) {
        SetItemHasChildren(item, FALSE);
        return;
    }
    for (LONG i = 0; i < n; ++i) {
        BSTR name;
        owner->GetTableName(i, &name);
        HTREEITEM table = InsertTableItem(item, name.str(), FALSE);
        ComPtr<IDispatch> found;
        owner->GetTable(name, found.put());
        std::string text = name.str();
        if (auto info = found ? found.As<ITableInfo>() : ComPtr<ITableInfo>()) {
            BSTR explanation;
            info->get_Explanation(&explanation);
            text = explanation.str();
        }
        SetItemText(table, text);
        Ctrl()->SetTreeItemName(AsTreeItem(table), name.str(), text);
    }
    LONG sort = 0;
    Ctrl()->get_SortTree(&sort);
    if (sort) SortChildren(item);
}

// Lists the command owner's entries as command-table nodes, keeping only names that resolve to a
// command in the command file whose kind is 0; without a command file nothing is added.
// AddCommandTableItem is given the root, not item, as its starting node.
void CDbTreeCtrl::FillCommandTables(HTREEITEM item, IOwnerInfo* owner) {
    LONG n = 0;
    owner->GetTableNum(&n);
    if (n < 1) {
        SetItemHasChildren(item, FALSE);
        return;
    }
    ComPtr<ICommandFile> file;
    Ctrl()->GetCommandFilePtr(&file);
    for (LONG i = 0; i < n; ++i) {
        BSTR name;
        owner->GetTableName(i, &name);
        ComPtr<IDispatch> found;
        if (file) file->GetCommand(name, found.put());
        auto command = found ? found.As<ICommandInfo>() : ComPtr<ICommandInfo>();
        if (!command) continue;
        COMMAND_KIND kind{};
        command->get_CommandKind(&kind);
        // Only commands built from tables can stand for a table.
        if (static_cast<int>(kind) != 0) continue;
        AddCommandTableItem(name.str());
    }
    LONG sort = 0;
    Ctrl()->get_SortTree(&sort);
    if (sort) SortChildren(item);
}

// Records the command name as both the physical name and the text, but only when a node results;
// returns null otherwise.
HTREEITEM CDbTreeCtrl::AddCommandTableItem(const std::string& name) {
    HTREEITEM item = FindOrInsertCommandTableItem(GetRootItem(), name, FALSE);
    if (item && Ctrl()) Ctrl()->SetTreeItemName(AsTreeItem(item), name, name);
    return item;
}

// Tells whether the tree lists a table under an owner, with both names matched without ASCII case.
// With dummyOwner, the first owner node is searched whatever its name. Only owners already filled
// can give TRUE.
BOOL CDbTreeCtrl::HasTable(const std::string& owner, const std::string& table,
                           BOOL dummyOwner) const {
    HTREEITEM ownerItem = GetChildItem(GetRootItem());
    if (!dummyOwner) {
        while (ownerItem && !SameIgnoringCase(GetItemName(ownerItem), owner)) {
            ownerItem = GetNextSiblingItem(ownerItem);
        }
    }
    if (!ownerItem) return FALSE;
    for (HTREEITEM i = GetChildItem(ownerItem); i; i = GetNextSiblingItem(i)) {
        if (SameIgnoringCase(GetItemName(i), table)) return TRUE;
    }
    return FALSE;
}

// Deletes command-table nodes under the command owner, dropping each node's stored name from the
// control first: one node when a name is given, every node when it is empty. Returns FALSE only
// when there is no command-owner node, so a name that matches nothing still gives TRUE.
BOOL CDbTreeCtrl::DeleteCommandTableItem(const std::string& name) {
    HTREEITEM owner = GetChildItem(GetRootItem());
    while (owner && GetItemData(owner) != kItemCommandOwner) owner = GetNextSiblingItem(owner);
    if (!owner) return FALSE;
    HTREEITEM next = nullptr;
    for (HTREEITEM i = GetChildItem(owner); i; i = next) {
        // next is read before DeleteItem so the walk survives deleting the current node.
        next = GetNextSiblingItem(i);
        if (!name.empty() && GetItemName(i) != name) continue;
        if (Ctrl()) Ctrl()->RemoveTreeItemName(AsTreeItem(i));
        DeleteItem(i);
        if (!name.empty()) return TRUE;
    }
    return TRUE;
}

// Serializes the selected nodes into table records for a drag, remembering which nodes were
// written and which physical names the record format refused.
CDbTreeCtrl::DragTables CDbTreeCtrl::CollectDragTables() {
    DragTables out;
    dragdrop::BlockWriter writer(ui::DragWindowId(this), dragdrop::kTableRecordSize);
    const bool dummy = DummyOwner();
    const std::string current = CurrentCommandName();
    // Flag 1 marks records gathered by expanding a selected owner; flag 0 marks directly selected
    // tables.
    auto add = [&](HTREEITEM item, BYTE flag, const std::string& owner) {
        TableDragRecord r;
        r.flag = flag;
        r.available = 1;
        r.owner = owner;
        r.table = PhysicalName(item);
        r.text = GetItemText(item);
        if (std::optional<std::string> bytes = dragdrop::TableRecordBytes(r)) {
            writer.Append(*bytes);
            out.items.push_back(item);
        } else {
            out.refused.push_back(r.table);
        }
    };
    std::vector<HTREEITEM> selected;
    // The selection is gathered before the loop, which may expand nodes.
    for (HTREEITEM i = GetFirstSelectedItem(); i; i = GetNextSelectedItem(i)) selected.push_back(i);
    for (HTREEITEM item : selected) {
        const std::uintptr_t kind = GetItemData(item);
        if (kind == kItemOwner || kind == kItemPublicSynonym) {
            // An owner never expanded has no tables yet and adds none.
            if (!GetItemState(item, TVIS_EXPANDEDONCE)) continue;
            const std::string name = GetItemName(item);
            // Finds the top-level owner with the same name, or the first owner under a dummy owner
            // when none matches, and expands it before its children are read.
            HTREEITEM shown = GetChildItem(GetRootItem());
            while (shown && GetItemName(shown) != name) shown = GetNextSiblingItem(shown);
            if (!shown && dummy) shown = GetChildItem(GetRootItem());
            if (shown) Expand(shown, TVE_EXPAND);
            for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
                // Only unmarked table children are added, so tables the command already has are
                // skipped; under a dummy owner the record owner is empty.
                if (IsTableItem(child) && !IsTableMarked(child)) add(child, 1, dummy ? "" : name);
            }
        } else if (kind == kItemTable || kind == kItemCommandTable) {
            // A command cannot use itself.
            if (kind == kItemCommandTable && !current.empty() && PhysicalName(item) == current) {
                continue;
            }
            add(item, 0, RecordOwner(item));
        }
    }
    // count is the number of records written, which DragSelection uses to decide whether a drag
    // starts.
    out.count = writer.Count();
    out.bytes = writer.Bytes();
    return out;
}

// Drags the collected table records as a copy, reporting refused names first; with no records no
// drag starts.
DROPEFFECT CDbTreeCtrl::DragSelection() {
    DragTables tables = CollectDragTables();
    ReportRefusedNames(tables.refused);
    if (tables.count == 0) return DROPEFFECT_NONE;
    COleDataSource source;
    source.CacheGlobalData(dragdrop::TableFormat(), std::move(tables.bytes));
    dragdrop::CTableDropSource dropSource(tables.count);
    const DROPEFFECT effect = source.DoDragDrop(DROPEFFECT_COPY, &dropSource, this);
    // The setting window's target may have left its scroll timer running.
    if (SettingWindow()) SettingWindow()->StopScrollTimer();
    // On a completed copy, each dragged node still in the tree is marked if the command now has
    // its table, and then the column tree is refreshed. A cancelled drag changes nothing.
    if (effect == DROPEFFECT_COPY && Ctrl()) {
        for (HTREEITEM item : tables.items) {
            if (!Contains(item)) continue;
            const std::string owner = GetItemName(GetParentItem(item));
            const std::string table = PhysicalName(item);
            if (Ctrl()->CommandHasTable(&owner, &table)) SetTableMark(item, TRUE);
        }
        Ctrl()->RefreshColumnTree();
    }
    return effect;
}

// Adds the table under a double-clicked label to the table pane, skipping non-table nodes, marked
// nodes and the current command itself; a click anywhere on an item still selects it. A negative
// AddTable result leaves the node unmarked; otherwise the table is also added to the column tree.
void CDbTreeCtrl::AddTableAt(CPoint client) {
    UINT part = 0;
    HTREEITEM item = HitTest(client, &part);
    if (item) SelectItem(item);
    if (!item || !(part & TVHT_ONITEMLABEL) || !IsTableItem(item) || IsTableMarked(item)) return;
    ui::WaitCursorScope wait(Ctrl() ? Ctrl()->neighbours().busy : nullptr);
    TableDragRecord record;
    record.flag = 0;
    record.available = 1;
    record.owner = RecordOwner(item);
    record.table = PhysicalName(item);
    record.text = GetItemText(item);
    if (GetItemData(item) == kItemCommandTable && record.table == CurrentCommandName()) return;
    TablePaneTarget* pane = TablePane();
    if (!pane) return;
    const int result = pane->AddTable(CPoint(-1, -1), record, TRUE);
    if (result < 0) return;
    SetTableMark(item, TRUE);
    if (Ctrl()) {
        Ctrl()->AddTableToColumnTree(GetItemName(GetParentItem(item)), record.table, record.text);
    }
}

// Lets the base class see every notification first, then overrides expansion, drag and
// double-click. Expansion fills the owner and returns FALSE with result FALSE so the tree still
// expands; other codes keep the base class's answer.
BOOL CDbTreeCtrl::OnReflectNotify(NMHDR* hdr, LRESULT* result) {
    const BOOL handled = CBaseTreeCtrl::OnReflectNotify(hdr, result);
    switch (hdr->code) {
        case TVN_ITEMEXPANDING: {
            const auto* nm = reinterpret_cast<const NMTREEVIEW*>(hdr);
            if (nm->action == TVE_EXPAND) FillOwner(nm->itemNew.hItem);
            *result = FALSE;
            return FALSE;
        }
        case TVN_BEGINDRAG:
            DragSelection();
            *result = 0;
            return TRUE;
        case NM_DBLCLK:
            AddTableAt(CursorPoint());
            *result = 0;
            return TRUE;
        default:
            return handled;
    }
}

}  // namespace designer::panes
