#pragma once
// A plain window that carries the controls embedded in a bar: it paints the
// button face and passes on to its parent what its controls send (commands,
// notifications, scrolling), so that the bar sees them as its own.
#include <functional>

#include "ui/wnd.h"

namespace app {

class CStaticPlate : public CWnd {
  public:
    // Where the plate passes on what it receives when it has no parent
    // window: the bars are models, not windows of the window layer, so a
    // bar hears its controls through this.
    using Forward = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

    BOOL CreatePlate(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetForward(Forward forward) { forward_ = std::move(forward); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

  private:
    Forward forward_;
};

}  // namespace app
