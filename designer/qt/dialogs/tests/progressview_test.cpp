// The progress dialog's view follows its model: a window of its own centred
// on the control, its caption and line, closed by the end of the work, and
// Cancel, Esc and the close box handed to the model. Pictures of the three
// kinds go to the build folder (designer_progress_<kind>.png).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "designer/qt/progressview.h"

namespace {

using designer::CCancelDlg;

struct Host {
    QWidget top;
    QWidget* control = new QWidget(&top);
    designer::qt::ProgressView view{control};
    Host() {
        auto* layout = new QVBoxLayout(&top);
        layout->setContentsMargins(100, 50, 20, 20);
        layout->addWidget(control);
        top.resize(800, 600);
        top.show();
    }
};

std::string Line(QDialog* w) {
    return w->findChild<QLabel*>("1092")->text().toStdString();
}

TEST(ProgressView, FollowsTheModelInEachKind) {
    struct Case {
        CCancelDlg::Kind kind;
        const char* caption;
        const char* line;
    } cases[] = {{CCancelDlg::kQuery, "検索中", "検索データを受信中です..."},
                 {CCancelDlg::kExport, "エクスポート", "検索データを受信中です..."},
                 {CCancelDlg::kImport, "インポート", "ファイルを読み込み中です..."}};
    Host host;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.caption);
        CCancelDlg dlg(nullptr, nullptr);
        dlg.SetView(&host.view);
        dlg.SetKind(k.kind);
        dlg.Create();
        QDialog* w = host.view.Window(dlg);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->isWindow());
        EXPECT_EQ(w->parentWidget(), nullptr);
        EXPECT_FALSE(w->isModal());
        EXPECT_EQ(w->windowTitle().toStdString(), k.caption);
        EXPECT_EQ(Line(w), k.line);
        // Centred on the control (within the window frame the platform adds).
        const QPoint centre = host.control->mapToGlobal(host.control->rect().center());
        EXPECT_LE((w->geometry().center() - centre).manhattanLength(), 8);
        EXPECT_TRUE(
            w->grab().save(QString("designer_progress_%1.png").arg(static_cast<int>(k.kind))));
        dlg.SetOutputText();
        EXPECT_EQ(Line(w), "検索データを出力中です...");
        // The end of the work closes it.
        dlg.OnOK();
        EXPECT_EQ(host.view.Window(dlg), nullptr);
        EXPECT_FALSE(w->isVisible());
    }
}

TEST(ProgressView, CancelEscAndCloseBoxGoToTheModel) {
    Host host;
    for (const char* how : {"cancel", "escape", "close box"}) {
        SCOPED_TRACE(how);
        CCancelDlg dlg(nullptr, nullptr);
        dlg.SetView(&host.view);
        dlg.Create();
        QDialog* w = host.view.Window(dlg);
        ASSERT_NE(w, nullptr);
        if (std::string(how) == "cancel") {
            QTest::mouseClick(w->findChild<QPushButton*>("2"), Qt::LeftButton);
        } else if (std::string(how) == "escape") {
            QTest::keyClick(w, Qt::Key_Escape);
        } else {
            w->close();
        }
        EXPECT_FALSE(dlg.IsOpen());
        EXPECT_EQ(host.view.Window(dlg), nullptr);
        EXPECT_FALSE(w->isVisible());
    }
}

}  // namespace
