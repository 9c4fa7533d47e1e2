#pragma once
// Names of the language and of HTTP compare without regard to ASCII case;
// maps keep them in this form.
#include <string>
#include <string_view>

namespace webhost {

inline std::string AsciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace webhost
