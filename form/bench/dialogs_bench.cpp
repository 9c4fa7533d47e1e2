// The form dialogs where the user waits: choices read from a 1,000-line
// file, 1,000 choices read from a command whose table has 1,000,000 rows
// (the rows are made as they are fetched, so the cost shows whether fetching
// stops at the limit), the same import through the data object over a
// SQLite file of a million rows beside the sqlite3 shell running the same
// query with LIMIT 1000 as a process of its own, and the wizard's Finish
// generating a form of 1,000 items (the canvas keeps at most 600 elements).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "benchmain.h"
#include "com/classtable.h"
#include "core/columninfo.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/guids.h"
#include "core/logoninfo.h"
#include "core/tableinfo.h"
#include "core/vantordata.h"
#include "datasource.h"
#include "fakecommand.h"
#include "form/formwnd.h"
#include "form/selectvalues.h"
#include "form/wizard.h"
#include "formhost.h"
#include "resultsets.h"
#include "settings/registry.h"
#include "shared/csvfile.h"
#include "testsupport/settingsfolders.h"

namespace {

// The file gets a header line plus kLines choice lines, yet the check expects kLines values, so
// the header must not become a value under the arguments used here.
constexpr int kLines = 1000;
// This is the table end for both the row-making fake and the SQLite table, so both imports face
// the same number of rows.
constexpr LONG kTableRows = 1000000;
constexpr int kItems = 1000;

// The file is written once, outside the timing loop, so only the reading and parsing are timed.
// Each iteration fills a fresh array.
void FileImport(benchmark::State& state) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "form_dialogs_bench.csv";
    {
        std::ofstream out(path);
        out << "名前,値\n";
        for (int i = 0; i < kLines; ++i) out << "選択肢" << i << "," << i << "\n";
    }
    // The dialog sets the limit to its largest before reading.
    SetSelectValueImportLimit(form::kMaxImportLimit);
    for (auto _ : state) {
        CSelectValueArray values;
        benchmark::DoNotOptimize(
            ImportSelectValuesFromFile(&values, path.string().c_str(), FALSE, TRUE));
        if (values.GetSize() != kLines) state.SkipWithError("not every line was read");
    }
    std::filesystem::remove(path);
}
BENCHMARK(FileImport)->Unit(benchmark::kMillisecond);

// -- a command over a table of a million rows --------------------------------------------

struct FileStubs : ICommandFile {
    ICOMMANDFILE_MEMBERS(FRAME_NOTIMPL_MEMBER)
    HRESULT GetIDsOfNames(REFIID, const char* const*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
};

// Only GetCommand is given a body. It returns a new VariableCommand for any name, and the caller
// owns the returned reference, as a COM out parameter requires.
class OneCommandFile final : public ComImpl<FileStubs> {
  public:
    HRESULT GetCommand(const BSTR&, IDispatch** out) override {
        ComPtr<formtest::VariableCommand> c(new formtest::VariableCommand());
        IDispatch* d = c.get();
        d->AddRef();
        *out = d;
        return S_OK;
    }
};

// Two columns; each fetch adds the next row until the table's end.
class MillionRows final : public ComImpl<formtest::DataStubs> {
  public:
    // The file is made once, so every GetCommandFile hands out the same object.
    ComPtr<OneCommandFile> file{new OneCommandFile()};
    ComPtr<IQueryData> current;
    std::vector<ComPtr<IQueryData>> stack;
    // Counts the rows made so far in the current query. QuerySQL sets it back to 0, so each import
    // starts again at row 0.
    LONG next = 0;

