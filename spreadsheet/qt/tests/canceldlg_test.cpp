// The output's progress dialog offscreen: its window as template 237 has
// it, Esc pressed during an export, and its picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "outputfixture.h"
#include "spreadsheet/qt/canceldlgview.h"
#include "ui/qt/busy.h"

namespace {

TEST(CancelDlgWindow, ShowsTemplate237AndItsPictureIsKept) {
    ssqt::CancelDlgWindowView view;
    ssout::CCancelDlg dlg;
    ASSERT_TRUE(dlg.Create(&view));
    QDialog* window = view.Window(dlg);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("検索中"));
    auto* text = window->findChild<QLabel*>("1092");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QString::fromUtf8("検索データを出力中です..."));
    EXPECT_TRUE(text->isVisible());
    auto* cancel = window->findChild<QPushButton*>("2");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QString::fromUtf8("キャンセル"));
    EXPECT_TRUE(window->grab().save("spreadsheet_canceldlg_237.png"));

    // The button sets the flag and hides the window; the model keeps it.
    cancel->click();
    EXPECT_TRUE(dlg.IsCanceled());
    EXPECT_FALSE(window->isVisible());
    dlg.DestroyWindow();
    EXPECT_EQ(view.Window(dlg), nullptr);
}

TEST(CancelDlgWindow, EscDuringAnExportStopsItAtTheNextHundred) {
    for (bool withView : {true, false}) {
        SCOPED_TRACE(withView ? "Esc after 250 records" : "no dialog");
        ssqt::CancelDlgWindowView view;
        ui::qt::QtMessagePump pump;
        outtest::Rig rig;
        rig.rows.items = {"n"};
        rig.rows.types = {TYPE_NUM};
        for (int i = 1; i <= 1000; ++i) rig.rows.data.push_back({std::to_string(i)});
        rig.rows.onRead = [](LONG n) {
            if (n != 250) return;
            // The key waits in the queue for the pump's next pass.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == "237" && w->isVisible()) {
                    QCoreApplication::postEvent(
                        w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                }
            }
        };
        auto ctx = rig.Context();
        ctx.progress = withView ? &view : nullptr;
        ctx.pump = &pump;
        ctx.blockLimit = 1000;
        ssout::CSheetOutput out(ctx);
        out.ExportExcelOutput(-1, -1, -1, -1, FALSE, FALSE, "", "", 1, 1, FALSE);
        const auto cells = outtest::CellMap(rig.Sheet());
        // The rows collected up to the stop are all written, the pending
        // block among them.
        const std::size_t expected = withView ? 300 : 1000;
        EXPECT_EQ(cells.size(), expected);
        EXPECT_EQ(cells.at("A" + std::to_string(expected)), "#" + std::to_string(expected));
        for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_NE(w->objectName(), "237");
    }
}

}  // namespace
