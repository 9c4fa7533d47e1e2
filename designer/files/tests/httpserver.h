/*
 * Runs one background thread that accepts loopback connections one at a time, reads each request
 * head, records its path, and replies with the HttpAnswer registered for that path or a 404 built
 * by Status. Tests register answers with Answer, fetch Url(path), and read the paths seen back
 * with requests(). answers_ and requests_ are shared with the serving thread under lock_. A stall
 * blocks every later connection until the object is destroyed, which sets stopping_ so each
 * polling loop ends within about 20 ms and the thread can be joined.
 */
#pragma once
// A scripted HTTP server on a loopback port for the download tests: each
// path has its answer (the bytes to send, in pieces, or a stall); it reads a
// request's head, answers, and closes. It stops with the object.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace filestest {

// One scripted reply; when stall is set, bytes and piece are ignored and the connection is held
// open until the server stops.
struct HttpAnswer {
    std::string bytes;      // status line, headers and body as sent
    std::size_t piece = 0;  // send in pieces of this many bytes (0: at once)
    bool stall = false;     // send nothing, keep the connection open
};

// Content-Length is taken from the body, so a body of "abc" gives "Content-Length: 3"; piece is
// passed through unchanged.
inline HttpAnswer Ok(const std::string& body, std::size_t piece = 0) {
    return {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\nConnection: close\r\n\r\n" + body,
            piece};
}

// Any status with the fixed five-byte body "error"; extra is inserted verbatim among the headers,
// so each header in it must end with its own CRLF.
inline HttpAnswer Status(int code, const std::string& extra = "") {
    return {"HTTP/1.1 " + std::to_string(code) + " X\r\nContent-Length: 5\r\n" + extra +
            "Connection: close\r\n\r\nerror"};
}

class HttpServer {
  public:
    HttpServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 8);
        // The address was bound with port 0, so the system picked a free port; getsockname reads
        // it back into port_.
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, once listener_ and port_ are set, because Serve reads listener_ at once.
        thread_ = std::thread([this] { Serve(); });
    }
    ~HttpServer() {
        // Must come before join, since Serve and Handle leave their loops only when they see it.
        stopping_ = true;
        thread_.join();
        ::close(listener_);
    }
    void Answer(const std::string& path, HttpAnswer answer) {
        std::lock_guard lock(lock_);
        answers_[path] = std::move(answer);
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<std::string> requests() const {
        std::lock_guard lock(lock_);
        return requests_;
    }

  private:
    // Waits for a descriptor, giving up when the server stops.
    bool Wait(int fd, short events) {
        // Polls in 20 ms slices so a stop is noticed within about one slice; true means the
        // descriptor reported some event.
        while (!stopping_) {
            pollfd p{fd, events, 0};
            if (::poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }
    void Serve() {
        while (Wait(listener_, POLLIN)) {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            Handle(fd);
            ::close(fd);
        }
    }
    void Handle(int fd) {
        std::string head;
        char buf[1024];
        // Reads until the blank line ending the head; any body is ignored, and a closed or failing
        // read drops the connection without a reply.
        while (head.find("\r\n\r\n") == std::string::npos && Wait(fd, POLLIN)) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) return;
            head.append(buf, static_cast<std::size_t>(n));
        }
        // The path is the second space-separated field of the request line, e.g. "GET /a.bin
        // HTTP/1.1" gives "/a.bin".
        const std::size_t start = head.find(' ') + 1;
        const std::string path = head.substr(start, head.find(' ', start) - start);
        HttpAnswer answer = Status(404);
        {
            std::lock_guard lock(lock_);
            requests_.push_back(path);
            if (auto it = answers_.find(path); it != answers_.end()) answer = it->second;
        }
        if (answer.stall) {
            while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return;
        }
        // With piece 30, 100 bytes go as 30, 30, 30 and 10, with a 2 ms pause after each send;
        // piece 0 sends everything in one call.
        const std::size_t piece = answer.piece ? answer.piece : answer.bytes.size();
        for (std::size_t at = 0; at < answer.bytes.size(); at += piece) {
            const std::string part = answer.bytes.substr(at, piece);
            // MSG_NOSIGNAL keeps a client that closed early from raising SIGPIPE in the test
            // process; a failed send abandons the rest of the answer.
            if (::send(fd, part.data(), part.size(), MSG_NOSIGNAL) < 0) return;
            if (answer.piece) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex lock_;
    std::map<std::string, HttpAnswer> answers_;
    std::vector<std::string> requests_;
};

}  // namespace filestest
