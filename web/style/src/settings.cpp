// The seven CSS setting objects, each as its table of fields and its order
// of declarations (settingfamily.h does the rest).
#include <charconv>
#include <climits>

#include "frame/registry.h"
#include "settingfamily.h"
#include "web/css.h"
#include "web/format.h"
#include "web/markup.h"
#include "web/webstrings.h"

namespace web::style {

namespace {

using T = SettingType;

// The first field of every class. It has no gate, so it is always read first, and its value then
// gates the fields after it.
constexpr SettingField kVersionField{.name = "Version", .type = T::kShort, .number = kWebVersion};
constexpr const char* kDefaultFolder = "Images";
// The top bit is set, so the LONG is negative and no colour declaration is written for it.
constexpr LONG kNoColour = static_cast<LONG>(0x80000000);
// Also has the top bit set, so it too writes no declaration; only its lower bits differ from
// kNoColour.
constexpr LONG kNoBackColour = static_cast<LONG>(0x80FFFFFF);

// Keywords by value; 0 is "none" and never written.
constexpr const char* kFloats[] = {"none", "left", "right"};
constexpr const char* kPositions[] = {"none", "absolute", "relative"};
constexpr const char* kVerticalAligns[] = {"none",     "baseline", "super",  "sub",        "top",
                                           "text-top", "middle",   "bottom", "text-bottom"};
constexpr const char* kWhiteSpaces[] = {"none", "pre", "nowrap"};
constexpr const char* kMarkTypes[] = {"none",        "disc",        "circle",
                                      "square",      "decimal",     "upper-alpha",
                                      "lower-alpha", "upper-roman", "lower-roman"};
constexpr const char* kTextAligns[] = {"none", "left", "right", "center", "justify"};
// Border styles: here 0 is a style, and the last one means no border.
constexpr const char* kBorderStyles[] = {"solid", "dotted", "dashed", "double", "groove",
                                         "ridge", "inset",  "outset", "none"};
// The index of none in kBorderStyles and the default Style. The Border rule writes nothing for
// this value or any value above it.
constexpr LONG kNoBorder = 8;

// A text with a null default, read from the first version on and kept by InitNew. A formatId of 0
// leaves its output to a rule.
constexpr SettingField Text(const char* name, UINT formatId = 0) {
    return {.name = name, .type = T::kText, .formatId = formatId};
}
// A flag defaulting to 0, which writes nothing.
constexpr SettingField Flag(const char* name, UINT formatId = 0, bool initNew = false) {
    return {.name = name, .type = T::kFlag, .initNew = initNew, .formatId = formatId};
}
// The default value is 0, which KeywordOf turns into no declaration.
constexpr SettingField Keyword(const char* name, std::span<const char* const> keywords,
                               UINT formatId, T type = T::kShort) {
    return {.name = name, .type = type, .keywords = keywords, .formatId = formatId};
}
// An image folder: from version 0x0200 on; older layouts imply "Images".
constexpr SettingField ImageFolder(const char* name) {
    // Below stored version 0x0200 the folder is not read and becomes Images. InitNew resets it to
    // Images too.
    return {.name = name,
            .type = T::kText,
            .text = kDefaultFolder,
            .gate = 0x0200,
            .belowGate = BelowGate::kDefault,
            .initNew = true};
}

// Returns a reference into the values; i must be one of the class's enum values.
const LONG& Number(const DeclarationInput& in, int i) {
    return in.values[static_cast<std::size_t>(i)].number;
}
const BSTR& TextOf(const DeclarationInput& in, int i) {
    return in.values[static_cast<std::size_t>(i)].text;
}

// ---- arrangement

class CCssArrangeSetting final : public CssSetting<CCssArrangeSetting, ICssArrangeSetting, 8> {
  public:
    // kClsid and kProgId identify the class to the registration below.
    static constexpr const CLSID& kClsid = CLSID_CssArrangeSetting;
    static constexpr const char* kProgId = "QorWeb.CssArrangeSetting.1";
    // Each enumerator is the index of its field in the field table and in the values, so the two
    // orders must match.
    enum : int { kVersion, kFloat, kPosition, kLeft, kTop, kWidth, kHeight, kZindex };

