#include "api/eventlog.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <thread>
#include <vector>

#include "api/arrays.h"
#include "ipc/exchange.h"
#include "settings/registry.h"
#include "text/ascii.h"
#include "text/connectiontext.h"
#include "text/encoding.h"

namespace qorapi {

namespace {

constexpr char kProductKey[] = "Software\\TOLQ\\Vantor";
constexpr char kManagingRequest[] = "isuseqorsecman";
constexpr char kLogRequest[] = "isuselog";
constexpr char kConnecting[] = "Connecting";
constexpr char kDisconnect[] = "Disconnect";
// The managing server's status that names an alias set.
constexpr LONG kStatusAliasSet = 2;
// The prefix of temporary log files.
constexpr char kTemporaryPrefix[] = "~sl";
constexpr int kDailyAttempts = 3;

std::time_t SystemNow() {
    return std::time(nullptr);
}

std::atomic<HostLookup> hostLookup{&LookUpHost};
std::atomic<LogClock> logClock{&SystemNow};
std::atomic<std::chrono::milliseconds::rep> dailyFileWait{1000};

// Closes the descriptor on every path out.
class File {
  public:
    explicit File(int fd) : fd_(fd) {}
    ~File() {
        if (fd_ >= 0) close(fd_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::tm LocalNow() {
    const std::time_t now = logClock.load()();
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string Formatted(const std::tm& time, const char* format) {
    char text[64];
    const std::size_t n = std::strftime(text, sizeof text, format, &time);
    return std::string(text, n);
}

// Whether a local folder text (or one of the original's backslash form)
// chooses local mode.
bool IsFolderText(std::string_view text) {
    return text.find_first_of("/\\") != std::string_view::npos;
}

// The folder of the user's temporary log files: made private to the user,
// and used only while it still is (a folder another user made or opened up is
// never written into).
std::optional<std::filesystem::path> PrivateFolder() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
    const std::filesystem::path folder = base / ("vantor-" + std::to_string(geteuid()));
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
        (info.st_mode & 077) != 0) {
        return std::nullopt;
    }
    return folder;
}

// The temporary log file, opened to append; made anew, never through a link,
// when it is gone.
int OpenTemporary(const std::filesystem::path& path) {
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0600);
    }
    if (fd < 0) return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        close(fd);
        return -1;
    }
    return fd;
}

// The day's file of a log folder others may write to, opened to append:
// never through a link, never waiting on a FIFO or device, and only a regular
// file of this user with no other name, or one made now. The log is kept from
// other users: private to the user in a private folder, readable by the
// folder's group in a shared one.
int OpenDailyFile(const std::filesystem::path& path, std::string* problem) {
    constexpr int kFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    bool made = true;
    int fd = open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
    if (fd < 0 && errno == EEXIST) {
        made = false;
        fd = open(path.c_str(), kFlags);
    }
    if (fd < 0) {
        *problem = errno == ELOOP ? "the name is a symbolic link" : std::strerror(errno);
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *problem = "not a regular file";
    } else if (info.st_uid != geteuid()) {
        *problem = "the file belongs to another user";
    } else if (info.st_nlink != 1) {
        *problem = "the file has other names";
    }
    if (!problem->empty()) {
        close(fd);
        return -1;
    }
    if (made) {
        struct stat folder {};
        const bool shared = stat(path.parent_path().c_str(), &folder) != 0 ||
                            folder.st_uid != geteuid() || (folder.st_mode & 077) != 0;
        fchmod(fd, shared ? 0640 : 0600);
    }
    // Writes wait as usual once the file is known to be a regular one.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::filesystem::path DailyFile(std::string_view folder) {
    std::string path(folder);
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    if (path.back() != '/') path += '/';
    return path + Formatted(LocalNow(), "%Y%m%d") + ".log";
}

// The fields of a record: TAB-separated, empty ones skipped.
std::vector<std::string_view> RecordFields(std::string_view record) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start <= record.size()) {
        std::size_t end = record.find('\t', start);
        if (end == std::string_view::npos) end = record.size();
        if (end > start) fields.push_back(record.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

// The parts of the managing server's reply.
struct ManagingReply {
    LONG status = 0;
    std::string file;
    std::string alias;
    std::optional<DWORD> mask;
};

// "status;file;alias;mask": any part may be empty, a missing or empty mask
// leaves the mask as it was. The reply is CP932; split after conversion, a
// ";" never stands inside a character.
ManagingReply ParseManagingReply(std::string_view cp932) {
    const std::string reply = Cp932ToUtf8Lossy(cp932);
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = reply.find(';', start);
        fields.push_back(std::string_view(reply).substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    ManagingReply parsed;
    parsed.status = DecimalOf(fields[0]);
    if (fields.size() > 1) parsed.file = std::string(fields[1]);
    if (fields.size() > 2) parsed.alias = std::string(fields[2]);
    if (fields.size() > 3 && !fields[3].empty()) {
        parsed.mask = static_cast<DWORD>(DecimalOf(fields[3]));
    }
    return parsed;
}

}  // namespace

HostIdentity LookUpHost() {
    HostIdentity identity;
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) == 0 && host[0]) {
        identity.host = host;
        addrinfo hints{};
        hints.ai_family = AF_INET;
        addrinfo* found = nullptr;
        if (getaddrinfo(host, nullptr, &hints, &found) == 0 && found) {
            char text[INET_ADDRSTRLEN] = {};
            const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
            if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) identity.address = text;
            freeaddrinfo(found);
        }
    }
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        identity.user = found->pw_name;
    }
    return identity;
}

