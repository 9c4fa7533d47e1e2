// The library's process-wide state. Nothing here runs while the library
// loads: a static constructor would run before the settings folder is known to
// the host and in registration tools too.
#include <filesystem>
#include <string>

#include "com/classtable.h"
#include "modulestate.h"
#include "settings/paths.h"
#include "settings/profile.h"

namespace web::runtime {

namespace {

// Releases the kept Command when the library goes.
struct KeptRelease {
    ~KeptRelease() { ModuleState::Get().ReleaseKeptCommand(); }
};
KeptRelease g_keptRelease;

LONG ReadSetting(const std::string& file, const char* key) {
    return static_cast<LONG>(GetPrivateProfileInt(kSettingsSection, key, 0, file.c_str()));
}

}  // namespace

ModuleState& ModuleState::Get() {
    // Never destroyed: Commands released by other libraries' static
    // destructors still reach it.
    static ModuleState* state = new ModuleState();
    return *state;
}

const ModuleSettings& ModuleState::EnsureSettings() {
    std::call_once(settingsOnce_, [this] {
        const std::string file =
            (GetModuleFolder(reinterpret_cast<const void*>(&ModuleState::Get)) / kSettingsFile)
                .string();
        settings_.connectionPool = ReadSetting(file, "ConnectionPool");
        settings_.lifeTime = ReadSetting(file, "LifeTime");
        settings_.disconnectClose = ReadSetting(file, "DisconnectClose");
        settings_.maxConnections = ReadSetting(file, "MaxConnections");
        settingsRead_ = true;
    });
    return settings_;
}

void ModuleState::RemoveInstance() {
    if (--instances_ != 0) return;
    pool_.Empty();
}

void ModuleState::EnsureKeptCommand() {
    int none = 0;
    if (!keptState_.compare_exchange_strong(none, 1)) return;
    ComPtr<ICommand> made;
    CoCreateInstance(CLSID_Command, nullptr, CLSCTX_ALL, ICommand::kIid, made.put_void());
    std::lock_guard lock(keptMutex_);
    kept_ = std::move(made);
    keptState_ = 2;
}

void ModuleState::ReleaseKeptCommand() {
    ComPtr<ICommand> kept;
    {
        std::lock_guard lock(keptMutex_);
        kept.swap(kept_);
    }
}

bool ModuleState::HasKept() {
    std::lock_guard lock(keptMutex_);
    return static_cast<bool>(kept_);
}

ModuleSettings Settings() {
    return ModuleState::Get().SettingsRead();
}

LONG InstanceCount() {
    return ModuleState::Get().Instances();
}

bool HasKeptCommand() {
    return ModuleState::Get().HasKept();
}

}  // namespace web::runtime
