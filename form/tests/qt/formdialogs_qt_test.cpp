// The grid and background dialogs on Qt, offscreen, as the canvas opens them
// through the form library's views: typed grids refused and kept open, the
// background's controls enabled by its kind; pictures form_grid_313.png and
// form_property_102.png in the build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "form/formdialogs.h"
#include "formhost.h"
#include "formqt/canvaswidget.h"
#include "formqt/propviews.h"
#include "formtest.h"
#include "ui/msgbox.h"
#include "ui/qt/qt.h"

namespace {

// Queues act on a zero-delay timer, so it runs only once the next modal call has started its own
// event loop and the dialog is the active modal widget. act must close the dialog, or that call
// never returns. A failed ASSERT ends only this lambda.
void OnNextModal(std::function<void(QDialog*)> act) {
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

// Dialog controls carry their numeric id as a decimal object name. The lookup matches that name,
// with a button as the default type.
template <class T = QPushButton>
T* Child(QWidget* w, UINT id) {
    return w->findChild<T*>(QString::number(id));
}

// setText alone never emits textEdited, which Qt sends only for user edits. The signal is raised
// by hand so that handlers listening for typing see the new text.
void Type(QLineEdit* edit, const char* text) {
    edit->setText(QString::fromUtf8(text));
    Q_EMIT edit->textEdited(edit->text());
}

// The scripted message box backend is installed before the canvas. Every refusal is then recorded
// in boxes->Shown() instead of blocking on a real box.
class FormDialogView : public formtest::FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        boxes = std::make_shared<ui::ScriptedMessageBoxes>();
        ui::SetMessageBoxBackend(boxes);
        widget = std::make_unique<formqt::CanvasWidget>(&host);
        widget->resize(600, 400);
        widget->show();
        // The fake host's canvas points at this widget's canvas, which the calls under test go
        // through.
        host.canvas = &widget->Canvas();
        widget->Canvas().SetFormName("F");
        widget->Canvas().ResetUndo();
        formqt::InstallPropertySheetView(widget.get());
    }
    // Both dialog templates are registered back to an empty value before the widget that installed
    // their views is destroyed.
    void TearDown() override {
        auto& registry = ui::DialogRegistry::Of(form::FormModule().Name());
        registry.Register(form::kGridDlgTemplate, {});
        registry.Register(form::kFormPropertyDlgTemplate, {});
        widget.reset();
        ui::SetMessageBoxBackend(nullptr);
    }
    ui::DialogRegistry& Views() { return ui::DialogRegistry::Of(form::FormModule().Name()); }

    formtest::FakeFormHost host;
    std::unique_ptr<formqt::CanvasWidget> widget;
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes;
};

TEST_F(FormDialogView, TheGridRefusesOutsideItsRangeAndStaysOpen) {
    OnNextModal([&](QDialog* d) {
        auto* edit = Child<QLineEdit>(d, form::kIdGridEdit);
        ASSERT_NE(edit, nullptr);
        // "50.1" is above the range, "0" is at its low edge, and "" is empty. Each one is refused
        // with a message, and the dialog stays visible, so these three clicks produce the three
        // boxes counted below.
        for (const char* refused : {"50.1", "0", ""}) {
            Type(edit, refused);
            Child(d, IDOK)->click();
            EXPECT_TRUE(d->isVisible()) << refused;
        }
        Type(edit, "50");
        d->grab().save("form_grid_313.png");
        Child(d, IDOK)->click();
    });
    // This returns only after the OK click in the queued act has closed the dialog.
    widget->Canvas().SetupGrid(&Views());
    ASSERT_EQ(boxes->Shown().size(), 3u);
    EXPECT_EQ(boxes->Shown()[0].text, "0～ 50ミリの範囲で指定して下さい。");
    // The accepted "50" is kept as 500, ten times the typed value.
    EXPECT_EQ(widget->Canvas().GetGridInterval(), 500);
}

TEST_F(FormDialogView, TheBackgroundKindEnablesItsControls) {
    OnNextModal([&](QDialog* d) {
        // By default the colour control is on and the picture name is off. Choosing the picture
        // kind swaps them and also enables Browse.
        EXPECT_TRUE(Child<QWidget>(d, form::kIdBackColor)->isEnabled());
        EXPECT_FALSE(Child<QLineEdit>(d, form::kIdBackFile)->isEnabled());
        Child<QRadioButton>(d, form::kIdBackKindPicture)->click();
        EXPECT_FALSE(Child<QWidget>(d, form::kIdBackColor)->isEnabled());
        EXPECT_TRUE(Child<QLineEdit>(d, form::kIdBackFile)->isEnabled());
        EXPECT_TRUE(Child(d, form::kIdBackBrowse)->isEnabled());
        d->grab().save("form_property_102.png");
        Child(d, IDOK)->click();  // an empty picture name is accepted
    });
    widget->Canvas().SetupFormProperty(&Views());
    // Accepting with the picture kind on sets the layout to use a picture, and no message is
    // raised.
    EXPECT_TRUE(widget->Canvas().GetLayoutData().GetUseBitmap());
    EXPECT_TRUE(boxes->Shown().empty());
}

// Browse opens the picture file dialog with every picture kind offered;
// its Cancel leaves the name as it was.
TEST_F(FormDialogView, BrowseOffersThePictureFilters) {
    QStringList filters;
    OnNextModal([&](QDialog* d) {
        Child<QRadioButton>(d, form::kIdBackKindPicture)->click();
        QTimer::singleShot(0, [&] {
            auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(files, nullptr);
            filters = files->nameFilters();
            files->reject();
        });
        Child(d, form::kIdBackBrowse)->click();
        EXPECT_EQ(Child<QLineEdit>(d, form::kIdBackFile)->text(), "");
        Child(d, IDCANCEL)->click();
    });
    widget->Canvas().SetupFormProperty(&Views());
    ASSERT_EQ(filters.size(), 4);
    EXPECT_TRUE(filters[0].contains("*.jpg") && filters[0].contains("*.GIF"))
        << filters[0].toStdString();
}

}  // namespace
