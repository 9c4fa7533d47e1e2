// API objects on several threads: a call held inside the test driver module
// stands for a request that is still in a driver.
#include <atomic>
#include <thread>

#include "apitest.h"

namespace {

using namespace apitest;

// The longest time in milliseconds that waitHeld waits for a held call.
constexpr std::int32_t kWaitMs = 10000;

class Threads : public ApiTest {
  protected:
    // Releasing any held call lets a driver thread return even when an assertion ended the test
    // early; the shared connect wait is set back after tests that lower it.
    void TearDown() override {
        Oracle().release();
        qorapi::SetSharedConnectWait(std::chrono::milliseconds(10000));
    }
};

// Waits until the condition holds, at most ten seconds.
template <class F>
bool Eventually(F condition) {
    // The loop yields rather than sleeps and returns false once ten seconds have passed with the
    // condition still false.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST_F(Threads, ARequestOfAnotherObjectAnswersAtOnceWhileOneIsInADriver) {
    auto first = Bound(DB_ORACLE);
    auto second = Bound(DB_ORACLE);
    auto third = Bound(DB_ORACLE);
    ConnectOk(first.get());
    ConnectOk(second.get());
    ConnectOk(third.get());

    // The next ZanTransact blocks inside the driver until release, standing in for a request still
    // running.
    Oracle().hold("ZanTransact");
    LONG held = -99;
    std::thread inside([&] { first->Transact(ZAN_TRANSACT_COMMIT, &held); });
    // Returns once one call is held, so the requests below are sure to meet a busy driver.
    ASSERT_EQ(Oracle().waitHeld(1, kWaitMs), 1);

    LONG ret = 0;
    // The second object answers at once with ZAN_UNKNOWN and shows one message instead of waiting.
    ASSERT_EQ(second->Transact(ZAN_TRANSACT_COMMIT, &ret), S_OK);
    EXPECT_EQ(ret, ZAN_UNKNOWN);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "処理中です");
    EXPECT_EQ(messages()[0].caption, "[TOLQ] Vantor");
    // With messages turned off, the refused Cancel adds nothing to the message list.
    second->put_DispMessage(0);
    ASSERT_EQ(second->Cancel(&ret), S_OK);
    EXPECT_EQ(ret, ZAN_UNKNOWN);
    EXPECT_EQ(messages().size(), 1u);

    // A shared-use request goes in all the same, and when it is done the
    // request still inside keeps others out.
    second->put_UseQorWeb(1);
    // With shared use turned on, the Cancel gets past the busy check and reaches the driver, which
    // has no data.
    ASSERT_EQ(second->Cancel(&ret), S_OK);
    EXPECT_EQ(ret, ZAN_NO_DATA);
    third->put_DispMessage(0);
    // The third object is still shut out, because the first request is still held.
    ASSERT_EQ(third->Cancel(&ret), S_OK);
    EXPECT_EQ(ret, ZAN_UNKNOWN);

    Oracle().release();
    inside.join();
    EXPECT_EQ(held, ZAN_OK);
    // After the held request returns, the third object gets in.
    ASSERT_EQ(third->Cancel(&ret), S_OK);
    EXPECT_EQ(ret, ZAN_NO_DATA);
}

TEST_F(Threads, OfManyRacingRequestsExactlyOneGetsIn) {
    constexpr int kThreads = 16;
    std::vector<ComPtr<qorapi::CQorApi>> apis;
    for (int i = 0; i < kThreads; ++i) {
        apis.push_back(Bound(DB_ORACLE));
        // Messages are turned off so that the refused requests do not collect in the message list.
        apis.back()->put_DispMessage(0);
        ConnectOk(apis.back().get());
    }
    Oracle().hold("ZanTransact");
    std::atomic<bool> go{false};
    std::atomic<int> done{0};
    std::vector<LONG> results(kThreads, -99);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            while (!go) std::this_thread::yield();
            apis[i]->Transact(ZAN_TRANSACT_COMMIT, &results[i]);
            ++done;
        });
    }
    go = true;
    // The fifteen refused requests must return while the one request is still held, which shows
    // that they did not wait for it; the asserts come after the joins so that no thread is left
    // joinable.
    const bool othersDone = Eventually([&] { return done == kThreads - 1; });
    const bool oneHeld = Oracle().waitHeld(1, kWaitMs) == 1;
    Oracle().release();
    for (std::thread& t : threads) t.join();
    ASSERT_TRUE(othersDone);
    ASSERT_TRUE(oneHeld);
    EXPECT_EQ(std::count(results.begin(), results.end(), ZAN_OK), 1);
    EXPECT_EQ(std::count(results.begin(), results.end(), ZAN_UNKNOWN), kThreads - 1);
    // Only the request that got in reached the driver.
    EXPECT_EQ(Oracle().CallsOf("ZanTransact").size(), 1u);
}

TEST_F(Threads, ASharedUseConnectWaitsForAnotherOnlySoLong) {
    // A shared-use connect waits only 50 ms for another connect in progress.
    qorapi::SetSharedConnectWait(std::chrono::milliseconds(50));
    auto first = Bound(DB_ORACLE);
    auto second = Bound(DB_ORACLE);
    first->put_UseQorWeb(1);
    second->put_UseQorWeb(1);

    Oracle().hold("ZanConnect");
    LONG firstResult = -99;
    std::thread connecting(
        [&] { first->Connect(BSTR("db"), BSTR("a"), BSTR("p"), BSTR(), &firstResult); });
    ASSERT_EQ(Oracle().waitHeld(1, kWaitMs), 1);
    LONG ret = -99;
    // The second connect gives up after the wait with ZAN_NOT_CONNECT, and the call count shows
    // that it never reached the driver.
    ASSERT_EQ(second->Connect(BSTR("db"), BSTR("b"), BSTR("p"), BSTR(), &ret), S_OK);
    EXPECT_EQ(ret, ZAN_NOT_CONNECT);
    EXPECT_EQ(Oracle().CallsOf("ZanConnect").size(), 1u);
    // Starting at 1 makes the check prove that IsConnected wrote 0.
    LONG connected = 1;
    second->IsConnected(&connected);
    EXPECT_EQ(connected, 0);

    Oracle().release();
    connecting.join();
    EXPECT_EQ(firstResult, ZAN_OK);
    // Once the first connect is done, the same request succeeds.
    ASSERT_EQ(second->Connect(BSTR("db"), BSTR("b"), BSTR("p"), BSTR(), &ret), S_OK);
    EXPECT_EQ(ret, ZAN_OK);
}

TEST_F(Threads, SharedUseObjectsComeAndGoOnAnyThread) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 20;
    std::atomic<int> connected{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Each thread creates, connects and disconnects a fresh object twenty times, so objects
        // are made and dropped on many threads at once.
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                auto api = NewApi();
                api->put_UseQorWeb(1);
                // A failed kind setting ends the thread early, and the connected count then falls
                // short.
                if (api->put_DBKind(DB_ORACLE) != S_OK) return;
                LONG ret = -99;
                api->Connect(BSTR("db"), BSTR("u"), BSTR("p"), BSTR(), &ret);
                if (ret == ZAN_OK) ++connected;
                api->Disconnect(&ret);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    // All 8 × 20 = 160 connects must succeed, with no message shown.
    EXPECT_EQ(connected, kThreads * kRounds);
    EXPECT_TRUE(messages().empty());
}

}  // namespace
