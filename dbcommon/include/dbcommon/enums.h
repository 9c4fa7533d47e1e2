#pragma once
// Enumerations of the command model's type library. Their values are stored in
// command files and passed across every interface, so they never change. Each
// has a fixed 32-bit underlying type: callers may hand in any value they read
// (a stored kind of a newer release, a code from a file), and the enumeration
// must be able to hold it.
#include "base/types.h"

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

// RDB product of an NEC RDB logon.
enum RDB_KIND : LONG {
    RDB_NONE = -1,
    RDB_RIQS1 = 0,
    RDB_RIQS2 = 1,
    RDB_AVX = 2,
    RDB_ORACLE = 3,
    RDB_INFORMIX = 4,
    RDB_OTHER = 99,
    RDB_SQLSERVER = 100,
};

// Kind of a condition line.
enum CONDITION_KIND : LONG {
    CONDITION_NORMAL = 0,
    CONDITION_REFERENCE = 1,
    CONDITION_SUBQUERY = 2,
};

enum KEY_KIND : LONG {
    KEY_PRIMARY = 0,
    KEY_UNIQUE = 1,
};

// Update and delete rules of a foreign key.
enum FKEY_RULE : LONG {
    RULE_UNKNOWN = -1,
    RULE_CASCADE = 0,
    RULE_RESTRICT = 1,
    RULE_SET_NULL = 2,
    RULE_NO_ACTION = 3,
    RULE_SET_DEFAULT = 4,
    RULE_INITIALLY_DEFERRED = 5,
    RULE_INITIALLY_IMMEDIATE = 6,
};

// Where a result goes, in four groups of values: the destination, then by
// destination the display kind, the application or the file kind, and the
// browser. Values of different groups overlap.
enum OUTPUT_KIND : LONG {
    OUTPUT_UNKNOWN = -1,
    OUTPUT_DISPLAY = 0,
    OUTPUT_APPLICATION = 1,
    OUTPUT_FILE = 2,
    OUTPUT_CLIPBOARD = 3,
    DISPLAY_SHEET = 0,
    DISPLAY_FORM = 1,
    APPLICATION_EXCEL = 0,
    APPLICATION_123 = 1,
    APPLICATION_WEB_BROWSER = 2,
    APPLICATION_USER = 3,
    APPLICATION_PLOTVIA = 4,
    APPLICATION_SOREL = 5,
    APPLICATION_SOREL_LOOKUP = 6,
    BROWSER_DEFAULT = 0,
    BROWSER_IE = 1,
    BROWSER_NAVIGATOR = 2,
    BROWSER_CHROME = 2,
    FILE_CSV_1 = 0,
    FILE_CSV_2 = 1,
    FILE_CSV_3 = 2,
    FILE_CSV_4 = 3,
    FILE_CSV_5 = 4,
    FILE_HTML = 5,
    FILE_TEXT = 6,
    FILE_XML = 7,
};

// Kind of input a column accepts, and the rule its limits form.
enum INPUT_DATA_KIND : LONG {
    INPUT_KIND_ALL = 0,
    INPUT_KIND_INTEGER = 1,
    INPUT_KIND_DECIMAL = 2,
    INPUT_KIND_STRING = 3,
    INPUT_KIND_SELECTLIST = 4,
};

enum INPUT_DATA_RULE : LONG {
    INPUT_INCORRECT_DATA = -300,
    INPUT_OVER_LENGTH = -5,
    INPUT_NOT_NULL = -4,
    INPUT_WRONG_TYPE = -3,
    INPUT_NOT_EDITRECORD = -2,
    INPUT_INDEX_ERROR = -1,
    INPUT_RULE_BETWEEN = 0,
    INPUT_RULE_NOT_BETWEEN = 1,
    INPUT_RULE_ABOVE = 2,
    INPUT_RULE_BELOW = 3,
    INPUT_RULE_OVER = 4,
    INPUT_RULE_UNDER = 5,
};

// DBMS product behind an ODBC or NEC connection.
enum DBMS_KIND : LONG {
    DBMS_NONE = -1,
    DBMS_SQLSERVER1 = 0,
    DBMS_SQLSERVER2 = 1,
    DBMS_ORACLE = 2,
    DBMS_INGRES = 3,
    DBMS_INFORMIX = 4,
    DBMS_DB2 = 5,
    DBMS_HIRDB = 6,
    DBMS_POSTGRESQL = 8,
    DBMS_SALESFORCE = 9,
    DBMS_OTHER = 99,
};

// Operating system of the database server.
enum SERVEROS_KIND : LONG {
    SV_NONE = -1,
    SV_ACOS2 = 0,
    SV_ACOS4 = 1,
    SV_ACOS6 = 2,
    SV_AVX = 3,
    SV_EWS = 4,
    SV_NT = 5,
    SV_OTHER = 99,
};

// How a command's statement comes about.
enum COMMAND_KIND : LONG {
    ZAN_COM_AUTO = 0,       // built from the model
    ZAN_COM_USER = 1,       // user SQL
    ZAN_COM_USER_WORK = 2,  // user SQL run as a work statement
};

// Kind of an outer join, relative to the order of the pair it joins.
enum OUTERJOIN_KIND : LONG {
    OUTER_EQUAL = 0,
    OUTER_LEFT = 1,
    OUTER_RIGHT = 2,
};