HostLookup SetHostLookup(HostLookup lookup) {
    return hostLookup.exchange(lookup ? lookup : &LookUpHost);
}

LogClock SetLogClock(LogClock clock) {
    return logClock.exchange(clock ? clock : &SystemNow);
}

void SetDailyFileWait(std::chrono::milliseconds wait) {
    dailyFileWait = wait.count();
}

EventWriter::EventWriter(std::function<std::string()> errorText)
    : errorText_(std::move(errorText)) {}

// The lines still in the temporary file stay there: a later client of the
// same folder does not know them, but nothing is lost.
EventWriter::~EventWriter() = default;

ManagingAnswer EventWriter::AskManagingServer(std::string_view server) {
    ManagingAnswer answer;
    {
        std::lock_guard lock(lock_);
        managingServer_ = std::string(server);
    }
    if (server.empty()) return answer;
    const ipc::Exchange e = ipc::Ask(server, kManagingRequest);
    if (e.outcome == ipc::Outcome::NotOpened) return answer;
    if (e.outcome == ipc::Outcome::Failed) {
        answer.ret = e.error;
        answer.failed = true;
        return answer;
    }
    const ManagingReply reply = ParseManagingReply(e.reply);
    answer.ret = reply.status;
    answer.file = reply.file;
    if (reply.status == kStatusAliasSet) answer.alias = reply.alias;
    std::lock_guard lock(lock_);
    if (reply.mask) {
        useLog_ = *reply.mask;
        // The log goes to the same server.
        if (useLog_) logServer_ = std::string(server);
    }
    managingFile_ = answer.file;
    aliasName_ = answer.alias;
    return answer;
}

LONG EventWriter::ChooseLogServer(std::string_view server) {
    {
        std::lock_guard lock(lock_);
        logServer_ = std::string(server);
        if (server.empty()) return 0;
        if (IsFolderText(server)) {
            localMode_ = true;
            useLog_ = kLogEverything;
            outputLogItem_ = kLogEverything;
            // A second folder keeps the file of the first: its lines are not
            // left behind.
            std::optional<std::filesystem::path> folder;
            if (temporaryFile_.empty()) folder = PrivateFolder();
            if (folder) {
                std::string name = (*folder / kTemporaryPrefix).string() + "XXXXXX";
                const int fd = mkostemp(name.data(), O_CLOEXEC);
                if (fd >= 0) {
                    close(fd);
                    temporaryFile_ = name;
                }
            }
            if (auto mask = RegGetDword(HKEY_LOCAL_MACHINE, kProductKey, "UseLog")) {
                useLog_ = *mask;
            }
            if (auto columns = RegGetDword(HKEY_LOCAL_MACHINE, kProductKey, "OutputLogItem")) {
                outputLogItem_ = *columns;
            }
            return 0;
        }
    }
    const ipc::Exchange e = ipc::Ask(server, kLogRequest);
    if (e.outcome == ipc::Outcome::Failed) return e.error;
    if (e.outcome == ipc::Outcome::Done) {
        std::lock_guard lock(lock_);
        useLog_ = static_cast<DWORD>(DecimalOf(Cp932ToUtf8Lossy(e.reply)));
    }
    return 0;
}

void EventWriter::SetConnectInfo(std::string_view server, std::string_view user) {
    std::lock_guard lock(lock_);
    // Records name the server without its passwords, and a password the
    // data source echoes in an error text is masked as well.
    connectServer_ = WithoutPassword(server, std::string::npos);
    connectSecrets_ = ConnectionPasswords(server);
    connectUser_ = std::string(user);
}

std::string EventWriter::managingFile() const {
    std::lock_guard lock(lock_);
    return managingFile_;
}

DWORD EventWriter::useLog() const {
    std::lock_guard lock(lock_);
    return useLog_;
}

DWORD EventWriter::outputLogItem() const {
    std::lock_guard lock(lock_);
    return outputLogItem_;
}

std::string EventWriter::logServer() const {
    std::lock_guard lock(lock_);
    return logServer_;
}

