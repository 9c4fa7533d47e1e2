#pragma once
// Connection texts of the driver manager: "KEY=value" pairs separated by ";",
// a value in braces when it holds ";" or braces ("}" doubled inside).
#include <cstddef>
#include <string>
#include <string_view>

#include "text/connectiontext.h"

namespace db2 {

// How ZanConnect reaches the data source its server text names.
struct ConnectTarget {
    // True: `text` is a connection text for SQLDriverConnect, and the completed
    // text goes back to the caller. False: `text` is a data source name for
    // SQLConnect.
    bool connectionText = false;
    std::string text;
};

// Whether a server text ends in ";;;": the ODBC kind asks for the completed
// connection text back, and passes its owner window, not a password.
bool AsksForTheConnectionText(std::string_view server);

// A server text holding "=" is a connection text; the user and password, when
// given, are added in place of any the text names. A name ending in ";;;" is
// connected as "DSN=name". Any other text is a data source name. The password
// of a text ending in ";;;" is not used.
ConnectTarget MakeConnectTarget(std::string_view server, std::string_view user,
                                std::string_view password);

// The reading of connection texts the designer shares.
using ::CodeLoadingKey;
using ::ConnectionPasswords;
using ::ConnectionValue;
using ::WithoutPassword;

}  // namespace db2
