// The quote doubling of SQL string literals for callers that hold BSTRs (the
// data object), on the one implementation of the literals module.
#include "core/sqlquote.h"

#include "sql/literals.h"

void DoubleSqlQuotes(BSTR& text) {
    // A text without quotes stays as it is, null included.
    if (text.view().find('\'') == std::string_view::npos) return;
    text = BSTR(sql::DoubledQuotes(text.view()));
}
