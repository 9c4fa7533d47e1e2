// A class of VARIANT fields built on the frame the way the spreadsheet style
// classes are: the generated members, the stored VARIANT form in a record
// with a version gate, and the refusal of objects.
#include <gtest/gtest.h>

#include "frame/object.h"
#include "testsupport/testing.h"

inline constexpr IID IID_ITestFont = MakeGuid("8C3F6A52-0B7D-4E61-9D2A-5F1C7E3B9A01");
inline constexpr CLSID CLSID_TestFont = MakeGuid("8C3F6A52-0B7D-4E61-9D2A-5F1C7E3B9A02");

// Each row gives a kind, a number and a name, followed by the type or the parameters. The
// interface and its dispatch table are both built from this one list, so they cannot drift apart.
#define ITESTFONT_MEMBERS(X)                                   \
    X(PROP, 1, Bold, VARIANT)                                  \
    X(PROP, 2, Name, VARIANT)                                  \
    X(METHOD, 3, Duplicate, IDispatch* pDispatch, LONG* pfRet) \
    X(PROP, 4, FileVersion, SHORT)                             \
    X(PROP, 5, ThemeFont, LONG)

FRAME_DUAL_INTERFACE(ITestFont, ITESTFONT_MEMBERS);
FRAME_DISPATCH_TABLE(ITestFont, ITESTFONT_MEMBERS)

namespace {

using namespace coretest;

class CTestFont final
    : public frame::Object<CTestFont, ITestFont, frame::PersistStreamOf<CTestFont>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_TestFont;
// Each row names the field, its type and its default value. A CTestFont therefore starts with
// empty Bold and Name and with zero FileVersion and ThemeFont.
#define TESTFONT_FIELDS(F)                \
    F(Bold, VARIANT, {}, Plain, Copy)     \
    F(Name, VARIANT, {}, Plain, Copy)     \
    F(FileVersion, SHORT, 0, Plain, Copy) \
    F(ThemeFont, LONG, 0, Plain, Copy)
    FRAME_FIELDS(ITestFont, TESTFONT_FIELDS)

    static std::span<const frame::Item<CTestFont>> StreamRecord() {
        using C = CTestFont;
        // FileVersion is not stored. It only gates the items: the ThemeFont item carries 0x1106,
        // and the first test shows it is read at FileVersion 0x1106 and skipped at 0x1105.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_Bold>(),
            frame::Field<&C::m_Name>(),
            frame::Field<&C::m_ThemeFont>(0x1106),
        };
        return record;
    }
};

VARIANT Text(const char* s) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = BSTR(s);
    return v;
}

TEST(VariantFields, StoredFormOfStringAndBooleanWithAGate) {
    auto font = MakeComObject<CTestFont>();
    VARIANT yes;
    yes.vt = VT_BOOL;
    yes.boolVal = VARIANT_TRUE;
    font->put_Bold(yes);
    font->put_Name(Text("Arial Uni"));
    font->put_ThemeFont(2);
    // Each VARIANT is stored as its 16-bit type tag followed by its value. True is stored as -1.
    // The LONG takes 4 bytes. The string takes 24 bytes, which brings the record to 34.
    const std::string record = I16(VT_BOOL) + I16(-1) + I16(VT_BSTR) + Str("Arial Uni") + I32(2);
    EXPECT_EQ(record.size(), 2 + 2 + 2 + 4 + 20 + 4u);
    EXPECT_EQ(SaveStream(static_cast<ITestFont*>(font.get())), record);

    struct Case {
        SHORT version;
        ULONGLONG end;
        LONG themeFont;
    } cases[] = {{0x1105, record.size() - 4, 9}, {0x1106, record.size(), 2}};
    for (const Case& c : cases) {
        auto back = MakeComObject<CTestFont>();
        // The preset 9 survives only when ThemeFont is skipped, which makes the gate visible.
        back->put_ThemeFont(9);
        back->put_FileVersion(c.version);
        ULONGLONG end = 0;
        ASSERT_EQ(LoadStream(static_cast<ITestFont*>(back.get()), record, &end), S_OK);
        EXPECT_EQ(end, c.end);
        VARIANT name, bold;
        LONG theme = 0;
        back->get_Name(&name);
        back->get_Bold(&bold);
        back->get_ThemeFont(&theme);
        EXPECT_EQ(name.vt, VT_BSTR);
        EXPECT_EQ(name.bstrVal, BSTR("Arial Uni"));
        EXPECT_EQ(bold.vt, VT_BOOL);
        EXPECT_EQ(bold.boolVal, VARIANT_TRUE);
        EXPECT_EQ(theme, c.themeFont);
    }
}

TEST(VariantFields, ObjectValuesAreRefusedOnSaveAndNeverCreatedOnLoad) {
    auto font = MakeComObject<CTestFont>();
    auto other = MakeComObject<CTestFont>();
    VARIANT obj;
    obj.vt = VT_DISPATCH;
    obj.pdispVal = other.get();
    // The VARIANT holds a reference of its own, on top of the one `other` keeps.
    other->AddRef();
    font->put_Name(obj);
    font->SetDirty(1);
    auto stm = memstg::NewStream();
    EXPECT_TRUE(FAILED(font->Save(stm.get(), TRUE)));
    // The failed save leaves the dirty flag set, so the change is not taken as saved.
    EXPECT_EQ(font->IsDirty(), S_OK);

    // A stored object: the value stays empty, the load stops at its tag.
    const std::string record = I16(VT_I2) + I16(5) + I16(VT_DISPATCH) + std::string(16, '\x01');
    auto back = MakeComObject<CTestFont>();
    // This value must not survive. The failed load leaves Name empty rather than keeping the old
    // text.
    back->put_Name(Text("kept?"));
    ULONGLONG end = 0;
    EXPECT_TRUE(FAILED(LoadStream(static_cast<ITestFont*>(back.get()), record, &end)));
    // Four bytes are consumed: Bold's tag and value. Bold keeps what it read, even though the load
    // as a whole fails.
    EXPECT_EQ(end, 4u);
    VARIANT name, bold;
    back->get_Name(&name);
    back->get_Bold(&bold);
    EXPECT_EQ(name.vt, VT_EMPTY);
    EXPECT_EQ(bold.vt, VT_I2);
}

TEST(VariantFields, DuplicateCopiesValuesThroughTheGetters) {
    auto src = MakeComObject<CTestFont>();
    src->put_Name(Text("Mincho"));
    src->put_FileVersion(0x1106);
    auto dst = MakeComObject<CTestFont>();
    LONG ok = 0;
    // The source is passed through its interface. ok receives 1 when the copy succeeded.
    EXPECT_EQ(dst->Duplicate(static_cast<ITestFont*>(src.get()), &ok), S_OK);
    EXPECT_EQ(ok, 1);
    VARIANT name;
    dst->get_Name(&name);
    EXPECT_EQ(name.bstrVal, BSTR("Mincho"));
    // The copy is the object's own.
    src->put_Name(Text("Gothic"));
    dst->get_Name(&name);
    EXPECT_EQ(name.bstrVal, BSTR("Mincho"));
}

}  // namespace
