// The choices on Qt, offscreen: the select page of the sheet adding two
// choices through the add dialog that stays open, the rows the sheet then
// writes into the item, the select-value dialog asked for by its template
// and the command picker with its OK text following the box. Pictures go
// into the build folder as form_select_*.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "form/controls.h"
#include "form/selectvalues.h"
#include "formhost.h"
#include "formqt/canvaswidget.h"
#include "formqt/propviews.h"
#include "formqt/selectviews.h"
#include "formtest.h"
#include "shared/iteminfo.h"
#include "ui/msgbox.h"
#include "ui/qt/qt.h"

namespace {

// Dialog views name each child widget after its control ID in decimal, so widgets are found by
// that name. The default type is a push button, and the result is null when nothing matches.
template <class T = QPushButton>
T* Child(QWidget* w, UINT id) {
    return w->findChild<T*>(QString::number(id));
}

// Runs act on the next modal dialog shown.
void OnNextModal(std::function<void(QDialog*)> act) {
    // A zero-delay timer fires once an event loop runs, and here that is the modal dialog's own
    // loop. An ASSERT failure inside only leaves the lambda.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

// Text as typed: the edit's signal of a user's change.
void Type(QLineEdit* edit, const char* text) {
    // setText alone does not emit textEdited, so the signal is sent by hand and the dialog reacts
    // as it would to typing.
    edit->setText(QString::fromUtf8(text));
    Q_EMIT edit->textEdited(edit->text());
}

std::vector<std::string> Rows(QTreeWidget* list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        // One string per row, with columns 0 to 2 joined by "|", for example "青森|はい|青森".
        rows.push_back(ui::qt::FromQ(item->text(0) + "|" + item->text(1) + "|" + item->text(2)));
    }
    return rows;
}

// A shown 600×400 canvas widget, with the host pointed at its canvas and the property sheet view
// installed. Message boxes go to a scripted backend whose Shown() list the tests count.
class SelectValueView : public formtest::FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        boxes = std::make_shared<ui::ScriptedMessageBoxes>();
        ui::SetMessageBoxBackend(boxes);
        widget = std::make_unique<formqt::CanvasWidget>(&host);
        widget->resize(600, 400);
        widget->show();
        host.canvas = &widget->Canvas();
        widget->Canvas().SetFormName("F");
        widget->Canvas().ResetUndo();
        formqt::InstallPropertySheetView(widget.get());
    }
    void TearDown() override {
        // The registry is found by module name and outlives the fixture. Both templates get an
        // empty entry before the widget is destroyed, and the message box backend is reset last.
        auto& registry = ui::DialogRegistry::Of(form::FormModule().Name());
        registry.Register(CPropertySheet::kTemplateId, {});
        registry.Register(form::kSelectValueDlgTemplate, {});
        widget.reset();
        ui::SetMessageBoxBackend(nullptr);
    }

    formtest::FakeFormHost host;
    std::unique_ptr<formqt::CanvasWidget> widget;
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes;
};

