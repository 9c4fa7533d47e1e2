// An element's choices imported from commands in the program, on the
// walk-through's demo file (goods.db, goods.kqf) with a table of kinds and
// two commands over it: the item list's select-value dialog takes the rows
// as they come while the shown result keeps its unsaved edit; the element
// property sheet's select page takes them trimmed and stores a command to
// run instead, whose rows fill the combo box when a new program shows the
// record in the registered form. A picture per step is left in the build
// folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/frame/frameinterface.h"
#include "app/frame/resources.h"
#include "app/view/vantorview.h"
#include "com/classtable.h"
#include "core/columninfo.h"
#include "core/commandinfo.h"
#include "core/tableinfo.h"
#include "demoprogram.h"
#include "form/controls.h"
#include "form/propsheet.h"
#include "form/selectvalues.h"
#include "formctl/formctrl.h"
#include "formctl/itemlists.h"
#include "formprogram.h"
#include "formqt/propviews.h"
#include "testsupport/programrun.h"
#include "ui/qt/qt.h"

namespace {

constexpr const char kCommand[] = "商品一覧";
// One column of kinds, and the kinds with their codes; blanks kept in the rows.
constexpr const char kOneColumn[] = "区分名";
constexpr const char kTwoColumns[] = "区分表";
// The demo's items: 番号, 品名, 価格, 入荷日, 備考.
constexpr int kNoteItem = 4;

template <class T = QPushButton>
T* Child(QWidget& w, UINT id) {
    return w.findChild<T*>(QString::number(id));
}

// The choices as the list view shows them: text and value.
std::vector<std::string> Rows(QWidget& w) {
    std::vector<std::string> rows;
    QWidget* host = Child<QWidget>(w, form::kIdChoiceList);
    QApplication::processEvents();
    auto* list = qobject_cast<QTreeWidget*>(host);
    if (!list && host) list = host->findChild<QTreeWidget*>();
    if (!list) return rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        rows.push_back(ui::qt::FromQ(item->text(0) + "|" + item->text(2)));
    }
    return rows;
}

class ChoicesThroughProgram : public programtest::DemoProgram {
  protected:
    ChoicesThroughProgram() : DemoProgram("choices") { formqt::InstallPropertySheetView(); }

    CVantorFormCtrl* Form() { return programtest::HostedForm(Ctrl()); }
    int Screen() { return app_->GetFrameInterface()->GetScreen(); }

    // The kinds beside the goods, with blanks around some of their texts.
    void AddKinds() {
        const std::string sql =
            "CREATE TABLE kinds (id INTEGER PRIMARY KEY, label VARCHAR(10), code VARCHAR(4));"
            "INSERT INTO kinds VALUES (1, ' 果物 ', ' F ');"
            "INSERT INTO kinds VALUES (2, '野菜', 'V');"
            "INSERT INTO kinds VALUES (3, '穀物  ', ' G');";
        ASSERT_EQ(testsupport::RunProgram("sqlite3", {Database().string(), sql}), 0);
    }

    // A command over kinds showing the columns named, by id, added to the
    // program's open file.
    void AddKindCommand(const char* name, const std::vector<const char*>& columns) {
        ComPtr<ICommandFile> file;
        Ctrl().GetCommandFilePtr(&file);
        ASSERT_TRUE(file);
        ComPtr<IDispatch> made;
        file->NewCommand(made.put());
        auto command = made.As<ICommandInfo>();
        command->put_CommandName(BSTR(name));
        command->put_QuoteChar(BSTR("\""));
        ComPtr<IDispatch> t;
        command->CreateTable(t.put());
        auto table = t.As<ITableInfo>();
        table->put_OwnerName(BSTR(""));
        table->put_TableName(BSTR("kinds"));
        table->put_TableOrgName(BSTR("kinds"));
        auto describe = [](IColumnInfo* column, const char* c) {
            column->put_TableName(BSTR("kinds"));
            column->put_ColumnName(BSTR(c));
            column->put_DataType(TYPE_SBCS);
            column->put_Type(12);
            column->put_Length(10);
            column->put_Null(1);
        };
        LONG ok = 0, index = 0;
        for (const char* c : columns) {
            ComPtr<IColumnInfo> column;
            ASSERT_EQ(CoCreateInstance(CLSID_ColumnInfo, &column), S_OK);
            describe(column.get(), c);
            table->AddColumn(column.get(), &ok);
        }
        command->AddTable(0, table.get(), &index);
        for (const char* c : columns) {
            ComPtr<IDispatch> m;
            command->CreateColumn(m.put());
            auto column = m.As<IColumnInfo>();
            describe(column.get(), c);
            column->put_ColumnItem(BSTR(c));
            column->put_Display(1);
            LONG count = 0;
            command->GetColumnNum(0, &count);
            command->AddColumn(count, column.get(), 1, &index);
        }
        file->AddCommand(command.get(), &ok);
        ASSERT_TRUE(ok) << name;
    }