    static const SettingClass& Class() {
        // Every field is read from the first version on. InitNew resets none of them, so a
        // re-initialised object keeps the values it held.
        static constexpr SettingField fields[] = {
            kVersionField,
            Keyword("Float", kFloats, kIdsCssFloat),
            Keyword("Position", kPositions, kIdsCssPosition),
            Text("Left", kIdsCssLeft),
            Text("Top", kIdsCssTop),
            Text("Width", kIdsCssWidth),
            Text("Height", kIdsCssHeight),
            Text("Zindex", kIdsCssZIndex),
        };
        // Version never writes a declaration; the rest follow stored order.
        static constexpr Declaration order[] = {{kFloat}, {kPosition}, {kLeft},  {kTop},
                                                {kWidth}, {kHeight},   {kZindex}};
        static constexpr SettingClass c{fields, order};
        return c;
    }

    // Version is a settable property like the others, but putting it does not mark the object
    // dirty, because it sits at index 0.
    CSS_SETTING_PROPERTY(Float, SHORT)
    CSS_SETTING_PROPERTY(Position, SHORT)
    CSS_SETTING_PROPERTY(Left, BSTR)
    CSS_SETTING_PROPERTY(Top, BSTR)
    CSS_SETTING_PROPERTY(Width, BSTR)
    CSS_SETTING_PROPERTY(Height, BSTR)
    CSS_SETTING_PROPERTY(Zindex, BSTR)
    CSS_SETTING_PROPERTY(Version, SHORT)
    HRESULT GetStyleString(BSTR* pbstrText) override { return StyleText(BSTR(), pbstrText); }
};

// ---- character spacing

class CCssCharspaceSetting final
    : public CssSetting<CCssCharspaceSetting, ICssCharspaceSetting, 5> {
  public:
    static constexpr const CLSID& kClsid = CLSID_CssCharspaceSetting;
    static constexpr const char* kProgId = "QorWeb.CssCharspaceSetting.1";
    // WhiteSpace is last in the field table, so its gated bytes are the last of the stream.
    enum : int { kVersion, kSpace, kSpaceUnit, kPosition, kWhiteSpace };

    static const SettingClass& Class() {
        // Space and SpaceUnit have no format, so only the LetterSpacing rule writes them.
        // WhiteSpace is read only from stored version 0x0202 on, and it keeps its value when the
        // layout is older.
        static constexpr SettingField fields[] = {
            kVersionField,
            {.name = "Space", .type = T::kShort},
            Text("SpaceUnit"),
            Keyword("Position", kVerticalAligns, kIdsCssVerticalAlign),
            {.name = "WhiteSpace",
             .type = T::kShort,
             .gate = 0x0202,
             .keywords = kWhiteSpaces,
             .formatId = kIdsCssWhiteSpace},
        };
        // Letter spacing comes first, then the vertical alignment and white-space keywords.
        static constexpr Declaration order[] = {{-1, &LetterSpacing}, {kPosition}, {kWhiteSpace}};
        // The third member makes InitNew create an empty Contents stream when it is given a
        // storage.
        static constexpr SettingClass c{fields, order, true};
        return c;
    }

    CSS_SETTING_PROPERTY(Space, SHORT)
    CSS_SETTING_PROPERTY(SpaceUnit, BSTR)
    CSS_SETTING_PROPERTY(Position, SHORT)
    CSS_SETTING_PROPERTY(Version, SHORT)
    CSS_SETTING_PROPERTY(WhiteSpace, SHORT)
    HRESULT GetStyleString(BSTR* pbstrText) override { return StyleText(BSTR(), pbstrText); }

  private:
    // Space is a sign: 1 the unit text as it is, any other non-zero value
    // the unit text negated; an empty unit still writes the declaration.
    static void LetterSpacing(const DeclarationInput& in, std::string& out) {
        // For example, Space 1 with unit 2px writes 2px, Space 2 or -1 writes -2px, and Space 0
        // writes nothing whatever the unit.
        const LONG space = Number(in, kSpace);
        if (space == 0) return;
        std::string value = space == 1 ? std::string() : std::string("-");
        value += TextOf(in, kSpaceUnit).view();
        AppendDeclaration(out, kIdsCssLetterSpacing, value);
    }
};

// ---- font

class CCssFontSetting final : public CssSetting<CCssFontSetting, ICssFontSetting, 12> {
  public:
    static constexpr const CLSID& kClsid = CLSID_CssFontSetting;
    static constexpr const char* kProgId = "QorWeb.CssFontSetting.1";
    enum : int {
        kVersion,
        kFontFamily,
        kWeight,
        kStyle,
        kFontSize,
        kUnderline,
        kLineThrough,
        kOverline,
        kSmallCaps,
        kUppercase,
        kCapitalize,
        kHidden
    };

