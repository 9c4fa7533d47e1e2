/*
 * Sets and checks the property values of the seven CSS setting classes by name through IDispatch,
 * and builds style storages holding their newest "Contents" layouts. Each Prop carries a name, a
 * variant type and either a number or a text. ValueOf turns a Prop into a VARIANT for PutProps,
 * and ExpectProps reads each name back and compares both type and value. NewestLayouts pairs each
 * class's stream bytes with the values those bytes should load as. StyleNode files each entry's
 * bytes under the kSettingStorages name at the same index, so the two arrays must keep the same
 * order and length.
 */
#pragma once
// Properties of the CSS settings by name, through late binding, so that one
// table of cases serves all seven classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/latebound.h"
#include "stylefixture.h"
#include "web/guids.h"

namespace styletest {

// A property value: a short (flags and enumerations), a colour, or a text
// (nullptr for a null text).
struct Prop {
    const char* name;
    // Set to VT_I2, VT_UI4 or VT_BSTR by S, C and Tx. ValueOf and ExpectProps treat any type other
    // than VT_BSTR and VT_UI4 as a short.
    VARTYPE vt;
    // Holds the short or the colour. A colour is kept as its bits cast to long, and cast back to
    // ULONG when used, so 0x00336699 comes out unchanged.
    long number = 0;
    // Read only for VT_BSTR. nullptr marks a null text, kept apart from "" in the tables below.
    const char* text = nullptr;
};
// The value is cut to a SHORT on use, so -1 stays -1 and 0x0400 fits.
inline Prop S(const char* name, long v) {
    return {name, VT_I2, v};
}
inline Prop C(const char* name, unsigned long v) {
    return {name, VT_UI4, static_cast<long>(v)};
}
inline Prop Tx(const char* name, const char* text) {
    return {name, VT_BSTR, 0, text};
}

// Sets only the type tag and the one member that matches it. No other part of the VARIANT is
// initialised. The text pointer, null included, goes straight to the BSTR constructor.
inline VARIANT ValueOf(const Prop& p) {
    VARIANT v;
    v.vt = p.vt;
    if (p.vt == VT_BSTR) {
        v.bstrVal = BSTR(p.text);
    } else if (p.vt == VT_UI4) {
        v.ulVal = static_cast<ULONG>(p.number);
    } else {
        v.iVal = static_cast<SHORT>(p.number);
    }
    return v;
}

// Puts the properties in list order through LateBound on the object's IDispatch. The first failing
// Put ends the function through ASSERT, and the streamed name shows which property failed.
inline void PutProps(IUnknown* obj, const std::vector<Prop>& props) {
    ComPtr<IDispatch> d;
    ASSERT_EQ(obj->QueryInterface(IDispatch::kIid, d.put_void()), S_OK);
    LateBound lb(d);
    for (const Prop& p : props) {
        ASSERT_EQ(lb.Put(p.name, ValueOf(p)), S_OK) << p.name;
    }
}

// Every property listed has the value listed.
inline void ExpectProps(IUnknown* obj, const std::vector<Prop>& props) {
    ComPtr<IDispatch> d;
    ASSERT_EQ(obj->QueryInterface(IDispatch::kIid, d.put_void()), S_OK);
    LateBound lb(d);
    for (const Prop& p : props) {
        // Tags every failure in this pass with the property name, because one loop covers all of
        // them.
        SCOPED_TRACE(p.name);
        VARIANT v;
        // A failed Get or a wrong variant type stops the whole check, since the value members
        // could not then be compared. A wrong value only marks a failure, and the loop goes on.
        ASSERT_EQ(lb.Get(p.name, &v), S_OK);
        if (p.vt == VT_BSTR) {
            ASSERT_EQ(v.vt, VT_BSTR);
            EXPECT_EQ(v.bstrVal, BSTR(p.text));
        } else if (p.vt == VT_UI4) {
            ASSERT_EQ(v.vt, VT_UI4);
            EXPECT_EQ(v.ulVal, static_cast<ULONG>(p.number));
        } else {
            ASSERT_EQ(v.vt, VT_I2);
            EXPECT_EQ(v.iVal, static_cast<SHORT>(p.number));
        }
    }
}

// Each class's "Contents" at 0x0400, every field away from its default
// (null and empty texts both among them), and the values it holds.
struct Layout {
    const char* name;
    const CLSID* clsid;
    // The whole stream, built by appending I16, I32 and Str pieces one field after another.
    std::string bytes;
    // Only the arrangement entry lists the leading 0x0400 as a property (Version). The other
    // entries' values begin with the field after it.
    std::vector<Prop> values;
};

// Builds a fresh table on each call. Every entry's bytes start with I16(0x0400). The line and
// pattern entries write their colours with I32, where the value lists give them with C.
inline std::vector<Layout> NewestLayouts() {
    return {
        {"arrangement",
         &CLSID_CssArrangeSetting,
         I16(0x0400) + I16(2) + I16(1) + Str("10px") + Str("20px") + Str("") + Str(nullptr) +
             Str("5"),
         {S("Version", 0x0400), S("Float", 2), S("Position", 1), Tx("Left", "10px"),
          Tx("Top", "20px"), Tx("Width", ""), Tx("Height", nullptr), Tx("Zindex", "5")}},
        {"character spacing",
         &CLSID_CssCharspaceSetting,
         I16(0x0400) + I16(2) + Str("0.5em") + I16(3) + I16(2),
         {S("Space", 2), Tx("SpaceUnit", "0.5em"), S("Position", 3), S("WhiteSpace", 2)}},
        {"font",
         &CLSID_CssFontSetting,
         I16(0x0400) + Str("ＭＳ 明朝") + Str("bold") + Str("italic") + Str("12pt") + I16(-1) +
             I16(0) + I16(1) + I16(-1) + I16(0) + I16(-1) + I16(-1),
         {Tx("FontFamily", "ＭＳ 明朝"), Tx("Weight", "bold"), Tx("Style", "italic"),
          Tx("FontSize", "12pt"), S("Underline", -1), S("LineThrough", 0), S("Overline", 1),
          S("SmallCaps", -1), S("Uppercase", 0), S("Capitalize", -1), S("Hidden", -1)}},
        {"line",
         &CLSID_CssLineSetting,
         I16(0x0400) + I16(2) + Str("1px") + I32(0x0000FF) + I16(-1) + I16(0) + I16(-1) + I16(0) +
             Str("1em") + Str(nullptr) + Str("2em") + Str(""),
         {S("Style", 2), Tx("Width", "1px"), C("Color", 0xFF), S("BorderTop", -1),
          S("BorderRight", 0), S("BorderBottom", -1), S("BorderLeft", 0), Tx("PaddingTop", "1em"),
          Tx("PaddingRight", nullptr), Tx("PaddingBottom", "2em"), Tx("PaddingLeft", "")}},
        {"list mark",
         &CLSID_CssListmarkSetting,
         I16(0x0400) + I16(3) + Str("dot.gif") + Str("Images\\marks"),
         {S("MarkType", 3), Tx("MarkImage", "dot.gif"), Tx("MarkImageFolder", "Images\\marks")}},
        {"paragraph",
         &CLSID_CssParagraphSetting,
         I16(0x0400) + I32(3) + Str("1em") + Str("2em") + Str("3em") + Str("4em") + Str("5em") +
             Str("normal") + Str("150%"),
         {S("TextAlign", 3), Tx("MarginLeft", "1em"), Tx("MarginRight", "2em"), Tx("Indent", "3em"),
          Tx("MarginTop", "4em"), Tx("MarginBottom", "5em"), Tx("WordSpacing", "normal"),
          Tx("LineHeight", "150%")}},
        {"pattern",
         &CLSID_CssPatternSetting,
         I16(0x0400) + I32(0) + I32(0x00336699) + Str("bg.png") + Str("Images\\bg") + Str("top") +
             Str("left") + Str("no-repeat") + Str("fixed"),
         {C("BackColor", 0), C("TextColor", 0x00336699), Tx("BgImage", "bg.png"),
          Tx("BgImageFolder", "Images\\bg"), Tx("VertPos", "top"), Tx("HorzPos", "left"),
          Tx("Repeat", "no-repeat"), Tx("Paste", "fixed")}},
    };
}

// The storages of a style's settings, in the order of NewestLayouts().
inline const char* const kSettingStorages[] = {"CssArrange", "CssCharspace", "CssFont",
                                               "CssLine",    "CssListmark",  "CssParagraph",
                                               "CssPattern"};

// Makes a stream node holding these bytes; isStorage is not set here.
inline std::shared_ptr<memstg::Node> StreamNode(std::string bytes) {
    auto n = std::make_shared<memstg::Node>();
    n->data = std::move(bytes);
    return n;
}

// A style's storage: its "Contents" and the seven settings at their newest
// layouts.
inline std::shared_ptr<memstg::Node> StyleNode(const std::string& contents) {
    auto root = std::make_shared<memstg::Node>();
    root->isStorage = true;
    root->kids["Contents"] = StreamNode(contents);
    // Uses the same bytes that the property tables check. kSettingStorages[i] names layouts[i];
    // for example, index 2 puts the font bytes under "CssFont".
    const std::vector<Layout> layouts = NewestLayouts();
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        auto sub = std::make_shared<memstg::Node>();
        sub->isStorage = true;
        sub->kids["Contents"] = StreamNode(layouts[i].bytes);
        root->kids[kSettingStorages[i]] = sub;
    }
    return root;
}

// A storage tree as text: names in order, each stream's bytes, each
// storage's elements in braces.
inline std::string TreeOf(const memstg::Node& node) {
    std::string out;
    for (const auto& [name, kid] : node.kids) {
        out += name;
        // A stream becomes name=bytes; and a storage becomes name{children}, recursively. For
        // example, a storage S holding a stream "Contents" of "ab" gives "S{Contents=ab;}".
        out += kid->isStorage ? "{" + TreeOf(*kid) + "}" : "=" + kid->data + ";";
    }
    return out;
}

}  // namespace styletest
