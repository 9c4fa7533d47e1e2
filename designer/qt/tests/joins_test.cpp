// The join diagram in the control's window (view style 0), offscreen, on a
// SQLite file: two tables from the database tree, a join added from the join
// list, a box moved and sized with the mouse and its line following, a
// double click on the line opening the join dialog, the positions saved with
// the command file and found again when it is reopened, and the run
// returning the joined rows. Pictures of the lines (solid, dotted, arrow
// heads), an etched caption and each dialog for review in the build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "core/messages.h"
#include "datasource.h"
#include "designer/joins/joinwnd.h"
#include "designer/joins/qt/joinviews.h"
#include "designer/qt/controldialogs.h"
#include "designerqt/ctlwidget.h"
#include "logontest.h"
#include "settings/registry.h"
#include "sheet/sheetctrl.h"
#include "ui/msgbox.h"
#include "ui/qt/qt.h"

namespace {

using designer::CJoinData;
using designer::CJoinTableWnd;
using designer::CJoinWnd;

void SaveJoinReview(const QImage& image, const char* name) {
    ASSERT_FALSE(image.isNull());
    image.save(QString::fromStdString((std::filesystem::current_path() / name).string()));
}

class JoinDiagramInControl : public ::testing::Test {
  protected:
    JoinDiagramInControl() {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        previous_ = SetMessageSink([this](const QorMessage& m) { messages_.push_back(m.text); });
        ui::SetMessageBoxBackend(boxes_);
        db_.Shell(
            "CREATE TABLE goods (id INTEGER PRIMARY KEY, name VARCHAR(20), price NUMERIC(10,2));"
            "INSERT INTO goods VALUES (1, 'りんご', 120.5);"
            "INSERT INTO goods VALUES (2, 'ﾊﾞﾅﾅ', 98);"
            "INSERT INTO goods VALUES (3, '葡萄「巨峰」', 1280);"
            "INSERT INTO goods VALUES (4, 'Lemon', -7.25);"
            "CREATE TABLE orders (no INTEGER PRIMARY KEY, goods_id INTEGER, qty INTEGER);"
            "INSERT INTO orders VALUES (10, 1, 5);"
            "INSERT INTO orders VALUES (11, 3, 1);"
            "INSERT INTO orders VALUES (12, 3, 2);"
            "INSERT INTO orders VALUES (13, 4, 7)");
    }
    ~JoinDiagramInControl() override {
        // The views go back to the real ones for the next test.
        designer::qt::RegisterJoinViews(designer::qt::ControlDialogRegistry(), nullptr);
        ui::SetMessageBoxBackend(nullptr);
        SetMessageSink(previous_);
    }
    void Logon(designer::CVantorCtrl& c) {
        c.put_DBKind(DB_ODBC);
        c.put_AutoLoginServer(BSTR(db_.logon().server));
        c.put_AutoLoginUserID(BSTR(db_.logon().user));
        c.put_AutoLoginPassword(BSTR(db_.logon().password));
    }

