// The library as a server of the control's class: registered, the control is
// created by its ProgID; unregistered, the ProgID no longer resolves.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "com/classtable.h"
#include "designer/dvantor.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"

namespace {

using Entry = HRESULT (*)();

// This library's own entry point (QorCOM, loaded too, has one of the name).
Entry Export(const char* name) {
    void* handle = ::dlopen(VANTORCTL_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return nullptr;
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, name));
    ::dlclose(handle);
    return entry;
}

TEST(Registration, TwiceRegisteredOnceUnregisteredAndCreatedByProgId) {
    testsupport::SettingsFolders folders;
    const Entry reg = Export("DllRegisterServer");
    const Entry unreg = Export("DllUnregisterServer");
    ASSERT_TRUE(reg && unreg);
    ASSERT_EQ(reg(), S_OK);
    ASSERT_EQ(reg(), S_OK);

    const std::string key = "CLSID\\" + GuidToString(CLSID_Vantor);
    EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, key + "\\ProgID", ""), "TOLQ.VantorCtrl.1");
    EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, key + "\\InprocServer32", "ThreadingModel"),
              "Apartment");
    // No scripting categories are claimed for the control.
    EXPECT_FALSE(RegGetString(HKEY_CLASSES_ROOT,
                              key + "\\Implemented Categories\\"
                                    "{7DD95801-9882-11CF-9FA9-00AA006C42C4}",
                              ""));

    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID("TOLQ.VantorCtrl.1", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Vantor);
    ComPtr<_DVantor> control;
    ASSERT_EQ(CoCreateInstance(clsid, &control), S_OK);
    SHORT limit = 0;
    ASSERT_EQ(control->get_MaxCommandName(&limit), S_OK);
    EXPECT_EQ(limit, 24);

    ASSERT_EQ(unreg(), S_OK);
    EXPECT_EQ(CLSIDFromProgID("TOLQ.VantorCtrl.1", &clsid), CO_E_CLASSSTRING);
}

}  // namespace
