#pragma once
// Enabling and showing one control of a dialog by its identifier, the way
// every dialog of the program and of the controls does it.
#include "ui/wnd.h"

// Enables or disables the control; FALSE when the dialog has no such control.
// A focused control about to be disabled first hands the focus on to the next
// control of the dialog (in creation order, going round) that is enabled and
// shown, so that the focus never stays on a disabled control.
BOOL EnableDlgItem(CWnd* dialog, int id, BOOL enable);
// Shows or hides the control; FALSE when the dialog has no such control.
BOOL ShowDlgItem(CWnd* dialog, int id, BOOL show);

namespace ui {
// The controls of a dialog in creation order (the order of its tab stops).
std::vector<CWnd*> DialogControls(const CWnd* dialog);
}  // namespace ui
