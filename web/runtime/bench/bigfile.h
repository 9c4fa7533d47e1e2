#pragma once
// The benchmarks' SQLite file of 100,000 rows (drivers/db2/bench's big
// table) in a settings store of its own, with the DB2 module found, made
// once per process.
#include <cstdlib>
#include <filesystem>

#include "bigtable.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"

namespace runtimebench {

inline constexpr long kRows = 100000;

struct Database {
    explicit Database(const char* prefix) {
        setenv("ODBCSYSINI", VANTOR_ODBC_SYSINI, 1);
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        file = bigtable::MakeDatabase(prefix, kRows);
    }
    ~Database() { std::filesystem::remove_all(file.parent_path()); }
    testsupport::SettingsFolders settings;
    std::filesystem::path file;
};

inline Database& Db(const char* prefix) {
    static Database db(prefix);
    return db;
}

}  // namespace runtimebench
