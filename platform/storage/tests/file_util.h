#pragma once
// A temporary folder per test and helpers for files on disk.
#include <cstddef>
#include <filesystem>
#include <string>

#include "test_util.h"
#include "testsupport/tempfolder.h"

using testsupport::ReadFileBytes;
using testsupport::TempFolder;
using testsupport::WriteFileBytes;

inline std::size_t CountFiles(const std::filesystem::path& dir) {
    std::size_t n = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) {
        (void)e;
        ++n;
    }
    return n;
}