    HRESULT GetCommandFile(IDispatch** out) override {
        IDispatch* d = file.get();
        d->AddRef();
        *out = d;
        return S_OK;
    }
    // The command and its limits are ignored. The query starts with an empty two-column result
    // set, and rows appear only as Fetch is called.
    HRESULT QuerySQL(IDispatch*, LONG, LONG, LONG* ok) override {
        current = coretest::MakeResultSet(DB_NONE, {{"", "T", "NAME", TYPE_DBCS, 0, 0, {}, 1},
                                                    {"", "T", "CODE", TYPE_DBCS, 0, 0, {}, 2}});
        next = 0;
        *ok = 1;
        return S_OK;
    }
    // Each call appends one record and answers ZAN_CONTINUE. With next at 0 it adds " 名前0 " and
    // "0" and leaves next at 1. Once next reaches kTableRows it answers ZAN_END and adds nothing,
    // so reading the whole table costs a million appends.
    HRESULT Fetch(LONG* code) override {
        if (next >= kTableRows) {
            *code = ZAN_END;
            return S_OK;
        }
        const std::string n = std::to_string(next++);
        // The name carries a space on each side, as the SQLite labels do, so both imports handle
        // text of the same shape.
        coretest::AddEditedRecord(current.get(), RECORD_NORMAL, {BSTR(" 名前" + n + " "), BSTR(n)});
        *code = ZAN_CONTINUE;
        return S_OK;
    }
    HRESULT CancelQuery(LONG* ok) override {
        *ok = 1;
        return S_OK;
    }
    // The out value is set to null first, so when no query has run the caller gets S_OK with a
    // null pointer.
    HRESULT GetQueryData(IDispatch** out) override {
        *out = nullptr;
        if (!current) return S_OK;
        return current->QueryInterface(IDispatch::kIid, reinterpret_cast<void**>(out));
    }
    // Moves the current result set onto the stack and leaves none current. With nothing current,
    // ok is 0 and the stack stays unchanged.
    HRESULT PushQueryData(LONG* ok) override {
        *ok = current ? 1 : 0;
        if (current) stack.push_back(std::move(current));
        current = nullptr;
        return S_OK;
    }
    // Restores the most recently pushed set. On an empty stack, ok is 0 and the current set is
    // kept.
    HRESULT PopQueryData(LONG* ok) override {
        *ok = stack.empty() ? 0 : 1;
        if (!stack.empty()) {
            current = std::move(stack.back());
            stack.pop_back();
        }
        return S_OK;
    }
    HRESULT GetLastError(BSTR* text, LONG* code) override {
        *text = BSTR(std::string());
        *code = 0;
        return S_OK;
    }
};

// A single fake serves every iteration. Its per-query counter restarts on each QuerySQL, so each
// import does the same work.
void CommandImport(benchmark::State& state) {
    ComPtr<MillionRows> data(new MillionRows());
    for (auto _ : state) {
        CSelectValueArray values;
        form::ImportChoicesFromCommand(data.get(), "区分", form::kMaxImportLimit, true, true,
                                       values, nullptr);
        if (values.GetSize() != form::kMaxImportLimit) state.SkipWithError("short import");
    }
}
BENCHMARK(CommandImport)->Unit(benchmark::kMillisecond);

// -- the same over SQLite ----------------------------------------------------------------

constexpr const char kLimitQuery[] = "SELECT label, code FROM kinds LIMIT 1000";

// A database file of a million kinds in a fresh folder, made by the shell.
std::filesystem::path MakeKinds() {
    // mkdtemp replaces the trailing XXXXXX in the buffer itself, which is why the name is held in
    // a writable string.
    std::string name = (std::filesystem::temp_directory_path() / "form_dialogs_bench.XXXXXX");
    if (!mkdtemp(name.data())) return {};
    // The database sits in its own fresh folder so that teardown can remove the whole folder.
    const std::filesystem::path db = std::filesystem::path(name) / "kinds.db";
    // A single SQL text creates the table and fills it through a recursive count from 1 to
    // kTableRows. For i = 7 it stores the label " 区分7 " and the code 7.
    const std::string make =
        "CREATE TABLE kinds (label VARCHAR(20), code VARCHAR(10));"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(kTableRows) + ") INSERT INTO kinds SELECT ' 区分' || i || ' ', i FROM n;";
    const pid_t pid = fork();
    if (pid == 0) {
        execl(VANTOR_SQLITE3, VANTOR_SQLITE3, db.c_str(), make.c_str(), nullptr);
        // This is reached only if execl fails. _exit ends the child without running the handlers
        // it inherited from the parent.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The path comes back only when the shell exited with status 0. Otherwise it is empty, and
    // callers test for that.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? db : std::filesystem::path();
}

// The data object logged on to the file as a user writes the connection,
// with a command file holding the command over the kinds' two columns.
ComPtr<IVantorData> ConnectKinds(const std::filesystem::path& db) {
    ComPtr<IVantorData> data;
    // Any step that fails gives back null, and the benchmark then skips with an error.
    if (FAILED(CoCreateInstance(CLSID_VantorData, &data))) return nullptr;
    data->put_DBKind(DB_ODBC);
    data->put_DispMessage(0);
    ComPtr<ILogonInfo> logon;
    if (FAILED(CoCreateInstance(CLSID_LogonInfo, &logon))) return nullptr;
    // The connection text names the driver and the database file, and the user and password are
    // left empty.
    logon->put_Server(BSTR("DRIVER={Vantor SQLite};Database=" + db.string()));
    logon->put_UserID(BSTR(""));
    logon->put_Password(BSTR(""));
    LONG result = 0, ok = 0;
    data->Connect(logon.get(), &result, &ok);
    if (ok != 1) return nullptr;
    ComPtr<IDispatch> d;
    data->GetCommandFile(d.put());
    auto file = d ? d.As<ICommandFile>() : nullptr;
    if (!file) return nullptr;
    ComPtr<IDispatch> made;
    file->NewCommand(made.put());
    auto command = made.As<ICommandInfo>();
    // The name must match the one ImportChoicesFromCommand asks for.
    command->put_CommandName(BSTR("区分"));
    ComPtr<IDispatch> t;
    command->CreateTable(t.put());
    auto table = t.As<ITableInfo>();
    table->put_TableName(BSTR("kinds"));
    table->put_TableOrgName(BSTR("kinds"));
    LONG index = 0;
    for (const char* name : {"label", "code"}) {
        ComPtr<IColumnInfo> column;
        CoCreateInstance(CLSID_ColumnInfo, &column);
        column->put_TableName(BSTR("kinds"));
        column->put_ColumnName(BSTR(name));
        column->put_DataType(TYPE_SBCS);
        table->AddColumn(column.get(), &ok);
    }
    command->AddTable(0, table.get(), &index);
    for (const char* name : {"label", "code"}) {
        ComPtr<IDispatch> m;
        command->CreateColumn(m.put());
        auto column = m.As<IColumnInfo>();
        column->put_TableName(BSTR("kinds"));
        column->put_ColumnName(BSTR(name));
        column->put_ColumnItem(BSTR(name));
        column->put_DataType(TYPE_SBCS);
        column->put_Display(1);
        LONG count = 0;
        // The current column count is the insert position, so label goes in at 0 and code at 1.
        command->GetColumnNum(0, &count);
        command->AddColumn(count, column.get(), 1, &index);
    }
    file->AddCommand(command.get(), &ok);
    // ok is reused here, so only AddCommand's answer decides whether the data object is returned.
    return ok ? data : nullptr;
}

struct SqliteKinds {
    SqliteKinds() {
        db2test::UseTestDrivers(settings.root());
        // The data object looks for driver modules in the folder holding the qorapid module.
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        db = MakeKinds();
        if (!db.empty()) data = ConnectKinds(db);
    }
    ~SqliteKinds() {
        // The connection is released before its database folder is removed, because members are
        // destroyed only after this body runs.
        data = nullptr;
        if (!db.empty()) std::filesystem::remove_all(db.parent_path());
    }
    testsupport::SettingsFolders settings;
    std::filesystem::path db;
    ComPtr<IVantorData> data;
};

// Built once on first use and shared by both SQLite benchmarks, so the million-row file is made a
// single time.
SqliteKinds& Kinds() {
    static SqliteKinds kinds;
    return kinds;
}

void CommandImportOverSqlite(benchmark::State& state) {
    IVantorData* data = Kinds().data.get();
    if (!data) {
        state.SkipWithError("no logon to the SQLite file");
        return;
    }
    for (auto _ : state) {
        CSelectValueArray values;
        std::string error;
        form::ImportChoicesFromCommand(data, "区分", form::kMaxImportLimit, true, true, values,
                                       &error);
        if (values.GetSize() != form::kMaxImportLimit) state.SkipWithError(error.c_str());
    }
}
// Real time makes this comparable with the shell benchmark, whose work runs in a child process.
BENCHMARK(CommandImportOverSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();

// The shell's whole process, start-up included, writing the rows nowhere.
void SqliteShellLimit(benchmark::State& state) {
    const std::filesystem::path& db = Kinds().db;
    if (db.empty()) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        const pid_t pid = fork();
        if (pid == 0) {
            // The rows go to /dev/null. Status 126 marks a failed redirect and 127 a failed exec.
            if (!freopen("/dev/null", "w", stdout)) _exit(126);
            execl(VANTOR_SQLITE3, VANTOR_SQLITE3, db.c_str(), kLimitQuery, nullptr);
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("sqlite3 failed");
    }
}
// The child's time does not count toward the parent's CPU time, so only wall time measures this
// benchmark.
BENCHMARK(SqliteShellLimit)->Unit(benchmark::kMillisecond)->UseRealTime();

// -- the wizard's Finish -----------------------------------------------------------------

// Next on every page, then Finish.
class FinishingProvider : public ui::DialogProvider {
  public:
    // The cast to a reference throws if the model is not a property sheet. Finish is pressed only
    // after Next stops advancing.
    ui::DialogAnswer DoModal(const ui::DialogRequest& r) override {
        auto& sheet = dynamic_cast<CPropertySheet&>(*r.model);
        while (sheet.PressNext()) {
        }
        return {sheet.PressFinish() ? ID_WIZFINISH : IDCANCEL, {}};
    }
};

// The items are built once. Each iteration runs the wizard with a fresh layout and fresh styles,
// then generates the form on the same window.
void WizardFinish(benchmark::State& state) {
    formtest::FakeFormHost host;
    CFormWnd wnd(&host);
    host.canvas = &wnd;
    wnd.Create(WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, CRect(0, 0, 1280, 900), nullptr, 0);
    CItemInfoArray items;
    for (int i = 0; i < kItems; ++i) {
        auto item = std::make_unique<CItemInfo>();
        item->SetID(100 + i);
        // Appended piece by piece: GCC 12 takes "C" + std::string for an
        // overflow in Release.
        std::string column = "C";
        column += std::to_string(i);
        std::string name = "項目";
        name += std::to_string(i);
        item->SetColumnName(column);
        item->SetItemName(name);
        item->SetDispLength(10);
        items.Add(std::move(item));
    }
    CFont font;
    LOGFONT lf{};
    lf.lfHeight = -12;
    font.CreateFontIndirect(&lf);
    // The provider answers the modal wizard, so RunFormWizard returns without waiting for a user.
    FinishingProvider provider;
    for (auto _ : state) {
        CLayoutData layout;
        layout.ResetLayout(&font);
        CItemStyleArray styles;
        styles.LoadFromItems(items);
        std::string name = "F";
        BOOL standard = TRUE;
        if (!form::RunFormWizard(&provider, items, layout, styles, nullptr, 28, name, standard))
            state.SkipWithError("the wizard did not finish");
        wnd.GenerateWizardForm(items, layout, styles);
        benchmark::DoNotOptimize(wnd.GetObjectCount());
    }
    // The window is destroyed while its host is still alive, since both are locals that go out of
    // scope next.
    wnd.DestroyWindow();
}
BENCHMARK(WizardFinish)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return formbench::Run(argc, argv);
}
