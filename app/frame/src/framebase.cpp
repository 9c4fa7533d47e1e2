/*
 * Carries the frame behavior shared by concrete frames over a window host and a client view:
 * start-up placement and show state, the title, command routing and enabling, tools-popup
 * adjustment, status panes, closing and DDE strings. Commands and their updates go first to the
 * recent-file lists, then to the client, and then to the derived frame's HandleOwnCommand and
 * UpdateOwnCommand, whose shared fallbacks live here. The created_ flag gates every window call,
 * so calls made before creation only change state. The constructor installs a recent-file opener
 * that captures this, and the destructor removes it.
 */
#include "app/frame/framebase.h"

#include "app/databases/entrydb.h"
#include "app/frame/aboutdlg.h"
#include "app/frame/resources.h"
#include "app/options/options.h"
#include "ui/help.h"
#include "ui/menu.h"

namespace app {

namespace {

// Database kinds that the command line may name.
bool IsValidDbKind(int kind) {
    // Accepts 1 through 5 and 7. Any other value, including 0, leaves the client's kind unchanged.
    return (kind >= 1 && kind <= 5) || kind == 7;
}

// Kinds whose tools menu has no database-name registration, and the kind
// whose registration names stations.
constexpr int DB_KIND_NEC = 2;
constexpr int DB_KIND_FUJITSU = 3;
constexpr int DB_KIND_ODBC = 5;
constexpr int DB_KIND_SQLSERVER = 7;

// One bar context-menu resource per screen, indexed by screen_.
const UINT kBarMenus[SCREEN_COUNT] = {IDR_BARMENU_MAIN, IDR_BARMENU_FORM, IDR_BARMENU_SHEET_FORM,
                                      IDR_BARMENU_RECORD, IDR_BARMENU_MACRO};

}  // namespace

CMainFrameBase::CMainFrameBase(CVantorApp& app, CProfile& profile, FrameWindowHost& window)
    : app_(app), profile_(profile), window_(window) {
    // Recent files open as the view opens any file, by its content.
    app_.MruManager().SetOpener([this](const std::string& path) {
        // Success means OpenFile returned 0. The title is refreshed either way.
        const bool opened = Client().OpenFile(path) == 0;
        RefreshTitle();
        return opened;
    });
}

CMainFrameBase::~CMainFrameBase() {
    // Cleared so the manager cannot call into a destroyed frame.
    app_.MruManager().SetOpener(nullptr);
}

// ---- start

void CMainFrameBase::ApplySavedPlacement() {
    // A missing or unparsable saved string leaves the window's placement as it is.
    if (const auto saved = ParsePlacement(profile_.GetString(kSettingsSection, kWindowPosKey, "")))
        window_.SetPlacement(*saved);
}

int CMainFrameBase::ShowAtStart(int showCommand, const CVantorCommandLineInfo& info) {
    int show = showCommand;
    if (auto saved = ParsePlacement(profile_.GetString(kSettingsSection, kWindowPosKey, ""))) {
        // The placement is stored with the chosen show command, so SetPlacement and Show agree.
        // Example: a normal request over a saved maximized state shows the window maximized.
        show = StartShowCommand(*saved, showCommand);
        saved->showCmd = static_cast<UINT>(show);
        window_.SetPlacement(*saved);
    }
    window_.Show(show);
    if (IsValidDbKind(info.m_nDBKind)) Client().SetDbKind(info.m_nDBKind);
    if (!info.m_strWebService.empty()) Client().SetWebService(info.m_strWebService);
    // When a file is named, its open result is returned and the start dialog is skipped. Otherwise
    // the result is 0.
    if (!info.m_strFileName.empty()) {
        const int result = Client().OpenFile(info.m_strFileName);
        RefreshTitle();
        return result;
    }
    // A start minimized or hidden never shows the start dialog.
    if ((show == SW_SHOWNORMAL || show == SW_SHOWMAXIMIZED || show == SW_SHOW) &&
        app_.general.GetOpeningDlg())
        Client().ShowStartDialog();
    return 0;
}

// ---- title

std::string CMainFrameBase::Title() {
    // Example: "Vantor - a.db *" for a modified file named a.db.
    std::string title = "Vantor";
    const std::string name = Client().FileName();
    if (!name.empty()) title += " - " + name;
    if (Client().IsFileModified()) title += " *";
    return title;
}

void CMainFrameBase::RefreshTitle() {
    // Before the window exists nothing is sent. LoadFrame refreshes once created_ is set.
    if (created_) window_.SetTitle(Title());
}

// ---- commands

bool CMainFrameBase::HandleSharedCommand(UINT id) {
    switch (id) {
        case ID_HELP_CONTENTS:
        case ID_HELP_INDEX:
        case ID_HELP_FINDER:
        case ID_DEFAULT_HELP:
            // All four help ids open the frame's help context.
            ui::WinHelp(nullptr, ui::HELP_CONTEXT, kFrameHelpContext);
            return true;
        case ID_HELP:
            OnContextHelp();
            return true;
        case ID_APP_ABOUT: {
            CAboutDlg about(app_.IsSearchOnlyModule());
            about.DoModal();
            return true;
        }
        case ID_ENTRY_DB: {
            CEntryDbDlg dialog(Client().Control(), app_.databases);
            dialog.DoModal();
            return true;
        }
        case ID_OPTIONS: {
            COptionsSheet sheet(app_, Client().Control(), nullptr);
            // Only OK passes the possibly changed query color on to the frame.
            if (sheet.DoModal() == IDOK) SetQueryColor(app_.design.GetQueryColor());
            return true;
        }
        case ID_WEB_SITE:
            app_.OnWebSite();
            return true;
        case ID_USER_MANUAL:
            app_.OnUserManual();
            return true;
        case ID_APP_EXIT:
            // The window is destroyed only if OnClose agrees. A refused close keeps it.
            if (OnClose()) window_.Destroy();
            return true;
        default:
            return false;
    }
}

bool CMainFrameBase::UpdateSharedCommand(CCmdUI& cmd) {
    switch (cmd.m_nID) {
        case ID_WEB_SITE:
            cmd.Enable(app_.CanOpenWebSite() ? TRUE : FALSE);
            return true;
        case ID_ENTRY_DB:
        case ID_OPTIONS:
        case ID_APP_ABOUT:
        case ID_HELP_CONTENTS:
        case ID_HELP:
        case ID_USER_MANUAL:
        case ID_APP_EXIT:
            cmd.Enable(TRUE);
            return true;
        // Ids not listed here return false, and OnUpdateCommand then disables them.
        default:
            return false;
    }
}

void CMainFrameBase::OnCommand(UINT id) {
    // The recent-file lists answer their ids first.
    if (app_.OpenRecentFile(id)) return;
    // A client command can change the file or its modified state, so the title follows.
    if (Client().OnCommand(id)) {
        RefreshTitle();
        return;
    }
    HandleOwnCommand(id);
}

void CMainFrameBase::OnUpdateCommand(CCmdUI& cmd) {
    if (app_.UpdateRecentFile(cmd)) return;
    if (Client().OnUpdateCommand(cmd)) return;
    // A command nobody handles cannot be chosen.
    if (!UpdateOwnCommand(cmd)) cmd.Enable(FALSE);
}

void CMainFrameBase::OnContextHelp() {
    // The pending context is cleared before use, so it is used at most once.
    const DWORD pending = promptContext_;
    promptContext_ = 0;
    if (pending != 0) {
        // A help launch that failed already said so; it is not tried again.
        if (pending != kFailedHelpContext) ui::WinHelp(nullptr, ui::HELP_CONTEXT, pending);
        return;
    }
    // With nothing pending, the window may offer command help. If it declines, the client shows
    // its own help.
    if (window_.OfferCommandHelp()) return;
    Client().ShowHelp();
}

// ---- popups

void CMainFrameBase::AdjustToolsPopup(CMenu& popup) {
    // A popup counts as the tools menu only if its first item is ID_OPTIONS and it holds
    // ID_ENTRY_DB. GetMenuState returns (UINT)-1 for an absent item.
    if (popup.GetMenuItemID(0) != ID_OPTIONS) return;
    if (popup.GetMenuState(ID_ENTRY_DB, MF_BYCOMMAND) == static_cast<UINT>(-1)) return;
    const int kind = app_.GetEffectiveDBKind();
    if (kind == DB_KIND_FUJITSU || kind == DB_KIND_ODBC || kind == DB_KIND_SQLSERVER) {
        popup.DeleteMenu(ID_ENTRY_DB, MF_BYCOMMAND);
    } else if (kind == DB_KIND_NEC) {
        // The string resource's %1 placeholder is filled with a fixed word.
        std::string text = ProgramModule().String(IDS_ENTRY_STATION);
        text.replace(text.find("%1"), 2, "ステーション");
        popup.ModifyMenu(ID_ENTRY_DB, MF_BYCOMMAND | MF_STRING, ID_ENTRY_DB, text);
    } else {
        // Puts back the command's own menu text, so a popup that was earlier adjusted for another
        // kind shows the default again.
        popup.ModifyMenu(ID_ENTRY_DB, MF_BYCOMMAND | MF_STRING, ID_ENTRY_DB,
                         FindCommandText(ID_ENTRY_DB)->menu);
    }
}

void CMainFrameBase::AdjustPopup(CMenu& popup) {
    AdjustToolsPopup(popup);
    // The frame adjusts first and the client second, so the client sees the tools change.
    Client().AdjustPopup(popup);
}

void CMainFrameBase::OnBarContextMenu(CPoint screen) {
    CMenu menu;
    if (!menu.LoadMenu(ProgramModule(), kBarMenus[screen_])) return;
    CMenu* popup = menu.GetSubMenu(0);
    // Every non-separator item goes through the normal update routing, aimed at this popup through
    // m_pMenu, so the context menu shows the same states as the menu bar.
    for (const auto& item : popup->Items()) {
        if (item.separator) continue;
        CCmdUI cmd;
        cmd.m_nID = item.id;
        cmd.m_pMenu = popup;
        OnUpdateCommand(cmd);
    }
    // TPM_RETURNCMD makes Track return the chosen id. 0 means the menu was dismissed.
    const UINT chosen = ui::Menus().Track(*popup, screen, TPM_RIGHTBUTTON | TPM_RETURNCMD, nullptr);
    if (chosen) OnCommand(chosen);
}

// ---- closing

void CMainFrameBase::SavePlacement() {
    auto placement = window_.GetPlacement();
    // Without a placement nothing is written, and the stored value survives.
    if (!placement) return;
    profile_.WriteString(kSettingsSection, kWindowPosKey, FormatPlacement(*placement));
}

bool CMainFrameBase::CreateStatusBar() {
    if (!statusBar_.SetIndicators(ProgramModule(), kIndicators,
                                  static_cast<int>(std::size(kIndicators))))
        return false;
    statusBar_.SetPaneTip(1, kLockedTip);
    return true;
}

void CMainFrameBase::SetPaneText(int pane, const std::string& text, BOOL update) {
    if (!statusBar_.SetPaneText(pane, text) || !created_) return;
    window_.RefreshStatusBar(update != 0);
}

void CMainFrameBase::SetPaneLock(BOOL locked, BOOL update) {
    statusBar_.SetModeIndicator(locked != 0, update != 0);
    if (created_) window_.RefreshStatusBar(update != 0);
}

bool CMainFrameBase::UpdateStatusPanes() {
    bool changed = false;
    // Pane 0 is skipped. Each other pane's id is updated through the client against a one-item
    // scratch menu, and the pane takes the text the handler left in that item. Panes the client
    // does not handle keep their text.
    for (int i = 1; i < statusBar_.PaneCount(); ++i) {
        const UINT id = statusBar_.GetPane(i).id;
        CMenu scratch;
        scratch.AppendMenu(MF_STRING, id, "");
        CCmdUI cmd;
        cmd.m_nID = id;
        cmd.m_pMenu = &scratch;
        if (!Client().OnUpdateCommand(cmd)) continue;
        const std::string& text = scratch.Items().front().text;
        if (text == statusBar_.GetPane(i).text) continue;
        statusBar_.SetPaneText(i, text);
        changed = true;
    }
    // One redraw covers all changed panes.
    if (changed && created_) window_.RefreshStatusBar(false);
    return changed;
}

bool CMainFrameBase::OnClose() {
    // After a close that succeeded, later calls agree without asking again.
    if (closing_) return true;
    FrameClient& client = Client();
    if (client.IsQueryRunning()) client.CancelQuery();
    if (screen_ == SCREEN_FORM || screen_ == SCREEN_SHEET_FORM) {
        // The form design screens must end editing first. A refusal stops the close.
        if (!client.EndEditForm()) return false;
        OnFormDesignEnded();
    }
    // A DDE-driven program is not asked about an unmodified file; a modified
    // one is never thrown away unasked.
    if (!(client.IsDdeDriven() && !client.IsFileModified()) && !client.SaveModified()) return false;
    // Settings are saved only after every check has passed.
    SavePlacement();
    if (_DVantor* control = client.Control()) app_.ReadSettingsFromControl(*control);
    OnSettingsReadBack();
    // Set last, so a refused close can be tried again in full.
    closing_ = true;
    return true;
}

void CMainFrameBase::OnDropFiles(const std::vector<std::string>& paths) {
    // Drops are taken only on the main screen. Every path is tried, open failures are ignored, and
    // the title is refreshed once.
    if (screen_ != SCREEN_MAIN) return;
    for (const std::string& path : paths) Client().OpenFile(path);
    RefreshTitle();
}

bool CMainFrameBase::OnDdeExecute(const std::string& command) {
    // Longer commands than the buffer of 520 characters are not acknowledged.
    if (command.size() >= 520) return false;
    // A disabled window acknowledges the command but does not run it.
    if (!window_.IsEnabled()) return true;
    app_.OnDDECommand(command.c_str());
    return true;
}

bool CMainFrameBase::RunDdeString(const std::string& command) {
    if (!window_.IsEnabled()) return false;
    // Unlike OnDdeExecute, a disabled window gives false, and otherwise the app's own result is
    // returned.
    return app_.OnDDECommand(command.c_str()) != FALSE;
}

}  // namespace app
