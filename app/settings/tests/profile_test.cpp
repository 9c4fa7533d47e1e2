/*
 * Checks the settings profile over a per-test folder. Values of the wrong type, and missing ones,
 * read as the caller's default, and section and value names match regardless of case. Writes are
 * queued until Flush and then all reach the store at once. Raw values are planted through
 * registry-style helpers under the section path.
 */
#include "app/settings/profile.h"

#include <gtest/gtest.h>

#include "app/settings/regdata.h"
#include "testsupport/settingsfolders.h"

namespace {

// The registry-style path where profile section "General" is stored.
constexpr char kSection[] = "Software\\TOLQ\\Vantor\\Multi\\General";

class Profile : public ::testing::Test {
  protected:
    testsupport::SettingsFolders folders_;
    app::CProfile profile_;
};

TEST_F(Profile, AValueOfAnotherTypeReadsAsTheDefault) {
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, kSection, "TextNotNumber", "12"));
    ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, kSection, "NumberNotText", 12));
    // Read as a signed int, 0xFFFFFFFD is -3; below it is found through lower-case names.
    ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, kSection, "Negative", 0xFFFFFFFDu));
    const std::string bytes("\x01\x02\x03", 3);
    ASSERT_TRUE(RegSetValues(HKEY_CURRENT_USER,
                             {{kSection, "BinaryNotNumber", REG_BINARY, std::string(4, '\x07')},
                              {kSection, "Binary", REG_BINARY, bytes}}));

    EXPECT_EQ(profile_.GetInt("General", "TextNotNumber", 5), 5);
    // Four binary bytes are not taken as a number, even though they are the size of a DWORD.
    EXPECT_EQ(profile_.GetInt("General", "BinaryNotNumber", 5), 5);
    EXPECT_EQ(profile_.GetInt("General", "Missing", 5), 5);
    EXPECT_EQ(profile_.GetInt("general", "negative", 5), -3);
    EXPECT_EQ(profile_.GetString("General", "NumberNotText", "d"), "d");
    EXPECT_EQ(profile_.GetString("General", "TextNotNumber", "d"), "12");
    EXPECT_EQ(profile_.GetString("Missing", "Missing", "d"), "d");
    EXPECT_EQ(profile_.GetBinary("General", "TextNotNumber"), std::nullopt);
    EXPECT_EQ(profile_.GetBinary("General", "Binary"), bytes);

    app::CQorRegData record("General", profile_);
    // A null default reads as an empty string.
    EXPECT_EQ(record.GetProfileString("Missing", nullptr), "");
}

TEST_F(Profile, WritesWaitForTheFlushAndReachTheStoreTogether) {
    profile_.WriteInt("A", "n", -7);
    profile_.WriteString("B", "s", "日本語");
    profile_.WriteBinary("C", "b", std::string("\0\1", 2));
    // Writes are only queued: reads still see the store until Flush writes all three together.
    EXPECT_EQ(profile_.GetInt("A", "n", 0), 0);  // not yet written
    EXPECT_EQ(profile_.Pending(), 3u);
    ASSERT_TRUE(profile_.Flush());
    EXPECT_EQ(profile_.Pending(), 0u);
    EXPECT_EQ(profile_.GetInt("A", "n", 0), -7);
    EXPECT_EQ(profile_.GetString("B", "s", ""), "日本語");
    EXPECT_EQ(profile_.GetBinary("C", "b"), std::string("\0\1", 2));
}

}  // namespace
