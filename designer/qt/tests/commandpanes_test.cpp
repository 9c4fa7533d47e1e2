// The command panes in the control's window, offscreen, in view style 0 on a
// SQLite command file: each node of the command tree shows its pane; the
// selected columns of the command list dragged with the mouse reach a window
// of ours as a column block. Pictures of the tree, the list in each mode and
// both views, the information pane and both dialogs for review.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "com/classtable.h"
#include "core/columninfo.h"
#include "core/excelform.h"
#include "core/forminfo.h"
#include "core/ownerinfo.h"
#include "core/tableinfo.h"
#include "datasource.h"
#include "designer/dragdrop/blocks.h"
#include "designer/panes/commandinfo.h"
#include "designer/panes/commandlist.h"
#include "designer/panes/commandtree.h"
#include "designer/qt/controldialogs.h"
#include "designerqt/ctlwidget.h"
#include "logontest.h"
#include "settings/registry.h"
#include "ui/msgbox.h"
#include "ui/qt/qt.h"
#include "ui/system.h"

namespace {

using designer::panes::CCommandListCtrl;
using designer::panes::CCommandTreeCtrl;
namespace window = designer::window;

// The name given to the command in MakeCommandFile, then opened through DefaultCommandName and
// checked in the information dialog's name label; all three uses must match.
constexpr const char* kCommand = "在庫一覧";

// Grabs the widget's current rendering and writes it as an image in the working directory under
// the given name.
void Save(QWidget* w, const char* name) {
    w->grab().save(QString::fromStdString((std::filesystem::current_path() / name).string()));
}

// A window of ours that keeps the column block dropped on it.
class ColumnTarget final : public COleDropTarget {
  public:
    // The raw bytes of the column format from the last drop. They stay empty when no drop
    // happened, and a drop whose data lacks that format leaves them empty too.
    std::string bytes;
    // Answering copy to enter and hover makes the window a target that accepts the drag, so the
    // drop lands in OnDrop.
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) override {
        return DROPEFFECT_COPY;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) override {
        return DROPEFFECT_COPY;
    }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint) override {
        bytes = data->GetGlobalData(designer::dragdrop::ColumnFormat()).value_or("");
        return TRUE;
    }
};

class CommandPanesOnQt : public ::testing::Test {
  protected:
    // Points the driver folder registry value at the folder holding the driver library the build
    // names. Message boxes are routed to a scripted backend for the fixture's life; the destructor
    // removes it.
    CommandPanesOnQt() {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        ui::SetMessageBoxBackend(boxes_);
    }
    ~CommandPanesOnQt() override { ui::SetMessageBoxBackend(nullptr); }

    // The callers set these before Connect or CreateControl, which log on with them.
    void Logon(designer::CVantorCtrl& c) {
        c.put_DBKind(DB_ODBC);
        c.put_AutoLoginServer(BSTR(db_.logon().server));
        c.put_AutoLoginUserID(BSTR(db_.logon().user));
        c.put_AutoLoginPassword(BSTR(db_.logon().password));
    }

