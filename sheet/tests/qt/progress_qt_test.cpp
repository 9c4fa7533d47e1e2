// The grid's progress dialog on Qt, offscreen: it shows the work's texts and
// bar, Cancel stops the work between two slices, and the caller's wait
// cursor is lifted only while the dialog shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include "sheet/sheetctrl.h"
#include "sheetqt/progress.h"
#include "ui/qt/qt.h"

TEST(SheetProgressQt, TheDialogFollowsTheWorkAndCancelStopsItBetweenTwoSlices) {
    ui::qt::Install();
    sheet::ProgressDialog* progress = sheet::InstallProgressDialog();
    QPointer<QProgressDialog> shown;
    sheet::SetProgressDialogProbe([&](QProgressDialog& d) { shown = &d; });
    QApplication::setOverrideCursor(Qt::WaitCursor);

    for (const int cancelAt : {0, 3}) {
        SCOPED_TRACE(cancelAt);
        int steps = 0;
        std::vector<QString> seen;
        const bool done = progress->Run("置換", "データを置換中です...", [&](double& fraction) {
            ++steps;
            EXPECT_TRUE(shown && shown->isVisible());
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
            seen.push_back(shown->windowTitle() + "|" + shown->findChild<QLabel*>()->text() + "|" +
                           QString::number(shown->value()));
            if (steps == cancelAt)
                QTest::mouseClick(shown->findChild<QPushButton*>(), Qt::LeftButton);
            fraction = steps / 5.0;
            return steps == 5;
        });
        EXPECT_EQ(done, cancelAt == 0);
        EXPECT_EQ(steps, cancelAt == 0 ? 5 : cancelAt);
        // The bar shows what the slice before reported.
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen[0], "置換|データを置換中です...|0");
        EXPECT_EQ(seen[1], "置換|データを置換中です...|200");
        EXPECT_FALSE(shown);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    QApplication::restoreOverrideCursor();
    sheet::SetProgressDialogProbe(nullptr);
    sheet::SetProgressDialog(nullptr);
}
