#pragma once
// The progress dialog of a fetch on the user-interface thread, an output,
// an export or an import: a caption and one line of text over a Cancel
// button that sets the fetch loop's cancel request. This is its model; the
// control's window shows it.
#include <string>

#include "ui/constants.h"

namespace designer {

namespace run {
class FetchLoop;
}
class CCancelDlg;

inline constexpr UINT kCancelDialogTemplate = 177;
inline constexpr int kIdcProgressText = 1092;

// What shows the dialog: told when it opens, when its line changes and when
// it closes (by the end of the work, by a cancel or with the model).
class CancelDlgView {
  public:
    virtual ~CancelDlgView() = default;
    virtual void Opened(CCancelDlg& dialog) = 0;
    virtual void TextChanged(CCancelDlg& dialog) = 0;
    virtual void Closed(CCancelDlg& dialog) = 0;
};

class CCancelDlg {
  public:
    // The work the dialog stands for.
    enum Kind { kQuery = 0, kExport = 1, kImport = 2 };

    // Its Cancel asks the fetch loop to stop (when there is one); shown by
    // the view, when there is one.
    CCancelDlg(run::FetchLoop* fetch, CancelDlgView* view) : fetch_(fetch), view_(view) {}
    ~CCancelDlg();
    CCancelDlg(const CCancelDlg&) = delete;
    CCancelDlg& operator=(const CCancelDlg&) = delete;
    void SetView(CancelDlgView* view) { view_ = view; }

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
    // The Cancel button, Esc or the close box: the work is asked to stop,
    // once; a dialog already closed does nothing.
    void OnCancel();

  private:
    void Close();
    run::FetchLoop* fetch_;
    CancelDlgView* view_;
    Kind kind_ = kQuery;
    bool quiet_ = false;
    bool open_ = false;
    std::string caption_;
    std::string text_;
};

}  // namespace designer
