#pragma once
// The settings of the code under test kept in a temporary folder.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/tempfolder.h"

namespace testsupport {

// For the object's life the user's and the machine's configuration folders
// (VANTOR_USER_CONFIG_DIR, VANTOR_MACHINE_CONFIG_DIR) and the module folder
// (VANTOR_MODULE_DIR) are "user", "machine" and "module" in a fresh temporary
// folder, and the runtime folder (XDG_RUNTIME_DIR) is a private "runtime"
// there, so that programs a test starts meet no other test's running
// program; afterwards the variables are as they were and the folder is gone.
// The module folder exists, for files a test puts next to the module; the
// configuration folders are left for the code under test to make.
class SettingsFolders {
  public:
    SettingsFolders();
    ~SettingsFolders();
    SettingsFolders(const SettingsFolders&) = delete;
    SettingsFolders& operator=(const SettingsFolders&) = delete;

    const std::filesystem::path& root() const { return folder_.path(); }
    std::filesystem::path user() const { return folder_ / "user"; }
    std::filesystem::path machine() const { return folder_ / "machine"; }
    std::filesystem::path module() const { return folder_ / "module"; }
    std::filesystem::path runtime() const { return folder_ / "runtime"; }

  private:
    TempFolder folder_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace testsupport
