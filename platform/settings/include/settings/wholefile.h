#pragma once
// Files from outside read whole: the settings store, INI files, and any file
// a user names (imports, XML documents).
#include <cstddef>
#include <filesystem>
#include <string>

// Reads a whole file of at most maxSize bytes. Returns 0, ENOENT when the file
// is missing, EFBIG when it is larger, EISDIR when the path names anything but
// a regular file (a folder, a FIFO, a device: never waited on), or another
// errno value.
int ReadWholeFile(const std::filesystem::path& file, std::size_t maxSize, std::string& out);
