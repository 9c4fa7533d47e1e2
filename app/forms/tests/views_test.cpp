// The form dialogs on screen, offscreen: a row clicked enables OK, the
// command box fills the form list, the typed name reaches the model; a
// picture of every dialog is left in the build folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/forms/formdialogs.h"
#include "commandstest.h"
#include "core/excelform.h"
#include "core/forminfo.h"
#include "dialogs/qtviews.h"

namespace {

// Finds a button by object name, the control id written as text ("1" is OK, "2" is Cancel); null
// when no button has that name, and the callers click the result without checking it.
QAbstractButton* Button(QWidget* dialog, const char* name) {
    for (auto* b : dialog->findChildren<QAbstractButton*>())
        if (b->objectName() == name) return b;
    return nullptr;
}

// Runs the dialog; once it shows, the step acts on it and a picture is
// taken before OK or Cancel.
INT_PTR Shown(CQorModal& dialog, const char* picture, const std::function<void(QWidget&)>& step) {
    // A zero-delay single shot fires only once an event loop runs, which DoModal starts below, so
    // the lambda acts from inside the dialog's own modal loop.
    QTimer::singleShot(0, [&] {
        // Lets the show events run first so that the dialog is the active modal widget when it is
        // looked up.
        QApplication::processEvents();
        QWidget* d = QApplication::activeModalWidget();
        // An ASSERT inside the lambda leaves only the lambda, not the test; the dialog is then
        // left open.
        ASSERT_NE(d, nullptr);
        step(*d);
        d->grab().save(QString::fromUtf8(picture));
        // The picture is saved before any button is pressed; OK is tried first, and Cancel only if
        // the dialog is still open after that, so that DoModal returns instead of waiting.
        if (!dialog.IsEnded()) Button(d, "1")->click();
        if (!dialog.IsEnded()) Button(d, "2")->click();
    });
    return dialog.DoModal();
}

class FormDialogViews : public ::testing::Test {
  protected:
    // Builds two commands, "売上" then "仕入", and gives only the second one two record forms and one
    // sheet form; the open dialogs below pick index 1 and expect exactly these forms.
    FormDialogViews() {
        InstallQtDialogs();
        InstallFormDialogViews();
        for (const char* name : {"売上", "仕入"}) {
            commandstest::Built b;
            b.name = name;
            commands_.push_back(commandstest::AddCommand(rig_.file.get(), b));
        }
        for (const char* name : {"伝票", "一覧"}) {
            ComPtr<IDispatch> made;
            commands_[1]->CreateForm(made.put());
            made.As<IFormInfo>()->put_Name(BSTR(name));
            LONG index = -1;
            commands_[1]->AddForm(made.get(), &index);
        }
        ComPtr<IDispatch> sheet;
        commands_[1]->CreateExcelForm(sheet.put());
        sheet.As<IExcelFormInfo>()->put_Name(BSTR("月報"));
        LONG index = -1;
        commands_[1]->AddExcelForm(sheet.get(), &index);
    }
    // Sets the dialog runner back to null when each test ends.
    ~FormDialogViews() override { SetDialogRunner(nullptr); }

    commandstest::Rig rig_;
    std::vector<ComPtr<ICommandInfo>> commands_;
};

TEST_F(FormDialogViews, EachDialogOnScreen) {
    for (bool sheet : {false, true}) {
        std::unique_ptr<CFormNewDlg> dialog =
            sheet ? std::make_unique<CExcelFormNewDlg>(&rig_.ctrl(), "")
                  : std::make_unique<CFormNewDlg>(&rig_.ctrl(), "");
        bool onAfter = false;
        Shown(*dialog, sheet ? "app_forms_excel_new.png" : "app_forms_new.png", [&](QWidget& d) {
            EXPECT_EQ(d.windowTitle().toStdString(),
                      sheet ? "フォームの新規作成" : "レコードフォームの新規作成");
            auto* list = d.findChild<QListWidget*>("1036");
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->count(), 2);
            // Picking row 1 must enable OK; the button's state is read only after the pending
            // events have run.
            list->setCurrentRow(1);
            QApplication::processEvents();
            onAfter = Button(&d, "1")->isEnabled();
        });
        EXPECT_TRUE(onAfter);
    }

    for (bool sheet : {false, true}) {
        std::unique_ptr<CFormOpenDlg> dialog =
            sheet ? std::make_unique<CExcelFormOpenDlg>(&rig_.ctrl())
                  : std::make_unique<CFormOpenDlg>(&rig_.ctrl());
        QStringList forms;
        QString ok;
        const INT_PTR result = Shown(
            *dialog, sheet ? "app_forms_excel_open.png" : "app_forms_open.png", [&](QWidget& d) {
                auto* combo = d.findChild<QComboBox*>("1036");
                ASSERT_NE(combo, nullptr);
                combo->setCurrentIndex(1);
                // setCurrentIndex does not emit activated, which Qt sends only on a user's choice,
                // so the signal is emitted here by hand for the dialog's handler to fill list
                // "1069".
                Q_EMIT combo->activated(1);
                QApplication::processEvents();
                auto* list = d.findChild<QListWidget*>("1069");
                for (int i = 0; i < list->count(); ++i) forms << list->item(i)->text();
                ok = Button(&d, "1")->text();
            });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(ok.toStdString(), "開く");
        // Record forms appear in the order they were added; the sheet dialog lists only the sheet
        // form.
        EXPECT_EQ(forms, (sheet ? QStringList{"月報"} : QStringList{"伝票", "一覧"}));
        EXPECT_EQ(dialog->GetCommandName(), "仕入");
        EXPECT_EQ(dialog->GetFormName(), sheet ? "月報" : "伝票");
    }

    // Sets the answer to IDYES before the register dialog runs.
    rig_.boxes->Answer(IDYES);
    CFormRegisterDlg registerDlg(&rig_.ctrl());
    EXPECT_EQ(Shown(registerDlg, "app_forms_register.png",
                    [&](QWidget& d) {
                        auto* edit = d.findChild<QLineEdit*>("1233");
                        ASSERT_NE(edit, nullptr);
                        // An input-method commit puts the whole string into the edit at once, the
                        // way a Japanese input method delivers text.
                        QInputMethodEvent commit;
                        commit.setCommitString(QStringLiteral("伝票２"));
                        QApplication::sendEvent(edit, &commit);
                    }),
              IDOK);
    EXPECT_EQ(registerDlg.GetFormName(), "伝票２");
}

}  // namespace
