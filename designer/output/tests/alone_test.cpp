// The output alone, over a context of its own: how a run, an export and the
// macro command's run hold the fetch loop, open and close the progress
// dialog, end as a fetch ends, and leave their failures as the last error.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "designer/output/resultoutput.h"
#include "designer/strings.h"
#include "designertest/recording.h"
#include "resultsets.h"
#include "testsupport/tempfolder.h"
#include "ui/clipboard.h"

namespace {

using designertest::CallLog;
using designertest::RecordingData;

class RecordingContext final : public designer::output::OutputContext {
  public:
    explicit RecordingContext(std::shared_ptr<CallLog> log)
        : log(log), data(MakeComObject<RecordingData>(log)) {}

    IVantorData* Data() override { return data.get(); }
    ICommandInfo* Command() override { return command.get(); }
    designer::Neighbours& Hosts() override { return hosts; }
    bool ShowsMessages() override { return false; }
    SHORT RunMode() override { return 0; }
    int DisplayMode() override { return designer::kDisplayGrid; }
    LONG NoticeInterval() override { return notice; }
    void FireFetch(LONG count) override { Log("Fetch(" + std::to_string(count) + ")"); }
    ComPtr<IOutputInfo> TempOutput() override { return temporary; }
    ComPtr<ICommandFile> CommandFile() override { return nullptr; }
    bool IgnoresMemoryConnect() override { return quiet; }
    void HtmlPage(designer::CHtmlFile& html) override { html.pageTitle = "売上の頁"; }
    std::string& LastError() override { return lastError; }
    bool IsFetchBusy() override { return busy; }
    bool BeginOutput() override {
        Log("BeginOutput");
        if (busy) return false;
        busy = true;
        return true;
    }
    void EndOutput() override {
        Log("EndOutput");
        busy = false;
    }
    bool StopRequested() override { return stopAt >= 0 && data->fetched >= stopAt; }
    void ClearStop() override { Log("ClearStop"); }
    void OpenOutputProgress(designer::CCancelDlg::Kind kind, bool hidden) override {
        Log("OpenProgress(" + std::to_string(kind) + "," + std::to_string(hidden) + ")");
    }
    void CloseOutputProgress() override { Log("CloseProgress"); }
    designer::CCancelDlg* Progress() override { return nullptr; }
    void FinishFetch(BOOL completed, LONG count) override {
        Log("FinishFetch(" + std::to_string(completed) + "," + std::to_string(count) + ")");
    }
    SHORT OpenRunFile(const std::string& path) override {
        Log("OpenRunFile(" + path + ")");
        return opened;
    }
    bool ChooseCommand(const std::string& name) override {
        Log("ChooseCommand(" + name + ")");
        return true;
    }

    void Log(const std::string& entry) { log->push_back(entry); }

