// The host's commands on the tables, setting items and joins of the current
// command: most go to one pane (table window, join diagram, setting window)
// or to the hosted control showing a result; the rest read the command.
#include "core/columninfo.h"
#include "designer/routing/dialogs.h"
#include "designer/routing/router.h"
#include "designer/strings.h"

namespace designer::routing {

namespace {

// A command holds at most this many tables.
constexpr LONG kMaxCommandTables = 32;
// ViewStyle 1: the table window shows the command's tables; 0: the join
// diagram does.
constexpr SHORT kViewTableWindow = 1;

// A missing command counts as zero tables. The HRESULT of GetTableNum is not checked, so the count
// is whatever the call leaves in n, which starts at 0.
LONG TableCount(ICommandInfo* command) {
    LONG n = 0;
    if (command) command->GetTableNum(&n);
    return n;
}

// This is the shared prologue of the query-style commands. A null out pointer gives E_POINTER.
// Otherwise *pfRet is preset to FALSE, so every later early return reports "no".
HRESULT Begin(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    return S_OK;
}

}  // namespace

// Adding a table needs a command with fewer than kMaxCommandTables tables: 31 tables gives TRUE,
// 32 gives FALSE.
BOOL Router::CanAddTable() const {
    return command() && TableCount(command()) < kMaxCommandTables ? TRUE : FALSE;
}

// -- tables --

HRESULT Router::CanInsertTable(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr)) return hr;
    // A nonzero FileHideTree blocks insertion, just as a disconnected context or a full command
    // does.
    const LONG hidden = context_->FileHideTree();
    *pfRet = context_->IsConnected() && !hidden && CanAddTable() ? TRUE : FALSE;
    return S_OK;
}

// The checks run in order and each leaves *pfRet FALSE. A disconnected context returns silently, a
// full command shows the message, and the table-window view does nothing. Only the join-diagram
// view reaches TRUE, which tells the caller to go on with the insertion.
HRESULT Router::InsertTable(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr)) return hr;
    if (!context_->IsConnected()) return S_OK;
    if (!CanAddTable()) {
        // Shown whatever DispMessage says.
        ControlModule().MessageBox(kIdsTooManyTables, MB_OK | MB_ICONEXCLAMATION);
        return S_OK;
    }
    if (context_->ViewStyle() == kViewTableWindow) return S_OK;
    // Only an open database window is acted on: it is closed.
    if (auto* panes = hosts().panes; panes && panes->IsDatabaseWindowOpen()) {
        panes->CloseDatabaseWindow();
    }
    *pfRet = TRUE;
    return S_OK;
}

// Deletion needs tables in the command, a panes host whose table window reports tables, and a
// visible tree. Without panes the answer is FALSE.
HRESULT Router::CanDeleteTable(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr)) return hr;
    const LONG hidden = context_->FileHideTree();
    auto* panes = hosts().panes;
    *pfRet = TableCount(command()) > 0 && panes && panes->TableWindowHasTables() && !hidden ? TRUE
                                                                                            : FALSE;
    return S_OK;
}

HRESULT Router::DeleteTable(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr)) return hr;
    if (!context_->IsConnected()) return S_OK;
    // The dialog is asked of the context only when a dialog provider exists. Once connected, TRUE
    // is reported in either case.
    if (hosts().dialogs) context_->ShowRemoveTables();
    // Whatever the user did there.
    *pfRet = TRUE;
    return S_OK;
}

HRESULT Router::GetTableNum(SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = static_cast<SHORT>(TableCount(command()));
    return S_OK;
}

HRESULT Router::GetTableName(SHORT nIndex, BSTR* pbstrRet) {
    if (!pbstrRet) return E_POINTER;
    *pbstrRet = BSTR("");
    return command() ? command()->GetTableName(nIndex, pbstrRet) : S_OK;
}

HRESULT Router::SetTablePos(SHORT, const BSTR&) {
    return S_OK;
}

