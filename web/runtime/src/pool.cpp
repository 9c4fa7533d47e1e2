// The connection pool of the run-time components.
#include "pool.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace web::runtime {

LONG ElapsedMinutes(DATE last, DATE now) {
    // Whole minutes, with a millisecond's grace for the rounding of DATE
    // fractions (10:58 to 11:03 is 5 minutes, not 4.9999999).
    const double minutes = std::floor((now - last) * 1440.0 + 1e-6);
    // The negated test also sends NaN to 0, along with spans where now lies before last.
    if (!(minutes > 0)) return 0;
    // Casting a double beyond the range of LONG is undefined, so spans that large are capped
    // before the cast.
    if (minutes >= static_cast<double>(std::numeric_limits<LONG>::max())) {
        return std::numeric_limits<LONG>::max();
    }
    return static_cast<LONG>(minutes);
}

// claimed starts as true, so a connection whose get_Using leaves it unwritten counts as in use and
// is never reused or dropped.
bool ConnectionPool::Idle(IConnection* connection) {
    VARIANT_BOOL claimed = VARIANT_TRUE;
    connection->get_Using(&claimed);
    return claimed == VARIANT_FALSE;
}

template <class F>
void ConnectionPool::DropIdle(F&& expired, std::vector<ComPtr<IConnection>>& dropped) {
    // Walks from the end so that erasing entry i leaves the entries still to visit at their
    // indices.
    for (std::size_t i = connections_.size(); i-- > 0;) {
        IConnection* c = connections_[i].get();
        if (!Idle(c) || !expired(c)) continue;
        c->Disconnect();
        // Moving the pointer into dropped puts its final release in the caller's vector, which is
        // destroyed after the lock.
        dropped.push_back(std::move(connections_[i]));
        connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

ComPtr<IConnection> ConnectionPool::Reuse(const PoolLogon& logon, LONG lifeTime, DATE now) {
    // Declared before the lock_guard, so it is destroyed after the unlock and the dropped
    // connections are released outside the mutex.
    std::vector<ComPtr<IConnection>> dropped;
    std::lock_guard lock(mutex_);
    if (lifeTime > 0) {
        DropIdle(
            [&](IConnection* c) {
                DATE last = 0;
                c->get_LastAccess(&last);
                return ElapsedMinutes(last, now) >= lifeTime;
            },
            dropped);
    }
    for (const ComPtr<IConnection>& c : connections_) {
        if (!Idle(c.get())) continue;
        VARIANT_BOOL same = VARIANT_FALSE;
        c->IsConnectionSame(logon.dbKind, logon.rdbKind, logon.connectionString, logon.server,
                            logon.user, logon.password, &same);
        if (!same) continue;
        // The claim is set under the same lock as the Idle check, so two threads can never both
        // take one connection.
        c->put_Using(VARIANT_TRUE);
        return c;
    }
    return nullptr;
}

// reserved_ counts connections being made outside the lock, so parallel callers cannot overshoot
// the limit. With maxConnections 3, two pooled and one reserved give 3 >= 3 and false. A negative
// limit becomes 0, so every call is refused.
bool ConnectionPool::Reserve(LONG maxConnections) {
    std::lock_guard lock(mutex_);
    if (maxConnections != 0 && connections_.size() + reserved_ >=
                                   static_cast<std::size_t>(std::max<LONG>(maxConnections, 0))) {
        return false;
    }
    ++reserved_;
    return true;
}

void ConnectionPool::Add(ComPtr<IConnection> connection) {
    std::lock_guard lock(mutex_);
    // The guard keeps an Add with no Reserve before it from wrapping reserved_ below zero.
    if (reserved_ > 0) --reserved_;
    connections_.push_back(std::move(connection));
}

void ConnectionPool::Abandon() {
    std::lock_guard lock(mutex_);
    // Hands back the place when the connection could not be made.
    if (reserved_ > 0) --reserved_;
}

void ConnectionPool::SweepIdle() {
    std::vector<ComPtr<IConnection>> dropped;
    std::lock_guard lock(mutex_);
    DropIdle([](IConnection*) { return true; }, dropped);
}

void ConnectionPool::GiveBack(IConnection* connection, bool sweep) {
    std::vector<ComPtr<IConnection>> dropped;
    std::lock_guard lock(mutex_);
    // A null connection is allowed; only the sweep then runs.
    if (connection) connection->Free();
    if (sweep) DropIdle([](IConnection*) { return true; }, dropped);
}

ComPtr<IConnection> ConnectionPool::TakeSession(const BSTR& sessionId) {
    // Connections nobody tagged belong to no session.
    if (sessionId.empty()) return nullptr;
    std::lock_guard lock(mutex_);
    for (const ComPtr<IConnection>& c : connections_) {
        BSTR tag;
        c->get_SessionID(&tag);
        if (tag.str() != sessionId.str() || !Idle(c.get())) continue;
        c->put_Using(VARIANT_TRUE);
        return c;
    }
    return nullptr;
}

void ConnectionPool::Empty() {
    std::vector<ComPtr<IConnection>> dropped;
    {
        std::lock_guard lock(mutex_);
        // The swap leaves the pool empty under the lock. The connections are not disconnected
        // here, only released.
        dropped.swap(connections_);
    }
    // Released outside the lock: a connection's release may reach back here.
}

std::size_t ConnectionPool::Size() {
    std::lock_guard lock(mutex_);
    // The count leaves out reserved places.
    return connections_.size();
}

}  // namespace web::runtime
