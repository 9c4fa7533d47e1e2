#pragma once
// The start dialog's view on Qt: the tab bar, our pictures of the first
// tab's two choices, the radio buttons, the owner-drawn list of recent files
// and the details button.
class QPixmap;

namespace app {

void InstallStartDialogView();
// The pictures of the first tab (a new file, the remembered connection).
QPixmap StartDialogPicture(unsigned id);

}  // namespace app
