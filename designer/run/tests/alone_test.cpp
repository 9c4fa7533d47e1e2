// The run object alone, over a context of its own: the fetch and its
// progress dialog, the commit after a search, the last error, and the
// progress dialog other work borrows, without the control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer/run/run.h"
#include "designer/strings.h"
#include "designertest/recording.h"
#include "runtest.h"
#include "ui/dialogs.h"

namespace {

using designertest::CallLog;
using designertest::RecordingControl;
using designertest::RecordingData;

// The progress dialog's view, logging what it is told.
struct ProgressLog final : designer::CancelDlgView {
    // Each open, text change and close in order, as "open " plus caption, "text " plus text, or
    // "closed".
    std::vector<std::string> calls;
    void Opened(designer::CCancelDlg& d) override { calls.push_back("open " + d.caption()); }
    void TextChanged(designer::CCancelDlg& d) override { calls.push_back("text " + d.text()); }
    void Closed(designer::CCancelDlg&) override { calls.push_back("closed"); }
};

// A run context whose fields set its answers and whose Fire and output hooks append to one shared
// log, so a test reads what the run did in order.
class FakeContext final : public designer::run::RunContext {
  public:
    // Hands the recording grid and form, the pump, the busy counter and the progress view to the
    // run through Hosts().
    FakeContext() {
        hosts.grid = designer::SheetControl(ComPtr<IDispatch>(grid.get()), grid.get());
        hosts.form = designer::FormControl(ComPtr<IDispatch>(form.get()), form.get());
        hosts.pump = &pump;
        hosts.busy = &busy;
        hosts.progressView = &progress;
    }
    IVantorData* Data() override { return data.get(); }
    ICommandInfo* Command() override { return command.get(); }
    designer::Neighbours& Hosts() override { return hosts; }
    bool ShowsMessages() override { return showsMessages; }
    SHORT RunMode() override { return mode; }
    SHORT DBKind() override { return dbKind; }
    LONG NoticeInterval() override { return interval; }
    ComPtr<ICommandFile> CommandFile() override { return {}; }
    void FireFetch(LONG count) override { log->push_back("Fetch " + std::to_string(count)); }
    void FireFetchEnd(LONG state, LONG count) override {
        log->push_back("FetchEnd " + std::to_string(state) + " " + std::to_string(count));
    }
    void FireBeginQuery() override { log->push_back("BeginQuery"); }
    void FireChangeRecordNum(LONG count) override {
        log->push_back("ChangeRecordNum " + std::to_string(count));
    }
    SHORT RDBKind() override { return RDB_NONE; }
    SHORT MaxCommandName() override { return 24; }
    SHORT ViewStyle() override { return 0; }
    LONG CheckNull() override { return FALSE; }
    bool VariablesEnabled() override { return false; }
    bool AsksVariables() override { return false; }
    bool HasUnusableItems() override { return unusable; }
    bool IsCommandModified() override { return false; }
    ComPtr<IOutputInfo> RunOutputSettings() override { return output; }
    int DisplayMode() override { return display; }
    void SetDisplayMode(int mode) override { display = mode; }
    CSize ClientSize() override { return {640, 480}; }
    void ShowResultControl() override { log->push_back("ShowResultControl"); }
    // outputDelivers is what ReQuerySQL answers in *pfRet for any destination other than the
    // display.
    BOOL RunOutput(IOutputInfo*) override {
        log->push_back("RunOutput");
        return outputDelivers;
    }
    // to_string of the bool logs "Locked 0" or "Locked 1".
    void SetLocked(bool locked) override { log->push_back("Locked " + std::to_string(locked)); }
    void KeepResultSettings() override {}
    void ReportCheckSql(SHORT result) override {
        log->push_back("ReportCheckSql " + std::to_string(result));
    }
    void ToggleSqlEditor() override {}
    void ApplyEdits(LONG* ran) override { *ran = FALSE; }
    bool CommandExists(const std::string&) override { return false; }
    void ClearCommandItems() override {}
    ComPtr<ICommandInfo> StoreSQLCommand(const std::string&, const std::string&) override {
        return {};
    }
    void CommandChanged(const std::string&) override {}

