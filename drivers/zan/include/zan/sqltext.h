#pragma once
// Admission of SQL text: the checks every driver makes before it runs a text,
// and the leading keyword that decides how the text runs.
#include <cstdint>
#include <optional>
#include <string_view>

#include "zan/driver.h"

namespace zan {

// The keyword SQL text starts with, after leading blanks. Only the first six
// characters after the blanks count, upper-cased, and a keyword matches over
// its own length, so "DROPX" is DROP. The first non-blank must stand four
// characters or more before the end: a text of three characters never matches.
std::optional<Keyword> LeadingKeyword(std::string_view sql, const DriverTraits& driver);

struct Admission {
    std::int32_t result = 0;  // ZAN_OK, or the code that refuses the text
    Statement statement = Statement::Other;
};

// The checks of ZanQuerySQL and ZanDirectSQL after the handle check: the
// transaction control must be 0 or 1 and the text non-empty
// (ZAN_INVALID_PARAM), no longer than the driver's limit in CP932 bytes
// (ZAN_LONGER_SQL), and start with a keyword unless the connection lets any
// statement through (ZAN_NOTALLOW_SQL).
Admission AdmitSql(const DriverTraits& driver, std::int32_t trctl, const char* sql,
                   bool anyStatement);

}  // namespace zan
