#pragma once
// The state the QorWebRuntime library keeps for the whole process: the
// settings of "QorWeb.ini" beside the library, the Command it keeps while it
// is loaded, and the number of Command objects alive. Nothing of it is made
// while the library loads: the first Command created reads the settings and
// makes the kept one.
#include "base/types.h"
#include "web/runtime/messages.h"

namespace web::runtime {

inline constexpr const char* kSettingsFile = "QorWeb.ini";
inline constexpr const char* kSettingsSection = "QorWeb";

struct ModuleSettings {
    LONG connectionPool = 0;
    LONG lifeTime = 0;
    LONG disconnectClose = 0;
    LONG maxConnections = 0;
};

// The settings as read at first use; all 0 until then and for absent keys.
QORWEB_RUNTIME_API ModuleSettings Settings();
// Command objects alive, the kept one included.
QORWEB_RUNTIME_API LONG InstanceCount();
QORWEB_RUNTIME_API bool HasKeptCommand();

}  // namespace web::runtime
