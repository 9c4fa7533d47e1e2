// Font objects and their persisted text.
#include "designer/font.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "frame/object.h"

namespace designer {

namespace {

// Weight at or above which the font reads as bold; put_Bold writes exactly this value, or 400.
constexpr SHORT kBoldWeight = 700;

class CStdFont final : public frame::Object<CStdFont, IFontDisp> {
  public:
// The rows marked Custom are Size, Bold and Weight, whose accessors are written out below.
#define STDFONT_FIELDS(F)                           \
    F(Name, BSTR, "ＭＳ Ｐゴシック", Plain, NoCopy) \
    F(Size, double, 9.0, Custom, NoCopy)            \
    F(Bold, LONG, 0, Custom, NoCopy)                \
    F(Italic, LONG, 0, Plain, NoCopy)               \
    F(Underline, LONG, 0, Plain, NoCopy)            \
    F(Strikethrough, LONG, 0, Plain, NoCopy)        \
    F(Weight, SHORT, 400, Custom, NoCopy)           \
    F(Charset, SHORT, 1, Plain, NoCopy)
    FRAME_FIELDS(IFontDisp, STDFONT_FIELDS)

    HRESULT get_Size(double* pVal) override {
        return frame::CopyOut(m_Size, pVal);
    }
    HRESULT put_Size(double newVal) override {
        // !(newVal > 0) also rejects NaN, because every comparison with NaN is false, and isfinite
        // rejects infinity. Zero or a negative size gives E_INVALIDARG and keeps the old size.
        if (!(newVal > 0) || !std::isfinite(newVal)) return E_INVALIDARG;
        m_Size = newVal;
        return S_OK;
    }
    // Bold and Weight are two views of one value.
    HRESULT get_Bold(LONG* pVal) override {
        // -1 is the automation value for true: weight 700 or 900 reads -1, and weight 600 reads 0.
        if (!pVal) return E_POINTER;
        *pVal = m_Weight >= kBoldWeight ? -1 : 0;
        return S_OK;
    }
    HRESULT put_Bold(LONG newVal) override {
        // Any nonzero value, not only -1, sets 700. False resets the weight to 400 even if it was
        // 300 or 900.
        m_Weight = newVal ? kBoldWeight : 400;
        return S_OK;
    }
    HRESULT get_Weight(SHORT* pVal) override {
        return frame::CopyOut(m_Weight, pVal);
    }
    HRESULT put_Weight(SHORT newVal) override {
        // The inclusive range 0..1000 is the same one FontFromText checks, so any weight that
        // parses can be applied.
        if (newVal < 0 || newVal > 1000) return E_INVALIDARG;
        m_Weight = newVal;
        return S_OK;
    }
};

}  // namespace

ComPtr<IFontDisp> MakeFont(const FontDesc& desc) {
    ComPtr<IFontDisp> font(MakeComObject<CStdFont>().get());
    ApplyFont(font.get(), desc);
    return font;
}

std::optional<FontDesc> DescribeFont(IFontDisp* font) {
    if (!font) return std::nullopt;
    FontDesc d;
    BSTR name;
    LONG italic = 0, underline = 0, strike = 0;
    // All seven getters must succeed. A single failure gives nullopt, so a partly filled
    // description is never returned.
    if (FAILED(font->get_Name(&name)) || FAILED(font->get_Size(&d.size)) ||
        FAILED(font->get_Weight(&d.weight)) || FAILED(font->get_Charset(&d.charset)) ||
        FAILED(font->get_Italic(&italic)) || FAILED(font->get_Underline(&underline)) ||
        FAILED(font->get_Strikethrough(&strike))) {
        return std::nullopt;
    }
    d.name = name.str();
    d.italic = italic != 0;
    d.underline = underline != 0;
    d.strikethrough = strike != 0;
    return d;
}

HRESULT ApplyFont(IFontDisp* font, const FontDesc& desc) {
    if (!font) return E_POINTER;
    // The setters run in this order and stop at the first failure, returning its code. The ones
    // before it stay applied, so a rejected size such as 0 still leaves the new name on the font.
    HRESULT hr = font->put_Name(BSTR(desc.name));
    if (SUCCEEDED(hr)) hr = font->put_Size(desc.size);
    if (SUCCEEDED(hr)) hr = font->put_Weight(desc.weight);
    if (SUCCEEDED(hr)) hr = font->put_Charset(desc.charset);
    if (SUCCEEDED(hr)) hr = font->put_Italic(desc.italic ? -1 : 0);
    if (SUCCEEDED(hr)) hr = font->put_Underline(desc.underline ? -1 : 0);
    if (SUCCEEDED(hr)) hr = font->put_Strikethrough(desc.strikethrough ? -1 : 0);
    return hr;
}

std::string FontToText(const FontDesc& desc) {
    char size[32];
    // to_chars with no format gives the shortest text that reads back to the same double, so 9.0
    // becomes "9" and 10.5 becomes "10.5". On failure the size field stays empty, and FontFromText
    // rejects an empty field.
    auto [end, ec] = std::to_chars(size, size + sizeof size, desc.size);
    std::string text(size, ec == std::errc() ? end : size);
    // The name goes last, so it may itself contain ';'. For example, size 9, weight 700, charset
    // 1, italic only and name N give "9;700;1;1;0;0;N".
    text += ';' + std::to_string(desc.weight) + ';' + std::to_string(desc.charset) + ';' +
            (desc.italic ? "1" : "0") + ';' + (desc.underline ? "1" : "0") + ';' +
            (desc.strikethrough ? "1" : "0") + ';' + desc.name;
    return text;
}

std::optional<FontDesc> FontFromText(std::string_view text) {
    std::vector<std::string_view> parts;
    // Exactly six ';'-terminated fields are split off, and everything after the sixth ';' is the
    // name, separators included. Text with fewer than six separators gives nullopt.
    for (int i = 0; i < 6; ++i) {
        const std::size_t semi = text.find(';');
        if (semi == std::string_view::npos) return std::nullopt;
        parts.push_back(text.substr(0, semi));
        text.remove_prefix(semi + 1);
    }
    FontDesc d;
    d.name = std::string(text);
    auto number = [](std::string_view s, auto& out) {
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // A field must be consumed whole. "12x" or an empty field fails, and so does a number that
        // does not fit the target type.
        return ec == std::errc() && p == s.data() + s.size();
    };
    int flags[3] = {};
    // Size and weight get the same bounds as the font's setters. Charset and the three flags
    // accept any value that fits, and any nonzero flag counts as set.
    if (!number(parts[0], d.size) || !(d.size > 0) || !std::isfinite(d.size) ||
        !number(parts[1], d.weight) || d.weight < 0 || d.weight > 1000 ||
        !number(parts[2], d.charset) || !number(parts[3], flags[0]) ||
        !number(parts[4], flags[1]) || !number(parts[5], flags[2])) {
        return std::nullopt;
    }
    d.italic = flags[0] != 0;
    d.underline = flags[1] != 0;
    d.strikethrough = flags[2] != 0;
    return d;
}

}  // namespace designer
