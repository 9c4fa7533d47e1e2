#pragma once
// Cell style records of spreadsheet forms: eight borders, a font, an
// alignment, a number format and an interior pattern. Every value is an
// automation variant holding the spreadsheet application's own value, passed
// on untranslated; an empty variant means "not given".
#include <array>
#include <cstddef>

#include "com/variant.h"
#include "ui/types.h"

// Spreadsheet constants the records set themselves.
inline constexpr LONG xlNone = -4142;       // no colour, no line
inline constexpr LONG xlAutomatic = -4105;  // automatic colour
inline constexpr LONG xlContinuous = 1;     // a continuous line
inline constexpr LONG xlHairline = 1;       // line weights
inline constexpr LONG xlThin = 2;
inline constexpr LONG xlThick = 4;
inline constexpr LONG xlMedium = -4138;

// One border line.
class CBorders {
  public:
    CBorders();
    friend bool operator==(const CBorders& a, const CBorders& b);

    // No line: index, style, weight and the theme values set to "none".
    void SetNone();
    // A weight code (1, 2, 4, -4138) draws a continuous line of that weight;
    // any other code is a line style, thin unless it is xlNone. The colour
    // becomes automatic.
    void SetLine(int nCode);

    VARIANT Color;
    VARIANT ColorIndex;
    VARIANT LineStyle;
    VARIANT Weight;
    VARIANT ThemeColor;
    VARIANT TintAndShade;
};

// The font. ThemeColor and TintAndShade are written to the spreadsheet only:
// copies and comparisons leave them out.
class CCellFont {
  public:
    CCellFont() = default;
    CCellFont(const CCellFont& other) { *this = other; }
    CCellFont& operator=(const CCellFont& other);
    friend bool operator==(const CCellFont& a, const CCellFont& b);

    // The font for drawing the cell on screen: height in tenths of a point,
    // bold as weight 700, the face cut to what the record holds.
    void GetLogFont(LOGFONT& lf) const;
    // The colour as a colour reference.
    void GetColor(LONG& nColor) const;

    VARIANT Background;
    VARIANT Bold;
    VARIANT Color;
    VARIANT ColorIndex;
    VARIANT FontStyle;
    VARIANT Italic;
    VARIANT Name;
    VARIANT OutlineFont;
    VARIANT Shadow;
    VARIANT Size;
    VARIANT Strikethrough;
    VARIANT Subscript;
    VARIANT Superscript;
    VARIANT Underline;
    VARIANT ThemeColor;
    VARIANT TintAndShade;
};

// The face a cell font without a usable name is drawn with: the designer's.
inline constexpr const char* kCellFontDefaultFace = "ＭＳ Ｐゴシック";
// Bytes the face of a logical font holds in the multibyte code page, without
// the terminating zero.
inline constexpr std::size_t kCellFontFaceBytes = 31;

class CAlignment {
  public:
    friend bool operator==(const CAlignment& a, const CAlignment& b);

    VARIANT HorizontalAlignment;
    VARIANT VerticalAlignment;
    VARIANT WrapText;
    VARIANT Orientation;
    VARIANT IndentLevel;
    VARIANT ShrinkToFit;
};

class CFormatNumber {
  public:
    friend bool operator==(const CFormatNumber& a, const CFormatNumber& b);

    VARIANT FormatNumber;  // the number-format text
};

// The interior. The stored property of InvertIfNegative is spelled
// "InvertIfNefative"; the value is the same.
class CPattern {
  public:
    friend bool operator==(const CPattern& a, const CPattern& b);

    VARIANT Color;
    VARIANT ColorIndex;
    VARIANT InvertIfNegative;
    VARIANT Pattern;
    VARIANT PatternColor;
    VARIANT PatternColorIndex;
    VARIANT ThemeColor;
    VARIANT TintAndShade;
    VARIANT PatternThemeColor;
    VARIANT PatternTintAndShade;
};

// Entries of every set of eight borders.
enum BorderIndex {
    BORDER_INSIDE_HORIZONTAL = 0,
    BORDER_INSIDE_VERTICAL = 1,
    BORDER_DIAGONAL_DOWN = 2,
    BORDER_DIAGONAL_UP = 3,
    BORDER_LEFT = 4,
    BORDER_TOP = 5,
    BORDER_BOTTOM = 6,
    BORDER_RIGHT = 7,
    BORDER_COUNT = 8,
};
using CBorderSet = std::array<CBorders, BORDER_COUNT>;

// One complete style, owning its parts by value.
class CCellStyle {
  public:
    friend bool operator==(const CCellStyle& a, const CCellStyle& b) = default;

    CBorderSet m_borders;
    CCellFont m_font;
    CAlignment m_alignment;
    CFormatNumber m_formatNumber;
    CPattern m_pattern;
};
