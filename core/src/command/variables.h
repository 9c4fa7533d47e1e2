#pragma once
// Date markers ("[!" … "]") and the text helpers of run-time variables.
#include <ctime>
#include <string>
#include <string_view>

namespace datemarkers {

// The clock date markers are computed against. Tests fix it; nullptr puts
// the system clock back. Answers the clock that was set before.
using Clock = std::time_t (*)();
Clock SetClock(Clock clock);
std::time_t Now();

// One whole date marker, brackets included, turned into its text for the
// moment now (broken down in local time). A text that is not a date marker
// comes back unchanged, and so does a marker whose shifts carry the date
// beyond what the time functions can represent.
std::string FormatDateToken(std::string_view marker, std::time_t now);

// Every date marker of text replaced by its expansion; an unterminated
// marker is dropped together with the rest of the text.
std::string ExpandDateMarkers(std::string_view text, std::time_t now);

}  // namespace datemarkers

namespace variables {

// Entered values reach SQL only in one of two shapes. Inside a quoted
// literal (quote ' ) or quoted name (quote " ) the quote character is
// doubled; a value that stands bare must be a number literal (an empty value
// writes nothing and is allowed too). Answers false for a refused value.
bool QuoteEnteredValue(std::string_view value, char quote, std::string* out);
bool IsNumberLiteral(std::string_view value);

}  // namespace variables
