#include "ui/qt/busy.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>

namespace ui::qt {

void QtMessagePump::Pump() {
    // Posted messages of the window layer reach the queue as queued calls
    // (see Install): they go out on every call.
    QCoreApplication::sendPostedEvents();
    // Often enough that a click on Cancel or a resize feels immediate.
    constexpr auto kInputInterval = std::chrono::milliseconds(10);
    const auto now = std::chrono::steady_clock::now();
    if (now - lastInput_ < kInputInterval) return;
    lastInput_ = now;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

WidgetBusy::~WidgetBusy() {
    // Work that ended by an exception leaves nothing disabled behind.
    while (depth_ > 0) EndBusy();
    while (waits_ > 0) EndWaitCursor();
}

void WidgetBusy::BeginWaitCursor() {
    if (waits_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void WidgetBusy::EndWaitCursor() {
    if (waits_ == 0) return;
    if (--waits_ == 0) QApplication::restoreOverrideCursor();
}

void WidgetBusy::BeginBusy() {
    BeginWaitCursor();
    if (depth_++ > 0 || !widget_) return;
    QWidget* top = widget_->window();
    // The control first: once its window is disabled, the control reports
    // itself disabled too and would not be given back.
    if (widget_ != top && widget_->isEnabled()) {
        disabledWidget_ = widget_;
        widget_->setEnabled(false);
    }
    if (top->isEnabled()) {
        disabledWindow_ = top;
        top->setEnabled(false);
    }
}

void WidgetBusy::EndBusy() {
    if (depth_ == 0) return;
    if (--depth_ == 0) {
        if (disabledWindow_) disabledWindow_->setEnabled(true);
        if (disabledWidget_) disabledWidget_->setEnabled(true);
        disabledWindow_ = nullptr;
        disabledWidget_ = nullptr;
    }
    EndWaitCursor();
}

}  // namespace ui::qt
