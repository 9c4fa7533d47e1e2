#pragma once
// Connection texts of the ODBC driver manager: "KEY=value" pairs separated by
// ";", a value in braces when it holds ";" or braces ("}" doubled inside).
// The one reader of their pairs, for the driver that builds them and for the
// data object that writes a completed one back to its caller.
#include <string_view>
#include <vector>

namespace zan {

struct ConnectionPair {
    std::string_view key;    // as written, up to "=" or the pair's end
    std::string_view whole;  // "KEY=value" as written
};

// The pairs of a connection text, each as written. A brace opens a value that
// runs to the "}" that is not doubled; a text that ends inside one runs to
// its end, so that no part of a braced value is ever read as a pair of its
// own.
inline std::vector<ConnectionPair> ConnectionPairs(std::string_view text) {
    std::vector<ConnectionPair> pairs;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ';' || text[i] == ' ')) ++i;
        if (i == text.size()) break;
        const std::size_t start = i;
        while (i < text.size() && text[i] != '=' && text[i] != ';') ++i;
        const std::string_view key = text.substr(start, i - start);
        if (i < text.size() && text[i] == '=') {
            ++i;
            if (i < text.size() && text[i] == '{') {
                ++i;
                while (i < text.size()) {
                    if (text[i] == '}') {
                        if (i + 1 < text.size() && text[i + 1] == '}') {
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    ++i;
                }
            }
            while (i < text.size() && text[i] != ';') ++i;
        }
        pairs.push_back({key, text.substr(start, i - start)});
    }
    return pairs;
}

}  // namespace zan
