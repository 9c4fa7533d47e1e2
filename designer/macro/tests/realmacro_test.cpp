// Menu-macro files written by the web document, opened by the control
// through the class the settings store names ("QorWeb.QorWebFile"), on the
// real data object and DB2 module over a SQLite file and the private
// PostgreSQL cluster: the file logs on with its root page's logon data, its
// menu lists the top-level pages, going forward runs the child page's
// command with the order number of the current record, going back brings
// the orders again, and the command file a macro file carries is imported.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "com/classtable.h"
#include "com/safearray.h"
#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/messages.h"
#include "core/querydata.h"
#include "core/tableinfo.h"
#include "datasource.h"
#include "designer/commands/commands.h"
#include "designer/logon/dialogs.h"
#include "designer/logon/password.h"
#include "designer/vantorctrl.h"
#include "designertest/recording.h"
#include "logontest.h"
#include "settings/registry.h"
#include "web/guids.h"
#include "web/page.h"
#include "web/webfile.h"

namespace {

using db2test::Kind;
using designertest::CallLog;

constexpr ULONG kOrderVariable = 0;

class RealMacro : public ::testing::TestWithParam<Kind> {
  protected:
    // Each parameter builds its own database, temporary folders, recording neighbours and control
    // through the member initialisers. Those all exist before this body registers QorWeb, takes
    // over the message sink and hands the neighbours to the control.
    RealMacro() {
        // Points the settings store's driver folder at the folder that holds the VANTOR_QORAPID
        // library.
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        // As the program registers QorWeb at its start.
        EXPECT_EQ(RegisterServerClass(CLSID_QorWebFile, "QorWeb.QorWebFile", QORWEB_LIBRARY), S_OK);
        // Every message text is kept, so a failed open can report the first one. The sink this
        // replaces is put back by the destructor.
        previous_ = SetMessageSink([this](const QorMessage& m) { messages_.push_back(m.text); });
        control_->ResetState();
        designer::Neighbours n;
        // The recording control stands in as the grid, so whatever the control does to its grid
        // lands in log_.
        n.grid = designer::SheetControl(ComPtr<IDispatch>(grid_.get()), grid_.get());
        n.panes = &panes_;
        n.logonDialogs = &logonDialogs_;
        n.dialogs = &dialogs_;
        EXPECT_EQ(control_->Initialize(std::move(n)), S_OK);
        control_->put_DBKind(DB_ODBC);
    }
    // Runs even when a test body stopped at a failed ASSERT, so the control always logs off before
    // the sink saved in the constructor is restored.
    ~RealMacro() override {
        LONG done = FALSE;
        control_->Disconnect(&done);
        SetMessageSink(previous_);
    }

    designer::CVantorCtrl& ctrl() { return *control_; }

    // Order 1 has one line and order 2 has two; every expected row string in the tests follows
    // from these inserts.
    void FillTables() {
        db_.Shell(
            "CREATE TABLE orders (order_no INTEGER, customer VARCHAR(20));"
            "INSERT INTO orders VALUES (1, '佐藤');"
            "INSERT INTO orders VALUES (2, '鈴木');"
            "CREATE TABLE lines (order_no INTEGER, item VARCHAR(20));"
            "INSERT INTO lines VALUES (1, 'りんご');"
            "INSERT INTO lines VALUES (2, 'みかん');"
            "INSERT INTO lines VALUES (2, 'ぶどう');");
    }

