#pragma once
// The Qt pump and busy state of long work on the user-interface thread.
#include <QPointer>
#include <QWidget>
#include <chrono>

#include "ui/dialogs.h"

namespace ui::qt {

// One pass over the events waiting in the user-interface thread's queue:
// the posted messages of the window layer and paints on every call; input
// and timers at most every few milliseconds, since asking the window system
// costs a poll of its own and loops pump once per fetched row.
class QtMessagePump final : public MessagePump {
  public:
    void Pump() override;

  private:
    std::chrono::steady_clock::time_point lastInput_{};
};

// The busy state of a window: the application's wait cursor, and the window
// and its top-level window disabled. Windows that are not children of that
// top-level window (a progress dialog shown as a window of its own) keep
// taking input.
class WidgetBusy final : public BusyService {
  public:
    explicit WidgetBusy(QWidget* widget) : widget_(widget) {}
    ~WidgetBusy() override;

    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void BeginBusy() override;
    void EndBusy() override;

  private:
    QPointer<QWidget> widget_;
    int waits_ = 0;
    int depth_ = 0;
    // What was enabled before the outermost BeginBusy, and is enabled again.
    QPointer<QWidget> disabledWindow_;
    QPointer<QWidget> disabledWidget_;
};

}  // namespace ui::qt
