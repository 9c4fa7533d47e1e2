/*
 * Runs a private headless soffice child and keeps a UNO bridge to it. Ensure first asks Alive,
 * which reaps an exited child and otherwise lets Answers query the desktop on a helper thread
 * under the answer limit. When that fails, Ensure calls Stop and then Start, which spawns the
 * child with a fresh profile folder and a random pipe name, bootstraps the local UNO context once,
 * and polls the resolver until the remote context and Desktop come back. PipeIsOurs then checks
 * the pipe's socket file, and Ensure starts a second time if the check fails. BeginCall and
 * EndCall count calls under watchMutex_, and the Watch thread kills the child when the outermost
 * call's deadline passes.
 */
#include "office.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <rtl/uri.hxx>
#include <thread>

namespace calc {

using namespace css;
using namespace css::uno;

namespace {

// Start checks that this binary is executable before anything else and reports just "soffice" when
// it is not. The fundamentalrc URL below becomes URE_BOOTSTRAP for the local UNO bootstrap, but
// only when that variable is not already set.
constexpr const char* kSoffice = "/usr/lib/libreoffice/program/soffice.bin";
constexpr const char* kFundamental =
    "vnd.sun.star.pathname:/usr/lib/libreoffice/program/fundamentalrc";
// A first start with a fresh profile ends with this code and wants to be
// started again.
constexpr int kRestartWanted = 81;
// The start is bounded: a loaded machine takes seconds, a hung one never ends.
constexpr auto kStartLimit = std::chrono::seconds(120);

// Each byte read from /dev/urandom becomes two lowercase hex digits, high nibble first, so
// RandomHex(16) returns 32 characters. Byte 0xA7 gives c >> 4 = 10 → 'a' and c & 15 = 7 → '7',
// which appends "a7".
std::string RandomHex(int bytes) {
    std::ifstream in("/dev/urandom", std::ios::binary);
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        const auto c = static_cast<unsigned char>(in.get());
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

// TMPDIR is used only when it is set and absolute. An empty or relative value falls back to /tmp.
std::string TempRoot() {
    const char* t = std::getenv("TMPDIR");
    return t && *t == '/' ? t : "/tmp";
}

// In the parent this returns the child's pid, or -1 when fork fails, and Start treats -1 as a
// failed start. The argv pointers point into `args`, which must outlive the exec; they are still
// valid in the child because its memory is a copy of the parent's.
pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // The instance ends with the program that started it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died between fork and prctl, the death signal was armed too late and the child
    // has already been reparented. getppid then differs from the recorded pid, and the child exits
    // instead of running on unattended.
    if (getppid() != parent) _exit(127);
    // The child's standard streams go to /dev/null, so the office's own output never mixes with
    // this program's. If /dev/null cannot be opened, the inherited streams stay as they are.
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
    }
    // execv returns only on failure. _exit(127) then ends the child without running the parent's
    // atexit handlers in the copy. Start's poll loop sees status 127 as "ended while starting".
    execv(argv[0], argv.data());
    _exit(127);
}

}  // namespace

// The length comes from the std::string, so the text need not be NUL-terminated and embedded NULs
// are kept.
rtl::OUString U(const std::string& text) {
    return rtl::OUString(text.data(), static_cast<sal_Int32>(text.size()), RTL_TEXTENCODING_UTF8);
}

std::string S(const rtl::OUString& text) {
    const rtl::OString s = rtl::OUStringToOString(text, RTL_TEXTENCODING_UTF8);
    return std::string(s.getStr(), static_cast<std::size_t>(s.getLength()));
}

rtl::OUString FileUrl(const std::string& path) {
    const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
    return "file://" + rtl::Uri::encode(U(absolute), rtl_UriCharClassUricNoSlash,
                                        rtl_UriEncodeIgnoreEscapes, RTL_TEXTENCODING_UTF8)
                           .replaceAll("%2F", "/");
}

std::string PathOfUrl(const rtl::OUString& url) {
    if (!url.startsWith("file://")) return {};
    return S(rtl::Uri::decode(url.copy(7), rtl_UriDecodeWithCharset, RTL_TEXTENCODING_UTF8));
}

