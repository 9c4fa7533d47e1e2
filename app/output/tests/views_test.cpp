// The dialogs on Qt, offscreen: the widgets follow the models after clicks,
// and pictures of every dialog, panel and page go to the build folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>

#include "app/output/appdlgs.h"
#include "app/output/exportdlgs.h"
#include "app/output/htmlformat.h"
#include "app/output/outputdlgs.h"
#include "app/output/outputviews.h"
#include "com/classtable.h"
#include "core/guids.h"
#include "designer/vantorctrl.h"
#include "dialogs/qtviews.h"
#include "testsupport/settingsfolders.h"
#include "ui/msgbox.h"

namespace {

using namespace app;

// The window that has modal focus right now, which is the dialog a DoModal call put up; null while
// no modal window is shown.
QWidget* Modal() {
    return QApplication::activeModalWidget();
}

// Widgets carry their control id as their object name. This returns the first visible child with
// that id, so hidden panels or pages that reuse an id are skipped. Null when none is visible,
// which the tests use to check whether a control is on screen.
template <class W = QWidget>
W* Find(QWidget* root, int id) {
    for (W* w : root->findChildren<W*>(QString::number(id))) {
        if (w->isVisible()) return w;
    }
    return nullptr;
}

// Pending events are processed first so the grab shows the state after the last click or popup.
// The PNG named app_output_<name> goes to the working directory. A failed save is recorded as a
// failure but the test goes on.
void Save(QWidget* w, const std::string& name) {
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(QString::fromStdString("app_output_" + name + ".png")));
}

// Runs the steps on the dialog once it is up, then cancels it.
void WhenShown(std::function<void(QWidget*)> steps) {
    // A zero-delay single shot fires only once an event loop turns, which is inside DoModal's
    // loop, so the modal dialog exists by then. ASSERT_NE here returns only from the lambda.
    QTimer::singleShot(0, [steps] {
        QWidget* d = Modal();
        ASSERT_NE(d, nullptr);
        steps(d);
        // Modal is read again because the steps may have opened or closed windows. Clicking the
        // buttons named "2" ends DoModal, which the tests then expect to return IDCANCEL.
        if (QWidget* w = Modal()) {
            for (auto* b : w->findChildren<QAbstractButton*>("2")) b->click();
        }
    });
}

// Each test gets a freshly initialized control with message display turned off, and message boxes
// go to ui::ScriptedMessageBoxes. TearDown clears the dialog runner and that backend so no test
// inherits them.
class Views : public ::testing::Test {
  protected:
    void SetUp() override {
        InstallQtDialogs();
        InstallOutputViews();
        ASSERT_EQ(control_->Initialize(designer::Neighbours{}), S_OK);
        control_->put_DispMessage(FALSE);
        ui::SetMessageBoxBackend(std::make_shared<ui::ScriptedMessageBoxes>());
    }
    void TearDown() override {
        SetDialogRunner(nullptr);
        ui::SetMessageBoxBackend(nullptr);
    }
    // A failed creation is recorded, but the empty pointer is still returned.
    ComPtr<IOutputInfo> NewInfo() {
        ComPtr<IOutputInfo> info;
        EXPECT_EQ(CoCreateInstance(CLSID_OutputInfo, &info), S_OK);
        return info;
    }
    // Declared before control_, so it is built first and destroyed last.
    testsupport::SettingsFolders folders_;
    ComPtr<designer::CVantorCtrl> control_ = MakeComObject<designer::CVantorCtrl>();
};

