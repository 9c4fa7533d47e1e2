#pragma once
// The classic main frame: a menu bar per screen drawn with the toolbars'
// pictures, ten toolbars with their arrangement kept per screen, the status
// bar, the title, the placement of the window and the closing sequence. No
// display: the window comes through FrameHost, and the view that fills the
// frame's pane through FrameClient.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frame/bcmenu.h"
#include "app/frame/frameinterface.h"
#include "app/frame/placement.h"
#include "app/frame/recordbars.h"
#include "app/frame/statusbar.h"
#include "app/frame/toolbar.h"
#include "app/settings/profile.h"
#include "app/startup/vantorapp.h"

class CCmdUI;

namespace app {

class CMainFrame;

// What the frame asks of the view in its pane. The view plugs in with
// CMainFrame::SetClient; until then the frame has no view: nothing is
// modified, no command beyond the frame's own is handled.
class FrameClient {
  public:
    virtual ~FrameClient() = default;
    virtual CVantorView* View() { return nullptr; }
    // The query designer control, or null before it exists.
    virtual _DVantor* Control() { return nullptr; }
    // The control's ViewStyle and Mode.
    virtual int ViewStyle() { return 1; }
    virtual int Mode() { return 0; }
    virtual bool IsQueryRunning() { return false; }
    virtual void CancelQuery() {}
    // The control's EndEditForm: FALSE keeps the form design open.
    virtual BOOL EndEditForm() { return TRUE; }
    // Driven by a DDE command since the program started.
    virtual bool IsDdeDriven() { return false; }
    // The question to save a modified command file: false when cancelled.
    virtual bool SaveModified() { return true; }
    virtual int OpenFile(const std::string& path) {
        (void)path;
        return -1;
    }
    virtual void ShowStartDialog() {}
    virtual void SetDbKind(int kind) { (void)kind; }
    virtual void SetWebService(const std::string& address) { (void)address; }
    virtual std::string FileName() { return {}; }
    virtual bool IsFileModified() { return false; }
    // Commands go to the view first: true when it handled the command.
    virtual bool OnCommand(UINT id) {
        (void)id;
        return false;
    }
    // The update handler of a command: false when the view has none.
    virtual bool OnUpdateCommand(CCmdUI& cmd) {
        (void)cmd;
        return false;
    }
    // The view adjusts a popup before it opens (enabling the join items).
    virtual void AdjustPopup(CMenu& popup) { (void)popup; }
    // A command, font face or size was chosen in a toolbar.
    virtual void OnCommandChosen(int index, const std::string& name) {
        (void)index;
        (void)name;
    }
    virtual void OnFontFace(const std::string& face) { (void)face; }
    virtual void OnFontSize(int tenths) { (void)tenths; }
    // Help with no context reaches the control.
    virtual void ShowHelp() {}
    // The record bar's slider stopped at a record index.
    virtual void MoveToRecord(LONG index) { (void)index; }
};

// The window of the frame.
class FrameHost {
  public:
    virtual ~FrameHost() = default;
    // Builds the window: the bars and the status bar from the frame's models,
    // docked as at a first start, and the pane. False when it cannot.
    virtual bool Create(CMainFrame& frame) = 0;
    // The menu bar; null removes it. False when it could not be set.
    virtual bool SetMenuBar(BCMenu* menu) = 0;
    virtual void ShowBar(UINT barId, bool show) = 0;
    // A bar's or the status bar's model changed.
    virtual void RefreshBar(UINT barId) = 0;
    virtual void RefreshStatusBar(bool now) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // The arrangement of the bars as an opaque record, and back.
    virtual std::string SaveDockState() = 0;
    virtual bool RestoreDockState(const std::string& state) = 0;
    virtual std::optional<WindowPlacement> GetPlacement() = 0;
    virtual void SetPlacement(const WindowPlacement& placement) = 0;
    virtual void Show(int showCommand) = 0;
    virtual bool IsMinimized() = 0;
    // False while a modal dialog is open.
    virtual bool IsEnabled() = 0;
    // Tracks a popup below a button of a bar; the choice comes back as a
    // command.
    virtual void TrackBelowButton(CMenu& popup, UINT barId, UINT buttonId) = 0;
    // Ends the window (the close was accepted).
    virtual void Destroy() = 0;
    // The average character width of the font a new device context of a bar
    // holds (the system font).
    virtual int SystemAverageCharWidth() { return 8; }
};

// Settings keys of the frame.
inline constexpr char kSettingsSection[] = "Settings";
inline constexpr char kWindowPosKey[] = "WindowPos";
inline constexpr char kControlBarKey[] = "ControlBar8";
// The profile name of a screen's bar arrangement ("ControlBar8\MAIN"...).
std::string DockStateSection(int screen);
// The arrangement is one binary value in that section.
inline constexpr char kDockStateValue[] = "State";

// The menu resource of a screen.
UINT ScreenMenuId(int screen, bool searchOnly, int viewStyle, int mode);
// The menus loaded at creation, by the module flag alone.
UINT InitialMenuId(int screen, bool searchOnly);

// The help context of the frame's help requests without context.
inline constexpr UINT kFrameHelpContext = 0x10100;

class CMainFrame final : public CMainWindow, public CFrameInterface {
  public:
    CMainFrame(CVantorApp& app, CProfile& profile, std::unique_ptr<FrameHost> host);
    ~CMainFrame() override;

