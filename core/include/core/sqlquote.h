#pragma once
// Quoting of values that go inside SQL string literals, for callers that hold
// BSTRs (the data object); the statement builders quote through dbcommon/literals.h.
#include <string_view>

#include "com/bstr.h"

// Doubles every single quote of the text so that it can stand between the
// quotes of an SQL string literal; the caller adds those quotes. A text
// without single quotes, and a null or empty one, is left as it is.
void DoubleSqlQuotes(BSTR& text);

// Whether the whole text is one signed number of the statement builders'
// grammar, so that it can stand bare in a statement.
bool IsSqlNumber(std::string_view text);
