/*
 * Creates, owns and tears down the designer window's child panes, keyed by control id, and
 * forwards requests to the setting window and the SQL editor. Create picks a class for each slot
 * in kSlots order and creates its window with a zero rectangle. Only after every pane exists does
 * it link the panes, register drop targets and set fonts. Destroy revokes a pane's drop targets
 * and detaches the join diagram's drop host before destroying the window. Accessors look the slot
 * up on every call, so each forwarder does nothing, or returns FALSE, when its pane is absent.
 */
#include "designer/window/panes.h"

#include "ui/constants.h"
#include "ui/stdctrl.h"

namespace designer::window {

namespace {

// The slots in the order the window creates its panes, with the style each
// pane is created with. Every pane starts empty-sized: the layout places the
// ones it shows.
struct SlotStyle {
    // The control id, which is also the pane's key in slots_.
    UINT id;
    // This style is OR-ed with kTreeStyle for the id at creation.
    DWORD style;
    DWORD exStyle;
};
constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
// The trees show buttons and lines from the root; the command tree keeps
// its selection shown.
constexpr DWORD kTreeStyle(UINT id) {
    // Ids other than the three trees get 0, so OR-ing the result leaves their style unchanged.
    if (id == kCommandTreeId) {
        return WS_CLIPSIBLINGS | TVS_SHOWSELALWAYS | TVS_HASBUTTONS | TVS_HASLINES |
               TVS_LINESATROOT;
    }
    return id == kDbTreeId || id == kColumnTreeId ? TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT
                                                  : 0;
}
constexpr DWORD kHidden = WS_CHILD;
// Create walks this array in order and stops at the first pane whose window fails to create.
constexpr SlotStyle kSlots[] = {
    {kCommandTreeId, kShown, 0},
    {kDbTreeId, kShown, 0},
    {kColumnTreeId, kShown, 0},
    {kCommandInfoTemplate, kHidden, 0},
    {kCommandListId, kShown, 0},
    {kJoinWndId, kShown, 0},
    {kRestrictWndId, kHidden, 0},
    {kInfoTabId, kShown, 0},
    {kTableWndId, kHidden | WS_HSCROLL | WS_VSCROLL, 0},
    {kSettingWndId, kShown | WS_HSCROLL | WS_VSCROLL, 0},
    {kSqlEditId, kShown | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
     WS_EX_CLIENTEDGE},
};

SqlEditorFactory& SqlEditorMaker() {
    // The factory is a function-local static built on first use. It stays empty until
    // SetSqlEditorFactory is called, and while empty the SQL slot falls through to the other
    // makers.
    static SqlEditorFactory factory;
    return factory;
}

}  // namespace

void SetSqlEditorFactory(SqlEditorFactory factory) {
    SqlEditorMaker() = std::move(factory);
}

PaneSlots::~PaneSlots() {
    DestroyAll();
}

BOOL PaneSlots::Create(CWnd* parent) {
    CVantorCtrl* ctrl = &host_.Ctrl();
    for (const SlotStyle& slot : kSlots) {
        std::unique_ptr<CWnd> pane;
        // The trees and the setting window have windows of their own; the
        // other panes start blank.
        if (slot.id == kDbTreeId) {
            auto tree = std::make_unique<panes::CDbTreeCtrl>(ctrl);
            tree->SetTargetWindows(&targets_, &targets_, &targets_);
            pane = std::move(tree);
        } else if (slot.id == kColumnTreeId) {
            auto tree = std::make_unique<panes::CColumnTreeCtrl>(ctrl);
            tree->SetTargetWindows(&targets_, &targets_, &targets_);
            pane = std::move(tree);
        } else if (slot.id == kSettingWndId) {
            auto setting = std::make_unique<CQueryWnd>(ctrl);
            // The font source captures this; the destructor's DestroyAll removes the setting
            // window before this object goes.
            setting->SetPaneFontSource([this] { return PaneFont(); });
            pane = std::move(setting);
        } else if (slot.id == kSqlEditId && SqlEditorMaker()) {
            pane = SqlEditorMaker()(ctrl);
        } else if (auto command = MakeCommandPane(slot.id)) {
            pane = std::move(command);
        } else if (!(pane = MakeTablePane(slot.id))) {
            pane = std::make_unique<BlankPane>();
        }
        // Panes start with a zero rectangle; the layout sizes them later.
        if (!pane->CreateEx(slot.exStyle, slot.style | kTreeStyle(slot.id), CRect(0, 0, 0, 0),
                            parent, slot.id)) {
            // Panes already created stay in slots_ and are destroyed with this object.
            return FALSE;
        }
        slots_[slot.id] = std::move(pane);
    }
    // Linking and drop registration come after the loop because they need all panes to exist.
    LinkCommandPanes();
    LinkJoinDiagram();
    RegisterDropTargets(parent);
    // The setting window measures its texts in the panes' font.
    if (CQueryWnd* setting = Setting()) setting->SetFont(PaneFont(), FALSE);
    if (CTableWnd* table = TableWindow()) table->SetFont(PaneFont(), FALSE);
    return TRUE;
}

void PaneSlots::Install(UINT id, std::unique_ptr<CWnd> pane) {
    // An existing pane in the slot is destroyed first, and a null pane simply leaves the slot
    // empty.
    Destroy(id);
    if (pane) slots_[id] = std::move(pane);
}

void PaneSlots::Destroy(UINT id) {
    auto it = slots_.find(id);
    if (it == slots_.end()) return;
    RevokeDropTargets(it->second.get());
    // The drop host is cleared while the slot still holds the diagram, so JoinDiagram can still
    // find it.
    if (id == kJoinWndId) {
        if (CJoinWnd* join = JoinDiagram()) join->SetDropHost(nullptr);
    }
    // The pane is moved out and erased before DestroyWindow, so lookups made during destruction no
    // longer see it.
    std::unique_ptr<CWnd> pane = std::move(it->second);
    slots_.erase(it);
    if (pane->GetSafeHwnd()) pane->DestroyWindow();
}

void PaneSlots::DestroyAll() {
    // Every drop target is revoked first. Destroy then erases one slot per call, so the loop
    // always takes the current first slot.
    RevokeDropTargets(nullptr);
    while (!slots_.empty()) Destroy(slots_.begin()->first);
}

CWnd* PaneSlots::Pane(UINT id) const {
    auto it = slots_.find(id);
    return it == slots_.end() ? nullptr : it->second.get();
}

CFont* PaneSlots::PaneFont() const {
    // The panes' font is the database tree's font, or the stock GUI font when the tree has none;
    // it is null when no database tree exists.
    CWnd* tree = Pane(kDbTreeId);
    if (!tree) return nullptr;
    if (CFont* font = tree->GetFont()) return font;
    return static_cast<CFont*>(ui::GetStockObject(DEFAULT_GUI_FONT));
}

std::string PaneSlots::LookupTreeItemName(TreeItem item) {
    std::string name;
    host_.Ctrl().LookupTreeItemName(item, &name);
    return name;
}

bool PaneSlots::LookupDisplayName(const std::string& physical, std::string* display) {
    return host_.Ctrl().LookupNameText(physical, display) != FALSE;
}

void PaneSlots::RenameTreeItem(TreeItem item, const std::string&, const std::string& newName) {
    CVantorCtrl& c = host_.Ctrl();
    // The old name goes unused: the item's name is removed, then newName is set as both names.
    c.RemoveTreeItemName(item);
    c.SetTreeItemName(item, newName, newName);
}

SqlEditorPane* PaneSlots::SqlEditor() const {
    return dynamic_cast<SqlEditorPane*>(Pane(kSqlEditId));
}

bool PaneSlots::IsSqlEditorModified() {
    SqlEditorPane* edit = SqlEditor();
    return edit && edit->IsStatementModified();
}

std::string PaneSlots::SqlEditorText() {
    SqlEditorPane* edit = SqlEditor();
    return edit ? edit->Statement() : std::string();
}

void PaneSlots::SetSqlEditorText(const std::string& quote, const std::string& sql) {
    if (SqlEditorPane* edit = SqlEditor()) edit->SetStatement(quote, sql);
}

void PaneSlots::InsertSqlColumns(const ColumnDragBlock& block) {
    if (SqlEditorPane* edit = SqlEditor()) edit->InsertColumnBlock(block);
}

LRESULT PaneSlots::SendToSqlEditor(UINT message, WPARAM wParam, LPARAM lParam) {
    // A message is sent only when the slot holds an SqlEditorPane, and 0 is returned otherwise.
    CWnd* edit = SqlEditor() ? Pane(kSqlEditId) : nullptr;
    return edit ? edit->SendMessage(message, wParam, lParam) : 0;
}

BOOL PaneSlots::SqlEditorHasSelection() {
    SqlEditorPane* edit = SqlEditor();
    return edit ? edit->HasSelectedText() : FALSE;
}

CQueryWnd* PaneSlots::Setting() const {
    return dynamic_cast<CQueryWnd*>(Pane(kSettingWndId));
}

void PaneSlots::UpdateVertScroll(BOOL show) {
    if (CQueryWnd* setting = Setting()) {
        setting->UpdateVertScroll(show);
    } else {
        // A setting slot that holds some other kind of pane is only invalidated.
        Repaint(kSettingWndId);
    }
}

void PaneSlots::UpdateSettingItemLimit() {
    if (CQueryWnd* setting = Setting()) setting->SetMaxItemsForDB();
}

void PaneSlots::DeleteAllSettingItems() {
    if (CQueryWnd* setting = Setting()) setting->DeleteAllItems(FALSE);
}

void PaneSlots::AddColumns(const ColumnDragBlock& block, bool addToCommand) {
    CQueryWnd* setting = Setting();
    if (!setting) return;
    // The block is copied because AddColumns takes a non-const pointer.
    ColumnDragBlock records = block;
    if (!addToCommand) {
        // Without the command, the columns are appended after the existing items.
        setting->AddColumns(setting->ItemCount(), &records, FALSE, FALSE);
        return;
    }
    LONG shown = 0;
    if (ComPtr<ICommandInfo> command = host_.Ctrl().GetCommandInfoPtr()) {
        command->GetColumnNum(TRUE, &shown);
    }
    // With the command, the columns are inserted at the count of shown columns, which is 0 when
    // the control has no command info.
    setting->AddColumns(static_cast<int>(shown), &records, TRUE, TRUE);
}

void PaneSlots::RemoveTableColumns(const std::string& owner, const std::string& table) {
    if (CQueryWnd* setting = Setting()) setting->RemoveTableColumns(owner, table);
}

bool PaneSlots::IsTableUsed(const std::string& owner, const std::string& table) {
    CQueryWnd* setting = Setting();
    return setting && setting->IsTableUsed(owner, table);
}

void PaneSlots::ScrollSettingHome() {
    // SB_LEFT scrolls the setting window to its leftmost position.
    if (CQueryWnd* setting = Setting()) setting->OnHScroll(SB_LEFT, 0, nullptr);
}

BOOL PaneSlots::SettingCanEdit(designer::SettingEdit command) {
    CQueryWnd* setting = Setting();
    if (!setting) return FALSE;
    switch (command) {
        case designer::SettingEdit::Undo:
            return setting->CanEditUndo();
        case designer::SettingEdit::Cut:
            return setting->CanEditCut();
        case designer::SettingEdit::Copy:
            return setting->CanEditCopy();
        case designer::SettingEdit::Paste:
            return setting->CanEditPaste();
        case designer::SettingEdit::Clear:
            return setting->CanEditDelete();
    }
    // A command outside the cases returns FALSE.
    return FALSE;
}

void PaneSlots::SettingEdit(designer::SettingEdit command) {
    CQueryWnd* setting = Setting();
    if (!setting) return;
    switch (command) {
        case designer::SettingEdit::Undo:
            setting->EditUndo();
            break;
        case designer::SettingEdit::Cut:
            setting->EditCut();
            break;
        case designer::SettingEdit::Copy:
            setting->EditCopy();
            break;
        case designer::SettingEdit::Paste:
            setting->EditPaste();
            break;
        case designer::SettingEdit::Clear:
            setting->EditClear();
            break;
    }
}

BOOL PaneSlots::SettingCan(SettingItems command) {
    CQueryWnd* setting = Setting();
    if (!setting) return FALSE;
    switch (command) {
        case SettingItems::DeleteAllItems:
            return setting->CanDeleteAllItems();
        case SettingItems::DeleteAllSettings:
            return setting->CanDeleteAllSettings();
        case SettingItems::DeleteItem:
            return setting->CanDeleteItem();
        case SettingItems::DeleteItemSetting:
            return setting->CanDeleteItemSetting();
    }
    return FALSE;
}

BOOL PaneSlots::SettingDo(SettingItems command) {
    CQueryWnd* setting = Setting();
    if (!setting) return FALSE;
    switch (command) {
        case SettingItems::DeleteAllItems:
            return setting->DeleteAllItems(TRUE);
        case SettingItems::DeleteAllSettings:
            return setting->DeleteAllSettings();
        case SettingItems::DeleteItem:
            return setting->DeleteSelectedItems();
        case SettingItems::DeleteItemSetting:
            return setting->DeleteSelectedItemSettings();
    }
    return FALSE;
}

void PaneSlots::Repaint(UINT id) const {
    if (CWnd* pane = Pane(id)) pane->Invalidate();
}

}  // namespace designer::window
