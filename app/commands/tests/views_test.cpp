// The register and customize dialogs on screen, offscreen: what the user
// does reaches the models, and pictures are left in the build folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "app/commands/cmddialogs.h"
#include "app/commands/cmdproperty.h"
#include "app/commands/commandinfodlg.h"
#include "app/commands/filedetails.h"
#include "app/commands/views.h"
#include "com/classtable.h"
#include "commandstest.h"
#include "dialogs/qtviews.h"
#include "frame/persist.h"
#include "storage/storage.h"

namespace {

// Returns the first button whose object name matches, or nullptr if there is none; the views name
// controls by their numeric ids.
QAbstractButton* ButtonNamed(QWidget* dialog, const char* name) {
    for (auto* b : dialog->findChildren<QAbstractButton*>()) {
        if (b->objectName() == name) return b;
    }
    return nullptr;
}

TEST(CommandViews, RegisterAndCustomizeOnScreen) {
    // Both installs come before any dialog is built, so DoModal shows Qt widgets.
    InstallQtDialogs();
    InstallCommandDialogViews();
    commandstest::Rig rig;
    commandstest::AddCommand(rig.file.get(), {"売上"});
    // 仕入 carries SQL text while the other two commands use only the defaults.
    commandstest::AddCommand(rig.file.get(), {"仕入", "", "", {}, "SELECT 1"});
    commandstest::AddCommand(rig.file.get(), {"在庫"});

    CCmdAddDlg add(&rig.ctrl(), "売上");
    QString shown;
    // A zero-delay timer fires once the dialog's modal loop is running, so the active modal widget
    // is the dialog.
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        auto* edit = d->findChild<QLineEdit*>("1034");
        ASSERT_NE(edit, nullptr);
        shown = edit->text();
        // Pictures are saved with bare file names, into the folder the test runs from.
        d->grab().save("app_commands_register.png");
        // Clicking the "1" button accepts the dialog; the test expects that the result is not
        // IDCANCEL.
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
        // Row 1 is 仕入; after it moves to the end, the selection stays with it at row 2 and the
        // name field still shows it.
        list->setCurrentRow(1);
        ButtonNamed(d, "1132")->click();  // 仕入 to the end
        // Button 1072 is expected to be enabled once 仕入 is last and no longer at the top.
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
    // The names come in their new order, each with its old index: 売上 was 0, 在庫 2 and 仕入 1.
    customize.GetCommandOrder(names, positions);
    EXPECT_EQ(names, (std::vector<std::string>{"売上", "在庫", "仕入"}));
    EXPECT_EQ(positions, (std::vector<WORD>{0, 2, 1}));
    // No dialog runner is left behind for later tests.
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
    // The file's database name is set before the pages are built.
    rig.ctrl().put_FileDBName(BSTR("SALES"));
    CCmdCommandPage commands(&rig.ctrl());
    CCmdUserInfoPage user(&rig.ctrl());
    // Two pages go into one sheet; the tab widget 12320 switches between them.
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
        // The tree is expanded first, so the iterator counts every item and not just those already
        // shown.
        tree->expandAll();
        QTreeWidgetItemIterator it(tree);
        for (; *it; ++it) ++items;
        d->grab().save("app_commands_command_page.png");
        auto* tabs = d->findChild<QTabWidget*>("12320");
        // Index 1 is the user page, added second.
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
    // The command lists two columns, ENAME and SAL.
    dialog.command =
        commandstest::AddCommand(rig.file.get(), {"売上", "SCOTT", "EMP", {"ENAME", "SAL"}});
    int rows = 0;
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        // One top-level row is expected per column, so 2.
        rows = d->findChild<QTreeWidget*>("1209")->topLevelItemCount();
        d->grab().save("app_commands_command_info.png");
        ButtonNamed(d, "1")->click();
    });
    dialog.DoModal();
    EXPECT_EQ(rows, 2);
    SetDialogRunner(nullptr);
}

}  // namespace

