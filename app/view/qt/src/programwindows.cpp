#include "app/view/qt/programwindows.h"

#include <cstdio>

namespace app::qt {

MainWindowFactory ClassicWindowFactory(CVantorApp& app, CProfile& profile,
                                       ProgramWindows& windows) {
    return [&app, &profile, &windows](bool) -> std::unique_ptr<CMainWindow> {
        auto host = std::make_unique<QtFrameHost>();
        windows.host = host.get();
        auto frame = std::make_unique<CMainFrame>(app, profile, std::move(host));
        // The view is the pane before the frame shows and opens a file, as
        // the frame's own creation makes it; the window owns it from here.
        windows.pane = new ViewWidget;
        windows.host->SetPane(windows.pane);
        windows.view = std::make_unique<CVantorView>(app, profile, *windows.pane);
        windows.pane->SetView(windows.view.get());
        if (windows.view->OnCreate(designer::Neighbours{}) == 0) {
            frame->SetClient(windows.view.get());
            windows.host->SetIdleWork([view = windows.view.get()] { view->OnIdle(); });
        } else {
            std::fprintf(stderr, "vantor: the view could not be made\n");
            windows.pane->SetView(nullptr);
            windows.view.reset();
        }
        return frame;
    };
}

void CloseProgramView(CVantorApp& app, ProgramWindows& windows) {
    if (!windows.view) return;
    if (windows.host) windows.host->SetIdleWork(nullptr);
    windows.view->OnDestroy();
    app.ReadSettingsFromControl(*windows.view->Control());
    windows.pane->DestroyControl();
    windows.pane->SetView(nullptr);
}

}  // namespace app::qt
