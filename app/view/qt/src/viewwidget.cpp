#include "app/view/qt/viewwidget.h"

#include <QMetaObject>
#include <QPainter>
#include <QResizeEvent>

#include "ui/dc.h"
#include "ui/qt/qt.h"

namespace app::qt {

ViewWidget::ViewWidget(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, palette().color(QPalette::Base));
    setPalette(colours);
}

ViewWidget::~ViewWidget() = default;

void ViewWidget::SetControlWidget(QWidget* control) {
    control_ = control;
    if (control_) control_->setParent(this);
}

void ViewWidget::SetControl(designer::CVantorCtrl* control) {
    ctrl_ = control;
    if (notices_) return;
    // The fetch queues its notices for the user-interface thread; this
    // window has no wake-up of its own, so it looks for them often.
    notices_ = new QTimer(this);
    QObject::connect(notices_, &QTimer::timeout, this, [this] {
        if (ctrl_) ctrl_->fetchLoop().DeliverAll();
    });
    notices_->start(10);
}

CSize ViewWidget::ClientSize() {
    return CSize(width(), height());
}

void ViewWidget::MoveControl(const CRect& rect) {
    if (!control_) return;
    control_->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    control_->setVisible(!rect.IsRectEmpty());
}

void ViewWidget::Post(std::function<void()> task) {
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void ViewWidget::CloseMainWindow() {
    if (QWidget* top = window()) top->close();
}

void ViewWidget::paintEvent(QPaintEvent*) {
    if (!view_) return;
    QPainter painter(this);
    CDC dc(std::make_unique<ui::qt::PainterSurface>(&painter, rect()));
    view_->OnPaint(&dc);
}

void ViewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (view_) view_->OnSize(event->size().width(), event->size().height());
}

void ViewWidget::focusInEvent(QFocusEvent* event) {
    // The keyboard belongs to the control while it is shown.
    if (control_ && control_->isVisible()) {
        control_->setFocus();
        return;
    }
    QWidget::focusInEvent(event);
}

}  // namespace app::qt
