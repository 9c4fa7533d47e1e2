// The colour switch set in the user's settings: read once, by the first
// control element, and applied by the colour setters only.
#include <gtest/gtest.h>

#include "core/guids.h"
#include "form/controls.h"
#include "form/formwnd.h"
#include "form/passive.h"
#include "form/units.h"
#include "formhost.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"
#include "testsupport/testing.h"
#include "ui/fakehost.h"
#include "ui/system.h"

namespace {

#ifdef FORM_IGNORECOLOR_MISSING
// Compiled a second time as a process of its own: the value missing, the
// default colour set before any control element exists.
TEST(FormIgnoreColor, MissingKeepsTheColoursGiven) {
    testsupport::SettingsFolders folders;
    // Nothing may have read the value yet; setting the default colour is what reads it here, as
    // IgnoreColorRead turns true right after.
    ASSERT_FALSE(form::IgnoreColorRead());
    CFeControl::SetDefaultTextColor(RGB(255, 0, 0));
    EXPECT_TRUE(form::IgnoreColorRead());
    // With the value missing the switch reads 0 and colours pass through unchanged.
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
    // The value is written before any control element exists, since constructing the first one,
    // CFeEdit below, is what reads it.
    ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, form::kIgnoreColorKey, form::kIgnoreColorValue, 1));

    CFeEdit edit;
    EXPECT_TRUE(form::IgnoreColorRead());
    EXPECT_EQ(form::GetIgnoreColor(), 1);
    edit.SetTextColor(RGB(255, 0, 0));
    edit.SetBackColor(RGB(0, 0, 255));
    // With the switch on, the setters store the system window text and window colours instead of
    // red and blue.
    EXPECT_EQ(edit.GetTextColor(), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(edit.GetBackColor(), GetSysColor(COLOR_WINDOW));
    CFeControl::SetDefaultTextColor(RGB(255, 0, 0));
    // The static default setter follows the switch as well.
    EXPECT_EQ(CFeControl::GetDefaultTextColor(), GetSysColor(COLOR_WINDOWTEXT));

    // Stored colours are read unchanged.
    auto object = coretest::Create<IFormObject>(CLSID_FormObject);
    object->put_TextColor(RGB(255, 0, 0));
    edit.ReadFrom(object.get());
    EXPECT_EQ(edit.GetTextColor(), RGB(255, 0, 0));

    // Not read again.
    ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, form::kIgnoreColorKey, form::kIgnoreColorValue, 0));
    // After the value went back to 0, a new element still gets the system colour, so the switch
    // stays as first read for the rest of the process.
    CFeComboBox second;
    second.SetTextColor(RGB(0, 255, 0));
    EXPECT_EQ(second.GetTextColor(), GetSysColor(COLOR_WINDOWTEXT));
}

TEST(FormIgnoreColor, LoadedFormTakesTheWindowColours) {
    testsupport::SettingsFolders folders;
    // Written before loading; the assert confirms the switch is on for this load.
    ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, form::kIgnoreColorKey, form::kIgnoreColorValue, 1));
    ASSERT_EQ(form::GetIgnoreColor(), 1);
    form::SetScreenResolution(96);
    ui::SetHostFactory(std::make_shared<ui::FakeHostFactory>());
    auto form = coretest::Create<IFormInfo>(CLSID_FormInfo);
    form->put_Name(BSTR(std::string("F")));
    form->put_BackColor(RGB(0, 0, 128));
    // Each object carries red text, blue background and green border, so any system colour in the
    // result comes from the switch.
    auto add = [&](SHORT type, const char* name) {
        auto o = coretest::Create<IFormObject>(CLSID_FormObject);
        o->put_Type(type);
        o->put_Name(BSTR(std::string(name)));
        o->put_Width(100);
        o->put_Height(50);
        o->put_TextColor(RGB(255, 0, 0));
        o->put_BackColor(RGB(0, 0, 255));
        o->put_BorderColor(RGB(0, 255, 0));
        LONG index = 0;
        form->AddObject(o.get(), &index);
    };
    add(1, "Static1");
    add(4, "Rect1");
    add(2, "Edit1");
    formtest::FakeFormHost host;
    CFormWnd wnd(&host);
    ASSERT_TRUE(wnd.LoadForm(form.get()));
    // The form's navy background and its item colour give way to the window colours.
    EXPECT_EQ(wnd.GetLayoutData().GetBackColor(), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(wnd.GetLayoutData().GetItemColor(), GetSysColor(COLOR_WINDOWTEXT));
    const CFeObjectList& list = wnd.GetObjectList();
    // A heading keeps its background and takes the window text colour.
    EXPECT_EQ(list.FindByName("Static1")->GetTextColor(), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(list.FindByName("Static1")->GetBackColor(), RGB(0, 0, 255));
    // The rectangle's background and border, and both colours of the edit, take the system
    // colours.
    EXPECT_EQ(list.FindByName("Rect1")->GetBackColor(), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(list.FindByName("Rect1")->GetBorderColor(), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(list.FindByName("Edit1")->GetBackColor(), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(list.FindByName("Edit1")->GetTextColor(), GetSysColor(COLOR_WINDOWTEXT));
}
#endif

}  // namespace
