#pragma once
// The data dictionary of the SQLite client: the views the Oracle driver
// queries (ALL_OBJECTS, ALL_TAB_COLUMNS, ALL_INDEXES, ALL_CONSTRAINTS,
// ALL_SYNONYMS, V$VERSION...), kept as tables of an attached SYS schema and
// filled from the files of every owner of the folder, whether the session has
// attached them or not.
//
// An owner's file may hold two tables of its own beside its data, which the
// dictionary reads and does not list: COMMENTS$ (TABLE_NAME, COLUMN_NAME,
// COMMENTS; an empty column name for the table's comment) and SYNONYMS$
// (SYNONYM_NAME, TABLE_OWNER, TABLE_NAME, DB_LINK). The owner PUBLIC holds the
// public synonyms.
#include <filesystem>
#include <map>
#include <string>

struct sqlite3;

namespace dbclient::oracle {

// Owner names (upper case) and their files.
using OwnerFiles = std::map<std::string, std::filesystem::path>;

// The owners of a folder: every file <name>.db whose name is a plain
// identifier.
OwnerFiles ListOwners(const std::filesystem::path& folder);

// Creates the dictionary's tables in the schema SYS of db.
bool CreateDictionary(sqlite3* db, std::string* error);
// Empties and fills them from the owners' files.
bool FillDictionary(sqlite3* db, const OwnerFiles& owners, std::string* error);

// The text V$VERSION answers.
std::string VersionBanner();

}  // namespace dbclient::oracle
