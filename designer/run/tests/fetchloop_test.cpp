#include "designer/run/fetchloop.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frame/object.h"
#include "zan/zan.h"

namespace designer::run {
namespace {

// A data object that delivers `rows` records, fails at one of them (a
// ZAN_ERROR or a failed call), and can hold a record until the run's cancel
// request is set.
class RowSource final : public frame::Object<RowSource, VantorDataStubs> {
  public:
    LONG rows = 0;
    LONG errorAt = -1;  // Fetch answers ZAN_ERROR for this record
    LONG throwAt = -1;  // the call itself fails for this record
    // After this many records the worker waits for the cancel request.
    LONG holdAfter = -1;
    std::thread::id uiThread = std::this_thread::get_id();
    const FetchLoop* loop = nullptr;
    std::atomic<LONG> fetched{0};
    std::atomic<int> cancels{0};

    HRESULT IsFetchFinished(LONG* finished) override {
        if (fetched == holdAfter && std::this_thread::get_id() != uiThread) {
            while (!loop->IsCancelRequested()) std::this_thread::yield();
        }
        *finished = done_ ? 1 : 0;
        return S_OK;
    }
    HRESULT Fetch(LONG* result) override {
        const LONG next = fetched + 1;
        if (next == throwAt) return E_FAIL;
        if (next == errorAt) {
            *result = ZAN_ERROR;
            return S_OK;
        }
        if (next > rows) {
            done_ = true;
            *result = ZAN_END;
            return S_OK;
        }
        fetched = next;
        *result = ZAN_CONTINUE;
        return S_OK;
    }
    HRESULT CancelQuery(LONG* ok) override {
        ++cancels;
        done_ = true;
        *ok = 1;
        return S_OK;
    }

  private:
    std::atomic<bool> done_{false};
};

// Records what reaches the control, in order, and checks that it all
// happens on the thread that made it.
class RecordingSink final : public FetchSink {
  public:
    std::vector<std::string> calls;
    std::function<void()> onPump;
    std::function<void()> onFetchEnd;
    std::thread::id owner = std::this_thread::get_id();

    void FirstNotice() override { Note("first"); }
    void SetRecordCount(LONG n) override { Note("count " + std::to_string(n)); }
    void FireFetch(LONG n) override { Note("Fetch " + std::to_string(n)); }
    void LimitReached(LONG n) override { Note("limit " + std::to_string(n)); }
    void CommitRead() override { Note("commit"); }
    void FireFetchEnd(BOOL completed, LONG n) override {
        Note("FetchEnd " + std::to_string(completed) + " " + std::to_string(n));
        if (onFetchEnd) onFetchEnd();
    }
    void PumpOne() override {
        if (onPump) onPump();
    }

