#include "responder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace sqlservertest {

namespace {

sockaddr_in Loopback(unsigned short port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

// Binding to port 0 lets the kernel choose the port, and getsockname reports which one it chose. A
// failed bind throws, so no constructor stores a port it does not hold.
unsigned short BoundPort(int fd) {
    sockaddr_in a = Loopback(0);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        throw std::runtime_error("bind");
    }
    socklen_t length = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    return ntohs(a.sin_port);
}

}  // namespace

BrowserResponder::BrowserResponder(std::string answer) : answer_(std::move(answer)) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    port_ = BoundPort(fd_);
    // Answers until the socket is shut down; one request at a time.
    thread_ = std::thread([this] {
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            // The 100 ms poll limit bounds how long the thread takes to notice stop_.
            if (::poll(&p, 1, 100) < 0) return;
            if (stop_) return;
            if (!(p.revents & POLLIN)) continue;
            // A UDP datagram longer than 16 bytes is truncated to its first 16 bytes on receipt.
            char request[16];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t n = ::recvfrom(fd_, request, sizeof request, 0,
                                         reinterpret_cast<sockaddr*>(&from), &length);
            if (n <= 0) continue;
            {
                std::lock_guard guard(lock_);
                requests_.append(request, static_cast<std::size_t>(n));
            }
            ::sendto(fd_, answer_.data(), answer_.size(), 0, reinterpret_cast<sockaddr*>(&from),
                     length);
        }
    });
}

// Setting stop_ before join lets the thread leave within one poll period; the socket is closed
// only after the join, so the thread never polls a closed descriptor.
BrowserResponder::~BrowserResponder() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
}

std::string BrowserResponder::address() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::string BrowserResponder::requests() const {
    std::lock_guard guard(lock_);
    return requests_;
}

// The length goes low byte first: "ab" gives 0x05 0x02 0x00 "ab".
std::string FramedAnswer(const std::string& text) {
    std::string out;
    out += static_cast<char>(0x05);
    out += static_cast<char>(text.size() & 0xFF);
    out += static_cast<char>((text.size() >> 8) & 0xFF);
    return out + text;
}

unsigned short ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const unsigned short port = BoundPort(fd);
    ::close(fd);
    return port;
}

// With a listen queue and no accept, the kernel completes the handshake, so a client connects and
// then waits for an answer that never comes.
SilentServer::SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    port_ = BoundPort(fd_);
    ::listen(fd_, 4);
}

SilentServer::~SilentServer() {
    ::close(fd_);
}

}  // namespace sqlservertest
