#pragma once
// A colour as red, green and blue and as hue, saturation and lightness, each
// side computed from the other when asked; its hexadecimal text; and the
// table of named colours.
#include <string>
#include <string_view>

#include "ui/types.h"

class CColorValue {
  public:
    explicit CColorValue(COLORREF color = 0);

    COLORREF GetColor();
    BYTE GetRed();
    BYTE GetGreen();
    BYTE GetBlue();
    void SetRed(BYTE v);
    void SetGreen(BYTE v);
    void SetBlue(BYTE v);

    // Degrees 0 to 360 (pure red is 360), and 0 to 1.
    float GetHue();
    float GetSaturation();
    float GetLightness();
    void SetHue(float v);
    void SetSaturation(float v);
    void SetLightness(float v);
    void SetHSL(float hue, float lightness, float saturation);

    // Six upper-case hexadecimal digits, red first.
    std::string GetHexText();
    // Reads three two-digit hexadecimal numbers; when that fails the colour
    // becomes black and the answer is FALSE.
    BOOL SetHexText(std::string_view text);
    // The name of the colour (the later of two names of one value), else
    // "#" and the hexadecimal text.
    std::string GetColorName();

  private:
    void UpdateHSL();
    void UpdateRGB();

    BYTE red_ = 0;
    BYTE green_ = 0;
    BYTE blue_ = 0;
    float hue_ = 0;
    float saturation_ = 0;
    float lightness_ = 0;
    bool rgbValid_ = true;
    bool hslValid_ = false;
};

// The named colours, in the alphabetical order of their names.
inline constexpr int kNamedColorCount = 140;
CColorValue GetNamedColor(int index);
// Empty for an index outside the table.
std::string_view GetNamedColorName(int index);
