// The connection string of the Connection component, and the clock the
// run-time components age their connections by.
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "text/ascii.h"
#include "web/runtime/connection.h"

namespace web::runtime {

namespace {

using Field = std::string ConnectionFields::*;

struct Key {
    std::string_view name;
    Field field;  // null for RDB, which is a number
};

// In matching order: a key given as "S" is Server because Server comes first.
constexpr Key kKeys[] = {
    {"Server", &ConnectionFields::server},
    {"UserID", &ConnectionFields::userId},
    {"Password", &ConnectionFields::password},
    {"RDB", nullptr},
    {"Account", &ConnectionFields::account},
    {"ConnectionID", &ConnectionFields::connectionId},
    {"RDBDir", &ConnectionFields::rdbDir},
    {"RDBWorkFile", &ConnectionFields::rdbWorkFile},
    {"Schema", &ConnectionFields::schema},
    {"Database", &ConnectionFields::database},
    {"Trusted_Connection", &ConnectionFields::trustedConnection},
};

// Finds the first entry in kKeys whose name begins with the given key, ignoring ASCII case, so an
// abbreviation picks the earliest entry it fits. For example, "u" gives UserID, "rdb" gives RDB
// rather than RDBDir, and "rdbw" gives RDBWorkFile. A key longer than every name, or with blanks
// around it, matches nothing.
const Key* FindKey(std::string_view given) {
    for (const Key& key : kKeys) {
        if (given.size() <= key.name.size() &&
            EqualsAsciiNoCase(key.name.substr(0, given.size()), given)) {
            return &key;
        }
    }
    return nullptr;
}

// Leading blanks and a sign accepted; what is no number gives 0; a value too
// large for a long is cut as strtol cuts it.
LONG DecimalValue(const std::string& text) {
    return static_cast<LONG>(std::strtol(text.c_str(), nullptr, 10));
}

// Guards g_clock, which SetRuntimeClock writes and RuntimeNow copies from different threads.
std::mutex g_clockMutex;
std::function<DATE()> g_clock;

}  // namespace

// Splits the text at each ';' into parts and each part at its first '=' into key and value; later
// '=' characters stay in the value. A part with no '=' takes all the remaining text as its key and
// ends the parse. Unknown keys are skipped, and a repeated key overwrites the earlier value. For
// example, "S=host;U=me;RDB=3" gives server "host", userId "me" and rdb 3.
ConnectionFields ParseConnectionString(std::string_view text) {
    ConnectionFields fields;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t equals = text.find('=', at);
        const std::string_view key = text.substr(
            at, equals == std::string_view::npos ? std::string_view::npos : equals - at);
        std::string_view value;
        bool last = true;
        if (equals != std::string_view::npos) {
            const std::size_t end = text.find(';', equals + 1);
            value = text.substr(equals + 1, end == std::string_view::npos ? std::string_view::npos
                                                                          : end - equals - 1);
            last = end == std::string_view::npos;
            at = last ? text.size() : end + 1;
        } else {
            at = text.size();
        }
        const Key* match = FindKey(key);
        if (!match) continue;
        if (match->field) {
            fields.*(match->field) = std::string(value);
        } else if (!(last && value.empty())) {
            fields.rdb = DecimalValue(std::string(value));
        }
    }
    return fields;
}

// Returns local time as a day count from 30 December 1899, with the time of day as the fraction.
// For example, local noon on 1 January 1970 gives 0 + 25569 + 43200 / 86400 = 25569.5.
DATE LocalTimeAsDate() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const year_month_day day{year{local.tm_year + 1900}, month{unsigned(local.tm_mon + 1)},
                             std::chrono::day{unsigned(local.tm_mday)}};
    constexpr long kDaysFrom1899To1970 = 25569;
    const long days = sys_days(day).time_since_epoch().count() + kDaysFrom1899To1970;
    // Milliseconds come from the UTC count. Zone offsets are whole seconds, so this sub-second
    // part still fits the local seconds.
    const auto fraction = duration_cast<milliseconds>(now.time_since_epoch()) % 1000;
    const double secondsOfDay = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
                                static_cast<double>(fraction.count()) / 1000.0;
    return static_cast<double>(days) + secondsOfDay / 86400.0;
}

// Passing an empty function makes RuntimeNow fall back to the local clock again.
void SetRuntimeClock(std::function<DATE()> clock) {
    std::lock_guard lock(g_clockMutex);
    g_clock = std::move(clock);
}

// The function is copied under the lock and then called outside it. A clock that itself calls
// SetRuntimeClock therefore cannot deadlock, and a replacement made meanwhile cannot destroy the
// copy while it runs.
DATE RuntimeNow() {
    std::function<DATE()> clock;
    {
        std::lock_guard lock(g_clockMutex);
        clock = g_clock;
    }
    return clock ? clock() : LocalTimeAsDate();
}

}  // namespace web::runtime
