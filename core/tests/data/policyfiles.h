#pragma once
// Policy files for the tests of the data object, written by QorSecMan itself:
// a policy is built through the administrator's members and saved with its
// Save, as the administration tool writes it.
#include <filesystem>
#include <string>
#include <vector>

#include "com/types.h"
#include "secman/enums.h"

namespace policytest {

struct Table {
    std::string owner;
    std::string table;  // empty: every table of the owner
};

struct User {
    std::string name;
    std::string password;
    LONG updateMode = 0;
    LONG autoMacro = 0;
    LONG hideTree = 0;
    LONG notEditSql = 0;
    std::vector<Table> tables;
    bool invalid = false;  // the account is disabled
};

// One condition term: "=" (code 0) against a bare value, or any code.
struct Condition {
    std::string owner, table, column;
    std::string param;
    SHORT op = 0;
    SHORT andOr = 0;
};

struct Source {
    std::string name;
    DBKindEnum kind = qorDB_ORACLE;
    std::string server, user, password, option;
    LONG maxRecords = 0;
    std::vector<User> users;
    std::vector<Table> tables;  // every user's
    std::string aliasSet;       // the alias set the source applies
    std::vector<Condition> fixed;
    // NEC's logon fields.
    std::string accountName, connectionId, rdbDir, rdbWorkFile, rdbSchema;
    RDBKindEnum rdbKind = qorRDB_NONE;
};

struct AliasColumn {
    std::string name;
    std::string alias;  // empty: the column is withheld
    SHORT type = 1;
    std::vector<std::pair<std::string, std::string>> selects;  // text, value
};
struct AliasTable {
    std::string owner, table, alias;
    std::vector<AliasColumn> columns;
};
struct AliasSet {
    std::string name;
    std::vector<AliasTable> tables;
    std::vector<Condition> conditions;
};

struct Policy {
    std::vector<Source> sources;
    std::vector<AliasSet> aliases;
};

// A sales data source "営業" of the Oracle kind on the server "orasrv": the
// database account "dbuser" with the password "dbpw" and the connect option
// "opt", the user "tanaka" (password "pw") with insert and update rights, the
// automatic macro and the table SCOTT.EMP, every user with the tables of HR,
// fifty records at most.
Source SalesSource();

// Writes the policy to path; fails the test when a step fails.
void WritePolicy(const std::filesystem::path& path, const Policy& policy);

}  // namespace policytest
