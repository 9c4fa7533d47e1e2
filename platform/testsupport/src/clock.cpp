/*
 * Replaces the time source and the TZ variable for tests. FixedClock hands its static Now to the
 * caller's setter, keeps the clock the setter returns, and gives that clock back when destroyed;
 * g_installed lets only one fixed clock exist at a time. ScopedTimeZone saves TZ, sets it, and
 * calls tzset so local-time conversions follow it, then restores TZ or unsets it.
 */
#include "testsupport/clock.h"

#include <stdlib.h>

#include <stdexcept>

namespace testsupport {

namespace {

std::time_t g_now = 0;
bool g_installed = false;

}  // namespace

std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // With -1, mktime decides from the current zone whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

FixedClock::FixedClock(Setter set, std::time_t now) : set_(set) {
    if (g_installed) throw std::logic_error("a fixed clock is already installed");
    g_installed = true;
    g_now = now;
    before_ = set_(&FixedClock::Now);
}

FixedClock::~FixedClock() {
    set_(before_);
    g_installed = false;
}

void FixedClock::Set(std::time_t now) {
    g_now = now;
}

std::time_t FixedClock::Now() {
    return g_now;
}

ScopedTimeZone::ScopedTimeZone(const char* zone) {
    const char* before = ::getenv("TZ");
    hadZone_ = before != nullptr;
    before_ = before ? before : "";
    Set(zone);
}

ScopedTimeZone::~ScopedTimeZone() {
    if (hadZone_) {
        ::setenv("TZ", before_.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

void ScopedTimeZone::Set(const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
}

}  // namespace testsupport
