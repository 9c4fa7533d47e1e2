// The program's road to a form's output: the designer control logged on to
// a database through the build's test drivers runs a command stored in a
// command file into its spreadsheet destination with a form; the real
// spreadsheet control beside it writes the records through the form (made
// by the form document and stored with the command) and saves the book.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "calcreadback.h"
#include "com/classtable.h"
#include "core/messages.h"
#include "datasource.h"
#include "designer/output/output.h"
#include "designertest/recording.h"
#include "docfixture.h"
#include "exsht/exshtdisp.h"
#include "outputfixture.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"
#include "testsupport/tempfolder.h"
#include "workbooktest/package.h"

namespace {

namespace fs = std::filesystem;
using CellMapT = std::map<std::string, std::string>;

class FormOutputRoad : public ::testing::TestWithParam<db2test::Kind> {
  protected:
    FormOutputRoad() {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     fs::path(VANTOR_QORAPID).parent_path().string());
        db2test::UseTestDrivers(odbc_.path());
        outtest::UseBuiltCalcModule();
        previous_ = SetMessageSink([this](const QorMessage& m) { messages_.push_back(m.text); });
    }
    ~FormOutputRoad() override { SetMessageSink(previous_); }

    // The command 売上 (区分, 数 of the table 売上 in key order) with the form
    // 月報: a subtotal of 数 at each new 区分 and a grand total, the book
    // saved as `book`.
    void MakeCommandFile(const std::string& path, const std::string& book) {
        auto file = doctest::NewCommandFile();
        ComPtr<ICommandInfo> cmd = doctest::AddCommand(
            file.get(), "売上", {{"区分", "区分", TYPE_SBCS, 8, 1}, {"数", "数", TYPE_NUM, 10, 2}});
        cmd->put_CommandKind(ZAN_COM_USER);
        cmd->put_UserSQL(BSTR("SELECT 区分, 数 FROM 売上 ORDER BY 区分, 数"));
        auto data = coretest::FakeVantorData::Make();
        data->m_CommandFile = file.get();
        CSheetDoc doc;
        doc.SetVantorData(data.get());
        ASSERT_TRUE(doc.LoadCommands());
        CSheetCmd* sheetCmd = doc.GetCommand("売上");
        ASSERT_NE(sheetCmd, nullptr);
        ASSERT_TRUE(doc.LoadCommandColumns(sheetCmd));
        CWorkSheet form("月報");
        for (const DWORD item : {1u, 2u}) {
            CSheetCell c;
            c.m_dwItem = item;
            c.m_rect = CRect(static_cast<int>(item - 1) * 10, 0, static_cast<int>(item) * 10, 1);
            form.AddCell(c, FALSE);
        }
        form.SetRecordArea(CSize(20, 1));
        CSheetSum sum;
        sum.m_dwItem = 2;
        sum.m_rect = CRect(10, 0, 20, 1);
        sum.m_nSumType = SUM_SUM;
        sum.m_dwParent = 1;
        form.AddSum(sum, FALSE);
        form.SetSumArea(CSize(20, 1));
        CBookInfo info;
        info.DispColumn = FALSE;
        info.m_option.Action = ACTION_SAVE;
        info.m_option.SaveBookFilename = book;
        info.m_option.ExitExcel = FALSE;
        form.SetBookInfo(info);
        ASSERT_TRUE(doc.AddForm(sheetCmd, &form));
        doctest::SaveCommandFile(file.get(), path);
    }

