// A data-entry form made in the control's window of the program, as `vantor`
// makes it, on the walk-through's demo file (goods.db, goods.kqf): a new
// form of the stored command, registered and the file saved; a new program
// on the file runs the command in update mode and shows the record screen in
// that form; a value typed into the form (Tab), a refused value that keeps
// the focus, and a record added are written by the execute command, and the
// database's own shell reads them back. A picture per step is left in the
// build folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/forms/formdialogs.h"
#include "app/frame/frameinterface.h"
#include "app/frame/resources.h"
#include "app/view/vantorview.h"
#include "com/controlwindow.h"
#include "commandfile.h"
#include "demoprogram.h"
#include "form/control.h"
#include "form/controls.h"
#include "formctl/formctrl.h"
#include "formprogram.h"
#include "ui/qt/qt.h"

namespace {

namespace fs = std::filesystem;

constexpr const char kCommand[] = "商品一覧";

class FormThroughProgram : public programtest::DemoProgram {
  protected:
    FormThroughProgram() : DemoProgram("form") {}

    // The form control the designer's window hosts as its child 1004.
    CVantorFormCtrl* Form() { return programtest::HostedForm(Ctrl()); }
    int Screen() { return app_->GetFrameInterface()->GetScreen(); }
    std::string ActiveRibbonTab() {
        QApplication::processEvents();
        QTabBar* tabs = windows_.ribbonHost->Tabs();
        return tabs->tabText(tabs->currentIndex()).toStdString();
    }

    // The run-time edit of the element at a tab position: the Qt edit at
    // its place on the canvas.
    QLineEdit* Edit(int tab) { return programtest::RunEdit(*Form(), tab); }
    // A click into the edit, its text replaced by typing, then Tab.
    void TypeAndTab(int tab, const std::string& text) {
        QLineEdit* edit = Edit(tab);
        ASSERT_NE(edit, nullptr) << tab;
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        const QString typed = QString::fromStdString(text);
        bool ascii = true;
        for (QChar c : typed) ascii = ascii && c.unicode() < 0x80;
        if (ascii) {
            QTest::keyClicks(edit, typed);
        } else {
            // Japanese arrives committed by the input method, as people type it.
            QInputMethodEvent commit;
            commit.setCommitString(typed);
            QApplication::sendEvent(edit, &commit);
        }
        QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
    }
    int FocusedTab() {
        CFeControl* c = Form()->Canvas().FindControlByID(Form()->Canvas().GetCurrentControlID());
        return c ? c->GetTabIndex() : 0;
    }
    // The colour a record's edits show, read from the picture of an edit
    // away from its text.
    QColor EditColour(int tab) {
        QLineEdit* edit = Edit(tab);
        if (!edit) return {};
        const QImage picture = edit->grab().toImage();
        return picture.pixelColor(picture.width() - 4, picture.height() / 2);
    }
    static QColor Colour(OLE_COLOR c) {
        return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                      static_cast<int>((c >> 16) & 0xFF));
    }

    // The rows of a query as sqlite3 prints them.
    std::string Shell(const std::string& sql) {
        const fs::path out = demo_ / "shell.txt";
        EXPECT_EQ(testsupport::RunProgram("sqlite3", {Database().string(), sql}, {}, out), 0);
        return logontest::ReadBytes(out);
    }
};

