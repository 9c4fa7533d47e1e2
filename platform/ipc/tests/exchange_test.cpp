/*
 * Tests the exchange client: endpoint parsing, the peer rule, replies read in pieces and cut
 * short, servers that are unmapped or silent, a remote TCP server, and a local server running
 * under another identity. ExchangeTest maps server names to endpoints through the registry and
 * shortens the shared time-out for each test. testsupport::SocketServer plays the server and
 * records each message it receives.
 */
#include "ipc/exchange.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "settings/registry.h"
#include "testsupport/settingsfolders.h"
#include "testsupport/socketserver.h"

namespace {

// Must match the key FindServer reads, or no mapped server would be found.
constexpr char kServers[] = "Software\\TOLQ\\Vantor\\Servers";

class ExchangeTest : public ::testing::Test {
  protected:
    // Two seconds keeps a hung server from stalling a test for ten; the destructor restores ten
    // because the value is process-wide and would carry into later tests.
    ExchangeTest() { ipc::SetExchangeTimeout(std::chrono::milliseconds(2000)); }
    ~ExchangeTest() override { ipc::SetExchangeTimeout(std::chrono::milliseconds(10000)); }

    std::filesystem::path SocketPath(const char* name) const { return settings_.root() / name; }
    // An ASSERT failure here returns only from Map; the test goes on.
    void Map(const char* server, const std::string& endpoint) {
        ASSERT_TRUE(RegSetString(HKEY_LOCAL_MACHINE, kServers, server, endpoint));
    }