    // The designer control logged on to the database with the real
    // spreadsheet control beside it, the command file opened.
    void ConnectDesigner(db2test::Database& db, const std::string& kqf) {
        ASSERT_EQ(CQorExcelSheetDispatch::Create(IID_IDispatch, excel_.put_void()), S_OK);
        control_ = MakeComObject<designer::CVantorCtrl>();
        control_->ResetState();
        control_->Advise(&events_);
        designer::Neighbours n;
        n.panes = &panes_;
        n.logonDialogs = &dialogs_;
        n.excel = designer::ExcelSheetControl(excel_);
        control_->Initialize(std::move(n));
        control_->put_DBKind(DB_ODBC);
        control_->put_AutoLoginServer(BSTR(db.logon().server));
        control_->put_AutoLoginUserID(BSTR(db.logon().user));
        control_->put_AutoLoginPassword(BSTR(db.logon().password));
        LONG ok = FALSE;
        control_->Connect(FALSE, &ok);
        ASSERT_TRUE(ok) << (messages_.empty() ? "" : messages_[0]);
        LONG readOnly = FALSE;
        SHORT opened = -1;
        ASSERT_EQ(control_->OpenCommandFile(BSTR(kqf), &readOnly, &opened), S_OK);
        ASSERT_EQ(opened, 0);
    }
    void TearDown() override {
        if (control_) control_->Unadvise(&events_);
    }

    std::shared_ptr<designertest::CallLog> log_ = std::make_shared<designertest::CallLog>();
    designertest::RecordingPanes panes_{log_};
    designertest::ScriptedLogonDialogs dialogs_{log_};
    designertest::RecordingEvents events_{log_};
    ComPtr<IDispatch> excel_;
    ComPtr<designer::CVantorCtrl> control_;
    std::vector<std::string> messages_;
    MessageSink previous_;
    testsupport::SettingsFolders folders_;
    testsupport::TempFolder odbc_;
    testsupport::TempFolder files_;
};

TEST_P(FormOutputRoad, TheStoredFormWritesTheFetchedRecordsWithTheirTotals) {
    db2test::Database db(GetParam(), files_);
    ASSERT_TRUE(db.ok());
    const char* number = GetParam() == db2test::Kind::Sqlite ? "INTEGER" : "integer";
    db.Shell(std::string("CREATE TABLE 売上 (区分 varchar(8), 数 ") + number +
             ");"
             "INSERT INTO 売上 VALUES ('B', 5), ('A', 1), ('B', 4), ('A', 2), ('C', 6);");
    const std::string kqf = (files_ / "売上.kqf").string();
    const std::string book = (files_ / "月報.xlsx").string();
    MakeCommandFile(kqf, book);
    if (HasFatalFailure()) return;

    ConnectDesigner(db, kqf);
    if (HasFatalFailure()) return;
    auto& control = control_;
    auto& excel = excel_;
    auto& log = log_;
    LONG ok = FALSE;
    LONG set = FALSE;
    control->SetCommand(BSTR("売上"), &set);
    ASSERT_TRUE(set);

    ComPtr<IOutputInfo> output;
    ASSERT_EQ(CoCreateInstance(CLSID_OutputInfo, &output), S_OK);
    output->put_Kind(OUTPUT_KIND(designer::kOutputApplication));
    output->put_Detail(OUTPUT_KIND(designer::kApplicationExcel));
    output->put_ExcelForm(TRUE);
    output->put_ExcelFormName(BSTR("月報"));
    control->put_TempOutputInfo(output.get());
    log->clear();
    LONG ran = FALSE;
    control->ReQuerySQL(FALSE, &ran);
    EXPECT_TRUE(ran) << control->lastErrorText();
    // The fetching twin's count of the fetched rows ends the run.
    EXPECT_NE(std::find(log->begin(), log->end(), "event.FetchEnd(1,5)"), log->end());
    control->Disconnect(&ok);

    // Written by hand: the records in key order, a subtotal under each key,
    // the grand total over the subtotals (1+2+4+5+6).
    const CellMapT expected = {{"A1", "A"},           {"B1", "#1"},     {"A2", "A"},
                               {"B2", "#2"},          {"A3", "小計"},   {"B3", "=SUM(B1:B2)"},
                               {"A4", "B"},           {"B4", "#4"},     {"A5", "B"},
                               {"B5", "#5"},          {"A6", "小計"},   {"B6", "=SUM(B4:B5)"},
                               {"A7", "C"},           {"B7", "#6"},     {"A8", "小計"},
                               {"B8", "=SUM(B7:B7)"}, {"A9", "総合計"}, {"B9", "=SUM(B3,B6,B8)"}};
    auto* self = dynamic_cast<CQorExcelSheetDispatch*>(excel.get());
    ASSERT_NE(self, nullptr);
    ASSERT_NE(self->Control().Books()->ActiveBook(), nullptr);
    const wb::Worksheet& sheet = self->Control().Books()->ActiveBook()->Sheet(0);
    EXPECT_EQ(outtest::CellMap(sheet), expected);

    // The saved package read back: formulas with their results.
    ASSERT_TRUE(fs::exists(book));
    const workbooktest::SheetXml saved(book, 1);
    CellMapT fromFile;
    for (const auto& [ref, cell] : saved.cells) {
        const std::string formula = cell.child("f").text().get();
        const std::string type = cell.attribute("t").value();
        fromFile[ref] = !formula.empty()                     ? "=" + formula
                        : type == "s" || type == "inlineStr" ? saved.Text(ref)
                                                             : "#" + saved.Text(ref);
    }
    EXPECT_EQ(fromFile, expected);
    EXPECT_EQ(saved.Text("B9"), "18");
    // And as headless Calc reads the book.
    EXPECT_EQ(workbooktest::CalcCsvOf(book),
              "A,1\nA,2\n小計,3\nB,4\nB,5\n小計,9\nC,6\n小計,6\n総合計,18\n");
}

