// Colour values: HSL both ways, hexadecimal text and the named colours.
#include <gtest/gtest.h>

#include <algorithm>

#include "shared/colorvalue.h"

namespace {

// Hue is in degrees and lightness is (max + min) / 510; grey 128 gives 256 / 510. Saturation is
// (max - min) / (max + min) up to half lightness, giving 32 / 96 for (64, 32, 32), and (max - min)
// / (510 - (max + min)) above it, giving 100 / 210 for (200, 150, 100).
TEST(ColorValue, HueSaturationAndLightnessFromRgb) {
    struct Case {
        COLORREF color;
        float hue, saturation, lightness;
    } cases[] = {
        {RGB(255, 0, 0), 360, 1, 0.5f},  // pure red is 360, not 0
        {RGB(128, 128, 128), 0, 0, 256.0f / 510},
        {RGB(0, 255, 0), 120, 1, 0.5f},
        {RGB(0, 0, 255), 240, 1, 0.5f},
        {RGB(255, 255, 0), 60, 1, 0.5f},   // red and green: green wins
        {RGB(255, 0, 255), 300, 1, 0.5f},  // red and blue: blue wins
        {RGB(64, 32, 32), 360, 32.0f / 96, 96.0f / 510},
        {RGB(200, 150, 100), 30, 100.0f / (510 - 300), 300.0f / 510},
    };
    for (const auto& c : cases) {
        CColorValue v(c.color);
        EXPECT_FLOAT_EQ(v.GetHue(), c.hue) << std::hex << c.color;
        EXPECT_FLOAT_EQ(v.GetSaturation(), c.saturation) << std::hex << c.color;
        EXPECT_FLOAT_EQ(v.GetLightness(), c.lightness) << std::hex << c.color;
        // Reading HSL leaves the colour as it was.
        EXPECT_EQ(v.GetColor(), c.color);
    }
}

// SetHSL takes hue, then lightness, then saturation. Hue 0 and 360 both give red, and mid grey
// truncates to 127.
TEST(ColorValue, RgbFromHueSaturationAndLightness) {
    struct Case {
        float hue, lightness, saturation;
        COLORREF want;
    } cases[] = {
        {0, 0.5f, 1, RGB(255, 0, 0)},          {360, 0.5f, 1, RGB(255, 0, 0)},
        {120, 0.5f, 1, RGB(0, 255, 0)},        {240, 0.25f, 1, RGB(0, 0, 127)},
        {0, 0.5f, 0, RGB(127, 127, 127)},  // grey: truncated
        {30, 0.75f, 0.5f, RGB(223, 191, 159)},
    };
    for (const auto& c : cases) {
        CColorValue v;
        v.SetHSL(c.hue, c.lightness, c.saturation);
        EXPECT_EQ(v.GetColor(), c.want) << c.hue << " " << c.lightness << " " << c.saturation;
    }
    // Lightness 1 gives white from any start, black included.
    for (COLORREF start : {RGB(10, 200, 30), RGB(0, 0, 0), RGB(90, 90, 91)}) {
        CColorValue v(start);
        v.SetLightness(1.0f);
        EXPECT_EQ(v.GetColor(), RGB(255, 255, 255));
    }
    // SetHue keeps saturation and lightness, so red turned to 120 is green. Adding full blue then
    // gives cyan, hue 180.
    CColorValue v(RGB(255, 0, 0));
    v.SetHue(120);
    EXPECT_EQ(v.GetColor(), RGB(0, 255, 0));
    v.SetBlue(255);
    EXPECT_FLOAT_EQ(v.GetHue(), 180);
}

// The hex text is two uppercase digits per channel, red first: 1, 171 and 255 give 01AB FF joined
// as "01ABFF". Parsing accepts either case; a failed parse returns FALSE and leaves black, not the
// earlier (9, 9, 9).
TEST(ColorValue, HexadecimalText) {
    CColorValue v(RGB(1, 171, 255));
    EXPECT_EQ(v.GetHexText(), "01ABFF");
    struct Case {
        const char* text;
        BOOL ok;
        COLORREF want;
    } cases[] = {
        {"0a0B0c", TRUE, RGB(10, 11, 12)}, {"ffffff", TRUE, RGB(255, 255, 255)},
        {"12G456", FALSE, RGB(0, 0, 0)},  // the third digit is not hexadecimal
        {"1234", FALSE, RGB(0, 0, 0)},     {"", FALSE, RGB(0, 0, 0)},
    };
    for (const auto& c : cases) {
        CColorValue w(RGB(9, 9, 9));
        EXPECT_EQ(w.SetHexText(c.text), c.ok) << c.text;
        EXPECT_EQ(w.GetColor(), c.want) << c.text;
    }
}

// A named colour gives its name; any other colour gives "#" followed by its hex digits.
TEST(ColorValue, NamesOfColours) {
    struct Case {
        COLORREF color;
        const char* name;
    } cases[] = {
        {RGB(0, 255, 255), "cyan"},     // the later of aqua and cyan
        {RGB(255, 0, 255), "magenta"},  // the later of fuchsia and magenta
        {RGB(1, 2, 3), "#010203"},          {RGB(100, 149, 237), "cornflower"},
        {RGB(211, 211, 211), "lightgrey"},  {RGB(128, 128, 128), "gray"},
        {RGB(154, 205, 50), "yellowgreen"},
    };
    for (const auto& c : cases) EXPECT_EQ(CColorValue(c.color).GetColorName(), c.name);
}

// The table is sorted with no duplicates and keeps one spelling of each grey pair, plus
// "cornflower". An index out of range gives an empty name.
TEST(NamedColors, AlphabeticalWithOneOfEachGreyPair) {
    std::vector<std::string> names;
    for (int i = 0; i < kNamedColorCount; ++i) names.emplace_back(GetNamedColorName(i));
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    EXPECT_EQ(names.front(), "aliceblue");
    EXPECT_EQ(names.back(), "yellowgreen");
    auto has = [&](const char* n) { return std::count(names.begin(), names.end(), n) == 1; };
    for (const char* kept : {"darkgray", "darkslategray", "dimgray", "gray", "lightgrey",
                             "lightslategray", "slategray", "cornflower"}) {
        EXPECT_TRUE(has(kept)) << kept;
    }
    for (const char* left : {"darkgrey", "darkslategrey", "dimgrey", "grey", "lightgray",
                             "lightslategrey", "slategrey", "cornflowerblue"}) {
        EXPECT_FALSE(has(left)) << left;
    }
    // The first entry, aliceblue, is (240, 248, 255).
    EXPECT_EQ(GetNamedColor(0).GetColor(), RGB(240, 248, 255));
    EXPECT_EQ(GetNamedColorName(kNamedColorCount), "");
    EXPECT_EQ(GetNamedColorName(-1), "");
}

}  // namespace