    static const SettingClass& Class() {
        // FontSize and the three line flags have no format; the FontSize and Decoration rules
        // write them.
        static constexpr SettingField fields[] = {
            kVersionField,
            Text("FontFamily", kIdsCssFontFamily),
            Text("Weight", kIdsCssFontWeight),
            Text("Style", kIdsCssFontStyle),
            Text("FontSize"),
            Flag("Underline"),
            Flag("LineThrough"),
            Flag("Overline"),
            Flag("SmallCaps", kIdsCssSmallCaps),
            Flag("Uppercase", kIdsCssUppercase),
            Flag("Capitalize", kIdsCssCapitalize),
            Flag("Hidden"),  // kept, copied and saved; it writes nothing
        };
        // Decoration sits between style and small caps, away from the stored place of its fields.
        static constexpr Declaration order[] = {{kFontFamily}, {-1, &FontSize},   {kWeight},
                                                {kStyle},      {-1, &Decoration}, {kSmallCaps},
                                                {kUppercase},  {kCapitalize}};
        static constexpr SettingClass c{fields, order};
        return c;
    }

    CSS_SETTING_PROPERTY(Underline, VARIANT_BOOL)
    CSS_SETTING_PROPERTY(LineThrough, VARIANT_BOOL)
    CSS_SETTING_PROPERTY(Overline, VARIANT_BOOL)
    CSS_SETTING_PROPERTY(SmallCaps, VARIANT_BOOL)
    CSS_SETTING_PROPERTY(Uppercase, VARIANT_BOOL)
    CSS_SETTING_PROPERTY(Capitalize, VARIANT_BOOL)
    CSS_SETTING_PROPERTY(Hidden, VARIANT_BOOL)
    CSS_SETTING_PROPERTY(FontFamily, BSTR)
    CSS_SETTING_PROPERTY(Style, BSTR)
    CSS_SETTING_PROPERTY(FontSize, BSTR)
    CSS_SETTING_PROPERTY(Version, SHORT)
    CSS_SETTING_PROPERTY(Weight, BSTR)
    HRESULT GetStyleString(BSTR* pbstrText) override { return StyleText(BSTR(), pbstrText); }

  private:
    // A whole number of points, with or without "pt", in the table's
    // format; any other size as it is written.
    static void FontSize(const DeclarationInput& in, std::string& out) {
        // 12 and 12pt both give the numeric format with 12. 12px parses 12 but stops before the
        // end, and pt alone leaves no digits, so both go out as text. A sign such as -3 fails the
        // unsigned parse and goes out as text too.
        std::string_view size = TextOf(in, kFontSize).view();
        if (size.empty()) return;
        std::string_view digits = size;
        if (digits.ends_with("pt")) digits.remove_suffix(2);
        unsigned points = 0;
        const char* end = digits.data() + digits.size();
        auto [at, error] = std::from_chars(digits.data(), end, points);
        // Points above INT_MAX would not fit the int passed to the format, so they also take the
        // text path.
        if (!digits.empty() && error == std::errc() && at == end && points <= INT_MAX) {
            AppendPrintf(out, WebString(kIdsCssFontSize), {static_cast<int>(points)});
        } else {
            AppendDeclaration(out, kIdsCssFontSizeText, size);
        }
    }
    // Writes one declaration for all three flags in a fixed order. For example, underline and
    // overline set give the table text followed by underline overline and a semicolon.
    static void Decoration(const DeclarationInput& in, std::string& out) {
        const bool under = Number(in, kUnderline) != 0;
        const bool through = Number(in, kLineThrough) != 0;
        const bool over = Number(in, kOverline) != 0;
        if (!under && !through && !over) return;
        out += WebString(kIdsCssTextDecoration);
        if (under) out += " underline";
        if (through) out += " line-through";
        if (over) out += " overline";
        out += ';';
    }
};

// ---- border lines and padding

class CCssLineSetting final : public CssSetting<CCssLineSetting, ICssLineSetting, 12> {
  public:
    static constexpr const CLSID& kClsid = CLSID_CssLineSetting;
    static constexpr const char* kProgId = "QorWeb.CssLineSetting.1";
    enum : int {
        kVersion,
        kStyle,
        kWidth,
        kColor,
        kBorderTop,
        kBorderRight,
        kBorderBottom,
        kBorderLeft,
        kPaddingTop,
        kPaddingRight,
        kPaddingBottom,
        kPaddingLeft
    };