namespace {

// Writes a command file of one command over SCOTT.EMP for the details.
std::string WriteFileOnDisk(commandstest::Rig& rig) {
    // EXPECT, not ASSERT, because this helper returns a value.
    ComPtr<ICommandFile> file;
    EXPECT_EQ(CoCreateInstance(CLSID_CommandFile, &file), S_OK);
    file->put_Server(BSTR("SALES"));
    file->put_Author(BSTR("山田"));
    file->put_Comment(BSTR("月次の集計"));
    commandstest::AddCommand(file.get(), {"売上"});
    // A fixed name in the rig's folder; this test writes only one file.
    const std::string path = (rig.dir / "details.kqf").string();
    auto persist = file.As<IPersistStorage>();
    EXPECT_EQ(StgSaveToPath(path.c_str(), [&](IStorage* s) { return persist->Save(s, FALSE); }),
              S_OK);
    return path;
}

TEST(CommandViews, TheFileDetailsAndTheSchemaRenameOnScreen) {
    InstallQtDialogs();
    InstallCommandDialogViews();
    commandstest::Rig rig;
    const std::string path = WriteFileOnDisk(rig);
    // Shown directly rather than through the open dialog; with true the rename button 1355 is
    // expected to be visible.
    CommandFileDetails details(&rig.ctrl(), false);
    bool renameVisible = false;
    QString typed;
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        auto* button = ButtonNamed(d, "1355");
        ASSERT_NE(button, nullptr);
        renameVisible = button->isVisible();
        d->findChild<QTreeWidget*>("1038")->expandAll();
        d->grab().save("app_commands_file_command_page.png");
        // The rename dialog: typed in small letters, shown in capitals.
        QTimer::singleShot(0, [&] {
            QWidget* r = QApplication::activeModalWidget();
            ASSERT_NE(r, nullptr);
            auto* current = r->findChild<QLineEdit*>("1356");
            auto* next = r->findChild<QLineEdit*>("1357");
            ASSERT_TRUE(current && next);
            // Focus is moved to each field before typing in it.
            current->setFocus();
            QTest::keyClicks(current, "scott");
            next->setFocus();
            QTest::keyClicks(next, "hr");
            // Read right after typing: the field already holds HR, not hr.
            typed = next->text();
            r->grab().save("app_commands_rename_schema.png");
            ButtonNamed(r, "1")->click();
        });
        button->click();
        auto* name = d->findChild<QLineEdit*>("1045");
        // Selecting all first makes HQ replace SALES instead of adding to it.
        name->selectAll();
        QTest::keyClicks(name, "HQ");
        d->findChild<QTabWidget*>("12320")->setCurrentIndex(1);
        d->grab().save("app_commands_file_user_page.png");
        ButtonNamed(d, "1")->click();
    });
    details.ShowDetails(path, true);
    EXPECT_TRUE(renameVisible);
    EXPECT_EQ(typed.toStdString(), "HR");
    ComPtr<IDispatch> got;
    // The file is read back from disk to see both the new server name and the renamed owner.
    rig.ctrl().GetFileProperty(BSTR(path), got.put());
    ASSERT_NE(got, nullptr);
    ComPtr<ICommandFile> file = got.As<ICommandFile>();
    BSTR server;
    file->get_Server(&server);
    EXPECT_EQ(server.str(), "HQ");
    ComPtr<IDispatch> command;
    file->GetCommand(BSTR("売上"), command.put());
    EXPECT_EQ(commandstest::TableNames(command.As<ICommandInfo>().get()),
              std::vector<std::string>{"HR.EMP"});
    SetDialogRunner(nullptr);
}

}  // namespace

namespace {

TEST(CommandViews, TheCustomizeListMovesARowDraggedWithTheMouse) {
    InstallQtDialogs();
    InstallCommandDialogViews();
    commandstest::Rig rig;
    // Four commands, a to d, in rows 0 to 3.
    for (const char* name : {"a", "b", "c", "d"}) commandstest::AddCommand(rig.file.get(), {name});
    struct Case {
        const char* what;
        int from;
        int to;  // the row released over; 4: below the last row
        std::vector<std::string> order;
        std::string selected;
    };
    const Case cases[] = {
        {"down before d", 0, 3, {"b", "c", "a", "d"}, "a"},
        {"up before a", 3, 0, {"d", "a", "b", "c"}, "d"},
        {"below the last row", 1, 4, {"a", "c", "d", "b"}, "b"},
        // Released over the row after it: nothing moves.
        {"onto the next row", 1, 2, {"a", "b", "c", "d"}, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCmdCustomizeDlg customize(&rig.ctrl());
        std::string name;
        QTimer::singleShot(0, [&] {
            QWidget* d = QApplication::activeModalWidget();
            ASSERT_NE(d, nullptr);
            auto* list = d->findChild<QListWidget*>("1036");
            ASSERT_NE(list, nullptr);
            QWidget* port = list->viewport();
            // The drag starts at the center of the from row and ends at the center of the to row,
            // or 10 pixels below the last row when to is 4.
            const QPoint start = list->visualItemRect(list->item(c.from)).center();
            const QRect last = list->visualItemRect(list->item(3));
            const QPoint end = c.to < 4 ? list->visualItemRect(list->item(c.to)).center()
                                        : QPoint(last.center().x(), last.bottom() + 10);
            QTest::mousePress(port, Qt::LeftButton, {}, start);
            // A move halfway before the final one, so the view sees a move between press and
            // release.
            QTest::mouseMove(port, (start + end) / 2);
            QTest::mouseMove(port, end);
            // Only the first case saves a picture, taken while the drag is still held.
            if (c.from == 0) d->grab().save("app_commands_customize_drag.png");
            QTest::mouseRelease(port, Qt::LeftButton, {}, end);
            // After the drop, the name field shows the moved row, which is still selected.
            name = d->findChild<QLineEdit*>("1037")->text().toStdString();
            ButtonNamed(d, "1")->click();
        });
        // A new dialog is built for each case, so each case starts from a, b, c, d.
        ASSERT_EQ(customize.DoModal(), IDOK);
        std::vector<std::string> names;
        std::vector<WORD> positions;
        customize.GetCommandOrder(names, positions);
        // Example: dropping row 0 over row 3 puts a before d, giving b, c, a, d; dropping b over c
        // leaves the order as it was.
        EXPECT_EQ(names, c.order);
        EXPECT_EQ(name, c.selected);
    }
    SetDialogRunner(nullptr);
}

}  // namespace
