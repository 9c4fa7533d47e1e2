// The form designer's own dialogs and menus through the program, as `vantor`
// shows them on the walk-through's demo file: a new form of the stored
// command on the form screen, the design menu opened by a right click on the
// canvas, the element property sheet with a previewed and applied change,
// the item settings and the command's items, test mode's menu, and a row of
// the item list dragged back onto the form with the mouse. A picture per step
// is left in the build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "app/view/vantorview.h"
#include "demoprogram.h"
#include "form/element.h"
#include "form/propsheet.h"
#include "formctl/formctrl.h"
#include "formctl/itemlists.h"
#include "formctlqt/proppageview.h"
#include "formprogram.h"
#include "formqt/propviews.h"
#include "shared/itemdialogs.h"
#include "ui/qt/qt.h"

namespace {

constexpr const char kDemoCommand[] = "商品一覧";

class FormDesignerThroughProgram : public programtest::DemoProgram {
  protected:
    FormDesignerThroughProgram() : DemoProgram("formdesigner") {
        // The views the program installs at start.
        formqt::InstallPropertySheetView();
        formctl::qt::InstallFormControlViews();
    }

    CVantorFormCtrl* Form() { return programtest::HostedForm(Ctrl()); }
    CFormWnd& Canvas() { return Form()->Canvas(); }
    QWidget* CanvasWidget() { return ui::qt::ClientWidget(&Canvas()); }
    // A point in an element's body, away from its handles.
    static QPoint Inside(const CFeBaseObject& e) {
        const CRect r = e.GetDeviceRect();
        return {r.left + r.Width() / 3, r.CenterPoint().y};
    }
    std::string UndoText() {
        std::string text;
        Canvas().GetUndoText(&text);
        return text;
    }

    // A right click at a canvas point: the design menu that comes up is
    // pictured and its entry starting with entry chosen with the keyboard;
    // the command it posts is carried out. Answers the menu's entries.
    std::vector<std::string> ChooseFromMenu(QPoint at, const char* entry,
                                            const std::string& picture) {
        std::vector<std::string> texts;
        // A timer of this call's own: it never fires after the call.
        QTimer menu;
        menu.setSingleShot(true);
        QObject::connect(&menu, &QTimer::timeout, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(popup, nullptr) << entry;
            EXPECT_TRUE(popup->grab().save(QString::fromStdString(Review(picture))));
            QAction* chosen = nullptr;
            for (QAction* a : popup->actions()) {
                texts.push_back(a->text().toStdString());
                if (!chosen && a->text().startsWith(QString::fromUtf8(entry))) chosen = a;
            }
            if (!chosen) {
                ADD_FAILURE() << "no entry " << entry;
                popup->close();
                return;
            }
            EXPECT_TRUE(chosen->isEnabled()) << entry;
            popup->setActiveAction(chosen);
            QTest::keyClick(popup, Qt::Key_Return);
        });
        menu.start(20);
        QTest::mouseClick(CanvasWidget(), Qt::RightButton, Qt::NoModifier, at);
        QApplication::processEvents();
        return texts;
    }

