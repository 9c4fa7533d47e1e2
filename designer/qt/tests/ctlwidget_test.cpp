// The designer control as the program embeds it, offscreen: created with an
// automatic logon and a default command file, it connects, opens the file
// and makes the command current; the command runs on the worker into the
// hosted grid, and its notices reach the control only through the window's
// wake-up on the Qt event loop (the test never delivers them itself). On a
// SQLite file and on the private PostgreSQL cluster.
#include "designerqt/ctlwidget.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QTest>
#include <filesystem>

#include "com/classtable.h"
#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "core/messages.h"
#include "core/querydata.h"
#include "core/tableinfo.h"
#include "datasource.h"
#include "designer/panes/columntree.h"
#include "designertest/recording.h"
#include "logontest.h"
#include "settings/registry.h"
#include "sheet/sheetctrl.h"
#include "ui/msgbox.h"
#include "ui/qt/qt.h"

namespace {

using db2test::Kind;
using designertest::CallLog;

constexpr LONG kRows = 2500;
constexpr const char* kCommand = "在庫一覧";

class DesignerWidget : public ::testing::TestWithParam<Kind> {
  protected:
    DesignerWidget() {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        previous_ = SetMessageSink([this](const QorMessage& m) { messages_.push_back(m.text); });
        ui::SetMessageBoxBackend(boxes_);
    }
    ~DesignerWidget() override {
        ui::SetMessageBoxBackend(nullptr);
        SetMessageSink(previous_);
    }

    void FillTable(const db2test::Database& db) {
        db.Shell("CREATE TABLE 在庫 (id INTEGER PRIMARY KEY, 品名 VARCHAR(40), 数量 INTEGER)");
        const std::string values = "i, '品' || i, i % 10";
        const std::string n = std::to_string(kRows);
        if (db.kind() == Kind::Sqlite) {
            db.Shell("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                     n + ") INSERT INTO 在庫 SELECT " + values + " FROM n");
        } else {
            db.Shell("INSERT INTO 在庫 SELECT " + values + " FROM generate_series(1, " + n +
                     ") AS i");
        }
    }

    void Logon(designer::CVantorCtrl& c, const db2test::Logon& logon) {
        c.put_DBKind(DB_ODBC);
        c.put_AutoLoginServer(BSTR(logon.server));
        c.put_AutoLoginUserID(BSTR(logon.user));
        c.put_AutoLoginPassword(BSTR(logon.password));
    }

    // A command file holding one command over the table, written through a
    // control of its own.
    std::string MakeCommandFile(const db2test::Database& db) {
        auto c = MakeComObject<designer::CVantorCtrl>();
        c->ResetState();
        c->put_DispMessage(FALSE);
        EXPECT_EQ(c->Initialize(designer::Neighbours{}), S_OK);
        Logon(*c, db.logon());
        LONG ok = FALSE;
        c->Connect(FALSE, &ok);
        EXPECT_TRUE(ok) << (messages_.empty() ? "" : messages_[0]);
        c->NewCommandFile(&ok);
        ComPtr<ICommandFile> file;
        c->GetCommandFilePtr(&file);
        ComPtr<IDispatch> made;
        file->NewCommand(made.put());
        auto command = made.As<ICommandInfo>();
        command->put_CommandName(BSTR(kCommand));
        ComPtr<IDispatch> t;
        command->CreateTable(t.put());
        auto table = t.As<ITableInfo>();
        table->put_OwnerName(BSTR(db.schema()));
        table->put_TableName(BSTR("在庫"));
        table->put_TableOrgName(BSTR("在庫"));
        LONG index = 0;
        // The types as the ODBC catalog gives them (integer 4, varchar 12).
        struct Column {
            const char* name;
            DATA_TYPE type;
            SHORT odbcType;
        };
        const Column columns[] = {
            {"id", TYPE_NUM, 4}, {"品名", TYPE_SBCS, 12}, {"数量", TYPE_NUM, 4}};
        for (auto [name, type, odbcType] : columns) {
            ComPtr<IColumnInfo> column;
            EXPECT_EQ(CoCreateInstance(CLSID_ColumnInfo, &column), S_OK);
            column->put_OwnerName(BSTR(db.schema()));
            column->put_TableName(BSTR("在庫"));
            column->put_ColumnName(BSTR(name));
            column->put_DataType(type);
            column->put_Type(odbcType);
            table->AddColumn(column.get(), &ok);
        }
        command->AddTable(0, table.get(), &index);
        for (auto [name, type, odbcType] : columns) {
            ComPtr<IDispatch> m;
            command->CreateColumn(m.put());
            auto column = m.As<IColumnInfo>();
            column->put_OwnerName(BSTR(db.schema()));
            column->put_TableName(BSTR("在庫"));
            column->put_ColumnName(BSTR(name));
            column->put_ColumnItem(BSTR(name));
            column->put_DataType(type);
            column->put_Type(odbcType);
            column->put_Display(1);
            LONG count = 0;
            command->GetColumnNum(0, &count);
            command->AddColumn(count, column.get(), 1, &index);
        }
        file->AddCommand(command.get(), &ok);
        const std::string path = (databases_.path() / "在庫.vcf").string();
        c->SaveCommandFile(BSTR(path), &ok);
        EXPECT_TRUE(ok);
        c->Disconnect(&ok);
        return path;
    }

