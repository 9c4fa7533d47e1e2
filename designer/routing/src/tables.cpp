// The host's commands on the tables, setting items and joins of the current
// command: most go to one pane (table window, join diagram, setting window)
// or to the hosted control showing a result; the rest read the command.
#include "core/columninfo.h"
#include "designer/routing/dialogs.h"
#include "designer/strings.h"
#include "designer/vantorctrl.h"

namespace designer {

namespace {

// A command holds at most this many tables.
constexpr LONG kMaxCommandTables = 32;
// ViewStyle 1: the table window shows the command's tables; 0: the join
// diagram does.
constexpr SHORT kViewTableWindow = 1;

HRESULT Begin(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    return S_OK;
}

}  // namespace

BOOL CVantorCtrl::CanAddTable() const {
    return command_ && TableCount(command_.get()) < kMaxCommandTables ? TRUE : FALSE;
}

// -- tables --

HRESULT CVantorCtrl::CanInsertTable(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr)) return hr;
    LONG hidden = FALSE;
    get_FileHideTree(&hidden);
    *pfRet = logon_.IsConnected() && !hidden && CanAddTable() ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::InsertTable(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr)) return hr;
    if (!logon_.IsConnected()) return S_OK;
    if (!CanAddTable()) {
        // Shown whatever DispMessage says.
        ControlModule().MessageBox(kIdsTooManyTables, MB_OK | MB_ICONEXCLAMATION);
        return S_OK;
    }
    if (m_ViewStyle == kViewTableWindow) return S_OK;
    // Only an open database window is acted on: it is closed.
    if (auto* panes = neighbours_.panes; panes && panes->IsDatabaseWindowOpen()) {
        panes->CloseDatabaseWindow();
    }
    *pfRet = TRUE;
    return S_OK;
}

HRESULT CVantorCtrl::CanDeleteTable(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr)) return hr;
    LONG hidden = FALSE;
    get_FileHideTree(&hidden);
    auto* panes = neighbours_.panes;
    *pfRet = TableCount(command_.get()) > 0 && panes && panes->TableWindowHasTables() && !hidden
                 ? TRUE
                 : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::DeleteTable(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr)) return hr;
    if (!logon_.IsConnected()) return S_OK;
    if (neighbours_.dialogs) {
        CDeleteTableDlg dlg(true, this);
        dlg.data = data_;
        dlg.command = command_;
        DialogRequest request;
        request.templateId = kIddDeleteTable;
        request.model = &dlg;
        neighbours_.dialogs->DoModal(request);
    }
    // Whatever the user did there.
    *pfRet = TRUE;
    return S_OK;
}

HRESULT CVantorCtrl::GetTableNum(SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = static_cast<SHORT>(TableCount(command_.get()));
    return S_OK;
}

HRESULT CVantorCtrl::GetTableName(SHORT nIndex, BSTR* pbstrRet) {
    if (!pbstrRet) return E_POINTER;
    *pbstrRet = BSTR("");
    return command_ ? command_->GetTableName(nIndex, pbstrRet) : S_OK;
}

HRESULT CVantorCtrl::SetTablePos(SHORT, const BSTR&) {
    return S_OK;
}

HRESULT CVantorCtrl::SetTableColor(SHORT nIndex, OLE_COLOR colorTable) {
    // The caller keeps to the palette; a wrong index changes nothing.
    if (nIndex < 0 || nIndex >= kPaletteSize) return E_INVALIDARG;
    palette_[nIndex] = colorTable;
    if (neighbours_.panes) neighbours_.panes->RepaintTableAndSetting();
    return S_OK;
}

HRESULT CVantorCtrl::GetTableColor(SHORT nIndex, OLE_COLOR* pRet) {
    if (!pRet) return E_POINTER;
    // Join numbers beyond the palette take its colours again.
    *pRet = GetTableColor(static_cast<int>(nIndex & 0x7FFF));
    return S_OK;
}

HRESULT CVantorCtrl::CanArrangeTablePos(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr)) return hr;
    *pfRet = TableCount(command_.get()) > 0 && m_ViewStyle != kViewTableWindow ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::ArrangeTablePos() {
    LONG can = FALSE;
    CanArrangeTablePos(&can);
    if (can && neighbours_.panes) neighbours_.panes->ArrangeJoinTables();
    return S_OK;
}

HRESULT CVantorCtrl::CanSaveTablePos(LONG* pfRet) {
    return CanArrangeTablePos(pfRet);
}

HRESULT CVantorCtrl::SaveTablePos() {
    LONG can = FALSE;
    CanSaveTablePos(&can);
    if (can) SaveJoinWndTablePos();
    return S_OK;
}

