// The walk-through's last step before the program starts: the program's
// remembered logon is set to the walk-through's SQLite file through its ODBC
// driver, in the settings the environment names, so that `vantor` finds the
// database the command file was made on.
//
//   vantor_walkthrough_logon database-file
#include <cstdio>
#include <filesystem>

#include "app/settings/records.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vantor_walkthrough_logon database-file\n");
        return 2;
    }
    const auto database = std::filesystem::absolute(argv[1]);
    if (!std::filesystem::is_regular_file(database)) {
        std::fprintf(stderr, "vantor_walkthrough_logon: %s is missing\n", database.c_str());
        return 1;
    }
    app::CConnectData connect;
    connect.Load();
    connect.connectDbIndex = 5;  // ODBC
    connect.memorySet = 1;
    connect.memoryServer = "DRIVER={Vantor SQLite};Database=" + database.string();
    connect.memoryUser.clear();
    connect.Save();
    if (!app::AppProfile().Flush()) {
        std::fprintf(stderr, "vantor_walkthrough_logon: the settings could not be written\n");
        return 1;
    }
    return 0;
}
