/*
 * Builds the program's main window through factories that the application calls with a ribbon
 * flag. Each factory makes a Qt host, classic or ribbon, and records it in the shared
 * ProgramWindows. It then hands ownership of the host to a frame and fills the frame's pane with a
 * ViewWidget and a CVantorView. ProgramWindows owns the view but holds only raw pointers to the
 * host and pane. CloseProgramView stops idle work first, then tears down the view's control while
 * the view object itself stays in place.
 */
#include "app/view/qt/programwindows.h"

#include <cstdio>

#include "settings/paths.h"

namespace app::qt {

namespace {

// The view fills the frame's pane before the frame shows and opens a file.
template <typename Host>
void MakeView(CVantorApp& app, CProfile& profile, ProgramWindows& windows, Host& host,
              CMainFrameBase& frame) {
    windows.pane = new ViewWidget;
    host.SetPane(windows.pane);
    windows.view = std::make_unique<CVantorView>(app, profile, *windows.pane);
    windows.pane->SetView(windows.view.get());
    // OnCreate returns 0 on success, and only then does the frame take the view as client and the
    // host run its idle work. On failure the pane's back pointer is cleared before the view is
    // freed, so paint and resize events find no view.
    if (windows.view->OnCreate(designer::Neighbours{}) == 0) {
        frame.SetClient(windows.view.get());
        host.SetIdleWork([view = windows.view.get()] { view->OnIdle(); });
    } else {
        std::fprintf(stderr, "vantor: the view could not be made\n");
        windows.pane->SetView(nullptr);
        windows.view.reset();
    }
}

}  // namespace

MainWindowFactory ClassicWindowFactory(CVantorApp& app, CProfile& profile,
                                       ProgramWindows& windows) {
    return [&app, &profile, &windows](bool) -> std::unique_ptr<CMainWindow> {
        auto host = std::make_unique<QtFrameHost>();
        // The raw pointer is kept before the host is moved into the frame, which owns it from then
        // on.
        windows.host = host.get();
        auto frame = std::make_unique<CMainFrame>(app, profile, std::move(host));
        MakeView(app, profile, windows, *windows.host, *frame);
        return frame;
    };
}

MainWindowFactory ProgramWindowFactory(CVantorApp& app, CProfile& profile,
                                       ProgramWindows& windows) {
    return [&app, &profile, &windows](bool ribbon) -> std::unique_ptr<CMainWindow> {
        // Without the ribbon this delegates to the classic factory, leaving windows.ribbonHost
        // unset.
        if (!ribbon) return ClassicWindowFactory(app, profile, windows)(false);
        auto host = std::make_unique<QtRibbonHost>();
        windows.ribbonHost = host.get();
        auto frame =
            std::make_unique<CMainFrame4Ribbon>(app, profile, std::move(host), GetModuleFolder());
        MakeView(app, profile, windows, *windows.ribbonHost, *frame);
        return frame;
    };
}

// The control's settings are read after OnDestroy but before the pane deletes the control. The
// view object stays in windows.
void CloseProgramView(CVantorApp& app, ProgramWindows& windows) {
    if (!windows.view) return;
    if (windows.host) windows.host->SetIdleWork(nullptr);
    if (windows.ribbonHost) windows.ribbonHost->SetIdleWork(nullptr);
    windows.view->OnDestroy();
    app.ReadSettingsFromControl(*windows.view->Control());
    windows.pane->DestroyControl();
    windows.pane->SetView(nullptr);
}

}  // namespace app::qt
