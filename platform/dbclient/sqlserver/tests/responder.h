#pragma once
// A server resolution service on loopback for tests: a UDP socket on a free
// port that answers each request byte with the answer it was given.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace sqlservertest {

class BrowserResponder {
  public:
    explicit BrowserResponder(std::string answer);
    ~BrowserResponder();
    BrowserResponder(const BrowserResponder&) = delete;
    BrowserResponder& operator=(const BrowserResponder&) = delete;

    // "127.0.0.1:<port>"
    std::string address() const;
    // The request bytes received so far.
    std::string requests() const;

  private:
    int fd_ = -1;
    unsigned short port_ = 0;
    std::string answer_;
    std::atomic<bool> stop_{false};
    mutable std::mutex lock_;
    std::string requests_;
    std::thread thread_;
};

// An answer as the service frames it: 0x05, the 16-bit length, the text.
std::string FramedAnswer(const std::string& text);

// A loopback TCP port on which nothing listens.
unsigned short ClosedPort();

// A loopback TCP port that takes connections and never answers.
class SilentServer {
  public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    unsigned short port() const { return port_; }

  private:
    int fd_ = -1;
    unsigned short port_ = 0;
};

}  // namespace sqlservertest
