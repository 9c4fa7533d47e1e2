/*
 * Exposes a font as a scriptable dispatch object that keeps a GDI LOGFONT and converts between it
 * and automation property values. CFontHolder owns one reference-counted CSheetFont, fills it with
 * a default font when constructed, can overwrite it from another dispatch font, and hands out
 * extra references to callers. Each property put in CSheetFont checks the incoming value, writes
 * the LOGFONT field and then runs the onChanged callback that the holder installs with
 * SetOnChanged. Sizes travel as points on the automation side and as negative pixel heights in the
 * LOGFONT, converted by PointsToHeight and HeightToPoints.
 */
#include "sheet/sheetfont.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "ui/constants.h"

namespace sheet {

namespace {
// Weights written by the Bold setter and SetBold; the Bold getter reads any weight of at least 700
// as bold.
constexpr LONG kNormalWeight = 400;
constexpr LONG kBoldWeight = 700;
constexpr const char* kDefaultFace = "ＭＳ Ｐゴシック";
constexpr double kDefaultPoints = 9.0;
constexpr BYTE kDefaultCharset = 1;

// Reads a property by DISPID with no arguments; out receives whatever type the object returns.
HRESULT GetValue(IDispatch* d, DISPID id, VARIANT* out) {
    DISPPARAMS none;
    return d->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, out, nullptr, nullptr);
}

// Reads a property and converts it to vt in out; false when either the read or the conversion
// fails, so callers keep their own value in that case.
bool GetAs(IDispatch* d, DISPID id, VARTYPE vt, VARIANT* out) {
    VARIANT raw;
    if (FAILED(GetValue(d, id, &raw))) return false;
    return SUCCEEDED(VariantChangeType(out, &raw, 0, vt));
}
}  // namespace

// Converts points to a negative LOGFONT height in pixels, which asks GDI for that character
// height; with 96 pixels per inch, 9 points gives 9 * 96 / 72 = 12 and so -12.
LONG PointsToHeight(double points) {
    return -static_cast<LONG>(std::lround(points * kPixelsPerInch / 72.0));
}

// Turns a height of either sign back into points rounded to the nearest quarter point; with 96
// pixels per inch, -13 gives 13 * 72 / 96 = 9.75, times 4 is 39, so 9.75 points.
double HeightToPoints(LONG height) {
    return std::round(std::abs(height) * 72.0 / kPixelsPerInch * 4.0) / 4.0;
}

// The default face, size and character set with the given weight.
LOGFONT DefaultFont(LONG weight) {
    LOGFONT lf;
    lf.lfHeight = PointsToHeight(kDefaultPoints);
    lf.lfWeight = weight;
    lf.lfCharSet = kDefaultCharset;
    ui::SetFaceName(lf, kDefaultFace);
    return lf;
}

// The font object handed out through the font properties.
class CSheetFont final : public ComImpl<DispatchImpl<CSheetFont, IDispatch>> {
  public:
    // The font state that every property reads and writes and that GetLogFont exposes.
    LOGFONT lf;
    // Run after each successful put; empty until the holder sets one, and cleared again by the
    // holder's destructor.
    std::function<void()> onChanged;

    static std::span<const DispEntry<CSheetFont>> DispTable();

    void Changed() {
        if (onChanged) onChanged();
    }

  private:
    static constexpr WORD kProp = DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT;

    // Shared by Italic, Underline and Strikethrough: a get reports the byte as VT_BOOL, and any
    // other call is treated as a put whose value is converted to VT_BOOL and stored as 1 or 0
    // before notifying.
    static HRESULT Bool(BYTE& field, CSheetFont& f, DispCall& c) {
        if (c.flags() == DISPATCH_PROPERTYGET) {
            c.Result().vt = VT_BOOL;
            c.Result().boolVal = field ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        }
        VARIANT v;
        HRESULT hr = c.PutValueAs(VT_BOOL, &v);
        if (FAILED(hr)) return hr;
        field = v.boolVal ? 1 : 0;
        f.Changed();
        return S_OK;
    }
    // Puts are converted to VT_I4 and refused with E_INVALIDARG outside lo..hi, leaving field
    // unchanged; gets report VT_I2 as a truncated SHORT and any other vt as the full LONG.
    static HRESULT Long(LONG& field, CSheetFont& f, DispCall& c, VARTYPE vt, LONG lo, LONG hi) {
        if (c.flags() == DISPATCH_PROPERTYGET) {
            c.Result().vt = vt;
            if (vt == VT_I2) {
                c.Result().iVal = static_cast<SHORT>(field);
            } else {
                c.Result().lVal = field;
            }
            return S_OK;
        }
        VARIANT v;
        HRESULT hr = c.PutValueAs(VT_I4, &v);
        if (FAILED(hr)) return hr;
        if (v.lVal < lo || v.lVal > hi) return E_INVALIDARG;
        field = v.lVal;
        f.Changed();
        return S_OK;
    }

