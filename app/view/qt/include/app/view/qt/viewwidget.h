#pragma once
// The main view's window on Qt: it fills the frame's pane, paints the
// background picture while no document is shown, sizes the control's window
// with itself, hands the focus to the control, and runs posted tasks from
// Qt's event loop.
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "app/view/childview.h"

namespace app::qt {

class ViewWidget final : public QWidget, public ViewHost {
  public:
    explicit ViewWidget(QWidget* parent = nullptr);
    ~ViewWidget() override;

    void SetView(CChildView* view) { view_ = view; }
    // The control's window, a child of this widget; none until it exists.
    void SetControlWidget(QWidget* control);
    // The control whose fetch notices this window delivers on the
    // user-interface thread.
    void SetControl(designer::CVantorCtrl* control);

    CSize ClientSize() override;
    void MoveControl(const CRect& rect) override;
    void Invalidate() override { update(); }
    void Post(std::function<void()> task) override;
    void CloseMainWindow() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    CChildView* view_ = nullptr;
    designer::CVantorCtrl* ctrl_ = nullptr;
    QTimer* notices_ = nullptr;
    QPointer<QWidget> control_;
};

}  // namespace app::qt
