#pragma once
// The item dialogs on Qt: thin views over the display-free dialogs of
// itemdialogs.h, run modally. Built once per build of the items, so that the
// grid and the form control each show their own dialogs in their own font.
#include <functional>

#include "shared/itemsbuild.h"

class QDialog;
class QFont;
class QWidget;

inline namespace SHARED_ITEMS_NS {

class CItemInfoDlg;
class CItemInfoListDlg;
class CCommandInfoDlg;

namespace itemdlg {

// Each shows a dialog whose OnInitDialog has run; IDOK or IDCANCEL. OK asks
// the dialog, which may keep the view open.
int RunItemView(CItemInfoDlg& dlg, const QFont& font, QWidget* parent = nullptr);
int RunListView(CItemInfoListDlg& dlg, const QFont& font, QWidget* parent = nullptr);
int RunCommandView(CCommandInfoDlg& dlg, const QFont& font, QWidget* parent = nullptr);

// Called with each view once it is shown (tests press its buttons or take its
// picture); null for none.
void SetViewProbe(std::function<void(QDialog&)> probe);

}  // namespace itemdlg
}  // namespace SHARED_ITEMS_NS
