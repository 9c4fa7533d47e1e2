/*
 * Puts a CFormWnd canvas inside a Qt widget. The constructor creates the native window with both
 * scroll bars and moves the Qt frame around its client into this widget. Each resize makes the
 * window fill the widget, and the destructor destroys the window if its handle still exists.
 */
#include "formqt/canvaswidget.h"

#include <algorithm>

#include "ui/qt/qt.h"

namespace formqt {

void Embed(CWnd* wnd, QWidget* parent) {
    QWidget* client = ui::qt::ClientWidget(wnd);
    if (!client) return;
    // The client's frame carries the scroll bars.
    QWidget* frame = client->parentWidget() ? client->parentWidget() : client;
    frame->setParent(parent);
    frame->show();
}

CanvasWidget::CanvasWidget(form::CFormHost* host, QWidget* parent)
    : QWidget(parent), canvas_(std::make_unique<CFormWnd>(host)) {
    // width() and height() can be 0 before the widget is laid out, so the first rectangle is at
    // least 1×1.
    canvas_->Create(WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                    CRect(0, 0, std::max(width(), 1), std::max(height(), 1)), nullptr,
                    form::kCanvasWndId);
    Embed(canvas_.get(), this);
}

CanvasWidget::~CanvasWidget() {
    if (canvas_->m_hWnd) canvas_->DestroyWindow();
}

void CanvasWidget::resizeEvent(QResizeEvent*) {
    canvas_->MoveWindow(0, 0, width(), height(), TRUE);
}

}  // namespace formqt
