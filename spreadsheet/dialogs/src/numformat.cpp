/*
 * Turns a number-format code and a value into the text a cell would show, or into nothing when the
 * code uses a feature not handled here. FormatValue takes the general format directly, and
 * otherwise has Parse split the code into sections of tokens. It picks the positive, negative or
 * zero section and hands it to FormatDate when it holds date letters, or to FormatNumber
 * otherwise. Both work only on the token list, so Parse is where quoting, escapes and brackets are
 * settled.
 */
#include "spreadsheet/dialogs/numformat.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace ssdlg {

namespace {

// One token of a section: a literal, or a code character to interpret.
struct Token {
    // True for text to copy unchanged; false for a single code character, which may be several
    // UTF-8 bytes.
    bool literal;
    std::string text;
};

// Splits at unquoted ';' and turns quotes, escapes and colour brackets into
// literals; nothing for a condition or a form this formatter does not read.
std::optional<std::vector<std::vector<Token>>> Parse(std::string_view code) {
    // There is always at least one section, so an empty or ';'-only code still yields sections the
    // caller can index.
    std::vector<std::vector<Token>> sections(1);
    for (std::size_t i = 0; i < code.size();) {
        const char c = code[i];
        auto& tokens = sections.back();
        if (c == ';') {
            sections.emplace_back();
            ++i;
        } else if (c == '"') {
            const std::size_t end = code.find('"', i + 1);
            if (end == std::string_view::npos) return std::nullopt;
            tokens.push_back({true, std::string(code.substr(i + 1, end - i - 1))});
            i = end + 1;
        } else if (c == '\\') {
            // A trailing backslash has nothing to escape and fails the parse. The loop below
            // gathers UTF-8 continuation bytes (top bits 10), so an escaped Japanese character
            // becomes one literal.
            if (i + 1 >= code.size()) return std::nullopt;
            // One UTF-8 character.
            std::size_t n = 1;
            while (i + 1 + n < code.size() && (code[i + 1 + n] & 0xC0) == 0x80) ++n;
            tokens.push_back({true, std::string(code.substr(i + 1, n))});
            i += 1 + n;
        } else if (c == '[') {
            const std::size_t end = code.find(']', i);
            if (end == std::string_view::npos) return std::nullopt;
            const std::string_view inner = code.substr(i + 1, end - i - 1);
            // Colours change nothing in a text preview; conditions, elapsed
            // times and locales are beyond this formatter.
            if (inner.empty() || inner.find_first_of("<>=$") != std::string_view::npos ||
                inner == "h" || inner == "m" || inner == "s") {
                return std::nullopt;
            }
            i = end + 1;
        } else if (c == '_' || c == '*') {
            // Padding to another character's width: a space in text.
            if (i + 1 >= code.size()) return std::nullopt;
            // '_' reserves a character's width, so it shows as one space. '*' repeats a fill
            // character, which a text preview omits. Either way the following character is
            // consumed.
            tokens.push_back({true, c == '_' ? " " : ""});
            std::size_t n = 1;
            while (i + 1 + n < code.size() && (code[i + 1 + n] & 0xC0) == 0x80) ++n;
            i += 1 + n;
        } else {
            // A multi-byte character is kept whole in one token. This matters because IsDateChar
            // and the placeholder checks compare against one-byte strings.
            std::size_t n = 1;
            while (i + n < code.size() && (code[i + n] & 0xC0) == 0x80) ++n;
            tokens.push_back({false, std::string(code.substr(i, n))});
            i += n;
        }
    }
    // More than four sections is rejected. FormatValue reads at most the first three.
    if (sections.size() > 4) return std::nullopt;
    return sections;
}

bool IsDateChar(const std::string& t) {
    return t.size() == 1 && std::string_view("yYmMdDhHsS").find(t[0]) != std::string_view::npos;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

// Days from 1970-01-01 to a civil date (Howard Hinnant's algorithm).
void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

std::optional<std::string> FormatDate(const std::vector<Token>& tokens, double value) {
    // Serials below 1, and those at or above this bound, give no date.
    if (value < 1 || value >= 2958466) return std::nullopt;
    // Serial 1 is 1900-01-01; the application counts a 29 February 1900, so
    // from serial 61 on the days run from 1899-12-30.
    const double whole = std::floor(value);
    const long long serial = static_cast<long long>(whole);
    // Serial 25569 becomes day 0, which CivilFromDays gives as 1970-01-01. Below serial 61 the
    // offset is one smaller.
    const long long days = serial >= 61 ? serial - 25569 : serial - 25568;
    int y = 0;
    int mo = 0;
    int d = 0;
    CivilFromDays(days, y, mo, d);
    // The fraction of the day becomes whole seconds; 0.5 gives 43200, which is 12:00:00. A
    // fraction that rounds up to a full day is held at 23:59:59 so it cannot roll over into the
    // next date.
    long long secs = std::llround((value - whole) * 86400.0);
    if (secs >= 86400) secs = 86399;
    const int hh = static_cast<int>(secs / 3600);
    const int mi = static_cast<int>(secs / 60 % 60);
    const int ss = static_cast<int>(secs % 60);

    // Runs of one letter: "yyyy", "mm"... An "m" run is minutes right after
    // an hour run or right before a seconds run.
    struct Run {
        char letter;
        int count;
        std::string literal;
    };
    // Adjacent tokens of the same letter, in either case, merge into one run. Any literal, even a
    // quoted one, ends the run and becomes a run of letter 0.
    std::vector<Run> runs;
    for (const Token& t : tokens) {
        if (!t.literal && IsDateChar(t.text)) {
            const char l = Lower(t.text)[0];
            if (!runs.empty() && runs.back().letter == l) {
                ++runs.back().count;
            } else {
                runs.push_back({l, 1, {}});
            }
        } else {
            runs.push_back({0, 0, t.text});
        }
    }
    // Finds the nearest date run before or after position i, skipping literal runs. This is how
    // "h:mm" and "mm:ss" recognise their minutes across the colon.
    auto neighbour = [&](std::size_t i, int step) -> char {
        for (auto j = static_cast<long>(i) + step; j >= 0 && j < static_cast<long>(runs.size());
             j += step) {
            if (runs[j].letter) return runs[j].letter;
        }
        return 0;
    };
    std::string out;
    char buf[16];
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Run& r = runs[i];
        auto put = [&](int v, int width) {
            std::snprintf(buf, sizeof buf, "%0*d", width, v);
            out += buf;
        };
        switch (r.letter) {
            case 0:
                out += r.literal;
                break;
            case 'y':
                // One or two y's print the last two digits of the year; three or more print four.
                r.count <= 2 ? put(y % 100, 2) : put(y, 4);
                break;
            case 'd':
                if (r.count > 2) return std::nullopt;  // day names
                put(d, r.count);
                break;
            case 'h':
                put(hh, r.count > 1 ? 2 : 1);
                break;
            case 's':
                put(ss, r.count > 1 ? 2 : 1);
                break;
            case 'm':
                // In "yyyy/mm/dd" the m's have no h before them and no s after them, so they print
                // the month. In "hh:mm" they print minutes.
                if (neighbour(i, -1) == 'h' || neighbour(i, 1) == 's') {
                    put(mi, r.count > 1 ? 2 : 1);
                } else {
                    if (r.count > 2) return std::nullopt;  // month names
                    put(mo, r.count);
                }
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

std::optional<std::string> FormatNumber(const std::vector<Token>& tokens, double value) {
    // The digit part: from the first digit placeholder to the last.
    int first = -1;
    int last = -1;
    int percent = 0;
    // Notes the span from the first to the last digit placeholder and counts every '%' in the
    // section, wherever it sits.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.literal) continue;
        if (t.text == "0" || t.text == "#" || t.text == "?") {
            if (first < 0) first = static_cast<int>(i);
            last = static_cast<int>(i);
        } else if (t.text == "%") {
            ++percent;
        } else if (t.text == "e" || t.text == "E" || t.text == "@" || t.text == "/") {
            return std::nullopt;
        }
    }
    // Each '%' multiplies by 100: "0%" with 0.25 gives "25%".
    for (int p = 0; p < percent; ++p) value *= 100;
    std::string pattern;
    if (first >= 0) {
        for (int i = first; i <= last; ++i) {
            // A literal inside the digit span, such as a quoted string between digits, cannot be
            // placed and fails the format.
            if (tokens[i].literal) return std::nullopt;
            pattern += tokens[i].text;
        }
    }
    // Trailing commas scale by thousands.
    while (!pattern.empty() && pattern.back() == ',') {
        pattern.pop_back();
        value /= 1000;
    }
    const std::size_t dot = pattern.find('.');
    const std::string intPart = pattern.substr(0, dot);
    const std::string fracPart = dot == std::string::npos ? "" : pattern.substr(dot + 1);
    if (fracPart.find_first_of(".,") != std::string::npos) return std::nullopt;
    // A comma anywhere in the integer part turns on grouping. A comma or second dot after the
    // decimal point is rejected just above.
    const bool group = intPart.find(',') != std::string::npos;
    int minInt = 0;
    for (char c : intPart) minInt += c == '0' ? 1 : 0;
    int minFrac = 0;
    for (char c : fracPart) minFrac += c == '0' ? 1 : 0;
    const int maxFrac = static_cast<int>(fracPart.size());

    std::string digits;
    if (first >= 0) {
        char buf[400];
        // Rounds to as many decimals as the fraction has placeholders. For "#,##0.00" and 1234.567
        // this gives "1234.57", later grouped as "1,234.57".
        std::snprintf(buf, sizeof buf, "%.*f", maxFrac, std::fabs(value));
        std::string s = buf;
        std::string ip = s.substr(0, s.find('.'));
        std::string fp = maxFrac > 0 ? s.substr(s.find('.') + 1) : "";
        // Drops trailing zeros only where '#' or '?' allowed them: "0.0#" with 1.5 prints "1.5",
        // not "1.50".
        while (static_cast<int>(fp.size()) > minFrac && !fp.empty() && fp.back() == '0') {
            fp.pop_back();
        }
        // Without a '0' in the integer part, a zero integer disappears: "#.00" with 0.5 gives
        // ".50".
        if (ip == "0" && minInt == 0) ip.clear();
        while (static_cast<int>(ip.size()) < minInt) ip.insert(ip.begin(), '0');
        if (group) {
            // Inserts a comma every three digits, counting from the right.
            for (int i = static_cast<int>(ip.size()) - 3; i > 0; i -= 3) ip.insert(i, ",");
        }
        digits = ip;
        if (dot != std::string::npos) digits += "." + fp;
    }
    std::string out;
    // Text before and after the digit span is copied as is, and the digits replace the span once.
    // A section with no placeholders prints only its text.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const int at = static_cast<int>(i);
        if (at == first) out += digits;
        if (first >= 0 && at >= first && at <= last) continue;
        out += tokens[i].text;
    }
    return out;
}

std::string General(double value) {
    char buf[64];
    // Up to ten significant digits: -1234.567 gives "-1234.567". When that needs an exponent, the
    // value is redone as five decimals with an exponent, so 1e15 gives "1.00000E+15".
    std::snprintf(buf, sizeof buf, "%.10G", value);
    std::string s = buf;
    if (s.find('E') != std::string::npos) {
        std::snprintf(buf, sizeof buf, "%.5E", value);
        s = buf;
    }
    return s;
}

}  // namespace

std::optional<std::string> FormatValue(std::string_view code, double value) {
    // An empty code, or the whole code being the general keyword in either language, gives the
    // plain number.
    if (code.empty() || code == "G/標準" || code == "General") return General(value);
    auto parsed = Parse(code);
    if (!parsed) return std::nullopt;
    auto& sections = *parsed;
    // Positive; negative; zero: a negative number in its own section loses
    // its sign, which the section writes if it wants one.
    std::vector<Token>* section = &sections[0];
    // The sign is written back only when a negative number falls in the first section. A negative
    // section gets the absolute value and writes any sign itself.
    bool sign = value < 0;
    if (value < 0 && sections.size() > 1) {
        section = &sections[1];
        sign = false;
    } else if (value == 0 && sections.size() > 2) {
        section = &sections[2];
    }
    bool date = false;
    bool text = false;
    for (const Token& t : *section) {
        if (t.literal) continue;
        if (t.text == "@") text = true;
        if (IsDateChar(t.text)) date = true;
    }
    // A text placeholder has no meaning for a numeric sample, so no preview is given.
    if (text) return std::nullopt;
    std::optional<std::string> out;
    if (date) {
        out = FormatDate(*section, value);
    } else {
        // A general keyword found inside one section of a longer code is not handled, so the
        // preview is nothing.
        const bool general = [&] {
            std::string joined;
            for (const Token& t : *section) joined += t.literal ? "" : t.text;
            return joined.find("G/標準") != std::string::npos ||
                   Lower(joined).find("general") != std::string::npos;
        }();
        if (general) return std::nullopt;
        out = FormatNumber(*section, std::fabs(value));
    }
    // The minus goes in front of the whole result, before any leading literal text.
    if (out && sign) out->insert(out->begin(), '-');
    return out;
}

}  // namespace ssdlg
