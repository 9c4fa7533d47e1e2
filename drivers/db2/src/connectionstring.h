#pragma once
// Connection texts of the driver manager: "KEY=value" pairs separated by ";",
// a value in braces when it holds ";" or braces ("}" doubled inside).
#include <cstddef>
#include <string>
#include <string_view>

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

// A value as a connection text holds it: as it is when it cannot end its pair
// or open a brace, else in braces with "}" doubled, so that no value can add
// a pair. (Data sources differ in which keys they take braces for: a value
// that needs none is written without.)
std::string ConnectionValue(std::string_view value);

// The text without its password pairs (PWD, PASSWORD), and cut after the last
// whole pair that fits `capacity` bytes with the terminator.
std::string WithoutPassword(std::string_view text, std::size_t capacity);

}  // namespace db2
