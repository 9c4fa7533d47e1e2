// The library as a server of classes: registered from a folder of its own by
// another process, every class is then created by its ProgID from the
// library the settings store names; the library tells when it may be
// unloaded, and unregistering takes its entries away again.
//
// This binary does not link the library: everything comes through the store.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "com/classtable.h"
#include "com/dispatch.h"
#include "com/errorinfo.h"
#include "secman/guids.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"

namespace {

struct Class {
    const char* name;
    const CLSID* clsid;
    const IID* iid;
};
const Class kClasses[] = {
    {"DBPolicy", &CLSID_DBPolicy, &IID_IDBPolicy},
    {"DataSourceInfo", &CLSID_DataSourceInfo, &IID_IDataSourceInfo},
    {"UserInfo", &CLSID_UserInfo, &IID_IUserInfo},
    {"OwnerData", &CLSID_OwnerData, &IID_IOwnerData},
    {"OwnerArrayInfo", &CLSID_OwnerArrayInfo, &IID_IOwnerArrayInfo},
    {"LogonAccount", &CLSID_LogonAccount, &IID_ILogonAccount},
    {"UserPolicy", &CLSID_UserPolicy, &IID_IUserPolicy},
    {"UserData", &CLSID_UserData, &IID_IUserData},
    {"AliasOwnerArrayInfo", &CLSID_AliasOwnerArrayInfo, &IID_IAliasOwnerArrayInfo},
    {"AliasOwnerData", &CLSID_AliasOwnerData, &IID_IAliasOwnerData},
    {"AliasTableInfo", &CLSID_AliasTableInfo, &IID_IAliasTableInfo},
    {"AliasColumnInfo", &CLSID_AliasColumnInfo, &IID_IAliasColumnInfo},
    {"AliasColumnCondition", &CLSID_AliasColumnCondition, &IID_IAliasColumnCondition},
    {"SelectList", &CLSID_SelectList, &IID_ISelectList},
};

using Entry = HRESULT (*)();

class Module : public ::testing::Test {
  protected:
    void SetUp() override {
        library = (settings.module() / "libQorSecMan.so").string();
        std::filesystem::copy_file(QORSECMAN_LIBRARY, library);
        // Registration runs in a process of its own, so that this one loads
        // the library only where the store says it is.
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
    // An entry point of the library this process has loaded.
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

TEST_F(Module, EveryClassIsCreatedByProgIdFromTheRegisteredLibrary) {
    const std::string libid = GuidToString(LIBID_QORSECMANLib);
    EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, "TypeLib\\" + libid + "\\1.0", ""), "QORSECMANLib");
    std::vector<ComPtr<IUnknown>> objects;
    for (const Class& c : kClasses) {
        SCOPED_TRACE(c.name);
        const std::string progId = std::string("QorSecMan.") + c.name + ".1";
        const std::string key = "CLSID\\" + GuidToString(*c.clsid);
        const std::string description = std::string(c.name) + " Class";
        EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, key, ""), description);
        EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, key + "\\InprocServer32", ""), library);
        EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, key + "\\InprocServer32", "ThreadingModel"),
                  "Apartment");
        EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, key + "\\TypeLib", ""), libid);
        EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, progId, ""), description);
        EXPECT_EQ(
            RegGetString(HKEY_CLASSES_ROOT, std::string("QorSecMan.") + c.name + "\\CurVer", ""),
            progId);

        CLSID clsid{}, independent{};
        ASSERT_EQ(CLSIDFromProgID(progId.c_str(), &clsid), S_OK);
        ASSERT_EQ(CLSIDFromProgID((std::string("QorSecMan.") + c.name).c_str(), &independent),
                  S_OK);
        EXPECT_EQ(clsid, *c.clsid);
        EXPECT_EQ(independent, *c.clsid);
        ComPtr<IUnknown> object;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, *c.iid, object.put_void()), S_OK);
        ComPtr<IUnknown> dispatch;
        EXPECT_EQ(object->QueryInterface(IDispatch::kIid, dispatch.put_void()), S_OK);
        // Nothing aggregates these classes, and the class table refuses it.
        void* inner = reinterpret_cast<void*>(1);
        EXPECT_EQ(CoCreateInstance(clsid, object.get(), CLSCTX_ALL, IUnknown::kIid, &inner),
                  CLASS_E_NOAGGREGATION);
        objects.push_back(object);
    }

    // The library may go only when no object lives and no lock is held.
    Entry canUnload = Export("DllCanUnloadNow");
    ASSERT_TRUE(canUnload);
    EXPECT_EQ(canUnload(), S_FALSE);
    objects.clear();
    EXPECT_EQ(canUnload(), S_OK);
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_DBPolicy, CLSCTX_ALL, nullptr, IID_IClassFactory,
                               factory.put_void()),
              S_OK);
    factory->LockServer(TRUE);
    EXPECT_EQ(canUnload(), S_FALSE);
    factory->LockServer(FALSE);
    EXPECT_EQ(canUnload(), S_OK);

    Entry unregister = Export("DllUnregisterServer");
    ASSERT_TRUE(unregister);
    EXPECT_EQ(unregister(), S_OK);
    CLSID clsid{};
    EXPECT_TRUE(FAILED(CLSIDFromProgID("QorSecMan.DBPolicy.1", &clsid)));
    EXPECT_FALSE(RegGetString(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(CLSID_DBPolicy), ""));
    EXPECT_FALSE(RegGetString(HKEY_CLASSES_ROOT, "TypeLib\\" + libid + "\\1.0", ""));
}

}  // namespace
