// The database-name and date-format dialogs on screen, offscreen, with
// pictures left in the build folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "app/databases/entrydb.h"
#include "app/databases/views.h"
#include "app/settings/profile.h"
#include "dialogs/qtviews.h"
#include "filestest.h"

namespace {

// Views name their controls by id in decimal; returns null when no button carries the name.
QAbstractButton* ButtonNamed(QWidget* dialog, const char* name) {
    for (auto* b : dialog->findChildren<QAbstractButton*>()) {
        if (b->objectName() == name) return b;
    }
    return nullptr;
}

TEST(DatabaseViews, RegistrationAndDateFormatOnScreen) {
    // Both registrations come before DoModal so the dialogs open as Qt windows.
    InstallQtDialogs();
    InstallDatabaseDialogViews();
    // DB_NEC gives the kind its own term in the caption, the label and the heading.
    filestest::Control rig(DB_NEC);
    app::CProfile profile;
    app::CDbInfoArray databases(profile);
    databases.Add("SALES", "scott");
    CEntryDbDlg dialog(&rig.ctrl(), databases);
    QString heading, label, title;
    // A zero delay fires once the modal loop runs, so activeModalWidget is the dialog.
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        auto* list = d->findChild<QTreeWidget*>("1094");
        ASSERT_NE(list, nullptr);
        heading = list->headerItem()->text(0);
        title = d->windowTitle();
        label = d->findChild<QLabel*>("1253")->text();
        QTest::keyClicks(d->findChild<QLineEdit*>("1046"), "HR");
        QTest::keyClicks(d->findChild<QLineEdit*>("1141"), "adams");
        ButtonNamed(d, "1000")->click();
        EXPECT_EQ(list->topLevelItemCount(), 2);
        // Row 1 is the last of two rows, so up is enabled and down is not.
        list->setCurrentItem(list->topLevelItem(1));
        EXPECT_TRUE(ButtonNamed(d, "1135")->isEnabled());
        EXPECT_FALSE(ButtonNamed(d, "1055")->isEnabled());
        // Moves HR above SALES, which databases[0] confirms after OK.
        ButtonNamed(d, "1135")->click();
        d->grab().save("app_databases_entry.png");
        // The button named "1" ends the dialog with IDOK, which the DoModal check expects.
        ButtonNamed(d, "1")->click();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(heading.toStdString(), "ステーション");
    EXPECT_EQ(label.toStdString(), "ステーション名(&N)");
    EXPECT_EQ(title.toStdString(), "ステーション名登録");
    ASSERT_EQ(databases.GetSize(), 2u);
    EXPECT_EQ(databases[0].GetDbName(), "HR");
    // The users come in list order after the move.
    EXPECT_EQ(rig.ctrl().registeredUsers(), (std::vector<std::string>{"adams", "scott"}));

    CDateFormatDlg format("YYYY/MM/DD");
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        d->grab().save("app_databases_date_format.png");
        ButtonNamed(d, "1")->click();
    });
    EXPECT_EQ(format.DoModal(), IDOK);
    // Accepting the unchanged text keeps the format.
    EXPECT_EQ(format.GetFormat(), "YYYY/MM/DD");
    // Clears the dialog runner so later tests start without one.
    SetDialogRunner(nullptr);
}

}  // namespace
