#pragma once
// The command panes' context menus in the control's module: 224 of the
// command list ("Window", "Table", "Column", "Form", "ExcelForm") and 225
// of the command tree ("Form", "ExcelForm", "Table").
#include "ui/module.h"

namespace designer::panes {

void AddCommandPaneMenus(ui::Module& module);

}  // namespace designer::panes
