/*
 * Implements the DDE socket: the private-folder checks, the one-shot client and the non-blocking
 * listener. Start binds the socket. The owner then watches Descriptors on its event loop and calls
 * Pump whenever one is ready or the returned wait runs out. Pump accepts peers, collects each
 * peer's text in peers_ until the peer shuts down its writing side, runs the handler and answers
 * with one byte. Peers whose deadline passes get a '0' and are dropped. running_ is shared between
 * nested Pump calls, so only one string runs at a time.
 */
#include "ipc/ddesocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "settings/paths.h"

namespace ipc {

namespace {

std::string Reason(const std::filesystem::path& path, const char* what) {
    return path.string() + ": " + what;
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// The address is zeroed first, so the copied path stays NUL-terminated. That is also why a path as
// long as sun_path is refused.
bool FillAddress(const std::filesystem::path& socket, sockaddr_un* address) {
    const std::string& path = socket.native();
    *address = {};
    address->sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address->sun_path) return false;
    std::memcpy(address->sun_path, path.data(), path.size());
    return true;
}

// A connected descriptor to the socket, or -1 with errno.
int ConnectTo(const std::filesystem::path& socket) {
    sockaddr_un address;
    if (!FillAddress(socket, &address)) {
        // A made-up errno gives callers that report strerror(errno) a fitting reason.
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // close may overwrite errno. Start and SendDdeString need connect's own reason, such as
        // ENOENT or ECONNREFUSED.
        const int saved = errno;
        close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

bool SameUser(int fd) {
    ucred peer{};
    socklen_t length = sizeof peer;
    // SO_PEERCRED gives the user the peer had when it connected. A short result counts as a
    // stranger.
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof peer &&
           peer.uid == geteuid();
}

bool SendWhole(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a vanished peer show up as an EPIPE error instead of a SIGPIPE. The
        // loop resumes after partial sends.
        const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

bool CheckPrivateFolder(const std::filesystem::path& folder, std::string* error) {
    // An existing folder is not an error here. Whatever sits at the path, made now or earlier, is
    // then checked the same way.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        SetError(error, Reason(folder, std::strerror(errno)));
        return false;
    }
    struct stat info {};
    // lstat rather than stat, so that a link is seen as a link and not followed to its target.
    if (lstat(folder.c_str(), &info) != 0) {
        SetError(error, Reason(folder, std::strerror(errno)));
        return false;
    }
    if (S_ISLNK(info.st_mode)) {
        SetError(error, Reason(folder, "is a link, not a folder"));
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        SetError(error, Reason(folder, "is not a folder"));
        return false;
    }
    if (info.st_uid != geteuid()) {
        SetError(error, Reason(folder, "belongs to another user"));
        return false;
    }
    // Any permission bit for group or others, such as 0750, refuses the folder.
    if ((info.st_mode & 077) != 0) {
        SetError(error, Reason(folder, "is open to other users"));
        return false;
    }
    return true;
}

std::optional<std::filesystem::path> DdeFolder(std::string* error) {
    std::filesystem::path base;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Only an absolute runtime path is used. A relative one would depend on the current folder.
    if (runtime && runtime[0] == '/') {
        base = runtime;
    } else if (auto temp = PrivateTempFolder()) {
        base = *temp;
    } else {
        SetError(error, "no runtime folder and no private temporary folder");
        return std::nullopt;
    }
    std::filesystem::path folder = base / kDdeFolderName;
    if (!CheckPrivateFolder(folder, error)) return std::nullopt;
    return folder;
}

std::optional<std::filesystem::path> DdeSocketPath(std::string* error) {
    auto folder = DdeFolder(error);
    if (!folder) return std::nullopt;
    std::filesystem::path socket = *folder / kDdeSocketName;
    sockaddr_un address;
    // Checked here so that a path that is too long fails with a reason before any client or server
    // tries it.
    if (!FillAddress(socket, &address)) {
        SetError(error, Reason(socket, "is too long for a socket address"));
        return std::nullopt;
    }
    return socket;
}

DdeSend SendDdeString(const std::filesystem::path& socket, std::string_view text,
                      std::string* error) {
    const int fd = ConnectTo(socket);
    if (fd < 0) {
        // ENOENT means there is no socket file, and ECONNREFUSED means a file with no listener.
        // Both mean no program, not an error.
        if (errno == ENOENT || errno == ECONNREFUSED) return DdeSend::NoProgram;
        SetError(error, Reason(socket, std::strerror(errno)));
        return DdeSend::Failed;
    }
    DdeSend result = DdeSend::Failed;
    char answer = 0;
    ssize_t n = -1;
    // The peer's user is checked before a single byte of the text leaves.
    if (!SameUser(fd)) {
        SetError(error, Reason(socket, "is served by another user"));
    } else if (!SendWhole(fd, text) || shutdown(fd, SHUT_WR) != 0) {
        SetError(error, Reason(socket, std::strerror(errno)));
    } else {
        do {
            // This blocks until the listener answers or closes. The client has no timeout of its
            // own.
            n = recv(fd, &answer, 1, 0);
        } while (n < 0 && errno == EINTR);
        if (n == 1 && (answer == '1' || answer == '0')) {
            result = answer == '1' ? DdeSend::Done : DdeSend::Refused;
        } else {
            SetError(error, Reason(socket, "the program closed without answering"));
        }
    }
    close(fd);
    return result;
}

DdeListener::DdeListener(Handler handler) : handler_(std::move(handler)) {}

// listenFd_ is set only after a successful bind, so a socket that belongs to another running
// program is never unlinked.
DdeListener::~DdeListener() {
    for (const auto& [fd, peer] : peers_) close(fd);
    if (listenFd_ >= 0) {
        close(listenFd_);
        unlink(socket_.c_str());
    }
}

DdeListener::Listen DdeListener::Start(const std::filesystem::path& socket, std::string* error) {
    sockaddr_un address;
    if (!FillAddress(socket, &address)) {
        SetError(error, Reason(socket, "is too long for a socket address"));
        return Listen::Failed;
    }
    if (!CheckPrivateFolder(socket.parent_path(), error)) return Listen::Failed;
    struct stat info {};
    // If something already sits at the path, a successful connect means another program is
    // running. ECONNREFUSED means a stale socket to remove. Any other error stops here.
    if (lstat(socket.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            SetError(error, Reason(socket, "is there and is no socket"));
            return Listen::Failed;
        }
        const int fd = ConnectTo(socket);
        if (fd >= 0) {
            close(fd);
            return Listen::Running;
        }
        if (errno != ECONNREFUSED) {
            SetError(error, Reason(socket, std::strerror(errno)));
            return Listen::Failed;
        }
        // Left by a program that ended without removing it.
        unlink(socket.c_str());
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        SetError(error, Reason(socket, std::strerror(errno)));
        return Listen::Failed;
    }
    // The socket is made 0600 from the start: no moment where others could
    // connect (the folder keeps them out as well).
    const mode_t old = umask(0177);
    const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int saved = errno;
    umask(old);
    if (bound != 0 || listen(fd, 16) != 0) {
        // Takes bind's saved errno if bind failed, and otherwise listen's errno.
        const int reason = bound != 0 ? saved : errno;
        close(fd);
        // Another program bound it between our look and our bind.
        if (reason == EADDRINUSE) return Listen::Running;
        SetError(error, Reason(socket, std::strerror(reason)));
        return Listen::Failed;
    }
    // Sets 0600 once more after binding.
    chmod(socket.c_str(), 0600);
    listenFd_ = fd;
    socket_ = socket;
    return Listen::Listening;
}

// Rebuilt on every call, because Pump adds and removes peers.
std::vector<int> DdeListener::Descriptors() const {
    std::vector<int> fds;
    if (listenFd_ >= 0) fds.push_back(listenFd_);
    for (const auto& [fd, peer] : peers_) fds.push_back(fd);
    return fds;
}

void DdeListener::Accept() {
    // The listening socket is non-blocking, so the loop empties the backlog and ends at EAGAIN or
    // at any other error.
    for (;;) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Another user's peer is closed before a byte of it is read.
        if (!SameUser(fd)) {
            ++refusedPeers_;
            close(fd);
            continue;
        }
        // Each peer gets its own deadline, counted from when it is accepted.
        peers_[fd] = Peer{{}, std::chrono::steady_clock::now() + timeout_};
    }
}

void DdeListener::Answer(int fd, bool done) {
    const char answer = done ? '1' : '0';
    // The result is ignored because the peer may already be gone, and it is closed next anyway.
    [[maybe_unused]] const ssize_t n = send(fd, &answer, 1, MSG_NOSIGNAL);
}

bool DdeListener::Read(int fd, Peer& peer) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            // True only when the data ran out before the end of the string: the peer stays and is
            // read again later. Any other error drops the peer without an answer.
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        if (n == 0) break;
        // With kMaxDdeString = 65536, a text of 65000 bytes plus 4096 more would be 69096 bytes,
        // so it is refused with '0'.
        if (peer.text.size() + static_cast<std::size_t>(n) > kMaxDdeString) {
            Answer(fd, false);
            return false;
        }
        peer.text.append(buffer, static_cast<std::size_t>(n));
    }
    // The whole string came. A string arriving while another one runs (a
    // modal dialog of the first spins the event loop) is refused.
    bool done = false;
    if (!running_) {
        running_ = true;
        // An empty handler answers '0'. running_ is cleared after the call, whatever the handler
        // returns.
        done = handler_ && handler_(peer.text);
        running_ = false;
    }
    Answer(fd, done);
    return false;
}

std::optional<std::chrono::milliseconds> DdeListener::Pump() {
    // Accepting first lets peers that just arrived be read in this same pass.
    if (listenFd_ >= 0) Accept();
    std::vector<pollfd> ready;
    for (const auto& [fd, peer] : peers_) ready.push_back({fd, POLLIN, 0});
    // A timeout of 0 only asks which peers are ready and never waits.
    if (!ready.empty()) poll(ready.data(), ready.size(), 0);
    for (const pollfd& p : ready) {
        if (p.revents == 0) continue;
        auto it = peers_.find(p.fd);
        if (it == peers_.end()) continue;
        // Taken out before the handler runs: a nested pump must not meet it.
        Peer peer = std::move(it->second);
        peers_.erase(it);
        if (Read(p.fd, peer)) {
            // The peer goes back with its partial text and its original deadline.
            peers_[p.fd] = std::move(peer);
        } else {
            close(p.fd);
        }
    }
    // now is taken after the handlers ran, so the time they took counts against the remaining
    // peers.
    const auto now = std::chrono::steady_clock::now();
    std::optional<std::chrono::milliseconds> next;
    for (auto it = peers_.begin(); it != peers_.end();) {
        if (it->second.deadline <= now) {
            Answer(it->first, false);
            close(it->first);
            it = peers_.erase(it);
            continue;
        }
        // Rounding up means the owner wakes at or after the deadline, never just before it. For
        // example, 1.2 ms left becomes 2 ms.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(it->second.deadline - now);
        if (!next || left < *next) next = left;
        ++it;
    }
    return next;
}

}  // namespace ipc
