#pragma once
// Fonts of the grid as automation objects with the stock font properties
// (Name, Size, Bold, Italic, Underline, Strikethrough, Weight, Charset), and
// the holder through which the control keeps each of its three fonts.
#include <functional>

#include "com/dispatch.h"
#include "com/unknown.h"
#include "ui/types.h"

namespace sheet {

// DISPIDs of the stock font properties.
inline constexpr DISPID kFontName = 0;
inline constexpr DISPID kFontSize = 2;
inline constexpr DISPID kFontBold = 3;
inline constexpr DISPID kFontItalic = 4;
inline constexpr DISPID kFontUnderline = 5;
inline constexpr DISPID kFontStrikethrough = 6;
inline constexpr DISPID kFontWeight = 7;
inline constexpr DISPID kFontCharset = 8;

// The persisted default of the grid's fonts: "ＭＳ Ｐゴシック", 9 points, the
// weight given, character set 1.
LOGFONT DefaultFont(LONG weight);

// 9 points at the logical resolution of 96 pixels per inch.
inline constexpr int kPixelsPerInch = 96;
LONG PointsToHeight(double points);
double HeightToPoints(LONG height);

class CSheetFont;

// One font of the control. It holds a font object; puts through the
// object's properties, and re-initialising it, call the change handler.
class CFontHolder {
  public:
    CFontHolder();
    ~CFontHolder();
    CFontHolder(const CFontHolder&) = delete;
    CFontHolder& operator=(const CFontHolder&) = delete;

    // Copies the given font's stock properties (the default when null or
    // when the object does not answer them).
    void InitializeFont(const LOGFONT& fallback, IDispatch* font);
    // The font object, with a reference for the caller.
    IDispatch* GetFontDispatch() const;
    const LOGFONT& GetLogFont() const;
    void SetBold(bool bold);
    void SetOnChanged(std::function<void()> onChanged);

  private:
    ComPtr<CSheetFont> font_;
};

}  // namespace sheet
