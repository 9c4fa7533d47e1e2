#include "text/connectiontext.h"

#include "text/ascii.h"

std::vector<ConnectionPair> ConnectionPairs(std::string_view text) {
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

bool IsConnectionKey(std::string_view key, std::string_view name) {
    while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
    return EqualsAsciiNoCase(key, name);
}

bool IsPasswordKey(std::string_view key) {
    return IsConnectionKey(key, "PWD") || IsConnectionKey(key, "PASSWORD");
}

bool IsPasswordLikeKey(std::string_view key) {
    std::string upper(key);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper.find("PWD") != std::string::npos || upper.find("PASSWORD") != std::string::npos;
}

std::string ConnectionValue(std::string_view value) {
    const bool plain = !value.empty() && value.find_first_of(";{}=") == std::string_view::npos &&
                       value.front() != ' ' && value.back() != ' ';
    if (plain) return std::string(value);
    std::string out = "{";
    for (char c : value) {
        out += c;
        if (c == '}') out += '}';
    }
    out += '}';
    return out;
}

std::string WithoutPassword(std::string_view text, std::size_t capacity) {
    std::string out;
    for (const ConnectionPair& p : ConnectionPairs(text)) {
        if (IsPasswordLikeKey(p.key)) continue;
        const std::size_t grown = out.size() + (out.empty() ? 0 : 1) + p.whole.size();
        if (grown + 1 > capacity) break;
        if (!out.empty()) out += ';';
        out += p.whole;
    }
    return out;
}
