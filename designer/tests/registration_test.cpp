// The library as a server of the control's class: registered, the control is
// created by its ProgID; unregistered, the ProgID no longer resolves.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "com/classtable.h"
#include "designer/ctlclass.h"
#include "designer/dvantor.h"
#include "designer/proppages.h"
#include "designer/vantorctrl.h"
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

// A property frame reaches the pages by the ProgIDs the control lists: they
// resolve to the page classes while the library is registered, and the
// pages they make read and write that control; unregistered, none does.
TEST(Registration, PageProgIdsResolveOnlyWhileRegistered) {
    testsupport::SettingsFolders folders;
    const Entry unreg = Export("DllUnregisterServer");
    ASSERT_TRUE(unreg);
    auto control = MakeComObject<designer::CVantorCtrl>();
    control->ResetState();
    control->put_AutoLoginRDB(99);
    control->put_DefaultCommandFile(BSTR("/q/start.kqf"));
    auto* dispatch = static_cast<IDispatch*>(control.get());
    const std::vector<std::string> ids = designer::GetPropPageIDs();
    ASSERT_EQ(ids, (std::vector<std::string>{"TOLQ.VantorPropPage.1", "VantorCtl.CFilePropPage"}));

    CLSID clsid{};
    for (const std::string& id : ids)
        EXPECT_EQ(CLSIDFromProgID(id.c_str(), &clsid), CO_E_CLASSSTRING);
    EXPECT_TRUE(designer::CreatePropPages(dispatch).empty());

    // What a host runs first: it registers the library once.
    ASSERT_TRUE(designer::RegisterControlClasses());
    ASSERT_TRUE(designer::RegisterControlClasses());
    ASSERT_EQ(CLSIDFromProgID(ids[0].c_str(), &clsid), S_OK);
    EXPECT_EQ(clsid, designer::CLSID_VantorPropPage);
    ASSERT_EQ(CLSIDFromProgID(ids[1].c_str(), &clsid), S_OK);
    EXPECT_EQ(clsid, designer::CLSID_FilePropPage);
    EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT,
                           "CLSID\\" + GuidToString(designer::CLSID_FilePropPage) + "\\ProgID", ""),
              "VantorCtl.CFilePropPage");

    auto pages = designer::CreatePropPages(dispatch);
    ASSERT_EQ(pages.size(), 2u);
    struct Info {
        std::string caption;
        UINT templateId;
    } expected[] = {{"データベース", 101}, {"コマンドファイル", 105}};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        BSTR caption;
        UINT templateId = 0;
        ASSERT_EQ(pages[i]->GetPageInfo(&caption, &templateId), S_OK);
        EXPECT_EQ(caption.str(), expected[i].caption);
        EXPECT_EQ(templateId, expected[i].templateId);
    }
    auto* database = dynamic_cast<designer::CVantorPropPage*>(pages[0]->GetModel());
    auto* files = dynamic_cast<designer::CFilePropPage*>(pages[1]->GetModel());
    ASSERT_TRUE(database && files);
    EXPECT_EQ(database->rdbKind, 5);
    EXPECT_EQ(files->file, "/q/start.kqf");
    files->command = "売上";
    ASSERT_EQ(pages[1]->Apply(), S_OK);
    BSTR command;
    control->get_DefaultCommandName(&command);
    EXPECT_EQ(command.str(), "売上");

    // A page made by class but never handed a control has nothing to write.
    ComPtr<designer::IVantorPropertyPage> alone;
    ASSERT_EQ(CoCreateInstance(designer::CLSID_VantorPropPage, &alone), S_OK);
    EXPECT_EQ(alone->Apply(), E_UNEXPECTED);
    EXPECT_EQ(alone->SetObjects(nullptr), E_POINTER);

    ASSERT_EQ(unreg(), S_OK);
    for (const std::string& id : ids)
        EXPECT_EQ(CLSIDFromProgID(id.c_str(), &clsid), CO_E_CLASSSTRING);
    EXPECT_TRUE(designer::CreatePropPages(dispatch).empty());
}

}  // namespace
