// The control's smaller dialogs and the import's dialogs as views of its
// registry, offscreen: the command chooser, the spreadsheet warning with
// its rule, the comment of a kept result, the column matching, the
// question and the report. Pictures of each for review.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>

#include "designer/ctlclass.h"
#include "designer/output/excelconfirm.h"
#include "designer/qt/controldialogs.h"
#include "designer/qt/controlviews.h"
#include "designer/qt/importviews.h"
#include "designer/qt/proppageviews.h"
#include "designer/vantorctrl.h"
#include "designertest/recording.h"
#include "testsupport/settingsfolders.h"
#include "testsupport/tempfolder.h"

namespace {

using designer::qt::ControlDialogRegistry;

// Runs pending events so layout and painting are done before the grab; the image lands in the
// working directory.
void Picture(QWidget* view, const std::string& name) {
    QApplication::processEvents();
    view->grab().save(QString::fromStdString((std::filesystem::current_path() / name).string()));
}

// Shows the request through the registry, acting on the view once it is up.
INT_PTR Show(UINT templateId, designer::DialogModel* model, std::function<void(QWidget*)> act) {
    // The timer is queued before DoModal blocks and fires inside its loop, where the dialog is the
    // active modal widget; act must close the dialog, or DoModal does not return.
    QTimer::singleShot(0, [act] {
        QWidget* view = QApplication::activeModalWidget();
        ASSERT_NE(view, nullptr);
        act(view);
    });
    ui::DialogRequest request;
    request.templateId = templateId;
    request.model = model;
    return ControlDialogRegistry().DoModal(request).result;
}

// Finds a push button whose object name is the control id, printing the id when it is missing.
void Click(QWidget* view, UINT id) {
    auto* button = view->findChild<QPushButton*>(QString::number(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

class ControlViews : public ::testing::Test {
  protected:
    // control_ is the owner handed to ControlDialogs; the properties verb test expects its frame
    // parented to this widget.
    QWidget control_;
    designer::qt::ControlDialogs dialogs_{&control_};
};

// Several rows can be chosen; OK with none is still OK and chooses nothing.
TEST_F(ControlViews, ChooserHandsTheSelectedRowsInListOrder) {
    // Rows are picked in the order 2, 0, yet chosen comes back as A, C: list order, not the order
    // of selection.
    struct Case {
        const char* name;
        std::vector<int> rows;
        UINT button;
        INT_PTR answer;
        std::vector<std::string> chosen;
    } cases[] = {
        {"two rows", {2, 0}, IDOK, IDOK, {"A", "C"}},
        {"none", {}, IDOK, IDOK, {}},
        {"cancel", {1}, IDCANCEL, IDCANCEL, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        designer::CImportCommandDlg dlg;
        dlg.offered = {"A", "B", "C"};
        dlg.OnInitDialog();
        const INT_PTR answer = Show(designer::kIddImportCommand, &dlg, [&](QWidget* view) {
            EXPECT_EQ(view->windowTitle().toStdString(), "コマンドのインポート");
            auto* list = view->findChild<QTreeWidget*>("1142");
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->headerItem()->text(0).toStdString(), "コマンド");
            EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
            // Selection is set on the items directly, as an extended selection by the user would
            // leave it.
            for (int row : c.rows) list->topLevelItem(row)->setSelected(true);
            if (c.rows.size() == 2) Picture(view, "designer_chooser_207_review.png");
            Click(view, c.button);
        });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(dlg.chosen, c.chosen);
    }
}

// IsRunning gives a fixed answer, so the rule can be tried without real processes.
class FixedApps final : public designer::SpreadsheetApps {
  public:
    explicit FixedApps(bool running) : running_(running) {}
    bool IsRunning() override { return running_; }

  private:
    bool running_;
};

// The warning shows only while a spreadsheet application runs and the flag
// is off; "実行" goes on, "戻る" stops.
TEST_F(ControlViews, SpreadsheetWarningRule) {
    // A button of 0 means no question may appear; the five cases cover every flag and running
    // pair, with both answers where a question is asked.
    struct Case {
        bool flag, running;
        UINT button;  // 0: no question
        bool goesOn;
    } cases[] = {
        {false, false, 0, true},   {true, false, 0, true},         {true, true, 0, true},
        {false, true, IDOK, true}, {false, true, IDCANCEL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flag) + std::to_string(c.running) + std::to_string(c.button));
        // Checks the rule on its own first, then the full path through the registry below.
        EXPECT_EQ(designer::MustConfirmSpreadsheet(c.flag, c.running), c.button != 0);
        FixedApps apps(c.running);
        bool asked = false;
        if (c.button) {
            // Queued only when a question is expected; asked then proves the window did come up.
            QTimer::singleShot(0, [&] {
                QWidget* view = QApplication::activeModalWidget();
                ASSERT_NE(view, nullptr);
                asked = true;
                EXPECT_EQ(view->objectName(), "326");
                EXPECT_EQ(view->windowTitle().toStdString(), "[TOLQ] Vantor");
                auto* warning = view->findChild<QLabel*>("202");
                ASSERT_NE(warning, nullptr);
                EXPECT_EQ(warning->text().toStdString(), "警告\n\nExcelが起動したままです。");
                EXPECT_EQ(warning->palette().color(QPalette::WindowText), QColor(255, 0, 0));
                // The button named 2, IDCANCEL, is the default, so Enter stops instead of going
                // on.
                EXPECT_TRUE(view->findChild<QPushButton*>("2")->isDefault());
                if (c.button == IDOK) Picture(view, "designer_excelconfirm_326_review.png");
                Click(view, c.button);
            });
        }
        // The answer is whether to go on: true without a question, and with one only when OK was
        // pressed.
        EXPECT_EQ(designer::ConfirmSpreadsheetClosed(c.flag, apps, &ControlDialogRegistry()),
                  c.goesOn);
        EXPECT_EQ(asked, c.button != 0);
    }
}

// The processes are read from a process folder: this user's LibreOffice
// counts, other programs do not.
TEST(LibreOfficeProcesses, FoundByNameAmongThisUsersProcesses) {
    // Each case lays out a fake process folder of pid directories, each with a comm file, plus a
    // self entry; LibreOfficeProcesses is pointed at that folder, so only the listed processes
    // exist for it.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> processes;  // pid, comm
        bool running;
    } cases[] = {
        {"none", {}, false},
        {"other programs", {{"10", "bash"}, {"11", "soffice.sh"}}, false},
        {"the office process", {{"10", "bash"}, {"12", "soffice.bin"}}, true},
        {"its launcher", {{"13", "libreoffice"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder proc;
        std::filesystem::create_directory(proc.path() / "self");
        for (const auto& [pid, comm] : c.processes) {
            std::filesystem::create_directory(proc.path() / pid);
            // comm is written with a trailing newline, as the kernel writes it, and the name must
            // still match.
            std::ofstream(proc.path() / pid / "comm") << comm << "\n";
        }
        designer::LibreOfficeProcesses apps(proc.path());
        // soffice.sh alone does not count, though soffice.bin and libreoffice each do.
        EXPECT_EQ(apps.IsRunning(), c.running);
    }
}

// The matching: OK maps each column to its field, a released column to
// 0xFFFF.
TEST_F(ControlViews, MatchingMapsColumnsToFieldsAndNoneToFFFF) {
    designer::CMatchingColumnDlg dlg;
    dlg.samples = {"1", "りんご", "3"};
    dlg.columnNames = {"ID", "NAME", "QTY"};
    dlg.OnInitDialog();
    const INT_PTR answer = Show(designer::kIddMatchingColumn, &dlg, [](QWidget* view) {
        EXPECT_EQ(view->windowTitle().toStdString(), "列のマッチング");
        auto* file = view->findChild<QTreeWidget*>("1165");
        auto* columns = view->findChild<QTreeWidget*>("1168");
        ASSERT_TRUE(file && columns);
        // Releasing NAME, row 1, with 1166 empties its second cell and ends as kNoField in the
        // mapping.
        columns->setCurrentItem(columns->topLevelItem(1));
        Click(view, 1166);  // NAME fed by nothing
        EXPECT_EQ(columns->topLevelItem(1)->text(1).toStdString(), "");
        // Feeding QTY from file row 0 shows that row's sample, 1, in its second cell; ID keeps
        // field 0 as well, so one field may feed two columns.
        file->setCurrentItem(file->topLevelItem(0));
        columns->setCurrentItem(columns->topLevelItem(2));
        Click(view, 1164);  // QTY fed by the first field
        EXPECT_EQ(columns->topLevelItem(2)->text(1).toStdString(), "1");
        Picture(view, "designer_matching_210_review.png");
        Click(view, IDOK);
    });
    EXPECT_EQ(answer, IDOK);
    // ID untouched at field 0, NAME released, QTY fed by field 0.
    EXPECT_EQ(dlg.mapping, (std::vector<WORD>{0, designer::kNoField, 0}));
}

// The question grows with its widest line; the check box and the answer
// come back in the model.
TEST_F(ControlViews, QuestionWidensForItsWidestLine) {
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide);
        designer::CMessage2Dlg dlg;
        // A second line of 10 or 120 W characters; only the long one must push the label past its
        // default width.
        const std::string line(wide ? 120 : 10, 'W');
        dlg.message = "2 番目のレコードにエラーがあります。\n" + line;
        const INT_PTR answer = Show(designer::kIddMessage2, &dlg, [&](QWidget* view) {
            auto* text = view->findChild<QLabel*>("1095");
            ASSERT_NE(text, nullptr);
            // Width of the long line in the label's own font; in the wide case the label must be
            // at least that wide.
            const int widest = text->fontMetrics().horizontalAdvance(QString::fromStdString(line));
            if (wide) {
                EXPECT_GE(text->width(), widest);
                Picture(view, "designer_message2_185_review.png");
            }
            view->findChild<QCheckBox*>("1227")->setChecked(true);
            Click(view, designer::kIdIgnore);
        });
        EXPECT_EQ(answer, designer::kIdIgnore);
        EXPECT_EQ(dlg.applyToAll, TRUE);
        // The model's layout records a wider text area than a default Message2Layout only in the
        // wide case.
        EXPECT_EQ(dlg.layout.text.Width() > designer::Message2Layout().text.Width(), wide);
    }
}

// The report: without errors no 1099; with errors 1099 shows the list of
// rows, an error without a column leaving that cell empty.
TEST_F(ControlViews, ReportShowsTheErrorRowsBehindItsButton) {
    designer::CEndImportDlg dlg;
    dlg.message = "1 件のレコードをインポートしました。\n2 件のレコードでエラーが発生しました。";
    dlg.hasErrors = true;
    // Two errors; the second, with -1 and no message, must show an empty second cell in its row.
    dlg.errors.Add({-5, 2, 2, "列のデータが長すぎます。"});
    dlg.errors.Add({-9, 3, -1, ""});
    Show(designer::kIddEndImport, &dlg, [](QWidget* view) {
        auto* list = view->findChild<QTreeWidget*>("1098");
        auto* info = view->findChild<QPushButton*>("1099");
        ASSERT_TRUE(list && info);
        // The list stays hidden until 1099 is clicked, and that click hides the button.
        EXPECT_FALSE(list->isVisible());
        EXPECT_TRUE(info->isVisible());
        info->click();
        EXPECT_TRUE(list->isVisible());
        EXPECT_FALSE(info->isVisible());
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->topLevelItem(0)->text(2).toStdString(), "列のデータが長すぎます。");
        EXPECT_EQ(list->topLevelItem(1)->text(1).toStdString(), "");
        Picture(view, "designer_endimport_184_review.png");
        Click(view, IDOK);
    });
    // Without hasErrors set, 1099 must not show at all.
    designer::CEndImportDlg plain;
    plain.message = "3 件のレコードをインポートしました。";
    Show(designer::kIddEndImport, &plain, [](QWidget* view) {
        EXPECT_FALSE(view->findChild<QPushButton*>("1099")->isVisible());
        Click(view, IDOK);
    });
}

// Builds a reset control whose data objects record calls to a shared log and whose dialogs go
// through the given provider; Initialize must return S_OK.
ComPtr<designer::CVantorCtrl> PageControl(designer::DialogProvider* dialogs) {
    auto ctrl = MakeComObject<designer::CVantorCtrl>();
    ctrl->ResetState();
    designer::Neighbours n;
    n.createData = [](ComPtr<IVantorData>* out) {
        *out =
            MakeComObject<designertest::RecordingData>(std::make_shared<designertest::CallLog>());
        return S_OK;
    };
    n.dialogs = dialogs;
    EXPECT_EQ(ctrl->Initialize(std::move(n)), S_OK);
    return ctrl;
}

// The property frame over a control: the pages show its properties (99 as
// "その他"), enable their fields as the kinds say, and Apply writes through
// its setters; the picker's cancel keeps the typed name.
TEST(PropertyFrame, PagesShowEnableAndApply) {
    // Settings go to temporary folders for the test's scope; the classes are registered so the
    // control has property pages.
    testsupport::SettingsFolders folders;
    ASSERT_TRUE(designer::RegisterControlClasses());
    auto ctrl = PageControl(nullptr);
    ctrl->put_DBKind(DB_ODBC);
    ctrl->put_AutoLoginRDB(99);
    ctrl->put_DefaultCommandFile(BSTR("/q/a.kqf"));
    designertest::ScriptedDialogs dialogs;
    // The one scripted answer cancels the file picker.
    dialogs.answers.push_back({IDCANCEL, {}});
    designer::CPropertyFrame model(static_cast<IDispatch*>(ctrl.get()));
    // Built directly, not through a registry, so the test drives it while it is shown but not
    // modal.
    designer::qt::PropertyFrame frame(model, &dialogs, nullptr);
    frame.show();
    auto* kind = frame.findChild<QComboBox*>("1047");
    auto* rdb = frame.findChild<QComboBox*>("1108");
    ASSERT_TRUE(kind && rdb);
    // The kind and RDB set through the control's setters show on the database page, 99 as その他.
    EXPECT_EQ(kind->currentIndex(), 5);
    EXPECT_EQ(rdb->currentText().toStdString(), "その他");
    EXPECT_EQ(frame.findChild<QLineEdit*>("1002")->echoMode(), QLineEdit::Password);
    auto enabled = [&](std::initializer_list<int> ids) {
        std::vector<int> on;
        for (int id : ids) {
            if (frame.findChild<QWidget*>(QString::number(id))->isEnabled()) on.push_back(id);
        }
        return on;
    };
    const std::initializer_list<int> nec = {1108, 1010, 1011, 1013, 1014, 1015};
    // For the starting kind the three logon edits are on and the group below them off; kind 0
    // turns the logon edits off, kind 2 turns that group on.
    EXPECT_EQ(enabled({1000, 1001, 1002}), (std::vector<int>{1000, 1001, 1002}));
    EXPECT_EQ(enabled(nec), std::vector<int>{});
    kind->setCurrentIndex(0);
    EXPECT_EQ(enabled({1000, 1001, 1002}), std::vector<int>{});
    kind->setCurrentIndex(2);
    EXPECT_EQ(enabled(nec), (std::vector<int>{1108, 1010, 1011, 1013, 1014, 1015}));
    Picture(&frame, "designer_proppage_101_review.png");
    rdb->setCurrentIndex(2);  // A-VX/RDB: only the connection id
    // With RDB index 2 only the RDB combo and 1011 stay on.
    EXPECT_EQ(enabled(nec), (std::vector<int>{1108, 1011}));
    // Index 5 is chosen again, and Apply below must write 99 back.
    rdb->setCurrentIndex(5);
    frame.findChild<QLineEdit*>("1000")->setText("SRV");

    auto* tabs = frame.findChild<QTabWidget*>();
    tabs->setCurrentIndex(1);
    auto* file = frame.findChild<QLineEdit*>("1039");
    file->setText("typed.kqf");
    // The picker stores the typed name first, so the scripted dialog sees it as its fourth input;
    // its cancel leaves the line as typed.
    frame.findChild<QPushButton*>("1106")->click();
    EXPECT_EQ(file->text().toStdString(), "typed.kqf");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].in[3], "typed.kqf");
    Picture(&frame, "designer_proppage_105_review.png");

