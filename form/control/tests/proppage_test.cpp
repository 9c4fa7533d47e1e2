// The property page of the properties verb on Qt, offscreen: the run mode
// and SQL mode lists read from the control and written back by OK and
// Apply, nothing by Cancel; the form mode list disabled. The page's picture
// form_proppage_108.png is left in the build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "com/classtable.h"
#include "form/element.h"
#include "formctl/formdisp.h"
#include "formctl/proppage.h"
#include "formctlqt/proppageview.h"

namespace {

using formctl::CFormPropPage;

class PropPage : public ::testing::Test {
  protected:
    PropPage() { formctl::qt::InstallFormControlViews(); }
    ~PropPage() override { Registry().Register(formctl::kIddPropPage, {}); }
    static ui::DialogRegistry& Registry() {
        return ui::DialogRegistry::Of(form::FormModule().Name());
    }

    // The verb with act run on the frame once it is up; the verb's answer.
    HRESULT Verb(const std::function<void(QWidget&)>& act) {
        QTimer::singleShot(0, [act] {
            QWidget* frame = QApplication::activeModalWidget();
            ASSERT_NE(frame, nullptr);
            act(*frame);
            if (frame->isVisible()) frame->close();
        });
        return object->DoVerb(formctl::kVerbProperties);
    }
    static QComboBox* List(QWidget& frame, int id) {
        return frame.findChild<QComboBox*>(QString::number(id));
    }
    static void Press(QWidget& frame, QDialogButtonBox::StandardButton which) {
        auto* buttons = frame.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QTest::mouseClick(buttons->button(which), Qt::LeftButton);
    }

    ComPtr<CVantorFormDispatch> object = MakeComObject<CVantorFormDispatch>();
    CVantorFormCtrl& ctl = object->Control();
};

TEST_F(PropPage, TheVerbShowsTheModesAndWritesThemBack) {
    ctl.SetSQLMode(4);
    // OK: the lists as the control holds them, changed, written.
    EXPECT_EQ(Verb([](QWidget& frame) {
                  EXPECT_EQ(frame.objectName(), "108");
                  QComboBox* run = List(frame, formctl::kIdcRunMode);
                  QComboBox* form = List(frame, formctl::kIdcFormMode);
                  QComboBox* sql = List(frame, formctl::kIdcSqlMode);
                  ASSERT_TRUE(run && form && sql);
                  EXPECT_EQ(run->currentIndex(), 0);
                  EXPECT_EQ(sql->currentIndex(), 4);
                  EXPECT_EQ(sql->currentText().toStdString(), "キー更新");
                  EXPECT_FALSE(form->isEnabled());
                  EXPECT_EQ(form->currentIndex(), -1);
                  sql->setCurrentIndex(2);
                  run->setCurrentIndex(1);
                  QApplication::processEvents();
                  EXPECT_TRUE(frame.grab().save("form_proppage_108.png"));
                  Press(frame, QDialogButtonBox::Ok);
              }),
              S_OK);
    EXPECT_EQ(ctl.GetMode(), formctl::kModeRecord);
    EXPECT_EQ(ctl.GetSQLMode(), 2);

    // Apply writes at once; Cancel afterwards takes nothing back and
    // writes nothing more.
    Verb([this](QWidget& frame) {
        List(frame, formctl::kIdcSqlMode)->setCurrentIndex(5);
        Press(frame, QDialogButtonBox::Apply);
        EXPECT_EQ(ctl.GetSQLMode(), 5);
        List(frame, formctl::kIdcSqlMode)->setCurrentIndex(1);
        List(frame, formctl::kIdcRunMode)->setCurrentIndex(0);
        Press(frame, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(ctl.GetSQLMode(), 5);
    EXPECT_EQ(ctl.GetMode(), formctl::kModeRecord);

    // Only the properties verb shows anything.
    EXPECT_EQ(object->DoVerb(formctl::kVerbPrimary), S_OK);
    EXPECT_EQ(object->DoVerb(5), formctl::kInvalidVerb);
}

// A mode the list has no item for is shown as no selection and written
// back as it was.
TEST_F(PropPage, AValueOutsideTheListIsLeftAlone) {
    ctl.SetSQLMode(9);
    Verb([](QWidget& frame) {
        EXPECT_EQ(List(frame, formctl::kIdcSqlMode)->currentIndex(), -1);
        Press(frame, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(ctl.GetSQLMode(), 9);
}

}  // namespace
