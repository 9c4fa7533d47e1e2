// A command designed with the mouse in the program's windows, as `vantor`
// makes them, on the demo database and command file of the walk-through
// (goods.db, goods.kqf): a new command, the table it starts with dragged
// out of the table window onto the database tree; goods dragged from the
// database tree onto the table window and, in the join diagram, once more; the two boxes
// joined by dragging one's id onto the other's; columns dragged from a box to
// the setting window; a condition set in its editor; the run into the grid;
// the file saved and opened again by a new program, showing and returning
// the same; in SQL-edit mode a column of a box dragged into the SQL text. Every drag
// starts at the real source with the block it writes and ends on the real
// target. Options set through the program's options sheet, held by a new
// program. A picture per step is left in the build folder. The whole runs
// again under a virtual X server.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/frame/framebase.h"
#include "app/frame/resources.h"
#include "app/options/colorpage.h"
#include "app/output/outputviews.h"
#include "app/settings/records.h"
#include "app/view/childview.h"
#include "app/view/qt/programwindows.h"
#include "core/messages.h"
#include "core/querydata.h"
#include "datasource.h"
#include "demoprogram.h"
#include "designer/font.h"
#include "designer/joins/joinwnd.h"
#include "designer/panes/dbtree.h"
#include "designer/setting/querywnd.h"
#include "designer/sql/qt/editsql.h"
#include "designer/tablewnd/tablewnd.h"
#include "designerqt/ctlwidget.h"
#include "dialogs/fontdlg.h"
#include "dialogs/pictures.h"
#include "dialogs/qtviews.h"
#include "joinstate.h"
#include "programsteps.h"
#include "sheet/sheetctrl.h"
#include "ui/dragdrop.h"
#include "ui/msgbox.h"
#include "ui/qt/qt.h"

namespace {

using Lines = std::vector<std::string>;
using programtest::ModalSteps;

// The first item below parent (expanded on the way down, as a user opens
// the nodes) whose text is text.
HTREEITEM FindItem(CTreeCtrl& tree, HTREEITEM parent, const std::string& text, int depth) {
    if (!parent || depth < 0) return nullptr;
    tree.Expand(parent, TVE_EXPAND);
    for (HTREEITEM i = tree.GetChildItem(parent); i; i = tree.GetNextSiblingItem(i)) {
        if (tree.GetItemText(i) == text) return i;
        if (HTREEITEM found = FindItem(tree, i, text, depth - 1)) return found;
    }
    return nullptr;
}

// A client point at the middle of a row of a box's column list.
CPoint RowPoint(const designer::CColumnListBox& list, int row) {
    const int h = list.RowHeight();
    return CPoint(10, row * h + h / 2);
}

class DesignThroughProgram : public programtest::DemoProgram {
  protected:
    DesignThroughProgram() : DemoProgram("design") {}
    ~DesignThroughProgram() override {
        Close();
        ui::SetDragSession(nullptr);
    }

    designer::CJoinWnd& Joins() { return *Wnd().Panes().JoinDiagram(); }
    ComPtr<ICommandInfo> Command() { return Ctrl().GetCommandInfoPtr(); }

    // The command saved through the program, its registration agreed to:
    // the file replaced whole, nothing left beside it.
    void Save() {
        const std::set<std::string> before = DemoFiles();
        LONG modified = FALSE;
        Ctrl().IsCommandModified(&modified);
        EXPECT_TRUE(modified);
        boxes_->Answer(IDYES);
        // The register dialog proposes the command's own name: OK.
        QTimer::singleShot(0, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            auto* ok = dialog->findChild<QAbstractButton*>("1");
            ASSERT_NE(ok, nullptr);
            ok->click();
        });
        ASSERT_TRUE(View().Execute(app::ID_FILE_SAVE));
        EXPECT_EQ(boxes_->Pending(), 0u);
        boxes_->Clear();
        EXPECT_EQ(DemoFiles(), before);
        modified = TRUE;
        Ctrl().IsCommandModified(&modified);
        EXPECT_FALSE(modified);
    }