    // Apply is pressed without closing; the values must reach the control through its setters:
    // kind index 2 as DB_NEC, server SRV, file typed.kqf.
    frame.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Apply)->click();
    SHORT value = -1;
    ctrl->get_DBKind(&value);
    EXPECT_EQ(value, DB_NEC);
    ctrl->get_AutoLoginRDB(&value);
    EXPECT_EQ(value, 99);
    BSTR text;
    ctrl->get_AutoLoginServer(&text);
    EXPECT_EQ(text.str(), "SRV");
    ctrl->get_DefaultCommandFile(&text);
    EXPECT_EQ(text.str(), "typed.kqf");
}

// The properties verb, as a container sends it: the frame comes up over the
// control through its dialog registry, OK writes the typed values and
// Cancel writes nothing; without registered pages there is no frame.
TEST_F(ControlViews, PropertiesVerbShowsTheFrameOverTheControl) {
    testsupport::SettingsFolders folders;
    auto ctrl = PageControl(&ControlDialogRegistry());
    // With no page classes registered the verb fails; once they are, an unknown verb and the
    // primary one give their own answers.
    EXPECT_EQ(ctrl->DoVerb(designer::OLEIVERB_PROPERTIES), E_FAIL);
    ASSERT_TRUE(designer::RegisterControlClasses());
    EXPECT_EQ(ctrl->DoVerb(5), designer::OLEOBJ_E_INVALIDVERB);
    EXPECT_EQ(ctrl->DoVerb(designer::OLEIVERB_PRIMARY), S_OK);

    // Case one types SRV1 and presses OK; case two types SRV2 but presses Cancel, so the server
    // must stay SRV1.
    struct Case {
        const char* typed;
        QDialogButtonBox::StandardButton button;
        const char* server;
    } cases[] = {{"SRV1", QDialogButtonBox::Ok, "SRV1"},
                 {"SRV2", QDialogButtonBox::Cancel, "SRV1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        bool shown = false;
        QTimer::singleShot(0, [&] {
            QWidget* view = QApplication::activeModalWidget();
            ASSERT_NE(view, nullptr);
            shown = true;
            // The frame comes up named by its dialog id, parented to the fixture's control, with
            // two tabs.
            EXPECT_EQ(view->objectName().toUInt(), designer::kIddPropertyFrame);
            EXPECT_EQ(view->parentWidget(), &control_);
            auto* tabs = view->findChild<QTabWidget*>();
            ASSERT_EQ(tabs->count(), 2);
            EXPECT_EQ(tabs->tabText(0).toStdString(), "データベース");
            EXPECT_EQ(tabs->tabText(1).toStdString(), "コマンドファイル");
            // Kind index 1 is chosen in both cases; only the OK case writes it, which the
            // DB_ORACLE check after the loop reads.
            view->findChild<QComboBox*>("1047")->setCurrentIndex(1);
            view->findChild<QLineEdit*>("1000")->setText(c.typed);
            view->findChild<QDialogButtonBox*>()->button(c.button)->click();
        });
        // DoVerb returns only after the modal frame closes, so shown proves the timer ran inside
        // it.
        ASSERT_EQ(ctrl->DoVerb(designer::OLEIVERB_PROPERTIES), S_OK);
        EXPECT_TRUE(shown);
        BSTR server;
        ctrl->get_AutoLoginServer(&server);
        EXPECT_EQ(server.str(), c.server);
    }
    SHORT kind = -1;
    ctrl->get_DBKind(&kind);
    EXPECT_EQ(kind, DB_ORACLE);
}

}  // namespace
