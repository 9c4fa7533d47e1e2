/*
 * Text helpers for UTF-8 strings that cut or trim only at whole characters.
 */
#include "dialogs/dlgutil.h"

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx, so a match starting on one begins inside a
// character.
bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

// Cuts the text at the first match that starts on a character boundary, and skips matches that
// begin inside a multibyte character. When no match qualifies, the text is left as it is.
void TruncateAtSubstring(std::string& text, std::string_view pattern) {
    if (pattern.empty()) return;
    for (std::size_t at = text.find(pattern); at != std::string::npos;
         at = text.find(pattern, at + 1)) {
        if (!IsContinuationByte(text[at])) {
            text.resize(at);
            return;
        }
    }
}

std::string TrimText(std::string_view text) {
    // The full-width space is white space to the people typing Japanese.
    constexpr std::string_view kWhite = " \t\r\n\v\f";
    constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
    // Repeatedly strips ASCII white space or whole full-width spaces from the front, in any mix.
    // For example, " \t a b\n" becomes "a b".
    for (;;) {
        if (!text.empty() && kWhite.find(text.front()) != std::string_view::npos) {
            text.remove_prefix(1);
        } else if (text.substr(0, kIdeographicSpace.size()) == kIdeographicSpace) {
            text.remove_prefix(kIdeographicSpace.size());
        } else {
            break;
        }
    }
    // The same from the back. The size check keeps substr's start from going below zero.
    for (;;) {
        if (!text.empty() && kWhite.find(text.back()) != std::string_view::npos) {
            text.remove_suffix(1);
        } else if (text.size() >= kIdeographicSpace.size() &&
                   text.substr(text.size() - kIdeographicSpace.size()) == kIdeographicSpace) {
            text.remove_suffix(kIdeographicSpace.size());
        } else {
            break;
        }
    }
    return std::string(text);
}
