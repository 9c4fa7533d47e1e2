// A library that only says it was loaded: on load it creates the file that
// VANTOR_MARKER names. Tests offer it where a text could make a library load.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

__attribute__((constructor)) void Loaded() {
    const char* path = std::getenv("VANTOR_MARKER");
    if (!path) return;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd >= 0) ::close(fd);
}

}  // namespace

// The entry point a SQLite extension is asked for.
extern "C" int sqlite3_extension_init(void*, char**, const void*) {
    return 0;
}
