// The seven CSS settings: their layouts byte by byte (the newest and the
// gated old ones), their declarations, copies, InitNew, the dirty flag and
// loads that stop inside the stream.
#include <gtest/gtest.h>

#include "settingsfixture.h"
#include "testsupport/tempfolder.h"
#include "web/css.h"
#include "web/font.h"

namespace {

using namespace styletest;

const CLSID* const kSettingClasses[] = {
    &CLSID_CssArrangeSetting, &CLSID_CssCharspaceSetting, &CLSID_CssFontSetting,
    &CLSID_CssLineSetting,    &CLSID_CssListmarkSetting,  &CLSID_CssParagraphSetting,
    &CLSID_CssPatternSetting,
};

// Returns IUnknown so that one loop can drive all seven classes. Declarations and the property
// helpers then query for what they need.
ComPtr<IUnknown> NewSetting(REFCLSID clsid) {
    return New<IUnknown>(clsid);
}

// The declarations of any of the seven, for a caller in subFolder.
std::string Declarations(IUnknown* obj, const BSTR& subFolder = BSTR()) {
    // Starts from a marker text, so an object that answers none of the seven interfaces shows up
    // as "<no text>" and not as an empty declaration list.
    BSTR text("<no text>");
    if (auto p = coretest::QueryAs<ICssArrangeSetting>(obj)) p->GetStyleString(&text);
    if (auto p = coretest::QueryAs<ICssCharspaceSetting>(obj)) p->GetStyleString(&text);
    if (auto p = coretest::QueryAs<ICssFontSetting>(obj)) p->GetStyleString(&text);
    if (auto p = coretest::QueryAs<ICssLineSetting>(obj)) p->GetStyleString(&text);
    // Only the list mark and the pattern take the caller's sub-folder, because only they write
    // image URLs.
    if (auto p = coretest::QueryAs<ICssListmarkSetting>(obj)) p->GetStyleString(subFolder, &text);
    if (auto p = coretest::QueryAs<ICssParagraphSetting>(obj)) p->GetStyleString(&text);
    if (auto p = coretest::QueryAs<ICssPatternSetting>(obj)) p->GetStyleString(subFolder, &text);
    return text.str();
}

TEST(CssSettings, EachLoadsItsNewestLayoutFieldByFieldAndSavesTheSameBytes) {
    // Each newest layout must load with every property matching, leave the object clean, and save
    // back the identical bytes.
    for (const Layout& l : NewestLayouts()) {
        SCOPED_TRACE(l.name);
        ComPtr<IUnknown> s = NewSetting(*l.clsid);
        ASSERT_EQ(LoadBytes(s.get(), l.bytes), S_OK);
        ExpectProps(s.get(), l.values);
        EXPECT_FALSE(Dirty(s.get()));
        EXPECT_EQ(SaveBytes(s.get()), l.bytes);
    }
}

// Older layouts: the gated fields are not read (the folders take "Images",
// white space keeps its value) and the save writes the newest layout.
TEST(CssSettings, GatedOldLayoutsLoadAndSaveBackAsTheNewest) {
    // For each case, before is put ahead of the load to show which fields the load leaves or
    // resets, values is checked after the load, and saved is the newest layout that the save must
    // write.
    struct Old {
        const char* name;
        const CLSID* clsid;
        std::vector<Prop> before;
        std::string bytes;
        std::vector<Prop> values;
        std::string saved;
    } cases[] = {
        {"character spacing 0x0201",
         &CLSID_CssCharspaceSetting,
         {S("WhiteSpace", 2)},
         I16(0x0201) + I16(1) + Str("2px") + I16(4),
         {S("Version", 0x0201), S("Space", 1), Tx("SpaceUnit", "2px"), S("Position", 4),
          S("WhiteSpace", 2)},
         I16(0x0400) + I16(1) + Str("2px") + I16(4) + I16(2)},
        {"list mark 0x01FF",
         &CLSID_CssListmarkSetting,
         {Tx("MarkImageFolder", "elsewhere")},
         I16(0x01FF) + I16(1) + Str("a.gif"),
         {S("Version", 0x01FF), S("MarkType", 1), Tx("MarkImage", "a.gif"),
          Tx("MarkImageFolder", "Images")},
         I16(0x0400) + I16(1) + Str("a.gif") + Str("Images")},
        // The pattern's folder stands in the middle: the next text follows
        // the image directly.
        {"pattern 0x01FF",
         &CLSID_CssPatternSetting,
         {Tx("BgImageFolder", "elsewhere")},
         I16(0x01FF) + I32(0x00FFFFFF) + I32(0x80000000) + Str("bg.gif") + Str("top") +
             Str("left") + Str("repeat-x") + Str("scroll"),
         {C("BackColor", 0x00FFFFFF), C("TextColor", 0x80000000), Tx("BgImage", "bg.gif"),
          Tx("BgImageFolder", "Images"), Tx("VertPos", "top"), Tx("HorzPos", "left"),
          Tx("Repeat", "repeat-x"), Tx("Paste", "scroll")},
         I16(0x0400) + I32(0x00FFFFFF) + I32(0x80000000) + Str("bg.gif") + Str("Images") +
             Str("top") + Str("left") + Str("repeat-x") + Str("scroll")},
        // A stream that ends before a trailing number keeps that number.
        {"character spacing 0x0400 without its last number",
         &CLSID_CssCharspaceSetting,
         {S("WhiteSpace", 1)},
         I16(0x0400) + I16(0) + Str(nullptr) + I16(0),
         {S("WhiteSpace", 1)},
         I16(0x0400) + I16(0) + Str(nullptr) + I16(0) + I16(1)},
    };
    // In every case the save raises the version to 0x0400 and appends any field the old layout
    // lacked. For example, the 0x0201 spacing gains a final short holding the WhiteSpace 2 that
    // was put before the load.
    for (const Old& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IUnknown> s = NewSetting(*c.clsid);
        PutProps(s.get(), c.before);
        ASSERT_EQ(LoadBytes(s.get(), c.bytes), S_OK);
        ExpectProps(s.get(), c.values);
        EXPECT_FALSE(Dirty(s.get()));
        EXPECT_EQ(SaveBytes(s.get()), c.saved);
        ExpectProps(s.get(), {S("Version", 0x0400)});
    }
}

// The object is filled by puts, not by loading bytes, so the final SaveBytes also shows that
// putting a layout's values gives exactly that layout's bytes.
TEST(CssSettings, EveryPropertyOfEveryClassRoundTripsThroughACompoundFile) {
    testsupport::TempFolder dir;
    for (const Layout& l : NewestLayouts()) {
        SCOPED_TRACE(l.name);
        ComPtr<IUnknown> source = NewSetting(*l.clsid);
        PutProps(source.get(), l.values);
        DocFile file(dir / (std::string(l.name) + ".stg"));
        ASSERT_EQ(file.Save(source.get()), S_OK);
        ComPtr<IUnknown> loaded = NewSetting(*l.clsid);
        ASSERT_EQ(file.Load(loaded.get()), S_OK);
        ExpectProps(loaded.get(), l.values);
        EXPECT_EQ(SaveBytes(loaded.get()), l.bytes);
    }
}

// Holds the properties to put on a fresh object of the class, and the full declaration text
// expected from them.
struct Rendering {
    const CLSID* clsid;
    std::vector<Prop> props;
    const char* expected;
};

// Colours are written with their bytes reversed: 0xFF gives #ff0000, 0x00112233 gives #332211 and
// 0x00FF8000 gives #0080ff. Declarations follow each class's fixed order, whatever order the
// properties were put in.
TEST(CssSettings, DeclarationsFollowEachClassesRules) {
    const Rendering cases[] = {
        // Border sides: the style where a side is on, none elsewhere; the
        // widths top, bottom, left, right; the paddings left, right, top,
        // bottom.
        {&CLSID_CssLineSetting,
         {S("Style", 0), S("BorderTop", -1), S("BorderBottom", 1), C("Color", 0xFF),
          Tx("Width", "1px")},
         "border-style: solid none solid none;border-color: #ff0000;"
         "border-top-width: 1px;border-bottom-width: 1px;"},
        {&CLSID_CssLineSetting, {S("Style", 2)}, "border-style: none none none none;"},
        {&CLSID_CssLineSetting,
         {S("Style", 5), S("BorderTop", -1), S("BorderRight", -1), S("BorderBottom", -1),
          S("BorderLeft", -1), C("Color", 0x00112233), Tx("Width", "3px")},
         "border-style: ridge ridge ridge ridge;border-color: #332211;border-top-width: 3px;"
         "border-bottom-width: 3px;border-left-width: 3px;border-right-width: 3px;"},
        {&CLSID_CssLineSetting,
         {S("Style", 8), Tx("Width", "2px"), S("BorderLeft", -1), C("Color", 0)},
         "border-left-width: 2px;"},
        {&CLSID_CssLineSetting,
         {Tx("PaddingTop", "1"), Tx("PaddingLeft", "2"), Tx("PaddingBottom", "3"),
          Tx("PaddingRight", "4")},
         "padding-left: 2;padding-right: 4;padding-top: 1;padding-bottom: 3;"},
        // Letter spacing: 1 keeps the unit's sign, any other value negates.
        {&CLSID_CssCharspaceSetting,
         {S("Space", 2), Tx("SpaceUnit", "0.5em")},
         "letter-spacing: -0.5em;"},
        {&CLSID_CssCharspaceSetting, {S("Space", 1), Tx("SpaceUnit", "")}, "letter-spacing: ;"},
        {&CLSID_CssCharspaceSetting,
         {S("Space", -3), Tx("SpaceUnit", "1px"), S("Position", 8), S("WhiteSpace", 2)},
         "letter-spacing: -1px;vertical-align: text-bottom;white-space: nowrap;"},
        // Decorations in one declaration, in a fixed order.
        {&CLSID_CssFontSetting,
         {S("Overline", -1), S("Underline", -1)},
         "text-decoration: underline overline;"},
        {&CLSID_CssFontSetting,
         {S("Uppercase", -1), S("Capitalize", 1)},
         "text-transform: uppercase;text-transform: capitalize;"},
        {&CLSID_CssFontSetting,
         {Tx("Style", "italic"), S("SmallCaps", -1), S("LineThrough", -1), Tx("Weight", "bold"),
          Tx("FontSize", "12"), Tx("FontFamily", "Arial")},
         "font-family: Arial;font-size: 12pt;font-weight: bold;font-style: italic;"
         "text-decoration: line-through;font-variant: small-caps;"},
        {&CLSID_CssFontSetting, {S("Hidden", -1)}, ""},
        {&CLSID_CssListmarkSetting,
         {S("MarkType", 3), Tx("MarkImage", "dot.gif")},
         "list-style-type: square;list-style-image: url('dot.gif');"},
        {&CLSID_CssParagraphSetting,
         {Tx("LineHeight", "g"), Tx("WordSpacing", "f"), Tx("Indent", "c"), Tx("MarginBottom", "e"),
          Tx("MarginTop", "d"), Tx("MarginRight", "b"), Tx("MarginLeft", "a"), S("TextAlign", 3)},
         "text-align: center;margin-left: a;margin-right: b;margin-top: d;margin-bottom: e;"
         "text-indent: c;word-spacing: f;line-height: g;"},
        {&CLSID_CssArrangeSetting,
         {Tx("Zindex", "5"), Tx("Height", "4px"), Tx("Width", "3px"), Tx("Top", "2px"),
          Tx("Left", "1px"), S("Position", 2), S("Float", 1)},
         "float: left;position: relative;left: 1px;top: 2px;width: 3px;height: 4px;z-index: 5;"},
        // Background positions: both set give two declarations, the
        // vertical one alone the combined form with a blank before ";".
        {&CLSID_CssPatternSetting,
         {Tx("VertPos", "top"), Tx("HorzPos", "left")},
         "background-position-y: top;background-position-x: left;"},
        {&CLSID_CssPatternSetting, {Tx("VertPos", "top")}, "background-position: top ;"},
        {&CLSID_CssPatternSetting, {Tx("HorzPos", "50%")}, "background-position-x: 50%;"},
        {&CLSID_CssPatternSetting,
         {C("BackColor", 0), C("TextColor", 0x00FF8000), Tx("BgImage", "bg.gif"),
          Tx("Repeat", "no-repeat"), Tx("Paste", "fixed")},
         "background-color: #000000;color: #0080ff;background-image: url('bg.gif');"
         "background-repeat: no-repeat;background-attachment: fixed;"},
        // Empty texts are not set, like null ones.
        {&CLSID_CssArrangeSetting, {Tx("Left", ""), Tx("Top", "")}, ""},
    };
    // Every case starts from a new object, so only the listed properties differ from the defaults.
    // Declarations gets a null sub-folder, so image URLs are included.
    for (const Rendering& c : cases) {
        SCOPED_TRACE(c.expected);
        ComPtr<IUnknown> s = NewSetting(*c.clsid);
        PutProps(s.get(), c.props);
        EXPECT_EQ(Declarations(s.get()), c.expected);
    }
}

// A font size that is a whole number of points, with or without "pt", is
// written in points; any other text as it stands. Values outside a keyword
// table write nothing.
TEST(CssSettings, FontSizesAndValuesOutsideTheirTables) {
    // Worked examples: "007" becomes "7pt", while "1.5em", "pt", "-2", "12 pt" and "99999999999"
    // pass through unchanged, and an empty size writes nothing. The keyword cases put values such
    // as Float 3 or TextAlign -1, and each leaves its object with no declaration at all.
    const Rendering cases[] = {
        {&CLSID_CssFontSetting, {Tx("FontSize", "10pt")}, "font-size: 10pt;"},
        {&CLSID_CssFontSetting, {Tx("FontSize", "007")}, "font-size: 7pt;"},
        {&CLSID_CssFontSetting, {Tx("FontSize", "1.5em")}, "font-size: 1.5em;"},
        {&CLSID_CssFontSetting, {Tx("FontSize", "x-large")}, "font-size: x-large;"},
        {&CLSID_CssFontSetting, {Tx("FontSize", "pt")}, "font-size: pt;"},
        {&CLSID_CssFontSetting, {Tx("FontSize", "-2")}, "font-size: -2;"},
        {&CLSID_CssFontSetting, {Tx("FontSize", "12 pt")}, "font-size: 12 pt;"},
        {&CLSID_CssFontSetting, {Tx("FontSize", "99999999999")}, "font-size: 99999999999;"},
        {&CLSID_CssFontSetting, {Tx("FontSize", "")}, ""},
        {&CLSID_CssArrangeSetting, {S("Float", 3), S("Position", -1)}, ""},
        {&CLSID_CssCharspaceSetting, {S("Position", 9), S("WhiteSpace", 3)}, ""},
        {&CLSID_CssListmarkSetting, {S("MarkType", 9)}, ""},
        {&CLSID_CssParagraphSetting, {S("TextAlign", 5)}, ""},
        {&CLSID_CssParagraphSetting, {S("TextAlign", -1)}, ""},
        {&CLSID_CssLineSetting, {S("Style", 9), C("Color", 0), S("BorderTop", -1)}, ""},
        {&CLSID_CssLineSetting, {S("Style", -1), C("Color", 0)}, ""},
    };
    for (const Rendering& c : cases) {
        SCOPED_TRACE(c.expected);
        ComPtr<IUnknown> s = NewSetting(*c.clsid);
        PutProps(s.get(), c.props);
        EXPECT_EQ(Declarations(s.get()), c.expected);
    }
}

TEST(CssSettings, ANewObjectWritesNothingAndIsClean) {
    // Every class, new, writes nothing for either a null or an empty sub-folder, is clean, and
    // reports its own CLSID through GetClassID.
    for (const CLSID* clsid : kSettingClasses) {
        ComPtr<IUnknown> s = NewSetting(*clsid);
        EXPECT_EQ(Declarations(s.get()), "");
        EXPECT_EQ(Declarations(s.get(), BSTR("")), "");
        EXPECT_FALSE(Dirty(s.get()));
        CLSID reported{};
        EXPECT_EQ(Persist(s.get())->GetClassID(&reported), S_OK);
        EXPECT_EQ(reported, *clsid);
    }
}

// Only a caller without a sub-folder (a null one) gets the list-mark image;
// the empty sub-folder of the document's own styles does not.
TEST(CssSettings, TheListMarkImageOnlyForANullSubFolder) {
    ComPtr<IUnknown> s = NewSetting(CLSID_CssListmarkSetting);
    PutProps(s.get(), {S("MarkType", 3), Tx("MarkImage", "dot.gif")});
    // A null BSTR and BSTR("") are different inputs here: only the null one adds list-style-image.
    EXPECT_EQ(Declarations(s.get(), BSTR()),
              "list-style-type: square;list-style-image: url('dot.gif');");
    EXPECT_EQ(Declarations(s.get(), BSTR("")), "list-style-type: square;");
    EXPECT_EQ(Declarations(s.get(), BSTR("sub")), "list-style-type: square;");
}

TEST(CssSettings, ImagePathsFromThePagesFolder) {
    ComPtr<ICssListmarkSetting> mark = New<ICssListmarkSetting>(CLSID_CssListmarkSetting);
    ComPtr<ICssPatternSetting> pattern = New<ICssPatternSetting>(CLSID_CssPatternSetting);
    mark->put_MarkImage("dot.gif");
    pattern->put_BgImage("bg.gif");
    pattern->put_BgImageFolder("Images\\Back");
    BSTR path;
    // A fresh list mark's folder is "Images". From the root the path becomes ".\Images\dot.gif",
    // and from inside "Images" it is the bare name.
    ASSERT_EQ(mark->GetMarkImagePathName("", &path), S_OK);
    EXPECT_EQ(path, ".\\Images\\dot.gif");
    ASSERT_EQ(mark->GetMarkImagePathName("Images", &path), S_OK);
    EXPECT_EQ(path, "dot.gif");
    // From "Pages\A" the path climbs two levels before entering the folder "Images\Back".
    ASSERT_EQ(pattern->GetBgImagePathName("Pages\\A", &path), S_OK);
    EXPECT_EQ(path, "..\\..\\Images\\Back\\bg.gif");
    // No fixed limit on a path's length.
    const std::string longName(400, 'n');
    // A 400-character name, read from its own folder, must come back whole and unchanged.
    pattern->put_BgImage(longName.c_str());
    ASSERT_EQ(pattern->GetBgImagePathName("Images\\Back", &path), S_OK);
    EXPECT_EQ(path, longName);
}

TEST(CssSettings, CopyPutsEveryPropertyVersionIncludedOnAnObjectOfItsKind) {
    for (const Layout& l : NewestLayouts()) {
        SCOPED_TRACE(l.name);
        ComPtr<IUnknown> source = NewSetting(*l.clsid);
        ASSERT_EQ(LoadBytes(source.get(), l.bytes), S_OK);
        // The version is changed after the load, so the check can show that Copy carries the
        // source's current version and not the value from the layout.
        PutProps(source.get(), {S("Version", 0x0300)});
        ComPtr<IUnknown> target = NewSetting(*l.clsid);
        ComPtr<IDispatch> to = coretest::QueryAs<IDispatch>(target.get());
        LateBound from(coretest::QueryAs<IDispatch>(source.get()));
        VARIANT arg;
        arg.vt = VT_DISPATCH;
        arg.pdispVal = to.get();
        // The VARIANT holds its own reference to the target, which is why it is released before
        // the slot is reused for the font.
        to->AddRef();
        ASSERT_EQ(from.Call("Copy", {arg}), S_OK);
        std::vector<Prop> values = l.values;
        // The layout's Version is dropped from the expected values because the put above replaced
        // it. The copied version is checked on its own on the next line.
        std::erase_if(values, [](const Prop& p) { return std::string(p.name) == "Version"; });
        ExpectProps(target.get(), values);
        ExpectProps(target.get(), {S("Version", 0x0300)});
        // The copy sets the target's modified flag, and the source stays clean because putting its
        // version did not set it.
        EXPECT_TRUE(Dirty(target.get()));
        EXPECT_FALSE(Dirty(source.get()));

        // Another kind of object is refused and keeps its values.
        ComPtr<IQorFont> font = New<IQorFont>(CLSID_QorFont);
        arg.pdispVal->Release();
        arg.pdispVal = font.get();
        font->AddRef();
        // Copy is refused with E_NOINTERFACE when the argument is an object of another class, and
        // the font stays clean.
        EXPECT_EQ(from.Call("Copy", {arg}), E_NOINTERFACE);
        EXPECT_FALSE(Dirty(font.get()));
    }
}

TEST(CssSettings, PutsMarkDirtyButVersionDoesNotAndInitNewResetsItsOwnFields) {
    for (const CLSID* clsid : kSettingClasses) {
        ComPtr<IUnknown> s = NewSetting(*clsid);
        // Putting only the version must leave each of the seven classes clean.
        PutProps(s.get(), {S("Version", 0x0100)});
        EXPECT_FALSE(Dirty(s.get()));
    }
    ComPtr<IUnknown> line = NewSetting(CLSID_CssLineSetting);
    PutProps(line.get(), {S("Style", 2), Tx("Width", "1px"), C("Color", 5), S("BorderTop", -1),
                          S("BorderLeft", -1)});
    EXPECT_TRUE(Dirty(line.get()));
    ASSERT_EQ(Persist(line.get())->InitNew(EmptyStorage().get()), S_OK);
    // InitNew resets the style, the colour and the sides but keeps the width text, and, unlike
    // Html, it does not clear the modified flag.
    ExpectProps(line.get(), {S("Style", 8), Tx("Width", "1px"), C("Color", 0x80000000),
                             S("BorderTop", 0), S("BorderLeft", 0)});
    EXPECT_TRUE(Dirty(line.get()));  // InitNew leaves the flag alone

    ComPtr<IUnknown> mark = NewSetting(CLSID_CssListmarkSetting);
    PutProps(mark.get(), {S("MarkType", 2), Tx("MarkImage", "a.gif"), Tx("MarkImageFolder", "x")});
    ASSERT_EQ(Persist(mark.get())->InitNew(EmptyStorage().get()), S_OK);
    // The list mark's InitNew resets the type and the folder and leaves the image text as it was.
    ExpectProps(mark.get(),
                {S("MarkType", 0), Tx("MarkImage", "a.gif"), Tx("MarkImageFolder", "Images")});

    ComPtr<IUnknown> pattern = NewSetting(CLSID_CssPatternSetting);
    PutProps(pattern.get(), {C("BackColor", 1), C("TextColor", 2), Tx("BgImageFolder", "y"),
                             Tx("Repeat", "repeat")});
    ASSERT_EQ(Persist(pattern.get())->InitNew(EmptyStorage().get()), S_OK);
    // The pattern's InitNew resets both colours and the folder but keeps the repeat text.
    ExpectProps(pattern.get(), {C("BackColor", 0x80FFFFFF), C("TextColor", 0x80000000),
                                Tx("BgImageFolder", "Images"), Tx("Repeat", "repeat")});

    // The character spacing leaves an empty "Contents" behind; the others
    // touch no storage.
    ComPtr<IStorage> stg = EmptyStorage();
    ASSERT_EQ(Persist(NewSetting(CLSID_CssCharspaceSetting).get())->InitNew(stg.get()), S_OK);
    EXPECT_EQ(ContentsOf(stg.get()), "");
    ComPtr<IStorage> other = EmptyStorage();
    ASSERT_EQ(Persist(NewSetting(CLSID_CssParagraphSetting).get())->InitNew(other.get()), S_OK);
    EXPECT_EQ(ContentsOf(other.get()), "<none>");
}

// A load ends where the stream fails it, answers the failure and keeps what
// it read; the fields after keep their values and the object stays dirty.
TEST(CssSettings, ALoadStopsWhereTheStreamFailsIt) {
    // Holds the line setting's fields up to the first padding text: style 2, width "1px", colour
    // 0xFF and four side shorts. The expected values after each failing load come from here.
    const std::string head =
        I16(0x0400) + I16(2) + Str("1px") + I32(0xFF) + I16(-1) + I16(0) + I16(-1) + I16(0);
    // Drops the first four bytes of the encoded "3em", the byte count that each case replaces with
    // its own, and keeps the UTF-16 text.
    const std::string utf16 = Str("3em").substr(4);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut inside a text", head + I32(8) + utf16.substr(0, 3)},
        {"a byte count of 1", head + I32(1) + utf16},
        {"a byte count above 1,048,576", head + I32(1048578) + utf16},
        {"an odd byte count", head + I32(7) + utf16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<IUnknown> line = NewSetting(CLSID_CssLineSetting);
        PutProps(line.get(), {Tx("PaddingTop", "before"), Tx("PaddingLeft", "kept")});
        // Every case fails on the first padding text. PaddingTop therefore keeps "before", because
        // the failed text is never assigned, and PaddingLeft after it keeps "kept".
        EXPECT_TRUE(FAILED(LoadBytes(line.get(), c.bytes)));
        ExpectProps(line.get(),
                    {S("Style", 2), Tx("Width", "1px"), C("Color", 0xFF), S("BorderBottom", -1),
                     Tx("PaddingTop", "before"), Tx("PaddingLeft", "kept")});
        EXPECT_TRUE(Dirty(line.get()));
    }
    // A number cut in the middle is no shorter layout but a damaged one.
    ComPtr<IUnknown> space = NewSetting(CLSID_CssCharspaceSetting);
    // The stream ends one byte into the Position short. The load fails with Space 1 already read
    // and Position left at 0.
    EXPECT_TRUE(FAILED(LoadBytes(space.get(), I16(0x0400) + I16(1) + Str("1px") + "\x03")));
    ExpectProps(space.get(), {S("Space", 1), S("Position", 0)});
    // A storage without a "Contents" stream makes Load answer STG_E_FILENOTFOUND.
    EXPECT_EQ(Persist(space.get())->Load(EmptyStorage().get()), STG_E_FILENOTFOUND);
}

TEST(CssSettings, ASaveThatCannotWriteAnswersTheFailureAndStaysDirty) {
    // The properties are put rather than loaded, so the object starts dirty and every failure
    // below must leave it that way.
    for (const Layout& l : NewestLayouts()) {
        SCOPED_TRACE(l.name);
        ComPtr<IUnknown> s = NewSetting(*l.clsid);
        PutProps(s.get(), l.values);
        ASSERT_TRUE(Dirty(s.get()));
        Faults faults;
        faults->writeBudget = 3;  // the version, not the field after it
        ComPtr<IStorage> stg = EmptyStorage();
        EXPECT_EQ(Persist(s.get())->Save(stg.get(), TRUE), STG_E_MEDIUMFULL);
        // Only the version short was written before the limit stopped the save, and the flag stays
        // set.
        EXPECT_EQ(ContentsOf(stg.get()), I16(0x0400));
        EXPECT_TRUE(Dirty(s.get()));
        faults->writeBudget = -1;
        faults->failCreate = "Contents";
        // With the write limit set back, the failed creation of "Contents" is what stops this
        // save, and it answers STG_E_ACCESSDENIED.
        EXPECT_EQ(Persist(s.get())->Save(stg.get(), TRUE), STG_E_ACCESSDENIED);
        EXPECT_TRUE(Dirty(s.get()));
    }
}

}  // namespace