    // The demo program with the kinds and their two commands, on the form
    // screen with a new form of the goods.
    void StartOnANewForm() {
        MakeDemo();
        AddKinds();
        Start(false);
        if (HasFatalFailure()) return;
        AddKindCommand(kOneColumn, {"label"});
        AddKindCommand(kTwoColumns, {"label", "code"});
        ASSERT_TRUE(View().SelectCommand(kCommand, false));
    }
    void OpenNewForm() {
        Ctrl().OpenFormEditor(-1);
        ASSERT_EQ(Screen(), app::SCREEN_FORM);
        ASSERT_NE(Form(), nullptr);
        ASSERT_EQ(Ctrl().NewForm(BSTR(kCommand)), S_OK);
    }

    // The import button's menu answered with the command entry, then the
    // picker (the next modal dialog) given the command and its box.
    void ImportFromCommand(QWidget& dialog, programtest::ModalSteps& modal, const char* command,
                           bool atRunTime, const std::string& picture) {
        modal.steps.push_back([this, command, atRunTime, picture](QWidget& d) {
            auto* commands = Child<QWidget>(d, form::kIdImportCommands);
            ASSERT_NE(commands, nullptr);
            auto* combo = commands->findChild<QComboBox*>();
            if (!combo) combo = qobject_cast<QComboBox*>(commands);
            ASSERT_NE(combo, nullptr);
            const int at = combo->findText(QString::fromUtf8(command));
            ASSERT_GE(at, 0) << command;
            combo->setCurrentIndex(at);
            Q_EMIT combo->activated(at);
            auto* box = Child<QCheckBox>(d, form::kIdImportAtRunTime);
            if (box->isChecked() != atRunTime) box->click();
            EXPECT_EQ(Child(d, IDOK)->text().toStdString(), atRunTime ? "設定" : "インポート");
            if (!picture.empty()) d.grab().save(QString::fromStdString(Review(picture)));
            QTest::mouseClick(Child(d, IDOK), Qt::LeftButton);
        });
        QTimer::singleShot(20, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* a : menu->actions()) {
                if (a->objectName() == QString::number(form::kCmdImportCommand)) {
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            ADD_FAILURE() << "no command entry in the import menu";
            menu->close();
        });
        QTest::mouseClick(Child(dialog, form::kIdImportChoices), Qt::LeftButton);
        QApplication::processEvents();
    }

    // The dynamic command the stored command keeps for 備考.
    std::string NoteDynamicCommand() {
        ComPtr<ICommandFile> file;
        Ctrl().GetCommandFilePtr(&file);
        ComPtr<IDispatch> made;
        if (file) file->GetCommand(BSTR(kCommand), made.put());
        auto command = made ? made.As<ICommandInfo>() : nullptr;
        ComPtr<IDispatch> c;
        if (command) command->GetColumn(kNoteItem, 1, c.put());
        auto column = c ? c.As<IColumnInfo>() : nullptr;
        BSTR name;
        if (column) column->get_DynamicCommand(&name);
        return name.str();
    }

    ComPtr<IQueryData> Shown() {
        ComPtr<IVantorData> data;
        Ctrl().GetVantorDataPtr(&data);
        ComPtr<IDispatch> made;
        if (data) data->GetQueryData(made.put());
        return made ? made.As<IQueryData>() : nullptr;
    }
};

