/*
 * Runs the test server on one background thread. Either constructor binds a listener, Start
 * listens and launches Serve, and the destructor sets stopping_ and joins. Serve polls in 20 ms
 * steps so it notices stopping_, reads each client until end of stream, then under lock_ records
 * the message and looks up its reply. It wakes WaitForMessages, writes the reply and closes.
 * Answer and SplitReplies take effect from the next connection handled.
 */
#include "testsupport/socketserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {

// Sends until every byte is out or send fails; MSG_NOSIGNAL keeps a peer that closed from raising
// SIGPIPE, and errors are dropped silently.
void WriteAll(int fd, const char* data, std::size_t size) {
    while (size) {
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace

SocketServer::SocketServer(const std::filesystem::path& path) : path_(path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    // The zeroed sun_path must keep room for a terminating NUL, so a path of its full size or
    // longer is refused.
    if (fd < 0 || text.size() >= sizeof address.sun_path) throw std::runtime_error("socket");
    std::memcpy(address.sun_path, text.data(), text.size());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        throw std::runtime_error("bind " + text);
    }
    Start(fd);
}

SocketServer::SocketServer() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port was left at 0, which asks the system for a free one; getsockname then reads back
    // the port it chose.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) close(fd);
        throw std::runtime_error("tcp socket");
    }
    port_ = ntohs(address.sin_port);
    Start(fd);
}

void SocketServer::Start(int listener) {
    listener_ = listener;
    if (listen(listener_, 16) != 0) throw std::runtime_error("listen");
    // The thread starts last, once listener_ is set, because Serve polls it.
    thread_ = std::thread([this] { Serve(); });
}

SocketServer::~SocketServer() {
    {
        std::lock_guard lock(lock_);
        stopping_ = true;
    }
    // The join comes before closing listener_, so Serve never polls a closed descriptor; it also
    // waits for any connection in progress to finish.
    thread_.join();
    close(listener_);
    // Only the Unix-domain form has a path; removing the socket file lets the same path be bound
    // again.
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

void SocketServer::Answer(const std::string& message, const std::string& reply) {
    std::lock_guard lock(lock_);
    replies_[message] = reply;
}

void SocketServer::SplitReplies(std::size_t piece) {
    std::lock_guard lock(lock_);
    piece_ = piece;
}

std::vector<std::string> SocketServer::messages() const {
    std::lock_guard lock(lock_);
    return messages_;
}

bool SocketServer::WaitForMessages(std::size_t count) const {
    std::unique_lock lock(lock_);
    return changed_.wait_for(lock, std::chrono::seconds(5),
                             [&] { return messages_.size() >= count; });
}

void SocketServer::Serve() {
    for (;;) {
        {
            std::lock_guard lock(lock_);
            if (stopping_) return;
        }
        pollfd waiting{listener_, POLLIN, 0};
        // The short timeout makes the loop recheck stopping_ every 20 ms; a timeout or a poll
        // error just loops again.
        if (poll(&waiting, 1, 20) <= 0) continue;
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        std::string message;
        char buffer[4096];
        for (;;) {
            const ssize_t n = recv(client, buffer, sizeof buffer, 0);
            // Reading ends when the client shuts down its writing side (0) or on an error; the
            // message is whatever arrived before that.
            if (n <= 0) break;
            message.append(buffer, static_cast<std::size_t>(n));
        }
        std::optional<std::string> reply;
        std::size_t piece = 0;
        {
            std::lock_guard lock(lock_);
            messages_.push_back(message);
            // The whole message must match exactly; any other message gets no reply, only the
            // close.
            if (auto found = replies_.find(message); found != replies_.end()) {
                reply = found->second;
            }
            piece = piece_;
        }
        // Notifying after the lock is released is enough, because WaitForMessages rechecks the
        // count when it wakes.
        changed_.notify_all();
        if (reply) {
            // A piece size of 0 means a single write of the whole reply. E.g. a 10-byte reply with
            // piece 4 goes out as 4, 4 and 2 bytes, 2 ms apart; an empty reply writes nothing.
            const std::size_t step = piece ? piece : reply->size();
            for (std::size_t at = 0; at < reply->size(); at += step) {
                if (at) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                WriteAll(client, reply->data() + at, std::min(step, reply->size() - at));
            }
        }
        close(client);
    }
}

}  // namespace testsupport
