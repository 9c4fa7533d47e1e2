#pragma once
// The item dialogs on Qt: thin views over the display-free dialogs of
// shared/itemdialogs.h, run modally for the grid.
#include <functional>

class QDialog;

namespace sheet {

// Makes the grid open these dialogs.
void InstallItemDialogs();
// Called with each dialog once it is shown (tests press its buttons or take
// its picture); null for none.
void SetItemDialogProbe(std::function<void(QDialog&)> probe);

}  // namespace sheet
