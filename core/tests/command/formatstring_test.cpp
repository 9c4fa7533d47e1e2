// GetFormatString and ConvertConditionData: the date markers of a text
// expanded against the clock.
#include <gtest/gtest.h>

#include <ctime>

#include "core/commandinfo.h"
#include "sql/datemarkers.h"
#include "testsupport/testing.h"

namespace {

std::time_t At(int year, int month, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 10;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

std::time_t g_now;
std::time_t FixedNow() {
    return g_now;
}

TEST(DateMarkers, GetFormatStringExpandsEveryMarker) {
    g_now = At(2024, 1, 15);
    sql::datemarkers::Clock before = sql::datemarkers::SetClock(&FixedNow);
    ComPtr<ICommandInfo> cmd = coretest::Create<ICommandInfo>(CLSID_CommandInfo);
    ASSERT_TRUE(cmd);
    struct {
        BSTR in;
        const char* out;
    } cases[] = {
        {BSTR("A[!%Y]B"), "A2024B"},
        {BSTR("A[!%Y"), "A"},
        {BSTR("no markers"), "no markers"},
        {BSTR("[!%Y][!%m]"), "202401"},
        {BSTR("'[!%Y/%m/%d]' AND '[!%Y/%m/%-1d]'"), "'2024/01/15' AND '2024/01/14'"},
        {BSTR("[#x[!%Y]]"), "[#x2024]"},
        {BSTR("日付[!%m月]まで"), "日付01月まで"},
        {BSTR(""), ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.in.str());
        BSTR out;
        ASSERT_EQ(cmd->GetFormatString(c.in, &out), S_OK);
        EXPECT_EQ(out, c.out);
        BSTR converted;
        ASSERT_EQ(cmd->ConvertConditionData(c.in, &converted), S_OK);
        EXPECT_EQ(converted, c.out);
    }
    // An absent text gives the empty text, not an absent one.
    BSTR out;
    cmd->GetFormatString(BSTR(), &out);
    EXPECT_FALSE(out.is_null());
    EXPECT_EQ(out, "");
    sql::datemarkers::SetClock(before);
}

}  // namespace
