/*
 * Finds, loads and binds the driver modules. DriverFileName maps a database kind to its module
 * file, DriverFolder picks the folder to load from, and DriverModule::Load opens the module there.
 * The private constructor then looks up each entry by name into the ZanEntries the API object
 * calls through. The module stays loaded until its DriverModule is destroyed.
 */
#include "api/binding.h"

#include <dlfcn.h>

#include "settings/paths.h"
#include "settings/registry.h"

namespace qorapi {

namespace {

// A name the module does not export makes dlsym give null, so that entry stays null.
template <class F>
void Find(void* handle, const char* name, F* entry) {
    *entry = reinterpret_cast<F>(dlsym(handle, name));
}

}  // namespace

std::string_view DriverFileName(DB_KIND kind) {
    switch (kind) {
        case DB_ORACLE:
            return "qorapio.so";
        case DB_NEC:
            return "qorapin.so";
        case DB_FUJITSU:
            return "qorapif.so";
        case DB_DB2:
        case DB_ODBC:
            return "qorapid.so";
        default:
            return {};
    }
}

std::filesystem::path DriverFolder() {
    if (std::optional<std::string> named =
            RegGetString(HKEY_LOCAL_MACHINE, kVantorKey, kDriverFolderValue)) {
        std::filesystem::path folder(*named);
        if (folder.is_absolute()) return folder;
    }
    // The address of this function locates the library that holds it, so the fallback is that
    // library's own folder.
    return GetModuleFolder(reinterpret_cast<const void*>(&DriverFolder));
}

std::unique_ptr<DriverModule> DriverModule::Load(DB_KIND kind, std::string* error) {
    const std::string_view file = DriverFileName(kind);
    // An empty file name means no module serves the kind, for example DB_SQLSERVER or any kind
    // outside the switch.
    if (file.empty()) {
        *error = "no driver module serves this database kind";
        return nullptr;
    }
    const std::filesystem::path path = DriverFolder() / file;
    // RTLD_NOW resolves every symbol at load time, so an unresolvable module fails here rather
    // than on a later call. RTLD_LOCAL keeps its symbols out of the lookup of modules loaded
    // later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* text = dlerror();
        *error = text ? text : path.string();
        return nullptr;
    }
    return std::unique_ptr<DriverModule>(new DriverModule(handle, kind));
}

DriverModule::DriverModule(void* handle, DB_KIND kind) : handle_(handle) {
    ZanEntries& e = entries_;
    // The NEC module's ZanConnect takes NEC's arguments: it fills only its
    // own entry.
    if (kind == DB_NEC) {
        // Only one of connect and necConnect is filled for a module, depending on the kind.
        Find(handle, "ZanConnect", &e.necConnect);
    } else {
        Find(handle, "ZanConnect", &e.connect);
    }
    Find(handle, "ZanDisconnect", &e.disconnect);
    Find(handle, "ZanQueryCommand", &e.queryCommand);
    Find(handle, "ZanQuerySQL", &e.querySql);
    Find(handle, "ZanFetch", &e.fetch);
    Find(handle, "ZanPrepareExecute", &e.prepareExecute);
    Find(handle, "ZanSetParam", &e.setParam);
    Find(handle, "ZanTransact", &e.transact);
    Find(handle, "ZanDBInfo", &e.dbInfo);
    Find(handle, "ZanDBInfoEx", &e.dbInfoEx);
    Find(handle, "ZanFileInfo", &e.fileInfo);
    Find(handle, "ZanSetOption", &e.setOption);
    Find(handle, "ZanCancel", &e.cancel);
    Find(handle, "ZanError", &e.error);
    Find(handle, "ZanGetAutoCommit", &e.getAutoCommit);
    Find(handle, "ZanGetQuoteChar", &e.getQuoteChar);
    Find(handle, "ZanSetLockFlag", &e.setLockFlag);
    Find(handle, "ZanSetTimeoutOption", &e.setTimeoutOption);
    Find(handle, "ZanCanUseSelect", &e.canUseSelect);
    Find(handle, "ZanQuerySQL2", &e.querySql2);
}

// Once the module is closed, no function pointer taken from entries() may be called.
DriverModule::~DriverModule() {
    dlclose(handle_);
}

}  // namespace qorapi
