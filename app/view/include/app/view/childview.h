#pragma once
// The view that fills the main frame and hosts the query designer control
// as its only child (id 1122): it creates the control and pushes the stored
// settings into it, keeps the panes' sizes between runs, sizes the control
// to the view, knows which document is open, and runs the file commands.
// No display: the window comes through ViewHost.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "app/macro/macrofile.h"
#include "app/view/viewhost.h"
#include "designer/services.h"
#include "designer/vantorctrl.h"
#include "shared/picture.h"

namespace app {

class CVantorApp;
class CProfile;

inline constexpr UINT kControlId = 1122;
inline constexpr SHORT kMaxCommandName = 64;
inline constexpr SHORT kMaxFormNum = 20;
// "Settings" values of the view.
inline constexpr char kPaneSizesKey[] = "PainSize";
inline constexpr char kCommandTreeNameKey[] = "CommandTreeName";
// Each half of a packed pane size lies in this range.
inline constexpr LONG kPaneMin = 1;
inline constexpr LONG kPaneMax = 2000;

// The file commands of the view.
inline constexpr UINT ID_FILE_NEW = 57600;
inline constexpr UINT ID_FILE_OPEN = 57601;
inline constexpr UINT ID_FILE_SAVE = 57603;
inline constexpr UINT ID_FILE_SAVE_AS = 57604;

// Results of OpenOrCreateCommandDocument besides the control's codes.
inline constexpr int kDocumentOpen = 0;
inline constexpr int kDocumentUnchanged = 1;
inline constexpr int kDocumentNotConnected = 3;

// Where the background picture goes: tiled over the client area, or at one
// point at its own size.
struct BackgroundPlacement {
    bool tiled = false;
    CPoint at;
};
// The placement of the picture. fromFile: the general settings name a
// picture file; otherwise the built-in picture sits in the bottom-right
// corner.
// position: the stored picture position, when there is one.
BackgroundPlacement PlaceBackground(bool fromFile, std::optional<CPoint> position, int arrange,
                                    CSize client, CSize picture);

// The three packed pane sizes; nullopt when the text is not three numbers.
std::optional<std::array<LONG, 3>> ParsePaneSizes(const std::string& text);
// Every 16-bit half of the three values lies in 1 to 2000.
bool PaneSizesValid(const std::array<LONG, 3>& sizes);

class CChildView : public DVantorEventsIgnored {
  public:
    CChildView(CVantorApp& app, CProfile& profile, ViewHost& host);
    ~CChildView() override;
    CChildView(const CChildView&) = delete;
    CChildView& operator=(const CChildView&) = delete;

    // The window's creation: the control (given its neighbours), the
    // settings pushed in order, the panes' sizes. -1 when the control cannot
    // be made.
    virtual int OnCreate(designer::Neighbours neighbours);
    // Before the window goes: the panes' sizes are kept.
    virtual void OnDestroy();
    void OnSize(int cx, int cy) { LayoutControl(cx, cy); }

    designer::CVantorCtrl* control() const { return control_.get(); }
    _DVantor* Control() const { return control_.get(); }
    // The built-in background picture.
    static constexpr UINT kBackgroundPicture = 356;
    // Where a picture of that size is drawn while no document is shown.
    BackgroundPlacement Background(CSize picture) const;
    // The background while no document is shown; the control covers the
    // view otherwise.
    void OnPaint(CDC* dc);
    const CPictureEx& picture() const { return picture_; }

    // ---- document operations the derived view implements
    virtual void SetDocumentPath(const std::string& path, bool readOnlyTitle, bool addToRecent) = 0;
    virtual void ResetDocumentTitle() = 0;
    virtual bool NewCommandDocument(bool useRememberedLogon) = 0;
    virtual bool SaveCommandDocument(const std::string& path) = 0;
    virtual int OpenCommandDocument(const std::string& path, bool* readOnly) = 0;
    virtual bool CloseCurrentDocument() = 0;
    virtual bool HasVisibleDocument() const;
    virtual void OnMacroEditOpened(const std::string& path) { (void)path; }
    virtual bool QuerySaveCommand() = 0;
    virtual void RunMacro() {}
    // Shows the macro menu once the current handler has returned.
    virtual void PostMacroMenu() {}
    void CloseApplication() { host_.CloseMainWindow(); }

    // ---- what the commands test
    bool IsControlConnected() const;
    bool IsDocumentModified() const;
    // A macro file is open for running.
    bool IsMacroRunning() const { return macroFile_ && macroScenario_; }
    CMacroFile* GetMacroFile() const { return macroFile_.get(); }
    CMacroScenario* GetMacroScenario() const { return macroScenario_.get(); }
    void LayoutControl(int cx, int cy);
    void LayoutToClient();
    const std::string& GetTitle() const { return title_; }
    const std::string& GetPathName() const { return pathName_; }
    bool IsReadOnly() const { return readOnly_; }

    // ---- file commands
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    bool OpenFileByPath(const std::string& path, bool readOnly, bool editMacro);
    int OpenOrCreateCommandDocument(const std::string* path, bool useRememberedLogon,
                                    bool readOnly);
    bool SaveModified();
    bool DoSave();
    bool DoSaveAs(const std::string* path);
    // ---- menu-macro files
    void CloseMacro();
    bool OpenMacroForEdit(const std::string& path);
    bool OpenMacroForRun(const std::string& path);
    bool ConnectForMacro(CMacroFile& file, bool inner);
    // The name a save-as dialog proposes for a file never saved.
    static std::string ProposedFileName(const std::string& title);

    void LoadPaneSizes();
    void SavePaneSizes();

    // The file dialog; the program's unless a test gives another.
    void SetFileChooser(FileChooser* chooser) { chooser_ = chooser; }

  protected:
    ComPtr<ICommandFile> ControlCommandFile() const;
    // Opens the macro file for editing or running into macroFile_.
    bool OpenMacroFile(const std::string& path, bool forRunning, bool* inner);
    FileChooser& chooser() { return chooser_ ? *chooser_ : ProgramFileChooser(); }
    int Ask(const std::string& text, UINT type);

    CVantorApp& app_;
    CProfile& profile_;
    ViewHost& host_;
    ComPtr<designer::CVantorCtrl> control_;
    bool readOnly_ = false;
    std::string title_;
    std::string pathName_;
    bool macroEditMode_ = false;
    std::unique_ptr<CMacroFile> macroFile_;
    std::unique_ptr<CMacroScenario> macroScenario_;
    CPictureEx picture_;
    FileChooser* chooser_ = nullptr;
};

}  // namespace app
