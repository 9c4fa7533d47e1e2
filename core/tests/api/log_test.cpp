// The managing and log servers and the activity log of the API object.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pwd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>

#include "api/eventlog.h"
#include "apitest.h"
#include "settings/registry.h"
#include "testsupport/clock.h"
#include "testsupport/socketserver.h"
#include "testsupport/tempfolder.h"
#include "text/encoding.h"

namespace apitest {
namespace {

using qorapi::EventWriter;
using testsupport::ReadFileBytes;

// Machine key that maps server names to local socket paths; the fixture maps "mgr" and "logsrv".
constexpr char kServers[] = "Software\\TOLQ\\Vantor\\Servers";
// Machine key read for the writer's settings: UseLog, the event mask, and OutputLogItem, the
// column mask.
constexpr char kProduct[] = "Software\\TOLQ\\Vantor";

qorapi::HostIdentity FullHost() {
    return {"ws01", "192.0.2.10", "tanaka"};
}
qorapi::HostIdentity HostWithoutAddress() {
    return {"ws01", std::nullopt, "tanaka"};
}
qorapi::HostIdentity NoHost() {
    return {std::nullopt, std::nullopt, "tanaka"};
}

// Expected texts are written in UTF-8 and converted to CP932, the encoding the servers exchange.
std::string Sjis(std::string_view utf8) {
    return Utf8ToCp932Lossy(utf8);
}

// The user's temporary folder, the host, the clock and the waits of the
// daily file are the test's; a managing server "mgr" and a log server "logsrv"
// listen on local sockets.
class LogTest : public ApiTest {
  protected:
    // The fixed clock decides both the daily file's name and the date and time columns that the
    // expected lines hold.
    LogTest()
        : clock_(&qorapi::SetLogClock, testsupport::LocalTime(2026, 12, 14, 9, 5, 7)),
          manager_(settings_.root() / "mgr.sock"),
          logServer_(settings_.root() / "log.sock") {
        // TMPDIR is saved and pointed at the test's folder, so the writer's private folder is made
        // there; the destructor restores or removes it.
        const char* tmp = std::getenv("TMPDIR");
        if (tmp) savedTmp_ = tmp;
        setenv("TMPDIR", tmp_.path().c_str(), 1);
        // The previous lookup is kept so the destructor can put it back; every writer made in a
        // test sees this host.
        previousHost_ = qorapi::SetHostLookup(&FullHost);
        // A short wait keeps the locked-file tests fast; the destructor sets 1000 ms again.
        qorapi::SetDailyFileWait(std::chrono::milliseconds(10));
        RegSetString(HKEY_LOCAL_MACHINE, kServers, "mgr", (settings_.root() / "mgr.sock").string());
        RegSetString(HKEY_LOCAL_MACHINE, kServers, "logsrv",
                     (settings_.root() / "log.sock").string());
    }
    ~LogTest() override {
        qorapi::SetHostLookup(previousHost_);
        qorapi::SetDailyFileWait(std::chrono::milliseconds(1000));
        if (savedTmp_) {
            setenv("TMPDIR", savedTmp_->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }

    // Where the writer makes its temporary file: the temporary folder plus "vantor-" and the
    // effective user id.
    std::filesystem::path PrivateFolder() const {
        return tmp_ / ("vantor-" + std::to_string(geteuid()));
    }
    // The lambda supplies the error text that ErrorEvent logs.
    static std::unique_ptr<EventWriter> Writer() {
        return std::make_unique<EventWriter>(
            [] { return std::string("ORA-00942: 表がありません"); });
    }
    // A writer whose events go to the log server with this mask.
    std::unique_ptr<EventWriter> RemoteWriter(const std::string& mask) {
        logServer_.Answer("isuselog", mask);
        std::unique_ptr<EventWriter> writer = Writer();
        EXPECT_EQ(writer->ChooseLogServer("logsrv"), 0);
        writer->SetConnectInfo("srv", "scott");
        return writer;
    }

    testsupport::FixedClock clock_;
    testsupport::TempFolder tmp_;
    testsupport::SocketServer manager_;
    testsupport::SocketServer logServer_;

  private:
    std::optional<std::string> savedTmp_;
    qorapi::HostLookup previousHost_ = nullptr;
};

// A reply reads code;policy file;alias;logging mask. Code 2 gives file and alias, code 1 only the
// file; without a fourth field logging stays at the log server's 8.
TEST_F(LogTest, ManagingServerRepliesSetPolicyAndLogging) {
    logServer_.Answer("isuselog", "8");
    struct Case {
        std::string reply;  // UTF-8, sent as CP932
        LONG ret;
        std::string file;
        std::string alias;
        DWORD useLog;
        std::string logServer;
    };
    // Of a 300-byte path only 256 reply bytes come: after "2;" that leaves 254 bytes for the file.
    const std::string longPath(300, 'p');
    const Case cases[] = {
        {"2;/srv/ポリシー/営業.pol;営業部;126", 2, "/srv/ポリシー/営業.pol", "営業部", 126, "mgr"},
        {"1;/srv/営業.pol;営業部;126", 1, "/srv/営業.pol", "", 126, "mgr"},
        // The fourth field is absent: logging stays as the log server set it.
        {"0;;;", 0, "", "", 8, "logsrv"},
        {"0;/srv/a.pol;;0", 0, "/srv/a.pol", "", 0, "logsrv"},
        // 256 bytes come, without a terminator.
        {"2;" + longPath, 2, longPath.substr(0, 254), "", 8, "logsrv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.substr(0, 40));
        manager_.Answer("isuseqorsecman", Sjis(c.reply));
        // A new object for each reply, so no case sees the settings of the one before it.
        auto api = NewApi();
        LONG ret = -99;
        // Naming the log server first sets the baseline of mask 8 and server "logsrv" that several
        // replies must leave in place.
        ASSERT_EQ(api->SetLogServer(BSTR("logsrv"), &ret), S_OK);
        ASSERT_EQ(ret, 0);
        BSTR file, alias;
        ASSERT_EQ(api->SetManagingServer(BSTR("mgr"), &file, &alias, &ret), S_OK);
        EXPECT_EQ(ret, c.ret);
        EXPECT_EQ(file.str(), c.file);
        EXPECT_EQ(alias.str(), c.alias);
        EXPECT_EQ(api->eventWriter().useLog(), c.useLog);
        EXPECT_EQ(api->eventWriter().logServer(), c.logServer);
    }
}

// "unmapped" has no registry entry, "gone" maps to a socket with no listener, and the empty name
// maps to nothing; each leaves the settings as they were.
TEST_F(LogTest, UnreachableOrSilentServersKeepTheSettings) {
    logServer_.Answer("isuselog", "8");
    RegSetString(HKEY_LOCAL_MACHINE, kServers, "gone", (settings_.root() / "gone.sock").string());
    RegSetString(HKEY_LOCAL_MACHINE, kServers, "silent", (settings_.root() / "mgr.sock").string());
    auto api = NewApi();
    LONG ret = -99;
    api->SetLogServer(BSTR("logsrv"), &ret);
    struct Case {
        const char* server;
        LONG ret;
        HRESULT hr;
    };
    // "silent" reaches the managing server, which has no reply for it: the
    // caller learns that a server was there.
    const Case cases[] = {
        {"unmapped", 0, S_OK}, {"gone", 0, S_OK}, {"", 0, S_OK}, {"silent", EPIPE, S_FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        BSTR file("x"), alias("y");
        ASSERT_EQ(api->SetManagingServer(BSTR(c.server), &file, &alias, &ret), c.hr);
        EXPECT_EQ(ret, c.ret);
        // Both outputs are cleared, even though they came in as "x" and "y".
        EXPECT_EQ(file.str(), "");
        EXPECT_EQ(alias.str(), "");
        EXPECT_EQ(api->eventWriter().useLog(), 8u);
        EXPECT_EQ(api->eventWriter().logServer(), "logsrv");
        ASSERT_EQ(api->SetLogServer(BSTR(c.server), &ret), S_OK);
        EXPECT_EQ(ret, c.ret);
        EXPECT_EQ(api->eventWriter().useLog(), 8u);
        // Restored after each case, so the next one starts from the same log server.
        api->SetLogServer(BSTR("logsrv"), &ret);
    }
}

TEST_F(LogTest, EventMaskChoosesConnectErrorAndStatementEvents) {
    enum Kind { Connect, Error, Statement };
    struct Case {
        const char* mask;
        Kind kind;
        const char* text;
        const char* logged;  // null: nothing
    };
    // Bits 2, 4, 8, 16, 32 and 64 select connect, error, SELECT, INSERT, UPDATE and DELETE events:
    // 124 leaves out 2, 122 leaves out 4, 118 leaves out 8. A statement counts only when its text
    // starts with the keyword, in any case; leading spaces or a comment make it unlogged, and
    // MERGE is never logged.
    const Case cases[] = {
        {"2", Connect, "", "Connecting"},
        {"2", Connect, "Disconnect", "Disconnect"},
        {"124", Connect, "", nullptr},
        {"4", Error, "", "ORA-00942: 表がありません"},
        {"122", Error, "", nullptr},
        {"8", Statement, "select * from t", "select * from t"},
        {"8", Statement, "SeLeCt 1 from dual", "SeLeCt 1 from dual"},
        {"8", Statement, "  select 1", nullptr},
        {"8", Statement, "/* x */ select 1", nullptr},
        {"8", Statement, "selec", nullptr},
        {"118", Statement, "select 1", nullptr},
        {"16", Statement, "INSERT INTO t VALUES ('日本')", "INSERT INTO t VALUES ('日本')"},
        {"32", Statement, "update t set a = 1", "update t set a = 1"},
        {"64", Statement, "Delete from t", "Delete from t"},
        {"126", Statement, "merge into t", nullptr},
        {"0", Connect, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + c.text);
        std::unique_ptr<EventWriter> writer = RemoteWriter(c.mask);
        // Counted first, so only a message from this event is checked.
        const std::size_t before = logServer_.messages().size();
        switch (c.kind) {
            case Connect:
                writer->ConnectEvent(c.text);
                break;
            case Error:
                writer->ErrorEvent();
                break;
            case Statement:
                writer->StatementEvent(c.text);
                break;
        }
        const std::vector<std::string> messages = logServer_.messages();
        if (!c.logged) {
            EXPECT_EQ(messages.size(), before);
            continue;
        }
        ASSERT_EQ(messages.size(), before + 1);
        EXPECT_EQ(messages.back(),
                  Sjis(std::string("ws01 \t192.0.2.10 \ttanaka \tsrv \tscott \t") + c.logged));
    }
}

// The requests write their events through the object's own log.
TEST_F(LogTest, RequestsLogToTheServerTheManagingServerNames) {
    // A logging mask of 10 is 2 | 8: connect events and SELECT statements are sent to the managing
    // server.
    manager_.Answer("isuseqorsecman", "1;/srv/a.pol;;10");
    auto api = Bound(DB_ORACLE);
    api->SetActivityLog(nullptr);
    LONG ret = -99;
    BSTR file, alias;
    api->SetManagingServer(BSTR("mgr"), &file, &alias, &ret);
    api->SetConnectInfo(BSTR("orcl"), BSTR("scott"));
    ConnectOk(api.get());
    VARIANT sizes;
    api->QuerySQL(ZAN_TRCTL_USER, BSTR("select * from t"), &sizes, nullptr, nullptr, nullptr,
                  nullptr, &ret);
    api->Disconnect(&ret);
    // Each line is host, address, user, server and user name, separated by a space and a tab, then
    // the text.
    const std::string who = "ws01 \t192.0.2.10 \ttanaka \torcl \tscott \t";
    EXPECT_EQ(manager_.messages(),
              (std::vector<std::string>{"isuseqorsecman", who + "Connecting",
                                        who + "select * from t", who + "Disconnect"}));
}

struct LocalCase {
    std::optional<DWORD> columns;  // OutputLogItem in the machine settings
    qorapi::HostLookup host;
    const char* line;  // of each event, with "%s" for its text
};

// Replaces the first "%s" with the text; callers use it only on formats that contain one.
std::string Line(const char* format, const char* text) {
    std::string line(format);
    line.replace(line.find("%s"), 2, text);
    return line;
}

TEST_F(LogTest, LocalLinesHoldTheChosenColumns) {
    // OutputLogItem bits pick columns in order: date, time, host, address, user, server, user
    // name, text. 0x1 | 0x10 | 0x80 thus keeps the first, fifth and eighth; with no value the key
    // is deleted and every column is written.
    const LocalCase cases[] = {
        {std::nullopt, &FullHost,
         "2026/12/14 \t09:05:07 \tws01 \t192.0.2.10 \ttanaka \tsrv \tscott \t%s\t\r\n"},
        {0x80, &FullHost, "%s\t\r\n"},
        {0x1 | 0x10 | 0x80, &FullHost, "2026/12/14 \ttanaka \t%s\t\r\n"},
        // Without an address the later fields move up one column: the
        // address column holds the user, the last column is empty.
        {0xFF, &HostWithoutAddress,
         "2026/12/14 \t09:05:07 \tws01 \ttanaka \tsrv \tscott \t%s\t\r\n"},
        {0x8 | 0x80, &HostWithoutAddress, "tanaka \t\r\n"},
        {0xFF, &NoHost, "2026/12/14 \t09:05:07 \ttanaka \tsrv \tscott \t%s\t\r\n"},
    };
    for (const LocalCase& c : cases) {
        testsupport::TempFolder folder;
        if (c.columns) {
            RegSetDword(HKEY_LOCAL_MACHINE, kProduct, "OutputLogItem", *c.columns);
        } else {
            RegDeleteTree(HKEY_LOCAL_MACHINE, std::string(kProduct));
        }
        qorapi::SetHostLookup(c.host);
        std::unique_ptr<EventWriter> writer = Writer();
        ASSERT_EQ(writer->ChooseLogServer(folder.path().string()), 0);
        // With no UseLog value, a local folder logs every event: mask 255.
        EXPECT_EQ(writer->useLog(), 255u);
        writer->SetConnectInfo("srv", "scott");
        writer->ConnectEvent("");
        writer->Disconnected();
        const std::string daily = ReadFileBytes(folder / "20261214.log");
        // A format without "%s" has no text column, so both events write the same line.
        const std::string expected = std::string(c.line).find("%s") == std::string::npos
                                         ? std::string(c.line) + c.line
                                         : Line(c.line, "Connecting") + Line(c.line, "Disconnect");
        EXPECT_EQ(daily, expected) << c.line;
    }
    // The loop left the last case's lookup in place; the fixture's host is set back.
    qorapi::SetHostLookup(&FullHost);
}

TEST_F(LogTest, DailyFileCollectsEachConnectionAndTheTemporaryFileComesBack) {
    testsupport::TempFolder folder;
    // Mask 2 keeps connect events only, so the statement below writes nothing.
    RegSetDword(HKEY_LOCAL_MACHINE, kProduct, "UseLog", 0x2);
    RegSetDword(HKEY_LOCAL_MACHINE, kProduct, "OutputLogItem", 0x80);
    std::unique_ptr<EventWriter> writer = Writer();
    // A trailing separator is not doubled.
    ASSERT_EQ(writer->ChooseLogServer(folder.path().string() + "/"), 0);
    const std::filesystem::path temporary = writer->temporaryFile();
    ASSERT_FALSE(temporary.empty());
    // The temporary file lives in the per-user private folder, which must be mode 0700.
    EXPECT_EQ(temporary.parent_path(), PrivateFolder());
    EXPECT_EQ(temporary.filename().string().substr(0, 3), "~sl");
    struct stat info {};
    ASSERT_EQ(stat(PrivateFolder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    writer->StatementEvent("select 1");  // not in the machine's mask
    writer->ConnectEvent("");
    EXPECT_EQ(ReadFileBytes(temporary), "Connecting\t\r\n");
    // Disconnecting moves the buffered lines to the day's file and removes the temporary file; the
    // next connect makes it again under the same name.
    writer->Disconnected();
    EXPECT_FALSE(std::filesystem::exists(temporary));
    writer->ConnectEvent("");
    EXPECT_TRUE(std::filesystem::exists(temporary));
    writer->Disconnected();
    EXPECT_EQ(ReadFileBytes(folder / "20261214.log"),
              "Connecting\t\r\nDisconnect\t\r\nConnecting\t\r\nDisconnect\t\r\n");

    // Another folder takes the lines written before it was chosen.
    writer->ConnectEvent("");
    testsupport::TempFolder other;
    writer->ChooseLogServer(other.path().string());
    EXPECT_EQ(writer->temporaryFile(), temporary);
    writer->Disconnected();
    EXPECT_EQ(ReadFileBytes(other / "20261214.log"), "Connecting\t\r\nDisconnect\t\r\n");
}

TEST_F(LogTest, LockedDailyFileKeepsTheLinesForLater) {
    testsupport::TempFolder folder;
    RegSetDword(HKEY_LOCAL_MACHINE, kProduct, "OutputLogItem", 0x80);
    std::unique_ptr<EventWriter> writer = Writer();
    writer->ChooseLogServer(folder.path().string());
    const std::filesystem::path daily = folder / "20261214.log";
    // flock locks belong to the open file, so this lock blocks the writer even though it runs in
    // the same process.
    const int holder = open(daily.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    writer->ConnectEvent("");
    writer->Disconnected();
    // The writer gives up on the locked file after the fixture's short wait and keeps both lines
    // in its temporary file.
    EXPECT_EQ(ReadFileBytes(daily), "");
    EXPECT_EQ(ReadFileBytes(writer->temporaryFile()), "Connecting\t\r\nDisconnect\t\r\n");

    close(holder);
    writer->ConnectEvent("");
    // Once the lock is gone, the kept lines are written first and the new ones after them, and the
    // temporary file is removed.
    writer->Disconnected();
    EXPECT_EQ(ReadFileBytes(daily),
              "Connecting\t\r\nDisconnect\t\r\nConnecting\t\r\nDisconnect\t\r\n");
    EXPECT_FALSE(std::filesystem::exists(writer->temporaryFile()));
}

TEST_F(LogTest, TwoProcessesAppendToOneDailyFileWithoutLoss) {
    testsupport::TempFolder folder;
    RegSetDword(HKEY_LOCAL_MACHINE, kProduct, "OutputLogItem", 0x80);
    // Fifty milliseconds of waiting lets each process wait out the other's lock.
    qorapi::SetDailyFileWait(std::chrono::milliseconds(50));
    constexpr int kCycles = 100;
    pid_t children[2];
    for (int p = 0; p < 2; ++p) {
        children[p] = fork();
        ASSERT_GE(children[p], 0);
        // Each child logs 100 connect and disconnect pairs, then exits with 1 if its temporary
        // file still holds lines that never reached the day's file; _exit skips the exit handlers
        // inherited from the parent.
        if (children[p] == 0) {
            EventWriter writer([] { return std::string(); });
            writer.ChooseLogServer(folder.path().string());
            for (int i = 0; i < kCycles; ++i) {
                writer.ConnectEvent(p ? "B" : "A");
                writer.Disconnected();
            }
            _exit(std::filesystem::exists(writer.temporaryFile()) ? 1 : 0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::ifstream daily(folder / "20261214.log", std::ios::binary);
    std::map<std::string, int> counts;
    // getline splits on '\n' and leaves the '\r'; exact counts for three distinct lines show that
    // no line was lost or torn.
    for (std::string line; std::getline(daily, line);) ++counts[line];
    EXPECT_EQ(counts,
              (std::map<std::string, int>{
                  {"A\t\r", kCycles}, {"B\t\r", kCycles}, {"Disconnect\t\r", 2 * kCycles}}));
}

TEST_F(LogTest, TemporaryFileIsNeverWrittenThroughALinkOrAnOpenFolder) {
    testsupport::TempFolder folder;
    RegSetDword(HKEY_LOCAL_MACHINE, kProduct, "OutputLogItem", 0x80);
    std::unique_ptr<EventWriter> writer = Writer();
    writer->ChooseLogServer(folder.path().string());
    writer->ConnectEvent("");
    writer->Disconnected();
    const std::filesystem::path temporary = writer->temporaryFile();
    ASSERT_FALSE(std::filesystem::exists(temporary));

    // A link planted where the file is made again is not followed.
    const std::filesystem::path target = folder / "target";
    testsupport::WriteFileBytes(target, "kept");
    std::filesystem::create_symlink(target, temporary);
    writer->ConnectEvent("");
    writer->Disconnected();
    EXPECT_EQ(ReadFileBytes(target), "kept");
    EXPECT_TRUE(std::filesystem::is_symlink(temporary));
    std::filesystem::remove(temporary);

    // A private folder that others may open is not used.
    ASSERT_EQ(chmod(PrivateFolder().c_str(), 0755), 0);
    std::unique_ptr<EventWriter> another = Writer();
    another->ChooseLogServer(folder.path().string());
    EXPECT_TRUE(another->temporaryFile().empty());
    another->ConnectEvent("");
    another->Disconnected();
    EXPECT_EQ(ReadFileBytes(folder / "20261214.log"), "Connecting\t\r\nDisconnect\t\r\n");
}

TEST_F(LogTest, NoPasswordOfTheServerTextReachesALogLine) {
    testsupport::TempFolder folder;
    RegSetDword(HKEY_LOCAL_MACHINE, kProduct, "OutputLogItem", 0xFF);
    // The data source refuses the logon and echoes the wrong password.
    EventWriter writer([] { return std::string("logon with Wr0ng-pass1 refused"); });
    ASSERT_EQ(writer.ChooseLogServer(folder.path().string()), 0);
    writer.SetConnectInfo(
        "DRIVER={X};UID=scott; pwd =Wr0ng-pass1;pqopt={sslmode=require password=Pq-pass2}",
        "scott");
    writer.ConnectEvent("");
    writer.ErrorEvent();
    writer.Disconnected();
    const std::string daily = ReadFileBytes(folder / "20261214.log");
    // Both password settings disappear from the connect info, with their separators, and the
    // password in the error text becomes "***".
    EXPECT_NE(daily.find("DRIVER={X};UID=scott;pqopt={sslmode=require}"), std::string::npos)
        << daily;
    EXPECT_NE(daily.find("logon with *** refused"), std::string::npos) << daily;
    EXPECT_EQ(daily.find("Wr0ng-pass1"), std::string::npos) << daily;
    EXPECT_EQ(daily.find("Pq-pass2"), std::string::npos) << daily;
}

// The account that plays another user of a shared log folder: made when the
// test runs as root, else none.
std::optional<uid_t> SecondAccount() {
    if (geteuid() != 0) return std::nullopt;
    constexpr char kName[] = "vantorlog";
    if (!getpwnam(kName)) {
        std::system(
            "useradd --system --no-create-home --shell /usr/sbin/nologin vantorlog "
            ">/dev/null 2>&1");
    }
    const passwd* entry = getpwnam(kName);
    if (!entry) return std::nullopt;
    return entry->pw_uid;
}

// What another user (or this one) may have put in the place of the day's
// file: nothing outside the folder changes, Disconnect never waits, the lines
// stay for later and the reason is kept.
TEST_F(LogTest, TheDailyFileIsOnlyARegularFileOfThisUser) {
    RegSetDword(HKEY_LOCAL_MACHINE, kProduct, "OutputLogItem", 0x80);
    const std::optional<uid_t> other = SecondAccount();
    struct Case {
        const char* name;
        bool needsOther;
        std::function<void(const std::filesystem::path& daily, const std::filesystem::path& target,
                           uid_t other)>
            plant;
    };
    // Six things in the place of the day's file: a symbolic link, a FIFO, a second hard link to a
    // file outside, a folder, and, with root, another user's link or writable file.
    const Case cases[] = {
        {"link", false,
         [](auto& daily, auto& target, uid_t) { std::filesystem::create_symlink(target, daily); }},
        {"fifo", false,
         [](auto& daily, auto&, uid_t) { ASSERT_EQ(mkfifo(daily.c_str(), 0666), 0); }},
        {"second name", false,
         [](auto& daily, auto& target, uid_t) {
             std::filesystem::create_hard_link(target, daily);
         }},
        {"folder", false,
         [](auto& daily, auto&, uid_t) { std::filesystem::create_directory(daily); }},
        {"other user's link", true,
         [](auto& daily, auto& target, uid_t uid) {
             std::filesystem::create_symlink(target, daily);
             ASSERT_EQ(lchown(daily.c_str(), uid, uid), 0);
         }},
        {"other user's file", true,
         [](auto& daily, auto&, uid_t uid) {
             testsupport::WriteFileBytes(daily, "");
             ASSERT_EQ(chmod(daily.c_str(), 0666), 0);
             ASSERT_EQ(chown(daily.c_str(), uid, uid), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsOther && !other) {
            std::cout << "[ SKIPPED  ] " << c.name
                      << ": another account needs root to be made, and this test is not root\n";
            continue;
        }
        testsupport::TempFolder folder;
        testsupport::TempFolder outside;
        // A folder shared by several users, as log folders are.
        ASSERT_EQ(chmod(folder.path().c_str(), 01777), 0);
        const std::filesystem::path daily = folder / "20261214.log";
        const std::filesystem::path target = outside / "target";
        testsupport::WriteFileBytes(target, "kept");
        // The uid is used only by cases that need the other account, and those are skipped without
        // it.
        c.plant(daily, target, other.value_or(0));
        // Read only where reading cannot wait.
        auto bytesOf = [](const std::filesystem::path& f) {
            if (std::filesystem::is_fifo(f)) return std::string("<fifo>");
            if (std::filesystem::is_directory(f)) return std::string("<folder>");
            return ReadFileBytes(f);
        };
        const std::string plantedBytes = bytesOf(daily);
        std::unique_ptr<EventWriter> writer = Writer();
        writer->ChooseLogServer(folder.path().string());
        writer->ConnectEvent("");
        // Runs on another thread with a ten-second limit, so a writer blocked on a FIFO fails the
        // test instead of hanging it.
        auto done = std::async(std::launch::async, [&] { writer->Disconnected(); });
        if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "Disconnect waits on the day's file";
            // Let the writer go: a reader opens the FIFO's other end.
            const int reader = open(daily.c_str(), O_RDONLY | O_NONBLOCK);
            done.wait();
            if (reader >= 0) close(reader);
        }
        EXPECT_EQ(ReadFileBytes(target), "kept");
        // Each refused file leaves a non-empty reason, and the lines stay in the temporary file
        // for a later disconnect.
        EXPECT_FALSE(writer->dailyFileProblem().empty());
        EXPECT_EQ(ReadFileBytes(writer->temporaryFile()), "Connecting\t\r\nDisconnect\t\r\n");
        EXPECT_EQ(bytesOf(daily), plantedBytes);
    }
}

TEST_F(LogTest, AMadeDailyFileIsPrivateInAPrivateFolderAndGroupReadableInASharedOne) {
    RegSetDword(HKEY_LOCAL_MACHINE, kProduct, "OutputLogItem", 0x80);
    const struct {
        mode_t folderMode;
        mode_t fileMode;
    } cases[] = {{0700, 0600}, {0750, 0640}, {01777, 0640}};
    for (const auto& c : cases) {
        testsupport::TempFolder folder;
        ASSERT_EQ(chmod(folder.path().c_str(), c.folderMode), 0);
        std::unique_ptr<EventWriter> writer = Writer();
        writer->ChooseLogServer(folder.path().string());
        writer->ConnectEvent("");
        writer->Disconnected();
        struct stat info {};
        ASSERT_EQ(stat((folder / "20261214.log").c_str(), &info), 0);
        // The 07777 mask also catches set-id and sticky bits; on failure the folder mode is
        // printed in octal.
        EXPECT_EQ(info.st_mode & 07777, c.fileMode) << std::oct << c.folderMode;
        EXPECT_EQ(writer->dailyFileProblem(), "");
    }
}

}  // namespace
}  // namespace apitest
