// The panes' drop targets, registered for their windows, and what they ask
// of the control and the panes.
#include "designer/tablewnd/strings.h"
#include "designer/window/panes.h"
#include "ui/system.h"

namespace designer::window {

// The window accessors below look their pane up again on every call rather than caching it. A pane
// that has been destroyed or uninstalled therefore reads as null to the drop targets, not as a
// stale pointer.
CWnd* PaneSlots::DropPanes::ControlWindow() {
    return control_;
}
CWnd* PaneSlots::DropPanes::SettingWindow() {
    return slots_.Setting();
}
CWnd* PaneSlots::DropPanes::TableWindow() {
    return slots_.TableWindow();
}
CWnd* PaneSlots::DropPanes::JoinWindow() {
    return slots_.JoinDiagram();
}
CWnd* PaneSlots::DropPanes::CommandTreeWindow() {
    return slots_.CommandTree();
}
CWnd* PaneSlots::DropPanes::CommandListWindow() {
    return slots_.CommandList();
}

// The style starts at 1, so a caller gets 1 whenever the control leaves the value unwritten.
SHORT PaneSlots::DropPanes::ViewStyle() {
    SHORT style = 1;
    slots_.host_.Ctrl().get_ViewStyle(&style);
    return style;
}

void PaneSlots::DropPanes::DeleteSelectedTableBoxes() {
    slots_.host_.Ctrl().DeleteSelectedTableBox();
}

// Each AddTable forwarder returns dragdrop::kAddNoCommand when its pane is absent, so a drop onto
// a missing pane reports that no command was added.
int PaneSlots::DropPanes::JoinAddTable(CPoint point, const TableDragRecord& record) {
    CJoinWnd* join = slots_.JoinDiagram();
    return join ? join->AddTable(&point, &record, TRUE) : dragdrop::kAddNoCommand;
}

int PaneSlots::DropPanes::TableAddTable(CPoint point, const TableDragRecord& record) {
    CTableWnd* table = slots_.TableWindow();
    return table ? table->AddTable(&point, &record, TRUE) : dragdrop::kAddNoCommand;
}

int PaneSlots::DropPanes::CommandTreeAddTable(const TableDragRecord& record) {
    panes::CCommandTreeCtrl* tree = slots_.CommandTree();
    return tree ? tree->AddTable(record) : dragdrop::kAddNoCommand;
}

int PaneSlots::DropPanes::CommandListAddTable(CPoint point, const TableDragRecord& record) {
    panes::CCommandListCtrl* list = slots_.CommandList();
    return list ? list->AddTable(&point, record, TRUE) : dragdrop::kAddNoCommand;
}

std::optional<ColumnDragBlock> PaneSlots::DropPanes::TableColumns(const TableDragRecord& record) {
    auto block = slots_.host_.Ctrl().TableColumnsBlock(record.owner, record.table, record.text);
    // The table window's drag id is stamped onto the block only when the control produced one. An
    // empty optional passes through unchanged.
    if (block) block->window = ui::DragWindowId(slots_.TableWindow());
    return block;
}

BOOL PaneSlots::DropPanes::SettingCanDropAt(CPoint point) {
    CQueryWnd* setting = slots_.Setting();
    return setting && setting->CanDropAt(&point);
}

void PaneSlots::DropPanes::SettingAddColumnsAt(CPoint point, ColumnDragBlock& block) {
    // Invalidate follows the insertion so the setting window repaints with the added columns.
    if (CQueryWnd* setting = slots_.Setting()) {
        setting->AddColumnsAt(&point, &block, TRUE);
        setting->Invalidate();
    }
}

void PaneSlots::DropPanes::SettingMoveColumns(CPoint point, const ColumnDragBlock& block) {
    if (CQueryWnd* setting = slots_.Setting()) {
        setting->MoveColumns(&point, &block);
        setting->Invalidate();
    }
}

void PaneSlots::DropPanes::SettingDeleteSelectedItems() {
    if (CQueryWnd* setting = slots_.Setting()) setting->DeleteSelectedItems();
}

void PaneSlots::DropPanes::SettingStartScrollTimer(UINT id, UINT ms) {
    if (CQueryWnd* setting = slots_.Setting()) setting->StartScrollTimer(id, ms);
}

void PaneSlots::DropPanes::SettingKillScrollTimer(UINT id) {
    if (CQueryWnd* setting = slots_.Setting()) setting->KillScrollTimer(id);
}

CRect PaneSlots::DropPanes::SettingClientRect() {
    CRect r;
    // Without a setting window, GetClientRect is never called and the rectangle is returned as
    // constructed.
    if (CQueryWnd* setting = slots_.Setting()) setting->GetClientRect(&r);
    return r;
}

CRect PaneSlots::DropPanes::SettingWindowRect() {
    CRect r;
    if (CQueryWnd* setting = slots_.Setting()) setting->GetWindowRect(&r);
    return r;
}

CPoint PaneSlots::DropPanes::CursorPos() {
    CPoint p;
    // GetCursorPos yields screen coordinates, not coordinates relative to any pane.
    GetCursorPos(&p);
    return p;
}

LONG PaneSlots::DropPanes::JoinGroupCount() {
    // The count stays 0 when the control has no command info.
    LONG count = 0;
    if (ComPtr<ICommandInfo> command = slots_.host_.Ctrl().GetCommandInfoPtr())
        command->GetJoinKindNum(&count);
    return count;
}

short PaneSlots::DropPanes::ColumnDataType(const std::string& owner, const std::string& table,
                                           const std::string& column) {
    CJoinWnd* join = slots_.JoinDiagram();
    // A data type of 0 is returned when there is no join diagram.
    return join ? join->GetColumnDataType(owner, table, column) : 0;
}

bool PaneSlots::DropPanes::FindCommandColumn(const ColumnDragEntry& column, LONG* table,
                                             LONG* position) {
    return slots_.host_.Ctrl().FindCommandColumn(table, position, column.owner, column.table,
                                                 column.column) != FALSE;
}

BOOL PaneSlots::DropPanes::AddJoin(int table1, int column1, int table2, int column2) {
    CJoinWnd* join = slots_.JoinDiagram();
    return join ? join->AddJoin(table1, column1, table2, column2, 0) : FALSE;
}

void PaneSlots::DropPanes::ReportTooManyJoins() {
    ControlModule().MessageBox(kIdsTooManyJoins, MB_OK | MB_ICONEXCLAMATION);
}

// The targets live as long as their windows: made with the panes, revoked
// before a pane's window goes.
void PaneSlots::RegisterDropTargets(CWnd* control) {
    // The control is handed to drops_ before any target is made, so ControlWindow already answers
    // when registration begins.
    drops_.SetControl(control);
    auto make = [&](std::unique_ptr<COleDropTarget> target, CWnd* wnd) {
        // Only targets whose window exists and whose Register succeeds are kept. A rejected target
        // is destroyed when its unique_ptr leaves the lambda.
        if (!wnd || !wnd->GetSafeHwnd() || !target->Register(wnd)) return;
        dropTargets_.push_back(std::move(target));
    };
    make(std::make_unique<dragdrop::CMainWndDropTarget>(drops_), control);
    make(std::make_unique<dragdrop::CQueryWndDropTarget>(drops_), Setting());
    make(std::make_unique<dragdrop::CJoinWndDropTarget>(drops_), JoinDiagram());
    make(std::make_unique<dragdrop::CCommandTreeDropTarget>(drops_), CommandTree());
    make(std::make_unique<dragdrop::CCommandListDropTarget>(drops_), CommandList());
    // The join diagram is given drops_ as its drop host. Destroy clears this again before the
    // diagram's window goes.
    if (CJoinWnd* join = JoinDiagram()) join->SetDropHost(&drops_);
}

void PaneSlots::RevokeDropTargets(CWnd* wnd) {
    for (auto it = dropTargets_.begin(); it != dropTargets_.end();) {
        // A null window matches every target, which is how DestroyAll revokes them all at once.
        if (!wnd || (*it)->Window() == wnd) {
            (*it)->Revoke();
            it = dropTargets_.erase(it);
        } else {
            ++it;
        }
    }
}

COleDropTarget* PaneSlots::DropTargetOf(CWnd* wnd) const {
    for (const auto& target : dropTargets_) {
        // The first target registered for the window is returned, or nullptr if none was.
        if (target->Window() == wnd) return target.get();
    }
    return nullptr;
}

}  // namespace designer::window
