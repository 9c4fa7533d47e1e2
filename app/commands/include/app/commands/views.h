#pragma once
// The Qt views of the command dialogs, registered with the program's dialog
// runner.
void InstallCommandDialogViews();
