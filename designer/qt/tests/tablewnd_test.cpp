// The table window in the control's window, offscreen, on a SQLite file with
// the walk-through's goods and on the private PostgreSQL cluster: two tables
// added from the database tree, a column of one pressed with the mouse and
// dropped on the other's column joins them, and the run returns the joined
// rows. Pictures of the boxes, the join menu, the constraints pane and the
// index/key dialog for review in the build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "core/messages.h"
#include "core/ownerinfo.h"
#include "datasource.h"
#include "designer/dragdrop/blocks.h"
#include "designer/sql/qt/editsql.h"
#include "designer/tablewnd/qt/tablewndviews.h"
#include "designer/tablewnd/restrictwnd.h"
#include "designer/tablewnd/tablewnd.h"
#include "designerqt/ctlwidget.h"
#include "logontest.h"
#include "settings/registry.h"
#include "sheet/sheetctrl.h"
#include "ui/dragdrop.h"
#include "ui/msgbox.h"
#include "ui/qt/qt.h"

namespace {

using db2test::Kind;

void SaveReview(QImage image, const char* name) {
    ASSERT_FALSE(image.isNull());
    image.save(QString::fromStdString((std::filesystem::current_path() / name).string()));
}

class TableWindowInControl : public ::testing::TestWithParam<Kind> {
  protected:
    TableWindowInControl() {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        previous_ = SetMessageSink([this](const QorMessage& m) { messages_.push_back(m.text); });
        ui::SetMessageBoxBackend(boxes_);
    }
    ~TableWindowInControl() override {
        ui::SetMessageBoxBackend(nullptr);
        ui::SetDragSession(nullptr);
        SetMessageSink(previous_);
    }
    // The walk-through's goods, and orders of them.
    static void Fill(const db2test::Database& db) {
        db.Shell(
            "CREATE TABLE goods (id INTEGER PRIMARY KEY, name VARCHAR(20), price NUMERIC(10,2));"
            "INSERT INTO goods VALUES (1, 'りんご', 120.5);"
            "INSERT INTO goods VALUES (2, 'ﾊﾞﾅﾅ', 98);"
            "INSERT INTO goods VALUES (3, '葡萄「巨峰」', 1280);"
            "INSERT INTO goods VALUES (4, 'Lemon', -7.25);"
            "CREATE TABLE orders (no INTEGER PRIMARY KEY, goods_id INTEGER, qty INTEGER, "
            "CONSTRAINT fk_orders_goods FOREIGN KEY (goods_id) REFERENCES goods (id));"
            "INSERT INTO orders VALUES (10, 1, 5);"
            "INSERT INTO orders VALUES (11, 3, 1);"
            "INSERT INTO orders VALUES (12, 3, 2);"
            "INSERT INTO orders VALUES (13, 4, 7)");
    }
    static QPoint ClientPoint(const CRect& cell) {
        return QPoint(cell.CenterPoint().x, cell.CenterPoint().y);
    }
    // The widget showing the table window (view style 1), logged on to the
    // database.
    void Open(designerqt::VantorCtlWidget& widget, const db2test::Database& db) {
        widget.resize(1100, 700);
        designer::CVantorCtrl& c = widget.Control();
        c.put_ViewStyle(1);
        ASSERT_TRUE(widget.CreateControl());
        widget.show();
        c.put_DBKind(DB_ODBC);
        c.put_AutoLoginServer(BSTR(db.logon().server));
        c.put_AutoLoginUserID(BSTR(db.logon().user));
        c.put_AutoLoginPassword(BSTR(db.logon().password));
        LONG connected = FALSE;
        c.Connect(FALSE, &connected);
        ASSERT_TRUE(c.IsConnected()) << (messages_.empty() ? "" : messages_[0]);
    }

