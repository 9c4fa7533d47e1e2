/*
 * Makes per-test folders and write-protected folders on Linux. TempFolder creates a unique folder
 * with mkdtemp; on destruction it gives the folder and every subfolder back their owner
 * permissions, then removes the tree, ignoring errors. ReadOnlyFolder removes write permission
 * and, for root, also sets the immutable attribute through ioctl, and undoes both when destroyed.
 */
#include "testsupport/tempfolder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace testsupport {

TempFolder::TempFolder() {
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern string becomes the new
    // folder's path.
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // Folders a test made read-only or closed would stop the removal.
    ::chmod(path_.c_str(), 0700);
    // Each folder is set to 0700 before increment descends into it, so a folder left at mode 0 can
    // still be walked. Symlinked folders are skipped so nothing outside the tree is changed, and
    // errors go to ec instead of being thrown.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
    }
    std::filesystem::remove_all(path_, ec);
}

namespace {

// Sets or clears the immutable attribute; false when the file system or the
// process cannot.
bool SetImmutable(const std::filesystem::path& folder, bool on) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
    ::chmod(folder_.c_str(), 0500);
    // For a user other than root, the permission bits alone stop writes, so held_ is true without
    // the attribute.
    if (::geteuid() != 0) {
        held_ = true;
        return;
    }
    // For root, the folder counts as held only if the attribute could be set.
    immutable_ = held_ = SetImmutable(folder_, true);
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (immutable_) SetImmutable(folder_, false);
    ::chmod(folder_.c_str(), 0700);
}

std::string ReadOnlyFolder::Refusal() const {
    // A write into an immutable folder is refused with EPERM, and one stopped by permission bits
    // with EACCES.
    return std::strerror(immutable_ ? EPERM : EACCES);
}

std::string ReadFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened leaves the stream failed, so the iterator range is empty.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::filesystem::path& file, std::string_view bytes) {
    // The file is created or truncated; open and write failures are not reported.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testsupport
