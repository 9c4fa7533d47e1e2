#pragma once
// The remembered-logon file of a database kind ("QorOrcl.mem"...) in the
// user's data folder of the kind: server, user id, connect option, for NEC
// also RDB kind, account name and connection id, then the remembered tables.
// Never a password. Strings are archive strings: a length prefix (one byte
// below 255, else 0xFF and a 16-bit length below 0xFFFE, else 0xFF, 0xFFFF and
// a 32-bit length) and CP932 bytes; a text CP932 cannot hold is written in the
// UTF-16 form (0xFF, 0xFFFE, then a length prefix counting UTF-16 units),
// which the reader also accepts.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "com/types.h"

namespace designer {

// An owner and a table name.
using TableName = std::pair<std::string, std::string>;

struct RememberedLogon {
    // Fields that were read (or are to be written); a reading that stops
    // early leaves the rest unset.
    std::optional<std::string> server;
    std::optional<std::string> userId;
    std::optional<std::string> connectOption;
    std::optional<SHORT> rdbKind;  // NEC only, like the two below
    std::optional<std::string> accountName;
    std::optional<std::string> connectionId;
    std::vector<TableName> tables;
};

// The file name of a kind; nullptr for kinds without one.
const char* RememberedLogonFileName(SHORT dbKind);
// The file's path in the kind's data folder (made when missing); "" for kinds
// without a file.
std::string RememberedLogonPath(SHORT dbKind);

// The bytes of a file. A server that is a connection text loses its password
// pairs.
std::string EncodeRememberedLogon(const RememberedLogon& logon, bool nec);

enum class MemFileEnd {
    kWhole,    // read to its end
    kShort,    // ended early: what was read stands, nothing is said
    kDamaged,  // a field that cannot be: what was read stands, the user is told
};
// Reads what the bytes hold, field by field, into `out`. Counts are checked
// against the bytes left before anything is made from them.
MemFileEnd DecodeRememberedLogon(std::string_view bytes, bool nec, RememberedLogon* out);

// A server text to show or store: a connection text without its password
// pairs; any other text as it is.
std::string ServerWithoutPassword(std::string_view server);

// Writes the file new and renames it over the old one, mode 0600; 0 or an
// errno value.
int WriteRememberedLogonFile(const std::string& path, std::string_view bytes);

}  // namespace designer
