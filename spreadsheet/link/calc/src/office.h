#pragma once
// The soffice instance the Calc link drives: always one this process started
// itself, never the user's, with a private profile and a pipe of a random
// name that only this user can reach.
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace calc {

namespace css = com::sun::star;

class Office {
  public:
    static Office& Instance();

    // Connected to a live instance, started or restarted as needed; false
    // with `error` when none could be had within the start's time limit,
    // and with no error when `cancelled` said so while it started.
    bool Ensure(std::string& error, const std::function<bool()>& cancelled = {});
    // Whether the instance still answers within the answer limit; one that
    // does not is ended.
    bool Alive();

    // A call into the instance that takes longer than the call limit ends
    // the instance, so that the call fails instead of waiting for ever.
    void BeginCall();
    void EndCall();
    void SetLimits(std::chrono::seconds answer, std::chrono::seconds call);
    css::uno::Reference<css::frame::XDesktop2> Desktop() const { return desktop_; }
    css::uno::Reference<css::uno::XComponentContext> Context() const { return context_; }
    pid_t Pid() const { return pid_; }

    // Documents this program loaded or added; only these are closed when
    // the link quits.
    void Adopt(const css::uno::Reference<css::lang::XComponent>& doc);
    void Forget(const css::uno::Reference<css::lang::XComponent>& doc);
    bool Owns(const css::uno::Reference<css::lang::XComponent>& doc) const;
    std::vector<css::uno::Reference<css::lang::XComponent>> Owned() const { return owned_; }

    // Ends the instance when no document other than ours is open in it.
    void QuitIfUnused();
    // A lock file an earlier instance of ours left when it died: it names
    // a private profile of ours that no longer exists.
    bool IsStaleLock(const std::string& lockFile) const;
    // Ends it whatever it holds (when it no longer answers).
    void Stop();
    void EndAtExit();
    void DisposeBridges();

  private:
    Office() = default;
    ~Office();
    bool Start(std::string& error, const std::function<bool()>& cancelled);
    bool Answers();
    void Watch();
    bool Connect(std::string& error);
    bool PipeIsOurs() const;

    std::atomic<pid_t> pid_ = 0;
    std::string profile_;
    std::string pipe_;
    css::uno::Reference<css::uno::XComponentContext> local_;
    css::uno::Reference<css::uno::XComponentContext> context_;
    css::uno::Reference<css::frame::XDesktop2> desktop_;
    std::vector<css::uno::Reference<css::lang::XComponent>> owned_;

    std::chrono::seconds answerLimit_{20};
    std::chrono::seconds callLimit_{300};
    std::mutex watchMutex_;
    std::condition_variable watchWake_;
    std::thread watcher_;
    int calls_ = 0;
    std::chrono::steady_clock::time_point callDeadline_{};
};

// Calls into the instance under the call limit while it lives.
class WatchedCall {
  public:
    WatchedCall() { Office::Instance().BeginCall(); }
    ~WatchedCall() { Office::Instance().EndCall(); }
    WatchedCall(const WatchedCall&) = delete;
    WatchedCall& operator=(const WatchedCall&) = delete;
};

// UTF-8 to and from the office's strings.
rtl::OUString U(const std::string& text);
std::string S(const rtl::OUString& text);
// A file URL of a local path, and the path of a file URL.
rtl::OUString FileUrl(const std::string& path);
std::string PathOfUrl(const rtl::OUString& url);

}  // namespace calc
