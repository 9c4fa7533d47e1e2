#pragma once
// What the view model asks of its window and of the user, as seams: the Qt
// view fills them in the program, tests record them.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "base/types.h"
#include "designer/vantorctrl.h"
#include "ui/dialogs.h"
#include "ui/types.h"

namespace app {

// The view's own window.
class ViewHost {
  public:
    virtual ~ViewHost() = default;
    virtual CSize ClientSize() = 0;
    // Creates the control's window as the child id over the view, handing
    // the control its neighbours. Without a display the control only takes
    // them.
    virtual HRESULT CreateControl(designer::CVantorCtrl& control, UINT id,
                                  designer::Neighbours neighbours) {
        (void)id;
        return control.Initialize(std::move(neighbours));
    }
    // Moves and sizes the control's window, its Z order unchanged.
    virtual void MoveControl(const CRect& rect) = 0;
    // The background changed (a picture or the control's size).
    virtual void Invalidate() = 0;
    // Runs the task once the handler that posts it has returned, as a posted
    // window message does.
    virtual void Post(std::function<void()> task) = 0;
    // Asks the main window to close.
    virtual void CloseMainWindow() = 0;
    // The wait cursor of work the view waits for; none without a display.
    virtual ui::BusyService* Busy() { return nullptr; }
    // Whether the Alt key is held down now (the keyboard's state, not a
    // message's).
    virtual bool IsAltKeyDown() { return false; }
    // A help request without a context to the control's window, which
    // chooses the page by what it shows.
    virtual void SendControlHelp() {}
};

// The program's file dialog as the file commands use it.
struct FileRequest {
    bool open = true;
    std::string title;
    std::string initialPath;
    // The check box below the standard controls: shown, ticked at first.
    bool showCheck = false;
    bool checked = false;
};
struct FileChoice {
    std::string path;
    bool readOnly = false;
    bool checked = false;
};
class FileChooser {
  public:
    virtual ~FileChooser() = default;
    // Nothing when the user cancels.
    virtual std::optional<FileChoice> Choose(const FileRequest& request) = 0;
};
// The program's file dialog (CQorFileDialog).
FileChooser& ProgramFileChooser();

// The files of the record screen's import: a CSV file with its separator
// and header choice, or an XML file.
struct CsvImportChoice {
    std::string path;
    bool tabSeparated = false;
    bool firstRowHeader = false;
};
class ImportChooser {
  public:
    virtual ~ImportChooser() = default;
    // Nothing when the user cancels.
    virtual std::optional<CsvImportChoice> ChooseCsv() = 0;
    virtual std::optional<std::string> ChooseXml() = 0;
};
// The import dialog (CQorImportDlg) and the open dialog of XML files.
ImportChooser& ProgramImportChooser();
// The XML open dialog's filter (string 37015) and title.
inline constexpr char kXmlImportFilter[] = "XMLファイル(*.xml)|*.xml|すべてのファイル (*.*)|*.*||";
inline constexpr char kXmlImportTitle[] = "インポート";

// The enabled state, the mark and the text an update handler gives a
// command.
struct CommandState {
    bool enabled = false;
    int check = 0;
    std::optional<std::string> text;
};

}  // namespace app
