#pragma once
// The designer window's own pictures and menus in the control's module: the
// image list of the trees and the join diagram (bitmap 133, thirty 16 by 16
// images on magenta, and twice as large as bitmap 218), the two splitter
// cursors (150 across the vertical bar, 151 across the horizontal one), the
// trees' context menus 128 and 206 and the command panes' 224 and 225.
#include "ui/module.h"

namespace designer::window {

void AddWindowResources(ui::Module& module);

}  // namespace designer::window
