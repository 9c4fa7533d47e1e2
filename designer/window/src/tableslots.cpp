// The table window (slot 1001) and the constraints pane (slot 1013) as the
// control and the trees call them.
#include "core/tableinfo.h"
#include "designer/window/panes.h"

namespace designer::window {

// Returns null for any id other than the table window, constraints and join diagram ids. Both the
// table window and the join diagram get a callback that looks up the setting window through
// Setting() each time it runs, so it does nothing if that pane is absent at that moment.
std::unique_ptr<CWnd> PaneSlots::MakeTablePane(UINT id) {
    if (id == kTableWndId) {
        auto table = std::make_unique<CTableWnd>(&host_.Ctrl());
        // The font is asked for through the callback each time the table window needs it, rather
        // than handed over once here.
        table->SetPaneFontSource([this] { return PaneFont(); });
        table->SetStopScrollTimer([this] {
            if (CQueryWnd* setting = Setting()) setting->StopScrollTimer();
        });
        return table;
    }
    if (id == kRestrictWndId) return std::make_unique<CRestrictWnd>();
    if (id == kJoinWndId) {
        auto join = std::make_unique<CJoinWnd>(&host_.Ctrl());
        join->SetStopScrollTimer([this] {
            if (CQueryWnd* setting = Setting()) setting->StopScrollTimer();
        });
        return join;
    }
    return nullptr;
}

CJoinWnd* PaneSlots::JoinDiagram() const {
    return dynamic_cast<CJoinWnd*>(Pane(kJoinWndId));
}

bool PaneSlots::JoinDiagramShowsTables() const {
    // Starts at 1 so that if get_ViewStyle leaves it unset, the diagram is treated as not showing
    // tables; only view style 0 routes tables to the join diagram.
    SHORT style = 1;
    host_.Ctrl().get_ViewStyle(&style);
    return style == 0 && JoinDiagram() != nullptr;
}

void PaneSlots::LinkJoinDiagram() {
    if (CJoinWnd* join = JoinDiagram()) {
        // Either pane may be missing, in which case the diagram is given null for it.
        join->SetTableWindow(TableWindow());
        join->SetCommandTree(CommandTree());
    }
}

void PaneSlots::ShowJoinCommand(ICommandInfo* command) {
    if (CJoinWnd* join = JoinDiagram()) join->ShowCommand(command);
}

void PaneSlots::RemoveAllJoinTables() {
    if (CJoinWnd* join = JoinDiagram()) join->RemoveAllTables();
}

void PaneSlots::ArrangeJoinTables() {
    if (CJoinWnd* join = JoinDiagram()) join->ArrangeTables();
}

void PaneSlots::SaveJoinTablePositions() {
    if (CJoinWnd* join = JoinDiagram()) join->SaveTablePositions();
}

// Like the other forwarding methods here, this answers FALSE when the join diagram pane does not
// exist.
BOOL PaneSlots::JoinDiagramHasSelectedColumns() {
    CJoinWnd* join = JoinDiagram();
    return join ? join->HasSelectedColumns() : FALSE;
}

BOOL PaneSlots::JoinDiagramAddSelectedColumns() {
    CJoinWnd* join = JoinDiagram();
    return join ? join->AddSelectedColumns() : FALSE;
}

BOOL PaneSlots::AddJoin(const JoinSpec& j) {
    CJoinWnd* join = JoinDiagram();
    // The JoinSpec fields are passed in the order the diagram's AddJoin takes them: first table
    // and column, second table and column, then the kind.
    return join ? join->AddJoin(j.table1, j.column1, j.table2, j.column2, j.kind) : FALSE;
}

BOOL PaneSlots::RemoveTable(const std::string& owner, const std::string& table) {
    CTableWnd* tables = TableWindow();
    // The diagram is refreshed only after the table window has actually removed the table; without
    // a table window, or on refusal, nothing else changes.
    if (!tables || !tables->RemoveTable(owner, table)) return FALSE;
    // The diagram's boxes follow the command's tables again, so that box i
    // keeps showing table i.
    if (JoinDiagramShowsTables()) {
        // JoinDiagram() cannot be null here, since JoinDiagramShowsTables() has just checked it.
        JoinDiagram()->ShowCommand(host_.Ctrl().GetCommandInfoPtr().get());
    }
    return TRUE;
}

CTableWnd* PaneSlots::TableWindow() const {
    return dynamic_cast<CTableWnd*>(Pane(kTableWndId));
}

CRestrictWnd* PaneSlots::Constraints() const {
    return dynamic_cast<CRestrictWnd*>(Pane(kRestrictWndId));
}

void PaneSlots::ShowConstraints(int tableIndex) {
    CRestrictWnd* pane = Constraints();
    ComPtr<ICommandInfo> command = host_.Ctrl().GetCommandInfoPtr();
    if (!pane || !command) return;
    ComPtr<IDispatch> made;
    // The returned status is ignored; whether made was filled decides the outcome. A missing index
    // or a result without ITableInfo leaves table null, and ShowTable then receives null.
    command->GetTableFromIndex(static_cast<SHORT>(tableIndex), made.put());
    ComPtr<ITableInfo> table;
    if (made) made->QueryInterface(ITableInfo::kIid, table.put_void());
    pane->ShowTable(table.get());
}

void PaneSlots::RemoveAllTables() {
    if (CTableWnd* table = TableWindow()) table->RemoveAllTables();
}

int PaneSlots::AddTableBox(const TableDragRecord& record, bool newTable) {
    // Each pane places the table itself.
    const CPoint anywhere(-1, -1);
    // New tables go to the join diagram in view style 0, while existing tables, and all tables in
    // other styles, go to the table window. The point (-1,-1) is the marker for that
    // self-placement.
    if (newTable && JoinDiagramShowsTables())
        return JoinDiagram()->AddTable(&anywhere, &record, TRUE);
    CTableWnd* table = TableWindow();
    // -1 signals that no box was added.
    if (!table) return -1;
    return table->AddTable(&anywhere, &record, newTable ? TRUE : FALSE);
}

bool PaneSlots::IsTableAvailable(const std::string& owner, const std::string& table) {
    CTableWnd* wnd = TableWindow();
    // With no table window, every table counts as available.
    return !wnd || wnd->IsTableAvailable(&owner, table) != FALSE;
}

BOOL PaneSlots::DeleteSelectedTable() {
    CTableWnd* table = TableWindow();
    return table ? table->DeleteSelectedTable() : FALSE;
}

BOOL PaneSlots::TableWindowHasTables() {
    CTableWnd* table = TableWindow();
    return table ? table->HasTables() : FALSE;
}

BOOL PaneSlots::TableWindowHasSelectedColumns() {
    CTableWnd* table = TableWindow();
    return table ? table->HasSelectedColumns() : FALSE;
}

BOOL PaneSlots::TableWindowAddSelectedColumns() {
    CTableWnd* table = TableWindow();
    return table ? table->AddSelectedColumns() : FALSE;
}

BOOL PaneSlots::TableWindowCanJoin(TableJoin command) {
    CTableWnd* table = TableWindow();
    if (!table) return FALSE;
    // Each join command maps to the table window's matching query; an enumerator value outside the
    // three cases falls through to FALSE.
    switch (command) {
        case TableJoin::Set:
            return table->CanSetJoin();
        case TableJoin::Cancel:
            return table->CanCancelJoin();
        case TableJoin::CancelAll:
            return table->CanCancelAllJoins();
    }
    return FALSE;
}

BOOL PaneSlots::TableWindowJoin(TableJoin command, SHORT joinNumber) {
    CTableWnd* table = TableWindow();
    if (!table) return FALSE;
    switch (command) {
        case TableJoin::Set:
            // joinNumber is used only by Set; Cancel and CancelAll ignore it.
            return table->SetJoin(joinNumber);
        case TableJoin::Cancel:
            return table->CancelJoin();
        case TableJoin::CancelAll:
            return table->CancelAllJoins();
    }
    return FALSE;
}

void PaneSlots::TreeTargets::DeselectTable(int index) {
    if (CTableWnd* table = slots_.TableWindow()) table->DeselectTable(index);
}

void PaneSlots::TreeTargets::SelectTable(int index, UINT flags, BOOL) {
    // The caller's final flag is dropped, and TRUE is always passed in its place.
    if (CTableWnd* table = slots_.TableWindow()) table->SelectTable(index, flags, TRUE);
}

void PaneSlots::TreeTargets::SelectColumn(int tableIndex, int column, UINT flags, BOOL repaint) {
    if (CTableWnd* table = slots_.TableWindow()) {
        // TRUE is always passed as the fourth argument, while the caller's repaint flag is
        // forwarded.
        table->SelectColumn(tableIndex, column, flags, TRUE, repaint);
    }
}

}  // namespace designer::window
