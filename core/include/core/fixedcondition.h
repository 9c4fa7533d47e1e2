#pragma once
// A condition the security policy fixes on a table: one value for the
// command's context, which hands it out, and statement generation, which
// writes it.
#include <string>

#include "dbcommon/enums.h"

struct FixedCondition {
    std::string column;
    DATA_TYPE type = TYPE_UNKNOWN;
    SHORT andOr = 0;
    SHORT code = 0;
    std::string param;
    SHORT open = 0;
    SHORT close = 0;
    bool valid = false;
};
