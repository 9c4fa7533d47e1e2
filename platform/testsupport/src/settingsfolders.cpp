/*
 * Points the three config-folder variables and XDG_RUNTIME_DIR at folders under the object's root.
 * On destruction it sets each variable back to its earlier value, or unsets it when it had none.
 * Only the module and runtime folders are created here.
 */
#include "testsupport/settingsfolders.h"

#include <stdlib.h>

namespace testsupport {

SettingsFolders::SettingsFolders() {
    std::filesystem::create_directories(module());
    std::filesystem::create_directories(runtime());
    // The runtime folder is limited to its owner, as XDG_RUNTIME_DIR is expected to be.
    std::filesystem::permissions(runtime(), std::filesystem::perms::owner_all);
    const std::pair<const char*, std::filesystem::path> variables[] = {
        {"VANTOR_USER_CONFIG_DIR", user()},
        {"VANTOR_MACHINE_CONFIG_DIR", machine()},
        {"VANTOR_MODULE_DIR", module()},
        {"XDG_RUNTIME_DIR", runtime()},
    };
    for (const auto& [name, folder] : variables) {
        const char* before = ::getenv(name);
        saved_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
        ::setenv(name, folder.c_str(), 1);
    }
}

SettingsFolders::~SettingsFolders() {
    for (const auto& [name, before] : saved_) {
        if (before) {
            ::setenv(name.c_str(), before->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
}

}  // namespace testsupport
