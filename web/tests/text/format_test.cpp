#include <gtest/gtest.h>

#include <string>

#include "web/format.h"

namespace {

using web::FormatPrintf;

TEST(FormatPrintf, AppliesTheConversionsOfTheStringTable) {
    struct Case {
        std::string got;
        std::string expected;
    };
    const Case cases[] = {
        {FormatPrintf("%s%d", {"col", 3}), "col3"},
        {FormatPrintf("%s=%d", {"id", -2147483647L - 1}), "id=-2147483648"},
        {FormatPrintf("%ld", {-7L}), "-7"},
        {FormatPrintf("%u", {4000000000UL}), "4000000000"},
        {FormatPrintf("#%06x", {0x12abUL}), "#0012ab"},
        {FormatPrintf("#%06x", {0xffffffUL}), "#ffffff"},
        {FormatPrintf("<%% %s %%>", {""}), "<%  %>"},
        {FormatPrintf("100%%", {}), "100%"},
        // Text is inserted as it is, whatever it holds.
        {FormatPrintf("[%s]", {"%d %s \"表\""}), "[%d %s \"表\"]"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
    // No fixed buffer: a long text comes out whole.
    const std::string longText(200000, 'x');
    EXPECT_EQ(FormatPrintf("<%s>", {longText}).size(), longText.size() + 2);
}

TEST(FormatPrintf, AFormatThatDoesNotFitItsArgumentsGivesNothing) {
    const std::string cases[] = {
        FormatPrintf("%d", {"text"}),        // a number wanted
        FormatPrintf("%s", {5}),             // a text wanted
        FormatPrintf("%s and %s", {"one"}),  // an argument missing
        FormatPrintf("%s", {"one", "two"}),  // one left over
        FormatPrintf("%f", {1}),             // not a conversion of the table
        FormatPrintf("%u", {-1}),            // no unsigned form
        FormatPrintf("trailing %", {}),      // a bare percent sign
    };
    for (const std::string& got : cases) EXPECT_EQ(got, "");
    // Appending leaves what was there.
    std::string out = "kept";
    EXPECT_FALSE(web::AppendPrintf(out, "%s %s", {"a"}));
    EXPECT_EQ(out, "kept");
}

}  // namespace