    // The screen with a new form of the demo's command, generated from its
    // items.
    void NewForm(programtest::ModalSteps& modal) {
        MakeDemo();
        Start(false);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(View().SelectCommand(kDemoCommand, false));
        ASSERT_TRUE(View().Execute(app::ID_EDIT_FORM));
        ASSERT_NE(Form(), nullptr);
        modal.steps.push_back([](QWidget& d) {
            auto* ok = d.findChild<QPushButton*>("1");
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        ASSERT_TRUE(View().Execute(app::ID_NEW_FORM));
        ASSERT_GT(Canvas().GetObjectCount(), 0);
        QApplication::processEvents();
    }
};

QPushButton* NamedButton(QWidget& d, const char* name) {
    return d.findChild<QPushButton*>(QString::fromUtf8(name));
}

// The element property sheet from the edit's design menu: every page shown,
// X typed on the position page enables the preview, which moves the element
// while the sheet is up; OK keeps it as one step that marks the form.
TEST_F(FormDesignerThroughProgram, TheDesignMenuOpensThePropertySheetWhoseOkIsOneStep) {
    programtest::ModalSteps modal;
    NewForm(modal);
    if (HasFatalFailure()) return;
    CFeControl* edit = Canvas().FindControlByTabIndex(2);
    ASSERT_NE(edit, nullptr);
    const std::string name = edit->GetName();
    const CPoint before = edit->GetTopLeft();
    const int steps = Canvas().GetUndoArray().GetCount();
    ASSERT_FALSE(Canvas().IsModified());

    std::vector<std::string> captions;
    int previewedLeft = -1;
    modal.steps.push_back([&](QWidget& d) {
        auto* tabs = d.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            captions.push_back(tabs->tabText(i).toStdString());
            EXPECT_TRUE(
                d.grab().save(QString::fromStdString(Review("sheet_" + std::to_string(i)))));
        }
        auto* x = d.findChild<QLineEdit*>(QString::number(CPropPosPage::kIdX));
        ASSERT_NE(x, nullptr);
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(x)) tabs->setCurrentIndex(i);
        auto* preview = d.findChild<QPushButton*>(QString::number(0x3021));
        ASSERT_NE(preview, nullptr);
        EXPECT_FALSE(preview->isEnabled());
        x->setFocus();
        x->selectAll();
        QTest::keyClicks(x, "30");
        EXPECT_TRUE(preview->isEnabled());
        QTest::mouseClick(preview, Qt::LeftButton);
        previewedLeft = Canvas().GetObjectList().FindByName(name)->GetTopLeft().x;
        QTest::mouseClick(d.findChild<QPushButton*>(QString::number(IDOK)), Qt::LeftButton);
    });
    const std::vector<std::string> entries =
        ChooseFromMenu(Inside(*edit), "プロパティ", "menu_control");
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front(), "プロパティ(&I)...");
    ASSERT_GE(captions.size(), 3u);
    EXPECT_EQ(previewedLeft, 300);
    const CFeBaseObject* after = Canvas().GetObjectList().FindByName(name);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetTopLeft(), CPoint(300, before.y));
    EXPECT_EQ(Canvas().GetUndoArray().GetCount(), steps + 1);
    EXPECT_EQ(UndoText(), "オブジェクトのプロパティを元に戻す");
    EXPECT_TRUE(Canvas().IsModified());
    Picture("sheet_applied");

    // Cancel after a preview leaves the form as it was, with no step.
    modal.steps.push_back([&](QWidget& d) {
        auto* x = d.findChild<QLineEdit*>(QString::number(CPropPosPage::kIdX));
        ASSERT_NE(x, nullptr);
        x->setFocus();
        x->selectAll();
        QTest::keyClicks(x, "50");
        QTest::mouseClick(d.findChild<QPushButton*>(QString::number(0x3021)), Qt::LeftButton);
        EXPECT_EQ(Canvas().GetObjectList().FindByName(name)->GetTopLeft().x, 500);
        QTest::mouseClick(d.findChild<QPushButton*>(QString::number(IDCANCEL)), Qt::LeftButton);
    });
    ChooseFromMenu(Inside(*after), "プロパティ", "menu_control_again");
    EXPECT_EQ(Canvas().GetObjectList().FindByName(name)->GetTopLeft(), CPoint(300, before.y));
    EXPECT_EQ(Canvas().GetUndoArray().GetCount(), steps + 1);
    for (const auto& box : boxes_->Shown()) ADD_FAILURE() << box.text;
}

// The form's design menu on an empty place: the item settings with a key set
// on one row, applied as one step; in test mode its own menu shows the
// command's items and ends the test.
TEST_F(FormDesignerThroughProgram, TheItemDialogsComeFromTheFormAndTestMenus) {
    programtest::ModalSteps modal;
    NewForm(modal);
    if (HasFatalFailure()) return;
    const QPoint empty(CanvasWidget()->width() - 30, CanvasWidget()->height() - 30);
    const BOOL keyBefore = Form()->Items().GetAt(1)->GetUpdateKey();
    int rows = 0;
    modal.steps.push_back([&](QWidget& d) {
        auto* list = d.findChild<QTreeWidget*>();
        ASSERT_NE(list, nullptr);
        rows = list->topLevelItemCount();
        list->clearSelection();
        list->topLevelItem(1)->setSelected(true);
        QTest::mouseClick(NamedButton(d, "key"), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().save(QString::fromStdString(Review("item_settings"))));
        QTest::mouseClick(NamedButton(d, "ok"), Qt::LeftButton);
    });
    ChooseFromMenu(empty, "項目の設定", "menu_form");
    EXPECT_EQ(modal.seen.back(), std::to_string(itemdlg::kListTemplate));
    EXPECT_EQ(rows, Form()->Items().GetSize());
    EXPECT_NE(Form()->Items().GetAt(1)->GetUpdateKey(), keyBefore);
    EXPECT_EQ(UndoText(), "項目の設定を元に戻す");
    EXPECT_TRUE(Canvas().IsModified());

    ASSERT_TRUE(View().Execute(app::ID_FORM_TEST));
    ASSERT_EQ(Canvas().GetMode(), form::kModeTest);
    std::string commandName;
    modal.steps.push_back([&](QWidget& d) {
        auto* label = d.findChild<QLabel*>(QString::number(itemdlg::kCommandNameText));
        ASSERT_NE(label, nullptr);
        commandName = label->text().toStdString();
        EXPECT_TRUE(d.grab().save(QString::fromStdString(Review("command_items"))));
        QTest::mouseClick(NamedButton(d, "ok"), Qt::LeftButton);
    });
    ChooseFromMenu(empty, "コマンド情報", "menu_test");
    EXPECT_EQ(modal.seen.back(), std::to_string(itemdlg::kCommandTemplate));
    EXPECT_EQ(commandName, kDemoCommand);
    ChooseFromMenu(empty, "テストの終了", "menu_test_end");
    EXPECT_EQ(Canvas().GetMode(), form::kModeDesign);
    for (const auto& box : boxes_->Shown()) ADD_FAILURE() << box.text;
}

