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

// The text without its passwords, and cut after the last whole pair that
// fits `capacity` bytes with the terminator. Passwords are the password-like
// pairs and the "password" entry of a PostgreSQL "pqopt" pair (libpq's
// "key=value" list), which loses only that entry.
std::string WithoutPassword(std::string_view text, std::size_t capacity);

// Every password the text holds, as the driver would read it: for scanning
// other texts (a driver's message) for them.
std::vector<std::string> ConnectionPasswords(std::string_view text);

// The key of the first pair that would make the driver manager or a driver
// load a library of the text's choosing: a driver not named by its
// registration (a path), a file data source, a setup library, a SQLite
// extension. Keys are compared without regard to case or blanks, and the text
// is read both as the driver manager reads it (braces) and as drivers that
// ignore braces do, so that neither reading can hide one. Empty when none.
std::string CodeLoadingKey(std::string_view text);

// The value of the pair as the driver reads it: braces removed, "}}" undone.
std::string ConnectionPairValue(const ConnectionPair& pair);

// The text with every occurrence of the secrets as "***": a password a data
// source echoes in a message goes no further. A very short secret is left: it
// would match ordinary words.
std::string Masked(std::string text, const std::vector<std::string>& secrets);