// The demo rows: 1 りんご 120.5, 2 ﾊﾞﾅﾅ 98, 3 葡萄「巨峰」 1280, 4 Lemon -7.25;
// the form's tab order follows the items: id, name, price, arrived, note.
TEST_F(FormThroughProgram, AFormMadeInTheControlWindowShowsAndWritesRecords) {
    MakeDemo();
    Start(false);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(View().SelectCommand(kCommand, false));

    // The command tree's "new form": the form screen with the control in
    // design mode; the new form is generated with a heading and an edit
    // per item, registered into the command and the file saved.
    Ctrl().OpenFormEditor(-1);
    EXPECT_EQ(Screen(), app::SCREEN_FORM);
    ASSERT_NE(Form(), nullptr);
    LONG can = FALSE;
    Ctrl().CanNewForm(BSTR(kCommand), &can);
    ASSERT_TRUE(can);
    ASSERT_EQ(Ctrl().NewForm(BSTR(kCommand)), S_OK);
    const std::string formName = Form()->GetEditFormName();
    ASSERT_FALSE(formName.empty());
    EXPECT_EQ(Form()->Canvas().GetObjectCount(), 10);
    Picture("1_new_form");
    Ctrl().CanRegisterForm(&can);
    ASSERT_TRUE(can);
    ASSERT_EQ(Ctrl().RegisterForm(), S_OK);
    SHORT forms = 0;
    Ctrl().GetFormNum(&forms);
    ASSERT_EQ(forms, 1);
    BSTR stored;
    Ctrl().GetFormName(0, &stored);
    EXPECT_EQ(stored.str(), formName);
    ASSERT_TRUE(View().Execute(app::ID_HOME));
    EXPECT_EQ(Screen(), app::SCREEN_MAIN);
    LONG saved = FALSE;
    ASSERT_EQ(Ctrl().SaveCommandFile(BSTR(CommandFile().string()), &saved), S_OK);
    ASSERT_TRUE(saved);
    Close();
    for (const auto& box : boxes_->Shown()) ADD_FAILURE() << box.text;
    boxes_->Clear();

    // A new program on the file: update mode, the command run, the record
    // screen switched to the stored form.
    Start(false);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(View().SelectCommand(kCommand, false));
    ASSERT_TRUE(View().Execute(app::ID_MODE_KEY_UPDATE));
    ASSERT_TRUE(View().Execute(app::ID_RUN_QUERY));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !View().IsFetching(); }, 60000));
    QApplication::processEvents();
    ASSERT_EQ(Screen(), app::SCREEN_RECORD);
    ASSERT_TRUE(View().Execute(app::ID_FORM_FIRST));
    QApplication::processEvents();
    ASSERT_EQ(Form()->GetEditFormName(), formName);
    ASSERT_EQ(Form()->Canvas().GetRunControls().size(), 5u);
    ASSERT_NE(Edit(2), nullptr);
    EXPECT_EQ(Edit(1)->text().toStdString(), "1");
    EXPECT_EQ(Edit(2)->text().toStdString(), "りんご");
    OLE_COLOR update = 0, insert = 0;
    Ctrl().get_UpdateRecordColor(&update);
    Ctrl().get_InsertRecordColor(&insert);
    Picture("2_record");

    // A name typed and Tab: the record is updated and shows the update
    // colour; the focus goes on to the price.
    TypeAndTab(2, "林檎");
    EXPECT_EQ(FocusedTab(), 3);
    EXPECT_EQ(EditColour(2), Colour(update));
    // Letters in the price are refused in the control's words; the focus
    // stays on the price.
    TypeAndTab(3, "abc");
    ASSERT_EQ(boxes_->Shown().size(), 1u);
    EXPECT_EQ(boxes_->Shown()[0].text, "数値項目に文字を入力することはできません。");
    boxes_->Clear();
    EXPECT_EQ(FocusedTab(), 3);
    TypeAndTab(3, "150");
    EXPECT_EQ(FocusedTab(), 4);
    Picture("3_updated");

    // A record added in the form, filled and left by Tab.
    ASSERT_TRUE(View().Execute(app::ID_RECORD_ADD));
    QApplication::processEvents();
    EXPECT_EQ(EditColour(1), Colour(insert));
    TypeAndTab(1, "5");
    TypeAndTab(2, "梨");
    TypeAndTab(3, "300");
    Picture("4_inserted");

    // Executed: the counts asked about, then the commit.
    boxes_->Answer(IDYES);
    boxes_->Answer(IDYES);
    ASSERT_TRUE(View().Execute(app::ID_RECORD_EXECUTE));
    QApplication::processEvents();
    EXPECT_EQ(boxes_->Pending(), 0u);
    ASSERT_EQ(boxes_->Shown().size(), 2u);
    EXPECT_EQ(boxes_->Shown()[0].text,
              "1 件のデータを挿入します。\n1 件のデータを更新します。\nよろしいですか？");
    EXPECT_EQ(Screen(), app::SCREEN_MAIN);
    EXPECT_EQ(Shell("SELECT id, name, printf('%g', price) FROM goods ORDER BY id"),
              "1|林檎|150\n2|ﾊﾞﾅﾅ|98\n3|葡萄「巨峰」|1280\n4|Lemon|-7.25\n5|梨|300\n");
}

