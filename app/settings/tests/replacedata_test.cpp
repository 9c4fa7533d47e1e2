// The find and replace settings against the real store: the histories'
// order and limit, the end marker and the option values read back.
#include <gtest/gtest.h>

#include "app/settings/replacedata.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"

namespace {

constexpr char kSearchKey[] = "Software\\TOLQ\\Vantor\\Multi\\Search";

std::optional<std::string> Stored(const std::string& name) {
    return RegGetString(HKEY_CURRENT_USER, kSearchKey, name);
}

class ReplaceData : public ::testing::Test {
  protected:
    // Saves, writes the store and loads a fresh record from it.
    app::CReplaceData RoundTrip(const app::CReplaceData& data) {
        data.Save();
        EXPECT_TRUE(profile_.Flush());
        app::CReplaceData back(profile_);
        back.Load();
        return back;
    }
    testsupport::SettingsFolders folders_;
    app::CProfile profile_;
};

TEST_F(ReplaceData, HistoriesKeepTheNewestTwentyWithoutDuplicates) {
    app::CReplaceData data(profile_);
    for (int i = 1; i <= 21; ++i) data.AddSearchText("t" + std::to_string(i));
    ASSERT_EQ(data.SearchHistory().size(), 20u);
    EXPECT_EQ(data.SearchHistory().front(), "t21");
    // The oldest went.
    EXPECT_EQ(data.SearchHistory().back(), "t2");
    // An existing text moves to the head; the comparison keeps case apart.
    data.AddSearchText("t10");
    data.AddSearchText("T21");
    EXPECT_EQ(data.SearchHistory()[0], "T21");
    EXPECT_EQ(data.SearchHistory()[1], "t10");
    EXPECT_EQ(data.SearchHistory()[2], "t21");
    EXPECT_EQ(std::count(data.SearchHistory().begin(), data.SearchHistory().end(), "t10"), 1);
    EXPECT_EQ(data.SearchHistory().size(), 20u);
    // The replacement history is its own.
    EXPECT_TRUE(data.ReplaceHistory().empty());
}

TEST_F(ReplaceData, ThreeEntriesEndAtAnEmptyFourthAndTwentyNeedNoMarker) {
    app::CReplaceData full(profile_);
    for (int i = 20; i >= 1; --i) full.AddSearchText("s" + std::to_string(i));
    full.AddReplaceText("r1");
    RoundTrip(full);
    EXPECT_EQ(Stored("Search20"), "s20");
    EXPECT_FALSE(Stored("Search21"));
    EXPECT_EQ(Stored("Replace1"), "r1");
    EXPECT_EQ(Stored("Replace2"), "");

    // Three entries over the twenty stored: the fourth is emptied and the
    // older values behind it are not read back.
    app::CReplaceData three(profile_);
    for (const char* text : {"c", "b", "a"}) three.AddSearchText(text);
    const app::CReplaceData back = RoundTrip(three);
    EXPECT_EQ(Stored("Search4"), "");
    EXPECT_EQ(Stored("Search5"), "s5");
    EXPECT_EQ(back.SearchHistory(), (std::vector<std::string>{"a", "b", "c"}));
    // Its empty replacement history ended that list at once.
    EXPECT_EQ(Stored("Replace1"), "");
    EXPECT_TRUE(back.ReplaceHistory().empty());
}

TEST_F(ReplaceData, OptionsReadAboveZeroAndDirectionNotZero) {
    app::CReplaceData fresh(profile_);
    fresh.Load();
    EXPECT_EQ(fresh.GetCase(), FALSE);
    EXPECT_EQ(fresh.GetFullHalf(), FALSE);
    EXPECT_EQ(fresh.GetDirection(), 1);
    struct Case {
        DWORD stored;
        BOOL flag;
        int direction;
    } cases[] = {{0, FALSE, 0}, {1, TRUE, 1}, {7, TRUE, 1}, {0xFFFFFFFF, FALSE, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        for (const char* name : {"Case", "FullHalf", "Direction"})
            ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, kSearchKey, name, c.stored));
        app::CReplaceData data(profile_);
        data.Load();
        EXPECT_EQ(data.GetCase(), c.flag);
        EXPECT_EQ(data.GetFullHalf(), c.flag);
        EXPECT_EQ(data.GetDirection(), c.direction);
    }
}

}  // namespace