HRESULT CVantorCtrl::SaveJoinWndTablePos() {
    if (neighbours_.panes) neighbours_.panes->SaveJoinTablePositions();
    return S_OK;
}

HRESULT CVantorCtrl::SaveSheetColumnWidth() {
    return S_OK;
}

HRESULT CVantorCtrl::SetWindowSize(LONG lWidth, LONG lHeight, LONG bMaximized) {
    areas_.sizeSelector = bMaximized;
    if (neighbours_.window) neighbours_.window->MoveWindow(CRect(0, 0, lWidth, lHeight), TRUE);
    return S_OK;
}

// -- setting items --

HRESULT CVantorCtrl::CanInsertItem(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr) || !neighbours_.panes) return hr;
    auto* panes = neighbours_.panes;
    *pfRet = (m_ViewStyle != 0 ? panes->TableWindowHasSelectedColumns()
                               : panes->JoinDiagramHasSelectedColumns())
                 ? TRUE
                 : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::InsertItem(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr) || !neighbours_.panes) return hr;
    auto* panes = neighbours_.panes;
    *pfRet = (m_ViewStyle != 0 ? panes->TableWindowAddSelectedColumns()
                               : panes->JoinDiagramAddSelectedColumns())
                 ? TRUE
                 : FALSE;
    return S_OK;
}

#define DESIGNER_SETTING_ITEMS(Can, Do, Command)                                      \
    HRESULT CVantorCtrl::Can(LONG* pfRet) {                                           \
        HRESULT hr = Begin(pfRet);                                                    \
        if (FAILED(hr) || !neighbours_.panes) return hr;                              \
        *pfRet = neighbours_.panes->SettingCan(SettingItems::Command) ? TRUE : FALSE; \
        return S_OK;                                                                  \
    }                                                                                 \
    HRESULT CVantorCtrl::Do(LONG* pfRet) {                                            \
        HRESULT hr = Begin(pfRet);                                                    \
        if (FAILED(hr) || !neighbours_.panes) return hr;                              \
        *pfRet = neighbours_.panes->SettingDo(SettingItems::Command) ? TRUE : FALSE;  \
        return S_OK;                                                                  \
    }
DESIGNER_SETTING_ITEMS(CanDeleteAllItems, DeleteAllItems, DeleteAllItems)
DESIGNER_SETTING_ITEMS(CanDeleteAllSettings, DeleteAllSettings, DeleteAllSettings)
DESIGNER_SETTING_ITEMS(CanDeleteItem, DeleteItem, DeleteItem)
DESIGNER_SETTING_ITEMS(CanDeleteItemSetting, DeleteItemSetting, DeleteItemSetting)
#undef DESIGNER_SETTING_ITEMS

HRESULT CVantorCtrl::GetColumnNum(LONG fShowOnly, SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = 0;
    if (!command_) return S_OK;
    LONG count = 0;
    HRESULT hr = command_->GetColumnNum(fShowOnly, &count);
    *pnRet = static_cast<SHORT>(count);
    return hr;
}

HRESULT CVantorCtrl::GetColumnName(SHORT nIndex, LONG fShowOnly, BSTR* pbstrRet) {
    if (!pbstrRet) return E_POINTER;
    *pbstrRet = BSTR("");
    // The setting item's heading.
    return command_ ? command_->GetColumnItem(nIndex, fShowOnly, pbstrRet) : S_OK;
}

HRESULT CVantorCtrl::GetItemName(SHORT nIndex, LONG fShowOnly, BSTR* pbstrRet) {
    if (!pbstrRet) return E_POINTER;
    *pbstrRet = BSTR("");
    // The column's own name.
    return command_ ? command_->GetColumnName(nIndex, fShowOnly, pbstrRet) : S_OK;
}

HRESULT CVantorCtrl::GetItemNameList(LONG fShowOnly, BSTR* pbstrRet) {
    if (!pbstrRet) return E_POINTER;
    *pbstrRet = BSTR("");
    if (!command_) return S_OK;
    LONG count = 0;
    HRESULT hr = command_->GetColumnNum(FALSE, &count);
    if (FAILED(hr)) return hr;
    std::string list;
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IDispatch> made;
        hr = command_->GetColumn(i, FALSE, made.put());
        if (FAILED(hr)) return hr;
        auto column = ComPtr<IDispatch>(made).As<IColumnInfo>();
        if (!column) continue;
        if (fShowOnly) {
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

HRESULT CVantorCtrl::GetColumnPos(LONG* plRet) {
    if (!plRet) return E_POINTER;
    *plRet = -1;
    if (!data_) return S_OK;
    ComPtr<IDispatch> made;
    data_->GetQueryData(made.put());
    if (auto result = ComPtr<IDispatch>(made).As<IQueryData>())
        return result->get_CurrentColumn(plRet);
    return S_OK;
}

namespace {

HRESULT MoveToItem(CVantorCtrl& c, const char* member, LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr)) return hr;
    HostedObject* target = nullptr;
    if (c.displayMode() == kDisplayGrid) target = &c.neighbours().grid;
    if (c.displayMode() == kDisplayForm) target = &c.neighbours().form;
    if (!target || !*target) return S_OK;
    LONG moved = FALSE;
    hr = target->InvokeAs(member, {}, &moved);
    *pfRet = SUCCEEDED(hr) && moved ? TRUE : FALSE;
    return hr;
}

}  // namespace