// The same on the private PostgreSQL cluster, whose user logs on with the
// password the logon dialogs ask for: the form made and registered in the
// control's window, the file saved; a new program runs the command in update
// mode, a name typed (Tab) and a record added are written, and psql reads
// them back. Values with markup characters come back as typed.
TEST_F(FormThroughProgram, OnPostgresTheFormWritesWhatIsTypedAndAdded) {
    testsupport::TempFolder databases;
    db2test::Database pg(db2test::Kind::Postgres, databases);
    ASSERT_TRUE(pg.ok());
    pg.Shell("CREATE TABLE t (id INTEGER PRIMARY KEY, name VARCHAR(20))");
    pg.Shell("INSERT INTO t VALUES (1, 'りんご'), (2, 'ﾊﾞﾅﾅ')");
    const std::string file = CommandFile().string();
    // As the designer takes dragged columns: the driver's types and
    // lengths, and id the key of updates.
    programtest::WriteCommandFile(pg.logon(), pg.logon().server, pg.schema(), file, {},
                                  [](IColumnInfo* column, const char* name) {
                                      const bool id = std::string(name) == "id";
                                      column->put_Type(id ? 4 : 12);
                                      column->put_Length(id ? 10 : 20);
                                      column->put_Null(1);
                                      if (id) column->put_UpdateKey(2);
                                  });
    programtest::RememberLogon(profile_, pg.logon().server, pg.logon().user);
    ASSERT_TRUE(profile_.Flush());
    const auto start = [&] {
        programtest::ModalSteps modal;
        modal.steps =
            programtest::LogonSteps(pg.logon().server, pg.logon().user, pg.logon().password);
        Start(false);
        EXPECT_TRUE(modal.steps.empty());
    };

    start();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(View().SelectCommand(programtest::kTableCommand, false));
    Ctrl().OpenFormEditor(-1);
    ASSERT_NE(Form(), nullptr);
    ASSERT_EQ(Ctrl().NewForm(BSTR(programtest::kTableCommand)), S_OK);
    ASSERT_EQ(Ctrl().RegisterForm(), S_OK);
    const std::string formName = Form()->GetEditFormName();
    ASSERT_TRUE(View().Execute(app::ID_HOME));
    LONG saved = FALSE;
    ASSERT_EQ(Ctrl().SaveCommandFile(BSTR(file), &saved), S_OK);
    ASSERT_TRUE(saved);
    Close();
    for (const auto& box : boxes_->Shown()) ADD_FAILURE() << box.text;
    boxes_->Clear();

    start();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(View().SelectCommand(programtest::kTableCommand, false));
    ASSERT_TRUE(View().Execute(app::ID_MODE_KEY_UPDATE));
    ASSERT_TRUE(View().Execute(app::ID_RUN_QUERY));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !View().IsFetching(); }, 60000));
    QApplication::processEvents();
    ASSERT_EQ(Screen(), app::SCREEN_RECORD);
    ASSERT_TRUE(View().Execute(app::ID_FORM_FIRST));
    QApplication::processEvents();
    ASSERT_EQ(Form()->GetEditFormName(), formName);
    ASSERT_NE(Edit(2), nullptr);
    EXPECT_EQ(Edit(2)->text().toStdString(), "りんご");
    TypeAndTab(2, "<林檎 \"1\">");
    ASSERT_TRUE(View().Execute(app::ID_RECORD_ADD));
    QApplication::processEvents();
    TypeAndTab(1, "3");
    TypeAndTab(2, "O'Neil");
    Picture("pg_inserted");
    boxes_->Answer(IDYES);
    boxes_->Answer(IDYES);
    ASSERT_TRUE(View().Execute(app::ID_RECORD_EXECUTE));
    QApplication::processEvents();
    EXPECT_EQ(boxes_->Pending(), 0u);
    EXPECT_EQ(pg.ShellQuery("SELECT id, name FROM t ORDER BY id"),
              "1|<林檎 \"1\">\n2|ﾊﾞﾅﾅ\n3|O'Neil\n");
}

