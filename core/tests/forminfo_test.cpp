/*
 * Checks a freshly created form object through late binding and its persistence interface. Each
 * member name resolves to a fixed dispatch id. Invoking id 20 as a method with an index returns
 * the element at that index as an IDispatch. A new form starts new, empty and clean, reports its
 * class id, and refuses InitNew with a null storage.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/forminfo.h"
#include "testing.h"

namespace {

using namespace coretest;

// Creates the element through the form and sets its draw order and identifier before adding it. It
// then checks that AddObject gave a non-negative index.
ComPtr<IFormObject> AddElement(IFormInfo* form, SHORT drawOrder = 0, ULONG id = kFormObjectNoID) {
    ComPtr<IDispatch> d;
    EXPECT_EQ(form->CreateObject(d.put()), S_OK);
    auto element = d.As<IFormObject>();
    element->put_DrawOrder(drawOrder);
    element->put_ID(id);
    LONG index = -1;
    form->AddObject(d.get(), &index);
    EXPECT_GE(index, 0);
    return element;
}

LONG Count(IFormInfo* form) {
    LONG n = -1;
    form->GetObjectNum(&n);
    return n;
}

TEST(FormInfo, MembersAreReachedByTheirDispids) {
    struct Case {
        const char* name;
        DISPID id;
    } cases[] = {
        {"Type", 1},          {"Name", 2},       {"Grid", 13},         {"Duplicate", 14},
        {"CreateObject", 15}, {"AddObject", 16}, {"DeleteObject", 17}, {"DeleteAllObjects", 18},
        {"GetObjectNum", 19}, {"GetObject", 20}, {"IsUsedID", 21},     {"SetDirty", 22},
        {"FileVersion", 23},  {"New", 24}};
    auto form = Create<IFormInfo>(CLSID_FormInfo);
    for (const Case& c : cases) {
        DISPID id = -1;
        const char* names[] = {c.name};
        ASSERT_EQ(form->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << c.name;
        EXPECT_EQ(id, c.id) << c.name;
    }
    AddElement(form.get(), 0, 42);
    VARIANT index;
    index.vt = VT_I4;
    index.lVal = 0;
    // One positional VT_I4 argument, index 0, with no named arguments, so id 20 acts as
    // GetObject(0).
    DISPPARAMS params{&index, nullptr, 1, 0};
    VARIANT result;
    ASSERT_EQ(form->Invoke(20, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
              S_OK);
    ASSERT_EQ(result.vt, VT_DISPATCH);
    ULONG id = 0;
    ComPtr<IDispatch>(result.pdispVal).As<IFormObject>()->get_ID(&id);
    EXPECT_EQ(id, 42u);
}

TEST(FormInfo, NewFormDefaults) {
    auto form = Create<IFormInfo>(CLSID_FormInfo);
    LONG isNew = 0;
    form->get_New(&isNew);
    EXPECT_EQ(isNew, 1);
    EXPECT_EQ(Count(form.get()), 0);
    EXPECT_EQ(IsDirty(form.get()), 0);
    auto ps = form.As<IPersistStorage>();
    CLSID clsid{};
    ps->GetClassID(&clsid);
    EXPECT_EQ(clsid, CLSID_FormInfo);
    EXPECT_EQ(ps->InitNew(nullptr), E_FAIL);
}

}  // namespace