    std::shared_ptr<CallLog> log;
    ComPtr<RecordingData> data;
    ComPtr<designertest::FakeCommand> command = MakeComObject<designertest::FakeCommand>();
    designer::Neighbours hosts;
    LONG notice = 0;
    bool quiet = false;
    bool busy = false;
    LONG stopAt = -1;
    SHORT opened = 0;
    ComPtr<IOutputInfo> temporary;
    std::string lastError;
};

// A shown result of two columns and three records.
ComPtr<IQueryData> ShownResult() {
    coretest::ResultColumn id, name;
    id.name = "ID";
    name.name = "NAME";
    auto rs = coretest::MakeResultSet(DB_ODBC, {id, name});
    for (LONG i = 0; i < 2; ++i) {
        ComPtr<IDispatch> column;
        rs->GetColumn(i, column.put());
        column.As<IQueryColumn>()->put_ColumnItem(BSTR(i ? "NAME" : "ID"));
    }
    for (const char* id : {"1", "2", "3"}) {
        coretest::AddEditedRecord(rs.get(), RECORD_NORMAL, {BSTR(id), BSTR(std::string("n") + id)});
    }
    return rs;
}

ComPtr<IOutputInfo> Settings(OUTPUT_KIND kind, OUTPUT_KIND detail, const std::string& file = "") {
    ComPtr<IOutputInfo> output;
    EXPECT_EQ(CoCreateInstance(CLSID_OutputInfo, &output), S_OK);
    output->put_Kind(kind);
    output->put_Detail(detail);
    output->put_FileName(BSTR(file));
    output->put_ColumnName(TRUE);
    return output;
}

// A run whose destination is not the display: the loop held for it, the
// progress dialog around it (hidden as the context says), a Fetch event per
// notice interval, and its end told as a fetch's end; a busy loop, a stop
// and an unknown destination each end it their own way.
TEST(OutputAlone, ARunHoldsTheLoopUnderTheProgressDialogAndEndsAsAFetch) {
    const std::string csv = "ID,NAME\r\n1,n1\r\n2,n2\r\n3,n3\r\n";
    struct Case {
        const char* name;
        OUTPUT_KIND kind;
        bool busy;
        LONG stopAt;
        BOOL result;
        CallLog calls;
        std::string clipboard;
        int cancels;
    } cases[] = {
        {"to the clipboard",
         OUTPUT_CLIPBOARD,
         false,
         -1,
         TRUE,
         {"BeginOutput", "OpenProgress(0,1)", "Fetch(2)", "EndOutput", "FinishFetch(1,3)",
          "CloseProgress"},
         csv,
         0},
        {"loop busy", OUTPUT_CLIPBOARD, true, -1, FALSE, {"BeginOutput"}, "<none>", 0},
        {"stopped after a record",
         OUTPUT_CLIPBOARD,
         false,
         1,
         FALSE,
         {"BeginOutput", "OpenProgress(0,1)", "EndOutput", "FinishFetch(0,1)", "CloseProgress"},
         "<none>",
         1},
        {"a destination not known",
         static_cast<OUTPUT_KIND>(7),
         false,
         -1,
         TRUE,
         {"FinishFetch(1,0)"},
         "<none>",
         1},
    };
    for (const Case& c : cases) {
        auto clipboard = std::make_shared<ui::FakeClipboard>();
        ui::SetClipboardBackend(clipboard);
        auto log = std::make_shared<CallLog>();
        RecordingContext context{log};
        context.data->rows = 3;
        context.data->queryData = ComPtr<IDispatch>(ShownResult().get());
        context.notice = 2;
        context.quiet = true;
        context.busy = c.busy;
        context.stopAt = c.stopAt;
        designer::output::ResultOutput output{&context};
        EXPECT_EQ(output.RunOutput(Settings(c.kind, static_cast<OUTPUT_KIND>(0)).get()), c.result)
            << c.name;
        EXPECT_EQ(*log, c.calls) << c.name;
        EXPECT_EQ(clipboard->Read("text/plain").value_or("<none>"), c.clipboard) << c.name;
        EXPECT_EQ(context.data->cancels, c.cancels) << c.name;
        EXPECT_EQ(context.busy, c.busy) << c.name;
    }
    ui::SetClipboardBackend(nullptr);
}

// An export of the shown result takes a copy of the temporary settings and
// the context's page settings; a destination that is no absolute path is
// refused with the file's message as the last error and writes nothing.
TEST(OutputAlone, AnExportWritesThePageOrLeavesTheRefusalAsTheLastError) {
    testsupport::TempFolder folder;
    const std::string page = (folder / "out.htm").string();
    for (const std::string& destination : {page, std::string("relative.htm")}) {
        auto log = std::make_shared<CallLog>();
        RecordingContext context{log};
        context.data->queryData = ComPtr<IDispatch>(ShownResult().get());
        context.temporary = Settings(OUTPUT_FILE, static_cast<OUTPUT_KIND>(FILE_HTML), destination);
        designer::output::ResultOutput output{&context};
        LONG ok = -1;
        ASSERT_EQ(output.Export(nullptr, TRUE, &ok), S_OK);
        EXPECT_EQ(*log, (CallLog{"BeginOutput", "OpenProgress(1,0)", "CloseProgress", "EndOutput"}))
            << destination;
        if (destination == page) {
            EXPECT_EQ(ok, TRUE);
            const std::string html = testsupport::ReadFileBytes(page);
            EXPECT_NE(html.find("売上の頁"), std::string::npos);
            EXPECT_NE(html.find("n3"), std::string::npos);
            EXPECT_TRUE(context.lastError.empty());
        } else {
            EXPECT_EQ(ok, FALSE);
            EXPECT_NE(context.lastError.find("relative.htm"), std::string::npos);
            EXPECT_FALSE(std::filesystem::exists("relative.htm"));
        }
    }
}

// The macro command's run: a command of a file opened for writing, or one
// SELECT typed in; a file not opened, a statement that is no single SELECT
// and a busy loop run nothing, and the typed statement never stays on the
// command.
TEST(OutputAlone, TheMacroCommandRunsAFilesCommandOrOneSelectIntoACsvBook) {
    testsupport::TempFolder folder;
    const std::string book = (folder / "book.csv").string();
    struct Case {
        const char* name;
        const char* file;
        const char* sql;
        SHORT opened;
        bool busy;
        LONG result;
        CallLog calls;
        bool refusedSql;
    } cases[] = {
        {"a file's command",
         "/f/cmd.vqf",
         "",
         0,
         false,
         TRUE,
         {"OpenRunFile(/f/cmd.vqf)", "ChooseCommand(売上)", "data.QuerySQL(0,1)"},
         false},
        {"the file not opened",
         "/f/cmd.vqf",
         "",
         -1,
         false,
         FALSE,
         {"OpenRunFile(/f/cmd.vqf)"},
         false},
        {"one SELECT", "", " SELECT * FROM T", 0, false, TRUE, {"data.QuerySQL(0,1)"}, false},
        {"not a SELECT", "", "DELETE FROM T", 0, false, FALSE, {}, true},
        {"a fetch runs", "/f/cmd.vqf", "", 0, true, FALSE, {}, false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(book);
        auto log = std::make_shared<CallLog>();
        RecordingContext context{log};
        context.data->queryData = ComPtr<IDispatch>(ShownResult().get());
        context.opened = c.opened;
        context.busy = c.busy;
        designer::output::ResultOutput output{&context};
        LONG ok = -1;
        ASSERT_EQ(output.TaviExecute(1, BSTR(book), BSTR(""), 1, 1, TRUE, BSTR(c.file),
                                     BSTR("売上"), BSTR(""), BSTR(c.sql), &ok),
                  S_OK)
            << c.name;
        EXPECT_EQ(ok, c.result) << c.name;
        EXPECT_EQ(*log, c.calls) << c.name;
        EXPECT_EQ(std::filesystem::exists(book), c.result == TRUE) << c.name;
        if (c.result) {
            EXPECT_EQ(testsupport::ReadFileBytes(book), "ID,NAME\r\n1,n1\r\n2,n2\r\n3,n3\r\n")
                << c.name;
        }
        EXPECT_EQ(context.lastError == designer::ControlString(designer::kIdsSelectOnlyRun),
                  c.refusedSql)
            << c.name;
        if (*c.sql) {
            EXPECT_EQ(context.command->kind, ZAN_COM_AUTO) << c.name;
            EXPECT_TRUE(context.command->userSql.empty()) << c.name;
        }
    }
}

}  // namespace