    static const SettingClass& Class() {
        // InitNew resets Style to kNoBorder, Color to kNoColour and the four side flags to 0, but
        // keeps Width and the paddings.
        static constexpr SettingField fields[] = {
            kVersionField,
            {.name = "Style", .type = T::kShort, .number = kNoBorder, .initNew = true},
            Text("Width"),
            {.name = "Color", .type = T::kColour, .number = kNoColour, .initNew = true},
            Flag("BorderTop", 0, true),
            Flag("BorderRight", 0, true),
            Flag("BorderBottom", 0, true),
            Flag("BorderLeft", 0, true),
            Text("PaddingTop", kIdsCssPaddingTop),
            Text("PaddingRight", kIdsCssPaddingRight),
            Text("PaddingBottom", kIdsCssPaddingBottom),
            Text("PaddingLeft", kIdsCssPaddingLeft),
        };
        // Border style and colour come first, then side widths, then paddings in left, right, top,
        // bottom order, unlike their stored order.
        static constexpr Declaration order[] = {{-1, &Border},  {-1, &SideWidths},
                                                {kPaddingLeft}, {kPaddingRight},
                                                {kPaddingTop},  {kPaddingBottom}};
        static constexpr SettingClass c{fields, order};
        return c;
    }

    CSS_SETTING_PROPERTY(Version, SHORT)
    CSS_SETTING_PROPERTY(Style, SHORT)
    CSS_SETTING_PROPERTY(Width, BSTR)
    CSS_SETTING_PROPERTY(Color, OLE_COLOR)
    CSS_SETTING_PROPERTY(BorderTop, VARIANT_BOOL)
    CSS_SETTING_PROPERTY(BorderRight, VARIANT_BOOL)
    CSS_SETTING_PROPERTY(BorderBottom, VARIANT_BOOL)
    CSS_SETTING_PROPERTY(BorderLeft, VARIANT_BOOL)
    CSS_SETTING_PROPERTY(PaddingTop, BSTR)
    CSS_SETTING_PROPERTY(PaddingRight, BSTR)
    CSS_SETTING_PROPERTY(PaddingBottom, BSTR)
    CSS_SETTING_PROPERTY(PaddingLeft, BSTR)
    HRESULT GetStyleString(BSTR* pbstrText) override { return StyleText(BSTR(), pbstrText); }

  private:
    // The style on the sides that carry the border, "none" on the others,
    // then the colour; a style outside the table is no border either.
    static void Border(const DeclarationInput& in, std::string& out) {
        // A style outside 0 to 7 ends the rule before the colour too. Style 3 (double) with only
        // BorderTop and BorderLeft set passes double, none, none, double in top, right, bottom,
        // left order.
        const LONG style = Number(in, kStyle);
        if (style < 0 || style >= kNoBorder) return;
        const char* keyword = kBorderStyles[style];
        auto side = [&](int flag) { return Number(in, flag) != 0 ? keyword : "none"; };
        AppendPrintf(
            out, WebString(kIdsCssBorderStyleSides),
            {side(kBorderTop), side(kBorderRight), side(kBorderBottom), side(kBorderLeft)});
        // A negative colour, such as kNoColour, writes no border colour.
        if (Number(in, kColor) >= 0) {
            out += FormatCssColor(kIdsCssBorderColor, static_cast<OLE_COLOR>(Number(in, kColor)));
        }
    }
    static void SideWidths(const DeclarationInput& in, std::string& out) {
        // Width is not tied to Style: each side whose flag is set gets the width even when Style
        // writes no border.
        const BSTR& width = TextOf(in, kWidth);
        if (width.empty()) return;
        // Sides go out top, bottom, left, right, an order different from the style declaration.
        const std::pair<int, UINT> sides[] = {{kBorderTop, kIdsCssBorderTopWidth},
                                              {kBorderBottom, kIdsCssBorderBottomWidth},
                                              {kBorderLeft, kIdsCssBorderLeftWidth},
                                              {kBorderRight, kIdsCssBorderRightWidth}};
        for (const auto& [flag, format] : sides) {
            if (Number(in, flag) != 0) AppendDeclaration(out, format, width.view());
        }
    }
};

// ---- list marks

class CCssListmarkSetting final : public CssSetting<CCssListmarkSetting, ICssListmarkSetting, 4> {
  public:
    static constexpr const CLSID& kClsid = CLSID_CssListmarkSetting;
    static constexpr const char* kProgId = "QorWeb.CssListmarkSetting.1";
    enum : int { kVersion, kMarkType, kMarkImage, kMarkImageFolder };

