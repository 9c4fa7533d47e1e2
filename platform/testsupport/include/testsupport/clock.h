#pragma once
// Time that stands still, for code whose results depend on the date.
#include <ctime>
#include <string>

namespace testsupport {

// The moment a local date and time names, as mktime reads it (daylight saving
// time found by the library).
std::time_t LocalTime(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);

// For the object's life, code that reads the time through a replaceable
// function answers `now`. It is installed through the code's own setter,
// which answers the clock it replaces; that clock is put back at the end.
// One fixed clock at a time: the clock is a plain function.
class FixedClock {
  public:
    using Clock = std::time_t (*)();
    using Setter = Clock (*)(Clock);

    FixedClock(Setter set, std::time_t now);
    ~FixedClock();
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    void Set(std::time_t now);

  private:
    static std::time_t Now();

    Setter set_;
    Clock before_;
};

// The time zone (TZ) for the object's life; the one before is put back.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

    void Set(const char* zone);

  private:
    bool hadZone_ = false;
    std::string before_;
};

}  // namespace testsupport
