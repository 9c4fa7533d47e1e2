#include "dialogs/dlgutil.h"

namespace {

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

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
    constexpr std::string_view kWhite = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(kWhite);
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(kWhite) - first + 1));
}
