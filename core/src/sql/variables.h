#pragma once
// Run-time variables in statements: variable markers of user SQL texts, the
// place in such a text where an entered value lands, and the values that
// variable conditions take.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dbprofile.h"
#include "sql/snapshot.h"

namespace sql::variables {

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
enum class ValuePlace {
    Bare,
    StringLiteral,
    QuotedName,
    LineComment,
    BlockComment,
    DollarString,
};

// What the user SQL at the end of text is in: outside any quotes, inside a
// string literal, a quoted name ("...", and the other forms the reading
// admits) or a comment.
class SqlScanner {
  public:
    SqlScanner() = default;
    explicit SqlScanner(QuotingForms forms) : forms_(forms) {}
    void Feed(std::string_view text);
    ValuePlace Place() const { return place_; }
    // The character that ends the quoted name the text is in.
    char NameClose() const { return close_; }
    // Nothing of the text so far waits for the next character to be read:
    // no escape, no dollar tag under way.
    bool Settled() const { return !escaped_ && !inTag_; }

  private:
    void FeedBare(char c);
    void FeedDollar(char c);

    QuotingForms forms_;
    ValuePlace place_ = ValuePlace::Bare;
    char last_ = 0;
    char close_ = 0;
    bool escaped_ = false;
    bool inTag_ = false;
    std::string tag_;        // the dollar quote's "$tag$"
    std::string dollarEnd_;  // the last characters read inside a dollar string
};

// An entered value for a string literal of a statement we write, its quotes
// doubled, as every reading of the dialect leaves it inside the literal;
// false when a reading would let it out (a backslash escape).
bool PlaceInStringLiteral(const Dialect& dialect, std::string_view value, std::string* out);
// Whether text standing bare ends bare, nothing waiting, under every
// reading of the dialect.
bool StaysBare(const Dialect& dialect, std::string_view text);

// The text with each CR and LF that only separates words turned into a
// blank, for drivers that take a statement on one line. Line breaks inside
// string literals and quoted names stay, and so does the line break that
// ends a "--" comment: a blank there would put the next line into the
// comment. The length does not change.
std::string LineBreaksToBlanks(std::string_view sql);

}  // namespace sql::variables

namespace sql {

struct Build;

// The run form of a user SQL: every variable marker replaced by the entered
// value of its number (none when there is no entry), each value used
// recorded among the saved variable items at that number. An entered value
// inside quotes has its quotes doubled; one that stands bare must be a
// literal. False, with out untouched, when a value is refused.
bool ReplaceVariableMarkers(Build& b, std::string* out);

// "[#" item operator, the expanded default in "[!" "]" when there is one,
// and "]" (appended).
void AppendVariableMarker(std::string& out, const std::string& item, std::string_view op,
                          const std::string& defaultText);

// The entered values padded with empty ones up to the variable at ordinal.
void PadVariableItems(Build& b, LONG ordinal);

// The value of the variable at ordinal: the entered one (entered set) or,
// with useDefault, the expanded default, which also becomes the variable's
// display text. False when there is none (out untouched). Every value read
// is appended to the saved variable items.
bool VariableValueText(Build& b, std::string& out, LONG ordinal, const std::string& defaultText,
                       bool useDefault, bool* entered);

// The VariableID of the variable condition at ordinal (conditions whose
// Variable is 1, in item order); the ordinal itself for user SQL.
LONG VariableIdFromOrdinal(const Command& command, LONG ordinal);
// Where the texts of variable id are kept in the per-variable lists: the
// marker's number in a user SQL, the ordinal of the first variable condition
// that carries id otherwise; none for an unknown id.
std::optional<std::size_t> VariablePlace(const Command& command, LONG id);

}  // namespace sql