// The item list's "選択リストの編集(&L)": each import replaces the rows with
// the command's as they come (a single column gives no value); the result
// the program shows is the same object afterwards, its edit not lost.
TEST_F(ChoicesThroughProgram, TheItemListsDialogTakesTheRowsAsTheyComeAndKeepsTheShownEdit) {
    StartOnANewForm();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(View().Execute(app::ID_MODE_KEY_UPDATE));
    ASSERT_TRUE(View().Execute(app::ID_RUN_QUERY));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !View().IsFetching(); }, 60000));
    ASSERT_EQ(ResultRows().size(), 4u);
    OpenNewForm();
    if (HasFatalFailure()) return;

    // An edit of the shown result, not yet written.
    ComPtr<IQueryData> shown = Shown();
    ASSERT_TRUE(shown);
    SHORT set = 0;
    ASSERT_EQ(shown->SetRecordColumnIndex(0, 1, BSTR("林檎"), &set), S_OK);
    RECORD_KIND kind = RECORD_NORMAL;
    BSTR cell;
    shown->GetRecordColumnIndex(0, 1, &kind, &cell);
    ASSERT_EQ(cell.str(), "林檎");
    ASSERT_EQ(kind, RECORD_UPDATE);

    CListWnd* items = Form()->ItemList();
    ASSERT_NE(items, nullptr);
    items->List().SetItemState(-1, 0, LVIS_SELECTED);
    items->List().SetItemState(kNoteItem, LVIS_SELECTED, LVIS_SELECTED);
    std::vector<std::string> oneColumn, twoColumns;
    programtest::ModalSteps modal;
    modal.steps.push_back([&](QWidget& d) {
        EXPECT_EQ(d.objectName().toStdString(), std::to_string(form::kSelectValueDlgTemplate));
        ImportFromCommand(d, modal, kOneColumn, false, "1_picker");
        oneColumn = Rows(d);
        ImportFromCommand(d, modal, kTwoColumns, false, "");
        twoColumns = Rows(d);
        d.grab().save(QString::fromStdString(Review("2_dialog_390")));
        QTest::mouseClick(Child(d, IDOK), Qt::LeftButton);
    });
    ASSERT_TRUE(Form()->OnCmdMsg(formctl::kCmdEditChoices));
    EXPECT_TRUE(modal.steps.empty());
    EXPECT_EQ(modal.seen, (std::vector<std::string>{"390", "388", "388"}));
    EXPECT_EQ(oneColumn, (std::vector<std::string>{" 果物 |", "野菜|", "穀物  |"}));
    EXPECT_EQ(twoColumns, (std::vector<std::string>{" 果物 | F ", "野菜|V", "穀物  | G"}));
    for (const auto& box : boxes_->Shown()) ADD_FAILURE() << box.text;

    // The shown result is the one edited, its edit still waiting.
    EXPECT_EQ(Shown().get(), shown.get());
    shown->GetRecordColumnIndex(0, 1, &kind, &cell);
    EXPECT_EQ(cell.str(), "林檎");
    EXPECT_EQ(kind, RECORD_UPDATE);
    LONG records = 0;
    shown->GetRecordNum(&records);
    EXPECT_EQ(records, 4);
}

