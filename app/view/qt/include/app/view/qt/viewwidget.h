#pragma once
// The main view's window on Qt: it fills the frame's pane, hosts the designer
// control's widget as its child, paints the background picture while no
// document is shown, sizes the control with itself, hands the focus to the
// control, and runs posted tasks from Qt's event loop.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "app/view/childview.h"

namespace designerqt {
class VantorCtlWidget;
}
namespace designer::qt {
class ControlDialogs;
}

namespace app::qt {

class ViewWidget final : public QWidget, public ViewHost {
  public:
    explicit ViewWidget(QWidget* parent = nullptr);
    ~ViewWidget() override;

    void SetView(CChildView* view) { view_ = view; }
    // The control's widget; null until it is created and after it is gone.
    designerqt::VantorCtlWidget* ControlWidget() const;
    // The control's window goes (it disconnects); the view keeps the control
    // object and its properties.
    void DestroyControl();

    CSize ClientSize() override;
    // The control's widget over the given control, with the dialogs, the
    // progress dialog, the busy state and the message pump of Qt as its
    // neighbours besides those given.
    HRESULT CreateControl(designer::CVantorCtrl& control, UINT id,
                          designer::Neighbours neighbours) override;
    void MoveControl(const CRect& rect) override;
    void Invalidate() override { update(); }
    void Post(std::function<void()> task) override;
    void CloseMainWindow() override;
    // The control's wait cursor, once the control's widget exists.
    ui::BusyService* Busy() override;
    bool IsAltKeyDown() override;
    void SendControlHelp() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    CChildView* view_ = nullptr;
    QPointer<designerqt::VantorCtlWidget> control_;
    std::unique_ptr<designer::qt::ControlDialogs> dialogs_;
};

}  // namespace app::qt