TEST_F(SelectValueView, TheAddDialogStaysOpenAndTheSheetWritesTheRows) {
    // One item with one choice. A combo element bound to item index 0 is added to the canvas and
    // selected, so the property sheet opens on it.
    CItemInfo* item = host.AddItem(1, 2, "都道府県");
    item->SetNull(FALSE);
    item->GetSelectValues()->AddNew("北海道", "01", TRUE);
    auto combo = std::make_unique<CFeComboBox>();
    combo->SetName("Combo1");
    combo->SetRect(CRect(10, 10, 200, 40));
    combo->SetItemIndex(0);
    CFeComboBox* element = combo.get();
    CFormWnd& canvas = widget->Canvas();
    ASSERT_TRUE(canvas.GetObjectList().AddObject(std::move(combo), &canvas, FALSE));
    canvas.GetObjectList().SelectObject(element, &canvas, TRUE, FALSE);

    std::vector<std::string> shownRows;
    bool addSeen = false;
    // The add dialog's handler is set inside the sheet's handler, just before the click that opens
    // that dialog, so it catches the add dialog and not the sheet.
    OnNextModal([&](QDialog* sheet) {
        auto* tabs = sheet->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        QWidget* page = nullptr;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->objectName() == QString::number(form::kPageSelectValue)) {
                page = tabs->widget(i);
                tabs->setCurrentIndex(i);
            }
        ASSERT_NE(page, nullptr);
        QApplication::processEvents();
        OnNextModal([&](QDialog* add) {
            addSeen = true;
            EXPECT_EQ(add->windowTitle(), "選択肢の追加");
            auto* text = Child<QLineEdit>(add, form::kIdChoiceText);
            auto* value = Child<QLineEdit>(add, form::kIdChoiceValue);
            EXPECT_FALSE(value->isEnabled());
            // A blank is refused and the dialog stays.
            Child(add, IDOK)->click();
            // A blank OK shows one message box and closes nothing.
            EXPECT_EQ(boxes->Shown().size(), 1u);
            // While the value box is off, the value follows the text.
            Type(text, "青森");
            EXPECT_EQ(value->text(), "青森");
            Child<QRadioButton>(add, form::kIdChoiceOn)->click();
            Child(add, IDOK)->click();
            // OK adds the choice but keeps the dialog open and clears the text for the next one.
            EXPECT_TRUE(add->isVisible());
            EXPECT_EQ(text->text(), "");
            Type(text, "岩手");
            // Checking the value box lets a separate value be typed, here 03.
            Child<QCheckBox>(add, form::kIdChoiceValueBox)->click();
            Type(value, "03");
            Child(add, IDOK)->click();
            add->grab().save("form_select_add.png");
            Child(add, IDCANCEL)->click();
        });
        Child(page, form::kIdAddChoice)->click();
        // The rows are read after the add dialog is cancelled and before the sheet's OK writes
        // them.
        shownRows = Rows(Child<QTreeWidget>(page, form::kIdChoiceList));
        sheet->grab().save("form_select_page.png");
        Child(sheet, IDOK)->click();
    });
    // SetupObjectProperty runs the sheet modally, so the handlers above have run by the time it
    // returns.
    canvas.SetupObjectProperty(&host.items, &host.variables,
                               &ui::DialogRegistry::Of(form::FormModule().Name()));
    EXPECT_TRUE(addSeen);
    EXPECT_EQ(shownRows,
              (std::vector<std::string>{"北海道|いいえ|01", "青森|はい|青森", "岩手|いいえ|03"}));
    // The sheet's OK wrote all three rows into the item: the second is set, and the third keeps
    // value 03.
    ASSERT_EQ(item->GetSelectValues()->GetSize(), 3);
    EXPECT_TRUE(item->GetSelectValues()->GetAt(1)->GetState());
    EXPECT_EQ(item->GetSelectValues()->GetAt(2)->GetValue(), "03");
}

TEST_F(SelectValueView, TheDialogByItsTemplateAndTheCommandPicker) {
    CItemInfo item;
    item.SetItemName("区分");
    CSelectValueArray start;
    start.AddNew("A", "1");
    start.AddNew("B", "2");
    CSelectValueDlg dlg(nullptr);
    dlg.SetItem(item);
    dlg.SetSelectValues(start);
    OnNextModal([&](QDialog* d) {
        // A dialog made from its template carries the template ID as its object name.
        EXPECT_EQ(d->objectName(), QString::number(form::kSelectValueDlgTemplate));
        auto* list = Child<QTreeWidget>(d, form::kIdChoiceList);
        list->topLevelItem(1)->setSelected(true);
        // Moving row 1 to the top puts B before A, as checked after OK.
        Child(d, form::kIdMoveTop)->click();
        d->grab().save("form_select_dialog.png");
        Child(d, IDOK)->click();
    });
    EXPECT_EQ(dlg.DoModal(&ui::DialogRegistry::Of(form::FormModule().Name())), IDOK);
    ASSERT_EQ(dlg.GetSelectValues().GetSize(), 2);
    EXPECT_EQ(dlg.GetSelectValues().GetAt(0)->GetText(), "B");

    CImportResultSetDlg picker(nullptr);
    picker.SetCommandName("X");
    picker.SetAtRunTime(TRUE);
    OnNextModal([&](QDialog* d) {
        QPushButton* ok = Child(d, IDOK);
        EXPECT_EQ(ok->text(), "設定");
        // Clicking the run-time box changes the OK label from 設定 to インポート.
        Child<QCheckBox>(d, form::kIdImportAtRunTime)->click();
        EXPECT_EQ(ok->text(), "インポート");
        d->grab().save("form_select_import.png");
        ok->click();  // no command chosen: nothing happens
        EXPECT_TRUE(d->isVisible());
        Child(d, IDCANCEL)->click();
    });
    // The picker is run through formqt's helper with the canvas widget as owner. Cancel ends it.
    EXPECT_EQ(formqt::RunImportResultSetDlg(picker, widget.get()), IDCANCEL);
}

}  // namespace
