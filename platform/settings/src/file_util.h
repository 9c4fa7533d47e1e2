#pragma once
// File helpers shared by the registry store and the INI files.
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace settings_detail {

// Replaces `file` with `content` so that a crash or a failed write leaves
// either the old file or the new one, never a mix: writes a temporary file in
// the same folder, flushes it to disk, renames it over the old one and flushes
// the folder. Keeps the permission bits of an existing file, else uses
// `newMode`. Returns 0 or an errno value. The caller holds the lock that every
// writer of `file` takes, so temporaries of `file` found beside it were left by
// a writer that died; they are removed first.
int WriteFileAtomically(const std::filesystem::path& file, std::string_view content,
                        mode_t newMode);

// Reads a whole file of at most maxSize bytes. Returns 0, ENOENT when the file
// is missing, EFBIG when it is larger, EISDIR when the path names anything but
// a regular file (a folder, a FIFO, a device: never waited on), or another
// errno value.
int ReadWholeFile(const std::filesystem::path& file, std::size_t maxSize, std::string& out);

// The line of text that starts at pos, without its line end, and moves pos
// past it. A line ends at CR LF, LF or a lone CR; eol (when given) receives
// the end found, empty for a last line without one.
std::string_view NextLine(std::string_view text, std::size_t& pos, std::string_view* eol = nullptr);

// An exclusive flock held for its lifetime on a file or folder that is never
// replaced (the files we guard are renamed over, so they cannot hold the lock).
class ExclusiveLock {
  public:
    // For a folder pass createMode 0: the folder is opened, never created.
    ExclusiveLock(const std::filesystem::path& path, mode_t createMode);
    ~ExclusiveLock();
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;
    // 0 when the lock is held, else the errno value of the failure.
    int error() const { return error_; }

  private:
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace settings_detail
