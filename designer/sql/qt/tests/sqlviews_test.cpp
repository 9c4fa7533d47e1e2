// The views of the SQL function dialog, the SQL dialog and the union query
// dialog offscreen, driven by QTest over their models; pictures for review
// in the build folder.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "core/ownerinfo.h"
#include "designer/sql/qt/sqlviews.h"
#include "fakedata.h"
#include "testsupport/tempfolder.h"
#include "testsupport/testing.h"
#include "ui/msgbox.h"

namespace {

using designer::CUnionQueryDlg;
using designer::sql::CFunctionUsageDlg;

// Finds a child widget by the object name made of the control id's decimal digits, so the views
// must name each control after its id. A missing child, or one of another type, fails the test
// through EXPECT_NE, and null is still returned to the caller.
template <class W>
W* Child(QWidget* view, UINT id) {
    auto* w = view->findChild<W*>(QString::number(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

void Click(QWidget* view, UINT id) {
    QTest::mouseClick(Child<QPushButton>(view, id), Qt::LeftButton);
}

// Sizes the view to at least 480 by 320, or to its size hint where that is larger in either
// direction, and saves a picture of it under the given name. For example, a hint of 400 by 500
// gives 480 by 500.
void Review(QWidget* view, const char* file) {
    view->resize(view->sizeHint().expandedTo(QSize(480, 320)));
    view->grab().save(QString::fromUtf8(file));
}

// While an instance lives, message boxes go to a scripted backend that records them; the
// destructor takes the backend out again. Create one just before the calls whose messages a check
// expects, so that earlier boxes are not counted.
class Boxes {
  public:
    Boxes() { ui::SetMessageBoxBackend(boxes); }
    ~Boxes() { ui::SetMessageBoxBackend(nullptr); }
    // The text of each recorded box, in the order the boxes were shown.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& shown : boxes->Shown()) texts.push_back(shown.text);
        return texts;
    }
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes = std::make_shared<ui::ScriptedMessageBoxes>();
};

// The single message that the union view's OK shows when the members' column counts differ.
const std::string kCountMessage = "検索結果列数が異なるコマンドは指定できません。";

// Rows of a list view, as "name" or "name|kind".
std::vector<std::string> Rows(QTreeWidget* list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        std::string row = item->text(0).toStdString();
        if (list->columnCount() > 1) row += "|" + item->text(1).toStdString();
        rows.push_back(row);
    }
    return rows;
}

// Clears the whole selection first, so at most one row stays selected; a negative row leaves the
// list with nothing selected.
void Select(QTreeWidget* list, int row) {
    list->clearSelection();
    if (row >= 0) list->topLevelItem(row)->setSelected(true);
}

TEST(UnionQueryView, AddingOrderingAndRemoving) {
    CUnionQueryDlg model;
    model.available = {"A", "B", "C"};
    designer::sql::qt::UnionQueryView view(model, nullptr);
    auto* available = Child<QTreeWidget>(&view, 1165);
    auto* used = Child<QTreeWidget>(&view, 1168);
    EXPECT_FALSE(Child<QPushButton>(&view, 1164)->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(&view, 1167)->isEnabled());
    EXPECT_EQ(available->headerItem()->text(0).toStdString(), "コマンド");
    // A command can be added twice; an empty kind is "UNION".
    Select(available, 0);
    EXPECT_TRUE(Child<QPushButton>(&view, 1164)->isEnabled());
    Click(&view, 1164);
    Child<QLineEdit>(&view, 1217)->setText("UNION ALL");
    Click(&view, 1164);
    EXPECT_EQ(Rows(used), (std::vector<std::string>{"A|UNION", "A|UNION ALL"}));
    // With a used row selected, the new one goes before it.
    Select(used, 1);
    // Selecting a used row loads its kind into the edit with id 1217. The edit is then cleared, so
    // the command added next gets the default kind UNION.
    EXPECT_EQ(Child<QLineEdit>(&view, 1217)->text().toStdString(), "UNION ALL");
    EXPECT_TRUE(Child<QPushButton>(&view, 1166)->isEnabled());
    Select(available, 2);
    Child<QLineEdit>(&view, 1217)->clear();
    Click(&view, 1164);
    // Worked trace: C is added while used row 1 is selected, so it goes in at index 1, between
    // A|UNION and A|UNION ALL.
    EXPECT_EQ(Rows(used), (std::vector<std::string>{"A|UNION", "C|UNION", "A|UNION ALL"}));
    // Apply changes the selected row's kind.
    Select(used, 0);
    Child<QLineEdit>(&view, 1217)->setText("MINUS");
    Click(&view, 1219);
    EXPECT_EQ(Rows(used).front(), "A|MINUS");
    // The first row, now A|MINUS, is still selected, so button 1166 removes that row only.
    Click(&view, 1166);
    EXPECT_EQ(Rows(used), (std::vector<std::string>{"C|UNION", "A|UNION ALL"}));
    Review(&view, "unionquery_review.png");
    // Button 1167 empties the used list. With no rows left, 1167, 1166 and 1219 are all disabled
    // again.
    Click(&view, 1167);
    EXPECT_TRUE(Rows(used).empty());
    EXPECT_FALSE(Child<QPushButton>(&view, 1167)->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(&view, 1166)->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(&view, 1219)->isEnabled());
}

// OK checks the members' result columns against the first one's count.
TEST(UnionQueryView, OkChecksTheColumnCounts) {
    // Each case gives the used commands, whether OK should accept the dialog, and whether the
    // count message should appear.
    struct Case {
        const char* name;
        std::vector<std::string> used;
        bool accepted;
        bool message;
    } cases[] = {
        {"no member: nothing happens", {}, false, false},
        {"3 and 4 columns", {"three", "four"}, false, true},
        {"3 and no count", {"three", "none"}, true, false},
        {"no count first is the reference", {"none", "three"}, false, true},
        {"a member whose command is gone", {"three", "gone"}, true, false},
    };
    // Counts used: three is 3, four is 4, none is -1, and gone has no entry at all. A -1 after the
    // first member is passed over, so three then none is accepted. A -1 in first place becomes the
    // reference, so none then three is refused. An empty list neither accepts nor shows a message.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Boxes boxes;
        CUnionQueryDlg model;
        model.available = {"three", "four", "none"};
        model.used = k.used;
        // Every kind starts empty; the accepted cases expect UNION, so OK stores the default kind
        // in place of an empty one.
        model.kinds.assign(k.used.size(), "");
        model.columnCounts = {{"three", 3}, {"four", 4}, {"none", -1}};
        designer::sql::qt::UnionQueryView view(model, nullptr);
        // The text typed here reaches model.orderBy only when OK accepts.
        Child<QLineEdit>(&view, 1218)->setText("1");
        Click(&view, IDOK);
        EXPECT_EQ(view.result() == QDialog::Accepted, k.accepted);
        EXPECT_EQ(boxes.Texts(),
                  k.message ? std::vector<std::string>{kCountMessage} : std::vector<std::string>{});
        if (k.accepted) {
            EXPECT_EQ(model.used, k.used);
            EXPECT_EQ(model.kinds, std::vector<std::string>(k.used.size(), "UNION"));
            EXPECT_EQ(model.orderBy, "1");
        }
    }
}

// The CSV has a header record, then ABS with a quoted usage that spans a CRLF, then UPPER. ALL is
// chosen at opening, so ABS is listed first and UPPER second.
TEST(FunctionUsageView, ChoosingAndInsertingBuildTheExpression) {
    testsupport::TempFolder folder;
    const auto path = folder / "f.csv";
    testsupport::WriteFileBytes(path,
                                "名前,分類,使い方\r\nABS,数値,\"ABS(x)\r\n絶対値\"\r\n"
                                "UPPER,文字,大文字\r\n");
    CFunctionUsageDlg model;
    model.m_strFilePath = path.string();
    model.m_InsertList = {"列A"};
    model.m_strExpression = "X";
    designer::sql::qt::FunctionUsageView view(model, nullptr);
    EXPECT_EQ(view.windowTitle().toStdString(), "SQL関数");
    auto* usage = Child<QPlainTextEdit>(&view, CFunctionUsageDlg::kIdUsage);
    // The usage box shows the CRLF of the file as a single line feed.
    EXPECT_EQ(usage->toPlainText().toStdString(), "ABS(x)\n絶対値");
    EXPECT_TRUE(usage->isReadOnly());
    auto* functions = Child<QListWidget>(&view, CFunctionUsageDlg::kIdFunctions);
    functions->setCurrentRow(1);
    EXPECT_EQ(usage->toPlainText().toStdString(), "大文字");
    auto* expression = Child<QPlainTextEdit>(&view, CFunctionUsageDlg::kIdExpression);
    // The cursor goes to the end, so both insertions land after the starting X.
    expression->moveCursor(QTextCursor::End);
    // A double click on the function (the list's signal, as the offscreen
    // list lays out no items before it is shown).
    functions->itemDoubleClicked(functions->item(1));
    // Insert adds the single insert entry after the function name inserted by the double click,
    // giving XUPPER列A.
    Click(&view, CFunctionUsageDlg::kIdInsert);
    Review(&view, "functionusage_review.png");
    // OK copies the edited expression back into model.m_strExpression.
    Click(&view, IDOK);
    EXPECT_EQ(view.result(), QDialog::Accepted);
    EXPECT_EQ(model.m_strExpression, "XUPPER列A");
}

// The SQL dialog's view: the statement selected at opening, a double click
// on a table replacing it with the quoted name, a second statement refused.
TEST(SqlDlgView, DoubleClickInsertsAndRunChecksTheStatement) {
    // Fake data holds one owner, SCOTT, with table EMP. The list shows the table by its
    // explanation, so the row reads SCOTT.社員.
    auto data = coretest::FakeVantorData::Make();
    data->m_DBKind = DB_SQLSERVER;
    auto owner = coretest::Create<IOwnerInfo>(CLSID_OwnerInfo);
    owner->put_OwnerName(BSTR("SCOTT"));
    auto table = coretest::Create<ITableInfo>(CLSID_TableInfo);
    table->put_OwnerName(BSTR("SCOTT"));
    table->put_TableName(BSTR("EMP"));
    table->put_Explanation(BSTR("社員"));
    LONG added = 0;
    owner->AddTable(table.get(), &added);
    data->m_Owners.Add(owner.get());
    designer::CSqlDlg model;
    model.data = ComPtr<IVantorData>(static_cast<IVantorData*>(data.get()));
    model.tables = {"SCOTT.EMP"};
    model.dbKind = DB_SQLSERVER;
    model.sql = "SELECT 1";
    model.commandName = "売上";
    model.canEdit = model.canRun = model.canRegister = true;
    designer::sql::qt::SqlDlgView view(model, nullptr);
    EXPECT_EQ(view.windowTitle().toStdString(), "SQL");
    auto* tables = Child<QListWidget>(&view, designer::CSqlDlg::kIdTables);
    ASSERT_EQ(tables->count(), 1);
    EXPECT_EQ(tables->item(0)->text().toStdString(), "SCOTT.社員");
    auto* sql = Child<QPlainTextEdit>(&view, designer::CSqlDlg::kIdSql);
    // The whole statement is selected at opening, so the double click replaces it instead of
    // inserting before it.
    EXPECT_EQ(sql->textCursor().selectedText().toStdString(), "SELECT 1");
    tables->itemDoubleClicked(tables->item(0));
    // For SQL Server each part of the name is quoted with double quotes.
    EXPECT_EQ(sql->toPlainText().toStdString(), "\"SCOTT\".\"EMP\"");
    EXPECT_EQ(Child<QLineEdit>(&view, designer::CSqlDlg::kIdName)->text().toStdString(), "売上");
    Review(&view, "sqldialog_review.png");
    // Created only here, so only the boxes shown by Run are counted.
    Boxes boxes;
    // Two statements joined by a semicolon are refused with one message, and the dialog stays
    // open.
    sql->setPlainText("select 1; drop table emp");
    Click(&view, designer::CSqlDlg::kIdRun);
    EXPECT_NE(view.result(), QDialog::Accepted);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"SELECT文以外は実行できません。"});
    // A line feed typed in the edit is stored in model.sql as CRLF.
    sql->setPlainText("select *\nfrom emp");
    Click(&view, designer::CSqlDlg::kIdRun);
    EXPECT_EQ(view.result(), QDialog::Accepted);
    EXPECT_EQ(model.sql, "select *\r\nfrom emp");
}

}  // namespace
