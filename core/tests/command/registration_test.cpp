#include <gtest/gtest.h>

#include "com/errorinfo.h"
#include "core/columncondition.h"
#include "core/selectvalue.h"
#include "frame/parent.h"
#include "frame/registration.h"
#include "frame/registry.h"
#include "testsupport/settingsfolders.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;

class Registration : public ::testing::Test {
  protected:
    testsupport::SettingsFolders settings_;
};

TEST_F(Registration, EveryClassIsCreatedByClassIdAndByProgId) {
    struct Case {
        const char* progId;
        const CLSID* clsid;
        bool errorInfo;
    } cases[] = {
        {"TOLQ.ColumnSetting.1", &CLSID_ColumnSetting, true},
        {"TOLQ.ColumnCondition.1", &CLSID_ColumnCondition, true},
        {"TOLQ.SelectValue.1", &CLSID_SelectValue, true},
        {"TOLQ.OutputInfo.1", &CLSID_OutputInfo, true},
        {"TOLQ.LogonInfo.1", &CLSID_LogonInfo, false},
        {"TOLQ.IndexInfo.1", &CLSID_IndexInfo, true},
        {"TOLQ.KeyInfo.1", &CLSID_KeyInfo, true},
        {"TOLQ.ForeignKeyInfo.1", &CLSID_ForeignKeyInfo, true},
        {"QorCOM.IndexInfo2.1", &CLSID_IndexInfo2, true},
        {"QorCOM.KeyInfo2.1", &CLSID_KeyInfo2, true},
        {"QorCOM.ForeignKeyInfo2.1", &CLSID_ForeignKeyInfo2, true},
        {"TOLQ.CommandFile.1", &CLSID_CommandFile, true},
        {"TOLQ.CommandInfo.1", &CLSID_CommandInfo, true},
        {"TOLQ.QueryData.1", &CLSID_QueryData, true},
        {"TOLQ.QueryColumn.1", &CLSID_QueryColumn, true},
        {"TOLQ.QueryRecord.1", &CLSID_QueryRecord, true},
        {"TOLQ.XmlConnection.1", &CLSID_XmlConnection, true},
    };
    ASSERT_EQ(DllRegisterServer(), S_OK);
    for (const Case& c : cases) {
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(c.progId, &clsid), S_OK) << c.progId;
        EXPECT_EQ(clsid, *c.clsid) << c.progId;
        ComPtr<IDispatch> obj = Create<IDispatch>(clsid);
        ASSERT_TRUE(obj) << c.progId;
        EXPECT_EQ(static_cast<bool>(obj.As<ISupportErrorInfo>()), c.errorInfo) << c.progId;
        // Also through the library's own entry point.
        ComPtr<IClassFactory> factory;
        EXPECT_EQ(DllGetClassObject(clsid, IClassFactory::kIid, factory.put_void()), S_OK);
    }
    ComPtr<IClassFactory> none;
    constexpr CLSID kUnknownClass = MakeGuid("7D3A9E10-5B2C-4F61-8E07-C4A1B2D3E4F5");
    EXPECT_EQ(DllGetClassObject(kUnknownClass, IClassFactory::kIid, none.put_void()),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(DllUnregisterServer(), S_OK);
    CLSID gone{};
    EXPECT_NE(CLSIDFromProgID("TOLQ.ColumnSetting.1", &gone), S_OK);
}

TEST(ParentLink, NeverOwnsAndReadsNullOnceTheOwnerIsGone) {
    frame::ParentRef<IColumnCondition> link;
    {
        auto owner = Create<IColumnCondition>(CLSID_ColumnCondition);
        link.Set(owner.get());
        ComPtr<IColumnCondition> got = link.Get();
        EXPECT_EQ(got.get(), owner.get());
        got = nullptr;
        // The link adds no reference: releasing the last one destroys it.
        owner->AddRef();
        EXPECT_EQ(owner->Release(), 1u);
    }
    EXPECT_FALSE(link);
    EXPECT_FALSE(link.Get());

    // An object that cannot tell its lifetime is not linked at all.
    std::vector<std::string> log;
    auto foreign = MakeComObject<Sink>(IID_IColumnCondition, &log, "f");
    frame::ParentRef<IDispatch> other;
    other.Set(foreign.get());
    EXPECT_FALSE(other);
}

TEST(ParentLink, ChildrenAreReleasedWithTheirOwner) {
    ComPtr<ISelectValue> child = Create<ISelectValue>(CLSID_SelectValue);
    {
        auto owner = Create<IColumnCondition>(CLSID_ColumnCondition);
        LONG index = 0;
        owner->AddSelectValue(child.get(), &index);
        child->AddRef();
        EXPECT_EQ(child->Release(), 2u);
    }
    child->AddRef();
    EXPECT_EQ(child->Release(), 1u);
}

}  // namespace
