#pragma once
// The Qt views of the run-time macro menu and of the macro editor.

namespace app {

// Registers the menu's view and the editor's with the program's dialog
// runner.
void InstallMacroViews();
// The views of the macro editor, its dialogs and the step wizard.
void InstallMacroEditViews();

}  // namespace app
