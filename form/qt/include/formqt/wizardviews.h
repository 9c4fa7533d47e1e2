#pragma once
// The form wizard and the item style dialog on Qt: the wizard's pages in a
// stack with Back, Next, Finish and キャンセル, controls named by their ids.
#include <QWidget>

#include "form/itemstyle.h"
#include "form/wizard.h"

namespace formqt {

// ID_WIZFINISH or IDCANCEL.
INT_PTR RunFormWizardView(CPropertySheet& sheet, QWidget* owner);
INT_PTR RunItemStyleDlg(CItemStyleDlg& dlg, QWidget* owner);
// Registers the item style dialog with the form library's dialogs.
void InstallItemStyleView(QWidget* owner = nullptr);

}  // namespace formqt
