/*
 * Qt widget that hosts a view and, once created, one control widget. Paint and resize events go to
 * the view given by SetView, and keyboard focus passes to the control while it is visible.
 * CreateControl builds the control widget together with its Qt dialogs and merges the caller's
 * neighbours with Qt's own. It keeps both only if the control starts, and DestroyControl frees
 * them control first. The remaining methods give the view client size, control placement, queued
 * tasks, Alt state, help and closing of the top window.
 */
#include "app/view/qt/viewwidget.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QPainter>
#include <QResizeEvent>

#include "designer/qt/controldialogs.h"
#include "designerqt/ctlwidget.h"
#include "ui/dc.h"
#include "ui/qt/qt.h"

namespace app::qt {

// The window colour takes the Base colour, and auto-fill makes Qt paint it before paintEvent runs.
ViewWidget::ViewWidget(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, palette().color(QPalette::Base));
    setPalette(colours);
}

ViewWidget::~ViewWidget() {
    DestroyControl();
}

designerqt::VantorCtlWidget* ViewWidget::ControlWidget() const {
    return control_.data();
}

void ViewWidget::DestroyControl() {
    // The control's window goes before the dialogs it was given.
    delete control_.data();
    dialogs_.reset();
}

HRESULT ViewWidget::CreateControl(designer::CVantorCtrl& control, UINT id,
                                  designer::Neighbours neighbours) {
    // Only one control per widget: a second call fails and leaves the first one in place.
    if (control_) return E_UNEXPECTED;
    auto* widget = new designerqt::VantorCtlWidget(ComPtr<designer::CVantorCtrl>(&control), this);
    widget->setObjectName(QString::number(id));
    // Stays hidden until MoveControl gives it a non-empty rectangle.
    widget->hide();
    auto dialogs = std::make_unique<designer::qt::ControlDialogs>(widget);
    // What the caller gives wins; the rest are the real ones of Qt.
    designer::Neighbours own;
    // Seeded with the launcher the widget already holds, before Fill supplies the rest.
    own.launcher = widget->Given().launcher;
    dialogs->Fill(own);
    if (!neighbours.dialogs) neighbours.dialogs = own.dialogs;
    if (!neighbours.logonDialogs) neighbours.logonDialogs = own.logonDialogs;
    if (!neighbours.launcher) neighbours.launcher = own.launcher;
    if (!neighbours.pump) neighbours.pump = own.pump;
    if (!neighbours.busy) neighbours.busy = own.busy;
    if (!neighbours.progressView) neighbours.progressView = own.progressView;
    // For example, if the caller passes only dialogs, they are kept, and logonDialogs, launcher,
    // pump, busy and progressView come from own.
    widget->Given() = std::move(neighbours);
    // On failure the widget is deleted here, and dialogs drops afterwards at return, so control_
    // and dialogs_ stay empty and a later call can retry.
    if (!widget->CreateControl()) {
        delete widget;
        return E_FAIL;
    }
    control_ = widget;
    dialogs_ = std::move(dialogs);
    return S_OK;
}

CSize ViewWidget::ClientSize() {
    return CSize(width(), height());
}

void ViewWidget::MoveControl(const CRect& rect) {
    if (!control_) return;
    control_->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    // An empty rectangle, such as zero width, hides the control, and focus then stays on this
    // widget.
    control_->setVisible(!rect.IsRectEmpty());
}

void ViewWidget::Post(std::function<void()> task) {
    // Queued, so the task runs later from the event loop, never inside the caller. Qt drops it if
    // this widget is destroyed first.
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

bool ViewWidget::IsAltKeyDown() {
    // The keyboard now, as the command's handler sees it.
    return (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0;
}

void ViewWidget::CloseMainWindow() {
    if (QWidget* top = window()) top->close();
}

void ViewWidget::SendControlHelp() {
    designerqt::VantorCtlWidget* widget = ControlWidget();
    if (CWnd* wnd = widget ? widget->Window() : nullptr) wnd->SendMessage(WM_HELP, 0, 0);
}

ui::BusyService* ViewWidget::Busy() {
    // Null before CreateControl succeeds and after DestroyControl.
    return dialogs_ ? &dialogs_->busy : nullptr;
}

void ViewWidget::paintEvent(QPaintEvent*) {
    if (!view_) return;
    QPainter painter(this);
    // The painter covers the whole widget and is wrapped as a CDC for the view's drawing code.
    CDC dc(std::make_unique<ui::qt::PainterSurface>(&painter, rect()));
    view_->OnPaint(&dc);
}

void ViewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The base handler runs first, then the view gets the new size in pixels.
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
