/*
 * Tests for the name with lstat, which does not follow links, on a NUL-terminated copy of the
 * view.
 */
#include "settings/files.h"

#include <sys/stat.h>

#include <string>

BOOL FileExists(std::string_view path) {
    if (path.empty()) return FALSE;
    struct stat info {};
    return ::lstat(std::string(path).c_str(), &info) == 0 ? TRUE : FALSE;
}
