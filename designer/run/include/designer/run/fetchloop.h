#pragma once
// The fetch loop of a run: records are pulled from the data object one at a
// time, either on the user-interface thread (one message pumped per pass) or
// on one worker thread. Whatever the user sees moves on the user-interface
// thread: the loop queues notices and the control delivers them from there.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "core/vantordata.h"

namespace designer::run {

// What the loop asks of the control; every member runs on the
// user-interface thread.
class FetchSink {
  public:
    virtual ~FetchSink() = default;
    // The form control's ReportSpool, then repainting of the grid and of the
    // form control resumed.
    virtual void FirstNotice() = 0;
    virtual void SetRecordCount(LONG count) = 0;
    virtual void FireFetch(LONG count) = 0;
    // Message 20080 (the control shows it only while DispMessage is set).
    virtual void LimitReached(LONG limit) = 0;
    // The commit of a search where the connection needs it.
    virtual void CommitRead() = 0;
    virtual void FireFetchEnd(BOOL completed, LONG count) = 0;
    // One step of the user-interface thread's message pump.
    virtual void PumpOne() {}
};

// The notice queued for the user-interface thread.
struct FetchNotice {
    enum Kind { kFirst, kProgress, kLimit, kEnd } kind;
    bool counted = false;  // a progress whose record count was already set
    bool completed = false;
    LONG count = 0;
};

// The record limit of a run and the smallest notice interval of the worker.
inline constexpr LONG kFetchRecordLimit = 999999;
inline constexpr LONG kWorkerNoticeFloor = 1000;

// Whether the end of a run commits the read transaction: a search on a
// database that needs it (not NEC, not none, not auto-commit; through ODBC
// only for the DBMSs that hold a read transaction open otherwise).
bool NeedsReadCommit(SHORT mode, DB_KIND dbKind, LONG autoCommit, DBMS_KIND dbms);

class FetchLoop {
  public:
    FetchLoop(IVantorData* data, FetchSink* sink) : data_(data), sink_(sink) {}
    ~FetchLoop();
    FetchLoop(const FetchLoop&) = delete;
    FetchLoop& operator=(const FetchLoop&) = delete;

    void SetRecordLimit(LONG limit) { limit_ = limit; }
    bool IsBusy() const { return busy_.load(); }
    bool IsCancelRequested() const { return cancel_.load(); }
    // The Cancel button of the progress dialog.
    void RequestCancel() { cancel_.store(true); }
    // The text of the failure that ended the last worker run, "" when none.
    std::string ErrorText() const;

    // Runs the loop on the calling (user-interface) thread with the given
    // notice interval; returns when it has ended. The end notice waits in
    // the queue, as a posted message would. FALSE when a run is busy.
    BOOL RunOnUiThread(LONG interval);
    // Starts the worker with the given interval (raised to the floor) and
    // returns at once. FALSE when a run is busy: one worker at most.
    BOOL StartWorker(LONG interval);
    // Stops a running fetch: sets the cancel request and delivers notices
    // until the loop has taken it or ended on its own. The wait is bounded.
    void CancelQuery();

    // An output run on the user-interface thread holds the loop busy: no
    // fetch starts meanwhile, and CancelQuery sets the request for the
    // output to take between records. FALSE when a run is busy.
    bool BeginOutput() {
        if (!Begin()) return false;
        uiLoop_ = true;
        return true;
    }
    void EndOutput() {
        uiLoop_ = false;
        cancel_.store(false);
        busy_.store(false);
    }
    void ClearCancel() { cancel_.store(false); }

    // Delivers the oldest queued notice; whether there was one.
    bool DeliverOne();
    // Delivers every queued notice.
    int DeliverAll();
    // Waits until a notice is queued or the timeout passes (for a host
    // without its own wake-up); whether one is queued.
    bool WaitForNotice(std::chrono::milliseconds timeout);
    // Called after each notice is queued, on the queuing thread, so that a
    // window can ask the user-interface thread to deliver; none by default.
    void SetWaker(std::function<void()> waker);

  private:
    bool Begin();
    // Both drivers: the loop, then the first-notice actions when still
    // pending and the end notice.
    void Run(LONG interval, bool onUiThread);
    // The loop's steps; returns whether it stopped early.
    bool Loop(LONG interval, bool onUiThread, LONG& n, bool& firstPending);
    void Queue(FetchNotice notice);
    void Deliver(const FetchNotice& notice);
    void JoinWorker();

    IVantorData* data_;
    FetchSink* sink_;
    LONG limit_ = kFetchRecordLimit;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> busy_{false};
    bool uiLoop_ = false;  // the user-interface loop is running
    std::thread worker_;
    mutable std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<FetchNotice> notices_;
    std::string error_;
    std::function<void()> waker_;  // guarded by mutex_
};

}  // namespace designer::run
