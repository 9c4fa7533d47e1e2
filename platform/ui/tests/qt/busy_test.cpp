// Long work on the user-interface thread: one pump pass delivers what waits,
// and the busy state leaves only the work's own windows taking input.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <chrono>
#include <memory>

#include "ui/qt/busy.h"

namespace {

TEST(QtMessagePump, OnePassDeliversWhatWaits) {
    int delivered = 0;
    QMetaObject::invokeMethod(
        qApp, [&] { ++delivered; }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        qApp, [&] { ++delivered; }, Qt::QueuedConnection);
    ui::qt::QtMessagePump pump;
    pump.Pump();
    EXPECT_EQ(delivered, 2);
    pump.Pump();  // nothing waiting: returns at once
    EXPECT_EQ(delivered, 2);
    // Posted right after a pass: the next call delivers it, whenever it
    // comes.
    QMetaObject::invokeMethod(
        qApp, [&] { ++delivered; }, Qt::QueuedConnection);
    pump.Pump();
    EXPECT_EQ(delivered, 3);
}

// A loop that pumps once per fetched row asks the window system for input
// only every few milliseconds, and a due timer (a test's click, a repaint
// after a resize) still comes.
TEST(QtMessagePump, ATightLoopPollsForInputOnlyNowAndThen) {
    int passes = 0;
    const auto counting =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                         qApp, [&] { ++passes; });
    bool fired = false;
    QTimer::singleShot(0, qApp, [&] { fired = true; });
    ui::qt::QtMessagePump pump;
    const auto start = std::chrono::steady_clock::now();
    int calls = 0;
    while (calls < 200000 || !fired) {
        pump.Pump();
        ++calls;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) break;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    EXPECT_TRUE(fired);
    // One pass each 10 ms, with room for a dispatcher that wakes twice a pass.
    EXPECT_LE(passes, 2 * (ms / 10 + 1)) << calls << " calls in " << ms << " ms";
    QObject::disconnect(counting);
}

struct Windows {
    QWidget top;
    QWidget* control = new QWidget(&top);
    QPushButton* other = new QPushButton(&top);
    // The progress dialog: a window of its own, not a child of the top
    // window (a disabled window disables its children, windows included).
    std::unique_ptr<QDialog> progress = std::make_unique<QDialog>();
    QPushButton* cancel = new QPushButton(progress.get());
    Windows() {
        auto* layout = new QVBoxLayout(&top);
        layout->addWidget(control);
        layout->addWidget(other);
        top.show();
        progress->show();
    }
};

TEST(WidgetBusy, DisablesWindowAndControlButNotTheProgressDialog) {
    Windows w;
    ui::qt::WidgetBusy busy(w.control);
    busy.BeginBusy();
    EXPECT_FALSE(w.top.isEnabled());
    EXPECT_FALSE(w.control->isEnabled());
    EXPECT_FALSE(w.other->isEnabled());
    EXPECT_TRUE(w.progress->isEnabled());
    EXPECT_TRUE(w.cancel->isEnabled());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // Nested work (an output inside a run) ends only with the outermost.
    busy.BeginBusy();
    busy.EndBusy();
    EXPECT_FALSE(w.control->isEnabled());
    busy.EndBusy();
    EXPECT_TRUE(w.top.isEnabled());
    EXPECT_TRUE(w.control->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    busy.EndBusy();  // one End too many changes nothing
    EXPECT_TRUE(w.top.isEnabled());
}

TEST(WidgetBusy, GivesBackOnlyWhatWasEnabled) {
    Windows w;
    w.control->setEnabled(false);
    {
        ui::qt::WidgetBusy busy(w.control);
        busy.BeginBusy();
        EXPECT_FALSE(w.top.isEnabled());
        // Work that ends by an exception: the service goes with its scope.
    }
    EXPECT_TRUE(w.top.isEnabled());
    EXPECT_FALSE(w.control->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(WidgetBusy, WaitCursorAloneLeavesWindowsEnabled) {
    Windows w;
    ui::qt::WidgetBusy busy(w.control);
    busy.BeginWaitCursor();
    busy.BeginWaitCursor();
    EXPECT_TRUE(w.control->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    busy.EndWaitCursor();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    busy.EndWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
