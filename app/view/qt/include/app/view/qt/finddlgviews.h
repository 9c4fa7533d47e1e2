#pragma once
// The Qt views of the record screen's find and replace dialog and of its
// record-jump dialog, registered with the program's dialog runner.

namespace app::qt {

// Registers both views; the runner shows them from then on.
void RegisterFindDialogViews();

}  // namespace app::qt