// The select page of a combo box for 備考: the two-column import trimmed;
// "実行時に取得(&D)" keeps those rows and stores only the command's name
// (registered with the form into the command), which the combo box runs when a new program shows
// the record: the fixed choices first, then the command's rows.
TEST_F(ChoicesThroughProgram, ThePageTrimsAndARunTimeCommandFillsTheCombo) {
    StartOnANewForm();
    if (HasFatalFailure()) return;
    OpenNewForm();
    if (HasFatalFailure()) return;

    // The note's edit becomes a combo box in its place.
    CFormWnd& canvas = Form()->Canvas();
    CFeObjectList& list = canvas.GetObjectList();
    CFeControl* edit = nullptr;
    for (int i = 0; i < list.GetCount(); ++i) {
        CFeBaseObject* e = list.GetAt(i);
        if (e->IsControl() && e->GetItemIndex() == kNoteItem) edit = static_cast<CFeControl*>(e);
    }
    ASSERT_NE(edit, nullptr);
    auto combo = std::make_unique<CFeComboBox>();
    combo->SetName("Combo1");
    combo->SetRect(edit->GetRect());
    combo->SetID(edit->GetID());
    combo->SetItemIndex(kNoteItem);
    combo->SetTabIndex(edit->GetTabIndex());
    combo->SetLinkObjectName(edit->GetLinkObjectName());
    CFeComboBox* element = combo.get();
    list.RemoveObject(edit, &canvas, FALSE);
    ASSERT_TRUE(list.AddObject(std::move(combo), &canvas, TRUE));
    list.ClearSelection(&canvas);
    list.SelectObject(element, &canvas, TRUE, TRUE);
    canvas.SetModified(TRUE);

    std::vector<std::string> trimmed, afterRunTime;
    programtest::ModalSteps modal;
    modal.steps.push_back([&](QWidget& sheet) {
        auto* tabs = sheet.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        QWidget* page = nullptr;
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->objectName() == QString::number(form::kPageSelectValue)) {
                page = tabs->widget(i);
                tabs->setCurrentIndex(i);
            }
        }
        ASSERT_NE(page, nullptr);
        QApplication::processEvents();
        ImportFromCommand(*page, modal, kTwoColumns, false, "");
        trimmed = Rows(*page);
        ImportFromCommand(*page, modal, kOneColumn, true, "3_picker_at_run_time");
        afterRunTime = Rows(*page);
        sheet.grab().save(QString::fromStdString(Review("4_select_page")));
        QTest::mouseClick(Child(sheet, IDOK), Qt::LeftButton);
    });
    ASSERT_TRUE(View().Execute(app::ID_FORM_PROPERTIES));
    EXPECT_TRUE(modal.steps.empty());
    EXPECT_EQ(trimmed, (std::vector<std::string>{"果物|F", "野菜|V", "穀物|G"}));
    EXPECT_EQ(afterRunTime, trimmed);

    LONG can = FALSE;
    Ctrl().CanRegisterForm(&can);
    ASSERT_TRUE(can);
    ASSERT_EQ(Ctrl().RegisterForm(), S_OK);
    EXPECT_EQ(NoteDynamicCommand(), kOneColumn);
    SaveAndClose();
    if (HasFatalFailure()) return;

    // A new program: the command run, the record shown in the form.
    StartAndRun(kCommand);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(View().Execute(app::ID_FORM_FIRST));
    QApplication::processEvents();
    ASSERT_EQ(Screen(), app::SCREEN_RECORD);
    CFeControl* shown = nullptr;
    for (CFeControl* c : Form()->Canvas().GetRunControls())
        if (c->GetType() == 7) shown = c;
    ASSERT_NE(shown, nullptr);
    // The Qt combo box at the element's place on the canvas.
    CWnd* control = shown->GetRunControl();
    ASSERT_NE(control, nullptr);
    CWnd* parent = control->GetParent();
    QWidget* root = ui::qt::ClientWidget(parent);
    ASSERT_NE(root, nullptr);
    CRect r;
    control->GetWindowRect(&r);
    parent->ScreenToClient(&r);
    QComboBox* box = nullptr;
    for (QComboBox* w : root->findChildren<QComboBox*>())
        if (w->mapTo(root, QPoint(0, 0)) == QPoint(r.left, r.top)) box = w;
    ASSERT_NE(box, nullptr);
    std::vector<std::string> offered;
    for (int i = 0; i < box->count(); ++i) offered.push_back(ui::qt::FromQ(box->itemText(i)));
    EXPECT_EQ(offered,
              (std::vector<std::string>{"果物", "野菜", "穀物", " 果物 ", "野菜", "穀物  "}));
    Picture("5_record_with_combo");
    for (const auto& b : boxes_->Shown()) ADD_FAILURE() << b.text;
}

}  // namespace
