#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "sql/datemarkers.h"
#include "testsupport/clock.h"

namespace {

using sql::datemarkers::FormatDateToken;

// Local times are computed in a fixed zone so that the cases read as dates.
class DateMarkers : public ::testing::Test {
  protected:
    void SetZone(const char* zone) { zone_.Set(zone); }
    static std::time_t At(int year, int month, int day, int hour = 10) {
        return testsupport::LocalTime(year, month, day, hour, 20, 30);
    }

  private:
    testsupport::ScopedTimeZone zone_{"UTC0"};
};

struct MarkerCase {
    int year, month, day;  // the current date
    const char* marker;
    const char* expected;
};

TEST_F(DateMarkers, LanguageAgainstFixedClock) {
    const MarkerCase cases[] = {
        // Plain conversions and the default format.
        {2024, 1, 15, "[!%]", "%"},
        {2024, 1, 15, "[!]", "2024/01/15"},
        {2024, 1, 15, "[!%%]", "%"},
        {2024, 1, 15, "[!%Y/%m/%d]", "2024/01/15"},
        {2024, 1, 15, "[!%Y年%m月%d日]", "2024年01月15日"},
        // Shifts act on the date every conversion shows, whatever its place.
        {2024, 1, 15, "[!%Y/%-1m]", "2023/12"},
        {2024, 1, 15, "[!%Y/%-m]", "2023/12"},
        {2024, 1, 15, "[!%Y/%+1o/%d]", "2024/02/01"},
        {2024, 1, 15, "[!%-1d]", "14"},
        {2024, 1, 15, "[!%+Y]", "2025"},
        {2024, 1, 15, "[!%-2y]", "22"},
        // Month shifts of a year and more, both ways.
        {2024, 1, 15, "[!%Y/%+12m]", "2025/01"},
        {2024, 1, 15, "[!%Y/%+13m]", "2025/02"},
        {2024, 1, 15, "[!%Y/%-12m]", "2023/01"},
        {2024, 1, 15, "[!%Y/%-13m]", "2022/12"},
        {2024, 11, 15, "[!%Y/%+2m]", "2025/01"},
        // Month ends carry over into the next month.
        {2024, 1, 31, "[!%+1m/%d]", "03/02"},
        {2023, 1, 31, "[!%+1m/%d]", "03/03"},
        {2024, 3, 31, "[!%Y/%-1m/%d]", "2024/03/02"},
        {2024, 1, 31, "[!%Y/%+1o/%d]", "2024/02/01"},
        // Leap years and year boundaries of the day shift.
        {2024, 2, 28, "[!%Y/%m/%+1d]", "2024/02/29"},
        {2023, 2, 28, "[!%Y/%m/%+1d]", "2023/03/01"},
        {2024, 12, 31, "[!%Y/%m/%+1d]", "2025/01/01"},
        {2024, 1, 1, "[!%Y/%m/%-1d]", "2023/12/31"},
        {2024, 2, 29, "[!%+1Y/%m/%d]", "2025/03/01"},
        // Fiscal years begin in April.
        {2024, 1, 15, "[!%F]", "2023"},
        {2024, 1, 15, "[!%f]", "23"},
        {2024, 1, 15, "[!%+1F]", "2024"},
        {2024, 1, 15, "[!%-30f]", "93"},
        {2024, 5, 15, "[!%F]", "2024"},
        {2024, 3, 31, "[!%F]", "2023"},
        {2024, 4, 1, "[!%F]", "2024"},
        {2009, 6, 1, "[!%f]", "09"},
        // The fiscal year is written when met; later shifts leave it.
        {2024, 1, 15, "[!%F %+3m]", "2023 04"},
        // Far dates: shifts and clocks beyond 2038.
        {2024, 1, 15, "[!%+20Y/%m/%d]", "2044/01/15"},
        {2024, 1, 15, "[!%Y/%m/%+10000d]", "2051/06/02"},
        {2024, 1, 15, "[!%Y/%m/%+30000d]", "2106/03/06"},
        {2024, 1, 15, "[!%Y/%m/%-30000d]", "1941/11/26"},
        {2040, 2, 28, "[!%Y/%m/%+1d]", "2040/02/29"},
        {2100, 2, 28, "[!%Y/%m/%+1d]", "2100/03/01"},
        {2100, 1, 15, "[!%F]", "2099"},
        // Characters this language keeps, and tokens it does not know.
        {2024, 1, 15, "[!%k]", "%k"},
        {2024, 1, 15, "[!%Q]", "%Q"},
        {2024, 1, 15, "[!%1]", "%1"},
        {2024, 1, 15, "[!%+3q]", "%+3q"},
        {2024, 1, 15, "[!%+3]", "%+3"},
        {2024, 1, 15, "[!a%]", "a%"},
        // Not a date marker: unchanged.
        {2024, 1, 15, "2024", "2024"},
        {2024, 1, 15, "[!", "[!"},
        {2024, 1, 15, "[#%Y]", "[#%Y]"},
        // Beyond every representable date: the marker stays as written.
        {2024, 1, 15, "[!%+99999999999999Y]", "[!%+99999999999999Y]"},
        {2024, 1, 15, "[!%+9999999999999d]", "[!%+9999999999999d]"},
        {2024, 1, 15, "[!%+9999999999999m]", "[!%+9999999999999m]"},
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(std::string(c.marker) + " on " + std::to_string(c.year) + "-" +
                     std::to_string(c.month) + "-" + std::to_string(c.day));
        EXPECT_EQ(FormatDateToken(c.marker, At(c.year, c.month, c.day)), c.expected);
    }
}

TEST_F(DateMarkers, DayOfMonthShiftAndLocalZone) {
    // "x" moves the day of the month and shows the locale's date form.
    std::time_t now = At(2024, 3, 1);
    EXPECT_EQ(FormatDateToken("[!%-1x]", now), FormatDateToken("[!%x]", At(2024, 2, 29)));

    // The date is the local one: 15:30 UTC is already the next day in Tokyo.
    std::time_t utc = At(2024, 1, 14, 15);
    SetZone("JST-9");
    EXPECT_EQ(FormatDateToken("[!]", utc), "2024/01/15");
}

TEST_F(DateMarkers, LongResultIsWhole) {
    std::string marker = "[!";
    std::string expected;
    for (int i = 0; i < 300; ++i) {
        marker += "%Y";
        expected += "2024";
    }
    marker += "]";
    EXPECT_EQ(FormatDateToken(marker, At(2024, 1, 15)), expected);
}

}  // namespace
