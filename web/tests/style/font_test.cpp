// The font object: its stored layout byte by byte, copies, the dirty flag
// and loads that stop inside the stream.
#include <gtest/gtest.h>

#include "stylefixture.h"
#include "testsupport/tempfolder.h"
#include "web/font.h"
#include "web/html.h"

namespace {

using namespace styletest;

// The tests compare int64 values, so any rounding of this size along the way would show up.
constexpr LONGLONG kOddSize = -0x123456789ABCDEF1LL;  // a size no double holds exactly

// Writes the low 32 bits and then the high 32 bits; for example, 0x100000002 becomes I32(2)
// followed by I32(1).
std::string I64(LONGLONG v) {
    return I32(v & 0xFFFFFFFF) + I32((v >> 32) & 0xFFFFFFFF);
}

// The eleven fields of a font's "Contents", the background colour twice.
std::string FontBytes(OLE_COLOR firstBack, const char* name, OLE_COLOR back, OLE_COLOR colour,
                      LONGLONG size) {
    // The layout is: the first background colour, the name, the background colour again, the
    // colour, a 64-bit size, and then six 16-bit fields in the order marked.
    return I32(firstBack) + Str(name) + I32(back) + I32(colour) + I64(size) + I16(-1) /*Bold*/ +
           I16(0) /*Italic*/ + I16(1) /*Strikethrough*/ + I16(0) /*Underline*/ +
           I16(128) /*Charset*/ + I16(700) /*Weight*/;
}

// The fields are zero-initialised, so a getter that writes nothing leaves 0 behind.
struct FontValues {
    BSTR name;
    CY size{};
    VARIANT_BOOL bold = 0, italic = 0, underline = 0, strike = 0;
    SHORT weight = 0, charset = 0;
    OLE_COLOR colour = 0, back = 0;
};

// Calls each getter and ignores the HRESULTs it returns.
FontValues Read(IQorFont* f) {
    FontValues v;
    f->get_Name(&v.name);
    f->get_Size(&v.size);
    f->get_Bold(&v.bold);
    f->get_Italic(&v.italic);
    f->get_Underline(&v.underline);
    f->get_Strikethrough(&v.strike);
    f->get_Weight(&v.weight);
    f->get_Charset(&v.charset);
    f->get_Color(&v.colour);
    f->get_BackColor(&v.back);
    return v;
}

TEST(QorFont, LoadsItsLayoutFieldByFieldAndSavesTheSameBytes) {
    ComPtr<IQorFont> font = New<IQorFont>(CLSID_QorFont);
    // The first background colour is read over by the second.
    ASSERT_EQ(LoadBytes(font.get(),
                        FontBytes(0x111111, "ＭＳ ゴシック", 0x00C0FFEE, 0x000000FF, kOddSize)),
              S_OK);
    FontValues v = Read(font.get());
    EXPECT_EQ(v.name, "ＭＳ ゴシック");
    // The size must come back bit for bit from the stream.
    EXPECT_EQ(v.size.int64, kOddSize);
    EXPECT_EQ(v.back, 0x00C0FFEEu);
    EXPECT_EQ(v.colour, 0x000000FFu);
    EXPECT_EQ(v.bold, -1);
    EXPECT_EQ(v.italic, 0);
    EXPECT_EQ(v.strike, 1);
    EXPECT_EQ(v.underline, 0);
    EXPECT_EQ(v.charset, 128);
    EXPECT_EQ(v.weight, 700);
    EXPECT_FALSE(Dirty(font.get()));
    // Saving writes the current background colour into both slots, so the 0x111111 that was loaded
    // is not kept.
    EXPECT_EQ(SaveBytes(font.get()),
              FontBytes(0x00C0FFEE, "ＭＳ ゴシック", 0x00C0FFEE, 0x000000FF, kOddSize));
}

TEST(QorFont, ANewFontIsBlackOnWhiteWithANullNameThroughACompoundFile) {
    testsupport::TempFolder dir;
    DocFile file(dir / "font.stg");
    ComPtr<IQorFont> fresh = New<IQorFont>(CLSID_QorFont);
    ASSERT_EQ(file.Save(fresh.get()), S_OK);
    ComPtr<IQorFont> loaded = New<IQorFont>(CLSID_QorFont);
    // The name and colour are changed before the load, so the test can show the load overwrites
    // them with the new font's defaults.
    loaded->put_Name("x");
    loaded->put_Color(0x123456);
    ASSERT_EQ(file.Load(loaded.get()), S_OK);
    FontValues v = Read(loaded.get());
    EXPECT_TRUE(v.name.is_null());
    EXPECT_EQ(v.size.int64, 0);
    EXPECT_EQ(v.colour, 0u);
    EXPECT_EQ(v.back, 0xFFFFFFu);
    // Every flag, the weight and the charset are zero.
    EXPECT_EQ(v.bold | v.italic | v.underline | v.strike | v.weight | v.charset, 0);
    EXPECT_FALSE(Dirty(loaded.get()));
}

TEST(QorFont, EveryPropertyRoundTripsThroughACompoundFile) {
    testsupport::TempFolder dir;
    DocFile file(dir / "font.stg");
    ComPtr<IQorFont> font = New<IQorFont>(CLSID_QorFont);
    font->put_Name("");  // empty, not null
    font->put_Size(CY{kOddSize});
    font->put_Bold(-1);
    font->put_Italic(-1);
    font->put_Underline(-1);
    font->put_Strikethrough(-1);
    font->put_Weight(400);
    // A negative charset round-trips as a signed 16-bit value.
    font->put_Charset(-128);
    // A colour with its top bit set is stored unchanged.
    font->put_Color(0x80000008);
    font->put_BackColor(0x00102030);
    ASSERT_EQ(file.Save(font.get()), S_OK);
    ComPtr<IQorFont> loaded = New<IQorFont>(CLSID_QorFont);
    ASSERT_EQ(file.Load(loaded.get()), S_OK);
    FontValues v = Read(loaded.get());
    EXPECT_EQ(v.name, "");
    EXPECT_FALSE(v.name.is_null());
    EXPECT_EQ(v.size.int64, kOddSize);
    // All four flags come back as -1.
    EXPECT_EQ(v.bold & v.italic & v.underline & v.strike, -1);
    EXPECT_EQ(v.weight, 400);
    EXPECT_EQ(v.charset, -128);
    EXPECT_EQ(v.colour, 0x80000008u);
    EXPECT_EQ(v.back, 0x00102030u);
}

TEST(QorFont, CopyGivesEveryValueAndRefusesAnotherKindOfObject) {
    ComPtr<IQorFont> source = New<IQorFont>(CLSID_QorFont);
    ASSERT_EQ(LoadBytes(source.get(), FontBytes(0, "Arial", 0x00ABCDEF, 0x00FEDCBA, kOddSize)),
              S_OK);
    // Italic and underline are changed after the load, so the copy must carry the current values,
    // not the loaded ones.
    source->put_Italic(-1);
    source->put_Underline(-1);
    ComPtr<IQorFont> target = New<IQorFont>(CLSID_QorFont);
    ASSERT_EQ(source->Copy(target.get()), S_OK);
    FontValues a = Read(source.get()), b = Read(target.get());
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.size.int64, kOddSize);  // bit for bit
    EXPECT_EQ(std::tie(b.bold, b.italic, b.underline, b.strike, b.weight, b.charset),
              std::tie(a.bold, a.italic, a.underline, a.strike, a.weight, a.charset));
    EXPECT_EQ(b.colour, a.colour);
    EXPECT_EQ(b.back, a.back);
    // Copy marks the target dirty.
    EXPECT_TRUE(Dirty(target.get()));

