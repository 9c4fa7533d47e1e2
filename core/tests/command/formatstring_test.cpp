// GetFormatString and ConvertConditionData: the date markers of a text
// expanded against the clock.
#include <gtest/gtest.h>

#include <ctime>

#include "core/commandinfo.h"
#include "sql/datemarkers.h"
#include "testsupport/clock.h"
#include "testsupport/testing.h"

namespace {

TEST(DateMarkers, GetFormatStringExpandsEveryMarker) {
    testsupport::FixedClock clock(&sql::datemarkers::SetClock, testsupport::LocalTime(2024, 1, 15));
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
}

}  // namespace
