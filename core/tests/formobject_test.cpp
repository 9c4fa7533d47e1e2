/*
 * Exercises a single form element through late binding. For each listed member it resolves the
 * name to its dispid, puts a value, and reads it back as text. An advised sink logs each Modify
 * event, while IsDirty reads the element's flag. Together they show whether a put fires Modify,
 * marks the element dirty, both, or neither. A second test pins the defaults of a newly created
 * element and the answers of its persistence interfaces.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/formobject.h"
#include "testing.h"

namespace {

using namespace coretest;

// Puts a 32-bit value through late binding and answers how the element took
// it: whether it fired Modify and whether it became dirty.
struct PutCase {
    DISPID dispid;
    const char* name;
    VARTYPE vt;
    // modify means exactly one event reaches the sink; dirty means IsDirty reads 1 after the put.
    bool modify;
    bool dirty;
};

TEST(FormObject, EveryPutMarksSetsDirtyOrStoresAsItsMemberSays) {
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
    // A fresh element and sink for each case keep one member's put out of another's log and flag.
    for (const PutCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = Create<IFormObject>(CLSID_FormObject);
        std::vector<std::string> log;
        ComPtr<Sink> sink(new Sink(DIID__IFormObjectEvents, &log, "s"));
        Advise(element.get(), DIID__IFormObjectEvents, sink.get());

        DISPID id = -1;
        const char* names[] = {c.name};
        ASSERT_EQ(element->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
        EXPECT_EQ(id, c.dispid);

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
        DISPID named = DISPID_PROPERTYPUT;
        // A property put passes its value with the single named argument DISPID_PROPERTYPUT.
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
        // Converting to text lets one comparison cover every VARTYPE: the value 7 reads back as
        // "7" whether stored as I2, I4 or UI4.
        ASSERT_EQ(VariantChangeType(&text, &back, 0, VT_BSTR), S_OK);
        EXPECT_EQ(text.bstrVal, BSTR(c.vt == VT_BSTR ? "v" : "7"));
    }
}

TEST(FormObject, NewElementIsUnboundAndClean) {
    auto element = Create<IFormObject>(CLSID_FormObject);
    ULONG id = 0;
    element->get_ID(&id);
    EXPECT_EQ(id, kFormObjectNoID);
    // The name starts non-null, so the null check proves get_Name wrote a null string.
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

}  // namespace
