#pragma once
// The program's file dialogs: command and macro files with the details button
// and the edit-mode or write-command-file box, menu-macro files with the
// include-command-file box, and the owner-drawn list of recent file paths.
// What the file dialogs ask of others goes through seams: the default folder
// of the general settings, the inspector that tells menu-macro files apart,
// and the details of a file.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "shared/filedialog.h"
#include "ui/controls.h"
#include "ui/dc.h"

// Control ids below the standard controls.
inline constexpr int IDC_FILE_DETAILS = 1342;
inline constexpr int IDC_FILE_EDITMODE = 1348;
// The open dialog's read-only box, unless the flags hide it.
inline constexpr int IDC_FILE_READONLY = 1040;
inline constexpr int IDC_MACRO_INCLUDE = 1349;

// The general settings' DefaultFolder, the first folder of the file dialogs.
// Until the program installs its settings: the user's documents folder.
void SetDefaultFolderSource(std::function<std::string()> source);
std::string DefaultFolder();

// Tells menu-macro files apart (the web document's IsVantorMacro and
// IsIncludeCommandFile). Until one is installed no file is a macro file.
class MacroFileInspector {
  public:
    virtual ~MacroFileInspector() = default;
    virtual bool IsVantorMacro(const std::string& path) = 0;
    virtual bool IsIncludeCommandFile(const std::string& path) = 0;
};
void SetMacroFileInspector(std::shared_ptr<MacroFileInspector> inspector);
MacroFileInspector* GetMacroFileInspector();

// Shows the details of an existing file (the macro file information, or the
// command file's detail sheet; extended: Ctrl was held). The details button
// is shown only once one is installed.
class FileDetailsService {
  public:
    virtual ~FileDetailsService() = default;
    virtual void ShowDetails(const std::string& path, bool extended) = 0;
};
void SetFileDetailsService(std::shared_ptr<FileDetailsService> service);
FileDetailsService* GetFileDetailsService();

class CQorFileDialog : public FileDialogModel {
  public:
    // The dialog flag that hides the open dialog's read-only box (the
    // system's OFN_HIDEREADONLY).
    static constexpr DWORD kHideReadOnly = 0x00000004;

    // editModeCheck: the edit-mode box's value; in a save dialog it also
    // offers the macro file types first. writeCommandFileCheck: the save
    // dialog's box; set, it is ticked and cannot be changed.
    CQorFileDialog(BOOL bOpenFileDialog, std::string_view title, std::string_view fileName,
                   DWORD flags = 0, CWnd* parent = nullptr, BOOL editModeCheck = FALSE,
                   BOOL writeCommandFileCheck = FALSE);

    // Shows the edit-mode (open) or write-command-file (save) box.
    void ShowOption(BOOL show) { optionShown_ = show != FALSE; }
    // Sets the boxes up as the dialog opens (DoModal does it first).
    void OnInitDialog();
    INT_PTR DoModal();
    const std::string& GetPathName() const { return chosenPath; }
    BOOL GetEditModeCheck() const { return editModeCheck_; }
    BOOL GetWriteCommandFileCheck() const { return writeCommandFileCheck_; }
    // The open dialog's read-only box as the user left it.
    BOOL GetReadOnlyPref() const { return readOnly_; }

    void OnSelectionChanged(const std::string& path) override;
    void OnTypeChanged(int index) override;
    void OnCheckClicked(int id, bool checked) override;
    void OnButtonClicked(int id, const std::string& selectedPath) override;

    // The process-wide memory: the folder of the last file chosen (empty
    // until one was) and the file type last chosen in an open dialog
    // (1-based, 1 at first).
    static const std::string& LastFolder();
    static int LastFilterIndex();
    static void ResetMemory();

  private:
    CWnd* parent_;
    bool optionShown_ = false;
    BOOL editModeCheck_;
    BOOL writeCommandFileCheck_;
    BOOL readOnly_ = FALSE;
};

class CQorMacroFileDlg : public FileDialogModel {
  public:
    CQorMacroFileDlg(BOOL bOpenFileDialog, std::string_view fileName);
    INT_PTR DoModal();
    const std::string& GetPathName() const { return chosenPath; }
    // The save dialog's box 1349.
    BOOL IsIncludeCommandFile() const;
};

// The owner-drawn list of file paths (the start dialog's recent files): rows
// five quarters of the GUI font's height, the middle of a long path left out.
class CQorFileListBox {
  public:
    // The row height for the context (the GUI font selected for measuring).
    static int ItemHeight(CDC* dc);
    // action: ODA_DRAWENTIRE, ODA_SELECT or ODA_FOCUS; state: ODS_SELECTED,
    // ODS_FOCUS.
    static void DrawItem(CDC* dc, const CRect& item, std::string_view path, UINT action,
                         UINT state);
    // The text as drawn into a width: the path whole, or its start and end
    // around "..." where it is too wide.
    static std::string FitPath(CDC* dc, std::string_view path, int width);
};
