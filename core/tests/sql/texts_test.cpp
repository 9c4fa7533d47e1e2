// The numbering of table aliases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sql/texts.h"

namespace {

TEST(Aliases, NumberedByTheUnionCounterAndOrderedAsText) {
    // The union counter goes before the table number with no padding, so counter 0 with table 11
    // gives WOW011.
    EXPECT_EQ(sql::TableAlias(0, 1), "WOW01");
    EXPECT_EQ(sql::TableAlias(2, 1), "WOW21");
    EXPECT_EQ(sql::TableAlias(0, 11), "WOW011");
    // Built with union counter 2, so the first key gets WOW21 and the eleventh gets WOW211.
    sql::AliasMap map(2);
    for (int i = 0; i < 11; ++i) map.Add("T" + std::to_string(i));
    EXPECT_EQ(map.Add("T0"), "WOW21");  // a key keeps its alias
    EXPECT_EQ(map.Lookup("T9"), "WOW210");
    EXPECT_EQ(map.Lookup("none"), "");
    std::vector<std::string> order;
    // Sorted as text, WOW210 and WOW211 come right after WOW21 and before WOW22.
    for (const auto& [key, alias] : map.SortedByAlias()) order.push_back(alias);
    EXPECT_EQ(order,
              (std::vector<std::string>{"WOW21", "WOW210", "WOW211", "WOW22", "WOW23", "WOW24",
                                        "WOW25", "WOW26", "WOW27", "WOW28", "WOW29"}));
    // Taking a key out leaves the others where they were found.
    EXPECT_TRUE(map.Remove("T3"));
    EXPECT_FALSE(map.Remove("T3"));
    EXPECT_FALSE(map.Contains("T3"));
    EXPECT_EQ(map.Lookup("T3"), "");
    // T4 keeps WOW25 after T3 is removed: the numbers left behind are not shifted down.
    EXPECT_EQ(map.Lookup("T4"), "WOW25");
    EXPECT_EQ(map.Lookup("T10"), "WOW211");
    EXPECT_EQ(map.Add("T9"), "WOW210");
    EXPECT_EQ(map.FindByAlias("WOW211")->first, "T10");
}

}  // namespace
