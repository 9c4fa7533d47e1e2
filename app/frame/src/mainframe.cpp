/*
 * Implements the concrete frame over an owned host window, with one BCMenu per screen, ten
 * toolbars and a saved dock layout per screen. LoadFrame builds in a fixed order: menus, bars,
 * status bar, host window, and then placement, the current screen's menu and bars, and its dock
 * layout. SetScreen installs the screen's menu and shows only its bars, and most setters pass a
 * value to one bar and then call Refresh with that bar's id. Own commands toggle the bars, the
 * status bar and button texts before falling back to the shared ones. Dock layouts are read at
 * creation and written when settings are read back at close.
 */
#include "app/frame/mainframe.h"

#include <algorithm>
#include <cstdio>

#include "app/frame/resources.h"
#include "dialogs/qordialog2.h"
#include "ui/menu.h"

namespace app {

namespace {

// Registry subkey suffixes, indexed by screen.
const char* const kScreenSuffix[SCREEN_COUNT] = {"MAIN", "FORM", "EXCELFORM", "RECORD", "MACRO"};

}  // namespace

std::string DockStateSection(int screen) {
    if (screen < 0 || screen >= SCREEN_COUNT) return {};
    // Example: screen 1 gives kControlBarKey followed by "\FORM". Out of range gives an empty
    // string.
    return std::string(kControlBarKey) + "\\" + kScreenSuffix[screen];
}

UINT InitialMenuId(int screen, bool searchOnly) {
    static constexpr UINT set[SCREEN_COUNT] = {IDR_MENU_MAIN_SEARCH, IDR_MENU_FORM,
                                               IDR_MENU_SHEET_FORM, IDR_MENU_RECORD_SEARCH,
                                               IDR_MENU_MACRO};
    static constexpr UINT clear[SCREEN_COUNT] = {IDR_MENU_MAIN, IDR_MENU_FORM, IDR_MENU_SHEET_FORM,
                                                 IDR_MENU_RECORD, IDR_MENU_MACRO};
    if (screen < 0 || screen >= SCREEN_COUNT) return 0;
    // Only the main and record screens differ by searchOnly. The other three use the same menu
    // either way.
    return searchOnly ? set[screen] : clear[screen];
}

UINT ScreenMenuId(int screen, bool searchOnly, int viewStyle, int mode) {
    if (screen == SCREEN_MAIN) {
        // On the main screen a nonzero viewStyle picks the full menu and zero picks the plain one.
        if (searchOnly) return viewStyle ? IDR_MENU_MAIN_SEARCH : IDR_MENU_MAIN_SEARCH_PLAIN;
        return viewStyle ? IDR_MENU_MAIN : IDR_MENU_MAIN_PLAIN;
    }
    // SCREEN_MACRO_RECORD with a nonzero mode gets IDR_MENU_MACRO_MODE, and any other case uses
    // the initial menu.
    if (screen == SCREEN_MACRO_RECORD && mode != 0) return IDR_MENU_MACRO_MODE;
    return InitialMenuId(screen, searchOnly);
}

CMainFrame::CMainFrame(CVantorApp& app, CProfile& profile, std::unique_ptr<FrameHost> host)
    : CMainFrameBase(app, profile, *host), host_(std::move(host)) {
    // Bar searches this list by BarId, and every loop over the bars follows this order.
    bars_ = {&standardBar_, &commandBar_, &formBar_, &layoutBar_, &recordBar_,
             &searchBar_,   &objectBar_,  &editBar_, &moveBar_,   &processBar_};
}

CMainFrame::~CMainFrame() = default;

CQorToolBar* CMainFrame::Bar(UINT barId) {
    for (CQorToolBar* bar : bars_)
        if (bar->BarId() == barId) return bar;
    return nullptr;
}

BCMenu* CMainFrame::CurrentMenu() {
    // Null while the current screen's menu is not loaded.
    return menus_[screen_].IsMenu() ? &menus_[screen_] : nullptr;
}

bool CMainFrame::LoadFrame(UINT) {
    ui::Module& module = ProgramModule();
    AddFrameResources(module);
    const bool searchOnly = app_.IsSearchOnlyModule();
    for (int s = 0; s < SCREEN_COUNT; ++s) {
        // The load results are ignored. InstallMenu later reloads the current screen's menu by
        // view style and mode.
        menus_[s].LoadMenu(module, InitialMenuId(s, searchOnly));
        menus_[s].LoadToolbars(ToolBarBitmaps());
    }

    const std::pair<CQorToolBar*, UINT> plain[] = {{&standardBar_, BAR_STANDARD},
                                                   {&layoutBar_, BAR_LAYOUT},
                                                   {&objectBar_, BAR_OBJECT},
                                                   {&editBar_, BAR_EDIT},
                                                   {&moveBar_, BAR_MOVE}};
    // The first bar that fails aborts frame creation.
    for (auto [bar, id] : plain)
        if (!bar->CreateBar(id)) return false;
    if (!commandBar_.Create() || !formBar_.Create()) return false;
    if (!recordBar_.CreateBar() || !searchBar_.CreateBar(host_->SystemAverageCharWidth()) ||
        !processBar_.CreateBar(searchOnly))
        return false;
    // The bar gets any color set before creation, since SetQueryColor also stores it in
    // queryColor_.
    recordBar_.SetNumberColor(queryColor_);
    // The slider's record goes straight to the view.
    recordBar_.SetRecordMoved([this](LONG index) { Client().MoveToRecord(index); });
    // The command bar's choices go to the client by index and name.
    commandBar_.SetChosenHandler(
        [this](int index, const std::string& name) { Client().OnCommandChosen(index, name); });
    formBar_.SetHandlers([this](const std::string& face) { Client().OnFontFace(face); },
                         [this](int size) { Client().OnFontSize(size); });

    // Button texts start on for every bar.
    showButtonTexts_ = true;
    for (CQorToolBar* bar : bars_) bar->SetTextMode(showButtonTexts_);
    // The standard bar breaks after its first three buttons.
    standardBar_.SetWrap(3, true);

    if (!CreateStatusBar()) return false;
    // Pane 0 holds the message text, and UpdateStatusPanes leaves it alone.
    statusBar_.SetPaneText(0, kIdleMessage);

    // The host is created only once the bars and status bar exist. created_ is set after it, so
    // frame updates before this point touched no window.
    if (!host_->Create(*this)) return false;
    created_ = true;

    ApplySavedPlacement();

    InstallMenu(screen_);
    ShowBarsOfScreen(screen_);
    LoadDockStates();
    // Only the current screen's saved layout is restored, and only if one was stored.
    if (!dockStates_[screen_].empty()) host_->RestoreDockState(dockStates_[screen_]);
    RefreshTitle();
    return true;
}

void CMainFrame::UpdateWindow() {
    RefreshTitle();
    host_->RefreshStatusBar(true);
}

bool CMainFrame::InstallMenu(int screen) {
    // Reloading replaces the screen's records, so the toolbar pictures are applied again.
    BCMenu& menu = menus_[screen];
    const UINT id =
        ScreenMenuId(screen, app_.IsSearchOnlyModule(), Client().ViewStyle(), Client().Mode());
    if (!menu.LoadMenu(ProgramModule(), id)) return false;
    menu.LoadToolbars(ToolBarBitmaps());
    // The host receives a pointer into menus_, which lives as long as the frame.
    return host_->SetMenuBar(&menu);
}

void CMainFrame::ShowBarsOfScreen(int screen) {
    if (screen < 0 || screen >= SCREEN_COUNT) return;
    const auto& shown = BarsOfScreen(screen);
    for (CQorToolBar* bar : bars_) {
        // A bar is visible exactly when its id is listed for the screen, so a bar the user toggled
        // is reset on each switch.
        bar->visible = std::find(shown.begin(), shown.end(), bar->BarId()) != shown.end();
        host_->ShowBar(bar->BarId(), bar->visible);
    }
}

void CMainFrame::SetScreen(int screen) {
    if (screen < 0 || screen >= SCREEN_COUNT) return;
    // Stored even before creation so that LoadFrame sets up this screen.
    screen_ = screen;
    if (!created_) return;
    InstallMenu(screen);
    ShowBarsOfScreen(screen);
}

void CMainFrame::ApplyModule(BOOL searchOnly) {
    processBar_.ApplyModule(searchOnly);
    Refresh(BAR_RECORD_PROCESS);
}

// ---- record displays

void CMainFrame::SetRecordPosition(int, int position) {
    // The first argument is not used.
    recordBar_.SetRecordPosition(position);
    Refresh(BAR_RECORD);
}

void CMainFrame::SetRecordCount(int targets, int count) {
    // targets is a bit set, and both bits may be given at once. Example:
    // RECORD_POSITION|RECORD_COUNT sets the count on both bars.
    if (targets & RECORD_POSITION) {
        recordBar_.SetRecordCount(count);
        Refresh(BAR_RECORD);
    }
    if (targets & RECORD_COUNT) {
        searchBar_.SetRecordCount(count);
        Refresh(BAR_SEARCH);
    }
}

void CMainFrame::EnableRecordInfo(int targets, BOOL enable) {
    if (targets & RECORD_POSITION) {
        recordBar_.SetNumberEnabled(enable);
        Refresh(BAR_RECORD);
    }
    if (targets & RECORD_COUNT) {
        searchBar_.SetNumberEnabled(enable);
        Refresh(BAR_SEARCH);
    }
}

BOOL CMainFrame::IsRecordInfoEnabled(int target) {
    // The position bit is checked first, so with both bits set only the record bar answers. With
    // neither bit set the result is TRUE.
    if (target & RECORD_POSITION) return recordBar_.IsNumberEnabled();
    if (target & RECORD_COUNT) return searchBar_.IsNumberEnabled();
    return TRUE;
}

void CMainFrame::UpdateRecordInfo(int targets) {
    if (targets & RECORD_POSITION) Refresh(BAR_RECORD);
    if (targets & RECORD_COUNT) Refresh(BAR_SEARCH);
}

void CMainFrame::SetQueryRunning(BOOL running) {
    queryRunning_ = running != 0;
    recordBar_.SetFetchLook(running);
    Refresh(BAR_RECORD);
}

void CMainFrame::SetQueryColor(COLORREF color) {
    queryColor_ = color;
    recordBar_.SetNumberColor(color);
    Refresh(BAR_RECORD);
}

// ---- fonts

void CMainFrame::EnableFontSelection(BOOL enable) {
    formBar_.EnableFontSelection(enable);
    Refresh(BAR_FORMAT);
}

void CMainFrame::SetFontFace(const std::string& face) {
    formBar_.SetFontFace(face);
    Refresh(BAR_FORMAT);
}

void CMainFrame::SetFontSize(int size) {
    formBar_.SetFontSize(size);
    Refresh(BAR_FORMAT);
}

// ---- command list

void CMainFrame::ClearCommandList() {
    commandBar_.ClearCommandList();
    Refresh(BAR_COMMAND);
}

int CMainFrame::SelectCommand(const std::string& name) {
    const int result = commandBar_.SelectCommand(name);
    Refresh(BAR_COMMAND);
    return result;
}

void CMainFrame::AddCommand(const std::string& name, int kind) {
    commandBar_.AddCommand(name, kind);
    Refresh(BAR_COMMAND);
}

void CMainFrame::RemoveCommand(const std::string& name) {
    commandBar_.RemoveCommand(name);
    Refresh(BAR_COMMAND);
}

void CMainFrame::SelectPreviousCommand() {
    commandBar_.SelectPreviousCommand();
    Refresh(BAR_COMMAND);
}

void CMainFrame::SelectNextCommand() {
    commandBar_.SelectNextCommand();
    Refresh(BAR_COMMAND);
}

void CMainFrame::EnableCommandList(BOOL enable) {
    // Asked at every idle update: the bar is refreshed only for a change, so
    // that an open list stays open.
    if (commandBar_.Enabled() == (enable != FALSE)) return;
    commandBar_.EnableCommandList(enable);
    Refresh(BAR_COMMAND);
}

// ---- buttons showing a choice

void CMainFrame::SetOutputKind(int kind) {
    // Kinds 0, 1 and 2 take images 6, 7 and 8, and any other kind takes 9. Example: kind 5 gives
    // image 9.
    static constexpr int images[] = {6, 7, 8, 9};
    SetButtonImage(static_cast<int>(ID_OUTPUT_DETAIL), images[kind >= 0 && kind <= 2 ? kind : 3]);
}

void CMainFrame::SetButtonImage(int commandId, int image) {
    // The output button gets this command id, a drop-down style and the image. An index outside
    // the button list changes nothing and skips the refresh.
    const int index = commandBar_.OutputButtonIndex();
    if (index < 0 || index >= static_cast<int>(commandBar_.Buttons().size())) return;
    ToolButton& b = commandBar_.Buttons()[index];
    b.id = static_cast<UINT>(commandId);
    b.style = TBSTYLE_DROPDOWN;
    b.image = image;
    Refresh(BAR_COMMAND);
}

void CMainFrame::SetJoinImage(int joinId, int image) {
    const int index = searchBar_.GetJoinButtonIndex();
    if (index >= 0) {
        ToolButton& b = searchBar_.Buttons()[static_cast<std::size_t>(index)];
        b.id = static_cast<UINT>(joinId);
        b.image = image;
        // The bar is told the new id so its join button follows it.
        searchBar_.SetJoinButtonId(b.id);
    }
    // The search bar is refreshed even when it has no join button.
    Refresh(BAR_SEARCH);
}

// ---- status bar

// ---- the drop-downs and the screen menu

void CMainFrame::ShowScreenMenu(const std::vector<std::string>& forms, int mark) {
    CMenu menu;
    if (!menu.LoadMenu(ProgramModule(), IDR_MENU_SCREEN)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    const std::string format = ProgramModule().String(IDS_FORM_ITEM);
    for (std::size_t i = 0; i < forms.size(); ++i) {
        char text[600];
        // IDS_FORM_ITEM must take a string and then an int, here the form name and its 1-based
        // number. snprintf cuts text to 599 characters. Example: the second form gets
        // ID_FORM_FIRST + 1 and the number 2.
        std::snprintf(text, sizeof text, format.c_str(), forms[i].c_str(), static_cast<int>(i) + 1);
        popup->AppendMenu(MF_STRING, ID_FORM_FIRST + static_cast<UINT>(i), text);
    }
    // mark counts positions in the whole popup, including the resource items before the forms. A
    // mark out of range checks nothing.
    if (mark >= 0 && mark < popup->GetMenuItemCount())
        popup->CheckMenuItem(static_cast<UINT>(mark), MF_BYPOSITION | MF_CHECKED);
    // Drops down under the record bar's screen-switch button.
    host_->TrackBelowButton(*popup, BAR_RECORD, ID_SCREEN_SWITCH);
}

void CMainFrame::OnDropDown(UINT barId, UINT) {
    CMenu menu;
    if (barId == BAR_SEARCH) {
        // A zero view style shows no join menu.
        if (Client().ViewStyle() == 0) return;
        if (!menu.LoadMenu(ProgramModule(), IDR_MENU_JOIN)) return;
        CMenu* popup = menu.GetSubMenu(0);
        // The owner-drawn join items replace the placeholder.
        while (popup->GetMenuItemCount() > 0) popup->RemoveMenu(0, MF_BYPOSITION);
        // One item per id from ID_JOIN_FIRST to ID_JOIN_LAST inclusive. An id without text gets an
        // empty label.
        for (UINT id = ID_JOIN_FIRST; id <= ID_JOIN_LAST; ++id) {
            const CommandText* t = FindCommandText(id);
            popup->AppendMenu(MF_STRING, id, t ? t->menu : "");
        }
        popup->AppendMenu(MF_SEPARATOR);
        popup->AppendMenu(MF_STRING, ID_JOIN_CANCEL, FindCommandText(ID_JOIN_CANCEL)->menu);
        // The client sets the items' states before the menu is shown.
        Client().AdjustPopup(*popup);
        const int index = searchBar_.CommandToIndex(ID_JOIN_FIRST);
        (void)index;
        // The first drop-down button on the search bar anchors the menu. Without one, no menu is
        // shown.
        for (const ToolButton& b : searchBar_.Buttons()) {
            if (b.style == TBSTYLE_DROPDOWN) {
                host_->TrackBelowButton(*popup, BAR_SEARCH, b.id);
                return;
            }
        }
        return;
    }
    if (barId == BAR_COMMAND) {
        if (!menu.LoadMenu(ProgramModule(), IDR_MENU_OUTPUT)) return;
        // The button's id is read now, because SetButtonImage may have changed it.
        const int index = commandBar_.OutputButtonIndex();
        if (index < 0) return;
        host_->TrackBelowButton(*menu.GetSubMenu(0), BAR_COMMAND, commandBar_.Buttons()[index].id);
    }
}

// ---- commands

bool CMainFrame::HandleOwnCommand(UINT id) {
    if (id == ID_VIEW_STATUS_BAR) {
        statusBar_.visible = !statusBar_.visible;
        host_->ShowBar(BAR_STATUS, statusBar_.visible);
        return true;
    }
    // ID_VIEW_TOOLBAR stands for the standard bar, and any other id is tried as a bar id directly.
    const UINT barId = id == ID_VIEW_TOOLBAR ? BAR_STANDARD : id;
    if (CQorToolBar* bar = Bar(barId)) {
        bar->visible = !bar->visible;
        host_->ShowBar(barId, bar->visible);
        return true;
    }
    if (id == ID_TOOLBAR_TEXT) {
        showButtonTexts_ = !showButtonTexts_;
        for (CQorToolBar* bar : bars_) {
            bar->SetTextMode(showButtonTexts_);
            // Each bar is refreshed after its text mode changes.
            Refresh(bar->BarId());
        }
        return true;
    }
    return HandleSharedCommand(id);
}

bool CMainFrame::UpdateOwnCommand(CCmdUI& cmd) {
    const UINT id = cmd.m_nID;
    if (id == ID_VIEW_STATUS_BAR) {
        cmd.Enable(TRUE);
        cmd.SetCheck(statusBar_.visible ? 1 : 0);
        return true;
    }
    // Mirrors HandleOwnCommand, so each toggle shows a check exactly when its bar is visible.
    if (CQorToolBar* bar = Bar(id == ID_VIEW_TOOLBAR ? BAR_STANDARD : id)) {
        cmd.Enable(TRUE);
        cmd.SetCheck(bar->visible ? 1 : 0);
        return true;
    }
    if (id == ID_TOOLBAR_TEXT) {
        cmd.Enable(TRUE);
        cmd.SetCheck(showButtonTexts_ ? 1 : 0);
        return true;
    }
    return UpdateSharedCommand(cmd);
}

void CMainFrame::OnInitMenuPopup(BCMenu& popup) {
    AdjustPopup(popup.Menu());
    // The ids first: a recent-file list's update rewrites the items.
    std::vector<UINT> ids;
    for (const auto& item : popup.Menu().Items()) {
        if (!item.separator && !item.popup) ids.push_back(item.id);
    }
    for (UINT id : ids) {
        CCmdUI cmd;
        cmd.m_nID = id;
        cmd.m_pMenu = &popup.Menu();
        OnUpdateCommand(cmd);
    }
    // The updates may have rewritten items, so the records are matched again to keep pictures on
    // the items that remain.
    popup.Resync();
}

// ---- closing

void CMainFrame::LoadDockStates() {
    for (int s = 0; s < SCREEN_COUNT; ++s)
        dockStates_[s] = profile_.GetBinary(DockStateSection(s), kDockStateValue).value_or("");
}

void CMainFrame::SaveDockStates() {
    for (int s = 0; s < SCREEN_COUNT; ++s)
        if (!dockStates_[s].empty())
            profile_.WriteBinary(DockStateSection(s), kDockStateValue, dockStates_[s]);
}

void CMainFrame::OnSettingsReadBack() {
    // A minimized window's arrangement is not the one the user set up.
    if (host_->IsMinimized()) return;
    // Only the current screen's layout is captured. The other screens keep what was loaded.
    dockStates_[screen_] = host_->SaveDockState();
    SaveDockStates();
}

}  // namespace app
