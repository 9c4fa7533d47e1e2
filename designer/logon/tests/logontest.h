#pragma once
// What the logon tests share: the user's data folder in a temporary folder,
// where the remembered-logon files go, and the bytes of files written by
// hand.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "testsupport/settingsfolders.h"

namespace logontest {

class DataFolder {
  public:
    DataFolder() {
        if (const char* v = std::getenv("XDG_DATA_HOME")) saved_ = v;
        setenv("XDG_DATA_HOME", data().c_str(), 1);
        std::filesystem::create_directories(data());
    }
    ~DataFolder() {
        if (saved_) {
            setenv("XDG_DATA_HOME", saved_->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
    }
    std::filesystem::path data() const { return folders_.root() / "data"; }
    std::filesystem::path module() const { return folders_.module(); }
    // The folder of the desktop product's files of a kind ("QorOrcl"...).
    std::filesystem::path kind(const char* folder) const { return data() / "TOLQ" / folder; }

  private:
    testsupport::SettingsFolders folders_;
    std::optional<std::string> saved_;
};

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// An archive string of CP932 bytes with a one-byte length.
inline std::string Short(const std::string& cp932) {
    return std::string(1, static_cast<char>(cp932.size())) + cp932;
}

}  // namespace logontest
