#pragma once
// The Qt view of the run-time macro menu.

namespace app {

// Registers the menu's view with the program's dialog runner.
void InstallMacroViews();

}  // namespace app
