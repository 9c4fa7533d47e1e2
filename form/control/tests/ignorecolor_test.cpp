// The colour switch set in the user's settings, in a process of its own:
// the control's colour defaults then store the system colours.
#include <gtest/gtest.h>

#include "com/latebound.h"
#include "form/control.h"
#include "formctl/formdisp.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"
#include "ui/system.h"

namespace {

TEST(FormControlIgnoreColor, ColourDefaultsTakeTheSystemColours) {
    testsupport::SettingsFolders folders;
    // The switch is written before the control object is made, because the form library reads it
    // only once per process, on its first call.
    ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, form::kIgnoreColorKey, form::kIgnoreColorValue, 1));
    auto disp = MakeComObject<CVantorFormDispatch>();
    LateBound late{ComPtr<IDispatch>(static_cast<IDispatch*>(disp.get()))};
    const struct {
        const char* name;
        int sysColor;
    } cases[] = {
        {"StaticBgColor", COLOR_WINDOW},       {"StaticBorderColor", COLOR_WINDOW},
        {"StaticTextColor", COLOR_WINDOWTEXT}, {"LineColor", COLOR_WINDOWTEXT},
        {"RectBgColor", COLOR_WINDOW},         {"RectBorderColor", COLOR_WINDOWTEXT},
        {"EditTextColor", COLOR_WINDOWTEXT},
    };
    // Each colour property is set to pure green and read back. With the switch on, what comes back
    // is the system colour listed for it, not green; for example, StaticTextColor returns the
    // COLOR_WINDOWTEXT colour.
    for (const auto& c : cases) {
        VARIANT green;
        green.vt = VT_I4;
        green.lVal = static_cast<LONG>(RGB(0, 255, 0));
        ASSERT_EQ(late.Put(c.name, green), S_OK) << c.name;
        VARIANT back;
        ASSERT_EQ(late.Get(c.name, &back), S_OK) << c.name;
        EXPECT_EQ(static_cast<COLORREF>(back.lVal), GetSysColor(c.sysColor)) << c.name;
    }
}

}  // namespace
