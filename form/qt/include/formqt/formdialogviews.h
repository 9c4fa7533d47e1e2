#pragma once
// The grid and form property dialogs on Qt, their controls named by their ids.
#include <QWidget>

#include "form/formdialogs.h"

namespace formqt {

INT_PTR RunGridDlg(CGridDlg& dlg, QWidget* owner);
INT_PTR RunFormPropertyDlg(CFormPropertyDlg& dlg, QWidget* owner);

// Registers both with the form library's dialogs.
void InstallFormDialogViews(QWidget* owner = nullptr);

}  // namespace formqt
