/*
 * Writes quoted SQL text by doubling every occurrence of a quote, and checks entered values by
 * measuring them. NumberLength and LiteralLength answer how much of the text one number or literal
 * covers. The Bare and InList checks accept a value only when those lengths, with spaces skipped
 * around them, reach its end.
 */
#include "dbcommon/literals.h"

namespace sql {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Only the space counts as a blank; a tab next to a value makes the checks refuse it.
std::size_t SkipBlanks(std::string_view t, std::size_t i) {
    while (i < t.size() && t[i] == ' ') ++i;
    return i;
}

}  // namespace

void AppendDoubled(std::string& out, std::string_view text, std::string_view quote) {
    if (quote.empty()) {
        out += text;
        return;
    }
    std::size_t at = 0;
    if (quote.size() == 1) {
        // The usual quote: one character, found without comparing runs.
        const char q = quote.front();
        // Each quote is copied with the text before it, then written once more: O'Neil becomes
        // O''Neil.
        for (std::size_t i; (i = text.find(q, at)) != std::string_view::npos; at = i + 1) {
            out.append(text.data() + at, i + 1 - at);
            out += q;
        }
        out.append(text.data() + at, text.size() - at);
        return;
    }
    // The search resumes after the whole match, so with the quote "]]" the text a]]b becomes
    // a]]]]b.
    for (std::size_t q; (q = text.find(quote, at)) != std::string_view::npos;
         at = q + quote.size()) {
        out.append(text.substr(at, q + quote.size() - at));
        out.append(quote);
    }
    out.append(text.substr(at));
}

std::string Doubled(std::string_view text, std::string_view quote) {
    std::string out;
    out.reserve(text.size() + 8);
    AppendDoubled(out, text, quote);
    return out;
}

std::string StringLiteral(std::string_view text) {
    // Appended piece by piece: GCC 12 misreads "'" + string as an overflow.
    std::string out;
    out.reserve(text.size() + 8);
    out += '\'';
    AppendDoubled(out, text, "'");
    out += '\'';
    return out;
}

bool QuotesAreDoubled(std::string_view v) {
    std::size_t i = 0;
    // A run reaching the end of the text counts to the end: it''s passes, while it's and x'''
    // fail.
    while ((i = v.find('\'', i)) != std::string_view::npos) {
        std::size_t run = v.find_first_not_of('\'', i);
        if (run == std::string_view::npos) run = v.size();
        if ((run - i) % 2 != 0) return false;
        i = run;
    }
    return true;
}

std::size_t NumberLength(std::string_view t) {
    std::size_t i = 0, digits = 0;
    while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
    }
    // Without a digit on either side of the point there is no number: "." and ".e5" answer 0.
    if (digits == 0) return 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        const std::size_t exponent = j;
        while (j < t.size() && IsDigit(t[j])) ++j;
        // Only an exponent with digits is taken: "1.5e-3x" answers 6, "1e+" answers 1.
        if (j > exponent) i = j;
    }
    return i;
}

std::size_t SignedNumberLength(std::string_view t) {
    const std::size_t sign = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
    const std::size_t n = NumberLength(t.substr(sign));
    // A sign alone is no number: "-" answers 0, "-.5" answers 3.
    return n ? sign + n : 0;
}

bool IsNumber(std::string_view text) {
    return !text.empty() && SignedNumberLength(text) == text.size();
}

bool IsBareNumber(std::string_view value) {
    const std::size_t i = SkipBlanks(value, 0);
    const std::size_t n = SignedNumberLength(value.substr(i));
    return n && SkipBlanks(value, i + n) == value.size();
}

std::size_t LiteralLength(std::string_view t) {
    std::size_t j = 0;
    if (j < t.size() && (t[j] == 'N' || t[j] == 'n') && j + 1 < t.size() && t[j + 1] == '\'') ++j;
    if (j < t.size() && t[j] == '\'') {
        for (++j; j < t.size(); ++j) {
            if (t[j] != '\'') continue;
            // For N'a''b' the pair at 3 and 4 is stepped over and the quote at 6 closes the
            // literal, answering 7.
            if (j + 1 < t.size() && t[j + 1] == '\'') {
                ++j;  // a doubled quote inside the literal
                continue;
            }
            return j + 1;
        }
        return 0;  // not closed
    }
    return SignedNumberLength(t);
}

bool IsBareLiteral(std::string_view value) {
    const std::size_t i = SkipBlanks(value, 0);
    const std::size_t n = LiteralLength(value.substr(i));
    return n && SkipBlanks(value, i + n) == value.size();
}

bool IsInListOfLiterals(std::string_view value) {
    std::size_t i = 0;
    for (;;) {
        i = SkipBlanks(value, i);
        const std::size_t n = LiteralLength(value.substr(i));
        // An empty value, an empty item or a trailing comma leaves nothing to measure and fails
        // here.
        if (!n) return false;
        i = SkipBlanks(value, i + n);
        if (i == value.size()) return true;
        if (value[i] != ',') return false;
        ++i;
    }
}

void AppendQuotedName(std::string& out, std::string_view name, std::string_view quote) {
    // Written straight into out: statements quote every name they hold.
    out += quote;
    AppendDoubled(out, name, quote);
    out += quote;
}

}  // namespace sql
