#pragma once
// Driver modules of the database kinds 1 to 5: where they are found, how they
// are loaded and which of their functions the API object calls.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "dbcommon/enums.h"
#include "zan/zan.h"

namespace qorapi {

// The functions of a driver module the API object calls, each found by its
// name; a function the module lacks stays null.
struct ZanEntries {
    ZanConnectFn connect = nullptr;        // every kind but NEC
    ZanConnectNecFn necConnect = nullptr;  // NEC only: its ZanConnect takes ten arguments
    ZanDisconnectFn disconnect = nullptr;
    ZanQueryCommandFn queryCommand = nullptr;
    ZanQuerySQLFn querySql = nullptr;
    ZanFetchFn fetch = nullptr;
    ZanPrepareExecuteFn prepareExecute = nullptr;
    ZanSetParamFn setParam = nullptr;
    ZanTransactFn transact = nullptr;
    ZanDBInfoFn dbInfo = nullptr;
    ZanDBInfoExFn dbInfoEx = nullptr;
    ZanFileInfoFn fileInfo = nullptr;
    ZanSetOptionFn setOption = nullptr;
    ZanCancelFn cancel = nullptr;
    ZanErrorFn error = nullptr;
    ZanGetAutoCommitFn getAutoCommit = nullptr;
    ZanGetQuoteCharFn getQuoteChar = nullptr;
    ZanSetLockFlagFn setLockFlag = nullptr;
    ZanSetTimeoutOptionFn setTimeoutOption = nullptr;
    ZanCanUseSelectFn canUseSelect = nullptr;
    ZanQuerySQL2Fn querySql2 = nullptr;
};

// The settings value that names the folder of the driver modules
// (HKEY_LOCAL_MACHINE, key kVantorKey).
inline constexpr const char kVantorKey[] = "Software\\TOLQ\\Vantor";
inline constexpr const char kDriverFolderValue[] = "DriverFolder";

// The file name of the module that serves a kind ("qorapio.so"...); empty for
// a kind no module serves. The ODBC kind is served by the DB2 module.
std::string_view DriverFileName(DB_KIND kind);

// Where driver modules are loaded from: the absolute folder the settings name,
// else the folder this library was installed in. A relative folder in the
// settings is not used: a module is never looked for by the loader's search.
std::filesystem::path DriverFolder();

// A driver module loaded by its absolute path; unloaded when destroyed.
class DriverModule {
  public:
    // The module of a kind (1 to 5) with its functions; null when it cannot be
    // loaded, with the loader's text in *error.
    static std::unique_ptr<DriverModule> Load(DB_KIND kind, std::string* error);
    ~DriverModule();
    DriverModule(const DriverModule&) = delete;
    DriverModule& operator=(const DriverModule&) = delete;

    const ZanEntries& entries() const { return entries_; }

  private:
    DriverModule(void* handle, DB_KIND kind);

    void* handle_;
    ZanEntries entries_;
};

}  // namespace qorapi
