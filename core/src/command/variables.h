#pragma once
// Date markers ("[!" … "]") and the text helpers of run-time variables.
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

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

// Variable markers of a user SQL: "[#", the marker text, and the "]" that
// closes it; brackets inside pair up. Every "[#" pair counts as one marker,
// also one inside another marker, and the count gives the markers' numbers.
std::vector<std::size_t> MarkerPositions(std::string_view sql);
// The position of the "]" that closes the marker whose "[#" is at pos; npos
// when the text ends first.
std::size_t MarkerClose(std::string_view sql, std::size_t pos);
// The text of the marker at pos (between "[#" and its "]", or to the end of an
// unterminated one).
std::string_view MarkerBody(std::string_view sql, std::size_t pos);

// A marker text cut into its item text and its date markers ("[!" … "]"
// parts, one after another).
struct MarkerParts {
    std::string item;
    std::string dates;
};
MarkerParts SplitMarker(std::string_view body);

// Entered values reach SQL text in one of these places.
enum class ValuePlace { Bare, StringLiteral, QuotedName, LineComment, BlockComment };

// What the user SQL at the end of text is in: outside any quotes, inside a
// string literal, a quoted name or a comment.
class SqlScanner {
  public:
    void Feed(std::string_view text);
    ValuePlace Place() const { return place_; }

  private:
    ValuePlace place_ = ValuePlace::Bare;
    char last_ = 0;
};

}  // namespace variables
