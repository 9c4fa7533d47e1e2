#pragma once
// The designer control on Qt: the widget a program embeds. It holds the
// control object and, once created, the control's window filling the
// widget; the host sets the control's properties first, then creates it.
#include <QWidget>
#include <memory>

#include "designer/vantorctrl.h"
#include "designer/window/ctrlwnd.h"

namespace designerqt {

class VantorCtlWidget : public QWidget {
  public:
    explicit VantorCtlWidget(QWidget* parent = nullptr);
    // Over a control the host has made and keeps talking to.
    VantorCtlWidget(ComPtr<designer::CVantorCtrl> control, QWidget* parent);
    ~VantorCtlWidget() override;

    designer::CVantorCtrl& Control() { return *ctrl_; }
    // The window; null before CreateControl and after a failed creation.
    designer::window::CVantorCtrlWnd* Window() { return wnd_.get(); }
    // What the control gets besides what its window makes; the system's
    // launcher unless the host gives another. Read when the control is
    // created.
    designer::Neighbours& Given() { return given_; }

    // Creates the control's window over the widget: the panes, the grid,
    // the data object, and the logon and command file the properties name.
    // False when the control could not be created.
    bool CreateControl();

  protected:
    void resizeEvent(QResizeEvent* e) override;
    // The arrow keys, Home and End stay with the focused pane inside the
    // control, whatever shortcuts the host has.
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    ComPtr<designer::CVantorCtrl> ctrl_;
    std::unique_ptr<designer::ProgramLauncher> launcher_;
    designer::Neighbours given_;
    // Items dragged out of the setting window travel as a Qt drag; it
    // outlives the window.
    std::unique_ptr<designer::window::CVantorCtrlWnd> wnd_;
};

}  // namespace designerqt