    static const SettingClass& Class() {
        // InitNew resets MarkType to 0, which writes no list style type; MarkImage is kept.
        static constexpr SettingField fields[] = {
            kVersionField,
            {.name = "MarkType",
             .type = T::kShort,
             .initNew = true,
             .keywords = kMarkTypes,
             .formatId = kIdsCssListStyleType},
            Text("MarkImage"),
            ImageFolder("MarkImageFolder"),
        };
        static constexpr Declaration order[] = {{kMarkType}, {-1, &MarkImage}};
        static constexpr SettingClass c{fields, order};
        return c;
    }

    CSS_SETTING_PROPERTY(MarkType, SHORT)
    CSS_SETTING_PROPERTY(MarkImage, BSTR)
    CSS_SETTING_PROPERTY(Version, SHORT)
    CSS_SETTING_PROPERTY(MarkImageFolder, BSTR)
    HRESULT GetStyleString(const BSTR& SubFolder, BSTR* pbstrText) override {
        // The caller's sub-folder reaches the MarkImage rule.
        return StyleText(SubFolder, pbstrText);
    }
    HRESULT GetMarkImagePathName(const BSTR& bstrFolder, BSTR* pbstrPath) override {
        // Joins MarkImage to MarkImageFolder made relative to bstrFolder.
        return ImagePath(kMarkImage, kMarkImageFolder, bstrFolder, pbstrPath);
    }

  private:
    // Only a caller without a sub-folder (a null one) gets the image: the
    // bare file name, which its page finds beside it.
    static void MarkImage(const DeclarationInput& in, std::string& out) {
        // is_null separates a null sub-folder from an empty one, so an empty but non-null
        // sub-folder also suppresses the image.
        const BSTR& image = TextOf(in, kMarkImage);
        if (!image.empty() && in.subFolder.is_null()) {
            AppendDeclaration(out, kIdsCssListStyleImage, image.view());
        }
    }
};

// ---- paragraph

class CCssParagraphSetting final
    : public CssSetting<CCssParagraphSetting, ICssParagraphSetting, 9> {
  public:
    static constexpr const CLSID& kClsid = CLSID_CssParagraphSetting;
    static constexpr const char* kProgId = "QorWeb.CssParagraphSetting.1";
    enum : int {
        kVersion,
        kTextAlign,
        kMarginLeft,
        kMarginRight,
        kIndent,
        kMarginTop,
        kMarginBottom,
        kWordSpacing,
        kLineHeight
    };

    static const SettingClass& Class() {
        // TextAlign is stored in 4 bytes but read and written as a SHORT on the interface, and
        // copied as VT_I2.
        static constexpr SettingField fields[] = {
            kVersionField,
            Keyword("TextAlign", kTextAligns, kIdsCssTextAlign, T::kShortHeldLong),
            Text("MarginLeft", kIdsCssMarginLeft),
            Text("MarginRight", kIdsCssMarginRight),
            Text("Indent", kIdsCssTextIndent),
            Text("MarginTop", kIdsCssMarginTop),
            Text("MarginBottom", kIdsCssMarginBottom),
            Text("WordSpacing", kIdsCssWordSpacing),
            Text("LineHeight", kIdsCssLineHeight),
        };
        // Top and bottom margins come before Indent here, though Indent is stored before them.
        static constexpr Declaration order[] = {{kTextAlign},   {kMarginLeft},   {kMarginRight},
                                                {kMarginTop},   {kMarginBottom}, {kIndent},
                                                {kWordSpacing}, {kLineHeight}};
        static constexpr SettingClass c{fields, order};
        return c;
    }

    CSS_SETTING_PROPERTY(TextAlign, SHORT)
    CSS_SETTING_PROPERTY(MarginLeft, BSTR)
    CSS_SETTING_PROPERTY(MarginRight, BSTR)
    CSS_SETTING_PROPERTY(Indent, BSTR)
    CSS_SETTING_PROPERTY(MarginTop, BSTR)
    CSS_SETTING_PROPERTY(MarginBottom, BSTR)
    CSS_SETTING_PROPERTY(WordSpacing, BSTR)
    CSS_SETTING_PROPERTY(LineHeight, BSTR)
    CSS_SETTING_PROPERTY(Version, SHORT)
    HRESULT GetStyleString(BSTR* pbstrText) override { return StyleText(BSTR(), pbstrText); }
};

// ---- background pattern

class CCssPatternSetting final : public CssSetting<CCssPatternSetting, ICssPatternSetting, 9> {
  public:
    static constexpr const CLSID& kClsid = CLSID_CssPatternSetting;
    static constexpr const char* kProgId = "QorWeb.CssPatternSetting.1";
    enum : int {
        kVersion,
        kBackColor,
        kTextColor,
        kBgImage,
        kBgImageFolder,
        kVertPos,
        kHorzPos,
        kRepeat,
        kPaste
    };