    logontest::DataFolder folder_;
    testsupport::TempFolder databases_;
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes_ = std::make_shared<ui::ScriptedMessageBoxes>();
    std::vector<std::string> messages_;
    MessageSink previous_;
};

TEST_P(TableWindowInControl, TablesFromTheTreeJoinedByDragRunTheirJoinedRows) {
    db2test::Database db(GetParam(), databases_);
    ASSERT_TRUE(db.ok());
    Fill(db);

    designerqt::VantorCtlWidget widget;
    // The table window shows the command's tables.
    Open(widget, db);
    if (HasFatalFailure()) return;
    designer::CVantorCtrl& c = widget.Control();
    LONG ok = FALSE;
    BSTR name;
    c.NewCommand(&name, &ok);
    ASSERT_TRUE(c.GetCommandInfoPtr());
    designer::CTableWnd* tables = widget.Window()->Panes().TableWindow();
    ASSERT_NE(tables, nullptr);
    QApplication::processEvents();
    ASSERT_TRUE(tables->IsWindowVisible());

    // Both tables through the database tree, as its command 32769 adds them.
    ASSERT_EQ(c.AddTableToCommand(db.schema(), "goods"), 0);
    ASSERT_EQ(c.AddTableToCommand(db.schema(), "orders"), 1);
    ASSERT_EQ(tables->Tables().GetSize(), 2);

    // orders.goods_id pressed, moved out of its cell, dropped on goods.id.
    CRect from, onto;
    tables->GetItemRect(1, 1, &from);
    tables->GetItemRect(0, 0, &onto);
    auto session = std::make_shared<ui::FakeDragSession>();
    session->path = {{tables, onto.CenterPoint()}};
    ui::SetDragSession(session);
    QWidget* client = ui::qt::ClientWidget(tables);
    QTest::mousePress(client, Qt::LeftButton, {}, ClientPoint(from));
    QTest::mouseMove(client, ClientPoint(from) + QPoint(0, -30));
    QTest::mouseRelease(client, Qt::LeftButton, {}, ClientPoint(from) + QPoint(0, -30));
    ASSERT_EQ(session->runs, 1);
    ui::SetDragSession(nullptr);
    ComPtr<ICommandInfo> command = c.GetCommandInfoPtr();
    LONG a = -1, b = -1;
    command->IsColumnJoined(0, 0, &a);
    command->IsColumnJoined(1, 1, &b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);

    // Every column of both tables to the setting window, and the run.
    tables->SelectTable(0, 0, TRUE);
    tables->SelectTable(1, MK_CONTROL, TRUE);
    ASSERT_TRUE(tables->AddSelectedColumns());
    ASSERT_EQ(c.QuerySQL(FALSE, &ok), S_OK);
    ASSERT_TRUE(ok) << c.lastErrorText();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !c.IsFetchBusy(); }, 60000));
    CVantorSheetCtrl* grid = widget.Window()->Grid();
    EXPECT_EQ(grid->GetRowCount(), 4);
    ASSERT_EQ(c.EndQueryResult(), S_OK);

    // ODBC to SQLite or PostgreSQL: no outer-join submenu.
    tables->SelectColumn(0, 0, 0, TRUE, TRUE);
    tables->SelectColumn(1, 1, MK_CONTROL, TRUE, TRUE);
    const CMenu menu = tables->PrepareContextMenu();
    for (const CMenu::Item& item : menu.Items()) {
        EXPECT_NE(item.text, "外部結合(&O)");
    }
    tables->DeselectTable(-1);

    if (GetParam() != Kind::Sqlite) return;
    // The boxes: orders selected with its detail rows, goods.name selected,
    // the joined columns marked.
    tables->SelectTable(1, 0, TRUE);
    tables->OnTableDefinition();
    tables->SelectColumn(0, 1, MK_CONTROL, TRUE, TRUE);
    QApplication::processEvents();
    SaveReview(widget.grab().toImage(), "designer_tablewnd_review.png");

    // The join menu, with the two joined columns selected.
    tables->DeselectTable(-1);
    tables->SelectColumn(0, 0, 0, TRUE, TRUE);
    tables->SelectColumn(1, 1, MK_CONTROL, TRUE, TRUE);
    QImage menuPicture;
    QTimer::singleShot(200, [&] {
        if (auto* popup = QApplication::activePopupWidget()) {
            auto* top = static_cast<QMenu*>(popup);
            // Open the join submenu, then take both.
            for (QAction* action : top->actions()) {
                if (action->menu() && action->text().startsWith(QString::fromUtf8("表結合"))) {
                    top->setActiveAction(action);
                    action->menu()->popup(top->pos() + QPoint(top->width(), 0));
                    QApplication::processEvents();
                    const QImage main = top->grab().toImage();
                    const QImage sub = action->menu()->grab().toImage();
                    menuPicture =
                        QImage(main.width() + sub.width(), std::max(main.height(), sub.height()),
                               QImage::Format_ARGB32);
                    menuPicture.fill(Qt::white);
                    QPainter p(&menuPicture);
                    p.drawImage(0, 0, main);
                    p.drawImage(main.width(), 0, sub);
                    action->menu()->close();
                }
            }
            top->close();
        }
    });
    tables->OnContextMenu(tables, CPoint(100, 100));
    SaveReview(menuPicture, "designer_tablewnd_joinmenu_review.png");

    // The constraints pane and the index/key dialog over orders.
    ComPtr<IDispatch> made;
    command->GetTableFromIndex(1, made.put());
    auto orders = made.As<ITableInfo>();
    CWnd host;
    host.Create(WS_VISIBLE, CRect(0, 0, 640, 300), nullptr, 0);
    designer::CRestrictWnd pane;
    ASSERT_TRUE(pane.Create(&host, designer::CRestrictWnd::kChildId));
    pane.MoveWindow(0, 0, 640, 300);
    pane.ShowTable(orders.get());
    ASSERT_GE(pane.Keys().GetItemCount(), 1);
    pane.Keys().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    ui::qt::ClientWidget(&host)->window()->show();
    QApplication::processEvents();
    SaveReview(ui::qt::ClientWidget(&host)->window()->grab().toImage(),
               "designer_constraints_review.png");
    pane.DestroyWindow();
    host.DestroyWindow();

    designer::CTableInfoDlg dlg;
    dlg.m_pTableInfo = orders;
    designer::qt::TableInfoDlgView view(dlg, &widget);
    view.show();
    ASSERT_GE(view.Tabs()->count(), 2);
    view.Tabs()->setCurrentIndex(view.Tabs()->count() - 1);
    QApplication::processEvents();
    EXPECT_EQ(view.List()->horizontalHeaderItem(0)->text(), QString::fromUtf8("キー名"));
    SaveReview(view.grab().toImage(), "designer_tableinfo_review.png");
}

