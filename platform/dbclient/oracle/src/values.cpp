/*
 * Converts what SQLite stores into Oracle-style descriptions and text: declared type strings into
 * OracleType values, doubles into decimal text rounded to a column's scale, and ISO date text into
 * Oracle date-format output. MapDeclaredType relies on Split, which upper-cases the declaration,
 * normalises the base name's blanks and pulls out the parenthesised numbers. FormatDate walks the
 * format left to right, copying quoted literals and unknown characters as they stand and replacing
 * each element ElementAt finds, in the letter case the format wrote it, from the parsed DateParts.
 * The three public functions share no state.
 */
#include "values.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "sqlscan.h"
#include "text/ascii.h"

namespace dbclient::oracle {

namespace {

// Length a character type gets when none is given, and the type of any declaration that maps to
// nothing else.
constexpr std::int32_t kDefaultText = 4000;

// full is the whole upper-cased declaration, base the type name before any '(' with blanks trimmed
// and runs of blanks made one, args the numbers found between the parentheses.
struct Declared {
    std::string full;
    std::string base;
    std::vector<std::int32_t> args;
};

Declared Split(std::string_view declared) {
    Declared d;
    const std::string upper = UpperAscii(declared);
    d.full = upper;
    const std::size_t open = upper.find('(');
    // With no '(' open is npos and the whole text becomes the base, as for TIMESTAMP WITH TIME
    // ZONE.
    std::string base = upper.substr(0, open);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    std::size_t start = 0;
    while (start < base.size() && base[start] == ' ') ++start;
    d.base = base.substr(start);
    // Blanks inside the name count once ("LONG  RAW" is LONG RAW).
    std::string collapsed;
    for (char c : d.base) {
        // Only spaces collapse; a tab between words stays, and the name then matches none of the
        // known types.
        if (c == ' ' && !collapsed.empty() && collapsed.back() == ' ') continue;
        collapsed += c;
    }
    d.base = collapsed;
    if (open != std::string::npos) {
        const char* p = upper.c_str() + open + 1;
        // Reads numbers until ')' or the end. strtol skips leading blanks, so ( 7 ) gives 7;
        // commas and other characters are stepped over; '*' records 0. For NUMBER(10,2) args
        // become {10, 2}, and for NUMBER(*,2) {0, 2}.
        while (*p && *p != ')') {
            char* end = nullptr;
            const long v = std::strtol(p, &end, 10);
            if (end == p) {
                if (*p == '*') {
                    d.args.push_back(0);
                    ++p;
                } else {
                    ++p;
                }
                continue;
            }
            d.args.push_back(static_cast<std::int32_t>(v));
            p = end;
        }
    }
    return d;
}

const char* const kMonths[] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                               "MAY",       "JUNE",     "JULY",     "AUGUST",
                               "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
// Starts at Sunday so that DayOfWeek's 0 indexes it directly.
const char* const kDays[] = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                             "THURSDAY", "FRIDAY", "SATURDAY"};

struct DateParts {
    // Fields a stored date leaves out keep these values, so a date without a time reads as
    // midnight.
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// The case of a word as the format writes it: all upper, capitalised or
// lower.
std::string InCase(std::string word, std::string_view element) {
    // The first letter's case follows the element's first character and every later letter follows
    // its second: MON gives FEB, Mon gives Feb, mon gives feb. Letters are only ever lowered, and
    // non-letters never change.
    const bool upper1 = !element.empty() && element[0] >= 'A' && element[0] <= 'Z';
    const bool upper2 = element.size() > 1 && element[1] >= 'A' && element[1] <= 'Z';
    for (std::size_t i = 0; i < word.size(); ++i) {
        const bool up = i == 0 ? upper1 : upper2;
        if (!up && word[i] >= 'A' && word[i] <= 'Z') word[i] = static_cast<char>(word[i] + 32);
    }
    return word;
}

bool StartsNoCase(std::string_view text, std::string_view prefix) {
    // Compares only the first prefix.size() characters through EqualsAsciiNoCase, so elements
    // match in any letter case.
    return text.size() >= prefix.size() && EqualsAsciiNoCase(text.substr(0, prefix.size()), prefix);
}

int DayOfWeek(int y, int m, int d) {
    // Returns 0 for Sunday through 6 for Saturday. January and February count as months of the
    // year before. For 2024-02-29, y becomes 2023, and 2023 + 505 - 20 + 5 + 3 + 29 = 2545, which
    // leaves 4 modulo 7, Thursday.
    static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 3) y -= 1;
    return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

std::string Padded(int value, int width) {
    char buf[16];
    // Pads with zeros to at least width digits; a wider value is written in full.
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

// The format elements, longest first.
const char* const kElements[] = {"YYYY", "RRRR", "MONTH", "HH24", "HH12", "YY",  "RR",
                                 "MON",  "MM",   "DDD",   "DAY",  "DD",   "DY",  "HH",
                                 "MI",   "SS",   "AM",    "PM",   "A.M.", "P.M."};

// The format element that begins the text, or null.
const char* ElementAt(std::string_view rest) {
    // Takes the first element in list order that starts the text, so each element must be listed
    // before any shorter one it begins with: MONTH before MON, DDD before DD, HH24 before HH.
    for (const char* e : kElements) {
        if (StartsNoCase(rest, e)) return e;
    }
    return nullptr;
}

// The text of the quoted literal at format[*i], which is its opening quote;
// *i moves past the closing one.
std::string_view QuotedLiteral(std::string_view format, std::size_t* i) {
    // With no closing quote the literal runs to the end and *i ends one past the size, which ends
    // the caller's loop.
    const std::size_t close = format.find('"', *i + 1);
    const std::size_t end = close == std::string_view::npos ? format.size() : close;
    const std::string_view literal = format.substr(*i + 1, end - *i - 1);
    *i = end + 1;
    return literal;
}

}  // namespace

OracleType MapDeclaredType(std::string_view declared) {
    const Declared d = Split(declared);
    // The i-th number from the parentheses, or otherwise when fewer were given.
    auto arg = [&](std::size_t i, std::int32_t otherwise) {
        return i < d.args.size() ? d.args[i] : otherwise;
    };
    OracleType t;
    const std::string& b = d.base;
    if (b == "VARCHAR2" || b == "VARCHAR" || b == "CHARACTER VARYING") {
        // Character types take their length from the first number, VARCHAR2(20) giving size 20.
        t = {1, "VARCHAR2", arg(0, kDefaultText)};
    } else if (b == "NVARCHAR2") {
        t = {201, "NVARCHAR2", arg(0, kDefaultText)};
    } else if (b == "CHAR" || b == "CHARACTER") {
        t = {96, "CHAR", arg(0, 1)};
    } else if (b == "NCHAR") {
        t = {200, "NCHAR", arg(0, 1)};
    } else if (b == "NUMBER" || b == "NUMERIC" || b == "DECIMAL") {
        // NUMBER's size is 22 whatever its precision. Any parentheses set hasScale, with scale 0
        // when only a precision is given; '*' as precision gives 0 and leaves hasPrecision false.
        // Plain NUMBER sets neither flag.
        t = {2, "NUMBER", 22};
        if (!d.args.empty()) {
            t.precision = d.args[0];
            t.hasPrecision = d.args[0] != 0;
            t.scale = arg(1, 0);
            t.hasScale = true;
        }
    } else if (b == "INTEGER" || b == "INT" || b == "SMALLINT" || b == "BIGINT") {
        // Integer names become NUMBER with scale 0 marked as given and no precision.
        t = {2, "NUMBER", 22};
        t.hasScale = true;
    } else if (b == "FLOAT" || b == "REAL" || b == "DOUBLE" || b == "DOUBLE PRECISION") {
        t = {2, "FLOAT", 22};
        t.precision = 126;
        t.hasPrecision = true;
    } else if (b == "DATE") {
        t = {12, "DATE", 7};
    } else if (b.rfind("TIMESTAMP", 0) == 0) {
        // LOCAL TIME ZONE also contains TIME ZONE, so zone is true for both; local is tested first
        // for the code, and the size 13 goes only to WITH TIME ZONE. These searches use full,
        // whose blanks are not collapsed.
        const bool local = d.full.find("LOCAL TIME ZONE") != std::string::npos;
        const bool zone = d.full.find("TIME ZONE") != std::string::npos;
        t = {local ? 232 : zone ? 188 : 187, "", zone && !local ? 13 : 11};
        // The name is rebuilt with the fractional precision, 6 when none is given, which is also
        // stored as scale: TIMESTAMP(3) WITH TIME ZONE keeps its name and gets scale 3.
        t.name = "TIMESTAMP(" + std::to_string(arg(0, 6)) + ")" +
                 (local  ? " WITH LOCAL TIME ZONE"
                  : zone ? " WITH TIME ZONE"
                         : "");
        t.scale = arg(0, 6);
        t.hasScale = true;
    } else if (b == "LONG") {
        t = {8, "LONG", 0};
    } else if (b == "LONG RAW") {
        t = {24, "LONG RAW", 0};
    } else if (b == "RAW") {
        t = {23, "RAW", arg(0, 2000)};
    } else if (b == "ROWID") {
        t = {11, "ROWID", 10};
    } else if (b == "MLSLABEL") {
        t = {106, "MLSLABEL", 255};
    } else if (b == "CLOB" || b == "TEXT") {
        // TEXT becomes a VARCHAR2 of the default length rather than a CLOB.
        t = b == "CLOB" ? OracleType{112, "CLOB", 4000} : OracleType{1, "VARCHAR2", kDefaultText};
    } else if (b == "NCLOB") {
        t = {202, "NCLOB", 4000};
    } else if (b == "BLOB") {
        t = {113, "BLOB", 4000};
    } else if (b == "BFILE") {
        t = {114, "BFILE", 530};
    } else {
        // An empty or unknown declaration lands here.
        t = {1, "VARCHAR2", kDefaultText};
    }
    return t;
}

std::string FormatNumber(double value, std::optional<std::int32_t> scale) {
    // Infinities become ~ and -~; NaN fails both comparisons and gives an empty string.
    if (!std::isfinite(value)) return value > 0 ? "~" : value < 0 ? "-~" : "";
    // Fifteen significant digits drop what binary fractions add (0.1 + 0.2),
    // then the shortest decimal text of that value is rounded as Oracle
    // rounds: half away from zero.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    // Reading back the fifteen-digit text gives a double whose shortest fixed form is short: 0.1 +
    // 0.2 prints as 0.3 here.
    const double clean = std::strtod(buf, nullptr);
    char out[400];
    // Fixed notation never uses an exponent: 1e20 gives twenty-one digits and 1.25e-7 gives
    // 0.000000125.
    const auto r = std::to_chars(out, out + sizeof out, clean, std::chars_format::fixed);
    std::string text(out, r.ptr);
    const bool negative = !text.empty() && text[0] == '-';
    // The sign is set aside so rounding works on the magnitude, which sends ties away from zero:
    // -2.5 at scale 0 rounds 2.5 up to 3 and gives -3.
    if (negative) text.erase(0, 1);
    std::size_t point = text.find('.');
    if (point == std::string::npos) {
        point = text.size();
        // A point is appended when there is none, so keep is measured from it and the
        // trailing-zero loop stops at the point instead of eating an integer's zeros.
        text += '.';
    }
    // A missing scale, or one outside 0 to 38, skips rounding and keeps every digit of the cleaned
    // value.
    if (scale && *scale >= 0 && *scale <= 38) {
        // Length of the text up to scale decimals. For 1234.5678 at scale 2, point is 4, keep is
        // 7, and the dropped digit 7 rounds 1234.56 up to 1234.57.
        const std::size_t keep = point + 1 + static_cast<std::size_t>(*scale);
        if (text.size() > keep) {
            const bool up = text[keep] >= '5';
            text.resize(keep);
            if (up) {
                std::size_t i = text.size();
                bool carry = true;
                // Carries leftward over the point, turning nines into zeros; when every digit was
                // nine a new 1 goes in front, so 9.96 at scale 1 becomes 10.0.
                while (carry && i > 0) {
                    --i;
                    if (text[i] == '.') continue;
                    if (text[i] == '9') {
                        text[i] = '0';
                    } else {
                        ++text[i];
                        carry = false;
                    }
                }
                if (carry) text.insert(text.begin(), '1');
            }
        }
    }
    while (!text.empty() && text.back() == '0' && text.find('.') != std::string::npos) {
        text.pop_back();
    }
    if (!text.empty() && text.back() == '.') text.pop_back();
    // An all-zero result is written as 0 without sign: -0.0001 at scale 2 becomes 0.00, then 0,
    // and the sign is dropped.
    if (text.empty() || text.find_first_not_of("0.") == std::string::npos) return "0";
    return negative ? "-" + text : text;
}

std::optional<std::string> FormatDate(std::string_view iso, std::string_view format) {
    DateParts p;
    // A stored date is short; anything longer is no date of ours.
    char stored[40];
    // Copied into a zero-terminated buffer for sscanf; texts of 40 bytes or more are refused.
    if (iso.size() >= sizeof stored) return std::nullopt;
    iso.copy(stored, iso.size());
    stored[iso.size()] = '\0';
    // Any single character may separate date and time, so a T works as well as a blank. Fields not
    // read keep the DateParts defaults; fewer than three means no date.
    int fields = std::sscanf(stored, "%d-%d-%d%*c%d:%d:%d", &p.year, &p.month, &p.day, &p.hour,
                             &p.minute, &p.second);
    // Days are checked only against 31, not the month's length, and seconds may reach 60; the
    // month check keeps the name-table lookups below in range.
    if (fields < 3 || p.month < 1 || p.month > 12 || p.day < 1 || p.day > 31 || p.hour < 0 ||
        p.hour > 23 || p.minute < 0 || p.minute > 59 || p.second < 0 || p.second > 60) {
        return std::nullopt;
    }
    std::string out;
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] == '"') {
            out += QuotedLiteral(format, &i);
            continue;
        }
        const std::string_view rest = format.substr(i);
        // A character that begins no element, such as a blank, comma or slash, is copied as it
        // stands.
        const char* matched = ElementAt(rest);
        if (!matched) {
            out += format[i++];
            continue;
        }
        // el is the element as the format wrote it, so its letter case reaches InCase; e is the
        // upper-case list spelling used to choose the branch.
        const std::string_view el = rest.substr(0, std::string_view(matched).size());
        const std::string e = matched;
        // Hours 0 and 12 both read 12 on the twelve-hour clock, and 13 reads 1.
        const int h12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
        if (e == "YYYY" || e == "RRRR") {
            out += Padded(p.year, 4);
        } else if (e == "YY" || e == "RR") {
            // Only the last two digits: 1981 gives 81, 2005 gives 05.
            out += Padded(p.year % 100, 2);
        } else if (e == "MONTH") {
            std::string m = kMonths[p.month - 1];
            // Month and day names are padded with blanks to nine characters, so MAY is followed by
            // six blanks.
            m.resize(9, ' ');
            out += InCase(m, el);
        } else if (e == "MON") {
            out += InCase(std::string(kMonths[p.month - 1]).substr(0, 3), el);
        } else if (e == "MM") {
            out += Padded(p.month, 2);
        } else if (e == "DD") {
            out += Padded(p.day, 2);
        } else if (e == "DDD") {
            static const int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
            const bool leap = (p.year % 4 == 0 && p.year % 100 != 0) || p.year % 400 == 0;
            // Days before the month plus the day, one more after February in a leap year:
            // 2024-02-29 gives 31 + 29 = 60, written 060.
            out += Padded(before[p.month - 1] + p.day + (leap && p.month > 2 ? 1 : 0), 3);
        } else if (e == "DAY") {
            std::string d = kDays[DayOfWeek(p.year, p.month, p.day)];
            d.resize(9, ' ');
            out += InCase(d, el);
        } else if (e == "DY") {
            out += InCase(std::string(kDays[DayOfWeek(p.year, p.month, p.day)]).substr(0, 3), el);
        } else if (e == "HH24") {
            out += Padded(p.hour, 2);
        } else if (e == "HH" || e == "HH12") {
            out += Padded(h12, 2);
        } else if (e == "MI") {
            out += Padded(p.minute, 2);
        } else if (e == "SS") {
            out += Padded(p.second, 2);
        } else if (e == "AM" || e == "PM") {
            // AM and PM are interchangeable: either prints the meridian of the stored hour, so
            // 13:05 under AM still gives PM.
            out += InCase(p.hour < 12 ? "AM" : "PM", el);
        } else {
            // The only elements left here are A.M. and P.M.
            out += InCase(p.hour < 12 ? "A.M." : "P.M.", el);
        }
        // Moves past the element by the length of its matched spelling.
        i += el.size();
    }
    return out;
}

}  // namespace dbclient::oracle
