// The quote doubling of SQL string literals and the number grammar for
// callers outside the statement builders, on the one implementation of the
// literals module.
#include "core/sqlquote.h"

#include "dbcommon/literals.h"

void DoubleSqlQuotes(BSTR& text) {
    // A text without quotes stays as it is, null included.
    if (text.view().find('\'') == std::string_view::npos) return;
    text = BSTR(sql::DoubledQuotes(text.view()));
}

bool IsSqlNumber(std::string_view text) {
    return sql::IsNumber(text);
}
