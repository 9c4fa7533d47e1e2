#pragma once
// The Qt views of the output and export dialogs, the application pages, the
// user-application dialog and the "HTML書式" pages.

namespace app {

// Registers the views with the program's dialog runner.
void InstallOutputViews();

}  // namespace app
