#pragma once
// A small formatter of spreadsheet number-format codes, for the number
// format dialog's preview: the general format, digits with grouping,
// decimals and percent, literal text, sections for negative numbers and
// zero, and dates and times. Codes it cannot follow give nothing rather
// than a wrong picture.
#include <optional>
#include <string>
#include <string_view>

namespace ssdlg {

std::optional<std::string> FormatValue(std::string_view code, double value);

}  // namespace ssdlg
