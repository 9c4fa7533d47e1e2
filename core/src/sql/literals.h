#pragma once
// Literals and names as SQL text: quote doubling, the one number grammar,
// identifier quoting, and the checks that an entered value is a literal of
// the place it goes to. Every builder quotes and checks through here.
#include <cstddef>
#include <string>
#include <string_view>

namespace sql {

// The text with every occurrence of quote written twice.
std::string DoubledChar(std::string_view text, char quote);
// Every single quote doubled: the text can stand between the quotes of a
// string literal.
inline std::string DoubledQuotes(std::string_view text) {
    return DoubledChar(text, '\'');
}
// Every run of single quotes is of even length: the text stays inside the
// quotes of one literal.
bool QuotesAreDoubled(std::string_view text);

// The number grammar: digits with at most one decimal point (".5" and "1."
// included) and an optional exponent, which counts only when digits follow
// it ("1e" reads as the number 1 followed by "e"). Answers the length of the
// number at the start of text, 0 when there is none.
std::size_t NumberLength(std::string_view text);
// The same after an optional sign; 0 when no number follows the sign.
std::size_t SignedNumberLength(std::string_view text);
// The whole text is one signed number.
bool IsNumber(std::string_view text);

// Length of one literal at the start of text: a signed number or a complete
// string literal (N prefix allowed, inner quotes doubled); 0 when none.
std::size_t LiteralLength(std::string_view text);
// Values typed in for run-time variables come from dialogs, DDE and web
// pages; where the SQL takes a value bare, only a literal is accepted (blanks
// around it allowed). In IN lists each comma-separated item must be one.
bool IsBareLiteral(std::string_view value);
bool IsInListOfLiterals(std::string_view value);

// The name between two quote characters, a quote character inside doubled so
// that the name can neither end early nor break the statement. A quote of
// more than one character is written around the name as it stands, and an
// empty one leaves the name bare.
void AppendQuotedName(std::string& out, std::string_view name, std::string_view quote);

}  // namespace sql