    ComPtr<IHtml> html = New<IHtml>(CLSID_Html);
    // Copying into an object of another class is refused, and that object stays clean.
    EXPECT_EQ(source->Copy(html.get()), E_NOINTERFACE);
    EXPECT_FALSE(Dirty(html.get()));
    // A null target answers E_POINTER.
    EXPECT_EQ(source->Copy(nullptr), E_POINTER);
}

TEST(QorFont, PutsMarkItDirtyAndInitNewResetsAllButTheName) {
    ComPtr<IQorFont> font = New<IQorFont>(CLSID_QorFont);
    EXPECT_FALSE(Dirty(font.get()));
    font->put_Weight(700);
    // Any put marks the font dirty.
    EXPECT_TRUE(Dirty(font.get()));
    font->put_Name("Mincho");
    font->put_Color(0xFF);
    font->put_BackColor(0);
    font->put_Size(CY{50000});
    // InitNew with a null storage succeeds, resets every value except the name, and clears the
    // dirty flag.
    ASSERT_EQ(Persist(font.get())->InitNew(nullptr), S_OK);
    EXPECT_FALSE(Dirty(font.get()));
    FontValues v = Read(font.get());
    EXPECT_EQ(v.name, "Mincho");
    EXPECT_EQ(v.weight, 0);
    EXPECT_EQ(v.colour, 0u);
    EXPECT_EQ(v.back, 0xFFFFFFu);
    EXPECT_EQ(v.size.int64, 0);
}

