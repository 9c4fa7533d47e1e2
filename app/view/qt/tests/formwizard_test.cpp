// The form wizard in the program on the walk-through's demo file (goods.db,
// goods.kqf): a form made by the wizard in each layout on the form screen,
// answered through its Qt pages, registered and the file saved; a new
// program on the file runs the command and shows its records in either
// form. A picture per step is left in the build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <string>
#include <vector>

#include "app/frame/frameinterface.h"
#include "app/frame/resources.h"
#include "app/view/vantorview.h"
#include "com/controlwindow.h"
#include "demoprogram.h"
#include "form/control.h"
#include "form/wizard.h"
#include "formctl/formctrl.h"
#include "formprogram.h"
#include "formqt/propviews.h"
#include "programsteps.h"
#include "ui/propsheet.h"
#include "ui/qt/qt.h"

namespace {

constexpr const char kCommand[] = "商品一覧";

class WizardThroughProgram : public programtest::DemoProgram {
  protected:
    WizardThroughProgram() : DemoProgram("formwizard") { formqt::InstallPropertySheetView(); }

    CVantorFormCtrl* Form() { return programtest::HostedForm(Ctrl()); }
    int Screen() { return app_->GetFrameInterface()->GetScreen(); }

    // The run-time edit of the element at a tab position.
    QLineEdit* Edit(int tab) { return programtest::RunEdit(*Form(), tab); }

    // The wizard answered on its pages: the name typed, the layout chosen,
    // Next to the last page and Finish.
    void AnswerWizard(programtest::ModalSteps& modal, const char* name, bool sideBySide,
                      const std::string& picture) {
        modal.steps.push_back([this, name, sideBySide, picture](QWidget& d) {
            auto* stack = d.findChild<QStackedWidget*>();
            ASSERT_NE(stack, nullptr);
            auto* edit = stack->currentWidget()->findChild<QLineEdit*>(
                QString::number(CWizardFormLayoutPage::kIdName));
            ASSERT_NE(edit, nullptr);
            edit->setText(QString::fromUtf8(name));
            Q_EMIT edit->textEdited(edit->text());
            if (sideBySide) {
                stack->currentWidget()
                    ->findChild<QRadioButton*>(
                        QString::number(CWizardFormLayoutPage::kIdSideBySide))
                    ->click();
            }
            auto* next = d.findChild<QPushButton*>(QString::number(ID_WIZNEXT));
            for (int i = 0; i < 4; ++i) next->click();
            ASSERT_EQ(stack->currentIndex(), 4);
            // Each item with the picture of its kind: the number and the text differ.
            auto* rows = stack->currentWidget()->findChild<QListWidget*>("1048");
            ASSERT_NE(rows, nullptr);
            ASSERT_EQ(rows->count(), 5);
            for (int i = 0; i < rows->count(); ++i)
                EXPECT_FALSE(rows->item(i)->icon().isNull()) << i;
            EXPECT_NE(rows->item(0)->icon().pixmap(16).toImage(),
                      rows->item(1)->icon().pixmap(16).toImage());
            d.grab().save(QString::fromStdString(Review(picture)));
            d.findChild<QPushButton*>(QString::number(ID_WIZFINISH))->click();
        });
    }
};

// The demo rows: 1 りんご 120.5, 2 ﾊﾞﾅﾅ 98, 3 葡萄「巨峰」 1280, 4 Lemon -7.25.
TEST_F(WizardThroughProgram, FormsMadeByTheWizardInBothLayoutsShowTheRecords) {
    MakeDemo();
    Start(false);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(View().SelectCommand(kCommand, false));
    Ctrl().OpenFormEditor(-1);
    EXPECT_EQ(Screen(), app::SCREEN_FORM);
    ASSERT_NE(Form(), nullptr);

    // Cancel leaves no form.
    {
        programtest::ModalSteps modal;
        modal.steps.push_back(
            [](QWidget& d) { d.findChild<QPushButton*>(QString::number(IDCANCEL))->click(); });
        EXPECT_FALSE(Form()->NewForm(kCommand, TRUE, TRUE));
        EXPECT_TRUE(modal.steps.empty());
        EXPECT_EQ(Form()->Canvas().GetObjectCount(), 0);
    }

    const struct {
        const char* name;
        bool side;
    } made[] = {{"標準フォーム", false}, {"横並びフォーム", true}};
    std::vector<std::vector<CRect>> placed;
    for (const auto& m : made) {
        programtest::ModalSteps modal;
        AnswerWizard(modal, m.name, m.side, m.side ? "1_wizard_side" : "1_wizard_standard");
        ASSERT_TRUE(Form()->NewForm(kCommand, TRUE, TRUE)) << m.name;
        EXPECT_TRUE(modal.steps.empty());
        EXPECT_EQ(Form()->GetEditFormName(), m.name);
        // A heading and an edit per item.
        EXPECT_EQ(Form()->Canvas().GetObjectCount(), 10) << m.name;
        std::vector<CRect> rects;
        const CFeObjectList& list = Form()->Canvas().GetObjectList();
        for (int i = 0; i < list.GetCount(); ++i) rects.push_back(list.GetAt(i)->GetRect());
        placed.push_back(rects);
        Picture(m.side ? "2_form_side" : "2_form_standard");
        LONG can = FALSE;
        Ctrl().CanRegisterForm(&can);
        ASSERT_TRUE(can);
        ASSERT_EQ(Ctrl().RegisterForm(), S_OK);
    }
    // The layouts differ: side by side places the elements elsewhere.
    EXPECT_NE(placed[0], placed[1]);
    SHORT forms = 0;
    Ctrl().GetFormNum(&forms);
    ASSERT_EQ(forms, 2);
    SaveAndClose();
    if (HasFatalFailure()) return;

    // A new program on the file: the command run, each stored form shown
    // on the record screen with the first record.
    StartAndRun(kCommand);
    if (HasFatalFailure()) return;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(View().Execute(app::ID_FORM_FIRST + static_cast<UINT>(i))) << i;
        QApplication::processEvents();
        ASSERT_EQ(Screen(), app::SCREEN_RECORD);
        EXPECT_EQ(Form()->GetEditFormName(), made[i].name);
        ASSERT_EQ(Form()->Canvas().GetRunControls().size(), 5u);
        ASSERT_NE(Edit(2), nullptr);
        EXPECT_EQ(Edit(1)->text().toStdString(), "1");
        EXPECT_EQ(Edit(2)->text().toStdString(), "りんご");
        Picture(i == 0 ? "3_records_standard" : "3_records_side");
    }
}

}  // namespace
