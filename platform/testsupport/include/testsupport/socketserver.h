#pragma once
// A server on a local or loopback socket for tests of code that talks to the
// site's servers: it takes one connection at a time, reads the message until
// the client closes its side, keeps it, and answers the reply set for that
// message (in pieces, when asked), then closes.
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class SocketServer {
  public:
    // Listens on a Unix-domain socket at `path`.
    explicit SocketServer(const std::filesystem::path& path);
    // Listens on a TCP port of 127.0.0.1 chosen by the system.
    SocketServer();
    ~SocketServer();
    SocketServer(const SocketServer&) = delete;
    SocketServer& operator=(const SocketServer&) = delete;

    // The reply to a message; a message without one is answered by closing.
    void Answer(const std::string& message, const std::string& reply);
    // Writes each reply in pieces of this many bytes, pausing between them.
    void SplitReplies(std::size_t piece);

    int port() const { return port_; }
    // Every message received, in order.
    std::vector<std::string> messages() const;
    // Waits until `count` messages came (at most 5 seconds); false if not.
    bool WaitForMessages(std::size_t count) const;

  private:
    void Start(int listener);
    void Serve();

    int listener_ = -1;
    int port_ = 0;
    std::filesystem::path path_;
    std::thread thread_;
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::map<std::string, std::string> replies_;
    std::size_t piece_ = 0;
    std::vector<std::string> messages_;
    bool stopping_ = false;
};

}  // namespace testsupport
