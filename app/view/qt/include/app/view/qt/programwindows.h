#pragma once
// The program's windows as start-up makes them: the classic frame on Qt
// with the main view filling its pane, the view's window hosting the
// designer control. The program and its tests make them the same way.
#include <memory>

#include "app/frame/qt/framewindow.h"
#include "app/ribbon/qt/ribbonwindow.h"
#include "app/startup/vantorapp.h"
#include "app/view/qt/viewwidget.h"
#include "app/view/vantorview.h"

namespace app::qt {

struct ProgramWindows {
    // Owned by the frame, which the application object owns: the classic
    // frame's window, or the ribbon frame's.
    QtFrameHost* host = nullptr;
    QtRibbonHost* ribbonHost = nullptr;
    // The main window of whichever frame was made; null before.
    QMainWindow* MainWindow() const {
        return host ? host->Window() : ribbonHost ? ribbonHost->Window() : nullptr;
    }
    // The frame's pane; its window's child.
    ViewWidget* pane = nullptr;
    // Null when the view could not be made (the frame then shows an empty
    // pane).
    std::unique_ptr<CVantorView> view;
};

// The classic frame whatever "UseRibbonBar" says.
MainWindowFactory ClassicWindowFactory(CVantorApp& app, CProfile& profile, ProgramWindows& windows);
// The factory start-up calls: the ribbon frame (its layout files in the
// program's folder) or the classic frame, as "UseRibbonBar" chooses.
MainWindowFactory ProgramWindowFactory(CVantorApp& app, CProfile& profile, ProgramWindows& windows);

// Once the event loop has ended: the panes' sizes and the control's
// settings are kept, then the control's window goes (it disconnects) while
// the view is there to hear its events.
void CloseProgramView(CVantorApp& app, ProgramWindows& windows);

}  // namespace app::qt
