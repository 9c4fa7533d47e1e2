#pragma once
// Whole policy files written by hand, element by element, from the layouts
// of the file: "Contents", "UserList", the data source streams and the alias
// sets in "AliasList", for any version.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fixtures.h"
#include "storage/storage.h"

namespace secmantest {

// A password as "Contents" and the user record store it: its pass key, then
// its 34 scrambled bytes; nullptr gives key 0 and zero bytes (never set).
std::string KeyAndBlock(const char* password);
// A password as the logon account stores it: the bytes, then the key.
std::string BlockAndKey(const char* password);

// An owner list record of the owner records given.
std::string Owners(std::initializer_list<std::string> owners);

std::string User(int version, const char* name, const char* password, LONG invalid = 0,
                 LONG domain = 0, const char* domainName = nullptr);
std::string Rights(int version, const char* name, LONG updateMode, const std::string& owners,
                   LONG flags = 0);
// A logon account of kind with server "srv", user "scott", password "dbpw"
// and connect option "opt".
std::string Logon(int version, LONG kind = 2);
// A data source: its rights records, the logon account, its owner list, the
// alias set it names with its fixed conditions (a whole alias set record),
// its record limit.
std::string Source(int version, const char* name, const std::vector<std::string>& rights,
                   const std::string& owners, const char* aliasName,
                   const std::string& fixedConditions, LONG maxRecords, LONG kind = 2);
// An alias set record: its name, an empty logon account and the owners given
// as whole owner records.
std::string AliasSet(int version, const char* name, const std::vector<std::string>& owners);
// An owner record of an alias set with one table and its columns, each
// column with its alias and its conditions (parameters of "=" terms).
struct AliasColumn {
    const char* name;
    const char* alias;
    std::vector<const char*> conditions;
};
std::string AliasOwner(int version, const char* owner, const char* table, const char* tableAlias,
                       const std::vector<AliasColumn>& columns);

struct PolicyFile {
    int version = 260;
    const char* adminName = "";
    const char* adminPassword = nullptr;
    std::vector<std::pair<std::string, std::string>> sources;  // name, stream
    std::vector<std::string> users;                            // records
    std::vector<std::pair<std::string, std::string>> aliases;  // name, stream
};
// "Contents" of the file.
std::string Contents(const PolicyFile& file);
// Writes every element of the file into root.
HRESULT WritePolicy(IStorage* root, const PolicyFile& file);
// Every stream under root by its path ("AliasList/name"), with its bytes.
std::map<std::string, std::string> Elements(IStorage* root);
// The elements WritePolicy writes for file.
std::map<std::string, std::string> Elements(const PolicyFile& file);

}  // namespace secmantest