// The run-time button of a dialog's form with that text: a window of the
// window layer, whose text is the title of its frame; the mouse goes to the
// client area inside the frame.
QWidget* Button(QWidget& dialog, const char* text) {
    for (QWidget* b : dialog.findChildren<QWidget*>()) {
        if (b->windowTitle() != QString::fromUtf8(text)) continue;
        QWidget* client = b->childAt(b->width() / 2, b->height() / 2);
        return client ? client : b;
    }
    return nullptr;
}

// The condition dialog the run asks in: a window of the window layer, which
// is not modal to Qt, so it is found among the top-level windows by its
// title; each one shown gets the next step.
class AskedSteps {
  public:
    AskedSteps() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start();
    }
    std::deque<std::function<void(QWidget&)>> steps;

  private:
    void Tick() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w->windowTitle() != QString::fromUtf8("検索条件入力") ||
                w->property("handled").toBool() || steps.empty())
                continue;
            w->setProperty("handled", true);
            QTimer::singleShot(0, w, [w, step = std::move(steps.front())] { step(*w); });
            steps.pop_front();
        }
    }
    QTimer timer_;
};

// A condition variable on the price, set in the condition editor: each run
// asks for its value in the generated condition dialog first; the typed
// value narrows the rows, Cancel runs nothing, and a condition form
// registered in the control's window takes the generated one's place.
TEST_F(FormThroughProgram, AConditionVariableIsAskedForBeforeEachRun) {
    MakeDemo();
    Start(false);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(View().SelectCommand(kCommand, false));
    programtest::ModalSteps modal;
    SetCondition(modal, 2, ">=", "", true, "5_variable_condition");
    AskedSteps asked;

    // Asked in the generated dialog: 200 typed, 検索.
    int generatedLeft = -1;
    const auto ask = [&](const char* value, const char* button, const std::string& picture) {
        asked.steps.push_back([&, value, button, picture](QWidget& d) {
            const QList<QLineEdit*> edits = d.findChildren<QLineEdit*>();
            ASSERT_EQ(edits.size(), 1);
            if (generatedLeft < 0) generatedLeft = edits[0]->mapTo(&d, QPoint()).x();
            QTest::mouseClick(edits[0], Qt::LeftButton);
            // The last value entered is offered again: typed over.
            edits[0]->selectAll();
            QTest::keyClicks(edits[0], QString::fromUtf8(value));
            QApplication::processEvents();
            if (!picture.empty()) d.grab().save(QString::fromStdString(Review(picture)));
            QWidget* b = Button(d, button);
            ASSERT_NE(b, nullptr) << button;
            QTest::mouseClick(b, Qt::LeftButton);
        });
    };
    const auto run = [&] {
        EXPECT_TRUE(View().Execute(app::ID_RUN_QUERY));
        EXPECT_TRUE(asked.steps.empty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !View().IsFetching(); }, 60000));
        QApplication::processEvents();
    };
    ask("200", "検索", "6_variable_dialog");
    run();
    EXPECT_EQ(Screen(), app::SCREEN_RECORD);
    EXPECT_EQ(ResultRows(), std::vector<std::string>{"3|葡萄「巨峰」"});
    ASSERT_TRUE(View().Execute(app::ID_HOME));

    // Cancelled: nothing runs, the screen stays.
    ComPtr<IVantorData> data;
    Ctrl().GetVantorDataPtr(&data);
    ComPtr<IDispatch> before;
    data->GetQueryData(before.put());
    ask("1000", "キャンセル", "");
    run();
    EXPECT_EQ(Screen(), app::SCREEN_MAIN);
    ComPtr<IDispatch> after;
    data->GetQueryData(after.put());
    EXPECT_EQ(after.get(), before.get());

    // A condition form made in the control's window, its edit moved right,
    // registered: the next run asks in it.
    Ctrl().OpenFormEditor(-1);
    ASSERT_NE(Form(), nullptr);
    ASSERT_EQ(Ctrl().NewVariableForm(BSTR(kCommand)), S_OK);
    CFormWnd& canvas = Form()->Canvas();
    int moved = 0;
    for (int i = 0; i < canvas.GetObjectCount(); ++i) {
        if (auto* edit = dynamic_cast<CFeEdit*>(canvas.GetObjectList().GetAt(i))) {
            edit->Offset(400, 0);
            ++moved;
        }
    }
    ASSERT_EQ(moved, 1);
    canvas.SetModified(TRUE);
    ASSERT_EQ(Ctrl().RegisterForm(), S_OK);
    ASSERT_TRUE(View().Execute(app::ID_HOME));
    EXPECT_EQ(Screen(), app::SCREEN_MAIN);
    int registeredLeft = -1;
    asked.steps.push_back([&](QWidget& d) {
        const QList<QLineEdit*> edits = d.findChildren<QLineEdit*>();
        ASSERT_EQ(edits.size(), 1);
        registeredLeft = edits[0]->mapTo(&d, QPoint()).x();
        QTest::mouseClick(edits[0], Qt::LeftButton);
        edits[0]->selectAll();
        QTest::keyClicks(edits[0], "100");
        d.grab().save(QString::fromStdString(Review("7_registered_variable_dialog")));
        QWidget* b = Button(d, "検索");
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
    });
    run();
    EXPECT_GT(registeredLeft, generatedLeft);
    EXPECT_EQ(ResultRows(), (std::vector<std::string>{"1|りんご", "3|葡萄「巨峰」"}));
    for (const auto& box : boxes_->Shown()) ADD_FAILURE() << box.text;
}

}  // namespace

