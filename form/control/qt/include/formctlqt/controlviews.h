#pragma once
// The form control's dialogs on Qt beside its property page: the item, item
// list and command item dialogs (the shared views) and the about box.
#include <string>

#include "ui/dialogs.h"

class QWidget;

namespace formctl::qt {

// The about box: the control's picture, its name and version line and OK.
int RunAboutBox(const std::string& text, QWidget* owner);
// The item dialogs and the about box in a dialog registry.
void RegisterControlViews(ui::DialogRegistry& registry, QWidget* owner);

}  // namespace formctl::qt
