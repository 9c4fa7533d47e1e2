#pragma once
// The notice window on Qt: a framed tool window over the main window, its
// keys, clicks and lost focus reported to the notice, and its end when the
// main window goes.
#include <memory>

#include "app/frame/notice.h"

class QWidget;

namespace app::qt {

// Notices are owned by that window from now on; null stops showing them.
void InstallNoticeWindows(QWidget* mainWindow);

}  // namespace app::qt