    logontest::DataFolder folder_;
    testsupport::TempFolder databases_;
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes_ = std::make_shared<ui::ScriptedMessageBoxes>();
    std::shared_ptr<CallLog> log_ = std::make_shared<CallLog>();
    designertest::RecordingEvents events_{log_};
    std::vector<std::string> messages_;
    MessageSink previous_;
};

TEST_P(DesignerWidget, CreatedWithALogonAndACommandFileRunsIntoTheGrid) {
    db2test::Database db(GetParam(), databases_);
    ASSERT_TRUE(db.ok());
    FillTable(db);
    const std::string path = MakeCommandFile(db);

    designerqt::VantorCtlWidget widget;
    widget.resize(900, 600);
    designer::CVantorCtrl& c = widget.Control();
    Logon(c, db.logon());
    c.put_DefaultCommandFile(BSTR(path));
    c.put_DefaultCommandName(BSTR(kCommand));
    c.put_NoticeFetchCount(1000);
    c.Advise(&events_);
    ASSERT_TRUE(widget.CreateControl());
    widget.show();
    ASSERT_TRUE(c.IsConnected()) << (messages_.empty() ? "" : messages_[0]);
    ASSERT_TRUE(c.GetCommandInfoPtr());
    BSTR name;
    c.GetCommandInfoPtr()->get_CommandName(&name);
    EXPECT_EQ(name.str(), kCommand);

    log_->clear();
    LONG ok = FALSE;
    ASSERT_EQ(c.QuerySQL(FALSE, &ok), S_OK);
    ASSERT_TRUE(ok) << c.lastErrorText();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !c.IsFetchBusy(); }, 60000));
    CallLog fetches;
    for (const std::string& e : *log_) {
        if (e.rfind("event.Fetch", 0) == 0) fetches.push_back(e);
    }
    EXPECT_EQ(fetches,
              (CallLog{"event.Fetch(1000)", "event.Fetch(2000)", "event.FetchEnd(1,2500)"}));

    // The grid shows the rows over the whole control.
    CVantorSheetCtrl* grid = widget.Window()->Grid();
    EXPECT_EQ(c.displayMode(), designer::kDisplayGrid);
    EXPECT_TRUE(grid->IsWindowVisible());
    EXPECT_EQ(grid->GetRowCount(), kRows);
    CRect gridRect;
    grid->GetWindowRect(&gridRect);
    EXPECT_EQ(gridRect.Width(), 900);
    EXPECT_EQ(gridRect.Height(), 600);
    if (GetParam() == Kind::Sqlite) {
        QCoreApplication::processEvents();
        widget.grab().save(QString::fromStdString(
            (std::filesystem::current_path() / "designer_grid_review.png").string()));
    }

    // Back to the designer: the grid hides, the panes come back; the result
    // is shown in the grid again from there.
    ASSERT_EQ(c.EndQueryResult(), S_OK);
    EXPECT_EQ(c.displayMode(), designer::kDisplayDesigner);
    EXPECT_FALSE(grid->IsWindowVisible());
    EXPECT_TRUE(widget.Window()->Pane(designer::window::kSettingWndId)->IsWindowVisible());
    ASSERT_EQ(c.ChangeDisplay(0, BSTR(""), &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(c.displayMode(), designer::kDisplayGrid);
    EXPECT_TRUE(grid->IsWindowVisible());
    EXPECT_FALSE(widget.Window()->Pane(designer::window::kSettingWndId)->IsWindowVisible());
    EXPECT_EQ(grid->GetRowCount(), kRows);
    c.Unadvise(&events_);
}

// The setting window in the control's window: a stored command shows one
// item per column; columns that the trees hand to the control join the
// command after the shown ones; the run returns the columns in item order.
// A picture with settings, conditions and the number row for review.
TEST_P(DesignerWidget, SettingWindowShowsAndBuildsTheCommand) {
    db2test::Database db(GetParam(), databases_);
    ASSERT_TRUE(db.ok());
    FillTable(db);
    const std::string path = MakeCommandFile(db);

    designerqt::VantorCtlWidget widget;
    widget.resize(1000, 640);
    designer::CVantorCtrl& c = widget.Control();
    Logon(c, db.logon());
    c.put_DefaultCommandFile(BSTR(path));
    c.put_DefaultCommandName(BSTR(kCommand));
    ASSERT_TRUE(widget.CreateControl());
    widget.show();
    ASSERT_TRUE(c.IsConnected()) << (messages_.empty() ? "" : messages_[0]);
    designer::CQueryWnd* setting = widget.Window()->Panes().Setting();
    ASSERT_NE(setting, nullptr);
    ComPtr<ICommandInfo> command = c.GetCommandInfoPtr();
    ASSERT_TRUE(command);
    EXPECT_EQ(setting->ItemCount(), 3);
    EXPECT_EQ(setting->ItemLimit(), 1000);

    // 数量 and id of the command's table, double-clicked in the column tree
    // as a user adds them: the tree hands each one to the control.
    ComPtr<IVantorData> data;
    c.GetVantorDataPtr(&data);
    designer::panes::CColumnTreeCtrl* tree = widget.Window()->Panes().ColumnTree();
    ASSERT_NE(tree, nullptr);
    widget.Window()->SelectColumnTreeTab(designer::window::kTreeTabColumns);
    QCoreApplication::processEvents();
    auto columnItem = [&](const std::string& column) -> HTREEITEM {
        for (HTREEITEM t = tree->GetChildItem(tree->GetRootItem()); t;
             t = tree->GetNextSiblingItem(t)) {
            tree->Expand(t, TVE_EXPAND);
            for (HTREEITEM i = tree->GetChildItem(t); i; i = tree->GetNextSiblingItem(i)) {
                if (tree->GetItemText(i).rfind(column, 0) == 0) return i;
            }
        }
        return nullptr;
    };
    QWidget* treeClient = ui::qt::ClientWidget(tree);
    ASSERT_NE(treeClient, nullptr);
    for (const char* name : {"数量", "id"}) {
        HTREEITEM item = columnItem(name);
        ASSERT_TRUE(item) << name;
        const CRect label = tree->GetItemRect(item, TRUE);
        ASSERT_FALSE(label.IsRectEmpty()) << name;
        const QPoint at(label.CenterPoint().x, label.CenterPoint().y);
        QCursor::setPos(treeClient->mapToGlobal(at));
        // The view inside the tree's window takes the mouse.
        QWidget* view = treeClient->childAt(at);
        ASSERT_NE(view, nullptr);
        QTest::mouseDClick(view, Qt::LeftButton, {}, view->mapFrom(treeClient, at));
    }
    EXPECT_TRUE(boxes_->Shown().empty()) << boxes_->Shown()[0].text;
    ASSERT_EQ(setting->ItemCount(), 5);
    std::vector<std::string> names;
    std::vector<ULONG> ids;
    for (LONG i = 0; i < 5; ++i) {
        ComPtr<IDispatch> made;
        command->GetColumn(i, FALSE, made.put());
        auto column = made.As<IColumnInfo>();
        BSTR name;
        column->get_ColumnName(&name);
        names.push_back(name.str());
        ULONG id = 0;
        column->get_ID(&id);
        ids.push_back(id);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"id", "品名", "数量", "数量", "id"}));

    LONG ok = FALSE;
    ASSERT_EQ(c.QuerySQL(FALSE, &ok), S_OK);
    ASSERT_TRUE(ok) << c.lastErrorText();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !c.IsFetchBusy(); }, 60000));
    ComPtr<IDispatch> resultMade;
    data->GetQueryData(resultMade.put());
    ASSERT_TRUE(resultMade);
    auto result = resultMade.As<IQueryData>();
    LONG count = 0;
    result->GetColumnNum(&count);
    std::vector<ULONG> resultIds;
    for (LONG i = 0; i < count; ++i) {
        ULONG id = 0;
        result->GetColumnID(i, &id);
        resultIds.push_back(id);
    }
    EXPECT_EQ(resultIds, ids);
    ASSERT_EQ(c.EndQueryResult(), S_OK);

    // Settings and conditions to look at: a sort, a sum, a condition in
    // two lines, a variable one in green.
    auto columnAt = [&](LONG i) {
        ComPtr<IDispatch> made;
        command->GetColumn(i, FALSE, made.put());
        return made.As<IColumnInfo>();
    };
    ComPtr<IDispatch> settingMade;
    columnAt(0)->GetSetting(settingMade.put());
    settingMade.As<IColumnSetting>()->put_Sort(1);
    const std::pair<SHORT, const char*> conditions[] = {{12, "品1%"}, {12, "品2%"}};
    for (const auto& [op, param] : conditions) {
        ComPtr<IColumnCondition> condition;
        ASSERT_EQ(CoCreateInstance(CLSID_ColumnCondition, &condition), S_OK);
        condition->put_Operator(op);
        condition->put_OperatorParam(BSTR(param));
        condition->put_AndOr(1);
        LONG index = -1;
        columnAt(1)->AddCondition(condition.get(), &index);
    }
    ComPtr<IColumnCondition> variable;
    ASSERT_EQ(CoCreateInstance(CLSID_ColumnCondition, &variable), S_OK);
    variable->put_Operator(2);
    variable->put_OperatorParam(BSTR("数量"));
    variable->put_Variable(TRUE);
    LONG index = -1;
    columnAt(2)->AddCondition(variable.get(), &index);
    c.put_DispColumnNo(TRUE);
    setting->DeleteSelectedItemSettings();  // nothing selected: the rows are counted again
    EXPECT_EQ(setting->RowCount(), 6);
    setting->Invalidate(TRUE);
    QCoreApplication::processEvents();
    if (GetParam() == Kind::Sqlite) {
        const QImage image = widget.grab().toImage();
        image.save(QString::fromStdString(
            (std::filesystem::current_path() / "designer_setting_review.png").string()));
    }
}

