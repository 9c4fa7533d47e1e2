#pragma once
// The grid's progress dialog on Qt: long work on the user-interface thread
// (replace all) runs in slices under a modal dialog with a bar and Cancel.
#include <functional>

class QProgressDialog;

namespace sheet {

class ProgressDialog;

// Makes the grid's long work show this dialog; the dialog installed.
ProgressDialog* InstallProgressDialog();
// Called with the dialog once it is shown (tests press Cancel); null for
// none.
void SetProgressDialogProbe(std::function<void(QProgressDialog&)> probe);

}  // namespace sheet