    // A drag as the user makes it: the left button pressed at a point of
    // the source (with modifiers) and held while the pointer goes to point
    // over target and lets go there. The source starts the drag on the
    // press, or once the pointer has moved away (move).
    void Drag(CWnd* source, CPoint press, Qt::KeyboardModifiers modifiers, bool move, CWnd* target,
              CPoint point) {
        auto session = std::make_shared<ui::FakeDragSession>();
        session->path = {{target, point}};
        ui::SetDragSession(session);
        QWidget* client = ui::qt::ClientWidget(source);
        ASSERT_NE(client, nullptr);
        // A tree's mouse is its view's.
        QWidget* w = client;
        if (auto* view = client->findChild<QAbstractItemView*>()) w = view->viewport();
        QPoint at = w->mapFrom(client, QPoint(press.x, press.y));
        QTest::mousePress(w, Qt::LeftButton, modifiers, at);
        if (move) {
            at += QPoint(0, 30);
            QTest::mouseMove(w, at);
        }
        QTest::mouseRelease(w, Qt::LeftButton, modifiers, at);
        ui::SetDragSession(nullptr);
        EXPECT_EQ(session->runs, 1);
        QApplication::processEvents();
    }
    // A tree item pressed and dragged onto target.
    template <class Tree>
    void DragTreeItem(Tree& tree, HTREEITEM item, CWnd* target, CPoint point) {
        Drag(&tree, tree.GetItemRect(item, TRUE).CenterPoint(), {}, true, target, point);
    }
    // goods from the database tree onto target.
    void DragGoods(CWnd* target, CPoint point) {
        designer::panes::CDbTreeCtrl* tree = Wnd().Panes().DbTree();
        HTREEITEM goods = FindItem(*tree, tree->GetRootItem(), "goods", 2);
        EXPECT_NE(goods, nullptr);
        if (goods) DragTreeItem(*tree, goods, target, point);
    }
    // Rows of a join box's column list selected, and the first pressed with
    // Ctrl, which drags them at once.
    void DragBoxRows(int box, const std::vector<int>& rows, CWnd* target, CPoint point) {
        designer::CColumnListBox& list = Joins().Boxes().at(box)->List();
        for (int row : rows) list.SetSel(row, true);
        Drag(&list, RowPoint(list, rows.front()), Qt::ControlModifier, false, target, point);
    }

    // Runs the current command into the grid; its rows' first two cells,
    // one row a line. A picture of the grid, then home.
    Lines Run(const std::string& step) {
        app::CVantorView& view = View();
        EXPECT_TRUE(view.CanRunQuery());
        EXPECT_TRUE(view.Execute(app::ID_RUN_QUERY));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view.IsFetching(); }, 60000));
        QApplication::processEvents();
        EXPECT_EQ(app_->GetFrameInterface()->GetScreen(), app::SCREEN_RECORD);
        const Lines rows = ResultRows();
        EXPECT_EQ(Wnd().Grid()->GetRowCount(), static_cast<int>(rows.size()));
        Picture(step);
        EXPECT_TRUE(view.Execute(app::ID_HOME));
        return rows;
    }

    // What the designer shows of the command: its tables, joins, items,
    // conditions and the boxes' places in the join diagram.
    Lines Design() {
        Lines out;
        ComPtr<ICommandInfo> command = Command();
        if (!command) return {"<no command>"};
        LONG tables = 0;
        command->GetTableNum(&tables);
        for (LONG i = 0; i < tables; ++i) {
            BSTR owner, name;
            command->GetOwnerName(i, &owner);
            command->GetTableName(i, &name);
            out.push_back("table " + owner.str() + "." + name.str());
        }
        out.push_back("joins " + coretest::JoinState(command.get()));
        for (int k = 0; k < Setting().ItemCount(); ++k) {
            BSTR item;
            command->GetColumnItem(k, FALSE, &item);
            std::string condition;
            Setting().GetConditionText(k, 0, &condition);
            out.push_back("item " + item.str() + " " + condition);
        }
        for (LONG i = 0; i < tables; ++i) {
            const CRect r = Joins().GetTableRect(i);
            out.push_back("box " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                          std::to_string(r.Width()) + "x" + std::to_string(r.Height()));
        }
        return out;
    }
};

