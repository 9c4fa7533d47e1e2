/*
 * Tests the form container's element list, its dirty and new flags, and both persisted layouts.
 * The stream layout is the form record built by FormBytes followed by each element's bytes. The
 * storage layout puts that record in a Contents stream and each element in its own sub-storage,
 * FormObject1, FormObject2 and so on. Load hands the form's file version to every element and
 * renumbers draw orders to ranks. AddObject and Duplicate keep draw orders as given, and
 * DeleteObject renumbers them. Helpers build expected bytes and read identifiers and draw orders
 * back by index.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/forminfo.h"
#include "formfixtures.h"
#include "testsupport/memstorage.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;
using namespace formtest;

// The form's own record as both forms store it, up to and with the element
// count: Type 1, Name "F", Title "Title", at (10, 20), 300 x 400, UseBitmap
// 1, BackColor 0x00FF8040, no picture, FixSize 3, AutoTab 4, Grid 25.
std::string FormBytes(long count) {
    // The count is written last and independently of any element bytes, so a caller can announce
    // more or fewer elements than follow, or a negative count.
    return I16(1) + Str("F") + Str("Title") + I32(10) + I32(20) + I32(300) + I32(400) + I32(1) +
           I32(0x00FF8040) + Str(nullptr) + I32(3) + I32(4) + I16(25) + I32(count);
}
// Puts exactly the settings FormBytes encodes, so a filled form's record saves as FormBytes(n).
void FillForm(IFormInfo* f) {
    f->put_Type(1);
    f->put_Name(BSTR("F"));
    f->put_Title(BSTR("Title"));
    f->put_x(10);
    f->put_y(20);
    f->put_Width(300);
    f->put_Height(400);
    f->put_UseBitmap(1);
    f->put_BackColor(0x00FF8040);
    f->put_FixSize(3);
    f->put_AutoTab(4);
    f->put_Grid(25);
}

ComPtr<IFormObject> AddElement(IFormInfo* form, SHORT drawOrder = 0, ULONG id = kFormObjectNoID) {
    ComPtr<IDispatch> d;
    EXPECT_EQ(form->CreateObject(d.put()), S_OK);
    auto element = d.As<IFormObject>();
    element->put_DrawOrder(drawOrder);
    element->put_ID(id);
    LONG index = -1;
    form->AddObject(d.get(), &index);
    // Adding an element marks the form dirty; the caller gets back the element itself, not the
    // IDispatch.
    EXPECT_GE(index, 0);
    return element;
}

LONG Count(IFormInfo* form) {
    LONG n = -1;
    form->GetObjectNum(&n);
    return n;
}

// Returns null when GetObject hands back nothing, as it does for an index outside the list such as
// -1 or the count.
ComPtr<IFormObject> At(IFormInfo* form, LONG i) {
    ComPtr<IDispatch> d;
    form->GetObject(i, d.put());
    return d ? d.As<IFormObject>() : nullptr;
}

std::vector<SHORT> DrawOrders(IFormInfo* form) {
    std::vector<SHORT> out;
    // Count is asked on every pass, so the list must not change while reading.
    for (LONG i = 0; i < Count(form); ++i) {
        SHORT d = 0;
        At(form, i)->get_DrawOrder(&d);
        out.push_back(d);
    }
    return out;
}

std::vector<ULONG> Ids(IFormInfo* form) {
    std::vector<ULONG> out;
    for (LONG i = 0; i < Count(form); ++i) {
        ULONG id = 0;
        At(form, i)->get_ID(&id);
        out.push_back(id);
    }
    return out;
}

LONG IsNew(IFormInfo* form) {
    LONG n = -1;
    form->get_New(&n);
    return n;
}

// A storage form as a file of version v holds it: elements with the given
// identifiers and draw orders in "FormObject1" ...
std::shared_ptr<memstg::Node> StorageNode(int v, const std::vector<std::pair<ULONG, int>>& elements,
                                          long count) {
    // Mirrors the storage layout a save writes. The form record goes in Contents. Each element
    // gets a sub-storage named from FormObject1 upward, holding its storage-form bytes in its own
    // Contents. The announced count is passed separately, so it can differ from the elements
    // given.
    auto node = std::make_shared<memstg::Node>();
    node->isStorage = true;
    auto contents = std::make_shared<memstg::Node>();
    contents->data = FormBytes(count);
    node->kids["Contents"] = contents;
    int i = 0;
    for (auto [id, drawOrder] : elements) {
        auto sub = std::make_shared<memstg::Node>();
        sub->isStorage = true;
        auto c = std::make_shared<memstg::Node>();
        c->data = ElementBytes(v, false, id, drawOrder);
        sub->kids["Contents"] = c;
        node->kids["FormObject" + std::to_string(++i)] = sub;
    }
    return node;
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

TEST(FormInfo, StreamFormIsTheRecordFollowedByTheElements) {
    auto form = Create<IFormInfo>(CLSID_FormInfo);
    FillForm(form.get());
    FillElement(AddElement(form.get()).get(), 11, 0, 0);
    FillElement(AddElement(form.get()).get(), 12, 1, 100);
    const std::string expected = FormBytes(2) + ElementBytes(0x1200, true, 11, 0, 0) +
                                 ElementBytes(0x1200, true, 12, 1, 100);

    // A save without clearing still turns New off, but the form and its elements stay dirty.
    EXPECT_EQ(SaveStream(form.get(), FALSE), expected);
    EXPECT_EQ(IsNew(form.get()), 0);
    EXPECT_EQ(IsDirty(form.get()), 1);  // no clearing asked
    EXPECT_EQ(IsDirty(At(form.get(), 1).get()), 1);

    // Saving again with clearing writes the same bytes and now clears the form and each element.
    EXPECT_EQ(SaveStream(form.get(), TRUE), expected);
    EXPECT_EQ(IsDirty(form.get()), 0);
    EXPECT_EQ(IsDirty(At(form.get(), 1).get()), 0);

    // Loaded back by a form that was never given a version.
    auto back = Create<IFormInfo>(CLSID_FormInfo);
    ULONGLONG end = 0;
    // The trailing "tail" bytes are left unread: the reported end equals the size of the form's
    // own bytes.
    ASSERT_EQ(LoadStream(back.get(), expected + "tail", &end), S_OK);
    EXPECT_EQ(end, expected.size());
    // A form never given a version saves the same bytes, in the 0x1200 element layout.
    EXPECT_EQ(SaveStream(back.get()), expected);
}

TEST(FormInfo, StorageFormHasContentsAndOneSubStoragePerElement) {
    auto form = Create<IFormInfo>(CLSID_FormInfo);
    FillForm(form.get());
    auto stg = memstg::NewStorage();
    ASSERT_EQ(form.As<IPersistStorage>()->Save(stg.get(), TRUE), S_OK);
    auto node = memstg::NodeOf(stg.get());
    // With no element the storage holds only Contents.
    ASSERT_EQ(node->kids.size(), 1u);  // no element, no "FormObject" storage
    EXPECT_EQ(node->kids.at("Contents")->data, FormBytes(0));
    auto empty = Create<IFormInfo>(CLSID_FormInfo);
    // Loading a form with no elements still clears New.
    ASSERT_EQ(empty.As<IPersistStorage>()->Load(stg.get()), S_OK);
    EXPECT_EQ(Count(empty.get()), 0);
    EXPECT_EQ(IsNew(empty.get()), 0);

    FillElement(AddElement(form.get()).get(), 11, 0, 0);
    FillElement(AddElement(form.get()).get(), 12, 1, 100);
    // Adding elements after a save leaves New off.
    EXPECT_EQ(IsNew(form.get()), 0);
    stg = memstg::NewStorage();
    ASSERT_EQ(form.As<IPersistStorage>()->Save(stg.get(), TRUE), S_OK);
    node = memstg::NodeOf(stg.get());
    std::vector<std::string> names;
    for (const auto& [name, kid] : node->kids) names.push_back(name);
    // Sub-storage names count from 1 in list order.
    EXPECT_EQ(names, (std::vector<std::string>{"Contents", "FormObject1", "FormObject2"}));
    EXPECT_EQ(node->kids.at("Contents")->data, FormBytes(2));
    EXPECT_EQ(node->kids.at("FormObject1")->kids.at("Contents")->data,
              ElementBytes(0x1200, false, 11, 0, 0));
    EXPECT_EQ(node->kids.at("FormObject2")->kids.at("Contents")->data,
              ElementBytes(0x1200, false, 12, 1, 100));
    // The clearing save resets the dirty flag of the form and of each element.
    EXPECT_EQ(IsDirty(form.get()), 0);
    EXPECT_EQ(IsDirty(At(form.get(), 0).get()), 0);
}

// Both Loads hand the form's version to every element, settle the draw
// order to ranks (equal values keep their list order), and leave the form
// and its elements clean and no longer new.
TEST(FormInfo, LoadsHandDownTheVersionAndRenumberTheDrawOrder) {
    // Draw orders 5, -2, 5 rank as 1, 0, 2. The -2 is lowest, and the two 5s keep their list
    // order, so the first gets 1 and the second 2.
    const std::vector<std::pair<ULONG, int>> elements = {{1, 5}, {2, -2}, {3, 5}};
    for (int v : {0x0601, 0x0602, 0x0801, 0x1200}) {
        for (bool stream : {true, false}) {
            SCOPED_TRACE(testing::Message() << std::hex << v << (stream ? " stream" : " storage"));
            auto form = Create<IFormInfo>(CLSID_FormInfo);
            // The version put before Load is the one handed to every element, and the element
            // bytes are built in that version's layout.
            form->put_FileVersion(static_cast<SHORT>(v));
            if (stream) {
                std::string bytes = FormBytes(3);
                for (auto [id, d] : elements) bytes += ElementBytes(v, true, id, d);
                ULONGLONG end = 0;
                ASSERT_EQ(LoadStream(form.get(), bytes + "tail", &end), S_OK);
                // Reading stops after the third announced element, leaving "tail" unread.
                EXPECT_EQ(end, bytes.size());
            } else {
                auto stg = memstg::NewStorage(StorageNode(v, elements, 3));
                ASSERT_EQ(form.As<IPersistStorage>()->Load(stg.get()), S_OK);
            }
            EXPECT_EQ(Ids(form.get()), (std::vector<ULONG>{1, 2, 3}));
            EXPECT_EQ(DrawOrders(form.get()), (std::vector<SHORT>{1, 0, 2}));
            for (LONG i = 0; i < 3; ++i) {
                SHORT version = 0, action = -1;
                At(form.get(), i)->get_FileVersion(&version);
                At(form.get(), i)->get_Action(&action);
                EXPECT_EQ(version, v);
                // From version 0x0602 an element's Action reads back as 39; below it, as 0.
                EXPECT_EQ(action, v >= 0x0602 ? 39 : 0);
                EXPECT_EQ(IsDirty(At(form.get(), i).get()), 0);
            }
            BSTR title;
            form->get_Title(&title);
            EXPECT_EQ(title, BSTR("Title"));
            SHORT grid = 0;
            form->get_Grid(&grid);
            EXPECT_EQ(grid, 25);
            EXPECT_EQ(IsDirty(form.get()), 0);
            EXPECT_EQ(IsNew(form.get()), 0);
        }
    }
}

TEST(FormInfo, LoadAppendsAfterTheElementsHeld) {
    auto form = Create<IFormInfo>(CLSID_FormInfo);
    // The element held before loading keeps index 0 and the loaded ones follow it. Renumbering
    // covers all three, so draw orders 9, 0, 1 become 2, 0, 1.
    AddElement(form.get(), 9, 100);
    const std::string bytes =
        FormBytes(2) + ElementBytes(0x1200, true, 1, 0) + ElementBytes(0x1200, true, 2, 1);
    ASSERT_EQ(LoadStream(form.get(), bytes), S_OK);
    EXPECT_EQ(Ids(form.get()), (std::vector<ULONG>{100, 1, 2}));
    EXPECT_EQ(DrawOrders(form.get()), (std::vector<SHORT>{2, 0, 1}));
}

// A load that stops early keeps what it read but neither renumbers nor
// clears the flags.
TEST(FormInfo, FailedLoadsStopWhereTheyFail) {
    struct Case {
        const char* what;
        std::string bytes;
        LONG count;
    } cases[] = {
        {"negative count", FormBytes(-1), 0},
        {"count beyond the data", FormBytes(1000) + ElementBytes(0x1200, true, 1, 5), 0},
        {"second element cut",
         FormBytes(2) + ElementBytes(0x1200, true, 1, 5) +
             ElementBytes(0x1200, true).substr(0, 150),
         1},
    };
    // A negative count, or one of 1000 with a single element present, keeps no element. Cutting
    // the second element to 150 bytes keeps the first. In each case New stays 1, and a kept
    // element keeps its raw draw order 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = Create<IFormInfo>(CLSID_FormInfo);
        EXPECT_TRUE(FAILED(LoadStream(form.get(), c.bytes)));
        EXPECT_EQ(Count(form.get()), c.count);
        EXPECT_EQ(IsNew(form.get()), 1);
        if (c.count) EXPECT_EQ(DrawOrders(form.get()), (std::vector<SHORT>{5}));
    }

    // The storage form announces two elements but holds one.
    auto form = Create<IFormInfo>(CLSID_FormInfo);
    // This Load reports S_OK, unlike the stream cases, yet it still renumbers nothing and leaves
    // New set.
    auto stg = memstg::NewStorage(StorageNode(0x1200, {{1, 5}}, 2));
    EXPECT_EQ(form.As<IPersistStorage>()->Load(stg.get()), S_OK);
    EXPECT_EQ(Ids(form.get()), (std::vector<ULONG>{1}));
    EXPECT_EQ(DrawOrders(form.get()), (std::vector<SHORT>{5}));
    EXPECT_EQ(IsNew(form.get()), 1);
}

TEST(FormInfo, ElementListMembers) {
    auto form = Create<IFormInfo>(CLSID_FormInfo);
    std::vector<std::string> log;
    ComPtr<Sink> sink(new Sink(DIID__IFormInfoEvents, &log, "s"));
    Advise(form.get(), DIID__IFormInfoEvents, sink.get());

    // CreateObject hands out an element that is not yet in the form.
    ComPtr<IDispatch> d;
    // CreateObject alone changes neither the count nor the dirty flag.
    ASSERT_EQ(form->CreateObject(d.put()), S_OK);
    ASSERT_TRUE(d.As<IFormObject>());
    EXPECT_EQ(Count(form.get()), 0);
    EXPECT_EQ(IsDirty(form.get()), 0);

    // AddObject answers -1 and adds nothing for something that is not an element or for null, and
    // the form stays clean.
    LONG index = 0;
    form->AddObject(form.get(), &index);  // not an element
    EXPECT_EQ(index, -1);
    form->AddObject(nullptr, &index);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(Count(form.get()), 0);
    EXPECT_EQ(IsDirty(form.get()), 0);

    AddElement(form.get(), 0, 10);
    EXPECT_EQ(IsDirty(form.get()), 1);
    AddElement(form.get(), 1, 11);
    AddElement(form.get(), 2, 12);
    AddElement(form.get(), 7, 13);  // adding does not renumber
    EXPECT_EQ(DrawOrders(form.get()), (std::vector<SHORT>{0, 1, 2, 7}));
    // List changes fire no event on the form's sink.
    EXPECT_TRUE(log.empty());

    // Indexes -1 and 4 fall outside a list of four. GetObject returns nothing, and DeleteObject
    // returns S_OK with ret 0, deleting nothing and leaving the form clean.
    for (LONG i : {-1, 4}) {
        EXPECT_FALSE(At(form.get(), i));
        form->SetDirty(0);
        LONG ret = -1;
        ASSERT_EQ(form->DeleteObject(i, &ret), S_OK);
        EXPECT_EQ(ret, 0);
        EXPECT_EQ(Count(form.get()), 4);
        EXPECT_EQ(IsDirty(form.get()), 0);
    }

    LONG ret = 0;
    // Deleting index 0 drops identifier 10 and renumbers the remaining draw orders 1, 2, 7 to
    // ranks 0, 1, 2.
    ASSERT_EQ(form->DeleteObject(0, &ret), S_OK);
    EXPECT_EQ(ret, 1);
    EXPECT_EQ(Ids(form.get()), (std::vector<ULONG>{11, 12, 13}));
    EXPECT_EQ(DrawOrders(form.get()), (std::vector<SHORT>{0, 1, 2}));
    EXPECT_EQ(IsDirty(form.get()), 1);

    LONG used = -1;
    form->IsUsedID(12, &used);
    EXPECT_EQ(used, 1);
    form->IsUsedID(10, &used);
    EXPECT_EQ(used, 0);
    // kFormObjectNoID counts as used only while an element without an identifier is held.
    form->IsUsedID(kFormObjectNoID, &used);
    EXPECT_EQ(used, 0);
    ASSERT_EQ(form->CreateObject(d.put()), S_OK);
    form->AddObject(d.get(), &index);  // never given an ID
    EXPECT_EQ(index, 3);
    form->IsUsedID(kFormObjectNoID, &used);
    EXPECT_EQ(used, 1);

    form->SetDirty(0);
    // DeleteAllObjects empties the list and marks the form dirty, still without an event.
    form->DeleteAllObjects();
    EXPECT_EQ(Count(form.get()), 0);
    EXPECT_EQ(IsDirty(form.get()), 1);
    EXPECT_TRUE(log.empty());
}

// Ranks are 16-bit: a form takes no element once it holds the most, by
// AddObject or by Load.
TEST(FormInfo, ElementCountLimit) {
    auto form = Create<IFormInfo>(CLSID_FormInfo);
    auto element = Create<IDispatch>(CLSID_FormObject);
    LONG index = -1;
    // The same element object is added every time; after kMaxFormObjects - 1 adds the last index
    // is kMaxFormObjects - 2.
    for (LONG i = 0; i < kMaxFormObjects - 1; ++i) form->AddObject(element.get(), &index);
    EXPECT_EQ(index, kMaxFormObjects - 2);

    const std::string bytes =
        FormBytes(2) + ElementBytes(0x1200, true, 1, 0) + ElementBytes(0x1200, true, 2, 0);
    // With one slot free, loading two elements fails after taking the first, which fills the form.
    EXPECT_TRUE(FAILED(LoadStream(form.get(), bytes)));
    EXPECT_EQ(Count(form.get()), kMaxFormObjects);

    // A full form refuses AddObject with -1. Deleting one element frees a slot, and the next add
    // takes the last index.
    form->AddObject(element.get(), &index);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(Count(form.get()), kMaxFormObjects);
    LONG ret = 0;
    form->DeleteObject(0, &ret);
    form->AddObject(element.get(), &index);
    EXPECT_EQ(index, kMaxFormObjects - 1);
}

// Dispids 1 to 13 each mark the form dirty and fire one Modify event in the sink's logged form. 23
// (FileVersion) and 24 (New) do neither.
TEST(FormInfo, PutsMarkTheFormAndFireModify) {
    struct Case {
        DISPID dispid;
        VARTYPE vt;
        bool marks;
    } cases[] = {{1, VT_I2, true},  {2, VT_BSTR, true},  {3, VT_BSTR, true}, {4, VT_I4, true},
                 {5, VT_I4, true},  {6, VT_I4, true},    {7, VT_I4, true},   {8, VT_I4, true},
                 {9, VT_UI4, true}, {10, VT_BSTR, true}, {11, VT_I4, true},  {12, VT_I4, true},
                 {13, VT_I2, true}, {23, VT_I2, false},  {24, VT_I4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dispid);
        auto form = Create<IFormInfo>(CLSID_FormInfo);
        std::vector<std::string> log;
        ComPtr<Sink> sink(new Sink(DIID__IFormInfoEvents, &log, "s"));
        Advise(form.get(), DIID__IFormInfoEvents, sink.get());
        VARIANT value;
        value.vt = c.vt;
        if (c.vt == VT_BSTR) {
            value.bstrVal = BSTR("v");
        } else if (c.vt == VT_I2) {
            value.iVal = 0;  // the current value still marks
        } else if (c.vt == VT_UI4) {
            value.ulVal = 0;
        } else {
            value.lVal = 0;
        }
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{&value, &named, 1, 1};
        ASSERT_EQ(form->Invoke(c.dispid, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr,
                               nullptr, nullptr),
                  S_OK);
        EXPECT_EQ(log,
                  c.marks ? std::vector<std::string>{"s:1:1:0:1024"} : std::vector<std::string>{});
        EXPECT_EQ(IsDirty(form.get()), c.marks ? 1 : 0);
    }
}

TEST(FormInfo, DirtyFlagCoversTheElements) {
    auto form = Create<IFormInfo>(CLSID_FormInfo);
    auto a = AddElement(form.get());
    auto b = AddElement(form.get());
    form->SetDirty(0);
    EXPECT_EQ(IsDirty(form.get()), 0);
    b->put_ComboStyle(1);  // dirty without Modify
    // One dirty element makes the form read dirty, and its IPersistStorage::IsDirty answers S_OK.
    EXPECT_EQ(IsDirty(form.get()), 1);
    EXPECT_EQ(form.As<IPersistStorage>()->IsDirty(), S_OK);
    // SetDirty passes its value down to every element: 1 marks a, 0 clears a and b, after which
    // IPersistStorage::IsDirty answers S_FALSE.
    form->SetDirty(1);
    EXPECT_EQ(IsDirty(a.get()), 1);
    form->SetDirty(0);
    EXPECT_EQ(IsDirty(a.get()), 0);
    EXPECT_EQ(IsDirty(b.get()), 0);
    EXPECT_EQ(form.As<IPersistStorage>()->IsDirty(), S_FALSE);
}

TEST(FormInfo, DuplicateCopiesSettingsAndElements) {
    auto source = Create<IFormInfo>(CLSID_FormInfo);
    FillForm(source.get());
    FillElement(AddElement(source.get()).get(), 21, 4, 0);
    FillElement(AddElement(source.get()).get(), 22, 3, 100);
    // The source gets version 0x0601 and New 1, yet the copy below reads version 0x1200 and New 0.
    source->put_FileVersion(0x0601);
    source->put_New(1);
    EXPECT_EQ(IsDirty(source.get()), 1);

    for (bool dirty : {true, false}) {
        SCOPED_TRACE(dirty ? "dirty source" : "clean source");
        // The second pass copies from a clean source, so the copy's dirty state can be seen to
        // follow the source's.
        if (!dirty) source->SetDirty(0);
        auto form = Create<IFormInfo>(CLSID_FormInfo);
        AddElement(form.get(), 0, 20);
        form->put_New(0);
        form->SetDirty(0);
        std::vector<std::string> log;
        ComPtr<Sink> sink(new Sink(DIID__IFormInfoEvents, &log, "s"));
        Advise(form.get(), DIID__IFormInfoEvents, sink.get());

        LONG ret = 0;
        // Duplicate appends copies of the source's elements after the one already held and fires
        // no event.
        ASSERT_EQ(form->Duplicate(source.get(), &ret), S_OK);
        EXPECT_EQ(ret, 1);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(form.As<IPersistStorage>()->IsDirty(), dirty ? S_OK : S_FALSE);
        SHORT version = 0;
        form->get_FileVersion(&version);
        EXPECT_EQ(version, 0x1200);
        EXPECT_EQ(IsNew(form.get()), 0);
        EXPECT_EQ(Ids(form.get()), (std::vector<ULONG>{20, 21, 22}));
        // Copied draw orders 4, 3 stay as they were, beside the held element's 0.
        EXPECT_EQ(DrawOrders(form.get()), (std::vector<SHORT>{0, 4, 3}));  // not renumbered
        // Each copy is its own object, and it starts clean.
        EXPECT_FALSE(IsSameObject(At(form.get(), 1).get(), At(source.get(), 0).get()));
        ComPtr<IPersistStream> copied = At(form.get(), 2).As<IPersistStream>();
        EXPECT_EQ(copied->IsDirty(), S_FALSE);

        // Without the element held before, the copy saves like its source
        // but for ReadOnly, which is not copied, and the draw order, which
        // DeleteObject renumbered (4, 3 -> 1, 0).
        form->DeleteObject(0, &ret);
        // ReadOnly is the last 32-bit field of an element's bytes, so its four bytes are replaced
        // with zero.
        auto noReadOnly = [](std::string e) { return e.replace(e.size() - 4, 4, I32(0)); };
        EXPECT_EQ(SaveStream(form.get()), FormBytes(2) +
                                              noReadOnly(ElementBytes(0x1200, true, 21, 1, 0)) +
                                              noReadOnly(ElementBytes(0x1200, true, 22, 0, 100)));
    }

    auto form = Create<IFormInfo>(CLSID_FormInfo);
    auto element = Create<IDispatch>(CLSID_FormObject);
    LONG ret = -1;
    // Given an element instead of a form, Duplicate returns S_OK with ret 0 and leaves the form
    // clean.
    ASSERT_EQ(form->Duplicate(element.get(), &ret), S_OK);
    EXPECT_EQ(ret, 0);
    EXPECT_EQ(IsDirty(form.get()), 0);
}

// A save that cannot write its elements says so; the form stays dirty and new.
TEST(FormInfo, FailingSavesAreReported) {
    auto form = Create<IFormInfo>(CLSID_FormInfo);
    AddElement(form.get());
    AddElement(form.get());
    // The fault is cleared straight after the call, so it touches no later storage in this test.
    memstg::faults() = {-1, "FormObject2"};
    auto stg = memstg::NewStorage();
    EXPECT_TRUE(FAILED(form.As<IPersistStorage>()->Save(stg.get(), TRUE)));
    memstg::faults() = {};
    // A failed save clears neither the dirty flag nor New.
    EXPECT_EQ(IsDirty(form.get()), 1);
    EXPECT_EQ(IsNew(form.get()), 1);

    // The offset is the record's size plus 20. The record's size does not depend on the count, so
    // this point lies 20 bytes into the first element's bytes.
    memstg::faults() = {static_cast<long>(FormBytes(0).size() + 20), ""};
    auto stm = memstg::NewStream();
    EXPECT_TRUE(FAILED(form.As<IPersistStream>()->Save(stm.get(), TRUE)));
    memstg::faults() = {};
    EXPECT_EQ(IsDirty(form.get()), 1);
    EXPECT_EQ(IsNew(form.get()), 1);
}

}  // namespace
