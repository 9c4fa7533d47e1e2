#pragma once
// Size limits of each database kind as plain values. The type traits of the
// catalog answer them, and the flat command files of the oldest releases lay
// their fields out by them: the flat-file parser reads them here, without the
// object model.
#include <optional>

#include "dbcommon/enums.h"

struct DbKindLimits {
    int maxServerName;    // longest server name, in bytes
    int maxName;          // longest owner, table or column name, in CP932 bytes
    int legacyColumnMap;  // one more than the column map of flat files of versions 1 and 2
};

// nullopt for a kind without limits (DB_NONE, 6 and anything unknown).
constexpr std::optional<DbKindLimits> GetDbKindLimits(DB_KIND kind) {
    switch (kind) {
        case DB_ORACLE:
            return DbKindLimits{18, 130, 47};
        case DB_NEC:
            return DbKindLimits{16, 30, 57};
        case DB_FUJITSU:
            return DbKindLimits{18, 38, 47};
        case DB_DB2:
            return DbKindLimits{30, 30, 57};
        case DB_ODBC:
        case DB_SQLSERVER:
            return DbKindLimits{32, 100, 57};
        default:
            return std::nullopt;
    }
}