// The function-local static is initialised on the first call, and that initialisation is
// thread-safe. Every later call returns the same object.
Office& Office::Instance() {
    // Never destroyed: the instance is ended by EndAtExit.
    static Office* const office = new Office;
    return *office;
}

Office::~Office() = default;

// Unlike Stop, this does not wait for a graceful exit: the child gets SIGKILL at once and is
// reaped. The bridges are disposed first, while UNO can still do it.
void Office::EndAtExit() {
    DisposeBridges();
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
    }
    if (!profile_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(profile_, ec);
    }
}

// Disposing a bridge joins its threads. Left to notice the instance's end by
// themselves, they would still be winding down while the process exits.
void Office::DisposeBridges() {
    // The remote references are dropped before the bridges are disposed, so nothing refers to a
    // proxy on a disposed bridge.
    owned_.clear();
    desktop_.clear();
    context_.clear();
    // A null local_ means no Start has bootstrapped UNO yet, so there is no bridge factory to ask.
    if (!local_.is()) return;
    try {
        Reference<bridge::XBridgeFactory2> factory = bridge::BridgeFactory::create(local_);
        for (const auto& b : factory->getExistingBridges()) {
            Reference<lang::XComponent> bridge(b, UNO_QUERY);
            if (bridge.is()) bridge->dispose();
        }
    } catch (const Exception&) {
    }
}

// Returns false when nothing was started or no desktop is connected. A child that has exited is
// reaped here and pid_ is zeroed. A child that still runs must also answer within answerLimit_.
bool Office::Alive() {
    if (!pid_ || !desktop_.is()) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        return false;
    }
    return Answers();
}

// Asked on a thread of its own: a hung instance never answers, and the
// program must not wait for it longer than the limit.
bool Office::Answers() {
    // The promise is shared with the thread so the thread can still set its value after this
    // function has returned and detached it. The lambda copies desktop_, so the thread keeps its
    // own reference.
    auto answered = std::make_shared<std::promise<bool>>();
    std::future<bool> answer = answered->get_future();
    std::thread ask([desktop = desktop_, answered] {
        bool ok = false;
        try {
            desktop->getComponents();
            ok = true;
        } catch (const Exception&) {
        }
        answered->set_value(ok);
    });
    // A desktop that answers in time decides the result. getComponents throwing counts as not
    // answering.
    if (answer.wait_for(answerLimit_) == std::future_status::ready) {
        ask.join();
        return answer.get();
    }
    // Ending the instance closes its pipe, which ends the waiting call.
    kill(pid_, SIGKILL);
    // After the kill, the thread gets up to 30 s to see its call fail and is joined. If it has not
    // finished by then it is detached, so this call still returns within the answer limit plus 30
    // s.
    if (answer.wait_for(std::chrono::seconds(30)) == std::future_status::ready) {
        ask.join();
    } else {
        ask.detach();
    }
    return false;
}

// The new values apply to the next outermost BeginCall's deadline and to the next Answers.
void Office::SetLimits(std::chrono::seconds answer, std::chrono::seconds call) {
    std::lock_guard lock(watchMutex_);
    answerLimit_ = answer;
    callLimit_ = call;
}

// Only the outermost call, when calls_ goes from 0 to 1, sets the deadline, so nested calls share
// it. With a 300 s limit, a call starting at t=0 and another at t=100 both end at t=300. The
// watcher thread is started on the first call and lives for the rest of the process. notify_one
// wakes it from its idle wait so it picks up the new deadline.
void Office::BeginCall() {
    std::lock_guard lock(watchMutex_);
    if (calls_++ > 0) return;
    callDeadline_ = std::chrono::steady_clock::now() + callLimit_;
    if (!watcher_.joinable()) watcher_ = std::thread([this] { Watch(); });
    watchWake_.notify_one();
}

// The count is clamped at zero because Watch resets calls_ to 0 after a kill. The EndCalls of the
// calls it ended must not drive the count negative.
void Office::EndCall() {
    std::lock_guard lock(watchMutex_);
    if (calls_ > 0) --calls_;
}

