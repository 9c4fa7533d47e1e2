#pragma once
// Enumerations of the security policy manager's type library. The values are
// those of the command model's database and RDB kinds, with JDBC in addition;
// they are stored in policy files, so they never change. Each has a fixed
// 32-bit underlying type, so that any stored value can be held.
#include "com/types.h"

enum DBKindEnum : LONG {
    qorDB_NONE = 0,
    qorDB_ORACLE = 1,
    qorDB_NEC = 2,
    qorDB_FUJITSU = 3,
    qorDB_DB2 = 4,
    qorDB_ODBC = 5,
    qorDB_JDBC = 6,
    qorDB_SQLSERVER = 7,
};

enum RDBKindEnum : LONG {
    qorRDB_NONE = -1,
    qorRDB_RIQS1 = 0,
    qorRDB_RIQS2 = 1,
    qorRDB_AVX = 2,
    qorRDB_ORACLE = 3,
    qorRDB_INFORMIX = 4,
    qorRDB_OTHER = 99,
    qorRDB_SQLSERVER = 100,
};

// Versions of the policy file. Every object read from a file is given the
// file's version and reads the fields that version has; writers always write
// the newest layout.
inline constexpr SHORT kPolicyFileVersion = 260;
// Alias sets, domain users, "no SQL editing" and a data source's alias set
// with its fixed conditions.
inline constexpr SHORT kPolicyAliasVersion = 257;
// A data source's maximum record count; an alias column's setting and select
// list.
inline constexpr SHORT kPolicyMaxRecordsVersion = 258;
// A logon account's connect option.
inline constexpr SHORT kPolicyConnectOptionVersion = 260;
