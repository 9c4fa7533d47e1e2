// The library's registration in the settings store, and creation by ProgID.
#include <gtest/gtest.h>

#include "adonet/qorado.h"
#include "com/classtable.h"
#include "frame/registration.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"

namespace {

// The class identifier as text, as it appears in the registry key names.
std::string Clsid() {
    return GuidToString(CLSID_QorAdo);
}

TEST(RegistrationTest, TheClassIsFoundByBothProgIdsAndRefusesAggregation) {
    // Registration writes into a private settings store made for this test.
    testsupport::SettingsFolders settings;
    ASSERT_EQ(DllRegisterServer(), S_OK);
    const std::string key = "CLSID\\" + Clsid();
    EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, key, ""), "QorAdo Class");
    EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, key + "\\InprocServer32", "ThreadingModel"), "Both");
    EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, key + "\\ProgID", ""), "QorApi4AdoNet.QorAdo.1");
    EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, "QorApi4AdoNet.QorAdo\\CurVer", ""),
              "QorApi4AdoNet.QorAdo.1");

    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(kQorAdoProgId, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_QorAdo);
    ComPtr<IQorAdo> ado;
    // An object created by class identifier starts with DBKind 0.
    ASSERT_EQ(CoCreateInstance(clsid, &ado), S_OK);
    SHORT kind = -1;
    ado->get_DBKind(&kind);
    EXPECT_EQ(kind, 0);

    ComPtr<IUnknown> outer(ado.get());
    void* inner = nullptr;
    // Passing an outer IUnknown asks for aggregation. The class refuses it with
    // CLASS_E_NOAGGREGATION and leaves the out pointer null.
    EXPECT_EQ(CoCreateInstance(CLSID_QorAdo, outer.get(), CLSCTX_ALL, IID_IQorAdo, &inner),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(inner, nullptr);

    EXPECT_EQ(DllUnregisterServer(), S_OK);
    // After unregistering, the ProgID no longer resolves to a class.
    EXPECT_NE(CLSIDFromProgID(kQorAdoProgId, &clsid), S_OK);
}

// The API object calls the members late too.
TEST(RegistrationTest, MembersAnswerByDispid) {
    ComPtr<IQorAdo> ado;
    ASSERT_EQ(CoCreateInstance(CLSID_QorAdo, &ado), S_OK);
    DISPID id = 0;
    const char* name = "GetQuoteChar";
    // Late-bound callers find GetQuoteChar as DISPID 10 and MaxStringLength as DISPID 11.
    ASSERT_EQ(ado->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 10);
    name = "MaxStringLength";
    ASSERT_EQ(ado->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 11);
}

}  // namespace
