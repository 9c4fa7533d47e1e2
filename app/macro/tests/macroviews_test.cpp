// The menu on screen, offscreen: each style shows the file's macros and a
// click or a choice picks one; a picture of each style is left in the build
// folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QTreeWidget>

#include "app/macro/macroselect.h"
#include "app/macro/macroviews.h"
#include "dialogs/qtviews.h"
#include "macrofixture.h"

namespace {

using app::CMacroFile;
using app::CMacroSelectDlg;

// Finds a button by its object name, which is the dialog item id written in decimal; returns
// nullptr when no button matches.
QAbstractButton* ButtonNamed(QWidget* dialog, int id) {
    for (auto* b : dialog->findChildren<QAbstractButton*>()) {
        if (b->objectName() == QString::number(id)) return b;
    }
    return nullptr;
}

class MacroMenuView : public macrotest::MacroFixture {};

TEST_F(MacroMenuView, EachStyleShowsTheMacrosAndPicksOne) {
    // These calls install the Qt views so that DoModal shows a real dialog;
    // SetDialogRunner(nullptr) at the end clears the runner again.
    InstallQtDialogs();
    app::InstallMacroViews();
    auto csv = AddCommand("CSV", OUTPUT_FILE, 0);
    auto sheet = AddCommand("シート", OUTPUT_DISPLAY, 0);
    CMacroFile file;
    ASSERT_TRUE(file.NewMacroFile(*control_));
    file.AddMacro("受注照会", sheet.get(), 0);
    file.AddMacro("出荷一覧", csv.get(), 0);
    file.AddMacro("月次請求の集計", csv.get(), 0);
    file.SetTitle("業務メニュー");
    file.SetHorzArrange(2);
    file.SetVertArrange(1);
    const char* names[] = {"buttons", "radio", "list", "combo"};
    // names is indexed by the style value itself. Each pass resets the remembered pick so that no
    // style starts from the previous style's choice.
    for (int style = app::kMenuPushButtons; style <= app::kMenuCombo; ++style) {
        SCOPED_TRACE(style);
        file.SetDlgType(style);
        CMacroSelectDlg::ResetLastPicked();
        CMacroSelectDlg menu(file, commands_.get());
        QString caption, closeText;
        // The zero-time timer fires inside DoModal's event loop, once the modal dialog is active,
        // and drives the dialog from there.
        QTimer::singleShot(0, [&] {
            QWidget* d = QApplication::activeModalWidget();
            ASSERT_NE(d, nullptr);
            caption = d->windowTitle();
            if (auto* close = ButtonNamed(d, IDCANCEL)) closeText = close->text();
            // Pending events are processed before grab so that the picture shows the laid-out
            // dialog; the file is saved relative to the working directory.
            QApplication::processEvents();
            d->grab().save(QString("app_macro_menu_%1.png").arg(names[style]));
            switch (style) {
                case app::kMenuPushButtons:
                    ButtonNamed(d, app::kFirstMacroButton + 2)->click();
                    break;
                case app::kMenuRadioButtons:
                    ButtonNamed(d, app::kFirstMacroRadio + 2)->click();
                    ButtonNamed(d, app::IDC_MACRO_EXECUTE)->click();
                    break;
                case app::kMenuList: {
                    auto* list = d->findChild<QTreeWidget*>();
                    ASSERT_NE(list, nullptr);
                    EXPECT_EQ(list->topLevelItem(0)->text(1).toStdString(), "シート");
                    // Item 0 is deselected so that only the third macro is selected when execute
                    // is pressed.
                    list->topLevelItem(2)->setSelected(true);
                    list->topLevelItem(0)->setSelected(false);
                    ButtonNamed(d, app::IDC_MACRO_EXECUTE)->click();
                    break;
                }
                default: {
                    auto* combo = d->findChild<QComboBox*>(QString::number(app::IDC_MACRO_COMBO));
                    ASSERT_NE(combo, nullptr);
                    EXPECT_EQ(combo->count(), 3);
                    combo->setCurrentIndex(2);
                    // Qt emits activated only for a user's choice, never for setCurrentIndex, so
                    // the signal is emitted by hand here.
                    combo->activated(2);
                    ButtonNamed(d, app::IDC_MACRO_EXECUTE)->click();
                    break;
                }
            }
        });
        // Every style picks the third macro, so all four must return IDOK with the same title.
        ASSERT_EQ(menu.DoModal(), IDOK);
        EXPECT_EQ(caption.toStdString(), "業務メニュー");
        EXPECT_EQ(closeText.toStdString(), "閉じる(&C)");
        EXPECT_EQ(menu.GetSelectedTitle(), "月次請求の集計");
    }
    SetDialogRunner(nullptr);
}

}  // namespace
