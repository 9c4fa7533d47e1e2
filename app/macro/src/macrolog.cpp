/*
 * Appends macro run records to a log file, one CRLF-ended line per WriteLine call. Each call opens
 * the path in append mode, writes the line in one buffer and closes the file, so no handle is kept
 * between lines. WriteHeader writes a separator, a timestamp, the macro file and the run mode.
 * WriteLogon writes server and user lines by filling two placeholders in turn. The timestamp comes
 * from a process-wide clock that SetClock can replace under a mutex; with no clock set, local time
 * is used.
 */
#include "app/macro/macrolog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "app/startup/files.h"

namespace app {

namespace {

std::mutex g_clockLock;
// Replaced by SetClock and read by Now, both only while holding g_clockLock; empty means use the
// system time.
CMacroLogFile::Clock g_clock;

std::tm Now() {
    {
        std::lock_guard lock(g_clockLock);
        // The set clock is called while the lock is held; the lock is dropped before the
        // system-time path runs.
        if (g_clock) return g_clock();
    }
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

// Writes all of the bytes; a short write goes on where it stopped.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        // An interrupted write is retried with the same remaining bytes.
        if (n < 0 && errno == EINTR) continue;
        // A zero-byte write or any other error gives false, because retrying could loop forever.
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

// Only the first "%s" is replaced, and a format without one comes back unchanged: ("A %s B %s",
// "x") gives "A x B %s".
std::string FormatLogLine(std::string_view format, std::string_view value) {
    std::string text(format);
    const auto at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

std::string SearchEndLine(long count) {
    std::string text = kLogSearchEnd;
    return text.replace(text.find("%ld"), 3, std::to_string(count));
}

void CMacroLogFile::SetClock(Clock clock) {
    std::lock_guard lock(g_clockLock);
    g_clock = std::move(clock);
}

void CMacroLogFile::WriteLine(std::string_view text) const {
    // An empty path turns logging off.
    if (path_.empty()) return;
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    // The line and its end in one write, so that the line is whole in the
    // file even when another run appends at the same time.
    std::string line(text);
    line += "\r\n";
    WriteAll(fd, line);
    ::close(fd);
}

void CMacroLogFile::WriteHeader(std::string_view macroFilePath, LONG execMode) const {
    WriteLine(kLogSeparator);
    const std::tm now = Now();
    char stamp[32];
    // The stamp has 19 characters, which fits the 32-byte buffer with its terminator.
    std::strftime(stamp, sizeof stamp, "%Y.%m.%d %H:%M:%S", &now);
    WriteLine(stamp);
    WriteLine(FormatLogLine(kLogMacroFile, macroFilePath));
    WriteLine(FormatLogLine(kLogExecMode, execMode != 0 ? kLogSilent : kLogSelect));
}

void CMacroLogFile::WriteLogon(std::string_view server, std::string_view user, SHORT dbKind) const {
    const char* word = GetServerWordForDBKind(dbKind);
    // kLogLabelled is filled twice: this call puts the server word into its first "%s", and the
    // next call puts the server into the "%s" that remains.
    std::string line = FormatLogLine(kLogLabelled, word ? word : "");
    WriteLine(FormatLogLine(line, server));
    line = FormatLogLine(kLogLabelled, dbKind == 3 ? kLogUserFujitsu : kLogUser);
    WriteLine(FormatLogLine(line, user));
}

}  // namespace app