    // A command over 在庫 (three columns) and 部門, with a form of each
    // kind and a spreadsheet form, written through a control of its own.
    std::string MakeCommandFile() {
        // The tables must exist in the database before the control connects; the column lists
        // below restate them by hand.
        db_.Shell(
            "CREATE TABLE 在庫 (id INTEGER PRIMARY KEY, 品名 VARCHAR(40), 単価 "
            "NUMERIC(10,2)); CREATE TABLE 部門 (dno INTEGER, dname VARCHAR(20))");
        // A control of its own, not in any widget, started with no neighbours and with messages
        // off, used only to write and save the file.
        auto c = MakeComObject<designer::CVantorCtrl>();
        c->ResetState();
        c->put_DispMessage(FALSE);
        EXPECT_EQ(c->Initialize(designer::Neighbours{}), S_OK);
        Logon(*c);
        // ok is reused as the out flag of each call below; only the connection and the save are
        // checked.
        LONG ok = FALSE;
        c->Connect(FALSE, &ok);
        EXPECT_TRUE(ok);
        c->NewCommandFile(&ok);
        ComPtr<ICommandFile> file;
        c->GetCommandFilePtr(&file);
        ComPtr<IDispatch> made;
        file->NewCommand(made.put());
        auto command = made.As<ICommandInfo>();
        command->put_CommandName(BSTR(kCommand));
        command->put_Comment(BSTR("月末の在庫"));
        // The tables as the database has them, written out by hand.
        struct Column {
            const char* name;
            SHORT type;
            DATA_TYPE kind;
            LONG length;
        };
        // Each column gives its name, a type code, the data kind and a length, following the
        // CREATE TABLE statements above.
        const std::pair<const char*, std::vector<Column>> tables[] = {
            {"在庫",
             {{"id", 4, TYPE_NUM, 10}, {"品名", 12, TYPE_SBCS, 40}, {"単価", 2, TYPE_NUM, 12}}},
            {"部門", {{"dno", 4, TYPE_NUM, 10}, {"dname", 12, TYPE_SBCS, 20}}}};
        // index is both the position asked for and the out value. The increment after each call
        // moves the next table one place on.
        LONG index = 0;
        for (const auto& [name, columns] : tables) {
            ComPtr<IDispatch> t;
            command->CreateTable(t.put());
            auto table = t.As<ITableInfo>();
            table->put_OwnerName(BSTR(db_.schema()));
            table->put_TableName(BSTR(name));
            table->put_TableOrgName(BSTR(name));
            table->put_Explanation(BSTR(name));
            for (const Column& col : columns) {
                ComPtr<IColumnInfo> column;
                EXPECT_EQ(CoCreateInstance(CLSID_ColumnInfo, &column), S_OK);
                column->put_OwnerName(BSTR(db_.schema()));
                column->put_TableName(BSTR(name));
                column->put_ColumnName(BSTR(col.name));
                column->put_Type(col.type);
                column->put_DataType(col.kind);
                column->put_Length(col.length);
                table->AddColumn(column.get(), &ok);
            }
            command->AddTable(index, table.get(), &index);
            ++index;
        }
        // Two ordinary forms, of type 0 and 1; the forms folder's icon view later counts exactly
        // these two.
        for (auto [name, type] : {std::pair<const char*, SHORT>{"入力", 0}, {"条件", 1}}) {
            command->CreateForm(made.put());
            auto form = made.As<IFormInfo>();
            form->put_Name(BSTR(name));
            form->put_Type(type);
            command->AddForm(form.get(), &index);
        }
        // The spreadsheet form goes under the Excel forms folder, which gives that folder's list
        // something to show in its own mode.
        command->CreateExcelForm(made.put());
        auto sheet = made.As<IExcelFormInfo>();
        sheet->put_Name(BSTR("帳票"));
        ComPtr<IDispatch> book;
        sheet->GetBookinfoItem(book.put());
        book.As<IExcelBookinfo>()->put_Bookname(BSTR("月報.xlsx"));
        book.As<IExcelBookinfo>()->put_Sheetname(BSTR("在庫"));
        command->AddExcelForm(sheet.get(), &index);
        file->AddCommand(command.get(), &ok);
        // Saved in the temporary folder and disconnected; the test's widget later opens this path
        // through DefaultCommandFile on its own connection.
        const std::string path = (databases_.path() / "在庫.kqf").string();
        c->SaveCommandFile(BSTR(path), &ok);
        EXPECT_TRUE(ok);
        c->Disconnect(&ok);
        return path;
    }

    // Members are built in declaration order, so databases_ exists before db_ is constructed over
    // it.
    logontest::DataFolder folder_;
    testsupport::TempFolder databases_;
    db2test::Database db_{db2test::Kind::Sqlite, databases_};
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes_ = std::make_shared<ui::ScriptedMessageBoxes>();
};

