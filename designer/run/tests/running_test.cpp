// The fetch run through the control, over the recording neighbours.
#include <gtest/gtest.h>

#include "designertest/recording.h"

namespace designer {
namespace {

using designertest::CallLog;
using designertest::DesignerRig;

// Notices are handed over on the calling thread until the fetch ends, waiting up to 5 ms whenever
// none is queued.
void DeliverUntilIdle(CVantorCtrl& ctrl) {
    while (ctrl.IsFetchBusy()) {
        if (!ctrl.fetchLoop().DeliverOne()) {
            ctrl.fetchLoop().WaitForNotice(std::chrono::milliseconds(5));
        }
    }
}

TEST(RunFetch, WorkerMovesTheGridAndFiresEventsOnTheUserInterfaceThread) {
    DesignerRig rig;
    auto& ctrl = rig.ctrl();
    ASSERT_EQ(rig.Initialize(), S_OK);
    // Even with a notice count of 200, the log shows grid updates only at 1000 and 2000, then 2500
    // at the end. The form spools once, after the first update, and both update flags go from 0 to
    // 1.
    ctrl.put_NoticeFetchCount(200);
    rig.data->rows = 2500;
    rig.Take();
    ASSERT_TRUE(ctrl.StartFetch());
    // A second StartFetch is refused while the first still runs.
    EXPECT_FALSE(ctrl.StartFetch()) << "one fetch at a time";
    DeliverUntilIdle(ctrl);
    EXPECT_EQ(
        rig.Take(),
        (CallLog{"grid.SetUpdateFlag(0)", "form.SetUpdateFlag(0)", "grid.SetRecordCount(1000)",
                 "event.Fetch(1000)", "form.ReportSpool()", "grid.SetUpdateFlag(1)",
                 "form.SetUpdateFlag(1)", "grid.SetRecordCount(2000)", "event.Fetch(2000)",
                 "grid.SetRecordCount(2500)", "event.FetchEnd(1,2500)"}));
}

TEST(RunFetch, UserInterfaceLoopWhileNoticeFetchCountIsZero) {
    DesignerRig rig;
    auto& ctrl = rig.ctrl();
    ASSERT_EQ(rig.Initialize(), S_OK);
    // With a notice count of 0, StartFetch runs the user interface loop itself (pumped is above
    // 0), and the count stays 0 afterwards.
    ctrl.put_NoticeFetchCount(0);
    rig.data->rows = 1000;
    rig.Take();
    ASSERT_TRUE(ctrl.StartFetch());
    EXPECT_GT(rig.pump.pumped, 0);
    DeliverUntilIdle(ctrl);
    LONG notice = -1;
    ctrl.get_NoticeFetchCount(&notice);
    EXPECT_EQ(notice, 0);
    const CallLog log = rig.Take();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "event.FetchEnd(1,1000)");
}

// The end of a search commits its read transaction only where the
// connection holds one open.
TEST(RunFetch, FinishFetchCommitsASearchWhereNeeded) {
    struct Case {
        SHORT dbKind;
        DBMS_KIND dbms;
        LONG autoCommit;
        bool commit;
    } cases[] = {
        {DB_ODBC, DBMS_ORACLE, FALSE, true},
        {DB_ODBC, DBMS_POSTGRESQL, FALSE, false},
        {DB_ODBC, DBMS_ORACLE, TRUE, false},
        {DB_ORACLE, DBMS_NONE, FALSE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dbms);
        DesignerRig rig;
        auto& ctrl = rig.ctrl();
        ASSERT_EQ(rig.Initialize(), S_OK);
        ctrl.put_DBKind(c.dbKind);
        rig.data->dbms = c.dbms;
        rig.data->autoCommit = c.autoCommit;
        rig.Take();
        // Commits come only from ODBC to Oracle without auto-commit, and from native Oracle. When
        // it happens, api.Transact(0) comes before FetchEnd(1,3).
        ctrl.FinishFetch(TRUE, 3);
        const CallLog expected = c.commit ? CallLog{"api.Transact(0)", "event.FetchEnd(1,3)"}
                                          : CallLog{"event.FetchEnd(1,3)"};
        EXPECT_EQ(rig.Take(), expected);
    }
}

}  // namespace
}  // namespace designer