// An edit deleted from the form frees its row in the item list; the row
// dragged with the mouse onto the canvas comes back as a heading and an edit
// in one step, the outline shown while it moves and gone after.
TEST_F(FormDesignerThroughProgram, AnItemListRowDraggedOntoTheCanvasIsPlacedAgain) {
    programtest::ModalSteps modal;
    NewForm(modal);
    if (HasFatalFailure()) return;
    CDataSourceList* list = Form()->DataSourceList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->IsWindowVisible());
    const int last = list->List().GetItemCount() - 1;
    ASSERT_GT(last, 0);
    const int id = static_cast<int>(Form()->Items().GetAt(last)->GetID());
    CFeBaseObject* edit = Canvas().GetObjectList().FindByID(id);
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(CanvasWidget(), Qt::LeftButton, Qt::NoModifier, Inside(*edit));
    ASSERT_TRUE(Canvas().GetObjectList().IsSelected(edit));
    ASSERT_FALSE(Canvas().GetObjectList().IsMultiSelect());
    ASSERT_TRUE(View().Execute(app::ID_EDIT_CLEAR));
    QApplication::processEvents();
    ASSERT_FALSE(Canvas().IsItemPlaced(id));
    const int count = Canvas().GetObjectCount();
    const int steps = Canvas().GetUndoArray().GetCount();

    // Pressed on the row, moved past the drag distance: the list captures
    // the mouse, so the rest of the gesture goes to its window.
    QTreeWidget* rows = ui::qt::ListWidgetOf(list->List());
    ASSERT_NE(rows, nullptr);
    const QPoint row = rows->visualItemRect(rows->topLevelItem(last)).center();
    QWidget* viewport = rows->viewport();
    auto send = [](QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButton button,
                   Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, to->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(to, &e);
    };
    send(viewport, QEvent::MouseButtonPress, row, Qt::LeftButton, Qt::LeftButton);
    send(viewport, QEvent::MouseMove, row + QPoint(0, 12), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(list->IsDragging());
    QWidget* listWindow = ui::qt::ClientWidget(list);
    const QPoint drop =
        CanvasWidget()->mapTo(CanvasWidget()->window(), QPoint(CanvasWidget()->width() / 2, 40));
    const QPoint inList = listWindow->mapFrom(listWindow->window(), drop);
    send(listWindow, QEvent::MouseMove, inList, Qt::NoButton, Qt::LeftButton);
    ASSERT_NE(list->Outline(), nullptr);
    EXPECT_EQ(list->Outline()->GetCount(), 1);
    Picture("row_outline");
    send(listWindow, QEvent::MouseButtonRelease, inList, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    EXPECT_FALSE(list->IsDragging());
    EXPECT_TRUE(Canvas().IsItemPlaced(id));
    EXPECT_EQ(Canvas().GetObjectCount(), count + 2);
    EXPECT_EQ(Canvas().GetUndoArray().GetCount(), steps + 1);
    EXPECT_EQ(UndoText(), "オブジェクトのドラッグを元に戻す");
    Picture("row_placed");
    for (const auto& box : boxes_->Shown()) ADD_FAILURE() << box.text;
}

}  // namespace