TEST_F(CommandPanesOnQt, EachNodeShowsItsPaneAndAColumnDragsOut) {
    ASSERT_TRUE(db_.ok());
    const std::string path = MakeCommandFile();
    designerqt::VantorCtlWidget widget;
    // Sizing before CreateControl sets the widget's resized flag, so the panes take their
    // proportions from 900 by 600 rather than from an empty start.
    widget.resize(900, 600);
    designer::CVantorCtrl& c = widget.Control();
    c.put_ViewStyle(0);
    c.put_HideTree(TRUE);  // the command tree's tab
    Logon(c);
    c.put_DefaultCommandFile(BSTR(path));
    c.put_DefaultCommandName(BSTR(kCommand));
    designer::qt::ControlDialogs dialogs(&widget);
    // The Qt dialogs go into Given before CreateControl, since the control reads its neighbours
    // when it is created.
    dialogs.Fill(widget.Given());
    ASSERT_TRUE(widget.CreateControl());
    widget.show();
    // CreateControl has already logged on and opened the default command, so both are checked
    // before any event processing.
    ASSERT_TRUE(c.IsConnected());
    ASSERT_TRUE(c.GetCommandInfoPtr());
    window::CVantorCtrlWnd* wnd = widget.Window();
    // Panes are looked up by id and cast to their concrete types; a missing pane or one of another
    // type gives null, which the ASSERT stops on.
    auto* tree = dynamic_cast<CCommandTreeCtrl*>(wnd->Pane(window::kCommandTreeId));
    auto* list = dynamic_cast<CCommandListCtrl*>(wnd->Pane(window::kCommandListId));
    auto* info =
        dynamic_cast<designer::panes::CCommandInfoWnd*>(wnd->Pane(window::kCommandInfoTemplate));
    ASSERT_TRUE(tree && list && info);
    EXPECT_TRUE(tree->IsWindowVisible());
    // The two tables added in MakeCommandFile.
    ASSERT_EQ(tree->TableNodes().size(), 2u);
    QApplication::processEvents();
    Save(ui::qt::ClientWidget(tree), "designer_command_tree_review.png");

    // Each row names a tree node, the pane that must become the information pane, and the list
    // mode expected (tables 1, columns 2, forms 3, Excel forms 4, and -1 when the pane is not the
    // list). It also names the picture to save, or null.
    struct Node {
        HTREEITEM item;
        UINT pane;
        int mode;
        const char* picture;
    } nodes[] = {
        {tree->TablesFolder(), window::kCommandListId, 1,
         "designer_command_list_tables_review.png"},
        {tree->TableNodes()[0], window::kCommandListId, 2,
         "designer_command_list_columns_review.png"},
        {tree->FormsFolder(), window::kCommandListId, 3, "designer_command_list_forms_review.png"},
        {tree->ExcelFormsFolder(), window::kCommandListId, 4,
         "designer_command_list_excelforms_review.png"},
        {tree->PropertiesNode(), window::kCommandInfoTemplate, -1,
         "designer_command_info_pane_review.png"},
        {tree->RootNode(), window::kJoinWndId, -1, nullptr},
    };
    // Selecting a node must make its pane the information pane and visible. For any other pane the
    // list must be hidden, which shows that the panes swap rather than stack.
    for (const Node& n : nodes) {
        SCOPED_TRACE(tree->GetItemText(n.item));
        tree->SelectItem(n.item);
        // Lets the selection notice and the pane switch run before the checks.
        QApplication::processEvents();
        EXPECT_EQ(wnd->InfoPane(), wnd->Pane(n.pane));
        EXPECT_TRUE(wnd->Pane(n.pane)->IsWindowVisible());
        if (n.mode > 0) {
            EXPECT_EQ(list->Mode(), n.mode);
        }
        if (n.pane != window::kCommandListId) {
            EXPECT_FALSE(list->IsWindowVisible());
        }
        if (n.picture) Save(&widget, n.picture);
    }
    // The information pane shows the comment in its edit.
    auto* edit = ui::qt::ClientWidget(info)->findChild<QPlainTextEdit*>("1126");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->toPlainText().toStdString(), "月末の在庫");

    // The forms in large icons, then details again.
    tree->SelectItem(tree->FormsFolder());
    // Icon view shows a separate icon widget holding the two forms at 32 pixels; details view must
    // hide it and show the details list again.
    list->OnCmdMsg(designer::panes::kCmdIconView);
    QApplication::processEvents();
    QListWidget* icons = ui::qt::IconWidgetOf(*list);
    ASSERT_NE(icons, nullptr);
    EXPECT_TRUE(icons->isVisible());
    EXPECT_EQ(icons->count(), 2);
    EXPECT_EQ(icons->iconSize(), QSize(32, 32));
    Save(&widget, "designer_command_list_icons_review.png");
    list->OnCmdMsg(designer::panes::kCmdDetailsView);
    QApplication::processEvents();
    EXPECT_FALSE(icons->isVisible());
    EXPECT_TRUE(ui::qt::ListWidgetOf(*list)->isVisible());

    // Two columns of 在庫 dragged onto a window of ours.
    tree->SelectItem(tree->TableNodes()[0]);
    QApplication::processEvents();
    // The three columns of 在庫 come in order id, 品名, 単価, so selecting item 2 and then item 0 picks
    // id and 単価.
    ASSERT_EQ(list->GetItemCount(), 3);
    list->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    CWnd targetWnd;
    // A separate top-level window, moved off to x 1000, serves as the drop site.
    targetWnd.Create(WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0);
    QWidget* targetTop = ui::qt::ClientWidget(&targetWnd)->window();
    targetTop->move(1000, 0);
    targetTop->show();
    ColumnTarget target;
    // The drop target must be registered before the drag, or the drop has nowhere to deliver its
    // data.
    ASSERT_TRUE(target.Register(&targetWnd));
    QApplication::processEvents();
    // The list's drag through a scripted session onto that window (the
    // Qt session's own mouse loop is the trees' and is tested with them).
    list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    auto session = std::make_shared<ui::FakeDragSession>();
    // The scripted path is a single point inside the target window, where the drop happens.
    session->path = {{&targetWnd, CPoint(60, 50)}};
    ui::SetDragSession(session);
    auto desktop = std::make_shared<ui::FakeDesktop>();
    desktop->SetKeyDown(VK_LBUTTON, true);  // the button that drags
    ui::SetDesktop(desktop);
    // The pending input source returns nothing each time it is asked.
    ui::SetPendingInputSource([] { return std::optional<ui::PendingInput>(); });
    // The drag reports the effect the target answered, copy.
    EXPECT_EQ(list->DragColumns(), DROPEFFECT_COPY);
    ui::qt::Install();  // the Qt desktop and session again
    // The kept bytes are parsed back; bytes that are empty or in another form give no block, and
    // the ASSERT stops.
    std::optional<designer::ColumnDragBlock> block =
        designer::dragdrop::ReadColumnBlock(target.bytes);
    ASSERT_TRUE(block);
    // The block names the list as the window the drag came from.
    EXPECT_EQ(block->window, ui::DragWindowId(list));
    // Each entry is flattened as table.column/item id color, so the whole expectation is compared
    // at once; both columns come out with id 0 and color 0.
    std::vector<std::string> names;
    for (const designer::ColumnDragEntry& e : block->columns) {
        names.push_back(e.table + "." + e.column + "/" + e.item + " " + std::to_string(e.id) + " " +
                        std::to_string(e.color));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"在庫.id/id 0 0", "在庫.単価/単価 0 0"}));
    // Revoked and destroyed while target and targetWnd are still in scope.
    target.Revoke();
    targetWnd.DestroyWindow();
}

