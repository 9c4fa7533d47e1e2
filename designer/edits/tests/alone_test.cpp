// The result edits alone, over a context of their own: what they ask of the
// control and tell it (refusals, the cell to show, the result changed, the
// end of result mode, the last error) around the statements they run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer/edits/edits.h"
#include "designer/strings.h"
#include "designertest/recording.h"
#include "resultsets.h"

namespace {

using designertest::CallLog;
using designertest::RecordingData;

// A command that is either the user's typed statement or one the command
// model writes.
class TypedCommand final : public ComImpl<designertest::CommandInfoStubs> {
  public:
    COMMAND_KIND kind = ZAN_COM_AUTO;
    BSTR sql;
    HRESULT get_CommandKind(COMMAND_KIND* pVal) override {
        *pVal = kind;
        return S_OK;
    }
    HRESULT get_UserSQL(BSTR* pVal) override {
        *pVal = sql;
        return S_OK;
    }
};

class FakeContext final : public designer::edits::EditsContext {
  public:
    explicit FakeContext(std::shared_ptr<CallLog> log) : data(MakeComObject<RecordingData>(log)) {}
    IVantorData* Data() override { return data.get(); }
    ICommandInfo* Command() override { return command.get(); }
    designer::Neighbours& Hosts() override { return hosts; }
    bool ShowsMessages() override { return false; }
    SHORT EditMode() override { return mode; }
    SHORT EditDBKind() override { return DB_ODBC; }
    bool ThroughWebService() override { return false; }
    bool IsFetchBusy() override { return fetchBusy; }
    bool CommitPendingEdit() override { return pendingCommitted; }
    bool NeedsExplicitCommit() override { return explicitCommit; }
    std::string& LastError() override { return lastError; }
    void Refuse(UINT id) override {
        refused.push_back(id);
        lastError = designer::ControlString(id);
    }
    void ShowCell(LONG column, LONG record) override { shownCells.push_back({column, record}); }
    void ResultChanged() override { ++changed; }
    void EndResult() override { ++ended; }

    ComPtr<RecordingData> data;
    ComPtr<TypedCommand> command = MakeComObject<TypedCommand>();
    designer::Neighbours hosts;
    SHORT mode = 1;
    bool fetchBusy = false;
    bool pendingCommitted = true;
    bool explicitCommit = true;
    std::string lastError;
    std::vector<UINT> refused;
    std::vector<std::pair<LONG, LONG>> shownCells;
    int changed = 0;
    int ended = 0;
};

const std::string kCommit = "api.Transact(" + std::to_string(ZAN_TRANSACT_COMMIT) + ")";
const std::string kRollback = "api.Transact(" + std::to_string(ZAN_TRANSACT_ROLLBACK) + ")";

// Before anything runs: a running fetch, a refused pending edit and search
// mode leave the database and result mode alone.
TEST(EditsAlone, NothingRunsWhileAFetchRunsThePendingEditIsRefusedOrInSearchMode) {
    struct Case {
        const char* name;
        bool fetchBusy;
        bool pendingCommitted;
        SHORT mode;
    } cases[] = {
        {"fetch running", true, true, 1},
        {"pending edit refused", false, false, 1},
        {"search mode", false, true, 0},
    };
    for (const Case& c : cases) {
        auto log = std::make_shared<CallLog>();
        FakeContext context{log};
        context.command->kind = ZAN_COM_USER_WORK;
        context.command->sql = BSTR("INSERT INTO T VALUES (1)");
        context.fetchBusy = c.fetchBusy;
        context.pendingCommitted = c.pendingCommitted;
        context.mode = c.mode;
        designer::edits::ResultEdits edits{&context};
        EXPECT_FALSE(edits.Update()) << c.name;
        EXPECT_TRUE(log->empty()) << c.name;
        EXPECT_EQ(context.ended, 0) << c.name;
        EXPECT_EQ(context.changed, 0) << c.name;
    }
}

// A typed statement under the connection's transaction control: what stands
// marks the result changed; a failure leaves the data object's text as the
// last error; result mode ends either way.
TEST(EditsAlone, ATypedStatementStandsOrLeavesTheDriversTextAndResultModeEnds) {
    const std::string insert = "INSERT INTO T VALUES (1)";
    struct Case {
        const char* name;
        bool explicitCommit;
        LONG code;
        bool stands;
        CallLog calls;
        std::string error;
    } cases[] = {
        {"committed", true, ZAN_OK, true, {"api.QuerySQL(user," + insert + ")", kCommit}, ""},
        {"each statement commits", false, ZAN_OK, true, {"api.QuerySQL(auto," + insert + ")"}, ""},
        {"failed",
         true,
         ZAN_UNKNOWN,
         false,
         {"api.QuerySQL(user," + insert + ")", kRollback},
         "エラー " + std::to_string(ZAN_UNKNOWN)},
    };
    for (const Case& c : cases) {
        auto log = std::make_shared<CallLog>();
        FakeContext context{log};
        context.command->kind = ZAN_COM_USER_WORK;
        context.command->sql = BSTR(insert);
        context.explicitCommit = c.explicitCommit;
        context.data->queryData =
            ComPtr<IDispatch>(coretest::MakeResultSet(DB_ODBC, {}).As<IDispatch>());
        context.data->api->answers.push_back({c.code, 1});
        designer::edits::ResultEdits edits{&context};
        EXPECT_EQ(edits.Update(), c.stands) << c.name;
        EXPECT_EQ(*log, c.calls) << c.name;
        EXPECT_EQ(context.changed, c.stands ? 1 : 0) << c.name;
        EXPECT_EQ(context.ended, 1) << c.name;
        EXPECT_EQ(context.lastError, c.error) << c.name;
    }
}

// A new record with an empty cell of a column that may not be empty: the
// run is refused, the control shows that cell, and nothing is written.
TEST(EditsAlone, AnEmptyCellThatMayNotBeEmptyIsShownAndNothingIsWritten) {
    auto log = std::make_shared<CallLog>();
    FakeContext context{log};
    std::vector<coretest::ResultColumn> columns(2);
    columns[0].owner = columns[1].owner = "S";
    columns[0].table = columns[1].table = "T";
    columns[0].name = "ID";
    columns[1].name = "NAME";
    columns[0].dataType = columns[1].dataType = TYPE_SBCS;
    ComPtr<IQueryData> result = coretest::MakeResultSet(DB_ODBC, columns);
    ComPtr<IDispatch> second;
    result->GetColumn(1, second.put());
    second.As<IQueryColumn>()->put_Null(0);
    coretest::AddEditedRecord(result.get(), RECORD_INSERT, {BSTR("1"), BSTR("甲")});
    const LONG empty =
        coretest::AddEditedRecord(result.get(), RECORD_INSERT, {BSTR("2"), BSTR("")});
    context.data->queryData = ComPtr<IDispatch>(result.As<IDispatch>());

    designer::edits::ResultEdits edits{&context};
    EXPECT_FALSE(edits.Update());
    EXPECT_EQ(context.refused, std::vector<UINT>{designer::kIdsEmptyNotNull});
    EXPECT_EQ(context.shownCells, (std::vector<std::pair<LONG, LONG>>{{1, empty}}));
    EXPECT_EQ(*log, CallLog{kRollback});
    EXPECT_EQ(context.changed, 0);
    EXPECT_EQ(context.ended, 1);
}

}  // namespace
