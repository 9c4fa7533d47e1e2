/*
 * Keeps one colour in two forms, RGB bytes and HSL floats, and converts between them only when
 * needed. Each form has a validity flag. A getter first rebuilds its own form from the other when
 * its flag is clear. A setter brings its own form up to date, changes one value, then clears the
 * other form's flag. GetHexText and GetColorName read through the RGB form, and SetHexText writes
 * it directly. A fixed table of named colours backs name lookup and the indexed GetNamedColor and
 * GetNamedColorName.
 */
#include "shared/colorvalue.h"

#include <algorithm>
#include <cstdio>

namespace {

// Pairs a colour with its lowercase keyword; the position in kNamed is the index GetNamedColor and
// GetNamedColorName take.
struct NamedColor {
    COLORREF value;
    const char* name;
};

// The colour keywords of the web's colour names, one of each gray/grey pair,
// and cornflowerblue named "cornflower".
constexpr NamedColor kNamed[kNamedColorCount] = {
    {RGB(240, 248, 255), "aliceblue"},
    {RGB(250, 235, 215), "antiquewhite"},
    {RGB(0, 255, 255), "aqua"},
    {RGB(127, 255, 212), "aquamarine"},
    {RGB(240, 255, 255), "azure"},
    {RGB(245, 245, 220), "beige"},
    {RGB(255, 228, 196), "bisque"},
    {RGB(0, 0, 0), "black"},
    {RGB(255, 235, 205), "blanchedalmond"},
    {RGB(0, 0, 255), "blue"},
    {RGB(138, 43, 226), "blueviolet"},
    {RGB(165, 42, 42), "brown"},
    {RGB(222, 184, 135), "burlywood"},
    {RGB(95, 158, 160), "cadetblue"},
    {RGB(127, 255, 0), "chartreuse"},
    {RGB(210, 105, 30), "chocolate"},
    {RGB(255, 127, 80), "coral"},
    {RGB(100, 149, 237), "cornflower"},
    {RGB(255, 248, 220), "cornsilk"},
    {RGB(220, 20, 60), "crimson"},
    {RGB(0, 255, 255), "cyan"},
    {RGB(0, 0, 139), "darkblue"},
    {RGB(0, 139, 139), "darkcyan"},
    {RGB(184, 134, 11), "darkgoldenrod"},
    {RGB(169, 169, 169), "darkgray"},
    {RGB(0, 100, 0), "darkgreen"},
    {RGB(189, 183, 107), "darkkhaki"},
    {RGB(139, 0, 139), "darkmagenta"},
    {RGB(85, 107, 47), "darkolivegreen"},
    {RGB(255, 140, 0), "darkorange"},
    {RGB(153, 50, 204), "darkorchid"},
    {RGB(139, 0, 0), "darkred"},
    {RGB(233, 150, 122), "darksalmon"},
    {RGB(143, 188, 143), "darkseagreen"},
    {RGB(72, 61, 139), "darkslateblue"},
    {RGB(47, 79, 79), "darkslategray"},
    {RGB(0, 206, 209), "darkturquoise"},
    {RGB(148, 0, 211), "darkviolet"},
    {RGB(255, 20, 147), "deeppink"},
    {RGB(0, 191, 255), "deepskyblue"},
    {RGB(105, 105, 105), "dimgray"},
    {RGB(30, 144, 255), "dodgerblue"},
    {RGB(178, 34, 34), "firebrick"},
    {RGB(255, 250, 240), "floralwhite"},
    {RGB(34, 139, 34), "forestgreen"},
    {RGB(255, 0, 255), "fuchsia"},
    {RGB(220, 220, 220), "gainsboro"},
    {RGB(248, 248, 255), "ghostwhite"},
    {RGB(255, 215, 0), "gold"},
    {RGB(218, 165, 32), "goldenrod"},
    {RGB(128, 128, 128), "gray"},
    {RGB(0, 128, 0), "green"},
    {RGB(173, 255, 47), "greenyellow"},
    {RGB(240, 255, 240), "honeydew"},
    {RGB(255, 105, 180), "hotpink"},
    {RGB(205, 92, 92), "indianred"},
    {RGB(75, 0, 130), "indigo"},
    {RGB(255, 255, 240), "ivory"},
    {RGB(240, 230, 140), "khaki"},
    {RGB(230, 230, 250), "lavender"},
    {RGB(255, 240, 245), "lavenderblush"},
    {RGB(124, 252, 0), "lawngreen"},
    {RGB(255, 250, 205), "lemonchiffon"},
    {RGB(173, 216, 230), "lightblue"},
    {RGB(240, 128, 128), "lightcoral"},
    {RGB(224, 255, 255), "lightcyan"},
    {RGB(250, 250, 210), "lightgoldenrodyellow"},
    {RGB(144, 238, 144), "lightgreen"},
    {RGB(211, 211, 211), "lightgrey"},
    {RGB(255, 182, 193), "lightpink"},
    {RGB(255, 160, 122), "lightsalmon"},
    {RGB(32, 178, 170), "lightseagreen"},
    {RGB(135, 206, 250), "lightskyblue"},
    {RGB(119, 136, 153), "lightslategray"},
    {RGB(176, 196, 222), "lightsteelblue"},
    {RGB(255, 255, 224), "lightyellow"},
    {RGB(0, 255, 0), "lime"},
    {RGB(50, 205, 50), "limegreen"},
    {RGB(250, 240, 230), "linen"},
    {RGB(255, 0, 255), "magenta"},
    {RGB(128, 0, 0), "maroon"},
    {RGB(102, 205, 170), "mediumaquamarine"},
    {RGB(0, 0, 205), "mediumblue"},
    {RGB(186, 85, 211), "mediumorchid"},
    {RGB(147, 112, 219), "mediumpurple"},
    {RGB(60, 179, 113), "mediumseagreen"},
    {RGB(123, 104, 238), "mediumslateblue"},
    {RGB(0, 250, 154), "mediumspringgreen"},
    {RGB(72, 209, 204), "mediumturquoise"},
    {RGB(199, 21, 133), "mediumvioletred"},
    {RGB(25, 25, 112), "midnightblue"},
    {RGB(245, 255, 250), "mintcream"},
    {RGB(255, 228, 225), "mistyrose"},
    {RGB(255, 228, 181), "moccasin"},
    {RGB(255, 222, 173), "navajowhite"},
    {RGB(0, 0, 128), "navy"},
    {RGB(253, 245, 230), "oldlace"},
    {RGB(128, 128, 0), "olive"},
    {RGB(107, 142, 35), "olivedrab"},
    {RGB(255, 165, 0), "orange"},
    {RGB(255, 69, 0), "orangered"},
    {RGB(218, 112, 214), "orchid"},
    {RGB(238, 232, 170), "palegoldenrod"},
    {RGB(152, 251, 152), "palegreen"},
    {RGB(175, 238, 238), "paleturquoise"},
    {RGB(219, 112, 147), "palevioletred"},
    {RGB(255, 239, 213), "papayawhip"},
    {RGB(255, 218, 185), "peachpuff"},
    {RGB(205, 133, 63), "peru"},
    {RGB(255, 192, 203), "pink"},
    {RGB(221, 160, 221), "plum"},
    {RGB(176, 224, 230), "powderblue"},
    {RGB(128, 0, 128), "purple"},
    {RGB(255, 0, 0), "red"},
    {RGB(188, 143, 143), "rosybrown"},
    {RGB(65, 105, 225), "royalblue"},
    {RGB(139, 69, 19), "saddlebrown"},
    {RGB(250, 128, 114), "salmon"},
    {RGB(244, 164, 96), "sandybrown"},
    {RGB(46, 139, 87), "seagreen"},
    {RGB(255, 245, 238), "seashell"},
    {RGB(160, 82, 45), "sienna"},
    {RGB(192, 192, 192), "silver"},
    {RGB(135, 206, 235), "skyblue"},
    {RGB(106, 90, 205), "slateblue"},
    {RGB(112, 128, 144), "slategray"},
    {RGB(255, 250, 250), "snow"},
    {RGB(0, 255, 127), "springgreen"},
    {RGB(70, 130, 180), "steelblue"},
    {RGB(210, 180, 140), "tan"},
    {RGB(0, 128, 128), "teal"},
    {RGB(216, 191, 216), "thistle"},
    {RGB(255, 99, 71), "tomato"},
    {RGB(64, 224, 208), "turquoise"},
    {RGB(238, 130, 238), "violet"},
    {RGB(245, 222, 179), "wheat"},
    {RGB(255, 255, 255), "white"},
    {RGB(245, 245, 245), "whitesmoke"},
    {RGB(255, 255, 0), "yellow"},
    {RGB(154, 205, 50), "yellowgreen"},
};

// In double: lightness 1 must give 255 exactly, whatever the saturation.
BYTE HueToByte(double m1, double m2, double h) {
    // h arrives as the hue plus or minus 120, so one wrap each way brings hues of 0 to 360 back
    // into range: 360 plus 120 gives 480, wrapped to 120.
    if (h > 360) h -= 360;
    if (h < 0) h += 360;
    double v;
    // The channel rises from m1 to m2 over 0 to 60, stays at m2 up to 180, falls back to m1 by 240
    // and stays at m1 after; with m1 0 and m2 1, h 30 gives 0.5.
    if (h < 60) {
        v = m1 + (m2 - m1) * h / 60;
    } else if (h < 180) {
        v = m2;
    } else if (h < 240) {
        v = m1 + (m2 - m1) * (240 - h) / 60;
    } else {
        v = m1;
    }
    // Truncates rather than rounds, so 0.5 times 255, which is 127.5, is stored as 127.
    return static_cast<BYTE>(static_cast<int>(v * 255));
}

// Gives the value of one hexadecimal digit in either case, or -1 for any other character, which is
// how SetHexText finds the end of a number.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Takes the three channel bytes out of the COLORREF; the HSL fields are not set here.
CColorValue::CColorValue(COLORREF color)
    : red_(GetRValue(color)), green_(GetGValue(color)), blue_(GetBValue(color)) {}

// Rebuilds RGB from HSL first if an HSL value changed since, then packs the bytes back into a
// COLORREF.
COLORREF CColorValue::GetColor() {
    UpdateRGB();
    return RGB(red_, green_, blue_);
}

BYTE CColorValue::GetRed() {
    UpdateRGB();
    return red_;
}

BYTE CColorValue::GetGreen() {
    UpdateRGB();
    return green_;
}

BYTE CColorValue::GetBlue() {
    UpdateRGB();
    return blue_;
}

// UpdateRGB runs first so the two unchanged channels reflect any pending HSL edit before HSL is
// marked stale; without it they would keep their old bytes.
void CColorValue::SetRed(BYTE v) {
    UpdateRGB();
    red_ = v;
    hslValid_ = false;
}

void CColorValue::SetGreen(BYTE v) {
    UpdateRGB();
    green_ = v;
    hslValid_ = false;
}

void CColorValue::SetBlue(BYTE v) {
    UpdateRGB();
    blue_ = v;
    hslValid_ = false;
}

float CColorValue::GetHue() {
    UpdateHSL();
    return hue_;
}

float CColorValue::GetSaturation() {
    UpdateHSL();
    return saturation_;
}

float CColorValue::GetLightness() {
    UpdateHSL();
    return lightness_;
}

// UpdateHSL runs first so saturation and lightness are current before the hue is replaced and the
// RGB form is marked stale.
void CColorValue::SetHue(float v) {
    UpdateHSL();
    hue_ = v;
    rgbValid_ = false;
}

void CColorValue::SetSaturation(float v) {
    UpdateHSL();
    saturation_ = v;
    rgbValid_ = false;
}

void CColorValue::SetLightness(float v) {
    UpdateHSL();
    lightness_ = v;
    rgbValid_ = false;
}

// Takes lightness before saturation. All three HSL values are replaced at once, so no UpdateHSL is
// needed, and RGB is rebuilt on the next read.
void CColorValue::SetHSL(float hue, float lightness, float saturation) {
    hue_ = hue;
    lightness_ = lightness;
    saturation_ = saturation;
    hslValid_ = true;
    rgbValid_ = false;
}

// Lightness is (max + min) / 510, from 0 to 1. Example: RGB(255, 0, 0) gives max 255, min 0,
// lightness 0.5, d 255, saturation 255 / 255 = 1 and hue 360.
void CColorValue::UpdateHSL() {
    if (hslValid_) return;
    int mx = std::max({red_, green_, blue_});
    int mn = std::min({red_, green_, blue_});
    float f = static_cast<float>(mx + mn);
    lightness_ = f / 510;
    // Equal channels are a gray with no hue or saturation; the divisions by d below would
    // otherwise divide by zero.
    if (mx == mn) {
        saturation_ = 0;
        hue_ = 0;
    } else {
        float d = static_cast<float>(mx - mn);
        // Above half lightness the divisor is 510 - (max + min) instead: RGB(255, 128, 128) gives
        // lightness about 0.75 and saturation 127 / 127 = 1.
        saturation_ = lightness_ <= 0.5f ? d / f : d / (510 - f);
        // Each value is how far that channel sits below the maximum, from 0 to 1 in units of d.
        float r = (mx - red_) / d, g = (mx - green_) / d, b = (mx - blue_) / d;
        // Later matches win, so that pure red comes out as 360.
        if (mx == red_) hue_ = (b - g + 6) * 60;
        // Example: RGB(255, 255, 0) first gets (1 - 0 + 6) * 60 = 420 from the red line, then (0 -
        // 1 + 2) * 60 = 60 here.
        if (mx == green_) hue_ = (r - b + 2) * 60;
        if (mx == blue_) hue_ = (g - r + 4) * 60;
        // Only the red line can pass 360, and at most reaches 420, so one subtraction suffices;
        // chromatic hues end in (0, 360] and grays at 0.
        if (hue_ > 360) hue_ -= 360;
    }
    hslValid_ = true;
}

// m2 and m1 are the top and bottom channel levels, and each channel follows HueToByte's ramp at
// the hue shifted by +120, 0 and -120. Example: hue 360, lightness 0.5 and saturation 1 give m2 1
// and m1 0, so red 255 (480 wraps to 120), green 0 (360 is past 240) and blue 0 (at 240).
void CColorValue::UpdateRGB() {
    if (rgbValid_) return;
    if (saturation_ == 0) {
        // A gray needs no hue: every channel is the lightness times 255, truncated.
        red_ = green_ = blue_ = static_cast<BYTE>(static_cast<int>(double{lightness_} * 255));
    } else {
        const double l = lightness_, s = saturation_;
        double m2 = l <= 0.5 ? l + s * l : s + l - s * l;
        double m1 = 2 * l - m2;
        red_ = HueToByte(m1, m2, hue_ + 120);
        green_ = HueToByte(m1, m2, hue_);
        blue_ = HueToByte(m1, m2, hue_ - 120);
    }
    rgbValid_ = true;
}

// Each byte prints as exactly two uppercase digits, so six characters and the terminator fill buf;
// RGB(100, 149, 237) gives 6495ED.
std::string CColorValue::GetHexText() {
    UpdateRGB();
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", red_, green_, blue_);
    return buf;
}

BOOL CColorValue::SetHexText(std::string_view text) {
    // Three numbers of up to two hexadecimal digits each, leading blanks
    // allowed before each, as the text formats of the system read them.
    int values[3] = {};
    std::size_t i = 0;
    int read = 0;
    // Example: "FF8000" reads 255, 128 and 0, and "F F 0" reads 15, 15 and 0; any text after the
    // third number is ignored.
    for (; read < 3; ++read) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        int digits = 0, v = 0;
        while (digits < 2 && i < text.size() && HexDigit(text[i]) >= 0) {
            v = v * 16 + HexDigit(text[i]);
            ++i;
            ++digits;
        }
        // A number with no digit ends the parse early: "FFF" reads FF and F, then fails on the
        // third number.
        if (digits == 0) break;
        values[read] = v;
    }
    // On failure the colour becomes black rather than keeping its old value.
    if (read < 3) {
        red_ = green_ = blue_ = 0;
        rgbValid_ = true;
        hslValid_ = false;
        return FALSE;
    }
    // Each value has at most two hexadecimal digits, so it fits a byte and the casts lose nothing.
    red_ = static_cast<BYTE>(values[0]);
    green_ = static_cast<BYTE>(values[1]);
    blue_ = static_cast<BYTE>(values[2]);
    rgbValid_ = true;
    hslValid_ = false;
    return TRUE;
}

// Searches the table from the end, so the later name wins for a colour listed twice: RGB(0, 255,
// 255) is named cyan, not aqua, and RGB(255, 0, 255) magenta, not fuchsia. An unlisted colour
// gives # followed by the hex text, as in #123456.
std::string CColorValue::GetColorName() {
    COLORREF c = GetColor();
    for (int i = kNamedColorCount - 1; i >= 0; --i) {
        if (kNamed[i].value == c) return kNamed[i].name;
    }
    // Appended, not "#" + text: GCC 12 misreads that as an overlapping copy
    // (-Wrestrict) in optimised builds.
    std::string name = "#";
    name += GetHexText();
    return name;
}

// An out-of-range index gives a default-constructed value instead of reading past the table.
CColorValue GetNamedColor(int index) {
    if (index < 0 || index >= kNamedColorCount) return CColorValue();
    return CColorValue(kNamed[index].value);
}

// An out-of-range index gives an empty view; a name points into the static table, so its view
// stays valid.
std::string_view GetNamedColorName(int index) {
    if (index < 0 || index >= kNamedColorCount) return {};
    return kNamed[index].name;
}
