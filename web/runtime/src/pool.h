#pragma once
// The process's pool of Connection objects, shared by the Command objects of
// every page thread. One mutex guards every read and change of the list and
// of the pooled connections' claims: the sweeps, the reuse search, the
// append, taking a session's connection, giving one back and emptying.
// Slow work on a claimed connection (connecting, queries) runs outside it.
#include <cstddef>
#include <mutex>
#include <vector>

#include "web/runtime/connection.h"

namespace web::runtime {

// Whole minutes from last to now (days and years counted); a time before
// last gives 0, and a span beyond a long the largest long.
QORWEB_RUNTIME_API LONG ElapsedMinutes(DATE last, DATE now);

// The logon a connection is asked to match.
struct PoolLogon {
    LONG dbKind = 0;
    LONG rdbKind = -1;
    BSTR connectionString = BSTR("");
    BSTR server = BSTR("");
    BSTR user = BSTR("");
    BSTR password = BSTR("");
};

class QORWEB_RUNTIME_API ConnectionPool {
  public:
    // Disconnects and drops every idle connection whose last access lies
    // lifeTime minutes or more before now (none when lifeTime is 0 or less),
    // then claims the first idle one with the same logon; null when none.
    ComPtr<IConnection> Reuse(const PoolLogon& logon, LONG lifeTime, DATE now);
    // A place for a connection about to be made: false when maxConnections
    // is not 0 and the pool, with the places kept, holds that many already.
    bool Reserve(LONG maxConnections);
    // Fills a kept place with the connected connection, or gives it back.
    void Add(ComPtr<IConnection> connection);
    void Abandon();
    // Disconnects and drops every idle connection.
    void SweepIdle();
    // Releases a claim (Free) under the lock, then sweeps when asked.
    void GiveBack(IConnection* connection, bool sweep);
    // Claims the idle connection tagged with the session; null when none
    // (one in use is never handed to another holder).
    ComPtr<IConnection> TakeSession(const BSTR& sessionId);
    // Drops every connection (the last Command of the process is gone).
    void Empty();
    std::size_t Size();

  private:
    static bool Idle(IConnection* connection);
    // Drops the idle connections for which expired answers true; they are
    // released after the lock by the caller holding `dropped`.
    template <class F>
    void DropIdle(F&& expired, std::vector<ComPtr<IConnection>>& dropped);

    std::mutex mutex_;
    std::vector<ComPtr<IConnection>> connections_;
    std::size_t reserved_ = 0;
};

}  // namespace web::runtime
