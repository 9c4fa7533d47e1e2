// The bridge object over its default provider, unixODBC with the driver and
// the resolution service the machine-wide settings name.
#include <gmock/gmock.h>
#include <stdlib.h>

#include "adonet/provider.h"
#include "bridge.h"
#include "responder.h"
#include "settings/registry.h"

namespace adonettest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The settings key where these tests write the driver name and the address of the resolution
// service.
constexpr const char kKey[] = "Software\\TOLQ\\Vantor";

class OdbcBridgeTest : public BridgeTest {
  protected:
    // ODBCSYSINI points unixODBC at the folder holding its driver settings. The provider is reset
    // to the default, and the key names the driver to load.
    OdbcBridgeTest() {
        ::setenv("ODBCSYSINI", VANTOR_SQLSERVER_ODBC_SYSINI, 1);
        adonet::UseProvider(nullptr);
        RegSetString(HKEY_LOCAL_MACHINE, kKey, "SqlServerOdbcDriver", "Vantor FreeTDS");
    }
};

// The two-second connect time-out keeps the failure short. The error text carries the driver's
// "[FreeTDS]" prefix but never the password.
TEST_F(OdbcBridgeTest, AConnectToAClosedPortGivesErrorWithFreeTdsText) {
    ado_->put_ConnectTimeout(2);
    const std::string option =
        "Port=" + std::to_string(sqlservertest::ClosedPort()) + ";TDS_Version=7.4";
    EXPECT_EQ(Connect(ado_.get(), "127.0.0.1", "sa", "Pa55word", option), ZAN_ERROR);
    LONG result = 0;
    const std::string text = Error(&result);
    EXPECT_THAT(text, HasSubstr("[FreeTDS]"));
    EXPECT_THAT(text, Not(HasSubstr("Pa55word")));
    EXPECT_EQ(result, ZAN_ERROR);
}

TEST_F(OdbcBridgeTest, TheInstanceListComesFromTheConfiguredResolutionService) {
    // The default instance MSSQLSERVER is listed as the bare server name; a named instance is
    // listed as server\instance.
    sqlservertest::BrowserResponder responder(sqlservertest::FramedAnswer(
        "ServerName;DB1;InstanceName;MSSQLSERVER;IsClustered;No;Version;15.0.2000.5;tcp;1433;;"
        "ServerName;DB1;InstanceName;SALES;IsClustered;No;Version;16.0.1000.6;tcp;1434;;"));
    RegSetString(HKEY_LOCAL_MACHINE, kKey, "SqlServerBrowser", responder.address());
    LONG ret = 99;
    EXPECT_THAT(Lines(ZAN_INFO_SERVER, "", &ret).value(),
                ElementsAre("DB1\t15.0.2000.5", "DB1\\SALES\t16.0.1000.6"));
    EXPECT_EQ(ret, ZAN_OK);

    // Port 70000 is above 65535, so the address cannot be used and the list answers ZAN_ERROR.
    RegSetString(HKEY_LOCAL_MACHINE, kKey, "SqlServerBrowser", "127.0.0.1:70000");
    Lines(ZAN_INFO_SERVER, "", &ret);
    EXPECT_EQ(ret, ZAN_ERROR);
}

}  // namespace
}  // namespace adonettest
