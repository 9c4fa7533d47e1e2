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

// A folder nothing can be written into while the object lives: its write
// permission taken away, and for the superuser, whom permissions do not
// bind, the file system's immutable attribute set. Both put back when it
// goes.
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(std::filesystem::path folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // False where the superuser cannot set the attribute (a file system
    // without it, a process without the capability): the folder stays
    // writable for it.
    bool Held() const { return held_; }
    // The system's text for a write refused in the folder.
    std::string Refusal() const;

  private:
    std::filesystem::path folder_;
    bool immutable_ = false;
    bool held_ = false;
};

// The whole file; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& file);
// Replaces the file with bytes.
void WriteFileBytes(const std::filesystem::path& file, std::string_view bytes);

}  // namespace testsupport