namespace {

// A picture of a dialog, then its button with that control id clicked.
void PictureAndPress(QWidget& dialog, const std::string& file, const char* button) {
    EXPECT_TRUE(dialog.grab().save(QString::fromStdString(file))) << file;
    auto* b = dialog.findChild<QAbstractButton*>(QString::fromUtf8(button));
    ASSERT_NE(b, nullptr) << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

}  // namespace

// The form-design screen through the program's own commands: 30020 enters
// it, the new-form dialog makes a form of the current command, a label and a
// line are added and aligned, undone and redone with their names in the
// menu texts, the label's face set from the format bar; the form registered
// as "F1" through the register dialog, reopened through the open dialog,
// the file saved; a new program on the file opens "F1" with its elements.
TEST_F(FormThroughProgram, TheFormScreenMakesRegistersAndReopensAFormThroughItsCommands) {
    MakeDemo();
    Start(false);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(View().SelectCommand(kCommand, false));
    app::CommandState state;
    ASSERT_TRUE(View().Update(app::ID_EDIT_FORM, state));
    EXPECT_TRUE(state.enabled);
    ASSERT_TRUE(View().Update(app::ID_NEW_FORM, state));
    EXPECT_FALSE(state.enabled) << "off the form screens";
    ASSERT_TRUE(View().Execute(app::ID_EDIT_FORM));
    EXPECT_EQ(Screen(), app::SCREEN_FORM);
    ASSERT_NE(Form(), nullptr);
    SHORT ready = 0;
    Ctrl().get_FormReadyObjectType(&ready);
    if (ready == -1) {
        for (UINT id : {app::ID_OBJECT_SELECT, app::ID_OBJECT_LABEL, app::ID_OBJECT_LINE,
                        app::ID_OBJECT_RECTANGLE, app::ID_OBJECT_IMAGE}) {
            ASSERT_TRUE(View().Update(id, state));
            EXPECT_FALSE(state.enabled) << id;
        }
    }

    programtest::ModalSteps modal;
    modal.steps.push_back([&](QWidget& d) { PictureAndPress(d, Review("dlg_new"), "1"); });
    ASSERT_TRUE(View().Execute(app::ID_NEW_FORM));
    EXPECT_EQ(modal.seen, (std::vector<std::string>{"322"}));
    ASSERT_FALSE(Form()->GetEditFormName().empty());
    const int generated = Form()->Canvas().GetObjectCount();

    // A label and a line placed, as the element buttons ready them.
    ASSERT_TRUE(View().Execute(app::ID_OBJECT_LABEL));
    ASSERT_TRUE(View().Update(app::ID_OBJECT_LABEL, state));
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(state.check, 1);
    ASSERT_EQ(Ctrl().InsertFormObject(1), S_OK);
    ASSERT_EQ(Ctrl().InsertFormObject(3), S_OK);
    EXPECT_EQ(Form()->Canvas().GetObjectCount(), generated + 2);
    ASSERT_TRUE(View().Execute(app::ID_EDIT_SELECT_ALL));
    ASSERT_TRUE(View().Update(app::ID_ALIGN_LEFT, state));
    EXPECT_TRUE(state.enabled);
    ASSERT_TRUE(View().Execute(app::ID_ALIGN_LEFT));
    ASSERT_TRUE(View().Update(app::ID_EDIT_UNDO, state));
    EXPECT_TRUE(state.enabled);
    ASSERT_TRUE(state.text);
    const std::string undoText = *state.text;
    EXPECT_TRUE(undoText.ends_with("(&U)\tCtrl+Z")) << undoText;
    EXPECT_GT(undoText.size(), std::string("(&U)\tCtrl+Z").size()) << "the step's name";
    ASSERT_TRUE(View().Execute(app::ID_EDIT_UNDO));
    ASSERT_TRUE(View().Update(app::ID_EDIT_REDO, state));
    EXPECT_TRUE(state.enabled);
    ASSERT_TRUE(state.text);
    EXPECT_TRUE(state.text->ends_with("(&R)\tCtrl+Y")) << *state.text;
    ASSERT_TRUE(View().Execute(app::ID_EDIT_REDO));
    EXPECT_EQ(Form()->Canvas().GetObjectCount(), generated + 2);

    // The face chosen in the format bar reaches the selection.
    LONG canFont = FALSE;
    Ctrl().CanSetFontProperty(&canFont);
    if (canFont) {
        View().OnFontFace("IPAexGothic");
        BSTR face;
        Ctrl().get_FormSelectObjectFontFace(&face);
        EXPECT_EQ(face.str(), "IPAexGothic");
    }
    Picture("5_form_screen");

    modal.steps.push_back([&](QWidget& d) {
        programtest::TypeInto(d, IDC_FORM_NAME, "F1");
        PictureAndPress(d, Review("dlg_register"), "1");
    });
    ASSERT_TRUE(View().Update(app::ID_FORM_REGISTER_AS, state));
    EXPECT_TRUE(state.enabled);
    ASSERT_TRUE(View().Execute(app::ID_FORM_REGISTER_AS));
    EXPECT_EQ(Form()->GetEditFormName(), "F1");
    SHORT forms = 0;
    Ctrl().GetFormNum(&forms);
    EXPECT_EQ(forms, 1);

    // Home leaves the screen; 30020 again and the open dialog brings F1 back.
    ASSERT_TRUE(View().Execute(app::ID_HOME));
    EXPECT_EQ(Screen(), app::SCREEN_MAIN);
    ASSERT_TRUE(View().Execute(app::ID_EDIT_FORM));
    modal.steps.push_back([&](QWidget& d) { PictureAndPress(d, Review("dlg_open"), "1"); });
    ASSERT_TRUE(View().Execute(app::ID_FORM_OPEN));
    EXPECT_EQ(Form()->GetEditFormName(), "F1");
    EXPECT_EQ(Form()->Canvas().GetObjectCount(), generated + 2);
    SaveAndClose();
    if (HasFatalFailure()) return;

    // Read back by a new program on the file.
    Start(false);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(View().SelectCommand(kCommand, false));
    ASSERT_TRUE(View().Execute(app::ID_EDIT_FORM));
    modal.steps.push_back([&](QWidget& d) { PictureAndPress(d, Review("dlg_reopen"), "1"); });
    ASSERT_TRUE(View().Execute(app::ID_FORM_OPEN));
    EXPECT_EQ(Form()->GetEditFormName(), "F1");
    EXPECT_EQ(Form()->Canvas().GetObjectCount(), generated + 2);
    ASSERT_TRUE(View().Execute(app::ID_HOME));

    // Screen 2 shows its own menus and bars.
    ASSERT_TRUE(View().Execute(app::ID_EDIT_EXCEL_FORM));
    EXPECT_EQ(Screen(), app::SCREEN_SHEET_FORM);
    ASSERT_TRUE(View().Update(app::ID_NEW_FORM, state));
    EXPECT_TRUE(state.enabled);
    Picture("6_sheet_form_screen");
    ASSERT_TRUE(View().Execute(app::ID_HOME));
    EXPECT_EQ(Screen(), app::SCREEN_MAIN);
}

// Both form-design screens in the ribbon frame: a new form of the command on
// screen 1, the spreadsheet form screen 2, each with the frame's tab of its
// own, and home again.
TEST_F(FormThroughProgram, BothFormScreensShowInTheRibbonFrame) {
    MakeDemo();
    UseRibbon();
    Start(false);
    if (HasFatalFailure()) return;
    ASSERT_NE(windows_.ribbonHost, nullptr);
    ASSERT_TRUE(View().SelectCommand(kCommand, false));
    ASSERT_TRUE(View().Execute(app::ID_EDIT_FORM));
    EXPECT_EQ(Screen(), app::SCREEN_FORM);
    ASSERT_NE(Form(), nullptr);
    ASSERT_EQ(Ctrl().NewForm(BSTR(kCommand)), S_OK);
    EXPECT_GT(Form()->Canvas().GetObjectCount(), 0);
    const std::string formTab = ActiveRibbonTab();
    Picture("ribbon_form_screen");
    // The new form is not registered: leaving asks, and No leaves it.
    boxes_->Answer(IDNO);
    ASSERT_TRUE(View().Execute(app::ID_HOME));
    EXPECT_EQ(Screen(), app::SCREEN_MAIN);
    ASSERT_EQ(boxes_->Shown().size(), 1u);
    EXPECT_EQ(boxes_->Shown()[0].text, "編集中のフォームを登録しますか？");
    boxes_->Clear();
    const std::string homeTab = ActiveRibbonTab();
    EXPECT_NE(formTab, homeTab);
    ASSERT_TRUE(View().Execute(app::ID_EDIT_EXCEL_FORM));
    EXPECT_EQ(Screen(), app::SCREEN_SHEET_FORM);
    EXPECT_NE(ActiveRibbonTab(), homeTab);
    Picture("ribbon_sheet_form_screen");
    ASSERT_TRUE(View().Execute(app::ID_HOME));
    EXPECT_EQ(Screen(), app::SCREEN_MAIN);
    for (const auto& box : boxes_->Shown()) ADD_FAILURE() << box.text;
}

// Closing the program while a changed form is being designed asks whether to
// register it: キャンセル keeps the program and its form screen, いいえ lets
// it close.
TEST_F(FormThroughProgram, ClosingDuringFormDesignAsksAndCancelKeepsTheProgram) {
    MakeDemo();
    Start(false);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(View().SelectCommand(kCommand, false));
    ASSERT_TRUE(View().Execute(app::ID_EDIT_FORM));
    ASSERT_NE(Form(), nullptr);
    ASSERT_EQ(Ctrl().NewForm(BSTR(kCommand)), S_OK);
    ASSERT_TRUE(Form()->Canvas().IsModified());
    QMainWindow* main = windows_.MainWindow();
    ASSERT_NE(main, nullptr);

    boxes_->Answer(IDCANCEL);
    EXPECT_FALSE(main->close());
    QApplication::processEvents();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(Screen(), app::SCREEN_FORM);
    EXPECT_TRUE(Ctrl().IsFormEditing());
    ASSERT_EQ(boxes_->Shown().size(), 1u);
    EXPECT_EQ(boxes_->Shown()[0].text, "編集中のフォームを登録しますか？");
    boxes_->Clear();

    boxes_->Answer(IDNO);
    EXPECT_TRUE(main->close());
    QApplication::processEvents();
    ASSERT_EQ(boxes_->Shown().size(), 1u);
    EXPECT_EQ(boxes_->Shown()[0].text, "編集中のフォームを登録しますか？");
    SHORT forms = -1;
    Ctrl().GetFormNum(&forms);
    EXPECT_EQ(forms, 0) << "nothing registered";
}

// The form-design screens again on a virtual X server.
TEST(FormThroughProgramX, TheSameUnderAVirtualXServer) {
    programtest::RunUnderVirtualXServer(
        "FormThroughProgram.TheFormScreenMakesRegistersAndReopensAFormThroughItsCommands:"
        "FormThroughProgram.BothFormScreensShowInTheRibbonFrame");
}
