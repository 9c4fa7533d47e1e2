#pragma once
// The provider over unixODBC's driver manager, for real servers through
// FreeTDS's ODBC driver. Texts travel as UTF-8 (the driver is asked for
// "ClientCharset=UTF-8"); a local transaction turns the connection's
// automatic commit off until it ends.
#include <chrono>
#include <string>
#include <string_view>

#include "sqlserver/provider.h"

namespace sqlserver {

struct OdbcSettings {
    // The driver as the driver manager's odbcinst.ini names it.
    std::string driver = "FreeTDS";
    // Where Instances() asks the server resolution service (browser.h).
    std::string browserAddress = "255.255.255.255";
    std::chrono::milliseconds browserWait{2000};
};

class OdbcProvider final : public Provider {
  public:
    explicit OdbcProvider(OdbcSettings settings = {});
    std::unique_ptr<Connection> Open(const Logon& logon) override;
    std::vector<Instance> Instances() override;

  private:
    OdbcSettings settings_;
};

// The connection text for a logon: the driver's keywords DRIVER, SERVER, UID
// and PWD with their values in braces ("}" doubled), the character set, and
// the option appended after a ";" unchanged. The connect time-out is the
// login time-out attribute of the connection, not a keyword.
std::string OdbcConnectionText(std::string_view driver, const Logon& logon);

}  // namespace sqlserver
