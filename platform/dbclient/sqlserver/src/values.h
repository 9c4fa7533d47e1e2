#pragma once
// The text forms every provider gives values in.
#include <cstdint>
#include <string>
#include <string_view>

namespace sqlserver {

// The shortest text that reads back as the same number, "." as the point.
std::string RealText(double value);
std::string RealText(float value);
// A number with `scale` digits after the point (exact numbers stored as
// reals).
std::string FixedText(double value, int scale);
// Bytes as upper-case hexadecimal digits.
std::string HexText(std::string_view bytes);

}  // namespace sqlserver
