// The form wizard on Qt, offscreen, through the form library's views: the
// buttons each page shows, a refused grid keeping the page, the item style
// dialog over two rows, Finish; pictures form_wizard_<template>.png and
// form_itemstyle_360.png in the build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>

#include "form/formdialogs.h"
#include "form/previews.h"
#include "form/selectvalues.h"
#include "form/wizard.h"
#include "formqt/propviews.h"
#include "formtest.h"
#include "ui/gdi.h"
#include "ui/msgbox.h"
#include "ui/system.h"

namespace {

void OnNextModal(std::function<void(QDialog*)> act) {
    // As in the select tests, a zero-delay timer reaches the modal dialog once its loop runs.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

// Finds the push button whose object name is the decimal control ID, or null.
QPushButton* Button(QWidget* w, UINT id) {
    return w->findChild<QPushButton*>(QString::number(id));
}

// Each test gets scripted message boxes and an owner widget with the property sheet view
// installed. It also has two items with styles loaded from them, and a layout reset with a 12-unit
// character height (a negative lfHeight).
class WizardView : public formtest::FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        boxes = std::make_shared<ui::ScriptedMessageBoxes>();
        ui::SetMessageBoxBackend(boxes);
        owner = std::make_unique<QWidget>();
        formqt::InstallPropertySheetView(owner.get());
        // A text and a number: the last page pictures their kinds apart.
        for (auto [column, type] : {std::pair{"NAME", TYPE_SBCS}, std::pair{"AGE", TYPE_NUM}}) {
            auto item = std::make_unique<CItemInfo>();
            item->SetColumnName(column);
            item->SetItemName(column);
            item->SetDataType(type);
            items.Add(std::move(item));
        }
        styles.LoadFromItems(items);
        CFont font;
        LOGFONT lf{};
        lf.lfHeight = -12;
        font.CreateFontIndirect(&lf);
        layout.ResetLayout(&font);
    }
    void TearDown() override {
        auto& registry = ui::DialogRegistry::Of(form::FormModule().Name());
        // The five templates are cleared in the module's shared registry before the owner widget
        // is destroyed.
        for (UINT id : {UINT(CPropertySheet::kTemplateId), form::kItemStyleDlgTemplate,
                        form::kSelectValueDlgTemplate, form::kGridDlgTemplate,
                        form::kFormPropertyDlgTemplate})
            registry.Register(id, {});
        owner.reset();
        ui::SetMessageBoxBackend(nullptr);
    }
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes;
    std::unique_ptr<QWidget> owner;
    CItemInfoArray items;
    CItemStyleArray styles;
    CLayoutData layout;
};

TEST_F(WizardView, ButtonsPerPageAndFinish) {
    struct Shown {
        bool back, next, finish;
    };
    std::vector<Shown> states;
    bool styled = false;
    OnNextModal([&](QDialog* d) {
        auto* stack = d->findChild<QStackedWidget*>();
        // Each call records whether back is enabled, next is shown and enabled, and finish is
        // shown. It also saves a picture named after the current page's object name.
        auto state = [&] {
            states.push_back(
                {Button(d, ID_WIZBACK)->isEnabled(),
                 Button(d, ID_WIZNEXT)->isVisible() && Button(d, ID_WIZNEXT)->isEnabled(),
                 Button(d, ID_WIZFINISH)->isVisible()});
            d->grab().save(QString("form_wizard_%1.png").arg(stack->currentWidget()->objectName()));
        };
        state();
        Button(d, ID_WIZNEXT)->click();
        state();
        // A grid above 50 mm keeps the page.
        auto* grid = stack->currentWidget()->findChild<QLineEdit*>(
            QString::number(CWizardFormStylePage::kIdGrid));
        ASSERT_NE(grid, nullptr);
        // setText does not emit textEdited, so the signal is sent by hand. The refused Next keeps
        // index 1 and shows the single message box counted at the end.
        grid->setText("50.1");
        Q_EMIT grid->textEdited(grid->text());
        Button(d, ID_WIZNEXT)->click();
        EXPECT_EQ(stack->currentIndex(), 1);
        grid->setText("50");
        Q_EMIT grid->textEdited(grid->text());
        // 50 is accepted and ends up in the layout as grid 500.
        Button(d, ID_WIZNEXT)->click();
        state();
        Button(d, ID_WIZNEXT)->click();
        state();
        Button(d, ID_WIZNEXT)->click();
        state();
        // The list named 1048 holds one row per item, and its icons differ between the text kind
        // and the number kind.
        auto* list = stack->currentWidget()->findChild<QListWidget*>("1048");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 2);
        const QImage text = list->item(0)->icon().pixmap(16).toImage();
        const QImage number = list->item(1)->icon().pixmap(16).toImage();
        EXPECT_FALSE(text.isNull());
        EXPECT_FALSE(number.isNull());
        EXPECT_NE(text, number);
        // With both rows selected, the style dialog's heading field is disabled, and the list kind
        // is applied to both styles.
        list->selectAll();
        OnNextModal([&](QDialog* style) {
            styled = true;
            EXPECT_FALSE(
                style->findChild<QLineEdit*>(QString::number(form::kIdStyleHeading))->isEnabled());
            style->findChild<QRadioButton*>(QString::number(form::kIdStyleList))->click();
            style->grab().save("form_itemstyle_360.png");
            Button(style, IDOK)->click();
        });
        // The button named 1177 opens the style dialog handled just above.
        Button(stack->currentWidget(), 1177)->click();
        Button(d, ID_WIZFINISH)->click();
    });
    std::string name = "F";
    BOOL standard = TRUE;
    EXPECT_TRUE(form::RunFormWizard(&ui::DialogRegistry::Of(form::FormModule().Name()), items,
                                    layout, styles, nullptr, 28, name, standard));
    // The five pages: the first has no back, pages 1 to 3 show back and next without finish, and
    // the last shows back and finish without next.
    ASSERT_EQ(states.size(), 5u);
    EXPECT_FALSE(states[0].back);
    EXPECT_TRUE(states[0].next);
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(states[i].back && states[i].next && !states[i].finish);
    EXPECT_TRUE(states[4].back && !states[4].next && states[4].finish);
    EXPECT_TRUE(styled);
    EXPECT_EQ(layout.GetGrid(), 500);
    EXPECT_EQ(boxes->Shown().size(), 1u);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(styles.GetAt(i)->GetControlKind(), form::kKindList);
}