HRESULT Router::SetTableColor(SHORT nIndex, OLE_COLOR colorTable) {
    // The caller keeps to the palette; a wrong index changes nothing.
    if (nIndex < 0 || nIndex >= kTablePaletteSize) return E_INVALIDARG;
    context_->SetTableColorEntry(nIndex, colorTable);
    // Both the table window and the setting window repaint, so the new colour shows in each.
    if (hosts().panes) hosts().panes->RepaintTableAndSetting();
    return S_OK;
}

HRESULT Router::GetTableColor(SHORT nIndex, OLE_COLOR* pRet) {
    if (!pRet) return E_POINTER;
    // Join numbers beyond the palette take its colours again.
    *pRet = context_->TableColor(static_cast<int>(nIndex & 0x7FFF));
    return S_OK;
}

HRESULT Router::CanArrangeTablePos(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr)) return hr;
    *pfRet = TableCount(command()) > 0 && context_->ViewStyle() != kViewTableWindow ? TRUE : FALSE;
    return S_OK;
}

HRESULT Router::ArrangeTablePos() {
    LONG can = FALSE;
    // The action repeats its own Can check. When arranging is not allowed it returns S_OK without
    // doing anything.
    CanArrangeTablePos(&can);
    if (can && hosts().panes) hosts().panes->ArrangeJoinTables();
    return S_OK;
}

HRESULT Router::CanSaveTablePos(LONG* pfRet) {
    // Saving positions is allowed under exactly the conditions for arranging them.
    return CanArrangeTablePos(pfRet);
}

HRESULT Router::SaveTablePos() {
    LONG can = FALSE;
    CanSaveTablePos(&can);
    if (can) SaveJoinWndTablePos();
    return S_OK;
}

HRESULT Router::SaveJoinWndTablePos() {
    // This does no checks of its own, so a direct call saves whatever positions the join diagram
    // holds.
    if (hosts().panes) hosts().panes->SaveJoinTablePositions();
    return S_OK;
}

HRESULT Router::SaveSheetColumnWidth() {
    return S_OK;
}

HRESULT Router::SetWindowSize(LONG lWidth, LONG lHeight, LONG bMaximized) {
    // The maximized flag goes to the context's size selector before the window is moved to the
    // origin at the given size, with repainting requested.
    context_->SetSizeSelector(bMaximized);
    if (hosts().window) hosts().window->MoveWindow(CRect(0, 0, lWidth, lHeight), TRUE);
    return S_OK;
}

// -- setting items --

HRESULT Router::CanInsertItem(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    // A missing panes host returns the S_OK from Begin with *pfRet still FALSE. Here any nonzero
    // ViewStyle picks the table window, and only 0 picks the join diagram.
    if (FAILED(hr) || !hosts().panes) return hr;
    auto* panes = hosts().panes;
    *pfRet = (context_->ViewStyle() != 0 ? panes->TableWindowHasSelectedColumns()
                                         : panes->JoinDiagramHasSelectedColumns())
                 ? TRUE
                 : FALSE;
    return S_OK;
}

HRESULT Router::InsertItem(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr) || !hosts().panes) return hr;
    auto* panes = hosts().panes;
    *pfRet = (context_->ViewStyle() != 0 ? panes->TableWindowAddSelectedColumns()
                                         : panes->JoinDiagramAddSelectedColumns())
                 ? TRUE
                 : FALSE;
    return S_OK;
}

// The macro expands into a Can/Do pair that forwards one SettingItems value to SettingCan or
// SettingDo. Without panes, both members of the pair report FALSE.
#define DESIGNER_SETTING_ITEMS(Can, Do, Command)                                  \
    HRESULT Router::Can(LONG* pfRet) {                                            \
        HRESULT hr = Begin(pfRet);                                                \
        if (FAILED(hr) || !hosts().panes) return hr;                              \
        *pfRet = hosts().panes->SettingCan(SettingItems::Command) ? TRUE : FALSE; \
        return S_OK;                                                              \
    }                                                                             \
    HRESULT Router::Do(LONG* pfRet) {                                             \
        HRESULT hr = Begin(pfRet);                                                \
        if (FAILED(hr) || !hosts().panes) return hr;                              \
        *pfRet = hosts().panes->SettingDo(SettingItems::Command) ? TRUE : FALSE;  \
        return S_OK;                                                              \
    }
