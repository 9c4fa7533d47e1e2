#pragma once
// Flat command files read into a command file: the parser's records become
// command objects, every owner, table and column resolved against the data
// object.
#include <functional>
#include <string_view>

#include "com/bstr.h"
#include "core/commandinfo.h"
#include "dbcommon/enums.h"
#include "dbcommon/flatfile.h"

namespace legacy {

// What reading a flat file into a command file needs of that object.
struct FlatTarget {
    DB_KIND dbKind = DB_NONE;
    RDB_KIND rdbKind = RDB_NONE;
    DBMS_KIND dbmsKind = DBMS_NONE;
    SERVEROS_KIND serverOS = SV_NONE;
    RDB_KIND serverRDB = RDB_NONE;
    IDispatch* vantorData = nullptr;  // the data object, resolves owners and tables
    // Stores the server name of the file.
    std::function<void(const BSTR& server)> setServer;
    // Appends a command read in full, with an identifier of its own.
    std::function<void(ICommandInfo* command)> appendCommand;
};

// Reads the flat file at path into the target: the file's server, then one
// command per record, each appended as soon as it is complete. Answers 0,
// -1 when the file is of another kind than target.dbKind (nothing changes),
// or -2 when the file does not open, is not a valid flat file (nothing
// changes), or names an owner, table or column the data object does not
// have (reading stops; the commands appended before stay).
SHORT ReadFlatCommandFile(const BSTR& path, const FlatTarget& target);
// The same for the bytes of a file.
SHORT ReadFlatCommandBytes(std::string_view bytes, const FlatTarget& target);

}  // namespace legacy
