// The editor and its dialogs on screen, offscreen: the editor with three
// macros, a refused label edit restarting with the typed text, a drag onto a
// macro by calls and by the mouse, the context menus; a picture of the editor
// and of every page, dialog and wizard page is left in the build folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "app/macro/macroedit.h"
#include "app/macro/macroviews.h"
#include "app/macro/macrowizard.h"
#include "app/settings/records.h"
#include "dialogs/qtviews.h"
#include "macrofixture.h"
#include "ui/qt/qt.h"
#include "ui/system.h"

namespace {

using namespace app;

class NoFiles : public MacroEditHost {
  public:
    std::optional<std::string> ChooseMacroFile(bool, const std::string&, bool*) override {
        return std::nullopt;
    }
    void AddToRecentFileList(const std::string&) override {}
};

class MacroEditorView : public macrotest::EditorFixture {
  protected:
    void SetUp() override {
        InstallQtDialogs();
        InstallMacroViews();
        AddCommand("受注", OUTPUT_DISPLAY, 0);
        AddCommand("出力", OUTPUT_FILE, 0);
        file_.NewMacroFile(Ctrl());
        ComPtr<IPage> top = file_.AddMacro("受注照会", Command("受注").get(), 0);
        file_.AddMacroCommand("明細出力", Command("出力").get(), {}, top.get(), 0, 1, 0);
        file_.AddMacro("出荷一覧", Command("出力").get(), 0);
        file_.AddMacro("月次請求", Command("受注").get(), 0);
    }
    void TearDown() override { SetDialogRunner(nullptr); }
    ComPtr<ICommandInfo> Command(const std::string& name) {
        return FindCommand(commands_.get(), name);
    }
    // When the next modal window shows: its picture, then act on it.
    static void Next(const QString& png, std::function<void(QWidget*)> act) {
        QTimer::singleShot(0, [png, act] {
            QWidget* d = QApplication::activeModalWidget();
            ASSERT_NE(d, nullptr) << png.toStdString();
            QApplication::processEvents();
            d->grab().save(png);
            act(d);
        });
    }
    static void Cancel(QWidget* d) {
        if (auto* dialog = qobject_cast<QDialog*>(d)) dialog->reject();
    }
    CMacroFile file_;
    CGeneralData general_;
    CMacroDesignData design_;
    NoFiles host_;
};

TEST_F(MacroEditorView, TheEditorEditsLabelsDragsAndShowsItsMenus) {
    CMacroEditDlg editor(Ctrl(), file_, general_, design_, host_);
    bool checked = false;
    Next("app_macro_editor.png", [&](QWidget* d) {
        auto& tree = editor.Tree();
        QTreeWidget* view = ui::qt::TreeWidgetOf(tree);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(view->window(), d);
        // Three macros under the root, the step below the first.
        HTREEITEM root = editor.RootItem();
        HTREEITEM first = tree.GetChildItem(root);
        HTREEITEM second = tree.GetNextSiblingItem(first);
        HTREEITEM third = tree.GetNextSiblingItem(second);
        ASSERT_TRUE(third);
        // A refused name: the edit comes back with the typed text once the
        // message has gone.
        tree.SelectItem(first);
        ASSERT_TRUE(tree.EditLabel(first));
        tree.SetEditText("出荷一覧");
        tree.EndEditLabelNow(FALSE);
        EXPECT_EQ(tree.GetEditItem(), nullptr);
        for (int i = 0; i < 5 && !tree.GetEditItem(); ++i) QApplication::processEvents();
        EXPECT_EQ(tree.GetEditItem(), first);
        EXPECT_EQ(tree.GetEditText(), "出荷一覧");
        tree.EndEditLabelNow(TRUE);
        // A drag of the third macro onto the second.
        tree.BeginDrag(third);
        tree.DragOver(second);
        tree.EndItemDrag();
        EXPECT_EQ(tree.GetItemText(tree.GetChildItem(second)), "月次請求");
        // The toolbar follows the selection.
        QAction* remove = d->findChild<QAction*>(QString::number(ID_MACRO_DELETE));
        ASSERT_NE(remove, nullptr);
        tree.SelectItem(root);
        QApplication::processEvents();
        QTimer::singleShot(150, [=, &editor, &checked] {
            auto& menuTree = editor.Tree();
            EXPECT_FALSE(remove->isEnabled());
            // The context menus: the root's, then an item's with the step
            // entry grayed under an item with a child.
            for (HTREEITEM item : {root, first}) {
                QTimer::singleShot(0, [item, root] {
                    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    ASSERT_NE(popup, nullptr);
                    popup->grab().save(item == root ? "app_macro_editor_menu_root.png"
                                                    : "app_macro_editor_menu_item.png");
                    if (item != root) {
                        for (QAction* a : popup->actions()) {
                            if (a->text() == "コマンドの追加(&A)...") EXPECT_FALSE(a->isEnabled());
                        }
                    }
                    popup->close();
                });
                CRect r = menuTree.GetItemRect(item, TRUE);
                CPoint screen(r.left + 2, r.top + 2);
                menuTree.ClientToScreen(&screen);
                editor.OnTreeContextMenu(screen);
                EXPECT_EQ(menuTree.GetSelectedItem(), item);
            }
            checked = true;
            Answer(IDNO);  // the save question on closing
            d->findChild<QPushButton*>("closeButton")->click();
        });
    });
    editor.DoModal();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(editor.IsEnded());
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "'出荷一覧'この名前は既に使用されています。",
                           "新しいマクロファイルは変更されています。ファイルに保存しますか？"}));
}

