// The driver of the module qorapid: the Zan functions over the driver
// manager's call level interface. Everything else of the module stays hidden.
#include "zan/module.h"
#include "cli.h"
#include "db2driver.h"
#include "qorapi2/commandfiles.h"
#include "storedreader.h"

zan::Driver& zan::ModuleDriver() {
    static db2::UnixOdbcCli cli;
    static db2::Driver& driver = []() -> db2::Driver& {
        static db2::Driver d(cli, &qorapi2::CommandFiles());
        d.SetCommandReader(db2::StoredCommandReader(qorapi2::CommandFiles()));
        return d;
    }();
    return driver;
}
