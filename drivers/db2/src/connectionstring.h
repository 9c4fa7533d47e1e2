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

// How a data source that would hold a whole result in memory is asked to
// hand it over in parts instead: by its DBMS name, the keys added to a
// connection text that names none of `key`, and whether a read must also run
// outside a transaction to be streamed.
struct StreamingRecipe {
    std::string_view dbms;
    std::string_view key;
    std::string_view keys;
    bool readOutsideTransactions = false;
};
// The recipe of a DBMS name, or null for one that streams by itself.
const StreamingRecipe* StreamingFor(std::string_view dbms);
// Whether the data source's driver stops a call running on one thread when
// another thread asks it to (ODBC's SQLCancel from another thread); by its
// DBMS name.
bool CancelsARunningCall(std::string_view dbms);
// Whether the connection text has a pair of that key.
bool NamesKey(std::string_view text, std::string_view key);

// The reading of connection texts the designer shares.
using ::CodeLoadingKey;
using ::ConnectionPasswords;
using ::ConnectionValue;
using ::WithoutPassword;

}  // namespace db2
