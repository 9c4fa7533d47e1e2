// Variable markers of user SQL texts, and where in such a text a value lands.
#include "command/variables.h"

namespace variables {

// The search resumes two characters past each find. "a[#x]" gives {1}, and "[#[#" gives {0, 2}.
std::vector<std::size_t> MarkerPositions(std::string_view sql) {
    std::vector<std::size_t> positions;
    for (std::size_t pos = sql.find("[#"); pos != std::string_view::npos;
         pos = sql.find("[#", pos + 2))
        positions.push_back(pos);
    return positions;
}

// Counts brackets opened after the "[#" and returns the first ']' that closes none of them.
// "[#a[b]c]" from 0 returns 7. With no such bracket it returns npos.
std::size_t MarkerClose(std::string_view sql, std::size_t pos) {
    std::size_t depth = 0;
    for (std::size_t i = pos + 2; i < sql.size(); ++i) {
        if (sql[i] == '[') {
            ++depth;
        } else if (sql[i] == ']') {
            if (depth == 0) return i;
            --depth;
        }
    }
    return std::string_view::npos;
}

std::string_view MarkerBody(std::string_view sql, std::size_t pos) {
    std::size_t close = MarkerClose(sql, pos);
    std::size_t start = pos + 2;
    // An unclosed marker's body runs to the end of the text.
    return sql.substr(start,
                      close == std::string_view::npos ? std::string_view::npos : close - start);
}

MarkerParts SplitMarker(std::string_view body) {
    MarkerParts parts;
    std::size_t i = 0;
    while (i < body.size()) {
        // A "[!" part, brackets included, goes to dates. Everything else goes to item. "x[!d]y"
        // gives item "xy" and dates "[!d]". An unclosed part runs to the end.
        if (body[i] == '[' && i + 1 < body.size() && body[i + 1] == '!') {
            // A date marker runs to the bracket that closes it.
            std::size_t depth = 0;
            std::size_t j = i;
            for (; j < body.size(); ++j) {
                if (body[j] == '[') {
                    ++depth;
                } else if (body[j] == ']' && --depth == 0) {
                    break;
                }
            }
            std::size_t end = j < body.size() ? j + 1 : body.size();
            parts.dates.append(body.substr(i, end - i));
            i = end;
            continue;
        }
        parts.item += body[i++];
    }
    return parts;
}

// place_ and last_ persist between calls, so a text may arrive in pieces, and a comment opener
// split over two calls is still found.
void SqlScanner::Feed(std::string_view text) {
    for (char c : text) {
        ValuePlace before = place_;
        switch (place_) {
            case ValuePlace::Bare:
                if (c == '\'') {
                    place_ = ValuePlace::StringLiteral;
                } else if (c == '"') {
                    place_ = ValuePlace::QuotedName;
                } else if (c == '-' && last_ == '-') {
                    place_ = ValuePlace::LineComment;
                } else if (c == '*' && last_ == '/') {
                    place_ = ValuePlace::BlockComment;
                }
                break;
            case ValuePlace::StringLiteral:
                if (c == '\'') place_ = ValuePlace::Bare;
                break;
            case ValuePlace::QuotedName:
                if (c == '"') place_ = ValuePlace::Bare;
                break;
            case ValuePlace::LineComment:
                if (c == '\n' || c == '\r') place_ = ValuePlace::Bare;
                break;
            case ValuePlace::BlockComment:
                if (c == '/' && last_ == '*') place_ = ValuePlace::Bare;
                break;
        }
        // A character that changed the place starts no pair of its own.
        last_ = place_ == before ? c : 0;
    }
}

}  // namespace variables