  private:
    void Note(std::string call) {
        EXPECT_EQ(std::this_thread::get_id(), owner) << call;
        calls.push_back(std::move(call));
    }
};

using Calls = std::vector<std::string>;

// Delivers the notices of a worker run until its end has been delivered.
void DeliverUntilIdle(FetchLoop& loop) {
    while (loop.IsBusy()) {
        if (!loop.DeliverOne()) loop.WaitForNotice(std::chrono::milliseconds(5));
    }
}

struct Fixture {
    ComPtr<RowSource> data = MakeComObject<RowSource>();
    RecordingSink sink;
    FetchLoop loop{data.get(), &sink};
    Fixture() { data->loop = &loop; }
};

TEST(FetchLoopTest, WorkerNotifiesAtTheFloorAndEndsOnTheUserInterfaceThread) {
    Fixture f;
    f.data->rows = 2500;
    ASSERT_TRUE(f.loop.StartWorker(200));  // raised to 1000
    DeliverUntilIdle(f.loop);
    EXPECT_EQ(f.sink.calls, (Calls{"count 1000", "Fetch 1000", "first", "count 2000", "Fetch 2000",
                                   "count 2500", "commit", "FetchEnd 1 2500"}));
    EXPECT_FALSE(f.loop.IsCancelRequested());
    EXPECT_EQ(f.loop.ErrorText(), "");
}

// A window's wake-up in place of waiting on the loop: each queued notice
// calls the waker once, from the worker, and the user-interface thread
// delivers only when woken.
TEST(FetchLoopTest, EachQueuedNoticeWakesTheUserInterfaceThread) {
    Fixture f;
    std::mutex mutex;
    std::condition_variable woken;
    int wakes = 0;
    std::vector<std::thread::id> wakers;
    f.loop.SetWaker([&] {
        std::lock_guard lock(mutex);
        ++wakes;
        wakers.push_back(std::this_thread::get_id());
        woken.notify_all();
    });
    f.data->rows = 2500;
    ASSERT_TRUE(f.loop.StartWorker(1000));
    int seen = 0;
    while (f.loop.IsBusy()) {
        {
            std::unique_lock lock(mutex);
            ASSERT_TRUE(
                woken.wait_for(lock, std::chrono::seconds(30), [&] { return wakes > seen; }));
            seen = wakes;
        }
        f.loop.DeliverAll();
    }
    EXPECT_EQ(f.sink.calls, (Calls{"count 1000", "Fetch 1000", "first", "count 2000", "Fetch 2000",
                                   "count 2500", "commit", "FetchEnd 1 2500"}));
    // Progress at 1000, the first notice, progress at 2000, the end.
    EXPECT_EQ(wakes, 4);
    for (std::thread::id id : wakers) EXPECT_NE(id, f.sink.owner);
}

TEST(FetchLoopTest, UserInterfaceLoopCountsItselfAndQueuesTheEnd) {
    Fixture f;
    f.data->rows = 1000;
    ASSERT_TRUE(f.loop.RunOnUiThread(1000));
    // The grid's count is set by the loop itself, Fetch comes with the next
    // pass's pump; FetchEnd waits in the queue as a posted message would.
    EXPECT_EQ(f.sink.calls, (Calls{"count 1000", "first", "Fetch 1000"}));
    EXPECT_TRUE(f.loop.IsBusy());
    f.loop.DeliverAll();
    EXPECT_EQ(f.sink.calls, (Calls{"count 1000", "first", "Fetch 1000", "count 1000", "commit",
                                   "FetchEnd 1 1000"}));
    EXPECT_FALSE(f.loop.IsBusy());
}

TEST(FetchLoopTest, EndsWithoutRowsAfterTheFirstNoticeActions) {
    for (bool worker : {false, true}) {
        SCOPED_TRACE(worker ? "worker" : "user-interface loop");
        Fixture f;
        ASSERT_TRUE(worker ? f.loop.StartWorker(0) : f.loop.RunOnUiThread(1000));
        DeliverUntilIdle(f.loop);
        EXPECT_EQ(f.sink.calls, (Calls{"first", "count 0", "commit", "FetchEnd 1 0"}));
    }
}

// How each driver's run stops early: the records kept, the error text and
// the cancel request clear again afterwards.
TEST(FetchLoopTest, StopsEarlyWithTheRecordsFetched) {
    struct Case {
        const char* name;
        bool worker;
        LONG errorAt, throwAt;
        LONG end;
        bool errorText;
    } cases[] = {
        {"error, user-interface loop", false, 1201, -1, 1200, false},
        {"error, worker", true, 1201, -1, 1200, false},
        {"failed call, user-interface loop", false, -1, 1201, 1200, true},
        {"failed call, worker", true, -1, 1201, 1200, true},
        {"failed first call, worker", true, -1, 1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.data->rows = 5000;
        f.data->errorAt = c.errorAt;
        f.data->throwAt = c.throwAt;
        ASSERT_TRUE(c.worker ? f.loop.StartWorker(1000) : f.loop.RunOnUiThread(1000));
        DeliverUntilIdle(f.loop);
        ASSERT_FALSE(f.sink.calls.empty());
        EXPECT_EQ(f.sink.calls.back(), "FetchEnd 0 " + std::to_string(c.end));
        EXPECT_EQ(f.loop.ErrorText().empty(), !c.errorText) << f.loop.ErrorText();
        EXPECT_FALSE(f.loop.IsCancelRequested());
        EXPECT_EQ(f.data->cancels, 0);
    }
}

TEST(FetchLoopTest, CancelAfter1500RecordsOnBothDrivers) {
    {
        SCOPED_TRACE("worker, CancelQuery from the user-interface thread");
        Fixture f;
        f.data->rows = 5000;
        f.data->holdAfter = 1500;
        ASSERT_TRUE(f.loop.StartWorker(1000));
        while (f.data->fetched < 1500) std::this_thread::yield();
        f.loop.CancelQuery();
        // The wait ends when the worker has taken the request; its end
        // arrives as a notice.
        EXPECT_FALSE(f.loop.IsCancelRequested());
        DeliverUntilIdle(f.loop);
        EXPECT_EQ(f.sink.calls.back(), "FetchEnd 0 1500");
        EXPECT_EQ(f.data->cancels, 1);
    }
    {
        SCOPED_TRACE("user-interface loop, the dialog's Cancel button");
        Fixture f;
        f.data->rows = 5000;
        f.sink.onPump = [&] {
            if (f.data->fetched == 1500) f.loop.RequestCancel();
        };
        ASSERT_TRUE(f.loop.RunOnUiThread(1000));
        f.loop.DeliverAll();
        EXPECT_EQ(f.sink.calls.back(), "FetchEnd 0 1500");
        EXPECT_FALSE(f.loop.IsCancelRequested());
        EXPECT_EQ(f.data->cancels, 1);
    }
}

TEST(FetchLoopTest, RecordLimitShowsOneMessageAndStops) {
    for (bool worker : {false, true}) {
        SCOPED_TRACE(worker ? "worker" : "user-interface loop");
        Fixture f;
        f.data->rows = 50;
        f.loop.SetRecordLimit(10);
        ASSERT_TRUE(worker ? f.loop.StartWorker(1000) : f.loop.RunOnUiThread(1000));
        DeliverUntilIdle(f.loop);
        EXPECT_EQ(f.sink.calls,
                  (Calls{"limit 10", "first", "count 10", "commit", "FetchEnd 0 10"}));
        EXPECT_EQ(f.data->fetched, 10);
        EXPECT_EQ(f.data->cancels, 1);
    }
}

TEST(FetchLoopTest, OneRunAtATimeAndFetchEndMayStartTheNext) {
    Fixture f;
    f.data->rows = 5000;
    f.data->holdAfter = 10;
    ASSERT_TRUE(f.loop.StartWorker(1000));
    EXPECT_FALSE(f.loop.StartWorker(1000));
    EXPECT_FALSE(f.loop.RunOnUiThread(1000));
    f.loop.CancelQuery();
    EXPECT_FALSE(f.loop.StartWorker(1000)) << "busy until its end is delivered";
    f.data->holdAfter = -1;  // the next run must not wait for a cancel
    BOOL restarted = FALSE;
    f.sink.onFetchEnd = [&] {
        if (!restarted) restarted = f.loop.StartWorker(1000);
    };
    DeliverUntilIdle(f.loop);
    EXPECT_TRUE(restarted);
    EXPECT_EQ(f.sink.calls.back(), "FetchEnd 1 0");
}

TEST(FetchLoopTest, CancelQueryReturnsWhenNothingRuns) {
    Fixture f;
    f.loop.CancelQuery();
    EXPECT_FALSE(f.loop.IsCancelRequested());
}

TEST(FetchLoopTest, CommitRule) {
    struct Case {
        SHORT mode;
        DB_KIND kind;
        LONG autoCommit;
        DBMS_KIND dbms;
        bool commit;
    } cases[] = {
        {0, DB_ODBC, 0, DBMS_ORACLE, true},      {0, DB_ODBC, 0, DBMS_SQLSERVER1, true},
        {0, DB_ODBC, 0, DBMS_SQLSERVER2, true},  {0, DB_ODBC, 0, DBMS_HIRDB, true},
        {0, DB_ODBC, 0, DBMS_POSTGRESQL, false}, {0, DB_ODBC, 0, DBMS_OTHER, false},
        {0, DB_ODBC, 1, DBMS_ORACLE, false},     {1, DB_ODBC, 0, DBMS_ORACLE, false},
        {0, DB_NEC, 0, DBMS_ORACLE, false},      {0, DB_NONE, 0, DBMS_NONE, false},
        {0, DB_ORACLE, 0, DBMS_NONE, true},      {4, DB_ORACLE, 0, DBMS_NONE, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NeedsReadCommit(c.mode, c.kind, c.autoCommit, c.dbms), c.commit)
            << c.mode << " " << c.kind << " " << c.autoCommit << " " << c.dbms;
    }
}

}  // namespace
}  // namespace designer::run
