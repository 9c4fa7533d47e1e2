// The import file dialog and the drop edit, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <functional>

#include "shared/dropedit.h"
#include "shared/importdlg.h"
#include "testsupport/tempfolder.h"
#include "ui/qt/qt.h"

namespace {

namespace fs = std::filesystem;

// Acts on the file dialog once it is shown, then lets the test go on.
void WhenShown(std::function<void(QFileDialog&)> act) {
    // A zero-delay single shot runs only once an event loop turns, which is the modal loop DoModal
    // starts, so by then the file dialog is the active modal widget. A failed ASSERT here returns
    // from this lambda only, not from the test.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

// All work on the dialog happens in the callback registered before DoModal; it fills the captured
// locals, and those are checked only after DoModal returns.
TEST(ImportDialog, OpensInTheDefaultFolderAndReportsTheKindAndTheHeaderBox) {
    testsupport::TempFolder dir;
    testsupport::WriteFileBytes(dir / "rows.csv", "a\tb\n");
    CQorImportDlg dlg(0, nullptr, dir.path().string());
    QStringList seenFilters;
    QString seenFolder, seenTitle;
    bool boxShown = false;
    WhenShown([&](QFileDialog& d) {
        seenFilters = d.nameFilters();
        seenFolder = d.directory().absolutePath();
        seenTitle = d.windowTitle();
        // The header check box is looked up by its object name. It starts unchecked, and clicking
        // it is what later makes IsFirstRowHeader true.
        auto* box = d.findChild<QCheckBox*>("1276");
        ASSERT_NE(box, nullptr);
        boxShown = !box->isHidden();
        d.grab().save("shared_import_dialog.png");
        EXPECT_FALSE(box->isChecked());
        box->click();
        auto* types = d.findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        // Setting the index alone does not act like a user's pick, so both activation signals are
        // emitted too. The test expects the second filter to make IsTabDelimited true.
        types->setCurrentIndex(1);
        Q_EMIT types->activated(1);
        Q_EMIT types->textActivated(types->itemText(1));
        d.selectFile(QString::fromStdString((dir / "rows.csv").string()));
        // Accepting with rows.csv selected makes DoModal return IDOK and GetPathName return that
        // full path.
        static_cast<QDialog&>(d).accept();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(seenTitle.toStdString(), "インポート");
    EXPECT_EQ(seenFolder.toStdString(), dir.path().string());
    ASSERT_EQ(seenFilters.size(), 2);
    // Each filter keeps its own label with the extension in brackets, then gets Qt's pattern list
    // with lower- and upper-case forms.
    EXPECT_EQ(seenFilters[0].toStdString(), "CSV(カンマ区切り) (*.csv) (*.csv *.CSV)");
    EXPECT_TRUE(boxShown);
    EXPECT_TRUE(dlg.IsFirstRowHeader());
    EXPECT_TRUE(dlg.IsTabDelimited());
    EXPECT_EQ(dlg.GetPathName(), (dir / "rows.csv").string());

    // Cancelled: nothing chosen.
    CQorImportDlg again(0, nullptr, dir.path().string());
    // A rejected dialog returns IDCANCEL, and neither flag is set because nothing was clicked or
    // chosen.
    WhenShown([](QFileDialog& d) { d.reject(); });
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    EXPECT_FALSE(again.IsFirstRowHeader());
    EXPECT_FALSE(again.IsTabDelimited());
}

TEST(DropEdit, TakesTheFullPathOfExactlyOneDroppedFile) {
    CWnd parent;
    ASSERT_TRUE(parent.Create(WS_VISIBLE, CRect(0, 0, 300, 100), nullptr, 0));
    CDropOkEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 290, 30), &parent, 1103));
    edit.SetWindowText("before");
    QWidget* widget = edit.Widget();
    ASSERT_NE(widget, nullptr);
    // The drop lands on the line edit itself.
    if (auto* line = widget->findChild<QLineEdit*>()) widget = line;
    // No limit of 260 characters on what is taken.
    const std::string longPath = "/data/" + std::string(400, 'x') + ".csv";
    // Each drop sends a drag-enter before the drop, so a widget that takes drops only after
    // accepting the enter sees the same order as a real drag.
    auto drop = [&](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        // As a drag does: it enters the edit, then drops.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    // Two files at once are refused and the text stays as it was. The non-local URL below is
    // refused as well.
    drop({QUrl::fromLocalFile("/data/a.csv"), QUrl::fromLocalFile("/data/b.csv")});
    EXPECT_EQ(edit.GetWindowText(), "before");
    drop({QUrl("http://example.invalid/a.csv")});
    EXPECT_EQ(edit.GetWindowText(), "before");
    // Only a single local file replaces the text, and the whole 400-character name must arrive
    // unchanged.
    drop({QUrl::fromLocalFile(QString::fromStdString(longPath))});
    EXPECT_EQ(edit.GetWindowText(), longPath);
    parent.DestroyWindow();
}

}  // namespace