// While no call is active the thread waits idle. Otherwise it waits until a snapshot of the
// deadline. It kills only on a real timeout with calls still active and the deadline unchanged, so
// a new outermost call that began after the old ones ended is not cut short by the old deadline.
// Spurious wakeups simply go round the loop again.
void Office::Watch() {
    std::unique_lock lock(watchMutex_);
    for (;;) {
        if (calls_ == 0) {
            watchWake_.wait(lock);
            continue;
        }
        const auto deadline = callDeadline_;
        if (watchWake_.wait_until(lock, deadline) == std::cv_status::timeout && calls_ > 0 &&
            callDeadline_ == deadline && pid_ > 0) {
            // The call fails once the instance has gone; the next open
            // starts another.
            kill(pid_, SIGKILL);
            // Resetting the count sends the loop back to idle waiting until the next outermost
            // BeginCall.
            calls_ = 0;
        }
    }
}

// A failed start returns its own error, which is empty when `cancelled` stopped it. Only a pipe
// that fails PipeIsOurs leads to a second start.
bool Office::Ensure(std::string& error, const std::function<bool()>& cancelled) {
    if (Alive()) return true;
    // A dead or hung instance is replaced; its documents went with it.
    Stop();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!Start(error, cancelled)) return false;
        if (PipeIsOurs()) return true;
        // Someone else could reach the pipe: another private acceptor.
        Stop();
    }
    // This is reached only after two started instances whose pipes both failed PipeIsOurs.
    error = "LibreOffice Calc の接続口を専用にできません。";
    return false;
}

bool Office::Start(std::string& error, const std::function<bool()>& cancelled) {
    if (access(kSoffice, X_OK) != 0) {
        error = "soffice";
        return false;
    }
    // mkdtemp replaces the XXXXXX in place in the string's buffer and creates the folder, so every
    // start gets a new folder under TempRoot.
    std::string folder = TempRoot() + "/vantor-calc-XXXXXX";
    if (!mkdtemp(folder.data())) {
        error = "LibreOffice Calc の作業フォルダを作れません。";
        return false;
    }
    chmod(folder.c_str(), 0700);
    profile_ = folder;
    // A fresh 32-character name on every start gives each instance its own pipe, and PipeIsOurs
    // looks up this same name.
    pipe_ = "vantor-" + RandomHex(16);
    // UserInstallation points at a "profile" folder inside the new private folder, as a file URL.
    // That keeps the instance off any other profile, and "/profile" is the mark IsStaleLock
    // searches for.
    const std::vector<std::string> args = {
        kSoffice,
        "--headless",
        "--invisible",
        "--nologo",
        "--norestore",
        "--nodefault",
        "--nolockcheck",
        "--accept=pipe,name=" + pipe_ + ";urp;",
        "-env:UserInstallation=" + S(FileUrl(profile_ + "/profile")),
    };
    // A failed exec shows up later in the poll loop as an exit, not here.
    pid_ = Spawn(args);
    if (pid_ <= 0) {
        pid_ = 0;
        error = "LibreOffice Calc を起動できません。";
        return false;
    }
    // The local context is bootstrapped once per process and reused across restarts. setenv with
    // overwrite 0 leaves an existing URE_BOOTSTRAP alone.
    if (!local_.is()) {
        setenv("URE_BOOTSTRAP", kFundamental, 0);
        try {
            local_ = cppu::defaultBootstrap_InitialComponentContext();
        } catch (const Exception& e) {
            error = "LibreOffice の実行環境を準備できません: " + S(e.Message);
            Stop();
            return false;
        }
    }
    // One deadline covers the whole start, including any respawns after the restart code.
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    auto resolver = bridge::UnoUrlResolver::create(local_);
    const rtl::OUString url = "uno:pipe,name=" + U(pipe_) + ";urp;StarOffice.ComponentContext";
    while (std::chrono::steady_clock::now() < deadline) {
        // The callback is asked once per loop pass before resolving. Clearing `error` lets the
        // caller tell a cancel from a failure.
        if (cancelled && cancelled()) {
            error.clear();
            Stop();
            return false;
        }
        int status = 0;
        // A child that exits with kRestartWanted is spawned again with the same arguments and
        // profile, and the deadline stays unchanged. Any other exit ends the start.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == kRestartWanted) {
                pid_ = Spawn(args);
                continue;
            }
            pid_ = 0;
            error = "LibreOffice Calc が起動中に終了しました。";
            Stop();
            return false;
        }
        try {
            // resolve throws until the office listens on the pipe. The catch below waits 200 ms
            // and tries again, so a 120 s limit allows roughly 600 attempts at most.
            Reference<XInterface> remote = resolver->resolve(url);
            context_.set(remote, UNO_QUERY_THROW);
            desktop_ = frame::Desktop::create(context_);
            // Registered once UNO's own state exists, so that it is ended
            // before that state: the bridge is disposed while it still can be.
            static std::once_flag atExit;
            // The exit handler is registered at most once per process, however many restarts
            // follow.
            std::call_once(atExit, [] { std::atexit([] { Instance().EndAtExit(); }); });
            return true;
        } catch (const Exception&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    error = "LibreOffice Calc が時間内に起動しませんでした。";
    Stop();
    return false;
}

