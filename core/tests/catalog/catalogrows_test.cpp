/*
 * Checks the catalog row helpers: splitting a row on tabs in two ways and reading numbers from
 * fields. SplitTabRuns treats a run of tabs as one separator and drops empty fields. SplitTabs
 * ends a field at every tab but adds nothing after the last tab.
 */
#include <gtest/gtest.h>

#include "catalog/rows.h"

namespace {

using Fields = std::vector<std::string_view>;

TEST(CatalogRows, SplittingRules) {
    struct Case {
        const char* row;
        Fields runs;  // runs of tabs are one separator
        Fields tabs;  // every tab ends a field
    } cases[] = {
        {"", {}, {}},
        {"a", {"a"}, {"a"}},
        {"a\tb", {"a", "b"}, {"a", "b"}},
        {"a\t\tb", {"a", "b"}, {"a", "", "b"}},
        {"\ta", {"a"}, {"", "a"}},
        {"a\t", {"a"}, {"a"}},  // nothing after the last tab
        {"a\t\t", {"a"}, {"a", ""}},
        {"\t\t", {}, {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(catalog::SplitTabRuns(c.row), c.runs);
        EXPECT_EQ(catalog::SplitTabs(c.row), c.tabs);
    }
}

// Number reads a leading, optionally signed decimal and ignores text after it. Empty or
// non-numeric fields give 0, and values outside LONG give no value.
TEST(CatalogRows, Numbers) {
    struct Case {
        const char* field;
        std::optional<LONG> value;
    } cases[] = {
        {"", 0},
        {"x", 0},
        {"12", 12},
        {"-7", -7},
        {"+3", 3},
        {"42abc", 42},
        {" 5", 5},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(catalog::Number(c.field), c.value);
    }
    // Number16 keeps the same rule within SHORT's range.
    EXPECT_EQ(catalog::Number16("32767"), SHORT{32767});
    EXPECT_EQ(catalog::Number16("32768"), std::nullopt);
    EXPECT_EQ(catalog::Number16("-32769"), std::nullopt);
}

}  // namespace