// The program's DDE run: TaviExecute of a stored command into a saved
// book; only the string-data kind (2) keeps a code's leading zeros.
TEST_P(FormOutputRoad, TaviExecuteKeepsTextOnlyWithTheStringDataKind) {
    db2test::Database db(GetParam(), files_);
    ASSERT_TRUE(db.ok());
    db.Shell(
        "CREATE TABLE 売上 (区分 varchar(8), 数 integer);"
        "INSERT INTO 売上 VALUES ('00123', 5);");
    const std::string kqf = (files_ / "売上.kqf").string();
    MakeCommandFile(kqf, (files_ / "unused.xlsx").string());
    if (HasFatalFailure()) return;
    ConnectDesigner(db, kqf);
    if (HasFatalFailure()) return;
    struct Case {
        SHORT output;
        CellMapT cells;
        std::string csv;  // as headless Calc reads the saved book
    } cases[] = {
        {0, {{"A1", "区分"}, {"B1", "数"}, {"A2", "#123"}, {"B2", "#5"}}, "区分,数\n123,5\n"},
        {2, {{"A1", "区分"}, {"B1", "数"}, {"A2", "00123"}, {"B2", "#5"}}, "区分,数\n00123,5\n"}};
    auto* self = dynamic_cast<CQorExcelSheetDispatch*>(excel_.get());
    ASSERT_NE(self, nullptr);
    for (const Case& c : cases) {
        const std::string book = (files_ / ("tavi" + std::to_string(c.output) + ".xlsx")).string();
        LONG done = FALSE;
        ASSERT_EQ(control_->TaviExecute(c.output, BSTR(book), BSTR("S"), 1, 1, TRUE, BSTR(kqf),
                                        BSTR("売上"), BSTR(""), BSTR(""), &done),
                  S_OK);
        EXPECT_TRUE(done) << c.output << " " << control_->lastErrorText();
        EXPECT_TRUE(fs::exists(book)) << c.output;
        const wb::Worksheet& sheet = self->Control().Books()->ActiveBook()->Sheet(0);
        CellMapT cells = outtest::CellMap(sheet);
        for (auto& [ref, text] : cells) {
            // The header carries the column items.
            if (text.rfind("ORDERS.", 0) == 0) text = text.substr(7);
        }
        EXPECT_EQ(cells, c.cells) << c.output;
        std::string csv = workbooktest::CalcCsvOf(book);
        for (auto at = csv.find("ORDERS."); at != std::string::npos; at = csv.find("ORDERS."))
            csv.erase(at, 7);
        EXPECT_EQ(csv, c.csv) << c.output;
        // No workbook is held between outputs.
        self->Control().Show(FALSE);
    }
    LONG ok = FALSE;
    control_->Disconnect(&ok);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FormOutputRoad,
                         ::testing::Values(db2test::Kind::Sqlite, db2test::Kind::Postgres),
                         [](const auto& info) { return db2test::KindName(info.param); });

}  // namespace
