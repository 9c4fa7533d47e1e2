// The server resolution service's answers, and a request to it on loopback.
#include <gmock/gmock.h>

#include "responder.h"
#include "sqlserver/browser.h"

namespace sqlservertest {
namespace {

using sqlserver::Instance;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Compares server name, instance name and version only; other parsed fields are ignored.
MATCHER_P3(IsInstance, server, instance, version, "") {
    return arg.serverName == server && arg.instanceName == instance && arg.version == version;
}

TEST(BrowserTest, AnswersListEveryInstanceTheyHold) {
    // The first record names the default instance MSSQLSERVER, which the expectation below shows
    // parsed as an empty instance name.
    const std::string two =
        "ServerName;DB1;InstanceName;MSSQLSERVER;IsClustered;No;Version;15.0.2000.5;tcp;1433;;"
        "ServerName;DB1;InstanceName;SQLEXPRESS;IsClustered;No;Version;16.0.1000.6;tcp;50123;;";
    EXPECT_THAT(sqlserver::ParseBrowserAnswer(FramedAnswer(two)),
                ElementsAre(IsInstance("DB1", "", "15.0.2000.5"),
                            IsInstance("DB1", "SQLEXPRESS", "16.0.1000.6")));

    // Damaged answers with how many instances still parse: the cut one keeps 3 header bytes and 90
    // text bytes, the whole 85-byte first record plus five bytes of the second, so one survives.
    struct Case {
        const char* what;
        std::string answer;
        std::size_t instances;
    } damaged[] = {
        {"empty", "", 0},
        {"another response code", "\x04" + FramedAnswer(two).substr(1), 0},
        // The length counts fewer bytes than came: the rest is not read.
        {"length short of the text", std::string("\x05\x0a\x00", 3) + two, 0},
        {"datagram cut short", FramedAnswer(two).substr(0, 3 + 90), 1},
        {"no closing ;;", FramedAnswer("ServerName;DB1;InstanceName;X"), 0},
        {"no server name", FramedAnswer("InstanceName;X;Version;1;;"), 0},
    };
    for (const Case& c : damaged) {
        EXPECT_EQ(sqlserver::ParseBrowserAnswer(c.answer).size(), c.instances) << c.what;
    }
}

TEST(BrowserTest, AServerAskedDirectlyAnswersWithItsInstances) {
    BrowserResponder responder(FramedAnswer(
        "ServerName;DB2;InstanceName;SALES;IsClustered;No;Version;16.0.1000.6;tcp;1433;;"));
    // Passing the responder's own address asks that one server, with five seconds as the bound on
    // waiting for its reply.
    EXPECT_THAT(sqlserver::BrowseInstances(responder.address(), std::chrono::seconds(5)),
                ElementsAre(IsInstance("DB2", "SALES", "16.0.1000.6")));
    // A unicast request, one byte.
    EXPECT_EQ(responder.requests(), "\x03");
}

TEST(BrowserTest, SilenceIsNoInstanceAndABadAddressFails) {
    BrowserResponder silent("");
    // A responder that sends nothing makes the call return an empty list once the 200 ms wait
    // ends, rather than throw.
    EXPECT_THAT(sqlserver::BrowseInstances(silent.address(), std::chrono::milliseconds(200)),
                IsEmpty());
    // A non-numeric port throws ProviderError, unlike silence.
    EXPECT_THROW(sqlserver::BrowseInstances("127.0.0.1:14x", std::chrono::milliseconds(200)),
                 sqlserver::ProviderError);
}

}  // namespace
}  // namespace sqlservertest