DESIGNER_SETTING_ITEMS(CanDeleteAllItems, DeleteAllItems, DeleteAllItems)
DESIGNER_SETTING_ITEMS(CanDeleteAllSettings, DeleteAllSettings, DeleteAllSettings)
DESIGNER_SETTING_ITEMS(CanDeleteItem, DeleteItem, DeleteItem)
DESIGNER_SETTING_ITEMS(CanDeleteItemSetting, DeleteItemSetting, DeleteItemSetting)
#undef DESIGNER_SETTING_ITEMS

HRESULT Router::GetColumnNum(LONG fShowOnly, SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = 0;
    if (!command()) return S_OK;
    LONG count = 0;
    HRESULT hr = command()->GetColumnNum(fShowOnly, &count);
    *pnRet = static_cast<SHORT>(count);
    return hr;
}

HRESULT Router::GetColumnName(SHORT nIndex, LONG fShowOnly, BSTR* pbstrRet) {
    if (!pbstrRet) return E_POINTER;
    *pbstrRet = BSTR("");
    // The setting item's heading.
    return command() ? command()->GetColumnItem(nIndex, fShowOnly, pbstrRet) : S_OK;
}

HRESULT Router::GetItemName(SHORT nIndex, LONG fShowOnly, BSTR* pbstrRet) {
    if (!pbstrRet) return E_POINTER;
    *pbstrRet = BSTR("");
    // The column's own name.
    return command() ? command()->GetColumnName(nIndex, fShowOnly, pbstrRet) : S_OK;
}

// The list is built by asking the command for every column and filtering by Display here. Each
// name is followed by a tab, so columns "a" and "b" give "a\tb\t". No columns give an empty
// string.
HRESULT Router::GetItemNameList(LONG fShowOnly, BSTR* pbstrRet) {
    if (!pbstrRet) return E_POINTER;
    *pbstrRet = BSTR("");
    if (!command()) return S_OK;
    LONG count = 0;
    HRESULT hr = command()->GetColumnNum(FALSE, &count);
    if (FAILED(hr)) return hr;
    std::string list;
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IDispatch> made;
        hr = command()->GetColumn(i, FALSE, made.put());
        // A failing GetColumn aborts the whole call, and the output stays the empty string.
        if (FAILED(hr)) return hr;
        auto column = ComPtr<IDispatch>(made).As<IColumnInfo>();
        if (!column) continue;
        if (fShowOnly) {
            // Starting at TRUE keeps the column if get_Display leaves the value unwritten.
            LONG shown = TRUE;
            column->get_Display(&shown);
            if (!shown) continue;
        }
        BSTR name;
        column->get_ColumnName(&name);
        list += name.str();
        list += '\t';
    }
    *pbstrRet = BSTR(list);
    return S_OK;
}

HRESULT Router::GetColumnPos(LONG* plRet) {
    if (!plRet) return E_POINTER;
    *plRet = -1;
    if (!data()) return S_OK;
    ComPtr<IDispatch> made;
    data()->GetQueryData(made.put());
    if (auto result = ComPtr<IDispatch>(made).As<IQueryData>())
        return result->get_CurrentColumn(plRet);
    return S_OK;
}

namespace {

// Only the grid and form display modes have a target. An empty hosted object answers FALSE with
// S_OK. TRUE needs both a successful call and a nonzero moved result, and the call's HRESULT is
// returned either way.
HRESULT MoveToItem(RoutingContext& c, const char* member, LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr)) return hr;
    HostedObject* target = nullptr;
    if (c.DisplayMode() == kDisplayGrid) target = &c.Hosts().grid;
    if (c.DisplayMode() == kDisplayForm) target = &c.Hosts().form;
    if (!target || !*target) return S_OK;
    LONG moved = FALSE;
    hr = target->InvokeAs(member, {}, &moved);
    *pfRet = SUCCEEDED(hr) && moved ? TRUE : FALSE;
    return hr;
}

}  // namespace

