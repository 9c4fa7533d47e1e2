#pragma once
// A temporary folder per test, and whole files read and written as bytes.
#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

// A fresh, empty folder under the system's temporary folder, removed with all
// it holds when the object goes, also when a test left folders in it
// read-only. Throws when the folder cannot be made, which fails the test.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // A name inside the folder.
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

  private:
    std::filesystem::path path_;
};

// The whole file; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& file);
// Replaces the file with bytes.
void WriteFileBytes(const std::filesystem::path& file, std::string_view bytes);

}  // namespace testsupport
