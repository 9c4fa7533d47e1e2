#pragma once
// DDE to the running program: execute strings over a per-user stream socket.
//
// The socket lives in a folder of this user's ("$XDG_RUNTIME_DIR/vantor",
// else "vantor" in the private temporary folder) that nobody else may enter.
// A client connects, writes one string, closes its side of the connection
// and reads one byte back: '1' when the program carried the string out, '0'
// when it refused it. The server checks each peer's user before it reads a
// byte, reads at most kMaxDdeString bytes per connection, answers only after
// the string ran, and drops a peer that stays silent. Nothing here blocks:
// the owner watches the descriptors on its event loop and calls Pump.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ipc {

// The longest string one connection may carry.
inline constexpr std::size_t kMaxDdeString = 64 * 1024;
inline constexpr char kDdeFolderName[] = "vantor";
inline constexpr char kDdeSocketName[] = "dde";

// The folder for the socket, made 0700 when missing; nullopt with the reason
// when it is a link, someone else's, open to others, or cannot be made.
std::optional<std::filesystem::path> DdeFolder(std::string* error);
// The socket's path in that folder; nullopt (with the reason) when the
// folder is refused or the path does not fit a socket address.
std::optional<std::filesystem::path> DdeSocketPath(std::string* error);
// Checks a folder as DdeFolder does, making it when missing.
bool CheckPrivateFolder(const std::filesystem::path& folder, std::string* error);

enum class DdeSend {
    Done,       // the program carried the string out ("1")
    Refused,    // the program refused it ("0")
    NoProgram,  // nobody listens on the socket
    Failed,     // the exchange broke off (the reason in *error)
};
// Sends one string to the program listening on the socket and waits for its
// answer for as long as the program keeps the connection open.
DdeSend SendDdeString(const std::filesystem::path& socket, std::string_view text,
                      std::string* error = nullptr);

class DdeListener {
  public:
    // Runs one string; its result is the answer.
    using Handler = std::function<bool(const std::string&)>;

    explicit DdeListener(Handler handler);
    // Closes every connection and removes the socket it made.
    ~DdeListener();
    DdeListener(const DdeListener&) = delete;
    DdeListener& operator=(const DdeListener&) = delete;

    enum class Listen {
        Listening,
        Running,  // another program answers on the socket
        Failed,
    };
    // Binds the socket (mode 0600) in its checked folder. A socket that
    // nobody answers on is stale and replaced.
    Listen Start(const std::filesystem::path& socket, std::string* error = nullptr);

    // The descriptors to watch for reading.
    std::vector<int> Descriptors() const;
    // Accepts waiting peers (another user's are closed unread), reads what
    // arrived, runs each complete string and answers it, and drops peers
    // whose time is up. The time until the next peer's time is up, or
    // nullopt when nobody is waiting.
    std::optional<std::chrono::milliseconds> Pump();

    // How long a peer may take to send its string (5 seconds).
    void SetClientTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
    // Peers of other users closed unread so far.
    int RefusedPeers() const { return refusedPeers_; }

  private:
    struct Peer {
        std::string text;
        std::chrono::steady_clock::time_point deadline;
    };
    void Accept();
    // False when the peer is done with.
    bool Read(int fd, Peer& peer);
    void Answer(int fd, bool done);

    Handler handler_;
    int listenFd_ = -1;
    std::filesystem::path socket_;
    std::map<int, Peer> peers_;
    std::chrono::milliseconds timeout_{5000};
    bool running_ = false;
    int refusedPeers_ = 0;
};

}  // namespace ipc
