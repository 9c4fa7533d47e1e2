#pragma once
// The data provider the QorAdo objects of the process connect through. By
// default the provider over unixODBC, with the ODBC driver named by the
// machine-wide value "SqlServerOdbcDriver" of "Software\TOLQ\Vantor"
// ("FreeTDS" when missing), which enumerates the server instances at the
// address of "SqlServerBrowser" ("host" or "host:port"; the broadcast
// address 255.255.255.255 when missing).
#include <memory>

#include "sqlserver/provider.h"

namespace adonet {

std::shared_ptr<sqlserver::Provider> CurrentProvider();
// Puts another provider in place of the default (tests); null restores it.
// Connections already open keep theirs.
void UseProvider(std::shared_ptr<sqlserver::Provider> provider);

}  // namespace adonet
