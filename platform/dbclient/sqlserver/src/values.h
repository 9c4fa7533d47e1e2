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
// A value between two marks, the closing mark doubled inside, as connection
// texts and identifiers quote.
std::string Enclosed(std::string_view value, char open, char close);

// Bytes as upper-case hexadecimal digits.
std::string HexText(std::string_view bytes);

}  // namespace sqlserver