// The demo rows: 1 りんご 120.5, 2 ﾊﾞﾅﾅ 98, 3 葡萄「巨峰」 1280, 4 Lemon -7.25.
// goods joined to itself on id, 価格 >= 100 leaves 1 and 3.
TEST_F(DesignThroughProgram, TablesColumnsAJoinAndAConditionByMouseRunSaveReopenAndRunAlike) {
    MakeDemo();
    ModalSteps modal;

    // With the table window: a new command, goods dropped on it, saved.
    Start(true);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(View().Execute(app::ID_COMMAND_NEW));
    const std::string name = View().GetCurrentCommandName();
    ASSERT_FALSE(name.empty());
    ASSERT_TRUE(Command());
    designer::CTableWnd* tables = Wnd().Panes().TableWindow();
    ASSERT_NE(tables, nullptr);
    ASSERT_TRUE(tables->IsWindowVisible());
    // The new command starts with the tables of the one before; its box
    // dragged by the title onto the database tree leaves it.
    ASSERT_EQ(tables->Tables().GetSize(), 1);
    CRect title;
    tables->GetItemRect(0, -1, &title);
    Drag(tables, title.CenterPoint(), {}, true, Wnd().Panes().DbTree(), CPoint(20, 20));
    ASSERT_EQ(tables->Tables().GetSize(), 0);
    DragGoods(tables, CPoint(30, 30));
    ASSERT_EQ(tables->Tables().GetSize(), 1);
    Picture("1_table_window");
    Save();
    Close();

    // With the join diagram: goods once more, to the right of the first box.
    Start(false);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(View().SelectCommand(name, false));
    ASSERT_TRUE(Joins().IsWindowVisible());
    ASSERT_EQ(Joins().Boxes().size(), 1u);
    // The database tab of the tree area, which shows the command tree first.
    const CPoint tab = Wnd().CurrentLayout().leftTab.CenterPoint();
    QTest::mouseClick(ui::qt::ClientWidget(&Wnd()), Qt::LeftButton, {}, QPoint(tab.x, tab.y));
    QApplication::processEvents();
    ASSERT_TRUE(Wnd().Panes().DbTree()->IsWindowVisible());
    DragGoods(&Joins(), CPoint(260, 30));
    ASSERT_EQ(Joins().Boxes().size(), 2u);
    LONG count = 0;
    Command()->GetTableNum(&count);
    ASSERT_EQ(count, 2);
    Picture("2_join_diagram");

    // The second box's id dropped on the first box's id joins them.
    auto& first = Joins().Boxes()[0]->List();
    ASSERT_EQ(first.RowAt(RowPoint(first, 0)), 0);
    DragBoxRows(1, {0}, &first, RowPoint(first, 0));
    EXPECT_EQ(coretest::JoinState(Command().get()), "[1.0 0.0]");
    Picture("3_join");

    // id, name and price of the first box onto the setting window.
    CRect client;
    Setting().GetClientRect(&client);
    DragBoxRows(0, {0, 1, 2}, &Setting(), CPoint(client.Width() / 2, client.Height() / 2));
    ASSERT_EQ(Setting().ItemCount(), 3);
    Picture("4_setting");

    // price >= 100 through the condition editor.
    SetCondition(modal, 2, ">=", "100", false, "5_condition_editor");
    std::string condition;
    Setting().GetConditionText(2, 0, &condition);
    EXPECT_EQ(condition, ">=100");
    Picture("5_condition");

    const Lines rows{"1|りんご", "3|葡萄「巨峰」"};
    EXPECT_EQ(Run("6_grid"), rows);
    const Lines design = Design();
    Save();
    Close();

    // A new program on the file shows the command alike and runs it to the
    // same rows.
    Start(false);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(View().SelectCommand(name, false));
    EXPECT_EQ(Design(), design);
    Picture("7_reopened");
    EXPECT_EQ(Run("8_grid_reopened"), rows);

    // SQL-edit mode: a column dragged from a box goes into the SQL text
    // where it is let go.
    LONG edited = FALSE;
    ASSERT_EQ(Ctrl().EditSQL2(&edited), S_OK);
    ASSERT_TRUE(Ctrl().IsEditingSql());
    auto* edit = dynamic_cast<designer::sql::CEditSQL*>(Wnd().Pane(1009));
    ASSERT_NE(edit, nullptr);
    QApplication::processEvents();
    const std::string sql = edit->GetWindowText();
    EXPECT_EQ(sql.find("SELECT"), 0u) << sql;
    DragBoxRows(0, {1}, edit, CPoint(2, 2));
    const std::string text = edit->GetWindowText();
    // The tables' owner is not in upper case: no correlation name is found
    // for the column, which goes in unqualified where it was let go.
    EXPECT_EQ(text, "\"name\"" + sql);
    LONG modified = FALSE;
    Ctrl().IsCommandModified(&modified);
    EXPECT_TRUE(modified);
    Picture("9_sql_edit");
    for (const auto& box : boxes_->Shown()) ADD_FAILURE() << box.text;
    // The edited statement is not kept when the program ends.
    boxes_->Answer(IDNO);
}

