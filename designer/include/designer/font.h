#pragma once
// The font objects of the control's font properties: the host hands fonts in
// and reads them back through IFontDisp; the control keeps its own copy of
// each (a font holder) and persists it as text.
#include <optional>
#include <string>
#include <string_view>

#include "designer/guids.h"
#include "frame/dual.h"

#define IFONTDISP_MEMBERS(X)        \
    X(PROP, 0, Name, BSTR)          \
    X(PROP, 2, Size, double)        \
    X(PROP, 3, Bold, LONG)          \
    X(PROP, 4, Italic, LONG)        \
    X(PROP, 5, Underline, LONG)     \
    X(PROP, 6, Strikethrough, LONG) \
    X(PROP, 7, Weight, SHORT)       \
    X(PROP, 8, Charset, SHORT)

FRAME_DUAL_INTERFACE(IFontDisp, IFONTDISP_MEMBERS);
FRAME_DISPATCH_TABLE(IFontDisp, IFONTDISP_MEMBERS)

namespace designer {

// What a font is made of; the size in points.
struct FontDesc {
    std::string name = "ＭＳ Ｐゴシック";
    double size = 9.0;
    SHORT weight = 400;
    SHORT charset = 1;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    friend bool operator==(const FontDesc&, const FontDesc&) = default;
};

// A new font object.
ComPtr<IFontDisp> MakeFont(const FontDesc& desc = {});
// What a font object holds; nullopt when it cannot be read.
std::optional<FontDesc> DescribeFont(IFontDisp* font);
// Sets every member of the font object.
HRESULT ApplyFont(IFontDisp* font, const FontDesc& desc);

// The persisted text of a font: size, weight, charset, italic, underline,
// strikethrough and face, separated by ';' (the face last, so that it may
// hold any character). nullopt for a text that is not such a font.
std::string FontToText(const FontDesc& desc);
std::optional<FontDesc> FontFromText(std::string_view text);

}  // namespace designer
