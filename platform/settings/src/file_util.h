#pragma once
// File helpers shared by the registry store and the INI files.
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "settings/atomicfile.h"
#include "settings/wholefile.h"

namespace settings_detail {

// The store's writes go through the one atomic writer of the layer.
using ::WriteFileAtomically;

using ::ReadWholeFile;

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