    // A command over the table's two columns sorted by the first; with a
    // variable, the first column equals it. The first column's ID.
    ULONG AddCommand(ICommandFile* file, const char* name, const char* table, const char* second,
                     bool variable) {
        // Table and columns are owned by the test database's schema, so the generated SQL names
        // the right tables on both SQLite and PostgreSQL.
        const std::string owner = db_.schema();
        ComPtr<IDispatch> made;
        file->NewCommand(made.put());
        auto command = made.As<ICommandInfo>();
        command->put_CommandName(BSTR(name));
        ComPtr<IDispatch> t;
        command->CreateTable(t.put());
        auto info = t.As<ITableInfo>();
        info->put_OwnerName(BSTR(owner));
        info->put_TableName(BSTR(table));
        info->put_TableOrgName(BSTR(table));
        LONG ok = 0, index = 0;
        // The table description gets both columns, order_no as a number and the second as text,
        // before the table joins the command at position 0.
        for (const char* column : {"order_no", second}) {
            ComPtr<IColumnInfo> c;
            EXPECT_EQ(CoCreateInstance(CLSID_ColumnInfo, &c), S_OK);
            c->put_OwnerName(BSTR(owner));
            c->put_TableName(BSTR(table));
            c->put_ColumnName(BSTR(column));
            c->put_DataType(std::string(column) == "order_no" ? TYPE_NUM : TYPE_SBCS);
            c->put_Null(1);
            info->AddColumn(c.get(), &ok);
        }
        command->AddTable(0, info.get(), &index);
        ULONG firstId = 0;
        // The same two columns again, this time as the command's displayed columns; only order_no
        // gets sort 1, and with variable also the condition.
        for (const char* column : {"order_no", second}) {
            ComPtr<IDispatch> m;
            command->CreateColumn(m.put());
            auto c = m.As<IColumnInfo>();
            c->put_OwnerName(BSTR(owner));
            c->put_TableName(BSTR(table));
            c->put_ColumnName(BSTR(column));
            c->put_ColumnItem(BSTR(column));
            c->put_DataType(std::string(column) == "order_no" ? TYPE_NUM : TYPE_SBCS);
            c->put_Display(1);
            const bool first = std::string(column) == "order_no";
            if (first) {
                ComPtr<IDispatch> s;
                c->GetSetting(s.put());
                s.As<IColumnSetting>()->put_Sort(1);
            }
            // With the condition, the 明細 command shows only lines whose order_no equals variable
            // kOrderVariable; 受注 passes false and so shows every order.
            if (first && variable) {
                ComPtr<IColumnCondition> condition;
                EXPECT_EQ(CoCreateInstance(CLSID_ColumnCondition, &condition), S_OK);
                condition->put_Operator(0);  // =
                condition->put_Variable(TRUE);
                condition->put_VariableID(kOrderVariable);
                LONG at = -1;
                c->AddCondition(condition.get(), &at);
            }
            LONG count = 0;
            // Taking the current column count as the position appends each column, so order_no
            // lands at 0 and the second column at 1.
            command->GetColumnNum(0, &count);
            command->AddColumn(count, c.get(), 1, &index);
            // The ID is read once the column is in the command. WriteMacro passes it to
            // AddMapCondition, and that is how a page's variable gets the order number.
            if (first) c->get_ID(&firstId);
        }
        file->AddCommand(command.get(), &ok);
        EXPECT_TRUE(ok);
        return firstId;
    }

    // The command file on disk (when path is given) and the object.
    ComPtr<ICommandFile> Commands(ULONG* orderColumn) {
        // Builds the command file in memory: 受注 first, then 明細. That order is what Select(1) in
        // the import test relies on.
        ComPtr<ICommandFile> file;
        EXPECT_EQ(CoCreateInstance(CLSID_CommandFile, &file), S_OK);
        ComPtr<IPersistStorage> persist = file.As<IPersistStorage>();
        // Starts the object empty before its kind, server and commands are set.
        persist->InitNew(nullptr);
        file->put_DBKind(DB_ODBC);
        file->put_Server(BSTR(db_.logon().server));
        *orderColumn = AddCommand(file.get(), "受注", "orders", "customer", false);
        AddCommand(file.get(), "明細", "lines", "item", true);
        return file;
    }

    // A page is just a title, the name of a command in the command file, and the ODBC kind.
    static ComPtr<IPage> NewPage(const char* title, const char* command) {
        ComPtr<IPage> page;
        EXPECT_EQ(CoCreateInstance(CLSID_Page, &page), S_OK);
        page->put_Title(BSTR(title));
        page->put_CommandName(BSTR(command));
        page->put_DBKind(DB_ODBC);
        return page;
    }

