#pragma once
// The library's process-wide state behind the exported accessors of
// web/runtime/module.h: settings read once at first use, the kept Command,
// the instance count, and the pool of connections, which lives until the last
// Command of the process is gone. Pages run on several threads, so all of it
// is guarded.
#include <atomic>
#include <mutex>
#include <vector>

#include "com/dispatch.h"
#include "pool.h"
#include "web/runtime/command.h"
#include "web/runtime/module.h"

namespace web::runtime {

class ModuleState {
  public:
    static ModuleState& Get();

    // Read from "QorWeb.ini" beside the library the first time it is asked.
    const ModuleSettings& EnsureSettings();
    // All 0 until they are read.
    ModuleSettings SettingsRead() const { return settingsRead_ ? settings_ : ModuleSettings{}; }

    void AddInstance() { ++instances_; }
    // The last Command gone empties the pool.
    void RemoveInstance();
    LONG Instances() const { return instances_; }

    // Made by the first Command created anywhere in the process, through the
    // class table; a Command made while it is being made does not make
    // another.
    void EnsureKeptCommand();
    void ReleaseKeptCommand();
    bool HasKept();

    // The Connection objects of every Command of the process.
    ConnectionPool& Pool() { return pool_; }

  private:
    ModuleState() = default;

    std::once_flag settingsOnce_;
    ModuleSettings settings_;
    std::atomic<bool> settingsRead_{false};
    std::atomic<LONG> instances_{0};
    std::mutex keptMutex_;
    std::atomic<int> keptState_{0};  // 0 none, 1 being made, 2 made
    ComPtr<ICommand> kept_;
    ConnectionPool pool_;
};

}  // namespace web::runtime
