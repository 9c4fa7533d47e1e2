/*
 * Checks an SQL text before it runs: AdmitSql checks the transaction-control value and that the
 * text is not empty, then caps the text's CP932 byte count at driver.sqlLimit. It names the
 * statement by the driver's keywords. A text led by no keyword is refused as ZAN_NOTALLOW_SQL,
 * unless anyStatement lets it pass as Statement::Other.
 */
#include "zan/sqltext.h"

#include "text/encoding.h"
#include "zan/zan.h"

namespace zan {

namespace {

// The copy compared with the keywords holds this many characters at most.
constexpr std::size_t kKeywordWindow = 6;
// The first non-blank must leave this many characters up to the end.
constexpr std::size_t kShortestStatement = 4;

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::optional<Keyword> LeadingKeyword(std::string_view sql, const DriverTraits& driver) {
    if (sql.size() < kShortestStatement) return std::nullopt;
    std::size_t start = 0;
    while (start <= sql.size() - kShortestStatement && sql[start] == ' ') ++start;
    // With six characters, three blanks followed by "ABC" leave start at 3, past the last allowed
    // start of 2, so no keyword is found.
    if (start > sql.size() - kShortestStatement) return std::nullopt;

    char window[kKeywordWindow];
    std::size_t taken = 0;
    for (; taken < kKeywordWindow && start + taken < sql.size(); ++taken) {
        window[taken] = Upper(sql[start + taken]);
    }
    const std::string_view head(window, taken);
    // Keywords are tried in list order against the uppercased window of at most six characters,
    // and the first one the window starts with wins.
    for (const Keyword& k : driver.keywords) {
        if (head.starts_with(k.word)) return k;
    }
    return std::nullopt;
}

Admission AdmitSql(const DriverTraits& driver, std::int32_t trctl, const char* sql,
                   bool anyStatement) {
    if ((trctl != ZAN_TRCTL_AUTO && trctl != ZAN_TRCTL_USER) || !sql || !*sql) {
        return {ZAN_INVALID_PARAM};
    }
    const std::string_view text(sql);
    if (Cp932ByteCount(text) > driver.sqlLimit) return {ZAN_LONGER_SQL};
    if (std::optional<Keyword> k = LeadingKeyword(text, driver)) return {ZAN_OK, k->statement};
    if (anyStatement) return {ZAN_OK, Statement::Other};
    return {ZAN_NOTALLOW_SQL};
}

}  // namespace zan
