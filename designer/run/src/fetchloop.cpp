#include "designer/run/fetchloop.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "core/dbprofile.h"
#include "zan/zan.h"

namespace designer::run {

namespace {

// A failed call through the data object's interface ends the loop as an
// error would, with the call and its result kept for the error text.
void Check(HRESULT hr, const char* call) {
    if (SUCCEEDED(hr)) return;
    char text[96];
    std::snprintf(text, sizeof text, "%s: 0x%08X", call, static_cast<unsigned>(hr));
    throw std::runtime_error(text);
}

// How long CancelQuery waits for a loop that neither takes the request nor
// ends: a data object stuck in a call must not freeze the user interface.
constexpr auto kCancelWait = std::chrono::seconds(30);

}  // namespace

bool NeedsReadCommit(SHORT mode, DB_KIND dbKind, LONG autoCommit, DBMS_KIND dbms) {
    return sql::Profile(dbKind, RDB_NONE, dbms).NeedsReadCommit(mode, autoCommit != 0);
}

FetchLoop::~FetchLoop() {
    if (worker_.joinable()) {
        cancel_.store(true);
        worker_.join();
    }
}

std::string FetchLoop::ErrorText() const {
    std::lock_guard lock(mutex_);
    return error_;
}

bool FetchLoop::Begin() {
    bool idle = false;
    if (!busy_.compare_exchange_strong(idle, true)) return false;
    // The end notice of the previous run may still be queued: its worker
    // has finished but is not joined yet.
    JoinWorker();
    cancel_.store(false);
    std::lock_guard lock(mutex_);
    error_.clear();
    return true;
}

BOOL FetchLoop::RunOnUiThread(LONG interval) {
    if (!Begin()) return FALSE;
    uiLoop_ = true;
    Run(interval, true);
    uiLoop_ = false;
    return TRUE;
}

BOOL FetchLoop::StartWorker(LONG interval) {
    if (!Begin()) return FALSE;
    const LONG step = interval < kWorkerNoticeFloor ? kWorkerNoticeFloor : interval;
    worker_ = std::thread([this, step] { Run(step, false); });
    return TRUE;
}

void FetchLoop::Run(LONG interval, bool onUiThread) {
    LONG n = 0;
    bool firstPending = true;
    bool early = true;
    // Every failure ends the run as a stopped one; nothing above a worker
    // could catch it.
    try {
        early = Loop(interval, onUiThread, n, firstPending);
    } catch (const std::exception& e) {
        std::lock_guard lock(mutex_);
        error_ = e.what();
    } catch (...) {
        std::lock_guard lock(mutex_);
        error_ = "Fetch: unknown failure";
    }
    if (firstPending) {
        if (onUiThread) {
            sink_->FirstNotice();
        } else {
            Queue({FetchNotice::kFirst});
        }
    }
    // A request that came after the loop's last look is moot as well.
    cancel_.store(false);
    Queue({FetchNotice::kEnd, false, !early, n});
}

bool FetchLoop::Loop(LONG interval, bool onUiThread, LONG& n, bool& firstPending) {
    LONG sinceNotice = 0;
    for (;;) {
        LONG finished = 0;
        Check(data_->IsFetchFinished(&finished), "IsFetchFinished");
        if (finished) return false;
        if (onUiThread) {
            sink_->PumpOne();
            DeliverOne();
        }
        if (cancel_.load()) {
            LONG ignored = 0;
            Check(data_->CancelQuery(&ignored), "CancelQuery");
            return true;
        }
        LONG result = 0;
        Check(data_->Fetch(&result), "Fetch");
        if (result == ZAN_END) return false;
        if (result != ZAN_CONTINUE) return true;
        ++n;
        ++sinceNotice;
        if (n >= limit_) {
            if (onUiThread) {
                sink_->LimitReached(limit_);
            } else {
                Queue({FetchNotice::kLimit, false, false, limit_});
            }
            LONG ignored = 0;
            Check(data_->CancelQuery(&ignored), "CancelQuery");
            return true;
        }
        if (sinceNotice == interval) {
            sinceNotice = 0;
            if (onUiThread) sink_->SetRecordCount(n);
            Queue({FetchNotice::kProgress, onUiThread, false, n});
            if (firstPending) {
                firstPending = false;
                if (onUiThread) {
                    sink_->FirstNotice();
                } else {
                    Queue({FetchNotice::kFirst});
                }
            }
        }
    }
}

void FetchLoop::Queue(FetchNotice notice) {
    std::function<void()> waker;
    {
        std::lock_guard lock(mutex_);
        notices_.push_back(notice);
        waker = waker_;
    }
    queued_.notify_all();
    if (waker) waker();
}

void FetchLoop::SetWaker(std::function<void()> waker) {
    std::lock_guard lock(mutex_);
    waker_ = std::move(waker);
}

bool FetchLoop::DeliverOne() {
    FetchNotice notice;
    {
        std::lock_guard lock(mutex_);
        if (notices_.empty()) return false;
        notice = notices_.front();
        notices_.pop_front();
    }
    Deliver(notice);
    return true;
}

int FetchLoop::DeliverAll() {
    int delivered = 0;
    while (DeliverOne()) ++delivered;
    return delivered;
}

bool FetchLoop::WaitForNotice(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return queued_.wait_for(lock, timeout, [this] { return !notices_.empty(); });
}

void FetchLoop::Deliver(const FetchNotice& notice) {
    switch (notice.kind) {
        case FetchNotice::kFirst:
            sink_->FirstNotice();
            break;
        case FetchNotice::kProgress:
            if (!notice.counted) sink_->SetRecordCount(notice.count);
            sink_->FireFetch(notice.count);
            break;
        case FetchNotice::kLimit:
            sink_->LimitReached(notice.count);
            break;
        case FetchNotice::kEnd:
            // The busy flag clears before FetchEnd so that its handler may
            // start the next run (an export) at once.
            JoinWorker();
            sink_->SetRecordCount(notice.count);
            sink_->CommitRead();
            busy_.store(false);
            sink_->FireFetchEnd(notice.completed ? TRUE : FALSE, notice.count);
            break;
    }
}

void FetchLoop::JoinWorker() {
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

void FetchLoop::CancelQuery() {
    LONG finished = 0;
    if (FAILED(data_->IsFetchFinished(&finished)) || finished || !busy_.load()) return;
    cancel_.store(true);
    // Called from a message the user-interface loop pumped: that loop sits
    // below on this thread's stack and takes the request when this returns.
    if (uiLoop_) return;
    const auto deadline = std::chrono::steady_clock::now() + kCancelWait;
    while (cancel_.load() && busy_.load() && std::chrono::steady_clock::now() < deadline) {
        sink_->PumpOne();
        if (!DeliverOne()) WaitForNotice(std::chrono::milliseconds(5));
    }
}

}  // namespace designer::run