    // The macro file: 受注照会 (its child 明細 takes the order number) and
    // 明細照会; the root page carries the logon, its password scrambled.
    void WriteMacro(const std::string& path, const std::string& commandFile, ULONG orderColumn,
                    ICommandFile* inner) {
        ComPtr<IQorWebFile> doc;
        ASSERT_EQ(CoCreateInstance(CLSID_QorWebFile, &doc), S_OK);
        LONG ok = 0;
        // AutoLogon 1 makes the file log on by itself with the logon data stored on the root page.
        doc->NewDocument(kWebFileMacro, &ok);
        doc->put_AutoLogon(1);
        ComPtr<IPage> root = NewPage("受注照会", "受注");
        root->put_CommandFile(BSTR(commandFile));
        root->put_Server(BSTR(db_.logon().server));
        root->put_UserID(BSTR(db_.logon().user));
        VARIANT block;
        LONG code = 0;
        // The scrambled block and its key are stored together on the root page; the code is what
        // the block was scrambled with.
        if (SUCCEEDED(designer::ScramblePassword(db_.logon().password, &block, &code))) {
            ASSERT_EQ(root->put_EncodePassword(block), S_OK);
            root->put_DecodeKey(code);
        } else {
            // Longer than the block holds: the file logs on without it and
            // the user types it.
            const db2test::Logon logon = db_.logon();
            // Queued for the one logon dialog the open would show; the dialog must be the combo
            // logon dialog, or the dynamic_cast throws.
            logonDialogs_.steps.push_back([logon](designer::LogonDialog& d) {
                auto& dlg = dynamic_cast<designer::CComboLogonDialog&>(d);
                dlg.TypeServer(logon.server);
                dlg.TypeUser(logon.user);
                dlg.TypePassword(logon.password);
                dlg.OnOK();
            });
        }
        LONG id = 0, child = 0;
        // Index -1 appends a top-level page. Its returned id is what makes 明細 a child through
        // AddItem.
        doc->InsertItem(-1, root.get(), &id);
        ComPtr<IPage> lines = NewPage("明細", "明細");
        doc->AddItem(id, lines.get(), &child);
        // Ties the child's variable kOrderVariable to the 受注 order_no column. Going forward with
        // order 2 current, for example, sets the variable to 2.
        doc->AddMapCondition(child, kOrderVariable, static_cast<LONG>(orderColumn), &ok);
        // A second top-level page, so the menu lists two titles, 受注照会 and then 明細照会.
        doc->InsertItem(-1, NewPage("明細照会", "明細").get(), &id);
        LONG result = -1;
        // With inner, the command file is written inside the macro file, and the root page's
        // CommandFile holds whatever path the caller gave, possibly "".
        if (inner) {
            doc->SaveInnerCommandFile(BSTR(path), inner, &result);
        } else {
            doc->SaveDocument(BSTR(path), &result);
        }
        ASSERT_EQ(result, 0);
    }

    // Pumps the fetch loop until the control is no longer fetching, for at most 60 seconds. When
    // DeliverOne has nothing to deliver, the loop waits up to 5 ms for a notice instead of
    // spinning.
    void Settle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (ctrl().IsFetchBusy() && std::chrono::steady_clock::now() < deadline) {
            if (!ctrl().fetchLoop().DeliverOne()) {
                ctrl().fetchLoop().WaitForNotice(std::chrono::milliseconds(5));
            }
        }
        ASSERT_FALSE(ctrl().IsFetchBusy());
    }

    // Each record becomes its cells joined by "|" and ended by "\n"; the two orders, for example,
    // give "1|佐藤\n2|鈴木\n". "<no result>" comes back when the data object has no query data.
    std::string Rows() {
        ComPtr<IVantorData> data;
        ctrl().GetVantorDataPtr(&data);
        ComPtr<IDispatch> made;
        data->GetQueryData(made.put());
        auto result = made.As<IQueryData>();
        if (!result) return "<no result>";
        LONG records = 0, columns = 0;
        result->GetRecordNum(&records);
        result->GetColumnNum(&columns);
        std::string lines;
        for (LONG r = 0; r < records; ++r) {
            for (LONG c = 0; c < columns; ++c) {
                RECORD_KIND kind = RECORD_NORMAL;
                BSTR cell;
                result->GetRecordColumnIndex(r, c, &kind, &cell);
                lines += cell.str() + (c + 1 < columns ? "|" : "\n");
            }
        }
        return lines;
    }

