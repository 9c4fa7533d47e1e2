#pragma once
// The frame every request of the API object runs in: which checks a request
// makes, in which order, and the process-wide mark of requests that are
// inside a driver or the SQL Server object.
#include <cstdint>
#include <optional>

#include "com/types.h"

namespace qorapi {

enum class Request : std::uint8_t {
    Connect,
    ConnectNEC,
    Disconnect,
    QueryCommand,
    QuerySQL,
    QuerySQL2,
    Fetch,
    FetchSjis,
    PrepareExecute,
    SetParam,
    Transact,
    DBInfo,
    FileInfo,
    SetOption,
    Cancel,
    GetError,
    GetAutoCommit,
    GetQuoteChar,
    SetLockFlag,
    SetTimeoutOption,
    CanUseSelect,
};

// The database kinds a request accepts; any other gives message 515.
enum class Kinds : std::uint8_t {
    Drivers,             // 1 to 5
    DriversOrSqlServer,  // 1 to 5 and 7
    Any,
};

// What a request does in web-service mode.
enum class WebPath : std::uint8_t {
    Own,          // its own path through the web-service client
    Unknown,      // answers ZAN_UNKNOWN, sending nothing
    NothingSent,  // goes on without the driver or the SQL Server object
    None,         // no path of its own: the mode changes nothing
};

// The driver function a request needs; without it message 516.
enum class Entry : std::uint8_t {
    None,  // none, or the request has a default without it
    Connect,
    NecConnect,
    Disconnect,
    QueryCommand,
    QuerySQL,
    QuerySQL2,
    Fetch,
    PrepareExecute,
    SetParam,
    Transact,
    DBInfo,  // either of the two catalog functions
    FileInfo,
    SetOption,
    Cancel,
    Error,
};

struct RequestRule {
    // Refused with ZAN_UNKNOWN while another request is inside a driver, and
    // marks its own call.
    bool busyCheck;
    Kinds kinds;
    WebPath web;
    // Web-service mode is looked at before the kind, so that the kind is not
    // checked in that mode.
    bool webBeforeKind;
    Entry entry;
    // The result set before the kind check (Connect starts from -1).
    std::optional<LONG> initialResult;
    // A kind the request does not accept is recorded as error information but
    // its HRESULT is the request's result, and the call succeeds.
    bool kindFailureInResult;
};

const RequestRule& RuleOf(Request request);

// The process-wide mark of requests inside a driver or the SQL Server object.
// An ordinary request takes it only while no other request holds it, by one
// compare-exchange; a shared-use request skips that check and adds a mark of
// its own around its call. Each request removes only the mark it added, on
// every path out.
class BusyMark {
  public:
    BusyMark() = default;
    ~BusyMark() { Release(); }
    BusyMark(const BusyMark&) = delete;
    BusyMark& operator=(const BusyMark&) = delete;

    // Takes the mark when no request holds one; false when one does.
    bool TryTake();
    // Adds a mark whatever others hold (shared use); nothing when this
    // request holds one already.
    void Add();
    void Release();
    bool held() const { return held_; }

  private:
    bool held_ = false;
};

}  // namespace qorapi
