/*
 * Keeps the table of per-request rules and the process-wide count of requests inside a driver or
 * the SQL Server object. RuleOf picks a row by the enumerator's value, so rows must stay in
 * enumeration order. Each BusyMark object adds at most one unit to the shared count and records
 * that in held_, so Release and the destructor remove only that unit, and a mark released early is
 * not removed twice.
 */
#include "api/requestframe.h"

#include <atomic>
#include <iterator>

namespace qorapi {

namespace {

// Zero means no request is inside; TryTake moves it only from zero to one, while Add raises it
// from any value.
std::atomic<int> requestsInside{0};

constexpr std::optional<LONG> kNoInitial;
// Connect and ConnectNEC start plRet at -1 before the kind check; kNoInitial leaves plRet as the
// caller passed it.
constexpr std::optional<LONG> kFromMinusOne = -1;

using K = Kinds;
using W = WebPath;
using E = Entry;

// One row per request, in the order of the Request enumeration.
constexpr RequestRule kRules[] = {
    /* Connect */ {true, K::DriversOrSqlServer, W::Own, true, E::Connect, kFromMinusOne, false},
    /* ConnectNEC */ {true, K::Drivers, W::Own, true, E::NecConnect, kFromMinusOne, false},
    /* Disconnect */
    {true, K::DriversOrSqlServer, W::NothingSent, false, E::Disconnect, kNoInitial, false},
    /* QueryCommand */ {true, K::Drivers, W::Unknown, true, E::QueryCommand, kNoInitial, false},
    /* QuerySQL */ {true, K::DriversOrSqlServer, W::Own, false, E::QuerySQL, kNoInitial, false},
    /* QuerySQL2 */ {true, K::Drivers, W::Unknown, false, E::QuerySQL2, kNoInitial, false},
    /* Fetch */ {true, K::DriversOrSqlServer, W::Own, false, E::Fetch, kNoInitial, false},
    /* FetchSjis */ {true, K::DriversOrSqlServer, W::Own, false, E::Fetch, kNoInitial, false},
    /* PrepareExecute */
    {true, K::Drivers, W::None, false, E::PrepareExecute, kNoInitial, false},
    /* SetParam */ {true, K::Drivers, W::None, false, E::SetParam, kNoInitial, false},
    /* Transact */
    {true, K::DriversOrSqlServer, W::Unknown, false, E::Transact, kNoInitial, false},
    /* DBInfo */ {true, K::DriversOrSqlServer, W::Own, true, E::DBInfo, kNoInitial, false},
    /* FileInfo */ {true, K::Drivers, W::Unknown, false, E::FileInfo, kNoInitial, false},
    /* SetOption */ {true, K::Drivers, W::Own, false, E::SetOption, kNoInitial, false},
    /* Cancel */ {true, K::DriversOrSqlServer, W::Unknown, false, E::Cancel, kNoInitial, false},
    /* GetError */ {true, K::DriversOrSqlServer, W::Own, false, E::Error, kNoInitial, false},
    /* GetAutoCommit */ {false, K::Any, W::None, false, E::None, kNoInitial, false},
    /* GetQuoteChar */ {false, K::Any, W::None, false, E::None, kNoInitial, false},
    /* SetLockFlag */ {false, K::DriversOrSqlServer, W::None, false, E::None, kNoInitial, false},
    /* SetTimeoutOption */
    {false, K::DriversOrSqlServer, W::Own, false, E::None, kNoInitial, true},
    /* CanUseSelect */ {false, K::Any, W::None, false, E::None, kNoInitial, false},
};
// A request added before CanUseSelect without a row of its own here breaks the build.
static_assert(std::size(kRules) == static_cast<std::size_t>(Request::CanUseSelect) + 1);

}  // namespace

const RequestRule& RuleOf(Request request) {
    return kRules[static_cast<std::size_t>(request)];
}

bool BusyMark::TryTake() {
    if (held_) return true;
    int expected = 0;
    // With the count at 1 from another request the exchange fails, expected becomes 1, and this
    // mark stays unheld.
    if (!requestsInside.compare_exchange_strong(expected, 1)) return false;
    held_ = true;
    return true;
}

void BusyMark::Add() {
    if (held_) return;
    // Two shared-use marks make the count 2, and every TryTake fails until both are released.
    requestsInside.fetch_add(1);
    held_ = true;
}

void BusyMark::Release() {
    if (!held_) return;
    requestsInside.fetch_sub(1);
    held_ = false;
}

}  // namespace qorapi
