// Records imported through the control's window offscreen, on a SQLite file
// and on the private PostgreSQL cluster: a CSV file through the column
// matching and a hand-written XML file through the wizard, each ending with
// the report; UpdateSQL writes them and the table counts them. Pictures of
// the matching, the wizard's pages and the report for review.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <deque>
#include <filesystem>
#include <functional>

#include "designer/import/dialogs.h"
#include "designer/qt/controldialogs.h"
#include "designerqt/ctlwidget.h"
#include "designertest/realcommand.h"

namespace {

using db2test::Kind;

// Acts on the control's modal dialogs in turn, each when it is the active
// modal window and named by its template id.
class DialogScript {
  public:
    using Step = std::function<void(QWidget*)>;
    void Then(const char* name, Step step) { steps_.push_back({name, std::move(step)}); }
    void Start() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* view = QApplication::activeModalWidget();
            if (steps_.empty() || !view || view == last_ ||
                view->objectName() != steps_.front().first) {
                return;
            }
            last_ = view;
            Step step = std::move(steps_.front().second);
            steps_.pop_front();
            step(view);
        });
        timer_.start();
    }
    bool Done() const { return steps_.empty(); }

  private:
    std::deque<std::pair<QString, Step>> steps_;
    QTimer timer_;
    QWidget* last_ = nullptr;
};

void Click(QWidget* view, UINT id) {
    auto* button = view->findChild<QPushButton*>(QString::number(id));
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isVisible()) << id;
    button->click();
}

void Picture(QWidget* view, const std::string& name) {
    QApplication::processEvents();
    view->grab().save(QString::fromStdString((std::filesystem::current_path() / name).string()));
}

class WindowImport : public designertest::RealCommand {
  protected:
    WindowImport() : dialogs_(&widget_) {
        dialogs_.Fill(widget_.Given());
        widget_.resize(800, 500);
        EXPECT_TRUE(widget_.CreateControl());
        widget_.show();
        UseControl(widget_.Control());
    }
    void Prepare() {
        db_.Shell("CREATE TABLE imported (id INTEGER, name VARCHAR(20), qty INTEGER)");
        Connect();
        UseTable("imported",
                 {{"id", TYPE_NUM, 4, 10}, {"name", TYPE_SBCS, 12, 20}, {"qty", TYPE_NUM, 4, 10}});
        ASSERT_EQ(ctrl().put_Mode(1), S_OK);
        ctrl().put_DispMessage(TRUE);
    }
    bool Sqlite() const { return GetParam() == Kind::Sqlite; }

    designerqt::VantorCtlWidget widget_;
    designer::qt::ControlDialogs dialogs_;
};

TEST_P(WindowImport, CsvAndXmlThroughTheDialogsReachTheTable) {
    ASSERT_TRUE(db_.ok());
    Prepare();

    // The CSV file's fields in another order: the matching feeds id from
    // the second field and name from the first; qty keeps the third.
    const auto csv = databases_ / "records.csv";
    testsupport::WriteFileBytes(csv, "みかん,1,10\r\nりんご,2,20\r\nぶどう,3,30\r\n");
    DialogScript script;
    script.Then("210", [this](QWidget* view) {
        auto* file = view->findChild<QTreeWidget*>("1165");
        auto* columns = view->findChild<QTreeWidget*>("1168");
        ASSERT_TRUE(file && columns);
        ASSERT_EQ(file->topLevelItemCount(), 3);
        EXPECT_EQ(file->topLevelItem(0)->text(0).toStdString(), "みかん");
        for (auto [row, field] : {std::pair{0, 1}, std::pair{1, 0}}) {
            columns->setCurrentItem(columns->topLevelItem(row));
            file->setCurrentItem(file->topLevelItem(field));
            Click(view, 1164);
        }
        EXPECT_EQ(columns->topLevelItem(0)->text(1).toStdString(), "1");
        EXPECT_EQ(columns->topLevelItem(1)->text(1).toStdString(), "みかん");
        if (Sqlite()) Picture(view, "designer_import_210_review.png");
        Click(view, IDOK);
    });
    script.Then("184", [this](QWidget* view) {
        EXPECT_FALSE(view->findChild<QPushButton*>("1099")->isVisible());
        if (Sqlite()) Picture(view, "designer_import_184_review.png");
        Click(view, IDOK);
    });
    script.Start();
    LONG done = FALSE;
    ASSERT_EQ(ctrl().Import(0, FALSE, BSTR(csv.string()), &done), S_OK);
    EXPECT_EQ(done, TRUE) << ctrl().lastErrorText();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(ctrl().lastErrorText(), "3 件のレコードをインポートしました。");

    // The XML file: the record element r chosen on page 1; page 2 assigns
    // its items in order (id, name, qty).
    const auto xml = databases_ / "records.xml";
    testsupport::WriteFileBytes(xml,
                                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<rows><r><id>4</id><name>もも</name><qty>40</qty></r>"
                                "<r><id>5</id><name>なし</name><qty>50</qty></r></rows>\n");
    DialogScript wizard;
    wizard.Then(std::to_string(designer::kIddXmlImport).c_str(), [this](QWidget* view) {
        auto* tree = view->findChild<QTreeWidget*>("1166");
        ASSERT_NE(tree, nullptr);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        ASSERT_TRUE(root && root->isExpanded());
        EXPECT_FALSE(view->findChild<QPushButton*>("12325")->isVisible());
        // The data object's root stands above the document's element.
        QTreeWidgetItem* rows = root->child(0);
        ASSERT_TRUE(rows && rows->text(0) == "rows" && rows->child(0));
        tree->setCurrentItem(rows->child(0));
        if (Sqlite()) Picture(view, "designer_import_xml_212_review.png");
        Click(view, 12324);
        auto* list = view->findChild<QTreeWidget*>("1172");
        ASSERT_EQ(list->topLevelItemCount(), 3);
        std::vector<std::string> assigned;
        for (int i = 0; i < 3; ++i)
            assigned.push_back(list->topLevelItem(i)->text(1).toStdString());
        EXPECT_EQ(assigned, (std::vector<std::string>{"id", "name", "qty"}));
        if (Sqlite()) Picture(view, "designer_import_xml_323_review.png");
        Click(view, 12325);
    });
    wizard.Then("184", [](QWidget* view) { Click(view, IDOK); });
    wizard.Start();
    ASSERT_EQ(ctrl().Import(7, FALSE, BSTR(xml.string()), &done), S_OK);
    EXPECT_EQ(done, TRUE) << ctrl().lastErrorText();
    EXPECT_TRUE(wizard.Done());
    EXPECT_EQ(ctrl().lastErrorText(), "2 件のレコードをインポートしました。");

    LONG written = FALSE;
    ASSERT_EQ(ctrl().UpdateSQL(&written), S_OK);
    EXPECT_EQ(written, TRUE) << ctrl().lastErrorText();
    EXPECT_EQ(db_.ShellQuery("SELECT count(*), sum(id), sum(qty) FROM imported"), "5|15|150\n");
    EXPECT_EQ(db_.ShellQuery("SELECT id, name FROM imported WHERE id IN (1, 5) ORDER BY id"),
              "1|みかん\n5|なし\n");
}

INSTANTIATE_TEST_SUITE_P(Databases, WindowImport, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) { return db2test::KindName(info.param); });

}  // namespace