    // The entries of the log that begin with one of the prefixes.
    CallLog Seen(std::initializer_list<std::string> prefixes) const {
        CallLog picked;
        // Keeps the log's order; an entry matching two prefixes is picked once per prefix.
        for (const std::string& e : *log) {
            for (const std::string& p : prefixes) {
                if (e.rfind(p, 0) == 0) picked.push_back(e);
            }
        }
        return picked;
    }

    // Shared with the data object and both controls, so their calls and the context's events fall
    // in one list in the order they happened.
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    ComPtr<RecordingData> data = MakeComObject<RecordingData>(log);
    ComPtr<RecordingControl> grid = MakeComObject<RecordingControl>("grid", log);
    ComPtr<RecordingControl> form = MakeComObject<RecordingControl>("form", log);
    designertest::CountingPump pump;
    ui::RecordingBusy busy;
    ProgressLog progress;
    designer::Neighbours hosts;
    bool showsMessages = false;
    SHORT mode = 0;
    SHORT dbKind = DB_ODBC;
    LONG interval = 0;
    bool unusable = false;
    ComPtr<ICommandInfo> command;
    ComPtr<IOutputInfo> output;
    BOOL outputDelivers = TRUE;
    // Starts at the designer view, so a run that never reaches the display leaves it there, as the
    // file cases check.
    int display = designer::kDisplayDesigner;
};

// A fetch on this thread stands under the progress dialog, the only way to
// stop it; on the worker there is none. Either way the hosted controls wait
// for the first notice and the context hears the end.
TEST(RunAlone, AFetchOnThisThreadStandsUnderTheProgressDialogWhoseCancelStopsIt) {
    // Interval 0 runs the fetch on this thread under the dialog; 1000 hands it to the worker,
    // where the dialog never opens. Of 3000 rows, a cancel at row 1500 ends with FetchEnd state 0
    // and count 1500, a full fetch with state 1 and 3000.
    struct Case {
        const char* name;
        LONG interval;
        LONG cancelAt;  // 0: never
        std::vector<std::string> progress;
        const char* end;
    } cases[] = {
        {"this thread, cancelled at 1500", 0, 1500, {"open 検索中", "closed"}, "FetchEnd 0 1500"},
        {"this thread, to the end", 0, 0, {"open 検索中", "closed"}, "FetchEnd 1 3000"},
        {"the worker", 1000, 0, {}, "FetchEnd 1 3000"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        FakeContext context;
        context.data->rows = 3000;
        context.interval = k.interval;
        designer::run::CommandRun run(&context);
        run.MakeFetchLoop();
        // Runs when the loop pumps messages; the worker case does nothing here.
        context.pump.onPump = [&] {
            if (k.interval != 0) return;
            designer::CCancelDlg* dialog = run.Progress();
            ASSERT_NE(dialog, nullptr);
            // Only the dialog takes input while the loop runs.
            EXPECT_EQ(context.busy.busyDepth, 1);
            // Cancels once, at the row count asked, while the dialog is still open.
            if (k.cancelAt && context.data->fetched == k.cancelAt && dialog->IsOpen()) {
                dialog->OnCancel();
            }
        };
        ASSERT_TRUE(run.StartFetch());
        // FinishPendingFetch and DeliverAll leave nothing pending, so the checks below see the
        // final state.
        run.FinishPendingFetch();
        run.Loop().DeliverAll();
        EXPECT_EQ(run.Progress(), nullptr);
        EXPECT_EQ(context.busy.busyDepth, 0);
        EXPECT_EQ(context.progress.calls, k.progress);
        // The grid's updates are switched off for the fetch and back on before the context hears
        // FetchEnd.
        EXPECT_EQ(context.Seen({"grid.SetUpdateFlag", "FetchEnd"}),
                  (CallLog{"grid.SetUpdateFlag(0)", "grid.SetUpdateFlag(1)", k.end}));
        EXPECT_FALSE(run.IsFetchBusy());
        EXPECT_FALSE(run.IsCancelRequested());
        EXPECT_TRUE(run.LastError().empty());
    }
}

// The end of a fetch commits the search's read transaction where the
// context's mode, kind and connection need it, before FetchEnd.
TEST(RunAlone, TheEndOfASearchCommitsWhereTheConnectionNeedsIt) {
    // The commit as the recording data logs it, by the numeric value of ZAN_TRANSACT_COMMIT.
    const std::string commit = "api.Transact(" + std::to_string(ZAN_TRANSACT_COMMIT) + ")";
    // By the table, only mode 0 without auto-commit commits, and then only for the ODBC kind over
    // Oracle or the Oracle kind; mode 1, auto-commit, PostgreSQL or the DB_NEC kind each stop it.
    struct Case {
        SHORT mode;
        SHORT kind;
        LONG autoCommit;
        DBMS_KIND dbms;
        bool commits;
    } cases[] = {
        {0, DB_ODBC, 0, DBMS_ORACLE, true},      {0, DB_ORACLE, 0, DBMS_NONE, true},
        {1, DB_ODBC, 0, DBMS_ORACLE, false},     {0, DB_ODBC, 1, DBMS_ORACLE, false},
        {0, DB_ODBC, 0, DBMS_POSTGRESQL, false}, {0, DB_NEC, 0, DBMS_ORACLE, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.mode) + " " + std::to_string(k.kind) + " " +
                     std::to_string(k.autoCommit) + " " + std::to_string(k.dbms));
        FakeContext context;
        context.mode = k.mode;
        context.dbKind = k.kind;
        context.data->autoCommit = k.autoCommit;
        context.data->dbms = k.dbms;
        designer::run::CommandRun run(&context);
        // A state of FALSE reaches FetchEnd as 0, with the count of 7 unchanged.
        run.FinishFetch(FALSE, 7);
        CallLog expected;
        if (k.commits) expected.push_back(commit);
        expected.push_back("FetchEnd 0 7");
        EXPECT_EQ(context.Seen({commit, "FetchEnd"}), expected);
    }
}

// A failure the worker catches and a refused run both become the text
// GetErrorText answers; a refusal is shown only while messages are shown.
TEST(RunAlone, AFailureOfTheLoopAndARefusalBecomeTheLastError) {
    FakeContext context;
    context.data->rows = 50;
    // Interval 1000 sends the fetch to the worker, where the data fails at row 5; the loop's error
    // text becomes the last error and FetchEnd reports state 0.
    context.data->failAt = 5;
    context.interval = 1000;
    designer::run::CommandRun run(&context);
    run.MakeFetchLoop();
    ASSERT_TRUE(run.StartFetch());
    run.FinishPendingFetch();
    EXPECT_FALSE(run.LastError().empty());
    EXPECT_EQ(run.LastError(), run.Loop().ErrorText());
    const CallLog ends = context.Seen({"FetchEnd"});
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].rfind("FetchEnd 0 ", 0), 0u) << ends[0];

    for (bool shows : {false, true}) {
        SCOPED_TRACE(shows);
        runtest::Boxes boxes;
        context.showsMessages = shows;
        // Refuse answers false and sets the last error to the message text whether or not a box is
        // shown.
        EXPECT_FALSE(run.Refuse(designer::kIdsSameColumnTwice));
        EXPECT_EQ(run.LastError(), designer::ControlString(designer::kIdsSameColumnTwice));
        EXPECT_EQ(boxes.Texts().size(), shows ? 1u : 0u);
    }
}