// A load that meets a refused or missing part answers the failure: what
// came before stays read, the name is null, the dirty flag stays.
TEST(QorFont, ALoadStopsAtARefusedName) {
    // The first background colour alone, which is read before the name.
    const std::string head = I32(0x0000AA);
    // The name's UTF-16 bytes with Str's 4-byte count removed.
    const std::string utf16 = Str("Gothic").substr(4);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a stream cut inside the name", head + I32(14) + utf16.substr(0, 5)},
        {"a byte count of 1", head + I32(1) + std::string(8, 'x')},
        {"a byte count above 1 MiB", head + I32(1048578) + std::string(8, 'x')},
        {"no name at all", head},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<IQorFont> font = New<IQorFont>(CLSID_QorFont);
        font->put_Name("before");
        font->put_Color(0x55);
        // Each case fails only after the first background colour has been read.
        EXPECT_TRUE(FAILED(LoadBytes(font.get(), c.bytes)));
        FontValues v = Read(font.get());
        // The colour read before the failure stays, the name becomes null, and the colour put
        // earlier is untouched.
        EXPECT_EQ(v.back, 0x0000AAu);
        EXPECT_TRUE(v.name.is_null());
        EXPECT_EQ(v.colour, 0x55u);
        EXPECT_TRUE(Dirty(font.get()));
    }
    ComPtr<IQorFont> font = New<IQorFont>(CLSID_QorFont);
    // With no "Contents" stream, Load answers STG_E_FILENOTFOUND.
    EXPECT_EQ(Persist(font.get())->Load(EmptyStorage().get()), STG_E_FILENOTFOUND);
}

TEST(QorFont, ASaveThatCannotWriteAnswersTheFailureAndStaysDirty) {
    Faults faults;
    ComPtr<IQorFont> font = New<IQorFont>(CLSID_QorFont);
    font->put_Name("Gothic");
    faults->writeBudget = 10;  // the first colour and part of the name
    ComPtr<IStorage> stg = EmptyStorage();
    // Running out of the write budget answers STG_E_MEDIUMFULL.
    EXPECT_EQ(Persist(font.get())->Save(stg.get(), TRUE), STG_E_MEDIUMFULL);
    EXPECT_TRUE(Dirty(font.get()));
    *faults = memstg::Faults{};
    faults->failCreate = "Contents";
    // Failing to create "Contents" answers STG_E_ACCESSDENIED, and the font still stays dirty.
    EXPECT_EQ(Persist(font.get())->Save(stg.get(), TRUE), STG_E_ACCESSDENIED);
    EXPECT_TRUE(Dirty(font.get()));
}

}  // namespace