std::string EventWriter::dailyFileProblem() const {
    std::lock_guard lock(lock_);
    return dailyFileProblem_;
}

std::filesystem::path EventWriter::temporaryFile() const {
    std::lock_guard lock(lock_);
    return temporaryFile_;
}

bool EventWriter::Logs(DWORD bit) const {
    std::lock_guard lock(lock_);
    return (useLog_ & bit) != 0;
}

void EventWriter::ConnectEvent(std::string_view text) {
    if (!Logs(kLogConnect)) return;
    Write(text.empty() ? kConnecting : text);
}

void EventWriter::ErrorEvent() {
    if (!Logs(kLogError)) return;
    Write(errorText_ ? errorText_() : std::string());
}

void EventWriter::StatementEvent(std::string_view sql) {
    struct Kind {
        std::string_view word;
        DWORD bit;
    };
    static constexpr Kind kKinds[] = {{"select", kLogSelect},
                                      {"insert", kLogInsert},
                                      {"update", kLogUpdate},
                                      {"delete", kLogDelete}};
    const std::string_view start = sql.substr(0, 6);
    for (const Kind& kind : kKinds) {
        if (EqualsAsciiNoCase(start, kind.word)) {
            if (Logs(kind.bit)) Write(sql);
            return;
        }
    }
}

void EventWriter::Disconnected() {
    bool built = false;
    {
        std::lock_guard lock(lock_);
        built = identity_.has_value();
    }
    if (built) ConnectEvent(kDisconnect);
    std::lock_guard lock(lock_);
    connectServer_.clear();
    connectSecrets_.clear();
    connectUser_.clear();
    identity_.reset();
    if (localMode_ && !temporaryFile_.empty()) MoveToDailyFile();
}

std::string EventWriter::Identity() {
    if (!identity_) {
        const HostIdentity host = hostLookup.load()();
        std::string text;
        auto add = [&](std::string_view part) {
            text += part;
            text += " \t";
        };
        if (host.host) {
            add(*host.host);
            if (host.address) add(*host.address);
        }
        add(host.user);
        add(connectServer_);
        add(connectUser_);
        identity_ = std::move(text);
    }
    return *identity_;
}

void EventWriter::Write(std::string_view text) {
    std::lock_guard lock(lock_);
    if (!useLog_) return;
    const std::string record = Masked(Identity() + std::string(text), connectSecrets_);
    if (localMode_) {
        WriteLocal(record);
        return;
    }
    // A server that cannot be reached drops the event: logging never makes
    // a request fail.
    ipc::Send(logServer_, Utf8ToCp932Lossy(record));
}

void EventWriter::WriteLocal(const std::string& record) {
    if (temporaryFile_.empty()) return;
    const std::tm now = LocalNow();
    std::string line;
    if (outputLogItem_ & kColumnDate) line += Formatted(now, "%Y/%m/%d") + " \t";
    if (outputLogItem_ & kColumnTime) line += Formatted(now, "%H:%M:%S") + " \t";
    // Host, address, user, server, database user and text: the first six
    // fields of the record; a missing host or address moves the others up.
    const std::vector<std::string_view> fields = RecordFields(record);
    for (std::size_t i = 0; i < 6 && i < fields.size(); ++i) {
        if (outputLogItem_ & (0x4u << i)) {
            line += fields[i];
            line += '\t';
        }
    }
    line += "\r\n";
    File file(OpenTemporary(temporaryFile_));
    if (file.get() >= 0) WriteAll(file.get(), line);
}

// Several clients may share the folder: each appends whole under an
// exclusive lock and tries again a little later while another holds it.
void EventWriter::MoveToDailyFile() {
    std::string content;
    {
        File temporary(open(temporaryFile_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (temporary.get() < 0) return;
        char buffer[65536];
        for (;;) {
            const ssize_t n = read(temporary.get(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return;
            if (n == 0) break;
            content.append(buffer, static_cast<std::size_t>(n));
        }
    }
    const std::filesystem::path daily = DailyFile(logServer_);
    dailyFileProblem_.clear();
    for (int attempt = 0; attempt < kDailyAttempts; ++attempt) {
        if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(dailyFileWait.load()));
        std::string problem;
        File file(OpenDailyFile(daily, &problem));
        if (file.get() < 0) {
            // Another user's link, FIFO or file is never written to; the
            // lines stay in the private file.
            dailyFileProblem_ = problem;
            syslog(LOG_USER | LOG_WARNING, "vantor: activity log not appended to %s: %s",
                   daily.c_str(), problem.c_str());
            return;
        }
        if (flock(file.get(), LOCK_EX | LOCK_NB) != 0) continue;
        // A failed append keeps the lines for the next attempt of a later
        // Disconnect.
        if (WriteAll(file.get(), content)) unlink(temporaryFile_.c_str());
        return;
    }
}

}  // namespace qorapi
