/*
 * Hosts the designer in a window. It creates the pane slots, tree images and sheet grid, plus the
 * form and spreadsheet controls when their ProgIDs resolve, and hands them to the control as
 * neighbours on creation. Every layout is computed afresh from the control's pane areas, client
 * size, hidden-tree flag and view style, and the Layout methods place or hide panes by id. Panes
 * are placed only in designer display mode; in the other modes the grid, form and spreadsheet fill
 * the client area. Splitter drags draw an inverted bar under mouse capture, then resize areas and
 * lay out again. Hosted controls' events reach the control through HostedEvents sinks, and
 * fetch-loop notices arrive as posted messages.
 */
#include "designer/window/ctrlwnd.h"

#include <vector>

#include "com/classtable.h"
#include "com/connection.h"
#include "com/controlwindow.h"
#include "designer/strings.h"
#include "designer/window/resources.h"
#include "exsht/exshtguids.h"
#include "formctl/formguids.h"
#include "sheet/sheetctrl.h"
#include "sheet/sheetdisp.h"
#include "ui/clipboard.h"
#include "ui/help.h"
#include "ui/system.h"

namespace designer::window {

// -- hosted windows -----------------------------------------------------------

void WindowOf::MoveWindow(const CRect& rect, BOOL repaint) {
    // Each WindowOf call does nothing while wnd_ is null or has no window handle, so callers need
    // not check for an absent or destroyed child.
    if (wnd_ && wnd_->GetSafeHwnd()) wnd_->MoveWindow(&rect, repaint);
}

void WindowOf::ShowWindow(BOOL show) {
    if (wnd_ && wnd_->GetSafeHwnd()) wnd_->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void WindowOf::RedrawWindow() {
    if (!wnd_ || !wnd_->GetSafeHwnd()) return;
    wnd_->Invalidate();
    wnd_->UpdateWindow();
}

// A hosted control's events, taken at its connection point and handed to
// the control tagged with the child's id, arguments in call order.
class CVantorCtrlWnd::HostedEvents final : public ComImpl<IDispatch> {
  public:
    // iid is the event interface this sink answers to, and childId tags every event it forwards.
    HostedEvents(CVantorCtrl* ctrl, UINT childId, const IID& iid)
        : ctrl_(ctrl), childId_(childId), iid_(iid) {}
    // After Detach, any Invoke that still arrives returns S_OK without reaching the control.
    void Detach() { ctrl_ = nullptr; }

    // Events are taken by DISPID only, so name lookup is refused.
    HRESULT GetIDsOfNames(REFIID, const char* const*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                   UINT*) override {
        if (!ctrl_) return S_OK;
        std::vector<VARIANT> args;
        if (params) {
            // DISPPARAMS holds arguments last first, so walking down from cArgs restores call
            // order: with cArgs 3 the pushes are rgvarg[2], [1], [0]. The post-decrement test also
            // stops cleanly at 0 for an unsigned count.
            for (UINT i = params->cArgs; i-- > 0;) args.push_back(params->rgvarg[i]);
        }
        ctrl_->OnHostedEvent(childId_, id, args);
        return S_OK;
    }

  protected:
    // Answering to the event iid lets the connection point accept the sink as that interface.
    bool QueryExtraInterface(REFIID riid, void** ppv) override {
        if (riid != iid_) return false;
        *ppv = static_cast<IDispatch*>(this);
        return true;
    }

  private:
    CVantorCtrl* ctrl_;
    UINT childId_;
    IID iid_;
};

namespace {

// Connects or disconnects a sink at a control's connection point of iid.
DWORD Connect(IDispatch* control, const IID& iid, IDispatch* sink) {
    // The cookie starts at 0 and stays 0 when the control has no connection point container or no
    // point for iid; a 0 cookie later makes Disconnect skip the lookup.
    ComPtr<IConnectionPointContainer> points;
    ComPtr<IConnectionPoint> point;
    DWORD cookie = 0;
    if (SUCCEEDED(control->QueryInterface(IConnectionPointContainer::kIid, points.put_void())) &&
        SUCCEEDED(points->FindConnectionPoint(iid, point.put()))) {
        point->Advise(sink, &cookie);
    }
    return cookie;
}

// A cookie of 0 means nothing was connected, so no interface is queried.
void Disconnect(IDispatch* control, const IID& iid, DWORD cookie) {
    ComPtr<IConnectionPointContainer> points;
    ComPtr<IConnectionPoint> point;
    if (cookie &&
        SUCCEEDED(control->QueryInterface(IConnectionPointContainer::kIid, points.put_void())) &&
        SUCCEEDED(points->FindConnectionPoint(iid, point.put()))) {
        point->Unadvise(cookie);
    }
}

}  // namespace

namespace {

// A function-local static holds the installed factory; until SetHistoryViewFactory runs it is
// empty and no history window is made.
HistoryViewFactory& HistoryViewMaker() {
    static HistoryViewFactory maker;
    return maker;
}

}  // namespace

// Replaces any earlier factory; only windows created afterwards use it.
void SetHistoryViewFactory(HistoryViewFactory factory) {
    HistoryViewMaker() = std::move(factory);
}

// -- construction -------------------------------------------------------------

CVantorCtrlWnd::CVantorCtrlWnd(CVantorCtrl& ctrl) : ctrl_(&ctrl) {}

// Destroying a window that still exists sends it through OnDestroy's teardown.
CVantorCtrlWnd::~CVantorCtrlWnd() {
    if (GetSafeHwnd()) DestroyWindow();
}

// Both getters start from a default (style 0, tree shown) that is returned if the control leaves
// the value unset.
SHORT CVantorCtrlWnd::ViewStyle() const {
    SHORT style = 0;
    ctrl_->get_ViewStyle(&style);
    return style;
}

bool CVantorCtrlWnd::HideTree() const {
    LONG hidden = FALSE;
    ctrl_->get_HideTree(&hidden);
    return hidden != FALSE;
}

// Read fresh on each call, so every layout follows the current areas, size, flag and style.
LayoutInput CVantorCtrlWnd::Input() const {
    const PaneAreas& a = ctrl_->areas();
    LayoutInput in;
    in.client = ctrl_->clientSize();
    in.treeWidth = a.treeWidth;
    in.tableHeight = TableHeight(a);
    in.hideTree = HideTree();
    in.viewStyle = ViewStyle();
    return in;
}

Layout CVantorCtrlWnd::CurrentLayout() const {
    return ComputeLayout(Input());
}

int CVantorCtrlWnd::OnCreate(CREATESTRUCT* cs) {
    // The base creation runs first and the children next; either failing returns -1, which aborts
    // the window's creation.
    if (CWnd::OnCreate(cs) == -1) return -1;
    if (CreateChildren() == -1) return -1;

    // The control takes its data object and its neighbours; a data object
    // that cannot be made fails the creation (the control has said why).
    Neighbours n = std::move(given_);
    n.panes = &panes_;
    n.window = &selfWindow_;
    if (grid_) {
        n.grid = SheetControl(ComPtr<IDispatch>(grid_->GetIDispatch()), &gridWindow_);
    }
    if (form_) n.form = FormControl(form_, &formWindow_);
    if (excel_) n.excel = ExcelSheetControl(excel_, &excelWindow_);
    if (FAILED(ctrl_->Initialize(std::move(n)))) return -1;
    // created_ is set only after Initialize succeeds; OnDestroy and the fetch messages check it.
    created_ = true;
    CreateHistory();
    // The fetch loop's notices come back as a posted message, whichever
    // thread queued them.
    ctrl_->fetchLoop().SetWaker([hwnd = GetSafeHwnd()] {
        if (CWnd* wnd = CWnd::FromHandle(hwnd)) wnd->PostMessage(WM_FETCHPROGRESS);
    });

    CRect client;
    GetClientRect(&client);
    // The areas are seeded from the real client size now that it is known.
    SeedAreas(ctrl_->areas(), client.Size(), HideTree());
    ui::RegisterClipboardFormat("VANTOR.TABLE");
    ui::RegisterClipboardFormat("VANTOR.COLUMN");

    BSTR server;
    ctrl_->get_AutoLoginServer(&server);
    // A non-empty auto-login server triggers a connection on creation; its outcome is not checked
    // here.
    if (!server.empty()) {
        LONG connected = FALSE;
        ctrl_->Connect(FALSE, &connected);
    }
    BSTR file;
    ctrl_->get_DefaultCommandFile(&file);
    if (!file.empty()) {
        LONG readOnly = FALSE;
        // opened starts at -1, so only an explicit 0 from OpenCommandFile counts as opened.
        SHORT opened = -1;
        ctrl_->OpenCommandFile(file, &readOnly, &opened);
        if (opened == 0) {
            BSTR name;
            ctrl_->get_DefaultCommandName(&name);
            // Without a default command name, the command at index 0 is set.
            if (name.empty()) ctrl_->GetCommandName(0, &name);
            LONG made = FALSE;
            ctrl_->SetCommand(name, &made);
        }
    }
    return 0;
}

int CVantorCtrlWnd::CreateChildren() {
    ui::Module& module = ControlModule();
    // The resources are added to the module before the image strip and menus are loaded from it.
    AddWindowResources(module);
    CBitmap strip;
    // The image list, its bitmap and the masked add must all succeed; Add returns the first image
    // index, negative on failure.
    if (!images_.Create(kImageSize, kImageSize, ILC_COLOR24 | ILC_MASK, kImageListCount, 0) ||
        !strip.LoadBitmap(module, kImageListBitmap) || images_.Add(&strip, kImageMask) < 0) {
        return -1;
    }
    // The slots and the grid are required; the form and spreadsheet controls are optional and fail
    // quietly.
    if (!panes_.Create(this)) return -1;
    panes_.SetTreeImages(&images_);
    if (!CreateGrid()) return -1;
    CreateFormControl();
    CreateExcelControl();
    // The history window comes with its own deliverable.
    return 0;
}

void CVantorCtrlWnd::CreateHistory() {
    if (!HistoryViewMaker()) return;
    // The factory may return null, and then no history is kept.
    std::unique_ptr<HistoryView> view = HistoryViewMaker()(*ctrl_, *this);
    // A history window that cannot get its data object is not kept; the
    // control has said why, and works on without it.
    if (view && SUCCEEDED(ctrl_->CreateHistory(view.get(), view->Grid()))) {
        history_ = std::move(view);
    }
}

BOOL CVantorCtrlWnd::CreateGrid() {
    auto grid = std::make_unique<CVantorSheetCtrl>();
    CRect client;
    GetClientRect(&client);
    // The grid is created without WS_VISIBLE, sized to the client. grid_ is set only after Create
    // succeeds, so a failure leaves it null.
    if (!grid->Create(WS_CHILD | WS_CLIPCHILDREN, client, this, kGridChildId)) return FALSE;
    grid_ = std::move(grid);
    gridWindow_.Reset(grid_.get());
    // The sink is tagged with the grid's child id; its cookie may be 0 if the grid has no such
    // connection point.
    gridEvents_ =
        MakeComObject<HostedEvents>(ctrl_.get(), kGridChildId, sheet::DIID__DVantorSheetEvents);
    gridCookie_ = Connect(grid_->GetIDispatch(), sheet::DIID__DVantorSheetEvents,
                          static_cast<IDispatch*>(gridEvents_.get()));
    return TRUE;
}

void CVantorCtrlWnd::CreateFormControl() {
    // The form control comes from its own library, by ProgID; without it
    // the form display stays empty and the control skips its calls.
    CLSID clsid;
    ComPtr<IDispatch> form;
    if (FAILED(CLSIDFromProgID(formctl::kControlProgId, &clsid)) ||
        FAILED(CoCreateInstance(clsid, &form))) {
        return;
    }
    ComPtr<IControlWindow> window = form.As<IControlWindow>();
    CRect client;
    GetClientRect(&client);
    // form_ is kept only when its control window was made, so a held form_ always comes with a
    // window.
    if (!window || FAILED(window->CreateControlWindow(this, kFormChildId, 0, 0, client.Width(),
                                                      client.Height()))) {
        return;
    }
    form_ = std::move(form);
    formWindow_.Reset(window->GetControlWindow());
    formEvents_ =
        MakeComObject<HostedEvents>(ctrl_.get(), kFormChildId, formctl::DIID__DVantorFormEvents);
    formCookie_ = Connect(form_.get(), formctl::DIID__DVantorFormEvents,
                          static_cast<IDispatch*>(formEvents_.get()));
}

void CVantorCtrlWnd::CreateExcelControl() {
    // Like the form control, by ProgID; without it the control skips the
    // spreadsheet output.
    CLSID clsid;
    ComPtr<IDispatch> excel;
    if (FAILED(CLSIDFromProgID(exsht::kControlProgId, &clsid)) ||
        FAILED(CoCreateInstance(clsid, &excel))) {
        return;
    }
    // Child 1005, hidden until the spreadsheet-form editor shows it.
    if (ComPtr<IControlWindow> window = excel.As<IControlWindow>()) {
        CRect client;
        GetClientRect(&client);
        if (SUCCEEDED(window->CreateControlWindow(this, kExcelChildId, 0, 0, client.Width(),
                                                  client.Height()))) {
            excelWindow_.Reset(window->GetControlWindow());
        }
    }
    // Unlike the form, excel_ is kept even when no window was made; excelWindow_ then stays empty.
    excel_ = std::move(excel);
}

void CVantorCtrlWnd::DestroyFormControl() {
    if (!form_) return;
    // Teardown order: unadvise, detach the sink, drop the window wrapper, destroy the control
    // window, then release the object.
    Disconnect(form_.get(), formctl::DIID__DVantorFormEvents, formCookie_);
    formCookie_ = 0;
    if (formEvents_) formEvents_->Detach();
    formWindow_.Reset(nullptr);
    if (ComPtr<IControlWindow> window = form_.As<IControlWindow>()) window->DestroyControlWindow();
    form_.reset();
}

void CVantorCtrlWnd::OnDestroy() {
    // created_ guards the fetch and connection shutdown, which only makes sense after Initialize
    // succeeded.
    CWnd::OnDestroy();
    if (created_) {
        // Nothing may post to a window that is going, and a fetch still
        // running is stopped before its grid goes.
        ctrl_->fetchLoop().SetWaker(nullptr);
        ctrl_->CancelQuery();
        // Queued fetch notices are delivered now, while the grid they may touch still exists.
        ctrl_->fetchLoop().DeliverAll();
        if (ctrl_->IsConnected()) {
            LONG done = FALSE;
            ctrl_->Disconnect(&done);
        }
    }
    // The control forgets its panes, grid and window first: nothing calls a
    // pane whose slot is gone.
    // The history's model lets go of its window and grid before they go.
    ctrl_->DestroyHistory();
    history_.reset();
    // The neighbours are cleared before their windows are destroyed.
    Neighbours& n = ctrl_->neighbours();
    n.panes = nullptr;
    n.window = nullptr;
    n.grid = SheetControl();
    panes_.Destroy(kDbTreeId);
    panes_.Destroy(kColumnTreeId);
    // The image list goes only after the two trees that were given it.
    images_.DeleteImageList();
    panes_.Destroy(kTableWndId);
    panes_.Destroy(kSettingWndId);
    // The command info pointer is dropped before the command panes are destroyed.
    ctrl_->SetCommandInfoPtr(nullptr);
    // The grid's events are disconnected before the grid goes.
    n.form = FormControl();
    DestroyFormControl();
    n.excel = ExcelSheetControl();
    excelWindow_.Reset(nullptr);
    if (ComPtr<IControlWindow> window = excel_.As<IControlWindow>()) window->DestroyControlWindow();
    excel_.reset();
    if (grid_) {
        Disconnect(grid_->GetIDispatch(), sheet::DIID__DVantorSheetEvents, gridCookie_);
        gridCookie_ = 0;
        if (gridEvents_) gridEvents_->Detach();
        gridWindow_.Reset(nullptr);
        grid_->DestroyWindow();
        grid_.reset();
    }
    panes_.Destroy(kSqlEditId);
    panes_.Destroy(kInfoTabId);
    panes_.Destroy(kCommandTreeId);
    panes_.Destroy(kCommandInfoTemplate);
    panes_.Destroy(kCommandListId);
    panes_.Destroy(kJoinWndId);
    panes_.Destroy(kRestrictWndId);
    // DestroyAll takes whatever slots remain after the named ones.
    panes_.DestroyAll();
    created_ = false;
}

// -- size and layout ----------------------------------------------------------

void CVantorCtrlWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    PaneAreas& a = ctrl_->areas();
    // Areas are resized first; when connected, their new sizes are also passed to the control.
    SizeAreas(a, CSize(cx, cy));
    if (ctrl_->IsConnected()) KeepAreaSizes();
    ctrl_->SetClientSize(CSize(cx, cy));
    if (ctrl_->displayMode() == kDisplayDesigner) {
        LayoutPanes(ViewStyle());
    } else {
        // Outside designer mode the grid, form and spreadsheet are all moved to the full client
        // area, whichever is showing.
        const CRect client(0, 0, cx, cy);
        gridWindow_.MoveWindow(client, TRUE);
        ctrl_->neighbours().form.MoveWindow(client, TRUE);
        ctrl_->neighbours().excel.MoveWindow(client, TRUE);
    }
}

void CVantorCtrlWnd::KeepAreaSizes() {
    const PaneAreas& a = ctrl_->areas();
    // Each area's size is packed into one value before it is handed to the control.
    ctrl_->KeepAreaSizes(PackSize(a.tree), PackSize(a.table), PackSize(a.setting));
}

void CVantorCtrlWnd::Show(UINT id, bool show) const {
    // Show and Place do nothing for an empty slot.
    if (CWnd* pane = Pane(id)) pane->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CVantorCtrlWnd::Place(UINT id, const CRect& r) const {
    CWnd* pane = Pane(id);
    if (!pane) return;
    // A window taller than its area (shrunk below the table height) keeps
    // an empty rectangle rather than a negative one.
    CRect placed = r;
    // E.g. an area with top 300 and bottom 280 becomes 0 high. SWP_SHOWWINDOW also shows the pane.
    if (placed.bottom < placed.top) placed.bottom = placed.top;
    if (placed.right < placed.left) placed.right = placed.left;
    pane->SetWindowPos(nullptr, placed.left, placed.top, placed.Width(), placed.Height(),
                       SWP_SHOWWINDOW);
}

void CVantorCtrlWnd::LayoutPanes(SHORT viewStyle) {
    // The tree area is laid out first, then the table area, then the setting area (SQL edit or
    // settings).
    LayoutTreeArea(viewStyle);
    LayoutTableArea(viewStyle);
    LayoutSettingArea(ctrl_->IsEditingSql());
}

void CVantorCtrlWnd::LayoutTreeArea(SHORT viewStyle) {
    if (viewStyle == 0) {
        // In style 0 the tab follows the hidden-tree flag: a hidden tree means the commands tab.
        treeTab0_ = HideTree() ? kTreeTabCommands : kTreeTabDatabase;
        ShowDbOrCommandTree(treeTab0_);
    } else if (HideTree()) {
        Show(kDbTreeId, false);
        Show(kColumnTreeId, false);
        // In style 1 with the tree hidden, both trees are hidden and only the horizontal bar is
        // repainted.
        const CRect bar = CurrentLayout().horizontalBar;
        InvalidateRect(&bar);
        UpdateWindow();
    } else {
        ShowDbOrColumnTree(treeTab1_);
    }
    Invalidate();
}

void CVantorCtrlWnd::ShowDbOrCommandTree(int tab) {
    if (ctrl_->displayMode() != kDisplayDesigner) return;
    const CRect pane = CurrentLayout().treePane;
    const bool commands = tab == kTreeTabCommands;
    // Place both positions and shows the chosen tree; the other tree is hidden.
    Place(commands ? kCommandTreeId : kDbTreeId, pane);
    Show(commands ? kDbTreeId : kCommandTreeId, false);
}

void CVantorCtrlWnd::ShowDbOrColumnTree(int tab) {
    if (ctrl_->displayMode() != kDisplayDesigner) return;
    const CRect pane = CurrentLayout().treePane;
    const bool columns = tab == kTreeTabColumns;
    Place(columns ? kColumnTreeId : kDbTreeId, pane);
    Show(columns ? kDbTreeId : kColumnTreeId, false);
}

void CVantorCtrlWnd::LayoutTableArea(SHORT viewStyle) {
    if (ctrl_->displayMode() != kDisplayDesigner) return;
    const Layout l = CurrentLayout();
    // Style 1 shows only the table window; the current info pane, if it is another pane, and the
    // tab strip are hidden.
    if (viewStyle == 1) {
        Place(kTableWndId, l.table);
        if (infoPane_ != kTableWndId) Show(infoPane_, false);
        Show(kInfoTabId, false);
        return;
    }
    Show(kTableWndId, false);
    // A table item in style 0 shows the info tabs above the info pane; any other kind lets the
    // info pane fill the whole table area.
    if (itemKind_ == kItemKindTable) {
        Place(kInfoTabId, l.infoTabs);
        Place(infoPane_, l.infoPane);
    } else {
        Show(kInfoTabId, false);
        Place(infoPane_, l.table);
        if (CWnd* pane = InfoPane()) pane->Invalidate();
    }
}

void CVantorCtrlWnd::LayoutSettingArea(bool sqlMode) {
    if (ctrl_->displayMode() != kDisplayDesigner) return;
    const CRect setting = CurrentLayout().setting;
    if (sqlMode) {
        CRect inner = setting;
        // The SQL edit is inset by the bar width on each side; if that width were 4, a 200 by 100
        // area would give 192 by 92.
        inner.DeflateRect(kBarWidth, kBarWidth);
        Place(kSqlEditId, inner);
        Show(kSettingWndId, false);
    } else {
        Place(kSettingWndId, setting);
        Show(kSqlEditId, false);
    }
}

void CVantorCtrlWnd::HidePanes() {
    // Hides the panes the current view style uses, and whichever setting pane the SQL mode shows.
    if (ViewStyle() != 0) {
        Show(kColumnTreeId, false);
        Show(kDbTreeId, false);
        Show(kTableWndId, false);
    } else {
        Show(kCommandTreeId, false);
        Show(kDbTreeId, false);
        Show(infoPane_, false);
        Show(kInfoTabId, false);
    }
    Show(ctrl_->IsEditingSql() ? kSqlEditId : kSettingWndId, false);
}

void CVantorCtrlWnd::ShowDesigner() {
    ShowWindow(SW_SHOW);
}

void CVantorCtrlWnd::SelectColumnTreeTab(int tab) {
    // Choosing the current tab does nothing; otherwise the trees swap and the tab strip is
    // repainted.
    if (tab == treeTab1_) return;
    treeTab1_ = tab;
    ShowDbOrColumnTree(tab);
    const CRect strip = CurrentLayout().tabStrip;
    InvalidateRect(&strip);
    UpdateWindow();
}

void CVantorCtrlWnd::OnCommandTreeSelChanged(LONG itemData) {
    // The low word is the kind and the high word the index: item data 0x00030001 gives kind 1, the
    // tables folder, with index 3.
    const int kind = static_cast<int>(LOWORD(static_cast<std::uintptr_t>(itemData)));
    itemKind_ = kind;
    // The old info pane is hidden and the list is filled before a new pane is chosen and placed.
    Show(infoPane_, false);
    panes_.ShowCommandNode(kind, HIWORD(static_cast<std::uintptr_t>(itemData)));
    switch (kind) {
        case kItemKindCommand:
            infoPane_ = kJoinWndId;
            panes_.ShowJoinCommand(ctrl_->GetCommandInfoPtr().get());
            break;
        case kItemKindTable:
            panes_.ShowConstraints(static_cast<int>(HIWORD(static_cast<std::uintptr_t>(itemData))));
            // For tables, info tab 1 shows the restrictions and any other tab shows the list.
            infoPane_ = infoTab_ == 1 ? kRestrictWndId : kCommandListId;
            break;
        case 1:  // the tables folder
        case 3:  // the forms folder
        case 4:  // the spreadsheet-forms folder
            infoPane_ = kCommandListId;
            break;
        case 5:  // the comment
            infoPane_ = kCommandInfoTemplate;
            break;
        default:
            break;
    }
    // Only style 0 has the command tree, so its table area is laid out as style 0.
    LayoutTableArea(0);
}

void CVantorCtrlWnd::OnInfoTabChanged(int tab) {
    infoTab_ = tab;
    Show(infoPane_, false);
    // The same tab mapping as for a table node.
    infoPane_ = tab == 1 ? kRestrictWndId : kCommandListId;
    LayoutTableArea(ViewStyle());
}

void CVantorCtrlWnd::OnDbTreeRightClick() {
    CPoint p;
    GetCursorPos(&p);
    const TreeItem item = panes_.TreeItemAtScreen(p);
    // The item under the cursor is selected first, so the menu acts on it.
    if (item && !panes_.IsTreeItemSelected(item)) panes_.SelectTreeItem(item);
    CMenu menu;
    if (!menu.LoadMenu(ControlModule(), kTreeMenu)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    // Owners (1, 3) and tables (2, 6) can be added; nothing else.
    const LONG kind = item ? panes_.TreeItemData(item) : -1;
    if (kind != 1 && kind != 2 && kind != 3 && kind != 6) {
        popup->RemoveMenu(kCmdAddTables, MF_BYCOMMAND);
        popup->RemoveMenu(kCmdAddTableColumns, MF_BYCOMMAND);
    }
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, p.x, p.y, this);
}

void CVantorCtrlWnd::OnColumnTreeRightClick() {
    CPoint p;
    GetCursorPos(&p);
    CMenu menu;
    if (!menu.LoadMenu(ControlModule(), kTreeColumnMenu)) return;
    if (CMenu* popup = menu.GetSubMenu(0)) popup->TrackPopupMenu(TPM_RIGHTBUTTON, p.x, p.y, this);
}

// -- splitters and tabs -------------------------------------------------------

BOOL CVantorCtrlWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    // A pane's own cursor is the pane's business.
    if (wnd != this) return FALSE;
    // Splitter cursors apply only to the client area in designer mode. The vertical bar counts
    // only while the tree is shown, and the horizontal bar is tested last, so it wins where the
    // two overlap.
    if (hitTest == HTCLIENT && ctrl_->displayMode() == kDisplayDesigner) {
        CPoint p;
        GetCursorPos(&p);
        ScreenToClient(&p);
        const Layout l = CurrentLayout();
        UINT cursor = 0;
        if (l.treeShown && l.verticalBar.PtInRect(p)) cursor = kCursorVerticalBar;
        if (l.horizontalBar.PtInRect(p)) cursor = kCursorHorizontalBar;
        if (cursor) {
            ::SetCursor(ControlModule().LoadCursor(cursor));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(wnd, hitTest, message);
}

void CVantorCtrlWnd::OnLButtonDown(UINT flags, CPoint point) {
    if (ctrl_->displayMode() != kDisplayDesigner) return CWnd::OnLButtonDown(flags, point);
    const Layout l = CurrentLayout();
    const Hit hit = HitTest(l, point);
    const SHORT style = ViewStyle();
    // The drag draws the inverted bar and captures the mouse, so moves and the release outside the
    // window still arrive.
    auto startDrag = [&](bool horizontal, const CRect& bar) {
        horizontalDrag_ = horizontal;
        dragging_ = true;
        tracking_ = bar;
        InvertTracking();
        SetCapture();
    };
    if (hit == Hit::HorizontalBar) return startDrag(true, l.horizontalBar);
    if (hit == Hit::VerticalBar) return startDrag(false, l.verticalBar);
    // In style 1 the tabs only switch between the database and column trees.
    if (style == 1) {
        if (hit == Hit::LeftTab) SelectColumnTreeTab(kTreeTabDatabase);
        if (hit == Hit::RightTab) SelectColumnTreeTab(kTreeTabColumns);
        return;
    }
    if (hit != Hit::LeftTab && hit != Hit::RightTab) return;
    // The setter lays the tree area out again (and may refuse).
    ctrl_->put_HideTree(hit == Hit::RightTab ? TRUE : FALSE);
    // treeTab0_ is read after put_HideTree has had its chance to lay out the tree area. Unless
    // that left the commands tab showing, and unless the join view is already current, the table
    // area switches to the join window for the current command.
    if (treeTab0_ != kTreeTabCommands && itemKind_ != kItemKindCommand) {
        itemKind_ = kItemKindCommand;
        if (infoPane_ != kJoinWndId) Show(infoPane_, false);
        infoPane_ = kJoinWndId;
        panes_.ShowJoinCommand(ctrl_->GetCommandInfoPtr().get());
        LayoutTableArea(0);
    }
}

void CVantorCtrlWnd::OnMouseMove(UINT flags, CPoint point) {
    // Moves count only during a drag whose capture this window still holds.
    if (!dragging_ || CWnd::GetCapture() != this) return CWnd::OnMouseMove(flags, point);
    const CSize client = ctrl_->clientSize();
    // Inverting twice restores the pixels, so this first inversion erases the bar drawn before.
    InvertTracking();
    if (horizontalDrag_) {
        // ClampBar keeps the bar's position within the client extent along the drag direction.
        const int y = ClampBar(point.y, client.cy);
        tracking_.top = y;
        tracking_.bottom = y + kBarWidth;
    } else {
        const int x = ClampBar(point.x, client.cx);
        tracking_.left = x;
        tracking_.right = x + kBarWidth;
    }
    InvertTracking();
    // The panes follow the bar live during the drag, not only on release.
    ApplySplit(point);
}

void CVantorCtrlWnd::OnLButtonUp(UINT flags, CPoint point) {
    if (!dragging_ || CWnd::GetCapture() != this) return CWnd::OnLButtonUp(flags, point);
    // The last bar is erased before the capture is released.
    InvertTracking();
    dragging_ = false;
    ReleaseCapture();
    ApplySplit(point);
}

void CVantorCtrlWnd::InvertTracking() {
    CClientDC dc(this);
    dc.PatBlt(tracking_.left, tracking_.top, tracking_.Width(), tracking_.Height(), DSTINVERT);
}

void CVantorCtrlWnd::ApplySplit(CPoint point) {
    // Only a vertical drag changes the tree width, so only it lays out the tree area and repaints
    // the vertical bar and, in style 1, the tab strip.
    SplitAreas(ctrl_->areas(), horizontalDrag_, point, ctrl_->clientSize());
    const SHORT style = ViewStyle();
    if (!horizontalDrag_) LayoutTreeArea(style);
    LayoutTableArea(style);
    LayoutSettingArea(ctrl_->IsEditingSql());
    const Layout l = CurrentLayout();
    if (!horizontalDrag_) {
        if (style == 1) InvalidateRect(&l.tabStrip);
        InvalidateRect(&l.verticalBar);
    }
    InvalidateRect(&l.horizontalBar);
    UpdateWindow();
    // The new sizes are passed to the control after each step of a drag.
    KeepAreaSizes();
}

// -- painting -----------------------------------------------------------------

void CVantorCtrlWnd::OnDraw(CDC* dc, const CRect& bounds, const CRect&) {
    dc->FillSolidRect(&bounds, GetSysColor(COLOR_BTNFACE));
    dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    Layout l = CurrentLayout();
    const SHORT style = ViewStyle();
    // With the tree hidden, only the horizontal bar is drawn.
    if (!l.treeShown) {
        dc->DrawFrameControl(&l.horizontalBar, DFC_BUTTON, DFCS_BUTTONPUSH);
        return;
    }
    dc->DrawFrameControl(&l.verticalBar, DFC_BUTTON, DFCS_BUTTONPUSH);
    dc->DrawFrameControl(&l.horizontalBar, DFC_BUTTON, DFCS_BUTTONPUSH);
    // In style 0 no tabs are drawn until the database tree exists.
    if (style == 0 && !Pane(kDbTreeId)) return;
    CFont* old = nullptr;
    if (CFont* font = panes_.PaneFont()) old = dc->SelectObject(font);
    dc->SetBkMode(TRANSPARENT);
    constexpr UINT kText = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;
    const bool leftSelected =
        style == 1 ? treeTab1_ == kTreeTabDatabase : treeTab0_ == kTreeTabDatabase;
    CRect halves[2] = {l.leftTab, l.rightTab};
    const char* texts[2] = {kTabDatabase, style == 1 ? kTabColumns : kTabCommands};
    for (int i = 0; i < 2; ++i) {
        // A half is selected when it is the left one and the left tab is selected, or the right
        // one and it is not.
        const bool selected = (i == 0) == leftSelected;
        CRect r = halves[i];
        if (style == 1) {
            // Style 1 draws the selected tab raised and the other pushed. Style 0 fills the
            // selected tab with the window colour, keeping a 2 pixel frame at the sides and
            // bottom, and draws the other pushed and inactive.
            dc->DrawFrameControl(&r, DFC_BUTTON,
                                 selected ? DFCS_BUTTONPUSH : DFCS_BUTTONPUSH | DFCS_PUSHED);
        } else if (selected) {
            dc->DrawFrameControl(&r, DFC_BUTTON, DFCS_BUTTONPUSH);
            CRect inside(r.left + 2, r.top, r.right - 2, r.bottom - 2);
            dc->FillSolidRect(&inside, GetSysColor(COLOR_WINDOW));
        } else {
            dc->DrawFrameControl(&r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED | DFCS_INACTIVE);
        }
        dc->DrawText(texts[i], &r, kText);
    }
    if (old) dc->SelectObject(old);
}

// -- keys, help and commands --------------------------------------------------

bool CVantorCtrlWnd::IsPaneKey(const MSG& msg) {
    // VK_END through VK_DOWN covers End, Home and the four arrow keys.
    return (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam >= VK_END &&
           msg.wParam <= VK_DOWN;
}

BOOL CVantorCtrlWnd::PreTranslateMessage(MSG* msg) {
    if (!msg || !IsPaneKey(*msg)) return FALSE;
    CWnd* focus = CWnd::GetFocus();
    // Only a focus inside the control: the host's other windows keep theirs.
    for (CWnd* w = focus; w; w = w->GetParent()) {
        if (w == this) {
            focus->SendMessage(msg->message, msg->wParam, msg->lParam);
            return TRUE;
        }
    }
    return FALSE;
}

UINT_PTR CVantorCtrlWnd::HelpContext(const HELPINFO* info) const {
    // A nonzero context id from the help request wins; otherwise the topic follows the display
    // mode, and form mode depends on whether a form is being edited.
    if (info && info->dwContextId != 0) return info->dwContextId;
    switch (ctrl_->displayMode()) {
        case kDisplayGrid:
            return kHelpResult;
        case kDisplayForm:
            return ctrl_->IsFormEditing() ? kHelpFormEditing : kHelpResult;
        case kDisplayExcel:
            return kHelpExcelForm;
        default:
            return kHelpDesigner;
    }
}

BOOL CVantorCtrlWnd::OnHelpInfo(HELPINFO* info) {
    ui::WinHelp(nullptr, ui::HELP_CONTEXT, HelpContext(info));
    return TRUE;
}

BOOL CVantorCtrlWnd::OnCmdMsg(UINT id) {
    // The grid or the form gets the first chance at a command by WM_COMMAND; a nonzero reply means
    // handled, else the control's own handler runs. An unknown display mode handles nothing.
    auto own = [&] { return ctrl_->OnWindowCommand(id); };
    switch (ctrl_->displayMode()) {
        case kDisplayDesigner:
            return own();
        case kDisplayGrid:
            if (grid_ && grid_->SendMessage(WM_COMMAND, id, 0)) return TRUE;
            return own();
        case kDisplayForm:
            if (CWnd* form = formWindow_.Window(); form && form->SendMessage(WM_COMMAND, id, 0))
                return TRUE;
            return own();
        case kDisplayExcel:
            // The spreadsheet control has no window here yet.
            return own();
        default:
            return FALSE;
    }
}

LRESULT CVantorCtrlWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_FETCHPROGRESS:
        case WM_FETCHEND:
            // Both fetch messages drain the queue, and only while the control is initialized.
            if (created_) ctrl_->fetchLoop().DeliverAll();
            return 0;
        case WM_HELP:
            return OnHelpInfo(reinterpret_cast<HELPINFO*>(lParam));
        case WM_NOTIFY: {
            const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
            if (!hdr) return 0;
            // Only these four notices are taken here; any other goes to the base procedure.
            if (hdr->code == NM_RCLICK && hdr->idFrom == kDbTreeId) {
                OnDbTreeRightClick();
            } else if (hdr->code == NM_RCLICK && hdr->idFrom == kColumnTreeId) {
                OnColumnTreeRightClick();
            } else if (hdr->code == TVN_SELCHANGED && hdr->idFrom == kCommandTreeId) {
                OnCommandTreeSelChanged(panes_.CommandTreeCaretData());
            } else if (hdr->code == TCN_SELCHANGE && hdr->idFrom == kInfoTabId) {
                OnInfoTabChanged(panes_.InfoTabSelection());
            } else {
                return CWnd::WindowProc(message, wParam, lParam);
            }
            return 0;
        }
        case kMsgDataSourceList:
            // wParam and lParam carry the two vectors the control fills.
            return ctrl_->OnGetDataSourceList(reinterpret_cast<std::vector<std::string>*>(wParam),
                                              reinterpret_cast<std::vector<std::string>*>(lParam));
        default:
            return CWnd::WindowProc(message, wParam, lParam);
    }
}

}  // namespace designer::window