// A scheme, the grid font and the fetch unit set through the options sheet
// of the running program; the grid shows the scheme, and a new program on
// the same settings folder starts with all three in its store and control.
TEST_F(DesignThroughProgram, OptionsSetThroughTheSheetHoldAfterARestart) {
    MakeDemo();
    app::InstallOptionsViews();
    app::InstallOutputViews();
    Start(false);
    if (HasFatalFailure()) return;
    ModalSteps modal;
    modal.steps.push_back([this](QWidget& sheet) {
        auto* tabs = sheet.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(0);
        programtest::TypeInto(sheet, app::IDC_OPT_FETCH_UNIT, "250");
        tabs->setCurrentIndex(2);
        QApplication::processEvents();
        auto choose = [&sheet](int id, const char* text) {
            auto* combo = sheet.findChild<QComboBox*>(QString::number(id));
            ASSERT_NE(combo, nullptr) << id;
            const int at = combo->findText(QString::fromUtf8(text));
            ASSERT_GE(at, 0) << text;
            combo->setCurrentIndex(at);
            Q_EMIT combo->activated(at);
        };
        choose(app::IDC_COLOR_SCHEME, app::kMemoriesSchemeName);
        choose(app::IDC_COLOR_SCREEN, "レコード画面");
        auto* font = sheet.findChild<QPushButton*>(QString::number(app::IDC_COLOR_FONT));
        ASSERT_NE(font, nullptr);
        QTest::mouseClick(font, Qt::LeftButton);
        QApplication::processEvents();
        sheet.grab().save(QString::fromStdString(Review("options_color")));
        auto* ok = sheet.findChild<QAbstractButton*>("1");
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    modal.steps.push_back([](QWidget& d) {
        programtest::TypeInto(d, IDC_FONT_FACE, "IPAGothic");
        programtest::TypeInto(d, IDC_FONT_SIZE, "14");
        auto* ok = d.findChild<QAbstractButton*>("1");
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    static_cast<app::CMainFrameBase*>(app_->GetFrameInterface())->OnCommand(app::ID_OPTIONS);
    EXPECT_TRUE(modal.steps.empty());
    EXPECT_EQ(modal.seen.size(), 2u);
    app::CColorScheme memories;
    memories.SetMemoriesColors();
    const COLORREF selectMode = memories.FindPart("検索モード")->GetColor();
    EXPECT_EQ(app_->design.colorsName, app::kMemoriesSchemeName);
    EXPECT_EQ(Run("options_grid").size(), 4u);
    Close();

    app::CDesignData stored(profile_);
    stored.Load();
    EXPECT_EQ(stored.colorsName, app::kMemoriesSchemeName);
    EXPECT_EQ(stored.fontFace, "IPAGothic");
    EXPECT_EQ(stored.fontSize, 140);
    EXPECT_EQ(stored.modeColors[app::CDesignData::kSelect], selectMode);
    Start(false);
    if (HasFatalFailure()) return;
    OLE_COLOR select = 0;
    Ctrl().get_SelectColor(&select);
    EXPECT_EQ(select, selectMode);
    LONG fetch = 0;
    Ctrl().get_NoticeFetchCount(&fetch);
    EXPECT_EQ(fetch, 250);
    ComPtr<IDispatch> dispatch;
    Ctrl().get_SheetFont(dispatch.put());
    auto sheetFont = dispatch.As<IFontDisp>();
    ASSERT_TRUE(sheetFont);
    BSTR face;
    sheetFont->get_Name(&face);
    double size = 0;
    sheetFont->get_Size(&size);
    EXPECT_EQ(face.str(), "IPAGothic");
    EXPECT_EQ(size, 14.0);
    EXPECT_EQ(Run("options_grid_restarted").size(), 4u);
    for (const auto& box : boxes_->Shown()) ADD_FAILURE() << box.text;
}

// The same under a virtual X server.
TEST(DesignThroughProgramX, TheSameUnderAVirtualXServer) {
    programtest::RunUnderVirtualXServer("DesignThroughProgram.*");
}

}  // namespace
