// A destination file replaced only when the whole output was written.
//
// The work file is made without a name where the file system allows
// (O_TMPFILE), so that a process killed while writing leaves nothing behind;
// it gets a name only for the instant between linking it in and renaming it
// over the destination. Where it must have a name from the start, it is
// locked while in use, and the next output into the folder removes the work
// files of this program that nobody holds any more.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <vector>

#include "designer/output/output.h"
#include "settings/atomicfile.h"

namespace designer {

namespace {

constexpr char kWorkMark[] = ".Qor";
constexpr std::size_t kWorkUnique = 6;  // the characters mkstemp puts for "XXXXXX"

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

std::string FolderOf(const std::filesystem::path& file) {
    const std::string folder = file.parent_path().string();
    return folder.empty() ? "." : folder;
}

// Whether a name is one this program gives work files: ".<name>.QorXXXXXX".
bool IsWorkName(std::string_view name) {
    if (name.size() < 1 + 1 + sizeof kWorkMark - 1 + kWorkUnique || name.front() != '.') {
        return false;
    }
    const std::string_view mark =
        name.substr(name.size() - kWorkUnique - (sizeof kWorkMark - 1), sizeof kWorkMark - 1);
    if (mark != kWorkMark) return false;
    for (char c : name.substr(name.size() - kWorkUnique)) {
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Removes the work files of earlier outputs into the folder that were left
// by a process that ended before it could remove them: this user's regular
// files that no live output holds locked.
void RemoveStaleWorkFiles(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsWorkName(entry->d_name)) continue;
        const int fd =
            ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

// The path of a work file beside the destination, ending in tail. Appended
// piece by piece: GCC 12 misreads "." + std::string as an overlapping copy
// (-Wrestrict) in optimised builds.
std::string WorkPath(const std::filesystem::path& dest, std::string_view tail) {
    std::string name = ".";
    name += dest.filename().string();
    name += kWorkMark;
    name += tail;
    return (dest.parent_path() / name).string();
}

// A fresh work-file name beside the destination.
std::string WorkName(const std::filesystem::path& dest) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::string unique(kWorkUnique, 'X');
    for (char& c : unique) c = kLetters[random() % (sizeof kLetters - 1)];
    return WorkPath(dest, unique);
}

constexpr std::string_view kDescriptorFolder = "/proc/self/fd/";

std::string DescriptorPath(int fd) {
    return std::string(kDescriptorFolder) + std::to_string(fd);
}

bool IsUnnamed(const std::string& work) {
    return work.starts_with(kDescriptorFolder);
}

// The work files of this process's outputs, held open and locked while in
// use, by their path.
std::mutex heldLock;
std::map<std::string, int> held;

void Hold(const std::string& work, int fd) {
    std::lock_guard lock(heldLock);
    held[work] = fd;
}

int HeldDescriptor(const std::string& work) {
    std::lock_guard lock(heldLock);
    const auto found = held.find(work);
    return found == held.end() ? -1 : found->second;
}

void Release(const std::string& work) {
    std::lock_guard lock(heldLock);
    const auto found = held.find(work);
    if (found == held.end()) return;
    ::close(found->second);
    held.erase(found);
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
    const std::string folder = FolderOf(dest);
    RemoveStaleWorkFiles(folder);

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

    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // The writers open the work file by its name: the descriptor's entry
    // names the unnamed file.
    if (fd >= 0 && ::access(DescriptorPath(fd).c_str(), W_OK) == 0) {
        work_ = DescriptorPath(fd);
    } else {
        if (fd >= 0) ::close(fd);
        std::string pattern = WorkPath(dest, "XXXXXX");
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) {
            error_ = errno;
            return false;
        }
        work_ = pattern;
    }
    // Held while the output lives: a later output leaves a locked file alone.
    Hold(work_, fd);
    ::flock(fd, LOCK_EX | LOCK_NB);
    ::fchmod(fd, mode);
    int error = 0;
    if (append) {
        // Another user's FIFO or device in the destination's place is not
        // waited on nor copied.
        const int in = ::open(destination_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (in >= 0) {
            struct stat is {};
            if (::fstat(in, &is) != 0) {
                error = errno;
            } else if (!S_ISREG(is.st_mode)) {
                error = EINVAL;
            } else {
                error = CopyAll(in, fd);
            }
            ::close(in);
        } else if (errno != ENOENT) {
            error = errno;
        }
        destinationFailed_ = error != 0;
    }
    if (error) {
        error_ = error;
        Abandon();
        return false;
    }
    return true;
}

bool ReplacingFile::Commit() {
    if (work_.empty()) return false;
    const bool unnamed = IsUnnamed(work_);
    const int fd = HeldDescriptor(work_);
    int error = fd < 0 ? EBADF : ::fsync(fd) == 0 ? 0 : errno;
    std::string named = work_;
    if (!error && unnamed) {
        // Linked in under a fresh name, then renamed over the destination:
        // a link cannot replace an existing name.
        error = EEXIST;
        for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
            named = WorkName(destination_);
            error =
                ::linkat(AT_FDCWD, work_.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) == 0
                    ? 0
                    : errno;
        }
    }
    if (!error) {
        error = RenameOver(named, destination_);
        if (error && unnamed) ::unlink(named.c_str());
    }
    if (error) {
        error_ = error;
        destinationFailed_ = true;
        Abandon();
        return false;
    }
    Release(work_);
    work_.clear();
    return true;
}

void ReplacingFile::Abandon() {
    if (work_.empty()) return;
    if (!IsUnnamed(work_)) ::unlink(work_.c_str());
    Release(work_);
    work_.clear();
}

}  // namespace designer
