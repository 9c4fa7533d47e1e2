// Long work on the user-interface thread: one pump pass delivers what waits,
// and the busy state leaves only the work's own windows taking input.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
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
