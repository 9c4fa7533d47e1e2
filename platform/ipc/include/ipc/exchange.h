#pragma once
// Short exchanges with the site's managing and log servers over local
// sockets: one connection per exchange, as the servers expect.
//
// A server is reached by its name only when the machine-wide settings map it
// to an endpoint: the value of that name under "Software\TOLQ\Vantor\Servers"
// is either the absolute path of a Unix-domain socket or "host:port" of a
// remote server reached over TCP. An unmapped name cannot be reached.
//
// The client writes its message, closes its side of the connection to mark
// the message's end, and for a request reads the reply until the server
// closes or 256 bytes came (a read may return part of them). On a local
// socket the server must run as the same user, as root, or in the group that
// "ServerGroup" of "Software\TOLQ\Vantor" names (a group name or number);
// any other server is refused before anything is sent.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace ipc {

// The longest reply a request reads.
inline constexpr std::size_t kMaxReply = 256;

struct Endpoint {
    std::string socketPath;  // a local server
    std::string host;        // a remote server
    std::string port;
    bool remote() const { return !host.empty(); }
};

// The endpoint the settings name for a server; nullopt when none is named or
// the text is neither an absolute path nor "host:port".
std::optional<Endpoint> FindServer(std::string_view name);
// The endpoint a settings text names.
std::optional<Endpoint> ParseEndpoint(std::string_view text);

// Who may serve us on a local socket.
struct PeerRule {
    uid_t self;
    std::optional<gid_t> group;
};
struct PeerCredentials {
    uid_t uid;
    gid_t gid;
};
bool PeerAllowed(const PeerCredentials& peer, const PeerRule& rule);
// This process's user and the group of the settings.
PeerRule CurrentPeerRule();

enum class Outcome {
    NotOpened,  // no server to talk to: not an error for the callers
    Failed,     // the exchange began and failed: `error` holds the errno
    Done,
};

struct Exchange {
    Outcome outcome = Outcome::NotOpened;
    int error = 0;
    // The reply's bytes up to its first NUL, at most kMaxReply of them.
    std::string reply;
};

// Sends a request and reads its reply. A server that closes without replying
// fails with EPIPE.
Exchange Ask(std::string_view server, std::string_view message);
Exchange Ask(std::string_view server, std::string_view message, const PeerRule& rule);
// Sends a record that has no reply, and waits until the server closes.
Exchange Send(std::string_view server, std::string_view record);

// How long one exchange may wait for the server to accept, read or answer
// (10 seconds); tests shorten it.
void SetExchangeTimeout(std::chrono::milliseconds timeout);

}  // namespace ipc
