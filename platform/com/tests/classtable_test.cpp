/*
 * Tests the class table against a store that starts empty for each test: classes registered in the
 * process by cookie, registration entries written to and removed from HKEY_CLASSES_ROOT, lookups
 * between ProgIDs and CLSIDs, creation from a shared library named under InprocServer32, and the
 * error code each failing creation returns. Within each test, registration has to come before
 * lookup or creation, and unregistration is checked last. Objects from the test library report
 * their own count through LiveObjects, while objects made in this process are counted by
 * g_liveLocal.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "com/classtable.h"
#include "com/dispatch.h"
#include "com/errorinfo.h"
#include "settings/paths.h"
#include "settings/registry.h"
#include "test_server.h"
#include "testsupport/settingsfolders.h"

namespace {

// Each CLSID below is used only as the matching test sets it up: kLocal is only ever registered in
// the process or planted as a foreign ProgID owner, and kUnregistered is never written anywhere.
constexpr CLSID kLocal = MakeGuid("9a1d2b3c-4e5f-4061-8273-94a5b6c7d801");
constexpr CLSID kUnregistered = MakeGuid("9a1d2b3c-4e5f-4061-8273-94a5b6c7d802");
constexpr CLSID kMissingLibrary = MakeGuid("9a1d2b3c-4e5f-4061-8273-94a5b6c7d803");
constexpr CLSID kNoFactory = MakeGuid("9a1d2b3c-4e5f-4061-8273-94a5b6c7d804");
constexpr CLSID kRelativePath = MakeGuid("9a1d2b3c-4e5f-4061-8273-94a5b6c7d805");

// Raised by each CLocal constructor and lowered by each destructor, so a test can see when objects
// made in this process are destroyed.
int g_liveLocal = 0;

class CLocal final : public ComImpl<ITestWidget> {
  public:
    CLocal() { ++g_liveLocal; }
    ~CLocal() override { --g_liveLocal; }
    // Returns 7, unlike the 42 from the library's widget, so a result shows which server built the
    // object.
    LONG Value() override { return 7; }
    HRESULT Fail() override { return E_FAIL; }
    LONG LiveObjects() override { return g_liveLocal; }
};

// Each test gets its own empty settings store.
class ClassTableTest : public ::testing::Test {
  protected:
    // Its store is the file UserConfigFolder()/registry/user.reg, which the inode check below
    // watches.
    testsupport::SettingsFolders settings_;
};

TEST_F(ClassTableTest, ClassRegisteredInTheProcessIsCreatedUntilRevoked) {
    {
        DWORD cookie = 0;
        // The factory stays referenced until the block ends, after the revoke, so its lifetime
        // does not end the test early.
        auto factory = MakeComObject<ClassFactory<CLocal>>();
        ASSERT_EQ(CoRegisterClassObject(kLocal, factory.get(), CLSCTX_INPROC_SERVER,
                                        REGCLS_MULTIPLEUSE, &cookie),
                  S_OK);
        ComPtr<ITestWidget> w;
        ASSERT_EQ(CoCreateInstance(kLocal, &w), S_OK);
        EXPECT_EQ(w->Value(), 7);

        // Aggregation is refused and nothing is handed out.
        void* p = reinterpret_cast<void*>(1);
        EXPECT_EQ(CoCreateInstance(kLocal, w.get(), CLSCTX_ALL, ITestWidget::kIid, &p),
                  CLASS_E_NOAGGREGATION);
        EXPECT_EQ(p, nullptr);
        ComPtr<IClassFactory> cf;
        ASSERT_EQ(CoGetClassObject(kLocal, CLSCTX_ALL, nullptr, IID_IClassFactory, cf.put_void()),
                  S_OK);
        // Passing a non-null outer object straight to the factory is refused the same way as
        // through CoCreateInstance.
        EXPECT_EQ(cf->CreateInstance(w.get(), ITestWidget::kIid, &p), CLASS_E_NOAGGREGATION);

        ComPtr<IDispatch> notThere;
        // IDispatch is not among CLocal's interfaces, so the class is found but the query for that
        // interface fails.
        EXPECT_EQ(CoCreateInstance(kLocal, &notThere), E_NOINTERFACE);

        ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
        // A cookie can be revoked only once, and a second revoke is rejected.
        EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
        ComPtr<ITestWidget> gone;
        // After the revoke the class exists neither in the process nor in the store.
        EXPECT_EQ(CoCreateInstance(kLocal, &gone), REGDB_E_CLASSNOTREG);
        // Only w's object is alive here; the refused and failed creations above left no CLocal
        // behind.
        EXPECT_EQ(g_liveLocal, 1);
    }
    // Leaving the block releases w, cf and the factory, and with them the last CLocal.
    EXPECT_EQ(g_liveLocal, 0);
}

TEST_F(ClassTableTest, RegistrationWritesTheStoreBothWays) {
    // The short form writes only InprocServer32, the class's ProgID, and the ProgID's CLSID
    // pointing back to the class.
    ASSERT_EQ(RegisterServerClass(CLSID_TestWidget, "Vantor.TestWidget.1", COM_TEST_SERVER), S_OK);
    std::string key = "CLSID\\" + GuidToString(CLSID_TestWidget);
    EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, key + "\\InprocServer32", ""), COM_TEST_SERVER);
    EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, key + "\\ProgID", ""), "Vantor.TestWidget.1");
    EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, "Vantor.TestWidget.1\\CLSID", ""),
              GuidToString(CLSID_TestWidget));

    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID("Vantor.TestWidget.1", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TestWidget);
    BSTR progId;
    ASSERT_EQ(ProgIDFromCLSID(CLSID_TestWidget, &progId), S_OK);
    EXPECT_EQ(progId, "Vantor.TestWidget.1");

    EXPECT_EQ(UnregisterServerClass(CLSID_TestWidget), S_OK);
    EXPECT_EQ(CLSIDFromProgID("Vantor.TestWidget.1", &clsid), CO_E_CLASSSTRING);
    // A failed lookup also leaves the out BSTR null rather than empty.
    EXPECT_EQ(ProgIDFromCLSID(CLSID_TestWidget, &progId), REGDB_E_CLASSNOTREG);
    EXPECT_TRUE(progId.is_null());
    EXPECT_FALSE(RegGetString(HKEY_CLASSES_ROOT, key + "\\InprocServer32", ""));

    // A ProgID containing a backslash, a relative library path, and an empty library path are
    // refused; a null ProgID alone is accepted, as the failure test relies on.
    EXPECT_EQ(RegisterServerClass(kLocal, "bad\\progid", COM_TEST_SERVER), E_INVALIDARG);
    EXPECT_EQ(RegisterServerClass(kLocal, nullptr, "relative/lib.so"), E_INVALIDARG);
    EXPECT_EQ(RegisterServerClass(kLocal, nullptr, ""), E_INVALIDARG);
}

// The whole registration a self-registering server writes: both ProgIDs,
// the description, the threading model and the type library, each ProgID
// removed again only while it still names the class.
TEST_F(ClassTableTest, FullRegistrationOfAClassAndItsTypeLibrary) {
    constexpr GUID kLib = MakeGuid("9a1d2b3c-4e5f-4061-8273-94a5b6c7d8ff");
    const std::string key = "CLSID\\" + GuidToString(CLSID_TestWidget);
    const std::string lib = GuidToString(kLib);
    // Planted before registering to show that the class's key is replaced, not merged.
    RegSetString(HKEY_CLASSES_ROOT, key + "\\Stale", "", "from before");
    // The details are the description, the threading model and a pointer to the type library GUID.
    ServerClassDetails details{"TestWidget Class", "Apartment", &kLib};
    ASSERT_EQ(
        RegisterServerClass(CLSID_TestWidget, "Vantor.TestWidget.1", COM_TEST_SERVER, details),
        S_OK);
    ASSERT_EQ(RegisterTypeLibrary(kLib, 1, 0, "VANTORTESTLib", COM_TEST_SERVER), S_OK);
    // The version-independent ProgID is the versioned one without its last part, here
    // "Vantor.TestWidget.1" becoming "Vantor.TestWidget", with CurVer pointing back to it.
    const struct {
        std::string subKey, value, expected;
    } entries[] = {
        {key, "", "TestWidget Class"},
        {key + "\\ProgID", "", "Vantor.TestWidget.1"},
        {key + "\\VersionIndependentProgID", "", "Vantor.TestWidget"},
        {key + "\\InprocServer32", "", COM_TEST_SERVER},
        {key + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {key + "\\TypeLib", "", lib},
        {"Vantor.TestWidget.1", "", "TestWidget Class"},
        {"Vantor.TestWidget.1\\CLSID", "", GuidToString(CLSID_TestWidget)},
        {"Vantor.TestWidget", "", "TestWidget Class"},
        {"Vantor.TestWidget\\CLSID", "", GuidToString(CLSID_TestWidget)},
        {"Vantor.TestWidget\\CurVer", "", "Vantor.TestWidget.1"},
        {"TypeLib\\" + lib + "\\1.0", "", "VANTORTESTLib"},
        {"TypeLib\\" + lib + "\\1.0\\0\\linux", "", COM_TEST_SERVER},
    };
    for (const auto& e : entries) {
        EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, e.subKey, e.value), e.expected) << e.subKey;
    }
    // Programmable holds no value, so its presence is checked by opening it.
    HKEY programmable = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, (key + "\\Programmable").c_str(), 0, KEY_READ,
                           &programmable),
              ERROR_SUCCESS);
    RegCloseKey(programmable);
    // The class's key is replaced whole.
    EXPECT_FALSE(RegGetString(HKEY_CLASSES_ROOT, key + "\\Stale", ""));
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID("Vantor.TestWidget", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TestWidget);

    // A version-independent ProgID another class has taken since stays.
    RegSetString(HKEY_CLASSES_ROOT, "Vantor.TestWidget\\CLSID", "", GuidToString(kLocal));
    EXPECT_EQ(UnregisterServerClass(CLSID_TestWidget), S_OK);
    EXPECT_EQ(UnregisterTypeLibrary(kLib, 1, 0), S_OK);
    EXPECT_FALSE(RegGetString(HKEY_CLASSES_ROOT, "Vantor.TestWidget.1\\CLSID", ""));
    EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, "Vantor.TestWidget\\CLSID", ""),
              GuidToString(kLocal));
    EXPECT_FALSE(RegGetString(HKEY_CLASSES_ROOT, key, ""));
    EXPECT_FALSE(RegGetString(HKEY_CLASSES_ROOT, "TypeLib\\" + lib + "\\1.0", ""));

    // With details, a null ProgID is refused, although the short form accepts one.
    EXPECT_EQ(RegisterServerClass(CLSID_TestWidget, nullptr, COM_TEST_SERVER, details),
              E_INVALIDARG);
    EXPECT_EQ(RegisterTypeLibrary(kLib, 1, 0, "X", "relative/lib.so"), E_INVALIDARG);
}

// A program registers its classes at every start: a registration as it
// stands leaves the store untouched, one that differs replaces the class's
// key, leaving nothing of the older one.
TEST_F(ClassTableTest, RegisteringAsBeforeWritesNothingAndAChangeReplacesTheKey) {
    constexpr GUID kLib = MakeGuid("9a1d2b3c-4e5f-4061-8273-94a5b6c7d8fe");
    const std::string key = "CLSID\\" + GuidToString(CLSID_TestWidget);
    const auto store = UserConfigFolder() / "registry" / "user.reg";
    // Yields 0 when the file cannot be stat'ed; a new inode counts as the store having been
    // rewritten, the same inode as nothing written.
    const auto inode = [&] {
        struct stat st {};
        return stat(store.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const ServerClassDetails apartment{"TestWidget Class", "Apartment", &kLib};
    ASSERT_EQ(
        RegisterServerClass(CLSID_TestWidget, "Vantor.TestWidget.1", COM_TEST_SERVER, apartment),
        S_OK);
    ASSERT_EQ(RegisterTypeLibrary(kLib, 1, 0, "VANTORTESTLib", COM_TEST_SERVER), S_OK);
    const auto written = inode();
    // The first registration must have created the store file.
    ASSERT_NE(written, 0u);
    ASSERT_EQ(
        RegisterServerClass(CLSID_TestWidget, "Vantor.TestWidget.1", COM_TEST_SERVER, apartment),
        S_OK);
    ASSERT_EQ(RegisterTypeLibrary(kLib, 1, 0, "VANTORTESTLib", COM_TEST_SERVER), S_OK);
    // A second identical registration of the class and the type library leaves the file as it was.
    EXPECT_EQ(inode(), written);

    // Each entry differs from the state left by the one before: the threading model is dropped,
    // then the type library, then the ProgID loses its version, and finally the details repeat but
    // a key has been added by hand.
    const struct {
        const char* what;
        ServerClassDetails details;
        const char* progId;
        const char* staleKey;
    } changes[] = {
        {"no threading model", {"TestWidget Class", nullptr, &kLib}, "Vantor.TestWidget.1", ""},
        {"no type library", {"TestWidget Class", nullptr, nullptr}, "Vantor.TestWidget.1", ""},
        {"a ProgID without a version", {"TestWidget Class", nullptr, nullptr}, "Vantor.Widget", ""},
        {"a key someone added", {"TestWidget Class", nullptr, nullptr}, "Vantor.Widget", "Stale"},
    };
    for (const auto& c : changes) {
        // Only the last case names a key to plant; the others pass an empty name and write
        // nothing.
        if (*c.staleKey) RegSetString(HKEY_CLASSES_ROOT, key + "\\" + c.staleKey, "", "x");
        const auto before = inode();
        ASSERT_EQ(RegisterServerClass(CLSID_TestWidget, c.progId, COM_TEST_SERVER, c.details), S_OK)
            << c.what;
        EXPECT_NE(inode(), before) << c.what;
        EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, key + "\\ProgID", ""), c.progId) << c.what;
        EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, key + "\\InprocServer32", ""), COM_TEST_SERVER)
            << c.what;
        // No case gives a threading model, so none may survive from the Apartment registration.
        EXPECT_FALSE(RegGetString(HKEY_CLASSES_ROOT, key + "\\InprocServer32", "ThreadingModel"))
            << c.what;
        // A TypeLib entry is present exactly when the details carry a type library.
        EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, key + "\\TypeLib", "").has_value(),
                  c.details.typeLib != nullptr)
            << c.what;
        EXPECT_FALSE(RegGetString(HKEY_CLASSES_ROOT, key + "\\Stale", "")) << c.what;
        HKEY programmable = nullptr;
        EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, (key + "\\Programmable").c_str(), 0, KEY_READ,
                               &programmable),
                  ERROR_SUCCESS)
            << c.what;
        RegCloseKey(programmable);
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(c.progId, &clsid), S_OK) << c.what;
        EXPECT_EQ(clsid, CLSID_TestWidget) << c.what;
    }
    // The last registrations used the versionless "Vantor.Widget", and because the key was
    // replaced whole, the subkey written by the first registration is gone.
    EXPECT_FALSE(RegGetString(HKEY_CLASSES_ROOT, key + "\\VersionIndependentProgID", ""));
}

TEST_F(ClassTableTest, CreatesByProgIdFromTheServingLibrary) {
    ASSERT_EQ(RegisterServerClass(CLSID_TestWidget, "Vantor.TestWidget.1", COM_TEST_SERVER), S_OK);
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID("Vantor.TestWidget.1", &clsid), S_OK);
    ComPtr<ITestWidget> w;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, ITestWidget::kIid, w.put_void()), S_OK);
    // 42 comes from the library's widget, which shows the object was loaded from COM_TEST_SERVER.
    EXPECT_EQ(w->Value(), 42);
    EXPECT_EQ(w->LiveObjects(), 1);

    // Error information set inside the library reaches this thread's caller.
    EXPECT_EQ(w->Fail(), E_ABORT);
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
    BSTR description;
    info->GetDescription(&description);
    EXPECT_EQ(description, "served failure");
    auto support = w.As<ISupportErrorInfo>();
    ASSERT_TRUE(support);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(ITestWidget::kIid), S_OK);

    // A second object from the library already loaded; the first one's
    // release is seen by the library.
    ComPtr<ITestWidget> second;
    // The short overload asks for ITestWidget under the same CLSID and is served by the library
    // already loaded.
    ASSERT_EQ(CoCreateInstance(CLSID_TestWidget, &second), S_OK);
    EXPECT_EQ(second->LiveObjects(), 2);
    // w and support refer to the same first object, so both must be released before the library's
    // count drops.
    w = nullptr;
    support = nullptr;
    EXPECT_EQ(second->LiveObjects(), 1);
}

TEST_F(ClassTableTest, CreationFailuresAreReportedNotCrashed) {
    // The library exists but does not serve this CLSID, which yields CLASS_E_CLASSNOTAVAILABLE
    // below.
    ASSERT_EQ(RegisterServerClass(CLSID_TestNotServed, nullptr, COM_TEST_SERVER), S_OK);
    ASSERT_EQ(RegisterServerClass(kMissingLibrary, nullptr, "/nonexistent/libvantor-none.so"),
              S_OK);
    // This library is expected to load but to provide no factory, which yields CO_E_ERRORINDLL.
    ASSERT_EQ(RegisterServerClass(kNoFactory, nullptr, COM_TEST_NOFACTORY), S_OK);
    // Written by hand: registration refuses it, but the store may hold it.
    ASSERT_TRUE(RegSetString(HKEY_CLASSES_ROOT,
                             "CLSID\\" + GuidToString(kRelativePath) + "\\InprocServer32", "",
                             "tests/libserver.so"));
    // Registered only as an in-process server, so asking only for a local server finds no
    // registration.
    ASSERT_EQ(RegisterServerClass(CLSID_TestWidget, nullptr, COM_TEST_SERVER), S_OK);

    struct Case {
        CLSID clsid;
        DWORD context;
        HRESULT hr;
    } cases[] = {
        {kUnregistered, CLSCTX_ALL, REGDB_E_CLASSNOTREG},
        {kMissingLibrary, CLSCTX_ALL, CO_E_DLLNOTFOUND},
        {kRelativePath, CLSCTX_ALL, CO_E_DLLNOTFOUND},
        {kNoFactory, CLSCTX_ALL, CO_E_ERRORINDLL},
        {kNoFactory, CLSCTX_INPROC_SERVER, CO_E_ERRORINDLL},  // also once the library is known
        {CLSID_TestNotServed, CLSCTX_ALL, CLASS_E_CLASSNOTAVAILABLE},
        {CLSID_TestWidget, CLSCTX_LOCAL_SERVER, REGDB_E_CLASSNOTREG},
    };
    for (const Case& c : cases) {
        // Starts non-null so each failure is seen to clear the out pointer.
        void* p = reinterpret_cast<void*>(1);
        EXPECT_EQ(CoCreateInstance(c.clsid, nullptr, c.context, ITestWidget::kIid, &p), c.hr)
            << GuidToString(c.clsid);
        EXPECT_EQ(p, nullptr);
    }
}

TEST_F(ClassTableTest, ProgIdLookupRefusesMalformedAndUnknownIds) {
    // The ProgID exists but its CLSID value cannot be parsed, which must fail the same way as an
    // unknown ProgID.
    ASSERT_TRUE(RegSetString(HKEY_CLASSES_ROOT, "Vantor.Broken.1\\CLSID", "", "not a guid"));
    for (const char* id : {"Vantor.Nothing.1", "Vantor.Broken.1", "", "a\\b", "CLSID\\x", "名前",
                           "A.Very.Long.ProgID.That.Exceeds.The.Limit.1"}) {
        // Preset to a real CLSID so the check below proves that each failure resets it to
        // CLSID_NULL.
        CLSID clsid = kLocal;
        EXPECT_EQ(CLSIDFromProgID(id, &clsid), CO_E_CLASSSTRING) << id;
        EXPECT_EQ(clsid, CLSID_NULL) << id;
    }
    // Null arguments are refused with E_INVALIDARG rather than CO_E_CLASSSTRING.
    EXPECT_EQ(CLSIDFromProgID(nullptr, nullptr), E_INVALIDARG);
}

}  // namespace
