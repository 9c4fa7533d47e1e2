/*
 * Reduces declared column types to base names and looks up result columns by name, ignoring ASCII
 * case.
 */
#include "sqlserver/types.h"

#include "sqlserver/provider.h"
#include "text/ascii.h"

namespace sqlserver {

std::string BaseTypeName(std::string_view declared) {
    // Cut at the first space, then at '(': "nvarchar(50) not null" gives "nvarchar".
    std::string_view name = declared.substr(0, declared.find(' '));
    name = name.substr(0, name.find('('));
    if (name == "sysname") return "nvarchar";
    return std::string(name);
}

std::optional<std::size_t> ResultTable::Find(std::string_view column) const {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (EqualsAsciiNoCase(columns[i], column)) return i;
    }
    return std::nullopt;
}

}  // namespace sqlserver
