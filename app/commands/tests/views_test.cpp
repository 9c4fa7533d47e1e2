// The register and customize dialogs on screen, offscreen: what the user
// does reaches the models, and pictures are left in the build folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "app/commands/cmddialogs.h"
#include "app/commands/cmdproperty.h"
#include "app/commands/commandinfodlg.h"
#include "app/commands/views.h"
#include "commandstest.h"
#include "dialogs/qtviews.h"

namespace {

QAbstractButton* ButtonNamed(QWidget* dialog, const char* name) {
    for (auto* b : dialog->findChildren<QAbstractButton*>()) {
        if (b->objectName() == name) return b;
    }
    return nullptr;
}

TEST(CommandViews, RegisterAndCustomizeOnScreen) {
    InstallQtDialogs();
    InstallCommandDialogViews();
    commandstest::Rig rig;
    commandstest::AddCommand(rig.file.get(), {"売上"});
    commandstest::AddCommand(rig.file.get(), {"仕入", "", "", {}, "SELECT 1"});
    commandstest::AddCommand(rig.file.get(), {"在庫"});

    CCmdAddDlg add(&rig.ctrl(), "売上");
    QString shown;
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        auto* edit = d->findChild<QLineEdit*>("1034");
        ASSERT_NE(edit, nullptr);
        shown = edit->text();
        d->grab().save("app_commands_register.png");
        ButtonNamed(d, "1")->click();
    });
    EXPECT_NE(add.DoModal(), IDCANCEL);
    EXPECT_EQ(shown.toStdString(), "売上");
    EXPECT_EQ(add.GetName(), "売上");

    CCmdCustomizeDlg customize(&rig.ctrl());
    bool topEnabled = true;
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        auto* list = d->findChild<QListWidget*>("1036");
        ASSERT_NE(list, nullptr);
        list->setCurrentRow(1);
        ButtonNamed(d, "1132")->click();  // 仕入 to the end
        topEnabled = ButtonNamed(d, "1072")->isEnabled();
        EXPECT_EQ(list->currentRow(), 2);
        EXPECT_EQ(d->findChild<QLineEdit*>("1037")->text().toStdString(), "仕入");
        d->grab().save("app_commands_customize.png");
        ButtonNamed(d, "1")->click();
    });
    ASSERT_EQ(customize.DoModal(), IDOK);
    EXPECT_TRUE(topEnabled);
    std::vector<std::string> names;
    std::vector<WORD> positions;
    customize.GetCommandOrder(names, positions);
    EXPECT_EQ(names, (std::vector<std::string>{"売上", "在庫", "仕入"}));
    EXPECT_EQ(positions, (std::vector<WORD>{0, 2, 1}));
    SetDialogRunner(nullptr);
}

}  // namespace

namespace {

TEST(CommandViews, ThePropertySheetOnScreen) {
    InstallQtDialogs();
    InstallCommandDialogViews();
    commandstest::Rig rig;
    rig.NewFile();
    commandstest::AddCommand(rig.file.get(), {"売上"});
    rig.ctrl().put_FileDBName(BSTR("SALES"));
    CCmdCommandPage commands(&rig.ctrl());
    CCmdUserInfoPage user(&rig.ctrl());
    CCmdPropertySheet sheet;
    sheet.AddPage(&commands);
    sheet.AddPage(&user);
    int items = 0;
    QString title;
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        title = d->windowTitle();
        auto* tree = d->findChild<QTreeWidget*>("1038");
        ASSERT_NE(tree, nullptr);
        tree->expandAll();
        QTreeWidgetItemIterator it(tree);
        for (; *it; ++it) ++items;
        d->grab().save("app_commands_command_page.png");
        auto* tabs = d->findChild<QTabWidget*>("12320");
        tabs->setCurrentIndex(1);
        d->grab().save("app_commands_user_page.png");
        ButtonNamed(d, "1")->click();
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(title.toStdString(), "コマンドファイルのプロパティ");
    // The root, the new file's command and 売上, each with its two folders
    // and 売上's table.
    EXPECT_EQ(items, 1 + 2 * 3 + 1);
    SetDialogRunner(nullptr);
}

}  // namespace

namespace {

TEST(CommandViews, TheCommandInformationOnScreen) {
    InstallQtDialogs();
    InstallCommandDialogViews();
    commandstest::Rig rig;
    CCommandInfoDlg dialog;
    dialog.command =
        commandstest::AddCommand(rig.file.get(), {"売上", "SCOTT", "EMP", {"ENAME", "SAL"}});
    int rows = 0;
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        rows = d->findChild<QTreeWidget*>("1209")->topLevelItemCount();
        d->grab().save("app_commands_command_info.png");
        ButtonNamed(d, "1")->click();
    });
    dialog.DoModal();
    EXPECT_EQ(rows, 2);
    SetDialogRunner(nullptr);
}

}  // namespace
