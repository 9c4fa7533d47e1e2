// A destination file replaced only when the whole output was written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "designer/output/output.h"

namespace designer {

namespace {

// Copies the whole of one descriptor to another; 0 or the errno.
int CopyAll(int from, int to) {
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got == 0) return 0;
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer.data() + done, got - done);
            if (put < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            done += put;
        }
    }
}

int SyncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return errno;
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

}  // namespace

ReplacingFile::~ReplacingFile() {
    Abandon();
}

bool ReplacingFile::Begin(const std::string& destination, bool append) {
    Abandon();
    error_ = 0;
    destinationFailed_ = false;
    // A link stays a link: its target is what gets replaced.
    std::error_code ec;
    destination_ = std::filesystem::is_symlink(destination, ec)
                       ? std::filesystem::weakly_canonical(destination, ec).string()
                       : destination;
    if (destination_.empty()) destination_ = destination;
    const std::filesystem::path dest(destination_);
    std::string pattern =
        (dest.parent_path() / ("." + dest.filename().string() + ".QorXXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    work_ = pattern;
    // The new file gets the destination's permissions, or those a created
    // file would get.
    struct stat st {};
    mode_t mode = 0;
    if (::stat(destination_.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    int error = 0;
    if (append) {
        const int in = ::open(destination_.c_str(), O_RDONLY | O_CLOEXEC);
        if (in >= 0) {
            error = CopyAll(in, fd);
            ::close(in);
        } else if (errno != ENOENT) {
            error = errno;
        }
        destinationFailed_ = error != 0;
    }
    ::close(fd);
    if (error) {
        error_ = error;
        Abandon();
        return false;
    }
    return true;
}

bool ReplacingFile::Commit() {
    if (work_.empty()) return false;
    int error = SyncPath(work_, O_RDONLY);
    if (!error && std::rename(work_.c_str(), destination_.c_str()) != 0) error = errno;
    if (error) {
        error_ = error;
        destinationFailed_ = true;
        Abandon();
        return false;
    }
    work_.clear();
    const std::string folder = std::filesystem::path(destination_).parent_path().string();
    SyncPath(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
    return true;
}

void ReplacingFile::Abandon() {
    if (work_.empty()) return;
    ::unlink(work_.c_str());
    work_.clear();
}

}  // namespace designer