HRESULT Router::MoveToFirstItem(LONG* pfRet) {
    return MoveToItem(*context_, "MoveToFirstItem", pfRet);
}

HRESULT Router::MoveToLastItem(LONG* pfRet) {
    return MoveToItem(*context_, "MoveToLastItem", pfRet);
}

// -- joins and comments --

HRESULT Router::CanSetTableJoin(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr)) return hr;
    if (context_->ViewStyle() != kViewTableWindow) {
        // The join diagram joins by dragging, whatever is selected.
        *pfRet = TRUE;
        return S_OK;
    }
    // The pane's answer is stored as given. With no panes, the table-window view keeps FALSE.
    if (hosts().panes) *pfRet = hosts().panes->TableWindowCanJoin(TableJoin::Set);
    return S_OK;
}

HRESULT Router::SetTableJoin(SHORT nJoinKind, LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr) || !hosts().panes) return hr;
    *pfRet = hosts().panes->TableWindowJoin(TableJoin::Set, nJoinKind) ? TRUE : FALSE;
    return S_OK;
}

HRESULT Router::CanCancelTableJoin(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr) || !hosts().panes) return hr;
    *pfRet = hosts().panes->TableWindowCanJoin(TableJoin::Cancel) ? TRUE : FALSE;
    return S_OK;
}

HRESULT Router::CancelTableJoin(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr) || !hosts().panes) return hr;
    *pfRet = hosts().panes->TableWindowJoin(TableJoin::Cancel, 0) ? TRUE : FALSE;
    return S_OK;
}

HRESULT Router::CanCancelTableJoinAll(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr) || !hosts().panes) return hr;
    *pfRet = hosts().panes->TableWindowCanJoin(TableJoin::CancelAll) ? TRUE : FALSE;
    return S_OK;
}

HRESULT Router::CancelTableJoinAll(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr) || !hosts().panes) return hr;
    auto* panes = hosts().panes;
    *pfRet = panes->TableWindowJoin(TableJoin::CancelAll, 0) ? TRUE : FALSE;
    // The join diagram is repainted whether or not the cancel succeeded.
    if (panes->HasJoinDiagram()) panes->RepaintJoinDiagram();
    return S_OK;
}

HRESULT Router::CanShowTableJoinInfo(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr)) return hr;
    *pfRet = TableCount(command()) > 1 ? TRUE : FALSE;
    return S_OK;
}

HRESULT Router::CanShowTableJoin(LONG* pfRet) {
    return CanShowTableJoinInfo(pfRet);
}

HRESULT Router::ShowTableJoinInfo() {
    // Without a dialog provider nothing is shown or repainted. After the join list closes, the
    // table window and any join diagram repaint to show the changes.
    if (!hosts().dialogs) return S_OK;
    context_->ShowJoinList();
    if (auto* panes = hosts().panes) {
        panes->RepaintTableWindow();
        if (panes->HasJoinDiagram()) panes->RepaintJoinDiagram();
    }
    return S_OK;
}

HRESULT Router::ShowTableJoin() {
    if (hosts().dialogs) context_->ShowNewJoin();
    return S_OK;
}

HRESULT Router::ShowComment() {
    if (!command() || !hosts().dialogs) return S_OK;
    BSTR comment;
    HRESULT hr = command()->get_Comment(&comment);
    if (FAILED(hr)) return hr;
    DialogRequest request;
    request.templateId = kIddComment;
    // The current comment is the dialog's only input.
    request.in = {comment.str()};
    DialogAnswer answer = hosts().dialogs->DoModal(request);
    // Cancel leaves the comment as it was. Otherwise the first output is stored, and a dialog that
    // returns no output clears the comment to an empty string.
    if (answer.result == IDCANCEL) return S_OK;
    return command()->put_Comment(BSTR(answer.out.empty() ? std::string() : answer.out[0]));
}

}  // namespace designer::routing