    // The view that fills the pane; null returns to no view.
    void SetClient(FrameClient* client);
    FrameClient& Client() { return client_ ? *client_ : noView_; }

    // ---- CMainWindow
    bool LoadFrame(UINT resourceId) override;
    void ShowAtStartup(int showCommand, const CVantorCommandLineInfo& info) override {
        ShowAtStart(showCommand, info);
    }
    void UpdateWindow() override;
    void DragAcceptFiles() override {}
    CFrameInterface* GetFrameInterface() override { return this; }
    bool HasView() const override { return client_ && client_->View(); }
    void ModuleChanged(BOOL searchOnly) override {
        ApplyModule(searchOnly);
        SetScreen(GetScreen());
    }

    // ---- CFrameInterface
    int ShowAtStart(int showCommand, const CVantorCommandLineInfo& info) override;
    CVantorView* GetView() override { return Client().View(); }
    void SetScreen(int screen) override;
    int GetScreen() const override { return screen_; }
    void ApplyModule(BOOL searchOnly) override;
    void OnConnected() override {}
    void OnDisconnected() override {}
    void UpdateRecentFiles(const std::string&) override {}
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
    void SetPaneText(int pane, const std::string& text, BOOL update) override;
    void SetPaneLock(BOOL locked, BOOL update) override;
    void UpdateConnectButton() override {}
    void SetQueryColor(COLORREF color) override;

    // ---- what the window reports
    // A command from a menu, a button or an accelerator.
    void OnCommand(UINT id);
    // The update handler: enabled, checked; a command nobody handles is
    // disabled.
    void OnUpdateCommand(CCmdUI& cmd);
    // Before a popup of the menu bar opens: adjustments, then the records
    // follow the items.
    void OnInitMenuPopup(BCMenu& popup);
    // The indicator panes take the texts of the view's update handlers; the
    // window asks at idle time. True when a text changed.
    bool UpdateStatusPanes();
    // The close request; true when the window may go.
    bool OnClose();
    // Files dropped on the window.
    void OnDropFiles(const std::vector<std::string>& paths);
    // A right click on a bar: the bar menu of the screen, at a screen point.
    void OnBarContextMenu(CPoint screen);
    // A drop-down arrow of a bar's button.
    void OnDropDown(UINT barId, UINT buttonId);
    // DDE execute text; false when it was not acknowledged.
    bool OnDdeExecute(const std::string& command);

    // ---- the models the window shows
    CQorToolBar* Bar(UINT barId);
    const std::vector<CQorToolBar*>& Bars() const { return bars_; }
    CCommandBar& CommandBar() { return commandBar_; }
    CFormBar& FormBar() { return formBar_; }
    CQorStatusBar& StatusBar() { return statusBar_; }
    BCMenu& ScreenMenu(int screen) { return menus_.at(screen); }
    BCMenu* CurrentMenu();
    bool ShowButtonTexts() const { return showButtonTexts_; }
    std::string Title();
    const std::string& DockState(int screen) const { return dockStates_.at(screen); }
    COLORREF QueryColor() const { return queryColor_; }
    bool IsQueryRunning() const { return queryRunning_; }
    // The bars that carry the record operations.
    CRecordBar& RecordBar() { return recordBar_; }
    CSearchBar& SearchBar() { return searchBar_; }
    CSearchRecordBar& ProcessBar() { return processBar_; }
    FrameHost& Host() { return *host_; }

  private:
    bool InstallMenu(int screen);
    void ShowBarsOfScreen(int screen);
    void SavePlacement();
    void LoadDockStates();
    void SaveDockStates();
    void Refresh(UINT barId) {
        if (created_) host_->RefreshBar(barId);
    }
    void RefreshTitle();
    bool HandleOwnCommand(UINT id);
    bool UpdateOwnCommand(CCmdUI& cmd);
    void AdjustToolsPopup(CMenu& popup);

    CVantorApp& app_;
    CProfile& profile_;
    std::unique_ptr<FrameHost> host_;
    FrameClient noView_;
    FrameClient* client_ = nullptr;

    std::array<BCMenu, SCREEN_COUNT> menus_;
    std::array<std::string, SCREEN_COUNT> dockStates_;
    CQorToolBar standardBar_, layoutBar_, objectBar_, editBar_, moveBar_;
    CRecordBar recordBar_;
    CSearchBar searchBar_;
    CSearchRecordBar processBar_;
    CCommandBar commandBar_;
    CFormBar formBar_;
    std::vector<CQorToolBar*> bars_;
    CQorStatusBar statusBar_;
    bool showButtonTexts_ = true;
    int screen_ = SCREEN_MAIN;
    bool created_ = false;
    bool closing_ = false;
    bool queryRunning_ = false;
    COLORREF queryColor_ = 0x0000FF;
};

}  // namespace app
