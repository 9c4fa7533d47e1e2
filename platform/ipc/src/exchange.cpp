/*
 * Sends one message to a server named in the settings registry and, for Ask, reads back a bounded
 * reply. FindServer turns the name into an Endpoint through ParseEndpoint, which gives either a
 * Unix socket path or a TCP host and port. Open connects and, only for local sockets, checks the
 * server's credentials against a PeerRule. Run then writes the whole message and half-closes the
 * socket, and either waits for the server to close or collects up to kMaxReply bytes. Every socket
 * shares one process-wide time-out, which SetExchangeTimeout changes.
 */
#include "ipc/exchange.h"

#include <grp.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

#include "settings/registry.h"

namespace ipc {

namespace {

constexpr char kProductKey[] = "Software\\TOLQ\\Vantor";
constexpr char kServersKey[] = "Software\\TOLQ\\Vantor\\Servers";
constexpr char kGroupValue[] = "ServerGroup";

// Milliseconds for every send and receive, read once as each socket is opened; atomic so
// SetExchangeTimeout may change it while other threads run exchanges.
std::atomic<std::chrono::milliseconds::rep> exchangeTimeout{10000};

// Closes the descriptor on every path out.
class Socket {
  public:
    explicit Socket(int fd = -1) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    // Swapping hands the old descriptor to `other`, so it is closed when `other` is destroyed, not
    // here.
    Socket& operator=(Socket&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

// Bounds both directions so a stalled peer makes recv or send fail instead of blocking; 2500 ms
// becomes tv_sec 2 and tv_usec 500000.
void SetTimeouts(int fd) {
    const auto ms = exchangeTimeout.load();
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(ms / 1000);
    tv.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// A timed-out read or write reports the time-out, not "try again".
int ErrorOf(int error) {
    return error == EAGAIN || error == EWOULDBLOCK ? ETIMEDOUT : error;
}

Socket ConnectLocal(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path needs room for a terminating zero, which the zeroed address supplies, so a path as
    // long as the field is refused.
    if (path.size() >= sizeof address.sun_path) return Socket();
    std::memcpy(address.sun_path, path.data(), path.size());
    Socket s(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (s.get() < 0) return Socket();
    // Set before connect so that every later read and write on this socket is bounded.
    SetTimeouts(s.get());
    if (connect(s.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return Socket();
    }
    return s;
}

// Tries each address getaddrinfo resolves, IPv4 or IPv6, in order, and keeps the first that
// connects; a failed candidate is closed as it leaves scope. Resolution failure or no connecting
// address gives an empty Socket.
Socket ConnectRemote(const Endpoint& endpoint) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(endpoint.host.c_str(), endpoint.port.c_str(), &hints, &found) != 0) {
        return Socket();
    }
    Socket s;
    for (addrinfo* a = found; a; a = a->ai_next) {
        Socket candidate(socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol));
        if (candidate.get() < 0) continue;
        SetTimeouts(candidate.get());
        if (connect(candidate.get(), a->ai_addr, a->ai_addrlen) == 0) {
            s = std::move(candidate);
            break;
        }
    }
    freeaddrinfo(found);
    return s;
}

// Loops because send may accept only part of the bytes, and retries after EINTR; MSG_NOSIGNAL
// turns a closed peer into EPIPE instead of SIGPIPE.
bool WriteAll(int fd, std::string_view bytes, int* error) {
    while (!bytes.empty()) {
        const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            *error = ErrorOf(errno);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Opens the server's endpoint and checks who answers on a local socket.
// Outcome Done with the socket, NotOpened, or Failed (EACCES for a refused
// peer).
Exchange Open(std::string_view server, const PeerRule& rule, Socket* s) {
    // Returned unchanged, this default result is the NotOpened outcome for an unmapped name or a
    // failed connection.
    Exchange result;
    const std::optional<Endpoint> endpoint = FindServer(server);
    if (!endpoint) return result;
    *s = endpoint->remote() ? ConnectRemote(*endpoint) : ConnectLocal(endpoint->socketPath);
    if (s->get() < 0) return result;
    // A remote server is accepted on its settings entry alone; SO_PEERCRED reports the identity
    // the server process had when it called listen.
    if (!endpoint->remote()) {
        ucred peer{};
        socklen_t length = sizeof peer;
        if (getsockopt(s->get(), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
            !PeerAllowed({peer.uid, peer.gid}, rule)) {
            result.outcome = Outcome::Failed;
            result.error = EACCES;
            return result;
        }
    }
    result.outcome = Outcome::Done;
    return result;
}

Exchange Run(std::string_view server, std::string_view message, const PeerRule& rule,
             bool readReply) {
    Socket s;
    Exchange result = Open(server, rule, &s);
    if (result.outcome != Outcome::Done) return result;
    // Each use returns a copy of `result` marked Failed with the given errno.
    auto fail = [&](int error) {
        result.outcome = Outcome::Failed;
        result.error = error;
        return result;
    };
    int error = 0;
    if (!WriteAll(s.get(), message, &error)) return fail(error);
    // The end of the message: the server reads until here.
    shutdown(s.get(), SHUT_WR);
    if (!readReply) {
        // The server closes once it has the record.
        char ignored[64];
        // Send returns only after the server has closed; stray bytes are discarded, and an error
        // such as a time-out ends the wait without changing the outcome.
        for (;;) {
            const ssize_t n = recv(s.get(), ignored, sizeof ignored, 0);
            if (n == 0 || (n < 0 && errno != EINTR)) break;
        }
        return result;
    }
    char reply[kMaxReply + 1] = {};
    std::size_t got = 0;
    // Stops at end of file or at kMaxReply bytes, whichever comes first, leaving any excess
    // unread; a 300-byte reply sent in 7-byte pieces yields 256 in the tests.
    while (got < kMaxReply) {
        const ssize_t n = recv(s.get(), reply + got, kMaxReply - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(ErrorOf(errno));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    // A server that closes without sending anything counts as a broken pipe.
    if (got == 0) return fail(EPIPE);
    // The reply ends at its first zero byte: "1\0garbage" gives "1".
    result.reply.assign(reply, strnlen(reply, got));
    return result;
}

// A string value holds a numeric gid or a group name; a DWORD value is taken as the gid itself. An
// empty string, an unknown name or no value gives no group.
std::optional<gid_t> ConfiguredGroup() {
    std::optional<std::string> text = RegGetString(HKEY_LOCAL_MACHINE, kProductKey, kGroupValue);
    if (!text) {
        if (std::optional<DWORD> number =
                RegGetDword(HKEY_LOCAL_MACHINE, kProductKey, kGroupValue)) {
            return static_cast<gid_t>(*number);
        }
        return std::nullopt;
    }
    if (text->empty()) return std::nullopt;
    gid_t id = 0;
    const char* end = text->data() + text->size();
    // Only a string that is all digits is a gid: "12" gives 12, while "12x" is looked up as a
    // name.
    if (std::from_chars(text->data(), end, id).ptr == end) return id;
    group entry{};
    group* found = nullptr;
    // Storage for getgrnam_r; a group entry too large for it fails with ERANGE and also yields no
    // group.
    std::string buffer(16384, '\0');
    if (getgrnam_r(text->c_str(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        return found->gr_gid;
    }
    // A group that does not exist admits nobody.
    return std::nullopt;
}

}  // namespace

// Text starting with '/' is a socket path taken whole. Otherwise the last colon splits host from
// port, so an IPv6 host needs brackets: "[::1]:4100" gives "::1" and "4100". The port must be all
// digits within 1..65535.
std::optional<Endpoint> ParseEndpoint(std::string_view text) {
    Endpoint endpoint;
    if (text.empty()) return std::nullopt;
    if (text.front() == '/') {
        endpoint.socketPath = std::string(text);
        return endpoint;
    }
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) {
        return std::nullopt;
    }
    std::string_view host = text.substr(0, colon);
    const std::string_view port = text.substr(colon + 1);
    unsigned number = 0;
    if (std::from_chars(port.data(), port.data() + port.size(), number).ptr !=
            port.data() + port.size() ||
        number == 0 || number > 65535) {
        return std::nullopt;
    }
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    endpoint.host = std::string(host);
    endpoint.port = std::string(port);
    return endpoint;
}

std::optional<Endpoint> FindServer(std::string_view name) {
    if (name.empty()) return std::nullopt;
    std::optional<std::string> text = RegGetString(HKEY_LOCAL_MACHINE, kServersKey, name);
    if (!text) return std::nullopt;
    return ParseEndpoint(*text);
}

// Admits the caller's own uid or uid 0, or a primary gid equal to the configured group; gid 0
// alone does not admit (uid 1001, gid 0 is refused).
bool PeerAllowed(const PeerCredentials& peer, const PeerRule& rule) {
    if (peer.uid == rule.self || peer.uid == 0) return true;
    return rule.group && peer.gid == *rule.group;
}

// Reads the group setting on every call, so a change applies to the next exchange.
PeerRule CurrentPeerRule() {
    return {getuid(), ConfiguredGroup()};
}

Exchange Ask(std::string_view server, std::string_view message) {
    return Run(server, message, CurrentPeerRule(), true);
}

Exchange Ask(std::string_view server, std::string_view message, const PeerRule& rule) {
    return Run(server, message, rule, true);
}

Exchange Send(std::string_view server, std::string_view record) {
    return Run(server, record, CurrentPeerRule(), false);
}

// Only sockets opened afterwards get the new value.
void SetExchangeTimeout(std::chrono::milliseconds timeout) {
    exchangeTimeout = timeout.count();
}

}  // namespace ipc
