#pragma once
// The test a statement typed in the designer view passes before it runs or
// is registered: a single SELECT statement.
#include <string_view>

namespace designer::run {

// Whether the text, after leading white space, begins with "select" (any
// case) and holds no ";" outside string literals, quoted names and
// comments other than at its end: a query-only policy must not be passed by
// a second statement behind the first.
bool IsSingleSelect(std::string_view sql);
// The same test for a statement that must begin with another keyword.
bool IsSingleStatement(std::string_view sql, std::string_view keyword);

}  // namespace designer::run
