#pragma once
// The progress dialog of a fetch on the user-interface thread, an output,
// an export or an import: a caption and one line of text over a Cancel
// button that sets the control's cancel request. This is its model; the
// control's window shows it.
#include <string>

#include "ui/constants.h"

namespace designer {

class CVantorCtrl;

inline constexpr UINT kCancelDialogTemplate = 177;

class CCancelDlg {
  public:
    // The work the dialog stands for.
    enum Kind { kQuery = 0, kExport = 1, kImport = 2 };

    explicit CCancelDlg(CVantorCtrl* control) : control_(control) {}

    // Set between construction and Create.
    void SetKind(Kind kind) { kind_ = kind; }
    void SetQuiet(bool quiet) { quiet_ = quiet; }

    // Opens the dialog with the texts of its kind.
    void Create();
    bool IsOpen() const { return open_; }
    const std::string& caption() const { return caption_; }
    const std::string& text() const { return text_; }

    // An output run starts writing: its line, or none while quiet.
    void SetOutputText();
    // Closes the dialog (the end of the work).
    void OnOK();
    // The Cancel button, Esc or the close box: the work is asked to stop.
    void OnCancel();

  private:
    CVantorCtrl* control_;
    Kind kind_ = kQuery;
    bool quiet_ = false;
    bool open_ = false;
    std::string caption_;
    std::string text_;
};

}  // namespace designer
