#include "file_util.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>

namespace settings_detail {

namespace {

// Loops because write may accept fewer bytes than asked for; EINTR is retried, and any other error
// returns its errno at once, leaving the data partly written.
int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

constexpr std::string_view kTempMark = ".tmp.";

// The generator is per thread, so threads need no locking, and it is seeded once from
// random_device. Together with the pid this makes a name clash with another writer unlikely;
// O_EXCL in the caller catches the clashes that still happen.
std::string TempSuffix() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    return std::string(kTempMark) + std::to_string(::getpid()) + "." +
           std::to_string(rng() % 1000000007ULL);
}

bool AllDigits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// Removes the temporaries of file ("name.tmp.PID.N") that a writer killed
// before its rename left behind. Every writer holds the caller's lock while
// its temporary exists, so none found here is still in use.
void RemoveStaleTemps(const std::filesystem::path& file) {
    // Only names of exactly the form prefix + digits + "." + digits are deleted. For "user.reg",
    // "user.reg.tmp.42.7" matches, while "user.reg.tmp.42" and "user.reg.tmp.x.7" are left alone.
    const std::string prefix = file.filename().string() + std::string(kTempMark);
    const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string_view rest = std::string_view(name).substr(prefix.size());
        const std::size_t dot = rest.find('.');
        if (dot == rest.npos || !AllDigits(rest.substr(0, dot)) || !AllDigits(rest.substr(dot + 1)))
            continue;
        std::error_code typeError;
        // Folders and links that happen to carry a temporary's name are not unlinked.
        if (it->is_regular_file(typeError) && !it->is_symlink(typeError)) {
            ::unlink(it->path().c_str());
        }
    }
}

}  // namespace

}  // namespace settings_detail

// Returns 0 or an errno value. The target is never opened for writing, so a failure at any step
// leaves the old file whole.
int WriteFileAtomically(const std::filesystem::path& file, std::string_view content,
                        mode_t newMode) {
    settings_detail::RemoveStaleTemps(file);
    mode_t mode = newMode;
    struct stat st;
    // An existing file keeps its own permission bits; newMode applies only when the file is
    // created.
    if (::stat(file.c_str(), &st) == 0) mode = st.st_mode & 07777;

    std::filesystem::path temp;
    int fd = -1;
    // Up to 16 fresh names are tried when a name already exists; any other open failure is
    // returned at once, and 16 clashes in a row give EEXIST.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = file;
        temp += settings_detail::TempSuffix();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) return errno;
    }
    if (fd < 0) return EEXIST;

    int err = settings_detail::WriteAll(fd, content);
    // The temporary is created 0600 and gets its final mode only after the content is in it.
    if (err == 0 && ::fchmod(fd, mode) != 0) err = errno;
    // The data is flushed before the rename, so the name never points at a file whose content has
    // not reached the disk.
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0) err = RenameOver(temp, file);
    // On any failure the temporary is removed, so no half-written file is left beside the target.
    if (err != 0) ::unlink(temp.c_str());
    return err;
}

int RenameOver(const std::filesystem::path& work, const std::filesystem::path& file) {
    // rename replaces the target in one step; readers see either the old file or the new one.
    if (::rename(work.c_str(), file.c_str()) != 0) return errno;
    // The rename is done; flushing the folder makes it durable where the
    // file system allows.
    const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // Failure to open or sync the folder is ignored, because the rename has already taken effect.
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return 0;
}

int ReadWholeFile(const std::filesystem::path& file, std::size_t maxSize, std::string& out) {
    out.clear();
    // Without O_NONBLOCK opening a FIFO waits for a writer; the type check
    // below refuses it at once. Reads of regular files ignore the flag.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return EISDIR;
    }
    // Checked before reading so an oversized file costs nothing; the check inside the loop also
    // catches a file that grows while it is being read.
    if (static_cast<unsigned long long>(st.st_size) > maxSize) {
        ::close(fd);
        return EFBIG;
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return err;
        }
        if (n == 0) break;
        if (out.size() + static_cast<std::size_t>(n) > maxSize) {
            ::close(fd);
            return EFBIG;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return 0;
}

namespace settings_detail {

// Trace of "a\r\nb" from pos 0: end is 1, CR LF is two bytes so pos becomes 3, eol is "\r\n" and
// "a" is returned. The next call returns "b" with an empty eol and sets pos to 4. A pos past the
// end yields an empty line.
std::string_view NextLine(std::string_view text, std::size_t& pos, std::string_view* eol) {
    const std::size_t start = std::min(pos, text.size());
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::size_t next = end;
    if (next < text.size()) next += text.compare(next, 2, "\r\n") == 0 ? 2 : 1;
    if (eol) *eol = text.substr(end, next - end);
    pos = next;
    return text.substr(start, end - start);
}

ExclusiveLock::ExclusiveLock(const std::filesystem::path& path, mode_t createMode) {
    // A createMode of 0 opens an existing folder read-only; any other value opens the file,
    // creating it with that mode when it is missing.
    fd_ = createMode == 0 ? ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                          : ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, createMode);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    // The call blocks until the lock is free; EINTR retries. On failure the descriptor is closed
    // and fd_ reset, so the destructor does nothing and error() reports the cause.
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        error_ = errno;
        ::close(fd_);
        fd_ = -1;
        return;
    }
}

ExclusiveLock::~ExclusiveLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace settings_detail
