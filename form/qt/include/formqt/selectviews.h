#pragma once
// The choices of an element on Qt: the list with its buttons and menus, the
// dialog of one choice, the command picker, the select page's tab and the
// select-value dialog, each control named by its id.
#include <QWidget>
#include <functional>

#include "form/selectvalues.h"

namespace formqt {

// Modal; IDOK or IDCANCEL. The add mode stays open until "閉じる".
INT_PTR RunSelectDlg(CSelectDlg& dlg, QWidget* owner);
INT_PTR RunImportResultSetDlg(CImportResultSetDlg& dlg, QWidget* owner);
INT_PTR RunSelectValueDlg(CSelectValueDlg& dlg, QWidget* owner);

// The select page's tab in w; refresh shows the page's state again.
QWidget* MakeSelectValuePage(CPropSelectValuePage& page, QWidget* w, std::function<void()> changed,
                             std::function<void()>* refresh);

// Registers the select-value dialog with the form library's dialogs.
void InstallSelectValueView(QWidget* owner = nullptr);

}  // namespace formqt
