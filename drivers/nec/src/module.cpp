// The driver of the module qorapin over the NEC RDB client library, with
// QorApi2 for compound command files. Everything else of the module stays
// hidden.
#include "zan/module.h"
#include "client.h"
#include "necdriver.h"
#include "qorapi2/commandfiles.h"

zan::Driver& zan::ModuleDriver() {
    static nec::Driver driver(nec::LibraryClient(), qorapi2::CommandFiles());
    return driver;
}