// Where a run goes is the output settings' choice: the grid or the form
// control under a fetch, or the output routines; a file destination without
// a name is refused before anything runs.
TEST(RunAlone, TheOutputSettingsSendARunToTheDisplayOrToTheOutput) {
    // Both display cases fetch and show the result control with a FetchEnd of state 1 and no rows;
    // a named file goes to RunOutput instead, whose FALSE becomes the answer; a file without a
    // name stops before QuerySQL, logs nothing and leaves the refusal text as the last error.
    struct Case {
        const char* name;
        OUTPUT_KIND kind;
        OUTPUT_KIND detail;
        const char* file;
        CallLog calls;
        int display;
        LONG ran;
    } cases[] = {
        {"the grid",
         OUTPUT_DISPLAY,
         DISPLAY_SHEET,
         "",
         {"data.QuerySQL(0,0)", "ShowResultControl", "Locked 0", "FetchEnd 1 0"},
         designer::kDisplayGrid,
         TRUE},
        {"the form control",
         OUTPUT_DISPLAY,
         DISPLAY_FORM,
         "",
         {"data.QuerySQL(0,0)", "ShowResultControl", "Locked 0", "FetchEnd 1 0"},
         designer::kDisplayForm,
         TRUE},
        {"a file the output fails to write",
         OUTPUT_FILE,
         OUTPUT_KIND{},
         "/tmp/out.csv",
         {"data.QuerySQL(0,0)", "RunOutput", "Locked 0"},
         designer::kDisplayDesigner,
         FALSE},
        {"a file without a name",
         OUTPUT_FILE,
         OUTPUT_KIND{},
         "",
         {},
         designer::kDisplayDesigner,
         FALSE},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        FakeContext context;
        ComPtr<ICommandFile> file;
        ASSERT_EQ(CoCreateInstance(CLSID_CommandFile, &file), S_OK);
        context.command = runtest::AddCommand(file.get(), "売上", {{.name = "ENAME"}});
        ASSERT_EQ(CoCreateInstance(CLSID_OutputInfo, &context.output), S_OK);
        context.output->put_Kind(k.kind);
        context.output->put_Detail(k.detail);
        context.output->put_FileName(BSTR(k.file));
        // Only the file case calls RunOutput, so the display cases still answer TRUE.
        context.outputDelivers = FALSE;
        designer::run::CommandRun run(&context);
        run.MakeFetchLoop();
        // -1 shows that ReQuerySQL writes the answer, FALSE, even when it refuses.
        LONG ran = -1;
        ASSERT_EQ(run.ReQuerySQL(FALSE, &ran), S_OK);
        run.Loop().DeliverAll();
        EXPECT_EQ(ran, k.ran);
        EXPECT_EQ(context.display, k.display);
        // "Locked 0" in every run that reaches the data: mode 0 never locks.
        EXPECT_EQ(
            context.Seen({"data.QuerySQL", "ShowResultControl", "RunOutput", "FetchEnd", "Locked"}),
            k.calls);
        EXPECT_EQ(run.LastError(),
                  k.calls.empty() ? designer::ControlString(designer::kIdsEnterOutputFile) : "");
    }
}

