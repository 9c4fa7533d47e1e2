#pragma once
// Names that compare like the system's own: ASCII letters without regard to
// case, every other byte (UTF-8 text included) exactly.
#include <string_view>

bool EqualsAsciiNoCase(std::string_view a, std::string_view b);