TEST_F(Views, DetailDialogShowsOnePanelPerDestination) {
    // Without a control the dialog starts on the record's destination.
    COutputInfo record;
    record.fileName = "/tmp/result.csv";
    COutputDetailDlg dialog(nullptr, &record);
    std::vector<bool> appendEnabled;
    WhenShown([&](QWidget* d) {
        // Names line up index by index with kDestinationRadios and become the picture names.
        const char* names[] = {"display", "application", "file", "clipboard"};
        for (int i = 0; i < 4; ++i) {
            auto* radio = Find<QRadioButton>(d, kDestinationRadios[i]);
            ASSERT_NE(radio, nullptr);
            radio->click();
            EXPECT_TRUE(radio->isChecked());
            Save(d, std::string("detail_") + names[i]);
        }
        // The file panel's HTML radio takes the append box away on screen.
        Find<QRadioButton>(d, IDC_DEST_FILE)->click();
        // The append box is looked up while the file panel shows. Its state is recorded before and
        // after the HTML click, and {true, false} is expected.
        auto* append = Find<QAbstractButton>(d, IDC_OUT_APPEND);
        ASSERT_NE(append, nullptr);
        appendEnabled.push_back(append->isEnabled());
        Find<QRadioButton>(d, IDC_OUT_HTML)->click();
        appendEnabled.push_back(append->isEnabled());
        // The HTML choice also swaps the extension: "/tmp/result.csv" becomes "/tmp/result.htm".
        EXPECT_EQ(Find<QLineEdit>(d, IDC_OUT_FILE_NAME)->text().toStdString(), "/tmp/result.htm");
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(appendEnabled, (std::vector<bool>{true, false}));
    // The panels outlive the window: showing their state again reaches no
    // widget that is gone.
    for (int i = 0; i < 4; ++i) dialog.Panel(i)->NotifyView();
}

TEST_F(Views, ExportDialogsShowEachPage) {
    auto info = NewInfo();
    CExportAppDlg app(control_.get(), info.get(), TRUE, TRUE);
    std::vector<bool> columnShown;
    WhenShown([&](QWidget* d) {
        auto* combo = Find<QComboBox>(d, IDC_OUT_APPLICATION);
        ASSERT_NE(combo, nullptr);
        // setCurrentIndex alone does not emit activated, so the signal is emitted by hand as a
        // user pick would. The expected vector has seven entries, which also pins the page count,
        // and the column-name control shows only on the first four.
        for (int i = 0; i < kApplicationPages; ++i) {
            combo->setCurrentIndex(i);
            Q_EMIT combo->activated(i);
            columnShown.push_back(Find(d, IDC_OUT_COLUMN_NAME) != nullptr);
            Save(d, "export_app_page" + std::to_string(i));
        }
    });
    EXPECT_EQ(app.DoModal(), IDCANCEL);
    EXPECT_EQ(columnShown, (std::vector<bool>{true, true, true, true, false, false, false}));

    CExportFileDlg file(control_.get(), info.get(), FALSE, TRUE);
    WhenShown([&](QWidget* d) {
        // A caption without a system menu or close button.
        EXPECT_TRUE(d->windowFlags() & Qt::WindowTitleHint);
        EXPECT_FALSE(d->windowFlags() & Qt::WindowSystemMenuHint);
        EXPECT_FALSE(d->windowFlags() & Qt::WindowCloseButtonHint);
        auto* ok = d->findChild<QAbstractButton*>("1");
        ASSERT_NE(ok, nullptr);
        // The OK text is polled for up to 2000 ms instead of read once, so a text set after
        // showing still passes. On failure the actual text is printed.
        EXPECT_TRUE(QTest::qWaitFor([ok] { return ok->text() == QStringLiteral("実行"); }, 2000))
            << ok->text().toStdString();
        EXPECT_FALSE(Find(d, IDC_OUT_SELECTION)->isEnabled());
        // One picture per format radio, named by the radio's id.
        for (int radio : kFormatRadios) {
            Find<QRadioButton>(d, radio)->click();
            Save(d, "export_file_" + std::to_string(radio));
        }
    });
    EXPECT_EQ(file.DoModal(), IDCANCEL);
}

// Drops on the file-name edits follow the drop edits' one rule: exactly one
// local file, taken as a full path into the model; anything else changes
// nothing.
TEST_F(Views, FileNameEditsTakeExactlyOneDroppedFile) {
    auto info = NewInfo();
    CExportFileDlg file(control_.get(), info.get(), FALSE, TRUE);
    std::vector<std::string> seen;
    WhenShown([&](QWidget* d) {
        auto* edit = Find<QLineEdit>(d, IDC_OUT_FILE_NAME);
        ASSERT_NE(edit, nullptr);
        // setText does not emit textEdited, so it is emitted by hand to push "before" into the
        // model the way typing would. This gives the drops a known value to leave alone.
        edit->setText("before");
        Q_EMIT edit->textEdited(edit->text());
        // Each drop sends a drag-enter and then a drop with the same mime data. It records the
        // model's text and the edit's text as "model|edit", so both sides are checked.
        auto drop = [&](const QList<QUrl>& urls) {
            QMimeData data;
            data.setUrls(urls);
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(edit, &enter);
            QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &event);
            seen.push_back(file.Item(IDC_OUT_FILE_NAME).text + "|" + edit->text().toStdString());
        };
        // Two files, then one non-local URL, must both leave "before"; only the single local file
        // is taken.
        drop({QUrl::fromLocalFile("/data/a.csv"), QUrl::fromLocalFile("/data/b.csv")});
        drop({QUrl("http://example.invalid/a.csv")});
        drop({QUrl::fromLocalFile("/data/rows.csv")});
    });
    EXPECT_EQ(file.DoModal(), IDCANCEL);
    EXPECT_EQ(seen, (std::vector<std::string>{"before|before", "before|before",
                                              "/data/rows.csv|/data/rows.csv"}));
}

TEST_F(Views, HtmlPagesTheOpenColourComboAndTheUserApplicationDialog) {
    // The colour is set before the sheet opens, so the combo's current text is checked against the
    // entry expected for this colour.
    control_->put_HTMLBackColor(RGB(1, 2, 3));
    WhenShown([&](QWidget* d) {
        Save(d, "html_general");
        auto* combo = Find<QComboBox>(d, IDC_HTML_BACK);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->currentText().toStdString(), "ユーザー設定");
        // Events are processed after showPopup so the list is laid out. The popup's top window is
        // grabbed rather than the view, so its frame is in the picture. The popup is hidden again
        // before switching tabs.
        combo->showPopup();
        QApplication::processEvents();
        QWidget* popup = combo->view()->window();
        Save(popup, "color_combo_open");
        combo->hidePopup();
        auto* tabs = d->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(1);
        Save(d, "html_table");
    });
    // The WhenShown steps need this call to show the sheet modally, since they start from Modal().
    ShowHtmlFormatSheet(control_.get());

    // The dialog must show this path and type index 2 as given.
    CUserApp app("Marker", "/bin/sh", 2);
    CUserAppInfoDlg dialog(&app);
    WhenShown([&](QWidget* d) {
        EXPECT_EQ(d->windowTitle().toStdString(), "ユーザー定義アプリケーションのプロパティ");
        EXPECT_EQ(Find<QLineEdit>(d, IDC_USER_APP_PATH)->text().toStdString(), "/bin/sh");
        EXPECT_EQ(Find<QComboBox>(d, IDC_USER_APP_TYPE)->currentIndex(), 2);
        Save(d, "user_app_info");
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
