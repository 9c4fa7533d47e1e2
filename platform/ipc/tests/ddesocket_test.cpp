// DDE over the per-user socket: a string round trip answered after it ran,
// the folder's and socket's modes, folders refused, a stale socket replaced,
// the length limit, silent peers and another user's peer closed unread.
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "ipc/ddesocket.h"
#include "testsupport/tempfolder.h"

namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info.st_mode & 0777;
}

// A listener in a fresh private folder whose handler records the strings.
class DdeSocket : public ::testing::Test {
  protected:
    DdeSocket()
        : listener_([this](const std::string& text) {
              received_.push_back(text);
              return text.rfind("[ok", 0) == 0;
          }) {}

    fs::path Folder() const { return temp_ / "vantor"; }
    fs::path Socket() const { return Folder() / "dde"; }

    void Start() {
        std::string error;
        ASSERT_EQ(listener_.Start(Socket(), &error), ipc::DdeListener::Listen::Listening) << error;
    }

    // Sends on another thread while this one pumps the listener, as the
    // program's event loop does.
    ipc::DdeSend Send(const std::string& text) {
        auto sent =
            std::async(std::launch::async, [&] { return ipc::SendDdeString(Socket(), text); });
        PumpUntil(sent);
        return sent.get();
    }

    template <typename Future>
    void PumpUntil(Future& done) {
        while (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            std::vector<pollfd> fds;
            for (int fd : listener_.Descriptors()) fds.push_back({fd, POLLIN, 0});
            poll(fds.data(), fds.size(), 20);
            listener_.Pump();
        }
    }

    testsupport::TempFolder temp_;
    std::vector<std::string> received_;
    ipc::DdeListener listener_;
};

TEST_F(DdeSocket, AStringRunsAndIsAnsweredWithItsResult) {
    Start();
    EXPECT_EQ(ModeOf(Folder()), 0700u);
    EXPECT_EQ(ModeOf(Socket()), 0600u);
    // Answered after the handler ran, with its result; commas, brackets and
    // Japanese text pass unchanged.
    EXPECT_EQ(Send("[ok(売上.kqf,a)]"), ipc::DdeSend::Done);
    EXPECT_EQ(Send("[no()]"), ipc::DdeSend::Refused);
    const std::string longest = "[ok" + std::string(ipc::kMaxDdeString - 3, 'x');
    EXPECT_EQ(Send(longest), ipc::DdeSend::Done);
    // One byte more is refused unread by the handler.
    EXPECT_EQ(Send(longest + "x"), ipc::DdeSend::Refused);
    ASSERT_EQ(received_.size(), 3u);
    EXPECT_EQ(received_[0], "[ok(売上.kqf,a)]");
    EXPECT_EQ(received_[2].size(), ipc::kMaxDdeString);
}

TEST_F(DdeSocket, NobodyListeningAndALiveOrStaleSocket) {
    EXPECT_EQ(ipc::SendDdeString(Socket(), "[ok()]"), ipc::DdeSend::NoProgram);
    Start();
    // A second program finds the first one answering.
    ipc::DdeListener second([](const std::string&) { return true; });
    EXPECT_EQ(second.Start(Socket()), ipc::DdeListener::Listen::Running);
    EXPECT_TRUE(fs::exists(Socket())) << "the second program removed the first one's socket";

    // A socket left by a program that died is replaced.
    fs::remove(Socket());
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, Socket().c_str());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(fd);
    }
    ipc::DdeListener third([](const std::string& text) { return text == "[ok()]"; });
    EXPECT_EQ(third.Start(Socket()), ipc::DdeListener::Listen::Listening);
    auto sent =
        std::async(std::launch::async, [&] { return ipc::SendDdeString(Socket(), "[ok()]"); });
    while (sent.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) third.Pump();
    EXPECT_EQ(sent.get(), ipc::DdeSend::Done);
}

