#include "spreadsheet/style.h"

#include <cmath>
#include <limits>

#include "text/encoding.h"

namespace {

// The value as a number of its own type, or nothing for an empty value or
// one without a numeric form.
bool NumberOf(const VARIANT& v, double& out) {
    if (v.vt == VT_EMPTY) return false;
    VARIANT d;
    if (FAILED(VariantChangeType(&d, &v, VARIANT_NOVALUEPROP, VT_R8))) return false;
    if (!std::isfinite(d.dblVal)) return false;
    out = d.dblVal;
    return true;
}

// The number truncated toward zero to 32 bits; 0 without a number or when it
// does not fit.
LONG TruncatedLong(const VARIANT& v) {
    double d = 0;
    if (!NumberOf(v, d)) return 0;
    d = std::trunc(d);
    if (d < std::numeric_limits<LONG>::min() || d > std::numeric_limits<LONG>::max()) return 0;
    return static_cast<LONG>(d);
}

}  // namespace

CBorders::CBorders()
    : ColorIndex(LongVariant(xlNone)),
      LineStyle(LongVariant(xlNone)),
      Weight(LongVariant(0)),
      TintAndShade(LongVariant(0)) {}

bool operator==(const CBorders& a, const CBorders& b) {
    return VariantEqual(a.Color, b.Color) && VariantEqual(a.ColorIndex, b.ColorIndex) &&
           VariantEqual(a.LineStyle, b.LineStyle) && VariantEqual(a.Weight, b.Weight) &&
           VariantEqual(a.ThemeColor, b.ThemeColor) && VariantEqual(a.TintAndShade, b.TintAndShade);
}

void CBorders::SetNone() {
    ColorIndex = LongVariant(xlNone);
    LineStyle = LongVariant(xlNone);
    Weight = LongVariant(0);
    ThemeColor = LongVariant(0);
    TintAndShade = LongVariant(0);
}

void CBorders::SetLine(int nCode) {
    if (nCode == xlHairline || nCode == xlThin || nCode == xlThick || nCode == xlMedium) {
        LineStyle = LongVariant(xlContinuous);
        Weight = LongVariant(nCode);
    } else {
        LineStyle = LongVariant(nCode);
        Weight = LongVariant(nCode == xlNone ? 0 : xlThin);
    }
    ColorIndex = LongVariant(xlAutomatic);
}

// The fourteen stored values; the theme values belong to the target.
CCellFont& CCellFont::operator=(const CCellFont& other) {
    if (this == &other) return *this;
    Background = other.Background;
    Bold = other.Bold;
    Color = other.Color;
    ColorIndex = other.ColorIndex;
    FontStyle = other.FontStyle;
    Italic = other.Italic;
    Name = other.Name;
    OutlineFont = other.OutlineFont;
    Shadow = other.Shadow;
    Size = other.Size;
    Strikethrough = other.Strikethrough;
    Subscript = other.Subscript;
    Superscript = other.Superscript;
    Underline = other.Underline;
    return *this;
}

bool operator==(const CCellFont& a, const CCellFont& b) {
    return VariantEqual(a.Background, b.Background) && VariantEqual(a.Bold, b.Bold) &&
           VariantEqual(a.Color, b.Color) && VariantEqual(a.ColorIndex, b.ColorIndex) &&
           VariantEqual(a.FontStyle, b.FontStyle) && VariantEqual(a.Italic, b.Italic) &&
           VariantEqual(a.Name, b.Name) && VariantEqual(a.OutlineFont, b.OutlineFont) &&
           VariantEqual(a.Shadow, b.Shadow) && VariantEqual(a.Size, b.Size) &&
           VariantEqual(a.Strikethrough, b.Strikethrough) &&
           VariantEqual(a.Subscript, b.Subscript) && VariantEqual(a.Superscript, b.Superscript) &&
           VariantEqual(a.Underline, b.Underline);
}

// A value that is empty or has no numeric form reads as 0: no height (the
// default size), normal weight, upright, not struck out. A face that is not
// a non-empty text is the designer's face.
void CCellFont::GetLogFont(LOGFONT& lf) const {
    lf = LOGFONT{};
    lf.lfHeight = TruncatedLong(Size) * 10;
    lf.lfWeight = static_cast<SHORT>(TruncatedLong(Bold)) != 0 ? 700 : 400;
    lf.lfItalic = static_cast<BYTE>(TruncatedLong(Italic) & 0xFF);
    lf.lfStrikeOut = static_cast<BYTE>(TruncatedLong(Strikethrough) & 0xFF);
    lf.lfCharSet = 128;  // Shift-JIS
    lf.lfQuality = 1;    // draft
    const bool named = Name.vt == VT_BSTR && !Name.bstrVal.empty();
    ui::SetFaceName(
        lf, Cp932Truncate(named ? Name.bstrVal.view() : kCellFontDefaultFace, kCellFontFaceBytes));
}

// 0 (black) when the colour is empty, not a number or out of range.
void CCellFont::GetColor(LONG& nColor) const {
    nColor = TruncatedLong(Color);
}

bool operator==(const CAlignment& a, const CAlignment& b) {
    return VariantEqual(a.HorizontalAlignment, b.HorizontalAlignment) &&
           VariantEqual(a.VerticalAlignment, b.VerticalAlignment) &&
           VariantEqual(a.WrapText, b.WrapText) && VariantEqual(a.Orientation, b.Orientation) &&
           VariantEqual(a.IndentLevel, b.IndentLevel) && VariantEqual(a.ShrinkToFit, b.ShrinkToFit);
}

bool operator==(const CFormatNumber& a, const CFormatNumber& b) {
    return VariantEqual(a.FormatNumber, b.FormatNumber);
}

bool operator==(const CPattern& a, const CPattern& b) {
    return VariantEqual(a.Color, b.Color) && VariantEqual(a.ColorIndex, b.ColorIndex) &&
           VariantEqual(a.InvertIfNegative, b.InvertIfNegative) &&
           VariantEqual(a.Pattern, b.Pattern) && VariantEqual(a.PatternColor, b.PatternColor) &&
           VariantEqual(a.PatternColorIndex, b.PatternColorIndex) &&
           VariantEqual(a.ThemeColor, b.ThemeColor) &&
           VariantEqual(a.TintAndShade, b.TintAndShade) &&
           VariantEqual(a.PatternThemeColor, b.PatternThemeColor) &&
           VariantEqual(a.PatternTintAndShade, b.PatternTintAndShade);
}
