#include "designer/run/select.h"

#include "text/ascii.h"

namespace designer::run {

namespace {

constexpr std::string_view kSpace = " \t\r\n\f\v";

// The position just past a literal, quoted name or comment starting at i,
// or i itself when none starts there.
std::size_t SkipQuotedOrComment(std::string_view sql, std::size_t i) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
        // A doubled quote stays inside; an unclosed one runs to the end.
        for (std::size_t j = i + 1; j < sql.size(); ++j) {
            if (sql[j] != c) continue;
            if (j + 1 < sql.size() && sql[j + 1] == c) {
                ++j;
                continue;
            }
            return j + 1;
        }
        return sql.size();
    }
    if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
        const std::size_t end = sql.find('\n', i);
        return end == std::string_view::npos ? sql.size() : end + 1;
    }
    if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
        const std::size_t end = sql.find("*/", i + 2);
        return end == std::string_view::npos ? sql.size() : end + 2;
    }
    return i;
}

}  // namespace

bool IsSingleSelect(std::string_view sql) {
    return IsSingleStatement(sql, "select");
}

bool IsSingleStatement(std::string_view sql, std::string_view keyword) {
    const std::size_t start = sql.find_first_not_of(kSpace);
    if (start == std::string_view::npos ||
        !::EqualsAsciiNoCase(sql.substr(start, keyword.size()), keyword)) {
        return false;
    }
    bool ended = false;  // a ";" was seen: only white space, comments and ";" may follow
    for (std::size_t i = start; i < sql.size();) {
        const std::size_t next = SkipQuotedOrComment(sql, i);
        if (next != i) {
            const bool comment = sql[i] == '-' || sql[i] == '/';
            if (ended && !comment) return false;
            i = next;
            continue;
        }
        const char c = sql[i++];
        if (c == ';') {
            ended = true;
        } else if (ended && kSpace.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

}  // namespace designer::run
