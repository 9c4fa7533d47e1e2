#pragma once
// The loopback HTTP host of a site folder: ASP pages run through the page
// interpreter, allowed static files are served, sessions live in memory.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "webhost/asp.h"

namespace webhost {

using Clock = std::function<std::chrono::steady_clock::time_point()>;

// Sessions by id: 128-bit ids from getrandom, a sliding expiry of each
// session's timeout (20 minutes unless the page changes it).
class SessionStore {
  public:
    explicit SessionStore(Clock clock = {});
    // The live session of an id (its expiry slides), or null.
    std::shared_ptr<AspSession> Find(std::string_view id);
    std::shared_ptr<AspSession> Create();
    // Drops the expired and abandoned sessions.
    void Sweep();
    std::size_t size() const;
    // 32 hexadecimal digits of 16 random bytes.
    static std::string NewId();

  private:
    std::chrono::steady_clock::time_point Now() const;
    bool Expired(const AspSession& s) const;

    Clock clock_;
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<AspSession>, std::less<>> sessions_;
};

struct HostOptions {
    std::filesystem::path site;
    std::string bind = "127.0.0.1";
    int port = 8080;  // 0: any free port
    int threads = 8;
    std::chrono::milliseconds deadline{60000};
    std::size_t maxBody = 1 << 20;
    std::size_t maxParameters = 1000;
    std::size_t maxHeaders = 100;
    Clock clock;  // the sessions' clock; steady_clock when empty
};

// The name of the session cookie.
inline constexpr const char* kSessionCookie = "VANTORSESSIONID";

class WebHost {
  public:
    explicit WebHost(HostOptions options);
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // Binds and serves on threads of its own; the port bound, or -1 (with
    // *error) when the site or the address cannot be used.
    int Start(std::string* error);
    void Stop();
    SessionStore& sessions() { return sessions_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    SessionStore sessions_;
};

// `vantor-web serve SITE [--bind ADDR] [--port N] [--threads N]`.
int ServeMain(int argc, char** argv);

}  // namespace webhost