// Tables dragged out of the table window and let go over the database
// tree leave the command; a table dragged from the tree and let go over it
// again deletes nothing. In SQL-edit mode the columns of the command go into
// the SQL text at the caret.
TEST_P(TableWindowInControl, DropsOnTheControlWindowAndIntoTheSqlText) {
    if (GetParam() != Kind::Sqlite) return;
    db2test::Database db(GetParam(), databases_);
    ASSERT_TRUE(db.ok());
    Fill(db);
    designerqt::VantorCtlWidget widget;
    Open(widget, db);
    if (HasFatalFailure()) return;
    designer::CVantorCtrl& c = widget.Control();
    LONG ok = FALSE;
    BSTR name;
    c.NewCommand(&name, &ok);
    designer::CTableWnd* tables = widget.Window()->Panes().TableWindow();
    ASSERT_EQ(c.AddTableToCommand(db.schema(), "goods"), 0);
    ASSERT_EQ(c.AddTableToCommand(db.schema(), "orders"), 1);
    tables->SelectTable(1, 0, TRUE);
    CWnd* tree = widget.Window()->Panes().DbTree();
    ASSERT_NE(tree, nullptr);
    auto drag = [&](CWnd* from) {
        designer::TableDragRecord record;
        record.owner = db.schema();
        record.table = "goods";
        record.text = "goods";
        designer::dragdrop::BlockWriter block(ui::DragWindowId(from),
                                              designer::dragdrop::kTableRecordSize);
        block.Append(*designer::dragdrop::TableRecordBytes(record));
        COleDataSource source;
        source.CacheGlobalData(designer::dragdrop::TableFormat(), block.Bytes());
        auto session = std::make_shared<ui::FakeDragSession>();
        session->path = {{tree, CPoint(20, 20)}};
        ui::SetDragSession(session);
        const DROPEFFECT effect = source.DoDragDrop(DROPEFFECT_COPY, nullptr, from);
        ui::SetDragSession(nullptr);
        return effect;
    };
    EXPECT_EQ(drag(tree), DROPEFFECT_NONE);
    EXPECT_EQ(tables->Tables().GetSize(), 2);
    EXPECT_EQ(drag(tables), DROPEFFECT_NONE);
    ASSERT_EQ(tables->Tables().GetSize(), 1);

    // SQL-edit mode: the statement with its correlation name, the command
    // unchanged by it; the command's columns added go in at the caret.
    tables->SelectTable(0, 0, TRUE);
    ASSERT_TRUE(tables->AddSelectedColumns());
    LONG edited = FALSE;
    ASSERT_EQ(c.EditSQL2(&edited), S_OK);
    ASSERT_TRUE(c.IsEditingSql());
    auto* edit = dynamic_cast<designer::sql::CEditSQL*>(widget.Window()->Pane(1009));
    ASSERT_NE(edit, nullptr);
    EXPECT_NE(edit->GetWindowText().find("FROM"), std::string::npos) << edit->GetWindowText();
    EXPECT_EQ(edit->Correlations().size(),
              edit->GetWindowText().find("WOW01") == std::string::npos ? 0u : 1u);
    LONG modified = TRUE;
    c.GetCommandInfoPtr()->SetDirty(FALSE);
    EXPECT_FALSE(edit->IsModified());
    edit->SetSel(0, 0);
    const std::string before = edit->GetWindowText();
    tables->SelectTable(0, 0, TRUE);
    ASSERT_TRUE(tables->AddSelectedColumns());
    // The tables' names are in lower case here: their columns find no
    // correlation name and go in unqualified, before the statement.
    const std::string text = edit->GetWindowText();
    EXPECT_GT(text.size(), before.size());
    EXPECT_LT(text.find("id"), text.find("SELECT")) << text;
    EXPECT_TRUE(edit->IsModified());
    c.IsCommandModified(&modified);
    EXPECT_TRUE(modified);
    QApplication::processEvents();
    SaveReview(widget.grab().toImage(), "designer_sqledit_review.png");
}

INSTANTIATE_TEST_SUITE_P(Kinds, TableWindowInControl,
                         ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) { return db2test::KindName(info.param); });

}  // namespace
