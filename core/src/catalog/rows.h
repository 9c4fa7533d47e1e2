#pragma once
// Rows of catalog answers (IVantorData::DBInfo) and the ways their
// tab-separated fields are split. Rows come from the database driver and are
// checked before use: a field that is missing or a number that does not fit
// is reported, never read past.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/bstr.h"
#include "com/types.h"
#include "com/variant.h"

namespace catalog {

// The rows of an answer: a one-dimensional array of strings from index 0.
// Anything else gives no rows.
std::vector<std::string> Rows(const VARIANT& answer);

// Fields separated by runs of tabs: leading tabs are skipped and a run of
// tabs is one separator, so no field is empty.
std::vector<std::string_view> SplitTabRuns(std::string_view row);

// Fields separated by single tabs: empty fields between tabs stay; the row's
// end after a last tab ends the fields (no empty field after it).
std::vector<std::string_view> SplitTabs(std::string_view row);

// A signed decimal number from the field's leading sign and digits (an empty
// field or one without digits reads 0); none when the value does not fit in
// 32 bits.
std::optional<LONG> Number(std::string_view field);
// The same, limited to 16 bits.
std::optional<SHORT> Number16(std::string_view field);

// Field i, or none when the row has fewer fields.
inline std::optional<std::string_view> FieldAt(const std::vector<std::string_view>& fields,
                                               std::size_t i) {
    if (i >= fields.size()) return std::nullopt;
    return fields[i];
}

}  // namespace catalog
