// The record import alone, over a context of its own: when it may start,
// what it asks of the control around a run (the fetch loop held, the
// progress dialog, Fetch notices, a stop request, the end), and the last
// error it leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer/import/import.h"
#include "importtest.h"

namespace {

using designertest::CallLog;

class FakeContext final : public designer::importing::ImportContext {
  public:
    FakeContext() { data->queryData = ComPtr<IDispatch>(result.As<IDispatch>()); }
    IVantorData* Data() override { return hasData ? data.get() : nullptr; }
    ICommandInfo* Command() override { return command.get(); }
    designer::Neighbours& Hosts() override { return hosts; }
    bool ShowsMessages() override { return false; }
    SHORT ImportMode() override { return mode; }
    bool ShowsForm() override { return false; }
    bool IsFetchBusy() override { return fetchBusy; }
    bool CommitPendingEdit() override { return true; }
    bool BeginImport() override {
        calls.push_back("begin");
        return !loopHeld;
    }
    void OpenProgress() override { calls.push_back("progress"); }
    void EndImport() override { calls.push_back("end"); }
    bool StopRequested() override { return stopAfter >= 0 && fired >= stopAfter; }
    void FinishProgress() override { calls.push_back("finish"); }
    LONG NoticeInterval() override { return 1; }
    void FireFetch(LONG count) override {
        ++fired;
        calls.push_back("fetch " + std::to_string(count));
    }
    std::string& LastError() override { return lastError; }

    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    ComPtr<designertest::RecordingData> data = MakeComObject<designertest::RecordingData>(log);
    ComPtr<designertest::FakeCommand> command = MakeComObject<designertest::FakeCommand>();
    ComPtr<IQueryData> result = importtest::MakeInsertResult(importtest::Columns());
    designer::Neighbours hosts;
    bool hasData = true;
    SHORT mode = 1;
    bool fetchBusy = false;
    bool loopHeld = false;
    // Stop requested once this many records came in; -1 never.
    int stopAfter = -1;
    int fired = 0;
    CallLog calls;
    std::string lastError;
};

// Records come in while inserting or updating, with a data object and no
// fetch running; a loop another run holds refuses before anything is read.
TEST(ImportAlone, WhenAnImportMayStart) {
    struct Case {
        const char* name;
        bool hasData;
        bool fetchBusy;
        SHORT mode;
        bool may;
    } cases[] = {
        {"insert", true, false, 1, true},        {"update", true, false, 4, true},
        {"search", true, false, 0, false},       {"delete", true, false, 2, false},
        {"fetch running", true, true, 1, false}, {"no data object", false, false, 1, false},
    };
    testsupport::TempFolder folder;
    const std::string path = (folder / "in.csv").string();
    testsupport::WriteFileBytes(path, "1,a,5,C1\r\n");
    for (const Case& c : cases) {
        FakeContext context;
        context.hasData = c.hasData;
        context.fetchBusy = c.fetchBusy;
        context.mode = c.mode;
        designer::importing::RecordImport import{&context};
        EXPECT_EQ(import.CanImport(), c.may) << c.name;
        EXPECT_EQ(import.Import(0, false, path), c.may) << c.name;
        EXPECT_EQ(context.calls.empty(), !c.may) << c.name;
    }
    FakeContext held;
    held.loopHeld = true;
    designer::importing::RecordImport import{&held};
    EXPECT_FALSE(import.Import(0, false, path));
    EXPECT_EQ(held.calls, CallLog{"begin"});
    EXPECT_EQ(importtest::Records(held.result.get()), std::vector<std::string>{"|||"});
}

// Unshown questions skip a failing record; a stop request ends the run
// after the record being read; the progress closes and the loop is let go
// in every case, a file that cannot be read included.
TEST(ImportAlone, ARunFromBeginToEnd) {
    const std::string file = "1,a,5,C1\r\n2,b,11,C2\r\n3,c,5,C3\r\n";
    struct Case {
        const char* name;
        bool exists;
        int stopAfter;
        bool done;
        std::vector<std::string> records;
        CallLog calls;
        std::string error;
    } cases[] = {
        {"all records",
         true,
         -1,
         true,
         {"1|a|5|C1", "3|c|5|C3"},
         {"begin", "progress", "fetch 1", "fetch 2", "fetch 2", "finish", "end"},
         "2 件のレコードをインポートしました。\n1 件のレコードでエラーが発生しました。"},
        {"stopped after the first",
         true,
         1,
         true,
         {"1|a|5|C1"},
         {"begin", "progress", "fetch 1", "fetch 1", "finish", "end"},
         "1 件のレコードをインポートしました。"},
        {"no file", false, -1, false, {"|||"}, {"begin", "progress", "end"}, ""},
    };
    for (const Case& c : cases) {
        testsupport::TempFolder folder;
        const std::string path = (folder / "in.csv").string();
        if (c.exists) testsupport::WriteFileBytes(path, file);
        FakeContext context;
        context.stopAfter = c.stopAfter;
        designer::importing::RecordImport import{&context};
        EXPECT_EQ(import.Import(0, false, path), c.done) << c.name;
        EXPECT_EQ(importtest::Records(context.result.get()), c.records) << c.name;
        EXPECT_EQ(context.calls, c.calls) << c.name;
        if (c.exists) {
            EXPECT_EQ(context.lastError, c.error) << c.name;
        } else {
            EXPECT_NE(context.lastError.find(path), std::string::npos) << context.lastError;
        }
    }
}

}  // namespace
