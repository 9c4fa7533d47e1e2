// Date markers: "[!" … "]" texts that stand for a date computed when the text
// is used.
#include <langinfo.h>
#include <locale.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "sql/datemarkers.h"

namespace sql::datemarkers {
namespace {

std::atomic<Clock> g_clock{nullptr};

// The user's locale for month and weekday names, as an object of its own:
// the process locale stays as it is. Only a UTF-8 locale fits our strings;
// any other falls back to the neutral one.
locale_t UserTimeLocale() {
    static const locale_t loc = [] {
        for (const char* name : {"", "C.UTF-8"}) {
            locale_t l = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
            if (!l) continue;
            const char* codeset = nl_langinfo_l(CODESET, l);
            if (codeset && std::strcmp(codeset, "UTF-8") == 0) return l;
            freelocale(l);
        }
        return newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    }();
    return loc;
}

bool FitsInt(std::int64_t v) {
    return v >= INT_MIN && v <= INT_MAX;
}

// Carries day 32, month 13 and the like over; false when the date is out of
// the range the time functions take.
bool Normalise(std::tm* tm) {
    std::tm probe = *tm;
    probe.tm_wday = -1;  // mktime writes it only on success
    std::time_t t = std::mktime(&probe);
    if (probe.tm_wday == -1) return false;
    return localtime_r(&t, tm) != nullptr;
}

bool ShiftYear(std::tm* tm, std::int64_t n) {
    std::int64_t year = static_cast<std::int64_t>(tm->tm_year) + n;
    if (!FitsInt(year)) return false;
    tm->tm_year = static_cast<int>(year);
    return true;
}

// Month shift with division truncated toward zero; the day of the month
// stays and carries over at the next normalisation.
bool ShiftMonth(std::tm* tm, std::int64_t n) {
    std::int64_t m = tm->tm_mon + n % 12;
    std::int64_t year = tm->tm_year;
    if (n > 11 || n < -11) year += n / 12;
    if (m > 11) {
        ++year;
    } else if (m < 0) {
        --year;
    }
    m %= 12;
    if (m < 0) m += 12;
    if (!FitsInt(year)) return false;
    tm->tm_year = static_cast<int>(year);
    tm->tm_mon = static_cast<int>(m);
    return true;
}

// Days are added as seconds to the calendar time, in 64 bits.
bool ShiftDays(std::tm* tm, std::int64_t n) {
    std::tm probe = *tm;
    probe.tm_wday = -1;
    std::time_t t = std::mktime(&probe);
    if (probe.tm_wday == -1) return false;
    std::int64_t secs;
    if (__builtin_mul_overflow(n, std::int64_t{86400}, &secs) ||
        __builtin_add_overflow(static_cast<std::int64_t>(t), secs, &secs))
        return false;
    std::time_t shifted = static_cast<std::time_t>(secs);
    return localtime_r(&shifted, tm) != nullptr;
}

std::int64_t FiscalYear(const std::tm& tm) {
    return static_cast<std::int64_t>(tm.tm_year) + 1900 - (tm.tm_mon < 3 ? 1 : 0);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// strftime over a format of any length. A trailing space tells a result that
// did not fit from one that is empty.
std::string Strftime(const std::string& format, const std::tm& tm) {
    std::string fmt = format + " ";
    std::vector<char> buf(512);
    for (;;) {
        std::size_t n = strftime_l(buf.data(), buf.size(), fmt.c_str(), &tm, UserTimeLocale());
        if (n > 0) return std::string(buf.data(), n - 1);
        if (buf.size() > (std::size_t{1} << 24)) return std::string();
        buf.resize(buf.size() * 4);
    }
}

}  // namespace

Clock SetClock(Clock clock) {
    return g_clock.exchange(clock);
}

std::time_t Now() {
    Clock clock = g_clock.load();
    return clock ? clock() : std::time(nullptr);
}

std::string FormatDateToken(std::string_view text, std::time_t now) {
    if (text.size() < 3 || text.substr(0, 2) != "[!") return std::string(text);
    if (text == "[!%]") return "%";

    std::tm work{};
    if (!localtime_r(&now, &work)) return std::string(text);
    std::string format;
    // The last character is taken to be the closing bracket.
    const std::size_t end = text.size() - 1;
    std::size_t i = 2;
    while (i < end) {
        char c = text[i];
        if (c != '%') {
            format += c;
            ++i;
            continue;
        }
        // A percent sign with nothing after it inside the marker is literal.
        if (i + 1 >= end) {
            format += "%%";
            ++i;
            continue;
        }
        char next = text[i + 1];
        if (next == '+' || next == '-') {
            std::size_t start = i;
            i += 2;
            std::int64_t value = 0;
            bool digits = false;
            while (i < end && IsDigit(text[i])) {
                // Shifts this large are out of every representable range
                // anyway; saturate rather than overflow.
                if (value < (std::int64_t{1} << 40)) value = value * 10 + (text[i] - '0');
                digits = true;
                ++i;
            }
            std::int64_t n = digits ? value : 1;
            if (next == '-') n = -n;
            if (i >= end) {
                // No letter before the closing bracket: the token stays as
                // written, as text.
                format += "%%";
                format.append(text.substr(start + 1, i - start - 1));
                continue;
            }
            char letter = text[i++];
            bool ok = true;
            switch (letter) {
                case 'Y':
                    ok = ShiftYear(&work, n);
                    format += "%Y";
                    break;
                case 'y':
                    ok = ShiftYear(&work, n);
                    format += "%y";
                    break;
                case 'x':
                    ok = FitsInt(work.tm_mday + n);
                    if (ok) {
                        work.tm_mday = static_cast<int>(work.tm_mday + n);
                        ok = Normalise(&work);
                    }
                    format += "%x";
                    break;
                case 'm':
                    ok = ShiftMonth(&work, n);
                    format += "%m";
                    break;
                case 'o':
                    ok = ShiftMonth(&work, n);
                    work.tm_mday = 1;
                    format += "%m";
                    break;
                case 'd':
                    ok = ShiftDays(&work, n);
                    format += "%d";
                    break;
                case 'F':
                    format += std::to_string(FiscalYear(work) + n);
                    break;
                case 'f': {
                    std::int64_t y = FiscalYear(work) % 100 + n;
                    if (y < 0) y += 100;
                    char buf[32];
                    std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(y));
                    format += buf;
                    break;
                }
                default:
                    // Not a shift: the token is shown as written.
                    format += "%%";
                    format.append(text.substr(start + 1, i - start - 1));
                    break;
            }
            if (!ok) return std::string(text);
            continue;
        }
        if (next == 'F' || next == 'f') {
            std::int64_t fy = FiscalYear(work);
            if (next == 'F') {
                format += std::to_string(fy);
            } else {
                char buf[8];
                std::snprintf(buf, sizeof buf, "%02d", static_cast<int>((fy % 100 + 100) % 100));
                format += buf;
            }
            i += 2;
            continue;
        }
        if (next == '%') {
            format += "%%";
            i += 2;
            continue;
        }
        // Characters outside A to z, and letters this language keeps for
        // itself, make the percent sign literal.
        if (next < 'A' || next > 'z' || std::strchr("kKLlQq", next)) format += '%';
        format += '%';
        ++i;
    }
    if (format.empty()) format = "%Y/%m/%d";
    if (!Normalise(&work)) return std::string(text);
    return Strftime(format, work);
}

std::string ExpandDateMarkers(std::string_view text, std::time_t now) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '[' && i + 1 < text.size() && text[i + 1] == '!') {
            std::size_t close = text.find(']', i + 2);
            if (close == std::string_view::npos) break;  // unterminated: dropped
            out += FormatDateToken(text.substr(i, close - i + 1), now);
            i = close + 1;
            continue;
        }
        out += text[i++];
    }
    return out;
}

}  // namespace sql::datemarkers

namespace sql {

std::string FormatParameter(std::string_view text) {
    return datemarkers::ExpandDateMarkers(text, datemarkers::Now());
}

}  // namespace sql
