// The colour switch set in the user's settings: read once, by the first
// control element, and applied by the colour setters only.
#include <gtest/gtest.h>

#include "core/guids.h"
#include "form/controls.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"
#include "testsupport/testing.h"
#include "ui/system.h"

namespace {

#ifdef FORM_IGNORECOLOR_MISSING
// Compiled a second time as a process of its own: the value missing, the
// default colour set before any control element exists.
TEST(FormIgnoreColor, MissingKeepsTheColoursGiven) {
    testsupport::SettingsFolders folders;
    ASSERT_FALSE(form::IgnoreColorRead());
    CFeControl::SetDefaultTextColor(RGB(255, 0, 0));
    EXPECT_TRUE(form::IgnoreColorRead());
    EXPECT_EQ(form::GetIgnoreColor(), 0);
    EXPECT_EQ(CFeControl::GetDefaultTextColor(), RGB(255, 0, 0));
    CFeEdit edit;
    edit.SetTextColor(RGB(255, 0, 0));
    EXPECT_EQ(edit.GetTextColor(), RGB(255, 0, 0));
}
#else
TEST(FormIgnoreColor, ReadOnceAndAppliedBySettersOnly) {
    testsupport::SettingsFolders folders;
    ASSERT_FALSE(form::IgnoreColorRead());
    ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, form::kIgnoreColorKey, form::kIgnoreColorValue, 1));

    CFeEdit edit;
    EXPECT_TRUE(form::IgnoreColorRead());
    EXPECT_EQ(form::GetIgnoreColor(), 1);
    edit.SetTextColor(RGB(255, 0, 0));
    edit.SetBackColor(RGB(0, 0, 255));
    EXPECT_EQ(edit.GetTextColor(), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(edit.GetBackColor(), GetSysColor(COLOR_WINDOW));
    CFeControl::SetDefaultTextColor(RGB(255, 0, 0));
    EXPECT_EQ(CFeControl::GetDefaultTextColor(), GetSysColor(COLOR_WINDOWTEXT));

    // Stored colours are read unchanged.
    auto object = coretest::Create<IFormObject>(CLSID_FormObject);
    object->put_TextColor(RGB(255, 0, 0));
    edit.ReadFrom(object.get());
    EXPECT_EQ(edit.GetTextColor(), RGB(255, 0, 0));

    // Not read again.
    ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, form::kIgnoreColorKey, form::kIgnoreColorValue, 0));
    CFeComboBox second;
    second.SetTextColor(RGB(0, 255, 0));
    EXPECT_EQ(second.GetTextColor(), GetSysColor(COLOR_WINDOWTEXT));
}
#endif

}  // namespace