    // "" when the control holds no command info.
    std::string CurrentCommand() {
        BSTR name;
        if (auto c = ctrl().GetCommandInfoPtr()) c->get_CommandName(&name);
        return name.str();
    }

    logontest::DataFolder folder_;
    testsupport::TempFolder databases_;
    // Declared after databases_, so that folder is already built when the database is made in it.
    db2test::Database db_{GetParam(), databases_};
    // One call log is shared by the grid, the panes and the logon dialogs.
    std::shared_ptr<CallLog> log_ = std::make_shared<CallLog>();
    ComPtr<designertest::RecordingControl> grid_ =
        MakeComObject<designertest::RecordingControl>("grid", log_);
    designertest::RecordingPanes panes_{log_};
    designertest::ScriptedLogonDialogs logonDialogs_{log_};
    designertest::ScriptedDialogs dialogs_;
    // Declared after the neighbours, so the control is released before the objects it was handed
    // are destroyed.
    ComPtr<designer::CVantorCtrl> control_ = MakeComObject<designer::CVantorCtrl>();
    std::vector<std::string> messages_;
    MessageSink previous_;
};

TEST_P(RealMacro, OpenTheMenuGoForwardWithTheCurrentOrderAndBack) {
    ASSERT_TRUE(db_.ok());
    FillTables();
    ULONG orderColumn = 0;
    ComPtr<ICommandFile> commands = Commands(&orderColumn);
    // The command file goes to disk first, because the macro's root page names it by path.
    const std::string commandPath = (databases_.path() / "受注.kqf").string();
    ComPtr<IPersistStorage> persist = commands.As<IPersistStorage>();
    ASSERT_EQ(
        StgSaveToPath(commandPath.c_str(), [&](IStorage* s) { return persist->Save(s, FALSE); }),
        S_OK);
    // Both references are dropped, so the control can reach the commands only through the file on
    // disk.
    commands = nullptr;
    persist = nullptr;
    const std::string path = (databases_.path() / "受注.vmq").string();
    WriteMacro(path, commandPath, orderColumn, nullptr);

    LONG yes = FALSE;
    ASSERT_EQ(ctrl().IsVantorMacro(BSTR(path), &yes), S_OK);
    EXPECT_TRUE(yes);
    LONG opened = FALSE;
    ASSERT_EQ(ctrl().OpenMacroFile(BSTR(path), &opened), S_OK);
    ASSERT_TRUE(opened) << (messages_.empty() ? "" : messages_[0]);
    LONG connected = FALSE;
    ctrl().IsConnected(&connected);
    EXPECT_TRUE(connected);

    VARIANT titles;
    LONG count = 0;
    // The count and titles are of the top-level pages only; the child 明細 is not listed. Element 1
    // is the second title.
    ASSERT_EQ(ctrl().GetMacros(&titles, &count), S_OK);
    ASSERT_EQ(count, 2);
    VARIANT second;
    LONG at = 1;
    SafeArrayGetElement(titles.parray, &at, &second);
    EXPECT_EQ(second.bstrVal.str(), "明細照会");

    LONG done = FALSE;
    // Choosing a menu title makes its page's command current.
    ASSERT_EQ(ctrl().SetMacro(BSTR("受注照会"), &done), S_OK);
    ASSERT_TRUE(done);
    EXPECT_EQ(CurrentCommand(), "受注");
    // ReQuerySQL starts the fetch; Settle waits for it, and only then are all rows in the query
    // data.
    ASSERT_EQ(ctrl().ReQuerySQL(FALSE, &done), S_OK);
    ASSERT_TRUE(done) << ctrl().lastErrorText();
    Settle();
    EXPECT_EQ(Rows(), "1|佐藤\n2|鈴木\n");
    // The second order made current, as the grid does.
    {
        ComPtr<IVantorData> data;
        ctrl().GetVantorDataPtr(&data);
        ComPtr<IDispatch> made;
        data->GetQueryData(made.put());
        // Record 1 counts from 0, so it is order 2 (鈴木), the value going forward passes on.
        ASSERT_EQ(made.As<IQueryData>()->put_CurrentRecord(1), S_OK);
    }

    // Runs the child 明細 with order_no 2, so only its two lines come back.
    ASSERT_EQ(ctrl().GoForward(FALSE, FALSE, &done), S_OK);
    EXPECT_TRUE(done) << ctrl().lastErrorText();
    Settle();
    EXPECT_EQ(CurrentCommand(), "明細");
    EXPECT_EQ(Rows(), "2|みかん\n2|ぶどう\n");

    // No Settle here: going back shows the earlier orders at once.
    ASSERT_EQ(ctrl().GoBack(&done), S_OK);
    EXPECT_TRUE(done);
    EXPECT_EQ(CurrentCommand(), "受注");
    EXPECT_EQ(Rows(), "1|佐藤\n2|鈴木\n");

    // Disconnecting lets the macro file go: its menu is empty.
    ctrl().Disconnect(&done);
    // Titles may be null when only the count is wanted.
    ASSERT_EQ(ctrl().GetMacros(nullptr, &count), S_OK);
    EXPECT_EQ(count, 0);
}