// The drag as the mouse makes it: pressed on a macro, moved past the drag
// distance and over another item, released there.
TEST_F(MacroEditorView, AMouseDragMovesAMacroUnderAnotherAndIsRefusedOntoItsOwnStep) {
    CMacroEditDlg editor(Ctrl(), file_, general_, design_, host_);
    bool checked = false;
    Next("app_macro_editor_drag.png", [&](QWidget* d) {
        auto& tree = editor.Tree();
        QTreeWidget* view = ui::qt::TreeWidgetOf(tree);
        ASSERT_NE(view, nullptr);
        // The first macro's step on view.
        tree.Expand(tree.GetChildItem(editor.RootItem()), TVE_EXPAND);
        QApplication::processEvents();
        QWidget* port = view->viewport();
        // The middle of an item's label, where a press takes the item.
        QWidget* client = ui::qt::ClientWidget(&tree);
        ASSERT_NE(client, nullptr);
        auto centre = [&](const char* text) {
            HTREEITEM found = nullptr;
            for (HTREEITEM at = tree.GetRootItem(); at && !found;) {
                if (tree.GetItemText(at) == text) found = at;
                HTREEITEM next = tree.GetChildItem(at);
                for (HTREEITEM up = at; !next && up; up = tree.GetParentItem(up))
                    next = tree.GetNextSiblingItem(up);
                at = next;
            }
            EXPECT_NE(found, nullptr) << text;
            const CRect r = found ? tree.GetItemRect(found, TRUE) : CRect();
            return port->mapFrom(client, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        };
        auto move = [port](QPoint at) {
            QMouseEvent e(QEvent::MouseMove, at, port->mapToGlobal(at), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(port, &e);
        };
        auto drag = [&](const char* from, const char* to) {
            const QPoint start = centre(from), end = centre(to);
            QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, start);
            move(start + QPoint(GetSystemMetrics(SM_CXDRAG) + 2, 0));
            move(end);
            QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, end);
            QApplication::processEvents();
        };
        HTREEITEM root = editor.RootItem();
        HTREEITEM first = tree.GetChildItem(root);
        HTREEITEM second = tree.GetNextSiblingItem(first);
        struct Case {
            const char* from;
            const char* to;
            HTREEITEM under;  // the target, whose children are checked
            std::vector<std::string> children;
        };
        const Case cases[] = {
            // Its branch goes under the other macro.
            {"月次請求", "出荷一覧", second, {"月次請求"}},
            // Onto its own step: refused, the step keeps no child.
            {"受注照会", "明細出力", tree.GetChildItem(first), {}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.from);
            drag(c.from, c.to);
            EXPECT_FALSE(tree.IsDragging());
            std::vector<std::string> children;
            for (HTREEITEM k = tree.GetChildItem(c.under); k; k = tree.GetNextSiblingItem(k))
                children.push_back(tree.GetItemText(k));
            EXPECT_EQ(children, c.children);
        }
        // The dropped macro's branch moved; the refused one stayed.
        std::vector<std::string> macros;
        for (HTREEITEM k = tree.GetChildItem(root); k; k = tree.GetNextSiblingItem(k))
            macros.push_back(tree.GetItemText(k));
        EXPECT_EQ(macros, (std::vector<std::string>{"受注照会", "出荷一覧"}));
        checked = true;
        Answer(IDNO);  // the save question on closing
        d->findChild<QPushButton*>("closeButton")->click();
    });
    editor.DoModal();
    EXPECT_TRUE(checked);
}