// The previews follow the pages' controls: one line makes the first row's
// box as short as the others, and the item page shows the chosen row's control kind.
TEST_F(WizardView, PreviewsFollowThePages) {
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    // Grabs the widget and turns one pixel into a COLORREF so it can be compared with system
    // colours.
    auto pixel = [](QWidget* w, int x, int y) {
        const QRgb p = w->grab().toImage().pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    };
    // A green background tells the gaps apart from the window-coloured boxes.
    layout.SetBackColor(RGB(0, 128, 0));
    bool reached = false;
    OnNextModal([&](QDialog* d) {
        auto* stack = d->findChild<QStackedWidget*>();
        for (int i = 0; i < 2; ++i) Button(d, ID_WIZNEXT)->click();
        ASSERT_EQ(stack->currentIndex(), 2);
        QWidget* info = stack->currentWidget()->findChild<QWidget*>("1198");
        ASSERT_NE(info, nullptr);
        const int h = form::GuiFontHeight();
        // For example, h = 12 gives 10 + 18 + 4 = 32 pixels from the top.
        const int belowFirstRow = 10 + h * 3 / 2 + 4;  // in the gap below row 1
        const int x = info->width() - 40;
        auto* multi = stack->currentWidget()->findChild<QCheckBox*>("1090");
        ASSERT_NE(multi, nullptr);
        ASSERT_TRUE(multi->isChecked());  // the layout's default
        // With several lines the first row's box reaches into that gap. After one line is chosen,
        // the green background shows there.
        EXPECT_EQ(pixel(info, x, belowFirstRow), window);
        multi->click();
        info->grab().save("form_wizard_364_one_line.png");
        EXPECT_EQ(pixel(info, x, belowFirstRow), RGB(0, 128, 0));

        // Two more Nexts reach index 4, the item page.
        for (int i = 0; i < 2; ++i) Button(d, ID_WIZNEXT)->click();
        ASSERT_EQ(stack->currentIndex(), 4);
        QWidget* sample = stack->currentWidget()->findChild<QWidget*>("1198");
        ASSERT_NE(sample, nullptr);
        auto* list = stack->currentWidget()->findChild<QListWidget*>("1048");
        // Row 1 (AGE) is selected. Its sample shows an edit's window-coloured box until the list
        // kind is applied, then button face.
        list->item(1)->setSelected(true);
        d->grab().save("form_wizard_361_selected.png");
        const int right = sample->width() - 20, middle = sample->height() / 2;
        EXPECT_EQ(pixel(sample, right, middle), window);  // an edit's box
        OnNextModal([&](QDialog* style) {
            style->findChild<QRadioButton*>(QString::number(form::kIdStyleList))->click();
            Button(style, IDOK)->click();
        });
        Button(stack->currentWidget(), 1177)->click();
        EXPECT_EQ(pixel(sample, right, middle), GetSysColor(COLOR_BTNFACE));  // a list box
        reached = true;
        // Cancel ends the wizard, so RunFormWizard returns false.
        Button(d, IDCANCEL)->click();
    });
    std::string name = "F";
    BOOL standard = TRUE;
    EXPECT_FALSE(form::RunFormWizard(&ui::DialogRegistry::Of(form::FormModule().Name()), items,
                                     layout, styles, nullptr, 28, name, standard));
    EXPECT_TRUE(reached);
}

}  // namespace
