/*
 * Adapts the program's main view to the DdeView calls of the interpreters: five members forward
 * straight to the view, and the other four, defined in viewport.cpp, work through the view's
 * control.
 */
#pragma once
// The interpreters' view in the program: the main view and its control.
#include "app/dde/ddeinterpreter.h"
#include "app/view/vantorview.h"

namespace app {

class CVantorViewDde final : public DdeView {
  public:
    explicit CVantorViewDde(CVantorView& view) : view_(view) {}

    int SetDdeDriven(int driven) override { return view_.SetDdeDriven(driven); }
    _DVantor* Control() override { return view_.Control(); }
    int Screen() override { return view_.CurrentScreen(); }
    int DbKind() override;
    bool OpenCommandFile(const std::string& path) override;
    void StartConnectedCommandFile() override;
    bool IsConnected() override { return view_.IsControlConnected(); }
    bool RunTavi(const TaviInfo& output, const TaviInfo& command) override;
    void CloseAfterRun() override { view_.CloseAfterDdeRun(); }

  private:
    // A reference: the view must outlive this adapter.
    CVantorView& view_;
};

}  // namespace app