TEST_P(RealMacro, TheCommandFileAMacroFileCarriesIsOpenedAndImported) {
    ASSERT_TRUE(db_.ok());
    FillTables();
    ULONG orderColumn = 0;
    ComPtr<ICommandFile> commands = Commands(&orderColumn);
    const std::string path = (databases_.path() / "内蔵.vmq").string();
    // No command path: the commands travel inside the macro file itself.
    WriteMacro(path, "", orderColumn, commands.get());
    commands = nullptr;  // it keeps the file it was saved into

    LONG opened = FALSE;
    ASSERT_EQ(ctrl().OpenMacroFile(BSTR(path), &opened), S_OK);
    ASSERT_TRUE(opened) << (messages_.empty() ? "" : messages_[0]);
    LONG done = FALSE;
    ASSERT_EQ(ctrl().SetMacro(BSTR("明細照会"), &done), S_OK);
    // Nothing goes forward here, so the variable is set by hand to order 1, which has the single
    // line りんご.
    ctrl().put_EnableVariableItem(TRUE);
    ctrl().SetVariableItem2(kOrderVariable, BSTR("1"));
    ASSERT_EQ(ctrl().ReQuerySQL(FALSE, &done), S_OK);
    ASSERT_TRUE(done) << ctrl().lastErrorText();
    Settle();
    EXPECT_EQ(Rows(), "1|りんご\n");

    // Importing one of its commands into the connection's command file.
    ComPtr<ICommandFile> file;
    // The connection's command file, counted before and after so the import can be seen as exactly
    // one more command.
    ctrl().GetCommandFilePtr(&file);
    LONG before = 0;
    file->GetCommandNum(&before);
    // The scripted step answers the import dialog the control shows from ImportCommand.
    dialogs_.modelSteps.push_back([](designer::DialogModel& m) -> INT_PTR {
        auto& dlg = dynamic_cast<designer::CImportCommandDlg&>(m);
        dlg.Select(1);  // 明細, after 受注
        dlg.OnOK();
        return IDOK;
    });
    ASSERT_EQ(ctrl().ImportCommand(BSTR(path), &done), S_OK);
    EXPECT_TRUE(done);
    LONG count = 0;
    file->GetCommandNum(&count);
    ASSERT_EQ(count, before + 1);
    BSTR name;
    file->GetCommandName(count - 1, &name);
    // rfind at position 0 tests only that the name starts with 明細, so the imported command may
    // carry more after it.
    EXPECT_EQ(name.str().rfind("明細", 0), 0u) << name.str();
}

// Every test runs once on SQLite and once on PostgreSQL, each instance named by KindName.
INSTANTIATE_TEST_SUITE_P(Databases, RealMacro, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) { return db2test::KindName(info.param); });

}  // namespace