    testsupport::SettingsFolders settings_;
};

TEST(EndpointTest, SettingsTextNamesLocalOrRemoteServer) {
    struct Case {
        const char* text;
        bool valid;
        const char* socketPath = "";
        const char* host = "";
        const char* port = "";
    };
    // The rejected cases cover, in turn, empty text, no colon, a relative path, an empty port, an
    // empty host, port 0, a port above 65535 and trailing non-digits.
    const Case cases[] = {
        {"/run/vantor/manager.sock", true, "/run/vantor/manager.sock", "", ""},
        {"logs.example:4100", true, "", "logs.example", "4100"},
        {"[::1]:4100", true, "", "::1", "4100"},
        {"", false},
        {"manager", false},
        {"relative/manager.sock", false},
        {"host:", false},
        {":4100", false},
        {"host:0", false},
        {"host:65536", false},
        {"host:41x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<ipc::Endpoint> endpoint = ipc::ParseEndpoint(c.text);
        ASSERT_EQ(endpoint.has_value(), c.valid);
        if (!c.valid) continue;
        EXPECT_EQ(endpoint->socketPath, c.socketPath);
        EXPECT_EQ(endpoint->host, c.host);
        EXPECT_EQ(endpoint->port, c.port);
    }
}

TEST(PeerTest, ServerMustBeSameUserRootOrConfiguredGroup) {
    struct Case {
        ipc::PeerCredentials peer;
        std::optional<gid_t> group;
        bool allowed;
    };
    const uid_t self = 1000;
    const Case cases[] = {
        {{1000, 1000}, std::nullopt, true},  // the same user
        {{0, 0}, std::nullopt, true},        // root
        {{1001, 1001}, std::nullopt, false},
        {{1001, 50}, gid_t{50}, true},  // the configured group
        {{1001, 51}, gid_t{50}, false},
        {{1001, 0}, std::nullopt, false},  // root's group is not root
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.peer.uid << "/" << c.peer.gid);
        // Each rule uses caller uid 1000 and the case's group.
        EXPECT_EQ(ipc::PeerAllowed(c.peer, {self, c.group}), c.allowed);
    }
}

TEST_F(ExchangeTest, RepliesArriveInPiecesAndStopAt256Bytes) {
    testsupport::SocketServer server(SocketPath("manager.sock"));
    Map("manager", SocketPath("manager.sock").string());
    struct Case {
        std::string reply;
        std::size_t piece;
        std::string expected;
    };
    const std::string long300(300, 'x');
    // Piece sizes 3 and 7 make Run gather the reply over several recv calls; the third case checks
    // the cut at 256 bytes, the last the stop at a zero byte.
    const Case cases[] = {
        {"2;/srv/policy.pol;sales;126", 0, "2;/srv/policy.pol;sales;126"},
        {"2;/srv/policy.pol;sales;126", 3, "2;/srv/policy.pol;sales;126"},
        {long300, 7, std::string(256, 'x')},
        {std::string("1\0garbage", 9), 0, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.substr(0, 20));
        server.Answer("isuseqorsecman", c.reply);
        server.SplitReplies(c.piece);
        // Asked as "MANAGER" though mapped as "manager", so the lookup must find it regardless of
        // case.
        const ipc::Exchange e = ipc::Ask("MANAGER", "isuseqorsecman");
        EXPECT_EQ(e.outcome, ipc::Outcome::Done);
        EXPECT_EQ(e.reply, c.expected);
    }
    // Each case's request reached the server exactly once.
    EXPECT_EQ(server.messages().size(), std::size(cases));
}

TEST_F(ExchangeTest, UnreachableServersAreNotOpenedAndSilentOnesFail) {
    testsupport::SocketServer server(SocketPath("log.sock"));
    Map("log", SocketPath("log.sock").string());
    Map("gone", SocketPath("gone.sock").string());
    // A socket exists, but no setting names it.
    EXPECT_EQ(ipc::Ask("log.sock", "isuselog").outcome, ipc::Outcome::NotOpened);
    // The path is mapped but nothing listens there, so connect fails: NotOpened, not Failed.
    EXPECT_EQ(ipc::Ask("gone", "isuselog").outcome, ipc::Outcome::NotOpened);
    EXPECT_EQ(ipc::Ask("", "isuselog").outcome, ipc::Outcome::NotOpened);
    EXPECT_TRUE(server.messages().empty());

    // The server reads the request and closes without a reply.
    const ipc::Exchange e = ipc::Ask("log", "isuselog");
    // Run turns an empty reply into EPIPE.
    EXPECT_EQ(e.outcome, ipc::Outcome::Failed);
    EXPECT_EQ(e.error, EPIPE);

    // A record has no reply.
    const std::string record = "host \tuser \t\x8a\xbf\x8e\x9a";
    EXPECT_EQ(ipc::Send("log", record).outcome, ipc::Outcome::Done);
    // Two messages: the request of the failed Ask above and this record.
    ASSERT_TRUE(server.WaitForMessages(2));
    EXPECT_EQ(server.messages().back(), record);
}

TEST_F(ExchangeTest, RemoteServerOnlyWhereSettingsNameItsHostAndPort) {
    testsupport::SocketServer server;
    server.Answer("isuselog", "126");
    Map("remote", "127.0.0.1:" + std::to_string(server.port()));
    const ipc::Exchange e = ipc::Ask("remote", "isuselog");
    EXPECT_EQ(e.outcome, ipc::Outcome::Done);
    EXPECT_EQ(e.reply, "126");
    // A host given directly as the server name is not looked up, so addresses are reached only
    // through settings.
    EXPECT_EQ(ipc::Ask("127.0.0.1", "isuselog").outcome, ipc::Outcome::NotOpened);
}

// A server of another user is refused before the request is sent. The server
// is a child process that listens under that user's identity.
TEST_F(ExchangeTest, ServerOfAnotherUserIsRefused) {
    const std::filesystem::path path = SocketPath("other.sock");
    Map("other", path.string());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    // Bound in the parent before fork so the file exists at once; the child listens after changing
    // identity, which is what SO_PEERCRED then reports.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    // As root the child becomes "nobody"; otherwise it stays this user and
    // the rule pretends to be someone else.
    const bool root = geteuid() == 0;
    const uid_t serverUser = root ? 65534 : geteuid();
    const gid_t serverGroup = root ? 65534 : getegid();
    int ready[2];
    // The parent waits for the child's byte, so no Ask connects before listen.
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (root && (setgid(serverGroup) != 0 || setuid(serverUser) != 0)) _exit(2);
        listen(fd, 4);
        (void)!write(ready[1], "r", 1);
        // Serves two connections, the refused and the admitted Ask; the refused client closes
        // without writing, so its read ends at once and MSG_NOSIGNAL keeps the reply to a closed
        // peer from raising SIGPIPE.
        for (int served = 0; served < 2; ++served) {
            const int client = accept(fd, nullptr, nullptr);
            if (client < 0) _exit(3);
            char buffer[64];
            while (read(client, buffer, sizeof buffer) > 0) {
            }
            send(client, "1;;;", 4, MSG_NOSIGNAL);
            close(client);
        }
        _exit(0);
    }
    // The child keeps its own copy of the listening socket.
    close(fd);
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);

    // Neither 0 against a server at uid 65534 nor the caller's uid plus one matches the server, so
    // only the group can admit it.
    const uid_t self = root ? 0 : serverUser + 1;
    const ipc::Exchange refused = ipc::Ask("other", "isuseqorsecman", {self, std::nullopt});
    EXPECT_EQ(refused.outcome, ipc::Outcome::Failed);
    EXPECT_EQ(refused.error, EACCES);
    EXPECT_TRUE(refused.reply.empty());

    // The server's own gid as the configured group admits it.
    const ipc::Exchange admitted = ipc::Ask("other", "isuseqorsecman", {self, serverGroup});
    EXPECT_EQ(admitted.outcome, ipc::Outcome::Done);
    EXPECT_EQ(admitted.reply, "1;;;");

    int status = 0;
    waitpid(child, &status, 0);
    // The child exits 0 only after accepting both connections, so the refused Ask must have
    // connected too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    close(ready[0]);
    close(ready[1]);
}

}  // namespace