// The two dialogs through the control's registry: the comment dialog
// cancelled leaves the comment, OK stores the edited text; the command
// information dialog lists the shown columns.
TEST_F(CommandPanesOnQt, CommentAndCommandInformationDialogs) {
    ASSERT_TRUE(db_.ok());
    const std::string path = MakeCommandFile();
    designerqt::VantorCtlWidget widget;
    widget.resize(900, 600);
    designer::CVantorCtrl& c = widget.Control();
    Logon(c);
    c.put_DefaultCommandFile(BSTR(path));
    c.put_DefaultCommandName(BSTR(kCommand));
    designer::qt::ControlDialogs dialogs(&widget);
    dialogs.Fill(widget.Given());
    ASSERT_TRUE(widget.CreateControl());
    widget.show();
    ComPtr<ICommandInfo> command = c.GetCommandInfoPtr();
    ASSERT_TRUE(command);

    bool seen = false;
    // The dialog runs modally inside ShowComment, so the checks are queued on a zero timer to run
    // from within its loop. seen shows the callback ran.
    QTimer::singleShot(0, [&] {
        QWidget* view = QApplication::activeModalWidget();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->windowTitle().toStdString(), "コメントの挿入");
        auto* edit = view->findChild<QPlainTextEdit*>("1126");
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->toPlainText().toStdString(), "月末の在庫");
        edit->setPlainText("書き換え");
        Save(view, "designer_comment_dialog_review.png");
        seen = true;
        // The button named 2 closes the dialog, and the comment read after it is still the
        // original, so the edit was not stored.
        view->findChild<QPushButton*>("2")->click();
    });
    c.ShowComment();
    EXPECT_TRUE(seen);
    BSTR comment;
    command->get_Comment(&comment);
    EXPECT_EQ(comment.str(), "月末の在庫");
    // The same edit closed with the button named 1 must become the command's comment.
    QTimer::singleShot(0, [&] {
        QWidget* view = QApplication::activeModalWidget();
        ASSERT_NE(view, nullptr);
        view->findChild<QPlainTextEdit*>("1126")->setPlainText("書き換え");
        view->findChild<QPushButton*>("1")->click();
    });
    c.ShowComment();
    command->get_Comment(&comment);
    EXPECT_EQ(comment.str(), "書き換え");

    // A column of the command hidden: the dialog lists the shown ones.
    const std::pair<const char*, LONG> columns[] = {{"id", TRUE}, {"品名", FALSE}, {"単価", TRUE}};
    for (auto [name, shown] : columns) {
        ComPtr<IDispatch> m;
        command->CreateColumn(m.put());
        auto column = m.As<IColumnInfo>();
        column->put_OwnerName(BSTR(db_.schema()));
        column->put_TableName(BSTR("在庫"));
        column->put_ColumnName(BSTR(name));
        column->put_Type(static_cast<SHORT>(shown ? 4 : 12));
        column->put_Display(shown);
        LONG index = -1;
        command->AddColumn(-1, column.get(), TRUE, &index);
    }
    seen = false;
    // The dialog's tree must have name and data-type headings and one row per shown column, in the
    // order added. Each row needs a non-empty type text, and the name label must show the command
    // name.
    QTimer::singleShot(0, [&] {
        QWidget* view = QApplication::activeModalWidget();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->windowTitle().toStdString(), "コマンド情報");
        auto* list = view->findChild<QTreeWidget*>("1121");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->headerItem()->text(0).toStdString(), "列名");
        EXPECT_EQ(list->headerItem()->text(1).toStdString(), "データ型");
        std::vector<std::string> rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            rows.push_back(list->topLevelItem(i)->text(0).toStdString());
        }
        EXPECT_EQ(rows, (std::vector<std::string>{"id", "単価"}));
        EXPECT_FALSE(list->topLevelItem(0)->text(1).isEmpty());
        auto* name = view->findChild<QLabel*>("1025");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text().toStdString(), kCommand);
        Save(view, "designer_command_info_dialog_review.png");
        seen = true;
        // The button named 190 closes the dialog so that CommandInfo returns.
        view->findChild<QPushButton*>("190")->click();
    });
    c.CommandInfo();
    EXPECT_TRUE(seen);
}

}  // namespace