    logontest::DataFolder folder_;
    testsupport::TempFolder databases_;
    db2test::Database db_{db2test::Kind::Sqlite, databases_};
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes_ = std::make_shared<ui::ScriptedMessageBoxes>();
    std::vector<std::string> messages_;
    MessageSink previous_;
};

TEST_F(JoinDiagramInControl, TablesJoinedFromTheListSavedReopenedAndRun) {
    ASSERT_TRUE(db_.ok());
    const std::string path = (databases_.path() / "joins.kqf").string();
    CRect placed[2];
    {
        designerqt::VantorCtlWidget widget;
        widget.resize(1100, 700);
        designer::CVantorCtrl& c = widget.Control();
        c.put_ViewStyle(0);
        designer::qt::ControlDialogs dialogs(&widget);
        dialogs.Fill(widget.Given());
        ASSERT_TRUE(widget.CreateControl());
        widget.show();
        Logon(c);
        LONG ok = FALSE;
        c.Connect(FALSE, &ok);
        ASSERT_TRUE(c.IsConnected()) << (messages_.empty() ? "" : messages_[0])
                                     << (boxes_->Shown().empty() ? "" : boxes_->Shown()[0].text);
        c.NewCommandFile(&ok);
        BSTR name;
        c.NewCommand(&name, &ok);
        ASSERT_TRUE(c.GetCommandInfoPtr());
        CJoinWnd* diagram = widget.Window()->Panes().JoinDiagram();
        ASSERT_NE(diagram, nullptr);
        diagram->ShowCommand(c.GetCommandInfoPtr().get());
        QApplication::processEvents();

        // Both tables through the database tree: boxes in the diagram.
        ASSERT_EQ(c.AddTableToCommand(db_.schema(), "goods"), 0);
        ASSERT_EQ(c.AddTableToCommand(db_.schema(), "orders"), 1);
        ASSERT_EQ(diagram->Boxes().size(), 2u);
        EXPECT_EQ(diagram->Boxes()[0]->Rect().TopLeft(), CPoint(20, 20));
        EXPECT_EQ(diagram->Boxes()[1]->Rect().TopLeft(), CPoint(140, 20));

        // orders.goods_id = goods.id from the join list's add button.
        auto& registry = designer::qt::ControlDialogRegistry();
        registry.Register(designer::kIddJoin, [](const ui::DialogRequest& r) {
            auto& dlg = dynamic_cast<designer::CJoinDlg&>(*r.model);
            dlg.SetJoin(1, 1, 0, 0, 0);
            dlg.OnInitDialog();
            ui::DialogAnswer answer;
            answer.result = dlg.OnOK() ? IDOK : IDCANCEL;
            return answer;
        });
        registry.Register(designer::kIddJoinInfo, [&](const ui::DialogRequest& r) {
            auto& model = dynamic_cast<designer::CJoinInfoDlg&>(*r.model);
            designer::qt::JoinInfoDlgView view(model, &widget);
            view.show();
            view.findChild<QPushButton*>(QString::number(designer::CJoinInfoDlg::kIdcAdd))->click();
            QApplication::processEvents();
            SaveJoinReview(view.grab().toImage(), "designer_joins_joinlist_review.png");
            ui::DialogAnswer answer;
            answer.result = IDOK;
            return answer;
        });
        ASSERT_EQ(c.ShowTableJoinInfo(), S_OK);
        ComPtr<ICommandInfo> command = c.GetCommandInfoPtr();
        LONG a = -1, b = -1;
        command->IsColumnJoined(0, 0, &a);
        command->IsColumnJoined(1, 1, &b);
        EXPECT_EQ(a, 0);
        EXPECT_EQ(b, 0);

        // orders moved by its caption and sized by its bottom-right corner;
        // the line's end follows.
        CJoinTableWnd& orders = *diagram->Boxes()[1];
        QWidget* box = ui::qt::ClientWidget(&orders);
        const QPoint caption(30, 8);
        QTest::mousePress(box, Qt::LeftButton, {}, caption);
        QTest::mouseMove(box, caption + QPoint(160, 120));
        QTest::mouseRelease(box, Qt::LeftButton, {}, caption + QPoint(160, 120));
        EXPECT_EQ(orders.Rect().TopLeft(), CPoint(300, 140));
        const CRect moved = orders.Rect();
        const QPoint corner(moved.Width() - 2, moved.Height() - 2);
        QTest::mousePress(box, Qt::LeftButton, {}, corner);
        QTest::mouseMove(box, corner + QPoint(53, 67));
        QTest::mouseRelease(box, Qt::LeftButton, {}, corner + QPoint(53, 67));
        CRect screen;
        orders.GetWindowRect(&screen);
        EXPECT_EQ(screen.right % 20, 0);
        EXPECT_EQ(screen.bottom % 20, 0);
        EXPECT_GT(orders.Rect().Width(), moved.Width());
        CJoinData::Line line;
        ASSERT_TRUE(diagram->Data().GetLinePoints(&line, 1, 1, 0, 0));
        EXPECT_EQ(line.a.x, orders.Rect().left);

        // A double click on the line opens the join dialog for that join.
        int opened = 0;
        registry.Register(designer::kIddJoin, [&](const ui::DialogRequest& r) {
            auto& dlg = dynamic_cast<designer::CJoinDlg&>(*r.model);
            const designer::JoinSpec j = dlg.GetJoin();
            EXPECT_EQ((std::vector<int>{j.table1, j.column1, j.table2, j.column2}),
                      (std::vector<int>{1, 1, 0, 0}));
            ++opened;
            return ui::DialogAnswer{};
        });
        const CPoint mid((line.a.x + line.b.x) / 2, (line.a.y + line.b.y) / 2);
        QTest::mouseDClick(ui::qt::ClientWidget(diagram), Qt::LeftButton, {}, QPoint(mid.x, mid.y));
        EXPECT_EQ(opened, 1);

        // Positions reach the command when saved; every column to the
        // setting window; the command registered and the file saved.
        ASSERT_EQ(c.SaveTablePos(), S_OK);
        for (int i = 0; i < 2; ++i) {
            placed[i] = diagram->GetTableRect(i);
            diagram->Boxes()[static_cast<std::size_t>(i)]->OnCmdMsg(CJoinTableWnd::kCmdAddAll);
        }
        ASSERT_EQ(c.RegisterCommand(BSTR("結合"), &ok), S_OK);
        ASSERT_TRUE(ok);
        ASSERT_EQ(c.SaveCommandFile(BSTR(path), &ok), S_OK);
        ASSERT_TRUE(ok);
        // Registered under a name of its own, the command is a copy: the
        // diagram shows the control's command again.
        diagram->ShowCommand(c.GetCommandInfoPtr().get());

        // The picture: an outer join over the names (dotted, arrow at
        // goods), and goods' caption etched as for a table the tree hides.
        ASSERT_TRUE(diagram->AddJoin(1, 2, 0, 2, 2));
        diagram->Boxes()[0]->SetInTree(FALSE);
        diagram->Invalidate();
        QApplication::processEvents();
        SaveJoinReview(ui::qt::ClientWidget(diagram)->grab().toImage(),
                       "designer_joins_diagram_review.png");
        c.Disconnect(&ok);
    }

    // Reopened: the boxes where they were saved, and the run joins.
    designerqt::VantorCtlWidget widget;
    widget.resize(1100, 700);
    designer::CVantorCtrl& c = widget.Control();
    c.put_ViewStyle(0);
    Logon(c);
    c.put_DefaultCommandFile(BSTR(path));
    c.put_DefaultCommandName(BSTR("結合"));
    designer::qt::ControlDialogs dialogs(&widget);
    dialogs.Fill(widget.Given());
    ASSERT_TRUE(widget.CreateControl());
    widget.show();
    ASSERT_TRUE(c.GetCommandInfoPtr());
    CJoinWnd* diagram = widget.Window()->Panes().JoinDiagram();
    ASSERT_NE(diagram, nullptr);
    diagram->ShowCommand(c.GetCommandInfoPtr().get());
    ASSERT_EQ(diagram->Boxes().size(), 2u);
    EXPECT_EQ(diagram->GetTableRect(0), placed[0]);
    EXPECT_EQ(diagram->GetTableRect(1), placed[1]);
    LONG ok = FALSE;
    ASSERT_EQ(c.QuerySQL(FALSE, &ok), S_OK);
    ASSERT_TRUE(ok) << c.lastErrorText();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !c.IsFetchBusy(); }, 60000));
    EXPECT_EQ(widget.Window()->Grid()->GetRowCount(), 4);
    ASSERT_EQ(c.EndQueryResult(), S_OK);

    // Each dialog over this command, for review.
    ComPtr<ICommandInfo> command = c.GetCommandInfoPtr();
    designer::CJoinDlg join(command, true, true);
    join.SetJoin(1, 1, 0, 0, 2);
    designer::qt::JoinDlgView joinView(join, &widget);
    joinView.show();
    QApplication::processEvents();
    SaveJoinReview(joinView.grab().toImage(), "designer_joins_joindialog_review.png");
    designer::CDeleteTableDlg remove(true, &c);
    ComPtr<IVantorData> data;
    c.GetVantorDataPtr(&data);
    remove.data = data;
    remove.command = command;
    designer::qt::DeleteTableDlgView removeView(remove, &widget);
    removeView.show();
    QApplication::processEvents();
    SaveJoinReview(removeView.grab().toImage(), "designer_joins_removetables_review.png");
    designer::CZoomTable zoom(diagram->Boxes()[1]->ColumnTexts(), [](int) { return TRUE; });
    designer::qt::ZoomTableView zoomView(zoom, &widget);
    zoomView.show();
    QApplication::processEvents();
    SaveJoinReview(zoomView.grab().toImage(), "designer_joins_findcolumn_review.png");
}

}  // namespace
