#pragma once
// Date markers ("[!" … "]"): texts that stand for a date computed when the
// text is used.
#include <ctime>
#include <string>
#include <string_view>

namespace sql::datemarkers {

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

}  // namespace sql::datemarkers

namespace sql {

// Text with its date markers expanded against the clock (what
// GetFormatString answers).
std::string FormatParameter(std::string_view text);

}  // namespace sql
