#pragma once
// Connection texts of the ODBC driver manager: "KEY=value" pairs separated by
// ";", a value in braces when it holds ";" or braces ("}" doubled inside).
// The driver builds them and the designer shows and remembers them: both keep
// passwords out of what they show or store through the same reading.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct ConnectionPair {
    std::string_view key;
    std::string_view whole;  // "KEY=value" as written
};

// The pairs of a connection text, each as written. A brace opens a value that
// runs to the "}" that is not doubled; a text that ends inside one runs to its
// end.
std::vector<ConnectionPair> ConnectionPairs(std::string_view text);

// Whether a key names `name`, without regard to ASCII case or trailing blanks.
bool IsConnectionKey(std::string_view key, std::string_view name);
// PWD or PASSWORD.
bool IsPasswordKey(std::string_view key);
// A key that holds PWD or PASSWORD anywhere (case ignored): drivers take
// such keys for passwords too, so none of them is shown or stored.
bool IsPasswordLikeKey(std::string_view key);

// A value as a connection text holds it: as it is when it cannot end its pair
// or open a brace, else in braces with "}" doubled, so that no value can add a
// pair.
std::string ConnectionValue(std::string_view value);

// The text without its password-like pairs, and cut after the last
// whole pair that fits `capacity` bytes with the terminator.
std::string WithoutPassword(std::string_view text, std::size_t capacity);
