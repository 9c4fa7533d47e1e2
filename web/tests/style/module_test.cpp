// QorWeb as a server of classes: registered from a folder of its own by
// another process, every class is then created by both its ProgIDs from the
// library the settings store names, and unregistering takes the entries
// away again.
//
// This binary does not link the library: everything comes through the store.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "com/classtable.h"
#include "com/dispatch.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"
#include "web/guids.h"

namespace {

struct Class {
    const char* name;
    const CLSID* clsid;
    const IID* iid;
};
// Pairs each class name with its CLSID and the interface created through it. Its ProgIDs are built
// from the name as "QorWeb.<name>.1" and "QorWeb.<name>".
const Class kWebClasses[] = {
    {"QorFont", &CLSID_QorFont, &IID_IQorFont},
    {"Html", &CLSID_Html, &IID_IHtml},
    {"CssArrangeSetting", &CLSID_CssArrangeSetting, &IID_ICssArrangeSetting},
    {"CssCharspaceSetting", &CLSID_CssCharspaceSetting, &IID_ICssCharspaceSetting},
    {"CssFontSetting", &CLSID_CssFontSetting, &IID_ICssFontSetting},
    {"CssLineSetting", &CLSID_CssLineSetting, &IID_ICssLineSetting},
    {"CssListmarkSetting", &CLSID_CssListmarkSetting, &IID_ICssListmarkSetting},
    {"CssParagraphSetting", &CLSID_CssParagraphSetting, &IID_ICssParagraphSetting},
    {"CssPatternSetting", &CLSID_CssPatternSetting, &IID_ICssPatternSetting},
    {"CssStyle", &CLSID_CssStyle, &IID_ICssStyle},
    {"CssFile", &CLSID_CssFile, &IID_ICssFile},
};

using Entry = HRESULT (*)();

class WebModule : public ::testing::Test {
  protected:
    void SetUp() override {
        // Places a copy of the built library in the settings folder, so registration records that
        // copy's path rather than the build output.
        library = (settings.module() / "libQorWeb.so").string();
        std::filesystem::copy_file(QORWEB_LIBRARY, library);
        // Registers from a forked child, so this process never loads the library itself. Its only
        // load then comes from CoCreateInstance through the path the store names.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            void* handle = ::dlopen(library.c_str(), RTLD_NOW);
            auto reg =
                handle ? reinterpret_cast<Entry>(::dlsym(handle, "DllRegisterServer")) : nullptr;
            ::_exit(reg && reg() == S_OK ? 0 : 1);
        }
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // RTLD_NOLOAD finds the library only if it is already loaded in this process, and answers
    // nullptr otherwise. Call it only after a CoCreateInstance. The dlclose drops only the
    // reference this call added.
    Entry Export(const char* name) {
        void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle) return nullptr;
        auto f = reinterpret_cast<Entry>(::dlsym(handle, name));
        ::dlclose(handle);
        return f;
    }

    testsupport::SettingsFolders settings;
    std::string library;
};

TEST_F(WebModule, EveryClassIsCreatedByBothProgIdsFromTheRegisteredLibrary) {
    const std::string libid = GuidToString(LIBID_QORWEBLib);
    // The type library's version key names the library, and each class below points back to it
    // through its TypeLib key.
    EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, "TypeLib\\" + libid + "\\1.0", ""), "QORWEBLib");
    std::vector<ComPtr<IUnknown>> objects;
    for (const Class& c : kWebClasses) {
        SCOPED_TRACE(c.name);
        const std::string progId = std::string("QorWeb.") + c.name + ".1";
        const std::string key = "CLSID\\" + GuidToString(*c.clsid);
        EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, key, ""), std::string(c.name) + " Class");
        // The in-process server path must be the copy made in SetUp, which proves that creation
        // goes through the registered entry.
        EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, key + "\\InprocServer32", ""), library);
        EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, key + "\\InprocServer32", "ThreadingModel"),
                  "Apartment");
        EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, key + "\\TypeLib", ""), libid);
        CLSID clsid{}, independent{};
        ASSERT_EQ(CLSIDFromProgID(progId.c_str(), &clsid), S_OK);
        // The version-independent ProgID, without ".1", must resolve to the same CLSID as the
        // versioned one.
        ASSERT_EQ(CLSIDFromProgID((std::string("QorWeb.") + c.name).c_str(), &independent), S_OK);
        EXPECT_EQ(clsid, *c.clsid);
        EXPECT_EQ(independent, *c.clsid);
        ComPtr<IUnknown> object;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, *c.iid, object.put_void()), S_OK);
        // Late-bound callers reach the same object through IDispatch.
        ComPtr<IDispatch> dispatch;
        ASSERT_EQ(object->QueryInterface(IDispatch::kIid, dispatch.put_void()), S_OK);
        DISPID id = 0;
        const char* version = "Version";
        // QorFont is the only class in the table whose dispatch interface is expected not to know
        // the name "Version".
        const bool hasVersion = *c.clsid != CLSID_QorFont;
        EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, &version, 1, 0, &id) == S_OK, hasVersion);
        // Keeps every object alive, so that DllCanUnloadNow can be checked first while references
        // are outstanding and then after they are all released.
        objects.push_back(object);
    }

    Entry canUnload = Export("DllCanUnloadNow");
    ASSERT_TRUE(canUnload);
    // While the vector holds the eleven objects the library refuses to unload, and once they are
    // released it allows it.
    EXPECT_EQ(canUnload(), S_FALSE);
    objects.clear();
    EXPECT_EQ(canUnload(), S_OK);

    Entry unregister = Export("DllUnregisterServer");
    ASSERT_TRUE(unregister);
    EXPECT_EQ(unregister(), S_OK);
    // After unregistering, no versioned ProgID resolves any more.
    for (const Class& c : kWebClasses) {
        CLSID clsid{};
        EXPECT_TRUE(
            FAILED(CLSIDFromProgID((std::string("QorWeb.") + c.name + ".1").c_str(), &clsid)));
    }
}

}  // namespace
