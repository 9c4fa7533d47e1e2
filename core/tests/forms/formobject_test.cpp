/*
 * Tests a form element COM object through its late-bound dispatch interface, its stream and
 * storage persistence, and its Duplicate method. The load helpers set the element's file version
 * before handing it bytes, either as a stream or as an in-memory storage whose "Contents" child
 * holds them, so each load reads with the layout of that version. The fixture helpers ElementBytes
 * and FillElement give the expected byte images and the filled elements. Against them the tests
 * compare saves, check which fields a load of each version overwrites, and watch the dirty flag
 * and the Modify events a sink records.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/formobject.h"
#include "formfixtures.h"
#include "testsupport/memstorage.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;
using namespace formtest;

// The version is put before the load because the element reads with the layout of the version it
// holds. When end is given, it receives where reading stopped, and the tests compare it with the
// record's length.
HRESULT LoadAt(IFormObject* e, SHORT version, const std::string& bytes, ULONGLONG* end = nullptr) {
    e->put_FileVersion(version);
    return LoadStream(e, bytes, end);
}

// Loads the storage form whose "Contents" holds bytes.
HRESULT LoadStorageAt(IFormObject* e, SHORT version, const std::string& bytes) {
    // The node tree is built by hand rather than by a Save, so the test can hand the storage form
    // any bytes, including cut ones. The version is put before Load, as in LoadAt.
    auto node = std::make_shared<memstg::Node>();
    node->isStorage = true;
    auto contents = std::make_shared<memstg::Node>();
    contents->data = bytes;
    node->kids["Contents"] = contents;
    e->put_FileVersion(version);
    return ComPtr<IFormObject>(e).As<IPersistStorage>()->Load(memstg::NewStorage(node).get());
}

// Reads one property through a getter member pointer and discards the HRESULT. The
// value-initialised v means a getter that writes nothing yields zero or a null BSTR.
template <class T>
T Get(IFormObject* e, HRESULT (IFormObject::*get)(T*)) {
    T v{};
    (e->*get)(&v);
    return v;
}

// Puts a 32-bit value through late binding and answers how the element took
// it: whether it fired Modify and whether it became dirty.
struct PutCase {
    DISPID dispid;
    const char* name;
    VARTYPE vt;
    // Whether the put fires exactly one Modify event on the sink; dirty is whether IsDirty reads 1
    // afterwards.
    bool modify;
    bool dirty;
};

TEST(FormObject, EveryPutMarksSetsDirtyOrStoresAsItsMemberSays) {
    // ID and FileVersion neither fire nor mark dirty, and neither does ReadOnly. NoIntegralHeight,
    // ComboStyle and TextTurn mark dirty without firing Modify, and every other entry does both.
    const PutCase cases[] = {
        {1, "ID", VT_UI4, false, false},
        {2, "Type", VT_I2, true, true},
        {3, "Name", VT_BSTR, true, true},
        {4, "Text", VT_BSTR, true, true},
        {5, "x", VT_I4, true, true},
        {8, "Height", VT_I4, true, true},
        {9, "Key", VT_I4, true, true},
        {10, "FontFace", VT_BSTR, true, true},
        {14, "TextColor", VT_UI4, true, true},
        {19, "BorderColor", VT_UI4, true, true},
        {24, "Lock", VT_I4, true, true},
        {25, "BitmapFileName", VT_BSTR, true, true},
        {33, "ItemIndex", VT_I4, true, true},
        {34, "LinkObjectName", VT_BSTR, true, true},
        {35, "IME", VT_I2, true, true},
        {36, "DrawOrder", VT_I2, true, true},
        {39, "Action", VT_I2, true, true},
        {40, "FileVersion", VT_I2, false, false},
        {41, "NoIntegralHeight", VT_I4, false, true},
        {42, "ComboStyle", VT_I2, false, true},
        {43, "TextTurn", VT_I4, false, true},
        {44, "ReadOnly", VT_I4, false, false},
    };
    for (const PutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh element and sink per case, so one case's put leaves no event or dirty flag for
        // the next.
        auto element = Create<IFormObject>(CLSID_FormObject);
        std::vector<std::string> log;
        ComPtr<Sink> sink(new Sink(DIID__IFormObjectEvents, &log, "s"));
        Advise(element.get(), DIID__IFormObjectEvents, sink.get());

        DISPID id = -1;
        const char* names[] = {c.name};
        // The name must map to the table's dispid before that id is used for the put and the get.
        ASSERT_EQ(element->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
        EXPECT_EQ(id, c.dispid);

        // The union member written must match vt: "v" for strings, 7 for each integer type.
        VARIANT value;
        value.vt = c.vt;
        if (c.vt == VT_BSTR) {
            value.bstrVal = BSTR("v");
        } else if (c.vt == VT_I2) {
            value.iVal = 7;
        } else if (c.vt == VT_UI4) {
            value.ulVal = 7;
        } else {
            value.lVal = 7;
        }
        // A property put passes its value as the single named argument DISPID_PROPERTYPUT.
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{&value, &named, 1, 1};
        ASSERT_EQ(element->Invoke(c.dispid, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr,
                                  nullptr, nullptr),
                  S_OK);
        EXPECT_EQ(log.size(), c.modify ? 1u : 0u);
        EXPECT_EQ(IsDirty(element.get()), c.dirty ? 1 : 0);

        DISPPARAMS none{nullptr, nullptr, 0, 0};
        VARIANT back;
        ASSERT_EQ(element->Invoke(c.dispid, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &back,
                                  nullptr, nullptr),
                  S_OK);
        VARIANT text;
        // Converting the read-back value to a BSTR lets one comparison cover every type: 7 as
        // VT_I2, VT_I4 or VT_UI4 all become "7".
        ASSERT_EQ(VariantChangeType(&text, &back, 0, VT_BSTR), S_OK);
        EXPECT_EQ(text.bstrVal, BSTR(c.vt == VT_BSTR ? "v" : "7"));
    }
}

// A new element has no ID, a null Name, ComboStyle 0 and a clear dirty flag. InitNew with a null
// storage fails, and GetSizeMax is not implemented.
TEST(FormObject, NewElementIsUnboundAndClean) {
    auto element = Create<IFormObject>(CLSID_FormObject);
    ULONG id = 0;
    element->get_ID(&id);
    EXPECT_EQ(id, kFormObjectNoID);
    BSTR name("x");
    element->get_Name(&name);
    EXPECT_TRUE(name.is_null());
    SHORT combo = -1;
    element->get_ComboStyle(&combo);
    EXPECT_EQ(combo, 0);
    EXPECT_EQ(IsDirty(element.get()), 0);
    ComPtr<IPersistStorage> ps = element.As<IPersistStorage>();
    CLSID clsid{};
    ps->GetClassID(&clsid);
    EXPECT_EQ(clsid, CLSID_FormObject);
    EXPECT_EQ(ps->InitNew(nullptr), E_FAIL);
    ULONGLONG size = 0;
    EXPECT_EQ(element.As<IPersistStream>()->GetSizeMax(&size), E_NOTIMPL);
}

TEST(FormObject, SavesBothFormsAsTheLayoutSays) {
    auto element = Create<IFormObject>(CLSID_FormObject);
    FillElement(element.get());
    // The stream save matches the newest layout with its stream-form bytes and clears the dirty
    // flag.
    EXPECT_EQ(SaveStream(element.get()), ElementBytes(0x1200, true));
    EXPECT_EQ(IsDirty(element.get()), 0);

    FillElement(element.get());
    auto stg = memstg::NewStorage();
    // The storage save writes exactly one child, "Contents", holding the storage form of the same
    // fields, and also clears the flag.
    ASSERT_EQ(element.As<IPersistStorage>()->Save(stg.get(), TRUE), S_OK);
    auto node = memstg::NodeOf(stg.get());
    ASSERT_EQ(node->kids.size(), 1u);
    EXPECT_EQ(node->kids.at("Contents")->data, ElementBytes(0x1200, false));
    EXPECT_EQ(IsDirty(element.get()), 0);

    // Both forms write the newest layout whatever version the element holds.
    element->put_FileVersion(0x0601);
    EXPECT_EQ(SaveStream(element.get()), ElementBytes(0x1200, true));
}

// Fields a version lacks keep the values they had before the Load.
TEST(FormObject, VersionGatesOfBothForms) {
    // Each flag says whether a load of that version overwrites the field. Reading the rows, Action
    // starts at 0x0602, NoIntegralHeight and ComboStyle at 0x0700, TextTurn at 0x0702 and ReadOnly
    // at 0x0801. ReadOnly is read only by the stream form.
    struct Case {
        SHORT version;
        bool action, combo, textTurn, readOnly;
    } cases[] = {
        {static_cast<SHORT>(0x8000), false, false, false, false},  // compared signed
        {0x0601, false, false, false, false},
        {0x0602, true, false, false, false},
        {0x0700, true, true, false, false},
        {0x0701, true, true, false, false},
        {0x0702, true, true, true, false},
        {0x0800, true, true, true, false},
        {0x0801, true, true, true, true},
        {0x1200, true, true, true, true},
    };
    for (const Case& c : cases) {
        for (bool stream : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << std::hex << c.version << (stream ? " stream" : " storage"));
            auto e = Create<IFormObject>(CLSID_FormObject);
            e->put_Action(-5);
            e->put_NoIntegralHeight(-5);
            e->put_ComboStyle(-5);
            e->put_TextTurn(-5);
            e->put_ReadOnly(-5);
            // Puts mark the element dirty; clearing the flag here lets the final check show that
            // the Load itself sets nothing.
            e->SetDirty(0);
            const std::string bytes = ElementBytes(c.version, stream);
            if (stream) {
                ULONGLONG end = 0;
                // The trailing "tail" bytes let end prove that the stream load stops at the
                // record's end instead of reading to the end of the stream.
                ASSERT_EQ(LoadAt(e.get(), c.version, bytes + "tail", &end), S_OK);
                EXPECT_EQ(end, bytes.size());
            } else {
                ASSERT_EQ(LoadStorageAt(e.get(), c.version, bytes), S_OK);
            }
            // The fixture stores each gated field as its own dispid (Action 39, NoIntegralHeight
            // 41, ComboStyle 42, TextTurn 43, ReadOnly 44). The -5 put before the load survives
            // wherever the version lacks the field.
            EXPECT_EQ(Get(e.get(), &IFormObject::get_Action), c.action ? 39 : -5);
            EXPECT_EQ(Get(e.get(), &IFormObject::get_NoIntegralHeight), c.combo ? 41 : -5);
            EXPECT_EQ(Get(e.get(), &IFormObject::get_ComboStyle), c.combo ? 42 : -5);
            EXPECT_EQ(Get(e.get(), &IFormObject::get_TextTurn), c.textTurn ? 43 : -5);
            EXPECT_EQ(Get(e.get(), &IFormObject::get_ReadOnly), c.readOnly && stream ? 44 : -5);
            // The fields every version has.
            EXPECT_EQ(Get(e.get(), &IFormObject::get_ID), 0x01020304u);
            EXPECT_EQ(Get(e.get(), &IFormObject::get_FontFace), BSTR("MS"));
            EXPECT_EQ(Get(e.get(), &IFormObject::get_y), 6);
            EXPECT_EQ(Get(e.get(), &IFormObject::get_Height), 8);
            EXPECT_EQ(Get(e.get(), &IFormObject::get_Lock), 24);
            // A loaded BitmapFileName comes back null while LinkObjectName comes back as an empty,
            // non-null string, so the two must stay distinguishable after a load.
            EXPECT_TRUE(Get(e.get(), &IFormObject::get_BitmapFileName).is_null());
            EXPECT_EQ(Get(e.get(), &IFormObject::get_ItemIndex), 33);
            BSTR link = Get(e.get(), &IFormObject::get_LinkObjectName);
            EXPECT_FALSE(link.is_null());
            EXPECT_EQ(link, BSTR(""));
            EXPECT_EQ(Get(e.get(), &IFormObject::get_DrawOrder), 36);
            EXPECT_EQ(IsDirty(e.get()), 0);  // Load leaves the flag alone
        }
    }
}

TEST(FormObject, ReadOnlyDoesNotSurviveTheStorageForm) {
    auto e = Create<IFormObject>(CLSID_FormObject);
    // ReadOnly 1 is saved in the storage form, yet loading that storage yields 0.
    e->put_ReadOnly(1);
    auto stg = memstg::NewStorage();
    ASSERT_EQ(e.As<IPersistStorage>()->Save(stg.get(), TRUE), S_OK);
    auto back = Create<IFormObject>(CLSID_FormObject);
    ASSERT_EQ(back.As<IPersistStorage>()->Load(stg.get()), S_OK);
    EXPECT_EQ(Get(back.get(), &IFormObject::get_ReadOnly), 0);

    // The stream form carries it, also for a client that never sets a version.
    auto fromStream = Create<IFormObject>(CLSID_FormObject);
    ULONGLONG end = 0;
    const std::string bytes = SaveStream(e.get());
    // No version is put here, so the element's default version already reads the ReadOnly field
    // from a stream.
    ASSERT_EQ(LoadStream(fromStream.get(), bytes, &end), S_OK);
    EXPECT_EQ(end, bytes.size());
    EXPECT_EQ(Get(fromStream.get(), &IFormObject::get_ReadOnly), 1);
}

// The position is one 8-byte block: a record cut inside it changes neither
// coordinate; the fields before it keep their new values.
TEST(FormObject, RecordCutInsideThePositionBlock) {
    const std::string full = ElementBytes(0x1200, true);
    // The offset of x is the 4- and 2-byte fields plus the two strings Str encodes for "N" and
    // "T". A cut at xAt + 5 therefore leaves 5 of the position block's 8 bytes.
    const std::size_t xAt = 4 + 2 + Str("N").size() + Str("T").size();
    const std::string cut = full.substr(0, xAt + 5);
    for (bool stream : {true, false}) {
        SCOPED_TRACE(stream ? "stream" : "storage");
        auto e = Create<IFormObject>(CLSID_FormObject);
        e->put_x(100);
        e->put_y(101);
        if (stream) {
            // The stream load fails on the short read, while the storage load returns S_OK. In
            // both forms Text has already taken "T", but x and y keep 100 and 101.
            EXPECT_TRUE(FAILED(LoadAt(e.get(), 0x1200, cut)));
        } else {
            EXPECT_EQ(LoadStorageAt(e.get(), 0x1200, cut), S_OK);  // storage Load keeps going
        }
        EXPECT_EQ(Get(e.get(), &IFormObject::get_Text), BSTR("T"));
        EXPECT_EQ(Get(e.get(), &IFormObject::get_x), 100);
        EXPECT_EQ(Get(e.get(), &IFormObject::get_y), 101);
    }
}

TEST(FormObject, SaveFlagsAndFailures) {
    auto e = Create<IFormObject>(CLSID_FormObject);
    e->put_Key(3);
    // A save with FALSE for clearing the dirty flag leaves the element dirty.
    SaveStream(e.get(), FALSE);
    EXPECT_EQ(IsDirty(e.get()), 1);

    // Faults injected through memstg::faults() make the storage save and then the stream save
    // fail, and resetting it to empty ends them. A failed save must leave the dirty flag set.
    memstg::faults() = {-1, "Contents"};
    auto stg = memstg::NewStorage();
    EXPECT_TRUE(FAILED(e.As<IPersistStorage>()->Save(stg.get(), TRUE)));
    memstg::faults() = {10, ""};
    auto stm = memstg::NewStream();
    EXPECT_TRUE(FAILED(e.As<IPersistStream>()->Save(stm.get(), TRUE)));
    memstg::faults() = {};
    EXPECT_EQ(IsDirty(e.get()), 1);

    // SetDirty sets the flag directly either way.
    e->SetDirty(0);
    EXPECT_EQ(IsDirty(e.get()), 0);
    e->SetDirty(1);
    EXPECT_EQ(IsDirty(e.get()), 1);
}

TEST(FormObject, DuplicateCopiesAllButVersionReadOnlyAndTheFlag) {
    auto source = Create<IFormObject>(CLSID_FormObject);
    FillElement(source.get(), 77, 3, 1000);
    source->put_FileVersion(0x0601);

    auto copy = Create<IFormObject>(CLSID_FormObject);
    std::vector<std::string> log;
    ComPtr<Sink> sink(new Sink(DIID__IFormObjectEvents, &log, "s"));
    Advise(copy.get(), DIID__IFormObjectEvents, sink.get());
    LONG ret = 0;
    // Duplicate from another element returns 1, fires no Modify and leaves the copy clean. The
    // copy keeps its own FileVersion (0x1200), not the source's 0x0601.
    ASSERT_EQ(copy->Duplicate(source.get(), &ret), S_OK);
    EXPECT_EQ(ret, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(IsDirty(copy.get()), 0);
    EXPECT_EQ(Get(copy.get(), &IFormObject::get_FileVersion), 0x1200);
    EXPECT_EQ(Get(copy.get(), &IFormObject::get_ReadOnly), 0);
    // Every stored field but ReadOnly came across.
    std::string expected = ElementBytes(0x1200, true, 77, 3, 1000);
    // The last four bytes of the stream image are ReadOnly's field, which Duplicate does not copy,
    // so the expected image has 0 there.
    expected.replace(expected.size() - 4, 4, I32(0));
    EXPECT_EQ(SaveStream(copy.get()), expected);

    auto form = Create<IDispatch>(CLSID_FormInfo);
    // A dispatch object that is not a form element, or a null pointer, still returns S_OK but sets
    // ret to 0 and copies nothing: the ID stays 77.
    ASSERT_EQ(copy->Duplicate(form.get(), &ret), S_OK);
    EXPECT_EQ(ret, 0);
    ASSERT_EQ(copy->Duplicate(nullptr, &ret), S_OK);
    EXPECT_EQ(ret, 0);
    EXPECT_EQ(Get(copy.get(), &IFormObject::get_ID), 77u);
}

}  // namespace
