#pragma once
// Enumerations of the command model's type library. Their values are stored in
// command files and passed across every interface, so they never change. Each
// has a fixed 32-bit underlying type: callers may hand in any value they read
// (a stored kind of a newer release, a code from a file), and the enumeration
// must be able to hold it.
#include "com/types.h"

// Database kind. There is no kind 6.
enum DB_KIND : LONG {
    DB_NONE = 0,
    DB_ORACLE = 1,
    DB_NEC = 2,
    DB_FUJITSU = 3,
    DB_DB2 = 4,
    DB_ODBC = 5,
    DB_SQLSERVER = 7,
};

// Category of a column's data type.
enum DATA_TYPE : LONG {
    TYPE_UNKNOWN = 0,
    TYPE_SBCS = 1,
    TYPE_DBCS = 2,
    TYPE_NUM = 3,
    TYPE_DATE = 4,
    TYPE_TIME = 5,
    TYPE_TIMESTAMP = 6,
};