HRESULT CVantorCtrl::MoveToFirstItem(LONG* pfRet) {
    return MoveToItem(*this, "MoveToFirstItem", pfRet);
}

HRESULT CVantorCtrl::MoveToLastItem(LONG* pfRet) {
    return MoveToItem(*this, "MoveToLastItem", pfRet);
}

// -- joins and comments --

HRESULT CVantorCtrl::CanSetTableJoin(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr)) return hr;
    if (m_ViewStyle != kViewTableWindow) {
        // The join diagram joins by dragging, whatever is selected.
        *pfRet = TRUE;
        return S_OK;
    }
    if (neighbours_.panes) *pfRet = neighbours_.panes->TableWindowCanJoin(TableJoin::Set);
    return S_OK;
}

HRESULT CVantorCtrl::SetTableJoin(SHORT nJoinKind, LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr) || !neighbours_.panes) return hr;
    *pfRet = neighbours_.panes->TableWindowJoin(TableJoin::Set, nJoinKind) ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::CanCancelTableJoin(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr) || !neighbours_.panes) return hr;
    *pfRet = neighbours_.panes->TableWindowCanJoin(TableJoin::Cancel) ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::CancelTableJoin(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr) || !neighbours_.panes) return hr;
    *pfRet = neighbours_.panes->TableWindowJoin(TableJoin::Cancel, 0) ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::CanCancelTableJoinAll(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr) || !neighbours_.panes) return hr;
    *pfRet = neighbours_.panes->TableWindowCanJoin(TableJoin::CancelAll) ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::CancelTableJoinAll(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr) || !neighbours_.panes) return hr;
    auto* panes = neighbours_.panes;
    *pfRet = panes->TableWindowJoin(TableJoin::CancelAll, 0) ? TRUE : FALSE;
    if (panes->HasJoinDiagram()) panes->RepaintJoinDiagram();
    return S_OK;
}

HRESULT CVantorCtrl::CanShowTableJoinInfo(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr)) return hr;
    *pfRet = TableCount(command_.get()) > 1 ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::CanShowTableJoin(LONG* pfRet) {
    return CanShowTableJoinInfo(pfRet);
}

HRESULT CVantorCtrl::ShowTableJoinInfo() {
    if (!neighbours_.dialogs) return S_OK;
    CJoinInfoDlg dlg(command_, this);
    DialogRequest request;
    request.templateId = kIddJoinInfo;
    request.model = &dlg;
    neighbours_.dialogs->DoModal(request);
    if (auto* panes = neighbours_.panes) {
        panes->RepaintTableWindow();
        if (panes->HasJoinDiagram()) panes->RepaintJoinDiagram();
    }
    return S_OK;
}

HRESULT CVantorCtrl::ShowTableJoin() {
    if (!neighbours_.dialogs) return S_OK;
    CJoinDlg dlg(command_, true, true);
    DialogRequest request;
    request.templateId = kIddJoin;
    request.model = &dlg;
    if (neighbours_.dialogs->DoModal(request).result == IDCANCEL) return S_OK;
    // The join diagram adds it, whichever view shows the tables.
    if (neighbours_.panes) neighbours_.panes->AddJoin(dlg.GetJoin());
    return S_OK;
}

HRESULT CVantorCtrl::ShowComment() {
    if (!command_ || !neighbours_.dialogs) return S_OK;
    BSTR comment;
    HRESULT hr = command_->get_Comment(&comment);
    if (FAILED(hr)) return hr;
    DialogRequest request;
    request.templateId = kIddComment;
    request.in = {comment.str()};
    DialogAnswer answer = neighbours_.dialogs->DoModal(request);
    if (answer.result == IDCANCEL) return S_OK;
    return command_->put_Comment(BSTR(answer.out.empty() ? std::string() : answer.out[0]));
}

}  // namespace designer