    static const SettingClass& Class() {
        // InitNew resets both colours to values with the top bit set, so a reset pattern writes no
        // colour. VertPos and HorzPos have no format and go through the Position rule.
        static constexpr SettingField fields[] = {
            kVersionField,
            {.name = "BackColor",
             .type = T::kColour,
             .number = kNoBackColour,
             .initNew = true,
             .formatId = kIdsCssBackgroundColor},
            {.name = "TextColor",
             .type = T::kColour,
             .number = kNoColour,
             .initNew = true,
             .formatId = kIdsCssColor},
            Text("BgImage", kIdsCssBackgroundImage),
            ImageFolder("BgImageFolder"),
            Text("VertPos"),
            Text("HorzPos"),
            Text("Repeat", kIdsCssBackgroundRepeat),
            Text("Paste", kIdsCssBackgroundAttachment),
        };
        // BgImage is written with its format whatever folder the caller is in.
        static constexpr Declaration order[] = {{kBackColor},    {kTextColor}, {kBgImage},
                                                {-1, &Position}, {kRepeat},    {kPaste}};
        static constexpr SettingClass c{fields, order};
        return c;
    }

    // The colours go through the OLE_COLOR overloads, which keep the colour's bits unchanged in
    // the LONG.
    CSS_SETTING_PROPERTY(BackColor, OLE_COLOR)
    CSS_SETTING_PROPERTY(TextColor, OLE_COLOR)
    CSS_SETTING_PROPERTY(BgImage, BSTR)
    CSS_SETTING_PROPERTY(VertPos, BSTR)
    CSS_SETTING_PROPERTY(HorzPos, BSTR)
    CSS_SETTING_PROPERTY(Repeat, BSTR)
    CSS_SETTING_PROPERTY(Paste, BSTR)
    CSS_SETTING_PROPERTY(Version, SHORT)
    CSS_SETTING_PROPERTY(BgImageFolder, BSTR)
    // The sub-folder does not change what a pattern writes.
    HRESULT GetStyleString(const BSTR&, BSTR* pbstrText) override {
        return StyleText(BSTR(), pbstrText);
    }
    HRESULT GetBgImagePathName(const BSTR& bstrFolder, BSTR* pbstrPath) override {
        // Joins BgImage to BgImageFolder made relative to bstrFolder.
        return ImagePath(kBgImage, kBgImageFolder, bstrFolder, pbstrPath);
    }

  private:
    // A vertical position alone gives the combined declaration with an
    // empty horizontal part; otherwise each part that is set on its own.
    static void Position(const DeclarationInput& in, std::string& out) {
        // There are four cases. A vertical position alone uses the combined format with an empty
        // second value, and both set write Y then X separately. A horizontal position alone writes
        // X, and neither writes nothing.
        const BSTR& vert = TextOf(in, kVertPos);
        const BSTR& horz = TextOf(in, kHorzPos);
        if (!vert.empty() && horz.empty()) {
            AppendPrintf(out, WebString(kIdsCssBackgroundPosition), {vert.view(), horz.view()});
            return;
        }
        if (!vert.empty()) AppendDeclaration(out, kIdsCssBackgroundPositionY, vert.view());
        if (!horz.empty()) AppendDeclaration(out, kIdsCssBackgroundPositionX, horz.view());
    }
};

}  // namespace

// Each class is registered under its name without the leading C.
FRAME_REGISTER_CLASS(CCssArrangeSetting, "CssArrangeSetting");
FRAME_REGISTER_CLASS(CCssCharspaceSetting, "CssCharspaceSetting");
FRAME_REGISTER_CLASS(CCssFontSetting, "CssFontSetting");
FRAME_REGISTER_CLASS(CCssLineSetting, "CssLineSetting");
FRAME_REGISTER_CLASS(CCssListmarkSetting, "CssListmarkSetting");
FRAME_REGISTER_CLASS(CCssParagraphSetting, "CssParagraphSetting");
FRAME_REGISTER_CLASS(CCssPatternSetting, "CssPatternSetting");

}  // namespace web::style
