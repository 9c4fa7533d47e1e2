/*
 * Tests a connection point, where a source object exposes one ConnectionPoint through
 * FindConnectionPointIn. Sinks connect with Advise and get back cookies, and FireModify calls each
 * connected sink's Invoke with kModify. All tests share two globals: g_live counts live CSource
 * and CSink objects, and g_log records each Invoke by sink name. SetUp clears the log, and
 * TearDown requires g_live to be back at zero, so every test must drop all references, including
 * those the point holds, before it ends. The tests cover firing order, Advise and Unadvise from
 * inside a firing, source lifetime, refusal of unsuitable sinks, and enumeration snapshots.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "com/connection.h"

namespace {

// The two GUIDs differ only in their last digit: kEvents is the point's interface, and
// kOtherEvents is one that no point answers.
constexpr IID kEvents = MakeGuid("7a4c2d10-3e5f-4b6a-8c9d-0e1f2a3b4c01");
constexpr IID kOtherEvents = MakeGuid("7a4c2d10-3e5f-4b6a-8c9d-0e1f2a3b4c02");
constexpr DISPID kModify = 1;

// Each constructor increments and each destructor decrements this count, so a reference leaked by
// the point shows up in TearDown as a nonzero count.
int g_live = 0;
std::vector<std::string> g_log;

class CSource final : public ComImpl<IConnectionPointContainer> {
  public:
    CSource() { ++g_live; }
    ~CSource() override { --g_live; }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** pp) override {
        return FindConnectionPointIn({&events_}, riid, pp);
    }
    void FireModify() { events_.Fire(kModify); }
    ConnectionPoint& events() { return events_; }

  private:
    // The point is built with its container and kEvents; FindConnectionPoint searches only this
    // point, so any other IID fails.
    ConnectionPoint events_{this, kEvents};
};

// Answers the event interface with its IDispatch and logs every call.
class CSink final : public ComImpl<IDispatch> {
  public:
    explicit CSink(std::string name, HRESULT answer = S_OK)
        : name_(std::move(name)), answer_(answer) {
        ++g_live;
    }
    ~CSink() override { --g_live; }

    HRESULT GetIDsOfNames(REFIID, const char* const*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* dp, VARIANT* result,
                   EXCEPINFO* excep, UINT* argErr) override {
        // Checks the exact shape Fire must use: a plain method call with no arguments, no result,
        // no EXCEPINFO and no argErr. A mismatch logs "name(bad call)", so the expected log of the
        // calling test fails visibly.
        bool shapeOk = id == kModify && riid == IID_NULL && lcid == LOCALE_USER_DEFAULT &&
                       flags == DISPATCH_METHOD && dp && dp->cArgs == 0 && dp->cNamedArgs == 0 &&
                       !result && !excep && !argErr;
        g_log.push_back(shapeOk ? name_ : name_ + "(bad call)");
        // Runs after logging, so a test can re-enter the point mid-firing (Advise, Unadvise, or
        // release the source) and still see this sink's call recorded.
        if (during) during();
        // A failing answer does not stop later sinks: the first test gives a and b failure codes
        // and c is still called.
        return answer_;
    }

    std::function<void()> during;

  protected:
    // Only kEvents is answered beyond the base interfaces; a sink without it is refused by Advise
    // (see CPlain below).
    bool QueryExtraInterface(REFIID riid, void** ppv) override {
        if (riid != kEvents) return false;
        *ppv = static_cast<IDispatch*>(this);
        return true;
    }

  private:
    std::string name_;
    HRESULT answer_;
};

// Uses EXPECT rather than ASSERT, so a failed lookup returns an empty pointer and the test keeps
// running.
ComPtr<IConnectionPoint> PointOf(const ComPtr<CSource>& source) {
    ComPtr<IConnectionPoint> cp;
    EXPECT_EQ(source->FindConnectionPoint(kEvents, cp.put()), S_OK);
    return cp;
}

// The sink is passed as IUnknown, and the cookie must be nonzero because a failed Advise writes 0.
DWORD Connect(IConnectionPoint* cp, const ComPtr<CSink>& sink) {
    DWORD cookie = 0;
    EXPECT_EQ(cp->Advise(sink.As<IUnknown>().get(), &cookie), S_OK);
    EXPECT_NE(cookie, 0u);
    return cookie;
}

class ConnectionPointTest : public ::testing::Test {
  protected:
    void SetUp() override { g_log.clear(); }
    void TearDown() override { EXPECT_EQ(g_live, 0); }
};

TEST_F(ConnectionPointTest, SinksAreCalledInConnectionOrderDespiteFailures) {
    auto source = MakeComObject<CSource>();
    auto a = MakeComObject<CSink>("a", E_FAIL);
    auto b = MakeComObject<CSink>("b", DISP_E_MEMBERNOTFOUND);
    auto c = MakeComObject<CSink>("c");
    auto cp = PointOf(source);
    Connect(cp.get(), a);
    DWORD cb = Connect(cp.get(), b);
    Connect(cp.get(), c);

    source->FireModify();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a", "b", "c"}));

    // A cookie is valid only once: after Unadvise the same cookie reports CONNECT_E_NOCONNECTION.
    EXPECT_EQ(cp->Unadvise(cb), S_OK);
    EXPECT_EQ(cp->Unadvise(cb), CONNECT_E_NOCONNECTION);
    Connect(cp.get(), b);  // reconnected: now last
    g_log.clear();
    source->FireModify();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a", "c", "b"}));
}

TEST_F(ConnectionPointTest, ConnectingAndDisconnectingDuringFiringIsSafe) {
    auto source = MakeComObject<CSource>();
    auto cp = PointOf(source);
    auto a = MakeComObject<CSink>("a");
    auto b = MakeComObject<CSink>("b");
    auto c = MakeComObject<CSink>("c");
    auto d = MakeComObject<CSink>("d");
    Connect(cp.get(), a);
    DWORD cb = Connect(cp.get(), b);
    DWORD cc = Connect(cp.get(), c);

    // a disconnects c (later in the list) and connects d; b disconnects itself.
    a->during = [&] {
        cp->Unadvise(cc);
        Connect(cp.get(), d);
    };
    b->during = [&] { cp->Unadvise(cb); };
    c.reset();  // the point holds c's only reference until a disconnects it
    source->FireModify();
    // c is skipped because a unadvised it before its turn, and d, connected during the firing, is
    // not called in this firing; b unadvising itself does not undo its own logged call.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a", "b"}));

    a->during = nullptr;
    g_log.clear();
    source->FireModify();
    // With a's hook removed, the list is a then d, because d was appended after c was removed.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a", "d"}));
}

TEST_F(ConnectionPointTest, SinkMayReleaseTheLastReferenceToTheSource) {
    auto source = MakeComObject<CSource>();
    auto a = MakeComObject<CSink>("a");
    auto b = MakeComObject<CSink>("b");
    {
        auto cp = PointOf(source);
        Connect(cp.get(), a);
        Connect(cp.get(), b);
    }
    CSource* raw = source.get();
    a->during = [&] { source.reset(); };
    raw->FireModify();  // the source stays alive until the firing ends
    // b is still called after the source lost its last outside reference, and the source dies only
    // after the firing.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a", "b"}));
    a->during = nullptr;
}

TEST_F(ConnectionPointTest, PointSharesTheSourceLifetimeAndRefusesWrongSinks) {
    auto source = MakeComObject<CSource>();
    ComPtr<IConnectionPoint> cp = PointOf(source);
    ComPtr<IConnectionPoint> none;
    // An unanswered IID gives CONNECT_E_NOCONNECTION and leaves the out pointer null.
    EXPECT_EQ(source->FindConnectionPoint(kOtherEvents, none.put()), CONNECT_E_NOCONNECTION);
    EXPECT_FALSE(none);

    IID iid;
    ASSERT_EQ(cp->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, kEvents);
    ComPtr<IConnectionPointContainer> back;
    ASSERT_EQ(cp->GetConnectionPointContainer(back.put()), S_OK);
    // The container handed back is the source object itself, seen through its
    // IConnectionPointContainer base.
    EXPECT_EQ(back.get(), static_cast<IConnectionPointContainer*>(source.get()));
    // Releases the extra reference so that only source and cp keep the source alive for the
    // lifetime check below.
    back = nullptr;

    // A sink that does not answer the event interface cannot connect.
    class CPlain final : public ComImpl<IConnectionPointContainer> {
        HRESULT FindConnectionPoint(REFIID, IConnectionPoint**) override { return E_NOTIMPL; }
    };
    auto plain = MakeComObject<CPlain>();
    // Preset to a nonzero value to prove that a refused Advise writes 0 into the cookie.
    DWORD cookie = 77;
    EXPECT_EQ(cp->Advise(plain.get(), &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);
    // A null sink is refused with E_POINTER before any interface lookup.
    EXPECT_EQ(cp->Advise(nullptr, &cookie), E_POINTER);

    // Holding only the point keeps the source alive.
    source = nullptr;
    EXPECT_EQ(g_live, 1);
    // Dropping the point's last reference destroys the source, which TearDown then checks.
    cp = nullptr;
}

TEST_F(ConnectionPointTest, EnumConnectionsWalksSinksInConnectionOrder) {
    auto source = MakeComObject<CSource>();
    auto cp = PointOf(source);
    ComPtr<CSink> sinks[3] = {MakeComObject<CSink>("a"), MakeComObject<CSink>("b"),
                              MakeComObject<CSink>("c")};
    DWORD cookies[3];
    for (int i = 0; i < 3; ++i) cookies[i] = Connect(cp.get(), sinks[i]);

    ComPtr<IEnumConnections> e;
    ASSERT_EQ(cp->EnumConnections(e.put()), S_OK);
    cp->Unadvise(cookies[0]);  // the enumeration keeps what it saw
    CONNECTDATA got[2];
    ULONG fetched = 0;
    // The first two entries include a, even though it was unadvised after the enumerator was made.
    ASSERT_EQ(e->Next(2, got, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(got[0].dwCookie, cookies[0]);
    EXPECT_TRUE(IsSameObject(got[0].pUnk.get(), sinks[0].get()));
    EXPECT_EQ(got[1].dwCookie, cookies[1]);

    ComPtr<IEnumConnections> clone;
    // The clone starts at the same position as e, so both of them yield c next.
    ASSERT_EQ(e->Clone(clone.put()), S_OK);
    // Asking for two entries when one is left gives S_FALSE with fetched set to 1.
    EXPECT_EQ(e->Next(2, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(got[0].dwCookie, cookies[2]);
    // A null fetched pointer is accepted when one entry is requested.
    ASSERT_EQ(clone->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0].dwCookie, cookies[2]);

    // Connections() reflects the live list, not the snapshot: a is gone, so b comes first.
    std::vector<CONNECTDATA> now = source->events().Connections();
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0].dwCookie, cookies[1]);
}

}  // namespace