TEST_F(DdeSocket, FoldersAndPathsItWillNotUse) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& base)> make;
    };
    const Case cases[] = {
        {"a link to a folder",
         [](const fs::path& base) {
             fs::create_directory(base / "real");
             chmod((base / "real").c_str(), 0700);
             fs::create_directory_symlink(base / "real", base / "vantor");
             return base / "vantor" / "dde";
         }},
        {"a folder open to others",
         [](const fs::path& base) {
             fs::create_directory(base / "vantor");
             chmod((base / "vantor").c_str(), 0755);
             return base / "vantor" / "dde";
         }},
        {"a file in the folder's place",
         [](const fs::path& base) {
             testsupport::WriteFileBytes(base / "vantor", "");
             return base / "vantor" / "dde";
         }},
        {"a file in the socket's place",
         [](const fs::path& base) {
             fs::create_directory(base / "vantor");
             chmod((base / "vantor").c_str(), 0700);
             testsupport::WriteFileBytes(base / "vantor" / "dde", "");
             return base / "vantor" / "dde";
         }},
        {"a path too long for a socket address",
         [](const fs::path& base) { return base / std::string(120, 'd') / "dde"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder base;
        const fs::path socket = c.make(base.path());
        ipc::DdeListener listener([](const std::string&) { return true; });
        std::string error;
        EXPECT_EQ(listener.Start(socket, &error), ipc::DdeListener::Listen::Failed);
        EXPECT_FALSE(error.empty());
    }
    // Another user's folder, where the test can make one.
    if (geteuid() == 0) {
        testsupport::TempFolder base;
        fs::create_directory(base / "vantor");
        chmod((base / "vantor").c_str(), 0700);
        ASSERT_EQ(chown((base / "vantor").c_str(), 65534, 65534), 0);
        std::string error;
        EXPECT_FALSE(ipc::CheckPrivateFolder(base / "vantor", &error));
        EXPECT_NE(error.find("another user"), std::string::npos) << error;
    }
    // The runtime folder's place for the socket, made private.
    testsupport::TempFolder runtime;
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string restore = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    const auto path = ipc::DdeSocketPath(nullptr);
    if (saved) {
        setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, runtime / "vantor" / "dde");
    EXPECT_EQ(ModeOf(runtime / "vantor"), 0700u);
}

TEST_F(DdeSocket, ASilentPeerIsDroppedAndOthersAreStillServed) {
    listener_.SetClientTimeout(std::chrono::milliseconds(200));
    Start();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, Socket().c_str());
    const int silent = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(send(silent, "[ok(", 4, 0), 4);  // never finished
    // Served meanwhile.
    EXPECT_EQ(Send("[ok()]"), ipc::DdeSend::Done);
    const auto started = std::chrono::steady_clock::now();
    char answer = 0;
    auto read = std::async(std::launch::async, [&] { return recv(silent, &answer, 1, 0); });
    PumpUntil(read);
    EXPECT_EQ(read.get(), 1);
    EXPECT_EQ(answer, '0');
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    close(silent);
    EXPECT_EQ(received_, std::vector<std::string>{"[ok()]"});
}

// Run as root: a peer under the unprivileged account the test cluster uses is
// closed before anything it sent is read, even where it may reach the socket.
TEST_F(DdeSocket, AnotherUsersPeerIsClosedUnread) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const passwd* account = getpwnam("vantorpg");
    ASSERT_NE(account, nullptr) << "the test cluster's account vantorpg is missing";
    const uid_t uid = account->pw_uid;
    const gid_t gid = account->pw_gid;
    Start();
    // Opened up on purpose, so that only the peer check stands in the way.
    chmod(temp_.path().c_str(), 0755);
    chmod(Folder().c_str(), 0755);
    chmod(Socket().c_str(), 0666);
    const std::string socketPath = Socket().string();
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(gid) != 0 || setuid(uid) != 0) _exit(10);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, socketPath.c_str());
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(11);
        const char text[] = "[ok(foreign)]";
        send(fd, text, sizeof text - 1, MSG_NOSIGNAL);
        shutdown(fd, SHUT_WR);
        char answer = 0;
        // Closed without an answer (reset, as its bytes were never read).
        _exit(recv(fd, &answer, 1, 0) == 1 ? 12 : 0);
    }
    auto ended = std::async(std::launch::async, [child] {
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    });
    PumpUntil(ended);
    const int status = ended.get();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(received_.empty());
    EXPECT_EQ(listener_.RefusedPeers(), 1);
}

}  // namespace
