#pragma once
// The activity log of an API object: which events it writes (the event mask
// the managing server, the log server or the machine settings give), the
// client identity that heads each record, and where records go: to the log
// server, or in local mode as lines of a private temporary file that
// Disconnect appends to the day's file of the log folder.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/activitylog.h"
#include "com/types.h"

namespace qorapi {

// Bits of the event mask (UseLog).
inline constexpr DWORD kLogConnect = 0x2;
inline constexpr DWORD kLogError = 0x4;
inline constexpr DWORD kLogSelect = 0x8;
inline constexpr DWORD kLogInsert = 0x10;
inline constexpr DWORD kLogUpdate = 0x20;
inline constexpr DWORD kLogDelete = 0x40;
// Bits of the columns of a local line (OutputLogItem).
inline constexpr DWORD kColumnDate = 0x1;
inline constexpr DWORD kColumnTime = 0x2;
inline constexpr DWORD kColumnText = 0x80;
// Every event, every column.
inline constexpr DWORD kLogEverything = 255;

// The machine this client runs on, as records name it.
struct HostIdentity {
    std::optional<std::string> host;     // nullopt: no host name
    std::optional<std::string> address;  // the first IPv4 address of the host
    std::string user;                    // the login name
};
HostIdentity LookUpHost();

// Replaceable for tests; each setter answers what it replaces.
using HostLookup = HostIdentity (*)();
HostLookup SetHostLookup(HostLookup lookup);
using LogClock = std::time_t (*)();
LogClock SetLogClock(LogClock clock);
// The wait between attempts at the locked daily file (1 second).
void SetDailyFileWait(std::chrono::milliseconds wait);

// What the managing server answered.
struct ManagingAnswer {
    LONG ret = 0;  // its status, or the error of a failed exchange
    // The server was there and the exchange failed: its peer was refused,
    // or it broke off.
    bool failed = false;
    std::string file;
    std::string alias;
};

class EventWriter final : public ActivityLog {
  public:
    // `errorText` gives the text of the failure an error event records; it
    // is asked only when errors are logged.
    explicit EventWriter(std::function<std::string()> errorText);
    ~EventWriter() override;

    // Asks the managing server which policy applies; its event mask may
    // start logging to it.
    ManagingAnswer AskManagingServer(std::string_view server);
    // Chooses the log server, or with a folder text local mode. 0 or the
    // error of a failed exchange.
    LONG ChooseLogServer(std::string_view server);
    void SetConnectInfo(std::string_view server, std::string_view user);

    std::string managingFile() const;
    DWORD useLog() const;
    DWORD outputLogItem() const;
    std::string logServer() const;
    std::filesystem::path temporaryFile() const;
    // Why the last Disconnect left its lines in the temporary file (the
    // day's file was a link, a FIFO, another user's...); empty when it did not.
    std::string dailyFileProblem() const;

    void ConnectEvent(std::string_view text) override;
    void ErrorEvent() override;
    void StatementEvent(std::string_view sql) override;
    void Disconnected() override;

  private:
    bool Logs(DWORD bit) const;
    void Write(std::string_view text);
    std::string Identity();
    void WriteLocal(const std::string& record);
    void MoveToDailyFile();

    std::function<std::string()> errorText_;
    mutable std::mutex lock_;
    std::string managingServer_;
    std::string managingFile_;
    std::string aliasName_;
    DWORD useLog_ = 0;
    DWORD outputLogItem_ = 0;
    std::string logServer_;
    bool localMode_ = false;
    std::filesystem::path temporaryFile_;
    std::string connectServer_;
    std::vector<std::string> connectSecrets_;
    std::string dailyFileProblem_;
    std::string connectUser_;
    std::optional<std::string> identity_;
};

}  // namespace qorapi
