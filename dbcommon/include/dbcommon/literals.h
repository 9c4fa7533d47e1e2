#pragma once
// Literals and names as SQL text: quote doubling, the one number grammar,
// identifier quoting, and the checks that an entered value is a literal of
// the place it goes to. Every builder quotes and checks through here.
#include <cstddef>
#include <string>
#include <string_view>

namespace sql {

// The text with every occurrence of quote (one character or more) written
// twice.
std::string Doubled(std::string_view text, std::string_view quote);
// The same appended to out.
void AppendDoubled(std::string& out, std::string_view text, std::string_view quote);
inline std::string DoubledChar(std::string_view text, char quote) {
    return Doubled(text, std::string_view(&quote, 1));
}
// Every single quote doubled: the text can stand between the quotes of a
// string literal.
inline std::string DoubledQuotes(std::string_view text) {
    return DoubledChar(text, '\'');
}
// The text as a string literal: between single quotes, its own doubled.
std::string StringLiteral(std::string_view text);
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
// The whole text is one signed number: " 1 " is not (blanks are no part of
// a number).
bool IsNumber(std::string_view text);
// A value typed in where a number stands bare: one signed number with blanks
// around it allowed, so " 1 " is taken (SQL reads the blanks as the spaces
// they are). The statement builders' conditions and the drivers' stored
// conditions check entered numbers alike.
bool IsBareNumber(std::string_view value);

// Length of one literal at the start of text: a signed number or a complete
// string literal (N prefix allowed, inner quotes doubled); 0 when none.
std::size_t LiteralLength(std::string_view text);
// Values typed in for run-time variables come from dialogs, DDE and web
// pages; where the SQL takes a value bare, only a literal is accepted (blanks
// around it allowed). In IN lists each comma-separated item must be one.
bool IsBareLiteral(std::string_view value);
bool IsInListOfLiterals(std::string_view value);

// The name between two quotes, every occurrence of the quote inside doubled
// so that the name can neither end early nor break the statement (a quote of
// more than one character is doubled whole). An empty quote leaves the name
// bare.
void AppendQuotedName(std::string& out, std::string_view name, std::string_view quote);

}  // namespace sql
