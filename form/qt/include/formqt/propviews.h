#pragma once
// The element property sheet on Qt: one tab per page in Qt layouts, the
// controls named by their ids, OK, キャンセル and the preview button, F1
// to the active page's help.
#include <QWidget>
#include <vector>

#include "form/propsheet.h"

namespace formqt {

// Shows the sheet modally; IDOK or IDCANCEL.
INT_PTR RunPropertySheet(form::CQorPropertySheet& sheet, QWidget* owner);

// Registers the sheet's view and those of the form's own dialogs (the
// select values, the grid, the background) with the form library's dialogs.
void InstallPropertySheetView(QWidget* owner = nullptr);

// The faces Qt knows, Japanese ones with the Japanese character set.
std::vector<form::FaceInfo> QtFaces();

}  // namespace formqt
