#pragma once
// The classic main frame: a menu bar per screen drawn with the toolbars'
// pictures, ten toolbars with their arrangement kept per screen and the
// status bar, on the half every frame shares (framebase.h). No display: the
// window comes through FrameHost, and the view that fills the frame's pane
// through FrameClient.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frame/bcmenu.h"
#include "app/frame/framebase.h"
#include "app/frame/recordbars.h"
#include "app/frame/statusbar.h"
#include "app/frame/toolbar.h"

class CCmdUI;

namespace app {

class CMainFrame;

// The window of the classic frame.
class FrameHost : public FrameWindowHost {
  public:
    // Builds the window: the bars and the status bar from the frame's models,
    // docked as at a first start, and the pane. False when it cannot.
    virtual bool Create(CMainFrame& frame) = 0;
    // The menu bar; null removes it. False when it could not be set.
    virtual bool SetMenuBar(BCMenu* menu) = 0;
    virtual void ShowBar(UINT barId, bool show) = 0;
    // A bar's or the status bar's model changed.
    virtual void RefreshBar(UINT barId) = 0;
    // The arrangement of the bars as an opaque record, and back.
    virtual std::string SaveDockState() = 0;
    virtual bool RestoreDockState(const std::string& state) = 0;
    // Tracks a popup below a button of a bar; the choice comes back as a
    // command.
    virtual void TrackBelowButton(CMenu& popup, UINT barId, UINT buttonId) = 0;
    // The average character width of the font a new device context of a bar
    // holds (the system font).
    virtual int SystemAverageCharWidth() { return 8; }
};

// Settings key of the bars' arrangements.
inline constexpr char kControlBarKey[] = "ControlBar8";
// The profile name of a screen's bar arrangement ("ControlBar8\MAIN"...).
std::string DockStateSection(int screen);
// The arrangement is one binary value in that section.
inline constexpr char kDockStateValue[] = "State";

// The menu resource of a screen.
UINT ScreenMenuId(int screen, bool searchOnly, int viewStyle, int mode);
// The menus loaded at creation, by the module flag alone.
UINT InitialMenuId(int screen, bool searchOnly);

class CMainFrame final : public CMainFrameBase {
  public:
    CMainFrame(CVantorApp& app, CProfile& profile, std::unique_ptr<FrameHost> host);
    ~CMainFrame() override;

    // ---- CMainWindow
    bool LoadFrame(UINT resourceId) override;
    void UpdateWindow() override;

    // ---- CFrameInterface
    void SetScreen(int screen) override;
    void ApplyModule(BOOL searchOnly) override;
    void OnConnected() override {}
    void OnDisconnected() override {}
    void UpdateRecentFiles(const std::string& path) override { app_.AddToRecentFileList(path); }
    void SetRecordPosition(int targets, int position) override;
    void SetRecordCount(int targets, int count) override;
    void EnableRecordInfo(int targets, BOOL enable) override;
    BOOL IsRecordInfoEnabled(int target) override;
    void UpdateRecordInfo(int targets) override;
    void EnableFontSelection(BOOL enable) override;
    void SetFontFace(const std::string& face) override;
    void SetFontSize(int size) override;
    void SetQueryRunning(BOOL running) override;
    void ShowScreenMenu(const std::vector<std::string>& forms, int mark) override;
    void ClearCommandList() override;
    int SelectCommand(const std::string& name) override;
    void AddCommand(const std::string& name, int kind) override;
    void RemoveCommand(const std::string& name) override;
    BOOL HasPreviousCommand() override { return commandBar_.HasPreviousCommand(); }
    BOOL HasNextCommand() override { return commandBar_.HasNextCommand(); }
    void SelectPreviousCommand() override;
    void SelectNextCommand() override;
    void EnableCommandList(BOOL enable) override;
    void SetOutputKind(int kind) override;
    void SetButtonImage(int commandId, int image) override;
    void SetJoinImage(int joinId, int image) override;
    void UpdateConnectButton() override {}
    void SetQueryColor(COLORREF color) override;

    // ---- what the window reports
    // Before a popup of the menu bar opens: adjustments, then the records
    // follow the items.
    void OnInitMenuPopup(BCMenu& popup);
    // A drop-down arrow of a bar's button.
    void OnDropDown(UINT barId, UINT buttonId);

    // ---- the models the window shows
    CQorToolBar* Bar(UINT barId);
    const std::vector<CQorToolBar*>& Bars() const { return bars_; }
    CCommandBar& CommandBar() { return commandBar_; }
    CFormBar& FormBar() { return formBar_; }
    BCMenu& ScreenMenu(int screen) { return menus_.at(screen); }
    BCMenu* CurrentMenu();
    bool ShowButtonTexts() const { return showButtonTexts_; }
    const std::string& DockState(int screen) const { return dockStates_.at(screen); }
    COLORREF QueryColor() const { return queryColor_; }
    bool IsQueryRunning() const { return queryRunning_; }
    // The bars that carry the record operations.
    CRecordBar& RecordBar() { return recordBar_; }
    CSearchBar& SearchBar() { return searchBar_; }
    CSearchRecordBar& ProcessBar() { return processBar_; }
    FrameHost& Host() { return *host_; }

  protected:
    bool HandleOwnCommand(UINT id) override;
    bool UpdateOwnCommand(CCmdUI& cmd) override;
    void OnFormDesignEnded() override { SetScreen(SCREEN_MAIN); }
    void OnSettingsReadBack() override;

  private:
    bool InstallMenu(int screen);
    void ShowBarsOfScreen(int screen);
    void LoadDockStates();
    void SaveDockStates();
    void Refresh(UINT barId) {
        if (created_) host_->RefreshBar(barId);
    }

    std::unique_ptr<FrameHost> host_;

    std::array<BCMenu, SCREEN_COUNT> menus_;
    std::array<std::string, SCREEN_COUNT> dockStates_;
    CQorToolBar standardBar_, layoutBar_, objectBar_, editBar_, moveBar_;
    CRecordBar recordBar_;
    CSearchBar searchBar_;
    CSearchRecordBar processBar_;
    CCommandBar commandBar_;
    CFormBar formBar_;
    std::vector<CQorToolBar*> bars_;
    bool showButtonTexts_ = true;
    bool queryRunning_ = false;
    COLORREF queryColor_ = 0x0000FF;
};

}  // namespace app
