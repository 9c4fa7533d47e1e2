#pragma once
// Where the requests of the API object write the events of the activity log.
// The requests say what happened and where; the writer decides what is
// logged (its event mask), how the text of an error is taken, and where the
// lines go. Until a log server or a log folder is chosen nothing is logged.
#include <string_view>

namespace qorapi {

class ActivityLog {
  public:
    virtual ~ActivityLog() = default;

    // A connect attempt ("Connecting").
    virtual void ConnectEvent(std::string_view text) = 0;
    // A request failed in the database; the writer takes the driver's text.
    virtual void ErrorEvent() = 0;
    // A statement a request sent.
    virtual void StatementEvent(std::string_view sql) = 0;
    // The connection ended (Disconnect, whatever its result).
    virtual void Disconnected() = 0;
};

}  // namespace qorapi
