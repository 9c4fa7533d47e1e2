#pragma once
// Names of the server's data types.
#include <string>
#include <string_view>

namespace sqlserver {

// The system type a declared type name stands for: the name cut at its first
// blank ("int identity" is an int) and then at its first "(" ("nvarchar(100)"),
// with "sysname" as the "nvarchar" it is. Case is kept.
std::string BaseTypeName(std::string_view declared);

}  // namespace sqlserver
