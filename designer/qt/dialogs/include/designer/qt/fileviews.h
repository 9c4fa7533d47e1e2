#pragma once
// The control's file dialog (open or save a command file) and the command
// file's password dialog, as views of the control's dialog registry.
#include <QDialog>

#include "shared/filedialog.h"
#include "ui/dialogs.h"

namespace designer::qt {

// The file dialog a request asks for: its texts in are "open" or "save", the
// filter in the system's form, the default extension, the initial name and
// the flags.
FileDialogModel FileDialogFor(const ui::DialogRequest& request);

// The password dialog: the entry (control 1002) starts with the request's
// first text; OK answers with what was typed.
class PasswordView : public QDialog {
  public:
    PasswordView(const std::string& password, QWidget* owner);
    std::string Password() const;
};

// Registers both views; the owner (the control's window) parents them and
// has the focus again after the file dialog.
void RegisterFileViews(ui::DialogRegistry& registry, QWidget* owner);

}  // namespace designer::qt