// The program's view makes the widget before it knows its size: the panes
// take their proportions from the first real size, not from Qt's default
// size of a new widget (in the program a tree 33 pixels wide).
TEST(DesignerPanes, ProportionsComeFromTheFirstRealSize) {
    designerqt::VantorCtlWidget widget;
    ASSERT_TRUE(widget.CreateControl());
    widget.resize(1000, 600);
    widget.show();
    QCoreApplication::processEvents();
    const designer::PaneAreas& a = widget.Control().areas();
    EXPECT_EQ(a.tree.Width(), 250);
    EXPECT_EQ(a.table.bottom, 360);
    EXPECT_EQ(a.setting.bottom, 600);
}

// The designer in both view styles, for review: the tree with its tabs, the
// bars and the (still blank) panes; the tab the tree shows is painted up.
TEST(DesignerPictures, BothViewStyles) {
    for (SHORT style : {0, 1}) {
        designerqt::VantorCtlWidget widget;
        widget.resize(900, 600);
        widget.Control().put_ViewStyle(style);
        ASSERT_TRUE(widget.CreateControl());
        widget.show();
        QCoreApplication::processEvents();
        const QImage image = widget.grab().toImage();
        image.save(
            QString::fromStdString((std::filesystem::current_path() /
                                    ("designer_style" + std::to_string(style) + "_review.png"))
                                       .string()));
        // The bars are button face, the selected tree's pane white.
        const designer::window::Layout l = widget.Window()->CurrentLayout();
        EXPECT_EQ(image.pixelColor(l.verticalBar.left + 2, 100), QColor(240, 240, 240));
        EXPECT_EQ(image.pixelColor(l.horizontalBar.left + 100, l.horizontalBar.top + 2),
                  QColor(240, 240, 240));
        EXPECT_EQ(image.pixelColor(50, 50), QColor(255, 255, 255));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DesignerWidget, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) { return db2test::KindName(info.param); });

}  // namespace