TEST_F(MacroEditorView, PicturesOfEveryPageDialogAndWizardPage) {
    // The file's sheet, both pages.
    Next("app_macro_file_general.png", [](QWidget* d) {
        auto* tabs = d->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->tabText(0).toStdString(), "全般");
        EXPECT_EQ(tabs->tabText(1).toStdString(), "デザイン");
        tabs->setCurrentIndex(1);
        QApplication::processEvents();
        d->grab().save("app_macro_file_design.png");
        Cancel(d);
    });
    ShowMacroFileProperties(file_, Ctrl(), nullptr);

    const std::string path = Path("pictures.vmq");
    ASSERT_TRUE(file_.Save(path));
    file_.Close();
    {
        CMacroFile opened;
        ASSERT_TRUE(opened.Open(path, FALSE));
        CMacroFileInfoDlg info(path, opened, Ctrl());
        Next("app_macro_file_info.png", [](QWidget* d) { Cancel(d); });
        info.DoModal();

        CMacroPropertyDlg properties(opened.GetRootPage().get(), Ctrl());
        Next("app_macro_properties.png", [](QWidget* d) { Cancel(d); });
        properties.DoModal();

        CMacroAddDlg add(Ctrl(), opened);
        Next("app_macro_add.png", [](QWidget* d) { Cancel(d); });
        add.DoModal();

        CMacroArrangeDlg arrange(opened);
        Next("app_macro_arrange.png", [](QWidget* d) { Cancel(d); });
        arrange.DoModal();
    }

    // The wizard's two pages; a command with conditions is needed to go on,
    // so the picture of the second page shows it empty after Back.
    Next("app_macro_wizard_command.png", [](QWidget* d) { Cancel(d); });
    EXPECT_FALSE(RunMacroStepWizard(Ctrl(), "受注", true, nullptr));
    Next("app_macro_wizard_autorun.png", [](QWidget* d) { Cancel(d); });
    EXPECT_FALSE(RunMacroStepWizard(Ctrl(), "出力", false, nullptr));
    {
        CRelationDataArray relations;
        CWizardMacroCommandPage step(Ctrl());
        CWizardMacroRelationPage links(Ctrl(), "受注", step, relations);
        CQorPropertySheet sheet(0, nullptr, 1);
        sheet.SetWizardMode();
        sheet.AddPage(&step);
        sheet.AddPage(&links);
        Next("app_macro_wizard_relation.png", [](QWidget* d) { Cancel(d); });
        sheet.DoModal();
    }

    CVFormNewDlg form(Ctrl(), "受注");
    Next("app_macro_form_new.png", [](QWidget* d) { Cancel(d); });
    form.DoModal();
}

}  // namespace
