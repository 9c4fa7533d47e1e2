#pragma once
// The ribbon frame: the view in its single pane, the ribbon read from the
// layout files next to the program, the application menu built from the
// current screen's menu, the status bar; on the half every frame shares
// (framebase.h). No display: the window comes through RibbonHost.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/frame/framebase.h"
#include "app/frame/statusbar.h"
#include "app/ribbon/builder.h"

namespace app {

class CMainFrame4Ribbon;

// The window of the ribbon frame.
class RibbonHost : public FrameWindowHost {
  public:
    // Builds the window (ribbon, status bar, pane); false when it cannot.
    virtual bool Create(CMainFrame4Ribbon& frame) = 0;
    // The ribbon's tree changed: the window shows it anew.
    virtual void RefreshRibbon() = 0;
    // An element's state or content changed (the same element object).
    virtual void RefreshElement(ribbon::CRibbonElement& element) = 0;
    // Runs the work once the caller has finished (a posted message).
    virtual void Post(std::function<void()> work) = 0;
    // The palette of a look index.
    virtual void ApplyLook(int look) = 0;
    // A warning for the user's log.
    virtual void Warn(const std::string& text) = 0;
};

// Messages and commands of the ribbon frame.
inline constexpr UINT WM_REBUILD_RIBBON = 0x8001;
inline constexpr UINT ID_LOOK_FIRST = 30231;
inline constexpr UINT ID_LOOK_LAST = 30239;
inline constexpr UINT ID_RECENT_MACROS = 30228;
inline constexpr UINT IDR_MENU_STYLE = 420;
inline constexpr UINT IDR_MENU_SCREEN_RIBBON = 30164;
inline constexpr char kLookKey[] = "ApplicationLook";
inline constexpr int kDefaultLook = 5;
// The application menu's picture-free colour.
inline constexpr COLORREF kMainCategoryColor = RGB(0, 64, 0);
inline constexpr char kRecentCommandLabel[] = "最近使ったコマンドファイル";
inline constexpr char kExitText[] = "Vantorを終了する(&X)";
inline constexpr char kStyleText[] = "スタイル";
inline constexpr char kStyleTip[] = "visual スタイルの変更";
inline constexpr char kStyleDescription[] = "テーマを選択してください";
// The font sizes of the size box.
inline constexpr int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// The item data of a user-SQL command in the command list: a "*" before it.
inline constexpr int kUserSqlMark = 42;

// The application menu of a screen.
UINT RibbonMenuId(int screen, bool searchOnly, int viewStyle, int mode);
// The category a screen shows; empty for none.
std::string ScreenCategory(int screen);
// Adds the ribbon's menus to the program's module (once).
void AddRibbonResources();

class CMainFrame4Ribbon final : public CMainFrameBase {
  public:
    // `folder` holds the layout files.
    CMainFrame4Ribbon(CVantorApp& app, CProfile& profile, std::unique_ptr<RibbonHost> host,
                      std::filesystem::path folder);
    ~CMainFrame4Ribbon() override;

    // ---- CMainWindow
    bool LoadFrame(UINT resourceId) override;
    void UpdateWindow() override {}

    // ---- CFrameInterface
    void SetScreen(int screen) override;
    void ApplyModule(BOOL searchOnly) override;
    void OnConnected() override { UpdateConnectButton(); }
    void OnDisconnected() override { UpdateConnectButton(); }
    void UpdateRecentFiles(const std::string& path) override;
    void SetRecordPosition(int targets, int position) override;
    void SetRecordCount(int targets, int count) override;
    void EnableRecordInfo(int targets, BOOL enable) override;
    BOOL IsRecordInfoEnabled(int target) override;
    void UpdateRecordInfo(int targets) override;
    void EnableFontSelection(BOOL) override {}
    void SetFontFace(const std::string& face) override;
    void SetFontSize(int size) override;
    void SetQueryRunning(BOOL) override {}
    void ShowScreenMenu(const std::vector<std::string>&, int) override {}
    void ClearCommandList() override;
    int SelectCommand(const std::string& name) override;
    void AddCommand(const std::string& name, int kind) override;
    void RemoveCommand(const std::string& name) override;
    BOOL HasPreviousCommand() override;
    BOOL HasNextCommand() override;
    void SelectPreviousCommand() override;
    void SelectNextCommand() override;
    void EnableCommandList(BOOL) override {}
    void SetOutputKind(int kind) override;
    void SetButtonImage(int commandId, int image) override;
    void SetJoinImage(int joinId, int image) override;
    void UpdateConnectButton() override;
    void SetQueryColor(COLORREF) override {}

    // ---- what the window reports
    // The posted rebuild.
    void OnRebuildRibbon();
    // A command chosen in the command list, a font face or size chosen, the
    // slider moved.
    void OnCommandListChosen();
    void OnFontFaceChosen();
    // The size in tenths of a point that the size box's choice sends.
    int OnFontSizeChosen();
    void OnSliderMoved();
    // A sub-command of a split button ran: the button shows it from now on.
    void OnSubCommand(ribbon::CRibbonButtonPack& pack, int id);

    // ---- the models the window shows
    ribbon::CRibbonBarEx& Ribbon() { return bar_; }
    const ribbon::CMainCategoryImages* Images() const { return images_.get(); }
    bool ShowButtonTexts() const { return showButtonTexts_; }
    int Look() const { return look_; }
    RibbonHost& Host() { return *host_; }
    // The menu the application menu was last built from.
    UINT ApplicationMenuId() const { return menuId_; }
    // The tools popup as the frame adjusted it for the connection.
    void AdjustMenuPopup(CMenu& popup) { AdjustPopup(popup); }

  protected:
    bool HandleOwnCommand(UINT id) override;
    bool UpdateOwnCommand(CCmdUI& cmd) override;
    void OnFormDesignEnded() override { SetScreen(SCREEN_MAIN); }

  private:
    void LoadRibbon();
    void BuildApplicationMenu(int screen);
    void AttachRecentLists();
    void FillMacroList(ribbon::CRibbonElement& button);
    void ActivateCategory(int screen);
    void AddStyleButton();
    void SetLook(int look);
    void FillScreenSwitch();
    void RefillCommandList(const std::string& keep);
    template <typename T>
    T* Find(int id);
    ribbon::CRibbonComboBox* CommandList();
    void RunCommandChosen();
    void Changed(ribbon::CRibbonElement* element) {
        if (element && created_) host_->RefreshElement(*element);
    }
    void Relayout() {
        ++bar_.revision;
        if (created_) host_->RefreshRibbon();
    }

    std::unique_ptr<RibbonHost> host_;
    std::filesystem::path folder_;
    ribbon::CRibbonBarEx bar_;
    std::unique_ptr<ribbon::CMainCategoryImages> images_;
    bool showButtonTexts_ = true;
    int look_ = kDefaultLook;
    UINT menuId_ = 0;
};

}  // namespace app