    static HRESULT Name(CSheetFont& f, DispCall& c) {
        if (c.flags() == DISPATCH_PROPERTYGET) {
            c.Result().vt = VT_BSTR;
            c.Result().bstrVal = BSTR(ui::FaceName(f.lf));
            return S_OK;
        }
        VARIANT v;
        HRESULT hr = c.PutValueAs(VT_BSTR, &v);
        if (FAILED(hr)) return hr;
        ui::SetFaceName(f.lf, v.bstrVal.str());
        f.Changed();
        return S_OK;
    }
    // Puts must lie in (0, 1638] points; the height is rounded to whole pixels, so at 96 pixels
    // per inch a put of 9.1 stores -12 and a later get returns 9.
    static HRESULT Size(CSheetFont& f, DispCall& c) {
        if (c.flags() == DISPATCH_PROPERTYGET) {
            c.Result().vt = VT_R8;
            c.Result().dblVal = HeightToPoints(f.lf.lfHeight);
            return S_OK;
        }
        VARIANT v;
        HRESULT hr = c.PutValueAs(VT_R8, &v);
        if (FAILED(hr)) return hr;
        if (!(v.dblVal > 0 && v.dblVal <= 1638)) return E_INVALIDARG;
        f.lf.lfHeight = PointsToHeight(v.dblVal);
        f.Changed();
        return S_OK;
    }
    // A Weight of 600 makes Bold read false; putting Bold replaces any weight with exactly 400 or
    // 700.
    static HRESULT Bold(CSheetFont& f, DispCall& c) {
        if (c.flags() == DISPATCH_PROPERTYGET) {
            c.Result().vt = VT_BOOL;
            c.Result().boolVal = f.lf.lfWeight >= kBoldWeight ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        }
        VARIANT v;
        HRESULT hr = c.PutValueAs(VT_BOOL, &v);
        if (FAILED(hr)) return hr;
        f.lf.lfWeight = v.boolVal ? kBoldWeight : kNormalWeight;
        f.Changed();
        return S_OK;
    }
    static HRESULT Italic(CSheetFont& f, DispCall& c) { return Bool(f.lf.lfItalic, f, c); }
    static HRESULT Underline(CSheetFont& f, DispCall& c) { return Bool(f.lf.lfUnderline, f, c); }
    static HRESULT Strike(CSheetFont& f, DispCall& c) { return Bool(f.lf.lfStrikeOut, f, c); }
    static HRESULT Weight(CSheetFont& f, DispCall& c) {
        return Long(f.lf.lfWeight, f, c, VT_I2, 0, 1000);
    }
    // The byte is copied into a LONG so Long can work on it, then written back; on a get or a
    // failed put cs is unchanged, and a successful put was limited to 0..255, so the cast loses
    // nothing.
    static HRESULT Charset(CSheetFont& f, DispCall& c) {
        LONG cs = f.lf.lfCharSet;
        HRESULT hr = Long(cs, f, c, VT_I2, 0, 255);
        f.lf.lfCharSet = static_cast<BYTE>(cs);
        return hr;
    }

    // The same DISPIDs are read back from a foreign font in InitializeFont.
    static constexpr std::array<DispEntry<CSheetFont>, 8> kTable = {{
        {kFontName, "Name", kProp, &Name},
        {kFontSize, "Size", kProp, &Size},
        {kFontBold, "Bold", kProp, &Bold},
        {kFontItalic, "Italic", kProp, &Italic},
        {kFontUnderline, "Underline", kProp, &Underline},
        {kFontStrikethrough, "Strikethrough", kProp, &Strike},
        {kFontWeight, "Weight", kProp, &Weight},
        {kFontCharset, "Charset", kProp, &Charset},
    }};
};

std::span<const DispEntry<CSheetFont>> CSheetFont::DispTable() {
    return kTable;
}

// The font starts as the default face and size at normal weight, with no callback.
CFontHolder::CFontHolder() : font_(MakeComObject<CSheetFont>()) {
    font_->lf = DefaultFont(kNormalWeight);
}

// Callers given a reference through GetFontDispatch can keep the font alive after the holder is
// gone; clearing the callback stops their later puts from reaching the holder's owner.
CFontHolder::~CFontHolder() {
    font_->onChanged = nullptr;
}

// Starts from fallback and takes each property of font that reads, converts and lies within the
// same ranges the setters enforce; a null font yields fallback unchanged. The whole font is
// replaced at once and Changed runs a single time.
void CFontHolder::InitializeFont(const LOGFONT& fallback, IDispatch* font) {
    LOGFONT lf = fallback;
    if (font) {
        VARIANT v;
        if (GetAs(font, kFontName, VT_BSTR, &v)) ui::SetFaceName(lf, v.bstrVal.str());
        if (GetAs(font, kFontSize, VT_R8, &v) && v.dblVal > 0 && v.dblVal <= 1638)
            lf.lfHeight = PointsToHeight(v.dblVal);
        if (GetAs(font, kFontWeight, VT_I4, &v) && v.lVal >= 0 && v.lVal <= 1000)
            lf.lfWeight = v.lVal;
        if (GetAs(font, kFontItalic, VT_BOOL, &v)) lf.lfItalic = v.boolVal ? 1 : 0;
        if (GetAs(font, kFontUnderline, VT_BOOL, &v)) lf.lfUnderline = v.boolVal ? 1 : 0;
        if (GetAs(font, kFontStrikethrough, VT_BOOL, &v)) lf.lfStrikeOut = v.boolVal ? 1 : 0;
        if (GetAs(font, kFontCharset, VT_I4, &v) && v.lVal >= 0 && v.lVal <= 255)
            lf.lfCharSet = static_cast<BYTE>(v.lVal);
    }
    font_->lf = lf;
    font_->Changed();
}

// The AddRef gives the caller its own reference, which the caller must release.
IDispatch* CFontHolder::GetFontDispatch() const {
    font_->AddRef();
    return font_.get();
}

const LOGFONT& CFontHolder::GetLogFont() const {
    return font_->lf;
}

// Uses the same two weights as the Bold property.
void CFontHolder::SetBold(bool bold) {
    font_->lf.lfWeight = bold ? kBoldWeight : kNormalWeight;
    font_->Changed();
}

void CFontHolder::SetOnChanged(std::function<void()> onChanged) {
    font_->onChanged = std::move(onChanged);
}

}  // namespace sheet
