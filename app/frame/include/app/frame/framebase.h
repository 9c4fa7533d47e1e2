#pragma once
// What every main frame of the program does alike, whichever bars it shows:
// the start (placement, command line, start dialog), the title, the closing
// sequence, dropped files, DDE texts, the bar menus of the screens, the help
// commands and the tools popup. The classic frame and the ribbon frame derive
// from CMainFrameBase and add their menus and bars. No display: the window
// comes through FrameWindowHost, the view through FrameClient.
#include <optional>
#include <string>
#include <vector>

#include "app/frame/frameinterface.h"
#include "app/frame/placement.h"
#include "app/frame/statusbar.h"
#include "app/settings/profile.h"
#include "app/startup/vantorapp.h"

class CCmdUI;
class CMenu;

namespace app {

// What the frame asks of the view in its pane. The view plugs in with
// CMainFrameBase::SetClient; until then the frame has no view: nothing is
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

// The window side every frame needs.
class FrameWindowHost {
  public:
    virtual ~FrameWindowHost() = default;
    virtual void SetTitle(const std::string& title) = 0;
    virtual std::optional<WindowPlacement> GetPlacement() = 0;
    virtual void SetPlacement(const WindowPlacement& placement) = 0;
    virtual void Show(int showCommand) = 0;
    virtual bool IsMinimized() = 0;
    // False while a modal dialog is open.
    virtual bool IsEnabled() = 0;
    // Ends the window (the close was accepted).
    virtual void Destroy() = 0;
    // The status bar's model changed.
    virtual void RefreshStatusBar(bool now) = 0;
    // F1 on the current item: the windows that hold the mouse capture, the
    // focus or the last popup, and their owners, are asked in turn for
    // their help; true when one answered.
    virtual bool OfferCommandHelp() { return false; }
};

// Settings keys of the frames.
inline constexpr char kSettingsSection[] = "Settings";
inline constexpr char kWindowPosKey[] = "WindowPos";

// The help context of the frame's help requests without context.
inline constexpr UINT kFrameHelpContext = 0x10100;
// The help contexts of commands start here (a menu item's help while it is
// highlighted), and the one a failed help launch leaves pending.
inline constexpr DWORD kCommandHelpBase = 0x10000;
inline constexpr DWORD kFailedHelpContext = 0x3F107;

class CMainFrameBase : public CMainWindow, public CFrameInterface {
  public:
    ~CMainFrameBase() override;

    // The view that fills the pane; null returns to no view.
    void SetClient(FrameClient* client) { client_ = client; }
    FrameClient& Client() { return client_ ? *client_ : noView_; }

    // ---- CMainWindow
    void ShowAtStartup(int showCommand, const CVantorCommandLineInfo& info) override {
        ShowAtStart(showCommand, info);
    }
    void DragAcceptFiles() override {}
    CFrameInterface* GetFrameInterface() override { return this; }
    bool HasView() const override { return client_ && client_->View(); }
    void ModuleChanged(BOOL searchOnly) override {
        ApplyModule(searchOnly);
        SetScreen(GetScreen());
    }

    // ---- CFrameInterface, the parts both frames share
    int ShowAtStart(int showCommand, const CVantorCommandLineInfo& info) override;
    CVantorView* GetView() override { return Client().View(); }
    int GetScreen() const override { return screen_; }

    // ---- what the window reports
    // A command from a menu, a button or an accelerator: the view first.
    void OnCommand(UINT id);
    // The update handler: enabled, checked; a command nobody handles is
    // disabled.
    void OnUpdateCommand(CCmdUI& cmd);
    // The close request; true when the window may go.
    bool OnClose();
    // Files dropped on the window.
    void OnDropFiles(const std::vector<std::string>& paths);
    // A right click on a bar: the bar menu of the screen, at a screen point.
    void OnBarContextMenu(CPoint screen);
    // DDE execute text; false when it was not acknowledged.
    bool OnDdeExecute(const std::string& command);
    // A string of the DDE socket, answered with its real result: false
    // while a modal dialog is open (the string is dropped) or when no
    // interpreter carried it out.
    bool RunDdeString(const std::string& command);
    // A popup is about to open: the tools menu follows the database kind,
    // then the view adjusts it.
    void AdjustPopup(CMenu& popup);
    // Help on the current item (F1): the help of the highlighted menu
    // command, else of the window that answers, else the control's.
    void OnContextHelp();
    // The menu command highlighted now (0: none); its help is what F1 shows.
    void SetPromptCommand(UINT id) { promptContext_ = id ? kCommandHelpBase + id : 0; }
    DWORD PromptContext() const { return promptContext_; }

    std::string Title();

    // ---- the status bar both frames show
    void SetPaneText(int pane, const std::string& text, BOOL update) override;
    void SetPaneLock(BOOL locked, BOOL update) override;
    // The indicator panes take the texts of the view's update handlers; the
    // window asks at idle time. True when a text changed.
    bool UpdateStatusPanes();
    CQorStatusBar& StatusBar() { return statusBar_; }

  protected:
    CMainFrameBase(CVantorApp& app, CProfile& profile, FrameWindowHost& window);

    // The commands and update handlers of the frame after the view's; the
    // shared ones (help, about, web site, manual, exit) when a frame's own
    // do not take them.
    virtual bool HandleOwnCommand(UINT id) { return HandleSharedCommand(id); }
    virtual bool UpdateOwnCommand(CCmdUI& cmd) { return UpdateSharedCommand(cmd); }
    bool HandleSharedCommand(UINT id);
    bool UpdateSharedCommand(CCmdUI& cmd);
    // Steps of the closing sequence a frame adds: after the form design
    // ended, and after the settings were read back.
    virtual void OnFormDesignEnded() {}
    virtual void OnSettingsReadBack() {}

    // The saved "WindowPos" put on the window (not shown yet).
    void ApplySavedPlacement();
    void SavePlacement();
    void RefreshTitle();
    // The indicator panes and the lock pane's tip; false when they cannot be
    // made.
    bool CreateStatusBar();

    CVantorApp& app_;
    CProfile& profile_;
    FrameWindowHost& window_;
    int screen_ = SCREEN_MAIN;
    // The window exists: from then on changes reach it.
    bool created_ = false;
    CQorStatusBar statusBar_;

  private:
    void AdjustToolsPopup(CMenu& popup);

    FrameClient noView_;
    FrameClient* client_ = nullptr;
    bool closing_ = false;
    DWORD promptContext_ = 0;
};

}  // namespace app