// Output, export and import borrow the dialog: its Cancel reaches the loop
// they hold, it closes once, and nothing fetches before there is a loop.
TEST(RunAlone, OtherWorkBorrowsTheProgressDialogAndItsCancelReachesTheLoop) {
    FakeContext context;
    designer::run::CommandRun run(&context);
    // With no loop made there is no fetch to start, and CancelQuery is called with nothing to
    // reach.
    EXPECT_FALSE(run.IsFetchBusy());
    EXPECT_FALSE(run.StartFetch());
    run.CancelQuery();

    run.MakeFetchLoop();
    // An output run holding the loop makes it busy, so ReQuerySQL would return without fetching.
    ASSERT_TRUE(run.Loop().BeginOutput());
    EXPECT_TRUE(run.IsFetchBusy());
    designer::CCancelDlg& dialog = run.OpenProgress(designer::CCancelDlg::kImport);
    EXPECT_EQ(run.Progress(), &dialog);
    // The dialog's Cancel reaches the loop as a cancel request.
    dialog.OnCancel();
    EXPECT_TRUE(run.IsCancelRequested());
    run.CloseProgress();
    // Dropping after closing adds no second "closed" to the view's log.
    run.DropProgress();
    EXPECT_EQ(run.Progress(), nullptr);
    EXPECT_EQ(context.progress.calls, (std::vector<std::string>{"open インポート", "closed"}));
    // Ending the output clears both the busy state and the cancel request.
    run.Loop().EndOutput();
    EXPECT_FALSE(run.IsFetchBusy());
    EXPECT_FALSE(run.IsCancelRequested());

    // A quiet output run has no line while it writes.
    run.OpenProgress(designer::CCancelDlg::kQuery, true).SetOutputText();
    // OpenProgress with true is the quiet form, whose output text stays empty.
    EXPECT_EQ(run.Progress()->text(), "");
}

}  // namespace