bool Office::PipeIsOurs() const {
    // OSL pipes live as socket files named after the user's uid and the pipe name.
    const std::string path = "/tmp/OSL_PIPE_" + std::to_string(getuid()) + "_" + pipe_;
    struct stat st {};
    // lstat does not follow a symlink, so a link in place of the socket fails S_ISSOCK. The file
    // must be a socket, owned by this uid, and writable by neither group nor others. A missing
    // file also fails.
    if (lstat(path.c_str(), &st) != 0) return false;
    return S_ISSOCK(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 0022) == 0;
}

bool Office::IsStaleLock(const std::string& lockFile) const {
    std::ifstream in(lockFile);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::string mark = "/vantor-calc-";
    const auto at = text.find(mark);
    if (at == std::string::npos) return false;
    const auto start = text.rfind("file://", at);
    const auto end = text.find("/profile", at);
    if (start == std::string::npos || end == std::string::npos) return false;
    const std::string folder = PathOfUrl(U(text.substr(start, end - start)));
    std::error_code ec;
    // The lock is stale only when the named folder is not this instance's current profile and no
    // longer exists.
    return !folder.empty() && folder != profile_ && !std::filesystem::exists(folder, ec);
}

// Adopt adds no duplicates. UNO Reference equality compares object identity, not the handles.
void Office::Adopt(const Reference<lang::XComponent>& doc) {
    if (!Owns(doc)) owned_.push_back(doc);
}

void Office::Forget(const Reference<lang::XComponent>& doc) {
    // Removes every entry equal to `doc`. Forgetting a document that is not listed changes
    // nothing.
    std::erase_if(owned_, [&](const auto& d) { return d == doc; });
}

bool Office::Owns(const Reference<lang::XComponent>& doc) const {
    for (const auto& d : owned_) {
        if (d == doc) return true;
    }
    return false;
}

// A dead instance is only cleaned up. If any open component is not owned, the instance and owned_
// are left untouched. Otherwise the desktop is terminated, and Stop runs even when terminate
// throws.
void Office::QuitIfUnused() {
    if (!Alive()) {
        Stop();
        return;
    }
    try {
        Reference<container::XEnumeration> all = desktop_->getComponents()->createEnumeration();
        while (all->hasMoreElements()) {
            Reference<lang::XComponent> doc(all->nextElement(), UNO_QUERY);
            if (doc.is() && !Owns(doc)) return;
        }
        desktop_->terminate();
    } catch (const Exception&) {
    }
    Stop();
}

// References are dropped first. The child then gets up to 50 polls of 100 ms, about 5 s, to exit
// on its own, with SIGTERM sent at the 11th poll after about 1 s. A child still running after that
// gets SIGKILL and a blocking wait.
void Office::Stop() {
    owned_.clear();
    desktop_.clear();
    context_.clear();
    if (pid_ > 0) {
        int status = 0;
        for (int i = 0; i < 50 && waitpid(pid_, &status, WNOHANG) == 0; ++i) {
            if (i == 10) kill(pid_, SIGTERM);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
    }
    pid_ = 0;
    if (!profile_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(profile_, ec);
        // Clearing profile_ keeps a later Stop or EndAtExit from removing the same path again.
        profile_.clear();
    }
}

}  // namespace calc
